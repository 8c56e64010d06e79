#pragma once
// Sessions for a hopper design: shear-cell tests at chosen pre-shear stresses,
// each of its own program (so each its own series), and the sample
// wall-friction, compressibility and timed shear-cell files.
#include "TimeConsolidationTestSupport.h"
#include "support/SampleFiles.h"

#include <cmath>

namespace sorvala::test {

class HopperSession : public ShearSession {
protected:
    // A shear-cell test under one pre-shear at sigma (kPa), with its material.
    QString ShearFile(const QString& name, float sigma, const QString& material = QStringLiteral("Limestone powder"),
                      const QString& batch = QStringLiteral("B-2023-04"))
    {
        DataFileBuilder b = ShearCellTestFile(
            LocusPoints(1.0F, 0.5F, {0.3F * sigma, 0.5F * sigma, 0.7F * sigma, 0.85F * sigma}), {sigma, 0.6F * sigma});
        b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear ") + name + QStringLiteral(".tzs");
        b.header().Material = material;
        b.header().Batch = batch;
        return Write(name, b);
    }

    // One of the sample files ("wall-friction.tzb", "compressibility.tzb")
    // under a name of its own, with its material when given.
    QString Sample(const QString& sampleName, const QString& name, const QString& material = QString())
    {
        for (SampleFile& sample : SampleFiles()) {
            if (sample.FileName != sampleName)
                continue;
            if (!material.isEmpty())
                sample.Builder.header().Material = material;
            return Write(name, sample.Builder);
        }
        ADD_FAILURE() << "no sample " << sampleName.toStdString();
        return QString();
    }

    QString Timed(const QString& name, float sigma)
    {
        TimedTest t;
        t.Shear = {0.5F * sigma, 1.0F + 0.25F * sigma};
        t.PreShear = {sigma, 0.6F * sigma};
        return TimedFile(name, t);
    }

    // The shear-cell series whose pre-shear stress is sigma.
    static clsSeries* ShearAt(float sigma)
    {
        for (clsSeries* s : SeriesOfType(33)) {
            if (std::fabs(s->SCPreShear_TargetNormalStress() - sigma) < 1e-4F)
                return s;
        }
        ADD_FAILURE() << "no shear-cell series at " << sigma;
        return nullptr;
    }

    static clsSeries* First(qint32 type)
    {
        const QList<clsSeries*> found = SeriesOfType(type);
        if (found.isEmpty())
            ADD_FAILURE() << "no series of type " << type;
        return found.isEmpty() ? nullptr : found.first();
    }
};

} // namespace sorvala::test
