// Series points: the values of normal, shear-test, wall-friction and
// pre-shear points over builder files, their texts, and when they calculate.
#include "SeriesTestSupport.h"

#include "drawing/modCanvas.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "datafile/clsEqn.h"
#include "support/PythonOracle.h"
#include "support/ScopedLocale.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cmath>

using namespace sorvala;
using test::DataFileBuilder;
using test::DS;

namespace {

// Steps of type `type`, one per test-type number given (the number is the step's
// "test number").
DataFileBuilder StepsFile(const QList<qint16>& numbers, qint16 type = 0, float sampleMass = 0.0F)
{
    // Every step is a traverse of the given type with 40 samples, all sharing the same 90 and 30
    // arguments. Only the numbering and the sample mass vary from step to step.
    DataFileBuilder b(31);
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        DS ds = DS::Traverse(type, 40, 90.0F, 30.0F);
        // DSNumber counts the steps from 1, while DSTypeNumber takes the caller's test number for
        // the step.
        ds.DSNumber = static_cast<qint16>(i + 1);
        ds.DSTypeNumber = numbers[i];
        ds.SampleMassKnown = -1;
        // Sample masses rise by 1 from sampleMass. For example, twelve steps from 40 have masses
        // 40 to 51, whose mean of 45.5 appears in the tool-tip test's split-mass line.
        ds.SampleMass = sampleMass + float(i);
        b.AppendDataSet(ds);
    }
    b.AppendEndOfFile();
    return b;
}

// Pairs of a pre-shear step and its shear step; pair k is consolidated and
// sheared at its own normal force and torque level.
DataFileBuilder ShearFile(qint32 pairs)
{
    // Pair k is a type-12 step built over 40..38 followed by a type-14 step built over 38..37,
    // numbered 2k+1 and 2k+2 in the file.
    DataFileBuilder b(31);
    for (qint32 k = 0; k < pairs; ++k) {
        DS pre = DS::Traverse(12, 60, 40.0F, 38.0F);
        pre.DSNumber = static_cast<qint16>(2 * k + 1);
        pre.TestForceDemand = 9.0F;
        for (auto& s : pre.Samples) {
            // Scaling columns 4 and 5 by 1+0.2k and 1+0.3k makes each pair's first step differ.
            // For example, pair 2 reads 1.4 and 1.6 times pair 0. The pro-rating test relies on
            // these values differing.
            s[4] *= 1.0F + 0.2F * float(k);
            s[5] *= 1.0F + 0.3F * float(k);
        }
        DS shear = DS::Traverse(14, 60, 38.0F, 37.0F);
        shear.DSNumber = static_cast<qint16>(2 * k + 2);
        // The shear steps get test numbers 1, 2, 3 and so on, one per pair.
        shear.DSTypeNumber = static_cast<qint16>(k + 1);
        // The requested force is 3, 4.5 and 6 for pairs 0, 1 and 2. Their mean therefore differs
        // from the first pair's own value, which the averaging test asserts before it uses the
        // mean as a target.
        shear.TestForceDemand = 3.0F + 1.5F * float(k);
        for (auto& s : shear.Samples) {
            s[4] *= 0.5F + 0.4F * float(k);
            s[5] *= 0.6F + 0.25F * float(k);
        }
        b.AppendDataSet(pre);
        b.AppendDataSet(shear);
    }
    b.AppendEndOfFile();
    return b;
}

void PairSteps(const clsDataFile& file)
{
    // DSList items are numbered from 1 here: item 2 takes item 1 as its pre-shear, item 4 takes
    // item 3, and so on. An odd last step is left unpaired because the loop needs i+1 within
    // Count.
    for (qint32 i = 1; i + 1 <= file.DSList().Count(); i += 2)
        file.DSList().Item(i + 1)->SCPreShear(file.DSList().Item(i));
}

float Y(clsDataSet& ds, qint32 code)
{
    // The bounds start at -1 and are passed by reference. As the filled-range test shows, YValue
    // then picks the step's own range and writes it back; this helper discards those bounds.
    float lo = -1.0F;
    float hi = -1.0F;
    return ds.YValue(code, lo, hi, 0);
}

float DataPointY(const clsDataPoint& d, qint32 code)
{
    float lo = -1.0F;
    float hi = -1.0F;
    return d.YValue(code, lo, hi, {}, 0);
}

// X1Value is called with an empty text and a null pointer as its second and third arguments.
float DataPointX(const clsDataPoint& d, qint32 code) { return d.X1Value(code, QString(), nullptr, 0); }

class SeriesPointTest : public test::SeriesSessionTest {};

} // namespace

