#include "app/modFileDialogs.h"
#include "foundation/MlStringModule.h"
#include "foundation/ToolkitTranslation.h"
#include "platform/IPrintJob.h"
#include "platform/PrinterServiceWidgets.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modSettingsStore.h"
#include "settings/LanguageSelect.h"
#include "support/FileDialogUser.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"
#include "support/TextFit.h"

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
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace sorvala;
using sorvala::test::chooseFilter;
using sorvala::test::listedNames;
using sorvala::test::TypingUser;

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
// is that file; a list of quoted names is still a list. The same holds for the
// name after a folder typed in front.
TEST(modFileDialogsWidgets, ANameWhollyInQuotesIsTheNameInside)
{
    ScopedRealDialogs scope;
    const QString folder = test::TestHome() + QStringLiteral("/dialog-wholly-quoted");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    for (const char* name :
         {"lot 1.sv4", "lot 1.tzb", "A.tzb", "old.sv4", "\"odd.sv4\"", "sub/in sub.sv4", "sub/\"odd.sv4\""})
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
        // After a folder typed in front.
        {"open, after a folder", Call::OpenSession, QStringLiteral("sub/\"in sub.sv4\""),
         {folder + QStringLiteral("/sub/in sub.sv4")}, {}},
        {"open, after the home folder", Call::OpenSession, QStringLiteral("~/dialog-wholly-quoted/\"lot 1.sv4\""),
         {folder + QStringLiteral("/lot 1.sv4")}, {}},
        {"open, after a folder, not there", Call::OpenSession, folder + QStringLiteral("/sub/\"gone.sv4\""), {},
         {QStringLiteral("gone.sv4\nFile not found.\nPlease verify the correct file name was given.")}},
        {"open, after a folder, a file named with the quotes", Call::OpenSession, QStringLiteral("sub/\"odd.sv4\""),
         {folder + QStringLiteral("/sub/\"odd.sv4\"")}, {}},
        {"save, after a path in full", Call::SaveSession, folder + QStringLiteral("/sub/\"new lot\""),
         {folder + QStringLiteral("/sub/new lot.sv4")}, {}},
        {"save over a file, after a folder", Call::SaveSession, QStringLiteral("sub/\"in sub.sv4\""),
         {folder + QStringLiteral("/sub/in sub.sv4")}, {replace("in sub.sv4")}},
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
// cannot be looked at (a file in a folder the user may list but not enter, a
// link that leads to itself or a path through one), typed as it is or wholly
// in quotes, and its accept button can be pressed: the open that follows says
// why it cannot be read. A name that is not there is still not found.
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
    const QString loop = folder + QStringLiteral("/loop.sv4");
    ASSERT_EQ(::symlink("loop.sv4", QFile::encodeName(loop).constData()), 0);
    const QString throughLoop = folder + QStringLiteral("/loop.sv4/x.sv4");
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
        {"a link that leads to itself", QStringLiteral("loop.sv4"), false, {loop}, {}},
        {"a path through it", throughLoop, false, {throughLoop}, {}},
        {"the same, in quotes", QLatin1Char('"') + throughLoop + QLatin1Char('"'), false, {throughLoop}, {}},
        // (In the folder that may not be entered, no one but root can tell
        // whether a name is there: its open says so.)
        {"not there", folder + QStringLiteral("/gone.sv4"), false, {},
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
        if (!c.chosen.isEmpty())
            EXPECT_TRUE(user.acceptEnabled);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
    QDir(folder).removeRecursively();
}

// A name of quotes and blanks only ("", " ", blanks alone) names no file: the
// dialog refuses it as it refuses an empty name, its accept button greyed and
// Enter doing nothing, on save and on open. Where one name is asked, a list of
// quoted names is refused with a message naming the text. Nothing is chosen,
// and the dialog stays open for another name. A list that is a file's whole
// name is still that file. A folder typed in front of the name (in full, short,
// "~/", or inside one pair of quotes with the name) changes none of this; a
// folder typed alone is still entered.
TEST(modFileDialogsWidgets, ANameOfQuotesOrBlanksOnlyAndAListWhereOneNameIsAskedAreRefused)
{
    ScopedRealDialogs scope;
    const QString folder = test::TestHome() + QStringLiteral("/dialog-no-name");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    for (const char* name : {"A.sv4", "b.sv4", "\"p.sv4\" \"q.sv4\"", "sub/\"p.sv4\" \"q.sv4\""})
        touch(folder + QLatin1Char('/') + QString::fromUtf8(name));
    const QString in = folder + QLatin1Char('/');
    const auto oneName = [](const char* typed) {
        return QString::fromUtf8(typed) + QStringLiteral("\nOnly one file name can be given here. Please type a single name.");
    };
    const struct Case {
        const char* what;
        bool save;
        QString typed;
        QStringList chosen; // empty: nothing chosen, and the dialog stays open
        QStringList boxes;
        bool acceptEnabled;
    } cases[] = {
        {"save, a pair of quotes", true, QStringLiteral("\"\""), {}, {}, false},
        {"save, blanks in quotes", true, QStringLiteral(" \"   \" "), {}, {}, false},
        {"save, blanks only", true, QStringLiteral("   "), {}, {}, false},
        {"save, two empty names", true, QStringLiteral("\"\" \"\""), {}, {}, false},
        {"open, a pair of quotes", false, QStringLiteral("\"\""), {}, {}, false},
        {"open, blanks only", false, QStringLiteral("  "), {}, {}, false},
        {"save, a list", true, QStringLiteral("\"a.sv4\" \"b.sv4\""), {}, {oneName("\"a.sv4\" \"b.sv4\"")}, true},
        {"save, a list with an empty name", true, QStringLiteral("\"a.sv4\" \"\""), {}, {oneName("\"a.sv4\" \"\"")},
         true},
        {"open, a list of files that are there", false, QStringLiteral("\"A.sv4\" \"b.sv4\""), {},
         {oneName("\"A.sv4\" \"b.sv4\"")}, true},
        {"save, a list that is a file's whole name", true, QStringLiteral("\"p.sv4\" \"q.sv4\""),
         {folder + QStringLiteral("/\"p.sv4\" \"q.sv4\"")},
         {QStringLiteral("\"p.sv4\" \"q.sv4\" already exists.\nDo you want to replace it?")}, true},
        {"open, a list that is a file's whole name", false, QStringLiteral("\"p.sv4\" \"q.sv4\""),
         {folder + QStringLiteral("/\"p.sv4\" \"q.sv4\"")}, {}, true},
        // A folder typed in front.
        {"save, a folder and a pair of quotes", true, in + QStringLiteral("\"\""), {}, {}, false},
        {"save, a folder and blanks", true, in + QStringLiteral("   "), {}, {}, false},
        {"save, a folder and blanks in quotes", true, in + QStringLiteral("\"  \""), {}, {}, false},
        {"save, a folder and a lone quote", true, in + QStringLiteral("\""), {}, {}, false},
        {"save, a folder typed short and quotes", true, QStringLiteral("sub/\"\""), {}, {}, false},
        {"save, the home folder and quotes", true, QStringLiteral("~/\"\""), {}, {}, false},
        {"save, a path wholly in quotes, blanks for its name", true, u'"' + in + QStringLiteral("  \""), {}, {},
         false},
        {"save, a folder and two empty names", true, in + QStringLiteral("\"\" \"\""), {}, {}, false},
        {"open, a folder and a pair of quotes", false, in + QStringLiteral("\"\""), {}, {}, false},
        {"open, a folder and blanks", false, in + QStringLiteral("  "), {}, {}, false},
        {"save, a folder and a list", true, in + QStringLiteral("\"a.sv4\" \"b.sv4\""), {},
         {in + oneName("\"a.sv4\" \"b.sv4\"")}, true},
        {"open, a folder and a list of files that are there", false, QStringLiteral("sub/\"A.sv4\" \"b.sv4\""), {},
         {oneName("sub/\"A.sv4\" \"b.sv4\"")}, true},
        {"save, a folder and a list that is a file's whole name", true, QStringLiteral("sub/\"p.sv4\" \"q.sv4\""),
         {folder + QStringLiteral("/sub/\"p.sv4\" \"q.sv4\"")},
         {QStringLiteral("\"p.sv4\" \"q.sv4\" already exists.\nDo you want to replace it?")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypingUser user;
        user.text = c.typed;
        user.Install();
        QString path;
        QStringList chosen;
        if (ShowSessionFileDialog(folder + QStringLiteral("/Old.sv4"), c.save, path))
            chosen << path;
        EXPECT_EQ(chosen.join(u'|').toStdString(), c.chosen.join(u'|').toStdString());
        EXPECT_EQ(user.boxes.join(QStringLiteral("\n--\n")).toStdString(),
                  c.boxes.join(QStringLiteral("\n--\n")).toStdString());
        EXPECT_EQ(user.acceptEnabled, c.acceptEnabled);
        EXPECT_EQ(user.stillOpen, c.chosen.isEmpty());
    }
    // A folder typed alone is entered, in full, without its path (nothing
    // saved as "sub.sv4" or "sub/.sv4") or in quotes.
    for (const QString& typed : {in + QStringLiteral("sub"), in + QStringLiteral("sub/"), QStringLiteral("sub"),
                                 QStringLiteral("sub/"), u'"' + in + QStringLiteral("sub/\"")}) {
        SCOPED_TRACE(typed.toStdString());
        TypingUser user;
        user.text = typed;
        user.Install();
        QString path;
        EXPECT_FALSE(ShowSessionFileDialog(folder + QStringLiteral("/Old.sv4"), true, path)) << path.toStdString();
        EXPECT_TRUE(user.acceptEnabled);
        EXPECT_TRUE(user.stillOpen);
        EXPECT_EQ(user.folderAfter.toStdString(), (folder + QStringLiteral("/sub")).toStdString());
        EXPECT_TRUE(user.boxes.isEmpty()) << user.boxes.join(u'\n').toStdString();
    }
    QDir(folder).removeRecursively();
}

// An open of several files typed as a list of quoted names takes each of them
// once, in the order typed, and takes a name that is there though it is no
// regular file (its open says why). A name that is not there, or empty, is
// named, every one of them, and nothing is taken: none is dropped in silence.
// A folder among the names is entered, as the dialog enters a folder. A list
// typed after a folder is a list of names in that folder (the toolkit would
// drop the folder and take the names in its own).
TEST(modFileDialogsWidgets, AnOpenOfSeveralFilesNamesEveryNameThatIsNotThere)
{
    ScopedRealDialogs scope;
    const QString folder = test::TestHome() + QStringLiteral("/dialog-several");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    for (const char* name : {"A.tzb", "b.tzb", "sub/c.tzb", "sub/d.tzb"})
        touch(folder + QLatin1Char('/') + QString::fromUtf8(name));
    const QString pipe = folder + QStringLiteral("/pipe.tzb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const auto notFound = [](const char* names) {
        return QString::fromUtf8(names) + QStringLiteral("\nFile not found.\nPlease verify the correct file name was given.");
    };
    const struct Case {
        const char* what;
        QString typed;
        QStringList chosen; // empty: nothing chosen
        QStringList boxes;
        QString folderAfter;
    } cases[] = {
        {"one name not there", QStringLiteral("\"A.tzb\" \"gone.tzb\""), {}, {notFound("\"gone.tzb\"")}, folder},
        {"an empty name", QStringLiteral("\"A.tzb\" \"\""), {}, {notFound("\"\"")}, folder},
        {"two names not there", QStringLiteral("\"lost.tzb\" \"A.tzb\" \"sub/gone.tzb\""), {},
         {notFound("\"lost.tzb\"\n\"sub/gone.tzb\"")}, folder},
        {"each once, in the order typed", QStringLiteral("\"b.tzb\" \"A.tzb\" \"b.tzb\" \"sub/c.tzb\""),
         {folder + QStringLiteral("/b.tzb"), folder + QStringLiteral("/A.tzb"), folder + QStringLiteral("/sub/c.tzb")},
         {}, folder},
        {"a path in full and a pipe", QLatin1Char('"') + folder + QStringLiteral("/A.tzb\" \"pipe.tzb\""),
         {folder + QStringLiteral("/A.tzb"), pipe}, {}, folder},
        {"a folder among them", QStringLiteral("\"A.tzb\" \"sub\""), {}, {}, folder + QStringLiteral("/sub")},
        {"after a folder", QStringLiteral("sub/\"c.tzb\" \"d.tzb\""),
         {folder + QStringLiteral("/sub/c.tzb"), folder + QStringLiteral("/sub/d.tzb")}, {}, folder},
        {"after a path in full", folder + QStringLiteral("/sub/\"d.tzb\" \"c.tzb\""),
         {folder + QStringLiteral("/sub/d.tzb"), folder + QStringLiteral("/sub/c.tzb")}, {}, folder},
        {"one name in quotes after a folder", QStringLiteral("sub/\"c.tzb\""), {folder + QStringLiteral("/sub/c.tzb")},
         {}, folder},
        {"after a folder, names that are only in the dialog's folder", QStringLiteral("sub/\"A.tzb\" \"b.tzb\""), {},
         {notFound("sub/\"A.tzb\"\nsub/\"b.tzb\"")}, folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypingUser user;
        user.text = c.typed;
        user.Install();
        FileDialogRequest request;
        request.title = QStringLiteral("Open");
        request.initialFolder = folder;
        request.filter = QStringLiteral("Data Files (*.tzb)");
        request.multiSelect = true;
        const QStringList chosen = ShowOpenFileDialog(request);
        EXPECT_EQ(chosen.join(u'|').toStdString(), c.chosen.join(u'|').toStdString());
        EXPECT_EQ(user.boxes.join(QStringLiteral("\n--\n")).toStdString(),
                  c.boxes.join(QStringLiteral("\n--\n")).toStdString());
        EXPECT_EQ(user.folderAfter.toStdString(), c.folderAfter.toStdString());
    }
    QDir(folder).removeRecursively();
}

// The refusal of a list where one name is asked reads whole in each language,
// in the language's own words, with the text typed in front.
TEST(modFileDialogsWidgets, TheOneNameMessageReadsWholeInEachLanguage)
{
    ScopedRealDialogs scope;
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables textTables;
    const QString folder = test::TestHome() + QStringLiteral("/dialog-one-name");
    ASSERT_TRUE(QDir().mkpath(folder));
    touch(folder + QStringLiteral("/A.sv4"));
    const QString typed = QStringLiteral("\"Charge 12 Scherversuch.sv4\" \"Charge 13 Scherversuch.sv4\"");
    for (const qint32 language : {1031, 1036, 3082, 9}) {
        SCOPED_TRACE(language);
        SaveSetting(ProgramSettingsAppName(), QStringLiteral("MultiLang"), QStringLiteral("LangId"),
                    QString::number(language));
        LanguageSelect::ApplySavedLanguage();
        TypingUser user;
        user.text = typed;
        QList<test::CutText> cuts;
        user.seeBox = [&](QMessageBox& box) {
            box.show();
            QApplication::processEvents();
            cuts = test::CutTexts(box);
            if (language == 1031) {
                QDir().mkpath(test::TestOutputDir());
                box.grab().save(test::TestOutputDir() + QStringLiteral("/one-file-name-de.png"));
            }
        };
        user.Install();
        QString path;
        EXPECT_FALSE(ShowSessionFileDialog(folder + QStringLiteral("/Old.sv4"), true, path));
        const QString text = LookupLanguageText(6220, language);
        EXPECT_FALSE(text.isEmpty());
        if (language != 9)
            EXPECT_NE(text, LookupLanguageText(6220, 9));
        EXPECT_EQ(user.boxes.join(QStringLiteral("\n--\n")).toStdString(), (typed + u'\n' + text).toStdString());
        for (const test::CutText& cut : cuts)
            ADD_FAILURE() << cut.where.toStdString() << ": " << cut.text.toStdString() << " needs " << cut.needed
                          << ", has " << cut.room;
    }
    QDir(folder).removeRecursively();
}

namespace {
// The program's save and open dialogs, each as its command shows it. A print to
// the PDF printer ends its job, so that the file chosen is written.
enum class ProgramDialog { SaveSession, OpenSession, OpenData, SaveProgram, SaveImage, PrintPdf, OpenSeveral };

QStringList RunProgramDialog(ProgramDialog which, const QString& folder)
{
    QString path;
    switch (which) {
    case ProgramDialog::SaveSession:
        return ShowSessionFileDialog(folder + QStringLiteral("/Old.sv4"), true, path) ? QStringList{path} : QStringList{};
    case ProgramDialog::OpenSession:
        return ShowSessionFileDialog(folder + QStringLiteral("/x.sv4"), false, path) ? QStringList{path} : QStringList{};
    case ProgramDialog::OpenData:
        return ShowDataFileDialog(folder + QStringLiteral("/x.tzb"), false, path) ? QStringList{path} : QStringList{};
    case ProgramDialog::SaveProgram:
        return ShowProgramFileDialog(folder + QStringLiteral("/x.tzs"), true, path) ? QStringList{path} : QStringList{};
    case ProgramDialog::SaveImage: {
        QString filter;
        path = QStringLiteral("graph");
        return ShowImageFileDialog(folder + QStringLiteral("/"), true, path, filter) ? QStringList{path} : QStringList{};
    }
    case ProgramDialog::PrintPdf: {
        // The files written: new, or of another size (the folder's own are empty).
        const auto sizes = [&folder] {
            QMap<QString, qint64> sizes;
            for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
                sizes.insert(info.absoluteFilePath(), info.size());
            return sizes;
        };
        const QMap<QString, qint64> before = sizes();
        PrinterServiceWidgets printers;
        std::unique_ptr<IPrintJob> job =
            printers.StartPrintJob({PdfPrinterName(), true}, QStringLiteral("report"), QSizeF(210.0, 297.0), 1);
        if (!job)
            return {};
        EXPECT_TRUE(job->End()) << job->ErrorText().toStdString();
        QStringList written;
        const QMap<QString, qint64> after = sizes();
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.value(it.key(), -1) != it.value())
                written << it.key();
        return written;
    }
    case ProgramDialog::OpenSeveral: {
        FileDialogRequest request;
        request.title = QStringLiteral("Open");
        request.initialFolder = folder;
        request.filter = QStringLiteral("Data Files (*.tzb)");
        request.multiSelect = true;
        return ShowOpenFileDialog(request);
    }
    }
    return {};
}
} // namespace

// In every save and open dialog of the program (sessions, data files, test
// programs, images, the PDF printer's file, an open of several files), a name
// of quotes or blanks only after a folder typed in front is refused as it is
// typed alone: the accept button greyed, Enter doing nothing, nothing chosen
// or written. A picture of the refusal: test-output/file-dialog-refused-name.png.
TEST(modFileDialogsWidgets, EveryDialogRefusesANameOfQuotesOrBlanksAfterAFolder)
{
    ScopedRealDialogs scope;
    const QString folder = test::TestHome() + QStringLiteral("/dialog-every");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    touch(folder + QStringLiteral("/A.tzb"));
    const struct {
        const char* what;
        ProgramDialog which;
    } dialogs[] = {
        {"save session", ProgramDialog::SaveSession}, {"open session", ProgramDialog::OpenSession},
        {"open data file", ProgramDialog::OpenData},  {"save test program", ProgramDialog::SaveProgram},
        {"save image", ProgramDialog::SaveImage},     {"print to PDF", ProgramDialog::PrintPdf},
        {"open several", ProgramDialog::OpenSeveral},
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.what);
        for (const QString& typed : {folder + QStringLiteral("/\"\""), folder + QStringLiteral("/   "),
                                     QStringLiteral("~/dialog-every/\" \"")}) {
            SCOPED_TRACE(typed.toStdString());
            TypingUser user;
            user.text = typed;
            user.Install();
            EXPECT_EQ(RunProgramDialog(dialog.which, folder).join(u'|').toStdString(), "");
            EXPECT_TRUE(user.focused);
            EXPECT_FALSE(user.acceptEnabled);
            EXPECT_TRUE(user.stillOpen);
            EXPECT_TRUE(user.boxes.isEmpty()) << user.boxes.join(u'\n').toStdString();
        }
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("A.tzb")});

    // The refusal as the user sees it.
    bool greyed = false;
    bool stillOpen = false;
    SetModalRunner([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        listedNames(dialog, 1);
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!edit || !buttons)
            return int(QDialog::Rejected);
        edit->setFocus();
        QTest::keyClicks(edit, folder + QStringLiteral("/\"\""));
        QApplication::processEvents();
        greyed = !buttons->button(QDialogButtonBox::Save)->isEnabled();
        dialog.grab().save(test::TestOutputDir() + QStringLiteral("/file-dialog-refused-name.png"));
        QTest::keyClick(edit, Qt::Key_Return);
        stillOpen = dialog.isVisible();
        dialog.reject();
        return dialog.result();
    });
    EXPECT_TRUE(RunProgramDialog(ProgramDialog::SaveSession, folder).isEmpty());
    EXPECT_TRUE(greyed);
    EXPECT_TRUE(stillOpen);
    QDir(folder).removeRecursively();
}

