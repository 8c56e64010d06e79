// Numbers go into workbooks as numbers and texts as texts, by what a cell
// holds and not by how its text looks: the grids' workbooks (the file overview
// and a value table listed in the keyed grid), the page table's, the series',
// the raw data's and the data export's, in English and German, read back with
// openpyxl.
#include "OfficeExportCapture.h"
#include "TableTestSupport.h"

#include "app/modGlobalsWidgets.h"
#include "datafile/clsDataStream.h"
#include "foundation/modGeneral.h"
#include "output/KeyedGridTableSource.h"
#include "output/clsGraphTableWidgets.h"
#include "output/modExportData.h"
#include "output/modMSOffice.h"
#include "platform/KeyedGrid.h"
#include "rawdata/clsRawData.h"
#include "support/ScopedLocale.h"

#include <charconv>
#include <cmath>
#include <functional>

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
// The number formats that show the page table's values as the table does.
const char* const kPointFormats[] = {"0.0E+00", "0.000000E+00", "0.0", "0.000000", "0"};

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
            checks.push_back({u'B' + r, true, {}, kShownPoint[k], QString::fromLatin1(kPointFormats[k]),
                              table.Cell(k + 1, 1)->Text()->TextValue()});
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
};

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
