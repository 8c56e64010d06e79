// The series data of a graph written to a workbook, read back with openpyxl.
#include "../output/OfficeExportCapture.h"
#include "../series/SeriesTestSupport.h"

#include "datafile/clsEqn.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraphText.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "series/clsSeriesList.h"

#include <gtest/gtest.h>

using namespace sorvala;

namespace {

class SeriesExportGroup : public IGraphDataGroup {
public:
    std::shared_ptr<clsDataPointList> Points = std::make_shared<clsDataPointList>();
    QString Name;
    std::shared_ptr<clsDataPointList> DataPointList() const override { return Points; }
    std::shared_ptr<clsDataPointList> EquationPointList() const override { return Points; }
    std::shared_ptr<clsDataFileList> DataFileList() const override { return nullptr; }
    const QString& DataGroupName() const override { return Name; }
    clsGraph* GetMainGraph() const override { return nullptr; }
    void UpdateAfterDataPointsChange() override {}
    void ApplyManageGraph() override {}
    void NewPointsAddedComplete_Subscribe(clsGraph*) override {}
    void NewPointsAddedComplete_Unsubscribe(clsGraph*) override {}
};

// One series of the case: its analysis type, name, and points given as the Y
// values of their data points (X 9, 18, 27 …); a point in `breaks` is not
// linked to the one before.
struct SeriesSpec {
    qint32 type;
    QString name;
    QList<QList<float>> points;
    QList<qint32> breaks;
};

class GraphExcelTest : public test::SeriesSessionTest {
protected:
    void SetUp() override
    {
        SeriesSessionTest::SetUp();
        graph.Init(&group, 1, nullptr, nullptr);
        graph.TakeAnalysisTypeFromSeries(64);
        graph.X1TitleText()->TextAuto(false);
        graph.X1TitleText()->TextValue(QStringLiteral("Height"));
        graph.Y1TitleText()->TextAuto(false);
        graph.Y1TitleText()->TextValue(QStringLiteral("Energy"));
    }
    void TearDown() override
    {
        graph.Master_ClearSession();
        SeriesSessionTest::TearDown();
    }
    void AddSeries(const SeriesSpec& spec)
    {
        auto series = graph.SeriesList().AddSeries(spec.name, spec.name, &graph);
        series->AnalysisTypeID(spec.type);
        float x = 9.0F;
        for (qint32 p = 0; p < spec.points.size(); ++p) {
            QList<std::shared_ptr<clsDataPoint>> dataPoints;
            for (float y : spec.points[p]) {
                auto point = std::make_shared<clsDataPoint>();
                point->SetZZValues(x, y, QStringLiteral("u"));
                dataPoints.append(point);
            }
            AddPoint(*series, 0, dataPoints)->LinkedToPrevious(!spec.breaks.contains(p));
            x += 9.0F;
        }
    }
    SeriesExportGroup group;
};

QString Fact(const QMap<QString, QString>& facts, const QString& sheet, const QString& cell, const char* field)
{
    return test::CellFact(facts, sheet + u'!' + cell, QString::fromLatin1(field));
}

} // namespace