TEST_F(SeriesPointTest, NormalPointMeansAndDeviations)
{
    auto file = Import(QStringLiteral("Limestone_0017"), StepsFile({4, 2, 5}));
    ASSERT_TRUE(file);
    graph.SetX1By(2, QString()); // the step's position: 1, 2, 3
    // With order-by 0 the order values come from the steps' test numbers in thousandths, as the
    // tie case below shows.
    graph.SetXOrderBy(0, QString());
    const QByteArray sd = test::RunPythonOracle(QStringLiteral(
        "import numpy\nprint(repr(float(numpy.std([1.0,2.0,3.0], ddof=0))), repr(float(numpy.std([1.0,2.0,3.0], ddof=1))))"));
    const QList<QByteArray> oracle = sd.trimmed().split(' ');
    ASSERT_EQ(oracle.size(), 2);
    struct Case { qint32 mode; double sd; };
    // StandardDevMode 1 is expected to give the population deviation (ddof 0) and mode 0 the
    // sample deviation (ddof 1). For positions 1, 2 and 3 these are about 0.816 and exactly 1.
    const Case cases[] = {{1, oracle[0].toDouble()}, {0, oracle[1].toDouble()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        App().Opts().StandardDevMode(c.mode);
        clsSeries series;
        series.OwnerGraph(&graph);
        // The three steps sit at positions 1, 2 and 3, so the mean X is 2.
        auto three = AddPoint(series, 0, {StepPoint(*file, 0), StepPoint(*file, 1), StepPoint(*file, 2)});
        EXPECT_FLOAT_EQ(three->XValue_Real(), 2.0F);
        EXPECT_FLOAT_EQ(three->XValueStd_Real(), static_cast<float>(c.sd));
        EXPECT_EQ(three->ValCount(), 3);
        for (qint32 i = 0; i < 3; ++i)
            EXPECT_EQ(three->XVal(i), float(i + 1));
        // A single data point gives zero X and Y deviations in both modes, instead of a sample
        // deviation divided by n-1 = 0.
        auto one = AddPoint(series, 0, {StepPoint(*file, 1)});
        EXPECT_EQ(one->XValue_Real(), 2.0F);
        EXPECT_EQ(one->XValueStd_Real(), 0.0F);
        EXPECT_EQ(one->YValueStd_Real(), 0.0F);
    }

    // Equal order values are ordered by test number in thousandths (a step's
    // test number counts the steps of its type: Test 2 and Test 5 here).
    auto five = Import(QStringLiteral("Limestone_0018"), StepsFile({1, 1, 1, 1, 1}));
    ASSERT_TRUE(five);
    clsSeries series;
    series.OwnerGraph(&graph);
    auto tie = AddPoint(series, 0, {StepPoint(*five, 1), StepPoint(*five, 4)});
    // The two steps have test numbers 2 and 5, giving order values 0.002 and 0.005. Their mean,
    // 0.0035, is the point's order value.
    EXPECT_EQ(tie->XOrderVal(0), 2.0F / 1000.0F);
    EXPECT_EQ(tie->XOrderVal(1), 5.0F / 1000.0F);
    EXPECT_FLOAT_EQ(tie->XOrderValue(), 0.0035F);
    // Ordered along the plotted X: the step's position plus its test number.
    graph.SetXOrderBy(2, QString());
    auto along = AddPoint(series, 0, {StepPoint(*five, 1), StepPoint(*five, 4)});
    // Ordering along the plotted X adds the position to the test-number part, for example 2 +
    // 0.002 for the second step.
    EXPECT_EQ(along->XOrderVal(0), 2.0F + 2.0F / 1000.0F);
    EXPECT_EQ(along->XOrderVal(1), 5.0F + 5.0F / 1000.0F);
}

TEST_F(SeriesPointTest, SeriesXOffsetShiftsTheMeanOnly)
{
    test::ScopedLocale c(QLocale::c()); // "2.00"
    auto file = Import(QStringLiteral("Limestone_0017"), StepsFile({1, 2, 3}));
    ASSERT_TRUE(file);
    graph.SetX1By(2, QString());
    // The offset is tried at 10 and then at 0. The mean of positions 1 and 3 is 2 either way, and
    // only the shifted mean moves, to 12 when the offset is 10.
    for (float offset : {10.0F, 0.0F}) {
        SCOPED_TRACE(offset);
        clsSeries series;
        series.OwnerGraph(&graph);
        series.XOffSet(offset);
        auto point = AddPoint(series, 0, {StepPoint(*file, 0), StepPoint(*file, 2)});
        EXPECT_EQ(point->XValue_Real(), 2.0F);
        EXPECT_EQ(point->XValue_Shifted(), 2.0F + offset);
        // A single shifted value keeps its real position 1 even under an offset of 10, so the
        // offset moves only the mean.
        EXPECT_EQ(point->XVal_Shifted(0), 1.0F);
        ASSERT_EQ(point->X1Units(), QString());
        // The special text gives the unshifted mean only when an offset applies; with an offset of
        // 0 it is empty.
        EXPECT_EQ(point->SeriesPointSpecialTextX(),
                  offset != 0.0F ? QStringLiteral("    (Shifted by Series X Offset from:  2.00)") : QString());
        // The tool-tip value texts show the plotted values and end in the special text.
        EXPECT_EQ(point->XValue_ToolTipText(),
                  ValueStdRsdText(2.0F + offset, point->XValueStd_Shifted(), point->XValueRSD_Shifted(), QString())
                      + point->SeriesPointSpecialTextX());
        // The Y tool-tip text is built from the real Y values, with no special text appended.
        EXPECT_EQ(point->YValue_ToolTipText(),
                  ValueStdRsdText(point->YValue_Real(), point->YValueStd_Real(), point->YValueRSD(), point->YUnits()));
    }
}

TEST_F(SeriesPointTest, GroupedEquationAndLabels)
{
    auto file = Import(QStringLiteral("Limestone_0017"), StepsFile({1, 2, 3}));
    ASSERT_TRUE(file);
    graph.SetX1By(2, QString());
    graph.SetYBy(2, QString());
    {
        SCOPED_TRACE("a grouped equation first gives the one value");
        auto equation = std::make_shared<clsEqn>();
        equation->SetSingleVal(7.5F, QStringLiteral("Slope"), QStringLiteral("mJ/g"), QStringLiteral("0.00"), nullptr);
        auto eqPoint = std::make_shared<clsDataPoint>();
        eqPoint->Equation(equation);
        eqPoint->DataPointValueType(clsDataPoint::KindEquation);
        clsSeries series;
        series.OwnerGraph(&graph);
        // The point holds the equation's data point and two steps, so it has three values in all.
        auto point = AddPoint(series, 0, {eqPoint, StepPoint(*file, 0), StepPoint(*file, 2)});
        equation->Grouped(true);
        std::shared_ptr<clsEqn> perSeries;
        // AddSeriesEqn stores the per-series value 4.25 under this series' uid, alongside the
        // single value 7.5 set above.
        equation->AddSeriesEqn(4.25F, false, QString(), series.UIDNumber(), perSeries);
        equation->Grouped(true);
        qint32 method = -1;
        const QList<qint32> ids{series.UIDNumber()};
        // Given the list of listed series uids, the grouped equation answers with its per-series
        // value. That 4.25 becomes the Y of the whole point, although the two steps are also held,
        // and X is taken from the equation's data point.
        point->CalculateSeriesPointValue(method, true, &ids);
        EXPECT_EQ(point->ValCount(), 3);
        EXPECT_EQ(point->XValue_Real(), DataPointX(*eqPoint, 2));
        EXPECT_EQ(point->YValue_Real(), 4.25F);
        EXPECT_EQ(point->XVal(1), 0.0F);
        EXPECT_EQ(point->Description_ToolTip(-1), QString());
    }
    // The labels in one order, the variant listed first standing for its case
    // variants, whatever order the files came in.
    for (const QStringList& names : {QStringList{QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("B")},
                                     QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("A")}}) {
        SCOPED_TRACE("labels " + names.join(QStringLiteral(", ")).toStdString());
        QList<std::shared_ptr<clsDataPoint>> points;
        // Each file gets its own folder, built from the joined list, its name and its index. That
        // lets "A" and "a" be imported as separate files even where file names that differ only in
        // case would clash.
        for (const QString& name : names) {
            const QString folder = names.join(QString()) + QStringLiteral("_") + name + QStringLiteral("_")
                                   + QString::number(points.size());
            QDir(dir.path()).mkdir(folder);
            auto f = Import(folder + QStringLiteral("/") + name, StepsFile({1}));
            ASSERT_TRUE(f);
            points.append(StepPoint(*f, 0));
        }
        graph.SetX2By(6, QString()); // the file name
        clsSeries series;
        series.OwnerGraph(&graph);
        auto point = AddPoint(series, 0, points);
        // Three files of one and the same step: the mean is that step's energy.
        const float energy = DataPointY(*points[0], 2);
        ASSERT_NE(energy, 0.0F);
        ASSERT_EQ(DataPointY(*points[1], 2), energy);
        ASSERT_EQ(DataPointY(*points[2], 2), energy);
        EXPECT_FLOAT_EQ(point->YValue_Real(), energy);
        EXPECT_EQ(point->ValCount(), 3);
        // A and a count as one label, shown as "A", and the labels read "A, B" in both input
        // orders.
        EXPECT_EQ(point->XLabel(), QStringLiteral("A, B"));
    }
}

