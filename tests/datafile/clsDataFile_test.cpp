// The data-file model's answers: identity, header texts, user variables, file
// variables by code and the summaries over the steps.
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTitleWithUnits.h"
#include "platform/LiveObjectCounter.h"

#include "DataFileTestSupport.h"
#include "support/ScopedLocale.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

using namespace sorvala;
using test::DataFileBuilder;
using test::HandStep;
using test::ReadBuilt;
using test::Step;
using DS = DataFileBuilder::DataSet;

namespace {

using test::ScopedLocale;

// Reads only the header front of the built bytes, not the whole file, under the given path. A
// failed import is reported by EXPECT_TRUE but the file is still returned, so the later checks in
// the caller also run and show what was left.
std::shared_ptr<clsDataFile> FrontOnly(const DataFileBuilder& b)
{
    auto file = std::make_shared<clsDataFile>();
    clsBinCursor cursor(b.Build());
    QString message;
    EXPECT_TRUE(file->IO_ImportFileHeader(cursor, QStringLiteral("/data/run.tzb"), message)) << message.toStdString();
    return file;
}

// Builds a bare step that holds only a header carrying the step type, carriage direction and air
// velocity demand. The cycle-number and air-velocity checks read nothing more than these fields.
std::shared_ptr<clsDataSet> WithDirection(qint16 type, qint16 direction, float airVelocityDemand = 0.0F)
{
    auto ds = std::make_shared<clsDataSet>();
    DataSetHeader h;
    h.DSType = type;
    h.DirectionCarriage = direction;
    h.AirVelocityDemand = airVelocityDemand;
    ds->Header(h);
    return ds;
}

} // namespace

// Each case builds a fresh file so that no header field is carried over from one case to the next.
TEST(clsDataFile, SerialAndVersionTexts)
{
    struct Serial { qint32 stored; const char* text; };
    // Values below 100 gain the " (KX6)" suffix, while 100 and above show five digits alone. The
    // top two bits are dropped before formatting, so 0xC0000000|371 gives SN00371 and 0x40000000
    // becomes 0, which reads "[UNKNOWN]" like a stored 0.
    const Serial serials[] = {{57, "SN00057 (KX6)"}, {99, "SN00099 (KX6)"}, {100, "SN00100"}, {1234, "SN01234"},
                              {0, "[UNKNOWN]"}, {static_cast<qint32>(0xC0000000u | 371u), "SN00371"},
                              {-1, "SN1073741823"}, {static_cast<qint32>(0x40000000u), "[UNKNOWN]"}};
    for (const Serial& s : serials) {
        SCOPED_TRACE(s.stored);
        DataFileBuilder b(31);
        b.header().InstrumentSerial = s.stored;
        EXPECT_EQ(FrontOnly(b)->InstrumentSerialNumberText(), QString::fromLatin1(s.text));
    }
    // Files of version 1.0 have no serial: -1 without its top bits.
    EXPECT_EQ(FrontOnly(DataFileBuilder(13))->InstrumentSerialNumber(), 1073741823);

    struct Version { qint32 code; qint16 major, minor, revision; const char* beta; const char* full; const char* text; };
    // Minor is printed with two digits and revision with four, as in 2.5.3 becoming v2.05.0003. A
    // beta tag shows only in the file codes that carry one. With major 0 the short text is "[Not
    // Available]" even where the full text is still formed, as for v0.04.0000; all-zero gives
    // "Unknown".
    const Version versions[] = {
        {31, 0, 0, 0, "b2", "Unknown", "[Not Available]"},
        {31, 2, 5, 3, "", "v2.05.0003", "TZ v2.05.0003"},
        {31, 3, 1, 25, "2", "v3.01.0025 (Beta 2)", "TZ v3.01.0025 (Beta 2)"},
        {27, 3, 1, 25, "2", "v3.01.0025", "TZ v3.01.0025"}, // no beta tag before 3.1
        {31, 0, 4, 0, "", "v0.04.0000", "[Not Available]"},
    };
    for (const Version& v : versions) {
        SCOPED_TRACE(v.full);
        DataFileBuilder b(v.code);
        b.header().TZVersionMajor = v.major;
        b.header().TZVersionMinor = v.minor;
        b.header().TZVersionRevision = v.revision;
        b.header().BetaTag = QString::fromLatin1(v.beta);
        auto file = FrontOnly(b);
        EXPECT_EQ(file->TZVersionFull(), QString::fromLatin1(v.full));
        EXPECT_EQ(file->TZVersionText(), QString::fromLatin1(v.text));
    }

    // The same stored ACU serial formats as ACU01207 in a code-31 file. A code-26 file reports no
    // ACU info and "[None]" even though the header field was set.
    DataFileBuilder acu(31);
    acu.header().ACUSerialNumber = 1207;
    EXPECT_EQ(FrontOnly(acu)->ACUSerialNumberText(), QStringLiteral("ACU01207"));
    DataFileBuilder old(26);
    old.header().ACUSerialNumber = 1207;
    EXPECT_FALSE(FrontOnly(old)->ACUInfoPresent());
    EXPECT_EQ(FrontOnly(old)->ACUSerialNumberText(), QStringLiteral("[None]"));

    struct Running { qint32 ms; const char* text; };
    // Milliseconds become d/h/m/s parts with zero leading parts left out. 90061000 ms is 90061 s,
    // which is 86400 + 3600 + 60 + 1, so the text is "1d 1h 1m 1s". Both 1500 and 2500 show "2s",
    // so a half second rounds to the even whole second.
    const Running times[] = {{3600000, "1h 0m 0s"}, {1500, "2s"}, {2500, "2s"}, {90061000, "1d 1h 1m 1s"}};
    for (const Running& r : times) {
        SCOPED_TRACE(r.ms);
        DataFileBuilder b(31);
        b.header().WindowsRunningTime = r.ms;
        EXPECT_EQ(FrontOnly(b)->WindowsRunningTime(), QString::fromLatin1(r.text));
    }
}

