#include "tools/modKXEditFileInfo.h"

#include "datafile/DataFileRecords.h"
#include "datafile/clsBinCursor.h"
#include "datafile/modDataFileFormat.h"
#include "foundation/MlStringModule.h"
#include "foundation/modFiles.h"
#include "support/ChildProcess.h"
#include "support/MountHelpers.h"
#include "support/PythonOracle.h"
#include "support/ScopedLocale.h"
#include "support/TakenNames.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <utility>
#include <grp.h>
#include <sys/resource.h>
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

namespace {

// Writes a data file's front with python's struct, from the published offsets
// alone: preamble, header (material, user variables, batch, log reference),
// vessel and blade sections, then 1 KiB of bytes standing in for the data sets.
void writeFrontWithPython(const QString& path, qint32 code, const QString& material, const QString& batch,
                          const QString& logRef, const QList<QPair<QString, QString>>& userVars = {})
{
    QJsonObject p;
    p.insert(QStringLiteral("path"), path);
    p.insert(QStringLiteral("code"), code);
    p.insert(QStringLiteral("material"), material);
    p.insert(QStringLiteral("batch"), batch);
    p.insert(QStringLiteral("logref"), logRef);
    QJsonArray vars;
    for (const auto& v : userVars)
        vars.append(QJsonArray{v.first, v.second});
    p.insert(QStringLiteral("uservars"), vars);
    test::RunPythonOracle(QStringLiteral(R"(
import json, struct, sys
p = json.load(sys.stdin)
numbers = [1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1, 2.2, 2.3, 3.0, 3.1, 3.2, 3.3, 3.4]
code = p['code']
out = bytearray(b'TZ_BIN\r\n' + bytes(32) + struct.pack('<f', numbers[code - 13]))
header = bytearray(980 if code == 13 else 2004)
def put(offset, text, width):
    header[offset - 44:offset - 44 + width] = text.encode('cp1252')[:width].ljust(width, b' ')
put(92, p['material'], 64)
for k, (name, value) in enumerate(p['uservars']):
    put(1184 + 32 * k, name, 32)
    put(1472 + 32 * k, value, 32)
put(1762, p['batch'], 32)
put(1794, p['logref'], 32)
out += header
vessel = 382 if code >= 21 else (192 if code >= 16 else 64)
blade = 260 if code >= 21 else (68 if code >= 17 else 64)
out += struct.pack('<i', 0x43455302) + bytes(vessel) + struct.pack('<i', 0x43455303) + bytes(blade)
out += bytes(range(256)) * 4
open(p['path'], 'wb').write(out)
)"),
                            QJsonDocument(p).toJson());
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The 0-based offsets where `cmp -l` finds the two files different.
QList<qint64> differingOffsets(const QString& a, const QString& b)
{
    QProcess cmp;
    cmp.start(QStringLiteral("cmp"), {QStringLiteral("-l"), a, b});
    EXPECT_TRUE(cmp.waitForFinished(60000));
    QList<qint64> offsets;
    const QList<QByteArray> lines = cmp.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        const QByteArray first = line.trimmed().split(' ').value(0);
        if (!first.isEmpty())
            offsets.append(first.toLongLong() - 1);
    }
    return offsets;
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info;
}

// A file of `size` bytes that starts with the data-file magic and holds nothing
// else: sparse, so it costs no disk space.
void writeSparseDataFile(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("TZ_BIN\r\n", 8);
    f.close();
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), size), 0);
}

DataFileFront readFront(const QString& path)
{
    clsBinCursor cursor(readAll(path));
    DataFileFront front;
    QString message;
    EXPECT_TRUE(IO_ImportFileHeader(cursor, path, front, message)) << message.toStdString();
    return front;
}

class KXEditFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetFileEditLogFolder(dir.filePath(QStringLiteral("log")));
    }
    void TearDown() override { SetFileEditLogFolder(QString()); }
    QString file(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

// Two files, one keeping batch and log reference in user variables 1 and 2, one in
// their own fields: only the bytes of the three fields change, and the reader
// reads the new values, padded or cut at the field width.
TEST_F(KXEditFiles, OnlyTheFieldsChangeAndReadBack)
{
    struct Case {
        const char* label;
        bool userVars;
        qint64 batchAt;
        qint64 logRefAt;
    };
    const Case cases[] = {{"user variables", true, 1472, 1504}, {"own fields", false, 1762, 1794}};
    FileInfoChange change;
    change.Material = change.Batch = change.LogRef = true;
    change.NewMaterial = QStringLiteral("Calcite, milled");
    change.NewBatch = QStringLiteral("B-0123456789-0123456789-0123456789-XX"); // 38: cut at 32
    change.NewLogRef = QStringLiteral("LR-7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = file(QLatin1String(c.label) + QStringLiteral(".tzb"));
        const QString original = path + QStringLiteral(".orig");
        QList<QPair<QString, QString>> vars;
        if (c.userVars)
            vars = {{QStringLiteral("Batch Code"), QStringLiteral("UV-B1")}, {QStringLiteral("Log Ref"), QStringLiteral("UV-L2")},
                    {QStringLiteral("Operator"), QStringLiteral("Anne")}};
        writeFrontWithPython(path, 31, QStringLiteral("Limestone"), QStringLiteral("B-1"), QStringLiteral("L-1"), vars);
        ASSERT_TRUE(QFile::copy(path, original));
        QString error;
        ASSERT_TRUE(ChangeFileData(path, change, error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        const QList<qint64> offsets = differingOffsets(original, path);
        ASSERT_FALSE(offsets.isEmpty());
        bool material = false, batch = false, logRef = false;
        for (qint64 o : offsets) {
            SCOPED_TRACE(o);
            const bool inMaterial = o >= 92 && o < 92 + 64;
            const bool inBatch = o >= c.batchAt && o < c.batchAt + 32;
            const bool inLogRef = o >= c.logRefAt && o < c.logRefAt + 32;
            EXPECT_TRUE(inMaterial || inBatch || inLogRef);
            material = material || inMaterial;
            batch = batch || inBatch;
            logRef = logRef || inLogRef;
        }
        EXPECT_TRUE(material && batch && logRef);
        const DataFileFront front = readFront(path);
        EXPECT_EQ(front.Header.BatchFromUserVar, c.userVars);
        EXPECT_EQ(front.Header.Material.trimmed(), QStringLiteral("Calcite, milled"));
        EXPECT_EQ(front.Header.Batch, QStringLiteral("B-0123456789-0123456789-01234567"));
        EXPECT_EQ(front.Header.LogRef.trimmed(), QStringLiteral("LR-7"));
        // The field is padded with blanks to its width.
        EXPECT_EQ(readAll(path).mid(c.logRefAt, 32), QByteArray("LR-7").leftJustified(32, ' '));
    }
}

// An empty new value writes blanks over the whole field; unticked fields stay.
TEST_F(KXEditFiles, EmptyValueBlanksTheFieldAndUntickedFieldsStay)
{
    const QString path = file(QStringLiteral("a.tzb"));
    writeFrontWithPython(path, 21, QStringLiteral("Limestone"), QStringLiteral("B-1"), QStringLiteral("L-1"));
    FileInfoChange change;
    change.Material = true;
    QString error;
    ASSERT_TRUE(ChangeFileData(path, change, error));
    const QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes.mid(92, 64), QByteArray(64, ' '));
    EXPECT_EQ(bytes.mid(1762, 32), QByteArray("B-1").leftJustified(32, ' '));
}

// Version 19 is refused after its backup; a file replaced since the import is
// judged by what is on disk now.
TEST_F(KXEditFiles, OldVersionRefusedWithBackupAndDiskDecidesTheOffset)
{
    const QString old = file(QStringLiteral("old.tzb"));
    writeFrontWithPython(old, 19, QStringLiteral("M"), QStringLiteral("B"), QStringLiteral("L"));
    const QByteArray before = readAll(old);
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    QString backup;
    QString error;
    ASSERT_TRUE(BackupDataFile(old, when, backup, error)) << error.toStdString();
    EXPECT_EQ(backup, FileEditLogFolder() + QStringLiteral("20260304_050607_old.tzb"));
    EXPECT_EQ(readAll(backup), before);
    FileInfoChange change;
    change.Batch = true;
    change.NewBatch = QStringLiteral("X");
    EXPECT_FALSE(ChangeFileData(old, change, error));
    EXPECT_EQ(error, QStringLiteral("The file is too old to change: old"));
    EXPECT_EQ(readAll(old), before);

    // Imported with the batch in its own field, then replaced by a file that
    // keeps it in user variable 1: the new value goes to the variable.
    const QString replaced = file(QStringLiteral("replaced.tzb"));
    writeFrontWithPython(replaced, 25, QStringLiteral("M"), QStringLiteral("B"), QStringLiteral("L"));
    EXPECT_FALSE(readFront(replaced).Header.BatchFromUserVar);
    writeFrontWithPython(replaced, 25, QStringLiteral("M"), QStringLiteral("B"), QStringLiteral("L"),
                         {{QStringLiteral("Batch Code"), QStringLiteral("UV")}});
    error.clear();
    ASSERT_TRUE(ChangeFileData(replaced, change, error)) << error.toStdString();
    const QByteArray bytes = readAll(replaced);
    EXPECT_EQ(bytes.mid(1472, 32), QByteArray("X").leftJustified(32, ' '));
    EXPECT_EQ(bytes.mid(1762, 32), QByteArray("B").leftJustified(32, ' '));
}

// A batch kept in user variable 3 is written there, not over variable 1.
TEST_F(KXEditFiles, BatchInALaterUserVariableKeepsTheOthers)
{
    const QString path = file(QStringLiteral("uv3.tzb"));
    writeFrontWithPython(path, 31, QStringLiteral("M"), QStringLiteral("B"), QStringLiteral("L"),
                         {{QStringLiteral("Operator"), QStringLiteral("Anne")}, {QStringLiteral("Shift"), QStringLiteral("2")},
                          {QStringLiteral("Batch Code"), QStringLiteral("UV3")}});
    FileInfoChange change;
    change.Batch = true;
    change.NewBatch = QStringLiteral("NEW");
    QString error;
    ASSERT_TRUE(ChangeFileData(path, change, error)) << error.toStdString();
    const QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes.mid(1472, 32), QByteArray("Anne").leftJustified(32, ' '));
    EXPECT_EQ(bytes.mid(1472 + 64, 32), QByteArray("NEW").leftJustified(32, ' '));
}

// Links, foreign and short files are refused untouched; a read-only file is
// changed and read-only again afterwards.
TEST_F(KXEditFiles, RefusesLinksAndForeignFilesKeepsReadOnly)
{
    FileInfoChange change;
    change.Material = true;
    change.NewMaterial = QStringLiteral("Z");
    const QString target = file(QStringLiteral("target.tzb"));
    writeFrontWithPython(target, 31, QStringLiteral("M"), QStringLiteral("B"), QStringLiteral("L"));
    const QByteArray before = readAll(target);
    const QString link = file(QStringLiteral("link.tzb"));
    ASSERT_TRUE(QFile::link(target, link));
    QString error;
    EXPECT_FALSE(ChangeFileData(link, change, error));
    EXPECT_TRUE(error.contains(QStringLiteral("symbolic link")));
    EXPECT_EQ(readAll(target), before);
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    const QString foreign = file(QStringLiteral("notes.tzb"));
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4000, 'a'));
    f.close();
    EXPECT_FALSE(ChangeFileData(foreign, change, error));
    EXPECT_EQ(readAll(foreign), QByteArray(4000, 'a'));
    const QString shortFile = file(QStringLiteral("short.tzb"));
    QFile s(shortFile);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(before.left(1825));
    s.close();
    EXPECT_FALSE(ChangeFileData(shortFile, change, error));
    EXPECT_EQ(readAll(shortFile), before.left(1825));

    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(target, readOnly));
    error.clear();
    ASSERT_TRUE(ChangeFileData(target, change, error)) << error.toStdString();
    EXPECT_EQ(QFile::permissions(target) & QFileDevice::Permissions(0x7077), readOnly);
    EXPECT_EQ(readAll(target).mid(92, 1), QByteArray("Z"));
}

