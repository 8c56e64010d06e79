/*
 * Evaluates one shear-cell test set. Points are collected from the shear steps of data files or
 * from built-in tables, then RunAnalysis works in order: it averages the pre-shear stresses, fits
 * a straight yield locus through the (normal, shear) pairs, and searches two Mohr circles tangent
 * to that locus, one through the origin and one through the pre-shear point. The stresses, flow
 * function and angles are then read from the circles' centres and radii. AddShearTestPoint only
 * appends, so Clear must come before each new set; the target stress that Clear sets also decides
 * which steps AddDataFilePoints accepts.
 */
#include "analyses/clsShearCellAnalysis.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "platform/modBrintelDebugLogger.h"
#include "platform/modPendingMessages.h"
#include "series/modMohrCircle.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {

// Only steps of this type in a data file's step list give points.
constexpr qint16 kStepShearTest = 14;
// The shear step is read with code 16 for its normal value and 17 for its shear value, and its
// pre-shear is read with 18 for both.
constexpr qint32 kCodeNormalIncipient = 16;
constexpr qint32 kCodeShearIncipient = 17;
constexpr qint32 kCodeKinematic = 18;
// The angles take π as the Single the evaluation has always used.
float ToDegrees(double radians) { return static_cast<float>(RadiansToDegrees(radians)); }

// One sample row: a target consolidation stress, and a pre-shear normal and shear stress shared by
// its five (normal, shear) points.
struct SampleRow {
    float Target;
    float PreNormal;
    float PreShear;
    float Points[5][2];
};

// CreateDefaultData takes the row whose Target equals the request exactly; asking for 9 gives five
// points that all share pre-shear (9, 6.66).
const SampleRow kDefaultData[] = {
    {15.0F, 15.0F, 10.99F, {{9.0F, 7.31F}, {8.0F, 6.81F}, {7.0F, 6.16F}, {6.0F, 5.48F}, {5.0F, 4.91F}}},
    {9.0F, 9.0F, 6.66F, {{7.0F, 5.55F}, {6.0F, 4.95F}, {5.0F, 4.39F}, {4.0F, 3.76F}, {3.0F, 3.16F}}},
    {6.0F, 6.0F, 4.4F, {{4.0F, 3.42F}, {3.5F, 3.11F}, {3.0F, 2.87F}, {2.5F, 2.59F}, {2.0F, 2.32F}}},
    {3.0F, 3.0F, 2.14F, {{2.0F, 1.75F}, {1.75F, 1.64F}, {1.5F, 1.54F}, {1.25F, 1.41F}, {1.0F, 1.27F}}},
};

// The pre-shear normal stress of these sets is the fixed 20 that CreateDefaultData_Test uses.
struct TestSet {
    qint32 Number;
    float PreShear;
    float Points[3][2];
};

const TestSet kTestSets[] = {
    {4, 21.6F, {{15.9F, 19.921875F}, {11.1F, 17.96875F}, {6.05F, 14.609375F}}},
    {5, 16.5F, {{16.1F, 15.9375F}, {11.1F, 12.265625F}, {6.11F, 8.359375F}}},
    {6, 17.9F, {{15.9F, 17.1875F}, {11.0F, 13.359375F}, {6.1F, 9.140625F}}},
};

} // namespace

// A target of -1 lets the first shear step met fix the consolidation stress.
clsShearCellAnalysis::clsShearCellAnalysis() { Clear(-1.0F); }

clsShearCellAnalysis::~clsShearCellAnalysis() = default;

void clsShearCellAnalysis::Clear(float targetNormalStress)
{
    m_Busy = false;
    m_SCDataFailed = false;
    m_PCTargetNormalStress = targetNormalStress;
    m_Points.clear();
    m_PreShear_AveNormalStress = 0.0F;
    m_PreShear_AveShearStress = 0.0F;
    m_PreShear_AveNormalStress_STDEV = 0.0F;
    m_PreShear_AveShearStress_STDEV = 0.0F;
    // Without a locus, Cohesion reads 0 until the next fit succeeds.
    m_YieldLocus.reset();
    m_XMax = 0.0F;
    m_SCMohr1Done = false;
    m_SCMohr2Done = false;
    m_R1 = m_R2 = m_C1 = m_C2 = 0.0F;
    m_AIF_Linear = m_AIF_Effective = m_AIF_Steady = 0.0F;
}

