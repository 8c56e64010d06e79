#include "app/modFileDialogs.h"
#include "foundation/MlStringModule.h"
#include "foundation/ToolkitTranslation.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modSettingsStore.h"
#include "settings/LanguageSelect.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {
// The program's own file dialogs, driven the way a user would, for one scope.
struct ScopedRealDialogs {
    ScopedRealDialogs() { InstallWidgetDialogServices(); }
    ~ScopedRealDialogs()
    {
        SetModalRunner({});
        test::InstallStrictResponders();
    }
};

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The names the dialog's detail view lists, once its folder has loaded.
QStringList listedNames(QFileDialog& dialog, qsizetype expectedAtLeast)
{
    QAbstractItemView* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    if (!view || !view->model())
        return {};
    QStringList names;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            names.clear();
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                names << view->model()->index(row, 0, root).data().toString();
            return names.size() >= expectedAtLeast;
        },
        5000));
    names.sort();
    return names;
}

// Picks the filter in the dialog's type box as a user does.
void chooseFilter(QFileDialog& dialog, int index)
{
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    emit combo->textActivated(combo->currentText());
}
} // namespace

TEST(modFileDialogsWidgets, DataFilesInUpperCaseAreListedUnderTheDataFileFilter)
{
    ScopedRealDialogs scope;
    const QString folder = test::TestHome() + QStringLiteral("/dialog-open");
    ASSERT_TRUE(QDir().mkpath(folder));
    touch(folder + QStringLiteral("/X.TZB"));
    touch(folder + QStringLiteral("/y.tzb"));
    touch(folder + QStringLiteral("/notes.txt"));

    // The dialogs belong to the main window.
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("frmMain"));
    mainWindow.show();

    QStringList shown;
    QString selectedFilter;
    bool detailView = false;
    QWidget* owner = nullptr;
    SetModalRunner([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        owner = dialog.parentWidget();
        dialog.show();
        detailView = dialog.viewMode() == QFileDialog::Detail;
        selectedFilter = dialog.selectedNameFilter();
        shown = listedNames(dialog, 2);
        // The user types the name of a listed file and confirms.
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit || !shown.contains(QStringLiteral("X.TZB")))
            return int(QDialog::Rejected);
        edit->setText(QStringLiteral("X.TZB"));
        static_cast<QDialog&>(dialog).accept();
        return dialog.result();
    });
    QString chosen;
    ASSERT_TRUE(ShowDataFileDialog(folder + QStringLiteral("/old.tzb"), false, chosen));
    EXPECT_EQ(chosen, folder + QStringLiteral("/X.TZB"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("X.TZB"), QStringLiteral("y.tzb")}));
    EXPECT_TRUE(selectedFilter.startsWith(QStringLiteral("Tressel Test Data Files (*.tzb)")));
    EXPECT_TRUE(detailView);
    EXPECT_EQ(owner, &mainWindow);
    QDir(folder).removeRecursively();
}

TEST(modFileDialogsWidgets, SavedNamesTakeTheDialogsTypeUnderEitherFilter)
{
    ScopedRealDialogs scope;
    const QString folder = test::TestHome() + QStringLiteral("/dialog-save");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* label;
        int filter; // position in the type box
        bool image;
        const char* expected;
    };
    const Case cases[] = {
        {"session, own filter", 1, false, "Run 1.sv4"},
        {"session, all files", 0, false, "Run 1.sv4"},
        {"image, PNG", 3, true, "Run 1.png"},
        {"image, all images", 1, true, "Run 1.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetModalRunner([&](QDialog& d) {
            auto& dialog = static_cast<QFileDialog&>(d);
            dialog.show();
            chooseFilter(dialog, c.filter);
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit)
                return int(QDialog::Rejected);
            edit->setText(QStringLiteral("Run 1"));
            static_cast<QDialog&>(dialog).accept();
            return dialog.result();
        });
        QString chosen;
        if (c.image) {
            QString filter;
            chosen = QStringLiteral("graph");
            ASSERT_TRUE(ShowImageFileDialog(folder + QStringLiteral("/"), true, chosen, filter));
        } else {
            ASSERT_TRUE(ShowSessionFileDialog(folder + QStringLiteral("/Old.sv4"), true, chosen));
        }
        EXPECT_EQ(chosen.toStdString(), (folder + QLatin1Char('/') + QLatin1String(c.expected)).toStdString());
    }
    QDir(folder).removeRecursively();
}