// A point of equations with one value per series (one equation per file, each
// holding the values of the series its file is in) shows the mean of the listed
// series' values, each series once however many files hold it, over as many
// values as series, whatever order the files come in.
TEST_F(SeriesPointTest, GroupedEquationsGiveEachListedSeriesOnce)
{
    graph.SetYBy(2, QString());
    struct Value {
        qint32 uid;
        float value;
        bool inError;
    };
    using File = QList<Value>;
    // Builds one data point per file: a grouped equation holding one value per series uid, each
    // with its in-error flag.
    const auto filePoint = [](const File& values) {
        auto equation = std::make_shared<clsEqn>();
        std::shared_ptr<clsEqn> perSeries;
        for (const Value& v : values)
            equation->AddSeriesEqn(v.value, v.inError, QString(), v.uid, perSeries);
        equation->Grouped(true);
        auto dataPoint = std::make_shared<clsDataPoint>();
        dataPoint->DataPointValueType(clsDataPoint::KindEquation);
        dataPoint->Equation(equation);
        return dataPoint;
    };
    struct Case {
        const char* name;
        QList<File> files;
        QList<float> values; // the listed series' values the mean is taken over
        // Whether each file has a value of its own (its last listed series'),
        // which a fit and a drawing of the single values take.
        QList<bool> fileValues;
    };
    // The main graph lists series 11, 12 and 13; 99 is one it no longer has.
    const QList<qint32> ids{11, 12, 13};
    // Uid 99 is in none of the listed ids, so its values never reach the mean. A series value
    // marked in error also adds nothing.
    const Case cases[] = {
        {"two files of one series, one of another", {{{11, 2.0F, false}}, {{11, 2.0F, false}}, {{12, 5.0F, false}}},
         {2.0F, 5.0F}, {true, true, true}},
        {"the same files in another order", {{{12, 5.0F, false}}, {{11, 2.0F, false}}, {{11, 2.0F, false}}},
         {2.0F, 5.0F}, {true, true, true}},
        {"three series", {{{13, 4.0F, false}}, {{11, 2.0F, false}}, {{12, 5.0F, false}}}, {2.0F, 5.0F, 4.0F},
         {true, true, true}},
        {"a series in error adds no value", {{{11, 2.0F, false}}, {{12, 5.0F, true}}}, {2.0F}, {true, false}},
        {"a series the graph no longer lists adds none", {{{99, 7.0F, false}, {11, 2.0F, false}}, {{99, 7.0F, false}}},
         {2.0F}, {true, false}},
        {"the file's own series in error, an earlier one not", {{{11, 2.0F, false}, {12, 5.0F, true}}}, {2.0F},
         {false}},
        {"no listed series", {{{99, 7.0F, false}}}, {}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeries series;
        series.OwnerGraph(&graph);
        QList<std::shared_ptr<clsDataPoint>> dataPoints;
        for (const File& file : c.files)
            dataPoints.append(filePoint(file));
        auto point = AddPoint(series, 0, dataPoints);
        qint32 method = -1;
        // ids stands for the series the main graph lists; the averaging method is written back
        // into method.
        point->CalculateSeriesPointValue(method, true, &ids);
        float sd = 0.0F;
        qint32 count = -1;
        // Code 64 returns the Y together with its deviation, and count reports how many values
        // went into the mean. count starts at -1, so the check also shows that the call wrote it.
        point->Quick_YValue(64, sd, count);
        EXPECT_EQ(count, c.values.size());
        EXPECT_EQ(point->YValueAvailable(), !c.values.isEmpty());
        for (qint32 f = 0; f < c.fileValues.size(); ++f)
            EXPECT_EQ(point->ValAvailable(f), c.fileValues[f]) << f;
        float mean = 0.0F;
        float deviation = 0.0F;
        // The reference mean and deviation come from MeanAndStdDev over the expected values. Where
        // it returns false, for example for an empty list, the reference deviation is taken as 0.
        if (!MeanAndStdDev(c.values, 0, static_cast<qint32>(c.values.size()), mean, deviation))
            deviation = 0.0F;
        EXPECT_EQ(point->YValue_Real(), mean);
        EXPECT_EQ(point->YValueStd_Real(), deviation);
        // The positions the graph hands over give the same values.
        QHash<qint32, qint32> positions;
        // positions maps each uid to its index in ids: 11 to 0, 12 to 1 and 13 to 2.
        for (qint32 k = 0; k < ids.size(); ++k)
            positions.insert(ids[k], k);
        // The second call passes the prepared positions, and the results must not change.
        point->CalculateSeriesPointValue(method, true, &ids, &positions);
        EXPECT_EQ(point->YValue_Real(), mean);
        EXPECT_EQ(point->YValueStd_Real(), deviation);
    }
}

// A point that combines several files' index values, some of them in error
// ("n/a" in a table): its value is the mean of the values there are, as the
// table's is, and only a point with none is not available (its Y reads 0).
TEST_F(SeriesPointTest, IndexValuesInErrorAreLeftOutOfThePointsMean)
{
    App().Opts().StandardDevMode(0);
    // Builds a data point from a single-valued equation that may be marked in error.
    const auto index = [](float value, bool inError) {
        auto equation = std::make_shared<clsEqn>();
        equation->SetSingleVal(value, QStringLiteral("Index"), QString(), QString(), nullptr);
        equation->InError(inError);
        auto dataPoint = std::make_shared<clsDataPoint>();
        dataPoint->DataPointValueType(clsDataPoint::KindEquation);
        dataPoint->Equation(equation);
        return dataPoint;
    };
    struct Value {
        float value;
        bool inError;
    };
    struct Case {
        const char* name;
        QList<Value> values;
        bool available;
        float mean;
        float sd;
    };
    // Mode 0 takes the sample deviation. For 10 and 20 the mean is 15, the squared deviations sum
    // to 50, and dividing by n-1 = 1 and taking the root gives √50 ≈ 7.07.
    const float sd10and20 = static_cast<float>(std::sqrt(50.0));
    const Case cases[] = {
        {"all available", {{10.0F, false}, {20.0F, false}}, true, 15.0F, sd10and20},
        {"one in error between two", {{10.0F, false}, {0.0F, true}, {20.0F, false}}, true, 15.0F, sd10and20},
        {"the first in error", {{0.0F, true}, {8.0F, false}}, true, 8.0F, 0.0F},
        {"a value left over from before the error", {{12.0F, false}, {30.0F, true}}, true, 12.0F, 0.0F},
        {"all in error", {{0.0F, true}, {5.0F, true}}, false, 0.0F, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsSeries series;
        series.OwnerGraph(&graph);
        QList<std::shared_ptr<clsDataPoint>> dataPoints;
        for (const Value& v : c.values)
            dataPoints.append(index(v.value, v.inError));
        auto point = AddPoint(series, clsSeriesPoint::TypeNormal, dataPoints);
        EXPECT_EQ(point->YValueAvailable(), c.available);
        EXPECT_FLOAT_EQ(point->YValue_Real(), c.mean);
        EXPECT_FLOAT_EQ(point->YValue_Shifted(), c.mean);
        EXPECT_NEAR(point->YValueStd_Real(), c.sd, 1e-5);
        // ValCount still counts every data point, including those in error.
        EXPECT_EQ(point->ValCount(), c.values.size());
    }
}

TEST(clsSeriesPoint, FormatXLabel)
{
    test::ScopedLocale c(QLocale::c());
    struct Case { const char* label; const char* format; const char* expected; };
    // A numeric label is formatted with the given format: 3SF turns 1.5 into 1.50 and 0.0 keeps it
    // as 1.5. A text label, an empty format or an empty label passes through unchanged.
    const Case cases[] = {
        {"1.5", "3SF", "1.50"},
        {"1.5", "0.0", "1.5"},
        {"2", "0", "2"},
        {"Batch 7", "0.0", "Batch 7"},
        {"1.5", "", "1.5"},
        {"Batch 7", "", "Batch 7"},
        {"", "3SF", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.label) + " / " + k.format);
        EXPECT_EQ(clsSeriesPoint::FormatXLabel(QString::fromUtf8(k.label), QString::fromUtf8(k.format)),
                  QString::fromUtf8(k.expected));
    }
}

TEST_F(SeriesPointTest, ShearPointsFollowTheAveragingMethod)
{
    auto file = Import(QStringLiteral("Shear_0001"), ShearFile(3));
    ASSERT_TRUE(file);
    PairSteps(*file);
    graph.SetX1By(18, QString());
    graph.SetYBy(18, QString());
    auto fit = std::make_shared<clsSeriesAnalysis_Fit>();
    // The fit through three (x, y) pairs serves as the series' trend line. Its coefficients c0, c1
    // and c2 are used by the oracle below as y = c0 + c1·x + c2·x².
    ASSERT_TRUE(fit->CalculateTrendLine({QPointF(0.5, 1.0), QPointF(2.0, 1.8), QPointF(4.0, 3.9)}, 3, 3));
    // Indices 1, 3 and 5 are the shear steps of the three pairs.
    const QList<std::shared_ptr<clsDataPoint>> steps{StepPoint(*file, 1), StepPoint(*file, 3), StepPoint(*file, 5)};
    // The stress the values are carried to: the mean of the steps' requested
    // stresses (three Singles sum exactly in double, in any order).
    const float target = static_cast<float>(
        (static_cast<double>(DataPointX(*steps[0], 12)) + DataPointX(*steps[1], 12) + DataPointX(*steps[2], 12))
        / 3.0);
    // The target must differ from the first step's own requested stress; otherwise moving that
    // step to the target would not show in the values.
    ASSERT_NE(target, DataPointX(*steps[0], 12));

    // The oracle: each measured (x, y) carried along the fit to the target.
    QByteArray input;
    // The first input line holds the three coefficients and the target, written with 9 significant
    // digits so each float round-trips exactly.
    input += QByteArray::number(fit->Coeff(0), 'g', 9) + ' ' + QByteArray::number(fit->Coeff(1), 'g', 9) + ' '
             + QByteArray::number(fit->Coeff(2), 'g', 9) + ' ' + QByteArray::number(target, 'g', 9) + '\n';
    for (const auto& d : steps)
        input += QByteArray::number(DataPointX(*d, 18), 'g', 9) + ' ' + QByteArray::number(DataPointY(*d, 18), 'g', 9)
                 + '\n';
    // The oracle carries each measured point along the curve to the target as f(t) + (y − f(x)),
    // then carries the mean point the same way.
    const QByteArray out = test::RunPythonOracle(QStringLiteral(
        "import sys, numpy\n"
        "rows=[list(map(float,l.split())) for l in sys.stdin if l.strip()]\n"
        "c0,c1,c2,t=rows[0]\n"
        "f=lambda x: c0+c1*x+c2*x*x\n"
        "ys=[f(t)+(y-f(x)) for x,y in rows[1:]]\n"
        "print(' '.join(repr(v) for v in ys))\n"
        "xm=numpy.mean([r[0] for r in rows[1:]]); ym=numpy.mean([r[1] for r in rows[1:]])\n"
        "print(repr(float(f(t)+(ym-f(xm)))))\n"), input);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QList<QByteArray> translated = lines[0].split(' ');
    ASSERT_EQ(translated.size(), 3);
    const double translatedMean = lines[1].toDouble();

    for (qint32 method : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(method);
        graph.AveragingMethod(method);
        clsSeries series;
        series.OwnerGraph(&graph);
        series.SCShearTest_ProRatingOn(false);
        series.Trendline(fit);
        auto point = AddPoint(series, 1, steps);
        qint32 asked = -1;
        // The call writes the graph's averaging method into its argument, which the test checks
        // against the method it set.
        point->CalculateSeriesPointValue(asked);
        EXPECT_EQ(asked, method);
        const float xReal = point->XValue_Real();
        const float yReal = point->YValue_Real();
        for (qint32 i = 0; i < 3; ++i) {
            // In every method the individual real values stay as measured.
            EXPECT_EQ(point->XVal(i), DataPointX(*steps[i], 18));
            EXPECT_EQ(point->YVal(i), DataPointY(*steps[i], 18));
        }
        // Methods 0 and 1 leave the shifted values equal to the real ones, method 3 moves only the
        // mean point to the target, and methods 2 and 4 move every single value to the target.
        switch (method) {
        case 0:
        case 1:
            EXPECT_EQ(point->XValue_Shifted(), xReal);
            EXPECT_EQ(point->YValue_Shifted(), yReal);
            EXPECT_EQ(point->XValueStd_Shifted(), point->XValueStd_Real());
            EXPECT_EQ(point->YValueStd_Shifted(), point->YValueStd_Real());
            for (qint32 i = 0; i < 3; ++i)
                EXPECT_EQ(point->YVal_Shifted(i), point->YVal(i));
            EXPECT_EQ(point->SeriesPointSpecialTextY(), QString());
            break;
        case 3:
            EXPECT_EQ(point->XValue_Shifted(), target);
            // The tolerance, 1e-4 relative plus 1e-5 absolute, covers the gap between float
            // arithmetic and the oracle's double result.
            EXPECT_NEAR(point->YValue_Shifted(), translatedMean, 1e-4 * std::fabs(translatedMean) + 1e-5);
            EXPECT_EQ(point->XValueStd_Shifted(), point->XValueStd_Real());
            EXPECT_EQ(point->YValueStd_Shifted(), point->YValueStd_Real());
            for (qint32 i = 0; i < 3; ++i)
                EXPECT_EQ(point->YVal_Shifted(i), point->YVal(i));
            break;
        default:
            for (qint32 i = 0; i < 3; ++i) {
                SCOPED_TRACE(i);
                const double expected = translated[i].toDouble();
                EXPECT_EQ(point->XVal_Shifted(i), target);
                EXPECT_NEAR(point->YVal_Shifted(i), expected, 1e-4 * std::fabs(expected) + 1e-5);
            }
            EXPECT_EQ(point->XValue_Shifted(), target);
            // Every X was moved to the target, so the shifted X deviation is 0.
            EXPECT_EQ(point->XValueStd_Shifted(), 0.0F);
            EXPECT_EQ(point->SeriesPointSpecialTextY(), QString()); // more than one value
            break;
        }
    }

    SCOPED_TRACE("translating each value without a calculated fit keeps the values");
    // With no trend line set on the series, one is present afterwards. The single value keeps its
    // Y, while its X becomes the step's code-12 value, and the Y special text is not empty.
    graph.AveragingMethod(2);
    clsSeries series;
    series.OwnerGraph(&graph);
    series.SCShearTest_ProRatingOn(false);
    auto point = AddPoint(series, 1, {steps[0]});
    EXPECT_EQ(point->YValue_Shifted(), point->YValue_Real());
    EXPECT_EQ(point->XValue_Shifted(), DataPointX(*steps[0], 12));
    EXPECT_TRUE(series.Trendline());
    EXPECT_FALSE(point->SeriesPointSpecialTextY().isEmpty());
}

TEST_F(SeriesPointTest, ProRatingFactors)
{
    auto file = Import(QStringLiteral("Shear_0002"), ShearFile(3));
    ASSERT_TRUE(file);
    PairSteps(*file);
    // One shear step of another file has no pre-shear at all.
    auto lone = Import(QStringLiteral("Shear_0003"), ShearFile(1));
    ASSERT_TRUE(lone);
    graph.SetX1By(18, QString());
    graph.SetYBy(18, QString());
    graph.AveragingMethod(1);
    // The pre-shear source is set to 0 and the shear-test source to 2, so derivation sources 3 and
    // 4 below follow these two options.
    App().Opts().SC_PS_DerivedFrom(0);
    App().Opts().SC_ST_DerivedFrom(2);

    // Source 3 takes the pre-shear choice (0, incipient), 4 the shear-test
    // choice (2, kinematic peaks); anything else counts as kinematic.
    struct Case { qint32 derivedFrom; qint32 code; };
    // Each case pairs a derivation source with the Y code whose pre-shear values set the factors:
    // 0 and 3 give 17, 1 and 9 give 18, 2 and 4 give 41.
    const Case cases[] = {{0, 17}, {1, 18}, {2, 41}, {3, 17}, {4, 41}, {9, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.derivedFrom);
        App().Opts().SC_PR_DerivedFrom(c.derivedFrom);
        float sum = 0.0F;
        // The average runs over the pre-shear steps at indices 0, 2 and 4 of the one file.
        for (qint32 k = 0; k < 3; ++k)
            sum += Y(*Step(*file, 2 * k), c.code);
        const float average = sum / 3.0F;
        if (c.code == 41) {
            // These steps have no peaks: the pre-shear values are 0 and no
            // factor can be formed, so the values stay as measured.
            ASSERT_EQ(Y(*Step(*file, 0), c.code), 0.0F);
        } else {
            // The pre-shears differ, so every factor is a real scaling.
            ASSERT_NE(Y(*Step(*file, 0), c.code), Y(*Step(*file, 2), c.code));
            ASSERT_NE(Y(*Step(*file, 0), c.code), 0.0F);
        }
        clsSeries series;
        series.OwnerGraph(&graph);
        ASSERT_TRUE(series.SCShearTest_ProRatingOn());
        // The steps of one file sit in two points: the average spans both.
        auto first = AddPoint(series, 1, {StepPoint(*file, 1), StepPoint(*file, 3)});
        auto second = AddPoint(series, 1, {StepPoint(*file, 5), StepPoint(*lone, 1)});
        for (qint32 k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            const float own = Y(*Step(*file, 2 * k), c.code);
            // factor = average / own pre-shear value, or 1 when that value is 0. For example, with
            // pre-shear values 2, 3 and 4 the average is 3, so the first shear value is scaled by
            // 1.5.
            const float factor = own != 0.0F ? average / own : 1.0F;
            EXPECT_FLOAT_EQ(first->YVal(k), DataPointY(*StepPoint(*file, 2 * k + 1), 18) * factor);
        }
        // For this point the reported factor is that of step 2, the pre-shear of its second data
        // point.
        EXPECT_FLOAT_EQ(first->ProRatingValue(),
                        Y(*Step(*file, 2), c.code) != 0.0F ? average / Y(*Step(*file, 2), c.code) : 1.0F);
        // Without a pre-shear the value stays as measured and the factor is 1.
        EXPECT_EQ(second->YVal(1), DataPointY(*StepPoint(*lone, 1), 18));
        // The lone step has no pre-shear, so its Y stays as measured and the point reports a
        // factor of 1.
        EXPECT_EQ(second->ProRatingValue(), 1.0F);
    }

    SCOPED_TRACE("wall-friction points are never pro-rated");
    clsSeries series;
    series.OwnerGraph(&graph);
    // A type-3 point holding a shear step keeps the measured Y and reports a factor of 0.
    auto wall = AddPoint(series, 3, {StepPoint(*file, 1)});
    EXPECT_EQ(wall->YVal(0), DataPointY(*StepPoint(*file, 1), 18));
    EXPECT_EQ(wall->ProRatingValue(), 0.0F);
}

TEST_F(SeriesPointTest, PreShearPoint)
{
    test::ScopedLocale c(QLocale::c());
    auto file = Import(QStringLiteral("Shear_0004"), ShearFile(3));
    ASSERT_TRUE(file);
    PairSteps(*file);
    graph.SetX1By(18, QString());
    graph.SetYBy(18, QString());
    graph.AveragingMethod(1);
    clsSeries series;
    series.OwnerGraph(&graph);
    for (qint32 k = 0; k < 3; ++k)
        AddPoint(series, 1, {StepPoint(*file, 2 * k + 1)});
    // The type-2 point starts with no data points and gathers the pre-shear steps from the
    // shear-test points when it calculates.
    auto pre = AddPoint(series, 2, {});

    // Step 2k is the pre-shear that PairSteps linked to shear step 2k+1.
    auto preX = [&](qint32 k) { return Step(*file, 2 * k)->X1Value(18, QString(), nullptr, 0); };
    auto preY = [&](qint32 k) { return Y(*Step(*file, 2 * k), 18); };
    qint32 method = -1;
    {
        SCOPED_TRACE("from all shear-test points");
        // Averaging over all points, the pre-shear point takes the three pre-shear steps as its
        // data points and their mean as its value. It also writes the normal and shear stress to
        // the series.
        pre->CalculateSeriesPointValue(method);
        ASSERT_EQ(pre->DataPointCount(), 3);
        EXPECT_EQ(pre->DataPoint(2), StepPoint(*file, 4));
        EXPECT_FLOAT_EQ(pre->XValue_Real(), (preX(0) + preX(1) + preX(2)) / 3.0F);
        EXPECT_FLOAT_EQ(pre->YValue_Real(), (preY(0) + preY(1) + preY(2)) / 3.0F);
        EXPECT_EQ(pre->XValue_Shifted(), pre->XValue_Real());
        EXPECT_EQ(series.SCPreShear_NormalStress(), pre->XValue_Real());
        EXPECT_EQ(series.SCPreShear_ShearStress(), pre->YValue_Real());
        // All three pre-shears share one requested force, so the target equals any one of them;
        // here it is read from step 4.
        EXPECT_EQ(series.SCPreShear_TargetNormalStress(), Step(*file, 4)->X1Value(12, QString(), nullptr, 0));
        // Written out: the pre-shear stresses of the three pairs, each with its
        // shear test's list text.
        EXPECT_EQ(pre->SeriesPointSpecialText(),
                  QStringLiteral("Pre-Shear Point\r\nCalculated from 3 points:\tNormal Stress (kPa)\t"
                                 "Shear Stress (kPa)\r\n"
                                 "Pre-Shears for Shear Test (0 kPa)\t1.80 kPa\t1.38 kPa\r\n"
                                 "Pre-Shears for Shear Test (0 kPa)\t2.16 kPa\t1.80 kPa\r\n"
                                 "Pre-Shears for Shear Test (0 kPa)\t2.51 kPa\t2.21 kPa\r\n"));
        EXPECT_EQ(pre->Description_ToolTip(-1).left(27), QStringLiteral("Multiple Data Points (3):\r\n"));
        EXPECT_EQ(pre->Description_List(), QStringLiteral("Pre-Shear Point"));
        EXPECT_EQ(pre->SeriesID(6, QString()), QString());
    }
    {
        SCOPED_TRACE("from one index");
        // With a single index, the point takes only the pre-shear of the second pair (index 1):
        // one data point and zero deviation.
        series.SC_PreShearFromAverage(false);
        series.SC_PreShearSinglePointIndex(1);
        pre->CalculateSeriesPointValue(method);
        ASSERT_EQ(pre->DataPointCount(), 1);
        EXPECT_EQ(pre->XValue_Real(), preX(1));
        EXPECT_EQ(pre->YValueStd_Real(), 0.0F);
        EXPECT_EQ(series.SCPreShear_NormalStress(), preX(1));
    }
    {
        SCOPED_TRACE("no circle 2: not translated");
        // Translation is on, but no second Mohr circle is set, so the shifted values equal the
        // real ones and no special text appears.
        series.SCPS_Translate(true);
        pre->CalculateSeriesPointValue(method);
        EXPECT_EQ(pre->XValue_Shifted(), preX(1));
        EXPECT_EQ(pre->YValue_Shifted(), preY(1));
        EXPECT_EQ(pre->SeriesPointSpecialTextX(), QString());
    }
    {
        SCOPED_TRACE("onto circle 2 at the target stress");
        const float t = series.SCPreShear_TargetNormalStress();
        ASSERT_GT(t, 0.0F);
        // Circle 2, centred at t+3 with radius 5, crosses x = t at a height of √(25 − 9) = 4, so
        // the point moves to (t, 4).
        series.SetMohrCircles(false, 0.0F, 0.0F, true, t + 3.0F, 5.0F);
        pre->CalculateSeriesPointValue(method);
        EXPECT_EQ(pre->XValue_Shifted(), t);
        EXPECT_FLOAT_EQ(pre->YValue_Shifted(), 4.0F);
        EXPECT_EQ(pre->XValueStd_Shifted(), pre->XValueStd_Real());
        EXPECT_EQ(pre->SeriesPointSpecialTextX(),
                  QStringLiteral("    (Translated from:  ") + FormatAutoDecimals(preX(1), pre->X1Units())
                      + QStringLiteral(")"));
        // Centred at t+6 with radius 5, the circle starts at t+1, past t, so the point is not
        // translated and keeps its real X.
        series.SetMohrCircles(false, 0.0F, 0.0F, true, t + 6.0F, 5.0F); // the circle does not reach t
        pre->CalculateSeriesPointValue(method);
        EXPECT_EQ(pre->XValue_Shifted(), preX(1));
        EXPECT_EQ(pre->SeriesPointSpecialTextY(), QString());
    }
    {
        SCOPED_TRACE("an index beyond the points resets");
        // Index 3 is past the three shear points: the point's values and the series' pre-shear
        // stresses reset to 0, while ValCount stays at 1.
        series.SC_PreShearSinglePointIndex(3);
        pre->CalculateSeriesPointValue(method);
        EXPECT_EQ(pre->XValue_Real(), 0.0F);
        EXPECT_EQ(pre->YValue_Shifted(), 0.0F);
        EXPECT_EQ(pre->ValCount(), 1);
        EXPECT_EQ(series.SCPreShear_NormalStress(), 0.0F);
        EXPECT_EQ(series.SCPreShear_ShearStress(), 0.0F);
        EXPECT_EQ(series.SCPreShear_TargetNormalStress(), 0.0F);
        EXPECT_EQ(pre->SeriesPointSpecialText(), QString());
    }
    SCOPED_TRACE("only shear-test points give pre-shear data");
    QList<float> xs;
    QList<float> ys;
    qint32 count = 0;
    // The out values are seeded with 7 so the call's effect on them can be seen.
    float a = 7.0F, b = 7.0F, sx = 7.0F, sy = 7.0F;
    QList<float> req;
    QList<std::shared_ptr<clsDataPoint>> found;
    // The pre-shear point itself returns false. A shear-test point returns true and fills one
    // entry per data point: its pre-shear's X and its requested code-12 stress.
    EXPECT_FALSE(pre->SCGetPreShearPointData(18, 18, a, b, xs, ys, count, sx, sy, req, found));
    EXPECT_TRUE(series.Point(0)->SCGetPreShearPointData(18, 18, a, b, xs, ys, count, sx, sy, req, found));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(xs, QList<float>{preX(0)});
    EXPECT_EQ(req, QList<float>{Step(*file, 0)->X1Value(12, QString(), nullptr, 0)});
    EXPECT_EQ(found.size(), 1);
}

// Two files consolidated under different stresses in one series: the
// pre-shear point's requested stress is the mean of every pre-shear's, the
// same to the last bit whichever file's steps come first; where the
// pre-shears share their stress it is that stress, as it always was.
TEST_F(SeriesPointTest, APreShearPointsStressIsTheSameWhicheverFileComesFirst)
{
    graph.SetX1By(18, QString());
    graph.SetYBy(18, QString());
    graph.AveragingMethod(1);
    // This builder's pre-shear steps request 7 instead of 9, so file b is consolidated under a
    // lower stress than a and c.
    DataFileBuilder lower = ShearFile(2);
    for (DataFileBuilder::DataSet& dataSet : lower.dataSets()) {
        if (dataSet.DSType == 12)
            dataSet.TestForceDemand = 7.0F;
    }
    auto a = Import(QStringLiteral("Shear_0005"), ShearFile(2));
    auto b = Import(QStringLiteral("Shear_0006"), lower);
    auto c = Import(QStringLiteral("Shear_0007"), ShearFile(2));
    ASSERT_TRUE(a && b && c);
    for (const auto& file : {a, b, c})
        PairSteps(*file);
    const auto stress = [](const clsDataFile& file, qint32 step) {
        return Step(file, step)->X1Value(12, QString(), nullptr, 0);
    };
    ASSERT_NE(stress(*a, 0), stress(*b, 0));
    ASSERT_EQ(stress(*a, 0), stress(*c, 0));
    // Two shear points, each holding one step of both files, feed a pre-shear point averaged over
    // all points; the function returns the series' target stress.
    const auto stressOf = [&](const clsDataFile& first, const clsDataFile& second) {
        clsSeries series;
        series.OwnerGraph(&graph);
        for (qint32 k = 0; k < 2; ++k)
            AddPoint(series, 1, {StepPoint(first, 2 * k + 1), StepPoint(second, 2 * k + 1)});
        auto pre = AddPoint(series, 2, {});
        qint32 method = -1;
        pre->CalculateSeriesPointValue(method);
        EXPECT_EQ(pre->DataPointCount(), 4);
        return series.SCPreShear_TargetNormalStress();
    };
    const float mixed = stressOf(*a, *b);
    // Comparing bit patterns rules out float sums that differ with the order of the data.
    EXPECT_EQ(std::bit_cast<quint32>(stressOf(*b, *a)), std::bit_cast<quint32>(mixed));
    // Two pre-shears come from each file, so the mean is halfway between the two files' stresses.
    EXPECT_FLOAT_EQ(mixed, (stress(*a, 0) + stress(*b, 0)) / 2.0F);
    EXPECT_EQ(stressOf(*a, *c), stress(*a, 0));
    EXPECT_EQ(stressOf(*c, *a), stress(*a, 0));
}

// Three files of one series, their steps measured a little apart: whichever
// order their steps come to the points in, each point holds them in the order
// of their files' names, and the shear points, the pre-shear point and its
// stress read the same to the last bit in both deviation modes. The values
// are such that a single-precision sum in the order they came differs
// between orders.
TEST_F(SeriesPointTest, PointsOfThreeFilesAreTheSameWhicheverOrderTheyCameIn)
{
    graph.SetX1By(18, QString());
    graph.SetYBy(18, QString());
    graph.AveragingMethod(1);
    QList<std::shared_ptr<clsDataFile>> files;
    // File f scales column 4 by its factor and column 5 by the square of it, and its pre-shears
    // request 9, 8.3 or 7.6.
    const float factors[] = {1.0F, 1.0137F, 0.9871F};
    for (qint32 f = 0; f < 3; ++f) {
        DataFileBuilder b = ShearFile(2);
        for (DataFileBuilder::DataSet& dataSet : b.dataSets()) {
            for (auto& sample : dataSet.Samples) {
                sample[4] *= factors[f];
                sample[5] *= factors[f] * factors[f];
            }
            if (dataSet.DSType == 12)
                dataSet.TestForceDemand = 9.0F - 0.7F * static_cast<float>(f);
        }
        files.append(Import(QStringLiteral("Shear_001%1").arg(f), b));
        ASSERT_TRUE(files.last());
        PairSteps(*files.last());
    }
    const auto preShear = [&](qint32 f, qint32 k) { return Step(*files[f], 2 * k).get(); };
    // All six orders of the three files, produced by next_permutation from the sorted start.
    QList<QList<qint32>> orders;
    QList<qint32> order{0, 1, 2};
    do {
        orders.append(order);
    } while (std::next_permutation(order.begin(), order.end()));

    // Summed in the order the steps came, some orders would differ.
    QSet<quint32> sums;
    for (const QList<qint32>& came : std::as_const(orders)) {
        float x = 0.0F;
        float y = 0.0F;
        for (qint32 k = 0; k < 2; ++k) {
            for (const qint32 f : came) {
                x += preShear(f, k)->X1Value(18, QString(), nullptr, 0);
                y += Y(*preShear(f, k), 18);
            }
        }
        // x and y are folded into one key per order. More than one distinct key proves that a
        // plain float sum depends on the order, so the equality checked below means something.
        sums.insert(std::bit_cast<quint32>(x) ^ (std::bit_cast<quint32>(y) * 3U));
    }
    ASSERT_GT(sums.size(), 1);

    for (const qint32 mode : {0, 1}) {
        SCOPED_TRACE(mode);
        App().Opts().StandardDevMode(mode);
        QList<QStringList> reads;
        for (const QList<qint32>& came : std::as_const(orders)) {
            clsSeries series;
            series.OwnerGraph(&graph);
            for (qint32 k = 0; k < 2; ++k) {
                QList<std::shared_ptr<clsDataPoint>> steps;
                for (const qint32 f : came)
                    steps.append(StepPoint(*files[f], 2 * k + 1));
                AddPoint(series, 1, steps);
            }
            auto pre = AddPoint(series, 2, {});
            qint32 method = -1;
            pre->CalculateSeriesPointValue(method);
            QStringList read;
            for (const auto& point : series.PointCollection()) {
                QStringList line;
                // Each value is written as its bit pattern in hex, so the comparison across orders
                // is exact.
                for (const float v : {point->XValue_Real(), point->XValueStd_Real(), point->YValue_Real(),
                                      point->YValueStd_Real(), point->XValue_Shifted(), point->YValue_Shifted()})
                    line << QString::number(std::bit_cast<quint32>(v), 16);
                read << line.join(u' ');
                // The steps in the order of their files' names.
                for (qint32 i = 0; i < point->DataPointCount(); ++i)
                    EXPECT_EQ(point->DataPoint(i)->DataFile(), files[i % 3].get()) << i;
            }
            read << QString::number(std::bit_cast<quint32>(series.SCPreShear_TargetNormalStress()), 16);
            reads.append(read);
        }
        // Every order's read-out must equal that of the first order.
        for (qsizetype o = 1; o < reads.size(); ++o)
            EXPECT_EQ(reads[o].join(u'\n').toStdString(), reads[0].join(u'\n').toStdString()) << o;
    }
}

// A file renamed while a point holds it takes its place in the order of the
// files' names at once: every reader finds the point's data points so, its
// values are worked out again in that order, a data point added then takes
// its place among them, and the series lists its files so.
TEST_F(SeriesPointTest, AFileRenamedWhileHeldTakesItsPlaceInTheOrder)
{
    graph.SetX1By(2, QString());
    graph.SetYBy(2, QString());
    QList<std::shared_ptr<clsDataFile>> files;
    for (const QString& name : {QStringLiteral("Lot_B"), QStringLiteral("Lot_C"), QStringLiteral("Lot_D")}) {
        // Each file starts at a different sample mass, so steps of different files are not
        // identical.
        files.append(Import(name, StepsFile({1, 2}, 0, 1.0F + static_cast<float>(files.size()))));
        ASSERT_TRUE(files.last());
    }
    clsSeries series;
    series.OwnerGraph(&graph);
    // Lot_C's step is added before Lot_B's, yet the point holds Lot_B's first, by file name.
    auto point = AddPoint(series, 0, {StepPoint(*files[1], 0), StepPoint(*files[0], 0)});
    ASSERT_EQ(point->DataPoint(0), StepPoint(*files[0], 0));
    const float before = point->YVal(0);
    ASSERT_EQ(before, DataPointY(*StepPoint(*files[0], 0), 2));

    // Renaming Lot_C to Lot_A in the same folder moves its data point to the front at once.
    files[1]->DFNameFull(QFileInfo(files[1]->DFNameFull()).absolutePath() + QStringLiteral("/Lot_A.tzb"));
    ASSERT_EQ(point->DataPointCollection().size(), 2);
    EXPECT_EQ(point->DataPointCollection()[0], StepPoint(*files[1], 0));
    EXPECT_EQ(point->DataPoint(1), StepPoint(*files[0], 0));
    // The rename marks the point dirty, so the next read works the values out again in the new
    // order.
    EXPECT_TRUE(point->Dirty());
    EXPECT_EQ(point->YVal(0), DataPointY(*StepPoint(*files[1], 0), 2));
    EXPECT_EQ(point->YVal(1), before);
    EXPECT_EQ(series.DataFileList().Item(1), files[1]);

    // Added data points fall into place by file name and then by step place: Lot_A step 0, Lot_B
    // steps 0 and 1, then Lot_D step 0.
    point->AddDataPoint(StepPoint(*files[2], 0));
    point->AddDataPoint(StepPoint(*files[0], 1));
    ASSERT_EQ(point->DataPointCount(), 4);
    EXPECT_EQ(point->DataPoint(0), StepPoint(*files[1], 0));
    EXPECT_EQ(point->DataPoint(1), StepPoint(*files[0], 0));
    EXPECT_EQ(point->DataPoint(2), StepPoint(*files[0], 1));
    EXPECT_EQ(point->DataPoint(3), StepPoint(*files[2], 0));
}

TEST_F(SeriesPointTest, DataPointToolTips)
{
    test::ScopedLocale c(QLocale::c());
    auto file = Import(QStringLiteral("Lime|Red|stone_0017"),
                       StepsFile({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0, 40.0F));
    ASSERT_TRUE(file);
    graph.SetX1By(2, QString());
    graph.SetYBy(2, QString());
    clsSeries series;
    series.OwnerGraph(&graph);

    // Zero data points, by type.
    struct Empty { qint32 type; const char* expected; };
    // An empty point of type 0, 1 or 3 reads "No Data Points", type 2 shows its special text, and
    // type 7 reads empty.
    const Empty empties[] = {{0, "No Data Points"}, {1, "No Data Points"}, {3, "No Data Points"}, {2, "special"}, {7, ""}};
    for (const Empty& e : empties) {
        SCOPED_TRACE(e.type);
        auto point = AddPoint(series, e.type, {});
        point->SeriesPointSpecialText(QStringLiteral("special"));
        EXPECT_EQ(point->Description_ToolTip(-1), QString::fromUtf8(e.expected));
    }
    auto single = AddPoint(series, 0, {StepPoint(*file, 0)});
    // A point with one data point uses that data point's own tool tip.
    EXPECT_EQ(single->Description_ToolTip(-1), StepPoint(*file, 0)->Description_ToolTip());

    QList<std::shared_ptr<clsDataPoint>> all;
    for (qint32 i = 0; i < 12; ++i)
        all.append(StepPoint(*file, i));
    auto point = AddPoint(series, 0, all);
    // Reading the Y first makes the point calculate, so its units are set before they are
    // compared.
    point->YValue_Real();
    ASSERT_EQ(point->YUnits(), StepPoint(*file, 0)->YUnits(2, &graph));
    // The file name loses its colour marker.
    const QString name = QStringLiteral("LimeRedstone_0017");
    float massSum = 0.0F;
    for (qint32 i = 0; i < 12; ++i)
        massSum += Step(*file, i)->SampleMass();
    // The split mass is the mean of the steps' sample masses: 40 to 51 gives 45.5.
    const QString tail = QStringLiteral("\r\nAverage Split Mass:\t") + FormatAutoDecimals(massSum / 12.0F, QStringLiteral("g"))
                         + QStringLiteral("\r\n\r\n|Grey|Press 'D' to view Raw Data...|Grey|\t");
    const QString more = QStringLiteral("    [...Other points not shown]\t\t\r\n");
    struct Case { qint32 highlight; QList<qint32> shown; bool more; };
    const Case cases[] = {
        {-1, {0, 1, 2, 3, 4, 5, 6, 7}, true},
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 10}, true},
        {8, {0, 1, 2, 3, 4, 5, 6, 7, 8}, false},
    };
    // With a highlight every listed line is wrapped in colour markers, the highlighted one
    // differently from the rest; with -1 no markers appear.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.highlight);
        QString expected = QStringLiteral("Multiple Data Points (12):\r\n");
        for (qint32 i : k.shown) {
            const QString colour = k.highlight < 0 ? QString()
                                   : (i == k.highlight ? QStringLiteral("|Blue|") : QStringLiteral("|Grey|"));
            expected += colour + QString::number(i + 1) + QStringLiteral(".   ")
                        + FormatAutoDecimals(point->YVal(i), point->YUnits()) + QStringLiteral("    ") + name + colour
                        + QStringLiteral("\t\r\n");
        }
        if (k.more)
            expected += more;
        expected += tail;
        EXPECT_EQ(point->Description_ToolTip(k.highlight), expected);
    }

    SCOPED_TRACE("the split mass averages the data-set values only");
    // A user value has no data set, so the split mass averages only the two steps' masses: (40 +
    // 41) / 2 = 40.5.
    auto user = std::make_shared<clsDataPoint>();
    user->SetZZValues(1.0F, 2.0F, QStringLiteral("u"));
    auto mixed = AddPoint(series, 0, {user, StepPoint(*file, 0), StepPoint(*file, 1)});
    const QString text = mixed->Description_ToolTip(-1);
    EXPECT_TRUE(text.contains(QStringLiteral("Average Split Mass:\t")
                              + FormatAutoDecimals((Step(*file, 0)->SampleMass() + Step(*file, 1)->SampleMass()) / 2.0F,
                                                   QStringLiteral("g"))))
        << text.toStdString();
}

