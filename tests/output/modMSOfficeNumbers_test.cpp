// Numbers go into workbooks as numbers and texts as texts, by what a cell
// holds and not by how its text looks: the grids' workbooks (the file overview
// and a value table listed in the keyed grid), the page table's, the series',
// the raw data's and the data export's, in English and German, read back with
// openpyxl.
#include "OfficeExportCapture.h"
#include "TableTestSupport.h"

#include "app/modGlobalsWidgets.h"
#include "canvas/ctrlGCanvas.h"
#include "datafile/clsDataStream.h"
#include "drawing/clsAreaSg.h"
#include "foundation/modGeneral.h"
#include "output/KeyedGridTableSource.h"
#include "output/clsGraphTableWidgets.h"
#include "output/modExportData.h"
#include "output/modMSOffice.h"
#include "platform/KeyedGrid.h"
#include "rawdata/clsRawData.h"
#include "support/CanvasTestSupport.h"
#include "support/OfficeOracle.h"
#include "support/PythonOracle.h"
#include "support/RecordingPaintDevice.h"
#include "support/ScopedLocale.h"

#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <random>

using namespace sorvala;

namespace {

// What the user or a data file typed: each stays this text in every workbook.
const QStringList kTexts = {QStringLiteral("0012"), QStringLiteral("1E5"), QStringLiteral("1,5"),
                            QStringLiteral("2023-04-01"), QStringLiteral("1.5")};
// Results, one per file and series: the program shows the first two in
// exponent form ("3.2E-06", "1.234568E+07"), the others in fixed form.
const float kSingles[] = {3.2E-06F, 12345680.0F, 3.9F, 4.5879793F, 7.0F};
// The shortest decimals of those Singles, as the cells must hold them.
const double kShortest[] = {3.2E-06, 12345680.0, 3.9, 4.5879793, 7.0};
// A file's equation and a page table's point value keep a result as its
// 7-digit text read back: 4.587979.
const double kShownPoint[] = {3.2E-06, 12345680.0, 3.9, 4.587979, 7.0};
// The number formats that show the values as a grid's text does.
const char* const kPointFormats[] = {"0.0E+00", "0.000000E+00", "0.0", "0.000000", "0"};
// The number formats that show them as the page table draws them, in three
// figures: "0.00000320", "12345680", "3.90", "4.59", "7.00".
const char* const kPageFormats[] = {"0.00000000", "0", "0.00", "0.00", "0.00"};

// The column letters of a 1-based column.
QString Letters(qint32 column)
{
    QString letters;
    for (qint32 c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

// One expectation of a cell: its text when it is a text, its value when it is
// a number (and, when given, the number format and the text the program shows).
struct CellCheck {
    QString cell;
    bool number;
    QString text;
    double value;
    QString format;
    QString shown;
};

class WorkbookNumbersTest : public test::TableSessionTest {
public:
    void SetUp() override
    {
        TableSessionTest::SetUp();
        for (qint32 k = 0; k < kTexts.size(); ++k) {
            test::DataFileBuilder builder(31);
            builder.header().OriginalProgramTypeID = 16;
            builder.header().TestNumber = 100 + k;
            builder.header().Material = kTexts[k];
            builder.header().Batch = kTexts[(k + 2) % kTexts.size()];
            for (qint32 i = 0; i < 2; ++i) {
                auto step = test::DataFileBuilder::DataSet::Traverse(0, 6, 74.0F, 10.0F);
                // Energies of their own, some of which take nine digits.
                for (auto& sample : step.Samples) {
                    sample[4] *= 1.0F + 0.173F * static_cast<float>(k + 2 * i);
                    sample[5] *= 1.0F + 0.173F * static_cast<float>(k + 2 * i);
                }
                step.DSNumber = static_cast<qint16>(i + 1);
                builder.AppendDataSet(step);
            }
            builder.AppendEndOfFile();
            auto file = Import(QStringLiteral("File%1").arg(k), builder, 16);
            ASSERT_TRUE(file);
            std::shared_ptr<clsEqn> equation;
            file->UpdateEquationValue(QStringLiteral("BFE"), QVariant(kSingles[k]), QStringLiteral("mJ"), false,
                                      false, QString(), QStringLiteral("0.00"), true, 0, false, equation,
                                      QStringLiteral("User"), true);
            files.append(file);
            // A series named by the user's text whose one point holds the result.
            ValueSeries(kTexts[k], {{kSingles[k]}});
        }
    }
    // A value table of the series' names and their points' values, made in
    // the locale of the run.
    void MakeTable(clsGraphTable& table)
    {
        table.Init(&graph);
        table.TableConfig()->AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
        table.TableConfig()->AddColumn(2, 1, QString(), QString(), QStringLiteral("Y"), QString(), true, 0.0F, 0, 0,
                                       QString());
    }
    void TearDown() override
    {
        files.clear();
        TableSessionTest::TearDown();
    }

    // The facts of the workbook the last export opened.
    QMap<QString, QString> Facts(const test::ScopedExportCapture& capture, qint32 opened)
    {
        EXPECT_EQ(capture.Opened().size(), opened);
        return capture.LastFacts();
    }
    // The column (1-based) of the sheet's first row whose text starts so; 0 when none does.
    static qint32 HeaderColumn(const QMap<QString, QString>& facts, const QString& sheet, const QString& start)
    {
        for (qint32 c = 1; c <= 60; ++c) {
            if (test::CellFact(facts, sheet + u'!' + Letters(c) + u'1', QStringLiteral("v")).startsWith(start))
                return c;
        }
        return 0;
    }

    // The file overview grid, filled as the Overview page fills it, into a workbook.
    std::vector<CellCheck> GridExport(const test::ScopedExportCapture& capture, QMap<QString, QString>& facts)
    {
        KeyedGrid grid;
        FillFileOverviewGrid(grid, App().DataFileList()->FileCollection());
        // A column of numbers the program wrote as texts says so by sorting
        // by number, as the index overview's deviations do.
        const qint32 written = grid.AddColumn(QStringLiteral("written"), QStringLiteral("Written"));
        grid.ColumnSortKind(written, KeyedGrid::SortNumber);
        for (qint32 k = 0; k < kTexts.size(); ++k)
            grid.CellText(k + 1, written, SingleToText(kSingles[k]));
        ExportTableToExcel(KeyedGridTableSource(grid), true);
        facts = Facts(capture, 1);
        const QString sheet = QStringLiteral("Sheet1");
        const qint32 material = HeaderColumn(facts, sheet, QStringLiteral("Material"));
        const qint32 batch = HeaderColumn(facts, sheet, QStringLiteral("Batch"));
        const qint32 bfe = HeaderColumn(facts, sheet, QStringLiteral("BFE"));
        const qint32 texts = HeaderColumn(facts, sheet, QStringLiteral("Written"));
        EXPECT_TRUE(material > 0 && batch > 0 && bfe > 0 && texts > 0);
        std::vector<CellCheck> checks;
        for (qint32 k = 0; k < kTexts.size(); ++k) {
            const QString r = QString::number(k + 2);
            checks.push_back({Letters(material) + r, false, kTexts[k], 0.0, {}, {}});
            checks.push_back({Letters(batch) + r, false, kTexts[(k + 2) % kTexts.size()], 0.0, {}, {}});
            checks.push_back({Letters(bfe) + r, true, {}, kShownPoint[k], {}, {}});
            checks.push_back({Letters(texts) + r, true, {}, kShownPoint[k], QString::fromLatin1(kPointFormats[k]),
                              grid.CellFormattedText(k + 1, written)});
        }
        return checks;
    }

    // The page table's own workbook: the series' names and their values.
    std::vector<CellCheck> PageTableExport(const test::ScopedExportCapture& capture, QMap<QString, QString>& facts)
    {
        clsGraphTable table;
        MakeTable(table);
        table.Excel_Export(false);
        facts = Facts(capture, 1);
        std::vector<CellCheck> checks;
        for (qint32 k = 0; k < kTexts.size(); ++k) {
            const QString r = QString::number(k + 2);
            checks.push_back({u'A' + r, false, kTexts[k], 0.0, {}, {}});
            checks.push_back({u'B' + r, true, {}, kShownPoint[k], QString::fromLatin1(kPageFormats[k]), {}});
        }
        return checks;
    }

    // The same table listed in the keyed grid, into a workbook.
    std::vector<CellCheck> TableGridExport(const test::ScopedExportCapture& capture, QMap<QString, QString>& facts)
    {
        clsGraphTable table;
        MakeTable(table);
        KeyedGrid grid;
        DrawTable_ToGrid(&table, &grid);
        ExportTableToExcel(KeyedGridTableSource(grid), false);
        facts = Facts(capture, 1);
        std::vector<CellCheck> checks;
        for (qint32 k = 0; k < kTexts.size(); ++k) {
            const QString r = QString::number(k + 2);
            checks.push_back({u'A' + r, false, kTexts[k], 0.0, {}, {}});
            checks.push_back({u'B' + r, true, {}, kShownPoint[k], {}, {}});
        }
        return checks;
    }

    // The graph's series: a block of five rows each (title with the name, the
    // headers, the point, two empty rows).
    std::vector<CellCheck> SeriesExport(const test::ScopedExportCapture& capture, QMap<QString, QString>& facts)
    {
        graph.ExportAllSeriesDataToExcel();
        facts = Facts(capture, 1);
        std::vector<CellCheck> checks;
        for (qint32 k = 0; k < kTexts.size(); ++k) {
            checks.push_back({u'C' + QString::number(2 + 5 * k), false, kTexts[k], 0.0, {}, {}});
            checks.push_back({u'C' + QString::number(4 + 5 * k), true, {}, kShortest[k], {}, {}});
        }
        return checks;
    }

    // The data export: the files' information and their results.
    std::vector<CellCheck> DataExport(const test::ScopedExportCapture& capture, QMap<QString, QString>& facts)
    {
        clsStringList items;
        items.AddStr(QStringLiteral("10|FILE_INFO"));
        items.AddStr(QStringLiteral("6|AT|16"));
        items.AddStr(QStringLiteral("2|YVALS|16|2"));
        EXPECT_TRUE(WriteExportWorkbook(files, items, QStringLiteral("dd/mm/yyyy hh:mm"), true, {}));
        facts = Facts(capture, 1);
        std::vector<CellCheck> checks;
        qint32 longer = 0;
        for (qint32 k = 0; k < kTexts.size(); ++k) {
            const QString r = QString::number(k + 3);
            checks.push_back({QStringLiteral("Exported Data!C") + r, false, kTexts[k], 0.0, {}, {}});
            checks.push_back(
                {QStringLiteral("Exported Data!D") + r, false, kTexts[(k + 2) % kTexts.size()], 0.0, {}, {}});
            checks.push_back({QStringLiteral("Exported Data!M") + r, true, {}, kShownPoint[k], {}, {}});
            // The steps' energies, as the Singles the steps hold.
            for (qint32 n = 0; n < 2; ++n) {
                float lo = -1.0F;
                float hi = -1.0F;
                const float energy = files[k]->DSList().Item(n + 1)->YValue(2, lo, hi, 0);
                char seven[32];
                const auto end = std::to_chars(seven, seven + sizeof seven, energy, std::chars_format::general, 7);
                float back = 0.0F;
                std::from_chars(seven, end.ptr, back);
                longer += back != energy ? 1 : 0;
                checks.push_back({QStringLiteral("Exported Data!") + Letters(17 + n) + r, true, {}, Shortest(energy),
                                  {}, {}});
            }
        }
        // Some energies take more than seven digits to read back as their Single.
        EXPECT_GT(longer, 0);
        return checks;
    }

    // The raw data of every file's first step, grouped by file: every value the
    // shortest decimal of the Single a sample holds.
    std::vector<CellCheck> RawDataExport(const test::ScopedExportCapture& capture, QMap<QString, QString>& facts)
    {
        KeyedCollection<clsDataSet> all;
        for (const auto& file : files)
            for (const auto& ds : file->DSList())
                all.Add(ds, ds->UIDStr());
        clsRawData model;
        qint32 hRange = 0;
        model.AddDataSets(all, hRange, 0.0F, 0.0F);
        model.TickNone();
        for (const auto& file : files)
            model.DataSet_SelectChange(file->DSList().Item(1)->UIDStr(), true);
        model.VarX(3);
        model.VarY1(0, 4);
        model.VarY1(1, 5);
        model.VarY1(2, 0);
        EXPECT_TRUE(model.ExportRawDataToExcel(1));
        facts = Facts(capture, 1);
        // The step's sheet: per file the X column and one per graph, two apart.
        const QString sheet = facts.value(QStringLiteral("sheets")).split(u',').value(1);
        const qint32 graphs = model.GraphCount();
        std::vector<CellCheck> checks;
        for (qint32 k = 0; k < files.size(); ++k) {
            const auto& ds = files[k]->DSList().Item(1);
            const qint32 first = 1 + k * (graphs + 2);
            std::vector<qint32> types{model.VarX()};
            for (qint32 g = 0; g < graphs; ++g)
                types.push_back(model.VarY1(g));
            for (size_t c = 0; c < types.size(); ++c) {
                const auto stream = ds->DataStream(types[c]);
                if (!stream)
                    continue;
                for (qint32 i = 0; i < stream->DataCount(); ++i) {
                    const float sample = stream->Data(i) * stream->ScaleFactor();
                    if (!std::isfinite(sample))
                        continue;
                    checks.push_back({sheet + u'!' + Letters(first + static_cast<qint32>(c)) + QString::number(3 + i),
                                      true, {}, Shortest(sample), {}, {}});
                }
            }
        }
        return checks;
    }

    // The shortest decimal that reads back as the Single, worked out apart.
    static double Shortest(float value)
    {
        for (int digits = 1; digits <= 9; ++digits) {
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                           std::chars_format::scientific, digits - 1);
            double back = 0.0;
            std::from_chars(text, end.ptr, back);
            if (static_cast<float>(back) == value)
                return back;
        }
        return static_cast<double>(value);
    }

    QList<std::shared_ptr<clsDataFile>> files;

    // Every cell of the sheet's rows 1 to rows and columns 1 to columns fits its
    // column: the column is at least as wide as the longest line the cell
    // shows (the text the program shows for it; a bold header a tenth wider).
    static void ExpectCellsFit(const QMap<QString, QString>& facts, const QString& sheet, qint32 rows, qint32 columns,
                               const std::function<QString(qint32, qint32)>& shown)
    {
        for (qint32 c = 1; c <= columns; ++c) {
            bool ok = false;
            const double width = facts.value(sheet + QStringLiteral("!width!") + Letters(c)).toDouble(&ok);
            for (qint32 r = 1; r <= rows; ++r) {
                const QString text = shown(r, c);
                qsizetype longest = 0;
                for (const QString& line : text.split(u'\n'))
                    longest = std::max(longest, QString(line).remove(u'\r').size());
                if (longest == 0)
                    continue;
                SCOPED_TRACE(testing::Message() << Letters(c).toStdString() << r << " \"" << text.toStdString() << '"');
                ASSERT_TRUE(ok) << "the column has no width of its own";
                EXPECT_GE(width, r == 1 ? longest * 1.1 : double(longest));
            }
        }
    }
    // The same for a grid's workbook: its shown columns in turn, the header
    // row first.
    static void ExpectGridFits(const QMap<QString, QString>& facts, const QString& sheet, const KeyedGrid& grid)
    {
        std::vector<qint32> shown;
        for (qint32 c = 1; c <= grid.Columns(); ++c)
            if (grid.ColumnVisible(c))
                shown.push_back(c);
        ExpectCellsFit(facts, sheet, grid.Rows() + 1, qint32(shown.size()), [&](qint32 r, qint32 c) {
            const qint32 column = shown[size_t(c - 1)];
            return r == 1 ? grid.ColumnHeader(column) : grid.CellFormattedText(r - 1, column);
        });
    }
};

// Singles whose shortest decimal rounds otherwise than the 7 digits the
// program shows of them: 52.858925 shows "52.85892" (from the shortest
// decimal a spreadsheet shows "52.85893"), 1523.0625 "1523.062".
const float kRounding[] = {52.858925F, 1523.0625F, 0.30000007F, 333.33334F, 12.3456745F};
// Two files each whose mean is such a Single: a series over both shows it.
const float kPairs[][2] = {{52.85892F, 52.85893F}, {1523.062F, 1523.063F}};

} // namespace

TEST_F(WorkbookNumbersTest, NumbersAreNumbersAndTextsAreTextsInEveryExport)
{
    using Export =
        std::vector<CellCheck> (WorkbookNumbersTest::*)(const test::ScopedExportCapture&, QMap<QString, QString>&);
    const struct {
        const char* name;
        Export run;
        const char* sheet;
    } exports[] = {
        {"file overview grid", &WorkbookNumbersTest::GridExport, "Sheet1!"},
        {"page table", &WorkbookNumbersTest::PageTableExport, "Sheet1!"},
        {"value table grid", &WorkbookNumbersTest::TableGridExport, "Sheet1!"},
        {"series", &WorkbookNumbersTest::SeriesExport, ""},
        {"data export", &WorkbookNumbersTest::DataExport, ""},
        {"raw data", &WorkbookNumbersTest::RawDataExport, ""},
    };
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany)};
    for (const QLocale& locale : locales) {
        test::ScopedLocale scoped(locale);
        for (const auto& e : exports) {
            SCOPED_TRACE(testing::Message() << locale.name().toStdString() << ", " << e.name);
            test::ScopedExportCapture capture;
            QMap<QString, QString> facts;
            const std::vector<CellCheck> checks = (this->*e.run)(capture, facts);
            ASSERT_FALSE(facts.isEmpty());
            ASSERT_GE(checks.size(), 10U);
            // The series sheet is named after its group (none here): its name
            // comes from the workbook.
            QString prefix = QString::fromLatin1(e.sheet);
            if (QString::fromLatin1(e.name) == QLatin1String("series"))
                prefix = facts.value(QStringLiteral("sheets")).split(u',').value(0) + u'!';
            qint32 widened = 0;
            for (const CellCheck& c : checks) {
                const QString cell = prefix + c.cell;
                SCOPED_TRACE(cell.toStdString());
                const QString type = test::CellFact(facts, cell, QStringLiteral("t"));
                const QString value = test::CellFact(facts, cell, QStringLiteral("v"));
                if (!c.number) {
                    EXPECT_EQ(type, QStringLiteral("s"));
                    EXPECT_EQ(value, c.text);
                    continue;
                }
                EXPECT_EQ(type, QStringLiteral("n")) << value.toStdString();
                bool ok = false;
                const double read = value.toDouble(&ok);
                EXPECT_TRUE(ok) << value.toStdString();
                if (!ok)
                    continue;
                EXPECT_EQ(read, c.value) << value.toStdString();
                if (read != static_cast<double>(static_cast<float>(c.value)))
                    ++widened;
                if (!c.format.isEmpty()) {
                    EXPECT_EQ(test::CellFact(facts, cell, QStringLiteral("fmt")), c.format);
                }
                if (!c.shown.isEmpty()) {
                    double shown = 0.0;
                    ASSERT_TRUE(TextToDouble(c.shown, shown)) << c.shown.toStdString();
                    EXPECT_EQ(read, shown) << c.shown.toStdString();
                }
            }
            // Values whose Single widened to a double reads otherwise were met.
            EXPECT_GT(widened, 0);
        }
    }
}