void clsShearCellAnalysis::AddShearTestPoint(float normalStress, float shearStress, float preShearNormalStress,
                                             float preShearShearStress, const QString& description)
{
    m_Points.append(ShearTestPoint{normalStress, shearStress, preShearNormalStress, preShearShearStress, description});
}

void clsShearCellAnalysis::Anlayse() { RunAnalysis(); }

bool clsShearCellAnalysis::Anlayse_File(const std::shared_ptr<clsDataFile>& file, float targetNormalStress)
{
    Clear(targetNormalStress);
    if (file)
        AddDataFilePoints(*file);
    RunAnalysis();
    // The return is false whatever happens; callers read the outcome through SCDataFailed and the
    // results.
    return false;
}

bool clsShearCellAnalysis::Anlayse_Files(const KeyedCollection<clsDataFile>& files, float targetNormalStress)
{
    Clear(targetNormalStress);
    for (const auto& file : files) {
        if (file)
            AddDataFilePoints(*file);
    }
    RunAnalysis();
    return false;
}

bool clsShearCellAnalysis::Anlayse_Series(const std::shared_ptr<clsSeries>& /*series*/, float targetNormalStress)
{
    Clear(targetNormalStress);
    return false;
}

void clsShearCellAnalysis::AddDataFilePoints(const clsDataFile& file)
{
    for (const auto& step : file.DSList()) {
        if (!step || step->DSType() != kStepShearTest)
            continue;
        const std::shared_ptr<clsDataSet> preShear = step->SCPreShear();
        if (!preShear)
            continue;
        const float consolidation = preShear->SC_PCNormalStress();
        // The first accepted step fixes the target (next line). Steps consolidated at 9, 6 and 9
        // under a target of -1 therefore give only the two 9 points. The comparison is exact on
        // floats.
        if (m_PCTargetNormalStress != -1.0F && m_PCTargetNormalStress != consolidation)
            continue;
        m_PCTargetNormalStress = consolidation;
        float lo = -1.0F;
        float hi = -1.0F;
        const float normal = step->X1Value(kCodeNormalIncipient, QString(), nullptr, 0);
        const float shear = step->YValue(kCodeShearIncipient, lo, hi, 0);
        // YValue takes lo and hi by reference, so they are reset before the pre-shear read.
        lo = -1.0F;
        hi = -1.0F;
        const float preNormal = preShear->X1Value(kCodeKinematic, QString(), nullptr, 0);
        const float preShearStress = preShear->YValue(kCodeKinematic, lo, hi, 0);
        AddShearTestPoint(normal, shear, preNormal, preShearStress, step->Description_OneLiner());
    }
}

// Returns false for an empty list or when either MeanAndStdDev call fails; all points weigh
// equally.
bool clsShearCellAnalysis::CalculatePreShearPoint()
{
    if (m_Points.isEmpty())
        return false;
    QList<float> normals;
    QList<float> shears;
    normals.reserve(m_Points.size());
    shears.reserve(m_Points.size());
    for (const auto& point : m_Points) {
        normals.append(point.PreShearNormalStress);
        shears.append(point.PreShearShearStress);
    }
    const auto count = static_cast<qint32>(m_Points.size());
    const bool normalOk =
        MeanAndStdDev(normals, 0, count, m_PreShear_AveNormalStress, m_PreShear_AveNormalStress_STDEV);
    const bool shearOk = MeanAndStdDev(shears, 0, count, m_PreShear_AveShearStress, m_PreShear_AveShearStress_STDEV);
    return normalOk && shearOk;
}

