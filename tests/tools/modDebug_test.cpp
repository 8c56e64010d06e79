/*
 * Tests the debug module's system report and debug file. A fixed set of facts is turned into
 * report bytes, and Python's csv module reads them back under three locales, so the layout, the
 * quoting and the locale-formatted samples are checked against a separate reader. Other tests
 * cover locale name and id lookups, writing the report to disk, appending lines to the debug file
 * and listing the machine's drives. Tests that change shared state (the facts provider, the debug
 * file name or the locale) set it back before they return.
 */
#include "tools/modDebug.h"

#include "foundation/modAnsiText.h"
#include "support/PythonOracle.h"
#include "support/SaveLeftovers.h"
#include "support/ScopedLocale.h"
#include "support/TestResponders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Builds the same facts on every call, so the report's bytes depend only on the current locale.
// This lets one test compare a file on disk with SystemReportBytes of a second call.
SystemReportFacts fixedReportFacts()
{
    SystemReportFacts f;
    f.Now = QDateTime(QDate(2026, 12, 14), QTime(10, 11, 12), Qt::UTC);
    f.ExeName = QStringLiteral("sorvala");
    f.VersionText = QStringLiteral("4.0.18");
    f.VersionMajor = 4;
    f.VersionRevision = 18;
    f.ExeSize = 3'000'000'000LL; // past 2 GiB
    f.ExeDate = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    f.ExePath = QStringLiteral("/opt/sorvala/sorvala");
    f.SettingsFile = QStringLiteral("/home/u/.config/SVSettings.dat");
    f.ProcessorName = QStringLiteral("Made-up CPU, 8 cores");
    f.ProcessorCount = 1;
    f.ProcessorMaxClock = QStringLiteral("3600");
    // 24 GiB is 24 × 1024 = 24,576 MiB, which the case table expects at row 25 with the locale's
    // grouping.
    f.PhysicalTotal = 24LL * 1024 * 1024 * 1024;
    f.PhysicalAvailable = 1536LL * 1024 * 1024;
    f.VirtualTotal = 40LL * 1024 * 1024 * 1024;
    f.VirtualAvailable = 5LL * 1024 * 1024 * 1024 + 512 * 1024;
    f.OSVersionNumber = QStringLiteral("6.1.0");
    f.OSVersionName = QStringLiteral("Debian GNU/Linux 12");
    SystemReportDrive ready;
    ready.Root = QStringLiteral("/");
    ready.DriveType = 2;
    ready.IsReady = true;
    ready.FileSystem = QStringLiteral("ext4");
    // The quotes and the comma make the CSV writer quote the field and double the inner quotes;
    // row 56 must read back as this exact text.
    ready.VolumeName = QStringLiteral("Main \"Disk\", one");
    // 500 GiB is 512,000 MiB, the capacity the cases expect at row 58.
    ready.TotalSize = 500LL * 1024 * 1024 * 1024;
    ready.FreeSpace = 1234LL * 1024 * 1024;
    // The share never sets IsReady, and the report is expected to give it the three-line "[Drive
    // Not Ready]" block instead of the seven-line block of the ready drive.
    SystemReportDrive share;
    share.Root = QStringLiteral("/mnt/lab");
    share.ShareName = QStringLiteral("server:/export");
    share.DriveType = 3;
    f.Drives = {ready, share};
    // Pairs of metric index and value; indexes with no entry here are expected to give an empty
    // value cell, as row 69 checks.
    f.SystemMetrics = {{0, 1920}, {1, 1080}, {44, 7}};
    return f;
}

// The report read back as CSV rows by python's csv module (Windows-1252, CR LF).
QJsonObject readReportAsCsv(const QByteArray& bytes)
{
    // The script decodes the bytes as Windows-1252 and fails unless every record ends in CR LF
    // with no bare CR or LF inside. It returns the parsed rows and the count of CR LF lines, so a
    // quoted field that spans lines would make the two counts differ.
    const QByteArray out = test::RunPythonOracle(QStringLiteral(R"(
import csv, io, json, sys
data = sys.stdin.buffer.read()
text = data.decode('cp1252')
lines = text.split('\r\n')
assert lines[-1] == '', 'last line without CR LF'
assert all('\r' not in l and '\n' not in l for l in lines[:-1])
rows = list(csv.reader(io.StringIO(text, newline='')))
json.dump({'rows': rows, 'lines': len(lines) - 1}, sys.stdout)
)"),
                                                 bytes);
    // If the script fails or prints no JSON, this gives an empty object, and the size assertions
    // that follow fail.
    return QJsonDocument::fromJson(out).object();
}

