/*
 * Tests the system information readers against fixture copies of system files, and against the
 * live machine where no path is passed. The readers cover the operating system name from an
 * os-release file, the first processor's name, clock and count from a cpuinfo file, and memory
 * figures from a meminfo file. Drive type codes are checked both ways, from code to text and from
 * file system name to code. The temporary file tests require a folder owned by the effective user
 * with no group or other access, and new files that are empty, distinct and kept inside that
 * folder.
 */
#include "app/modSystemInfo.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sorvala;

namespace {
// Joins the fixture name onto the test data's system folder; "missing" names no file there, so it
// exercises the failure path.
QString fixture(const char* name)
{
    return test::TestDataDir() + QStringLiteral("/app/fixtures/system/") + QLatin1String(name);
}
} // namespace

TEST(modSystemInfo, FactsFromTheSystemFiles)
{
    // Non-empty starting values show that each output is overwritten, including the service pack,
    // which must come back empty.
    QString version = QStringLiteral("x"), name = QStringLiteral("caller's"), servicePack = QStringLiteral("y");
    GetWindowsVersionText(version, name, servicePack, fixture("os-release"));
    EXPECT_EQ(name, QStringLiteral("Fixture Linux 7 (kestrel)"));
    EXPECT_EQ(version, QSysInfo::kernelVersion());
    EXPECT_TRUE(servicePack.isEmpty());

    QString clock;
    // Starting at -1 makes the reset to 0 on a missing file visible.
    qint32 count = -1;
    // The first processor only; its clock rounded to whole MHz.
    EXPECT_EQ(GetProcessorInfo(clock, count, fixture("cpuinfo")), QStringLiteral("Example CPU E-2288 @ 3.70GHz"));
    EXPECT_EQ(clock, QStringLiteral("3700"));
    EXPECT_EQ(count, 1);
    // A missing cpuinfo gives an empty name, an empty clock and a count of 0.
    EXPECT_TRUE(GetProcessorInfo(clock, count, fixture("missing")).isEmpty());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(clock.isEmpty());

    // Counts above 4 GiB come through whole.
    qint64 total = 0, available = 0, totalVirtual = 0, availableVirtual = 0;
    GetMemoryStatus(total, available, totalVirtual, availableVirtual, fixture("meminfo"));
    EXPECT_EQ(total, 16318348LL * 1024);
    EXPECT_EQ(available, 9876543LL * 1024);
    // Virtual totals add swap to physical memory, so 16318348 + 2097148 kB = 18415496 kB, times
    // 1024 for bytes.
    EXPECT_EQ(totalVirtual, (16318348LL + 2097148LL) * 1024);
    EXPECT_EQ(availableVirtual, (9876543LL + 2000000LL) * 1024);
    EXPECT_GT(total, 4LL * 1024 * 1024 * 1024);
    // A kernel without the estimate of available memory: the free memory.
    GetMemoryStatus(total, available, totalVirtual, availableVirtual, fixture("meminfo-old"));
    // Without an available-memory estimate, the free memory is reported as available.
    EXPECT_EQ(available, 6000000LL * 1024);
    EXPECT_EQ(totalVirtual, 8000000LL * 1024);
    // This machine's own figures read.
    GetMemoryStatus(total, available, totalVirtual, availableVirtual);
    EXPECT_GT(total, 0);
    EXPECT_LE(available, total);
}

TEST(modSystemInfo, DriveTypes)
{
    struct Case { qint32 code; const char* text; };
    // Codes 7 and -1 lie outside the table and give the bracketed text, while code 0 gives the
    // plain "Unknown".
    const Case texts[] = {{0, "Unknown"}, {1, "Removable"}, {2, "Fixed"}, {3, "Network"},
                          {4, "CD-ROM"},  {5, "RAM Disk"},  {7, "[Unknown]"}, {-1, "[Unknown]"}};
    for (const Case& c : texts) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetDriveTypeText(c.code), QLatin1String(c.text));
    }
    struct FsCase { const char* type; qint32 code; };
    // Matching ignores case (XFS), a fuse.sshfs mount counts as network, and an empty or unknown
    // name gives 0.
    const FsCase types[] = {{"ext4", 2}, {"XFS", 2}, {"nfs4", 3}, {"cifs", 3}, {"fuse.sshfs", 3},
                            {"iso9660", 4}, {"tmpfs", 5}, {"vfat", 1}, {"", 0}, {"weirdfs", 0}};
    for (const FsCase& c : types) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(DriveTypeOfFileSystem(c.type), c.code);
    }
    EXPECT_GE(GetDriveType(QDir::tempPath()), 0);
    EXPECT_EQ(GetDriveType(QStringLiteral("/proc")), 0); // "proc" is no drive
}

TEST(modSystemInfo, TemporaryFilesAreNewAndPrivate)
{
    EXPECT_EQ(AddTrailingBackslash(QString()), QStringLiteral("/"));
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/tmp")), QStringLiteral("/tmp/"));
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/tmp/")), QStringLiteral("/tmp/"));

    const QString folder = GetTempFolderPath();
    ASSERT_TRUE(folder.endsWith(QLatin1Char('/')));
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    // Masking with 0077 keeps only group and other bits, which must all be clear.
    EXPECT_EQ(st.st_mode & 0077, 0u);

    const QString first = GetTempFileWithExtension(QStringLiteral("xls"));
    const QString second = GetTempFileWithExtension(QStringLiteral("xls"));
    for (const QString& name : {first, second}) {
        SCOPED_TRACE(name.toStdString());
        const QFileInfo info(name);
        EXPECT_TRUE(info.isFile());
        EXPECT_EQ(info.size(), 0);
        EXPECT_EQ(info.suffix(), QStringLiteral("xls"));
        EXPECT_EQ(info.absolutePath() + QLatin1Char('/'), folder);
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("SVv4_")));
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions());
    }
    EXPECT_NE(first, second);
    // A type never leads out of the folder.
    const QString odd = GetTempFileWithExtension(QStringLiteral("../x"));
    EXPECT_EQ(QFileInfo(odd).absolutePath() + QLatin1Char('/'), folder);
    for (const QString& name : {first, second, odd})
        QFile::remove(name);
}
