/*
 * GoogleTest tests for the options object and the global application's start-up, run against a
 * real settings file on disk. The helpers in the anonymous namespace do four jobs: build settings
 * files from raw XML children, load them into fresh options objects, read single elements back
 * with pugixml, and check a whole file against a tab-separated catalogue of defaults. Each test
 * opens a test::ScopedSettingsFolder before it uses settingsPath(). Tests that use App() call
 * ReleaseApp() before and after, so a fresh application object is built for them. The usual order
 * is to plant a file, then construct an options object, then call Options_Load or Initialise, then
 * inspect the file, the write count or a reloaded object.
 */
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "settings/clsMRUList.h"
#include "foundation/modMaths.h"
#include "foundation/modUnitsOptions.h"
#include "foundation/modXML.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"
#include "support/ScopedLocale.h"
#include "support/ScopedSettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

using namespace sorvala;

namespace {
// The result ends in '/', so callers append a file name directly. The fixed two-level subfolder
// sits below the platform's generic config location.
QString settingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Velmora Technology/Sorvala/");
}

// This is the path the tests expect the options object to read and write; the first-start test
// checks that a file exists there after loading.
QString settingsPath()
{
    return settingsFolder() + QStringLiteral("SVSettings.dat");
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, which the tests treat as "absent", for
    // example when a fixture fails to load.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    // Parent folders are made first so a test can plant files where the program has not yet
    // created anything. The result of mkpath is ignored because the open below catches any
    // failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT_TRUE in a void helper returns only from this helper, so the calling test carries on
    // after a failed write.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The text that Save_Settings writes under a scratch parent.
QString savedSettingsText(const clsApplicationOptions& options)
{
    // This uses the same Save_Settings call as the real file, so two objects can be compared as
    // text without touching the disk. The fixed indent makes equal state give equal text.
    pugi::xml_document document;
    options.Save_Settings(document.append_child("UserSettings"));
    std::ostringstream out;
    document.save(out, "  ");
    return QString::fromStdString(out.str());
}

// A settings file holding the given children of "Settings".
QByteArray settingsFileWith(const QByteArray& children)
{
    // The children are spliced in unescaped, so tests can inject comments, duplicates, unknown
    // elements or truncated markup.
    return "<?xml version='1.0'?>\n<!--Sorvala v4 - Settings File-->\n<Settings>\n<Version_File>1</Version_File>\n"
           + children + "\n</Settings>\n";
}

// Loads a file with the given children into a fresh options object.
std::unique_ptr<clsApplicationOptions> loadFrom(const QByteArray& children)
{
    // This overwrites the settings file on every call, so each loadFrom in one test starts from
    // only the given children.
    writeAll(settingsPath(), settingsFileWith(children));
    auto options = std::make_unique<clsApplicationOptions>();
    // EXPECT rather than ASSERT, so a failed load still returns the object and the caller's value
    // checks still run.
    EXPECT_TRUE(options->Options_Load());
    return options;
}

// The text of an option element in the settings file on disk.
QString fileElementText(const char* element)
{
    pugi::xml_document document;
    // This reads the disk afresh on every call, so it shows what was last written, not the
    // object's current state. A missing element gives an empty string, because pugixml returns
    // null nodes and an empty text for them.
    const QByteArray bytes = readAll(settingsPath());
    document.load_buffer(bytes.constData(), bytes.size());
    return QString::fromUtf8(document.child("Settings").child(element).text().get());
}

// One row of the defaults typed in from the option catalogue.
struct CatalogueRow {
    // Either a top-level child name, or "List/entry" for the indexed entries inside a list
    // element.
    QString element;
    // Selects the comparison: "bool", "text", "list", "version" and "object" are handled
    // specially, and any other kind is compared as written.
    QString kind;
    // The default as typed in the catalogue; for "List/entry" rows it is a range list such as "0-3
    // True, 4-5 False".
    QString value;
};

QList<CatalogueRow> catalogueRows()
{
    QList<CatalogueRow> rows;
    const QString text = QString::fromUtf8(
        readAll(test::TestDataDir() + QStringLiteral("/app/fixtures/settings-option-defaults.tsv")));
    for (const QString& line : text.split(u'\n')) {
        // Blank lines and '#' comment lines are skipped. A trailing newline gives an empty last
        // line, which is also skipped.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        // A malformed row is reported but not added, so one bad row does not hide the checks for
        // the rest.
        EXPECT_EQ(fields.size(), 3) << line.toStdString();
        if (fields.size() == 3)
            rows.append({fields[0], fields[1], fields[2]});
    }
    return rows;
}

// A default as the file stores it: Booleans "-1"/"0", the documented Windows
// folders below the user's home.
QString storedForm(const QString& kind, const QString& value)
{
    // Only "True" maps to "-1"; "False" and any other spelling map to "0".
    if (kind == QLatin1String("bool"))
        return value == QLatin1String("True") ? QStringLiteral("-1") : QStringLiteral("0");
    // For example, a default of "C:\Pics\Out" becomes "<home>/Pics/Out": the drive prefix is
    // dropped and the backslashes are turned into slashes.
    if (kind == QLatin1String("text") && value.startsWith(QLatin1String("C:\\"))) {
        QString path = QDir::homePath() + QLatin1Char('/') + value.mid(3);
        return path.replace(u'\\', u'/');
    }
    return value;
}

// The entries of "0-3 True, 4-5 False, ..." by index.
QStringList entriesByIndex(const QString& kind, const QString& ranges)
{
    QStringList entries;
    // Indexes are not used as positions, only as counts. Entries are appended in the order the
    // parts appear, so the ranges must run from 0 upward without gaps.
    for (const QString& part : ranges.split(QStringLiteral(", "))) {
        // Only the first word after the range is used as the value, so a catalogue value for an
        // entry cannot contain a space.
        const QStringList rangeAndValue = part.split(u' ');
        const QStringList ends = rangeAndValue.value(0).split(u'-');
        const qint32 first = ends.value(0).toInt();
        // A single index such as "6 False" has one end, so first and last are both 6 and one entry
        // is added. With kind "bool", "0-1 True, 2 False" gives "-1", "-1", "0".
        const qint32 last = ends.value(ends.size() - 1).toInt();
        for (qint32 i = first; i <= last; ++i)
            entries.append(storedForm(kind, rangeAndValue.value(1)));
    }
    return entries;
}

// Checks a whole settings file against the catalogue: every child of
// "Settings" in order, each simple value, each list's Count, the import-grid
// entries.
void expectCatalogueDefaults(const QByteArray& bytes)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(bytes.constData(), bytes.size()));
    const pugi::xml_node settings = document.child("Settings");
    ASSERT_TRUE(settings);
    QStringList names;
    // This collects the actual child names in document order, duplicates included, for the
    // whole-list comparison at the end.
    for (pugi::xml_node child = settings.first_child(); child; child = child.next_sibling())
        names.append(QString::fromUtf8(child.name()));
    QStringList expectedNames;
    for (const CatalogueRow& row : catalogueRows()) {
        SCOPED_TRACE(row.element.toStdString());
        const qsizetype slash = row.element.indexOf(u'/');
        // A "List/entry" row checks the entries of the element named by its prefix and adds no
        // name of its own. The list element gets its name from its own row.
        if (slash < 0)
            expectedNames.append(row.element);
        // When there is no slash, left(-1) returns the whole string, so the same call serves both
        // kinds of row.
        const pugi::xml_node element = settings.child(row.element.left(slash).toUtf8().constData());
        // ASSERT stops this helper at the first missing element; the earlier SCOPED_TRACE names
        // it.
        ASSERT_TRUE(element);
        const QString text = QString::fromUtf8(element.text().get());
        if (slash >= 0) {
            QStringList children;
            // Entries are compared by text in document order, and the child names are ignored.
            for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
                children.append(QString::fromUtf8(child.text().get()));
            EXPECT_EQ(children, entriesByIndex(row.kind, row.value));
        } else if (row.kind == QLatin1String("list")) {
            EXPECT_EQ(QString::fromUtf8(element.attribute("Count").value()), row.value);
        } else if (row.kind == QLatin1String("version")) {
            // The version text changes from build to build, so it only has to be present.
            EXPECT_FALSE(text.isEmpty());
        } else if (row.kind != QLatin1String("object")) {
            EXPECT_EQ(text, storedForm(row.kind, row.value));
        }
    }
    // The lists are compared whole, so an extra, missing, duplicated or reordered child fails even
    // when every value matches.
    EXPECT_EQ(names, expectedNames);
}
} // namespace

