// The data-file list as import driver: skipping and numbering files, the numbered
// error texts, the progress events in order, and the lookups and removal.
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "settings/clsMRUList.h"
#include "datafile/clsDataFileList.h"
#include "foundation/clsStringList.h"
#include "foundation/modFiles.h"

#include "DataFileTestSupport.h"
#include "support/ChildProcess.h"
#include "support/PipeAtOpen.h"
#include "support/ScopedSettingsFolder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SORVALA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORVALA_TEST_ASAN 1
#endif
#endif

using namespace sorvala;
using test::DataFileBuilder;
using DS = DataFileBuilder::DataSet;

namespace {

struct ListEvent
{
    qint32 status;
    QString text;
    qint32 value;
    bool withList;
    bool operator==(const ListEvent& o) const
    {
        return status == o.status && text == o.text && value == o.value && withList == o.withList;
    }
};

std::ostream& operator<<(std::ostream& os, const ListEvent& e)
{
    return os << "(" << e.status << ", \"" << e.text.toStdString() << "\", " << e.value << ", "
              << (e.withList ? "list" : "none") << ")";
}

DataFileBuilder Steps(qint32 count)
{
    DataFileBuilder b(31);
    for (qint32 i = 0; i < count; ++i)
        b.AppendDataSet(DS::Traverse(static_cast<qint16>(i % 2), 5, 90.0F, 30.0F));
    b.AppendEveryTaggedSection();
    return b;
}

class DataFileListTest : public ::testing::Test
{
protected:
    test::ScopedSettingsFolder cleanSettings;
    test::EnglishProgramTexts english;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QObject::connect(&list, &clsDataFileList::DataFileImportStatus,
                         [this](qint32 s, const QString& t, qint32 v, const std::shared_ptr<clsStringList>& l) {
                             events.append({s, t, v, l != nullptr});
                         });
    }

    QString Write(const QString& name, const DataFileBuilder& b)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(b.WriteTo(path));
        return path;
    }

    // A regular file that this process cannot open for reading, or "".
    QString Unreadable()
    {
        const QString path = Write(QStringLiteral("locked.tzb"), Steps(1));
        QFile::setPermissions(path, QFileDevice::Permissions());
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            return path;
        // Permissions do not stop the super-user; a write-only attribute file of
        // the kernel does.
        const QString attribute = QStringLiteral("/sys/bus/pci/rescan");
        QFile kernel(attribute);
        if (QFileInfo(attribute).isFile() && !kernel.open(QIODevice::ReadOnly))
            return attribute;
        return QString();
    }

    static std::shared_ptr<clsStringList> Paths(const QStringList& paths)
    {
        auto l = std::make_shared<clsStringList>();
        for (const QString& p : paths) {
            qint32 position = 0;
            l->AddStr(p, false, position);
        }
        return l;
    }

    QTemporaryDir dir;
    clsDataFileList list;
    QList<ListEvent> events;
};

} // namespace