// Two backups in the same second both stay; a failed copy leaves none.
TEST_F(KXEditFiles, BackupsAreNeverReplaced)
{
    const QString path = file(QStringLiteral("data.tzb"));
    writeFrontWithPython(path, 31, QStringLiteral("M"), QStringLiteral("B"), QStringLiteral("L"));
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 8, 7), Qt::UTC);
    QString first, second, error;
    ASSERT_TRUE(BackupDataFile(path, when, first, error));
    FileInfoChange change;
    change.Material = true;
    change.NewMaterial = QStringLiteral("Changed");
    ASSERT_TRUE(ChangeFileData(path, change, error));
    ASSERT_TRUE(BackupDataFile(path, when, second, error));
    EXPECT_NE(first, second);
    EXPECT_TRUE(second.endsWith(QStringLiteral("20261214_090807_data (2).tzb")));
    EXPECT_EQ(readAll(first).mid(92, 1), QByteArray("M"));
    EXPECT_EQ(readAll(second).mid(92, 7), QByteArray("Changed"));

    EXPECT_FALSE(MyFileCopy(file(QStringLiteral("missing.tzb")), file(QStringLiteral("copy.tzb")), error));
    EXPECT_EQ(error, QStringLiteral("Source file does not exists, unable to copy from: ") + file(QStringLiteral("missing.tzb")));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("copy.tzb"))));
    EXPECT_FALSE(MyFileCopy(path, first, error));
    EXPECT_EQ(error, QStringLiteral("Destination file exists, unable to copy to: ") + first);
}