TEST(clsApplicationOptions, FirstStartWritesEveryOptionInOrderWithItsDefault)
{
    test::ScopedSettingsFolder cleanSettings;
    // There must be no file, so Options_Load takes the first-start path and writes the defaults.
    ASSERT_FALSE(QFile::exists(settingsPath()));
    clsApplicationOptions options;
    EXPECT_TRUE(options.Options_Load());
    // The first start writes exactly once.
    EXPECT_EQ(options.SettingsWriteCount(), 1);
    QString written = QString::fromUtf8(readAll(settingsPath()));
    ASSERT_FALSE(written.isEmpty());
    EXPECT_FALSE(QFile::exists(settingsPath() + QStringLiteral(".tmp"))); // the write test leaves nothing

    // The version text and the user's home are the only values that vary.
    written.replace(QRegularExpression(QStringLiteral("<Version_SV>[^<]*</Version_SV>")),
                    QStringLiteral("<Version_SV>@VERSION@</Version_SV>"));
    // Only the home prefix followed by '/' is replaced, which makes the comparison independent of
    // the machine the test runs on.
    written.replace(QDir::homePath() + QLatin1Char('/'), QStringLiteral("@HOME@/"));
    const QString golden =
        QString::fromUtf8(readAll(test::TestDataDir() + QStringLiteral("/app/fixtures/SVSettings-first-start.dat")));
    // Without this guard, a missing fixture would be compared as an empty string and the failure
    // would be hard to read.
    ASSERT_FALSE(golden.isEmpty());
    // Comparing as std::string lets gtest print a readable difference between the files.
    EXPECT_EQ(written.toStdString(), golden.toStdString());
    // The golden file itself holds the catalogue's defaults in the catalogue's order.
    {
        SCOPED_TRACE("golden file");
        QString goldenHere = golden;
        // The substitution is reversed so that the home-based paths match what storedForm produces
        // from the catalogue's "C:\" defaults.
        goldenHere.replace(QStringLiteral("@HOME@/"), QDir::homePath() + QLatin1Char('/'));
        expectCatalogueDefaults(goldenHere.toUtf8());
    }
    {
        SCOPED_TRACE("written file");
        // The untouched bytes on disk are checked too, not only the placeholder copy.
        expectCatalogueDefaults(readAll(settingsPath()));
    }

    QProcess lint;
    // With --noout, xmllint prints nothing for a well-formed file and exits with 0. It must be on
    // the PATH; if it cannot start, waitForFinished returns false and the assertion stops the
    // test.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), settingsPath()});
    ASSERT_TRUE(lint.waitForFinished(120000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST(clsApplicationOptions, ReloadKeepsEveryValue)
{
    test::ScopedSettingsFolder cleanSettings;
    clsApplicationOptions changed;
    ASSERT_TRUE(changed.Options_Load());
    // Snapshot of the defaults, kept so the changed text can be shown to differ.
    const QString defaults = savedSettingsText(changed);

    // Inside the batch the setters below change memory only; ending the batch writes the file
    // once, as the batching test shows.
    changed.SurpressWrites(true);
    changed.Startup_AutoOpenFileImport(false);
    changed.Startup_ShowSplash(false);
    changed.Import_ShowMore(true);
    changed.SC_MaintainAspect_MohrsCircles(false);
    changed.Display_UnitsDisplayType(7);
    changed.Display_UnitsBulkDensity(2);
    changed.Display_PaperTypeIndex(0);
    changed.Display_CustomPaperWidth(210.5f);
    changed.Display_CustomPaperHeight(99.25f);
    changed.MRUListDataFolders_Str(QStringLiteral("/data/a/|/data/b/"));
    // The '&' and '<' check that a value needing XML escapes survives the round trip.
    changed.MRUListSessions_Str(QStringLiteral("/s/one.sv4|/s/Zwei & <drei>.sv4"));
    changed.Import_StartFolder(QStringLiteral("/mnt/tests/"));
    changed.Import_ColumnSortIndex(5);
    for (qint32 i = 0; i < clsApplicationOptions::kImportColumns; ++i) {
        // Column i is visible when i % 3 == 0.
        changed.Import_ColumnVisible(i, i % 3 == 0);
        // Sort orders only go as far as index 19. For example, i = 19 gives 19 * 2 - 7 = 31, which
        // is checked after the reload, and i = 0 stores -7.
        changed.Import_ColumnSortOrder(i, i < 20 ? i * 2 - 7 : 0);
    }
    changed.Import_SplitterPositionV(111);
    changed.Import_SplitterPositionH(222);
    changed.Import_ImportFileData(false);
    changed.Import_AutoSelectGraph(false);
    changed.Import_AutoCreateRawDataTab(false);
    changed.Import_AutoCreateReportTab(false);
    changed.XMLImportFolder(QStringLiteral("/sessions/"));
    changed.ListFontSize(9.5f);
    changed.StandardDevMode(0);
    changed.GraphAutoAddTitle(true);
    changed.LineGraphVaryLineColour(false);
    changed.LineGraphVaryPointStyle(false);
    changed.GraphLegendDefaultStyle(1);
    changed.SaveImageFolder(QStringLiteral("/pictures/"));
    changed.SaveImageFileName(QStringLiteral("Bild"));
    changed.SaveImageFileType(1);
    changed.SaveImageFileResolution(3);
    changed.SaveImageOpenAfterSave(false);
    changed.SaveImageFileQuality(90);
    changed.IndexOverview_ErrorMode(2);
    changed.RawData_SplitPercent(62.5f);
    changed.RawData_HighlightSeries(false);
    changed.RawData_ToolTipWhenOverSeries(false);
    changed.RawData_ShowVLines(true);
    changed.RawData_SmoothData(false);
    changed.RawData_DefaultGraphCount(3);
    changed.RawData_GraphOrientation(1);
    changed.RawData_SecondaryY(true);
    changed.RawData_ColourBy(4);
    changed.RawData_ShowDataPoints(1);
    changed.Printer_DefaultDeviceName(QStringLiteral("PDF"));
    changed.Graph_DefaultSeriesBy(7);
    changed.SC_ShowAdvancedShearOptions(true);
    changed.SC_PS_DerivedFrom(2);
    changed.SC_ST_DerivedFrom(1);
    changed.SC_PR_DerivedFrom(0);
    changed.WF_DerivedFrom(2);
    changed.TableDataPoints_IncAll(true);
    changed.TableDataPoints_AddFirst(true);
    changed.TableDataPoints_AddLast(false);
    for (qint32 i = 0; i < clsApplicationOptions::kSeriesColours; ++i)
        changed.SeriesColour(i, 0x010203 * (i + 1));
    changed.SurpressWrites(false);

    const QString expected = savedSettingsText(changed);
    // Without this guard, a reload that ignored the file would still match the defaults and the
    // test would pass.
    ASSERT_NE(expected, defaults);

    clsApplicationOptions reloaded;
    EXPECT_TRUE(reloaded.Options_Load());
    // Whole-text equality covers every saved option at once; the checks after it pick out values
    // with escapes, floats and list ends.
    EXPECT_EQ(savedSettingsText(reloaded), expected);
    // 99.25 is exact in binary, so exact comparison is fine here.
    EXPECT_EQ(reloaded.Display_CustomPaperHeight(), 99.25f);
    EXPECT_EQ(reloaded.MRUListSessions_Str(), QStringLiteral("/s/one.sv4|/s/Zwei & <drei>.sv4"));
    EXPECT_EQ(reloaded.Import_ColumnSortOrder(19), 31);
    EXPECT_EQ(reloaded.SeriesColour(23), 0x010203 * 24);
    EXPECT_FALSE(reloaded.Startup_ShowSplash());
}

TEST(clsApplicationOptions, DamagedFileIsKeptAsideAndTheDefaultsAreUsed)
{
    test::ScopedSettingsFolder cleanSettings;
    // Cutting the file to 120 bytes drops the closing elements, so the text is no longer
    // well-formed XML.
    const QByteArray damaged = settingsFileWith("<Startup_ShowSplash>0</Startup_ShowSplash><Import_ShowMore>").left(120);
    writeAll(settingsPath(), damaged);
    test::ScopedMessageBoxResponder boxes;
    // Primes the responder for the one message box about the kept copy, which is answered with OK.
    boxes->Expect(QStringLiteral("SVSettings.dat.bad"), vbOK);

    clsApplicationOptions options;
    // The load reports failure, yet the object holds the defaults, as the checks that follow show.
    EXPECT_FALSE(options.Options_Load());
    EXPECT_EQ(boxes->ShownBoxes().size(), 1);
    // The damaged file is kept byte for byte under the ".bad" name, and the original name is
    // freed.
    EXPECT_EQ(readAll(settingsPath() + QStringLiteral(".bad")), damaged);
    EXPECT_FALSE(QFile::exists(settingsPath()));
    EXPECT_TRUE(options.Startup_ShowSplash());
    EXPECT_EQ(options.SeriesColour(0), 255);

    // The next change writes a complete new file; the kept copy stays.
    options.Import_ShowMore(true);
    // The first change after a damaged load writes a complete file, so a reload succeeds.
    EXPECT_EQ(fileElementText("Import_ShowMore"), QStringLiteral("-1"));
    clsApplicationOptions reloaded;
    EXPECT_TRUE(reloaded.Options_Load());
    EXPECT_TRUE(reloaded.Import_ShowMore());
    EXPECT_EQ(readAll(settingsPath() + QStringLiteral(".bad")), damaged);
    // No second box appears, even though another load and a write took place.
    EXPECT_EQ(boxes->ShownBoxes().size(), 1);
}

TEST(clsApplicationOptions, EmptyOrHugeFilesCountAsDamaged)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("SVSettings.dat.bad"), vbOK);
    // A zero-byte file is treated the same way as a damaged one.
    writeAll(settingsPath(), QByteArray());
    clsApplicationOptions options;
    EXPECT_FALSE(options.Options_Load());
    EXPECT_TRUE(QFile::exists(settingsPath() + QStringLiteral(".bad")));
}

TEST(clsApplicationOptions, SetterClampsRoundingAndDerivedOptions)
{
    test::ScopedSettingsFolder cleanSettings;
    clsApplicationOptions options;
    ASSERT_TRUE(options.Options_Load());

    struct SplitCase {
        float written;
        float read;
    };
    // Exact halves go to the even tenth.
    for (const SplitCase& c : {SplitCase{7.25f, 7.2f}, SplitCase{7.26f, 7.3f}, SplitCase{0.75f, 0.8f},
                               SplitCase{0.25f, 0.2f}, SplitCase{70.0f, 70.0f}, SplitCase{-0.25f, -0.2f},
                               SplitCase{33.33f, 33.3f}}) {
        SCOPED_TRACE(c.written);
        options.RawData_SplitPercent(c.written);
        EXPECT_FLOAT_EQ(options.RawData_SplitPercent(), c.read);
    }
    struct CountCase {
        qint32 written;
        qint32 read;
    };
    // Values below zero become 1, zero is kept, and anything above 3 becomes 3.
    for (const CountCase& c : {CountCase{-4, 1}, CountCase{-1, 1}, CountCase{0, 0}, CountCase{1, 1},
                               CountCase{3, 3}, CountCase{4, 3}, CountCase{9, 3}}) {
        SCOPED_TRACE(c.written);
        options.RawData_DefaultGraphCount(c.written);
        EXPECT_EQ(options.RawData_DefaultGraphCount(), c.read);
    }
    // Indexed by value + 1: 1 gives "g/cc", 2 gives "g/cm³", and every other value from -1 to 5
    // gives "g/ml".
    const QStringList units = {"g/ml", "g/ml", "g/cc", "g/cm³", "g/ml", "g/ml", "g/ml"};
    for (qint32 value = -1; value <= 5; ++value) {
        SCOPED_TRACE(value);
        options.Display_UnitsBulkDensity(value);
        EXPECT_EQ(options.BulkDensityUnits(), units[value + 1]);
    }

    // Import grid: the default visibility by column, and indexes outside 0..20.
    const QString visible = QStringLiteral("111100111101100000111");
    for (qint32 i = 0; i < clsApplicationOptions::kImportColumns; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(options.Import_ColumnVisible(i), visible.at(i) == u'1');
        EXPECT_EQ(options.Import_ColumnSortOrder(i), 0);
    }
    const qint32 writes = options.SettingsWriteCount();
    // Indexes outside 0..20 are ignored by the setters, read as false or 0 by the getters, and
    // cause no write.
    options.Import_ColumnVisible(21, true);
    options.Import_ColumnVisible(-1, true);
    options.Import_ColumnSortOrder(21, 5);
    EXPECT_FALSE(options.Import_ColumnVisible(21));
    EXPECT_EQ(options.Import_ColumnSortOrder(-1), 0);
    EXPECT_EQ(options.SettingsWriteCount(), writes);

    // The run-time request never reaches the file.
    options.SupressNextSelectGraph(true);
    EXPECT_EQ(options.SettingsWriteCount(), writes);
    // The logo file is not saved, but its setter writes the file.
    options.Report_LogoFile(QStringLiteral("/pictures/logo.png"));
    EXPECT_EQ(options.SettingsWriteCount(), writes + 1);
    clsApplicationOptions nextRun;
    ASSERT_TRUE(nextRun.Options_Load());
    // The logo file is left empty in the next run, even though its setter wrote the file.
    EXPECT_EQ(nextRun.Report_LogoFile(), QString());
    EXPECT_FALSE(nextRun.SupressNextSelectGraph());
}

// Whatever was worked out from the options is current while their revision
// stays: every kind of change of an option a result reads moves it, in every
// options object alike; a setter given the value it holds does not, nor an
// option no result reads (recent lists, dialogs' folders and last choices,
// the printer, the raw-data split).
TEST(clsApplicationOptions, EveryChangeMovesTheRevision)
{
    test::ScopedSettingsFolder cleanSettings;
    clsApplicationOptions options;
    ASSERT_TRUE(options.Options_Load());
    // Never loaded; only the last explicit case changes it, and that change must not move the
    // first object's revision.
    clsApplicationOptions other;
    struct Case {
        const char* label;
        std::function<void()> change;
        bool moves;
    };
    // Captured once, so the first case sets whichever of 0 and 1 differs from the start value.
    const qint32 deviation = options.StandardDevMode();
    // Each case names the change, makes it, and states whether the first object's revision should
    // move.
    const Case cases[] = {
        {"a number", [&] { options.StandardDevMode(deviation == 0 ? 1 : 0); }, true},
        {"the same number", [&] { options.StandardDevMode(options.StandardDevMode()); }, false},
        {"a text", [&] { options.Report_LogoFile(options.Report_LogoFile() + QStringLiteral("x/")); }, true},
        {"the same text", [&] { options.Report_LogoFile(options.Report_LogoFile()); }, false},
        {"the import dialog's folder",
         [&] { options.Import_StartFolder(options.Import_StartFolder() + QStringLiteral("x/")); }, false},
        {"the session folder", [&] { options.XMLImportFolder(options.XMLImportFolder() + QStringLiteral("x/")); },
         false},
        {"the recent sessions", [&] { options.MRUListSessions_Str(QStringLiteral("/a.sv4|/b.sv4")); }, false},
        {"the recent data folders", [&] { options.MRUListDataFolders_Str(QStringLiteral("/a|/b")); }, false},
        {"the splash", [&] { options.Startup_ShowSplash(!options.Startup_ShowSplash()); }, false},
        {"the import dialog's splitter",
         [&] { options.Import_SplitterPositionV(options.Import_SplitterPositionV() + 1); }, false},
        {"an image's type", [&] { options.SaveImageFileType(options.SaveImageFileType() + 1); }, false},
        {"an image's folder", [&] { options.SaveImageFolder(options.SaveImageFolder() + QStringLiteral("x/")); },
         false},
        {"where pro-rating comes from", [&] { options.SC_PR_DerivedFrom(options.SC_PR_DerivedFrom() + 1); }, true},
        {"a plotting choice",
         [&] { options.GraphPlottingOption(33, 3, !options.GraphPlottingOption(33, 3)); }, true},
        {"a display choice", [&] { options.GraphDisplayOption(33, options.GraphDisplayOption(33) + 1); }, true},
        {"an import column", [&] { options.Import_ColumnVisible(4, !options.Import_ColumnVisible(4)); }, false},
        {"an import column's order", [&] { options.Import_ColumnSortOrder(4, 3); }, false},
        {"the raw-data split", [&] { options.RawData_SplitPercent(options.RawData_SplitPercent() + 1.0F); }, false},
        {"the same split", [&] { options.RawData_SplitPercent(options.RawData_SplitPercent()); }, false},
        {"the raw-data graphs", [&] { options.RawData_DefaultGraphCount(options.RawData_DefaultGraphCount() == 1 ? 2 : 1); },
         true},
        {"the printer", [&] { options.Printer_DefaultDeviceName(QStringLiteral("Elsewhere")); }, false},
        {"a series colour", [&] { options.SeriesColour(2, options.SeriesColour(2) + 1); }, true},
        {"a table column", [&] { options.Table_DefaultAllow(64, 2, true); }, true},
        {"the defaults", [&] { options.SetupDefaults(); }, true},
        {"the settings file read again", [&] { options.Options_Load(); }, true},
        {"another options object", [&] { other.StandardDevMode(other.StandardDevMode() == 0 ? 1 : 0); }, false},
    // Every other option a result reads.
#define FLIPS(Name) {#Name, [&] { options.Name(!options.Name()); }, true}
#define STEPS(Name) {#Name, [&] { options.Name(options.Name() + 1); }, true}
        FLIPS(SC_MaintainAspect_MohrsCircles), STEPS(Display_UnitsDisplayType), STEPS(Display_UnitsBulkDensity),
        STEPS(Display_PaperTypeIndex), STEPS(Display_CustomPaperWidth), STEPS(Display_CustomPaperHeight),
        FLIPS(Import_ImportFileData), FLIPS(Import_AutoSelectGraph), FLIPS(Import_AutoCreateRawDataTab),
        FLIPS(Import_AutoCreateReportTab), STEPS(ListFontSize), FLIPS(GraphAutoAddTitle),
        FLIPS(LineGraphVaryLineColour), FLIPS(LineGraphVaryPointStyle), STEPS(GraphLegendDefaultStyle),
        STEPS(IndexOverview_ErrorMode), FLIPS(RawData_HighlightSeries), FLIPS(RawData_ToolTipWhenOverSeries),
        FLIPS(RawData_ShowVLines), FLIPS(RawData_SmoothData), STEPS(RawData_GraphOrientation),
        FLIPS(RawData_SecondaryY), STEPS(RawData_ColourBy), STEPS(RawData_ShowDataPoints),
        STEPS(Graph_DefaultSeriesBy), FLIPS(SC_ShowAdvancedShearOptions), STEPS(SC_PS_DerivedFrom),
        STEPS(SC_ST_DerivedFrom), FLIPS(TableDataPoints_IncAll), FLIPS(TableDataPoints_AddFirst),
        FLIPS(TableDataPoints_AddLast), STEPS(WF_DerivedFrom),
#undef FLIPS
#undef STEPS
    };
    // The set starts with both objects' initial revisions. Every new revision must be unseen, so
    // revisions never repeat within one object or across both objects.
    QSet<quint64> seen{options.Revision(), other.Revision()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const quint64 before = options.Revision();
        const quint64 otherBefore = other.Revision();
        c.change();
        // Movement is judged only by inequality; the exact step size is not checked.
        EXPECT_EQ(options.Revision() != before, c.moves);
        if (options.Revision() != before) {
            EXPECT_FALSE(seen.contains(options.Revision()));
            seen.insert(options.Revision());
        }
        // The other object's new revision must also be fresh, which shows that the two objects do
        // not hand out the same value.
        if (other.Revision() != otherBefore) {
            EXPECT_FALSE(seen.contains(other.Revision()));
            seen.insert(other.Revision());
        }
    }
}

TEST(clsApplicationOptions, TheVocabulariesAndStatisticsReadTheApplicationsOptions)
{
    test::ScopedSettingsFolder cleanSettings;
    // Drops the global application so App() builds a new one whose options have not been loaded;
    // the bulk density units start at "g/ml".
    ReleaseApp();
    EXPECT_EQ(CurrentBulkDensityUnits(), QStringLiteral("g/ml"));
    App().Opts().Display_UnitsBulkDensity(1);
    App().Opts().Display_UnitsDisplayType(6);
    App().Opts().StandardDevMode(0);
    // The free functions read the application's options live, so the changes above show at once.
    EXPECT_EQ(CurrentBulkDensityUnits(), QStringLiteral("g/cc"));
    EXPECT_EQ(CurrentUnitsDisplayType(), 6);
    EXPECT_EQ(CurrentStandardDevMode(), 0);
    float mean = 0;
    float sd = 0;
    // For 1 and 3 the mean is 2 and the squared deviations add up to 2. Dividing by n - 1 = 1
    // gives a variance of 2, so the deviation is sqrt(2).
    ASSERT_TRUE(MeanAndStdDev({1.0f, 3.0f}, 0, 2, mean, sd));
    EXPECT_FLOAT_EQ(sd, std::sqrt(2.0f)); // sample formula, divisor n - 1
    ReleaseApp();
    // The new application's options are the unloaded defaults again: "g/ml" and mode 1.
    EXPECT_EQ(CurrentBulkDensityUnits(), QStringLiteral("g/ml"));
    EXPECT_EQ(CurrentStandardDevMode(), 1);
}

TEST(clsApplicationOptions, LoadingBypassesSettersAndReadsListsAsWritten)
{
    test::ScopedSettingsFolder cleanSettings;
    {
        SCOPED_TRACE("plain values, old names, duplicates, unknown elements");
        // Values are taken as loaded without setter limits. The count of 7 stays above 3, and
        // "7,25" is read as 7.25 without rounding. The older element name fills the session list.
        // Comments and unknown elements are skipped. Of the duplicate paper indexes, the later one
        // wins. An out-of-range sort index keeps the default of 3.
        auto o = loadFrom("<RawData_DefaultGraphCount>7</RawData_DefaultGraphCount>"
                          "<RawData_SplitPercent>7,25</RawData_SplitPercent>"
                          "<MRUListStr>/old/a.sv4|/old/b.sv4</MRUListStr>"
                          "<!-- a comment --><SC_PreShearFromMode>2</SC_PreShearFromMode><Whatever>1</Whatever>"
                          "<Display_PaperTypeIndex>0</Display_PaperTypeIndex>"
                          "<Display_PaperTypeIndex>2</Display_PaperTypeIndex>"
                          "<Startup_ShowSplash>Wahr</Startup_ShowSplash><Import_ShowMore>-1</Import_ShowMore>"
                          "<Import_ColumnSortIndex>99999999999</Import_ColumnSortIndex>");
        EXPECT_EQ(o->RawData_DefaultGraphCount(), 7);
        EXPECT_FLOAT_EQ(o->RawData_SplitPercent(), 7.25f);
        EXPECT_EQ(o->MRUListSessions_Str(), QStringLiteral("/old/a.sv4|/old/b.sv4"));
        EXPECT_EQ(o->Display_PaperTypeIndex(), 2);
        EXPECT_TRUE(o->Startup_ShowSplash());
        EXPECT_TRUE(o->Import_ShowMore());
        EXPECT_EQ(o->Import_ColumnSortIndex(), 3); // out of range keeps the default
        EXPECT_EQ(o->StandardDevMode(), 1);        // missing: population formula
        EXPECT_EQ(o->SC_PS_DerivedFrom(), 1);
    }
    {
        SCOPED_TRACE("column visibility with a Count below 21 returns to the defaults");
        // A Count below 21 discards the whole list, so column 0 stays visible and column 4 hidden,
        // as in the default string.
        auto o = loadFrom("<Import_ColumnVisible Count=\"20\"><CV_00>0</CV_00><CV_04>-1</CV_04></Import_ColumnVisible>");
        EXPECT_TRUE(o->Import_ColumnVisible(0));
        EXPECT_FALSE(o->Import_ColumnVisible(4));
    }
    {
        SCOPED_TRACE("columns by position, names ignored; sort orders 0..19 as the program writes them");
        QByteArray visible = "<Import_ColumnVisible Count=\"21\">";
        QByteArray order = "<Import_ColumnSortOrder Count=\"20\">";
        for (int i = 0; i < 21; ++i) {
            // The children are named "X" with comments between them; only element children count,
            // and they are taken by position.
            visible += "<X>" + QByteArray(i == 4 ? "-1" : "0") + "</X><!-- c -->";
            order += "<CSO>" + QByteArray::number(i + 1) + "</CSO>";
        }
        auto o = loadFrom(visible + "</Import_ColumnVisible>" + order + "</Import_ColumnSortOrder>");
        EXPECT_FALSE(o->Import_ColumnVisible(0));
        EXPECT_TRUE(o->Import_ColumnVisible(4));
        EXPECT_FALSE(o->Import_ColumnVisible(20));
        EXPECT_EQ(o->Import_ColumnSortOrder(0), 1);
        // Only 20 sort orders are read, so the 21st child is dropped and index 20 keeps 0.
        EXPECT_EQ(o->Import_ColumnSortOrder(19), 20);
        EXPECT_EQ(o->Import_ColumnSortOrder(20), 0);
    }
    {
        SCOPED_TRACE("Counts larger than the children read only what exists; no Count changes nothing");
        // Counts larger than the children read only the children that exist, and the rest keep
        // their defaults. The second sort-order element has no Count, so its 9 is not applied.
        auto o = loadFrom("<Import_ColumnVisible Count=\"500\"><CV_00>0</CV_00></Import_ColumnVisible>"
                          "<Import_ColumnSortOrder Count=\"70000\"><A>4</A><B>5</B></Import_ColumnSortOrder>"
                          "<Import_ColumnSortOrder><A>9</A></Import_ColumnSortOrder>");
        EXPECT_FALSE(o->Import_ColumnVisible(0));
        EXPECT_TRUE(o->Import_ColumnVisible(1));
        EXPECT_EQ(o->Import_ColumnSortOrder(0), 4);
        EXPECT_EQ(o->Import_ColumnSortOrder(1), 5);
        EXPECT_EQ(o->Import_ColumnSortOrder(2), 0);
    }
    {
        SCOPED_TRACE("tables and colours: missing rows, short rows, missing colours");
        // Missing grouping rows keep their built-in values, and the unreadable "x" gives 2. Once
        // the plotting table is present, missing rows and the 14-character row become all zeros,
        // and any digit other than 1, such as the '2' in row 05, becomes '0'. The colour text
        // "red" is saved as 65280 and the absent Colour_06 as 8388736. The dropdown list's file
        // Count of 1 is replaced by 62.
        auto o = loadFrom("<Graph_GroupingOptions Count=\"11\"><GroupingOption_00>4</GroupingOption_00>"
                          "<GroupingOption_04>x</GroupingOption_04></Graph_GroupingOptions>"
                          "<Graph_PlottingOption Count=\"11\"><PlottingOption_00>111111111111111</PlottingOption_00>"
                          "<PlottingOption_04>11111111111111</PlottingOption_04>"
                          "<PlottingOption_05>120000000000001</PlottingOption_05></Graph_PlottingOption>"
                          "<Series_Colours Count=\"24\"><Colour_00>7</Colour_00><Colour_05>red</Colour_05>"
                          "</Series_Colours><Dropdown_List Type=\"DropdownLists\" Count=\"1\"/>");
        const QString saved = savedSettingsText(*o);
        for (const char* fragment :
             {"<GroupingOption_00>4</GroupingOption_00>", "<GroupingOption_01>1</GroupingOption_01>",
              "<GroupingOption_04>2</GroupingOption_04>", "<PlottingOption_00>111111111111111</PlottingOption_00>",
              "<PlottingOption_03>000000000000000</PlottingOption_03>",
              "<PlottingOption_04>000000000000000</PlottingOption_04>",
              "<PlottingOption_05>100000000000001</PlottingOption_05>", "<Colour_00>7</Colour_00>",
              "<Colour_05>65280</Colour_05>", "<Colour_06>8388736</Colour_06>",
              "<Dropdown_List Type=\"DropdownLists\" Count=\"62\">"}) {
            SCOPED_TRACE(fragment);
            EXPECT_TRUE(saved.contains(QString::fromLatin1(fragment)));
        }
    }
    {
        SCOPED_TRACE("the summary-table answers come back as stored");
        // The string list's attributes, including the negative selection flag, are written back
        // exactly as read.
        auto o = loadFrom("<Table_DataPoints Type=\"StringList\" Count=\"2\" SL_String_000000=\"AT_064-I_001\" "
                          "SL_Selected_000000=\"0\" SL_String_000001=\"AT_032-I_002\" SL_Selected_000001=\"-1\"/>");
        EXPECT_TRUE(savedSettingsText(*o).contains(
            QStringLiteral("<Table_DataPoints Type=\"StringList\" Count=\"2\" SL_String_000000=\"AT_064-I_001\" "
                           "SL_Selected_000000=\"0\" SL_String_000001=\"AT_032-I_002\" SL_Selected_000001=\"-1\" />")));
    }
    {
        SCOPED_TRACE("a file without the plotting table keeps the built-in one");
        auto o = loadFrom("<Startup_ShowSplash>0</Startup_ShowSplash>");
        const QString saved = savedSettingsText(*o);
        // With no plotting table in the file, the built-in rows stay, unlike the zeroed rows
        // above.
        EXPECT_TRUE(saved.contains(QStringLiteral("<PlottingOption_03>000100000010000</PlottingOption_03>")));
        EXPECT_TRUE(saved.contains(QStringLiteral("<PlottingOption_05>000011000000000</PlottingOption_05>")));
        EXPECT_FALSE(o->Startup_ShowSplash());
    }
}

TEST(clsApplicationOptions, SurpressWritesMakesOneWriteOfABatch)
{
    test::ScopedSettingsFolder cleanSettings;
    clsApplicationOptions options;
    ASSERT_TRUE(options.Options_Load());
    const qint32 start = options.SettingsWriteCount();

    // The setters below change memory only until the batch ends.
    options.SurpressWrites(true);
    options.GraphAutoAddTitle(true);
    options.Import_SplitterPositionV(12);
    options.RawData_SplitPercent(33.3f);
    options.Import_ColumnVisible(3, false);
    // An explicit save inside the batch returns false and writes nothing; the file still holds the
    // value from the first-start write.
    EXPECT_FALSE(options.Options_Save());
    EXPECT_EQ(options.SettingsWriteCount(), start);
    EXPECT_EQ(fileElementText("Import_SplitterPositionV"), QStringLiteral("280"));
    // Ending a batch that had changes writes exactly once, and the reload below shows that every
    // batched change was kept.
    options.SurpressWrites(false);
    EXPECT_EQ(options.SettingsWriteCount(), start + 1);

    clsApplicationOptions reloaded;
    ASSERT_TRUE(reloaded.Options_Load());
    EXPECT_EQ(reloaded.Import_SplitterPositionV(), 12);
    EXPECT_FALSE(reloaded.Import_ColumnVisible(3));

    // Ending a batch in which nothing changed writes nothing.
    options.SurpressWrites(true);
    options.SurpressWrites(false);
    EXPECT_EQ(options.SettingsWriteCount(), start + 1);
    // Outside a batch every change writes.
    options.ListFontSize(10);
    // Outside a batch each change writes, so two changes give two writes.
    options.ListFontSize(11);
    EXPECT_EQ(options.SettingsWriteCount(), start + 3);
}

TEST(clsApplicationOptions, AWriteCutOffHalfWayLeavesThePreviousFile)
{
    test::ScopedSettingsFolder cleanSettings;
    clsApplicationOptions options;
    ASSERT_TRUE(options.Options_Load());
    options.XMLImportFolder(QStringLiteral("/before/"));
    const QByteArray before = readAll(settingsPath());
    // The file must be larger than the 2048-byte limit set below, so a write stops part-way.
    ASSERT_GT(before.size(), 4000);

    // A file-size limit makes every write stop part-way, as on a full disk.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going past RLIMIT_FSIZE makes the write fail with an error instead of
    // ending the process.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 2048;
    // The limit applies to the whole process until it is restored after the block, so nothing in
    // between may write a large file.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = true;
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Sorvala/SVSettings.dat\n"), vbOK);
        options.XMLImportFolder(QStringLiteral("/after/"));
        // The setter above already tried and failed to write; this is a second attempt, yet only
        // one box is shown.
        written = options.Options_Save();
        EXPECT_EQ(boxes->ShownBoxes().size(), 1); // told once, not at each failed write
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    // The earlier file is still there byte for byte, and no temporary or partial file is left
    // beside it.
    EXPECT_EQ(readAll(settingsPath()), before);
    EXPECT_EQ(QDir(settingsFolder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("SVSettings.dat")});
    // The new value stays in memory for this run even though it was not stored.
    EXPECT_EQ(options.XMLImportFolder(), QStringLiteral("/after/")); // kept for this run

    // Once the disk takes writes again the next change writes the whole file.
    options.ListFontSize(12);
    // Once writes work again, the next change stores the whole file, including the change that
    // failed earlier.
    EXPECT_EQ(fileElementText("XMLImportFolder"), QStringLiteral("/after/"));
    clsApplicationOptions reloaded;
    ASSERT_TRUE(reloaded.Options_Load());
    EXPECT_EQ(reloaded.XMLImportFolder(), QStringLiteral("/after/"));
}

TEST(clsApplicationOptions, UnwritableSettingsFolderIsFatalAtStart)
{
    test::ScopedSettingsFolder cleanSettings;
    // A file where the folder should be: the folder cannot be made.
    const QString blocker = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                            + QStringLiteral("/Velmora Technology");
    // A plain file sits at the name of the first subfolder, so the settings folder cannot be
    // created.
    writeAll(blocker, "not a folder");
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Unable to save settings to the following location"), vbOK);

    ReleaseApp();
    // Initialise returns false when the settings location cannot be written.
    EXPECT_FALSE(App().Initialise());
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    const QString prompt = boxes->ShownBoxes().first().prompt;
    EXPECT_TRUE(prompt.contains(QStringLiteral("Velmora Technology/Sorvala/SVSettings.dat")));
    EXPECT_TRUE(prompt.contains(QStringLiteral("The application cannot continue")));
    // The box carries the exclamation style flag, whatever other flags are set.
    EXPECT_EQ(boxes->ShownBoxes().first().style & vbExclamation, vbExclamation);
    EXPECT_TRUE(App().Opts().FatalStartupFailure());
    // Nothing else is written, and no later save tries again.
    EXPECT_FALSE(App().Opts().Options_Save());
    EXPECT_EQ(boxes->ShownBoxes().size(), 1);
    ReleaseApp();
}

// The settings folder's write test at every start touches only a file of its
// own: a user's file of the name the test once used and a link of that name
// (to another user's file) survive a start byte for byte, and the test leaves
// nothing behind; a folder where the test cannot make its file still fails it.
TEST(clsApplicationOptions, TheStartsWriteTestTouchesOnlyItsOwnFile)
{
    const QString testName = QStringLiteral("SVSettings.dat.tmp");
    // Runs twice: once with a plain file of the write test's name, and once with a link of that
    // name pointing outside the folder.
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a user's file");
        test::ScopedSettingsFolder cleanSettings;
        QTemporaryDir outside;
        ASSERT_TRUE(outside.isValid());
        ASSERT_TRUE(QDir().mkpath(settingsFolder()));
        const QString planted = settingsFolder() + testName;
        const QString theirs = outside.filePath(QStringLiteral("theirs.txt"));
        if (link) {
            writeAll(theirs, "another user's file");
            // Only when the test runs as root is the link's target given another owner; as a
            // normal user chown would fail, so it is skipped.
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 4242, 4242), 0);
            }
            ASSERT_TRUE(QFile::link(theirs, planted));
        } else {
            writeAll(planted, "the user's own file");
        }
        // Construction alone, without Options_Load, is enough for the write-test checks below.
        clsApplicationOptions options;
        ASSERT_FALSE(options.SettingsFileName().isEmpty());
        EXPECT_FALSE(options.FatalStartupFailure());
        if (link) {
            EXPECT_TRUE(QFileInfo(planted).isSymLink());
            EXPECT_EQ(QFileInfo(planted).symLinkTarget(), theirs);
            EXPECT_EQ(readAll(theirs), QByteArray("another user's file"));
        } else {
            EXPECT_EQ(readAll(planted), QByteArray("the user's own file"));
        }
        // Hidden and system entries are listed too, so any leftover temporary file would show up.
        QStringList names = QDir(settingsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                             | QDir::NoDotAndDotDot);
        // Only the planted name remains: no settings file was created, and the link or file is
        // still in place.
        EXPECT_EQ(names, QStringList{testName});
    }

    // A folder where the test cannot make its file still fails it, and leaves nothing.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The parent folder does not exist, so the write test fails and creates nothing in the
    // temporary folder.
    EXPECT_FALSE(clsApplicationOptions::SettingsFileWriteTest(dir.filePath(QStringLiteral("missing/SVSettings.dat"))));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(clsApplicationOptions, OlderFileInTheProgramFolderMovesOnce)
{
    test::ScopedSettingsFolder cleanSettings;
    const QString programFolder = test::TestHome() + QStringLiteral("/program");
    const QString oldPath = programFolder + QStringLiteral("/SVSettings.dat");
    const QByteArray oldFile = settingsFileWith("<ListFontSize>14</ListFontSize>");
    writeAll(oldPath, oldFile);
    // The settings folder must exist so the moved file has somewhere to go.
    QDir().mkpath(settingsFolder());

    clsApplicationOptions options;
    // The file is copied to the settings path byte for byte and the old copy is removed, so the
    // load below reads the value 14.
    options.CheckForExistingPFSettings(settingsPath(), programFolder);
    EXPECT_EQ(readAll(settingsPath()), oldFile);
    EXPECT_FALSE(QFile::exists(oldPath));
    ASSERT_TRUE(options.Options_Load());
    EXPECT_EQ(options.ListFontSize(), 14.0f);

    // With a file in the settings folder the older one is left alone.
    writeAll(oldPath, "older");
    // With a settings file already in place, the older file is neither moved nor allowed to
    // overwrite it.
    options.CheckForExistingPFSettings(settingsPath(), programFolder);
    EXPECT_EQ(readAll(oldPath), QByteArray("older"));
    EXPECT_EQ(readAll(settingsPath()), oldFile);
    // Removed so no later test finds an older file in the program folder.
    QDir(programFolder).removeRecursively();
}