TEST_F(DataFileListTest, ImportsNumbersAndReportsEveryKindOfItem)
{
    const QString a = Write(QStringLiteral("a.tzb"), Steps(2));
    const QString b = Write(QStringLiteral("b.tzb"), Steps(2));
    const QString c = Write(QStringLiteral("c.tzb"), Steps(1));
    DataFileBuilder brokenBuilder = Steps(5);
    DataFileBuilder::DebugVariable bad;
    bad.Id = 0x43455399;
    brokenBuilder.dataSets()[3].DebugVariables = {bad};
    const QString broken = Write(QStringLiteral("broken.tzb"), brokenBuilder);
    const QString missing = dir.filePath(QStringLiteral("missing.tzb"));

    KeyedCollection<clsDataFile> added;
    ASSERT_EQ(list.ImportFileList(Paths({a}), false, added, true), 1);
    EXPECT_EQ(static_cast<qint32>(list.DataFile(0)->Index()), 0);
    App().Session_Dirty(false);
    events.clear();

    auto items = Paths({a, b, missing, b, broken, c});
    items->ValSelected(5, true);
    items->ValID(5, 7);
    const qint32 imported = list.ImportFileList(items, false, added, true);
    EXPECT_EQ(imported, 2);
    EXPECT_TRUE(App().Session_Dirty());
    // The item already imported left the import list silently.
    ASSERT_EQ(items->count(), 5);
    EXPECT_EQ(items->ValStr(0), b);

    const QString none;
    const QString failed = QStringLiteral("Failed to import");
    const QList<ListEvent> expected = {
        {0, QStringLiteral("Importing 5 files"), 5, true},
        {1, b, 0, false}, {2, none, 2, false}, {3, none, 0, false}, {3, none, 1, false}, {4, none, 0, false},
        {4, none, 0, false},
        {1, missing, 1, false},
        // A failed file's whole reason follows, for its row of the progress window.
        {6, QStringLiteral("Unable to import file -> File not found: ") + missing, 1, false},
        {1, b, 2, false}, {4, QStringLiteral("File already imported"), 5, true},
        {1, broken, 3, false}, {2, none, 5, false}, {3, none, 0, false}, {3, none, 1, false}, {3, none, 2, false},
        {3, none, 3, false}, {4, failed, 0, false},
        {6, QStringLiteral("Unable to import file -> Unable to import data sets -> Unable to import data set 3 -> "
                           "Unable to import debug variables -> "),
         3, false},
        {1, c, 4, false}, {2, none, 1, false}, {3, none, 0, false}, {4, none, 0, false}, {4, none, 0, false},
        {5, list.ImportErrorsList(), 2, false},
    };
    EXPECT_EQ(events, expected);

    EXPECT_EQ(list.ImportErrorsCount(), 2);
    EXPECT_EQ(list.ImportErrorsList(),
              QStringLiteral("1) Unable to import file -> File not found: ") + missing + QStringLiteral("\r\n")
                  + QStringLiteral("2) Unable to import file -> Unable to import data sets -> Unable to import data set "
                                   "3 -> Unable to import debug variables -> \r\n"));

    // a was numbered 0 before; b has no number and becomes 7 + 1 + its position 1;
    // c takes the number chosen for it.
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.DataFile(1)->DFNameFull(), b);
    EXPECT_EQ(static_cast<qint32>(list.DataFile(0)->Index()), 0);
    EXPECT_EQ(static_cast<qint32>(list.DataFile(1)->Index()), 9);
    EXPECT_EQ(static_cast<qint32>(list.DataFile(2)->Index()), 7);
    ASSERT_EQ(added.Count(), 2);
    EXPECT_EQ(added.Item(1), list.DataFile(1));
    std::shared_ptr<clsDataFile> found;
    ASSERT_TRUE(list.DataFile_ByIdx(7, found));
    EXPECT_EQ(found->DFNameFull(), c);
    EXPECT_FALSE(list.DataFile_ByIdx(1, found));
    EXPECT_THROW(list.DataFile(3), std::invalid_argument);
    EXPECT_FLOAT_EQ(list.FileSizeTotalKB(), list.DataFile(0)->DFSizeKB() + list.DataFile(1)->DFSizeKB()
                                                + list.DataFile(2)->DFSizeKB());

    // Nothing new: no list start, the old errors are reported again.
    events.clear();
    EXPECT_EQ(list.ImportFileList(Paths({a, c}), false, added, true), 0);
    EXPECT_EQ(events, (QList<ListEvent>{{5, list.ImportErrorsList(), 2, false}}));
}

// A file that cannot be opened gets its numbered text and the import goes on with
// the next one. Only this case needs a file the process cannot read, which the
// super-user may not have.
TEST_F(DataFileListTest, AnUnreadableFileIsReportedAndTheNextOneImported)
{
    const QString a = Write(QStringLiteral("a.tzb"), Steps(1));
    const QString c = Write(QStringLiteral("c.tzb"), Steps(2));
    const QString unreadable = Unreadable();
    if (unreadable.isEmpty())
        GTEST_SKIP() << "no file here that this process cannot read";

    KeyedCollection<clsDataFile> added;
    EXPECT_EQ(list.ImportFileList(Paths({a, unreadable, c}), false, added, true), 2);
    const QString none;
    const QList<ListEvent> expected = {
        {0, QStringLiteral("Importing 3 files"), 3, true},
        {1, a, 0, false}, {2, none, 1, false}, {3, none, 0, false}, {4, none, 0, false}, {4, none, 0, false},
        {1, unreadable, 1, false},
        {6, QStringLiteral("Unable to open file -> Permission denied: ") + unreadable, 1, false},
        {1, c, 2, false}, {2, none, 2, false}, {3, none, 0, false}, {3, none, 1, false}, {4, none, 0, false},
        {4, none, 0, false},
        {5, list.ImportErrorsList(), 1, false},
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(list.ImportErrorsList(),
              QStringLiteral("1) Unable to open file -> Permission denied: ") + unreadable + QStringLiteral("\r\n"));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.DataFile(1)->DFNameFull(), c);
}

