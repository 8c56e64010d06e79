// The folder listing over temporary trees.
#include "import/clsFileFolder.h"

#include "foundation/modFileNames.h"

#include "support/PythonOracle.h"
#include "support/ScopedFreeDescriptors.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SORVALA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORVALA_TEST_ASAN 1
#endif
#endif

using namespace sorvala;

namespace {

bool WriteFileOfSize(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(static_cast<qsizetype>(size), 'x')) == size;
}

// a.tzb, b.TZB, a file named TZB, c.txt, and Sub/ holding d.tzb and Deep/.
class FileFolderTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + u'/';
        for (const char* name : {"a.tzb", "b.TZB", "TZB", "c.txt", "Sub/d.tzb"}) {
            QDir().mkpath(QFileInfo(root + QLatin1String(name)).path());
            ASSERT_TRUE(WriteFileOfSize(root + QLatin1String(name), 100));
        }
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("Sub/Deep")));
    }
    QStringList FolderNames(const clsFileFolder& f) const
    {
        QStringList names;
        for (qint32 i = 0; i < f.FolderCount(); ++i)
            names.append(f.FolderNameFull(i).mid(root.size()));
        return names;
    }
    QTemporaryDir dir;
    QString root;
};

} // namespace

TEST_F(FileFolderTree, FilterSkipStopAndDescent)
{
    const struct {
        const char* what;
        bool skipFiles, includeSub, exitAtFirst;
        qint32 files;
        QStringList folders;
    } cases[] = {
        {"this folder", false, false, false, 3, {QStringLiteral("Sub")}},
        {"folders only", true, false, false, 0, {QStringLiteral("Sub")}},
        {"stop at the first folder", false, false, true, -1, {QStringLiteral("Sub")}},
        {"descent", false, true, false, 4, {QStringLiteral("Sub"), QStringLiteral("Sub/Deep")}},
        {"descent, folders only", true, true, false, 0, {QStringLiteral("Sub"), QStringLiteral("Sub/Deep")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clsFileFolder f;
        ASSERT_TRUE(f.LoadFolder(root, QStringLiteral("|tzb|"), c.skipFiles, c.includeSub, c.exitAtFirst));
        EXPECT_EQ(f.Filter(), QStringLiteral("|TZB|"));
        EXPECT_EQ(f.CurrentFolder(), root);
        if (c.files >= 0) {
            EXPECT_EQ(f.FileCount(), c.files);
        }
        else
            EXPECT_LE(f.FileCount(), 3); // the files met before the folder
        EXPECT_EQ(FolderNames(f), c.folders);
        for (qint32 i = 0; i < f.FileCount(); ++i) {
            EXPECT_EQ(f.FileExt(i), QStringLiteral("TZB")) << f.FileName(i).toStdString();
            EXPECT_EQ(f.FileNameFull(i), f.FilePath(i) + f.FileName(i));
            EXPECT_EQ(f.FileAttributes(i), 0);
        }
        for (qint32 i = 0; i < f.FolderCount(); ++i)
            EXPECT_EQ(f.FolderAttributes(i), clsFileFolder::kAttributeDirectory);
    }

    // In the descent the sub-folder's file comes with its own folder's path.
    clsFileFolder f;
    f.LoadFolder(root, QStringLiteral("|tzb|"), false, true, false);
    QStringList names;
    for (qint32 i = 0; i < f.FileCount(); ++i)
        names.append(f.FileNameFull(i).mid(root.size()));
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Sub/d.tzb"), QStringLiteral("TZB"), QStringLiteral("a.tzb"),
                                  QStringLiteral("b.TZB")}));
    // An empty filter keeps no file; folders come whatever the filter.
    f.LoadFolder(root, QString(), false, false, false);
    EXPECT_EQ(f.FileCount(), 0);
    EXPECT_EQ(f.FolderCount(), 1);
    // A second filter extension.
    f.LoadFolder(root, QStringLiteral("|txt|tzb|"), false, false, false);
    EXPECT_EQ(f.FileCount(), 4);
}

TEST_F(FileFolderTree, ALinkedFolderIsRecordedButNotEntered)
{
    ASSERT_TRUE(QFile::link(root + QStringLiteral("Sub"), root + QStringLiteral("Sub/loop")));
    clsFileFolder f;
    f.LoadFolder(root, QStringLiteral("|tzb|"), false, true, false);
    QStringList folders = FolderNames(f);
    EXPECT_EQ(folders.count(QStringLiteral("Sub/loop")), 1);
    EXPECT_EQ(folders.size(), 3);
    EXPECT_EQ(f.FileCount(), 4);
}

