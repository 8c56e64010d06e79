#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"
#include "foundation/MlStringModule.h"
#include "foundation/modFileNames.h"
#include "foundation/modGeneral.h"
#include "support/PipeAtOpen.h"
#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"
#include "support/SyscallFaults.h"
#include "support/TakenNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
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
        ASSERT_TRUE(test::WriteFileBytes(path, content));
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
    ASSERT_TRUE(test::WriteFileBytes(path, previous));

    {
        SCOPED_TRACE("dropped without a commit");
        clsSaveFile file(path);
        ASSERT_TRUE(file.Open());
        EXPECT_TRUE(file.Write(QByteArray("new")));
    }
    EXPECT_EQ(test::ReadFileBytes(path), previous);
    {
        SCOPED_TRACE("cancelled, then committed");
        clsSaveFile file(path);
        ASSERT_TRUE(file.Open());
        EXPECT_TRUE(file.Write(QByteArray("new")));
        file.Cancel();
        EXPECT_FALSE(file.Commit());
        EXPECT_FALSE(file.Write(QByteArray("more")));
    }
    EXPECT_EQ(test::ReadFileBytes(path), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.dat")});

    // A folder that does not exist: nothing is written and the message says why.
    QString message;
    EXPECT_FALSE(SaveFileContents(dir.filePath(QStringLiteral("missing/target.dat")), "x", message));
    EXPECT_FALSE(message.isEmpty());

    // A whole save replaces the file.
    EXPECT_TRUE(SaveFileContents(path, "replaced", message)) << message.toStdString();
    EXPECT_EQ(test::ReadFileBytes(path), QByteArray("replaced"));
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
    ASSERT_TRUE(test::WriteFileBytes(target, "the workbook"));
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
        {".sorvala-abcdef0123456789.part", false, old, true, false},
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
            // What a kill leaves there: one of the spreadsheet library's working files.
            ASSERT_TRUE(QDir().mkpath(path));
            ASSERT_TRUE(test::WriteFileBytes(path + QStringLiteral("/tmp.Ab12Cd34Ef"), "x"));
        } else {
            ASSERT_TRUE(test::WriteFileBytes(path, "left"));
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
    EXPECT_EQ(test::ReadFileBytes(target), QByteArray("the workbook"));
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

// The lock a save takes on its private working folder opens only a folder:
// whatever else stands at the name (a file, a pipe, a link to a folder) is
// neither opened nor locked; a pipe there is not held open for a writer.
TEST(modFiles, AFolderLockOpensOnlyAFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const QString file = dir.filePath(QStringLiteral("file"));
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(test::WriteFileBytes(file, "contents"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(folder, link));
    const struct {
        const char* what;
        QString path;
        bool locked;
    } rows[] = {{"a folder", folder, true}, {"a file", file, false}, {"a pipe", pipe, false},
                {"a link to a folder", link, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const WorkingFileLock lock(r.path, WorkingFileKind::Folder);
        EXPECT_EQ(lock.Locked(), r.locked);
        if (r.path == pipe) {
            // With no reader, a writer that does not wait is turned away.
            const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            const int error = errno;
            EXPECT_LT(writer, 0);
            EXPECT_EQ(error, ENXIO);
            if (writer >= 0)
                ::close(writer);
        }
    }
    EXPECT_EQ(test::ReadFileBytes(file), QByteArray("contents"));
}

// A save holds the lock on its copy while it writes, so that a sweep of another
// running instance leaves the copy alone even when the save pauses past the
// stale age; the lock goes with the commit.
TEST(modFiles, ASaveHoldsTheLockOnItsCopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("run.sv4"));
    ASSERT_TRUE(test::WriteFileBytes(target, "old"));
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
    EXPECT_EQ(test::ReadFileBytes(target), QByteArray("new contents"));
    const WorkingFileLock after(target);
    EXPECT_TRUE(after.Locked());
}

// A save's working copy has no name while it is written; the name it takes for
// the instant before its rename is one no user would choose, hidden beside its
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
        ASSERT_TRUE(test::WriteFileBytes(target, "old"));
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const auto copiesNow = [&] {
            QStringList copies = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            copies.removeAll(shortName);
            copies.removeAll(longName);
            return copies;
        };
        clsSaveFile save(target);
        ASSERT_TRUE(save.Open()) << save.ErrorText().toStdString();
        ASSERT_TRUE(save.Write(QByteArray("new contents")));
        // Written without a name; named only between its link and its rename.
        EXPECT_EQ(copiesNow(), QStringList());
        static QStringList namedAtRename;
        static QString folder;
        namedAtRename.clear();
        folder = dir.path();
        SetSaveStepHook([](SaveStep step, int) {
            if (step == SaveStep::Rename)
                namedAtRename = QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
        });
        ASSERT_TRUE(save.Commit()) << save.ErrorText().toStdString();
        SetSaveStepHook(nullptr);
        ASSERT_EQ(namedAtRename.size(), 1);
        const QString copy = namedAtRename.first();
        EXPECT_TRUE(copy.startsWith(u'.'));
        EXPECT_LE(QFile::encodeName(copy).size(), 255);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\\.sorvala-[0-9a-f]{16}\\.part$")).match(copy).hasMatch())
            << copy.toStdString();
        const QString carried = WorkingCopyTargetName(copy);
        EXPECT_FALSE(carried.isEmpty());
        EXPECT_TRUE(name.startsWith(carried));
        EXPECT_EQ(carried == name, name == shortName);
        EXPECT_EQ(test::ReadFileBytes(target), QByteArray("new contents"));
        EXPECT_EQ(copiesNow(), QStringList());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);

        // What a kill before the rename leaves goes with the next sweep for the target.
        const QString left = dir.filePath(copy);
        ASSERT_TRUE(test::WriteFileBytes(left, "killed"));
        ASSERT_TRUE(ageBy(left, kStaleWorkingFileSeconds + 60));
        EXPECT_EQ(RemoveStaleSaveCopies(target), 1);
        EXPECT_FALSE(QFileInfo::exists(left));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The sweeps take only the exact names the program's saves write: a part file
// with 16 lowercase hex digits, a working folder of the six letters and digits
// of the system's temporary-folder call holding only the library's working
// files. A look-alike the user made (other digits, another case, a folder of
// their own that happens to be six letters long) stays, with what it holds.
TEST(modFiles, SweepsTakeOnlyTheExactNamesTheProgramWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_TRUE(test::WriteFileBytes(target, "the workbook"));
    const QString digits16 = QStringLiteral("0123456789abcdef");
    const auto hex = [&](int n) { return QString(digits16.repeated(2)).left(n); };
    struct Row {
        QString name;
        bool folder;
        QStringList contents; // a folder's files
        bool removed;
    };
    const QString library = QStringLiteral("tmp.Ab12Cd34Ef");
    std::vector<Row> rows = {
        {QStringLiteral(".sorvala-") + hex(16) + QStringLiteral(".part"), false, {}, true},
        {QStringLiteral(".book.xlsx.sorvala-") + hex(16) + QStringLiteral(".part"), false, {}, true},
        // the copy a part file is given for the instant before it takes its name
        {QStringLiteral("..sorvala-") + hex(16) + QStringLiteral(".part.sorvala-") + QStringLiteral("fedcba9876543210.part"), false, {}, true},
        {QStringLiteral(".sorvala-xlsx-Ab12Cd"), true, {}, true},
        {QStringLiteral(".sorvala-xlsx-Zz99Yy"), true, {library}, true},
        {QStringLiteral(".sorvala-xlsx-mydata"), true, {QStringLiteral("notes.txt"), QStringLiteral("results.csv")}, false},
        {QStringLiteral(".sorvala-xlsx-Qq11Ww"), true, {library, QStringLiteral("sheet.xml")}, false},
        {QStringLiteral(".sorvala-xlsx-Ab12C"), true, {}, false},
        {QStringLiteral(".sorvala-xlsx-Ab12Cde"), true, {}, false},
        {QStringLiteral(".sorvala-xlsx-Ab-2Cd"), true, {}, false},
        {QStringLiteral(".sorvala-0123456789ABCDEF.part"), false, {}, false},
        {QStringLiteral(".book.xlsx.sorvala-0123456789ABCDEF.part"), false, {}, false},
    };
    for (const int n : {1, 2, 8, 15, 17, 20}) {
        rows.push_back({QStringLiteral(".sorvala-") + hex(n) + QStringLiteral(".part"), false, {}, false});
        rows.push_back({QStringLiteral(".book.xlsx.sorvala-") + hex(n) + QStringLiteral(".part"), false, {}, false});
    }
    const qint64 old = kStaleWorkingFileSeconds + 60;
    for (const Row& r : rows) {
        const QString path = dir.filePath(r.name);
        if (r.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
            for (const QString& inner : r.contents)
                ASSERT_TRUE(test::WriteFileBytes(path + u'/' + inner, "the user's " + inner.toUtf8()));
        } else {
            ASSERT_TRUE(test::WriteFileBytes(path, "left"));
        }
        ASSERT_TRUE(ageBy(path, old));
    }
    RemoveStaleWorkingFiles(dir.path());
    RemoveStaleSaveCopies(target);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        const QString path = dir.filePath(r.name);
        EXPECT_EQ(QFileInfo::exists(path), !r.removed);
        if (r.removed)
            continue;
        for (const QString& inner : r.contents)
            EXPECT_EQ(test::ReadFileBytes(path + u'/' + inner).toStdString(), ("the user's " + inner.toUtf8()).toStdString());
    }
    EXPECT_EQ(test::ReadFileBytes(target), QByteArray("the workbook"));

    // The start's sweep of the temporary folder keeps to the same rule.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const std::vector<Row> temporaryRows = {
        {QStringLiteral("sorvala-xlsx-AbCdEf"), true, {}, true},
        {QStringLiteral("sorvala-xlsx-Gh12Jk"), true, {library}, true},
        {QStringLiteral("sorvala-xlsx-mydata"), true, {QStringLiteral("notes.txt")}, false},
        {QStringLiteral("sorvala-xlsx-AbCdEfG"), true, {}, false},
    };
    for (const Row& r : temporaryRows) {
        const QString path = temporary.filePath(r.name);
        ASSERT_TRUE(QDir().mkpath(path));
        for (const QString& inner : r.contents)
            ASSERT_TRUE(test::WriteFileBytes(path + u'/' + inner, "the user's " + inner.toUtf8()));
        ASSERT_TRUE(ageBy(path, old));
    }
    const qint32 removed = RemoveStaleTemporaryFolders();
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
    EXPECT_EQ(removed, 2);
    for (const Row& r : temporaryRows) {
        SCOPED_TRACE(r.name.toStdString());
        const QString path = temporary.filePath(r.name);
        EXPECT_EQ(QFileInfo::exists(path), !r.removed);
        for (const QString& inner : r.contents) {
            if (!r.removed)
                EXPECT_EQ(test::ReadFileBytes(path + u'/' + inner).toStdString(), ("the user's " + inner.toUtf8()).toStdString());
        }
    }
}

