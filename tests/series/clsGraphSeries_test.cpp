// The graph's members that walk its series: removing data files, colour
// indexes, category labels, and rebuilds from real data points.
#include "SeriesTestSupport.h"

#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIPen.h"
#include "graph/clsGraphSetup.h"
#include "graph/clsGraphXLabels.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/SampleFiles.h"
#include "support/ScopedLocale.h"

using namespace sorvala;

namespace {

// Adds to the series session the helpers the graph tests share: building and importing files,
// reading and clearing setup flags, rebuilding series and listing their files.
class GraphSeriesTest : public test::SeriesSessionTest {
protected:
    std::shared_ptr<clsDataFile> TraverseFile(const QString& name)
    {
        // One traverse step, then the end marker, imported with the default analysis type 33.
        test::DataFileBuilder builder(31);
        builder.AppendDataSet(test::DS::Traverse(0, 30, 90.0F, 30.0F));
        builder.AppendEndOfFile();
        return Import(name, builder);
    }
    // The indexes of the raised SetupChanged flags, in ascending order.
    static std::vector<qint32> RaisedFlags(const clsGraph& g)
    {
        std::vector<qint32> flags;
        for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i) {
            if (g.SetupChanged(i))
                flags.push_back(i);
        }
        return flags;
    }
    // Lowers every flag, so a later RaisedFlags shows only what the tested call raised.
    static void ClearFlags(clsGraph& g)
    {
        for (qint32 i = 0; i < clsGraph::kSetupChangedCount; ++i)
            g.SetupChanged(i, false);
    }
    // A shipped sample with every pre-shear step consolidated at `kPa` on the
    // sample's shear head (the shear steps keep their own forces).
    static test::DataFileBuilder SampleAt(const QString& fileName, float kPa)
    {
        for (const test::SampleFile& sample : test::SampleFiles()) {
            if (sample.FileName != fileName)
                continue;
            test::DataFileBuilder b = sample.Builder;
            // perNewton is the normal stress that 1 N gives on the blade's half diameter. Setting
            // Flags[6] to kPa / perNewton makes the step's force give kPa.
            const float perNewton = clsDataSet::NormalStressFromForce(1.0F, b.blade().Diameter / 2.0F, 0.0F);
            for (auto& step : b.dataSets()) {
                if (step.DSType == 12 || step.DSType == 20 || step.DSType == 21)
                    step.Flags[6] = kPa / perNewton;
            }
            return b;
        }
        // When no sample is found, the test is failed and an empty builder is returned, so the
        // caller still gets a builder.
        ADD_FAILURE() << "no sample " << fileName.toStdString();
        return test::DataFileBuilder(31);
    }
    static QList<std::shared_ptr<clsDataPoint>> StepPoints(const clsDataFile& file)
    {
        QList<std::shared_ptr<clsDataPoint>> points;
        for (qint32 i = 0; i < file.DSList().Count(); ++i)
            points.append(StepPoint(file, i));
        return points;
    }
    // One rebuild as the graph runs it: every data point into its series, one
    // series point per step number.
    static void Rebuild(clsGraph& g, const QList<std::shared_ptr<clsDataPoint>>& points)
    {
        clsSeriesList& list = g.SeriesList();
        // ReCreate_Start and ReCreate_End bracket the pass. Between them FindOrAddSeries either
        // reuses an existing series for a point or adds a new one.
        list.ReCreate_Start();
        for (const auto& point : points) {
            auto series = list.FindOrAddSeries(point);
            // The series point's label is the step number as text, so each step number gets its
            // own point.
            series->AddSeriesDataPoint(QString::number(point->DataSet()->DSNumber()), point, 0);
        }
        list.ReCreate_End();
    }
    // Each series' files, by name, in list order.
    static QList<QStringList> FilesOfSeries(const clsGraph& g)
    {
        QList<QStringList> result;
        for (const auto& series : g.SeriesList().SeriesCollection()) {
            QStringList names;
            for (const auto& file : series->DataFileList())
                names.append(file->DFNameNoExt());
            result.append(names);
        }
        return result;
    }
    static std::shared_ptr<clsDataPoint> UserPoint(const QString& label)
    {
        // A data point with no step behind it, holding only values and a label.
        auto point = std::make_shared<clsDataPoint>();
        point->SetZZValues(1.0F, 2.0F, label);
        return point;
    }
};

