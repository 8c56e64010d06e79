// Test steps: timing, automatic use, links, ranges, variables, notes and warnings.
#include "foundation/clsStringList.h"
#include "foundation/modTitleWithUnits.h"
#include "foundation/modUnitsOptions.h"
#include "platform/LiveObjectCounter.h"

#include "DataFileTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace sorvala;
using test::DataFileBuilder;
using test::HandStep;
using test::ReadBuilt;
using test::Step;
using DS = DataFileBuilder::DataSet;

namespace {

// A file of a version code holding hand-made steps, linked in order.
struct HandFile
{
    // Steps get only the raw pointer from file.get() in Add, so this shared_ptr is what keeps the
    // file alive while the test uses its steps.
    std::shared_ptr<clsDataFile> file = std::make_shared<clsDataFile>();

    // Only the version code and the two diameters are set; every other part of the front keeps its
    // default, and Front() installs it before any step is added.
    explicit HandFile(qint32 code, float vesselDiameter = 50.0F, float bladeDiameter = 48.0F)
    {
        DataFileFront front;
        front.Preamble.DataFileVersion = code;
        front.Vessel.Diameter = vesselDiameter;
        front.Blade.Diameter = bladeDiameter;
        file->Front(front);
    }

    // Sets the step's back pointer before appending it, then returns the same step so the caller
    // keeps a handle for its assertions.
    std::shared_ptr<clsDataSet> Add(const std::shared_ptr<clsDataSet>& ds)
    {
        ds->DataFile(file.get());
        file->AddDataSet(ds);
        return ds;
    }

    std::shared_ptr<clsDataSet> Add(qint16 type, qint16 autoImportFlag = 0, qint16 direction = 0)
    {
        auto ds = std::make_shared<clsDataSet>();
        DataSetHeader h;
        h.DSType = type;
        h.AutoImportFlag = autoImportFlag;
        h.DirectionCarriage = direction;
        ds->Header(h);
        return Add(ds);
    }
};

} // namespace

// TimerData returns the last test-time sample as it is, while the corrected end adds that sample,
// rounded half to even, to the start: 12.5 gives 12, 13.5 gives 14 and 0.5 gives 0.
TEST(clsDataSet, TimerDataAndTheCorrectedEndRoundHalvesToEven)
{
    struct Case { float lastSeconds; qint64 added; };
    const Case cases[] = {{12.4F, 12}, {12.5F, 12}, {13.5F, 14}, {0.5F, 0}, {1.5F, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastSeconds);
        auto ds = HandStep(0, {{0.0F, c.lastSeconds / 2, c.lastSeconds}}, {0});
        DataSetHeader h = ds->Header();
        // A fixed UTC start makes the expected end an exact addSecs of it, whatever the local time
        // zone.
        h.StartDate = QDateTime(QDate(2023, 3, 15), QTime(10, 30), Qt::UTC);
        ds->Header(h);
        EXPECT_EQ(ds->TimerData(), c.lastSeconds);
        EXPECT_EQ(ds->EndDateCorrected(), h.StartDate.addSecs(c.added));
    }
}

TEST(clsDataSet, ATestTimeBeyondAnyDateGivesNoCorrectedEnd)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Each list is one test-time channel: a last time of 4e33 s, a span across nearly the whole
    // float range, infinity, and a NaN first sample; each case expects an invalid QDateTime rather
    // than an overflowed one.
    for (const QList<float>& times : QList<QList<float>>{{0.0F, 4.0e33F}, {-3.0e38F, 3.0e38F}, {0.0F, inf},
                                                        {std::nanf(""), 1.0F}}) {
        SCOPED_TRACE(times[1]);
        auto ds = HandStep(0, {times}, {0});
        DataSetHeader h = ds->Header();
        h.StartDate = QDateTime(QDate(2023, 3, 15), QTime(10, 30), Qt::UTC);
        ds->Header(h);
        EXPECT_FALSE(ds->EndDateCorrected().isValid());
    }
}