TEST_F(DataFileListTest, EachOpenedFileMovesItsFolderToTheTopOfTheRecentDataFolders)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("one")) && QDir(dir.path()).mkpath(QStringLiteral("two")));
    const QString one = dir.filePath(QStringLiteral("one/"));
    const QString two = dir.filePath(QStringLiteral("two/"));
    const QString a = Write(QStringLiteral("one/a.tzb"), Steps(1));
    const QString b = Write(QStringLiteral("two/b.tzb"), Steps(1));
    DataFileBuilder brokenBuilder = Steps(2);
    DataFileBuilder::DebugVariable bad;
    bad.Id = 0x43455399;
    brokenBuilder.dataSets()[1].DebugVariables = {bad};
    const QString broken = Write(QStringLiteral("one/broken.tzb"), brokenBuilder);
    ASSERT_TRUE(App().Initialise());
    const auto folders = App().MRUListDataFolders();
    ASSERT_TRUE(folders);
    ASSERT_EQ(folders->MRUCount(), 0);

    KeyedCollection<clsDataFile> added;
    // A missing file opens nothing and leaves the list alone; so does a file
    // that fails after opening: only a folder that gave a data file is recent.
    EXPECT_EQ(list.ImportFileList(Paths({a, b, dir.filePath(QStringLiteral("three/gone.tzb"))}), false, added, true),
              2);
    EXPECT_EQ(folders->MRUListStr(), two + QLatin1Char('|') + one);
    EXPECT_EQ(list.ImportFileList(Paths({broken}), false, added, true), 0);
    EXPECT_EQ(folders->MRUListStr(), two + QLatin1Char('|') + one);
    const QString a2 = Write(QStringLiteral("one/a2.tzb"), Steps(1));
    EXPECT_EQ(list.ImportFileList(Paths({a2}), false, added, true), 1);
    EXPECT_EQ(folders->MRUListStr(), one + QLatin1Char('|') + two);
    // The option and the settings file follow.
    EXPECT_EQ(App().Opts().MRUListDataFolders_Str(), one + QLatin1Char('|') + two);
    clsApplicationOptions stored;
    ASSERT_TRUE(stored.Options_Load());
    EXPECT_EQ(stored.MRUListDataFolders_Str(), one + QLatin1Char('|') + two);
}

TEST_F(DataFileListTest, OneFileTextAndLaterUnreadableFileGetsNoEarlierText)
{
    const QString missing = dir.filePath(QStringLiteral("gone.tzb"));
    const QString unreadable = Unreadable();
    if (unreadable.isEmpty())
        GTEST_SKIP() << "no file here that this process cannot read";
    KeyedCollection<clsDataFile> added;
    EXPECT_EQ(list.ImportFileList(Paths({missing}), false, added, true), 0);
    EXPECT_EQ(events.first(), (ListEvent{0, QStringLiteral("Importing 1 file"), 1, true}));
    EXPECT_EQ(list.ImportFileList(Paths({unreadable}), false, added, true), 0);
    // The system's reason and the path, never the earlier file's text.
    EXPECT_EQ(list.ImportErrorsList(),
              QStringLiteral("1) Unable to open file -> Permission denied: ") + unreadable + QStringLiteral("\r\n"));
}

TEST_F(DataFileListTest, PipesAndFoldersAreNotOpened)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe.tzb"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    KeyedCollection<clsDataFile> added;
    // A pipe without a writer would block the read for ever.
    EXPECT_EQ(list.ImportFileList(Paths({fifo, dir.path()}), false, added, true), 0);
    EXPECT_EQ(list.ImportErrorsList(), QStringLiteral("1) Unable to open file -> Not a regular file: ") + fifo
                                           + QStringLiteral("\r\n2) Unable to open file -> Not a regular file: ")
                                           + dir.path() + QStringLiteral("\r\n"));
}

