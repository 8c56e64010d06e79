#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace sorvala;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(modFiles, ACappedReadAllocatesOnlyWhatTheFileHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qint64 kLargeCap = 256LL * 1024 * 1024;
    const struct {
        const char* name;
        qsizetype size;
        qint64 cap;
        bool over;
    } rows[] = {
        {"empty file, large cap", 0, kLargeCap, false},
        {"small file, large cap", 300, kLargeCap, false},
        {"file of exactly the cap", 4096, 4096, false},
        {"file one byte over the cap", 4097, 4096, true},
        {"file far over the cap", 100000, 10, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray content(row.size, '\0');
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>('a' + i % 26);
        const QString path = dir.filePath(QString::fromLatin1(row.name));
        ASSERT_TRUE(writeAll(path, content));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = ReadFileCapped(file, row.cap);
        EXPECT_EQ(bytes.size() > row.cap, row.over);
        if (row.over)
            EXPECT_EQ(bytes, content.left(row.cap + 1));
        else
            EXPECT_EQ(bytes, content);
        // What was reserved is bounded by what the file holds, not by the cap.
        EXPECT_LE(bytes.capacity(), 2 * std::min<qint64>(row.size, row.cap + 1) + 64);
    }

    // A file that reports no size (the kernel's process files) is still read to its end.
    QFile status(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    ASSERT_EQ(status.size(), 0);
    const QByteArray text = ReadFileCapped(status, kLargeCap);
    EXPECT_TRUE(text.contains("\nPid:")) << text.toStdString();
}

TEST(clsSaveFile, AnUnfinishedOrRefusedSaveLeavesTheTargetAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("target.dat"));
    const QByteArray previous("previous contents");
    ASSERT_TRUE(writeAll(path, previous));

    {
        SCOPED_TRACE("dropped without a commit");
        clsSaveFile file(path);
        ASSERT_TRUE(file.Open());
        EXPECT_TRUE(file.Write(QByteArray("new")));
    }
    EXPECT_EQ(readAll(path), previous);
    {
        SCOPED_TRACE("cancelled, then committed");
        clsSaveFile file(path);
        ASSERT_TRUE(file.Open());
        EXPECT_TRUE(file.Write(QByteArray("new")));
        file.Cancel();
        EXPECT_FALSE(file.Commit());
        EXPECT_FALSE(file.Write(QByteArray("more")));
    }
    EXPECT_EQ(readAll(path), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.dat")});

    // A folder that does not exist: nothing is written and the message says why.
    QString message;
    EXPECT_FALSE(SaveFileContents(dir.filePath(QStringLiteral("missing/target.dat")), "x", message));
    EXPECT_FALSE(message.isEmpty());

    // A whole save replaces the file.
    EXPECT_TRUE(SaveFileContents(path, "replaced", message)) << message.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("replaced"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.dat")});
}

namespace {

// The file or folder's times set back by the given seconds.
bool ageBy(const QString& path, qint64 seconds)
{
    const qint64 when = QDateTime::currentSecsSinceEpoch() - seconds;
    const timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

// Leftovers of saves cut off by a kill go with the next save there; a running
// save's working files (recent, or locked) and files the user named stay.
TEST(modFiles, StaleLeftoversOfSavesAreSweptAndLiveOnesKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_TRUE(writeAll(target, "the workbook"));
    const qint64 old = kStaleWorkingFileSeconds + 60;
    const struct {
        const char* name;
        bool folder;
        qint64 age;
        bool locked;
        bool removed;
    } rows[] = {
        {"book.xlsx.AbCdEf", false, old, false, true},             // a copy cut off at its rename
        {".sorvala-1f2e3d4c5b6a7980.part", false, old, false, true}, // a part file
        {".sorvala-xlsx-Ab12Cd", true, old, false, true},          // a working folder
        {"book.xlsx.QwErTy", false, 5, false, false},              // a running save's copy, recent
        {".sorvala-abc.part", false, old, true, false},            // a long save holding its lock
        {".sorvala-xlsx-Zz99Yy", true, old, true, false},
        {"book.xlsx.backup", false, old, false, false},            // names the user chose
        {"book.xlsx.Backup", false, old, false, false},
        {"book.xlsx.BACKUP", false, old, false, false},
        {"other.xlsx.AbCdEf", false, old, false, false},           // another file's copy
        {".sorvala-notes.txt", false, old, false, false},          // not the program's naming
    };
    std::vector<std::unique_ptr<WorkingFileLock>> locks;
    for (const auto& r : rows) {
        const QString path = dir.filePath(QLatin1String(r.name));
        if (r.folder) {
            ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inner")));
            ASSERT_TRUE(writeAll(path + QStringLiteral("/inner/sheet"), "x"));
            ASSERT_TRUE(ageBy(path + QStringLiteral("/inner"), r.age));
        } else {
            ASSERT_TRUE(writeAll(path, "left"));
        }
        ASSERT_TRUE(ageBy(path, r.age));
        if (r.locked) {
            locks.push_back(std::make_unique<WorkingFileLock>(path));
            ASSERT_TRUE(locks.back()->Locked()) << r.name;
        }
    }
    EXPECT_EQ(RemoveStaleWorkingFiles(dir.path()) + RemoveStaleSaveCopies(target), 3);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QLatin1String(r.name))), !r.removed);
    }
    EXPECT_EQ(readAll(target), QByteArray("the workbook"));
    // A lock let go (the save was killed): the leftover goes with the next sweep.
    locks.clear();
    EXPECT_EQ(RemoveStaleWorkingFiles(dir.path()), 2);

    // The start removes the working folders earlier saves left in the
    // temporary folder, and only those.
    QTemporaryDir temporary;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    for (const char* name : {"sorvala-xlsx-AbCdEf", "sorvala-xlsx-recent", "sorvala-1000", "sorvala-AbCdEf"})
        ASSERT_TRUE(QDir().mkpath(temporary.filePath(QLatin1String(name))));
    for (const char* name : {"sorvala-xlsx-AbCdEf", "sorvala-1000", "sorvala-AbCdEf"})
        ASSERT_TRUE(ageBy(temporary.filePath(QLatin1String(name)), old));
    EXPECT_EQ(RemoveStaleTemporaryFolders(), 1);
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
    EXPECT_EQ(QDir(temporary.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"sorvala-1000", "sorvala-AbCdEf", "sorvala-xlsx-recent"}));
}