namespace {

bool isNamedCopy(const QString& name)
{
    return name.endsWith(QLatin1String(".part")) && name.contains(QLatin1String(".sorvala-"));
}

QStringList namedCopiesIn(const QString& folder)
{
    QStringList copies;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (isNamedCopy(name))
            copies << name;
    return copies;
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What the saver guaranteed before its copies lost their names, each checked in
// folder; what does not hold comes back, one line each. named: whether the copy
// is to carry its name while it is written (a file system without unnamed files).
QStringList checkSaverGuarantees(const QString& folder, bool named)
{
    QStringList failures;
    const auto expect = [&](bool holds, const QString& what) {
        if (!holds)
            failures << what;
    };
    // A new file: what the umask gives.
    const mode_t previousMask = ::umask(027);
    const QString fresh = folder + QStringLiteral("/new.dat");
    QString message;
    expect(SaveFileContents(fresh, "new file", message), QStringLiteral("new file not saved: ") + message);
    ::umask(previousMask);
    expect(test::ReadFileBytes(fresh) == "new file", QStringLiteral("new file's bytes"));
    expect(modeOf(fresh) == 0640, QStringLiteral("new file's mode %1").arg(modeOf(fresh), 0, 8));

    // A file replaced keeps its permissions; its copy is named only as asked,
    // locked while written, and reachable by path for a library's writer.
    const QString kept = folder + QStringLiteral("/kept.dat");
    expect(test::WriteFileBytes(kept, "old") && QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther),
           QStringLiteral("setting up kept.dat"));
    {
        clsSaveFile save(kept);
        expect(save.Open(), QStringLiteral("kept.dat not opened: ") + save.ErrorText());
        expect(namedCopiesIn(folder).size() == (named ? 1 : 0),
               QStringLiteral("copies named while written: ") + namedCopiesIn(folder).join(u' '));
        // The process's view of the copy's descriptor, which is the copy
        // itself, named or not.
        const QString working = save.WorkingPath();
        expect(working.startsWith(QLatin1String("/proc/self/fd/"))
                   && (!named
                       || QFileInfo(working).canonicalFilePath()
                              == QFileInfo(folder + u'/' + namedCopiesIn(folder).value(0)).canonicalFilePath()),
               QStringLiteral("working path ") + working);
        FILE* library = std::fopen(QFile::encodeName(working).constData(), "wb");
        expect(library && std::fwrite("by path", 1, 7, library) == 7 && std::fclose(library) == 0,
               QStringLiteral("a writer by path could not write the copy"));
        const int other = ::open(QFile::encodeName(working).constData(), O_RDONLY | O_CLOEXEC);
        expect(other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) != 0, QStringLiteral("the copy is not locked"));
        if (other >= 0)
            ::close(other);
        expect(save.Commit(), QStringLiteral("kept.dat not committed: ") + save.ErrorText());
    }
    expect(test::ReadFileBytes(kept) == "by path", QStringLiteral("kept.dat's bytes ") + QString::fromUtf8(test::ReadFileBytes(kept)));
    expect(modeOf(kept) == 0604, QStringLiteral("kept.dat's mode %1").arg(modeOf(kept), 0, 8));