QString cell(const QJsonArray& rows, int row, int column)
{
    // Rows are counted from 1, as in the report; columns are counted from 0. Column 2 holds the
    // label and column 3 the value.
    return rows.at(row - 1).toArray().at(column).toString();
}

} // namespace

// The layout of the report from fixed facts under three locales: every line a
// record of 8 (or 3) columns, the number and date samples, the locale ids and
// the drive blocks.
TEST(modDebug, SystemReportLayoutAndSamplesUnderLocales)
{
    struct Case {
        const char* label;
        QLocale locale;
        const char* grouped;
        const char* row47;
        const char* row49;
        const char* localeId;
        const char* localeName;
        const char* capacity;
        const char* exeSize;
        const char* memory;
        const char* rounded;
        const char* single;
    };
    // The two English cases differ only in rows 47 to 49, where the date text 01/02/2003 is read
    // month first (Thursday 2 January) under en_US and day first (Saturday 1 February) under
    // en_GB. The German case also changes every group and decimal separator.
    const Case cases[] = {
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "12,345.68", "Thu, 02/01/2003", "37623", "1033",
         "English - United States", "512,000",
         "3,000,000,000", "24,576", "12,346", "12345.68"},
        {"en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom), "12,345.68", "Sat, 01/02/2003", "37653", "2057",
         "English - United Kingdom", "512,000",
         "3,000,000,000", "24,576", "12,346", "12345.68"},
        {"de_DE", QLocale(QLocale::German, QLocale::Germany), "12.345,68", "Sa., 01.02.2003", "37653", "1031",
         "German - Germany", "512.000",
         "3.000.000.000", "24.576", "12.346", "12345,68"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The locale applies only inside this iteration, so each report is formatted under its own
        // case.
        test::ScopedLocale locale(c.locale);
        const QJsonObject csv = readReportAsCsv(SystemReportBytes(fixedReportFacts()));
        const QJsonArray rows = csv.value(QStringLiteral("rows")).toArray();
        // 130 lines, 7 for the ready drive and 3 for the one that did not answer.
        ASSERT_EQ(csv.value(QStringLiteral("lines")).toInt(), 140);
        ASSERT_EQ(rows.size(), 140);
        // Every record has 8 columns, except separators, which have 3 with 62 dashes in the third.
        // The second column is always empty.
        for (int i = 1; i <= rows.size(); ++i) {
            SCOPED_TRACE(i);
            const QJsonArray row = rows.at(i - 1).toArray();
            if (row.size() == 3) {
                EXPECT_EQ(row.at(2).toString(), QString(62, u'-'));
            } else {
                EXPECT_EQ(row.size(), 8);
            }
            EXPECT_TRUE(row.at(1).toString().isEmpty());
        }
        EXPECT_EQ(rows.at(2).toArray().size(), 3); // row 3: separator
        EXPECT_EQ(cell(rows, 11, 2), QStringLiteral("EXE Size"));
        EXPECT_EQ(cell(rows, 11, 3), QLatin1String(c.exeSize));
        EXPECT_EQ(cell(rows, 11, 4), QStringLiteral("bytes"));
        EXPECT_EQ(cell(rows, 25, 3), QLatin1String(c.memory));
        EXPECT_EQ(cell(rows, 36, 3), QLatin1String(c.localeId));
        EXPECT_EQ(cell(rows, 37, 3), QString::fromUtf8(c.localeName));
        // Rows 39 and 40 carry the number without grouping, so only the decimal separator changes
        // between locales.
        EXPECT_EQ(cell(rows, 39, 3), QLatin1String(c.single));
        EXPECT_EQ(cell(rows, 40, 3), QLatin1String(c.single));
        EXPECT_EQ(cell(rows, 41, 3), QLatin1String(c.rounded));
        EXPECT_EQ(cell(rows, 42, 3), QLatin1String(c.grouped));
        EXPECT_EQ(cell(rows, 47, 2), QStringLiteral("     - Format(CDate('01/02/2003'), 'ddd, dd/mm/yyyy')"));
        EXPECT_EQ(cell(rows, 47, 3), QString::fromUtf8(c.row47));
        EXPECT_EQ(cell(rows, 48, 3), QString::fromUtf8(c.row47)); // "01/02/03" is the same day of 2003
        EXPECT_EQ(cell(rows, 49, 3), QLatin1String(c.row49));
        EXPECT_EQ(cell(rows, 52, 3), QStringLiteral("2"));
        EXPECT_EQ(cell(rows, 53, 2), QStringLiteral(" - /"));
        EXPECT_EQ(cell(rows, 54, 3), QStringLiteral("Fixed"));
        EXPECT_EQ(cell(rows, 56, 3), QStringLiteral("Main \"Disk\", one")); // quotes doubled, read back whole
        EXPECT_EQ(cell(rows, 57, 3), QStringLiteral("[]"));
        EXPECT_EQ(cell(rows, 58, 3), QLatin1String(c.capacity));
        EXPECT_EQ(cell(rows, 60, 2), QStringLiteral(" - /mnt/lab"));
        EXPECT_EQ(cell(rows, 60, 3), QStringLiteral("server:/export"));
        EXPECT_EQ(cell(rows, 61, 3), QStringLiteral("Network"));
        EXPECT_EQ(cell(rows, 62, 2), QStringLiteral("    - [Drive Not Ready]"));
        EXPECT_EQ(cell(rows, 64, 2), QString(62, u'-'));
        EXPECT_EQ(cell(rows, 65, 2), QStringLiteral("SYSTEM METRICS INFORMATION"));
        EXPECT_EQ(cell(rows, 67, 2), QStringLiteral("SM_CXSCREEN"));
        EXPECT_EQ(cell(rows, 67, 3), QStringLiteral("1920"));
        EXPECT_EQ(cell(rows, 69, 3), QString()); // SM_CXVSCROLL: no value given
        // Metric rows start at row 67, so the row of index n is 67 + n up to this point.
        EXPECT_EQ(cell(rows, 67 + 44, 2), QStringLiteral("SM_CMETRICS"));
        EXPECT_EQ(cell(rows, 67 + 45, 2), QStringLiteral("SM_SECURE"));
        EXPECT_EQ(cell(rows, 67 + 45, 3), QStringLiteral("7"));
        EXPECT_EQ(cell(rows, 67 + 64, 2), QStringLiteral("SM_NETWORK"));
        EXPECT_EQ(cell(rows, 67 + 65, 2), QStringLiteral("SM_CLEANBOOT")); // 64 to 66 have no rows
        EXPECT_EQ(cell(rows, 140, 2), QStringLiteral("SM_MOUSEWHEELPRESENT"));
    }
}