TEST_F(SeriesPointTest, ListTextsSeriesIdsAndQuickValues)
{
    auto file = Import(QStringLiteral("Limestone_0017"), StepsFile({1, 2, 3}));
    ASSERT_TRUE(file);
    graph.SetX1By(2, QString());
    clsSeries series;
    series.OwnerGraph(&graph);
    auto empty = AddPoint(series, 0, {});
    // Index 2 is shown as "Series Point 3", counting from 1.
    empty->Index(2);
    EXPECT_EQ(empty->Description_List(), QStringLiteral("Series Point 3"));
    EXPECT_EQ(empty->Description_OneLiner(), QStringLiteral("Series Point 3"));
    EXPECT_EQ(empty->SeriesID(6, QString()), QStringLiteral("[None]"));
    float sd = 5.0F;
    qint32 count = 9;
    // An empty point returns -1 for both quick values, leaves sd unchanged and sets count to 0.
    EXPECT_EQ(empty->Quick_X1Value(64, sd, count), -1.0F);
    EXPECT_EQ(empty->Quick_YValue(2, sd, count), -1.0F);
    EXPECT_EQ(sd, 5.0F);
    EXPECT_EQ(count, 0);
    auto other = AddPoint(series, 9, {});
    // A type-9 point has an empty list text.
    EXPECT_EQ(other->Description_List(), QString());

    auto point = AddPoint(series, 0, {StepPoint(*file, 0), StepPoint(*file, 2)});
    EXPECT_EQ(point->Description_List(), StepPoint(*file, 0)->Description_List());
    EXPECT_EQ(point->Quick_X1Value(64, sd, count), point->XValue_Shifted());
    EXPECT_EQ(sd, point->XValueStd_Shifted());
    EXPECT_EQ(count, 2);
    // Code 2 returns the mean of positions 1 and 3, which is 2, over 2 values.
    EXPECT_EQ(point->Quick_X1Value(2, sd, count), 2.0F);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(point->SeriesID(6, QString()), StepPoint(*file, 0)->SeriesID(6, QString()));

    // User values answer their labels: repeats ignoring case count once, the
    // variant listed first standing for the others, all listed in one order
    // whatever order the data points came in.
    clsStringList codes;
    qint32 position = 0;
    // The code list holds "a" and "b" with the numbers 6 and 9; SeriesIDMultiple joins one id per
    // entry using the given separator.
    codes.AddStr(QStringLiteral("a"), false, position, false, 6);
    codes.AddStr(QStringLiteral("b"), false, position, false, 9);
    for (const QStringList& labels : {QStringList{QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("y")},
                                      QStringList{QStringLiteral("y"), QStringLiteral("x"), QStringLiteral("X")}}) {
        SCOPED_TRACE(labels.join(u',').toStdString());
        QList<std::shared_ptr<clsDataPoint>> users;
        for (const QString& label : labels) {
            users.append(std::make_shared<clsDataPoint>());
            users.back()->SetZZValues(1.0F, 1.0F, label);
        }
        auto labelled = AddPoint(series, 1, users);
        EXPECT_EQ(labelled->SeriesID(6, QString()), QStringLiteral("X, y"));
        EXPECT_EQ(labelled->SeriesIDMultiple(codes, QStringLiteral("/")), QStringLiteral("X/X, y/y"));
    }

    // The joined id of several texts leaves the empty ones out.
    QList<std::shared_ptr<clsDataPoint>> mixed;
    for (const char* label : {"y", "", "x", ""}) {
        mixed.append(std::make_shared<clsDataPoint>());
        mixed.back()->SetZZValues(1.0F, 1.0F, QString::fromLatin1(label));
    }
    auto withBlanks = AddPoint(series, 1, mixed);
    // Blank labels are left out, and the rest are listed in one order: "x, y".
    EXPECT_EQ(withBlanks->SeriesID(6, QString()), QStringLiteral("x, y"));
}

