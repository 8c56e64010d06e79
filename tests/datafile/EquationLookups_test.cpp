// Finding a file's equations by name, its steps by reference, the file fact of
// an equation, the Rep+VFR test, the test events and the file's tool tip.
#include "datafile/clsDataFileEquations.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modUnitsOptions.h"
#include "datafile/clsEqn.h"

#include "DataFileTestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace sorvala;
using test::DataFileBuilder;
using test::Step;
using DS = DataFileBuilder::DataSet;

namespace {

// Builds the file and imports all of it in one call under a fixed path. It uses EXPECT rather than
// ASSERT, so a failed import is reported with the reader's message but the file is still returned
// and the test goes on.
std::unique_ptr<clsDataFile> Import(const DataFileBuilder& builder)
{
    auto file = std::make_unique<clsDataFile>();
    QString message;
    EXPECT_TRUE(file->IO_ImportFile(builder.Build(), QStringLiteral("/data/run.tzb"), false, message))
        << message.toStdString();
    return file;
}

// Creates or updates an equation through UpdateEquationValue and hands back the equation that call
// writes into its out parameter. Units, the grouped flag and the error flag are passed straight
// through, and the display format is "0.00".
std::shared_ptr<clsEqn> AddEquation(clsDataFile& file, const QString& name, const QVariant& value, const QString& units,
                                    bool grouped = false, bool inError = false)
{
    std::shared_ptr<clsEqn> eqn;
    file.UpdateEquationValue(name, value, units, inError, grouped, QString(), QStringLiteral("0.00"), true, 0, false,
                             eqn, QStringLiteral("test"), false);
    return eqn;
}

// A units style for one scope.
struct UnitsStyle
{
    // Installs a units-display source that always answers the given style. Tests can then see how
    // equation names with units change per style.
    explicit UnitsStyle(qint32 style) { SetUnitsDisplayTypeSource([style] { return style; }); }
    // An empty function is put back on destruction, so the style applies only for the object's
    // lifetime.
    ~UnitsStyle() { SetUnitsDisplayTypeSource({}); }
};

} // namespace