TEST(modDebug, LocaleNamesAndIds)
{
    // Known ids map to a language and region name; the id 1147 and 0 both fall through to the
    // bracketed form with the number.
    EXPECT_EQ(GetLocaleName(1033), QStringLiteral("English - United States"));
    EXPECT_EQ(GetLocaleName(2057), QStringLiteral("English - United Kingdom"));
    EXPECT_EQ(GetLocaleName(1044), QString::fromUtf8("Norwegian (Bokm\u00e5l)"));
    EXPECT_EQ(GetLocaleName(58380), QStringLiteral("French - North Africa"));
    EXPECT_EQ(GetLocaleName(1147), QStringLiteral("[UNKNOWN (1147)]"));
    EXPECT_EQ(GetLocaleName(0), QStringLiteral("[UNKNOWN (0)]"));
    {
        test::ScopedLocale locale(QLocale(QLocale::Spanish, QLocale::Spain));
        EXPECT_EQ(GetThreadLocaleID(), 3082);
    }
    {
        test::ScopedLocale locale(QLocale(QLocale::Swahili, QLocale::Kenya));
        // A locale with no id in the table gives 0 rather than an error.
        EXPECT_EQ(GetThreadLocaleID(), 0);
    }
}

// The report replaces an earlier one whole; a folder that cannot be written gives
// one message and false.
TEST(modDebug, CreateSystemReportReplacesAndFailsWithOneMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Injected facts make the file on disk comparable with SystemReportBytes; the reset at the end
    // puts the default provider back.
    SetSystemReportFactsProvider(&fixedReportFacts);
    // CreateSystemReport changes the debug file name to the report's path (checked below), so the
    // earlier name is saved to be restored.
    const QString saved = DebugFileName();
    {
        QString path = dir.filePath(QStringLiteral("report.csv"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is far longer than the report, so a write without truncation would leave a
        // tail of x's that the check below would find.
        old.write(QByteArray(100000, 'x'));
        old.close();
        ASSERT_TRUE(CreateSystemReport(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes, SystemReportBytes(fixedReportFacts()));
        EXPECT_FALSE(bytes.contains("xxx"));
        EXPECT_EQ(DebugFileName(), path);
    }
    {
        // A folder that cannot be written: here a file stands where the folder
        // should be, which stops every user, also an administrator.
        const QString folder = dir.filePath(QStringLiteral("locked"));
        // A plain file where the folder should be makes creating locked/report.csv fail for every
        // user.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString path = folder + QStringLiteral("/report.csv");
        test::ScopedMessageBoxResponder boxes;
        // The responder expects exactly one message box starting with this text; a second box
        // would fail the size check below.
        boxes->Expect(QStringLiteral("Unable to write the system report:"), 1);
        EXPECT_FALSE(CreateSystemReport(path));
        EXPECT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    {
        // An empty path becomes the default in the documents folder.
        QString path;
        // The empty path is filled in by the call, so the test can read where the report went and
        // remove it afterwards.
        ASSERT_TRUE(CreateSystemReport(path));
        EXPECT_EQ(path, DefaultSystemReportPath());
        EXPECT_TRUE(path.endsWith(QStringLiteral("/SV_DBG_SystemReport.csv")));
        EXPECT_TRUE(QFile::remove(path));
    }
    SetSystemReportFactsProvider(nullptr);
    DebugFileName(saved);
}

// A report sweeps the copies that reports killed at their rename left beside
// it; names the user chose beside it stay byte for byte.
TEST(modDebug, AReportSweepsWhatKilledReportsLeftBesideIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetSystemReportFactsProvider(&fixedReportFacts);
    const QString saved = DebugFileName();
    QString path = dir.filePath(QStringLiteral("report.csv"));
    test::SaveLeftovers leftovers;
    // The leftovers are planted before the report runs, so ExpectKeptAndSwept can check what the
    // report's write removed and what it left.
    ASSERT_TRUE(leftovers.Plant(path));
    ASSERT_TRUE(CreateSystemReport(path));
    leftovers.ExpectKeptAndSwept();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), SystemReportBytes(fixedReportFacts()));
    SetSystemReportFactsProvider(nullptr);
    DebugFileName(saved);
}

// Lines outside a report append to the debug file: "-" alone is a separator; a
// link at the name is never written through.
TEST(modDebug, DebugWriteLineAppendsAndRefusesLinks)
{
    // The C locale makes 1.5 come out as "1.5" whatever the machine's locale is.
    test::ScopedLocale locale(QLocale::c());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = DebugFileName();
    const QString path = dir.filePath(QStringLiteral("debug.txt"));
    DebugFileName(path);
    // "-" alone writes a three-column separator of 62 dashes, and the extra value is dropped.
    DebugWriteLine(QStringLiteral("-"), QStringLiteral("ignored"));
    DebugWriteLine(QStringLiteral("--"));
    // A label and three values; the missing values are written as empty quoted fields, which keeps
    // each record at 8 columns behind the two leading empty ones.
    DebugWriteLine(QStringLiteral(" - Name"), 12, 1.5F, QStringLiteral("say \"hi\""));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    // Three records plus the empty piece after the last LF; every record ends in CR, because lines
    // end in CR LF.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith(",,\"" + QByteArray(62, '-') + "\"\r"));
    EXPECT_FALSE(lines[0].contains("ignored"));
    EXPECT_TRUE(lines[1].endsWith(",,\"--\",\"\",\"\",\"\",\"\",\"\"\r"));
    EXPECT_TRUE(lines[2].endsWith(",,\" - Name\",\"12\",\"1.5\",\"say \"\"hi\"\"\",\"\",\"\"\r"));

    const QString target = dir.filePath(QStringLiteral("target.txt"));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("keep");
    t.close();
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    // The debug file name now points through a link to target.txt; the append must leave the
    // target as "keep".
    ASSERT_TRUE(QFile::link(target, link));
    DebugFileName(link);
    DebugWriteLine(QStringLiteral("through the link"));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("keep"));
    DebugFileName(saved);
}

// The machine's own drives: pseudo file systems are left out, the root is there.
TEST(modDebug, MachineDrivesLeaveOutPseudoFileSystems)
{
    // The test only checks which roots appear in the list, not how many drives there are or what
    // details they carry.
    const QList<SystemReportDrive> drives = CollectDrives(200);
    bool root = false;
    for (const SystemReportDrive& d : drives) {
        SCOPED_TRACE(d.Root.toStdString());
        EXPECT_NE(d.Root, QStringLiteral("/proc"));
        EXPECT_NE(d.Root, QStringLiteral("/sys"));
        // At least one entry must have "/" as its root; the loop also fails on any entry rooted at
        // /proc or /sys.
        root = root || d.Root == QStringLiteral("/");
    }
    EXPECT_TRUE(root);
}