// The bare walk over one folder: every entry once, with its type as a full
// listing sees it, links followed for the type and told apart; a folder that
// cannot be opened calls nothing.
TEST_F(FileFolderTree, ForEachNameGivesEveryEntryWithItsType)
{
    ASSERT_TRUE(QFile::link(root + QStringLiteral("Sub"), root + QStringLiteral("toSub")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("a.tzb"), root + QStringLiteral("toA.tzb")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("gone"), root + QStringLiteral("broken.tzb")));
    ASSERT_TRUE(WriteFileOfSize(root + QStringLiteral(".hidden.tzb"), 1));
    ASSERT_TRUE(WriteFileOfSize(root + QString::fromUtf8("M\u00fcller \u00e9t\u00e9.tzb"), 1));
    QStringList seen;
    clsFileFolder::ForEachName(root, [&](const QString& name, bool isFolder, bool isLinked) {
        seen.append(name + (isFolder ? QStringLiteral(" folder") : QStringLiteral(" file"))
                    + (isLinked ? QStringLiteral(" linked") : QString()));
    });
    seen.sort();
    QStringList expected{QStringLiteral(".hidden.tzb file"),  QStringLiteral("TZB file"),
                         QStringLiteral("Sub folder"),         QStringLiteral("a.tzb file"),
                         QStringLiteral("b.TZB file"),         QStringLiteral("broken.tzb file linked"),
                         QStringLiteral("c.txt file"),         QStringLiteral("toA.tzb file linked"),
                         QStringLiteral("toSub folder linked"),
                         QString::fromUtf8("M\u00fcller \u00e9t\u00e9.tzb file")};
    expected.sort();
    EXPECT_EQ(seen, expected);

    // Names that are not text are passed over, and counted.
    const QByteArray native = QFile::encodeName(root);
    const test::RemovedByBytes cleanFile(native + "M\xfcller.tzb"), cleanFolder(native + "Ordner\xe9");
    ASSERT_TRUE(WriteFileOfSize(QFile::decodeName(native + "latin.tzb"), 1));
    ASSERT_EQ(::rename((native + "latin.tzb").constData(), (native + "M\xfcller.tzb").constData()), 0);
    ASSERT_EQ(::mkdir((native + "Ordner\xe9").constData(), 0755), 0);
    seen.clear();
    EXPECT_EQ(clsFileFolder::ForEachName(root, [&](const QString& name, bool, bool) { seen.append(name); }), 2);
    seen.sort();
    EXPECT_EQ(seen, expected.replaceInStrings(QRegularExpression(QStringLiteral(" (file|folder)( linked)?$")), QString()));
    // The listing leaves the file out as the system's listing does, and counts it
    // when the filter takes it.
    clsFileFolder f;
    f.LoadFolder(root, QStringLiteral("|TZB|"));
    EXPECT_EQ(f.UnlistedFileCount(), 1);
    f.LoadFolder(root, QStringLiteral("|TXT|"));
    EXPECT_EQ(f.UnlistedFileCount(), 0);

    qint32 calls = 0;
    clsFileFolder::ForEachName(root + QStringLiteral("missing/"), [&](const QString&, bool, bool) { ++calls; });
    clsFileFolder::ForEachName(root + QStringLiteral("a.tzb"), [&](const QString&, bool, bool) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST_F(FileFolderTree, HiddenEntriesNamesAndAttributes)
{
    ASSERT_TRUE(WriteFileOfSize(root + QStringLiteral(".hidden.tzb"), 1));
    ASSERT_TRUE(WriteFileOfSize(root + QStringLiteral(" spaced.tzb"), 1));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral(".dot")));
    clsFileFolder f;
    f.LoadFolder(root, QStringLiteral("|tzb|"));
    bool hiddenSeen = false;
    bool spacedSeen = false;
    for (qint32 i = 0; i < f.FileCount(); ++i) {
        // A name is kept as the file system has it, so its full name names the file.
        EXPECT_TRUE(QFileInfo::exists(f.FileNameFull(i))) << f.FileNameFull(i).toStdString();
        if (f.FileName(i) == QLatin1String(".hidden.tzb")) {
            hiddenSeen = true;
            EXPECT_EQ(f.FileAttributes(i), clsFileFolder::kAttributeHidden);
        }
        spacedSeen = spacedSeen || f.FileName(i) == QLatin1String(" spaced.tzb");
    }
    EXPECT_TRUE(hiddenSeen);
    EXPECT_TRUE(spacedSeen);
    for (qint32 i = 0; i < f.FolderCount(); ++i) {
        if (f.FolderName(i) == QLatin1String(".dot")) {
            EXPECT_EQ(f.FolderAttributes(i), clsFileFolder::kAttributeDirectory | clsFileFolder::kAttributeHidden);
        }
    }
    if (::geteuid() != 0) {
        const QString locked = root + QStringLiteral("locked.tzb");
        ASSERT_TRUE(WriteFileOfSize(locked, 1));
        QFile::setPermissions(locked, QFileDevice::ReadOwner);
        f.LoadFolder(root, QStringLiteral("|tzb|"));
        for (qint32 i = 0; i < f.FileCount(); ++i) {
            if (f.FileName(i) == QLatin1String("locked.tzb")) {
                EXPECT_EQ(f.FileAttributes(i), clsFileFolder::kAttributeReadOnly);
            }
        }
    }
}

