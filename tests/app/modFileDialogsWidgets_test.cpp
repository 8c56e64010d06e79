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
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

namespace {
// A user at the real dialog: types the text into its name field and presses
// Enter. The message boxes it asks through the program's service are answered
// from a queue (Yes or OK when it runs out) and recorded; a box the toolkit
// would show by itself is recorded as such and closed with No. A dialog still
// open after Enter is cancelled.
struct TypingUser {
    QString text;
    int filter = -1; // the type chosen first, by its position in the type box (-1: as offered)
    QList<QMessageBox::StandardButton> answers;
    QStringList boxes;
    bool focused = false;
    // Another user presses Enter (the dialog's checks run with that user's
    // rights); 0: this process's own user.
    uid_t asUser = 0;
    bool otherUserRefused = false;

    void Install()
    {
        SetModalRunner([this](QDialog& d) -> int {
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                boxes << box->text();
                QMessageBox::StandardButton answer = answers.isEmpty() ? QMessageBox::Yes : answers.takeFirst();
                if (!box->button(answer))
                    answer = QMessageBox::Ok;
                box->button(answer)->click();
                return box->result();
            }
            auto* dialog = qobject_cast<QFileDialog*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->show();
            QApplication::setActiveWindow(dialog);
            listedNames(*dialog, 1);
            if (filter >= 0)
                chooseFilter(*dialog, filter);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit)
                return int(QDialog::Rejected);
            edit->setFocus();
            focused = edit->hasFocus();
            edit->setText(text);
            QTimer toolkitBoxes;
            QObject::connect(&toolkitBoxes, &QTimer::timeout, [this] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    boxes << QStringLiteral("[toolkit] ") + box->text();
                    box->done(QMessageBox::No);
                }
            });
            toolkitBoxes.start(20);
            if (asUser != 0 && (::setegid(asUser) != 0 || ::seteuid(asUser) != 0)) {
                otherUserRefused = true;
                static_cast<void>(::setegid(0));
                return int(QDialog::Rejected);
            }
            QTest::keyClick(edit, Qt::Key_Return);
            if (asUser != 0) {
                EXPECT_EQ(::seteuid(0), 0);
                EXPECT_EQ(::setegid(0), 0);
            }
            toolkitBoxes.stop();
            if (dialog->isVisible())
                dialog->reject();
            return dialog->result();
        });
    }
};
} // namespace

