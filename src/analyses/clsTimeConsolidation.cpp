#include "analyses/clsTimeConsolidation.h"

#include "analyses/modTimeConsolidation.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextOrder.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "settings/modGlobals.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace sorvala {

namespace {

constexpr qint32 kTypeShearCell = 33;
constexpr qint32 kTypeTimedShearCell = 35;
constexpr qint32 kIdentityMaterialBatch = 10;
constexpr qint32 kVariableSplitBulkDensity = 31;
constexpr qint32 kCodeTargetNormalStress = 12;

// Whether a timed series was consolidated under another stress than the
// instantaneous test: each test's stress is the target normal stress of the
// pre-shear before its shear step, read as the series model reads it for an
// instantaneous test (the series model analyses no timed series, so the
// series itself holds none). Every test of the series is looked at, so the
// answer does not hang on which was imported first.
bool TimedStressDiffers(const clsSeries& series, const clsSeriesPoint& point, float instantaneousStress)
{
    bool found = false;
    for (const auto& dataPoint : point.DataPointCollection()) {
        const std::shared_ptr<clsDataSet> shear = dataPoint ? dataPoint->DataSet() : nullptr;
        const std::shared_ptr<clsDataSet> preShear = shear ? shear->SCPreShear() : nullptr;
        if (!preShear)
            continue;
        found = true;
        if (preShear->X1Value(kCodeTargetNormalStress, QString(), nullptr, 0) != instantaneousStress)
            return true;
    }
    return !found && series.SCPreShear_TargetNormalStress() != instantaneousStress;
}

bool NamesItsSeries(const clsSeriesPoint& point)
{
    const qint32 type = point.SeriesPointType();
    return type == clsSeriesPoint::TypeNormal || type == clsSeriesPoint::TypeShearTest
           || type == clsSeriesPoint::TypeWallFriction;
}

// The material and batch texts of the tests of the points, each without
// regard to case. Two sets are the same materials whatever order their files
// came in and however the points share the files out; texts joined in the
// order the files came would read "M0, M1" one way and "M1, M0" the other.
void AddMaterialBatchKeys(const clsSeriesPoint& point, QSet<QString>& keys)
{
    if (!NamesItsSeries(point))
        return;
    for (const auto& dataPoint : point.DataPointCollection())
        keys.insert(CaseBlindKey(dataPoint->SeriesID(kIdentityMaterialBatch, QString())));
}

std::optional<float> NonZero(float value)
{
    if (value == 0.0F || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A result as the series holds it when it worked it out; none otherwise.
std::optional<float> WorkedOut(bool ok, float value)
{
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// The fixed English texts of the check and the warning, spelt as the users know them.
const QString clsTimeConsolidation::kMsgSelectTimed =
    QStringLiteral("Please select at least one Timed Consolidation Shear Cell Test");
const QString clsTimeConsolidation::kMsgSelectInstantaneous =
    QStringLiteral("Please select an Instantaneouos Shear Cell Test");
const QString clsTimeConsolidation::kMsgOnlyOneInstantaneous =
    QStringLiteral("Please select only one Instantaneouos Shear Cell Test");
const QString clsTimeConsolidation::kWarnMaterialAndStress =
    QStringLiteral("Different Material && Batch and Pre-Consolidation Stress have been used");
const QString clsTimeConsolidation::kWarnMaterial = QStringLiteral("Different Material && Batch have been used");
const QString clsTimeConsolidation::kWarnStress =
    QStringLiteral("Different Pre-Consolidation Stresses have been used");

QString clsTimeConsolidation::ChoiceMessage(qint32 instantaneousCount, qint32 timedCount)
{
    if (instantaneousCount == 0)
        return kMsgSelectInstantaneous;
    if (instantaneousCount > 1)
        return kMsgOnlyOneInstantaneous;
    if (timedCount == 0)
        return kMsgSelectTimed;
    return QString();
}

QString clsTimeConsolidation::WarningText(bool materialDiffers, bool stressDiffers)
{
    if (materialDiffers && stressDiffers)
        return kWarnMaterialAndStress;
    if (materialDiffers)
        return kWarnMaterial;
    if (stressDiffers)
        return kWarnStress;
    return QString();
}

void clsTimeConsolidation::Clear()
{
    m_Message.clear();
    m_Warning.clear();
    m_Results.clear();
    m_Rows.clear();
    m_InstantaneousId = 0;
    m_OtherSourceNames.clear();
    m_OtherSourceIds.clear();
    m_MixedTimeNames.clear();
    m_MixedTimeIds.clear();
    m_TimeTexts.clear();
}

bool clsTimeConsolidation::ReadsOtherSource(const clsSeries& instantaneous, const clsSeries& timed)
{
    const clsGraph* locus = instantaneous.OwnerGraph();
    const clsGraph* points = timed.OwnerGraph();
    if (!locus || !points)
        return false;
    return locus->X1By() != points->X1By() || locus->YBy() != points->YBy();
}

bool clsTimeConsolidation::ReadsOtherSourceInRun(const clsSeries& timed) const
{
    return m_OtherSourceIds.contains(timed.ObjectId());
}

bool clsTimeConsolidation::MixesTimesInRun(const clsSeries& timed) const
{
    return m_MixedTimeIds.contains(timed.ObjectId());
}

QString clsTimeConsolidation::TimeText(const clsSeries& timed) const
{
    const auto found = m_TimeTexts.constFind(timed.ObjectId());
    return found != m_TimeTexts.cend() ? found.value() : timed.TC_Seconds_Text();
}

std::vector<qint32> clsTimeConsolidation::ConsolidationTimes(const clsSeriesPoint& point)
{
    std::vector<qint32> times;
    for (const auto& dataPoint : point.DataPointCollection()) {
        const clsDataFile* file = dataPoint ? dataPoint->DataFile() : nullptr;
        if (!file)
            continue;
        const qint32 seconds = file->TC_Seconds();
        // A series holds few distinct times: looked through, not looked up.
        if (std::find(times.cbegin(), times.cend(), seconds) == times.cend())
            times.push_back(seconds);
    }
    std::sort(times.begin(), times.end());
    return times;
}

clsSeries* clsTimeConsolidation::Instantaneous() const
{
    return m_InstantaneousId != 0 ? clsSeries::FromObjectId(m_InstantaneousId) : nullptr;
}

QList<std::shared_ptr<clsSeriesPoint>> clsTimeConsolidation::Results() const
{
    QList<std::shared_ptr<clsSeriesPoint>> points;
    points.reserve(m_Results.size());
    for (const Result& result : m_Results) {
        std::shared_ptr<clsSeriesPoint> point = result.Point.lock();
        if (point && clsSeries::FromObjectId(result.SeriesId))
            points.append(std::move(point));
    }
    return points;
}

QList<clsSeries*> clsTimeConsolidation::ResultSeries() const
{
    QList<clsSeries*> series;
    series.reserve(m_Results.size());
    for (const Result& result : m_Results) {
        clsSeries* owner = clsSeries::FromObjectId(result.SeriesId);
        if (owner && !result.Point.expired())
            series.append(owner);
    }
    return series;
}

bool clsTimeConsolidation::RunChecks(const QList<clsSeries*>& instantaneous, const QList<clsSeries*>& timed)
{
    m_Message = ChoiceMessage(static_cast<qint32>(instantaneous.size()), static_cast<qint32>(timed.size()));
    if (!m_Message.isEmpty())
        return false;
    Calculate(*instantaneous.first(), timed);
    return true;
}

std::shared_ptr<clsSeriesPoint> clsTimeConsolidation::FirstPointOfType(const clsSeries& series, qint32 pointType)
{
    for (const auto& point : series.PointCollection()) {
        if (point && point->SeriesPointType() == pointType)
            return point;
    }
    return nullptr;
}

std::optional<float> clsTimeConsolidation::BulkDensity(const clsSeries& series)
{
    qint32 kind = 0;
    qint32 count = 0;
    float average = 0.0F;
    float stdDev = 0.0F;
    bool equationOption = false;
    bool errorFlag = false;
    QString listing;
    const QString text = series.DFVariable_Idx(kVariableSplitBulkDensity, QString(), kind, count, average, stdDev,
                                               equationOption, listing, QStringLiteral(", "), errorFlag);
    double value = 0.0;
    if (!TextToDouble(text, value) || !std::isfinite(value))
        return std::nullopt;
    return static_cast<float>(value);
}

TCTimedResult clsTimeConsolidation::MoveLocus(const clsSeriesAnalysis_Fit& locus, float cohesion, float sigma,
                                              float tau)
{
    TCTimedResult result;
    result.CohesionOffset = tau - locus.Fx(sigma);
    result.Cohesion = result.CohesionOffset + cohesion;
    float centre = 0.0F;
    float radius = 0.0F;
    result.Found = SolveMohrCircleTangent(0.0F, 2.0F * sigma, 0.0F, 0.0F, result.Cohesion, locus.Coeff(1), centre,
                                          radius)
                   && std::isfinite(centre + radius);
    if (result.Found) {
        result.Centre = centre;
        result.Radius = radius;
        result.UYS = radius + centre;
    }
    return result;
}

bool clsTimeConsolidation::Calculate(clsSeries& inst, const QList<clsSeries*>& timed)
{
    m_Warning.clear();
    m_Results.clear();
    m_Rows.clear();
    m_InstantaneousId = 0;
    m_OtherSourceNames.clear();
    m_OtherSourceIds.clear();
    m_MixedTimeNames.clear();
    m_MixedTimeIds.clear();
    m_TimeTexts.clear();

    // A fit that failed leaves coefficients that describe no locus.
    const std::shared_ptr<clsSeriesAnalysis_Fit> locus = inst.Trendline();
    if (!locus || !inst.SCFitOK())
        return false;
    m_InstantaneousId = inst.ObjectId();

    const float cohesion = inst.Cohesion();
    const QString identity = inst.SeriesID(kIdentityMaterialBatch, QString());
    QSet<QString> identityKeys;
    for (const auto& point : inst.PointCollection())
        AddMaterialBatchKeys(*point, identityKeys);

    TCResultRow first;
    first.SeriesName = inst.SeriesName();
    first.DerivedFrom = QStringLiteral("Instantaneous Shear Cell");
    first.MaterialBatch = identity;
    first.Cohesion = cohesion;
    // A result the series did not work out (a Mohr circle not found, no
    // pre-shear point) is none, never the 0 it holds.
    first.UYS = WorkedOut(inst.UYS_OK(), inst.UYS());
    first.MPS = WorkedOut(inst.MPS_OK(), inst.MPS());
    first.MCS = WorkedOut(inst.MCS_OK(), inst.MCS());
    first.FF = WorkedOut(inst.FF_OK(), inst.FF());
    first.Rel_p = WorkedOut(inst.Rel_p_OK(), inst.Rel_p());
    first.AIF = WorkedOut(inst.AIF_Linear_OK() != 0, inst.AIF_Linear());
    first.AIF_E = WorkedOut(inst.AIF_Effective_OK() != 0, inst.AIF_Effective());
    first.AIF_SS = WorkedOut(inst.AIF_Steady_OK() != 0, inst.AIF_Steady());
    first.CBD = BulkDensity(inst);
    first.Timed = false;
    m_Rows.append(first);

    bool materialDiffers = false;
    bool stressDiffers = false;
    QList<std::pair<std::shared_ptr<clsSeriesPoint>, clsSeries*>> taking;
    for (clsSeries* series : timed) {
        if (!series || series->AnalysisTypeID() != kTypeTimedShearCell)
            continue;
        const std::shared_ptr<clsSeriesPoint> point = FirstPointOfType(*series, clsSeriesPoint::TypeShearTest);
        if (!point)
            continue;
        taking.append({point, series});
        m_Results.append(Result{point, series->ObjectId()});
        QSet<QString> pointKeys;
        AddMaterialBatchKeys(*point, pointKeys);
        if (pointKeys != identityKeys)
            materialDiffers = true;
        if (TimedStressDiffers(*series, *point, inst.SCPreShear_TargetNormalStress()))
            stressDiffers = true;

        // A shear point whose values were not worked out (read at peaks its
        // steps do not have) gives no place to move the locus to; nor does
        // one read from another source than the locus (a session saved while
        // the two groups were set to different sources).
        const bool otherSource = ReadsOtherSource(inst, *series);
        if (otherSource) {
            m_OtherSourceNames.append(series->SeriesName());
            m_OtherSourceIds.insert(series->ObjectId());
        }
        // Tests consolidated for different times give no one time to
        // report: whichever was imported first would stand for them all.
        const std::vector<qint32> times = ConsolidationTimes(*point);
        const bool mixedTimes = times.size() > 1;
        if (mixedTimes) {
            m_MixedTimeNames.append(series->SeriesName());
            m_MixedTimeIds.insert(series->ObjectId());
        }
        const TCTimedResult result = !otherSource && !mixedTimes && point->PointPlot_Available()
                                         ? MoveLocus(*locus, cohesion, point->XValue_Shifted(), point->YValue_Shifted())
                                         : TCTimedResult();
        series->TC_CohesionOffset(result.CohesionOffset);
        series->TC_Cohesion(series->TC_CohesionOffset() + cohesion);
        // Without a circle the test has no result: nothing of an earlier run may
        // stand for it.
        series->TC_Mohr1OK(result.Found);
        series->TC_Mohr1Centre(result.Centre);
        series->TC_Mohr1Radious(result.Radius);
        series->TC_UYS(result.UYS);
        series->TC_Seconds(times.empty() ? 0.0F : static_cast<float>(times.front()));
        if (mixedTimes) {
            QStringList texts;
            for (const qint32 seconds : times)
                texts << FormatDuration(static_cast<float>(seconds));
            m_TimeTexts.insert(series->ObjectId(), texts.join(QStringLiteral(", ")));
        }
    }
    m_Warning = WarningText(materialDiffers, stressDiffers);
    // The strip names them side by side: in the one listing order, not in
    // the list's, whose tests of one time stand in the order they came.
    SortTextsForListing(m_OtherSourceNames);
    SortTextsForListing(m_MixedTimeNames);

    const std::optional<float> mps = first.MPS;
    const std::optional<float> mcs = first.MCS;
    for (const auto& [point, series] : taking) {
        TCResultRow row;
        row.Timed = true;
        row.SeriesName = series->SeriesName();
        row.DerivedFrom = QStringLiteral("Time Consolidated Shear Cell (") + TimeText(*series)
                          + QStringLiteral(")");
        row.MaterialBatch = point->SeriesID(kIdentityMaterialBatch, QString());
        if (series->TC_Mohr1OK()) {
            row.Cohesion = series->TC_Cohesion();
            row.UYS = series->TC_UYS();
            const auto uys = NonZero(series->TC_UYS());
            if (uys && mps && mcs) {
                row.FF = *mps / *uys;
                row.Rel_p = (*mps - *mcs) / *uys;
            }
        }
        row.MPS = mps;
        row.MCS = mcs;
        row.AIF = first.AIF;
        row.AIF_E = first.AIF_E;
        row.AIF_SS = first.AIF_SS;
        row.CBD = BulkDensity(*series);
        m_Rows.append(row);
    }
    return true;
}

} // namespace sorvala