TEST_F(FileFolderTree, SizesAndTimesAsTheSystemReportsThem)
{
    ASSERT_TRUE(WriteFileOfSize(root + QStringLiteral("k.tzb"), 1536));
    // 3 GiB that cost nothing: a hole.
    const QString sparse = root + QStringLiteral("huge.tzb");
    ASSERT_TRUE(WriteFileOfSize(sparse, 0));
    ASSERT_TRUE(QFile::resize(sparse, 3LL * 1024 * 1024 * 1024));
    // A write time with milliseconds reads to the second.
    const QString timed = root + QStringLiteral("timed.tzb");
    ASSERT_TRUE(WriteFileOfSize(timed, 7));
    {
        QFile file(timed);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 9), QTime(5, 6, 7, 890), Qt::LocalTime),
                                     QFileDevice::FileModificationTime));
    }

    clsFileFolder f;
    // The first listing reads each folder once, which may move its access time;
    // the second one is compared.
    f.LoadFolder(root, QStringLiteral("|tzb|"), false, true, false);
    f.LoadFolder(root, QStringLiteral("|tzb|"), false, true, false);
    QByteArray expected;
    QByteArray listed;
    for (qint32 i = 0; i < f.FileCount(); ++i) {
        const QString name = f.FileNameFull(i);
        if (f.FileName(i) == QLatin1String("k.tzb")) {
            EXPECT_FLOAT_EQ(f.FileSizeKB(i), 1.5F);
        }
        if (f.FileName(i) == QLatin1String("huge.tzb")) {
            EXPECT_EQ(f.FileSize(i), Q_INT64_C(3221225472));
            EXPECT_FLOAT_EQ(f.FileSizeKB(i), 3145728.0F);
        }
        if (f.FileName(i) == QLatin1String("timed.tzb")) {
            EXPECT_EQ(f.FileLastWriteTime(i), QDateTime(QDate(2024, 3, 9), QTime(5, 6, 7), Qt::UTC));
        }
        expected += name.toUtf8() + '\n';
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        listed += name.toUtf8() + '|' + QByteArray::number(f.FileSize(i)) + '|'
                  + f.FileLastWriteTime(i).toString(format).toUtf8() + '|'
                  + f.FileLastAccessTime(i).toString(format).toUtf8() + '|'
                  + f.FileCreationTime(i).toString(format).toUtf8() + '\n';
    }
    for (qint32 i = 0; i < f.FolderCount(); ++i) {
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
        expected += f.FolderNameFull(i).toUtf8() + '\n';
        listed += f.FolderNameFull(i).toUtf8() + "|0|" + f.FolderLastWriteTime(i).toString(format).toUtf8() + '|'
                  + f.FolderLastAccessTime(i).toString(format).toUtf8() + '|'
                  + f.FolderCreationTime(i).toString(format).toUtf8() + '\n';
    }
    // The oracle: os.stat, and the birth time from stat(1) where the file
    // system keeps one, else the last write.
    const QByteArray oracle = test::RunPythonOracle(QStringLiteral(R"(
import os, sys, time, subprocess
fmt = '%Y-%m-%d %H:%M:%S'
for path in sys.stdin.read().splitlines():
    st = os.stat(path)
    size = 0 if os.path.isdir(path) else st.st_size
    born = int(subprocess.run(['stat', '-c', '%W', path], capture_output=True, text=True).stdout.strip() or 0)
    if born <= 0:
        born = st.st_mtime
    print('|'.join([path, str(size), time.strftime(fmt, time.localtime(st.st_mtime)),
                    time.strftime(fmt, time.localtime(st.st_atime)), time.strftime(fmt, time.localtime(born))]))
)"), expected);
    EXPECT_EQ(listed.toStdString(), oracle.toStdString());
}