// A grid's and a page table's number cells hold the digits the screen shows,
// a value table grouped by data file gives its results and test numbers as
// numbers (its texts staying texts), the page table's test numbers are
// numbers, and no cell is narrower than the text it shows.
TEST_F(WorkbookNumbersTest, CellsHoldTheShownDigitsAndFitTheirColumns)
{
    // The 7 digits of a Single, worked out apart from the program.
    const auto sevenDigits = [](float value) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                       std::chars_format::general, 7);
        double back = 0.0;
        std::from_chars(text, end.ptr, back);
        return back;
    };
    for (const float single : kRounding) {
        SCOPED_TRACE(single);
        ASSERT_NE(sevenDigits(single), Shortest(single)); // each needs the eighth digit
    }
    EXPECT_EQ(sevenDigits(kRounding[0]), 52.85892);
    EXPECT_EQ(sevenDigits(kRounding[1]), 1523.062);

    // Per pair two files of one test number (300 on), in a series of their own.
    QList<std::shared_ptr<clsDataFile>> all = files;
    QList<float> results(std::begin(kSingles), std::end(kSingles));
    QList<std::shared_ptr<clsSeries>> pairSeries;
    for (qint32 k = 0; k < qint32(std::size(kPairs)); ++k) {
        QList<std::shared_ptr<clsDataPoint>> points;
        for (qint32 i = 0; i < 2; ++i) {
            test::DataFileBuilder builder(31);
            builder.header().OriginalProgramTypeID = 16;
            builder.header().TestNumber = 300 + k;
            builder.header().Material = QStringLiteral("P%1").arg(k);
            builder.AppendDataSet(test::DataFileBuilder::DataSet::Traverse(0, 6, 74.0F, 10.0F));
            builder.AppendEndOfFile();
            auto file = Import(QStringLiteral("Pair%1_%2").arg(k).arg(i), builder, kType);
            ASSERT_TRUE(file);
            points.append(EquationPoint(*file, QStringLiteral("BFE"), kPairs[k][i]));
            ASSERT_TRUE(points.last());
            all.append(file);
            results.append(kPairs[k][i]);
        }
        auto series = graph.SeriesList().AddSeries(QStringLiteral("P%1").arg(k), QString(), &graph);
        series->AnalysisTypeID(kType);
        AddPoint(*series, 0, points);
        pairSeries.append(series);
    }
    group.Files = App().DataFileList();

    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany)};
    for (const QLocale& locale : locales) {
        test::ScopedLocale scoped(locale);
        SCOPED_TRACE(locale.name().toStdString());
        const QString sheet = QStringLiteral("Sheet1");
        // One cell read back: a number of this value, in the format that shows
        // the program's text when one is given; or a text.
        const auto expectNumber = [&](const QMap<QString, QString>& facts, const QString& cell, double value,
                                      const QString& shown) {
            SCOPED_TRACE(cell.toStdString());
            EXPECT_EQ(test::CellFact(facts, sheet + u'!' + cell, QStringLiteral("t")), QStringLiteral("n"));
            const QString read = test::CellFact(facts, sheet + u'!' + cell, QStringLiteral("v"));
            EXPECT_EQ(read.toDouble(), value) << read.toStdString();
            if (!shown.isEmpty()) {
                EXPECT_EQ(test::CellFact(facts, sheet + u'!' + cell, QStringLiteral("fmt")), ExcelNumberFormatOf(shown))
                    << shown.toStdString();
            }
        };
        const auto expectText = [&](const QMap<QString, QString>& facts, const QString& cell, const QString& text) {
            SCOPED_TRACE(cell.toStdString());
            EXPECT_EQ(test::CellFact(facts, sheet + u'!' + cell, QStringLiteral("t")), QStringLiteral("s"));
            EXPECT_EQ(test::CellFact(facts, sheet + u'!' + cell, QStringLiteral("v")), text);
        };

        {
            SCOPED_TRACE("file overview grid with a column of Singles");
            test::ScopedExportCapture capture;
            KeyedGrid grid;
            FillFileOverviewGrid(grid, App().DataFileList()->FileCollection());
            const qint32 singles = grid.AddColumn(QStringLiteral("singles"), QStringLiteral("Singles"));
            const qint32 written = grid.AddColumn(QStringLiteral("written"), QStringLiteral("Written"));
            grid.ColumnSortKind(written, KeyedGrid::SortNumber);
            // Doubles in two decimals: a half a little below in binary shows
            // rounded down, which a spreadsheet would round up from its digits.
            const qint32 halves = grid.AddColumn(QStringLiteral("halves"), QStringLiteral("Halves"),
                                                 KeyedGrid::AlignRight, -1, -1, true, false, QString(), true,
                                                 QStringLiteral("0.00"));
            const std::pair<double, double> halfCases[] = {
                {2.675, 2.67}, {9.995, 9.99}, {1.005, 1.0}, {4.5879793, 4.5879793}, {142.5, 142.5}};
            for (qint32 k = 0; k < qint32(std::size(kRounding)); ++k) {
                grid.CellText(k + 1, singles, QVariant(kRounding[k]));
                grid.CellText(k + 1, written, SingleToText(kSingles[k]));
                grid.CellText(k + 1, halves, QVariant(halfCases[k].first));
            }
            ExportTableToExcel(KeyedGridTableSource(grid), true);
            const QMap<QString, QString> facts = Facts(capture, 1);
            ASSERT_FALSE(facts.isEmpty());
            const qint32 column = HeaderColumn(facts, sheet, QStringLiteral("Singles"));
            ASSERT_GT(column, 0);
            for (qint32 k = 0; k < qint32(std::size(kRounding)); ++k) {
                const QString shown = grid.CellFormattedText(k + 1, singles);
                EXPECT_EQ(shown, SingleToText(kRounding[k]));
                expectNumber(facts, Letters(column) + QString::number(k + 2), sevenDigits(kRounding[k]), shown);
            }
            const qint32 halvesColumn = HeaderColumn(facts, sheet, QStringLiteral("Halves"));
            ASSERT_GT(halvesColumn, 0);
            for (qint32 k = 0; k < qint32(std::size(halfCases)); ++k)
                expectNumber(facts, Letters(halvesColumn) + QString::number(k + 2), halfCases[k].second,
                             grid.CellFormattedText(k + 1, halves));
            ExpectGridFits(facts, sheet, grid);
        }
        {
            SCOPED_TRACE("page table");
            test::ScopedExportCapture capture;
            clsGraphTable table;
            table.Init(&graph);
            clsGraphTableConfig& config = *table.TableConfig();
            config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
            config.AddColumn(0, 16, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
            config.AddColumn(0, 28, QStringLiteral("BFE"), QString(), QString(), QString(), true, 0, 0, -1, QString());
            table.Excel_Export(false);
            const QMap<QString, QString> facts = Facts(capture, 1);
            ASSERT_FALSE(facts.isEmpty());
            // The pairs' series follow the five of the fixture.
            for (qint32 k = 0; k < pairSeries.size(); ++k) {
                const qint32 row = 6 + k;
                ASSERT_EQ(table.Cell(row, 0)->Text()->TextValue(), QStringLiteral("P%1").arg(k));
                const QString r = QString::number(row + 1);
                expectNumber(facts, u'B' + r, 300 + k, QString());
                // The series' mean needs an eighth digit; the cell holds the seven shown.
                qint32 kind = 0, count = 0;
                float mean = 0.0F, deviation = 0.0F;
                bool grouped = false, failed = false;
                QString listing;
                pairSeries[k]->DFVariable_Idx(28, QStringLiteral("BFE"), kind, count, mean, deviation, grouped,
                                              listing, QString(), failed);
                EXPECT_EQ(count, 2);
                EXPECT_NE(sevenDigits(mean), Shortest(mean)) << mean;
                EXPECT_EQ(table.Cell(row, 2)->Text()->TextValue(), SingleToText(mean));
                // In the format that shows it as the page draws it.
                expectNumber(facts, u'C' + r, sevenDigits(mean), table.Cell(row, 2)->Text()->ShownText());
            }
            ExpectCellsFit(facts, sheet, table.CellRows(), table.CellCols(),
                           [&](qint32 r, qint32 c) { return table.Cell(r - 1, c - 1)->Text()->ShownText(); });
        }
        for (const bool transposed : {false, true}) {
            SCOPED_TRACE(transposed ? "value table by data file, transposed, in the grid"
                                    : "value table by data file in the grid");
            test::ScopedExportCapture capture;
            clsGraphTable table;
            table.Init(&graph);
            clsGraphTableConfig& config = *table.TableConfig();
            config.GroupRowsByGraphSeries(false);
            config.Transpose(transposed);
            config.AddColumn(0, 16, QString(), QString(), QStringLiteral("Test"), QString(), true, 0, 0, -1, QString());
            config.AddColumn(0, 18, QString(), QString(), QStringLiteral("Material"), QString(), true, 0, 0, -1,
                             QString());
            config.AddColumn(0, 19, QString(), QString(), QStringLiteral("Batch"), QString(), true, 0, 0, -1,
                             QString());
            config.AddColumn(0, 28, QStringLiteral("BFE"), QString(), QStringLiteral("BFE"), QString(), true, 0, 0, -1,
                             QString());
            KeyedGrid grid;
            DrawTable_ToGrid(&table, &grid);
            ASSERT_EQ(grid.Rows(), transposed ? 3 : all.size());
            // The grid shows the table's texts.
            for (qint32 r = 1; r < table.CellRows(); ++r)
                for (qint32 c = 0; c < table.CellCols(); ++c)
                    EXPECT_EQ(grid.CellFormattedText(r, c + 1), table.Cell(r, c)->Text()->TextValue());
            ExportTableToExcel(KeyedGridTableSource(grid), false);
            const QMap<QString, QString> facts = Facts(capture, 1);
            ASSERT_FALSE(facts.isEmpty());
            for (qint32 f = 0; f < all.size(); ++f) {
                SCOPED_TRACE(all[f]->DFName().toStdString());
                // Where the file's value of a variable lies in the sheet and is shown in the grid.
                const auto at = [&](qint32 variable) {
                    return transposed ? Letters(f + 2) + QString::number(variable + 1)
                                      : Letters(variable + 1) + QString::number(f + 2);
                };
                const auto shownAt = [&](qint32 variable) {
                    return transposed ? grid.CellFormattedText(variable, f + 2)
                                      : grid.CellFormattedText(f + 1, variable + 1);
                };
                // Transposed, the test numbers head the columns.
                if (!transposed)
                    expectNumber(facts, at(0), all[f]->TestNumber(), shownAt(0));
                expectText(facts, at(1), all[f]->Material());
                if (!all[f]->Batch().isEmpty())
                    expectText(facts, at(2), all[f]->Batch());
                // The file keeps its result as the 7 digits shown of it.
                expectNumber(facts, at(3), sevenDigits(static_cast<float>(sevenDigits(results[f]))), shownAt(3));
            }
            ExpectGridFits(facts, sheet, grid);
        }
    }
}