    // A link is followed, also to a file not made yet; the links stay links.
    const QString real = folder + QStringLiteral("/real.dat");
    expect(test::WriteFileBytes(real, "real") && QFile::link(real, folder + QStringLiteral("/link.dat"))
               && QFile::link(folder + QStringLiteral("/made.dat"), folder + QStringLiteral("/dangling.dat")),
           QStringLiteral("setting up the links"));
    expect(SaveFileContents(folder + QStringLiteral("/link.dat"), "through the link", message),
           QStringLiteral("link not saved: ") + message);
    expect(SaveFileContents(folder + QStringLiteral("/dangling.dat"), "made", message),
           QStringLiteral("dangling link not saved: ") + message);
    expect(test::ReadFileBytes(real) == "through the link" && test::ReadFileBytes(folder + QStringLiteral("/made.dat")) == "made",
           QStringLiteral("the links' files"));
    expect(QFileInfo(folder + QStringLiteral("/link.dat")).isSymLink()
               && QFileInfo(folder + QStringLiteral("/dangling.dat")).isSymLink(),
           QStringLiteral("a link was replaced"));

    // A name that leaves little room for the copy's.
    const QString longName = folder + u'/' + QString(123, QChar(0x00E9)) + QStringLiteral(".sv4");
    expect(SaveFileContents(longName, "long", message) && test::ReadFileBytes(longName) == "long",
           QStringLiteral("long name not saved: ") + message);

    // A cancelled save, and a folder that is not there.
    {
        clsSaveFile save(kept);
        expect(save.Open() && save.Write(QByteArray("dropped")), QStringLiteral("kept.dat not opened again"));
        save.Cancel();
    }
    expect(test::ReadFileBytes(kept) == "by path", QStringLiteral("a cancelled save changed kept.dat"));

    // A copy that carries its name while written may find that name taken by
    // something else meanwhile (a pipe would hold a library's open by name for
    // ever): a library's writer by the working path still reaches the copy.
    if (named) {
        clsSaveFile save(kept);
        expect(save.Open(), QStringLiteral("kept.dat not opened a third time: ") + save.ErrorText());
        const QString copy = folder + u'/' + namedCopiesIn(folder).value(0);
        const QString moved = folder + QStringLiteral("/moved-copy");
        expect(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(moved).constData()) == 0
                   && ::mkfifo(QFile::encodeName(copy).constData(), 0600) == 0,
               QStringLiteral("swapping the copy for a pipe"));
        FILE* library = std::fopen(QFile::encodeName(save.WorkingPath()).constData(), "wb");
        expect(library && std::fwrite("past the pipe", 1, 13, library) == 13 && std::fclose(library) == 0,
               QStringLiteral("a writer by path could not write the copy past the pipe"));
        expect(test::ReadFileBytes(moved) == "past the pipe", QStringLiteral("the copy did not get the bytes"));
        expect(::unlink(QFile::encodeName(copy).constData()) == 0
                   && ::rename(QFile::encodeName(moved).constData(), QFile::encodeName(copy).constData()) == 0,
               QStringLiteral("putting the copy back"));
        expect(save.Commit() && test::ReadFileBytes(kept) == "past the pipe",
               QStringLiteral("kept.dat not committed past the pipe: ") + save.ErrorText());
    }
    expect(!SaveFileContents(folder + QStringLiteral("/missing/x.dat"), "x", message)
               && message == qt_error_string(ENOENT),
           QStringLiteral("missing folder said: ") + message);
    expect(namedCopiesIn(folder).isEmpty(), QStringLiteral("copies left: ") + namedCopiesIn(folder).join(u' '));
    return failures;
}