TEST_F(SeriesPointTest, CalculatesOnceAfterAChange)
{
    auto file = Import(QStringLiteral("Limestone_0017"), StepsFile({1, 2}));
    ASSERT_TRUE(file);
    graph.SetX1By(2, QString());
    clsSeries series;
    series.OwnerGraph(&graph);
    auto point = AddPoint(series, 0, {});
    EXPECT_TRUE(point->Dirty());
    EXPECT_EQ(point->XOrderValue(), 0.0F);
    EXPECT_EQ(point->XOrderValueRSD(), 0.0F);
    // No calculation has run yet; the order values read 0 without adding to the count.
    EXPECT_EQ(point->CalculationCount(), 0u);
    // A zero mean gives relative deviations of 0.
    EXPECT_EQ(point->XValueRSD_Real(), 0.0F);
    EXPECT_EQ(point->YValueRSD(), 0.0F);
    EXPECT_EQ(point->CalculationCount(), 1u);

    point->AddDataPoint(StepPoint(*file, 0));
    point->AddDataPoint(StepPoint(*file, 1));
    EXPECT_TRUE(point->Dirty());
    const quint64 before = point->CalculationCount();
    // The steps sit at positions 1 and 2, so the mean is 1.5.
    EXPECT_EQ(point->XValue_Shifted(), 1.5F);
    EXPECT_EQ(point->YValue_Shifted(), point->YValue_Real());
    // The relative deviation is the deviation divided by the mean, times 100.
    EXPECT_FLOAT_EQ(point->XValueRSD_Real(), point->XValueStd_Real() / 1.5F * 100.0F);
    // All the reads after the change cost exactly one calculation.
    EXPECT_EQ(point->CalculationCount(), before + 1);
    // The same data point again changes nothing.
    point->AddDataPoint(StepPoint(*file, 1));
    // Adding a data point the point already holds neither duplicates it nor marks the point dirty.
    EXPECT_FALSE(point->Dirty());
    EXPECT_EQ(point->XOrderValue(), point->XOrderValue());
    EXPECT_EQ(point->ValCount(), 2);
    EXPECT_EQ(point->CalculationCount(), before + 1);

    SCOPED_TRACE("removed files take their data points, never a user value");
    auto user = std::make_shared<clsDataPoint>();
    user->SetZZValues(4.0F, 4.0F, QStringLiteral("u"));
    point->AddDataPoint(user);
    // Reading a value here recalculates the point after the user value was added.
    point->XValue_Real();
    KeyedCollection<clsDataFile> removed;
    // An empty removal list changes nothing and returns false.
    EXPECT_FALSE(point->ProcessDataFilesRemoved(removed));
    removed.Add(file);
    // Removing the file drops both of its steps but keeps the user value. The point is not dirty
    // afterwards, so it recalculates as part of the removal.
    EXPECT_TRUE(point->ProcessDataFilesRemoved(removed));
    EXPECT_FALSE(point->Dirty());
    ASSERT_EQ(point->DataPointCount(), 1);
    EXPECT_EQ(point->DataPoint(0), user);
    EXPECT_FALSE(point->ProcessDataFilesRemoved(removed));
}