// A backup's name taken after its choice, before the copy checks it or between
// that check and the copy's commit (a change of another file of the same name
// in the same second, a file, a folder, a link to another user's file, a link
// to nothing): both backups are kept, each under its own name; what took the
// name is left as it was (the file a link names byte-equal); nothing else is
// left in the log folder.
TEST_F(KXEditFiles, ABackupNameTakenMeanwhileGivesTheNextName)
{
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 8, 7), Qt::UTC);
    qint32 run = 0;
    for (const test::TakenAt at : {test::TakenAt::Check, test::TakenAt::Commit}) {
        for (const test::TakenNameCase& c : test::kTakenNameCases) {
            SCOPED_TRACE(c.label);
            SCOPED_TRACE(at == test::TakenAt::Check ? "taken before the check" : "taken after the check");
            const QString logFolder = file(QStringLiteral("log-%1").arg(++run));
            SetFileEditLogFolder(logFolder);
            ASSERT_TRUE(QDir().mkpath(logFolder));
            ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("other"))));
            const QString path = file(QStringLiteral("x.tzb"));
            const QString otherPath = file(QStringLiteral("other/x.tzb"));
            const QByteArray bytes = QByteArray("TZ_BIN\r\n this file's bytes ") + QByteArray::number(run);
            const QByteArray otherBytes = QByteArray("TZ_BIN\r\n the other file's bytes");
            for (const auto& [where, what] : {std::pair{path, bytes}, std::pair{otherPath, otherBytes}}) {
                QFile f(where);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                ASSERT_EQ(f.write(what), what.size());
            }
            QTemporaryDir outside;
            ASSERT_TRUE(outside.isValid());
            test::TakenName taker(c.taker, outside.filePath(QStringLiteral("theirs.txt")));
            const QString first = BackupPathFor(path, when);
            EXPECT_TRUE(first.endsWith(QStringLiteral("/20261214_090807_x.tzb"))) << first.toStdString();
            QString backup, error;
            bool backedUp = false;
            {
                test::TakeNameMeanwhile meanwhile(
                    taker, [&](const QString& name) { return name == first; },
                    [&](const QString& name) {
                        QString otherBackup, otherError;
                        ASSERT_TRUE(BackupDataFile(otherPath, when, otherBackup, otherError)) << otherError.toStdString();
                        EXPECT_EQ(otherBackup, name);
                    },
                    at);
                backedUp = BackupDataFile(path, when, backup, error);
                EXPECT_EQ(meanwhile.Taken(), first);
            }
            EXPECT_TRUE(backedUp) << error.toStdString();
            if (!backedUp)
                continue;
            EXPECT_TRUE(backup.endsWith(QStringLiteral("/20261214_090807_x (2).tzb"))) << backup.toStdString();
            EXPECT_EQ(readAll(backup), bytes);
            taker.ExpectKept(first);
            if (c.taker == test::Taker::Save) {
                EXPECT_EQ(readAll(first), otherBytes);
            }
            QStringList names =
                QDir(logFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            names.sort();
            EXPECT_EQ(names, (QStringList{QStringLiteral("20261214_090807_x (2).tzb"), QStringLiteral("20261214_090807_x.tzb")}));
        }
    }
}

