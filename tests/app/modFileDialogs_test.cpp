/*
 * Tests the file dialog helpers through an installed responder that records each request and
 * returns scripted answers. It checks filter strings, initial folders, suffix handling, the
 * nearest-folder fallbacks, special folder lookup and numbered file opening. Tests that show
 * dialogs must hold a ScopedDialogs, which swaps the service in and puts a fresh responder back
 * when it ends. Tests that touch the disk make folders under test::TestHome() and remove them at
 * the end. The pipe test runs each mode in a child process, so an open that blocks ends that child
 * instead of hanging the suite.
 */
#include "app/modFileDialogs.h"
#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace sorvala;

namespace {
// Installs a dialog responder for the scope; the strict default comes back after.
struct ScopedDialogs {
    // Shared with the dialog service, so the test can script answers on it and read its recorded
    // Requests.
    std::shared_ptr<test::DialogResponder> dialogs = std::make_shared<test::DialogResponder>();
    ScopedDialogs() { SetFileDialogService(dialogs); }
    // A fresh responder goes back in, so later tests see none of this scope's expectations or
    // recorded requests.
    ~ScopedDialogs() { SetFileDialogService(std::make_shared<test::DialogResponder>()); }
};

// A filter that ends in a double NUL splits into two empty strings at its end, which the expected
// lists below include.
QStringList elements(const QString& filter)
{
    return filter.split(QChar(u'\0'));
}
} // namespace

TEST(modFileDialogs, FilterOfAnExtensionAndTheDialogsFilterText)
{
    // The extension "tZb" comes out uppercased in the label and lowercased in the pattern; the
    // second argument does not appear in the result.
    const QString filter = BuildFileDialogFilter(QStringLiteral("tZb"), QStringLiteral("not shown"));
    // Every element ends with a NUL and one more closes the list.
    EXPECT_EQ(elements(filter), (QStringList{QStringLiteral("All Files (*.*)"), QStringLiteral("*.*"),
                                             QStringLiteral("TZB Files (*.tzb)"), QStringLiteral("*.tzb"), QString(),
                                             QString()}));
    // The text form joins each label with its patterns in parentheses and separates entries with
    // ";;"; the pattern "*.*" becomes "*".
    EXPECT_EQ(FileDialogFilterText(filter), QStringLiteral("All Files (*.*) (*);;TZB Files (*.tzb) (*.tzb)"));
    // An empty filter still gives the all-files entry.
    EXPECT_EQ(FileDialogFilterText(QString()), QStringLiteral("All Files (*.*) (*)"));
    const QString images = QStringLiteral("Pictures") + QChar(u'\0') + QStringLiteral("*.png;*.tif") + QChar(u'\0')
                           + QChar(u'\0');
    // Semicolon-separated patterns become space-separated, so "*.png;*.tif" turns into "(*.png
    // *.tif)".
    EXPECT_EQ(FileDialogFilterText(images), QStringLiteral("Pictures (*.png *.tif)"));
}