// The largest normal stress becomes m_XMax, the upper bound of both circle searches. A failed fit
// leaves m_YieldLocus as it was.
bool clsShearCellAnalysis::FitYieldLocus()
{
    if (m_Points.isEmpty())
        return false;
    QList<QPointF> pairs;
    pairs.reserve(m_Points.size());
    float xMax = m_Points.first().NormalStress;
    for (const auto& point : m_Points) {
        pairs.append(QPointF(point.NormalStress, point.ShearStress));
        xMax = std::max(xMax, point.NormalStress);
    }
    auto locus = std::make_unique<clsSeriesAnalysis_Fit>();
    if (!locus->CalculateTrendLine(pairs, static_cast<qint32>(pairs.size()), 2) || !locus->Calculated())
        return false;
    m_YieldLocus = std::move(locus);
    m_XMax = xMax;
    return true;
}

bool clsShearCellAnalysis::SolveMohrCircleTangent(float a, float b, float px, float py, float& centre,
                                                  float& radius) const
{
    return m_YieldLocus && MohrCircleSearch(*m_YieldLocus, a, b, px, py, centre, radius);
}

bool clsShearCellAnalysis::RefineMohrCircleTangent(float x1, float x2, float d1, float d2, float px, float py,
                                                   float& centre, float& radius) const
{
    return m_YieldLocus && MohrCircleSecant(*m_YieldLocus, x1, x2, d1, d2, px, py, centre, radius);
}

bool clsShearCellAnalysis::RunAnalysis()
{
    // A call nested inside a running analysis returns false and changes nothing.
    ReentryGuard guard(m_Busy);
    if (!guard.Entered())
        return false;
    // A failure here leaves the circles and angles as they were; Clear zeros them before a new
    // set.
    if (!CalculatePreShearPoint()) {
        m_SCDataFailed = true;
        return false;
    }
    if (!FitYieldLocus()) {
        m_SCDataFailed = true;
        return false;
    }
    const float sigmaP = m_PreShear_AveNormalStress;
    const float tauP = m_PreShear_AveShearStress;

    float c1 = 0.0F;
    float r1 = 0.0F;
    // Circle 1 (through the origin) is searched only when cohesion is positive. Circle 2 (through
    // the pre-shear point) is searched only when the locus at sigmaP lies above tauP. Both
    // searches scan from 0 to m_XMax.
    m_SCMohr1Done = Cohesion() > 0.0F && SolveMohrCircleTangent(0.0F, m_XMax, 0.0F, 0.0F, c1, r1);
    float c2 = 0.0F;
    float r2 = 0.0F;
    m_SCMohr2Done = m_YieldLocus->Fx(sigmaP) > tauP && SolveMohrCircleTangent(0.0F, m_XMax, sigmaP, tauP, c2, r2);
    // A circle that was not found is stored as 0, so every result built from it reads 0.
    m_R1 = m_SCMohr1Done ? r1 : 0.0F;
    m_C1 = m_SCMohr1Done ? c1 : 0.0F;
    m_R2 = m_SCMohr2Done ? r2 : 0.0F;
    m_C2 = m_SCMohr2Done ? c2 : 0.0F;

    // A locus slope of 1 gives 45 degrees.
    const double slopeAngle = std::atan(static_cast<double>(m_YieldLocus->Coeff(1)));
    if (std::isfinite(slopeAngle))
        m_AIF_Linear = ToDegrees(slopeAngle);
    // For C2 = 10 and R2 = 5 this gives asin(0.5), which is 30 degrees.
    if (AIF_Effective_OK())
        m_AIF_Effective = ToDegrees(ArcSin(static_cast<double>(m_R2 / m_C2)));
    // At sigmaP 0 the steady angle keeps its previous value, which is 0 after Clear.
    if (sigmaP != 0.0F) {
        const double steady = std::atan(static_cast<double>(tauP / sigmaP));
        if (std::isfinite(steady))
            m_AIF_Steady = ToDegrees(steady);
    }
    m_SCDataFailed = false;
    return true;
}