// A name holding a quote and a line break gives one balanced record; the header
// comes once; "Sucess" stays as readers of the log know it.
TEST_F(KXEditFiles, ChangeLogLinesAreBalancedCsv)
{
    test::ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QString odd = file(QStringLiteral("a\"b\nc.tzb"));
    AppendRenameLog(QStringLiteral("Sucess"), QStringLiteral("ChangeFileData"), odd, QStringLiteral("=backup"), when);
    AppendRenameLog(QStringLiteral("FAILED"), QStringLiteral("ChangeFileData: x"), QStringLiteral("/plain.tzb"),
                    QStringLiteral("/b.tzb"), when);
    const QByteArray out = test::RunPythonOracle(QStringLiteral(R"(
import csv, json, sys
with open(sys.stdin.read(), newline='', encoding='cp1252') as f:
    data = f.read()
assert data.count('\r\n') == 3 and data.endswith('\r\n')
rows = list(csv.reader(data.splitlines()))
json.dump(rows, sys.stdout)
)"),
                                                 RenameLogPath().toUtf8());
    const QJsonArray rows = QJsonDocument::fromJson(out).array();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).toArray().size(), 7);
    EXPECT_EQ(rows.at(0).toArray().at(0).toString(), QStringLiteral("Date"));
    const QJsonArray first = rows.at(1).toArray();
    ASSERT_EQ(first.size(), 7);
    EXPECT_EQ(first.at(0).toString(), QStringLiteral("02/01/2026 03:04:05"));
    EXPECT_EQ(first.at(1).toString(), GetCurrentUserName());
    EXPECT_EQ(first.at(2).toString(), GetCurrentComputerName());
    EXPECT_EQ(first.at(3).toString(), QStringLiteral("Sucess"));
    EXPECT_EQ(first.at(5).toString(), file(QStringLiteral("a\"b c.tzb")));
    EXPECT_EQ(first.at(6).toString(), QStringLiteral("'=backup"));
    EXPECT_EQ(rows.at(2).toArray().at(3).toString(), QStringLiteral("FAILED"));
    // Values without quotes, breaks or formula characters are written as they are.
    EXPECT_TRUE(readAll(RenameLogPath()).contains("\"FAILED\",\"ChangeFileData: x\",\"/plain.tzb\",\"/b.tzb\"\r\n"));
}

// The log's time stamp uses the locale's date and time separators.
TEST(modKXEditFileInfo, LogDateUsesTheLocaleSeparators)
{
    const QDateTime when(QDate(2026, 1, 2), QTime(13, 4, 5), Qt::UTC);
    test::ScopedLocale locale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(RenameLogLine(QStringLiteral("Sucess"), QString(), QString(), QString(), when)
                    .startsWith("\"02.01.2026 13:04:05\","));
}