TEST(modFileDialogs, TypedDialogsStartInThePathsFolderWithTheirOwnTypePreselected)
{
    ScopedDialogs scope;
    struct Case {
        const char* label;
        // Each dialog takes the starting path, a save flag and an out path, and returns whether a
        // name was chosen.
        bool (*dialog)(const QString&, bool, QString&);
        const char* typeText;
        const char* suffix;
    };
    const Case cases[] = {
        {"session", ShowSessionFileDialog, "Sorvala Session File (*.sv4) (*.sv4)", "sv4"},
        {"data file", ShowDataFileDialog, "Tressel Test Data Files (*.tzb) (*.tzb)", "tzb"},
        {"test program", ShowProgramFileDialog, "Tressel Script Files (*.tzs) (*.tzs)", "tzs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared so that the count of three checked below covers only this case's open and two
        // saves.
        scope.dialogs->Requests.clear();
        const QString chosen = QStringLiteral("/data/out/Run 2.") + QLatin1String(c.suffix);
        scope.dialogs->ExpectOpen({chosen});
        QString path;
        EXPECT_TRUE(c.dialog(QStringLiteral("/data/runs/Run 1.x"), false, path));
        EXPECT_EQ(path, chosen);
        // Saving a name without a type gives the dialog's own type under either filter.
        for (qint32 filterIndex : {1, 2}) {
            // Filter 1 is all files and filter 2 the dialog's own type; both cases must append the
            // suffix.
            scope.dialogs->ExpectSave(QStringLiteral("/data/out/Run 1"), filterIndex);
            EXPECT_TRUE(c.dialog(QStringLiteral("/data/runs/Run 1.x"), true, path));
            EXPECT_EQ(path, QStringLiteral("/data/out/Run 1.") + QLatin1String(c.suffix));
        }
        ASSERT_EQ(scope.dialogs->Requests.size(), 3);
        for (qsizetype i = 0; i < 3; ++i) {
            const FileDialogRequest& r = scope.dialogs->Requests.at(i);
            // The folder of the starting path, with a trailing slash; the file name is the last
            // part unchanged, including its unrelated ".x".
            EXPECT_EQ(r.initialFolder, QStringLiteral("/data/runs/"));
            EXPECT_EQ(r.fileName, QStringLiteral("Run 1.x"));
            // Every request preselects filter 2, whichever filter the previous save chose.
            EXPECT_EQ(r.filterIndex, 2);
            EXPECT_TRUE(r.hideFilterPatterns);
            EXPECT_EQ(r.filter, QStringLiteral("All Files (*.*) (*);;") + QLatin1String(c.typeText));
            // All three cases, data file and test program included, expect the session titles.
            EXPECT_EQ(r.title, i == 0 ? QStringLiteral("Open Session File") : QStringLiteral("Save Session File"));
        }
        // A name that has its type keeps it, except a session's, which always
        // ends in the session type; cancelling gives false and "".
        scope.dialogs->ExpectSave(QStringLiteral("/data/out/Run 1.xml"), 1);
        EXPECT_TRUE(c.dialog(QStringLiteral("/data/runs/Run 1.x"), true, path));
        EXPECT_EQ(path, c.dialog == ShowSessionFileDialog ? QStringLiteral("/data/out/Run 1.xml.sv4")
                                                         : QStringLiteral("/data/out/Run 1.xml"));
        // An empty answer stands for a cancelled dialog.
        scope.dialogs->ExpectSave(QString());
        EXPECT_FALSE(c.dialog(QStringLiteral("/data/runs/Run 1.x"), true, path));
        // The path is emptied even though it still held the previous name.
        EXPECT_TRUE(path.isEmpty());
    }
}

TEST(modFileDialogs, ImageDialogsTakeTheTypeOfTheChosenFilter)
{
    ScopedDialogs scope;
    // chosenFilter is the 1-based position of the filter picked in the save dialog.
    struct Case { qint32 chosenFilter; const char* expected; };
    // 1 all files, 2 all images (the first is JPEG), 4 PNG, 6 TIFF (".tif;.tiff").
    const Case cases[] = {{1, "/img/graph.jpg"}, {2, "/img/graph.jpg"}, {4, "/img/graph.png"}, {6, "/img/graph.tif"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosenFilter);
        // The answer has no suffix, so the suffix must come from the chosen filter.
        scope.dialogs->ExpectSave(QStringLiteral("/img/graph"), c.chosenFilter);
        QString name = QStringLiteral("graph");
        QString filter;
        // Both name and filter are in-out; the filter starts empty so the function has to fill it.
        EXPECT_TRUE(ShowImageFileDialog(QStringLiteral("/img/old.png"), true, name, filter));
        EXPECT_EQ(name, QLatin1String(c.expected));
        // The caller's empty filter became the image filter.
        EXPECT_EQ(elements(filter).value(2), QStringLiteral("All Image Files"));
        // Elements 0 and 1 are the all-files pair, so 2 and 3 are the image label and its
        // patterns.
        EXPECT_EQ(elements(filter).value(3), QStringLiteral("*.jpg;*.png;*.bmp;*.gif;*.tif;*.tiff"));
    }
    const FileDialogRequest& r = scope.dialogs->Requests.constLast();
    // Filter 2, all images, is preselected even after the previous save chose filter 6.
    EXPECT_EQ(r.filterIndex, 2);
    EXPECT_EQ(r.initialFolder, QStringLiteral("/img/"));
    EXPECT_EQ(r.fileName, QStringLiteral("graph"));
    EXPECT_TRUE(r.filter.split(QStringLiteral(";;")).value(1).startsWith(QStringLiteral("All Image Files (*.jpg *.png")));
}

TEST(modFileDialogs, NearestExistingFolderAndItsFallbacks)
{
    // The home folder is the last fallback for paths with no existing ancestor.
    const QString home = QDir::homePath();
    const QString base = test::TestHome() + QStringLiteral("/nearest");
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/a")));
    const QString tressel = home + QStringLiteral("/Tressel");
    // Precondition: if this folder existed, its default data folders would be found before the
    // home folder and the fallback cases below would fail.
    ASSERT_FALSE(QFileInfo::exists(tressel));

    struct Case { QString path; QString expected; };
    // An empty path gives an empty result; an existing folder gains a trailing slash; a missing
    // deep path climbs to its nearest existing ancestor.
    const QList<Case> deep = {
        {QString(), QString()},
        {base + QStringLiteral("/a"), base + QStringLiteral("/a/")},
        {base + QStringLiteral("/a/b/c/d/file.tzb"), base + QStringLiteral("/a/")},
        // Nothing exists below the root: the fallbacks, here the home folder.
        {QStringLiteral("/no-such-folder-28/x/y"), home + QStringLiteral("/")},
        {QStringLiteral("C:\\Tressel\\Test\\Test Files\\"), home + QStringLiteral("/")},
        {QStringLiteral("relative/folder"), home + QStringLiteral("/")},
    };
    for (const Case& c : deep) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(GetNearestExistingFolder(c.path), c.expected);
    }
    // Each default data folder in turn, the deepest first.
    const QStringList defaults = DefaultDataFolders();
    ASSERT_EQ(defaults.size(), 3);
    // Each newly made folder wins over the ones made before it, which shows that earlier entries
    // of the list are preferred; the drive path never exists here.
    for (qsizetype i = defaults.size() - 1; i >= 0; --i) {
        ASSERT_TRUE(QDir().mkpath(defaults.at(i)));
        EXPECT_EQ(GetNearestExistingFolder(QStringLiteral("D:\\gone")), defaults.at(i));
    }
    EXPECT_EQ(defaults.first(), home + QStringLiteral("/Tressel/Test/Test Files/"));
    // Removed so that the precondition above holds on the next run.
    QDir(tressel).removeRecursively();
    QDir(base).removeRecursively();
}