TEST(clsDataSet, HeightsInWholeMillimetres)
{
    // Heights are stored in metres: 0.0204 m is 20.4 mm and rounds to 20, and 0.0596 m is 59.6 mm
    // and rounds to 60; the middle sample is neither extreme.
    auto ds = HandStep(0, {{0.0596F, 0.0204F, 0.0405F}}, {3});
    EXPECT_EQ(ds->HeightMin_mm(), 20.0F);
    EXPECT_EQ(ds->HeightMax_mm(), 60.0F);
    auto halves = HandStep(0, {{0.0205F, 0.0225F}}, {3});
    EXPECT_EQ(halves->HeightMin_mm(), 20.0F); // 20.5 rounds to even
    EXPECT_EQ(halves->HeightMax_mm(), 22.0F); // 22.5 too
}

TEST(clsDataSet, AutomaticUseByVersionAnalysisTypeAndStep)
{
    // Fields: file version code, the file's analysis type, the step's type, its stored
    // automatic-use flag, and the type of a step placed after the following type-3 step, or -1 for
    // none.
    struct Case { qint32 code; qint32 analysis; qint16 type; qint16 flag; qint16 afterNext; bool expected; };
    // A type-6 step in a version-21 file is used only when the step after next is type 8, not 7 or
    // missing; with analysis 33 or 35 the answer for a type-14 step depends on version and flag,
    // as in version 26 where flag -1 gives true and flag 0 false.
    const Case cases[] = {
        {13, 0, 4, 0, -1, true},   {13, 0, 19, 0, -1, true},
        {14, 0, 0, 0, -1, true},   {18, 0, 8, 0, -1, true},   {22, 0, 13, 0, -1, true},
        {20, 0, 1, -1, -1, false}, {20, 0, 19, -1, -1, false},
        {21, 0, 6, 0, 8, true},    {21, 0, 6, 0, 7, false},   {21, 0, 6, 0, -1, false},
        {23, 0, 0, 0, -1, true},   {23, 0, 14, 0, -1, true},  {23, 0, 13, -1, -1, false},
        {23, 0, 4, -1, -1, false}, {23, 0, 12, 0, 14, true},  {23, 0, 12, -1, 13, false},
        {23, 0, 19, -1, -1, true}, {23, 0, 19, 0, -1, false},
        {26, 0, 4, -1, -1, false}, {26, 0, 0, 0, -1, true},   {26, 0, 5, -1, -1, true},
        {26, 0, 5, 0, -1, false},  {31, 0, 12, -1, -1, true}, {31, 0, 2, -1, -1, false},
        // Shear-cell files use only shear tests, and only when the version allows.
        {26, 33, 14, -1, -1, true}, {26, 33, 14, 0, -1, false}, {26, 35, 12, -1, -1, false},
        {26, 33, 0, 0, -1, false},  {18, 35, 14, 0, -1, true},  {18, 33, 22, 0, -1, false},
        {31, 33, 22, -1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("code %1 analysis %2 type %3 flag %4 after next %5")
                         .arg(c.code).arg(c.analysis).arg(c.type).arg(c.flag).arg(c.afterNext).toStdString());
        HandFile f(c.code);
        f.file->AnalysisTypeID(c.analysis);
        // The step under test comes first, so it has a next step (type 3) and, when afterNext is
        // set, a step after that.
        auto ds = f.Add(c.type, c.flag);
        f.Add(3);
        if (c.afterNext >= 0)
            f.Add(c.afterNext);
        // Links are made before the first AutoImport call, because the version-21 cases depend on
        // what the links reach.
        f.file->LinkDataSets();
        EXPECT_EQ(ds->AutoImport(), c.expected);
        // Decided once: a later change of the file does not change the answer.
        f.file->AnalysisTypeID(c.analysis == 33 ? 0 : 33);
        EXPECT_EQ(ds->AutoImport(), c.expected);
    }
    // A type-0 step in a version-26 file would give true (see the case 26, 0, 0, 0), so this false
    // shows that the setter overrides the decision.
    HandFile f(26);
    auto test = f.Add(0);
    test->AutoImport(false);
    EXPECT_FALSE(test->AutoImport());
}

TEST(clsDataSet, TypeChangesKeepThePreviousType)
{
    // PreviousDSType starts at 0, and each setter call moves the current type into it before
    // storing the new one.
    clsDataSet ds;
    ds.DSType(14);
    EXPECT_EQ(ds.DSType(), 14);
    EXPECT_EQ(ds.PreviousDSType(), 0);
    ds.DSType(22);
    EXPECT_EQ(ds.PreviousDSType(), 14);
}