TEST(clsDataFile, VariablesByCode)
{
    // The expected dates and decimals are written in US English, so the locale is pinned for the
    // length of the test.
    ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    DataFileBuilder b(31);
    auto& h = b.header();
    h.InitialMass = 142.6F;
    h.SplitMass = 43.1F;
    h.Batch = QStringLiteral("B-2023-04");
    h.LogRef = QStringLiteral("LR-118");
    b.blade().Diameter = 23.5F;
    // Two steps are appended, and code 6 reads "2" to match them.
    b.AppendDataSet(DS::Traverse(0, 5, 80, 10)).AppendDataSet(DS::Traverse(1, 5, 10, 80));
    // The path passed here feeds codes 13 to 15. Codes 10 to 12 come from the path stored inside
    // the file, so the two sets of codes differ.
    auto file = ReadBuilt(b, QStringLiteral("/home/lab/runs/Limestone_0017.v2.tzb"));
    // A type-2 test-information record supplies the bulk density that code 31 reads as 0.507.
    file->TestInformationList({{2, 0.507F, QString(), QString(), QString()}});

    struct Row { qint32 code; QString text; qint32 kind; };
    // Each name appears three ways: full, file name only, and without its last extension. So
    // "Limestone_0017.v2.tzb" loses only ".tzb". Code 27, 11.75, is half of the 23.5 blade
    // diameter shown at code 26. Codes 0, 32 and -7 are outside the table and give empty text.
    const Row rows[] = {
        {1, QStringLiteral("(None)"), 4},
        {2, QStringLiteral("3/15/23 10:30:00 AM"), 5},
        {3, QStringLiteral("A. Operator"), 4},
        {4, QStringLiteral("SN01234"), 4},
        {5, QStringLiteral("142.6"), 2},
        {6, QStringLiteral("2"), 2},
        {7, QStringLiteral("C:\\Tressel\\Programs\\Stability and Variable Flow Rate.tzs"), 4},
        {8, QStringLiteral("Stability and Variable Flow Rate.tzs"), 4},
        {9, QStringLiteral("Stability and Variable Flow Rate"), 4},
        {10, QStringLiteral("C:\\Tressel\\Data\\Limestone_0017.tzb"), 4},
        {11, QStringLiteral("Limestone_0017.tzb"), 4},
        {12, QStringLiteral("Limestone_0017"), 4},
        {13, QStringLiteral("/home/lab/runs/Limestone_0017.v2.tzb"), 4},
        {14, QStringLiteral("Limestone_0017.v2.tzb"), 4},
        {15, QStringLiteral("Limestone_0017.v2"), 4},
        {16, QStringLiteral("17"), 3},
        {17, QStringLiteral("Room 21 C, 40 % RH"), 4},
        {18, QStringLiteral("Limestone powder"), 4},
        {19, QStringLiteral("B-2023-04"), 4},
        {20, QStringLiteral("Limestone powder / B-2023-04"), 4},
        {21, QStringLiteral("LR-118"), 4},
        {22, QStringLiteral("50 mm x 160 mL Borosilicate"), 4},
        {23, QStringLiteral("50"), 2},
        {24, QStringLiteral("25"), 2},
        {25, QStringLiteral("48 mm Blade"), 4},
        {26, QStringLiteral("23.5"), 2},
        {27, QStringLiteral("11.75"), 2},
        {28, QString(), 4},
        {29, QStringLiteral("43.1"), 2},
        {30, QStringLiteral("n/a"), 2}, // no split: no height measured
        {31, QStringLiteral("0.507"), 2},
        {0, QString(), 4},
        {32, QString(), 4},
        {-7, QString(), 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        // The outputs start with stale values so that each row proves the call overwrote them. An
        // unknown code must clear text to empty rather than leave "stale".
        bool grouped = true;
        bool inError = true;
        qint32 kind = 0;
        QString text = QStringLiteral("stale");
        // The group text "SE" and the index 0 are passed the same way for every row. The rows
        // check only the text and the kind.
        file->DFVariable_Idx(r.code, QStringLiteral("SE"), grouped, kind, inError, 0, text);
        EXPECT_EQ(text, r.text);
        EXPECT_EQ(kind, r.kind);
    }

    // The split height once the split analysis has found it.
    file->SetFirstForceHeight(Step(*file, 1), 45.25F);
    bool grouped = false;
    bool inError = false;
    qint32 kind = 0;
    QString text;
    file->DFVariable_Idx(30, QString(), grouped, kind, inError, 0, text);
    EXPECT_EQ(text, QStringLiteral("45.25"));
}

// The split mass (29) and split bulk density (31) were measured only where
// the file records a split: the split's test-information record (which holds
// the bulk density) or a Vessel Split event (which gives the mass alone).
// Elsewhere the header holds a split mass nobody weighed, 0 or not, and there
// is no bulk density: both read "n/a" and in error, whatever lists them.
TEST(clsDataFile, SplitMassAndBulkDensityOnlyWhereTheFileRecordsASplit)
{
    ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* label;
        float headerMass;
        bool splitEvent;
        bool splitRecord;
        const char* mass;    // nullptr: not available
        const char* density; // nullptr: not available
    };
    // The header mass alone is never enough for either value. An event records the mass but not
    // the density. The test-information record, which here is a default-built one, records both,
    // and having both changes nothing further.
    const Case cases[] = {
        {"no split", 0.0F, false, false, nullptr, nullptr},
        {"a header mass without a split", 43.1F, false, false, nullptr, nullptr},
        {"a Vessel Split event", 43.1F, true, false, "43.1", nullptr},
        {"the split's test information", 43.1F, false, true, "43.1", "0.507"},
        {"both", 43.1F, true, true, "43.1", "0.507"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DataFileBuilder b(31);
        b.header().SplitMass = c.headerMass;
        b.AppendDataSet(DS::Traverse(0, 5, 80, 10));
        if (c.splitEvent) {
            DataFileBuilder::TestEvent split;
            // Event type 18 is the Vessel Split event named in the comment above the test. Its
            // note repeats the header mass.
            split.EventType = 18;
            split.Notes = QStringLiteral("Split Mass: 43.1 g");
            b.AppendTestEvent(split);
        }
        if (c.splitRecord)
            b.AppendTestInformation(DataFileBuilder::TestInformation());
        b.AppendEndOfFile();
        clsDataFile file;
        QString message;
        // The whole file is imported, events and test information included, because those sections
        // decide whether a split was recorded. The header front alone would not show them.
        ASSERT_TRUE(file.IO_ImportFile(b.Build(), QStringLiteral("/data/split.tzb"), false, message))
            << message.toStdString();
        EXPECT_EQ(file.SplitMassRecorded(), c.mass != nullptr);
        EXPECT_EQ(file.SplitBulkDensityRecorded(), c.density != nullptr);
        // Codes 29 and 31 are each checked against the Recorded flag for their case. The kind is 2
        // whether or not a value is available, and DFVariableText must give the same text as
        // DFVariable_Idx.
        for (const auto& [code, expected] : {std::pair{29, c.mass}, std::pair{31, c.density}}) {
            SCOPED_TRACE(code);
            bool grouped = true;
            bool inError = !expected;
            qint32 kind = 0;
            QString text = QStringLiteral("stale");
            file.DFVariable_Idx(code, QString(), grouped, kind, inError, 0, text);
            EXPECT_EQ(text, expected ? QString::fromLatin1(expected) : QStringLiteral("n/a"));
            EXPECT_EQ(inError, !expected);
            EXPECT_EQ(kind, 2);
            EXPECT_EQ(file.DFVariableText(code), text);
        }
    }
}

TEST(clsDataFile, DatesAsGeneralDateText)
{
    ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case { double day; const char* text; };
    // The day count is a date with a time of day as its fraction. A whole number shows the date
    // only and a pure fraction shows the time only, as 0.75 × 24 h = 18:00, which prints as
    // 6:00:00 PM. 45000.5 shows both.
    const Case cases[] = {{45000.0, "3/15/23"}, {0.75, "6:00:00 PM"}, {45000.5, "3/15/23 12:00:00 PM"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        DataFileBuilder b(31);
        b.header().DateTime = c.day;
        bool grouped = false;
        bool inError = false;
        qint32 kind = 0;
        QString text;
        FrontOnly(b)->DFVariable_Idx(2, QString(), grouped, kind, inError, 0, text);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

TEST(clsDataFile, MaterialAndBatchJoinOnlyWhenBothAreThere)
{
    struct Case { const char* material; const char* batch; const char* text; };
    // The " / " joiner appears only when both parts are non-empty. One part alone is shown as it
    // is, and two empty parts give an empty text.
    const Case cases[] = {{"A", "", "A"}, {"", "B", "B"}, {"A", "B", "A / B"}, {"", "", ""}};
    for (const Case& c : cases) {
        DataFileBuilder b(31);
        b.header().Material = QString::fromLatin1(c.material);
        b.header().Batch = QString::fromLatin1(c.batch);
        bool grouped = false;
        bool inError = false;
        qint32 kind = 0;
        QString text;
        FrontOnly(b)->DFVariable_Idx(20, QString(), grouped, kind, inError, 0, text);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

// The header texts are made once and kept: every way a field can change
// (a new front, a front edited in place, the file name's own setter) shows
// at the next read, and a field given the same characters again keeps them.
TEST(clsDataFile, HeaderTextsFollowEveryChangeOfTheirFields)
{
    DataFileBuilder b(31);
    b.header().Material = QStringLiteral("Limestone powder");
    b.header().Batch = QStringLiteral("B-7");
    b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell.tzs");
    auto file = FrontOnly(b);
    // Reads one code's text the way the cases expect, discarding grouping, kind and error.
    const auto text = [&](qint32 code) {
        bool grouped = false;
        bool inError = false;
        qint32 kind = 0;
        QString t;
        file->DFVariable_Idx(code, QString(), grouped, kind, inError, 0, t);
        return t;
    };
    // A front edited as a copy of the file's own.
    const auto editFront = [&](const std::function<void(DataFileFront&)>& edit) {
        // The front is copied, changed, and set back through the setter. The "batch edited in
        // place" case therefore changes a copy's characters, and the file sees them only through
        // that setter.
        DataFileFront front = file->Front();
        edit(front);
        file->Front(front);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* program;      // 9
        const char* fileName;     // 15
        const char* material;     // 18
        const char* batch;        // 19
        const char* joined;       // 20
        const char* vessel;       // 22
    };
    // The cases run in order, and each one starts from the state the previous case left. The
    // expected values carry earlier changes forward, such as "Chalk" staying after it is set.
    const Case cases[] = {
        {"as read", [] {}, "Shear Cell", "run", "Limestone powder", "B-7", "Limestone powder / B-7",
         "50 mm x 160 mL Borosilicate"},
        {"read again", [] {}, "Shear Cell", "run", "Limestone powder", "B-7", "Limestone powder / B-7",
         "50 mm x 160 mL Borosilicate"},
        {"a new padded material", [&] { editFront([](DataFileFront& f) {
             // Leading and trailing blanks are trimmed, so the stored "  Chalk" padded to 64
             // characters reads as "Chalk".
             f.Header.Material = QStringLiteral("  Chalk") + QString(57, QLatin1Char(' '));
         }); }, "Shear Cell", "run", "Chalk", "B-7", "Chalk / B-7", "50 mm x 160 mL Borosilicate"},
        {"a batch edited in place", [&] { editFront([](DataFileFront& f) { f.Header.Batch[0] = QLatin1Char('C'); }); },
         "Shear Cell", "run", "Chalk", "C-7", "Chalk / C-7", "50 mm x 160 mL Borosilicate"},
        {"the same program path in a new text", [&] { editFront([](DataFileFront& f) {
             // The new string has the same characters as the old one, and every text is expected
             // to stay unchanged.
             f.Header.ProgramNameFull = QString(f.Header.ProgramNameFull.constData(), f.Header.ProgramNameFull.size());
         }); }, "Shear Cell", "run", "Chalk", "C-7", "Chalk / C-7", "50 mm x 160 mL Borosilicate"},
        {"the file name's setter", [&] { file->DFNameFull(QStringLiteral("/data/other.name.tzb")); }, "Shear Cell",
         "other.name", "Chalk", "C-7", "Chalk / C-7", "50 mm x 160 mL Borosilicate"},
        {"a program without extension", [&] { editFront([](DataFileFront& f) {
             // The path is trimmed before the name is taken. A name with no extension stays whole,
             // giving "Timed".
             f.Header.ProgramNameFull = QStringLiteral(" /progs/Timed  ");
         }); }, "Timed", "other.name", "Chalk", "C-7", "Chalk / C-7", "50 mm x 160 mL Borosilicate"},
        {"batch and vessel blank", [&] { editFront([](DataFileFront& f) {
             // A batch of blanks trims to empty, so code 20 shows the material alone. A vessel
             // name of blanks also gives an empty text.
             f.Header.Batch = QString(32, QLatin1Char(' '));
             f.Vessel.Name.fill(QLatin1Char(' '));
         }); }, "Timed", "other.name", "Chalk", "", "Chalk", ""},
        {"everything empty", [&] { editFront([](DataFileFront& f) {
             f.Header.Material = QString();
             f.Header.ProgramNameFull = QStringLiteral("");
             f.Vessel.Name = QStringLiteral("Glass");
         }); }, "", "other.name", "", "", "", "Glass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(text(9), QString::fromLatin1(c.program));
        EXPECT_EQ(text(15), QString::fromLatin1(c.fileName));
        EXPECT_EQ(text(18), QString::fromLatin1(c.material));
        EXPECT_EQ(text(19), QString::fromLatin1(c.batch));
        EXPECT_EQ(text(20), QString::fromLatin1(c.joined));
        EXPECT_EQ(text(22), QString::fromLatin1(c.vessel));
        // The kept texts are those the fields give when trimmed afresh.
        const DataFileFront& front = file->Front();
        // Each kept text must equal trimming the current front's field again. This catches a kept
        // text that was not refreshed after the front changed.
        EXPECT_EQ(file->Material(), TrimBlanks(front.Header.Material));
        EXPECT_EQ(file->Batch(), TrimBlanks(front.Header.Batch));
        EXPECT_EQ(file->ProgramNameFull(), TrimBlanks(front.Header.ProgramNameFull));
        EXPECT_EQ(file->ProgramNameNoExt(), GetFileNameNoExt(TrimBlanks(front.Header.ProgramNameFull)));
        EXPECT_EQ(file->VesselName_Initial(), TrimBlanks(front.Vessel.Name));
        EXPECT_EQ(file->DFNameNoExt(), GetFileNameNoExt(file->DFNameFull()));
    }
}

TEST(clsDataFile, HeaderUserVariables)
{
    DataFileBuilder b(31);
    b.header().UserVarName = {QStringLiteral("Humidity"), QStringLiteral("Shift"), QStringLiteral("Lot")};
    b.header().UserVarUnits = {QStringLiteral("%RH"), QString(), QString()};
    b.header().UserVarValue = {QStringLiteral("38"), QStringLiteral("Late"), QStringLiteral("7")};
    auto file = FrontOnly(b);
    ASSERT_EQ(file->DFUserVariable_Count(), 3);
    // The name and units pair is checked against TitleWithUnits rather than a literal, so it
    // follows that helper's format.
    EXPECT_EQ(file->DFUserVariable_NameUnits(0), TitleWithUnits(QStringLiteral("Humidity"), QStringLiteral("%RH")));
    QString value;
    QString units;
    // Lookup among the file's own header variables is case-sensitive, unlike the session variables
    // tested next.
    EXPECT_FALSE(file->DFUserVariable_Find(QStringLiteral("humidity"), value, units)); // case matters
    EXPECT_TRUE(file->DFUserVariable_Find(QStringLiteral("Humidity"), value, units));
    EXPECT_EQ(value, QStringLiteral("38"));
    EXPECT_EQ(units, QStringLiteral("%RH"));

    // Remove reports false for a name that is not there. Removing a name shifts the later entries
    // down, so "Shift" moves to index 0.
    EXPECT_FALSE(file->DFUserVariable_Remove(QStringLiteral("Nothing")));
    EXPECT_TRUE(file->DFUserVariable_Remove(QStringLiteral("Humidity")));
    EXPECT_EQ(file->DFUserVariable_Count(), 2);
    EXPECT_EQ(file->DFUserVariable_Name(0), QStringLiteral("Shift"));
    EXPECT_EQ(file->DFUserVariable_Value(1), QStringLiteral("7"));
    // Index 5 is past the two remaining entries yet still answers with an empty text. Index 6 and
    // negative indexes throw instead.
    EXPECT_EQ(file->DFUserVariable_Name(5), QString());
    EXPECT_THROW(file->DFUserVariable_Name(6), std::invalid_argument);
    EXPECT_THROW(file->DFUserVariable_Value(-1), std::invalid_argument);
}

TEST(clsDataFile, SessionUserVariablesIgnoreCase)
{
    clsDataFile file;
    EXPECT_TRUE(file.UserVariable_Add(QStringLiteral("Colour"), QStringLiteral("Red")));
    // Adding a name that matches an existing one in any case replaces its value. The first
    // spelling, "Colour", is kept as the name.
    EXPECT_TRUE(file.UserVariable_Add(QStringLiteral("COLOUR"), QStringLiteral("Blue")));
    ASSERT_EQ(file.UserVariable_StrList()->count(), 1);
    EXPECT_EQ(file.UserVariable_StrList()->ValStr(0), QStringLiteral("Colour"));
    QString value = QStringLiteral("stale");
    // Get also ignores case, and on a miss it clears the value it was given.
    EXPECT_TRUE(file.UserVariable_Get(QStringLiteral("colour"), value));
    EXPECT_EQ(value, QStringLiteral("Blue"));
    EXPECT_FALSE(file.UserVariable_Get(QStringLiteral("Size"), value));
    EXPECT_EQ(value, QString());
    // Remove reports true even for a name that is absent, unlike the header variables' Remove.
    EXPECT_TRUE(file.UserVariable_Remove(QStringLiteral("Size")));
    EXPECT_TRUE(file.UserVariable_Remove(QStringLiteral("colour")));
    EXPECT_EQ(file.UserVariable_StrList()->count(), 0);
    file.UserVariable_Add(QStringLiteral("A"), QStringLiteral("1"));
    file.UserVariable_ClearAll();
    EXPECT_EQ(file.UserVariable_StrList()->count(), 0);
}

TEST(clsDataFile, StepsAreNumberedByTypeAndFound)
{
    DataFileBuilder b(31);
    // Steps are numbered within their own type, so the two type-0 steps are 1 and 2 and the type-1
    // step between them is also 1.
    b.AppendDataSet(DS::Traverse(0, 5, 80, 10))
        .AppendDataSet(DS::Traverse(1, 5, 10, 80))
        .AppendDataSet(DS::Traverse(0, 5, 80, 10));
    auto file = ReadBuilt(b);
    EXPECT_EQ(Step(*file, 0)->DSTypeNumber(), 1);
    EXPECT_EQ(Step(*file, 1)->DSTypeNumber(), 1);
    EXPECT_EQ(Step(*file, 2)->DSTypeNumber(), 2);
    std::shared_ptr<clsDataSet> found;
    // Lookup is by type and per-type number, not by position in the list. Type 0, number 2 is the
    // third step.
    EXPECT_TRUE(file->HasDataSet(0, 2, found));
    EXPECT_EQ(found, Step(*file, 2));
    // A failed lookup resets the output to null rather than leaving the previous match in place.
    EXPECT_FALSE(file->HasDataSet(1, 2, found));
    EXPECT_FALSE(found);

    // A file that announces no data sets reads none.
    DataFileBuilder none(31);
    // With no data sets announced, the reading still counts as done: DataSetsRead is true while
    // the list is empty.
    auto empty = ReadBuilt(none);
    EXPECT_EQ(empty->DSList().Count(), 0);
    EXPECT_TRUE(empty->DataSetsRead());
}

TEST(clsDataFile, BasicFlowabilityEnergyStep)
{
    // A step can be marked by a header user variable "Role" with the value "bfe". The "marked"
    // case expects that step even though a later unaerated step comes before the aerated one.
    auto unaerated = [](const QString& mark = QString()) {
        auto ds = HandStep(0, {{0, 1, 2, 3}}, {0});
        DataSetHeader h = ds->Header();
        if (!mark.isEmpty()) {
            h.UserVariableCount = 1;
            h.UserVarName[0] = QStringLiteral("Role");
            h.UserVarValue[0] = mark;
        }
        ds->Header(h);
        return ds;
    };
    // An aerated step differs from an unaerated one only by the extra series and value given to
    // HandStep.
    auto aerated = [] { return HandStep(0, {{0, 1, 2, 3}, {0, 0, 0.002F, 0.002F}}, {0, 12}); };
    auto conditioning = [] { return HandStep(1); };

    struct Case { const char* name; QList<std::shared_ptr<clsDataSet>> steps; qint32 expected; };
    const Case cases[] = {
        {"marked", {conditioning(), unaerated(), unaerated(QStringLiteral("bfe")), unaerated(), aerated()}, 2},
        {"last before aeration", {conditioning(), unaerated(), unaerated(), aerated(), unaerated()}, 2},
        {"first aerated", {aerated(), unaerated()}, 0},
        {"no test steps", {conditioning(), conditioning()}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsDataFile file;
        for (const auto& ds : c.steps) {
            // Each step is linked back to its file before it is added.
            ds->DataFile(&file);
            file.AddDataSet(ds);
        }
        // The result is compared by identity with the step object built for the case.
        EXPECT_EQ(file.BFEDataSet(), c.steps[c.expected]);
        // Kept only while the steps stay as they are: without steps there is none.
        file.ClearDataSets();
        EXPECT_EQ(file.BFEDataSet(), nullptr);
    }
    clsDataFile empty;
    EXPECT_FALSE(empty.BFEDataSet());
}

TEST(clsDataFile, ConstantAirVelocityAndCycleNumbers)
{
    struct Air { QList<float> demands; bool constant; float velocity; };
    // Zero demands are ignored. If every non-zero demand is equal, as with 0, 20, 20, the result
    // is true with that value. Different non-zero demands give false and 0. With no non-zero
    // demand, or no steps at all, the result is true with -1000.
    const Air airs[] = {{{0, 20, 20}, true, 20}, {{20, 30}, false, 0}, {{0, 0}, true, -1000}, {{}, true, -1000},
                        {{5, 0, 5, 6, 5}, false, 0}};
    for (const Air& a : airs) {
        SCOPED_TRACE(a.demands.size());
        clsDataFile file;
        for (float d : a.demands)
            file.AddDataSet(WithDirection(0, 0, d));
        float velocity = 1.0F;
        EXPECT_EQ(file.ConstantAirVelocity(velocity), a.constant);
        EXPECT_EQ(velocity, a.velocity);
    }

    clsDataFile file;
    // The count starts at 1 and in this sequence rises only where direction 1 follows direction 0.
    // It rises at the second and fourth steps. A 1 after a 1 or after a 2 stays in the same cycle.
    const qint16 directions[] = {0, 1, 0, 1, 1, 2, 1};
    const qint32 cycles[] = {1, 2, 2, 3, 3, 3, 3};
    for (qint16 d : directions)
        file.AddDataSet(WithDirection(1, d));
    file.CalculateCycleNumbers();
    for (qint32 i = 0; i < 7; ++i)
        EXPECT_EQ(Step(file, i)->CycleNumber(), cycles[i]) << i;
}

TEST(clsDataFile, TestInformationRecords)
{
    clsDataFile file;
    // With no records, the split bulk density is 0.
    EXPECT_EQ(file.SplitBulkDensity(), 0.0F);
    file.TestInformationList({{2, 0.5F, QStringLiteral("a1"), QString(), QString()},
                              {5, 7.0F, QStringLiteral("first"), QString(), QStringLiteral("x")},
                              {2, 0.6F, QStringLiteral("a2"), QString(), QString()},
                              {5, 8.0F, QStringLiteral("second"), QString(), QString()}});
    float value = 0;
    QString a;
    QString b;
    QString text;
    // For type 2 the last record wins, 0.6 with "a2", and the split bulk density follows it. For
    // type 5 the first record wins, 7.0 with text "x". An absent type returns false.
    EXPECT_TRUE(file.TestInfo(2, value, a, b, text));
    EXPECT_EQ(value, 0.6F);
    EXPECT_EQ(a, QStringLiteral("a2"));
    EXPECT_TRUE(file.TestInfo(5, value, a, b, text));
    EXPECT_EQ(value, 7.0F);
    EXPECT_EQ(text, QStringLiteral("x"));
    EXPECT_FALSE(file.TestInfo(9, value, a, b, text));
    EXPECT_EQ(file.SplitBulkDensity(), 0.6F);
}

TEST(clsDataFile, IdentityIndexAndAvailability)
{
    // The counter is read before and after, because other tests may leave files alive. Only the
    // change of +2 and then +1 is checked.
    const qint32 before = LiveObjectCounts::Count(QStringLiteral("clsDataFile"));
    auto a = std::make_unique<clsDataFile>();
    auto b = std::make_unique<clsDataFile>();
    EXPECT_NE(a->UID(), b->UID());
    EXPECT_EQ(a->UIDStr(), QStringLiteral("RDF_") + QString::number(a->UID()));
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsDataFile")), before + 2);
    const qint32 id = a->UID();
    a.reset();
    // Once a file is destroyed its id no longer finds it.
    EXPECT_EQ(clsDataFile::FromObjectId(id), nullptr);
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsDataFile")), before + 1);

    EXPECT_EQ(b->Index(), 0.0F);
    const float indexes[] = {2.5F, 3.5F, -1.0F, 7.4F};
    // Indexes are rounded to whole numbers with halves going to the even neighbour. So 2.5 becomes
    // 2 and 3.5 becomes 4, while negatives pass unchanged.
    const float expected[] = {2.0F, 4.0F, -1.0F, 7.0F};
    for (int i = 0; i < 4; ++i) {
        b->Index(indexes[i]);
        EXPECT_EQ(b->Index(), expected[i]);
    }
    // Stream flags 0 to 24 start false. Any index outside that range throws on both the read and
    // the write overloads.
    for (qint32 t = 0; t < 25; ++t)
        EXPECT_FALSE(b->DataStreamAvailable(t));
    b->DataStreamAvailable(12, true);
    EXPECT_TRUE(b->DataStreamAvailable(12));
    EXPECT_THROW(b->DataStreamAvailable(25), std::invalid_argument);
    EXPECT_THROW(b->DataStreamAvailable(-1, true), std::invalid_argument);
}

TEST(clsDataFile, ReleasingTheFileLetsItsStepsGo)
{
    std::weak_ptr<clsDataSet> weakStep;
    std::shared_ptr<clsDataSet> heldStep;
    {
        DataFileBuilder b(31);
        b.AppendDataSet(DS::Traverse(0, 5, 80, 10)).AppendDataSet(DS::Traverse(0, 5, 80, 10));
        auto file = ReadBuilt(b);
        // The steps are linked first, so the check on DSPrev after clearing shows that the clear
        // broke the link.
        file->LinkDataSets();
        weakStep = Step(*file, 0);
        heldStep = Step(*file, 1); // a data point may still hold a step
        file->Master_ClearSession();
        EXPECT_EQ(file->DSList().Count(), 0);
    }
    // Once the file and the local lists are gone, a step held by nobody else is freed. This shows
    // the file and its steps do not keep each other alive.
    EXPECT_TRUE(weakStep.expired());
    // A step still held from outside outlives the clear, but with both its file pointer and its
    // previous-step link cleared.
    EXPECT_EQ(heldStep->DataFile(), nullptr);
    EXPECT_FALSE(heldStep->DSPrev());
}

// Before the split analysis has found the split height it is 0, and the step
// given is left as it was; afterwards both are the analysis's.
TEST(clsDataFile, FirstForceHeightBeforeTheSplitHeightIsFound)
{
    clsDataFile file;
    auto given = std::make_shared<clsDataSet>();
    std::shared_ptr<clsDataSet> step = given;
    float height = 12.5F;
    // The step is passed by reference and may be replaced. Before the split height is set, the
    // height is set to 0 from 12.5 and the step is left as given.
    file.FirstForceHeight_mm(step, height);
    EXPECT_EQ(height, 0.0F);
    EXPECT_EQ(step, given);

    auto split = std::make_shared<clsDataSet>();
    file.SetFirstForceHeight(split, 42.0F);
    // Once set, both outputs come from SetFirstForceHeight. The step handed in is replaced by the
    // split step.
    file.FirstForceHeight_mm(step, height);
    EXPECT_EQ(height, 42.0F);
    EXPECT_EQ(step, split);
}