// A save holds the lock on its copy while it writes, so that a sweep of another
// running instance leaves the copy alone even when the save pauses past the
// stale age; the lock goes with the commit.
TEST(modFiles, ASaveHoldsTheLockOnItsCopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("run.sv4"));
    ASSERT_TRUE(writeAll(target, "old"));
    // The copy is found by the process's open files: the one in the folder.
    const auto copyLockable = [&](bool& found) {
        found = false;
        bool lockable = true;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            const QString link = QFile::symLinkTarget(fds.filePath(fd));
            if (!link.startsWith(dir.path() + u'/') || link == target)
                continue;
            const int other = ::open(QFile::encodeName(fds.filePath(fd)).constData(), O_RDONLY | O_CLOEXEC);
            if (other < 0)
                continue;
            found = true;
            lockable = lockable && ::flock(other, LOCK_EX | LOCK_NB) == 0;
            ::close(other);
        }
        return lockable;
    };
    clsSaveFile save(target);
    ASSERT_TRUE(save.Open());
    ASSERT_TRUE(save.Write(QByteArray("new contents")));
    bool found = false;
    EXPECT_FALSE(copyLockable(found));
    EXPECT_TRUE(found);
    ASSERT_TRUE(save.Commit());
    EXPECT_EQ(readAll(target), QByteArray("new contents"));
    const WorkingFileLock after(target);
    EXPECT_TRUE(after.Locked());
}