// A file swapped for a pipe between the moment its name is chosen and its open
// (another process at work in the folder) is refused at once, as the open found
// it, in full and header-only imports alike; nothing waits on the pipe and
// hundreds of refusals leave no descriptor open. Put back, the file imports.
TEST_F(DataFileListTest, AFileSwappedForAPipeAtItsOpenIsRefusedAtOnce)
{
    const QString path = Write(QStringLiteral("run.tzb"), Steps(2));
    const int descriptors = test::OpenDescriptorCount();
    {
        test::ScopedPipeAtOpen pipe(path);
        for (qint32 run = 0; run < 300; ++run) {
            SCOPED_TRACE(run);
            const bool headerOnly = run % 2 == 1;
            QString errText;
            std::shared_ptr<clsDataFile> file;
            EXPECT_FALSE(list.ImportFile(path, headerOnly, errText, file, false, true));
            // A reader left waiting on the pipe would have had to be released.
            ASSERT_EQ(pipe.Released(), 0) << errText.toStdString();
            EXPECT_EQ(errText, QStringLiteral("Unable to open file -> Not a regular file: ") + path);
            EXPECT_EQ(file, nullptr);
            ASSERT_TRUE(pipe.Restore());
        }
        EXPECT_EQ(pipe.Swaps(), 300);
    }
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
    for (const bool headerOnly : {false, true}) {
        QString errText;
        std::shared_ptr<clsDataFile> file;
        EXPECT_TRUE(list.ImportFile(path, headerOnly, errText, file, false, true)) << errText.toStdString();
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->DFNameFull(), path);
    }
}