TEST(modFileDialogs, SpecialFolders)
{
    // Only the results of these ids are checked; an id with no mapping, such as 38, gives an empty
    // string.
    EXPECT_EQ(GetSpecialFolderPath(26), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    EXPECT_EQ(GetSpecialFolderPath(5), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_FALSE(GetSpecialFolderPath(0).isEmpty());
    EXPECT_FALSE(GetSpecialFolderPath(0).endsWith(QLatin1Char('/')));
    EXPECT_TRUE(GetSpecialFolderPath(38).isEmpty());
}

TEST(modFileDialogs, OpenFileNumberModes)
{
    // Catches message boxes so that they can be scripted and the shown boxes listed.
    test::ScopedMessageBoxResponder boxes;
    const QString folder = test::TestHome() + QStringLiteral("/numbers");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/f.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file starts as "abc", and each case below sees the contents the previous case left.
        f.write("abc");
    }
    struct Case {
        qint32 mode;
        QByteArray write;    // written after opening
        QByteArray expected; // the file afterwards
        bool readable;
    };
    // Run in order: input leaves "abc", append gives "abcde", binary and random overwrite the
    // first byte in place, and output truncates before writing.
    const Case cases[] = {
        {2, "", "abc", true},         // input
        {3, "de", "abcde", false},    // append
        {4, "X", "Xbcde", true},      // binary: read and write from the start, kept
        {5, "Y", "Ybcde", true},      // random
        {1, "new", "new", false},     // output empties the file
    };
    // Taken before any open so the end of the test can show that no file number was left behind.
    const qint32 before = OpenFileNumberCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        qint32 number = 0;
        // With the third argument true, failures in this test show no message box.
        ASSERT_TRUE(OpenFileNumber(path, c.mode, true, number));
        EXPECT_GT(number, 0);
        QFile* file = FileOfNumber(number);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->isReadable(), c.readable);
        if (!c.write.isEmpty()) {
            EXPECT_EQ(file->write(c.write), c.write.size());
        }
        CloseFileNumber(number);
        // Closing frees the number, so looking it up afterwards gives null.
        EXPECT_EQ(FileOfNumber(number), nullptr);
        QFile check(path);
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll(), c.expected);
    }
    // Two open files get two numbers; the lowest free number is used again.
    qint32 a = 0, b = 0, c = 0;
    ASSERT_TRUE(OpenFileNumber(path, 2, false, a));
    ASSERT_TRUE(OpenFileNumber(path, 2, false, b));
    EXPECT_NE(a, b);
    CloseFileNumber(a);
    // a was closed while b stays open, so the lowest free number is a's again.
    ASSERT_TRUE(OpenFileNumber(path, 2, false, c));
    EXPECT_EQ(c, a);
    CloseFileNumber(b);
    CloseFileNumber(c);

    // Mode 6, and a file that must exist and does not: false without a word.
    qint32 number = -7;
    // Mode 6 fails even when messages are allowed, and shows no box.
    EXPECT_FALSE(OpenFileNumber(path, 6, false, number));
    EXPECT_FALSE(OpenFileNumber(folder + QStringLiteral("/missing.txt"), 2, true, number));
    // A failed open leaves the caller's number untouched.
    EXPECT_EQ(number, -7);
    EXPECT_TRUE(boxes->ShownBoxes().isEmpty());

    // An open that fails names its cause, the mode and the path.
    boxes->Expect(QStringLiteral("Opening File (Input)"), vbOK);
    EXPECT_FALSE(OpenFileNumber(folder + QStringLiteral("/missing.txt"), 2, false, number));
    boxes->Expect(QStringLiteral("Opening File (Output)"), vbOK);
    // Opening a folder for output fails and shows the output mode in its title.
    EXPECT_FALSE(OpenFileNumber(folder, 1, false, number));
    ASSERT_EQ(boxes->ShownBoxes().size(), 2);
    const QString& text = boxes->ShownBoxes().at(0).prompt;
    // The prompt wraps the cause in "Error ( ... )", then names the mode, a blank line and the
    // indented path.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Error ( "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" ) Opening File (Input):\n\n   ") + folder
                              + QStringLiteral("/missing.txt")))
        << text.toStdString();
    EXPECT_EQ(boxes->ShownBoxes().at(0).style, vbOKOnly | vbInformation);
    EXPECT_EQ(number, -7);
    // Equal to the starting count, so no failed or closed open still holds a number.
    EXPECT_EQ(OpenFileNumberCount(), before);
    QDir(folder).removeRecursively();
}