// A folder that cannot be read is a failure that names the folder and the
// cause, never an empty listing: one that is gone, a file named as a folder,
// no descriptor left for it, and in the descent a sub-folder it cannot open (the
// listing above it holds the last descriptor). A listing that then succeeds
// carries no failure over.
TEST_F(FileFolderTree, AFolderThatCannotBeReadSaysWhichAndWhy)
{
    const struct {
        const char* what;
        QString folder;
        bool includeSub;
        int freeDescriptors; // -1: no limit
        qint32 error;
        QString failed;
    } cases[] = {
        {"a folder that is gone", root + QStringLiteral("gone"), false, -1, ENOENT, root + QStringLiteral("gone/")},
        {"a file named as a folder", root + QStringLiteral("a.tzb"), false, -1, ENOTDIR,
         root + QStringLiteral("a.tzb/")},
        {"no descriptor left", root, false, 0, EMFILE, root},
        {"no descriptor left for a sub-folder", root, true, 1, EMFILE, root + QStringLiteral("Sub/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool skipFiles : {false, true}) {
            SCOPED_TRACE(skipFiles ? "folders only" : "files and folders");
            clsFileFolder f;
            bool listed = true;
            {
                std::unique_ptr<test::ScopedFreeDescriptors> limit;
                if (c.freeDescriptors >= 0) {
                    limit = std::make_unique<test::ScopedFreeDescriptors>(c.freeDescriptors);
                    ASSERT_TRUE(limit->Valid());
                }
                listed = f.LoadFolder(c.folder, QStringLiteral("|tzb|"), skipFiles, c.includeSub, false);
            }
            EXPECT_FALSE(listed);
            EXPECT_EQ(f.ErrorNumber(), c.error) << qt_error_string(f.ErrorNumber()).toStdString();
            EXPECT_EQ(f.ErrorFolder(), c.failed);
            EXPECT_TRUE(f.LoadFolder(root, QStringLiteral("|tzb|"), skipFiles, true, false));
            EXPECT_EQ(f.ErrorNumber(), 0);
            EXPECT_EQ(f.ErrorFolder(), QString());
            EXPECT_EQ(f.FolderCount(), 2);
        }
    }
}

TEST(FileFolder, RootAndParentRules)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    const struct {
        QString folder, current, parent;
        bool hasParent;
    } cases[] = {
        {QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/"), false},
        {QStringLiteral("/tmp"), QStringLiteral("/tmp/"), QStringLiteral("/"), true},
        {dir.path() + QStringLiteral("/data"), dir.path() + QStringLiteral("/data/"), dir.path(), true},
        {QStringLiteral("  ") + dir.path() + QStringLiteral("/data/") + QChar(0) + QStringLiteral("junk"),
         dir.path() + QStringLiteral("/data/"), dir.path(), true},
        {dir.path() + QStringLiteral("/gone/"), dir.path() + QStringLiteral("/gone/"), dir.path(), true},
        {QString(), QString(), QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        clsFileFolder f;
        f.LoadFolder(c.folder, QStringLiteral("|tzb|"), true);
        EXPECT_EQ(f.CurrentFolder(), c.current);
        EXPECT_EQ(f.ParentFolder(), c.parent);
        EXPECT_EQ(f.HasParentFolder(), c.hasParent);
    }
    clsFileFolder missing;
    missing.LoadFolder(dir.path() + QStringLiteral("/gone"), QStringLiteral("|tzb|"), false, true);
    EXPECT_EQ(missing.FileCount(), 0);
    EXPECT_EQ(missing.FolderCount(), 0);
    clsFileFolder nothing;
    nothing.LoadFolder(QString(), QStringLiteral("|tzb|"));
    EXPECT_EQ(nothing.FolderCount(), 0);
}

TEST(FileFolder, SortsKeepListingOrderForEqualKeys)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u'/';
    const QList<QPair<const char*, qint64>> files = {{"s1.dat", 30}, {"S2.dat", 10}, {"s3.bin", 20}, {"s4.dat", 10},
                                                     {"s5.dat", 20}};
    for (const auto& file : files)
        ASSERT_TRUE(WriteFileOfSize(root + QLatin1String(file.first), file.second));
    for (const char* name : {"b", "A", "c"})
        ASSERT_TRUE(QDir(root).mkpath(QLatin1String(name)));

    clsFileFolder f;
    f.LoadFolder(root, QStringLiteral("|dat|bin|"));
    ASSERT_EQ(f.FileCount(), 5);
    QList<QPair<QString, qint64>> listing;
    for (qint32 i = 0; i < f.FileCount(); ++i)
        listing.append({f.FileName(i), f.FileSize(i)});
    auto names = [&]() {
        QStringList n;
        for (qint32 i = 0; i < f.FileCount(); ++i)
            n.append(f.FileName(i));
        return n;
    };
    auto sortedBySize = [&](bool reverse) {
        QList<QPair<QString, qint64>> s = listing;
        std::stable_sort(s.begin(), s.end(),
                         [&](const auto& a, const auto& b) { return reverse ? a.second > b.second : a.second < b.second; });
        QStringList n;
        for (const auto& e : s)
            n.append(e.first);
        return n;
    };
    const QStringList original = names();
    f.SortFiles(20, false);
    EXPECT_EQ(names(), original);
    f.SortFiles(5, false);
    EXPECT_EQ(names(), sortedBySize(false));
    f.SortFiles(5, true);
    EXPECT_EQ(names(), sortedBySize(true));
    f.SortFiles(0, false);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("s1.dat"), QStringLiteral("S2.dat"), QStringLiteral("s3.bin"),
                                    QStringLiteral("s4.dat"), QStringLiteral("s5.dat")}));
    f.SortFiles(4, true);
    EXPECT_EQ(f.FileName(f.FileCount() - 1), QStringLiteral("s3.bin"));
    // The caller's text: Str 1 by code 7.
    for (qint32 i = 0; i < f.FileCount(); ++i)
        f.Str(i, 1, f.FileName(i) == QLatin1String("s4.dat") ? QStringLiteral("a") : QStringLiteral("b"));
    f.SortFiles(7, false);
    EXPECT_EQ(f.FileName(0), QStringLiteral("s4.dat"));

    auto folders = [&]() {
        QStringList n;
        for (qint32 i = 0; i < f.FolderCount(); ++i)
            n.append(f.FolderName(i));
        return n;
    };
    const QStringList abc{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")};
    f.SortFolders(4, true);
    EXPECT_EQ(folders(), abc);
    f.SortFolders(0, true);
    EXPECT_EQ(folders(), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("A")}));
    f.SortFolders(9, false);
    EXPECT_EQ(folders(), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("A")}));
}

