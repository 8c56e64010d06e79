// The texts a test step gives of itself: list, short-list and parameter
// descriptions, the one-liner, the short description and the data-point tool tip.
#include "DataFileTestSupport.h"

#include "datafile/modDataFileFormat.h"
#include "foundation/modTextLookups.h"
#include "model/clsDataPoint.h"
#include "platform/clsKeyStateTracker.h"
#include "support/ScopedLocale.h"

#include <QSet>

using namespace sorvala;
using test::ScopedLocale;
using test::DataFileBuilder;

namespace {

// A file "ABC.tzb" with one Test step (carriage Down) whose samples give a helix angle of 45 and a tip speed of 100, on a 50 mm blade.
struct StepFixture {
    // Builds a file with layout code 31 and one traverse step, then reads it back, so every case
    // works on a step as the reader produced it. Columns 1 and 2 are set in every sample because
    // TipSpeed and HelixAngle are the maxima of those channels, as the read test checks. The texts
    // therefore show exactly 100 and 45.
    explicit StepFixture(bool airData = false)
    {
        DataFileBuilder b(31);
        b.blade().Diameter = 50.0F;
        // HasAirData decides whether the list and parameter texts gain an air-velocity part; the
        // air fixture of SetPointsAndDirections passes true.
        b.header().HasAirData = airData ? 1 : 0;
        auto ds = DataFileBuilder::DataSet::Traverse(0, 5, 90.0F, 30.0F);
        for (auto& s : ds.Samples) {
            s[1] = 100.0F;
            s[2] = 45.0F;
        }
        // On reading, steps are numbered by type in file order, so the stored type number does not
        // survive; Set writes the number again for each case.
        ds.DSTypeNumber = 2;
        ds.DirectionCarriage = 1;
        b.AppendDataSet(ds);
        // The base name of this path without its extension, ABC, is what the one-liner's "from
        // ABC" and the tool tip's data-file line show.
        file = test::ReadBuilt(b, QStringLiteral("/data/ABC.tzb"));
        step = test::Step(*file, 0);
    }

    // Replaces the step's header fields for one case.
    void Set(qint16 type, qint16 carriage = 1, qint16 number = 2, std::array<float, 8> flags = {},
             float airVelocity = 0.0F, float airPressure = 0.0F)
    {
        // Works on a copy of the header and writes it back whole, so fields not named here, such
        // as the sample mass, keep their values from earlier calls.
        DataSetHeader h = step->Header();
        h.DSType = type;
        h.DirectionCarriage = carriage;
        h.DSTypeNumber = number;
        // All eight flags are overwritten, so a call that passes no flags clears what the previous
        // case set; for example, Set(0, 1, 3) leaves every flag at 0.
        for (size_t i = 0; i < 8; ++i)
            h.Flags[i] = flags[i];
        // The zero defaults clear the air set-points left by the previous case.
        h.AirVelocityDemand = airVelocity;
        h.AirPressureDemand = airPressure;
        step->Header(h);
    }

    // Both pointers are kept because the step's texts draw on its file for the name, the blade
    // diameter and the air-data flag; StepWithoutFile shows what is lost without a file.
    std::shared_ptr<clsDataFile> file;
    std::shared_ptr<clsDataSet> step;
};

// Answers IsKeyDown from a fixed set of keys; the program's own source comes back after.
class FakeKeys : public IKeyState {
public:
    explicit FakeKeys(QSet<qint32> down) : m_Down(std::move(down)) {}
    // Any key not in the set reads as up, so an empty set means no key is held.
    bool IsKeyDown(qint32 key) const override { return m_Down.contains(key); }

private:
    QSet<qint32> m_Down;
};

class ScopedKeys {
public:
    // Installs the fake as the global key-state source for the object's lifetime; the null in the
    // destructor puts the program's own source back.
    explicit ScopedKeys(QSet<qint32> down) { SetKeyStateSource(std::make_shared<FakeKeys>(std::move(down))); }
    ~ScopedKeys() { SetKeyStateSource(nullptr); }
    // Copies are deleted so that only one object resets the source.
    ScopedKeys(const ScopedKeys&) = delete;
    ScopedKeys& operator=(const ScopedKeys&) = delete;
};

// Converts to std::string so that EXPECT_EQ prints both texts readably when they differ.
std::string S(const QString& text) { return text.toStdString(); }

} // namespace

