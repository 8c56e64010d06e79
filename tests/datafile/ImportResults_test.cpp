// The results a data file derives at import (specific energy, split height,
// bulk densities, aeration and de-aeration, placeholders, compressibility,
// pressure drop), the two recording corrections and the order and gate of the
// analysis steps.
#include "app/clsApplication.h"
#include "settings/modGlobals.h"
#include "datafile/clsDataFileEquations.h"
#include "foundation/modUnitsOptions.h"
#include "datafile/clsEqn.h"
#include "support/PythonOracle.h"
#include "support/SampleFiles.h"
#include "support/ScopedLocale.h"

#include "DataFileTestSupport.h"
#include "ImportResultsDump.h"

#include "foundation/modGeneral.h"

#include <QFile>
#include <bit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;
using test::DataFileBuilder;
using test::Step;
using DS = DataFileBuilder::DataSet;
using Event = DataFileBuilder::TestEvent;

namespace {

// Imports the builder's bytes under a file name ending in .tzb. EXPECT_TRUE is used, not
// ASSERT_TRUE, because gtest's ASSERT macros only work in functions returning void. A failed
// import is therefore reported, but the half-filled file is still returned and the calling test
// carries on.
std::unique_ptr<clsDataFile> ImportForResults(const DataFileBuilder& builder, const QString& name = QStringLiteral("/data/run.tzb"))
{
    auto file = std::make_unique<clsDataFile>();
    QString message;
    // The import's message is streamed into the failure text, so a failed import shows why it
    // failed.
    EXPECT_TRUE(file->IO_ImportFile(builder.Build(), name, false, message)) << message.toStdString();
    return file;
}

// A traverse of three samples from 74 to 10 mm whose two height intervals of
// 32 mm each take `energyEach` mJ: a total energy of twice that.
DS Traverse3(qint16 type, float energyEach, float mass = 0.0F, float airVelocity = 0.0F)
{
    // Every step built here runs from 74 mm down to 10 mm over three samples. That 74 mm start is
    // why the split-height test expects 74 when the first sample already carries the force.
    DS ds = DS::Traverse(type, 3, 74.0F, 10.0F);
    for (auto& s : ds.Samples) {
        // Each sample gets the same energy in slot 6 and that energy over the 32 mm interval in
        // slot 7. For energyEach = 15 that is 15 and 0.46875.
        s[6] = energyEach;
        s[7] = energyEach / 32.0F;
    }
    ds.SampleMass = mass;
    // The mass is marked known (-1) only when a nonzero mass is passed; the default 0 leaves it
    // unknown.
    ds.SampleMassKnown = mass != 0.0F ? -1 : 0;
    // The air velocity demand is set even at 0. The aeration tests pass 0 for their unaerated
    // references.
    ds.AirVelocityDemand = airVelocity;
    return ds;
}

// The total energy of a Traverse3 step with force and torque scaled.
float ProbeEnergy(qint16 type, float scale)
{
    // The probe step carries neither mass nor air velocity; only the scaled force and torque
    // change between probes.
    DS ds = Traverse3(type, 1.0F);
    for (auto& s : ds.Samples) {
        s[4] *= scale;
        s[5] *= scale;
    }
    // Each probe is imported on its own as a one-step file, so no other step's analysis can change
    // the energy read back.
    DataFileBuilder b(31);
    b.AppendDataSet(ds);
    auto file = std::make_unique<clsDataFile>();
    QString message;
    EXPECT_TRUE(file->IO_ImportFile(b.Build(), QStringLiteral("/data/probe.tzb"), false, message));
    float lo = -1.0F;
    float hi = -1.0F;
    // Reads result 2 of the only step: the total energy of the traverse, as the Traverse3 comment
    // describes it.
    return file->DSList().Item(1)->YValue(2, lo, hi, 0);
}

// A Traverse3 whose total energy is `energy` mJ: the energy is linear in the
// scale of force and torque, so two probes find the scale.
DS WithEnergy(qint16 type, float energy, float mass)
{
    // The energy is linear in the scale, E(s) = a + b·s, so two probes are enough to find it. E(1)
    // = a + b and E(2) = a + 2b give b = e2 − e1 and a = 2·e1 − e2.
    const double e1 = ProbeEnergy(type, 1.0F);
    const double e2 = ProbeEnergy(type, 2.0F);
    // Solves a + b·s = energy for s. For example, e1 = 10 and e2 = 18 give b = 8 and a = 2, so a
    // target of 30 mJ needs s = (30 − 2) / 8 = 3.5. The arithmetic is done in double and only the
    // scale is narrowed to float.
    const float scale = static_cast<float>((energy - (2.0 * e1 - e2)) / (e2 - e1));
    // The mass is set here and not in the probes, which do not need it. It is what the specific
    // energy divides by.
    DS ds = Traverse3(type, 1.0F, mass);
    for (auto& s : ds.Samples) {
        s[4] *= scale;
        s[5] *= scale;
    }
    return ds;
}

// Steps numbered 1, 2, 3 ... in file order, each starting a minute after the last.
DataFileBuilder Numbered(QList<DS> steps, qint32 programType = 16)
{
    // steps is taken by value, so renumbering and redating it here never touch the caller's list.
    DataFileBuilder b(31);
    // The program type defaults to 16. The tests pass 0, 32, 64 or 128 where a shear,
    // compressibility or permeability file is needed.
    b.header().OriginalProgramTypeID = programType;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        // Step numbers start at 1 even though the list index starts at 0.
        steps[i].DSNumber = static_cast<qint16>(i + 1);
        // Dates are in days, and 1/1440 of a day is one minute. Step i starts i minutes after
        // 45000.5 and ends half a minute later, so step 1 runs from 1/1440 to 1.5/1440. The tests
        // place split events against these times.
        steps[i].StartDate = 45000.5 + static_cast<double>(i) / 1440.0;
        steps[i].EndDate = steps[i].StartDate + 0.5 / 1440.0;
        b.AppendDataSet(steps[i]);
    }
    return b;
}

// Builds a stored analysis result (name, expression text, units) to append to a file. The units
// are empty unless given.
DataFileBuilder::AnalysisMacro Stored(const char* name, const char* text, const char* units = "")
{
    DataFileBuilder::AnalysisMacro m;
    m.Name = QString::fromUtf8(name);
    m.Text = QString::fromUtf8(text);
    m.Units = QString::fromUtf8(units);
    return m;
}

// Builds a test event of the given type at a time in the same day units as Numbered's step dates.
// The split tests use type 18 for the split mass and type 1 for the lines that follow it.
Event MakeEvent(qint32 type, double when, const char* notes)
{
    Event e;
    e.EventType = type;
    e.DateTime = when;
    e.Notes = QString::fromUtf8(notes);
    return e;
}

// Returns the first equation whose current name matches, so a result renamed at import is found
// under its new name. Returns nullptr when none matches, which the tests use to assert that a
// result was not created.
std::shared_ptr<clsEqn> Find(const clsDataFile& file, const QString& name)
{
    for (const auto& eqn : file.EquationList()) {
        if (eqn->EquName_Current() == name)
            return eqn;
    }
    return nullptr;
}