TEST(FileFolder, IndexesOutsideTheListingAreProgrammingErrors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WriteFileOfSize(dir.filePath(QStringLiteral("a.tzb")), 1));
    clsFileFolder f;
    f.LoadFolder(dir.path(), QStringLiteral("|tzb|"));
    ASSERT_EQ(f.FileCount(), 1);
    f.Tag(0, QStringLiteral("t"));
    f.ObjectPtr(0, std::make_shared<int>(5));
    f.Str(0, 9, QStringLiteral("nine"));
    EXPECT_EQ(f.Tag(0), QStringLiteral("t"));
    EXPECT_EQ(*std::static_pointer_cast<int>(f.ObjectPtr(0)), 5);
    EXPECT_EQ(f.Str(0, 9), QStringLiteral("nine"));
    EXPECT_THROW(f.FileName(1), std::out_of_range);
    EXPECT_THROW(f.FileSize(-1), std::out_of_range);
    EXPECT_THROW(f.FolderName(0), std::out_of_range);
    EXPECT_THROW(f.Str(0, 10), std::out_of_range);
    EXPECT_THROW(f.Str(0, -1, QString()), std::out_of_range);
}

namespace {

// The process's resident memory in bytes.
qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// The descriptors the process holds, by number.
qint32 OpenDescriptors()
{
    return static_cast<qint32>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System
                                                                               | QDir::NoDotAndDotDot)
                                   .size());
}

// Fails the read of one folder's entries once so many entries were read from it.
struct ReadFault
{
    static inline QString folder;
    static inline qint64 after = 0;
    static inline int error = 0;
    static int Hook(const QString& read, qint64 entriesRead)
    {
        return read == folder && entriesRead >= after ? error : 0;
    }
};

class ScopedReadFault {
public:
    ScopedReadFault(const QString& folder, qint64 after, int error)
    {
        ReadFault::folder = folder;
        ReadFault::after = after;
        ReadFault::error = error;
        clsFileFolder::SetReadFaultHook(&ReadFault::Hook);
    }
    ~ScopedReadFault() { clsFileFolder::SetReadFaultHook(nullptr); }
    ScopedReadFault(const ScopedReadFault&) = delete;
    ScopedReadFault& operator=(const ScopedReadFault&) = delete;
};

} // namespace

// A folder moved away and back while it is listed, again and again from a
// second thread: every listing is either whole (every file and the sub-folder's
// file, read from the handle that was opened) or a failure that names the folder
// as gone, never an empty or partial listing; the bare walk the same. Hundreds of
// listings leave no descriptor open.
TEST_F(FileFolderTree, AFolderMovedWhileListedIsListedWholeOrRefused)
{
    const QString moving = root + QStringLiteral("moving/");
    const QString away = root + QStringLiteral("away");
    ASSERT_TRUE(QDir().mkpath(moving + QStringLiteral("sub")));
    for (qint32 i = 0; i < 8; ++i)
        ASSERT_TRUE(WriteFileOfSize(moving + QStringLiteral("f%1.tzb").arg(i), 10));
    ASSERT_TRUE(WriteFileOfSize(moving + QStringLiteral("sub/s.tzb"), 10));
    const QByteArray from = QFile::encodeName(moving.chopped(1));
    const QByteArray to = QFile::encodeName(away);

    const qint32 descriptors = OpenDescriptors();
    std::atomic<bool> stop{false};
    std::thread mover([&]() {
        while (!stop.load()) {
            if (::rename(from.constData(), to.constData()) == 0)
                ::rename(to.constData(), from.constData());
        }
    });
    {
        clsFileFolder warm;
        warm.LoadFolder(moving, QStringLiteral("|tzb|"), false, true, false);
    }
    const qint64 resident = ResidentBytes();
    qint32 whole = 0;
    qint32 refused = 0;
    qint32 walkedWhole = 0;
    qint32 walkRefused = 0;
    for (qint32 run = 0; run < 300; ++run) {
        SCOPED_TRACE(run);
        clsFileFolder f;
        if (f.LoadFolder(moving, QStringLiteral("|tzb|"), false, true, false)) {
            ++whole;
            EXPECT_EQ(f.FileCount(), 9);
            EXPECT_EQ(f.FolderCount(), 1);
        } else {
            ++refused;
            EXPECT_EQ(f.ErrorNumber(), ENOENT);
            EXPECT_EQ(f.ErrorFolder(), moving);
        }
        qint32 names = 0;
        clsFileFolder::NameWalk walk;
        clsFileFolder::ForEachName(moving, [&](const QString&, bool, bool) { ++names; }, &walk);
        if (walk.errorNumber == 0) {
            ++walkedWhole;
            EXPECT_EQ(names, 9);
        } else {
            ++walkRefused;
            EXPECT_EQ(walk.errorNumber, ENOENT);
            EXPECT_EQ(names, 0);
        }
    }
    stop = true;
    mover.join();
    if (!QFileInfo::exists(moving))
        ASSERT_EQ(::rename(to.constData(), from.constData()), 0);
    const qint64 grown = ResidentBytes() - resident;
    EXPECT_EQ(OpenDescriptors(), descriptors);
#ifndef SORVALA_TEST_ASAN
    // The address sanitizer keeps freed blocks in quarantine, so under it the
    // resident size says nothing of what the listings kept.
    EXPECT_LT(grown, 4 * 1024 * 1024);
#endif
    // The folder is as it was.
    clsFileFolder after;
    ASSERT_TRUE(after.LoadFolder(moving, QStringLiteral("|tzb|"), false, true, false));
    EXPECT_EQ(after.FileCount(), 9);
    EXPECT_FALSE(QFileInfo::exists(away));
    std::printf("moved folder: %d listed whole, %d refused; walked whole %d, refused %d; memory grown %lld bytes\n",
                whole, refused, walkedWhole, walkRefused, static_cast<long long>(grown));
}