TEST(modKXEditFileInfo, SmallHelpers)
{
    EXPECT_EQ(GetCharVals(QString::fromUtf8("abc\0def", 7)), QStringLiteral("abc"));
    EXPECT_EQ(GetCurrentComputerName(), GetCurrentComputerName().toUpper());
    EXPECT_FALSE(GetCurrentUserName().isEmpty());
    QByteArray bytes(100, 'x');
    WriteFixedString32(bytes, 10, QStringLiteral("abc"));
    EXPECT_EQ(bytes.mid(10, 32), QByteArray("abc").leftJustified(32, ' '));
    EXPECT_EQ(bytes.mid(42, 1), QByteArray("x"));
    WriteFixedString64(bytes, 0, QString(70, u'q'));
    EXPECT_EQ(bytes.left(64), QByteArray(64, 'q'));
    EXPECT_EQ(bytes.mid(64, 1), QByteArray("x"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k"));
    EXPECT_TRUE(SafeKill(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(MyFileExists(path));
    EXPECT_TRUE(SafeKill(path));
    EXPECT_FALSE(MyFileExists(path));
}

// Files of two users in one folder: root keeps a file's owner, group and mode; a
// member of the owner's group corrects a colleague's group-writable file in place
// (same file, its hard link sees the change) and replaces its own file as before;
// a colleague's read-only file is refused unchanged with the reason.
TEST_F(KXEditFiles, EachFileKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test must run as root to give files to other users";
    constexpr uid_t kColleague = 4001;
    constexpr uid_t kUser = 4002;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    ASSERT_TRUE(QDir().mkpath(FileEditLogFolder()));
    ASSERT_EQ(::chmod(QFile::encodeName(FileEditLogFolder()).constData(), 0777), 0);
    struct Prepared {
        const char* name;
        uid_t owner;
        mode_t mode;
    };
    const Prepared prepared[] = {{"root.tzb", kColleague, 0664}, {"colleague.tzb", kColleague, 0664},
                                 {"mine.tzb", kUser, 0640}, {"locked.tzb", kColleague, 0444}};
    for (const Prepared& p : prepared) {
        const QString path = file(QLatin1String(p.name));
        writeFrontWithPython(path, 31, QStringLiteral("M"), QStringLiteral("B"), QStringLiteral("L"));
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), p.owner, p.owner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), p.mode), 0);
    }
    const QString link = file(QStringLiteral("colleague-link.tzb"));
    ASSERT_EQ(::link(QFile::encodeName(file(QStringLiteral("colleague.tzb"))).constData(),
                     QFile::encodeName(link).constData()),
              0);
    const struct stat colleagueBefore = statOf(file(QStringLiteral("colleague.tzb")));
    const QByteArray lockedBefore = readAll(file(QStringLiteral("locked.tzb")));
    FileInfoChange change;
    change.Material = true;
    change.NewMaterial = QStringLiteral("Edited");

    QString error;
    ASSERT_TRUE(ChangeFileData(file(QStringLiteral("root.tzb")), change, error)) << error.toStdString();

    // The other user, a member of the colleague's group, in a child process.
    const test::ChildOutcome outcome = test::RunInChild([&] {
        const gid_t groups[] = {kColleague};
        if (::setgroups(1, groups) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0)
            return QByteArray("cannot become the user");
        QByteArray report;
        for (const char* name : {"colleague.tzb", "mine.tzb", "locked.tzb"}) {
            QString reason;
            const bool changed = ChangeFileData(file(QLatin1String(name)), change, reason);
            report += QByteArray(name) + (changed ? " changed" : " refused: ") + reason.toUtf8() + '\n';
        }
        return report;
    });
    ASSERT_TRUE(outcome.exited) << outcome.signal;
    const QString report = QString::fromUtf8(outcome.output);
    EXPECT_TRUE(report.contains(QStringLiteral("colleague.tzb changed\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("mine.tzb changed\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("locked.tzb refused: The file belongs to another user and you may not "
                                               "write it, unable to change: ")
                                + file(QStringLiteral("locked.tzb"))))
        << report.toStdString();

    struct Expected {
        const char* name;
        uid_t owner;
        mode_t mode;
        bool changed;
    };
    const Expected expected[] = {{"root.tzb", kColleague, 0664, true},
                                 {"colleague.tzb", kColleague, 0664, true},
                                 {"colleague-link.tzb", kColleague, 0664, true},
                                 {"mine.tzb", kUser, 0640, true},
                                 {"locked.tzb", kColleague, 0444, false}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const QString path = file(QLatin1String(e.name));
        const struct stat now = statOf(path);
        EXPECT_EQ(now.st_uid, e.owner);
        EXPECT_EQ(now.st_gid, e.owner);
        EXPECT_EQ(now.st_mode & 07777, e.mode);
        EXPECT_EQ(readAll(path).mid(92, 6), e.changed ? QByteArray("Edited") : QByteArray("M     "));
    }
    // Written in place: the same file, both its names.
    EXPECT_EQ(statOf(file(QStringLiteral("colleague.tzb"))).st_ino, colleagueBefore.st_ino);
    EXPECT_EQ(statOf(link).st_nlink, 2u);
    EXPECT_EQ(readAll(file(QStringLiteral("locked.tzb"))), lockedBefore);
}

// A write that stops half-way, killed by a file-size limit or refused by it, leaves
// the read-only file as it was, bytes and mode; a refused write leaves no copy.
TEST_F(KXEditFiles, AWriteStoppedHalfWayKeepsModeAndBytes)
{
    FileInfoChange change;
    change.Batch = true;
    change.NewBatch = QStringLiteral("Half");
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "refused");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("ro.tzb"));
        writeFrontWithPython(path, 31, QStringLiteral("M"), QStringLiteral("B"), QStringLiteral("L"));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        const QByteArray before = readAll(path);
        ASSERT_GT(before.size(), 2048);
        const test::ChildOutcome outcome = test::RunInChild([&] {
            std::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
            rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 1024;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            QString error;
            const bool changed = ChangeFileData(path, change, error);
            return (changed ? QByteArray("changed") : QByteArray("refused: ")) + error.toUtf8();
        });
        if (killed) {
            EXPECT_FALSE(outcome.exited);
            EXPECT_EQ(outcome.signal, SIGXFSZ);
        } else {
            ASSERT_TRUE(outcome.exited);
            EXPECT_EQ(QString::fromUtf8(outcome.output),
                      QStringLiteral("refused: Unable to write the file: ") + path
                          + QStringLiteral(" - The file would exceed the file-size limit."));
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ro.tzb")});
        }
        EXPECT_EQ(statOf(path).st_mode & 07777, 0444u);
        EXPECT_EQ(readAll(path), before);
        // A change killed while it wrote its copy left nothing: the copy had no
        // name yet. The next change completes.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ro.tzb")});
        QString error;
        ASSERT_TRUE(ChangeFileData(path, change, error)) << error.toStdString();
        EXPECT_EQ(statOf(path).st_mode & 07777, 0444u);
        EXPECT_EQ(RemoveStaleFileEditCopies({path}), 0);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ro.tzb")});
    }
}