// Circle 2 without a tangent through the origin has no effective angle.
bool clsShearCellAnalysis::AIF_Effective_OK() const { return MohrCircleHasOriginTangent(m_C2, m_R2); }

// UYS is the major stress of circle 1 (C1+R1); MPS and MCS are the major and minor stresses of
// circle 2.
float clsShearCellAnalysis::UYS() const { return m_SCMohr1Done ? m_C1 + m_R1 : 0.0F; }
float clsShearCellAnalysis::MPS() const { return m_SCMohr2Done ? m_C2 + m_R2 : 0.0F; }
float clsShearCellAnalysis::MCS() const { return m_SCMohr2Done ? m_C2 - m_R2 : 0.0F; }

bool clsShearCellAnalysis::Rel_p_OK() const { return m_C1 + m_R1 != 0.0F && m_SCMohr1Done && m_SCMohr2Done; }

float clsShearCellAnalysis::Rel_p() const
{
    // The numerator reduces to 2·R2; with R2 = 4 and UYS = 5, Rel_p is 1.6.
    return Rel_p_OK() ? ((m_C2 + m_R2) - (m_C2 - m_R2)) / (m_C1 + m_R1) : 0.0F;
}

float clsShearCellAnalysis::Cohesion() const { return m_YieldLocus ? m_YieldLocus->Coeff(0) : 0.0F; }

// Without circle 2 its centre and radius are 0, so the flow function reads 0.
bool clsShearCellAnalysis::FF_OK() const { return m_C1 + m_R1 != 0.0F && m_SCMohr1Done; }

// This is MPS over UYS; with MPS = 12 and UYS = 4, FF is 3.
float clsShearCellAnalysis::FF() const { return FF_OK() ? (m_C2 + m_R2) / (m_C1 + m_R1) : 0.0F; }

void clsShearCellAnalysis::CreateDefaultData(float targetNormalStress)
{
    // Clear runs only for a matching row; when no row matches, Anlayse runs on whatever points the
    // object already holds.
    for (const auto& row : kDefaultData) {
        if (row.Target != targetNormalStress)
            continue;
        Clear(targetNormalStress);
        const QString description = SingleToText(row.Target) + QStringLiteral("kPa");
        for (const auto& p : row.Points)
            AddShearTestPoint(p[0], p[1], row.PreNormal, row.PreShear, description);
    }
    Anlayse();
}

void clsShearCellAnalysis::CreateDefaultData_Test(qint32 setNumber)
{
    // An unknown set number leaves the object and its results untouched, because Anlayse runs only
    // for a match.
    for (const auto& set : kTestSets) {
        if (set.Number != setNumber)
            continue;
        constexpr float kTarget = 20.0F;
        Clear(kTarget);
        const QString description = SingleToText(kTarget) + QStringLiteral("kPa");
        for (const auto& p : set.Points)
            AddShearTestPoint(p[0], p[1], kTarget, set.PreShear, description);
        Anlayse();
    }
}

void clsShearCellAnalysis::DebugPrintMohr() const
{
    // The values are read through their accessors, so a circle that was not found prints as 0.
    auto text = [](float v) { return SingleToText(v); };
    DebugLog(QStringLiteral("Shear-cell analysis: points ") + QString::number(m_Points.size())
             + QStringLiteral(", pre-shear (") + text(m_PreShear_AveNormalStress) + QStringLiteral(", ")
             + text(m_PreShear_AveShearStress) + QStringLiteral("), cohesion ") + text(Cohesion())
             + QStringLiteral(", circle 1 (") + text(m_C1) + QStringLiteral(", ") + text(m_R1)
             + QStringLiteral("), circle 2 (") + text(m_C2) + QStringLiteral(", ") + text(m_R2)
             + QStringLiteral("), UYS ") + text(UYS()) + QStringLiteral(", MPS ") + text(MPS())
             + QStringLiteral(", FF ") + text(FF()));
}

} // namespace sorvala
