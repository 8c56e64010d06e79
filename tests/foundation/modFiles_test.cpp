#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"
#include "support/TakenNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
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
        {".book.xlsx.sorvala-0a1b2c3d4e5f6a7b.part", false, old, false, true}, // a copy cut off at its rename
        {".sorvala-1f2e3d4c5b6a7980.part", false, old, false, true}, // a part file
        {".sorvala-xlsx-Ab12Cd", true, old, false, true},          // a working folder
        {".book.xlsx.sorvala-00000000000000ff.part", false, 5, false, false}, // a running save's copy, recent
        {".book.xlsx.sorvala-1111111111111111.part", false, old, true, false}, // a long save holding its lock
        {".sorvala-abc.part", false, old, true, false},
        {".sorvala-xlsx-Zz99Yy", true, old, true, false},
        {"book.xlsx.AbCdEf", false, old, false, false},            // copies of the old naming, or the user's
        {"book.xlsx.Zq9xYw", false, old, false, false},
        {"book.xlsx.backup", false, old, false, false},            // names the user chose
        {"book.xlsx.old001", false, old, false, false},
        {".book.xlsx.sorvala-0A1B2C3D4E5F6A7B.part", false, old, false, false}, // not the program's digits
        {".book.xlsx.sorvala-0a1b2c3d4e5f6a7.part", false, old, false, false},
        {".other.xlsx.sorvala-0a1b2c3d4e5f6a7b.part", false, old, false, false}, // another file's copy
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
    EXPECT_EQ(RemoveStaleWorkingFiles(dir.path()) + RemoveStaleSaveCopies(target), 3);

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