// A copy that could not be put on the disk fails the save, in the system's
// words, and leaves the file and nothing else.
QStringList checkFailedSync(const QString& folder)
{
    QStringList failures;
    const QString path = folder + QStringLiteral("/synced.dat");
    if (!test::WriteFileBytes(path, "old"))
        return {QStringLiteral("setting up synced.dat")};
    clsSaveFile save(path);
    if (!save.Open() || !save.Write(QByteArray("new")))
        return {QStringLiteral("synced.dat not opened: ") + save.ErrorText()};
    if (save.Commit())
        failures << QStringLiteral("a save whose sync failed was committed");
    if (save.ErrorText() != qt_error_string(EIO))
        failures << QStringLiteral("a failed sync said: ") + save.ErrorText();
    if (test::ReadFileBytes(path) != "old")
        failures << QStringLiteral("synced.dat changed");
    if (!namedCopiesIn(folder).isEmpty())
        failures << QStringLiteral("copies left: ") + namedCopiesIn(folder).join(u' ');
    return failures;
}

} // namespace

// What the saver guaranteed holds in both ways it writes a copy: unnamed where
// the file system allows it, named from the start where it refuses unnamed
// files (as the saver always did before).
TEST(clsSaveFile, ItsGuaranteesHoldWithAndWithoutUnnamedCopies)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "a file system without unnamed files" : "unnamed copies");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const test::ChildOutcome outcome = test::RunInChild([&] {
            // A writer left waiting on a pipe ends the child (and fails the test).
            ::alarm(60);
            if (named && !test::RefuseUnnamedFiles())
                return QByteArray("unavailable");
            QStringList failures = checkSaverGuarantees(dir.path(), named);
            if (!test::FailFileSyncs(EIO))
                return QByteArray("unavailable");
            failures << checkFailedSync(dir.path());
            return failures.join(u'\n').toUtf8();
        });
        ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
        if (outcome.output == "unavailable")
            GTEST_SKIP() << "this machine does not let a process filter its own calls";
        EXPECT_EQ(outcome.output.toStdString(), "");
    }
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
            EXPECT_EQ(test::ReadFileBytes(saved), QByteArray("this save's bytes"));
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
    ASSERT_TRUE(test::WriteFileBytes(chosen, "kept"));
    clsSaveFile save(chosen);
    save.SetNoReplace(true);
    ASSERT_TRUE(save.Open());
    ASSERT_TRUE(save.Write(QByteArray("new")));
    QString saved;
    EXPECT_FALSE(CommitUnderFreeName(save, {}, saved));
    EXPECT_EQ(save.ErrorNumber(), EEXIST);
    EXPECT_FALSE(save.ErrorText().isEmpty());
    EXPECT_EQ(saved, chosen);
    EXPECT_EQ(test::ReadFileBytes(chosen), QByteArray("kept"));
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
            ASSERT_TRUE(test::WriteFileBytes(from, "mine"));
            taker.Take(to);
            errno = 0;
            EXPECT_FALSE(way.rename(from, to));
            EXPECT_EQ(errno, EEXIST);
            taker.ExpectKept(to);
            EXPECT_EQ(test::ReadFileBytes(from), QByteArray("mine"));

            const QString free = dir.filePath(QStringLiteral("chosen (2).xlsx"));
            EXPECT_TRUE(way.rename(from, free));
            EXPECT_EQ(test::ReadFileBytes(free), QByteArray("mine"));
            EXPECT_FALSE(QFileInfo::exists(from));
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(free).constData(), &st), 0);
            EXPECT_EQ(st.st_nlink, 1u);
        }
    }
}