TEST(clsDataSet, LinksPassOverAutoTurnSteps)
{
    // In a version-31 file LinkDataSets leaves the type-2 step out: the type-0 steps on either
    // side become neighbours, and the type-2 step gets neither link.
    HandFile f(31);
    auto a = f.Add(0);
    auto turn = f.Add(2);
    auto b = f.Add(0);
    auto c = f.Add(8);
    auto d = f.Add(8);
    auto e = f.Add(14);
    f.file->LinkDataSets();
    EXPECT_EQ(a->DSNext(), b);
    EXPECT_EQ(b->DSPrev(), a);
    EXPECT_FALSE(turn->DSPrev());
    EXPECT_FALSE(turn->DSNext());
    EXPECT_FALSE(a->DSPrev());

    std::shared_ptr<clsDataSet> found;
    // Starts at -1 so the failed search below can be seen to leave it unchanged.
    qint32 walked = -1;
    EXPECT_FALSE(a->DSPrevType(0, found, walked));
    EXPECT_EQ(walked, -1);
    EXPECT_TRUE(b->DSPrevType(0, found, walked));
    EXPECT_EQ(found, a);
    EXPECT_EQ(walked, 1);
    // From e the walk goes back over d and c to b, which is three links; the type-2 step is not
    // counted because it is not linked.
    EXPECT_TRUE(e->DSPrevType(0, found, walked));
    EXPECT_EQ(found, b);
    EXPECT_EQ(walked, 3);

    // The time-consolidation seconds come from the earliest hold step.
    DataSetHeader h = c->Header();
    // Flags[4] of a type-8 step holds its consolidation seconds.
    h.Flags[4] = 600.0F;
    c->Header(h);
    h = d->Header();
    h.Flags[4] = 1200.0F;
    d->Header(h);
    float seconds = -1.0F;
    // e is preceded by d (1200) and then c (600); the value comes from c, the first of that run,
    // not from the nearer d.
    EXPECT_TRUE(e->TC_GetTCSeconds(seconds));
    EXPECT_EQ(seconds, 600.0F);
    seconds = -1.0F;
    // b has no type-8 step before it, so the call fails and leaves the argument as it was.
    EXPECT_FALSE(b->TC_GetTCSeconds(seconds));
    EXPECT_EQ(seconds, -1.0F);

    // Letting go breaks every link.
    f.file->Destroy();
    EXPECT_FALSE(b->DSPrev());
    EXPECT_EQ(b->DataFile(), nullptr);
    EXPECT_FALSE(b->DataStream(0));
}

TEST(clsDataSet, FirstHeightWithForce)
{
    auto ds = HandStep(0, {{0.0F, 0.02F, 0.0399F, 0.04F, 0.5F}, {0.090F, 0.089F, 0.088F, 0.0875F, 0.087F}}, {4, 3});
    float height = -1.0F;
    EXPECT_EQ(ds->FirstForceDataIndex(), -1);
    // FirstForceDataIndex stays -1 until FirstHeight_mm searches; the search stops at a force of
    // 0.04 N (index 3, since 0.0399 N at index 2 is not enough) and returns that height times
    // 1000.
    EXPECT_TRUE(ds->FirstHeight_mm(height));
    EXPECT_EQ(ds->FirstForceDataIndex(), 3);
    EXPECT_EQ(height, 0.0875F * 1000.0F);

    // Force tops out at 0.039 N, so no sample qualifies: the call returns false, and both height
    // and the index keep -1.
    auto never = HandStep(0, {{0.0F, 0.039F}, {0.09F, 0.08F}}, {4, 3});
    height = -1.0F;
    EXPECT_FALSE(never->FirstHeight_mm(height));
    EXPECT_EQ(height, -1.0F);
    EXPECT_EQ(never->FirstForceDataIndex(), -1);
}