TEST(EquationLookups, GetEqnValueByNameNameWithUnitsAndOriginalName)
{
    clsDataFile file;
    // Two equations named "Flow" and "flow" in that order let the table show that lookups ignore
    // case and that the first equation in the list wins.
    auto se = AddEquation(file, QStringLiteral("SE"), QVariant(4.25F), QStringLiteral("mJ/g"));
    auto flow = AddEquation(file, QStringLiteral("Flow"), QVariant(7.5F), QStringLiteral("mJ"));
    AddEquation(file, QStringLiteral("flow"), QVariant(99.0F), QString()); // later in the list
    auto grouped = AddEquation(file, QStringLiteral("FF"), QVariant(qint16(0)), QString(), true, true);
    auto bad = AddEquation(file, QStringLiteral("Bad"), QStringLiteral("10^50"), QString());

    struct Case
    {
        QString name;
        bool found;
        float value;
        bool grouped;
        bool inError;
    };
    // The -3 in the table is the value the caller started with, so -3 marks a lookup that left the
    // value untouched. For the grouped equation without a series, the value stays -3 even though
    // the lookup succeeds and reports an error. For "Bad", whose value "10^50" is not a finite
    // float, the value becomes 0.
    const Case cases[] = {
        {QStringLiteral("se"), true, 4.25F, false, false},
        {QStringLiteral("SE"), true, 4.25F, false, false},
        {se->EquNameAndUnits().toUpper(), true, 4.25F, false, false},
        {QStringLiteral("FLOW"), true, 7.5F, false, false}, // the first match wins
        {flow->EquNameAndUnits(), true, 7.5F, false, false},
        {QStringLiteral("ff"), true, -3.0F, true, true}, // grouped, no series: value left, in error
        {QStringLiteral("Bad"), true, 0.0F, false, true}, // not a finite number: 0, in error
        {QStringLiteral("Missing"), false, -3.0F, false, false},
        {QString(), false, -3.0F, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A sentinel value that shows whether the lookup wrote to its output at all.
        float value = -3.0F;
        // A sentinel checked only for names that are not found, where the units must stay
        // unchanged.
        QString units = QStringLiteral("unchanged");
        bool isGrouped = false;
        bool inError = false;
        qint32 series = 0;
        EXPECT_EQ(file.GetEqnValue(c.name, value, units, isGrouped, inError, series, true, 16), c.found);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(isGrouped, c.grouped);
        EXPECT_EQ(inError, c.inError);
        EXPECT_EQ(series, 0);
        if (!c.found) {
            EXPECT_EQ(units, QStringLiteral("unchanged"));
        }
    }

    // Renamed: the new name and the original name with units both find it.
    file.Equations().UpdateNameAndDesc(*se, QStringLiteral("Specific"), QStringLiteral("Specific Energy"));
    float value = 0.0F;
    QString units;
    bool isGrouped = false;
    bool inError = false;
    qint32 series = 0;
    // After the rename, the new name and the original name with units both find the equation, but
    // the old short name "SE" no longer does.
    EXPECT_TRUE(file.GetEqnValue(QStringLiteral("specific"), value, units, isGrouped, inError, series, false, 16));
    EXPECT_EQ(value, 4.25F);
    EXPECT_EQ(units, QStringLiteral("mJ/g"));
    EXPECT_TRUE(file.GetEqnValue(se->EquNameAndUnits_Original(), value, units, isGrouped, inError, series, false, 16));
    EXPECT_FALSE(file.GetEqnValue(QStringLiteral("SE"), value, units, isGrouped, inError, series, false, 16));
    // The flags as their creators set them are what is kept.
    EXPECT_TRUE(grouped->Grouped());
    // The stored flag stays false while InError() still reports true, because the value failed to
    // parse. The kept flag and the derived state are separate.
    EXPECT_FALSE(bad->InErrorFlag());
    EXPECT_TRUE(bad->InError());
}

TEST(EquationLookups, NameWithUnitsFollowsTheUnitsStyle)
{
    clsDataFile file;
    auto eqn = AddEquation(file, QStringLiteral("BFE"), QVariant(850.0F), QStringLiteral("mJ"));
    float value = 0.0F;
    QString units;
    bool grouped = false;
    bool inError = false;
    qint32 series = 0;
    const QString before = eqn->EquNameAndUnits();
    ASSERT_TRUE(file.GetEqnValue(before, value, units, grouped, inError, series, false, 16));
    // For each style 1 to 7 the name with units is shown in that style and must find the equation.
    // The scoped style is undone at the end of each pass.
    for (qint32 style = 1; style <= 7; ++style) {
        SCOPED_TRACE(style);
        UnitsStyle scoped(style);
        const QString shown = eqn->EquNameAndUnits();
        value = 0.0F;
        EXPECT_TRUE(file.GetEqnValue(shown, value, units, grouped, inError, series, false, 16));
        EXPECT_EQ(value, 850.0F);
        // Only a style that changes the shown name can make the name from before fail to match.
        // When the two strings are equal, nothing more is checked.
        if (shown != before) {
            EXPECT_FALSE(file.GetEqnValue(before, value, units, grouped, inError, series, false, 16));
        }
    }
    // Units changed on the equation renew its keys.
    eqn->Units(QStringLiteral("J"));
    // Changing the units on the equation itself updates its lookup key, and the lookup then
    // reports the new units.
    EXPECT_TRUE(file.GetEqnValue(eqn->EquNameAndUnits(), value, units, grouped, inError, series, false, 16));
    EXPECT_EQ(units, QStringLiteral("J"));
}

TEST(EquationLookups, StepReferencesAndStepNumbers)
{
    DataFileBuilder b(31);
    // Step types by position are 1, 0, 1, 0, 2, with step numbers 10 to 14. In the table, "C"
    // counts the type-1 steps and "T" counts the type-0 steps, both from 1: C2 is position 2 and
    // T2 is position 3. "X1" and lowercase "c1" both land on position 1. A count past the end,
    // zero, a fraction or a missing or non-numeric count finds nothing.
    const qint16 types[] = {1, 0, 1, 0, 2};
    for (qint16 i = 0; i < 5; ++i) {
        DS ds = DS::Traverse(types[i], 5, 80.0F, 40.0F);
        ds.DSNumber = static_cast<qint16>(10 + i);
        b.AppendDataSet(ds);
    }
    auto file = Import(b);
    struct Case
    {
        const char* reference;
        qint32 step; // 0-based, -1 for none
    };
    const Case cases[] = {{"C2", 2},  {"C1", 0},   {"T1", 1},  {"T2", 3},  {"X1", 1},    {"c1", 1},
                          {"T99", -1}, {"C3", -1}, {"", -1},   {"x", -1},  {"T1.5", -1}, {"T", -1},
                          {"Tx", -1}, {"T0", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // The output starts as a real step, so every failed reference must reset it to null rather
        // than leave it as it was.
        auto dataSet = Step(*file, 4); // something to be cleared
        EXPECT_EQ(file->GetDataSet_EquID(QString::fromLatin1(c.reference), dataSet), c.step >= 0);
        EXPECT_EQ(dataSet, c.step >= 0 ? Step(*file, c.step) : nullptr);
    }
    std::shared_ptr<clsDataSet> dataSet;
    // Step number 13 is the fourth appended step (10 + 3), so this call must return position 3.
    EXPECT_TRUE(file->GetDataSetNumber(0, 13, dataSet));
    EXPECT_EQ(dataSet, Step(*file, 3));
    // The same number with a first argument of 1 fails, and the output is cleared to null.
    EXPECT_FALSE(file->GetDataSetNumber(1, 13, dataSet));
    EXPECT_EQ(dataSet, nullptr);
}

// A file whose user variables are Shift (first) and Humidity (second): an
// equation answers every code the variable picker gives a user variable
// (512 + its place in a list, named by the text) with the file's value of
// that name, as the file's steps answer it for the main graph. A code of
// another family, and a name the file does not hold, answer "(Blank)".
TEST(EquationLookups, EveryUserVariableCodeAnswersAsTheStepsDo)
{
    DataFileBuilder b(31);
    b.AppendDataSet(DS::Traverse(1, 5, 80.0F, 40.0F));
    auto file = Import(b);
    ASSERT_TRUE(file->UserVariable_Add(QStringLiteral("Shift"), QStringLiteral("Night")));
    ASSERT_TRUE(file->UserVariable_Add(QStringLiteral("Humidity"), QStringLiteral("High")));
    const std::shared_ptr<clsEqn> eqn = AddEquation(*file, QStringLiteral("SE"), QVariant(4.25F), QStringLiteral("mJ/g"));
    ASSERT_NE(eqn, nullptr);
    const std::shared_ptr<clsDataSet> step = test::Step(*file, 0);
    ASSERT_NE(step, nullptr);
    struct Case
    {
        qint32 code;
        const char* name;
        const char* expected;
    };
    // Every code from 512 to 639 gives the same answer for the same name, so the code does not
    // pick the variable. The name does, compared without regard to case. The equation and the step
    // must agree on each case.
    const Case cases[] = {
        {512, "Shift", "Night"},
        {512, "Humidity", "High"},
        {513, "Humidity", "High"},   // the picker's second user variable
        {513, "humidity", "High"},   // names compare without regard to case
        {517, "Humidity", "High"},   // the sixth
        {517, "Shift", "Night"},
        {639, "Shift", "Night"},     // the last code a user variable takes
        {513, "Colour", "(Blank)"},  // a name the file does not hold
        {513, "", "(Blank)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(eqn->SeriesID(c.code, name), QString::fromLatin1(c.expected));
        EXPECT_EQ(step->SeriesID(c.code, name), QString::fromLatin1(c.expected));
    }
}

TEST(EquationLookups, RepVfrTest)
{
    struct Case
    {
        qint32 steps;
        const char* program;
        qint32 type;
        bool expected;
    };
    // Only the combination of 69 steps, analysis type 16 and a program name containing "rep+vfr"
    // in any case gives true. One step more or fewer, type 17, or a name with "Rep" alone gives
    // false. Text around the marker, as in the second case, does not matter.
    const Case cases[] = {
        {69, "C:\\Programs\\25mm_1C_Split_Rep+VFR.tzs", 16, true},
        {69, "C:\\Programs\\Sand 25MM_1c_split_REP+vfr v2.tzs", 16, true},
        {68, "C:\\Programs\\25mm_1C_Split_Rep+VFR.tzs", 16, false},
        {70, "C:\\Programs\\25mm_1C_Split_Rep+VFR.tzs", 16, false},
        {69, "C:\\Programs\\25mm_1C_Split_Rep+VFR.tzs", 17, false},
        {69, "C:\\Programs\\25mm_1C_Split_Rep.tzs", 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.steps).arg(QString::fromLatin1(c.program)).arg(c.type).toStdString());
        DataFileBuilder b(31);
        b.header().ProgramNameFull = QString::fromLatin1(c.program);
        for (qint32 i = 0; i < c.steps; ++i) {
            // Steps alternate between types 1 and 0 and are numbered from 1, and each step has
            // only two samples, so the step count is the only thing that varies.
            DS ds = DS::Traverse(i % 2 == 0 ? 1 : 0, 2, 80.0F, 40.0F);
            ds.DSNumber = static_cast<qint16>(i + 1);
            b.AppendDataSet(ds);
        }
        auto file = test::ReadBuilt(b);
        file->AnalysisTypeID(c.type);
        EXPECT_EQ(file->Is_25mm_REP_VFR(), c.expected);
    }
}

TEST(EquationLookups, FileVariableOfAnEquation)
{
    clsDataFile file;
    AddEquation(file, QStringLiteral("SE"), QVariant(4.25F), QStringLiteral("mJ/g"));
    AddEquation(file, QStringLiteral("Marked"), QVariant(2.5F), QString(), false, true);
    AddEquation(file, QStringLiteral("FF"), QVariant(qint16(0)), QString(), true, true);
    struct Case
    {
        const char* name;
        QString text;
        qint32 kind;
        bool grouped;
        bool inError;
    };
    // Code 28 looks up an equation by name with the blanks around it ignored (" se " finds SE). A
    // hit gives kind 2 and the value as SingleToText formats it. An unknown name gives kind 4 and
    // empty text.
    const Case cases[] = {
        {" se ", SingleToText(4.25F), 2, false, false},
        {"Marked", SingleToText(2.5F), 2, false, true},
        {"FF", SingleToText(0.0F), 2, true, true}, // grouped, no series: worked out for none, in error
        {"Unknown", QString(), 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool grouped = false;
        // A flag left set by an earlier file's lookup is not carried over.
        bool inError = true;
        qint32 kind = 0;
        QString text = QStringLiteral("x");
        // The text starts as "x", so an unknown name must clear it rather than leave it unchanged.
        file.DFVariable_Idx(28, QString::fromLatin1(c.name), grouped, kind, inError, 0, text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(grouped, c.grouped);
        EXPECT_EQ(inError, c.inError);
    }
}

TEST(EquationLookups, TestEventsAndTheToolTip)
{
    // English program texts are in force for the whole test, so the tool tip and the event names
    // can be compared as complete strings.
    test::EnglishProgramTexts english;
    DataFileBuilder b(31);
    b.header().ProgramNameFull = QStringLiteral("C:\\Programs\\Stability.tzs");
    b.header().UserName = QStringLiteral("J. Tester");
    b.AppendDataSet(DS::Traverse(0, 5, 80.0F, 40.0F));
    auto quiet = Import(b);
    const QString quietTip = quiet->Description_ToolTip();
    const QStringList quietLines = quietTip.split(QStringLiteral("\r\n"));
    // Without events, the tip has exactly five CRLF-separated lines and no trailing break. The
    // program line shows the name without its folder or its ".tzs" extension.
    ASSERT_EQ(quietLines.size(), 5);
    EXPECT_FALSE(quietTip.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(quietLines[0], QStringLiteral("Instrument:\t") + quiet->InstrumentSerialNumberText()
                                 + QStringLiteral("  (TZ Version: ") + quiet->TZVersionFull() + QStringLiteral(")"));
    EXPECT_EQ(quietLines[1], QStringLiteral("Program:\tStability"));
    EXPECT_EQ(quietLines[2], QStringLiteral("Operator:\tJ. Tester"));
    EXPECT_EQ(quietLines[3], QStringLiteral("Initial Vessel:\t") + quiet->VesselName_Initial());
    EXPECT_EQ(quietLines[4], QStringLiteral("Starting Blade:\t") + quiet->BladeName_Initial());
    EXPECT_EQ(quiet->TestEvent_Count(), 0);

    DataFileBuilder::TestEvent door;
    door.EventType = 0;
    door.Notes = QStringLiteral("  lid  ");
    DataFileBuilder::TestEvent overload;
    overload.EventType = 4;
    overload.DateTime = 45000.5;
    overload.Notes = QStringLiteral("Force above limit");
    // Two events are added to the same builder, so the second import differs from the first only
    // by its events. Its first five lines must therefore match the quiet tip.
    b.AppendTestEvent(door).AppendTestEvent(overload);
    auto file = Import(b);
    ASSERT_EQ(file->TestEvent_Count(), 2);
    EXPECT_EQ(file->TestEvent_EventType(1), 4);
    EXPECT_EQ(file->TestEvent_EventTypeText(0), TestEventName(0));
    EXPECT_EQ(file->TestEvent_EventDataTime(1), OleDateToDateTime(45000.5));
    // The notes as stored keep their trailing blanks (116 characters).
    EXPECT_EQ(file->TestEvent_EventNotes(0).size(), 116);
    EXPECT_TRUE(file->TestEvent_EventNotes(0).startsWith(QStringLiteral("  lid  ")));
    // An index past the last event, or a negative one, throws std::out_of_range instead of
    // returning a default.
    EXPECT_THROW((void)file->TestEvent_EventNotes(2), std::out_of_range);
    EXPECT_THROW((void)file->TestEvent_EventType(-1), std::out_of_range);

    const QStringList lines = file->Description_ToolTip().split(QStringLiteral("\r\n"));
    // With events, the tip gains a blank line, a "Test Events" heading and one line per event, for
    // nine lines in all.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.mid(0, 5), quietLines);
    EXPECT_EQ(lines[5], QString());
    EXPECT_EQ(lines[6], QStringLiteral("Test Events"));
    // The tip trims the padded notes that the accessor keeps at full width, so "  lid  " appears
    // as "lid" after the event name.
    EXPECT_EQ(lines[7], QStringLiteral("Door: Opened\tlid"));
    // Event type 4 appears with its name between "|Red|" markers, unlike the door event on the
    // line before.
    EXPECT_EQ(lines[8], QStringLiteral("|Red|Force Overload|Red|\tForce above limit"));
}