// A line of the shared change log is written whole or not at all: one that runs
// out of room (a full disk, a file-size limit) leaves the log as it was, so that
// the next entry, once there is room again, starts a line of its own.
TEST_F(KXEditFiles, AChangeLogLineIsWrittenWholeOrNotAtAll)
{
    const QDateTime when(QDate(2026, 5, 6), QTime(7, 8, 9), Qt::UTC);
    QString error;
    ASSERT_TRUE(AppendRenameLog(QStringLiteral("Sucess"), QStringLiteral("first"), file(QStringLiteral("a.tzb")),
                                QString(), when, &error))
        << error.toStdString();
    const QByteArray earlier = readAll(RenameLogPath());
    const QString folder = QFileInfo(RenameLogPath()).absolutePath();
    // Longer than any block's slack: part of it fits, the rest does not.
    const QString longNote(20000, u'n');
    const QByteArray nextLine = RenameLogLine(QStringLiteral("Sucess"), QStringLiteral("next"),
                                              file(QStringLiteral("b.tzb")), QString(), when);
    enum class Room { FullDisk, SizeLimit };
    const struct {
        const char* label;
        Room room;
    } cases[] = {{"full disk", Room::FullDisk}, {"file-size limit", Room::SizeLimit}};
    bool fullDiskChecked = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const test::ChildOutcome outcome = test::RunInChild([&] {
            rlimit limit{};
            if (c.room == Room::FullDisk) {
                if (!test::MountFullDiskOver(folder, RenameLogPath(), earlier))
                    return QByteArray("unavailable");
            } else {
                std::signal(SIGXFSZ, SIG_IGN);
                ::getrlimit(RLIMIT_FSIZE, &limit);
                rlimit cut = limit;
                cut.rlim_cur = static_cast<rlim_t>(earlier.size() + 100);
                ::setrlimit(RLIMIT_FSIZE, &cut);
            }
            QString why;
            const bool cutOff = AppendRenameLog(QStringLiteral("FAILED"), longNote, file(QStringLiteral("b.tzb")),
                                                QString(), when, &why);
            const QByteArray afterFailure = readAll(RenameLogPath());
            // Room again.
            if (c.room == Room::FullDisk)
                QFile::remove(folder + QStringLiteral("/filler"));
            else
                ::setrlimit(RLIMIT_FSIZE, &limit);
            const bool next = AppendRenameLog(QStringLiteral("Sucess"), QStringLiteral("next"),
                                              file(QStringLiteral("b.tzb")), QString(), when, &why);
            return QByteArray(cutOff ? "written" : "refused") + (next ? " next written" : " next refused: ")
                   + (next ? QByteArray() : why.toUtf8()) + '\x1f' + afterFailure + '\x1f' + readAll(RenameLogPath());
        });
        if (outcome.output == "unavailable")
            continue;
        fullDiskChecked = fullDiskChecked || c.room == Room::FullDisk;
        ASSERT_TRUE(outcome.exited);
        const QList<QByteArray> parts = outcome.output.split('\x1f');
        ASSERT_EQ(parts.size(), 3) << outcome.output.left(200).toStdString();
        EXPECT_EQ(parts[0], QByteArray("refused next written"));
        EXPECT_EQ(parts[1], earlier) << "the log kept part of the line that failed";
        EXPECT_EQ(parts[2], earlier + nextLine);
    }
    if (!fullDiskChecked)
        GTEST_SKIP() << "size limit checked; this machine does not let a test mount a small file system of its own";
}

