// The shear-cell results of a series: the yield locus, the two Mohr circles,
// the angles of internal friction and the ten result equations of its files.
#include "series/clsSeries.h"

#include "platform/modBrintelDebugLogger.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "datafile/clsDataFile.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/modGeneral.h"
#include "foundation/MlStringModule.h"
#include "foundation/modMaths.h"
#include "foundation/modUnitsOptions.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "datafile/clsEqn.h"
#include "platform/modPendingMessages.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesPointList.h"
#include "series/modMohrCircle.h"

#include <QLocale>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace sorvala {

namespace {

// Radians to degrees with the program's single-precision π.
float Degrees(double radians)
{
    return static_cast<float>(RadiansToDegrees(radians));
}

bool AllFinite(std::initializer_list<float> values)
{
    for (float v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

// Every coefficient of the fit's order is a number.
bool FitCoefficientsFinite(const clsSeriesAnalysis_Fit& fit)
{
    const qint32 order = qBound(0, fit.Order(), clsSeriesAnalysis_Fit::MaxOrder);
    for (qint32 i = 0; i < order; ++i) {
        if (!std::isfinite(fit.Coeff(i)))
            return false;
    }
    return true;
}

const QString kShearCellGroup = QStringLiteral("Shear Cell Analysis [Update]");

bool gFailShearCellCalculations = false;

} // namespace

void clsSeries::FailShearCellCalculations(bool fail) { gFailShearCellCalculations = fail; }

// ---------------------------------------------------------------------------
// Results read from the stored fields

bool clsSeries::UYS_OK() const { return m_SCMohr1Done; }
float clsSeries::UYS() const { return m_SCMohr1Done ? m_SCCenterX1 + m_SCRad1 : 0.0F; }
bool clsSeries::MPS_OK() const { return m_SCMohr2Done; }
float clsSeries::MPS() const { return m_SCMohr2Done ? m_SCCenterX2 + m_SCRad2 : 0.0F; }
bool clsSeries::MCS_OK() const { return m_SCMohr2Done; }
float clsSeries::MCS() const { return m_SCMohr2Done ? m_SCCenterX2 - m_SCRad2 : 0.0F; }

// A flow function needs both circles: without circle 2 the quotient would be
// a 0 that reads like a measured result.
bool clsSeries::FF_OK() const
{
    return m_SCMohr1Done && m_SCMohr2Done && m_SCCenterX1 + m_SCRad1 != 0.0F;
}

float clsSeries::FF() const
{
    return FF_OK() ? (m_SCCenterX2 + m_SCRad2) / (m_SCCenterX1 + m_SCRad1) : 0.0F;
}

bool clsSeries::Rel_p_OK() const { return FF_OK(); }

float clsSeries::Rel_p() const
{
    return Rel_p_OK() ? ((m_SCRad2 + m_SCCenterX2) - (m_SCCenterX2 - m_SCRad2)) / (m_SCCenterX1 + m_SCRad1) : 0.0F;
}

float clsSeries::Cohesion() const { return m_Trendline ? m_Trendline->Coeff(0) : 0.0F; }
float clsSeries::SCIntercept() const { return Cohesion(); }
qint32 clsSeries::AIF_Linear_OK() const { return m_SCFitOK ? -1 : 0; }
float clsSeries::AIF_Linear() const { return m_SCAngle_IntFrict_Lin; }
// Circle 2 without a tangent through the origin has no effective angle: its
// field then holds a 0 nobody worked out.
qint32 clsSeries::AIF_Effective_OK() const { return MohrCircleHasOriginTangent(m_SCCenterX2, m_SCRad2) ? -1 : 0; }
float clsSeries::AIF_Effective() const { return m_SCAngle_EffFrict; }
qint32 clsSeries::AIF_Steady_OK() const { return m_SCSetup.PreShear_NormalStress != 0.0F && m_SCPreShearFound ? -1 : 0; }
float clsSeries::AIF_Steady() const { return m_SCAngle_IntFrict_SF; }
bool clsSeries::SCDataCalculated() const { return !m_Dirty && !m_SCCalcFailed; }

bool clsSeries::ShearPointsYRange(float& smallest, float& largest) const
{
    bool any = false;
    for (const auto& point : m_PointList->PointCollection()) {
        const qint32 type = point->SeriesPointType();
        if (type != clsSeriesPoint::TypeShearTest && type != clsSeriesPoint::TypeWallFriction)
            continue;
        const float y = point->YValue_Real();
        if (!any) {
            smallest = y;
            largest = y;
            any = true;
        } else {
            if (y < smallest)
                smallest = y;
            if (y > largest)
                largest = y;
        }
    }
    return any;
}

void clsSeries::DebugPrintMohr() const
{
    const auto line = [](const char* name, const QString& value) {
        DebugLog(QStringLiteral("  ") + QLatin1String(name) + QStringLiteral(": ") + value);
    };
    const auto yesNo = [](bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); };
    DebugLog(QStringLiteral("clsSeries ") + m_UID + QStringLiteral(" Mohr circles"));
    line("SCMohr1Done", yesNo(m_SCMohr1Done));
    line("SCRad1", SingleToText(m_SCRad1));
    line("SCCenterX1", SingleToText(m_SCCenterX1));
    line("SCMohr2Done", yesNo(m_SCMohr2Done));
    line("SCRad2", SingleToText(m_SCRad2));
    line("SCCenterX2", SingleToText(m_SCCenterX2));
    line("SCIntercept", SingleToText(SCIntercept()));
    line("SCAngle_IntFrict_Lin", SingleToText(m_SCAngle_IntFrict_Lin));
    line("SCAngle_EffFrict", SingleToText(m_SCAngle_EffFrict));
    line("SCAngle_IntFrict_SF", SingleToText(m_SCAngle_IntFrict_SF));
}

// ---------------------------------------------------------------------------
// The calculation

bool clsSeries::FitTrendLine(qint32 order, float& xMin, float& xMax)
{
    // The fit reads the points' measured values, which no line moves; a
    // point not yet worked out is worked out by that read, along the line
    // in place then. The new line is put in place only once it is made, and
    // such a point is worked out again at its next read, along the new one:
    // a line put in place before it is made would leave it as measured.
    QList<PointPtr> workedOutByTheFit;
    for (const auto& point : m_PointList->PointCollection()) {
        const qint32 type = point->SeriesPointType();
        if (point->Dirty() && (type == clsSeriesPoint::TypeShearTest || type == clsSeriesPoint::TypeWallFriction))
            workedOutByTheFit.append(point);
    }
    auto fit = std::make_shared<clsSeriesAnalysis_Fit>();
    const bool ok = fit->CalculateTrendLine_Series(*this, order, xMin, xMax);
    m_Trendline = std::move(fit);
    for (const auto& point : workedOutByTheFit)
        point->Dirty(true);
    return ok;
}

void clsSeries::FitShearLine(float& xMin, float& xMax)
{
    if (!FitsShearLine())
        return;
    // A shear-cell or wall-friction graph analyses every series it holds as
    // its own kind (a user group may mix both): the line is fitted at that
    // analysis' order, so the points carried along it read the same line
    // whether the analysis or a drawing fitted it last. A graph of another
    // kind runs no analysis; the series' own kind decides, whichever file
    // of the group came first.
    const qint32 graphType = m_OwnerGraph ? m_OwnerGraph->AnalysisTypeID() : 0;
    const qint32 fitType = graphType == 33 || graphType == 34 ? graphType : m_AnalysisTypeID;
    FitTrendLine(fitType == 33 ? gShearCellFitOrder : 2, xMin, xMax);
}

void clsSeries::SC_ReCalculate() { MethodCalc_ShearCell(true); }

clsSeries::SCInputs clsSeries::CurrentSCInputs() const
{
    SCInputs in;
    if (m_OwnerGraph) {
        in.Graph = m_OwnerGraph;
        in.X1By = m_OwnerGraph->X1By();
        in.X1ByStr = m_OwnerGraph->X1ByStr();
        in.YBy = m_OwnerGraph->YBy();
        in.XOrderBy = m_OwnerGraph->XOrderBy();
        in.XOrderByStr = m_OwnerGraph->XOrderByStr();
        in.AveragingMethod = m_OwnerGraph->AveragingMethod();
    }
    in.ProRating = SCShearTest_ProRatingOn();
    in.PreShearFromAverage = m_SCSetup.PreShear_FromAverage;
    in.PreShearSinglePointIndex = m_SCSetup.PreShear_SinglePointIndex;
    in.FitOrder = gShearCellFitOrder;
    const clsApplicationOptions& options = Services().Opts();
    in.PreShearsFrom = options.SC_PS_DerivedFrom();
    in.ShearTestsFrom = options.SC_ST_DerivedFrom();
    in.ProRatingFrom = options.SC_PR_DerivedFrom();
    in.OptionsRevision = options.Revision();
    in.Settings = PointValueSettings();
    // Revisions only grow, so their sum over the same data points moves with
    // any of them; a change of the data points themselves marks Dirty. The
    // pre-shear point's steps are of the files of the other points, and a
    // rebuild drops that point.
    for (const auto& point : m_PointList->PointCollection()) {
        if (point->SeriesPointType() == clsSeriesPoint::TypePreShear)
            continue;
        for (const auto& dataPoint : point->DataPointCollection()) {
            if (const clsDataFile* file = dataPoint->DataFile())
                in.FileRevisions += file->ValuesRevision() + file->UserValuesRevision();
        }
    }
    return in;
}

QString clsSeries::PointValueSettings()
{
    const QLocale locale;
    return QStringList{QString::number(CurrentUnitsDisplayType()), CurrentBulkDensityUnits(),
                       QString::number(gCurrentLanguageId), GetLangString(2249, QString()), locale.name(),
                       QString::number(locale.numberOptions()), QString::number(CurrentStandardDevMode())}
        .join(QChar(0));
}

clsSeries::PointInputs clsSeries::CurrentPointInputs(const QString& settings) const
{
    PointInputs in;
    in.In = CurrentSCInputs();
    if (m_OwnerGraph) {
        in.X2By = m_OwnerGraph->X2By();
        in.X2ByStr = m_OwnerGraph->X2ByStr();
    }
    in.SeriesAveraging = AveragingMethod();
    in.HMin = HMin();
    in.HMax = HMax();
    in.XOffSet = m_XOffSet;
    in.Translate = SCPS_Translate();
    // Shear tests carried along the fit read it; a drawing fits it again.
    if (m_Trendline) {
        in.Fit = {m_Trendline->Calculated() ? 1.0F : 0.0F, m_Trendline->HasCurve() ? 1.0F : 0.0F,
                  static_cast<float>(m_Trendline->Order()), m_Trendline->ForceThroughOrigin() ? 1.0F : 0.0F};
        for (qint32 i = 0; i < clsSeriesAnalysis_Fit::MaxOrder; ++i)
            in.Fit.append(m_Trendline->Coeff(i));
    }
    in.SCRuns = m_SCCalculationsRun;
    in.Settings = settings;
    return in;
}

bool clsSeries::PointValuesCurrent(const QString& settings) const
{
    return !m_PointsStale && m_PointsFor && *m_PointsFor == CurrentPointInputs(settings);
}

void clsSeries::PointValuesCalculated(const QString& settings)
{
    m_PointsFor = std::make_unique<PointInputs>(CurrentPointInputs(settings));
    m_PointsStale = false;
}

void clsSeries::KeepPointValues()
{
    for (const auto& point : m_PointList->PointCollection())
        point->Dirty(false);
}

bool clsSeries::MethodCalc_ShearCell(bool force, bool workOutPoints)
{
    if (m_SCCalcBusy)
        return false;
    if (!force) {
        if (!m_Dirty && m_SCInputs && *m_SCInputs == CurrentSCInputs()) {
            // Nothing it reads changed; only the pre-shear point that a graph
            // rebuild drops comes back, as the calculation would make it.
            PointPtr preShear;
            if (!m_PointList->GetPreShearPoint(preShear, false)) {
                ReentryGuard guard(m_SCCalcBusy);
                if (m_PointList->GetPreShearPoint(preShear, true) && preShear) {
                    qint32 averagingMethod = -1;
                    preShear->CalculateSeriesPointValue(averagingMethod, false, nullptr);
                }
            }
            return false;
        }
        // The points are read afresh: a setting they are worked out from may
        // be what changed.
        m_PointList->Dirty(true);
    }
    ReentryGuard guard(m_SCCalcBusy);
    if (!guard.Entered())
        return false;
    bool ok = false;
    try {
        if (gFailShearCellCalculations)
            throw std::runtime_error("a failure made by a test");
        ok = ShearCellCalculation();
    } catch (const std::exception& e) {
        DebugLog(QStringLiteral("clsSeries ") + m_UID + QStringLiteral(" shear-cell calculation: ")
                     + QString::fromUtf8(e.what()),
                 true);
        ok = false;
    }
    if (!ok) {
        m_SCCalcFailed = true;
        // No earlier value may stand in a file as a valid result.
        try {
            WriteShearCellEquations(false);
        } catch (const std::exception& e) {
            DebugLog(QStringLiteral("clsSeries ") + m_UID + QStringLiteral(" shear-cell results: ")
                         + QString::fromUtf8(e.what()),
                     true);
        }
    }
    ++m_SCCalculationsRun;
    m_SCInputs = std::make_unique<SCInputs>(CurrentSCInputs());
    m_Dirty = false;
    // The calculation read the points before its fit and circles existed: a
    // shear point carried along the yield locus and the pre-shear point put
    // onto circle 2 are worked out again now, with them, in the order a
    // drawing after the calculation works them out. Not left to their next
    // read: a drawing fits the locus again, and a point worked out while that
    // new fit is not yet made stays as measured.
    if (workOutPoints) {
        m_PointList->RecalculateAllPoints();
        // A graph's next pass keeps them while nothing they read moves.
        PointValuesCalculated(PointValueSettings());
    }
    return ok;
}

bool clsSeries::ShearCellCalculation()
{
    PointPtr preShear;
    if (!m_PointList->GetPreShearPoint(preShear, true) || !preShear)
        return false;
    qint32 averagingMethod = -1;
    preShear->CalculateSeriesPointValue(averagingMethod, false, nullptr);
    const float normalPre = m_SCSetup.PreShear_NormalStress;
    const float shearPre = m_SCSetup.PreShear_ShearStress;
    m_SCPreShearFound = preShear->PreShearSourceCount() > 0 && AllFinite({normalPre, shearPre});

    float xMin = 0.0F;
    float xMax = 0.0F;
    const bool fitted = FitTrendLine(gShearCellFitOrder, xMin, xMax);
    m_SCFitOK = fitted && FitCoefficientsFinite(*m_Trendline) && m_Trendline->Order() >= 2;
    const clsSeriesAnalysis_Fit& locus = *m_Trendline;

    float centre1 = 0.0F;
    float radius1 = 0.0F;
    const float cohesion = locus.Coeff(0);
    m_SCMohr1Done = m_SCFitOK && cohesion > 0.0F && MohrCircleSearch(locus, 0.0F, xMax, 0.0F, 0.0F, centre1, radius1);

    float centre2 = 0.0F;
    float radius2 = 0.0F;
    // Circle 2 passes through the pre-shear point, so without one there is
    // no circle to look for.
    m_SCMohr2Done = m_SCFitOK && m_SCPreShearFound && locus.Fx(normalPre) > shearPre
                    && MohrCircleSearch(locus, 0.0F, xMax, normalPre, shearPre, centre2, radius2);

    m_SCRad1 = m_SCMohr1Done ? radius1 : 0.0F;
    m_SCCenterX1 = m_SCMohr1Done ? centre1 : 0.0F;
    m_SCRad2 = m_SCMohr2Done ? radius2 : 0.0F;
    m_SCCenterX2 = m_SCMohr2Done ? centre2 : 0.0F;

    // An angle whose condition fails is 0, never the value of an earlier run.
    m_SCAngle_IntFrict_Lin = m_SCFitOK ? Degrees(std::atan(static_cast<double>(locus.Coeff(1)))) : 0.0F;
    m_SCAngle_EffFrict = 0.0F;
    if (AIF_Effective_OK() != 0)
        m_SCAngle_EffFrict = Degrees(ArcSin(static_cast<double>(m_SCRad2 / m_SCCenterX2)));
    m_SCAngle_IntFrict_SF = 0.0F;
    if (m_SCPreShearFound && normalPre != 0.0F)
        m_SCAngle_IntFrict_SF = Degrees(std::atan(static_cast<double>(shearPre / normalPre)));

    if (!AllFinite({m_SCRad1, m_SCCenterX1, m_SCRad2, m_SCCenterX2, m_SCAngle_IntFrict_Lin, m_SCAngle_EffFrict,
                    m_SCAngle_IntFrict_SF, UYS(), MPS(), MCS(), FF(), Rel_p()}))
        return false;

    m_SCCalcFailed = false;
    WriteShearCellEquations(true);
    return true;
}

void clsSeries::WriteShearCellEquations(bool calculated)
{
    struct Result {
        const char* name;
        const char* description;
        const char* units;
        bool available;
        float value;
        bool shown;
    };
    const Result results[] = {
        {"Cohesion", "Cohesion", "kPa", m_SCFitOK, Cohesion(), true},
        {"UYS", "Unconfined Yield Strength", "kPa", UYS_OK(), UYS(), true},
        {"MPS", "Major Principal Stress", "kPa", MPS_OK(), MPS(), true},
        {"FF", "Flow Function", "", FF_OK(), FF(), true},
        {"AIF", "Angle of Internal Friction", "\u00BA", AIF_Linear_OK() != 0, m_SCAngle_IntFrict_Lin, true},
        {"AIF (E)", "Angle of Internal Friction (Effective)", "\u00BA", AIF_Effective_OK() != 0, m_SCAngle_EffFrict,
         false},
        {"AIF (SS)", "Angle of Internal Friction (Steady-State)", "\u00BA", AIF_Steady_OK() != 0,
         m_SCAngle_IntFrict_SF, false},
        {"MCS", "Minor Consolidation Stress", "kPa", MCS_OK(), MCS(), false},
        {"Rel (p)", "Relative Flow Index", "", Rel_p_OK(), Rel_p(), false},
        {"PSS", "Pre-Shear Stress", "kPa", m_SCPreShearFound, m_SCSetup.PreShear_ShearStress, false},
    };
    const KeyedCollection<clsDataFile> files = DataFileList();
    for (qint32 i = 1; i <= files.Count(); ++i) {
        const std::shared_ptr<clsDataFile> file = files.Item(i);
        for (const Result& r : results) {
            const bool available = calculated && r.available && std::isfinite(r.value);
            const QVariant value = available ? QVariant(r.value) : QVariant(static_cast<qint32>(0));
            std::shared_ptr<clsEqn> equation;
            file->UpdateEquationValue(QString::fromUtf8(r.name), value, QString::fromUtf8(r.units), !available, true,
                                      QString::fromUtf8(r.description), QStringLiteral("0.00"), r.shown, UIDNumber(),
                                      false, equation, kShearCellGroup, true);
        }
        if (!file->NewEquationCollection().isEmpty())
            file->NewEquationCollection() = QList<std::shared_ptr<clsEqn>>();
    }
}

} // namespace sorvala