// A session, and a PDF file printed, is written under a name that ends in its
// type, so that a dialog opening that type lists it: blanks typed after the
// type are dropped, and a name whose type is another gets the type added (case
// does not count; a name without a type gets it as before). The replace
// question names the file that will be written, on the name it has then, and
// No writes nothing. No save, of any type, takes a name that begins with a
// dot: that file would be hidden from every list of the program.
TEST(modFileDialogsWidgets, ASavedNameEndsInTheTypeOfItsDialog)
{
    ScopedRealDialogs scope;
    const QString folder = test::TestHome() + QStringLiteral("/dialog-type");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    for (const char* name : {"a.sv4", "'old .sv4'.sv4", "sub/c.sv4", "r.pdf"})
        touch(folder + QLatin1Char('/') + QString::fromUtf8(name));
    const auto replace = [](const QString& name) {
        return name + QStringLiteral(" already exists.\nDo you want to replace it?");
    };
    const auto hidden = [](const QString& typed) {
        return typed + QStringLiteral("\nA name that begins with a dot makes a hidden file, which the program's file "
                                      "lists do not show. Please type another name.");
    };
    const QString in = folder + u'/';
    const struct Case {
        const char* what;
        ProgramDialog which;
        QString typed;
        QStringList chosen; // empty: nothing chosen
        QStringList boxes;
        QList<QMessageBox::StandardButton> answers;
        int filter = -1;
    } cases[] = {
        {"a blank after the type, beside that file", ProgramDialog::SaveSession, QStringLiteral("a.sv4 "),
         {in + QStringLiteral("a.sv4")}, {replace(QStringLiteral("a.sv4"))}, {QMessageBox::Yes}},
        {"the same, not replaced", ProgramDialog::SaveSession, QStringLiteral("a.sv4 "), {},
         {replace(QStringLiteral("a.sv4"))}, {QMessageBox::No}},
        {"blanks after the type, after a folder", ProgramDialog::SaveSession, QStringLiteral("sub/c.sv4   "),
         {in + QStringLiteral("sub/c.sv4")}, {replace(QStringLiteral("c.sv4"))}, {QMessageBox::Yes}},
        {"a blank after the type, wholly in quotes", ProgramDialog::SaveSession, QStringLiteral("\"new.sv4 \""),
         {in + QStringLiteral("new.sv4")}, {}, {}},
        {"a quote after the type", ProgramDialog::SaveSession, QStringLiteral("'lot .sv4'"),
         {in + QStringLiteral("'lot .sv4'.sv4")}, {}, {}},
        {"the same, that name there", ProgramDialog::SaveSession, QStringLiteral("'old .sv4'"),
         {in + QStringLiteral("'old .sv4'.sv4")}, {replace(QStringLiteral("'old .sv4'.sv4"))}, {QMessageBox::Yes}},
        {"a dot in the name", ProgramDialog::SaveSession, QStringLiteral("Lot 3.5"), {in + QStringLiteral("Lot 3.5.sv4")},
         {}, {}},
        {"another type, under All Files", ProgramDialog::SaveSession, QStringLiteral("notes.txt"),
         {in + QStringLiteral("notes.txt.sv4")}, {}, {}, 0},
        {"the type in capitals", ProgramDialog::SaveSession, QStringLiteral("B.SV4 "), {in + QStringLiteral("B.SV4")},
         {}, {}},
        {"no type, a blank at the end", ProgramDialog::SaveSession, QStringLiteral("lot "),
         {in + QStringLiteral("lot .sv4")}, {}, {}},
        {"a PDF, a blank after the type", ProgramDialog::PrintPdf, in + QStringLiteral("r.pdf "),
         {in + QStringLiteral("r.pdf")}, {replace(QStringLiteral("r.pdf"))}, {QMessageBox::Yes}},
        {"a PDF, a dot in the name", ProgramDialog::PrintPdf, in + QStringLiteral("Lot 3.5"),
         {in + QStringLiteral("Lot 3.5.pdf")}, {}, {}},
        // A hidden file is listed by no dialog of the program.
        {"the type alone", ProgramDialog::SaveSession, QStringLiteral(".sv4"), {}, {hidden(QStringLiteral(".sv4"))}, {}},
        {"a dot first, after a folder", ProgramDialog::SaveSession, QStringLiteral("sub/.lot"), {},
         {hidden(QStringLiteral("sub/.lot"))}, {}},
        {"a dot first, wholly in quotes", ProgramDialog::SaveSession, QStringLiteral("\".lot a\""), {},
         {hidden(QStringLiteral("\".lot a\""))}, {}},
        {"a PDF, the type alone", ProgramDialog::PrintPdf, in + QStringLiteral(".pdf"), {}, {hidden(in + QStringLiteral(".pdf"))},
         {}},
        // Every other save refuses it too: an image, a test program.
        {"an image, the type alone", ProgramDialog::SaveImage, QStringLiteral(".png"), {},
         {hidden(QStringLiteral(".png"))}, {}},
        {"an image, a dot first after a folder", ProgramDialog::SaveImage, QStringLiteral("sub/.hid"), {},
         {hidden(QStringLiteral("sub/.hid"))}, {}},
        {"an image, a dot first in quotes", ProgramDialog::SaveImage, QStringLiteral("\".lot.jpg\""), {},
         {hidden(QStringLiteral("\".lot.jpg\""))}, {}},
        {"an image, a dot inside the name", ProgramDialog::SaveImage, QStringLiteral("Lot 3.5.png"),
         {in + QStringLiteral("Lot 3.5.png")}, {}, {}},
        {"a test program, the type alone", ProgramDialog::SaveProgram, QStringLiteral(".tzs"), {},
         {hidden(QStringLiteral(".tzs"))}, {}},
        {"a test program, a dot first after a folder", ProgramDialog::SaveProgram, in + QStringLiteral("sub/.hid"),
         {}, {hidden(in + QStringLiteral("sub/.hid"))}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypingUser user;
        user.text = c.typed;
        user.answers = c.answers;
        user.filter = c.filter;
        user.Install();
        const QStringList chosen = RunProgramDialog(c.which, folder);
        EXPECT_EQ(chosen.join(u'|').toStdString(), c.chosen.join(u'|').toStdString());
        EXPECT_EQ(user.boxes.join(QStringLiteral("\n--\n")).toStdString(),
                  c.boxes.join(QStringLiteral("\n--\n")).toStdString());
        EXPECT_EQ(user.stillOpen, c.chosen.isEmpty());
    }
    // Nothing under a name its dialog does not list.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.endsWith(u' ') || name.endsWith(u'\'') || name.startsWith(u'.')) << name.toStdString();
    QDir(folder).removeRecursively();
}