// The language chosen in the program is the file choosers' language too: with
// the saved language applied as the start applies it, the chooser's buttons
// and labels read as the toolkit's own translation of that language (looked up
// here in the same translation file), and back in English the English ones.
TEST(modFileDialogsWidgets, TheFileChooserSpeaksTheLanguageChosenInTheProgram)
{
    ScopedRealDialogs scope;
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables textTables;
    struct Texts {
        QString accept, cancel, lookIn, fileName, fileType;
        bool operator==(const Texts&) const = default;
    };
    const auto describe = [](const Texts& t) {
        return QStringList{t.accept, t.cancel, t.lookIn, t.fileName, t.fileType}.join(QStringLiteral(" | ")).toStdString();
    };
    // The texts of the program's open or save chooser as it shows.
    const auto shown = [](bool save) {
        Texts texts;
        SetModalRunner([&](QDialog& d) {
            auto& dialog = static_cast<QFileDialog&>(d);
            dialog.show();
            if (auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
                if (QPushButton* accept = box->button(save ? QDialogButtonBox::Save : QDialogButtonBox::Open))
                    texts.accept = accept->text();
                if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
                    texts.cancel = cancel->text();
            }
            const auto label = [&dialog](const char* name) {
                auto* l = dialog.findChild<QLabel*>(QString::fromLatin1(name));
                return l ? l->text() : QStringLiteral("<none>");
            };
            texts.lookIn = label("lookInLabel");
            texts.fileName = label("fileNameLabel");
            texts.fileType = label("fileTypeLabel");
            // The German chooser's picture, to look at.
            if (gCurrentLanguageId == 1031) {
                QApplication::processEvents();
                QDir().mkpath(test::TestOutputDir());
                dialog.grab().save(test::TestOutputDir() + (save ? QStringLiteral("/file-chooser-save-de.png")
                                                                 : QStringLiteral("/file-chooser-open-de.png")));
            }
            return int(QDialog::Rejected);
        });
        QString chosen;
        EXPECT_FALSE(ShowSessionFileDialog(test::TestHome() + QStringLiteral("/run.sv4"), save, chosen));
        return texts;
    };
    const Texts english[] = {{QStringLiteral("&Open"), QStringLiteral("Cancel"), QStringLiteral("Look in:"),
                              QStringLiteral("File &name:"), QStringLiteral("Files of type:")},
                             {QStringLiteral("&Save"), QStringLiteral("Cancel"), QStringLiteral("Look in:"),
                              QStringLiteral("File &name:"), QStringLiteral("Files of type:")}};
    const struct {
        qint32 id;
        const char* file; // the toolkit's translation; none for English
    } languages[] = {{1031, "qtbase_de"}, {1036, "qtbase_fr"}, {3082, "qtbase_es"}, {9, nullptr}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.id);
        SaveSetting(ProgramSettingsAppName(), QStringLiteral("MultiLang"), QStringLiteral("LangId"),
                    QString::number(language.id));
        LanguageSelect::ApplySavedLanguage();
        QTranslator reference;
        if (language.file) {
            ASSERT_TRUE(reference.load(QString::fromLatin1(language.file),
                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                << "the toolkit's translations are installed with the program's packages";
        }
        for (const bool save : {false, true}) {
            SCOPED_TRACE(save ? "save" : "open");
            const Texts& en = english[save ? 1 : 0];
            Texts expected = en;
            if (language.file) {
                const auto translated = [&reference](const char* context, const QString& text) {
                    return reference.translate(context, text.toUtf8().constData());
                };
                expected = {translated("QFileDialog", en.accept), translated("QPlatformTheme", en.cancel),
                            translated("QFileDialog", en.lookIn), translated("QFileDialog", en.fileName),
                            translated("QFileDialog", en.fileType)};
                // Every text has its translation, and it is not the English one.
                for (const QString* text : {&expected.accept, &expected.cancel, &expected.lookIn, &expected.fileName,
                                            &expected.fileType}) {
                    EXPECT_FALSE(text->isEmpty()) << describe(expected);
                }
                EXPECT_NE(expected.accept, en.accept);
                EXPECT_NE(expected.cancel, en.cancel);
            }
            const Texts actual = shown(save);
            EXPECT_TRUE(actual == expected) << "shown: " << describe(actual) << "\nexpected: " << describe(expected);
        }
    }
    EXPECT_EQ(ToolkitTranslationLanguage(), 9);
}