// Reads the value through the equation's own data file, so the equation must belong to an imported
// file. A failed read is reported by the EXPECT and 0 is returned.
float ValueOf(const clsEqn& eqn)
{
    float value = 0.0F;
    QString units;
    bool grouped = false;
    bool inError = false;
    qint32 series = 0;
    EXPECT_TRUE(eqn.DataFile()->GetEqnValue(eqn.EquName_Current(), value, units, grouped, inError, series, false,
                                            0));
    return value;
}

// Current names in list order. The de-aeration test filters them by a substring.
QStringList Names(const clsDataFile& file)
{
    QStringList names;
    for (const auto& eqn : file.EquationList())
        names.append(eqn->EquName_Current());
    return names;
}

// Sets the application's session flags for one case and clears them again on destruction. This
// holds even when an ASSERT leaves the loop body early, so later cases and tests start outside a
// session load with version 0.
struct SessionState
{
    SessionState(bool importing, qint32 version)
    {
        App().Session_Importing(importing);
        App().Session_SessionFileVersion(version);
    }
    ~SessionState()
    {
        App().Session_Importing(false);
        App().Session_SessionFileVersion(0);
    }
};

struct BulkDensityUnits
{
    // The lambda captures the units by value, so the source stays valid after the constructor's
    // argument is gone. The destructor installs an empty source again.
    explicit BulkDensityUnits(const QString& units) { SetBulkDensityUnitsSource([units] { return units; }); }
    ~BulkDensityUnits() { SetBulkDensityUnitsSource({}); }
};

} // namespace

