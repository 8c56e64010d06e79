// The wall-friction results of a series: the free wall yield locus, the one
// through the origin and their two angles in the series' files.
#include "series/clsSeries.h"

#include "datafile/clsDataFile.h"
#include "foundation/clsSeriesAnalysis_Fit.h"
#include "foundation/modMaths.h"
#include "datafile/clsEqn.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesPointList.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {

double WallAngle(const clsSeriesAnalysis_Fit& fit)
{
    return RadiansToDegrees(std::atan(static_cast<double>(fit.Coeff(1))));
}

} // namespace

bool clsSeries::MethodCalc_WallFriction()
{
    auto free = std::make_shared<clsSeriesAnalysis_Fit>();
    free->ForceThroughOrigin(false);
    auto throughOrigin = std::make_shared<clsSeriesAnalysis_Fit>();
    throughOrigin->ForceThroughOrigin(true);
    m_Trendline = free;
    m_WallFrictionFit = throughOrigin;
    // A series without a wall-friction or shear-test point (the tests of a
    // compressibility series in a user group led by a wall-friction test)
    // measured no shear: a line through its points would read as an angle
    // nobody worked out.
    const auto& points = m_PointList->PointCollection();
    const bool shearPoints = std::any_of(points.cbegin(), points.cend(), [](const auto& point) {
        const qint32 type = point->SeriesPointType();
        return type == clsSeriesPoint::TypeWallFriction || type == clsSeriesPoint::TypeShearTest;
    });
    if (!shearPoints) {
        WriteWallFrictionEquations(false);
        return false;
    }
    float xMin = 0.0F;
    float xMax = 0.0F;
    const bool freeFitted = free->CalculateTrendLine_Series(*this, 2, xMin, xMax);
    const bool originFitted = throughOrigin->CalculateTrendLine_Series(*this, 2, xMin, xMax);
    const bool fitted = freeFitted && originFitted && std::isfinite(WallAngle(*free))
                        && std::isfinite(WallAngle(*throughOrigin));
    WriteWallFrictionEquations(fitted);
    return fitted;
}

// A failed fit writes both angles as unavailable, so that no earlier angle
// stands in a file as this series' result.
void clsSeries::WriteWallFrictionEquations(bool fitted)
{
    const QString units = QStringLiteral("\u00BA");
    const QString group = QStringLiteral("Wall Friction Analysis");
    const QVariant unavailable(static_cast<qint32>(0));
    const QVariant freeAngle = fitted ? QVariant(WallAngle(*m_Trendline)) : unavailable;
    const QVariant originAngle = fitted ? QVariant(WallAngle(*m_WallFrictionFit)) : unavailable;
    const KeyedCollection<clsDataFile> files = DataFileList();
    for (qint32 i = 1; i <= files.Count(); ++i) {
        const std::shared_ptr<clsDataFile> file = files.Item(i);
        std::shared_ptr<clsEqn> equation;
        file->UpdateEquationValue(QStringLiteral("WFA"), freeAngle, units, !fitted, true,
                                  QStringLiteral("Wall Friction Angle"), QStringLiteral("0.00"), true, UIDNumber(),
                                  false, equation, group, true);
        file->UpdateEquationValue(QStringLiteral("WFA(O)"), originAngle, units, !fitted, true,
                                  QStringLiteral("Wall Friction Angle (Through Origin)"), QStringLiteral("0.00"),
                                  false, UIDNumber(), false, equation, group, true);
        if (!file->NewEquationCollection().isEmpty())
            file->NewEquationCollection() = QList<std::shared_ptr<clsEqn>>();
    }
}

} // namespace sorvala