// Every type with the same set-points: Flag3 30, Flag4 2, Flag7 10 N (5.09 kPa on
// the 50 mm blade), air velocity 3 and air pressure 12.5; a file without air data.
TEST(DataSetDescriptions, TablesOverEveryType)
{
    // Program texts are in English for this scope, and the C locale below makes numbers use a
    // point and no grouping, e.g. 5.09 kPa.
    test::EnglishProgramTexts texts;
    ScopedLocale c(QLocale::c());
    StepFixture f;
    struct Case {
        qint16 type;
        const char* list;
        const char* shortList; // nullptr: the same as the list
        const char* parameters;
        const char* code;
        const char* shortDesc;
    };
    // The traverse parameter text comes from the samples, not the flags: 45 and 100 from the
    // fixture's columns, and Down from carriage 1.
    const char* traverseP = "Helix Angle: 45 º,  Tip Speed: 100 mm/s,  Direction: Down";
    // Flag7's 10 N over the blade area π·25² = 1963.495 mm² is 10 / 0.001963495 m² ≈ 5093 Pa,
    // shown as 5.09 kPa; Flag3's 30 gives the rate and Flag4's 2 the carriage speed.
    const char* shearP = "Normal Stress: 5.09 kPa,  Shear Rate: 30 º/min,  Max Carriage: 2 mm/s";
    // Types 7 to 11 show the force in N because 10 N is whole. Types 15 and 23 fall to [Unknown].
    // Only types 16 to 19 have a short list that differs from the list.
    const Case cases[] = {
        {0, "Down Test 2", nullptr, traverseP, "T", "Test 2"},
        {1, "Down Conditioning 2", nullptr, traverseP, "C", "Conditioning 2"},
        {2, "Down Auto-Turn 2", nullptr, traverseP, "AT", "Auto-Turn 2"},
        {3, "Down Manual Test 2", nullptr, traverseP, "Man", "Manual Test 2"},
        {4, "Down Levelling 2", nullptr, traverseP, "Lev", "Levelling 2"},
        {5, "Move", nullptr, "Move", "Mv", "Move 2"},
        {6, "Rotate", nullptr, "Rotate", "Rot", "Rotate at Height 2"},
        {7, "Apply Force (10.0 N)", nullptr, "Normal Stress: 10.0 N,  Helix Angle: 30 º,  Max Carriage: 2 mm/s", "FC",
         "Apply Force 2"},
        {8, "Apply Force (10.0 N)", nullptr, "Normal Stress: 10.0 N,  Helix Angle: 30 º,  Max Carriage: 2 mm/s", "FC",
         "Apply Force 2"},
        {9, "Apply Force (10.0 N)", nullptr, "Normal Stress: 10.0 N,  Rotational Speed: 30 RPM,  Max Carriage: 2 mm/s",
         "FC", "Apply Force 2"},
        {10, "Apply Force (10.0 N)", nullptr, "Normal Stress: 10.0 N,  Helix Angle: 30 º/min,  Max Carriage: 2 mm/s",
         "FC", "Apply Force 2"},
        {11, "Apply Force (10.0 N)", nullptr, "Normal Stress: 10.0 N,  Max Carriage: 2 mm/s,  Zero Torque", "FC",
         "Apply Force 2"},
        {12, "Pre-Shear (5.09 kPa)", nullptr, shearP, "PS", "Pre-Shear 2"},
        {13, "Pre-Shear Zero (5.09 kPa)", nullptr, "Normal Stress: 5.09 kPa,  Max Carriage: 2 mm/s", "PSH",
         "Pre-Shear Hold 2"},
        {14, "Shear Test (5.09 kPa)", nullptr, shearP, "ST", "Shear Test 2"},
        {15, "[Unknown]", nullptr, "[Unknown]", "?", "[Unknown] 2"},
        {16, "Permeability (10.0 N and 12.50 mBar)", "Permeability (10.0 N)",
         "Normal Stress: 10.0 N,  Air Pressure: 12.50 mBar", "Perm", "Permeability, Air Velocity 2"},
        {17, "Permeability (10.0 N and 3.00 mm/s)", "Permeability (10.0 N)",
         "Normal Stress: 10.0 N,  Air Flow Rate: 3.00 mm/s", "Perm", "Permeability, Air Pressure 2"},
        {18, "Permeability (30.00 mBar and 3.00 mm/s)", "Permeability (10.0 N)",
         "Air Pressure: 10.00 mBar,  Air Flow Rate: 3.00 mm/s", "Perm", "Permeability - Force 2"},
        {19, "Compressibility (10.0 N)", "Compressibility (30.00 mBar)",
         "Normal Stress: 5.09 kPa,  Helix Angle: 30 º,  Max Carriage: 2 mm/s", "Comp", "Compressibility 2"},
        {20, "WF Pre-Shear (5.09 kPa)", nullptr, shearP, "PS_WF", "Pre-Shear (WF) 2"},
        {21, "WF Pre-Shear Zero (5.09 kPa)", nullptr, shearP, "PSZ_WF", "Pre-Shear Zero (WF) 2"},
        {22, "WF Shear Test (5.09 kPa)", nullptr, shearP, "ST_WF", "Shear Test (WF) 2"},
        {23, "[Unknown]", nullptr, "[Unknown]", "?", "[Unknown] 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Flag indices are 0-based: index 2 is Flag3 (30), index 3 is Flag4 (2) and index 6 is
        // Flag7 (10 N); air velocity 3 and air pressure 12.5 follow.
        f.Set(c.type, 1, 2, {0, 0, 30, 2, 0, 0, 10, 0}, 3.0F, 12.5F);
        EXPECT_EQ(S(f.step->Description_List()), c.list);
        EXPECT_EQ(S(f.step->Description_ListShort()), c.shortList ? c.shortList : c.list);
        EXPECT_EQ(S(f.step->Description_Parameters()), c.parameters);
        EXPECT_EQ(S(f.step->DSTypeShortText()), c.code);
        EXPECT_EQ(S(f.step->DSShortDesc()), c.shortDesc);
        // The one-liner is the list text, " from " and the file's base name.
        EXPECT_EQ(S(f.step->Description_OneLiner()), std::string(c.list) + " from ABC");
    }
}

// Air text, force or stress, the auto form of stresses, directions, the one-liner.
TEST(DataSetDescriptions, SetPointsAndDirections)
{
    test::EnglishProgramTexts texts;
    ScopedLocale c(QLocale::c());
    StepFixture plain;
    // The second fixture sets HasAirData, which adds the air velocity of 3.00 mm/s to both the
    // list and the parameters.
    StepFixture air(true);
    // 9 kPa and 15 kPa on the 50 mm blade (area 1963.495 mm²) as forces.
    const float area_m2 = static_cast<float>(3.14159265358979 * 0.025 * 0.025);
    // The area above is in m², so a stress in kPa times the area times 1000 gives newtons: 15 ×
    // 0.0019635 × 1000 ≈ 29.45 N, which reads back as 15.0 kPa.
    struct Case {
        const char* name;
        StepFixture* f;
        qint16 type;
        qint16 carriage;
        float flag7;
        const char* list;
        const char* parameters; // nullptr: not checked
    };
    // Carriage 0 reads Up, 1 Down, 2 [Unknown], and 3 gives an empty word. A whole force shows in
    // N; otherwise the stress is shown, e.g. 7.5 N / 0.0019635 m² ≈ 3820 Pa gives 3.82 kPa.
    // Stresses keep three significant figures: 9.00, 15.0 and 0.0500 kPa.
    const Case cases[] = {
        {"no air data", &plain, 0, 1, 0, "Down Test 2", nullptr},
        {"air data", &air, 0, 1, 0, "Down Test 2 (Air Velocity: 3.00 mm/s)",
         "Helix Angle: 45 º,  Tip Speed: 100 mm/s,  Direction: Down,  Air Velocity: 3.00 mm/s"},
        {"rotate with air", &air, 6, 1, 0, "Rotate (Air Velocity: 3.00 mm/s)", "Rotate,  Air Velocity: 3.00 mm/s"},
        {"up", &plain, 0, 0, 0, "Up Test 2", nullptr},
        {"unknown direction", &plain, 0, 2, 0, "[Unknown] Test 2", nullptr},
        {"carriage 3", &plain, 0, 3, 0, " Test 2", nullptr},
        {"whole force, stress not whole", &plain, 7, 1, 10.0F, "Apply Force (10.0 N)", nullptr},
        {"force not whole", &plain, 7, 1, 7.5F, "Apply Force (3.82 kPa)", "Normal Stress: 3.82 kPa,  Helix Angle: 0 º,  Max Carriage: 0 mm/s"},
        {"whole stress", &plain, 7, 1, 15.0F * area_m2 * 1000.0F, "Apply Force (15.0 kPa)", nullptr},
        {"pre-shear 9 kPa", &plain, 12, 1, 9.0F * area_m2 * 1000.0F, "Pre-Shear (9.00 kPa)", nullptr},
        {"pre-shear 15 kPa", &plain, 12, 1, 15.0F * area_m2 * 1000.0F, "Pre-Shear (15.0 kPa)", nullptr},
        {"small stress", &plain, 14, 1, 0.05F * area_m2 * 1000.0F, "Shear Test (0.0500 kPa)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only Flag7 is set and the air pressure is 0, so the force case's parameters show Helix
        // Angle 0 and Max Carriage 0.
        c.f->Set(c.type, c.carriage, 2, {0, 0, 0, 0, 0, 0, c.flag7, 0}, 3.0F, 0.0F);
        EXPECT_EQ(S(c.f->step->Description_List()), c.list);
        if (c.parameters) {
            EXPECT_EQ(S(c.f->step->Description_Parameters()), c.parameters);
        }
    }
    // Type number 3 with every flag cleared: the short description follows the number, and
    // carriage 1 gives the short direction Dn.
    plain.Set(0, 1, 3);
    EXPECT_EQ(S(plain.step->DSShortDesc()), "Test 3");
    EXPECT_EQ(S(plain.step->DirectionCarriageTextShort()), "Dn");
    EXPECT_EQ(S(plain.step->DirectionSpindleText()), "Clockwise");
    EXPECT_EQ(S(plain.step->DirectionSpindleTextShort()), "CW");
    // The angle mark is U+00BA, not the degree sign.
    EXPECT_TRUE(plain.step->Description_Parameters().contains(QChar(0x00BA)));
    EXPECT_FALSE(plain.step->Description_Parameters().contains(QChar(0x00B0)));
}

// German texts and numbers: the grouped two-decimal form, and only the short list
// keeps the English unknown text.
TEST(DataSetDescriptions, GermanTextsAndGroupedNumbers)
{
    test::EnglishProgramTexts texts;
    // English texts are loaded first; this language id and the German locale then switch both the
    // texts and the number format for the rest of the test.
    gCurrentLanguageId = 1031;
    ScopedLocale de(QLocale::German, QLocale::Germany);
    StepFixture f;
    // Type 16 with an air pressure of 1234.5: the German locale groups thousands with a point and
    // uses a decimal comma, giving 1.234,50 where the C locale gives 1234.50.
    f.Set(16, 1, 2, {0, 0, 0, 0, 0, 0, 10, 0}, 0.0F, 1234.5F);
    EXPECT_TRUE(f.step->Description_List().endsWith(QStringLiteral(" 1.234,50 mBar)"))) << S(f.step->Description_List());
    EXPECT_TRUE(f.step->Description_Parameters().endsWith(QStringLiteral(": 1.234,50 mBar")))
        << S(f.step->Description_Parameters());
    // Types 15 and 23 both fall to the unknown text; the list and parameters translate it, but the
    // short list does not.
    for (qint16 type : {qint16(15), qint16(23)}) {
        SCOPED_TRACE(type);
        f.Set(type);
        EXPECT_EQ(S(f.step->Description_List()), "[Unbekannt]");
        EXPECT_EQ(S(f.step->Description_Parameters()), "[Unbekannt]");
        EXPECT_EQ(S(f.step->Description_ListShort()), "[Unknown]");
    }
    f.Set(0, 1, 2);
    // The carriage direction, the type name and the "from" word are all translated in the
    // one-liner.
    EXPECT_EQ(S(f.step->Description_OneLiner()), "Ab Prüfung 2 von ABC");
}

// A step that no file holds describes itself without air text, with a stress of
// 0 and a one-liner that is its list text.
TEST(DataSetDescriptions, StepWithoutFile)
{
    test::EnglishProgramTexts texts;
    ScopedLocale c(QLocale::c());
    // HandStep(12) gives a pre-shear step that belongs to no file, so there is no blade diameter
    // to turn the force into a stress and no file name for the one-liner.
    auto step = test::HandStep(12);
    DataSetHeader h = step->Header();
    // Flag7 holds 10 N, which on the fixture's 50 mm blade would read as 5.09 kPa.
    h.Flags[6] = 10.0F;
    h.DSTypeNumber = 1;
    h.DirectionCarriage = 1;
    step->Header(h);
    EXPECT_EQ(S(step->Description_List()), "Pre-Shear (0 kPa)");
    EXPECT_EQ(S(step->Description_OneLiner()), "Pre-Shear (0 kPa)");
    // Switching to type 0 gives the traverse form, with type number 1 and carriage 1.
    h.DSType = 0;
    step->Header(h);
    EXPECT_EQ(S(step->Description_OneLiner()), "Down Test 1");
    const QString tip = step->Description_ToolTip();
    // With no file, the file-name and date fields stay empty, but their lines and tabs remain.
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Data Point Information\r\nData File:\t\r\nDate Run:\t\r\nType:\t")))
        << S(tip);
}

// The Test step's tool tip byte for byte, and the other type sections.
TEST(DataSetToolTip, TypeSections)
{
    test::EnglishProgramTexts texts;
    ScopedLocale c(QLocale::c());
    // No key is held, so the tool tip ends with the grey hint line instead of the long form.
    ScopedKeys keys({});
    StepFixture f;
    // The height range is in metres and shows as whole millimetres on the energy-range line: 0.020
    // m gives 20 mm.
    f.step->HRange_m_Min(0.020F);
    f.step->HRange_m_Max(0.060F);
    DataSetHeader h = f.step->Header();
    h.SampleMass = 150.0F;
    f.step->Header(h);
    // These header lines are shared by every case; the date uses the same formatter, with argument
    // 3, that the tool tip is expected to use.
    const QString head = QStringLiteral("Data Point Information\r\nData File:\tABC\r\nDate Run:\t")
                         + FormatDateTimeText(f.file->DateTime(), 3) + QStringLiteral("\r\n");
    const QString tail = QStringLiteral("Mass:\t150 g\r\n\r\n|Grey|Press 'M' for more information or 'D' to view "
                                        "Raw Data...|Grey|\t");
    EXPECT_EQ(S(f.step->Description_ToolTip()),
              S(head + QStringLiteral("Type:\tTest Traverse (Down)\r\nControl (Hix/Tip):\t45º @ 100 mm/s\r\n"
                                      "Energy Range:\t20 mm to 60 mm\r\n") + tail));
    // Guards against both sides agreeing on an empty date.
    EXPECT_FALSE(FormatDateTimeText(f.file->DateTime(), 3).isEmpty());

    struct Case {
        const char* name;
        qint16 type;
        std::array<float, 8> flags;
        const char* section; // between the header lines and the mass line
    };
    // Flag1 selects the form within a type. For a move, 1 shows the distance from Flag5 (12.5 mm)
    // and 3 gives no type line. For a rotate, 1 adds Flag3 as RPM and Flag4 as revolutions, while
    // 2 shows only the type line. For the force types, 2 gives a hold force and 1 a hold height
    // with tip speed. Types 15 and 23 add nothing.
    const Case cases[] = {
        {"move, Flag1 3: no type line", 5, {3, 0, 30, 2, 12, 0, 0, 0}, "Control (Hix/Tip):\t30º @ 2 mm/s\r\n"},
        {"move up", 5, {1, 0, 30, 2, 12.5F, 0, 0, 0}, "Type:\tMove up by 12.5 mm\r\nControl (Hix/Tip):\t30º @ 2 mm/s\r\n"},
        {"rotate, RPM and revolutions", 6, {1, 1, 60, 3, 0, 0, 0, 0},
         "Type:\tFixed height rotation (Clockwise)\r\nSpindle Speed:\t60 RPM\r\nRevolutions:\t3 Revs\r\n"},
        {"rotate, other flags", 6, {2, 2, 60, 3, 0, 0, 0, 0}, "Type:\tFixed height rotation (Clockwise)\r\n"},
        {"type 11 hold force", 11, {2, 0, 0, 4, 20, 0, 12, 0},
         "Type:\tApply Force (Zero Torque)\r\nTarget Force:\t12.00 N\r\nCarriage Speed (Max):\t4 mm/s\r\n"
         "Hold Force:\t20 N\r\n"},
        {"type 8 hold force", 8, {2, 0, 5, 4, 20, 0, 12, 0},
         "Type:\tApply Force\r\nTarget Force:\t12.00 N\r\nHelix Angle:\t5º\r\nCarriage Speed (Max):\t4 mm/s\r\n"
         "Hold Force:\t20 s\r\n"},
        {"type 7 hold height", 7, {1, 0, 5, 4, 20, 0, 12, 0},
         "Type:\tApply Force\r\nTarget Force:\t12.00 N\r\nHelix Angle:\t5º\r\nTip Speed (Max):\t4 mm/s\r\n"
         "Hold Height:\t20 s\r\n"},
        {"shear test, hold force", 14, {2, 0, 1.5F, 4, 20, 270, 10, 0},
         "Type:\tShear Cell Test\r\nShear Speed:\t1.50º/min for 270º\r\nCarriage Speed (Max):\t4 mm/s\r\n"
         "Hold Force:\t10.00 N          (5.09 kPa)\r\n"},
        {"permeability, normal force", 16, {0, 0, 0, 0, 0, 0, 10, 0},
         "Type:\tPermeability Test - Measure Air Velocity\r\nControl Normal Force:\t10.00 N          (5.09 kPa)\r\n"
         "Control Air Pressure:\t1234.50 mBar\r\n"},
        {"compressibility, flag1 0", 19, {0, 0, 0, 4, 20, 0, 12, 0},
         "Type:\tCompressibility Test\r\nTarget Force:\t12.00 N\r\nCarriage Speed (Max):\t4 mm/s\r\n"},
        {"type 15", 15, {1, 1, 1, 1, 1, 1, 1, 1}, ""},
        {"type 23", 23, {1, 1, 1, 1, 1, 1, 1, 1}, ""},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // The air pressure of 1234.5 is passed in every case, but only the permeability section
        // shows it, ungrouped under the C locale.
        f.Set(cs.type, 1, 2, cs.flags, 0.0F, 1234.5F);
        // The mass is set again after Set so that every case ends with the same mass line and
        // tail.
        DataSetHeader hh = f.step->Header();
        hh.SampleMass = 150.0F;
        f.step->Header(hh);
        // The whole text is compared, so the section must sit exactly between the date line and
        // the mass line.
        EXPECT_EQ(S(f.step->Description_ToolTip()), S(head + QString::fromUtf8(cs.section) + tail));
    }
}

// Holding M appends the file's tool tip and the step's variables as stored.
TEST(DataSetToolTip, LongFormWhileMIsHeld)
{
    test::EnglishProgramTexts texts;
    ScopedLocale c(QLocale::c());
    StepFixture f;
    // The file's own tool tip is taken first; the non-empty check keeps the endsWith tests below
    // from passing trivially.
    const QString fileTip = f.file->Description_ToolTip();
    ASSERT_FALSE(fileTip.isEmpty());
    {
        // This key set is held only inside the block; leaving the block restores the program's
        // source before another key is tried.
        ScopedKeys keys({77});
        f.Set(0);
        const QString tip = f.step->Description_ToolTip();
        // In the long form, the hint line gives way to a File Information heading followed by the
        // file's tool tip.
        EXPECT_TRUE(tip.endsWith(QStringLiteral("Mass:\t0 g\r\n\r\nFile Information\r\n") + fileTip)) << S(tip);
        EXPECT_FALSE(tip.contains(QStringLiteral("|Grey|")));

        DataSetHeader h = f.step->Header();
        // Names, units and values are stored padded to 32, 16 and 32 characters.
        h.UserVariableCount = 2;
        h.UserVarName[0] = PadText(QStringLiteral("Moisture"), 32);
        h.UserVarUnits[0] = PadText(QStringLiteral("%"), 16);
        h.UserVarValue[0] = PadText(QStringLiteral("  12.345  "), 32);
        h.UserVarName[1] = PadText(QStringLiteral("Lot"), 32);
        h.UserVarUnits[1] = PadText(QString(), 16);
        h.UserVarValue[1] = PadText(QStringLiteral(" A-7 "), 32);
        f.step->Header(h);
        // Names and units appear as stored, padding included. Values are trimmed, a number is
        // shortened to three significant figures (12.345 gives 12.3), and a space separates each
        // value from its units.
        const QString expected = fileTip + QStringLiteral("\r\n\r\nData Set Variables\r\n") + PadText(QStringLiteral("Moisture"), 32)
                                 + QStringLiteral("\t12.3 ") + PadText(QStringLiteral("%"), 16) + QStringLiteral("\r\n")
                                 + PadText(QStringLiteral("Lot"), 32) + QStringLiteral("\tA-7 ") + QString(16, u' ');
        EXPECT_TRUE(f.step->Description_ToolTip().endsWith(expected)) << S(f.step->Description_ToolTip());
    }
    // Another key held is no M.
    ScopedKeys other({68});
    // Back to the short form, so the tool tip again ends with the grey hint.
    EXPECT_TRUE(f.step->Description_ToolTip().endsWith(QStringLiteral("...|Grey|\t")));
}

// A step's data point answers with the step's own texts.
TEST(DataSetToolTip, DataPointAnswersWithItsStep)
{
    test::EnglishProgramTexts texts;
    ScopedLocale c(QLocale::c());
    ScopedKeys keys({});
    StepFixture f;
    f.Set(0);
    clsDataPoint point;
    // Once the step is attached, the point answers with the step's texts; detaching it leaves an
    // empty list text.
    point.DataSet(f.step);
    EXPECT_EQ(S(point.Description_ToolTip()), S(f.step->Description_ToolTip()));
    EXPECT_EQ(S(point.Description_List()), "Down Test 2");
    EXPECT_EQ(S(point.Description_OneLiner()), "Down Test 2 from ABC");
    point.DataSet(nullptr);
    EXPECT_EQ(S(point.Description_List()), "");
}