// Checks the specific energy against the conditioning steps before the step the stored BFE reads.
// Both conditioning steps give 2 mJ/g (30/15 and 28/14), so the expected 2.0 holds whichever of
// them the value comes from. A result is expected only for the "two traverses" case.
TEST(ImportResults, SpecificEnergyFromTwoConditioningTraverses)
{
    // Positions 0..11; Conditioning at 9 (30 mJ, 15 g) and 6 (28 mJ, 14 g), each
    // followed by a Test; the BFE result reads the Test at position 11 (Test 10).
    auto steps = [](bool secondConditioning, bool lastIsConditioning) {
        // Twelve plain steps of type 0, with Conditioning steps (type 1) placed at positions 9
        // and, optionally, 6.
        QList<DS> list;
        for (qint32 i = 0; i < 12; ++i)
            list.append(Traverse3(0, 1.0F));
        list[9] = WithEnergy(1, 30.0F, 15.0F);
        if (secondConditioning)
            list[6] = WithEnergy(1, 28.0F, 14.0F);
        if (lastIsConditioning)
            list[11] = WithEnergy(1, 30.0F, 15.0F);
        return list;
    };
    struct Case
    {
        const char* what;
        bool secondConditioning;
        bool lastIsConditioning;
        const char* bfeText;
        bool bfeVariable;
        bool expectSE;
        const char* note9;
        const char* note6;
    };
    // A BFE over two steps, or a BFE step variable on position 2, means no specific energy and no
    // note on either conditioning step. With only one qualifying traverse there is no result
    // either, yet position 9 is still noted.
    const Case cases[] = {
        {"two traverses", true, false, "E[T10]", false, true, "(Energy 2 of 2)", "(Energy 1 of 2)"},
        {"one qualifying traverse", false, false, "E[T10]", false, false, "(Energy 2 of 2)", ""},
        {"BFE over two steps", true, false, "E[T10]+E[T1]", false, false, "", ""},
        {"a step variable BFE", true, false, "E[T10]", true, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = steps(c.secondConditioning, c.lastIsConditioning);
        // The step variable named BFE is set on a step that is not one of the conditioning steps.
        if (c.bfeVariable) {
            list[2].UserVarName[0] = QStringLiteral("BFE");
            list[2].UserVarValue[0] = QStringLiteral("12");
        }
        DataFileBuilder b = Numbered(list);
        b.AppendAnalysisMacro(Stored("BFE", c.bfeText, "mJ"));
        auto file = ImportForResults(b);
        ASSERT_EQ(file->DSList().Count(), 12);
        float lo = -1.0F;
        float hi = -1.0F;
        // Confirms that WithEnergy hit its target of 30 mJ within 1e-3 before the specific energy
        // is judged.
        EXPECT_NEAR(Step(*file, 9)->YValue(2, lo, hi, 0), 30.0F, 1e-3F);
        const auto se = Find(*file, QStringLiteral("SE"));
        ASSERT_EQ(se != nullptr, c.expectSE);
        if (se) {
            EXPECT_NEAR(ValueOf(*se), 2.0F, 1e-4F);
            EXPECT_EQ(se->Units(), QStringLiteral("mJ/g"));
            EXPECT_EQ(se->Description(), QStringLiteral("Specific Energy"));
        }
        const QString note9 = Step(*file, 9)->DSNote(false);
        const QString note6 = Step(*file, 6)->DSNote(false);
        // An empty expected note means the step's note must not mention the SE calculation at all.
        if (*c.note9 != '\0')
            EXPECT_TRUE(note9.contains(QStringLiteral("Used in SE Calculation ") + QString::fromLatin1(c.note9)))
                << note9.toStdString();
        else
            EXPECT_FALSE(note9.contains(QStringLiteral("SE Calculation"))) << note9.toStdString();
        if (*c.note6 != '\0')
            EXPECT_TRUE(note6.contains(QStringLiteral("Used in SE Calculation ") + QString::fromLatin1(c.note6)))
                << note6.toStdString();
        else
            EXPECT_FALSE(note6.contains(QStringLiteral("SE Calculation"))) << note6.toStdString();
    }
    // A Conditioning step that is the last linked step has no next step: it does
    // not qualify, even when the BFE result reads a step after it.
    {
        // Four steps: Test, Conditioning (14 mJ, 14 g), Test, Conditioning (15 mJ, 15 g). The last
        // Conditioning step has no step after it.
        SCOPED_TRACE("conditioning without a next step");
        QList<DS> list = {Traverse3(0, 1.0F), Traverse3(1, 14.0F, 14.0F), Traverse3(0, 1.0F), Traverse3(1, 15.0F, 15.0F)};
        DataFileBuilder b = Numbered(list);
        b.AppendAnalysisMacro(Stored("BFE", "E[T2]", "mJ"));
        auto file = ImportForResults(b);
        // E[T2] is position 2; below it position 1 qualifies, nothing before it.
        EXPECT_EQ(Find(*file, QStringLiteral("SE")), nullptr);
        // The last step, which has no next step, is not noted as used either.
        EXPECT_FALSE(Step(*file, 3)->DSNote(false).contains(QStringLiteral("SE Calculation")));
    }
}

// Builds 69 steps with two conditioning traverses and a BFE over E[T10]. Only the program name
// differs between the two cases.
TEST(ImportResults, SpecificEnergyOfARepVfrTestMarksTheSession)
{
    // A 25 mm Rep+VFR test (69 steps, its program name) with a specific energy
    // numbers its cycles and makes the session offer the Rep+VFR report.
    struct Case
    {
        const char* what;
        const char* program;
        bool expectFlag;
    };
    const Case cases[] = {
        {"Rep+VFR program", "C:\\Programs\\25mm_1C_Split_Rep+VFR.tzs", true},
        {"other program", "C:\\Programs\\Stability.tzs", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gRepVFRFileLoaded is global state. It is reset before each case, so a case cannot pass
        // on a flag left by the one before, and again after the loop, so it does not leak into
        // other tests.
        gRepVFRFileLoaded = false;
        QList<DS> list;
        for (qint32 i = 0; i < 69; ++i)
            list.append(Traverse3(0, 1.0F));
        list[9] = WithEnergy(1, 30.0F, 15.0F);
        list[6] = WithEnergy(1, 28.0F, 14.0F);
        DataFileBuilder b = Numbered(list);
        b.header().ProgramNameFull = QString::fromLatin1(c.program);
        b.AppendAnalysisMacro(Stored("BFE", "E[T10]", "mJ"));
        auto file = ImportForResults(b);
        ASSERT_NE(Find(*file, QStringLiteral("SE")), nullptr);
        EXPECT_EQ(gRepVFRFileLoaded, c.expectFlag);
        // The first step gets a nonzero cycle number exactly when the session flag is set.
        EXPECT_EQ(Step(*file, 0)->CycleNumber() != 0, c.expectFlag);
    }
    gRepVFRFileLoaded = false;
}

// The Split Height result exists only for program types 32 and 64 with a split event. A height
// counts as measured only when a step follows the split. FirstForceHeight_mm finds the first step
// after the split whose force is reached, and the "Split Height" file variable follows the same
// rule.
TEST(ImportResults, InitialMassSplitHeightAndTheSplitFileVariable)
{
    struct Case
    {
        const char* what;
        qint32 programType;
        bool splitEvent;
        bool forceAfterSplit;
        bool expectSplitHeight;
        float expectedHeight;    // mm; < 0: the height of the step's first force
        bool splitAfterTheSteps; // the split logged after the last step started
    };
    // An expectedHeight below 0 stands for the 74 mm start of the step. The last case sets
    // splitAfterTheSteps; the others leave it false.
    const Case cases[] = {
        {"dynamic file with a split", 16, true, true, false, -1.0F},
        {"shear file, no force after the split", 32, true, false, true, 45.0F},
        {"shear file, force after the split", 32, true, true, true, -1.0F},
        {"shear file without a split", 32, false, true, false, 0.0F},
        {"compressibility file, force after the split", 64, true, true, true, -1.0F},
        {"dynamic file without a split", 16, false, true, false, 0.0F},
        {"shear file, split after the last step", 32, true, true, true, 0.0F, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The split falls between the second and third steps, so only the third step's forces are
        // changed.
        QList<DS> list = {Traverse3(0, 1.0F), Traverse3(0, 1.0F), Traverse3(0, 1.0F)};
        // The step after the split: its forces stay below 0.04 N unless asked.
        for (auto& s : list[2].Samples)
            s[4] = c.forceAfterSplit ? 0.5F : 0.01F;
        DataFileBuilder b = Numbered(list, c.programType);
        b.header().InitialMass = 142.5F;
        b.header().SplitMass = 40.0F;
        // With a split event and no force after it, the cases expect 45 mm, and no step, from this
        // stored 45000.
        b.vessel().SplitHeight = 45000.0F;
        b.vessel().SplitVolume = 80.0F;
        // At 1.5/1440 the event lands exactly at the end of the second step, before the third
        // starts at 2/1440. At 2.5/1440 it lands at the end of the third and last step.
        if (c.splitEvent)
            b.AppendTestEvent(
                MakeEvent(18, 45000.5 + (c.splitAfterTheSteps ? 2.5 : 1.5) / 1440.0, "Split Mass: 43.1 g"));
        auto file = ImportForResults(b);
        const auto mass = Find(*file, QStringLiteral("Initial Mass"));
        ASSERT_NE(mass, nullptr);
        EXPECT_FLOAT_EQ(ValueOf(*mass), 142.5F);
        EXPECT_FALSE(mass->DisplayByDefault());
        const auto split = Find(*file, QStringLiteral("Split Height"));
        ASSERT_EQ(split != nullptr, c.expectSplitHeight);
        std::shared_ptr<clsDataSet> splitStep;
        // The height starts at -5 so the test can tell whether FirstForceHeight_mm wrote it. Every
        // case expects a value of at least 0.
        float height = -5.0F;
        file->FirstForceHeight_mm(splitStep, height);
        float expected = c.expectedHeight;
        // When the force is reached after the split, the third step is returned and its first
        // sample gives 74 mm.
        if (expected < 0.0F) {
            ASSERT_EQ(splitStep, Step(*file, 2));
            // The first sample reaches the force: the step's starting height.
            expected = 74.0F;
        } else {
            EXPECT_EQ(splitStep, nullptr);
        }
        // Without a split event the height is 0, whatever the case table says.
        if (!c.splitEvent)
            expected = 0.0F;
        EXPECT_FLOAT_EQ(height, expected);
        // Only a split with a step after it has a height somebody measured.
        const bool measured = c.splitEvent && !c.splitAfterTheSteps;
        // A split logged after the last step still yields the result, but it reads 0 and is marked
        // in error.
        EXPECT_EQ(file->SplitHeightRecorded(), measured);
        if (split) {
            EXPECT_FLOAT_EQ(ValueOf(*split), expected);
            EXPECT_EQ(split->Units(), QStringLiteral("mm"));
            EXPECT_EQ(split->InError(), !measured);
        }
        // The bulk-density channel measures the powder from the split height: at
        // the split step's first sample the volume is the split volume.
        if (c.programType == 64) {
            // Channel 23 of the step after the split is checked at its first sample only. There
            // the expected value is the split mass over the split volume: 40 / 80 = 0.5.
            const auto channel = Step(*file, 2)->DataStream(23);
            ASSERT_NE(channel, nullptr);
            EXPECT_FLOAT_EQ(channel->DataRaw(0), 40.0F / 80.0F);
        }
        // The file variable "Split Height" reads the same height; without one
        // measured, "n/a" in error, as the split mass of a file without a split.
        bool grouped = false;
        // inError is preset to the opposite of the expected outcome, so the check below proves
        // that DFVariable_Idx wrote it.
        bool inError = measured;
        qint32 kind = 0;
        QString text;
        // Index 30 is the "Split Height" file variable named in the comment above. The measured
        // case expects the height as SingleToText renders it.
        file->DFVariable_Idx(30, QString(), grouped, kind, inError, 0, text);
        EXPECT_EQ(kind, 2);
        EXPECT_EQ(text, measured ? SingleToText(height) : QStringLiteral("n/a"));
        EXPECT_EQ(inError, !measured);
        EXPECT_EQ(file->DFVariableText(30), text);
    }
}

// Three steps (a Conditioning step first) and a split-mass event followed by volume and density
// lines. The names, descriptions, units and visibility of the bulk-density results depend on where
// the split falls, on stored tap results, on the vessel name and on the program type.
TEST(ImportResults, BulkDensityAndSplitMassFromSplitEvents)
{
    test::EnglishProgramTexts texts;
    // The last step ends at 2.5/1440, so 10/1440 is after all three steps. 0.5/1440 is the end of
    // the first step, before the second starts.
    const double split = 45000.5 + 10.0 / 1440.0; // after the last of three steps
    const double early = 45000.5 + 0.5 / 1440.0;  // before the second step
    struct Case
    {
        const char* what;
        qint32 programType;
        const char* vessel;
        QList<Event> events;
        QStringList stored;
        QStringList expected; // names, in order of writing (after Initial Mass)
        QStringList descriptions;
        QList<bool> shown;
    };
    // The "Bulk Density: 0.51" line is not the value checked. The results are expected to be
    // recomputed as mass over volume, 43.1 / 85 ≈ 0.507.
    const QList<Event> plain = {MakeEvent(18, split, "Split Mass: 43.1 g"), MakeEvent(1, split, "Split Volume: 85 ml"),
                                MakeEvent(1, split, "Bulk Density: 0.51")};
    const QList<Event> followed = {MakeEvent(18, early, "Split Mass: 43.1 g"), MakeEvent(1, early, "Split Volume: 85 ml"),
                                   MakeEvent(1, early, "Bulk Density: 0.51")};
    // A split with a step after it becomes CBD; with a stored CEtap100 it becomes BDtap100. A
    // vessel named "25 mm 1ml Shear Cell" gives a hidden "BD [1ml]". The last three cases expect
    // no result: a split-mass event with only one line after it, a note with two colons, and a
    // zero volume.
    const Case cases[] = {
        {"no step after the split", 16, "", plain, {}, {"BD", "Split Mass"}, {"Bulk Density", "Split Mass"}, {true, false}},
        {"conditioned", 16, "", followed, {}, {"CBD", "Split Mass"}, {"Conditioned Bulk Density", "Split Mass"},
         {true, false}},
        {"tapped", 16, "", followed, {"CEtap100"}, {"BDtap100", "Split Mass"}, {"Bulk Density (Tapped)", "Split Mass"},
         {true, false}},
        {"1 ml shear cell", 32, "25 mm 1ml Shear Cell", followed, {}, {"BD [1ml]", "Split Mass"},
         {"Bulk Density [1ml Shear Cell]", "Split Mass"}, {false, false}},
        {"vessel name starting 1ml Shear", 32, "1ml Shear Cell", followed, {}, {"BD", "Split Mass"},
         {"Bulk Density", "Split Mass"}, {true, false}},
        {"two splits followed by steps", 16, "", followed + followed, {},
         {"CBD", "Split Mass", "BD [2]", "Split Mass [2]"},
         {"Conditioned Bulk Density", "Split Mass", "Bulk Density [2]", "Split Mass [2]"}, {true, false, true, false}},
        {"split event second-last", 16, "", {MakeEvent(1, split, "x"), MakeEvent(18, split, "Split Mass: 43.1 g"),
                                             MakeEvent(1, split, "Split Volume: 85 ml")}, {}, {}, {}, {}},
        {"two colons", 16, "", {MakeEvent(18, split, "Split Mass at 10:30: 43.1 g"),
                                MakeEvent(1, split, "Split Volume: 85 ml"), MakeEvent(1, split, "Bulk Density: 0.51")},
         {}, {}, {}, {}},
        {"volume 0", 16, "", {MakeEvent(18, split, "Split Mass: 43.1 g"), MakeEvent(1, split, "Split Volume: 0 ml"),
                              MakeEvent(1, split, "x")}, {}, {}, {}, {}},
    };
    // Every case expects this unit for the density results, supplied through the installed source
    // for the length of the test.
    const BulkDensityUnits units(QStringLiteral("g/cc"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFileBuilder b = Numbered({Traverse3(1, 1.0F), Traverse3(0, 1.0F), Traverse3(0, 1.0F)}, c.programType);
        if (*c.vessel != '\0')
            b.vessel().Name = QString::fromUtf8(c.vessel);
        // Each stored name gets the expression "12" in mJ. Only the name matters to these cases.
        for (const QString& name : c.stored) {
            DataFileBuilder::AnalysisMacro m = Stored("", "12", "mJ");
            m.Name = name;
            b.AppendAnalysisMacro(m);
        }
        for (const Event& e : c.events)
            b.AppendTestEvent(e);
        auto file = ImportForResults(b);
        QStringList derived;
        // Only the density and split-mass family is collected, in list order, so order is part of
        // what each case expects.
        for (const auto& eqn : file->EquationList()) {
            const QString n = eqn->EquName_Current();
            if (n.startsWith(QStringLiteral("BD")) || n == QStringLiteral("CBD") || n.startsWith(QStringLiteral("Split Mass")))
                derived.append(n);
        }
        EXPECT_EQ(derived, c.expected);
        // Bounded by both lists, so a shorter derived list cannot be indexed past its end.
        for (qsizetype i = 0; i < c.expected.size() && i < derived.size(); ++i) {
            SCOPED_TRACE(c.expected[i].toStdString());
            const auto eqn = Find(*file, c.expected[i]);
            EXPECT_EQ(eqn->Description(), c.descriptions[i]);
            EXPECT_EQ(eqn->DisplayByDefault(), c.shown[i]);
            const bool isMass = c.expected[i].startsWith(QStringLiteral("Split Mass"));
            EXPECT_EQ(eqn->Units(), isMass ? QStringLiteral("g") : QStringLiteral("g/cc"));
            // The mass is read back exactly as written in the event, 43.1 g. The density is the
            // float quotient 43.1F / 85.0F.
            EXPECT_FLOAT_EQ(ValueOf(*eqn), isMass ? 43.1F : 43.1F / 85.0F);
        }
    }
}

// A Python script gives the expected float result independently of the code under test. Each float
// is rounded to 32 bits before and after the division, and the result is printed as the hex of its
// little-endian bytes.
TEST(ImportResults, BulkDensityIsTheSingleQuotientInEveryLocale)
{
    // The quotient of the two 32-bit floats, as an independent computation gives it.
    const QByteArray oracle = test::RunPythonOracle(QStringLiteral(
        "import struct\n"
        "f=lambda x: struct.unpack('<f', struct.pack('<f', x))[0]\n"
        "print(struct.pack('<f', f(f(43.1)/f(85.0))).hex())\n"));
    // An empty oracle output ends the test instead of comparing against nothing.
    ASSERT_FALSE(oracle.trimmed().isEmpty());
    // The same file is imported under each listed locale. The result must be the same bits every
    // time, so the numbers in the event notes are not read through the locale.
    for (const auto& run : test::kLocales) {
        SCOPED_TRACE(run.name);
        test::ScopedLocale locale(run.locale);
        DataFileBuilder b = Numbered({Traverse3(0, 1.0F)});
        b.AppendTestEvent(MakeEvent(18, 45001.0, "Split Mass: 43.1 g"))
            .AppendTestEvent(MakeEvent(1, 45001.0, "Split Volume: 85 ml"))
            .AppendTestEvent(MakeEvent(1, 45001.0, "Bulk Density: 0.51"));
        auto file = ImportForResults(b);
        const auto bd = Find(*file, QStringLiteral("BD"));
        ASSERT_NE(bd, nullptr);
        const float value = ValueOf(*bd);
        // The float's bits are taken as an integer and its in-memory bytes are hexed, to be
        // compared with the oracle's little-endian hex.
        const quint32 bits = std::bit_cast<quint32>(value);
        const QByteArray le = QByteArray(reinterpret_cast<const char*>(&bits), 4).toHex();
        EXPECT_EQ(le, oracle.trimmed());
        const auto mass = Find(*file, QStringLiteral("Split Mass"));
        ASSERT_NE(mass, nullptr);
        // The split mass is compared exactly with 43.1F, not within a tolerance.
        EXPECT_EQ(ValueOf(*mass), 43.1F);
    }
}

// Shear, wall-friction, compressibility and permeability files, each checked for its analysis type
// and its placeholder or derived results.
TEST(ImportResults, PlaceholdersCompressibilityAndPressureDrop)
{
    const QStringList shearCell = {"Cohesion", "UYS",     "MPS",      "MCS", "FF",
                                   "Rel (p)",  "AIF",     "AIF (E)",  "AIF (SS)", "PSS"};
    const QStringList shear = {QStringLiteral("PC Force"), QStringLiteral("Hold Force"), QStringLiteral("Test Force")};
    // A shear test step carries three user variables ("PC Force", "Hold Force", "Test Force"), all
    // set to 5. A pre-shear step has flag 1 set to 3.
    auto shearTest = [&] {
        DS ds = Traverse3(0, 1.0F);
        for (qsizetype i = 0; i < 3; ++i) {
            ds.UserVarName[static_cast<size_t>(i)] = shear[i];
            ds.UserVarValue[static_cast<size_t>(i)] = QStringLiteral("5");
        }
        return ds;
    };
    auto preShear = [] {
        DS ds = Traverse3(0, 1.0F);
        ds.Flags[1] = 3.0F;
        return ds;
    };
    // Two pairs: type 33; one pair: 35.
    {
        SCOPED_TRACE("shear cell, two pairs, a stored Cohesion");
        // Program type 0 is used here. The shear type comes from the pattern of the steps:
        // pre-shear, plain, shear test, repeated twice.
        DataFileBuilder b = Numbered({preShear(), Traverse3(0, 1.0F), shearTest(), preShear(), Traverse3(0, 1.0F),
                                      shearTest()}, 0);
        b.AppendAnalysisMacro(Stored("Cohesion", "1.5", "kPa"));
        auto file = ImportForResults(b);
        EXPECT_EQ(file->AnalysisTypeID(), 33);
        QStringList placeholders;
        for (const auto& eqn : file->EquationList()) {
            if (eqn->Grouped())
                placeholders.append(eqn->EquName_Current());
        }
        // The ten grouped placeholders must come in exactly this order. A stored Cohesion does not
        // add a second one.
        EXPECT_EQ(placeholders, shearCell);
        const auto aif = Find(*file, QStringLiteral("AIF"));
        ASSERT_NE(aif, nullptr);
        // The AIF unit is U+00BA, the masculine ordinal indicator, not U+00B0.
        EXPECT_EQ(aif->Units(), QString(QChar(0x00BA)));
        EXPECT_TRUE(aif->Grouped());
        EXPECT_FALSE(Find(*file, QStringLiteral("MCS"))->DisplayByDefault());
        EXPECT_TRUE(Find(*file, QStringLiteral("Cohesion"))->Grouped());
    }
    {
        SCOPED_TRACE("one pair");
        // A single pre-shear/shear pair gives type 35 and no Cohesion placeholder at all.
        auto file = ImportForResults(Numbered({preShear(), Traverse3(0, 1.0F), shearTest()}, 0));
        EXPECT_EQ(file->AnalysisTypeID(), 35);
        EXPECT_EQ(Find(*file, QStringLiteral("Cohesion")), nullptr);
    }
    {
        SCOPED_TRACE("wall friction");
        // Steps of types 20 and 22 in a type-32 file give type 34 and the two grouped results WFA
        // and WFA(O).
        auto file = ImportForResults(Numbered({Traverse3(20, 1.0F), Traverse3(22, 1.0F)}, 32));
        EXPECT_EQ(file->AnalysisTypeID(), 34);
        QStringList names;
        for (const auto& eqn : file->EquationList()) {
            if (eqn->Grouped())
                names.append(eqn->EquName_Current());
        }
        EXPECT_EQ(names, (QStringList{"WFA", "WFA(O)"}));
    }
    struct Case
    {
        const char* what;
        qint32 programType;
        QList<qint16> types;
        const char* name;
        qint32 code;
        qint32 readsStep; // -1: no result
    };
    // readsStep is the index of the step whose result the derived value must equal exactly, using
    // code 22 for compressibility and 27 for pressure drop. Two type-19 steps in a type-0 file
    // with a "Stiffness" program, and a permeability file with no type-17 step, give no result.
    const Case cases[] = {
        {"three compressibility steps", 64, {19, 19, 19}, "Compressibilty Percent", 22, 2},
        {"compressibility, recorded 0", 0, {19, 19}, "Compressibilty Percent", 22, -1},
        {"permeability by pressure", 128, {17, 17, 16}, "Pressure Drop", 27, 1},
        {"permeability by velocity only", 128, {16, 16}, "Pressure Drop", 27, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<DS> list;
        for (qint16 t : c.types)
            list.append(Traverse3(t, 1.0F));
        DataFileBuilder b = Numbered(list, c.programType);
        // Only the type-0 case gets a test program text.
        if (c.programType == 0)
            b.AppendTestProgram("Info(\"Stiffness\")");
        auto file = ImportForResults(b);
        const auto eqn = Find(*file, QString::fromLatin1(c.name));
        ASSERT_EQ(eqn != nullptr, c.readsStep >= 0);
        if (eqn) {
            float lo = -1.0F;
            float hi = -1.0F;
            // EXPECT_EQ makes this an exact copy of the step's own result, not a recomputation.
            EXPECT_EQ(ValueOf(*eqn), Step(*file, c.readsStep)->YValue(c.code, lo, hi, 0));
            EXPECT_FALSE(eqn->DisplayByDefault());
        }
    }
}

// Aeration files (type 17): which steps the BFE, AE and AR results read, how stored results are
// renamed after the velocity, and the normalised aeration sensitivity (NAS).
TEST(ImportResults, AerationReferencesAndNames)
{
    // Completed steps at 0, 0, 2, 5, 0 mm/s: the second and the fourth are the references.
    auto aerationFile = [](const QList<float>& velocities) {
        QList<DS> list;
        for (qsizetype i = 0; i < velocities.size(); ++i) {
            // Step i has energy 10 + i, so each step's energy differs and every reference can be
            // told apart. The air velocity is both the demand and the user variable text.
            list.append(Traverse3(0, 10.0F + static_cast<float>(i), 0.0F, velocities[i]));
            list.last().UserVarName[0] = QStringLiteral("Air Velocity");
            list.last().UserVarValue[0] = QLocale::c().toString(velocities[i]);
        }
        DataFileBuilder b = Numbered(list, 16);
        // HasAirData is set to -1 in every aeration file here.
        b.header().HasAirData = -1;
        return b;
    };
    struct Case
    {
        const char* what;
        QList<float> velocities;
        QList<std::pair<const char*, const char*>> stored;
        QStringList expected; // derived and renamed names of the aeration family
        bool comma;
    };
    // A stored result that reads a step other than the reference is renamed after its velocity
    // (BFE_3, AE_2, AR_5) and a derived one is added. A BFE over the reference keeps its name.
    // Under a comma locale the name carries the comma, AE_0,5. A stored AR over both references
    // stays the only AR_5 after the rename.
    const Case cases[] = {
        {"no stored results", {0, 0, 2, 5, 0}, {}, {"BFE", "AE_5", "AR_5"}, false},
        {"stored BFE over the reference", {0, 0, 2, 5, 0}, {{"BFE", "E[T2]"}}, {"BFE", "AE_5", "AR_5"}, false},
        {"stored BFE over another step", {0, 0, 2, 5, 0}, {{"BFE", "E[T3]"}}, {"BFE_3", "BFE", "AE_5", "AR_5"}, false},
        {"stored AE at 2 mm/s", {0, 0, 2, 5, 0}, {{"AE", "E[T3]"}}, {"AE_2", "BFE", "AE_5", "AR_5"}, false},
        {"stored AE at 0.5 mm/s, comma", {0, 0, 0.5F, 5, 0}, {{"AE", "E[T3]"}}, {"AE_0,5", "BFE", "AE_5", "AR_5"}, true},
        {"stored AR over 2 and 5", {0, 0, 2, 5, 0}, {{"AR", "E[T3]/E[T4]"}}, {"AR_5", "BFE", "AE_5", "AR_5"}, false},
        // The stored ratio over both references stays the result.
        {"stored AR over the references", {0, 0, 2, 5, 0}, {{"AR", "E[T2]/E[T4]"}}, {"AR_5", "BFE", "AE_5"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The German locale is used only for the comma case. The velocity variables themselves are
        // always written in the C locale.
        test::ScopedLocale locale(c.comma ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        DataFileBuilder b = aerationFile(c.velocities);
        for (const auto& [name, text] : c.stored)
            b.AppendAnalysisMacro(Stored(name, text));
        auto file = ImportForResults(b);
        EXPECT_EQ(file->AnalysisTypeID(), 17);
        QStringList names;
        for (const auto& eqn : file->EquationList()) {
            const QString n = eqn->EquName_Current();
            if (n.startsWith(QStringLiteral("BFE")) || n.startsWith(QStringLiteral("AE")) || n.startsWith(QStringLiteral("AR")))
                names.append(n);
        }
        // The collected names must match, order included. Renamed stored results come before the
        // derived ones.
        EXPECT_EQ(names, c.expected);
        const auto bfe = Find(*file, QStringLiteral("BFE"));
        ASSERT_NE(bfe, nullptr);
        float lo = -1.0F;
        float hi = -1.0F;
        const float unaerated = Step(*file, 1)->YValue(2, lo, hi, 0);
        const float aerated = Step(*file, 3)->YValue(2, lo, hi, 0);
        EXPECT_FLOAT_EQ(ValueOf(*bfe), unaerated);
        const auto ae5 = Find(*file, QStringLiteral("AE_5"));
        ASSERT_NE(ae5, nullptr);
        EXPECT_FLOAT_EQ(ValueOf(*ae5), aerated);
        EXPECT_EQ(ae5->Description(), QStringLiteral("Aerated Energy (Air Flow Rate: 5mm/s)"));
        const auto ar = Find(*file, QStringLiteral("AR_5"));
        ASSERT_NE(ar, nullptr);
        EXPECT_EQ(ar->Description(), QStringLiteral("Aeration Ratio (Air Flow Rate: 5mm/s)"));
        // The ratio unaerated / aerated is checked only when nothing is stored, since a stored AR
        // keeps its own expression.
        if (c.stored.isEmpty()) {
            EXPECT_FLOAT_EQ(ValueOf(*ar), unaerated / aerated);
        }
        // A renamed stored result keeps the description given it here; the
        // standard descriptions fill blanks only.
        if (const auto renamed = Find(*file, QStringLiteral("AE_2"))) {
            EXPECT_EQ(renamed->Description(), QStringLiteral("Aerated Energy (Air Flow Rate: 2mm/s)"));
        }
        // A renamed stored AR stays first in the list, keeps "AR" as its original name, gets the
        // standard description and leaves an "'AR'  ->  'AR_5'" line in the log.
        if (c.stored.size() == 1 && QString::fromLatin1(c.stored[0].first) == QStringLiteral("AR")) {
            EXPECT_EQ(file->EquationList().first()->EquName_Original(), QStringLiteral("AR"));
            EXPECT_EQ(file->EquationList().first()->Description(), QStringLiteral("Aeration Ratio (Air Flow Rate: 5mm/s)"));
            EXPECT_TRUE(file->EqnLog().contains(QStringLiteral("'AR'  ->  'AR_5'"))) << file->EqnLog().toStdString();
        }
    }
    // The normalised aeration sensitivity, worked out by hand: the Test steps'
    // energies relative to the unaerated reference fall by 0.8, 1.3 and 1.1 per
    // mm/s; the largest (1.3) is the result, not the last (1.1). A Test step at
    // 0 mm/s after them (own value 2.4) and a step of another type at the highest
    // velocity (own value 1.9) are left out.
    {
        SCOPED_TRACE("NAS by hand");
        struct Row {
            qint16 type;
            float velocity;
            float scale; // energy relative to the reference
        };
        // Seven steps: two references at 0 mm/s, three aerated Test steps, a Test step back at 0
        // and a Conditioning step at 1 mm/s. Each expected value matches the fall in scale from
        // the step before, divided by the rise in velocity. For step 3 that is (0.8 − 0.475) /
        // (0.5 − 0.25) = 1.3, and for step 5 it is (0.2 − 2.0) / (0 − 0.75) = 2.4.
        const Row rows[] = {{0, 0.0F, 1.0F},  {0, 0.0F, 1.0F},   {0, 0.25F, 0.8F}, {0, 0.5F, 0.475F},
                            {0, 0.75F, 0.2F}, {0, 0.0F, 2.0F},  {1, 1.0F, 0.1F}};
        QList<DS> list;
        for (const Row& r : rows) {
            DS ds = Traverse3(r.type, 1.0F, 0.0F, r.velocity);
            for (auto& sample : ds.Samples) {
                sample[4] *= r.scale;
                sample[5] *= r.scale;
                // Each sample also carries the step's velocity in slot 8, besides the demand and
                // the user variable.
                sample[8] = r.velocity;
            }
            ds.UserVarName[0] = QStringLiteral("Air Velocity");
            ds.UserVarValue[0] = QLocale::c().toString(r.velocity);
            list.append(ds);
        }
        DataFileBuilder b = Numbered(list, 16);
        b.header().HasAirData = -1;
        auto file = ImportForResults(b);
        ASSERT_EQ(file->AnalysisTypeID(), 17);
        // The unaerated reference is the second step, index 1.
        ASSERT_EQ(file->BFEDataSet(), Step(*file, 1));
        const auto nas = Find(*file, QStringLiteral("NAS"));
        ASSERT_NE(nas, nullptr);
        // The energy is not exactly proportional to the scaled force and torque
        // (within 0.1 %): the values are compared to 0.01.
        EXPECT_NEAR(ValueOf(*nas), 1.3F, 0.01F);
        // The steps left out would have been larger.
        float lo = -1.0F;
        float hi = -1.0F;
        // These steps carry the larger or the last values (2.4, 1.9, 1.1), which shows the result
        // of 1.3 is neither the largest overall nor the last.
        EXPECT_NEAR(Step(*file, 5)->YValue(36, lo, hi, 0), 2.4F, 0.01F);
        EXPECT_NEAR(Step(*file, 6)->YValue(36, lo, hi, 0), 1.9F, 0.01F);
        EXPECT_NEAR(Step(*file, 4)->YValue(36, lo, hi, 0), 1.1F, 0.01F);
    }
    // The normalised aeration sensitivity: the largest of the aerated Test steps.
    {
        SCOPED_TRACE("NAS");
        auto file = ImportForResults(aerationFile({0, 0, 2, 5, 0}));
        const auto nas = Find(*file, QStringLiteral("NAS"));
        ASSERT_EQ(file->AnalysisTypeID(), 17);
        ASSERT_NE(nas, nullptr);
        // Steps at 0 mm/s are ignored, whatever their own sensitivity.
        float lo = -1.0F;
        float hi = -1.0F;
        // Only the aerated steps, 2 mm/s and 5 mm/s at indices 2 and 3, compete for the maximum.
        const float largest = std::max(Step(*file, 2)->YValue(36, lo, hi, 0), Step(*file, 3)->YValue(36, lo, hi, 0));
        EXPECT_FLOAT_EQ(ValueOf(*nas), largest);
        EXPECT_EQ(nas->Units(), QStringLiteral("s/mm"));
    }
}

// De-aeration files (type 18) with the cycles variable under its English and German names.
TEST(ImportResults, DeAerationResults)
{
    for (const char* variable : {"De-Aeration Cycles", "Entlüftungszyklen"}) {
        SCOPED_TRACE(variable);
        // "-" marks a step without the variable. Steps 2 to 4 carry 0, 10 and 20 cycles.
        const QStringList cycles = {"-", "-", "0", "10", "20"};
        QList<DS> list;
        for (qsizetype i = 0; i < cycles.size(); ++i) {
            DS ds = Traverse3(0, 10.0F + static_cast<float>(i));
            if (cycles[i] != QStringLiteral("-")) {
                ds.UserVarName[0] = QString::fromUtf8(variable);
                ds.UserVarValue[0] = cycles[i];
            }
            list.append(ds);
        }
        // The test program text names a De-Aeration step.
        DataFileBuilder b = Numbered(list, 16);
        b.AppendTestProgram("Step 5: De-Aeration\r\n");
        auto file = ImportForResults(b);
        EXPECT_EQ(file->AnalysisTypeID(), 18);
        EXPECT_EQ(Names(*file).filter(QStringLiteral("DA")),
                  (QStringList{"DAE_0", "DAE_10", "DAE_20", "DAR_0", "DAR_10", "DAR_20"}));
        float lo = -1.0F;
        float hi = -1.0F;
        // The energy is taken relative to the last step (20 cycles), and the ratio relative to
        // step 1, the last step without a cycles variable.
        const float e0 = Step(*file, 4)->YValue(2, lo, hi, 0);
        // Each step is first imported with energy 10 + i, so every energy here is distinct.
        const float base = Step(*file, 1)->YValue(2, lo, hi, 0);
        for (qint32 i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const float e = Step(*file, i)->YValue(2, lo, hi, 0);
            // EXPECT_EQ compares the floats exactly, so the code must divide first and then
            // multiply by 100, as written here.
            EXPECT_EQ(Step(*file, i)->DeAerationEnergy(), e / e0 * 100.0F);
            EXPECT_EQ(Step(*file, i)->DeAerationRatio(), e / base * 100.0F);
        }
        const auto dae = Find(*file, QStringLiteral("DAE_10"));
        EXPECT_FALSE(dae->DisplayByDefault());
        EXPECT_EQ(dae->Description(), QStringLiteral("De-Aeration Energy (De-Aeration Cycles: 10)"));
        EXPECT_TRUE(Find(*file, QStringLiteral("DAR_10"))->DisplayByDefault());
    }
}

TEST(ImportResults, SampleAerationFileEndsAsAerationTest)
{
    // Only the sample named aeration.tzb is checked. The other samples are skipped.
    for (const test::SampleFile& sample : test::SampleFiles()) {
        if (sample.FileName != QStringLiteral("aeration.tzb"))
            continue;
        auto file = ImportForResults(sample.Builder);
        EXPECT_EQ(file->AnalysisTypeID(), 17);
    }
}

// The 86 ml corrections are applied in memory at import, and the program name is taken from the
// program's EnvTitle line. Exporting after an edit must not write those corrections back: only the
// edited material may differ.
TEST(ImportResults, Corrections86mlAndProgramPath)
{
    test::ScopedLocale c(QLocale::c());
    DataFileBuilder b = Numbered({Traverse3(0, 1.0F), Traverse3(0, 1.0F)}, 16);
    b.header().SplitMass = 42.5F;
    b.header().ProgramNameFull = QString();
    // The vessel split volume is recorded as 86 and is expected to read back as 85 after import.
    b.vessel().SplitVolume = 86.0F;
    // Only the entry whose text reads "... (Vessel 86ml)" is rewritten, its value becoming 42.5 /
    // 85. The bare "86ml)" entry is left alone.
    DataFileBuilder::TestInformation info;
    info.Text = QStringLiteral("Split bulk density (Vessel 86ml)");
    info.Value = 0.494F;
    DataFileBuilder::TestInformation shortInfo;
    shortInfo.Text = QStringLiteral("86ml)");
    b.AppendTestInformation(info).AppendTestInformation(shortInfo);
    // Of these events, only "Vessel Volume: 86.00 ml" and the last "Bulk Density" line are
    // rewritten. The last one becomes 42.5 / 85 with three decimals. The first density line and
    // "86.00 ml vessel" stay as written.
    b.AppendTestEvent(MakeEvent(1, 45001.0, "Bulk Density: 0.49"))
        .AppendTestEvent(MakeEvent(1, 45001.0, "86.00 ml vessel"))
        .AppendTestEvent(MakeEvent(1, 45001.0, "Vessel Volume: 86.00 ml"))
        .AppendTestEvent(MakeEvent(1, 45001.0, "Bulk Density: 0.52"));
    // The program name becomes the file name after the path on the EnvTitle line, "Aeration
    // 1.tzs".
    b.AppendTestProgram("Title\r\nEnvTitle = C:\\Programs\\Aeration 1.tzs\r\nEnd");
    auto file = ImportForResults(b);
    EXPECT_EQ(file->TestInformationList()[0].Text, QStringLiteral("Split bulk density (Vessel 85ml)"));
    EXPECT_EQ(file->TestInformationList()[0].Value, 42.5F / 85.0F);
    EXPECT_EQ(file->TestInformationList()[1].Text.trimmed(), QStringLiteral("86ml)"));
    EXPECT_EQ(file->TestEvent_EventNotes(0).trimmed(), QStringLiteral("Bulk Density: 0.49"));
    EXPECT_EQ(file->TestEvent_EventNotes(1).trimmed(), QStringLiteral("86.00 ml vessel"));
    EXPECT_EQ(file->TestEvent_EventNotes(2).trimmed(), QStringLiteral("Vessel Volume: 85.00 ml"));
    // The new density text is built with FormatWithDecimals in the C locale set at the top of the
    // test.
    EXPECT_EQ(file->TestEvent_EventNotes(3), QStringLiteral("Bulk Density: ") + FormatWithDecimals(42.5F / 85.0F, 3));
    EXPECT_EQ(file->VesselSplitVolume_Initial(), 85.0F);
    EXPECT_EQ(file->ProgramNameFull(), QStringLiteral("Aeration 1.tzs"));

    // No EnvTitle line: "[UNKNOWN]".
    DataFileBuilder none = Numbered({Traverse3(0, 1.0F)}, 16);
    // With no header program name and no EnvTitle line, the name read back is "[UNKNOWN]".
    none.header().ProgramNameFull = QString();
    none.AppendTestProgram("Title\r\nEnd");
    EXPECT_EQ(ImportForResults(none)->ProgramNameFull(), QStringLiteral("[UNKNOWN]"));

    // The header writer leaves the corrected fields as the instrument wrote them.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.tzb"));
    ASSERT_TRUE(b.WriteTo(path));
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray original = before.readAll();
    before.close();
    // Only the material is changed, through a copy of the front that is set back on the file.
    DataFileFront front = file->Front();
    front.Header.Material = QStringLiteral("Edited material");
    file->Front(front);
    QString message;
    ASSERT_TRUE(file->IO_ExportFile(path, message)) << message.toStdString();
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    const QByteArray written = after.readAll();
    // The same size and only some bytes different show that the export rewrote fields in place.
    ASSERT_EQ(written.size(), original.size());
    EXPECT_NE(written, original);
    // Only the material differs.
    auto reread = std::make_unique<clsDataFile>();
    clsBinCursor cursor(written);
    // Only the header is read again, which is enough to see the split volume and program name as
    // stored.
    ASSERT_TRUE(reread->IO_ImportFileHeader(cursor, path, message)) << message.toStdString();
    EXPECT_EQ(reread->Material(), QStringLiteral("Edited material"));
    // The stored file still says 86 and an empty program name, so the import's corrections live
    // only in memory.
    EXPECT_EQ(reread->VesselSplitVolume_Initial(), 86.0F);
    EXPECT_EQ(reread->ProgramNameFull(), QString());
    qint32 differing = 0;
    for (qsizetype i = 0; i < written.size(); ++i)
        differing += written[i] != original[i] ? 1 : 0;
    EXPECT_GT(differing, 0);
    // At most 32 bytes may differ, taken here as the width of the material field.
    EXPECT_LE(differing, 32); // the material field alone
}

// Stored results with a blank description get the standard description. A blank unit is filled as
// well (SE gets mJ/g), while a unit already given, like Cohesion's Pa, is kept. The tapped and
// direct-pressure descriptions carry the number from the name. CE gets neither a description nor a
// unit.
TEST(ImportResults, StandardDescriptionsFillBlanksOnly)
{
    DataFileBuilder b = Numbered({Traverse3(0, 1.0F), Traverse3(0, 1.0F)}, 16);
    b.AppendAnalysisMacro(Stored("SE", "2"))
        .AppendAnalysisMacro(Stored("Cohesion", "2", "Pa"))
        .AppendAnalysisMacro(Stored("CEtap50", "3"))
        .AppendAnalysisMacro(Stored("CEdp15", "3"))
        .AppendAnalysisMacro(Stored("CE", "3"));
    auto file = ImportForResults(b);
    struct Expect
    {
        const char* name;
        const char* description;
        const char* units;
    };
    // CE expects an empty description and empty units.
    const Expect expected[] = {
        {"SE", "Specific Energy", "mJ/g"},
        {"Cohesion", "Cohesion", "Pa"},
        {"CEtap50", "Consolidated Energy (Tapped: 50 Taps)", "mJ"},
        {"CEdp15", "Consolidated Energy (Direct Pressure: 15)", "mJ"},
        {"CE", "", ""},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        const auto eqn = Find(*file, QString::fromLatin1(e.name));
        ASSERT_NE(eqn, nullptr);
        EXPECT_EQ(eqn->Description(), QString::fromLatin1(e.description));
        EXPECT_EQ(eqn->Units(), QString::fromLatin1(e.units));
    }
    // Each change is in the equation log.
    EXPECT_TRUE(file->EqnLog().contains(QStringLiteral("Consolidated Energy (Tapped: 50 Taps)")));
    EXPECT_TRUE(file->EqnLog().contains(QStringLiteral("mJ/g")));
}

TEST(ImportResults, StepsRunInOrderAndTheGate)
{
    // The fifteen import steps in the order ImportAnalysisStepsRun must report them.
    const QStringList all = {"Correct86mlVessel",
                             "FillMissingProgramPath",
                             "CheckWallFriction",
                             "LinkDataSets",
                             "DetermineAnalysisType",
                             "ImportAnalysis_SplitHeight",
                             "ImportAnalysis_Shear",
                             "ImportAnalysis_SpecificEnergy",
                             "ImportAnalysis_BulkDensity",
                             "ImportAnalysis_NormalisedAeration",
                             "ImportAnalysis_Compressibility",
                             "ImportAnalysis_PressureDrop",
                             "ImportAnalysis_Aeration",
                             "FillStandardEquationDescriptions",
                             "AssignAutoImport"};
    // A session load of file version 2 skips ImportAnalysis_Aeration and
    // FillStandardEquationDescriptions and runs the other thirteen.
    QStringList gated = all;
    gated.removeAll(QStringLiteral("ImportAnalysis_Aeration"));
    gated.removeAll(QStringLiteral("FillStandardEquationDescriptions"));
    struct Case
    {
        const char* what;
        bool importing;
        qint32 version;
        bool gatedRun;
    };
    // gatedRun true means all fifteen steps are expected; only a session file of version 2 expects
    // fewer.
    const Case cases[] = {
        {"outside a session load", false, 0, true},
        {"session file version 2", true, 2, false},
        {"session file version 3", true, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The session flags are set for this case only and are cleared when state goes out of
        // scope at the end of each iteration.
        SessionState state(c.importing, c.version);
        DataFileBuilder b = Numbered({Traverse3(0, 1.0F), Traverse3(0, 1.0F)}, 16);
        b.AppendAnalysisMacro(Stored("SE", "2"));
        b.AppendTestProgram("de-aeration\r\n");
        auto file = ImportForResults(b);
        // When all steps run, the "de-aeration" program text gives type 18 and the stored SE gets
        // its description. When the two are skipped, the type stays 16 and the description stays
        // blank.
        EXPECT_EQ(file->ImportAnalysisStepsRun(), c.gatedRun ? all : gated);
        EXPECT_EQ(file->AnalysisTypeID(), c.gatedRun ? 18 : 16);
        EXPECT_EQ(Find(*file, QStringLiteral("SE"))->Description().isEmpty(), !c.gatedRun);
    }
}

// Runs every sample file through the dump helper in the C locale and compares the whole text with
// the expected file.
TEST(ImportResults, DumpOfTheSampleFilesMatchesTheExpectedText)
{
    // The names, values, units, descriptions, flags and log texts of every
    // derived result of every sample file, as the dump program prints them.
    test::ScopedLocale c(QLocale::c());
    QString dump;
    for (const test::SampleFile& sample : test::SampleFiles()) {
        auto file = ImportForResults(sample.Builder, sample.FileName);
        // Each sample's dump is preceded by a "== name" line, so a difference shows which sample
        // it belongs to.
        dump += QStringLiteral("== ") + sample.FileName + QLatin1Char('\n') + test::DumpImportResults(*file);
    }
    // The expected text is read as UTF-8 and compared as one string, so any change in a name,
    // value, flag or log line fails the test.
    QFile expected(QStringLiteral(SORVALA_TEST_DATA_DIR "/datafile/expected/import-results-dump.txt"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << expected.fileName().toStdString();
    EXPECT_EQ(dump.toStdString(), QString::fromUtf8(expected.readAll()).toStdString());
}
