#pragma once
// A session of builder files for the table tests: a graph of the analysis
// type 64 over a data group that hands out its equation points and files,
// series of user points with chosen values, and files with equations.
#include "../series/SeriesTestSupport.h"

#include "datafile/clsEqn.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableColInfo.h"
#include "output/clsGraphTableConfig.h"
#include "series/clsSeriesList.h"

namespace sorvala::test {

// The data group as the graph sees it: its equation points and files.
class TableGroupFake : public IGraphDataGroup {
public:
    std::shared_ptr<clsDataPointList> Points = std::make_shared<clsDataPointList>();
    std::shared_ptr<clsDataPointList> Equations = std::make_shared<clsDataPointList>();
    std::shared_ptr<clsDataFileList> Files;
    QString Name;

    std::shared_ptr<clsDataPointList> DataPointList() const override { return Points; }
    std::shared_ptr<clsDataPointList> EquationPointList() const override { return Equations; }
    std::shared_ptr<clsDataFileList> DataFileList() const override { return Files; }
    const QString& DataGroupName() const override { return Name; }
    clsGraph* GetMainGraph() const override { return nullptr; }
    void UpdateAfterDataPointsChange() override {}
    void ApplyManageGraph() override {}
    void NewPointsAddedComplete_Subscribe(clsGraph*) override {}
    void NewPointsAddedComplete_Unsubscribe(clsGraph*) override {}
};

class TableSessionTest : public SeriesSessionTest {
protected:
    static constexpr qint32 kType = 64;

    void SetUp() override
    {
        SeriesSessionTest::SetUp();
        graph.Init(&group, 1, nullptr, nullptr);
        graph.TakeAnalysisTypeFromSeries(kType);
    }
    void TearDown() override
    {
        graph.Master_ClearSession();
        SeriesSessionTest::TearDown();
    }

    // A file of two steps with this material.
    std::shared_ptr<clsDataFile> File(const QString& name, const QString& material = QStringLiteral("M"))
    {
        DataFileBuilder builder(31);
        builder.header().Material = material;
        builder.header().Batch = QString();
        builder.AppendDataSet(DS::Traverse(0, 20, 90.0F, 30.0F));
        builder.AppendDataSet(DS::Traverse(0, 20, 90.0F, 30.0F));
        builder.AppendEndOfFile();
        return Import(name, builder, kType);
    }
    // The master data point of a file's equation made with this value.
    static std::shared_ptr<clsDataPoint> EquationPoint(clsDataFile& file, const QString& name, float value,
                                                       bool inError = false, bool grouped = false,
                                                       qint32 seriesUID = 0, bool shown = true,
                                                       const QString& units = QString(),
                                                       const QString& description = QString())
    {
        std::shared_ptr<clsEqn> equation;
        file.UpdateEquationValue(name, value, units, inError, grouped, description, QStringLiteral("0.00"), shown,
                                 seriesUID, false, equation, QStringLiteral("User"), true);
        std::shared_ptr<clsDataPoint> point;
        EXPECT_TRUE(App().DataPointList()->FindDataPoint_FromEquation(equation.get(), point));
        return point;
    }
    static std::shared_ptr<clsDataPoint> UserPoint(float x, float y)
    {
        auto point = std::make_shared<clsDataPoint>();
        point->SetZZValues(x, y, QStringLiteral("u"));
        return point;
    }
    // A series of the graph named `name` whose points hold these Y values
    // (one user data point each, at X 9, 18, 27 ...).
    std::shared_ptr<clsSeries> ValueSeries(const QString& name, const QList<QList<float>>& points)
    {
        auto series = graph.SeriesList().AddSeries(name, name, &graph);
        series->AnalysisTypeID(kType);
        float x = 9.0F;
        for (const QList<float>& values : points) {
            QList<std::shared_ptr<clsDataPoint>> dataPoints;
            for (float y : values)
                dataPoints.append(UserPoint(x, y));
            AddPoint(*series, 0, dataPoints);
            x += 9.0F;
        }
        return series;
    }
    // The cells' texts, row by row, cells joined by " | ".
    static QStringList CellTexts(const clsGraphTable& table)
    {
        QStringList rows;
        for (qint32 r = 0; r < table.CellRows(); ++r) {
            QStringList cells;
            for (qint32 c = 0; c < table.CellCols(); ++c)
                cells.append(table.Cell(r, c)->Text()->TextValue());
            rows.append(cells.join(QStringLiteral(" | ")));
        }
        return rows;
    }

    // One file's value of the index "Idx", or its equation in error (the
    // value it holds then is none to show).
    struct IndexValue {
        float value;
        bool inError;
    };
    // The series of one point that combines these files' "Idx" values, and
    // what a table cell of it reads (index column and point value alike).
    struct IndexCase {
        const char* name;
        QList<IndexValue> files;
        QString text;
        bool failed;
        bool deviation;
    };
    // The first column's cells, one row per case under the header: text, error
    // state and deviation as the case says, and "n/a" drawn where it failed.
    static void ExpectFirstColumnReads(const clsGraphTable& table, const QList<IndexCase>& cases)
    {
        ASSERT_EQ(table.CellRows(), cases.size() + 1);
        for (qint32 r = 1; r <= cases.size(); ++r) {
            const IndexCase& t = cases.at(r - 1);
            SCOPED_TRACE(t.name);
            const auto cell = table.Cell(r, 0);
            EXPECT_EQ(cell->Text()->TextValue(), t.text);
            EXPECT_EQ(cell->ValueInError(), t.failed);
            EXPECT_EQ(cell->Tbl_HasStdValue(), t.deviation);
            if (t.failed) {
                EXPECT_EQ(cell->Text()->ShownText(), QStringLiteral("n/a"));
            }
        }
    }
    static QList<IndexCase> IndexCases()
    {
        const QString pm = QString(QChar(0x00B1));
        return {
            {"every file", {{10.0F, false}, {20.0F, false}}, QStringLiteral("15.0 (") + pm + QStringLiteral("5.00)"),
             false, true},
            {"the last in error", {{10.0F, false}, {30.0F, true}}, QStringLiteral("10"), false, false},
            {"the first in error", {{30.0F, true}, {8.0F, false}}, QStringLiteral("8"), false, false},
            {"one between two in error", {{10.0F, false}, {30.0F, true}, {20.0F, false}},
             QStringLiteral("15.0 (") + pm + QStringLiteral("5.00)"), false, true},
            {"every file in error", {{30.0F, true}, {5.0F, true}}, QStringLiteral("n/a"), true, false},
        };
    }
    // One series per case, in order, each over files of its own.
    void IndexSeries(const QList<IndexCase>& cases)
    {
        qint32 n = 0;
        for (const IndexCase& c : cases) {
            QList<std::shared_ptr<clsDataPoint>> points;
            for (const IndexValue& v : c.files) {
                auto file = File(QStringLiteral("f") + QString::number(++n));
                ASSERT_TRUE(file);
                points.append(EquationPoint(*file, QStringLiteral("Idx"), v.value, v.inError));
            }
            auto series = graph.SeriesList().AddSeries(QString::fromLatin1(c.name), QString(), &graph);
            series->AnalysisTypeID(kType);
            AddPoint(*series, 0, points);
        }
    }

    TableGroupFake group;
};

} // namespace sorvala::test
