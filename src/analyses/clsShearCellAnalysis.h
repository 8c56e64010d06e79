#pragma once
#include "foundation/KeyedCollection.h"

#include <QList>
#include <QString>

#include <memory>

namespace sorvala {

class clsDataFile;
class clsSeries;
class clsSeriesAnalysis_Fit;

// One shear step with the stresses of its pre-shear (kPa).
struct ShearTestPoint {
    float NormalStress = 0.0F;
    float ShearStress = 0.0F;
    float PreShearNormalStress = 0.0F;
    float PreShearShearStress = 0.0F;
    QString Description;
};

// A full shear-cell evaluation of one test set from points of its own (test
// steps of data files or built-in sample data): the pre-shear point, the
// straight yield locus, both Mohr circles and the results drawn from them. It
// writes nothing back into the session.
class clsShearCellAnalysis {
public:
    clsShearCellAnalysis();
    ~clsShearCellAnalysis();
    clsShearCellAnalysis(const clsShearCellAnalysis&) = delete;
    clsShearCellAnalysis& operator=(const clsShearCellAnalysis&) = delete;

    // Back to no points and no results, for the given pre-consolidation
    // stress (−1: taken from the first shear step met).
    void Clear(float targetNormalStress);
    void AddShearTestPoint(float normalStress, float shearStress, float preShearNormalStress,
                           float preShearShearStress, const QString& description);

    // The runs report their outcome through SCDataFailed and the results.
    void Anlayse();
    bool Anlayse_File(const std::shared_ptr<clsDataFile>& file, float targetNormalStress);
    bool Anlayse_Files(const KeyedCollection<clsDataFile>& files, float targetNormalStress);
    // Clears the object for the target and takes nothing from the series.
    bool Anlayse_Series(const std::shared_ptr<clsSeries>& series, float targetNormalStress);

    // Built-in sample sets: targets 15, 9, 6 and 3 kPa; test sets 4, 5 and 6.
    void CreateDefaultData(float targetNormalStress);
    void CreateDefaultData_Test(qint32 setNumber);
    // Writes the circles and results to the debug log.
    void DebugPrintMohr() const;

    const QList<ShearTestPoint>& Points() const { return m_Points; }
    float PreShear_AveNormalStress() const { return m_PreShear_AveNormalStress; }
    float PreShear_AveShearStress() const { return m_PreShear_AveShearStress; }
    float PreShear_AveNormalStress_STDEV() const { return m_PreShear_AveNormalStress_STDEV; }
    float PreShear_AveShearStress_STDEV() const { return m_PreShear_AveShearStress_STDEV; }
    float PCTargetNormalStress() const { return m_PCTargetNormalStress; }
    // Flags read as numbers: −1 true, 0 false.
    float SCDataFailed() const { return m_SCDataFailed ? -1.0F : 0.0F; }
    float SCMohr1Done() const { return m_SCMohr1Done ? -1.0F : 0.0F; }
    float SCMohr2Done() const { return m_SCMohr2Done ? -1.0F : 0.0F; }
    float Test_PointCount() const { return static_cast<float>(m_Points.size()); }

    float C1() const { return m_C1; }
    float R1() const { return m_R1; }
    float C2() const { return m_C2; }
    float R2() const { return m_R2; }

    bool UYS_OK() const { return m_SCMohr1Done; }
    float UYS() const;
    bool MPS_OK() const { return m_SCMohr2Done; }
    float MPS() const;
    bool MCS_OK() const { return m_SCMohr2Done; }
    float MCS() const;
    bool Rel_p_OK() const;
    float Rel_p() const;
    // The locus intercept; 0 while there is no fitted locus.
    float Cohesion() const;
    bool FF_OK() const;
    float FF() const;
    bool AIF_Linear_OK() const { return true; }
    float AIF_Linear() const { return m_AIF_Linear; }
    bool AIF_Effective_OK() const;
    float AIF_Effective() const { return m_AIF_Effective; }
    bool AIF_Steady_OK() const { return m_PreShear_AveNormalStress != 0.0F; }
    float AIF_Steady() const { return m_AIF_Steady; }

private:
    void AddDataFilePoints(const clsDataFile& file);
    bool CalculatePreShearPoint();
    bool FitYieldLocus();
    bool RunAnalysis();
    // The locus's circle search: scan start a, bound b, through (px, py).
    bool SolveMohrCircleTangent(float a, float b, float px, float py, float& centre, float& radius) const;
    bool RefineMohrCircleTangent(float x1, float x2, float d1, float d2, float px, float py, float& centre,
                                 float& radius) const;

    bool m_Busy = false;
    bool m_SCDataFailed = false;
    float m_PCTargetNormalStress = -1.0F;
    QList<ShearTestPoint> m_Points;
    float m_PreShear_AveNormalStress = 0.0F;
    float m_PreShear_AveShearStress = 0.0F;
    float m_PreShear_AveNormalStress_STDEV = 0.0F;
    float m_PreShear_AveShearStress_STDEV = 0.0F;
    std::unique_ptr<clsSeriesAnalysis_Fit> m_YieldLocus;
    float m_XMax = 0.0F;
    bool m_SCMohr1Done = false;
    bool m_SCMohr2Done = false;
    float m_R1 = 0.0F;
    float m_R2 = 0.0F;
    float m_C1 = 0.0F;
    float m_C2 = 0.0F;
    float m_AIF_Linear = 0.0F;
    float m_AIF_Effective = 0.0F;
    float m_AIF_Steady = 0.0F;
};

} // namespace sorvala