// A read of a folder's entries that fails partway fails the listing, in the
// folder itself and in the descent, with the folder and the cause, and keeps
// nothing of what it read; the bare walk says so too. The same listing without the fault lists everything.
TEST_F(FileFolderTree, AReadThatFailsPartwayFailsTheListing)
{
    for (qint32 i = 0; i < 8; ++i)
        ASSERT_TRUE(WriteFileOfSize(root + QStringLiteral("Sub/e%1.tzb").arg(i), 10));
    const qint32 descriptors = OpenDescriptors();
    const struct {
        const char* what;
        QString failing;
        bool includeSub;
    } cases[] = {
        {"the folder itself", root, false},
        {"the folder, sub-folders included", root, true},
        {"a sub-folder", root + QStringLiteral("Sub/"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool skipFiles : {false, true}) {
            SCOPED_TRACE(skipFiles ? "folders only" : "files and folders");
            clsFileFolder f;
            {
                const ScopedReadFault fault(c.failing, 3, EIO);
                EXPECT_FALSE(f.LoadFolder(root, QStringLiteral("|tzb|"), skipFiles, c.includeSub, false));
            }
            EXPECT_EQ(f.ErrorNumber(), EIO);
            EXPECT_EQ(f.ErrorFolder(), c.failing);
            // Nothing read before the failure passes for the folder's listing.
            EXPECT_EQ(f.FileCount(), 0);
            EXPECT_EQ(f.FolderCount(), 0);
            EXPECT_TRUE(f.LoadFolder(root, QStringLiteral("|tzb|"), skipFiles, c.includeSub, false));
            EXPECT_EQ(f.FileCount(), skipFiles ? 0 : (c.includeSub ? 12 : 3));
        }
    }
    clsFileFolder::NameWalk walk;
    qint32 names = 0;
    {
        const ScopedReadFault fault(root + QStringLiteral("Sub/"), 5, EIO);
        clsFileFolder::ForEachName(root + QStringLiteral("Sub/"), [&](const QString&, bool, bool) { ++names; },
                                   &walk);
    }
    EXPECT_EQ(walk.errorNumber, EIO);
    EXPECT_LT(names, 10);
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

namespace {

// The descriptor the process holds open on the folder (the listing's own).
int DescriptorOn(const QString& folder)
{
    const QString target = QFileInfo(folder).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fds.filePath(name)).symLinkTarget() == target)
            return name.toInt();
    }
    return -1;
}

// Puts a regular file behind the folder's descriptor: the listing's next read
// of the folder then fails in the kernel (ENOTDIR), as a read of a folder on a
// failing disk or share fails. A removed folder would not do: the C library
// takes the kernel's ENOENT for a removed folder as the plain end.
bool SwapFileBehindFolderDescriptor(const QString& folder, const QString& file)
{
    const int folderFd = DescriptorOn(folder);
    const int fileFd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    const bool swapped = folderFd >= 0 && fileFd >= 0 && ::dup3(fileFd, folderFd, O_CLOEXEC) == folderFd;
    if (fileFd >= 0)
        ::close(fileFd);
    return swapped;
}

} // namespace