namespace {

// The cells of one sheet as LibreOffice's CSV shows them, row by row (texts
// unquoted).
std::vector<QStringList> ReadOfficeCsv(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    std::vector<QStringList> rows(1);
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (ch == u'"')
                quoted = false;
            else
                field += ch;
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            rows.back().append(std::exchange(field, QString()));
        } else if (ch == u'\n') {
            rows.back().append(std::exchange(field, QString()));
            rows.emplace_back();
        } else if (ch != u'\r') {
            field += ch;
        }
    }
    if (!field.isEmpty())
        rows.back().append(field);
    if (rows.back().isEmpty())
        rows.pop_back();
    return rows;
}

// A number the program shows in the user's locale as the CSV shows it ("."
// the decimal point, "," the group separator).
QString InCsvSeparators(const QString& shown)
{
    const QLocale locale;
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    QString out;
    for (const QChar ch : shown)
        out += ch == point ? QChar(u'.') : (ch == group ? QChar(u',') : ch);
    return out;
}

// The texts the page draws of each cell (row by row, from 0): the table drawn
// on a recording page, each line to the cell its box lies in, the lines of a
// cell joined by "\n".
std::vector<QString> DrawnCellTexts(clsGraphTable& table)
{
    test::FixedTextMeasurer metrics;
    test::RecordingCanvas page(10.0, &metrics);
    ctrlGCanvas canvas;
    table.AreaPage()->Left(10.0F);
    table.AreaPage()->Top(10.0F);
    EXPECT_TRUE(table.Draw(page.dc(), 1.0F, canvas, false));
    const qint32 rows = table.CellRows();
    const qint32 cols = table.CellCols();
    std::vector<QString> texts(size_t(rows) * size_t(cols));
    for (const test::RecordedText& line : page.Texts()) {
        const QPointF centre = line.Box().center();
        bool placed = false;
        for (qint32 r = 0; r < rows && !placed; ++r) {
            for (qint32 c = 0; c < cols && !placed; ++c) {
                if (!table.CellRectangle(r, c).contains(centre))
                    continue;
                QString& text = texts[size_t(r) * size_t(cols) + size_t(c)];
                text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + line.Text;
                placed = true;
            }
        }
        EXPECT_TRUE(placed) << line.Text.toStdString();
    }
    return texts;
}