// A pipe (or a device) at the name, in any mode: refused at once with its
// cause, never waited on (each mode runs in a child that a wait would end), and
// no file number taken. A regular file reached through a link opens as before.
TEST(modFileDialogs, OpenFileNumberNeverWaitsOnAPipe)
{
    const QString folder = test::TestHome() + QStringLiteral("/numbers-pipe");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = folder + QStringLiteral("/pipe.txt");
    // The FIFO is made with read and write for the owner only.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const qint32 mode : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        // An open that blocks is ended by the 20-second alarm, so the child does not exit normally
        // and the check below fails with the signal.
        const test::ChildOutcome outcome = test::RunInChild([&] {
            ::alarm(20);
            test::ScopedMessageBoxResponder boxes;
            boxes->Expect(QStringLiteral("Opening File"), vbOK);
            qint32 number = -7;
            const bool opened = OpenFileNumber(pipe, mode, false, number);
            const QString prompt = boxes->ShownBoxes().isEmpty() ? QString() : boxes->ShownBoxes().first().prompt;
            // The child reports its result, its number and the prompt as "opened|number|prompt"; a
            // success would show a number other than -7.
            return (QString::number(opened) + u'|' + QString::number(number) + u'|' + prompt).toUtf8();
        });
        ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
        EXPECT_EQ(QString::fromUtf8(outcome.output),
                  QStringLiteral("0|-7|") + OpenFileErrorText(pipe, mode, QStringLiteral("Not a regular file")));
    }
    struct stat status {};
    // lstat confirms the name is still a FIFO and was not replaced by any of the opens.
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    const QString file = folder + QStringLiteral("/f.txt");
    ASSERT_TRUE(test::WriteFileBytes(file, "abc"));
    // A symbolic link to a regular file, which must still open normally.
    ASSERT_TRUE(QFile::link(file, folder + QStringLiteral("/link.txt")));
    qint32 number = 0;
    ASSERT_TRUE(OpenFileNumber(folder + QStringLiteral("/link.txt"), 2, true, number));
    EXPECT_EQ(FileOfNumber(number)->readAll(), QByteArray("abc"));
    CloseFileNumber(number);
    QDir(folder).removeRecursively();
}