// The log takes the permissions a new file gets in its folder (group-writable
// under a group's umask), and a line that cannot be written is reported.
TEST_F(KXEditFiles, SharedChangeLogAndItsFailures)
{
    const mode_t previous = ::umask(0002);
    const QDateTime when(QDate(2026, 5, 6), QTime(7, 8, 9), Qt::UTC);
    QString error;
    const bool written = AppendRenameLog(QStringLiteral("Sucess"), QStringLiteral("n"), file(QStringLiteral("x.tzb")),
                                         QString(), when, &error);
    ::umask(previous);
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_EQ(statOf(RenameLogPath()).st_mode & 07777, 0664u);

    ASSERT_TRUE(QFile::remove(RenameLogPath()));
    ASSERT_TRUE(QDir().mkpath(RenameLogPath())); // nothing can be appended to a folder
    EXPECT_FALSE(AppendRenameLog(QStringLiteral("FAILED"), QStringLiteral("n"), file(QStringLiteral("x.tzb")), QString(),
                                 when, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Too large a file is refused before anything of it is read or copied; memory
// running out while a file is read is that file's failure, not the program's end.
TEST_F(KXEditFiles, LargeFilesAndMemoryShortage)
{
    const QString huge = file(QStringLiteral("huge.tzb"));
    writeSparseDataFile(huge, 3LL * 1024 * 1024 * 1024);
    QString error;
    EXPECT_FALSE(CheckDataFileForChange(huge, error));
    EXPECT_EQ(error, QStringLiteral("The file is too large to be a data file, unable to change: ") + huge);
    FileInfoChange change;
    change.Material = true;
    error.clear();
    EXPECT_FALSE(ChangeFileData(huge, change, error));
    EXPECT_EQ(error, QStringLiteral("The file is too large to be a data file, unable to change: ") + huge);

#ifdef SORVALA_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer's allocator ends the process where memory runs out, instead of failing the "
                    "allocation";
#else
    const QString big = file(QStringLiteral("big.tzb"));
    writeSparseDataFile(big, 400LL * 1024 * 1024);
    EXPECT_TRUE(CheckDataFileForChange(big, error)) << error.toStdString();
    const test::ChildOutcome outcome = test::RunInChild([&] {
        const QByteArray why = test::LimitAddressSpaceAboveCurrent(64LL * 1024 * 1024);
        if (!why.isEmpty())
            return why;
        QString reason;
        return ChangeFileData(big, change, reason) ? QByteArray("changed") : reason.toUtf8();
    });
    ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
    EXPECT_EQ(QString::fromUtf8(outcome.output), QStringLiteral("Not enough memory to change the file: ") + big);
#endif
}

// A pipe at the change log's name is never written into (a program reading it
// would get the line) nor waited on (without a reader a blocking open would
// wait for ever): the append is refused at once with the cause.
TEST_F(KXEditFiles, AChangeLogThatIsAPipeIsNeitherWrittenNorWaitedOn)
{
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    ASSERT_TRUE(QDir().mkpath(FileEditLogFolder()));
    const QByteArray pipe = QFile::encodeName(RenameLogPath());
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    {
        // A reader waits at the other end.
        const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        QString error;
        const bool appended = AppendRenameLog(QStringLiteral("Sucess"), QStringLiteral("ChangeFileData"),
                                              file(QStringLiteral("x.tzb")), QStringLiteral("/b.tzb"), when, &error);
        char byte = 0;
        const ssize_t got = ::read(reader, &byte, 1);
        ::close(reader);
        ASSERT_FALSE(appended);
        EXPECT_EQ(error, GetLangString(5042, QStringLiteral("Not a regular file")));
        EXPECT_LE(got, 0);
    }
    // No reader: refused, not waited on.
    QString error;
    EXPECT_FALSE(AppendRenameLog(QStringLiteral("Sucess"), QStringLiteral("ChangeFileData"),
                                 file(QStringLiteral("x.tzb")), QStringLiteral("/b.tzb"), when, &error));
    EXPECT_EQ(error, qt_error_string(ENXIO));
}
