#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace sorvala {

class clsSeries;
class clsSeriesPoint;
class clsSeriesAnalysis_Fit;

// One row of the time-consolidation results: the instantaneous test or one
// timed test. A value the row has none for (a timed test without a circle, a
// result the instantaneous series did not work out, a bulk density that no
// file holds) is empty.
struct TCResultRow {
    QString SeriesName;
    QString DerivedFrom;
    QString MaterialBatch;
    std::optional<float> Cohesion;
    std::optional<float> UYS;
    std::optional<float> MPS;
    std::optional<float> MCS;
    std::optional<float> FF;
    std::optional<float> Rel_p;
    std::optional<float> AIF;
    std::optional<float> AIF_E;
    std::optional<float> AIF_SS;
    std::optional<float> CBD;
    // Passed with the record: a timed row is shown in the timed styles.
    bool Timed = false;
};

// What one timed shear point gives on the instantaneous locus: the locus
// moved parallel through the point and the Mohr circle through the origin
// that touches it.
struct TCTimedResult {
    float CohesionOffset = 0.0F;
    float Cohesion = 0.0F;
    bool Found = false;
    float Centre = 0.0F;
    float Radius = 0.0F;
    float UYS = 0.0F;
};

// The time-consolidation analysis without a window: the checks on the chosen
// tests and the computation, which stores its results on the timed series
// (their TC_ values) and gives the table rows and the shear points to draw.
class clsTimeConsolidation {
public:
    static const QString kMsgSelectTimed;
    static const QString kMsgSelectInstantaneous;
    static const QString kMsgOnlyOneInstantaneous;
    static const QString kWarnMaterialAndStress;
    static const QString kWarnMaterial;
    static const QString kWarnStress;

    // The check message for the numbers of chosen tests; "" when the analysis runs.
    static QString ChoiceMessage(qint32 instantaneousCount, qint32 timedCount);
    // The warning for the two mixed-test flags.
    static QString WarningText(bool materialDiffers, bool stressDiffers);

    // The checks: sets Message() and, when they pass, runs Calculate with the
    // one instantaneous series. Returns True when the computation ran.
    bool RunChecks(const QList<clsSeries*>& instantaneous, const QList<clsSeries*>& timed);

    // The computation over the instantaneous series and the timed series in
    // list order. Clears the rows, the results and the warning first. False
    // (no rows, no results, no warning) when the instantaneous yield locus is
    // not usable.
    bool Calculate(clsSeries& instantaneous, const QList<clsSeries*>& timed);

    const QString& Message() const { return m_Message; }
    const QString& Warning() const { return m_Warning; }
    // The run keeps no series or point alive and no address of one: the
    // series by registry id, the points weakly, each resolved when read. A
    // test removed since the run has left both lists (at the same place).
    // The shear points of the timed series that took part, in list order.
    QList<std::shared_ptr<clsSeriesPoint>> Results() const;
    // The timed series of those points (each point's owner).
    QList<clsSeries*> ResultSeries() const;
    // The instantaneous row first, then one timed row per result.
    const QList<TCResultRow>& Rows() const { return m_Rows; }
    // The instantaneous series of the last run that computed (nullptr otherwise).
    clsSeries* Instantaneous() const;
    // The timed tests of the last run whose shear points are read from
    // another source than the instantaneous test's (ReadsOtherSource), in
    // the listing order of their names: they have no result, no point or
    // circle on the plot.
    const QStringList& OtherSourceNames() const { return m_OtherSourceNames; }
    bool ReadsOtherSourceInRun(const clsSeries& timed) const;
    // The timed series of the last run whose tests were consolidated for
    // different times, in the listing order of their names: no one time
    // stands for them, so they have no result, no point or circle on the plot.
    const QStringList& MixedTimeNames() const { return m_MixedTimeNames; }
    bool MixesTimesInRun(const clsSeries& timed) const;
    // The consolidation time of a timed series of the last run as the table
    // and the plot name it: the series' time, or the times of its tests in
    // ascending order where they differ.
    QString TimeText(const clsSeries& timed) const;
    // The distinct consolidation times (seconds) of the files of a point's
    // data points, ascending.
    static std::vector<qint32> ConsolidationTimes(const clsSeriesPoint& point);

    // Whether the timed test's shear points are read from another source
    // than the instantaneous test's locus: their graphs plot other X or Y
    // variables (the shear stress and the normal stress at incipient failure,
    // kinematic, or at the peaks, by the shear-test source the graph was set
    // to; or a variable of the user's). A point of one source moved against a
    // locus of another gives no result. Series without a graph are taken as
    // reading one source.
    static bool ReadsOtherSource(const clsSeries& instantaneous, const clsSeries& timed);

    void Clear();

    // Moves the locus (intercept `cohesion`, the fit's slope) through (sigma,
    // tau) and looks for its circle over normal stresses 0 to 4·sigma.
    static TCTimedResult MoveLocus(const clsSeriesAnalysis_Fit& locus, float cohesion, float sigma, float tau);

    // The first point of the series of the given point type; null when none.
    static std::shared_ptr<clsSeriesPoint> FirstPointOfType(const clsSeries& series, qint32 pointType);
    // The average split bulk density of the series' files as a number; empty
    // when the series' text for it is no number.
    static std::optional<float> BulkDensity(const clsSeries& series);

private:
    QString m_Message;
    QString m_Warning;
    struct Result {
        std::weak_ptr<clsSeriesPoint> Point;
        qint32 SeriesId = 0;
    };
    QList<Result> m_Results;
    QList<TCResultRow> m_Rows;
    qint32 m_InstantaneousId = 0;
    QStringList m_OtherSourceNames;
    QSet<qint32> m_OtherSourceIds;
    QStringList m_MixedTimeNames;
    QSet<qint32> m_MixedTimeIds;
    QHash<qint32, QString> m_TimeTexts;
};

} // namespace sorvala