TEST(clsDataSet, CompletedTraverseByVesselSize)
{
    struct Case { float vessel; qint16 type; float fromMm; float toMm; bool expected; };
    // The travel between first and last height decides: 60 mm down in a 50 mm vessel and 60.4 mm
    // up in a 62 mm one are not enough, while 61 and 60.6 mm are; in a 25 mm vessel 30 mm is not
    // and 31 mm is; the 35 mm vessel, and types 8 and 14, count as completed with 1 mm or no
    // travel.
    const Case cases[] = {
        {50, 0, 80, 20, false}, {50, 0, 81, 20, true}, {62, 1, 20, 80.4F, false}, {62, 1, 20, 80.6F, true},
        {25, 0, 60, 30, false}, {25, 0, 61, 30, true}, {35, 0, 50, 49, true},   {50, 8, 50, 49, true},
        {50, 14, 20, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 mm type %2 %3 to %4").arg(c.vessel).arg(c.type).arg(c.fromMm).arg(c.toMm).toStdString());
        HandFile f(31, c.vessel);
        // Millimetres are divided by 1000 because heights are stored in metres.
        auto ds = f.Add(HandStep(c.type, {{c.fromMm / 1000.0F, 0.05F, c.toMm / 1000.0F}}, {3}));
        EXPECT_EQ(ds->Completed(), c.expected);
    }
}

TEST(clsDataSet, NormalStressOfThePreShear)
{
    // 9 kPa on a 24 mm shear head: 4.07 N.
    EXPECT_NEAR(clsDataSet::NormalStressFromForce(4.0715F, 12.0F, 0.0F), 9.0F, 0.001F);
    // A zero radius gives 0 instead of a division by a zero area.
    EXPECT_EQ(clsDataSet::NormalStressFromForce(5.0F, 0.0F, 0.0F), 0.0F);

    // The 24 mm blade is the shear head here: 4.0715 N over pi times 12 squared (452.4 mm²) is
    // 0.0090 N/mm², the 9 kPa of the first check.
    HandFile f(31, 25.0F, 24.0F);
    auto pre = f.Add(12);
    DataSetHeader h = pre->Header();
    // Flags[6] of the type-12 pre-shear step carries its force.
    h.Flags[6] = 4.0715F;
    pre->Header(h);
    auto shear = f.Add(14);
    auto other = f.Add(0);
    const float expected = clsDataSet::NormalStressFromForce(4.0715F, 12.0F, 0.0F);
    // The type-12 step uses its own force, the type-14 step gets a value only through the step set
    // with SCPreShear, and the type-0 step gives 0.
    EXPECT_EQ(pre->SC_PCNormalStress(), expected);
    EXPECT_EQ(shear->SC_PCNormalStress(), 0.0F); // no pre-shear yet
    shear->SCPreShear(pre);
    EXPECT_EQ(shear->SC_PCNormalStress(), expected);
    EXPECT_EQ(other->SC_PCNormalStress(), 0.0F);
}

TEST(clsDataSet, UserVariablesByNameNameWithUnitsOrValue)
{
    DS d = DS::Traverse(0, 4, 60, 20);
    d.UserVarName = {QStringLiteral("Batch"), QStringLiteral("Speed"), QStringLiteral("Mark")};
    d.UserVarUnits = {QString(), QStringLiteral("mm/s"), QString()};
    d.UserVarValue = {QStringLiteral("B-12"), QStringLiteral("100"), QStringLiteral("bfe")};
    DataFileBuilder b(31);
    b.AppendDataSet(d);
    const auto dsFile = ReadBuilt(b);
    auto ds = Step(*dsFile, 0);
    ASSERT_EQ(ds->DSUserVariable_Count(), 3);
    QString value;
    QString units;
    // Name lookup ignores letter case, so "batch" finds "Batch".
    EXPECT_TRUE(ds->GetDSVariable(QStringLiteral("batch"), value, units));
    EXPECT_EQ(value, QStringLiteral("B-12"));
    // A name with units attached matches name and units together, again ignoring case, and hands
    // back the stored units.
    EXPECT_TRUE(ds->GetDSVariable(TitleWithUnits(QStringLiteral("SPEED"), QStringLiteral("mm/s")), value, units));
    EXPECT_EQ(value, QStringLiteral("100"));
    EXPECT_EQ(units, QStringLiteral("mm/s"));
    value = QStringLiteral("kept");
    EXPECT_FALSE(ds->GetDSVariable(QStringLiteral("Missing"), value, units));
    EXPECT_EQ(value, QStringLiteral("kept"));
    // Lookup by value also ignores case and returns the stored spelling "bfe".
    EXPECT_TRUE(ds->GetDSVariable_ByValue(QStringLiteral("BFE"), value, units));
    EXPECT_EQ(value, QStringLiteral("bfe"));
    // Slots are numbered 0 to 5, so 6 is past the end and throws.
    EXPECT_THROW(ds->DSUserVariable_Name(6), std::out_of_range);

    // A count larger than the slots reads the six slots only.
    DataSetHeader h = ds->Header();
    h.UserVariableCount = 99;
    ds->Header(h);
    EXPECT_EQ(ds->DSUserVariable_Count(), 6);
}

TEST(clsDataSet, NotesAndWarnings)
{
    HandFile f(31);
    auto ds = f.Add(0);
    ds->AddNote(QStringLiteral("first"));
    ds->AddNote(QStringLiteral("second"));
    // Notes are kept in the order they were added and joined with CRLF.
    EXPECT_EQ(ds->DSNote(false), QStringLiteral("first\r\nsecond"));

    auto plain = f.Add(0);
    DataSetHeader h = plain->Header();
    h.UserVariableCount = 2;
    h.UserVarName[0] = QStringLiteral("A");
    h.UserVarValue[0] = QStringLiteral("1");
    h.UserVarName[1] = QStringLiteral("B");
    h.UserVarUnits[1] = QStringLiteral("g");
    h.UserVarValue[1] = QStringLiteral("2");
    plain->Header(h);
    // With true and no notes, the text lists the user variables as "name = value" lines joined by
    // CRLF, and each name takes its units through TitleWithUnits when it has any.
    EXPECT_EQ(plain->DSNote(true), QStringLiteral("A = 1\r\n") + TitleWithUnits(QStringLiteral("B"), QStringLiteral("g"))
                                        + QStringLiteral(" = 2"));

    QString text;
    EXPECT_FALSE(ds->HasImportWarnings(text));
    ds->AddImportWarnings(QStringLiteral("Spike"), QStringLiteral("at 3 s"));
    // A repeated title adds its detail text under the existing entry, so Spike holds two texts
    // with "at 3 s" first.
    ds->AddImportWarnings(QStringLiteral("Spike"), QStringLiteral("at 9 s"));
    EXPECT_EQ(f.file->ImportWarningDataSetsColl().Count(), 1); // a repeated text registers nothing
    ds->AddImportWarnings(QStringLiteral("Drift"), QString());
    ASSERT_EQ(ds->ImportWarnings()->count(), 2);
    EXPECT_EQ(ds->ImportWarnings()->ValCount(0), 2);
    EXPECT_EQ(ds->ImportWarnings()->StrListItem(0)->Str1(), QStringLiteral("at 3 s"));
    EXPECT_EQ(f.file->ImportWarningDataSetsColl().Count(), 2); // each new text registers the step
    // Titles are joined with " | " in the order they first appeared.
    EXPECT_EQ(ds->ImportWarningString(), QStringLiteral("Spike | Drift"));
    text = QStringLiteral("Step 1");
    EXPECT_TRUE(ds->HasImportWarnings(text));
    // HasImportWarnings appends the same " | " list to the caller's text.
    EXPECT_EQ(text, QStringLiteral("Step 1 | Spike | Drift"));
}

TEST(clsDataSet, IdsAreUniqueAmongLiveStepsAndCounted)
{
    const qint32 before = LiveObjectCounts::Count(QStringLiteral("clsDataSet"));
    const qint32 streamsBefore = LiveObjectCounts::Count(QStringLiteral("clsDataStream"));
    {
        clsDataSet a;
        clsDataSet b;
        EXPECT_NE(a.UID(), b.UID());
        EXPECT_EQ(a.UIDStr(), QStringLiteral("RDS_") + QString::number(a.UID()));
        EXPECT_EQ(clsDataSet::FromObjectId(a.UID()), &a);
        EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsDataSet")), before + 2);
        // Each step makes 25 channels when it is constructed, one per type from 0 to 24, so two
        // steps add 50.
        EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsDataStream")), streamsBefore + 50);
    }
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsDataSet")), before);
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsDataStream")), streamsBefore);
}