// Double quotes are valid in file names: the name typed is the name chosen,
// whole, where the toolkit's own dialog would read the quotes as a list of names
// and take the first ("A"). Session Save As: in the dialog's folder, under a
// folder typed in front, a path typed in full, the session type added to a name
// without one; a name whose quoted part names another file there asks nothing
// about that file, and the replace question names the very file typed (No keeps
// the dialog open, and nothing is chosen). The image save takes the type of the
// filter chosen. An open dialog takes the name whole or says it is not found; a
// list of quoted names still opens each of them where several files are taken.
TEST(modFileDialogsWidgets, TheNameTypedWithQuotesIsTheNameChosen)
{
    ScopedRealDialogs scope;
    const QString folder = test::TestHome() + QStringLiteral("/dialog-quotes");
    const QString other = test::TestHome() + QStringLiteral("/dialog-quotes-elsewhere");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    ASSERT_TRUE(QDir().mkpath(other));
    for (const char* name : {"A.sv4", "Old \"B\".sv4", "A.tzb", "b.tzb", "Lot \"A\" 100%.tzb"})
        touch(folder + QLatin1Char('/') + QString::fromUtf8(name));
    const QString replace = QStringLiteral("Old \"B\".sv4 already exists.\nDo you want to replace it?");
    enum class Call { Session, Image, Open, OpenSeveral };
    const struct Case {
        const char* what;
        Call call;
        QString typed;
        QStringList chosen; // empty: nothing chosen
        QStringList boxes;
        QList<QMessageBox::StandardButton> answers;
    } cases[] = {
        {"quotes in the name", Call::Session, QStringLiteral("Lot \"A\" 100%.sv4"),
         {folder + QStringLiteral("/Lot \"A\" 100%.sv4")}, {}, {}},
        {"a folder typed in front", Call::Session, QStringLiteral("sub/Lot \"A\".sv4"),
         {folder + QStringLiteral("/sub/Lot \"A\".sv4")}, {}, {}},
        {"a path typed in full", Call::Session, other + QStringLiteral("/x \"y\".sv4"),
         {other + QStringLiteral("/x \"y\".sv4")}, {}, {}},
        {"no type typed", Call::Session, QStringLiteral("Mix \"A\""), {folder + QStringLiteral("/Mix \"A\".sv4")}, {}, {}},
        {"a quoted part that names another file", Call::Session, QStringLiteral("Mix \"A\".sv4"),
         {folder + QStringLiteral("/Mix \"A\".sv4")}, {}, {}},
        {"replacing the file typed, Yes", Call::Session, QStringLiteral("Old \"B\".sv4"),
         {folder + QStringLiteral("/Old \"B\".sv4")}, {replace}, {QMessageBox::Yes}},
        {"replacing the file typed, No", Call::Session, QStringLiteral("Old \"B\""), {}, {replace}, {QMessageBox::No}},
        {"an image under the PNG filter", Call::Image, QStringLiteral("Plot \"B\""),
         {folder + QStringLiteral("/Plot \"B\".png")}, {}, {}},
        {"opening a name with quotes", Call::Open, QStringLiteral("Lot \"A\" 100%.tzb"),
         {folder + QStringLiteral("/Lot \"A\" 100%.tzb")}, {}, {}},
        {"opening a name with quotes that is not there", Call::Open, QStringLiteral("Gone \"A\".tzb"), {},
         {QStringLiteral("Gone \"A\".tzb\nFile not found.\nPlease verify the correct file name was given.")}, {}},
        {"opening a list of quoted names", Call::OpenSeveral, QStringLiteral("\"A.tzb\" \"b.tzb\""),
         {folder + QStringLiteral("/A.tzb"), folder + QStringLiteral("/b.tzb")}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypingUser user;
        user.text = c.typed;
        user.answers = c.answers;
        if (c.call == Call::Image)
            user.filter = 3;
        user.Install();
        QStringList chosen;
        QString path;
        switch (c.call) {
        case Call::Session:
            if (ShowSessionFileDialog(folder + QStringLiteral("/Old.sv4"), true, path))
                chosen << path;
            break;
        case Call::Image: {
            QString filter;
            path = QStringLiteral("graph");
            if (ShowImageFileDialog(folder + QStringLiteral("/"), true, path, filter))
                chosen << path;
            break;
        }
        case Call::Open:
            if (ShowDataFileDialog(folder + QStringLiteral("/x.tzb"), false, path))
                chosen << path;
            break;
        case Call::OpenSeveral: {
            FileDialogRequest request;
            request.title = QStringLiteral("Open");
            request.initialFolder = folder;
            request.filter = QStringLiteral("Data Files (*.tzb)");
            request.multiSelect = true;
            chosen = ShowOpenFileDialog(request);
            break;
        }
        }
        EXPECT_TRUE(user.focused);
        EXPECT_EQ(chosen.join(u'|').toStdString(), c.chosen.join(u'|').toStdString());
        EXPECT_EQ(user.boxes.join(QStringLiteral("\n--\n")).toStdString(),
                  c.boxes.join(QStringLiteral("\n--\n")).toStdString());
    }
    // The dialog wrote nothing itself: what it chose is the caller's to write.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Lot \"A\" 100%.sv4")));
    QDir(folder).removeRecursively();
    QDir(other).removeRecursively();
}

// A name wholly in one pair of quotes, as a file manager's "copy as path" or a
// shell gives it, is the name inside them: in the dialog's folder or as a path
// typed in full, on open, on an open of several files and on save (where it
// takes the dialog's type when it has none, and the replace question names the
// file inside the quotes). A file whose name is the whole text, quotes and all,
// is that file; a list of quoted names is still a list.
TEST(modFileDialogsWidgets, ANameWhollyInQuotesIsTheNameInside)
{
    ScopedRealDialogs scope;
    const QString folder = test::TestHome() + QStringLiteral("/dialog-wholly-quoted");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    for (const char* name : {"lot 1.sv4", "lot 1.tzb", "A.tzb", "old.sv4", "\"odd.sv4\"", "sub/in sub.sv4"})
        touch(folder + QLatin1Char('/') + QString::fromUtf8(name));
    const auto replace = [](const char* name) {
        return QString::fromUtf8(name) + QStringLiteral(" already exists.\nDo you want to replace it?");
    };
    enum class Call { OpenSession, SaveSession, OpenData, OpenSeveral };
    const struct Case {
        const char* what;
        Call call;
        QString typed;
        QStringList chosen; // empty: nothing chosen
        QStringList boxes;
    } cases[] = {
        {"open, in the folder", Call::OpenSession, QStringLiteral("\"lot 1.sv4\""), {folder + QStringLiteral("/lot 1.sv4")}, {}},
        {"open, a path in full", Call::OpenSession, QLatin1Char('"') + folder + QStringLiteral("/lot 1.sv4\""),
         {folder + QStringLiteral("/lot 1.sv4")}, {}},
        {"open, blanks around the quotes", Call::OpenSession, QStringLiteral(" \"sub/in sub.sv4\" "),
         {folder + QStringLiteral("/sub/in sub.sv4")}, {}},
        {"open, not there", Call::OpenSession, QStringLiteral("\"gone.sv4\""), {},
         {QStringLiteral("gone.sv4\nFile not found.\nPlease verify the correct file name was given.")}},
        {"open, a file named with the quotes", Call::OpenSession, QStringLiteral("\"odd.sv4\""),
         {folder + QStringLiteral("/\"odd.sv4\"")}, {}},
        {"data-file open", Call::OpenData, QStringLiteral("\"lot 1.tzb\""), {folder + QStringLiteral("/lot 1.tzb")}, {}},
        {"open of several, one name", Call::OpenSeveral, QLatin1Char('"') + folder + QStringLiteral("/lot 1.tzb\""),
         {folder + QStringLiteral("/lot 1.tzb")}, {}},
        {"open of several, a list", Call::OpenSeveral, QStringLiteral("\"A.tzb\" \"lot 1.tzb\""),
         {folder + QStringLiteral("/A.tzb"), folder + QStringLiteral("/lot 1.tzb")}, {}},
        {"save", Call::SaveSession, QStringLiteral("\"new lot.sv4\""), {folder + QStringLiteral("/new lot.sv4")}, {}},
        {"save, no type typed", Call::SaveSession, QStringLiteral("\"new lot\""), {folder + QStringLiteral("/new lot.sv4")}, {}},
        {"save, a path in full", Call::SaveSession, QLatin1Char('"') + folder + QStringLiteral("/sub/new.sv4\""),
         {folder + QStringLiteral("/sub/new.sv4")}, {}},
        {"save over a file", Call::SaveSession, QStringLiteral("\"old.sv4\""), {folder + QStringLiteral("/old.sv4")},
         {replace("old.sv4")}},
        {"save over a file named with the quotes", Call::SaveSession, QStringLiteral("\"odd.sv4\""),
         {folder + QStringLiteral("/\"odd.sv4\"")}, {replace("\"odd.sv4\"")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypingUser user;
        user.text = c.typed;
        user.Install();
        QStringList chosen;
        QString path;
        switch (c.call) {
        case Call::OpenSession:
            if (ShowSessionFileDialog(folder + QStringLiteral("/x.sv4"), false, path))
                chosen << path;
            break;
        case Call::SaveSession:
            if (ShowSessionFileDialog(folder + QStringLiteral("/Old.sv4"), true, path))
                chosen << path;
            break;
        case Call::OpenData:
            if (ShowDataFileDialog(folder + QStringLiteral("/x.tzb"), false, path))
                chosen << path;
            break;
        case Call::OpenSeveral: {
            FileDialogRequest request;
            request.title = QStringLiteral("Open");
            request.initialFolder = folder;
            request.filter = QStringLiteral("Data Files (*.tzb)");
            request.multiSelect = true;
            chosen = ShowOpenFileDialog(request);
            break;
        }
        }
        EXPECT_TRUE(user.focused);
        EXPECT_EQ(chosen.join(u'|').toStdString(), c.chosen.join(u'|').toStdString());
        EXPECT_EQ(user.boxes.join(QStringLiteral("\n--\n")).toStdString(),
                  c.boxes.join(QStringLiteral("\n--\n")).toStdString());
    }
    // The dialog wrote nothing itself.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/new lot.sv4")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/\"new lot.sv4\"")));
    QDir(folder).removeRecursively();
}

// An open dialog takes a name that is there but is no regular file (a pipe) or
// cannot be looked at (a file in a folder the user may list but not enter),
// typed as it is or wholly in quotes: the open that follows says why it cannot
// be read. A name that is not there is still not found.
TEST(modFileDialogsWidgets, AnOpenDialogTakesANameThatIsThereButCannotBeRead)
{
    ScopedRealDialogs scope;
    constexpr uid_t kUser = 4003;
    const QString folder = test::TestHome() + QStringLiteral("/dialog-unreadable");
    const QString locked = folder + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    touch(locked + QStringLiteral("/x.sv4"));
    const QString pipe = folder + QStringLiteral("/pipe.sv4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const bool root = ::geteuid() == 0;
    // Root's folder of mode 744 as another user sees it; a user's own folder
    // without the right to enter it.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), root ? 0744 : 0644), 0);
    const struct Case {
        const char* what;
        QString typed;
        bool asOtherUser;
        QStringList chosen;
        QStringList boxes;
    } cases[] = {
        {"a file in a folder that may not be entered", locked + QStringLiteral("/x.sv4"), true,
         {locked + QStringLiteral("/x.sv4")}, {}},
        {"the same, in quotes", QLatin1Char('"') + locked + QStringLiteral("/x.sv4\""), true,
         {locked + QStringLiteral("/x.sv4")}, {}},
        {"a pipe", QStringLiteral("pipe.sv4"), false, {pipe}, {}},
        {"not there", locked + QStringLiteral("/gone.sv4"), false, {},
         {QStringLiteral("[toolkit] gone.sv4\nFile not found.\nPlease verify the correct file name was given.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypingUser user;
        user.text = c.typed;
        user.asUser = c.asOtherUser && root ? kUser : 0;
        user.Install();
        QString path;
        QStringList chosen;
        if (ShowSessionFileDialog(folder + QStringLiteral("/x.sv4"), false, path))
            chosen << path;
        if (user.otherUserRefused) {
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
            QDir(folder).removeRecursively();
            GTEST_SKIP() << "this machine cannot become another user";
        }
        EXPECT_EQ(chosen.join(u'|').toStdString(), c.chosen.join(u'|').toStdString());
        EXPECT_EQ(user.boxes.join(QStringLiteral("\n--\n")).toStdString(),
                  c.boxes.join(QStringLiteral("\n--\n")).toStdString());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
    QDir(folder).removeRecursively();
}
