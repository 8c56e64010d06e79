// The values of a series point: which calculator a point type takes, the
// normal, shear-test and pre-shear calculators, pro-rating, the quick
// statistics and the series-id texts.
#include "series/clsSeriesPoint.h"

#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTextOrder.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphText.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "datafile/clsEqn.h"
#include "series/clsSeries.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

namespace sorvala {

namespace {

constexpr qint32 kShearTestStep = 14;
constexpr qint32 kCodeTestNumber = 3;
constexpr qint32 kCodeTargetNormalStress = 12;

// What the calculators read of the graph, taken once per calculation.
struct ViewCodes {
    qint32 X1By = 0;
    QString X1ByStr;
    qint32 X2By = 0;
    QString X2ByStr;
    qint32 YBy = 0;
    qint32 XOrderBy = 0;
    QString XOrderByStr;
    std::shared_ptr<clsStringList> LabelList;
    const clsGraph* Graph = nullptr;
    bool OrderIsX = false;
};

ViewCodes ReadViewCodes(const clsSeries* series)
{
    ViewCodes v;
    clsGraph* graph = series ? series->OwnerGraph() : nullptr;
    if (!graph)
        return v;
    v.X1By = graph->X1By();
    v.X1ByStr = graph->X1ByStr();
    v.X2By = graph->X2By();
    v.X2ByStr = graph->X2ByStr();
    v.YBy = graph->YBy();
    v.XOrderBy = graph->XOrderBy();
    v.XOrderByStr = graph->XOrderByStr();
    v.LabelList = graph->LabelList();
    v.OrderIsX = v.XOrderBy == v.X1By && v.XOrderByStr == v.X1ByStr;
    v.Graph = graph;
    return v;
}

QString TranslatedFromText(float value, const QString& units)
{
    return QStringLiteral("    (") + GetLangString(2249, QStringLiteral("Translated from")) + QStringLiteral(":  ")
           + FormatAutoDecimals(value, units) + QStringLiteral(")");
}

// The value y measured at x carried along the fit to the target x.
float TranslateAlongFit(const clsSeriesAnalysis_Fit& fit, float x, float target, float y)
{
    return fit.Fx(target) + (y - fit.Fx(x));
}

bool IsShearStep(const clsDataPoint& dataPoint)
{
    if (dataPoint.DataPointValueType() != clsDataPoint::KindDataSet)
        return false;
    const clsDataSet* dataSet = dataPoint.DataSetObject();
    return dataSet != nullptr && dataSet->DSType() == kShearTestStep;
}

// The value of the step's pre-shear for a Y code; false without a pre-shear
// or where it did not measure the value.
bool PreShearY(const clsDataSet& dataSet, qint32 code, float& value)
{
    const auto preShear = dataSet.SCPreShear();
    if (!preShear || !preShear->YValueAvailable(code, 0))
        return false;
    float lo = -1.0F;
    float hi = -1.0F;
    value = preShear->YValue(code, lo, hi, 0);
    return true;
}

// The normal stress a shear-test point's values are translated to: the mean
// of the stresses its steps were run at, taken in the point's fixed order of
// its data points, so the same files give the same point whichever was
// imported first, and the stress itself where they share it.
template <typename DataPoints>
float TargetNormalStress(const DataPoints& dataPoints)
{
    QList<float> requested;
    requested.reserve(static_cast<qsizetype>(dataPoints.size()));
    for (const auto& dataPoint : dataPoints)
        requested.append(dataPoint->X1Value(kCodeTargetNormalStress, QString(), nullptr, 0));
    return MeanInGivenOrder(requested);
}

// The category labels of a point, each once (equal ignoring case), joined as
// the category axis shows them: in the one listing order, so that the same
// files give the same label whatever order they came in.
class PointLabels {
public:
    void Add(const QString& label) { m_Labels.Add(label); }
    QString Joined() const { return m_Labels.Joined(QStringLiteral(", ")); }

private:
    DistinctTextList m_Labels;
};

// A step's test number in thousandths, so that equal order values keep the
// order of the tests; nothing for other kinds of data point. A step answers
// code 3 with its type number, read here without going through its text.
float TestNumberOrderPart(const clsDataPoint& dataPoint, clsStringList* categories)
{
    if (dataPoint.DataPointValueType() != clsDataPoint::KindDataSet)
        return 0.0F;
    if (const clsDataSet* dataSet = dataPoint.DataSetObject())
        return static_cast<float>(dataSet->DSTypeNumber()) / 1000.0F;
    return dataPoint.X1Value(kCodeTestNumber, QString(), categories, 0) / 1000.0F;
}

bool IsGroupedEquationPoint(const clsDataPoint& dataPoint)
{
    if (dataPoint.DataPointValueType() != clsDataPoint::KindEquation)
        return false;
    const clsEqn* equation = dataPoint.EquationObject();
    return equation != nullptr && equation->Grouped();
}

} // namespace

void clsSeriesPoint::CalculateSeriesPointValue(qint32& averagingMethod, bool link, const QList<qint32>* seriesUIDs,
                                               const QHash<qint32, qint32>* seriesPositions)
{
    KeepFileOrder();
    if (averagingMethod == -1)
        averagingMethod = m_OwnerSeries ? m_OwnerSeries->AveragingMethod() : -1;
    ++m_CalculationCount;
    m_YValueAvailable = true;
    m_XValueAvailable = true;
    m_YValuesMissing = 0;
    m_XValuesMissing = 0;
    switch (m_SeriesPointType) {
    case TypeNormal:
        CalculatePointValue_Normal(link, seriesUIDs, seriesPositions);
        break;
    case TypeShearTest:
    case TypeWallFriction:
        CalculatePointValue_ShearTest(averagingMethod);
        break;
    case TypePreShear: {
        bool success = false;
        CalculatePointValue_PreShear(averagingMethod, success);
        break;
    }
    default:
        break;
    }
    m_Dirty = false;
    // The calculators write the values in place.
    Changed();
}

QString clsSeriesPoint::FormatXLabel(const QString& label, const QString& format)
{
    if (format.isEmpty() || !IsNumericValue(QVariant(label)))
        return label;
    return clsGraphText::FormatTextValue(label, format);
}

namespace {

// Category labels formatted once per distinct text within one calculation.
class LabelFormatter {
public:
    explicit LabelFormatter(qint32 code) : m_Format(XByNumberFormat(code)) {}
    QString operator()(const QString& label)
    {
        if (m_Format.isEmpty())
            return label;
        auto it = m_Done.constFind(label);
        if (it == m_Done.cend())
            it = m_Done.insert(label, clsSeriesPoint::FormatXLabel(label, m_Format));
        return it.value();
    }

private:
    QString m_Format;
    QHash<QString, QString> m_Done;
};

} // namespace

void clsSeriesPoint::CalculatePointValue_Normal(bool link, const QList<qint32>* seriesUIDs,
                                               const QHash<qint32, qint32>* seriesPositions)
{
    const ViewCodes v = ReadViewCodes(m_OwnerSeries);
    float hMin = m_OwnerSeries ? m_OwnerSeries->HMin() : -1.0F;
    float hMax = m_OwnerSeries ? m_OwnerSeries->HMax() : -1.0F;
    const qint32 count = DataPointCount();
    if (count == 0) {
        ResetPointValues();
        return;
    }
    ResizeValueArrays(count);
    static const QList<qint32> kNoSeries;
    const QList<qint32>& ids = link && seriesUIDs ? *seriesUIDs : kNoSeries;
    if (!ids.isEmpty() && IsGroupedEquationPoint(*m_DataPoints[0])) {
        CalculatePointValue_PerSeries(ids, seriesPositions);
        return;
    }
    clsStringList* categories = v.LabelList.get();
    const bool orderIsX = v.OrderIsX;
    PointLabels labels;
    LabelFormatter formatLabel(v.X2By);
    qint32 n = 0;
    // The Y values that are values: a data point whose equation is in error
    // ("n/a" in a table) stands for none and is left out of the mean, as the
    // tables leave it out of theirs; filled only once one is missing.
    QList<float> availableY;
    qint32 unavailable = 0;
    for (qint32 i = 0; i < count; ++i) {
        const clsDataPoint& dataPoint = *m_DataPoints[i];
        ++n;
        m_XVal[i] = dataPoint.X1Value(v.X1By, v.X1ByStr, categories, 0);
        float lo = hMin;
        float hi = hMax;
        m_YVal[i] = dataPoint.YValue(v.YBy, lo, hi, ids, 0);
        if (!dataPoint.YValueAvailable(v.YBy, ids, 0)) {
            MarkValMissing(i);
            if (unavailable++ == 0)
                availableY = m_YVal.mid(0, i);
        } else if (unavailable > 0) {
            availableY.append(m_YVal[i]);
        }
        m_XVal_Shifted[i] = m_XVal[i];
        m_YVal_Shifted[i] = m_YVal[i];
        // Ordering along the plotted X reads nothing twice.
        float order = orderIsX ? m_XVal[i] : dataPoint.X1Value(v.XOrderBy, v.XOrderByStr, categories, 0);
        order += TestNumberOrderPart(dataPoint, categories);
        m_XOrderVal[i] = order;
        labels.Add(formatLabel(dataPoint.X2Label(v.X2By, v.X2ByStr, 0)));
        if (i == 0) {
            X1Title(dataPoint.XTitle(v.X1By, v.X1ByStr, v.Graph));
            X1Units(dataPoint.XUnits(v.X1By, v.X1ByStr, v.Graph));
            X2Title(dataPoint.XTitle(v.X2By, v.X2ByStr, v.Graph));
            X2Units(dataPoint.XUnits(v.X2By, v.X2ByStr, v.Graph));
            YTitle(dataPoint.YTitle(v.YBy, v.Graph));
            YUnits(dataPoint.YUnits(v.YBy, v.Graph));
        }
        // An equation with one value per series stands for the whole point.
        if (IsGroupedEquationPoint(dataPoint))
            break;
    }
    float mean = 0.0F;
    float sd = 0.0F;
    if (MeanAndStdDev(m_XVal, 0, n, mean, sd)) {
        SetPointValuesX_Unshifted(mean, sd);
        const float offset = m_OwnerSeries ? m_OwnerSeries->XOffSet() : 0.0F;
        if (offset != 0.0F) {
            SetPointValuesX_Shifted(mean + offset, sd);
            m_SpecialTextX = QStringLiteral("    (Shifted by Series X Offset from:  ")
                             + FormatAutoDecimals(mean, m_X1Units) + QStringLiteral(")");
        } else {
            m_SpecialTextX.clear();
        }
    }
    if (unavailable == 0) {
        if (MeanAndStdDev(m_YVal, 0, n, mean, sd))
            SetPointValuesY_Unshifted(mean, sd);
    } else if (availableY.isEmpty()) {
        // No value at all: the point is not available and its Y reads 0.
        SetPointValuesY_Unshifted(0.0F, 0.0F);
        m_YValueAvailable = false;
    } else if (MeanAndStdDev(availableY, 0, static_cast<qint32>(availableY.size()), mean, sd)) {
        SetPointValuesY_Unshifted(mean, sd);
    }
    m_YValuesMissing = unavailable;
    if (MeanAndStdDev(m_XOrderVal, 0, n, mean, sd))
        SetPointValuesXOrder(mean, sd);
    SetPointLabelX(labels.Joined());
}

void clsSeriesPoint::CalculatePointValue_PerSeries(const QList<qint32>& seriesUIDs,
                                                  const QHash<qint32, qint32>* seriesPositions)
{
    const ViewCodes v = ReadViewCodes(m_OwnerSeries);
    QHash<qint32, qint32> ownPositions;
    if (!seriesPositions) {
        for (qint32 i = 0; i < seriesUIDs.size(); ++i)
            ownPositions.insert(seriesUIDs.at(i), i);
        seriesPositions = &ownPositions;
    }
    clsStringList* categories = v.LabelList.get();
    const bool orderIsX = v.OrderIsX;
    PointLabels labels;
    LabelFormatter formatLabel(v.X2By);
    // One value per series, found through each file's equation: every file of
    // a series holds that series' value, so a series counts once however many
    // of its files the point holds. Its place in the main graph orders the
    // values, so the mean does not hang on the order the files came in.
    struct SeriesValue {
        qint32 Position = 0;
        float Value = 0.0F;
        bool InError = false;
    };
    QList<SeriesValue> taken;
    QSet<qint32> seen;
    QList<float> xs;
    QList<float> orders;
    const qint32 count = DataPointCount();
    for (qint32 i = 0; i < count; ++i) {
        const clsDataPoint& dataPoint = *m_DataPoints[i];
        // Only the equations with one value per series answer here; anything
        // else the point holds keeps 0.
        if (!IsGroupedEquationPoint(dataPoint))
            continue;
        m_XVal[i] = dataPoint.X1Value(v.X1By, v.X1ByStr, categories, 0);
        xs.append(m_XVal[i]);
        m_XVal_Shifted[i] = m_XVal[i];
        float order = orderIsX ? m_XVal[i] : dataPoint.X1Value(v.XOrderBy, v.XOrderByStr, categories, 0);
        order += TestNumberOrderPart(dataPoint, categories);
        m_XOrderVal[i] = order;
        orders.append(order);
        labels.Add(formatLabel(dataPoint.X2Label(v.X2By, v.X2ByStr, 0)));
        if (xs.size() == 1) {
            X1Title(dataPoint.XTitle(v.X1By, v.X1ByStr, v.Graph));
            X1Units(dataPoint.XUnits(v.X1By, v.X1ByStr, v.Graph));
            X2Title(dataPoint.XTitle(v.X2By, v.X2ByStr, v.Graph));
            X2Units(dataPoint.XUnits(v.X2By, v.X2ByStr, v.Graph));
            YTitle(dataPoint.YTitle(v.YBy, v.Graph));
            YUnits(dataPoint.YUnits(v.YBy, v.Graph));
        }
        // The file's own value is that of the last listed series it is in.
        const clsEqn& equation = *dataPoint.EquationObject();
        qint32 last = -1;
        bool lastInError = true;
        for (qint32 k = 0; k < equation.SeriesValueCount(); ++k) {
            const qint32 position = seriesPositions->value(equation.SeriesValueUID(k), -1);
            if (position < 0)
                continue;
            const float value = equation.SeriesValueSng(k);
            const bool inError = equation.SeriesValueInError(k);
            if (!seen.contains(position)) {
                seen.insert(position);
                taken.append({position, value, inError});
            }
            if (position > last) {
                last = position;
                m_YVal[i] = value;
                lastInError = inError;
            }
        }
        m_YVal_Shifted[i] = m_YVal[i];
        // A file whose series holds no value (its result in error, or no
        // series listed) has none of its own: a fit and a drawing of the
        // single values leave it out, as they do a step nobody measured.
        if (lastInError)
            MarkValMissing(i);
    }
    std::sort(taken.begin(), taken.end(),
              [](const SeriesValue& a, const SeriesValue& b) { return a.Position < b.Position; });
    QList<float> values;
    values.reserve(taken.size());
    for (const SeriesValue& one : std::as_const(taken)) {
        if (!one.InError)
            values.append(one.Value);
    }

    float mean = 0.0F;
    float sd = 0.0F;
    if (MeanAndStdDev(xs, 0, static_cast<qint32>(xs.size()), mean, sd)) {
        SetPointValuesX_Unshifted(mean, sd);
        const float offset = m_OwnerSeries ? m_OwnerSeries->XOffSet() : 0.0F;
        if (offset != 0.0F) {
            SetPointValuesX_Shifted(mean + offset, sd);
            m_SpecialTextX = QStringLiteral("    (Shifted by Series X Offset from:  ")
                             + FormatAutoDecimals(mean, m_X1Units) + QStringLiteral(")");
        } else {
            m_SpecialTextX.clear();
        }
    }
    if (values.isEmpty()) {
        // No series holds a value: the point is not available and its Y reads 0.
        SetPointValuesY_Unshifted(0.0F, 0.0F);
        m_YValueAvailable = false;
    } else if (MeanAndStdDev(values, 0, static_cast<qint32>(values.size()), mean, sd)) {
        SetPointValuesY_Unshifted(mean, sd);
    }
    // The count behind the mean is that of the series whose values it holds.
    m_YValuesMissing = count - static_cast<qint32>(values.size());
    if (MeanAndStdDev(orders, 0, static_cast<qint32>(orders.size()), mean, sd))
        SetPointValuesXOrder(mean, sd);
    SetPointLabelX(labels.Joined());
}

void clsSeriesPoint::CalculatePointValue_ShearTest(qint32 averagingMethod)
{
    const ViewCodes v = ReadViewCodes(m_OwnerSeries);
    const bool proRating = m_SeriesPointType == TypeShearTest && m_OwnerSeries
                           && m_OwnerSeries->SCShearTest_ProRatingOn();
    enum class Mode { AverageOnly, AverageThenTranslate, TranslateEach };
    Mode mode = Mode::TranslateEach;
    if (averagingMethod == 0 || averagingMethod == 1)
        mode = Mode::AverageOnly;
    else if (averagingMethod == 3)
        mode = Mode::AverageThenTranslate;
    m_TranslationNotesX = std::make_shared<clsStringList>();
    m_TranslationNotesY = std::make_shared<clsStringList>();
    const qint32 count = DataPointCount();
    if (count == 0) {
        ResetPointValues();
        return;
    }
    ResizeValueArrays(count);
    static const QList<qint32> kNoSeries;
    clsStringList* categories = v.LabelList.get();
    const bool orderIsX = v.OrderIsX;
    PointLabels labels;
    const qint32 n = count;
    // A step that did not measure the stress pair (a value read at peaks it
    // does not have, which reads 0) gives no shear value: its pair is left
    // out of the means and the fit. A point none of whose steps gave a pair
    // is placed by the X its steps measured.
    QList<float> pairX;
    QList<float> pairY;
    QList<float> measuredX;
    qint32 missing = 0;
    for (qint32 i = 0; i < count; ++i) {
        const clsDataPoint& dataPoint = *m_DataPoints[i];
        m_XVal[i] = dataPoint.X1Value(v.X1By, v.X1ByStr, categories, 0);
        float lo = -1.0F;
        float hi = -1.0F;
        m_YVal[i] = dataPoint.YValue(v.YBy, lo, hi, kNoSeries, 0);
        const bool xMeasured = dataPoint.X1ValueAvailable(v.X1By, 0);
        const bool measured = xMeasured && dataPoint.YValueAvailable(v.YBy, kNoSeries, 0);
        if (proRating) {
            m_ProRatingValue = CalculateProRatingValue(dataPoint);
            m_YVal[i] *= m_ProRatingValue;
        } else {
            m_ProRatingValue = 0.0F;
        }
        if (xMeasured)
            measuredX.append(m_XVal[i]);
        if (measured) {
            pairX.append(m_XVal[i]);
            pairY.append(m_YVal[i]);
        } else {
            MarkValMissing(i);
            ++missing;
        }
        m_XVal_Shifted[i] = m_XVal[i];
        m_YVal_Shifted[i] = m_YVal[i];
        // Ordering along the plotted X reads nothing twice.
        float order = orderIsX ? m_XVal[i] : dataPoint.X1Value(v.XOrderBy, v.XOrderByStr, categories, 0);
        order += TestNumberOrderPart(dataPoint, categories);
        m_XOrderVal[i] = order;
        labels.Add(dataPoint.X2Label(v.X2By, v.X2ByStr, 0));
        if (i == 0) {
            X1Title(dataPoint.XTitle(v.X1By, v.X1ByStr, nullptr));
            X1Units(dataPoint.XUnits(v.X1By, v.X1ByStr, nullptr));
            X2Title(dataPoint.XTitle(v.X2By, v.X2ByStr, nullptr));
            X2Units(dataPoint.XUnits(v.X2By, v.X2ByStr, nullptr));
            YTitle(dataPoint.YTitle(v.YBy, nullptr));
            YUnits(dataPoint.YUnits(v.YBy, nullptr));
        }
    }
    // The values each mean is taken over: every step's while all measured.
    const auto meanOf = [&](const QList<float>& all, const QList<float>& measuredOnly, float& mean, float& sd) {
        if (missing == 0)
            return MeanAndStdDev(all, 0, n, mean, sd);
        return MeanAndStdDev(measuredOnly, 0, static_cast<qint32>(measuredOnly.size()), mean, sd);
    };
    const bool anyPair = !pairY.isEmpty();
    m_YValueAvailable = anyPair;
    m_YValuesMissing = missing;
    m_XValueAvailable = anyPair || !measuredX.isEmpty();
    m_XValuesMissing = anyPair ? missing : n - static_cast<qint32>(measuredX.size());
    float mean = 0.0F;
    float sd = 0.0F;
    if (!m_XValueAvailable)
        SetPointValuesX_Unshifted(0.0F, 0.0F);
    else if (meanOf(m_XVal, anyPair ? pairX : measuredX, mean, sd))
        SetPointValuesX_Unshifted(mean, sd);
    if (!anyPair)
        SetPointValuesY_Unshifted(0.0F, 0.0F);
    else if (meanOf(m_YVal, pairY, mean, sd))
        SetPointValuesY_Unshifted(mean, sd);
    if (MeanAndStdDev(m_XOrderVal, 0, n, mean, sd))
        SetPointValuesXOrder(mean, sd);

    const float target = mode == Mode::AverageOnly ? 0.0F : TargetNormalStress(m_DataPoints);
    if (mode == Mode::TranslateEach) {
        if (n == 1 && anyPair) {
            m_SpecialTextX = TranslatedFromText(m_XVal[0], m_X1Units);
            m_SpecialTextY = TranslatedFromText(m_YVal[0], m_YUnits);
        } else {
            m_SpecialTextX.clear();
            m_SpecialTextY.clear();
        }
        std::shared_ptr<clsSeriesAnalysis_Fit> fit;
        if (m_OwnerSeries) {
            fit = m_OwnerSeries->Trendline();
            if (!fit) {
                fit = std::make_shared<clsSeriesAnalysis_Fit>();
                m_OwnerSeries->Trendline(fit);
            }
        }
        QList<float> shiftedY;
        for (qint32 i = 0; i < n; ++i) {
            const bool measured = missing == 0 || !m_ValMissing[static_cast<size_t>(i)];
            // Without a calculated fit the value stays as measured.
            if (measured && fit && fit->Calculated())
                m_YVal_Shifted[i] = TranslateAlongFit(*fit, m_XVal[i], target, m_YVal[i]);
            m_XVal_Shifted[i] = target;
            if (measured && missing > 0)
                shiftedY.append(m_YVal_Shifted[i]);
        }
        if (MeanAndStdDev(m_XVal_Shifted, 0, n, mean, sd))
            SetPointValuesX_Shifted(mean, sd);
        if (!anyPair)
            SetPointValuesY_Shifted(0.0F, 0.0F);
        else if (meanOf(m_YVal_Shifted, shiftedY, mean, sd))
            SetPointValuesY_Shifted(mean, sd);
    } else if (mode == Mode::AverageThenTranslate && anyPair) {
        const auto fit = m_OwnerSeries ? m_OwnerSeries->Trendline() : nullptr;
        const float y = fit ? TranslateAlongFit(*fit, m_XValue_Real, target, m_YValue_Real) : m_YValue_Real;
        m_SpecialTextX = TranslatedFromText(m_XValue_Real, m_X1Units);
        m_SpecialTextY = TranslatedFromText(m_YValue_Real, m_YUnits);
        SetPointValuesX_Shifted(target, m_XValueStd_Real);
        SetPointValuesY_Shifted(y, m_YValueStd_Real);
    } else if (mode == Mode::AverageThenTranslate) {
        // Nothing measured to carry along the fit: only the place moves.
        m_SpecialTextX.clear();
        m_SpecialTextY.clear();
        SetPointValuesX_Shifted(target, m_XValueStd_Real);
        SetPointValuesY_Shifted(0.0F, 0.0F);
    } else {
        m_SpecialTextX.clear();
        m_SpecialTextY.clear();
    }
    SetPointLabelX(labels.Joined());
}

float clsSeriesPoint::CalculateProRatingValue(const clsDataPoint& dataPoint) const
{
    // A factor that cannot be formed leaves the value as measured: a factor of
    // 0 would put zeros into the yield-locus fit.
    constexpr float kNoFactor = 1.0F;
    if (!IsShearStep(dataPoint) || !m_OwnerSeries)
        return kNoFactor;
    const clsDataFile* file = dataPoint.DataFile();
    clsApplicationOptions& options = Services().Opts();
    qint32 source = options.SC_PR_DerivedFrom();
    if (source == 3)
        source = options.SC_PS_DerivedFrom();
    else if (source == 4)
        source = options.SC_ST_DerivedFrom();
    if (source < 0 || source > 2)
        source = 1;
    const qint32 code = source == 0 ? 17 : (source == 2 ? 41 : 18);

    double sum = 0.0;
    qint32 found = 0;
    const qint32 pointCount = m_OwnerSeries->PointCount();
    for (qint32 p = 0; p < pointCount; ++p) {
        const auto point = m_OwnerSeries->Point(p);
        if (point->SeriesPointType() != TypeShearTest)
            continue;
        for (const auto& other : point->DataPointCollection()) {
            if (!IsShearStep(*other) || other->DataFile() != file)
                continue;
            // A pre-shear that did not measure the value (no peaks to read
            // it at) adds nothing to the average.
            float value = 0.0F;
            if (!PreShearY(*other->DataSetObject(), code, value))
                continue;
            sum += value;
            ++found;
        }
    }
    if (found == 0)
        return kNoFactor;
    const float average = static_cast<float>(sum / found);
    float ownValue = 0.0F;
    if (!PreShearY(*dataPoint.DataSetObject(), code, ownValue) || ownValue == 0.0F)
        return kNoFactor;
    return average / ownValue;
}

void clsSeriesPoint::CalculatePointValue_PreShear(qint32 /*averagingMethod*/, bool& success)
{
    qint32 xCode = 18;
    qint32 yCode = 18;
    const qint32 derivedFrom = Services().Opts().SC_PS_DerivedFrom();
    if (derivedFrom == 0) {
        xCode = 16;
        yCode = 17;
    } else if (derivedFrom == 2) {
        xCode = 40;
        yCode = 41;
    }
    success = false;
    m_PreShearSourceCount = 0;
    // The stress the pre-shears were run at, as the shear points take
    // theirs: the mean over every step, in the order the values are taken
    // (the shear points in their order, each's steps in the fixed order).
    QList<float> requested;
    QString description;

    QList<std::shared_ptr<clsSeriesPoint>> sources;
    if (m_OwnerSeries) {
        const bool fromAverage = m_OwnerSeries->SC_PreShearFromAverage();
        const qint32 wanted = m_OwnerSeries->SC_PreShearSinglePointIndex();
        qint32 position = 0;
        for (const auto& point : m_OwnerSeries->PointCollection()) {
            if (point->SeriesPointType() != TypeShearTest)
                continue;
            if (fromAverage || position == wanted)
                sources.append(point);
            ++position;
        }
    }

    if (sources.isEmpty()) {
        ResetPointValues();
    } else {
        QList<DataPointPtr> found;
        QList<float> allX;
        QList<float> allY;
        qint32 count = 0;
        QString lines;
        for (const auto& source : sources) {
            float meanX = 0.0F;
            float meanY = 0.0F;
            float sdX = 0.0F;
            float sdY = 0.0F;
            const qint32 before = count;
            if (!source->SCGetPreShearPointData(xCode, yCode, meanX, meanY, allX, allY, count, sdX, sdY,
                                                requested, found))
                continue;
            // A shear point none of whose steps gave a pre-shear value is not listed with a 0.
            if (count == before)
                continue;
            const QString means = kTab + FormatAutoDecimals(meanX, QStringLiteral("kPa")) + kTab
                                  + FormatAutoDecimals(meanY, QStringLiteral("kPa")) + kCrLf;
            if (source->ValCount() > 1)
                lines += QString::number(source->ValCount()) + QStringLiteral(" ")
                         + GetLangString(2250, QStringLiteral("Pre-Shears for each")) + QStringLiteral(" ")
                         + source->Description_List() + means;
            else
                lines += GetLangString(2251, QStringLiteral("Pre-Shears for")) + QStringLiteral(" ")
                         + source->Description_List() + means;
        }
        ReplaceDataPoints(std::move(found));
        m_PreShearSourceCount = count;
        // Without a step that gave a value there is no pre-shear point: it
        // reads as one that no step is paired with, never as the point (0, 0)
        // nor as what an earlier source gave.
        success = count > 0;
        if (!success)
            ResetPointValues();
        if (count > 0) {
            description = GetLangString(216, QStringLiteral("Pre-Shear Point")) + kCrLf
                          + ReplacePlaceholders(GetLangString(2252, QStringLiteral("Calculated from [1] points:")),
                                                {QString::number(count)})
                          + kTab + GetLangString(2152, QStringLiteral("Normal Stress")) + QStringLiteral(" (kPa)")
                          + kTab + GetLangString(2255, QStringLiteral("Shear Stress")) + QStringLiteral(" (kPa)")
                          + kCrLf + lines;
            ResizeValueArrays(count);
            for (qint32 i = 0; i < count; ++i) {
                m_XVal[i] = allX[i];
                m_XVal_Shifted[i] = allX[i];
                m_YVal[i] = allY[i];
                m_YVal_Shifted[i] = allY[i];
            }
            float mean = 0.0F;
            float sd = 0.0F;
            if (MeanAndStdDev(allX, 0, count, mean, sd))
                SetPointValuesX_Unshifted(mean, sd);
            if (MeanAndStdDev(allY, 0, count, mean, sd))
                SetPointValuesY_Unshifted(mean, sd);
        }
    }

    if (!success) {
        // Both values come from the same steps: where none gave one, the
        // point has neither.
        m_YValueAvailable = false;
        m_XValueAvailable = false;
        m_SpecialTextX.clear();
        m_SpecialTextY.clear();
    } else {
        // Onto circle 2 only where the circle exists and reaches the target
        // stress; anything else would plot a point that lies on no circle.
        bool translated = false;
        if (m_OwnerSeries && m_OwnerSeries->SCPS_Translate() && m_OwnerSeries->SCMohr2Done()) {
            const float t = m_OwnerSeries->SCPreShear_TargetNormalStress();
            const float d = m_OwnerSeries->SCCenterX2() - t;
            const float radius = m_OwnerSeries->SCRad2();
            if (std::fabs(d) <= radius) {
                const float y = std::sqrt(std::fabs(radius * radius - d * d));
                m_SpecialTextX = TranslatedFromText(m_XValue_Real, m_X1Units);
                m_SpecialTextY = TranslatedFromText(m_YValue_Real, m_YUnits);
                SetPointValuesX_Shifted(t, m_XValueStd_Real);
                SetPointValuesY_Shifted(y, m_YValueStd_Real);
                translated = true;
            }
        }
        if (!translated) {
            SetPointValuesX_Shifted(m_XValue_Real, m_XValueStd_Real);
            SetPointValuesY_Shifted(m_YValue_Real, m_YValueStd_Real);
            m_SpecialTextX.clear();
            m_SpecialTextY.clear();
        }
    }

    if (m_OwnerSeries)
        m_OwnerSeries->SCSetPreShearData(m_XValue_Real, m_YValue_Real, m_XValueStd_Real, m_YValueStd_Real,
                                         MeanInGivenOrder(requested));
    m_SpecialText = description;
}

bool clsSeriesPoint::SCGetPreShearPointData(qint32 xCode, qint32 yCode, float& normalStress, float& shearStress,
                                            QList<float>& xValues, QList<float>& yValues, qint32& dataPointCount,
                                            float& xStd, float& yStd, QList<float>& reqNormalStresses,
                                            QList<DataPointPtr>& preShearDataPoints) const
{
    KeepFileOrder();
    if (m_SeriesPointType != TypeShearTest)
        return false;
    const auto masterList = Services().DataPointList();
    QList<float> localX;
    QList<float> localY;
    for (const auto& dataPoint : m_DataPoints) {
        if (dataPoint->DataPointValueType() != clsDataPoint::KindDataSet)
            continue;
        const auto dataSet = dataPoint->DataSet();
        const auto preShear = dataSet ? dataSet->SCPreShear() : nullptr;
        if (!preShear)
            continue;
        // The stress the step was run at is set, whatever it measured.
        reqNormalStresses.append(preShear->X1Value(kCodeTargetNormalStress, QString(), nullptr, 0));
        // A step that did not measure the values (read at peaks it does not
        // have) gives no pre-shear value.
        if (!preShear->YValueAvailable(yCode, 0) || !preShear->X1ValueAvailable(xCode, 0))
            continue;
        clsDataPointList::PointPtr master;
        if (masterList && masterList->FindDataPoint_FromDataSet(preShear.get(), master) && master)
            preShearDataPoints.append(master);
        const float x = preShear->X1Value(xCode, QString(), nullptr, 0);
        float lo = -1.0F;
        float hi = -1.0F;
        const float y = preShear->YValue(yCode, lo, hi, 0);
        localX.append(x);
        localY.append(y);
        xValues.resize(dataPointCount + 1);
        yValues.resize(dataPointCount + 1);
        xValues[dataPointCount] = x;
        yValues[dataPointCount] = y;
        ++dataPointCount;
    }
    const qint32 found = static_cast<qint32>(localX.size());
    MeanAndStdDev(localX, 0, found, normalStress, xStd);
    MeanAndStdDev(localY, 0, found, shearStress, yStd);
    return true;
}

float clsSeriesPoint::Quick_X1Value(qint32 code, float& sd, qint32& count)
{
    KeepFileOrder();
    if (DataPointCount() == 0) {
        count = 0;
        return -1.0F;
    }
    if (code == 64) {
        const float value = XValue_Shifted();
        sd = m_XValueStd_Shifted;
        // The values the mean was taken over.
        count = DataPointCount() - m_XValuesMissing;
        return value;
    }
    // A value nobody measured is left out: none at all gives the failure value.
    QList<float> values;
    values.reserve(DataPointCount());
    for (const auto& dataPoint : m_DataPoints) {
        if (!dataPoint->X1ValueAvailable(code, 0))
            continue;
        clsStringList categories;
        values.append(dataPoint->X1Value(code, QString(), &categories, 0));
    }
    count = static_cast<qint32>(values.size());
    float mean = -1.0F;
    MeanAndStdDev(values, 0, count, mean, sd);
    return mean;
}

float clsSeriesPoint::Quick_YValue(qint32 code, float& sd, qint32& count)
{
    KeepFileOrder();
    if (DataPointCount() == 0) {
        count = 0;
        return -1.0F;
    }
    if (code == 64) {
        const float value = YValue_Shifted();
        sd = m_YValueStd_Shifted;
        // The values the mean was taken over: a data point without one adds none.
        count = DataPointCount() - m_YValuesMissing;
        return value;
    }
    static const QList<qint32> kNoSeries;
    QList<float> values;
    values.reserve(DataPointCount());
    for (const auto& dataPoint : m_DataPoints) {
        float lo = -1.0F;
        float hi = -1.0F;
        const float value = dataPoint->YValue(code, lo, hi, kNoSeries, 0);
        if (dataPoint->YValueAvailable(code, kNoSeries, 0))
            values.append(value);
    }
    count = static_cast<qint32>(values.size());
    float mean = -1.0F;
    MeanAndStdDev(values, 0, count, mean, sd);
    return mean;
}

QString clsSeriesPoint::SeriesIDText(const DistinctTextList& texts)
{
    if (texts.IsEmpty())
        return QStringLiteral("[") + GetLangString(1960, QStringLiteral("None")) + QStringLiteral("]");
    if (texts.Count() == 1)
        return texts.Listed().constFirst();
    return texts.Joined(QStringLiteral(", "));
}

QString clsSeriesPoint::SeriesID(qint32 code, const QString& text) const
{
    if (m_SeriesPointType != TypeNormal && m_SeriesPointType != TypeShearTest
        && m_SeriesPointType != TypeWallFriction)
        return QString();
    DistinctTextList texts;
    for (const auto& dataPoint : m_DataPoints)
        texts.Add(dataPoint->SeriesID(code, text));
    return SeriesIDText(texts);
}

QString clsSeriesPoint::SeriesIDMultiple(const clsStringList& codes, const QString& separator) const
{
    DistinctTextList texts;
    for (const auto& dataPoint : m_DataPoints) {
        QString joined;
        for (qint32 j = 0; j < codes.count(); ++j) {
            if (!joined.isEmpty())
                joined += separator;
            joined += dataPoint->SeriesID(codes.ValID(j), QString());
        }
        texts.Add(joined);
    }
    return SeriesIDText(texts);
}

} // namespace sorvala