// Doubles the screen shows with 15 significant digits whose 16 digits in the
// workbook file end in a 5 the screen's rounding dropped (2808.3755225532545:
// held as 2808.375522553255, shown 2808.37552255325), found apart from the
// program, about 1 in 90 doubles; and as many others.
std::vector<double> FifteenDigitDoubles(std::vector<bool>& halfway)
{
    std::vector<double> values{2808.3755225532545};
    halfway = {true};
    std::mt19937_64 random(110);
    qint32 others = 0;
    while (values.size() < 60) {
        const double v = 1.0 + static_cast<double>(random() >> 11) * 0x1.0p-53 * 9999.0;
        char held[40], screen[40];
        const auto heldEnd = std::to_chars(held, held + sizeof held, v, std::chars_format::scientific, 15).ptr;
        const auto screenEnd = std::to_chars(screen, screen + sizeof screen, v, std::chars_format::scientific, 14).ptr;
        // d.ddd…e+xx: the 16th digit is the one before the 'e'.
        const std::string_view h(held, size_t(heldEnd - held));
        const std::string_view s(screen, size_t(screenEnd - screen));
        const bool endsInFive = h[h.find('e') - 1] == '5';
        // The screen's 15 digits are the held ones cut, not rounded up, the
        // last of them is shown (not a 0 the screen leaves off), and the
        // double takes 17 digits to read back (its shortest decimal then ends
        // below the half).
        double back = 0.0;
        std::from_chars(held, heldEnd, back);
        const bool droppedHalf = endsInFive && h.substr(0, h.find('e') - 1) == s.substr(0, s.find('e'))
                                 && s[s.find('e') - 1] != '0' && back != v;
        if (droppedHalf && std::count(halfway.begin(), halfway.end(), true) < 30) {
            values.push_back(v);
            halfway.push_back(true);
        } else if (!endsInFive && others < 30) {
            values.push_back(v);
            halfway.push_back(false);
            ++others;
        }
    }
    return values;
}

} // namespace