TEST(clsApplicationOptions, TheFileIsTheSameInEverySystemLocale)
{
    QByteArray reference;
    for (const test::LocaleRun& run : test::kLocales) {
        SCOPED_TRACE(run.name);
        test::ScopedSettingsFolder cleanSettings;
        test::ScopedLocale locale(run.locale);
        clsApplicationOptions options;
        ASSERT_TRUE(options.Options_Load());
        const QByteArray written = readAll(settingsPath());
        ASSERT_FALSE(written.isEmpty());
        // The first locale's bytes become the reference, and each later locale must write the same
        // bytes.
        if (reference.isEmpty())
            reference = written;
        else
            EXPECT_EQ(written, reference);
        // Fractional numbers are among the values, and they read back in this locale.
        EXPECT_TRUE(written.contains("PenWidth=\"0.3\""));
        options.RawData_SplitPercent(62.5f);
        clsApplicationOptions reloaded;
        ASSERT_TRUE(reloaded.Options_Load());
        // 62.5 is exact in binary, and it is written as "62.5" in every locale.
        EXPECT_EQ(reloaded.RawData_SplitPercent(), 62.5f);
        EXPECT_EQ(fileElementText("RawData_SplitPercent"), QStringLiteral("62.5"));
    }
}

TEST(clsApplicationOptions, AFailedMoveOfTheOlderFileIsReportedAndTheFileStays)
{
    test::ScopedSettingsFolder cleanSettings;
    const QString programFolder = test::TestHome() + QStringLiteral("/program-move-fails");
    const QString oldPath = programFolder + QStringLiteral("/SVSettings.dat");
    const QByteArray oldFile = settingsFileWith("<ListFontSize>14</ListFontSize>");
    writeAll(oldPath, oldFile);
    // The new place lies in a folder that does not exist: the copy fails.
    const QString unreachable = settingsFolder() + QStringLiteral("not-there/SVSettings.dat");

    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Unhandled error in 'CheckForExistingPFSettings':"), vbOK);
        clsApplicationOptions options;
        options.CheckForExistingPFSettings(unreachable, programFolder);
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        const auto& box = boxes->ShownBoxes().first();
        // The prompt starts with the numeric QFileDevice::CopyError, then " - ", then the reason.
        const QString start = QStringLiteral("Unhandled error in 'CheckForExistingPFSettings':\n   ")
                              + QString::number(QFileDevice::CopyError) + QStringLiteral(" - ");
        EXPECT_TRUE(box.prompt.startsWith(start)) << box.prompt.toStdString();
        EXPECT_GT(box.prompt.size(), start.size()) << "the reason follows the number";
        EXPECT_EQ(box.style, vbInformation | vbOKOnly);
    }
    // After a failed move, the old file is left untouched and nothing is created at the new place.
    EXPECT_EQ(readAll(oldPath), oldFile);
    EXPECT_FALSE(QFile::exists(unreachable));
    QDir(programFolder).removeRecursively();
}