// A save's working copy carries a name no user would choose, hidden beside its
// target and telling which file it is for, also when the target's name leaves
// little room: such a target is saved, and the copy a killed save of it left is
// swept. The target keeps its permissions.
TEST(modFiles, ASavesCopyIsNamedAsTheProgramsOwnBesideItsTarget)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shortName = QStringLiteral("run.sv4");
    // 250 bytes in two-byte characters: a copy of the whole name would not fit.
    const QString longName = QString(123, QChar(0x00E9)) + QStringLiteral(".sv4");
    ASSERT_EQ(QFile::encodeName(longName).size(), 250);
    for (const QString& name : {shortName, longName}) {
        SCOPED_TRACE(name.toStdString());
        const QString target = dir.filePath(name);
        ASSERT_TRUE(writeAll(target, "old"));
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        clsSaveFile save(target);
        ASSERT_TRUE(save.Open()) << save.ErrorText().toStdString();
        ASSERT_TRUE(save.Write(QByteArray("new contents")));
        QStringList copies = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        copies.removeAll(shortName);
        copies.removeAll(longName);
        ASSERT_EQ(copies.size(), 1);
        const QString copy = copies.first();
        EXPECT_TRUE(copy.startsWith(u'.'));
        EXPECT_LE(QFile::encodeName(copy).size(), 255);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\\.sorvala-[0-9a-f]{16}\\.part$")).match(copy).hasMatch())
            << copy.toStdString();
        const QString carried = WorkingCopyTargetName(copy);
        EXPECT_FALSE(carried.isEmpty());
        EXPECT_TRUE(name.startsWith(carried));
        EXPECT_EQ(carried == name, name == shortName);
        ASSERT_TRUE(save.Commit()) << save.ErrorText().toStdString();
        EXPECT_EQ(readAll(target), QByteArray("new contents"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);

        // What a kill before the rename leaves goes with the next sweep for the target.
        const QString left = dir.filePath(copy);
        ASSERT_TRUE(writeAll(left, "killed"));
        ASSERT_TRUE(ageBy(left, kStaleWorkingFileSeconds + 60));
        EXPECT_EQ(RemoveStaleSaveCopies(target), 1);
        EXPECT_FALSE(QFileInfo::exists(left));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A save of a chosen name commits only while the name is free: a name taken
// before the save opened or meanwhile (between the choice and the commit) is
// left as it is, never replaced nor written through, and the save takes the
// next name with the bytes it wrote once. Nothing else is left in the folder.
TEST(clsSaveFile, AChosenNameIsTakenOnlyWhileFree)
{
    for (const bool meanwhile : {false, true}) {
        for (const test::TakenNameCase& c : test::kTakenNameCases) {
            SCOPED_TRACE(std::string(c.label) + (meanwhile ? ", meanwhile" : ", before the save"));
            QTemporaryDir dir;
            QTemporaryDir outside;
            ASSERT_TRUE(dir.isValid() && outside.isValid());
            const QString chosen = dir.filePath(QStringLiteral("export 2026-12-15 10.11.12.docx"));
            test::TakenName taker(c.taker, outside.filePath(QStringLiteral("theirs.txt")));
            if (!meanwhile)
                taker.Take(chosen);
            std::optional<test::TakeNameMeanwhile> hook;
            if (meanwhile)
                hook.emplace(taker, [&](const QString& path) { return path == chosen; });
            clsSaveFile save(chosen);
            save.SetNoReplace(true);
            const bool opened = save.Open();
            EXPECT_TRUE(opened) << save.ErrorText().toStdString();
            if (!opened)
                continue;
            ASSERT_TRUE(save.Write(QByteArray("this save's bytes")));
            qint32 tries = 0;
            QString saved;
            const bool committed = CommitUnderFreeName(
                save,
                [&] {
                    ++tries;
                    return dir.filePath(QStringLiteral("export 2026-12-15 10.11.12 (%1).docx").arg(tries + 1));
                },
                saved);
            if (meanwhile) {
                EXPECT_EQ(hook->Taken(), chosen);
            }
            hook.reset();
            EXPECT_TRUE(committed) << save.ErrorText().toStdString();
            if (!committed)
                continue;
            EXPECT_EQ(tries, 1);
            EXPECT_EQ(saved, dir.filePath(QStringLiteral("export 2026-12-15 10.11.12 (2).docx")));
            EXPECT_EQ(readAll(saved), QByteArray("this save's bytes"));
            taker.ExpectKept(chosen);
            QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                           | QDir::NoDotAndDotDot);
            names.sort();
            EXPECT_EQ(names, (QStringList{QStringLiteral("export 2026-12-15 10.11.12 (2).docx"),
                                          QStringLiteral("export 2026-12-15 10.11.12.docx")}));
        }
    }

    // A name that stays taken ends the tries: the save says so and leaves nothing.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chosen = dir.filePath(QStringLiteral("backup.tzb"));
    ASSERT_TRUE(writeAll(chosen, "kept"));
    clsSaveFile save(chosen);
    save.SetNoReplace(true);
    ASSERT_TRUE(save.Open());
    ASSERT_TRUE(save.Write(QByteArray("new")));
    QString saved;
    EXPECT_FALSE(CommitUnderFreeName(save, {}, saved));
    EXPECT_EQ(save.ErrorNumber(), EEXIST);
    EXPECT_FALSE(save.ErrorText().isEmpty());
    EXPECT_EQ(saved, chosen);
    EXPECT_EQ(readAll(chosen), QByteArray("kept"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("backup.tzb")});
}

// The commit that never replaces, by either way it takes: a free name is taken
// and the working name goes; a taken one says EEXIST and both names stay as
// they were.
TEST(modFiles, ARenameThatNeverReplaces)
{
    const struct {
        const char* label;
        bool (*rename)(const QString&, const QString&);
    } ways[] = {{"rename", &RenameNoReplace}, {"link, then unlink", &RenameNoReplaceByLink}};
    for (const auto& way : ways) {
        for (const test::TakenNameCase& c : test::kTakenNameCases) {
            SCOPED_TRACE(std::string(way.label) + ": " + c.label);
            QTemporaryDir dir;
            QTemporaryDir outside;
            ASSERT_TRUE(dir.isValid() && outside.isValid());
            const QString from = dir.filePath(QStringLiteral(".sorvala-0123456789abcdef.part"));
            const QString to = dir.filePath(QStringLiteral("chosen.xlsx"));
            test::TakenName taker(c.taker, outside.filePath(QStringLiteral("theirs.txt")));
            ASSERT_TRUE(writeAll(from, "mine"));
            taker.Take(to);
            errno = 0;
            EXPECT_FALSE(way.rename(from, to));
            EXPECT_EQ(errno, EEXIST);
            taker.ExpectKept(to);
            EXPECT_EQ(readAll(from), QByteArray("mine"));

            const QString free = dir.filePath(QStringLiteral("chosen (2).xlsx"));
            EXPECT_TRUE(way.rename(from, free));
            EXPECT_EQ(readAll(free), QByteArray("mine"));
            EXPECT_FALSE(QFileInfo::exists(from));
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(free).constData(), &st), 0);
            EXPECT_EQ(st.st_nlink, 1u);
        }
    }
}