// Restores the session's series-colour tables after a test that fills them.
class ScopedColourTables {
public:
    // The current table list is kept and replaced with nullptr, so tests start with empty tables.
    // The destructor puts the kept list back.
    ScopedColourTables() : m_Saved(App().Opts().SeriesColourList()) { App().Opts().SeriesColourList(nullptr); }
    ~ScopedColourTables() { App().Opts().SeriesColourList(m_Saved); }

private:
    std::shared_ptr<clsStringList> m_Saved;
};

QStringList TableTexts(qint32 code)
{
    std::shared_ptr<clsStringList> table;
    QStringList texts;
    // An empty list is returned when there is no table for the code.
    if (App().Opts().GetSeriesColourTable(code, table, true)) {
        for (qint32 i = 0; i < table->count(); ++i)
            texts.append(table->ValStr(i));
    }
    return texts;
}

} // namespace

TEST_F(GraphSeriesTest, RemovedFilesLeaveTheSeriesAndTheParameterPoints)
{
    auto f1 = TraverseFile(QStringLiteral("one"));
    auto f2 = TraverseFile(QStringLiteral("two"));
    auto f3 = TraverseFile(QStringLiteral("three"));
    ASSERT_TRUE(f1 && f2 && f3);

    struct Case {
        const char* name;
        qint32 dataMode;
        std::shared_ptr<clsDataFile> removed;
        bool changed;
        QStringList seriesLeft;
        qint32 parameterPointsLeft; // -1: the graph has none
    };
    // Series "one" and "two" show f1 and f2; the parameter points hold f1, f2,
    // f3 and a user value.
    const Case cases[] = {
        {"mode 1, shown file", 1, f1, true, {QStringLiteral("two")}, -1},
        {"mode 1, file not shown", 1, f3, false, {QStringLiteral("one"), QStringLiteral("two")}, -1},
        {"mode 2, shown file", 2, f2, true, {QStringLiteral("one")}, 3},
        {"mode 2, file only among the parameters", 2, f3, false, {QStringLiteral("one"), QStringLiteral("two")}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGraph g;
        g.Init(nullptr, c.dataMode, nullptr, nullptr);
        auto user = std::make_shared<clsDataPoint>();
        user->SetZZValues(1.0F, 2.0F, QStringLiteral("u"));
        if (c.dataMode == 2) {
            // In mode 2 the graph's parameter list holds each file's first-step point and then the
            // user point, four points in all.
            for (const auto& file : {f1, f2, f3})
                g.DataPointList()->Add(StepPoint(*file, 0), true);
            g.DataPointList()->Add(user, true);
        }
        auto s1 = g.SeriesList().AddSeries(QStringLiteral("one"), QString(), &g);
        auto s2 = g.SeriesList().AddSeries(QStringLiteral("two"), QString(), &g);
        s1->AddSeriesDataPoint(QStringLiteral("g"), StepPoint(*f1, 0), 0);
        s2->AddSeriesDataPoint(QStringLiteral("g"), StepPoint(*f2, 0), 0);
        // Flags raised while the series were being set up must not count.
        ClearFlags(g);

        KeyedCollection<clsDataFile> removed;
        removed.Add(c.removed);
        // Removing a file returns true and raises flag 0 only when a series showed that file.
        // Removing a file that appears only among the parameters still drops its point, but
        // returns false.
        EXPECT_EQ(g.ProcessDataFilesRemoved(removed), c.changed);
        EXPECT_EQ(RaisedFlags(g), c.changed ? std::vector<qint32>{0} : std::vector<qint32>{});
        QStringList names;
        for (const auto& s : g.SeriesList().SeriesCollection())
            names.append(s->SeriesName());
        EXPECT_EQ(names, c.seriesLeft);
        if (c.parameterPointsLeft < 0) {
            EXPECT_EQ(g.DataPointList(), nullptr);
        } else {
            const auto points = g.DataPointList();
            ASSERT_EQ(points->count(), c.parameterPointsLeft);
            for (const auto& point : points->Collection()) {
                const auto step = point->DataSet();
                // The user point has no step, so only points with a step are checked against the
                // removed file.
                EXPECT_TRUE(!step || step->DataFile() != c.removed.get());
            }
            // The user point stays at the end of the parameter list.
            EXPECT_EQ(points->Item(points->count() - 1), user);
        }
        // At session clear the series let go of their points.
        g.Master_ClearSession();
        EXPECT_EQ(s1->PointCount() + s2->PointCount(), 0);
    }
}

TEST_F(GraphSeriesTest, ShearCellStepsSplitByConsolidationStressOverRebuilds)
{
    auto at3 = Import(QStringLiteral("mcc-3kPa"), SampleAt(QStringLiteral("shear-cell.tzb"), 3.0F), 33);
    auto at6 = Import(QStringLiteral("mcc-6kPa"), SampleAt(QStringLiteral("shear-cell.tzb"), 6.0F), 33);
    ASSERT_TRUE(at3 && at6);
    EXPECT_NEAR(Step(*at3, 1)->SC_PCNormalStress(), 3.0F, 1e-4F);
    EXPECT_NEAR(Step(*at6, 1)->SC_PCNormalStress(), 6.0F, 1e-4F);
    // Code 8 picks the material, which is the same in both files, so any split must come from the
    // consolidation stress.
    graph.SetSeriesBy(8, QString()); // the material: the same in both files
    const auto points = StepPoints(*at3) + StepPoints(*at6);

    Rebuild(graph, points);
    clsSeriesList& list = graph.SeriesList();
    ASSERT_EQ(list.count(), 2);
    const auto first = list.Series(0);
    const auto second = list.Series(1);
    EXPECT_EQ(first->SeriesIDStr(), QStringLiteral("Microcrystalline cellulose"));
    EXPECT_EQ(second->SeriesIDStr(), first->SeriesIDStr());
    // The two series look alike but differ in their hidden key, which carries the stress.
    EXPECT_NE(first->SeriesIDStrHidden(), second->SeriesIDStrHidden());
    EXPECT_EQ(first->AnalysisTypeID(), at3->AnalysisTypeID());
    EXPECT_TRUE(first->AnalysisTypeID() == 33 || first->AnalysisTypeID() == 35) << first->AnalysisTypeID();
    EXPECT_EQ(FilesOfSeries(graph), (QList<QStringList>{{QStringLiteral("mcc-3kPa")}, {QStringLiteral("mcc-6kPa")}}));
    // These user edits must survive the rebuilds, which proves the same series objects are reused.
    first->SeriesNameUserDefined(QStringLiteral("Low"));
    second->PointSize(9.0F);

    // The user switches the units style, then the locale: the keys made before
    // still name their stresses, so the same series objects are found again.
    const qint32 savedStyle = App().Opts().Display_UnitsDisplayType();
    struct Switch { const char* name; qint32 style; QLocale locale; };
    // Adding 1 or 3 modulo 8 picks another units style in 0..7. For example, a saved style of 7
    // becomes 0 or 2.
    const Switch switches[] = {
        {"units style", (savedStyle + 1) % 8, QLocale::c()},
        {"locale", savedStyle, QLocale(QLocale::German, QLocale::Germany)},
        {"both", (savedStyle + 3) % 8, QLocale(QLocale::French, QLocale::France)},
    };
    for (const Switch& sw : switches) {
        SCOPED_TRACE(sw.name);
        test::ScopedLocale locale(sw.locale);
        // The style is restored straight after Rebuild, so only the rebuild runs under the
        // switched style. The locale reverts at the end of each iteration.
        App().Opts().Display_UnitsDisplayType(sw.style);
        Rebuild(graph, points);
        App().Opts().Display_UnitsDisplayType(savedStyle);
        ASSERT_EQ(list.count(), 2);
        EXPECT_EQ(list.Series(0), first);
        EXPECT_EQ(list.Series(1), second);
        EXPECT_EQ(first->SeriesNameUserDefined(), QStringLiteral("Low"));
        EXPECT_FLOAT_EQ(second->PointSize(), 9.0F);
        EXPECT_EQ(FilesOfSeries(graph),
                  (QList<QStringList>{{QStringLiteral("mcc-3kPa")}, {QStringLiteral("mcc-6kPa")}}));
    }
}

TEST_F(GraphSeriesTest, WallFrictionAtTwoStressesIsOneSeries)
{
    auto at3 = Import(QStringLiteral("caco3-3kPa"), SampleAt(QStringLiteral("wall-friction.tzb"), 3.0F), 34);
    auto at6 = Import(QStringLiteral("caco3-6kPa"), SampleAt(QStringLiteral("wall-friction.tzb"), 6.0F), 34);
    ASSERT_TRUE(at3 && at6);
    ASSERT_EQ(at3->AnalysisTypeID(), 34);
    // Step 2 is the second pair's pre-shear step.
    EXPECT_NEAR(Step(*at3, 2)->SC_PCNormalStress(), 3.0F, 1e-4F);
    EXPECT_NEAR(Step(*at6, 2)->SC_PCNormalStress(), 6.0F, 1e-4F);
    graph.SetSeriesBy(8, QString());
    // For analysis type 34, two stresses still give one series, with a blank hidden key and both
    // files in import order.
    Rebuild(graph, StepPoints(*at3) + StepPoints(*at6));
    ASSERT_EQ(graph.SeriesList().count(), 1);
    const auto series = graph.SeriesList().Series(0);
    EXPECT_EQ(series->AnalysisTypeID(), 34);
    EXPECT_EQ(series->SeriesIDStr(), QStringLiteral("Calcium carbonate"));
    EXPECT_EQ(series->SeriesIDStrHidden(), clsSeries::BlankText());
    EXPECT_EQ(FilesOfSeries(graph), (QList<QStringList>{{QStringLiteral("caco3-3kPa"), QStringLiteral("caco3-6kPa")}}));
}

TEST_F(GraphSeriesTest, ColourIndexesFollowTheTablesOnlyForDefaultColours)
{
    ScopedColourTables tables;
    struct Case {
        const char* name;
        qint32 seriesBy;
        bool colourByDefault;
        qint32 colourBy;
        qint32 table; // the colour choice in force
    };
    // The table in force is the series code when colourByDefault is true, and the colour code
    // otherwise: 9, 9 and 6 across the three cases.
    const Case cases[] = {
        {"series choice", 9, true, 6, 9},
        {"own colour choice", 6, false, 9, 9},
        {"series choice, other code", 6, true, 9, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the tables before each case lets the two earlier values take places 0 and 1.
        App().Opts().SeriesColourList(nullptr);
        // Values met before this graph take the first places of the table.
        App().Opts().GetSeriesColourIndex(c.table, QStringLiteral("earlier 1"));
        App().Opts().GetSeriesColourIndex(c.table, QStringLiteral("earlier 2"));
        clsGraph g;
        g.SetSeriesBy(c.seriesBy, QString());
        g.SeriesColourByDefault(c.colourByDefault);
        g.SetSeriesColourBy(c.colourBy, QString());
        QList<clsSeriesList::SeriesPtr> series;
        for (const char* id : {"Lime", "Chalk", "Talc"}) {
            auto s = g.SeriesList().AddSeries(QString::fromLatin1(id), QString(), &g);
            s->AddSeriesDataPoint(QStringLiteral("g"), UserPoint(QString::fromLatin1(id)), 0);
            series.append(s);
        }
        // Chalk gets a user colour of 17. It must keep that index and pen, and it adds no table
        // entry.
        series[1]->SeriesColourIndexDefault(false);
        series[1]->SeriesColourIndex(17);

        const auto userPen = series[1]->LinePen();
        const auto oldPen = series[0]->LinePen();
        g.GraphsOptionChanged_ColourIndexes();
        // The pens follow the new index; the user's colour keeps its pens.
        EXPECT_EQ(series[1]->LinePen(), userPen);
        ASSERT_NE(series[0]->LinePen(), oldPen);
        EXPECT_EQ(series[0]->LinePen()->ColourIndex(),
                  App().Opts().LineGraphVaryLineColour() ? series[0]->SeriesColourIndex() + 48 : 48);
        const QStringList table = TableTexts(c.table);
        // The table holds earlier 1 and earlier 2 plus Lime and Talc, so Lime gets index 2 and
        // Talc gets 3.
        ASSERT_EQ(table.size(), 4);
        EXPECT_EQ(table.mid(0, 2), (QStringList{QStringLiteral("earlier 1"), QStringLiteral("earlier 2")}));
        EXPECT_EQ(series[1]->SeriesColourIndex(), 17);
        for (qint32 i : {0, 2}) {
            const QString value = series[i]->SeriesID(c.table, QString());
            EXPECT_EQ(table.indexOf(value), series[i]->SeriesColourIndex()) << value.toStdString();
        }
        EXPECT_EQ(series[0]->SeriesColourIndex(), 2);

        // Filling a table asks for every series, the user-coloured one too, and
        // changes no series.
        g.CreateAllColourIndex(8, QString());
        QStringList expected;
        for (const auto& s : series) {
            if (!expected.contains(s->SeriesID(8, QString()), Qt::CaseInsensitive))
                expected.append(s->SeriesID(8, QString()));
        }
        EXPECT_EQ(TableTexts(8), expected);
        EXPECT_EQ(series[1]->SeriesColourIndex(), 17);
        EXPECT_EQ(series[0]->SeriesColourIndex(), 2);
    }
}

TEST_F(GraphSeriesTest, CategoryLabelsOfRealSeries)
{
    // Steps are plotted at their place in the file (1, 2, 3) and labelled by file.
    graph.SetX1By(2, QString());
    graph.SetYBy(2, QString());
    graph.SetX2By(6, QString());
    graph.SetSeriesBy(2, QString());
    auto lime = Import(QStringLiteral("Lime"), [] {
        test::DataFileBuilder b(31);
        // Lime's three steps are numbered 1, 2, 3. Chalk has one step.
        for (qint16 n = 1; n <= 3; ++n) {
            auto step = test::DS::Traverse(0, 30, 90.0F, 30.0F);
            step.DSNumber = n;
            b.AppendDataSet(step);
        }
        b.AppendEndOfFile();
        return b;
    }());
    auto chalk = TraverseFile(QStringLiteral("Chalk"));
    ASSERT_TRUE(lime && chalk);
    Rebuild(graph, StepPoints(*lime) + StepPoints(*chalk));
    clsSeriesList& list = graph.SeriesList();
    ASSERT_EQ(list.count(), 2);
    ASSERT_EQ(list.Series(0)->PointCount(), 3);
    // Where the points were last drawn: 10 mm apart, the second series 1 mm on.
    for (qint32 s = 0; s < 2; ++s) {
        for (qint32 i = 0; i < list.Series(s)->PointCount(); ++i)
            list.Series(s)->Point(i)->AreaPage()->SetValues(10.0F * float(i) + float(s), 5.0F, 2.0F, 2.0F);
    }
    // Hiding Lime's second point, which sits at X 2, leaves that X with no label.
    list.Series(0)->Point(1)->Visible(false);

    clsGraphSetup& setup = *graph.GraphSetup();
    ASSERT_EQ(setup.XLabels(), nullptr);
    // A series added before any collection starts one.
    setup.AddSeriesXLabels(*list.Series(0), false);
    ASSERT_NE(setup.XLabels(), nullptr);
    const auto firstPass = setup.XLabels();
    setup.AddSeriesXLabels(*list.Series(1), false);
    ASSERT_EQ(setup.XLabels(), firstPass);
    const clsGraphXLabels& labels = *setup.XLabels();
    ASSERT_EQ(labels.count(), 2); // X 2 was hidden: no entry
    EXPECT_EQ(labels.XValue(0), 1.0F);
    EXPECT_EQ(labels.XPos(0), 1.0F); // the first point met there
    // Both files plotted at X 1 share one label, joined by a comma and CR LF in series order.
    EXPECT_EQ(labels.LabelStr(0), QStringLiteral("Lime,\r\nChalk"));
    EXPECT_EQ(labels.XValue(1), 3.0F);
    // The third Lime point's box starts at 20. The expected 21 is half its 2 mm width further on.
    EXPECT_EQ(labels.XPos(1), 21.0F);
    EXPECT_EQ(labels.LabelStr(1), QStringLiteral("Lime"));

    // An offset series moves its labels; a new first series starts afresh.
    list.Series(1)->XOffSet(0.5F);
    list.Series(1)->Point(0)->Dirty(true);
    // With true a new collection is started, holding only Chalk, at X 1 plus the 0.5 offset.
    setup.AddSeriesXLabels(*list.Series(1), true);
    ASSERT_NE(setup.XLabels(), firstPass);
    ASSERT_EQ(setup.XLabels()->count(), 1);
    EXPECT_EQ(setup.XLabels()->XValue(0), 1.5F);
    EXPECT_EQ(setup.XLabels()->LabelStr(0), QStringLiteral("Chalk"));
}