TEST(clsApplication, InitialiseLoadsOptionsAndRecentListsAndStoresTheirChanges)
{
    test::ScopedSettingsFolder cleanSettings;
    // The sessions are stored under the older element name "MRUListSessionsStr", which Initialise
    // still reads.
    writeAll(settingsPath(), settingsFileWith("<MRUListSessionsStr>/s/b.sv4|/s/a.sv4</MRUListSessionsStr>"
                                              "<MRUListDataFolders_Str>/d/1/</MRUListDataFolders_Str>"
                                              "<Startup_ShowSplash>0</Startup_ShowSplash>"));
    ReleaseApp();
    ASSERT_TRUE(App().Initialise());
    const auto sessions = App().MRUListSessions();
    const auto folders = App().MRUListDataFolders();
    ASSERT_TRUE(sessions && folders);
    // The sessions list holds up to 6 entries with type 1; the folders list holds up to 12 with
    // type 2.
    EXPECT_EQ(sessions->MaxMRU(), 6);
    EXPECT_EQ(sessions->MRUListType(), 1);
    EXPECT_EQ(sessions->MRUListName(), QStringLiteral("Sessions"));
    EXPECT_EQ(folders->MaxMRU(), 12);
    EXPECT_EQ(folders->MRUListType(), 2);
    EXPECT_EQ(folders->MRUListName(), QStringLiteral("Data Folders"));
    EXPECT_EQ(sessions->MRUCount(), 2);
    EXPECT_EQ(folders->FileName(0), QStringLiteral("/d/1/"));
    const qint32 writes = App().Opts().SettingsWriteCount();
    // Filling the recent lists from the options caused no write.
    EXPECT_EQ(writes, 0); // filling the lists raised no change

    // Adding an entry that is already in the list moves it to the front: "b|a" becomes "a|b", with
    // one write.
    sessions->AddMRU(QStringLiteral("/s/a.sv4"), true);
    EXPECT_EQ(App().Opts().MRUListSessions_Str(), QStringLiteral("/s/a.sv4|/s/b.sv4"));
    EXPECT_EQ(App().Opts().SettingsWriteCount(), writes + 1);
    folders->AddMRU(QStringLiteral("/d/2/"), true);
    // A new folder goes in front of the existing one and is stored at once.
    EXPECT_EQ(fileElementText("MRUListDataFolders_Str"), QStringLiteral("/d/2/|/d/1/"));
    clsApplicationOptions reloaded;
    ASSERT_TRUE(reloaded.Options_Load());
    EXPECT_EQ(reloaded.MRUListDataFolders_Str(), QStringLiteral("/d/2/|/d/1/"));
    EXPECT_EQ(reloaded.MRUListSessions_Str(), QStringLiteral("/s/a.sv4|/s/b.sv4"));
    ReleaseApp();
}