// A point of two steps filled to different heights (80..40 mm and 30..10 mm):
// without a height range of the graph, each step's energy is taken over its own
// filled range, never over the range filled from the first step, over which the
// second step has no energy at all.
TEST_F(SeriesPointTest, EachStepOfAPointIsTakenOverItsOwnFilledRange)
{
    DataFileBuilder b(31);
    const struct {
        float top;
        float bottom;
    } fills[] = {{80.0F, 40.0F}, {30.0F, 10.0F}};
    for (qint32 i = 0; i < 2; ++i) {
        // Step i is filled from its top height down to its bottom height.
        DS ds = DS::Traverse(0, 20, fills[i].top, fills[i].bottom);
        ds.DSNumber = static_cast<qint16>(i + 1);
        b.AppendDataSet(ds);
    }
    b.AppendEndOfFile();
    auto file = Import(QStringLiteral("Two fills"), b, 16);
    ASSERT_TRUE(file);
    graph.SetX1By(2, QString());
    graph.SetYBy(2, QString());
    // HMin reads -1, meaning the graph sets no height range, so each step must choose its own.
    ASSERT_EQ(graph.HMin(), -1.0F);
    clsSeries series;
    series.OwnerGraph(&graph);
    auto point = AddPoint(series, 0, {StepPoint(*file, 0), StepPoint(*file, 1)});
    point->YValue_Real(); // calculated on first use
    ASSERT_EQ(point->ValCount(), 2);
    for (qint32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto step = Step(*file, i);
        float lo = -1.0F;
        float hi = -1.0F;
        // With -1 bounds the step writes back its own filled range. The values are a thousandth of
        // the fill heights, for example 0.04 to 0.08 for the first step.
        step->YValue(2, lo, hi, 0);
        EXPECT_FLOAT_EQ(lo * 1000.0F, fills[i].bottom);
        EXPECT_FLOAT_EQ(hi * 1000.0F, fills[i].top);
        EXPECT_EQ(point->YVal(i), DataPointY(*StepPoint(*file, i), 2));
    }
    // Over the first step's range the second step has no energy at all.
    float lo = -1.0F;
    float hi = -1.0F;
    // Step 0's filled range is passed to step 1, which has no energy over it, while the point's
    // value for step 1 stays nonzero.
    Step(*file, 0)->YValue(2, lo, hi, 0);
    EXPECT_EQ(Step(*file, 1)->YValue(2, lo, hi, 0), 0.0F);
    EXPECT_NE(point->YVal(1), 0.0F);
}
