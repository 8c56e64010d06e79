#pragma once
#include "support/DataFileBuilder.h"

#include <QList>

namespace sorvala::test {

// One normal and shear stress pair in kPa.
struct ShearStress {
    float Sigma = 0.0F;
    float Tau = 0.0F;
};

// A shear-cell test as the instrument records it on the builder's 48 mm shear
// head: for each shear point a pre-shear step at `preShear` followed by a shear
// step at the point, every step holding its stresses as constant force and
// torque, with the program type and step flags by which the import knows a
// shear-cell test. All pre-shears share one consolidation stress, so the
// points make one series.
DataFileBuilder ShearCellTestFile(const QList<ShearStress>& shears, ShearStress preShear);

// One shear point with its own pre-shear.
struct ShearTestStep {
    ShearStress Shear;
    ShearStress PreShear;
};

// The same with a pre-shear of its own before each shear point (pre-shears at
// different consolidation stresses make steps of different series).
DataFileBuilder ShearCellTestFile(const QList<ShearTestStep>& steps);

// A timed shear-cell test: a pre-shear, a consolidation step (type 8) holding
// the consolidation time in seconds, and one shear step. Its one shear test
// makes the import class it as a timed test with that time.
DataFileBuilder TimedShearCellTestFile(ShearStress shear, ShearStress preShear, qint32 seconds);

// The steps of the two files above appended to a builder of the caller's,
// numbered on from its last step (its header, vessel, blade and tagged
// sections stay as the caller made them; the blade must be the 48 mm head).
// Pre-shear and shear steps take the given types: 12 and 14 for a shear
// cell, 20 and 22 for the wall-friction forms.
void AppendShearCellSteps(DataFileBuilder& b, const QList<ShearTestStep>& steps, qint16 preShearType = 12,
                          qint16 shearType = 14);
void AppendTimedShearCellSteps(DataFileBuilder& b, ShearStress shear, ShearStress preShear, qint32 seconds);

// A torque peak at the start of every shear step (type 14) of the builder:
// the first samples of the step rise to `factor` times the torque the step
// holds, as a powder's incipient failure gives it. The incipient shear stress
// (the step's maximum) then lies above the kinematic one (the average of its
// last 10 %), which the peak does not reach.
void AddTorquePeakAtShearStart(DataFileBuilder& b, float factor);

// A hump in the last samples of a step's torque (2 %, 5 %, 10 %, 2 %): a peak
// in the last 10 % of the step, where the values at the peaks are read. The
// step holds at least 5 samples.
void AddTorquePeakAtStepEnd(DataFileBuilder& b, qsizetype step);

// The force (N) and torque (mNm) that the builder's shear head turns into
// these stresses.
float ShearHeadForce(float sigmaKPa);
float ShearHeadTorque(float tauKPa);

} // namespace sorvala::test