// The column groups and their headers, the narrowed gap columns, and the rows
// of each block.
TEST_F(GraphExcelTest, LayoutsTable)
{
    struct Case {
        const char* name;
        qint32 averaging;
        QList<SeriesSpec> series;
        QStringList headers;    // row 3, columns B onward ("" an empty column)
        QStringList narrowed;   // columns 2.29 wide besides A
        QList<qint32> titleRows; // rows of the blocks' titles
    };
    const QString u = QStringLiteral(" (Un-shifted)");
    const QList<Case> cases = {
        {"dynamic, one data point each", 1, {{64, "S", {{1.0F}, {2.0F}}, {}}}, {"Height", "Energy"}, {}, {2}},
        {"replicates", 1, {{64, "S", {{1.0F, 3.0F}}, {}}}, {"Height", "Energy", "", "X Std Dev", "Y Std Dev"}, {"D"}, {2}},
        {"shear, average then translate, replicates",
         3,
         {{33, "S", {{1.0F, 3.0F}, {2.0F}}, {}}},
         {"Height", "Energy", "", "Height" + u, "Energy" + u, "", "X Std Dev", "Y Std Dev"},
         {"D", "G"},
         {2}},
        {"shear without replicates", 2, {{34, "S", {{1.0F}}, {}}}, {"Height", "Energy", "", "Height" + u, "Energy" + u}, {"D"}, {2}},
        {"a later type 35 turns the un-shifted columns off",
         3,
         {{33, "A", {{1.0F}}, {}}, {35, "B", {{1.0F}}, {}}},
         {"Height", "Energy"},
         {},
         {2, 7}},
        {"translating method 1 is not un-shifted", 1, {{33, "S", {{1.0F}}, {}}}, {"Height", "Energy"}, {}, {2}},
        // The deviation columns are there for the whole sheet when any series
        // has replicates, whichever order the series come in.
        {"replicates, then a series without",
         1,
         {{64, "A", {{1.0F, 3.0F}}, {}}, {64, "B", {{2.0F}}, {}}},
         {"Height", "Energy", "", "X Std Dev", "Y Std Dev"},
         {"D"},
         {2, 7}},
        {"a series without replicates, then one with",
         1,
         {{64, "A", {{2.0F}}, {}}, {64, "B", {{1.0F, 3.0F}}, {}}},
         {"Height", "Energy", "", "X Std Dev", "Y Std Dev"},
         {"D"},
         {2, 7}},
        {"a broken series and one without points",
         1,
         {{64, "A", {{1.0F}, {2.0F}, {3.0F}}, {1}}, {64, "B", {}, {}}, {64, "C", {{4.0F}}, {}}},
         {"Height", "Energy"},
         {},
         {2, 10, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graph.SeriesList().Clear();
        graph.AveragingMethod(c.averaging);
        for (const SeriesSpec& spec : c.series)
            AddSeries(spec);
        group.Name = QStringLiteral("Main");
        test::ScopedExportCapture capture;
        graph.ExportAllSeriesDataToExcel();
        ASSERT_EQ(capture.Opened().size(), 1);
        ASSERT_EQ(capture.Books().size(), 1u);
        const OfficeWorkbook& book = *capture.Books()[0];
        ASSERT_EQ(book.SheetsCount(), 1);
        const OfficeWorksheet& sheet = *book.Sheets(1);
        EXPECT_EQ(sheet.Name(), QStringLiteral("Main"));
        EXPECT_DOUBLE_EQ(sheet.ColumnWidthOf(1), 2.29);
        for (qint32 column : {4, 7}) {
            const bool narrowed = c.narrowed.contains(QString(QChar(u'A' + column - 1)));
            EXPECT_EQ(sheet.ColumnWidthOf(column) == 2.29, narrowed) << column;
        }
        qint32 s = 0;
        for (qint32 titleRow : c.titleRows) {
            SCOPED_TRACE(titleRow);
            const SeriesSpec& spec = c.series[s];
            EXPECT_EQ(sheet.CellText(titleRow, 2), QStringLiteral("Series %1").arg(s + 1));
            EXPECT_EQ(sheet.CellText(titleRow, 3), spec.name);
            // The header row, then a value in every column of a group.
            for (qint32 k = 0; k <= c.headers.size(); ++k) {
                const qint32 column = 2 + k;
                if (k == c.headers.size() || c.headers[k].isEmpty()) {
                    EXPECT_EQ(sheet.CellKind(titleRow + 1, column), OfficeWorksheet::ValueKind::Empty) << column;
                    EXPECT_EQ(sheet.CellKind(titleRow + 2, column), OfficeWorksheet::ValueKind::Empty) << column;
                    continue;
                }
                EXPECT_EQ(sheet.CellText(titleRow + 1, column), c.headers[k]) << column;
                EXPECT_EQ(sheet.CellKind(titleRow + 2, column),
                          spec.points.isEmpty() ? OfficeWorksheet::ValueKind::Empty : OfficeWorksheet::ValueKind::Number)
                    << column;
            }
            ++s;
        }
        // Nothing after the last block's points.
        const qint32 lastTitle = c.titleRows.last();
        const qint32 after = lastTitle + 2 + static_cast<qint32>(c.series.last().points.size());
        for (qint32 row = after; row < after + 3; ++row)
            EXPECT_EQ(sheet.CellKind(row, 2), OfficeWorksheet::ValueKind::Empty) << row;
    }
}

// The rows of a broken series, the cell formats, values as the program shows
// a Single, and outside texts as texts.
TEST_F(GraphExcelTest, CellsAndFormats)
{
    AddSeries({64, QStringLiteral("=1+1 and then a long name for the series"), {{1.1F}, {1.0F / 3.0F}, {2.5F}}, {2}});
    group.Name = QStringLiteral("Group: A/B");
    test::ScopedExportCapture capture;
    graph.ExportAllSeriesDataToExcel();
    ASSERT_EQ(capture.Opened().size(), 1);
    const auto f = capture.LastFacts();
    const QString sheet = QStringLiteral("Group_ A_B");
    ASSERT_EQ(f.value(QStringLiteral("sheets")), sheet);
    EXPECT_EQ(f.value(sheet + QStringLiteral("!formulas")), QStringLiteral("0"));

    EXPECT_EQ(Fact(f, sheet, "B2", "v"), QStringLiteral("Series 1"));
    EXPECT_EQ(Fact(f, sheet, "B2", "font"), QStringLiteral("0000FF"));
    EXPECT_EQ(Fact(f, sheet, "B2", "B"), QStringLiteral("thin"));
    EXPECT_EQ(Fact(f, sheet, "C2", "v"), QStringLiteral("=1+1 and then a long name for the series"));
    EXPECT_EQ(Fact(f, sheet, "C2", "t"), QStringLiteral("s"));
    EXPECT_EQ(Fact(f, sheet, "C2", "fmt"), QStringLiteral("@"));
    EXPECT_EQ(Fact(f, sheet, "C2", "font"), QStringLiteral("0000FF"));
    EXPECT_EQ(Fact(f, sheet, "C2", "B"), QStringLiteral("thin"));
    for (const char* cell : {"B3", "C3"}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(Fact(f, sheet, cell, "fill"), QStringLiteral("EAEAEA"));
        EXPECT_EQ(Fact(f, sheet, cell, "b"), QStringLiteral("0"));
        for (const char* edge : {"L", "T", "B", "R"})
            EXPECT_EQ(Fact(f, sheet, cell, edge), QStringLiteral("thin")) << edge;
    }
    // Values as the shortest decimals of the Singles, shown with two
    // decimals; the break before the third point leaves row 6 empty.
    const QList<std::pair<const char*, QString>> values = {
        {"B4", "9"}, {"C4", "1.1"}, {"C5", "0.33333334"}, {"B7", "27"}, {"C7", "2.5"}};
    for (const auto& [cell, value] : values) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(Fact(f, sheet, cell, "v"), value);
        EXPECT_EQ(Fact(f, sheet, cell, "fmt"), QStringLiteral("0.00"));
        EXPECT_EQ(Fact(f, sheet, cell, "fill"), QString());
        EXPECT_EQ(Fact(f, sheet, cell, "L"), QString());
    }
    EXPECT_EQ(Fact(f, sheet, "B6", "v"), QStringLiteral("<none>"));
    // The name came after the fit: column C is as wide as its values make it.
    EXPECT_LT(f.value(sheet + QStringLiteral("!width!C")).toDouble(), 12.0);
}

// A value that is not available (an index in error) reads "n/a" as in the
// value table, in its Y and Y deviation cells, never 0; a point that combines
// a file in error with one that has the value takes that value.
TEST_F(GraphExcelTest, UnavailableValuesReadAsInTheTable)
{
    const auto index = [](float value, bool inError) {
        auto equation = std::make_shared<clsEqn>();
        equation->SetSingleVal(value, QStringLiteral("Index"), QString(), QString(), nullptr);
        equation->InError(inError);
        auto dataPoint = std::make_shared<clsDataPoint>();
        dataPoint->DataPointValueType(clsDataPoint::KindEquation);
        dataPoint->Equation(equation);
        return dataPoint;
    };
    auto series = graph.SeriesList().AddSeries(QStringLiteral("S"), QStringLiteral("S"), &graph);
    series->AnalysisTypeID(64);
    // Rows 4, 5 and 6: a value; one in error (30 left over from before);
    // two files, one of them in error.
    AddPoint(*series, 0, {index(4.0F, false)});
    AddPoint(*series, 0, {index(30.0F, true)})->LinkedToPrevious(true);
    AddPoint(*series, 0, {index(6.0F, false), index(0.0F, true)})->LinkedToPrevious(true);
    group.Name = QStringLiteral("Main");
    test::ScopedExportCapture capture;
    graph.ExportAllSeriesDataToExcel();
    ASSERT_EQ(capture.Books().size(), 1u);
    const OfficeWorksheet& sheet = *capture.Books()[0]->Sheets(1);
    // B X, C Y, E X Std Dev, F Y Std Dev.
    ASSERT_EQ(sheet.CellText(3, 6), QStringLiteral("Y Std Dev"));
    using Kind = OfficeWorksheet::ValueKind;
    for (qint32 row : {4, 5, 6}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(sheet.CellKind(row, 2), Kind::Number);
        EXPECT_EQ(sheet.CellKind(row, 5), Kind::Number);
        for (qint32 column : {3, 6}) {
            if (row == 5) {
                EXPECT_EQ(sheet.CellKind(row, column), Kind::Text) << column;
                EXPECT_EQ(sheet.CellText(row, column), QStringLiteral("n/a")) << column;
            } else {
                EXPECT_EQ(sheet.CellKind(row, column), Kind::Number) << column;
            }
        }
    }
    EXPECT_EQ(sheet.CellNumber(4, 3), 4.0);
    EXPECT_EQ(sheet.CellNumber(6, 3), 6.0);
    EXPECT_EQ(sheet.CellNumber(6, 6), 0.0);
}

// A point without an X value either (a pre-shear point that no step gave)
// reads "n/a" in its X cell as in its Y cell, never the 0 it holds.
TEST_F(GraphExcelTest, APointWithoutValuesReadsNotAvailableInBothCells)
{
    auto series = graph.SeriesList().AddSeries(QStringLiteral("S"), QStringLiteral("S"), &graph);
    series->AnalysisTypeID(33);
    const auto preShear = AddPoint(*series, clsSeriesPoint::TypePreShear, {});
    ASSERT_FALSE(preShear->XValueAvailable());
    ASSERT_FALSE(preShear->YValueAvailable());
    group.Name = QStringLiteral("Main");
    test::ScopedExportCapture capture;
    graph.ExportAllSeriesDataToExcel();
    ASSERT_EQ(capture.Books().size(), 1u);
    const OfficeWorksheet& sheet = *capture.Books()[0]->Sheets(1);
    for (const qint32 column : {2, 3}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(sheet.CellKind(4, column), OfficeWorksheet::ValueKind::Text);
        EXPECT_EQ(sheet.CellText(4, column), QStringLiteral("n/a"));
    }
}

// No series: one empty sheet named after the group, column A narrowed.
TEST_F(GraphExcelTest, NoSeries)
{
    group.Name = QStringLiteral("Empty Group");
    test::ScopedExportCapture capture;
    graph.ExportAllSeriesDataToExcel();
    ASSERT_EQ(capture.Opened().size(), 1);
    ASSERT_EQ(capture.Books().size(), 1u);
    const OfficeWorkbook& book = *capture.Books()[0];
    ASSERT_EQ(book.SheetsCount(), 1);
    EXPECT_EQ(book.Sheets(1)->Name(), QStringLiteral("Empty Group"));
    EXPECT_DOUBLE_EQ(book.Sheets(1)->ColumnWidthOf(1), 2.29);
    for (qint32 row = 1; row <= 4; ++row)
        for (qint32 column = 1; column <= 4; ++column)
            EXPECT_EQ(book.Sheets(1)->CellKind(row, column), OfficeWorksheet::ValueKind::Empty) << row << column;
}