// Every number cell a screen shows reads in another program as the screen
// shows it, in English and German, read back as LibreOffice shows it:
// - a page table's workbook in each layout (by series, by data file, each
//   transposed, and transposed with a value column first) shows each number
//   cell's digits as the page draws them; its texts and failed values stay
//   texts;
// - a values table grouped by series and transposed, listed in the grid,
//   gives its results (and test numbers) as numbers, the grid reading as it
//   did;
// - a grid's doubles shown with 15 digits keep their last digit where the 16
//   the file holds end in a 5.
TEST_F(WorkbookNumbersTest, NumberCellsReadInAnotherProgramAsTheScreenShowsThem)
{
    // Series over the fixture's files (one each, and one over two of them,
    // whose test numbers differ), and series of one value each: a shear
    // sample's results and halves the page's three figures round.
    for (qint32 k = 0; k < files.size(); ++k) {
        auto series = graph.SeriesList().AddSeries(QStringLiteral("F%1").arg(k), QString(), &graph);
        series->AnalysisTypeID(kType);
        AddPoint(*series, 0, {EquationPoint(*files[k], QStringLiteral("BFE"), kSingles[k])});
    }
    {
        auto series = graph.SeriesList().AddSeries(QStringLiteral("F2+F3"), QString(), &graph);
        series->AnalysisTypeID(kType);
        AddPoint(*series, 0,
                 {EquationPoint(*files[2], QStringLiteral("BFE"), kSingles[2]),
                  EquationPoint(*files[3], QStringLiteral("BFE"), kSingles[3])});
    }
    const float values[] = {1.015011F, 3.275481F, 15.02784F, 26.42182F, 4.514149F, 5.2F,     2.675F,
                            1.005F,    9.995F,    142.5F,    0.125F,    52.858925F, 1523.0625F, -0.3F};
    for (qint32 k = 0; k < qint32(std::size(values)); ++k)
        ValueSeries(QStringLiteral("V%1").arg(k), {{values[k]}});
    group.Files = App().DataFileList();

    const auto bySeriesColumns = [](clsGraphTableConfig& config, bool valueFirst) {
        const auto name = [&] {
            config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
        };
        const auto value = [&] {
            config.AddColumn(2, 1, QString(), QString(), QStringLiteral("Y"), QString(), true, 0.0F, 0, 0, QString());
        };
        if (valueFirst) {
            value();
            name();
        } else {
            name();
            value();
        }
        config.AddColumn(0, 16, QString(), QString(), QString(), QString(), true, 0, 0, -1, QString());
        config.AddColumn(0, 28, QStringLiteral("BFE"), QString(), QString(), QString(), true, 0, 0, -1, QString());
    };
    const auto byFileColumns = [](clsGraphTableConfig& config) {
        config.AddColumn(0, 16, QString(), QString(), QStringLiteral("Test"), QString(), true, 0, 0, -1, QString());
        config.AddColumn(0, 18, QString(), QString(), QStringLiteral("Material"), QString(), true, 0, 0, -1,
                         QString());
        config.AddColumn(0, 19, QString(), QString(), QStringLiteral("Batch"), QString(), true, 0, 0, -1, QString());
        config.AddColumn(0, 28, QStringLiteral("BFE"), QString(), QStringLiteral("BFE"), QString(), true, 0, 0, -1,
                         QString());
    };
    const struct Layout {
        const char* name;
        bool bySeries;
        bool transposed;
        bool valueFirst;
    } layouts[] = {
        {"by series", true, false, false},
        {"by series, transposed", true, true, false},
        {"by series, transposed, a value column first", true, true, true},
        {"by data file", false, false, false},
        {"by data file, transposed", false, true, false},
    };

    // One workbook cell to read back: where it lies, what it must show,
    // whether it is a number and, when given, its number format and value.
    struct Expected {
        QString check;
        QString book;
        qint32 row, column;
        QString shows;
        bool number;
        QString format;
        std::optional<double> value;
    };
    std::vector<Expected> expected;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The workbook the export saved and opened, kept under the book's name.
    const auto keep = [&](const test::ScopedExportCapture& capture, const QString& book) {
        ASSERT_EQ(capture.Opened().size(), 1);
        EXPECT_TRUE(QFile::copy(capture.Opened().last(), dir.filePath(book + QStringLiteral(".xlsx"))));
    };

    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany)};
    for (const QLocale& locale : locales) {
        test::ScopedLocale scoped(locale);
        const QString lang = locale.name();
        SCOPED_TRACE(lang.toStdString());
        qint32 layoutIndex = 0;
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(layout.name);
            const QString book = QStringLiteral("page%1-%2").arg(layoutIndex++).arg(lang);
            clsGraphTable table;
            table.Init(&graph);
            clsGraphTableConfig& config = *table.TableConfig();
            config.GroupRowsByGraphSeries(layout.bySeries);
            config.Transpose(layout.transposed);
            if (layout.bySeries)
                bySeriesColumns(config, layout.valueFirst);
            else
                byFileColumns(config);
            ASSERT_TRUE(table.EnsureContent());
            const std::vector<QString> drawn = DrawnCellTexts(table);
            {
                test::ScopedExportCapture capture;
                table.Excel_Export(false);
                keep(capture, book);
            }
            qint32 numbers = 0;
            qint32 rounded = 0;
            for (qint32 r = 0; r < table.CellRows(); ++r) {
                for (qint32 c = 0; c < table.CellCols(); ++c) {
                    // The headers: row 0, or transposed column 0.
                    if (layout.transposed ? c == 0 : r == 0)
                        continue;
                    const QString shown = drawn[size_t(r) * size_t(table.CellCols()) + size_t(c)];
                    const QString where = QStringLiteral("%1 %2, cell %3,%4 \"%5\"")
                                              .arg(lang, QString::fromLatin1(layout.name))
                                              .arg(r)
                                              .arg(c)
                                              .arg(shown);
                    SCOPED_TRACE(where.toStdString());
                    double value = 0.0;
                    const bool number = table.CellNumber(r, c, value);
                    if (number) {
                        ++numbers;
                        rounded += shown != table.Cell(r, c)->Text()->TextValue() ? 1 : 0;
                        expected.push_back(
                            {where, book, r + 1, c + 1, InCsvSeparators(shown), true, ExcelNumberFormatOf(shown), {}});
                    } else {
                        EXPECT_EQ(shown, table.Cell(r, c)->Text()->TextValue());
                        expected.push_back({where, book, r + 1, c + 1, shown, false, {}, {}});
                    }
                }
            }
            EXPECT_GE(numbers, layout.bySeries ? 25 : 10);
            // The page rounds results to three figures: the layout shows them.
            if (layout.bySeries)
                EXPECT_GE(rounded, 10);
        }
        {
            SCOPED_TRACE("values table by series, transposed, in the grid");
            const QString book = QStringLiteral("grid-%1").arg(lang);
            clsGraphTable table;
            table.Init(&graph);
            table.TableConfig()->Transpose(true);
            bySeriesColumns(*table.TableConfig(), false);
            KeyedGrid grid;
            DrawTable_ToGrid(&table, &grid);
            ASSERT_EQ(grid.Rows(), 3);
            {
                test::ScopedExportCapture capture;
                ExportTableToExcel(KeyedGridTableSource(grid), false);
                keep(capture, book);
            }
            qint32 numbers = 0;
            for (qint32 r = 1; r < table.CellRows(); ++r) {
                for (qint32 c = 1; c < table.CellCols(); ++c) {
                    const QString text = table.Cell(r, c)->Text()->TextValue();
                    const QString where = QStringLiteral("%1 grid, cell %2,%3 \"%4\"").arg(lang).arg(r).arg(c).arg(text);
                    SCOPED_TRACE(where.toStdString());
                    // The grid reads as the table's texts, as it did.
                    EXPECT_EQ(grid.CellFormattedText(r, c + 1), text);
                    double value = 0.0;
                    const bool number = table.CellNumber(r, c, value);
                    numbers += number ? 1 : 0;
                    expected.push_back({where, book, r + 1, c + 1, number ? InCsvSeparators(text) : text, number,
                                        number ? ExcelNumberFormatOf(text) : QString(), {}});
                }
            }
            EXPECT_GE(numbers, 25);
        }
        {
            SCOPED_TRACE("a grid's doubles shown with 15 digits");
            const QString book = QStringLiteral("doubles-%1").arg(lang);
            std::vector<bool> halfway;
            const std::vector<double> doubles = FifteenDigitDoubles(halfway);
            ASSERT_EQ(std::count(halfway.begin(), halfway.end(), true), 30);
            KeyedGrid grid;
            const qint32 column = grid.AddColumn(QStringLiteral("doubles"), QStringLiteral("Doubles"));
            grid.Rows(qint32(doubles.size()));
            for (qint32 k = 0; k < qint32(doubles.size()); ++k)
                grid.CellText(k + 1, column, QVariant(doubles[size_t(k)]));
            {
                test::ScopedExportCapture capture;
                ExportTableToExcel(KeyedGridTableSource(grid), false);
                keep(capture, book);
            }
            for (qint32 k = 0; k < qint32(doubles.size()); ++k) {
                const QString shown = grid.CellFormattedText(k + 1, column);
                const QString where = QStringLiteral("%1 double %2 \"%3\"").arg(lang).arg(k).arg(shown);
                SCOPED_TRACE(where.toStdString());
                double number = 0.0;
                ASSERT_TRUE(TextToDouble(shown, number));
                // A half the screen dropped is held as the shown number; any
                // other double as itself (the 16 digits of it the file holds).
                char held[40];
                const auto heldEnd = std::to_chars(held, held + sizeof held, doubles[size_t(k)],
                                                   std::chars_format::scientific, 15)
                                         .ptr;
                double itself = 0.0;
                std::from_chars(held, heldEnd, itself);
                expected.push_back({where, book, k + 2, 1, InCsvSeparators(shown), true, ExcelNumberFormatOf(shown),
                                    halfway[size_t(k)] ? number : itself});
            }
        }
    }

    QStringList books;
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name))
        books.append(dir.filePath(name));
    ASSERT_EQ(books.size(), 2 * (qsizetype(std::size(layouts)) + 2));
    // What each cell holds, read with openpyxl in one run: "book cell", then
    // its type, number format and (for a number) value.
    const QByteArray held = test::RunPythonOracle(QStringLiteral(R"PY(
import sys, os, openpyxl
for path in sys.stdin.read().split('\n'):
    if not path: continue
    book = os.path.splitext(os.path.basename(path))[0]
    for row in openpyxl.load_workbook(path).worksheets[0].iter_rows():
        for c in row:
            if c.value is None: continue
            v = repr(c.value) if c.data_type == 'n' else '-'
            print('%s %s\t%s\t%s\t%s' % (book, c.coordinate, c.data_type, c.number_format, v))
)PY"),
                                                  books.join(u'\n').toUtf8());
    QMap<QString, QStringList> cells;
    for (const QByteArray& line : held.split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(u'\t');
        if (fields.size() == 4)
            cells.insert(fields[0], fields.mid(1));
    }
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.check.toStdString());
        const QStringList cell = cells.value(e.book + u' ' + Letters(e.column) + QString::number(e.row));
        if (cell.isEmpty() && !e.number && e.shows.isEmpty())
            continue; // an empty text leaves the cell empty
        ASSERT_EQ(cell.size(), 3);
        EXPECT_EQ(cell[0], e.number ? QStringLiteral("n") : QStringLiteral("s"));
        if (!e.format.isEmpty())
            EXPECT_EQ(cell[1], e.format);
        if (e.value)
            EXPECT_EQ(cell[2].toDouble(), *e.value) << cell[2].toStdString();
    }

    if (test::OfficeReaderSkipped())
        GTEST_SKIP() << "LibreOffice's reading is checked in the whole run";
    const QString out = dir.filePath(QStringLiteral("csv"));
    test::ConvertWithOffice(books, test::OfficeCsvEverySheet(), out);
    QMap<QString, std::vector<QStringList>> csv;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.check.toStdString());
        if (!csv.contains(e.book))
            csv.insert(e.book, ReadOfficeCsv(out + u'/' + e.book + QStringLiteral("-Sheet1.csv")));
        const std::vector<QStringList>& rows = csv[e.book];
        ASSERT_LT(size_t(e.row - 1), rows.size());
        EXPECT_EQ(rows[size_t(e.row - 1)].value(e.column - 1), e.shows);
    }
}