// A read of the folder's entries that fails inside the system call itself (not
// a fault the hook makes up) fails the listing with the system's error number:
// in the bare walk after the entries it gave, and in the listing of a
// sub-folder in the descent. No descriptor is left open.
TEST_F(FileFolderTree, AReadThatTheSystemFailsFailsTheListing)
{
    const int descriptors = OpenDescriptors();
    const QString sub = root + QStringLiteral("Sub/");
    const QString file = root + QStringLiteral("a.tzb");
    clsFileFolder whole;
    ASSERT_TRUE(whole.LoadFolder(root, QStringLiteral("|tzb|"), false, true, false));
    {
        // The walk's own caller swaps it after the first name; the names the
        // system gave before the failure are given, the failure then reported.
        clsFileFolder::NameWalk walk;
        bool swapped = false;
        qint32 names = 0;
        clsFileFolder::ForEachName(sub, [&](const QString&, bool, bool) {
            if (names++ == 0)
                swapped = SwapFileBehindFolderDescriptor(sub, file);
        }, &walk);
        ASSERT_TRUE(swapped);
        EXPECT_EQ(walk.errorNumber, ENOTDIR);
        EXPECT_EQ(names, 2);
    }
    {
        // The descent, in a folder that has no sub-folder of its own: the hook
        // only marks the moment (it makes no fault).
        const QString deep = sub + QStringLiteral("Deep/");
        ASSERT_TRUE(WriteFileOfSize(deep + QStringLiteral("e.tzb"), 10));
        ASSERT_TRUE(WriteFileOfSize(deep + QStringLiteral("f.tzb"), 10));
        static QString swapIn;
        static QString swapFile;
        static bool swapped;
        swapIn = deep;
        swapFile = file;
        swapped = false;
        clsFileFolder::SetReadFaultHook([](const QString& folder, qint64 entriesRead) {
            if (folder == swapIn && entriesRead == 1 && !swapped)
                swapped = SwapFileBehindFolderDescriptor(folder, swapFile);
            return 0;
        });
        clsFileFolder f;
        const bool listed = f.LoadFolder(root, QStringLiteral("|tzb|"), false, true, false);
        clsFileFolder::SetReadFaultHook(nullptr);
        ASSERT_TRUE(swapped);
        EXPECT_FALSE(listed);
        EXPECT_EQ(f.ErrorNumber(), ENOTDIR);
        EXPECT_EQ(f.ErrorFolder(), deep);
        EXPECT_EQ(f.FileCount(), 0);
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
    clsFileFolder again;
    EXPECT_TRUE(again.LoadFolder(root, QStringLiteral("|tzb|"), false, true, false));
    EXPECT_EQ(again.FileCount(), whole.FileCount() + 2); // and Deep's two
    EXPECT_EQ(again.FolderCount(), whole.FolderCount());
}

// A valid UTF-8 name that starts with U+FEFF is text like any other: listed
// with that character (files and folders, in the descent too), given by the
// bare walk, and the listed name opens the file.
TEST_F(FileFolderTree, ANameStartingWithFeffIsListed)
{
    const QChar feff(0xFEFF);
    const QString file = root + feff + QStringLiteral("Probe.tzb");
    ASSERT_TRUE(WriteFileOfSize(file, 10));
    ASSERT_TRUE(QDir().mkpath(root + feff + QStringLiteral("Ordner")));
    ASSERT_TRUE(WriteFileOfSize(root + feff + QStringLiteral("Ordner/") + feff + QStringLiteral("x.tzb"), 10));
    ASSERT_TRUE(IsFileNameText(QByteArray("\xEF\xBB\xBFProbe.tzb")));
    clsFileFolder f;
    ASSERT_TRUE(f.LoadFolder(root, QStringLiteral("|tzb|"), false, true, false));
    EXPECT_EQ(f.UnlistedFileCount(), 0);
    EXPECT_EQ(f.UnlistedFolderCount(), 0);
    QStringList files;
    for (qint32 i = 0; i < f.FileCount(); ++i) {
        files.append(f.FileNameFull(i));
        EXPECT_TRUE(QFileInfo(f.FileNameFull(i)).isFile()) << f.FileNameFull(i).toStdString();
    }
    EXPECT_TRUE(files.contains(file));
    EXPECT_TRUE(files.contains(root + feff + QStringLiteral("Ordner/") + feff + QStringLiteral("x.tzb")));
    EXPECT_TRUE(FolderNames(f).contains(feff + QStringLiteral("Ordner")));
    QStringList names;
    clsFileFolder::NameWalk walk;
    clsFileFolder::ForEachName(root, [&](const QString& name, bool, bool) { names.append(name); }, &walk);
    EXPECT_EQ(walk.errorNumber, 0);
    EXPECT_TRUE(walk.notTextFiles.isEmpty());
    EXPECT_EQ(walk.notTextFolders, 0);
    EXPECT_TRUE(names.contains(feff + QStringLiteral("Probe.tzb")));
}

// Names that are not text are never passed over without a count: files the
// filter takes and folders (which are never entered) in the listing, in the
// descent too; the bare walk gives the files' names with replacement characters
// and counts the folders.
TEST_F(FileFolderTree, NamesThatAreNotTextAreCounted)
{
    const QByteArray native = QFile::encodeName(root);
    const test::RemovedByBytes cleanFile(native + "M\xfcller.tzb"), cleanNote(native + "Notiz\xe4.txt"),
        cleanFolder(native + "Ordner\xe9"), cleanDeep(native + "Sub/Tief\xe9");
    for (const QByteArray& name : {QByteArray("M\xfcller.tzb"), QByteArray("Notiz\xe4.txt")}) {
        ASSERT_TRUE(WriteFileOfSize(root + QStringLiteral("made"), 1));
        ASSERT_EQ(::rename((native + "made").constData(), (native + name).constData()), 0);
    }
    ASSERT_EQ(::mkdir((native + "Ordner\xe9").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((native + "Sub/Tief\xe9").constData(), 0755), 0);
    {
        FILE* inside = std::fopen((native + "Ordner\xe9/inside.tzb").constData(), "w");
        ASSERT_NE(inside, nullptr);
        std::fclose(inside);
    }
    const struct {
        const char* what;
        bool skipFiles, includeSub;
        qint32 files, folders;
    } cases[] = {
        {"this folder", false, false, 1, 1},
        {"folders only", true, false, 0, 1},
        {"descent", false, true, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clsFileFolder f;
        ASSERT_TRUE(f.LoadFolder(root, QStringLiteral("|tzb|"), c.skipFiles, c.includeSub, false));
        EXPECT_EQ(f.UnlistedFileCount(), c.files);
        EXPECT_EQ(f.UnlistedFolderCount(), c.folders);
        EXPECT_EQ(FolderNames(f).filter(QChar(QChar::ReplacementCharacter)).size(), 0);
    }
    clsFileFolder::NameWalk walk;
    clsFileFolder::ForEachName(root, [](const QString&, bool, bool) {}, &walk);
    EXPECT_EQ(walk.errorNumber, 0);
    EXPECT_EQ(walk.notTextFolders, 1);
    walk.notTextFiles.sort();
    EXPECT_EQ(walk.notTextFiles, (QStringList{QStringLiteral("M\uFFFDller.tzb"), QStringLiteral("Notiz\uFFFD.txt")}));
}

// What the listing held before it read each folder once from its handle: it
// never hangs on entries that are not files (a pipe nobody writes, a socket, a
// device), ends at links that loop, descends 200 folders deep, and lists a folder
// of 100,000 entries reading each entry once, with the same records either way.
// The reads are counted, not timed: a loaded machine may take any time.
namespace {
struct LargeFolderReads
{
    static inline QString folder;
    static inline qint64 reads = 0;  // the entries asked of the large folder
    static inline qint32 passes = 0; // the times its reading started from its first entry
    static int Count(const QString& path, qint64 entriesRead)
    {
        if (path == folder || path + u'/' == folder) {
            ++reads;
            passes += entriesRead == 0 ? 1 : 0;
        }
        return 0;
    }
};
} // namespace

TEST(FileFolder, StrangeEntriesDeepTreesAndLargeFoldersListPromptly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + u'/';
    const QByteArray native = QFile::encodeName(root);
    ASSERT_EQ(::mkfifo((native + "pipe.tzb").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), root + QStringLiteral("device.tzb")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("loopB.tzb"), root + QStringLiteral("loopA.tzb")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("loopA.tzb"), root + QStringLiteral("loopB.tzb")));
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("up")));
    {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(s, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = native + "socket.tzb";
        ASSERT_LT(static_cast<size_t>(path.size()), sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(s);
    }
    QString deep = root + QStringLiteral("deep/");
    for (qint32 i = 0; i < 200; ++i)
        deep += QStringLiteral("d/");
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_TRUE(WriteFileOfSize(deep + QStringLiteral("bottom.tzb"), 1));
    const QString large = root + QStringLiteral("large/");
    ASSERT_TRUE(QDir().mkpath(large));
    for (qint32 i = 0; i < 100000; ++i) {
        const int fd = ::open(QFile::encodeName(large + QStringLiteral("f%1.tzb").arg(i)).constData(),
                              O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const qint32 descriptors = OpenDescriptors();
    LargeFolderReads::folder = large;
    LargeFolderReads::reads = 0;
    LargeFolderReads::passes = 0;
    clsFileFolder::SetReadFaultHook(&LargeFolderReads::Count);
    clsFileFolder f;
    const bool loaded = f.LoadFolder(root, QStringLiteral("|tzb|"), false, true, false);
    const qint64 listingReads = LargeFolderReads::reads;
    const qint32 listingPasses = LargeFolderReads::passes;
    qint32 names = 0;
    clsFileFolder::NameWalk walk;
    clsFileFolder::ForEachName(large, [&](const QString&, bool, bool) { ++names; }, &walk);
    clsFileFolder::SetReadFaultHook(nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(f.FileCount(), 100000 + 6);
    EXPECT_EQ(f.FolderCount(), 1 + 200 + 1 + 1); // deep, the 200 below it, large, up (recorded, not entered)
    EXPECT_EQ(walk.errorNumber, 0);
    EXPECT_EQ(names, 100000);
    // One pass each over the 100,000 entries, "." and "..", and the end.
    EXPECT_EQ(listingPasses, 1);
    EXPECT_EQ(listingReads, 100000 + 3);
    EXPECT_EQ(LargeFolderReads::passes, 2);
    EXPECT_EQ(LargeFolderReads::reads - listingReads, 100000 + 3);
    EXPECT_EQ(OpenDescriptors(), descriptors);
}