// A file whose folder is moved away, or replaced by a file, as the import opens
// it is refused with the system's cause (the one open's), never as "not a
// regular file".
TEST_F(DataFileListTest, AFileWhoseFolderGoesAtItsOpenSaysTheCause)
{
    const QString folder = dir.filePath(QStringLiteral("runs"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/run.tzb");
    ASSERT_TRUE(Steps(1).WriteTo(path));
    const QByteArray native = QFile::encodeName(folder);
    const QByteArray away = QFile::encodeName(dir.filePath(QStringLiteral("away")));
    const struct {
        const char* what;
        bool fileInItsPlace;
        QString cause;
    } cases[] = {
        {"the folder moved away", false, QStringLiteral("File not found")},
        {"a file put in the folder's place", true, qt_error_string(ENOTDIR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool headerOnly : {false, true}) {
            SCOPED_TRACE(headerOnly ? "header only" : "whole file");
            SetBeforeOpeningHook([&](const QString& opened) {
                if (opened != path || ::rename(native.constData(), away.constData()) != 0)
                    return;
                if (c.fileInItsPlace)
                    EXPECT_TRUE(Steps(1).WriteTo(folder));
            });
            QString errText;
            std::shared_ptr<clsDataFile> file;
            const bool imported = list.ImportFile(path, headerOnly, errText, file, false, true);
            SetBeforeOpeningHook({});
            EXPECT_FALSE(imported);
            EXPECT_EQ(errText.toStdString(),
                      (QStringLiteral("Unable to import file -> ") + c.cause + QStringLiteral(": ") + path).toStdString());
            if (c.fileInItsPlace)
                ASSERT_TRUE(QFile::remove(folder));
            ASSERT_EQ(::rename(away.constData(), native.constData()), 0);
        }
    }
}

// A file whose name (or its folder's) is not valid text, named as the command line
// or a drop gives it (with replacement characters), is refused with that reason; a
// file that is not there is still "File not found".
TEST_F(DataFileListTest, ANameThatIsNotTextIsSaidSo)
{
    // The toolkit cannot remove names that are not text: the folder goes by its bytes.
    const test::RemovedByBytes cleanup(dir.path());
    const QString good = Write(QStringLiteral("good.tzb"), Steps(1));
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    ASSERT_TRUE(QFile::copy(good, dir.filePath(QStringLiteral("x.tzb"))));
    ASSERT_EQ(::rename(QFile::encodeName(good).constData(), (folder + "M\xfcller.tzb").constData()), 0);
    ASSERT_EQ(::mkdir((folder + "Ordner\xe9").constData(), 0755), 0);
    ASSERT_EQ(::rename((folder + "x.tzb").constData(), (folder + "Ordner\xe9/x.tzb").constData()), 0);
    const QString asGiven = QFile::decodeName(folder + "M\xfcller.tzb");
    ASSERT_TRUE(asGiven.contains(QChar(QChar::ReplacementCharacter)));
    const QString inFolder = QFile::decodeName(folder + "Ordner\xe9/x.tzb");
    const QString otherMissing = QFile::decodeName(folder + "Andere\xe9.tzb");
    KeyedCollection<clsDataFile> added;
    EXPECT_EQ(list.ImportFileList(Paths({asGiven, inFolder, otherMissing}), false, added, true), 0);
    EXPECT_EQ(list.ImportErrorsList(),
              QStringLiteral("1) Unable to import file -> The file's name is not valid text (UTF-8); rename the file to "
                             "import it: ")
                  + asGiven
                  + QStringLiteral("\r\n2) Unable to import file -> The file's name is not valid text (UTF-8); rename "
                                   "the file to import it: ")
                  + inFolder
                  + QStringLiteral("\r\n3) Unable to import file -> File not found: ") + otherMissing
                  + QStringLiteral("\r\n"));
}

// A file that is there but cannot be reached is refused with the system's
// reason, not "File not found": a link that leads to itself, and a file in
// another user's folder of mode 744, which the user may list but not enter
// (read by that user in a child process: root enters every folder). A file
// that is not there is still "File not found".
TEST_F(DataFileListTest, AFileThatCannotBeReachedSaysWhy)
{
    constexpr uid_t kUser = 4003;
    const QString loop = dir.filePath(QStringLiteral("loop.tzb"));
    ASSERT_EQ(::symlink("loop.tzb", QFile::encodeName(loop).constData()), 0);
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString inLocked = locked + QStringLiteral("/x.tzb");
    ASSERT_TRUE(Steps(1).WriteTo(inLocked));
    const QString missing = dir.filePath(QStringLiteral("missing.tzb"));
    const bool root = ::geteuid() == 0;
    // Root's folder of mode 744 as another user sees it; a user's own folder
    // without the right to enter it.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), root ? 0744 : 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const auto run = [&]() -> QByteArray {
        KeyedCollection<clsDataFile> added;
        list.ImportFileList(Paths({loop, inLocked, missing}), false, added, true);
        return list.ImportErrorsList().toUtf8();
    };
    QByteArray output;
    if (root) {
        const test::ChildOutcome outcome = test::RunInChild([&]() -> QByteArray {
            if (::setgid(kUser) != 0 || ::setuid(kUser) != 0)
                return "unavailable";
            return run();
        });
        EXPECT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.signal;
        output = outcome.output;
    } else {
        output = run();
    }
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
    if (output == "unavailable")
        GTEST_SKIP() << "this machine cannot become another user";
    EXPECT_EQ(QString::fromUtf8(output).toStdString(),
              (QStringLiteral("1) Unable to import file -> ") + qt_error_string(ELOOP) + QStringLiteral(": ") + loop
               + QStringLiteral("\r\n2) Unable to import file -> ") + qt_error_string(EACCES) + QStringLiteral(": ")
               + inLocked + QStringLiteral("\r\n3) Unable to import file -> File not found: ") + missing
               + QStringLiteral("\r\n"))
                  .toStdString());
}

TEST_F(DataFileListTest, PathsCompareExactly)
{
    const QString upper = Write(QStringLiteral("Run.tzb"), Steps(1));
    const QString lower = Write(QStringLiteral("run.tzb"), Steps(1));
    KeyedCollection<clsDataFile> added;
    EXPECT_EQ(list.ImportFileList(Paths({upper, lower}), false, added, true), 2);
    EXPECT_TRUE(list.FilePresent(upper));
    EXPECT_FALSE(list.FilePresent(dir.filePath(QStringLiteral("RUN.tzb"))));
}

TEST_F(DataFileListTest, ImportFileOfAFileAlreadyInTheList)
{
    const QString a = Write(QStringLiteral("a.tzb"), Steps(1));
    std::shared_ptr<clsDataFile> first;
    QString errText;
    // A preview list: header only, added without a key.
    ASSERT_TRUE(list.ImportFile(a, true, errText, first, true, true)) << errText.toStdString();
    EXPECT_EQ(first->DSList().Count(), 0);
    ASSERT_EQ(list.count(), 1);
    events.clear();

    std::shared_ptr<clsDataFile> again;
    EXPECT_TRUE(list.ImportFile(a, true, errText, again, true, true));
    EXPECT_EQ(again, first);
    EXPECT_EQ(list.count(), 1);
    EXPECT_TRUE(events.isEmpty());

    EXPECT_FALSE(list.ImportFile(a, true, errText, again, true, false));
    EXPECT_EQ(errText, QStringLiteral("File already imported: ") + a);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(events, (QList<ListEvent>{{4, QStringLiteral("File already imported"), 0, false}}));

    // A file added without a key is not removed by path.
    KeyedCollection<clsDataFile> removed;
    clsStringList names;
    names.AddStr(a);
    list.RemoveFileList(names, removed);
    EXPECT_EQ(removed.Count(), 0);
    EXPECT_EQ(list.count(), 1);
}

TEST_F(DataFileListTest, RemoveByPathAndTheLookups)
{
    const QString a = Write(QStringLiteral("a.tzb"), Steps(1));
    const QString b = Write(QStringLiteral("b.tzb"), Steps(1));
    KeyedCollection<clsDataFile> added;
    ASSERT_EQ(list.ImportFileList(Paths({a, b}), false, added, true), 2);
    const auto fileB = list.DataFile(1);
    std::shared_ptr<clsDataFile> found;
    ASSERT_TRUE(list.GetDataFileFromUID(fileB->UID(), found));
    EXPECT_EQ(found, fileB);

    KeyedCollection<clsDataFile> removed;
    clsStringList names;
    names.AddStr(b);
    names.AddStr(dir.filePath(QStringLiteral("never.tzb")));
    list.RemoveFileList(names, removed);
    ASSERT_EQ(removed.Count(), 1);
    EXPECT_EQ(removed.Item(1), fileB);
    EXPECT_EQ(list.count(), 1);
    EXPECT_FALSE(list.GetDataFileFromUID(fileB->UID(), found));
    // Removed, not destroyed: the file still has its steps.
    EXPECT_EQ(fileB->DSList().Count(), 1);

    // Adding by pointer skips a file whose path is present.
    list.AddDataFile_Ptr(fileB);
    list.AddDataFile_Ptr(list.DataFile(0));
    EXPECT_EQ(list.count(), 2);
    // The UID lookup follows every way into and out of the list, also a file
    // put straight into the collection, as a data group does.
    ASSERT_TRUE(list.GetDataFileFromUID(fileB->UID(), found));
    EXPECT_EQ(found, fileB);
    auto direct = std::make_shared<clsDataFile>();
    direct->DFNameFull(dir.filePath(QStringLiteral("direct.tzb")));
    ASSERT_TRUE(list.FileCollection().Add(direct, QStringLiteral("direct")));
    ASSERT_TRUE(list.GetDataFileFromUID(direct->UID(), found));
    EXPECT_EQ(found, direct);
    list.FileCollection().Remove(QStringLiteral("direct"));
    EXPECT_FALSE(list.GetDataFileFromUID(direct->UID(), found));
    EXPECT_EQ(found, nullptr);

    list.Master_ClearSession();
    EXPECT_FALSE(list.GetDataFileFromUID(fileB->UID(), found));
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(fileB->DSList().Count(), 0);
}

TEST_F(DataFileListTest, RecalculateIndexesLeavesGaps)
{
    struct Case { QList<qint32> before; QList<qint32> after; };
    const Case cases[] = {{{0, 1, 2, -1, -1}, {0, 1, 2, 6, 7}},
                          {{-1, -1, -1}, {0, 1, 2}},
                          {{-1, 5, -1}, {6, 5, 8}},
                          {{}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.size());
        list.Clear();
        for (qint32 index : c.before) {
            auto file = std::make_shared<clsDataFile>();
            file->DFNameFull(QStringLiteral("/data/%1.tzb").arg(list.count()));
            file->Index(static_cast<float>(index));
            list.AddDataFile_Ptr(file);
        }
        list.RecalculateDataFileIndexes();
        for (qint32 i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(static_cast<qint32>(list.DataFile(i)->Index()), c.after[i]) << i;
    }
}

TEST_F(DataFileListTest, AnImportDoesNotStartWhileOneRuns)
{
    const QString a = Write(QStringLiteral("a.tzb"), Steps(1));
    const QString b = Write(QStringLiteral("b.tzb"), Steps(1));
    qint32 nested = -1;
    QString nestedText;
    bool nestedOk = true;
    QObject::connect(&list, &clsDataFileList::DataFileImportStatus,
                     [&](qint32 s, const QString&, qint32, const std::shared_ptr<clsStringList>&) {
                         if (s != 1 || nested != -1)
                             return;
                         KeyedCollection<clsDataFile> inner;
                         nested = list.ImportFileList(Paths({b}), false, inner, true);
                         std::shared_ptr<clsDataFile> file;
                         nestedOk = list.ImportFile(b, false, nestedText, file, true, true);
                     });
    KeyedCollection<clsDataFile> added;
    EXPECT_EQ(list.ImportFileList(Paths({a}), false, added, true), 1);
    EXPECT_EQ(nested, 0);
    EXPECT_FALSE(nestedOk);
    EXPECT_EQ(nestedText, QStringLiteral("An import is already under way"));
    EXPECT_EQ(list.count(), 1);
}

TEST(clsApplicationDataFiles, TheMasterListIsMarked)
{
    EXPECT_TRUE(App().DataFileList()->IsMaster());
    EXPECT_EQ(App().DataFileList(), App().DataFileList());
    clsDataFileList own;
    EXPECT_FALSE(own.IsMaster());
}

// A file over the size limit fails on its own with a clear message, before any of
// it is read; the other files of the list import.
TEST_F(DataFileListTest, AFileOverTheSizeLimitFailsOnItsOwn)
{
    const QString a = Write(QStringLiteral("a.tzb"), Steps(1));
    // A valid file with far more appended (a sparse file: nothing is written).
    const QString big = Write(QStringLiteral("big.tzb"), Steps(2));
    {
        QFile file(big);
        ASSERT_TRUE(file.resize(clsDataFile::MaxFileBytes + 1));
    }
    const QString c = Write(QStringLiteral("c.tzb"), Steps(2));
    KeyedCollection<clsDataFile> added;
    EXPECT_EQ(list.ImportFileList(Paths({a, big, c}), false, added, true), 2);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.DataFile(0)->DFNameFull(), a);
    EXPECT_EQ(list.DataFile(1)->DFNameFull(), c);
    EXPECT_EQ(list.ImportErrorsCount(), 1);
    EXPECT_EQ(list.ImportErrorsList(),
              QStringLiteral("1) Unable to import file -> Unable to read file -> The file is too large (more than 512 MB)\r\n"));
}

// A file that the memory left cannot hold fails as that file's import, and the
// program goes on (a child process under a limit of its address space).
TEST_F(DataFileListTest, RunningOutOfMemoryFailsTheOneFile)
{
#ifdef SORVALA_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit allows";
#else
    const QString big = Write(QStringLiteral("big.tzb"), Steps(2));
    {
        QFile file(big);
        ASSERT_TRUE(file.resize(300LL * 1024 * 1024)); // under the size limit
    }
    const QString c = Write(QStringLiteral("c.tzb"), Steps(2));
    const test::ChildOutcome outcome = test::RunInChild([&] {
        const QByteArray notLimited = test::LimitAddressSpaceAboveCurrent(128LL * 1024 * 1024);
        if (!notLimited.isEmpty())
            return notLimited;
        KeyedCollection<clsDataFile> added;
        const qint32 imported = list.ImportFileList(Paths({big, c}), false, added, true);
        return QByteArray::number(imported) + ' ' + list.ImportErrorsList().toUtf8();
    });
    EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal;
    EXPECT_EQ(outcome.output.toStdString(),
              "1 1) Unable to import file -> Unable to read file -> Not enough memory to read the file\r\n");
#endif
}