// Opening a file to read it: a regular file (also through a link) opens for
// reading whose reads wait again as usual, closed on exec; anything else is
// refused at once with its cause, never waited on: a pipe without a writer, a
// folder, a device, a missing name, a link that leads to itself. The program's
// resources open as before. No refusal leaves a descriptor open.
TEST(modFiles, OnlyARegularFileOpensForReadingAndNothingWaits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("run.tzb"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contents");
    }
    const QString pipe = dir.filePath(QStringLiteral("pipe.tzb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString linked = dir.filePath(QStringLiteral("linked.tzb"));
    ASSERT_TRUE(QFile::link(file, linked));
    const QString loop = dir.filePath(QStringLiteral("loop.tzb"));
    ASSERT_EQ(::symlink("loop.tzb", QFile::encodeName(loop).constData()), 0);
    const struct {
        const char* what;
        QString path;
        bool opens;
        bool notRegular;
        int errorNumber;
    } cases[] = {
        {"a regular file", file, true, false, 0},
        {"a link to it", linked, true, false, 0},
        {"a resource", QStringLiteral(":/strings/9.tsv"), true, false, 0},
        {"a pipe without a writer", pipe, false, true, 0},
        {"a folder", dir.path(), false, true, 0},
        {"a device", QStringLiteral("/dev/null"), false, true, 0},
        {"a missing name", dir.filePath(QStringLiteral("missing.tzb")), false, false, ENOENT},
        {"a link that leads to itself", loop, false, false, ELOOP},
    };
    const int descriptors = test::OpenDescriptorCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile opened;
        FileOpenFault fault;
        EXPECT_EQ(OpenRegularFile(opened, c.path, fault), c.opens);
        EXPECT_EQ(fault.notRegular, c.notRegular);
        EXPECT_EQ(fault.errorNumber, c.errorNumber);
        EXPECT_EQ(fault.Failed(), !c.opens);
        EXPECT_EQ(opened.isOpen(), c.opens);
        // A refused file keeps its name for the message.
        if (!c.opens)
            EXPECT_EQ(opened.fileName(), c.path);
        if (c.notRegular)
            EXPECT_EQ(fault.Cause(), GetLangString(5042, QStringLiteral("Not a regular file")));
        else if (!c.opens)
            EXPECT_EQ(fault.Cause(), qt_error_string(c.errorNumber));
        if (c.opens && !c.path.startsWith(u':')) {
            EXPECT_EQ(opened.readAll(), QByteArray("contents"));
            const int flags = ::fcntl(opened.handle(), F_GETFL);
            EXPECT_EQ(flags & O_NONBLOCK, 0);
            EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
            EXPECT_NE(::fcntl(opened.handle(), F_GETFD) & FD_CLOEXEC, 0);
        }
    }
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
}

// A file swapped for a pipe at the moment it is opened, hundreds of times: each
// open is refused at once, nothing waits on the pipe, no descriptor stays open.
TEST(modFiles, AFileSwappedForAPipeAtItsOpenIsRefusedAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("run.tzb"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contents");
    }
    const int descriptors = test::OpenDescriptorCount();
    {
        test::ScopedPipeAtOpen pipe(file);
        for (qint32 run = 0; run < 300; ++run) {
            SCOPED_TRACE(run);
            FileOpenFault fault;
            EXPECT_EQ(OpenRegularFileDescriptor(file, fault), -1);
            EXPECT_TRUE(fault.notRegular);
            ASSERT_EQ(pipe.Released(), 0);
            ASSERT_TRUE(pipe.Restore());
        }
        EXPECT_EQ(pipe.Swaps(), 300);
    }
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
    FileOpenFault fault;
    const int fd = OpenRegularFileDescriptor(file, fault);
    EXPECT_GE(fd, 0);
    EXPECT_FALSE(fault.Failed());
    if (fd >= 0)
        ::close(fd);
}

// Text from UTF-8 keeps every character: a leading U+FEFF (which the toolkit's
// own decoding drops) and any other; bytes that are not UTF-8 read as the
// toolkit reads them.
TEST(modFiles, Utf8TextKeepsEveryCharacter)
{
    const QChar feff(0xFEFF);
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain", QByteArray("Probe"), QStringLiteral("Probe")},
        {"a leading U+FEFF", QByteArray("\xEF\xBB\xBFProbe"), feff + QStringLiteral("Probe")},
        {"U+FEFF alone", QByteArray("\xEF\xBB\xBF"), QString(feff)},
        {"two at the start", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx"), QString(2, feff) + QStringLiteral("x")},
        {"in the middle", QByteArray("a\xEF\xBB\xBF" "b"), QStringLiteral("a") + feff + QStringLiteral("b")},
        {"umlauts", QByteArray("M\xC3\xBCller"), QStringLiteral("M\u00fcller")},
        {"not UTF-8", QByteArray("M\xFCller"), QString::fromUtf8("M\xFCller")},
        {"U+FEFF then not UTF-8", QByteArray("\xEF\xBB\xBF\xFF"), feff + QString::fromUtf8("\xFF")},
        {"empty", QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8Text(c.bytes).toStdU16String(), c.text.toStdU16String());
        EXPECT_EQ(IsFileNameText(c.bytes), Utf8Text(c.bytes).toUtf8() == c.bytes);
    }
    EXPECT_TRUE(IsFileNameText(QByteArray("\xEF\xBB\xBFProbe.tzb")));
    EXPECT_FALSE(IsFileNameText(QByteArray("M\xFCller.tzb")));
}

namespace {

// What stands at a name, its link itself when it is one; st_mode 0 when nothing.
struct stat statusAt(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

// The system's temporary folder moved to folder for the scope.
class ScopedTemporaryFolder {
public:
    explicit ScopedTemporaryFolder(const QString& folder) : m_Saved(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~ScopedTemporaryFolder()
    {
        if (m_Saved.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_Saved);
    }
    ScopedTemporaryFolder(const ScopedTemporaryFolder&) = delete;
    ScopedTemporaryFolder& operator=(const ScopedTemporaryFolder&) = delete;

private:
    QByteArray m_Saved;
};

constexpr const char* kLibraryFile = "tmp.Ab12Cd34Ef";

// A leftover as a killed save leaves it, old enough to be swept: a named copy,
// or a working folder holding one of the library's working files.
bool makeLeftover(const QString& path, bool folder)
{
    if (folder) {
        if (!QDir().mkpath(path) || !test::WriteFileBytes(path + u'/' + QLatin1String(kLibraryFile), "left"))
            return false;
    } else if (!test::WriteFileBytes(path, "left")) {
        return false;
    }
    return test::AgeFile(path, kStaleWorkingFileSeconds + 60);
}

// The kinds of sweep and what each takes.
struct SweptLeftover {
    const char* what;
    QString name;
    bool folder;
    std::function<qint32()> sweep;
};

std::vector<SweptLeftover> sweptLeftovers(const QString& folder)
{
    const QString target = folder + QStringLiteral("/book.xlsx");
    return {
        {"a copy for its target", QStringLiteral(".book.xlsx.sorvala-0a1b2c3d4e5f6a7b.part"), false,
         [target] { return RemoveStaleSaveCopies(target); }},
        {"a part file", QStringLiteral(".sorvala-1f2e3d4c5b6a7980.part"), false,
         [folder] { return RemoveStaleWorkingFiles(folder); }},
        {"a working folder", QStringLiteral(".sorvala-xlsx-Ab12Cd"), true,
         [folder] { return RemoveStaleWorkingFiles(folder); }},
        {"a working folder in the temporary folder", QStringLiteral("sorvala-xlsx-Gh34Jk"), true,
         [] { return RemoveStaleTemporaryFolders(); }},
    };
}

// What takes a leftover's name while the sweep looks at it.
enum class Taker { Pipe, AnotherOfItsKind, AnotherKind, SecondName, Link, LockedBySave };

const char* takerName(Taker taker)
{
    switch (taker) {
    case Taker::Pipe: return "a pipe";
    case Taker::AnotherOfItsKind: return "another old file or folder (the user's)";
    case Taker::AnotherKind: return "a folder for a file, a file for a folder";
    case Taker::SecondName: return "a second name given to the copy";
    case Taker::Link: return "a link to something old elsewhere";
    case Taker::LockedBySave: return "a save that locks the leftover itself";
    }
    return "?";
}

// Puts the taker at path (the leftover moved to kept); false when it cannot.
bool putTaker(Taker taker, const QString& path, const QString& kept, bool folder, const QString& elsewhere)
{
    const QByteArray native = QFile::encodeName(path);
    if (taker == Taker::SecondName)
        return ::link(native.constData(), QFile::encodeName(path + QStringLiteral(".second")).constData()) == 0;
    if (::rename(native.constData(), QFile::encodeName(kept).constData()) != 0)
        return false;
    const bool asFolder = taker == Taker::AnotherKind ? !folder : folder;
    switch (taker) {
    case Taker::AnotherOfItsKind:
    case Taker::AnotherKind:
        if (asFolder)
            return QDir().mkpath(path)
                   && test::WriteFileBytes(path + u'/' + QLatin1String(kLibraryFile), "the user's")
                   && test::AgeFile(path, kStaleWorkingFileSeconds + 60);
        return test::WriteFileBytes(path, "the user's") && test::AgeFile(path, kStaleWorkingFileSeconds + 60);
    case Taker::Link:
        return ::symlink(QFile::encodeName(elsewhere).constData(), native.constData()) == 0;
    default:
        return false;
    }
}

// Whether what the taker put at path is there as it was put.
bool takerIntact(Taker taker, const QString& path, bool folder, const QString& elsewhere)
{
    const struct stat st = statusAt(path);
    const bool asFolder = taker == Taker::AnotherKind ? !folder : folder;
    switch (taker) {
    case Taker::AnotherOfItsKind:
    case Taker::AnotherKind:
        return asFolder ? S_ISDIR(st.st_mode)
                              && test::ReadFileBytes(path + u'/' + QLatin1String(kLibraryFile)) == "the user's"
                        : S_ISREG(st.st_mode) && test::ReadFileBytes(path) == "the user's";
    case Taker::SecondName:
        return S_ISREG(st.st_mode) && st.st_nlink == 2 && test::ReadFileBytes(path) == "left";
    case Taker::Link:
        return S_ISLNK(st.st_mode) && QFile::symLinkTarget(path) == QFileInfo(elsewhere).absoluteFilePath()
               && QFileInfo::exists(elsewhere);
    default:
        return false;
    }
}

// Takes the taker away (what is left of it) and puts the leftover back under
// its name.
bool removeTaker(Taker taker, const QString& path, const QString& kept)
{
    if (taker == Taker::SecondName) {
        const QString second = path + QStringLiteral(".second");
        if (statusAt(path).st_mode == 0)
            return QFile::rename(second, path);
        return QFile::remove(second);
    }
    const struct stat st = statusAt(path);
    const bool gone = st.st_mode == 0
                      || (S_ISDIR(st.st_mode) ? QDir(path).removeRecursively()
                                              : ::unlink(QFile::encodeName(path).constData()) == 0);
    return gone && ::rename(QFile::encodeName(kept).constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace

// A leftover's name taken by something else between the sweep's look at it and
// its lock (as a second process swapping names in the folder would): the sweep
// waits on nothing (a pipe there is refused at once, also where a folder is
// looked for) and neither locks nor removes anything but the very leftover it
// looked at: not another file or folder of the user's, not a copy given a
// second name meanwhile, not a link. The leftover, back under its name, goes
// with the next sweep. No descriptor stays open.
TEST(modFiles, ASweepTakesOnlyTheLeftoverItLookedAtAndNeverWaits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_TRUE(test::WriteFileBytes(target, "the workbook"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(test::WriteFileBytes(elsewhere + QStringLiteral("/file"), "elsewhere"));
    ASSERT_TRUE(test::AgeFile(elsewhere + QStringLiteral("/file"), kStaleWorkingFileSeconds + 60));
    const ScopedTemporaryFolder temporary(dir.path());
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const int descriptors = test::OpenDescriptorCount();
    for (const SweptLeftover& leftover : sweptLeftovers(dir.path())) {
        for (const Taker taker : {Taker::Pipe, Taker::AnotherOfItsKind, Taker::AnotherKind, Taker::SecondName,
                                  Taker::Link, Taker::LockedBySave}) {
            if (taker == Taker::SecondName && leftover.folder)
                continue;
            SCOPED_TRACE(std::string(leftover.what) + ", taken by " + takerName(taker));
            const QString path = dir.filePath(leftover.name);
            const QString kept = path + QStringLiteral(".kept");
            const QString linked = elsewhere + (leftover.folder ? QString() : QStringLiteral("/file"));
            ASSERT_TRUE(makeLeftover(path, leftover.folder));
            qint32 removed = -1;
            if (taker == Taker::LockedBySave) {
                int saveFd = -1;
                SetBeforeOpeningHook([&](const QString& opened) {
                    if (opened == path && saveFd < 0) {
                        saveFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                        if (saveFd >= 0 && ::flock(saveFd, LOCK_EX | LOCK_NB) != 0) {
                            ::close(saveFd);
                            saveFd = -1;
                        }
                    }
                });
                removed = leftover.sweep();
                SetBeforeOpeningHook({});
                ASSERT_GE(saveFd, 0);
                EXPECT_EQ(test::ReadFileBytes(leftover.folder ? path + u'/' + QLatin1String(kLibraryFile) : path),
                          QByteArray("left"));
                ::close(saveFd);
            } else if (taker == Taker::Pipe) {
                test::ScopedPipeAtOpen pipe(path);
                removed = leftover.sweep();
                EXPECT_EQ(pipe.Swaps(), 1);
                EXPECT_EQ(pipe.Released(), 0) << "the sweep waited on the pipe";
                EXPECT_TRUE(S_ISFIFO(statusAt(path).st_mode));
                ASSERT_TRUE(pipe.Restore());
            } else {
                bool taken = false;
                bool put = false;
                SetBeforeOpeningHook([&](const QString& opened) {
                    if (opened == path && !taken) {
                        taken = true;
                        put = putTaker(taker, path, kept, leftover.folder, linked);
                    }
                });
                removed = leftover.sweep();
                SetBeforeOpeningHook({});
                ASSERT_TRUE(taken && put);
                EXPECT_TRUE(takerIntact(taker, path, leftover.folder, linked));
                ASSERT_TRUE(removeTaker(taker, path, kept));
            }
            EXPECT_EQ(removed, 0);
            EXPECT_EQ(leftover.sweep(), 1);
            EXPECT_EQ(statusAt(path).st_mode, 0u);
        }
    }
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(test::ReadFileBytes(elsewhere + QStringLiteral("/file")), QByteArray("elsewhere"));
}

// A leftover's name taken after the sweep locked the leftover, just before it
// goes: what took the name stays whole (the sweep removes by the name only
// while the name stands for what it locked, and empties a working folder only
// through the descriptor its lock holds). The leftover, back under its name,
// goes with the next sweep.
TEST(modFiles, ASweepRemovesALeftoverOnlyWhileItsNameStandsForIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(test::WriteFileBytes(elsewhere, "elsewhere"));
    const ScopedTemporaryFolder temporary(dir.path());
    // What takes the name: another old file or folder of the user's, a link
    // (the leftover a file), an empty folder (the leftover a folder: the one
    // folder a removal by name would take whole).
    enum class After { UsersOwn, Link, EmptyFolder };
    for (const SweptLeftover& leftover : sweptLeftovers(dir.path())) {
        const After second = leftover.folder ? After::EmptyFolder : After::Link;
        for (const After after : {After::UsersOwn, second}) {
            const Taker taker = after == After::Link ? Taker::Link : Taker::AnotherOfItsKind;
            SCOPED_TRACE(std::string(leftover.what) + ", taken by "
                         + (after == After::EmptyFolder ? "an empty folder of the user's" : takerName(taker)));
            const QString path = dir.filePath(leftover.name);
            const QString kept = path + QStringLiteral(".kept");
            ASSERT_TRUE(makeLeftover(path, leftover.folder));
            bool put = false;
            SetBeforeRemovingHook([&](const QString& removed) {
                if (removed != path || put)
                    return;
                put = after == After::EmptyFolder ? QFile::rename(path, kept) && QDir().mkdir(path)
                                                  : putTaker(taker, path, kept, leftover.folder, elsewhere);
            });
            const qint32 removed = leftover.sweep();
            SetBeforeRemovingHook({});
            ASSERT_TRUE(put);
            EXPECT_EQ(removed, 0);
            if (after == After::EmptyFolder) {
                EXPECT_TRUE(S_ISDIR(statusAt(path).st_mode));
            } else {
                EXPECT_TRUE(takerIntact(taker, path, leftover.folder, elsewhere));
            }
            ASSERT_TRUE(removeTaker(taker, path, kept));
            // A folder emptied meanwhile looks new again.
            ASSERT_TRUE(test::AgeFile(path, kStaleWorkingFileSeconds + 60));
            EXPECT_EQ(leftover.sweep(), 1);
            EXPECT_EQ(statusAt(path).st_mode, 0u);
        }
    }
    EXPECT_EQ(test::ReadFileBytes(elsewhere), QByteArray("elsewhere"));
}

// What the sweep guaranteed before it checked what it opened, still true:
// only the program's names, only one unchanged for the stale age, never a link
// nor a file with a second name, a running save's lock respected (also where
// it is held on a folder), a working folder holding anything else left whole.
// Only this user's (where the test may give a file to another user), unless
// any owner's are asked for. A pipe named like a working folder (in the
// temporary folder or beside a target), a copy or a part file is never waited
// on.
TEST(modFiles, TheSweepsGuaranteesHold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_TRUE(test::WriteFileBytes(target, "the workbook"));
    const ScopedTemporaryFolder temporary(dir.path());
    const qint64 old = kStaleWorkingFileSeconds + 60;
    enum class Made { File, Folder, Pipe, Link, SecondName, LockedFile, LockedFolder, FolderWithMore, OtherUsers };
    const bool mayGiveAway = ::geteuid() == 0;
    const struct {
        const char* what;
        const char* name;
        Made made;
        qint64 age;
        bool removed;
    } rows[] = {
        {"a stale copy", ".book.xlsx.sorvala-00000000000000a1.part", Made::File, old, true},
        {"a stale part file", ".sorvala-00000000000000a2.part", Made::File, old, true},
        {"a stale working folder", ".sorvala-xlsx-Aa11Bb", Made::Folder, old, true},
        {"a stale folder in the temporary folder", "sorvala-xlsx-Cc22Dd", Made::Folder, old, true},
        {"a recent copy", ".book.xlsx.sorvala-00000000000000a3.part", Made::File, 5, false},
        {"a recent working folder", ".sorvala-xlsx-Ee33Ff", Made::Folder, 5, false},
        {"a name not the program's", ".book.xlsx.sorvala-00000000000000A4.part", Made::File, old, false},
        {"a user's file beside the target", "book.xlsx.AbCdEf", Made::File, old, false},
        {"a link named as a copy", ".book.xlsx.sorvala-00000000000000a5.part", Made::Link, old, false},
        {"a copy with a second name", ".book.xlsx.sorvala-00000000000000a6.part", Made::SecondName, old, false},
        {"a copy a running save holds", ".book.xlsx.sorvala-00000000000000a7.part", Made::LockedFile, old, false},
        {"a working folder a running save holds", ".sorvala-xlsx-Gg44Hh", Made::LockedFolder, old, false},
        {"a folder holding more than working files", ".sorvala-xlsx-Ii55Jj", Made::FolderWithMore, old, false},
        {"a pipe named as a working folder", ".sorvala-xlsx-Kk66Ll", Made::Pipe, old, false},
        {"a pipe named as a temporary working folder", "sorvala-xlsx-Mm77Nn", Made::Pipe, old, false},
        {"a pipe named as a copy", ".book.xlsx.sorvala-00000000000000a8.part", Made::Pipe, old, false},
        {"a pipe named as a part file", ".sorvala-00000000000000a9.part", Made::Pipe, old, false},
        {"another user's copy", ".book.xlsx.sorvala-00000000000000b1.part", Made::OtherUsers, old, false},
        {"another user's working folder", ".sorvala-xlsx-Oo88Pp", Made::OtherUsers, old, false},
    };
    std::vector<std::unique_ptr<WorkingFileLock>> locks;
    qint32 othersMade = 0;
    for (const auto& r : rows) {
        const QString path = dir.filePath(QLatin1String(r.name));
        const QByteArray native = QFile::encodeName(path);
        switch (r.made) {
        case Made::OtherUsers:
            if (!mayGiveAway)
                continue;
            ASSERT_TRUE(makeLeftover(path, QLatin1String(r.name).startsWith(QLatin1String(".sorvala-xlsx-"))));
            ASSERT_EQ(::lchown(native.constData(), 4001, 4001), 0);
            ++othersMade;
            break;
        case Made::File:
        case Made::LockedFile:
        case Made::SecondName:
            ASSERT_TRUE(test::WriteFileBytes(path, "left"));
            if (r.made == Made::SecondName) {
                ASSERT_EQ(::link(native.constData(), QFile::encodeName(path + QStringLiteral("-second")).constData()), 0);
            }
            break;
        case Made::Folder:
        case Made::LockedFolder:
        case Made::FolderWithMore:
            ASSERT_TRUE(QDir().mkpath(path));
            ASSERT_TRUE(test::WriteFileBytes(path + u'/' + QLatin1String(kLibraryFile), "left"));
            if (r.made == Made::FolderWithMore) {
                ASSERT_TRUE(test::WriteFileBytes(path + QStringLiteral("/notes.txt"), "the user's"));
            }
            break;
        case Made::Pipe:
            ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
            break;
        case Made::Link:
            ASSERT_EQ(::symlink("book.xlsx", native.constData()), 0);
            break;
        }
        ASSERT_TRUE(test::AgeFile(path, r.age)) << r.what;
        if (r.made == Made::LockedFile || r.made == Made::LockedFolder) {
            locks.push_back(std::make_unique<WorkingFileLock>(
                path, r.made == Made::LockedFile ? WorkingFileKind::FileOrFolder : WorkingFileKind::Folder));
            ASSERT_TRUE(locks.back()->Locked()) << r.what;
        }
    }
    // A reader left waiting on any of the pipes is released, and fails the test.
    std::vector<std::unique_ptr<test::ScopedPipeReleaser>> releasers;
    for (const auto& r : rows)
        if (r.made == Made::Pipe)
            releasers.push_back(std::make_unique<test::ScopedPipeReleaser>(dir.filePath(QLatin1String(r.name))));
    const qint32 removed = RemoveStaleWorkingFiles(dir.path()) + RemoveStaleSaveCopies(target)
                           + RemoveStaleTemporaryFolders();
    EXPECT_EQ(removed, 4);
    for (const auto& releaser : releasers)
        EXPECT_EQ(releaser->Released(), 0) << "a sweep waited on a pipe";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.made == Made::OtherUsers && !mayGiveAway)
            continue;
        EXPECT_EQ(statusAt(dir.filePath(QLatin1String(r.name))).st_mode == 0, r.removed);
    }
    EXPECT_EQ(test::ReadFileBytes(dir.filePath(QStringLiteral(".sorvala-xlsx-Ii55Jj/notes.txt"))), QByteArray("the user's"));
    EXPECT_EQ(test::ReadFileBytes(target), QByteArray("the workbook"));
    // A lock let go (the save was killed): its leftover goes with the next sweep.
    locks.clear();
    EXPECT_EQ(RemoveStaleWorkingFiles(dir.path()) + RemoveStaleSaveCopies(target), 2);
    // Any owner's copies where asked (the data-file editor's, beside other
    // users' files).
    if (mayGiveAway) {
        static const QRegularExpression book(QStringLiteral("^book\\.xlsx$"));
        EXPECT_EQ(RemoveStaleSaveCopiesIn(dir.path(), book, CopyOwners::AnyUser), 1);
        EXPECT_EQ(othersMade, 2);
    }
}

namespace {

// The process's resident memory in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

} // namespace

// The sweeps hundreds of times in one process, each time with a pipe swapped in
// at one leftover's lock (refused at once, never waited on) and then again to
// take that one: no descriptor stays open, the memory does not grow, and the
// folder is as it was.
TEST(modFiles, HundredsOfSweepsLeaveTheProcessAndTheFolderAsTheyWere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_TRUE(test::WriteFileBytes(target, "the workbook"));
    const ScopedTemporaryFolder temporary(dir.path());
    const std::vector<SweptLeftover> leftovers = sweptLeftovers(dir.path());
    const auto sweepAll = [&] {
        return RemoveStaleWorkingFiles(dir.path()) + RemoveStaleSaveCopies(target) + RemoveStaleTemporaryFolders();
    };
    const auto listing = [&] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList before = listing();
    const auto round = [&](qint32 run) {
        const SweptLeftover& swapped = leftovers[static_cast<size_t>(run) % leftovers.size()];
        for (const SweptLeftover& leftover : leftovers)
            ASSERT_TRUE(makeLeftover(dir.filePath(leftover.name), leftover.folder));
        {
            test::ScopedPipeAtOpen pipe(dir.filePath(swapped.name));
            EXPECT_EQ(sweepAll(), static_cast<qint32>(leftovers.size()) - 1);
            ASSERT_EQ(pipe.Swaps(), 1);
            ASSERT_EQ(pipe.Released(), 0) << "a sweep waited on the pipe";
            ASSERT_TRUE(pipe.Restore());
        }
        EXPECT_EQ(sweepAll(), 1);
        ASSERT_EQ(listing(), before);
    };
    round(0);
    const int descriptors = test::OpenDescriptorCount();
    const qint64 resident = residentBytes();
    for (qint32 run = 1; run <= 300; ++run) {
        SCOPED_TRACE(run);
        round(run);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed blocks in quarantine, so under it the
    // resident size says nothing of what the sweeps kept.
    EXPECT_LT(residentBytes() - resident, 4 * 1024 * 1024);
#endif
    EXPECT_EQ(listing(), before);
}