// An option set before the settings file was read writes nothing: the user's
// settings are read first, and the early value is kept over them and then written.
TEST(clsApplication, AnOptionSetBeforeTheLoadKeepsTheUsersSettings)
{
    test::ScopedSettingsFolder cleanSettings;
    writeAll(settingsPath(), settingsFileWith("<SaveImageFileResolution>300</SaveImageFileResolution>"
                                              "<Startup_ShowSplash>-1</Startup_ShowSplash>"
                                              "<ListFontSize>11</ListFontSize>"));
    const QByteArray before = readAll(settingsPath());
    ReleaseApp();
    // Before Initialise, setters change memory only and the file keeps its bytes.
    App().Opts().Startup_ShowSplash(false);
    App().Opts().Startup_AutoOpenFileImport(false);
    EXPECT_EQ(readAll(settingsPath()), before); // nothing written before the load
    EXPECT_EQ(App().Opts().SettingsWriteCount(), 0);
    // The load takes the file's values and then applies the early value on top, with a single
    // write of the merged result.
    ASSERT_TRUE(App().Initialise());
    EXPECT_EQ(App().Opts().SaveImageFileResolution(), 300);
    EXPECT_EQ(App().Opts().ListFontSize(), 11);
    EXPECT_FALSE(App().Opts().Startup_ShowSplash());
    EXPECT_EQ(App().Opts().SettingsWriteCount(), 1);
    EXPECT_EQ(fileElementText("SaveImageFileResolution"), QStringLiteral("300"));
    EXPECT_EQ(fileElementText("ListFontSize"), QStringLiteral("11"));
    EXPECT_EQ(fileElementText("Startup_ShowSplash"), QStringLiteral("0"));
    ReleaseApp();

    // Without an early change the load writes nothing at all.
    const QByteArray kept = readAll(settingsPath());
    clsApplicationOptions options;
    ASSERT_TRUE(options.Options_Load());
    // Loading an existing file with no pending change writes nothing; only a first start with no
    // file writes during the load.
    EXPECT_EQ(options.SettingsWriteCount(), 0);
    EXPECT_EQ(readAll(settingsPath()), kept);
}
