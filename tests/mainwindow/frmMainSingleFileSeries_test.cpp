// A series of one file: every point's means and deviations are its values
// summed in the order the file gives them, as the statistics sum them (the
// population formula in single precision, the sample one in double), to the
// last bit, for every kind of sample file and both deviation modes.
#include "GroupObjectsTestSupport.h"
#include "MainWindowTestSupport.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsEqn.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "drawing/DrawingContext.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "settings/clsApplicationOptions.h"
#include "support/DataFileBuilder.h"
#include "support/SampleFiles.h"
#include "support/ShearCellFile.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

using namespace sorvala;

namespace single_file_series_test {

using Env = test::StartedMainWindow;

test::DataFileBuilder Sample(const QString& fileName)
{
    for (const test::SampleFile& sample : test::SampleFiles()) {
        if (sample.FileName == fileName)
            return sample.Builder;
    }
    ADD_FAILURE() << fileName.toStdString();
    return test::DataFileBuilder();
}

// A shear-cell or wall-friction test whose steps' normal force is measured a
// little off the target, each step by its own amount, so that a file's
// pre-shears differ in their last digits as an instrument's do.
test::DataFileBuilder OffTarget(const QString& sample, qint16 preShearType, qint16 shearType, qint32 copy,
                                qint32 points)
{
    test::DataFileBuilder b = Sample(sample);
    b.dataSets().clear();
    const float sigmas[] = {8.0F, 7.0F, 6.0F, 5.0F, 4.0F, 3.0F, 2.5F, 2.0F};
    QList<test::ShearTestStep> steps;
    for (int k = 0; k < points; ++k) {
        const float tau = 1.0F + 0.5F * sigmas[k] + 0.011F * static_cast<float>(copy * (k + 1));
        steps.append(test::ShearTestStep{{sigmas[k], tau}, {9.0F, 5.2F + 0.007F * static_cast<float>(copy * (k % 3))}});
    }
    test::AppendShearCellSteps(b, steps, preShearType, shearType);
    qint32 k = 0;
    for (auto& dataSet : b.dataSets()) {
        if (dataSet.DSType != shearType && dataSet.DSType != preShearType)
            continue;
        const float force = 1.0F + 0.0173F * std::sin(1.7F * static_cast<float>(k) + static_cast<float>(copy));
        const float torque = 1.0F + 0.0119F * std::cos(2.3F * static_cast<float>(k) + static_cast<float>(copy));
        for (auto& sample : dataSet.Samples) {
            sample[4] *= force;
            sample[5] *= torque;
        }
        ++k;
    }
    return b;
}

// The statistics of values in the order given: the sample formula sums in
// double, the population one in single precision, as the program has always
// summed them.
struct Stat {
    float Mean = 0.0F;
    float Deviation = 0.0F;
};

Stat InOrder(const QList<float>& values, qint32 mode)
{
    const qsizetype n = values.size();
    if (mode == 0) {
        if (n == 1)
            return {values[0], 0.0F};
        double s1 = 0.0;
        double s2 = 0.0;
        for (const float v : values) {
            s1 += static_cast<double>(v);
            s2 += static_cast<double>(v) * static_cast<double>(v);
        }
        const double count = static_cast<double>(n);
        const double variance = std::max(0.0, (count * s2 - s1 * s1) / (count * (count - 1.0)));
        return {static_cast<float>(s1 / count), static_cast<float>(std::sqrt(variance))};
    }
    float sum = 0.0F;
    for (const float v : values)
        sum = sum + v;
    const float mean = static_cast<float>(static_cast<double>(sum) / static_cast<double>(n));
    float squares = 0.0F;
    for (const float v : values) {
        const double d = v - mean;
        squares = static_cast<float>(static_cast<double>(squares) + d * d);
    }
    return {mean, static_cast<float>(std::sqrt(static_cast<double>(squares) / static_cast<double>(n)))};
}

quint64 Bits(Stat s)
{
    return (static_cast<quint64>(std::bit_cast<quint32>(s.Mean)) << 32) | std::bit_cast<quint32>(s.Deviation);
}

// Where a data point stands in its file: its step's place, then its
// equation's after every step.
qint32 PlaceInFile(const clsDataPoint& dataPoint)
{
    const clsDataFile* file = dataPoint.DataFile();
    if (!file)
        return -1;
    qint32 place = 0;
    for (const auto& step : file->DSList()) {
        if (step.get() == dataPoint.DataSetObject())
            return place;
        ++place;
    }
    for (const auto& equation : file->EquationList()) {
        if (equation.get() == dataPoint.EquationObject())
            return place;
        ++place;
    }
    return -1;
}

// One mean and deviation the program shows, and the values it stands for in
// the order the file gives them.
struct Check {
    QString What;
    Stat Shown;
    QList<float> Values;
};

// The shear point among the series' points that holds the step paired with
// the pre-shear; -1 for none.
qint32 ShearPointOf(const clsSeries& series, const clsDataSet* preShear)
{
    for (qint32 p = 0; p < series.PointCount(); ++p) {
        const auto point = series.Point(p);
        if (point->SeriesPointType() != clsSeriesPoint::TypeShearTest)
            continue;
        for (const auto& dataPoint : point->DataPointCollection()) {
            const clsDataSet* step = dataPoint->DataSetObject();
            if (step && step->SCPreShear().get() == preShear)
                return p;
        }
    }
    return -1;
}

// What every graph of the session shows of its points, with the values behind
// each mean in the order the program is to sum them: a point's own values in
// the order of its file; a pre-shear point's by its shear points in the
// series' order, each's in the order of the file.
QList<Check> ChecksOfEveryGraph()
{
    QList<Check> checks;
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        for (const auto& object : group->Objects()) {
            const std::shared_ptr<clsGraph> graph =
                object && object->ObjectType() == clsDataGroupObject::TypeGraph ? object->Graph() : nullptr;
            if (!graph)
                continue;
            const qint32 averaging = graph->AveragingMethod();
            for (const auto& series : graph->SeriesList().SeriesCollection()) {
                for (qint32 p = 0; p < series->PointCount(); ++p) {
                    clsSeriesPoint& point = *series->Point(p);
                    const qint32 type = point.SeriesPointType();
                    const QString what = group->DataGroupName() + QStringLiteral(" / ") + series->SeriesName()
                                         + QStringLiteral(" / point %1 of type %2").arg(p).arg(type);
                    const qint32 n = point.DataPointCount();
                    if (n == 0 || point.ValCount() != n)
                        continue;
                    bool measured = true;
                    for (qint32 i = 0; i < n; ++i)
                        measured = measured && point.ValAvailable(i);
                    if (!measured)
                        continue;
                    // Each value's key: its place in the order the program sums.
                    QList<std::pair<std::pair<qint32, qint32>, qint32>> keys;
                    for (qint32 i = 0; i < n; ++i) {
                        const auto dataPoint = point.DataPoint(i);
                        const qint32 from = type == clsSeriesPoint::TypePreShear
                                                ? ShearPointOf(*series, dataPoint->DataSetObject())
                                                : 0;
                        keys.append({{from, PlaceInFile(*dataPoint)}, i});
                    }
                    std::stable_sort(keys.begin(), keys.end(),
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
                    const auto inOrder = [&](const std::function<float(qint32)>& value) {
                        QList<float> values;
                        for (const auto& key : keys)
                            values.append(value(key.second));
                        return values;
                    };
                    checks.append({what + QStringLiteral(", X"), {point.XValue_Real(), point.XValueStd_Real()},
                                   inOrder([&](qint32 i) { return point.XVal(i); })});
                    checks.append({what + QStringLiteral(", Y"), {point.YValue_Real(), point.YValueStd_Real()},
                                   inOrder([&](qint32 i) { return point.YVal(i); })});
                    // Values each carried along the yield locus: their means.
                    const bool translatedEach = (type == clsSeriesPoint::TypeShearTest
                                                 || type == clsSeriesPoint::TypeWallFriction)
                                                && averaging != 0 && averaging != 1 && averaging != 3;
                    if (translatedEach) {
                        checks.append({what + QStringLiteral(", shifted X"),
                                       {point.XValue_Shifted(), point.XValueStd_Shifted()},
                                       inOrder([&](qint32 i) { return point.XVal_Shifted(i); })});
                        checks.append({what + QStringLiteral(", shifted Y"),
                                       {point.YValue_Shifted(), point.YValueStd_Shifted()},
                                       inOrder([&](qint32 i) { return point.YVal_Shifted(i); })});
                    }
                }
            }
        }
    }
    return checks;
}

struct Kind {
    QString Name;
    std::function<test::DataFileBuilder()> Make;
};

QList<Kind> EveryKind()
{
    QList<Kind> kinds;
    for (const test::SampleFile& sample : test::SampleFiles()) {
        const test::DataFileBuilder b = sample.Builder;
        kinds.append({sample.FileName, [b] { return b; }});
    }
    for (const auto& [name, sample, type] :
         {std::tuple{"pay-off", "dynamic.tzb", 256}, std::tuple{"stiffness", "compressibility.tzb", 512}}) {
        const QString from = QString::fromLatin1(sample);
        const qint32 programType = type;
        kinds.append({QString::fromLatin1(name), [from, programType] {
                          test::DataFileBuilder b = Sample(from);
                          b.header().OriginalProgramTypeID = programType;
                          return b;
                      }});
    }
    for (const qint32 copy : {1, 2, 3, 4, 5, 6, 7, 8}) {
        const qint32 points = 3 + copy % 6;
        kinds.append({QStringLiteral("shear cell of %1 points measured off target, copy %2").arg(points).arg(copy),
                      [copy, points] { return OffTarget(QStringLiteral("shear-cell.tzb"), 12, 14, copy, points); }});
    }
    for (const qint32 copy : {1, 2}) {
        kinds.append({QStringLiteral("wall friction measured off target, copy %1").arg(copy),
                      [copy] { return OffTarget(QStringLiteral("wall-friction.tzb"), 20, 22, copy, 5); }});
    }
    return kinds;
}

// Every point of a series of one file shows the mean and deviation of its
// values in the order the file gives them (a pre-shear point: its shear
// points' pre-shears, point by point), to the last bit, whatever kind of file
// and in both deviation modes; had they been put in another order (ascending,
// say) some would read otherwise in the last digit.
TEST(frmMainSingleFileSeries, EveryMeanIsTheFilesValuesSummedInItsOwnOrder)
{
    qint32 checked = 0;
    qint32 orderMatters = 0;
    for (const Kind& kind : EveryKind()) {
        for (const qint32 mode : {0, 1}) {
            SCOPED_TRACE(kind.Name.toStdString() + (mode == 0 ? ", sample deviation" : ", population deviation"));
            Env env;
            frmMain* main = env.Start();
            ASSERT_NE(main, nullptr);
            main->resize(900, 700);
            App().Opts().StandardDevMode(mode);
            const QString path = env.dir.filePath(QStringLiteral("single.tzb"));
            ASSERT_TRUE(kind.Make().WriteTo(path));
            ASSERT_TRUE(Env::Import({path}));
            QApplication::processEvents();
            test::DrawEveryGroupGraph();
            const QList<Check> checks = ChecksOfEveryGraph();
            EXPECT_FALSE(checks.isEmpty());
            for (const Check& check : checks) {
                SCOPED_TRACE(check.What.toStdString());
                EXPECT_EQ(Bits(check.Shown), Bits(InOrder(check.Values, mode)))
                    << QString::number(check.Shown.Mean, 'g', 9).toStdString() << " ± "
                    << QString::number(check.Shown.Deviation, 'g', 9).toStdString();
                QList<float> ascending = check.Values;
                std::sort(ascending.begin(), ascending.end());
                if (Bits(InOrder(ascending, mode)) != Bits(InOrder(check.Values, mode)))
                    ++orderMatters;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 500);
    // Values whose sum in ascending order reads otherwise: the order is seen.
    EXPECT_GT(orderMatters, 0);
    std::cout << QStringLiteral("%1 means checked, %2 of them other in ascending order\n")
                     .arg(checked)
                     .arg(orderMatters)
                     .toStdString();
}

} // namespace single_file_series_test
