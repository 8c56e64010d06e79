// The tagged sections after the data sets: every record kind read into the data
// file, the end of the loop (end-of-file id, end of data, stray bytes), the stored
// results that become equations and the failures with their positions.
#include "datafile/clsDataFileEquations.h"
#include "datafile/clsDataFileModification.h"
#include "datafile/clsBinWriter.h"
#include "datafile/modDataFileFormat.h"
#include "datafile/clsEqn.h"
#include "support/PythonOracle.h"

#include "DataFileTestSupport.h"

#include <gtest/gtest.h>

using namespace sorvala;
using test::DataFileBuilder;
using DS = DataFileBuilder::DataSet;

namespace {

// Shared tail of every failure message from the tagged-section loop. The tests build the full
// expected text by putting "Unable to import events and info -> " before it and adding either the
// error position or the truncation note after it.
const QString kSectionFailed = QStringLiteral("Unable to complete file import events and info section");

// Builds a minimal file with two traverse data sets, the first with argument 1 and the second with
// 0, so any tagged section appended afterwards starts right after the data-set loop. The code
// argument defaults to 31 and is passed to the builder's constructor as given.
DataFileBuilder TwoSteps(qint32 code = 31)
{
    DataFileBuilder b(code);
    b.AppendDataSet(DS::Traverse(1, 6, 95.0F, 20.0F));
    b.AppendDataSet(DS::Traverse(0, 6, 95.0F, 20.0F));
    return b;
}

// Reads the whole file; the message of a failure comes back in `message`.
bool ImportSections(const DataFileBuilder& b, clsDataFile& file, QString& message)
{
    // Passes the built bytes under a fixed path with the flag set to false, and returns the
    // import's own success result.
    return file.IO_ImportFile(b.Build(), QStringLiteral("/data/t.tzb"), false, message);
}

// The position just after the first section id of the tagged area that carries
// this label in the built file.
qint64 AfterIdOf(const DataFileBuilder& b, const QString& label)
{
    // Building again with a record list gives each appended piece's label and offset, in the same
    // layout that ImportSections reads.
    QList<DataFileBuilder::Record> records;
    b.Build(&records);
    // Returns on the first record whose label matches. Adding 4 skips its 4-byte id, so a record
    // at offset 0x120 gives 0x124.
    for (const auto& r : records) {
        if (r.Label == label)
            return r.Offset + 4;
    }
    // An unknown label fails the current test, but -1 is still returned so the caller can finish
    // building its expected message.
    ADD_FAILURE() << "no record " << label.toStdString();
    return -1;
}

QString Hex(qint64 position)
{
    // Formats the position as upper-case hex with no prefix, to match the "Error at h" form of the
    // message; 300 becomes 12C.
    return QString::number(position, 16).toUpper();
}

} // namespace

// Appends every tagged section kind after the two data sets and checks each field read back,
// including that the records after the end-of-file id are ignored.
TEST(clsDataFileSections, EverySectionIsReadAndNothingAfterTheEndOfFileId)
{
    DataFileBuilder b = TwoSteps();
    b.AppendEveryTaggedSection();
    clsDataFile file;
    QString message;
    ASSERT_TRUE(ImportSections(b, file, message)) << message.toStdString();
    // The tagged sections neither add nor remove data sets, so both traverses remain.
    EXPECT_EQ(file.DSList().Count(), 2);

    ASSERT_EQ(file.TestEventList().size(), 2);
    EXPECT_EQ(file.TestEventList()[0].EventType, 1);
    EXPECT_EQ(file.TestEventList()[1].EventType, 2);
    // Event times are stored as OLE automation dates, so 45000.45 is compared through the same
    // conversion rather than as a literal date.
    EXPECT_EQ(file.TestEventList()[1].EventDateTime, OleDateToDateTime(45000.45));
    // Notes as stored: the full 116 characters, blanks included.
    EXPECT_EQ(file.TestEventList()[1].EventNotes, PadText(QStringLiteral("Test ended"), 116));

    ASSERT_EQ(file.TestInformationList().size(), 1);
    float value = 0.0F;
    QString a, bText, text;
    // ASSERT guards the reads below, which would otherwise compare untouched defaults if the
    // lookup by key 2 failed.
    ASSERT_TRUE(file.TestInfo(2, value, a, bText, text));
    EXPECT_EQ(value, 0.507F);
    // The unit and short name keep their trailing blanks to 8 characters, while the long text is
    // padded to 128.
    EXPECT_EQ(a, QStringLiteral("g/ml    "));
    EXPECT_EQ(bText, QStringLiteral("BD      "));
    EXPECT_EQ(text, PadText(QStringLiteral("Split bulk density (85ml)"), 128));
    // The same information record also supplies the split bulk density, so both reads give 0.507.
    EXPECT_EQ(file.SplitBulkDensity(), 0.507F);

    // Only the start of the program text is checked, with the line break kept as CR LF.
    EXPECT_TRUE(file.ProgramString().startsWith(QStringLiteral("EnvTitle = C:\\Tressel\\Programs\\Stability.tzs\r\n")));
    EXPECT_EQ(file.IniString(), QStringLiteral("[Instrument]\r\nSerial=1234\r\n"));

    ASSERT_TRUE(file.AIBInfoPresent());
    const AIBInfoRecord& aib = file.AIBInfo();
    EXPECT_EQ(aib.BusType, 1);
    EXPECT_EQ(aib.HWVersion, 3);
    EXPECT_EQ(aib.DevType, 7);
    EXPECT_EQ(aib.DevSerialNum, 40211);
    EXPECT_EQ(aib.Vendor, QStringLiteral("Velmora Instruments"));
    EXPECT_EQ(aib.Module, QStringLiteral("AIB-2"));
    EXPECT_TRUE(aib.UARTLineDrivers);
    EXPECT_FALSE(aib.AnalogCircuit);
    EXPECT_TRUE(aib.DigitalMFC);
    EXPECT_FALSE(aib.DigitalPressure);
    EXPECT_EQ(aib.MFCStatus[0], 2);
    EXPECT_EQ(aib.MFCStatus[1], 3);

    ASSERT_TRUE(file.ACUInfoRecordPresent());
    const ACUInfoRecord& acu = file.ACUInfo();
    EXPECT_EQ(acu.Ch1Capacity, 500.0F);
    EXPECT_EQ(acu.Ch2Capacity, 2000.0F);
    // A negative valve configuration is read back unchanged, so the field is signed.
    EXPECT_EQ(acu.SolenoidValveConfig, -1);
    EXPECT_EQ(acu.VelocityCalibration.SystemDate, OleDateToDateTime(44990.5));
    EXPECT_EQ(acu.VelocityCalibration.AuditDate, OleDateToDateTime(44995.25));
    EXPECT_TRUE(acu.VelocityCalibration.SystemPassed);
    EXPECT_FALSE(acu.VelocityCalibration.AuditPassed);
    EXPECT_EQ(acu.VelocityCalibration.SystemUser, QStringLiteral("Service"));
    EXPECT_EQ(acu.VelocityCalibration.AuditUser, QStringLiteral("Auditor"));
    EXPECT_EQ(acu.MFCSerialNumber, QStringLiteral("MFC-0042"));
    EXPECT_TRUE(acu.HasPressureModule);
    // The alternating pattern shows each pressure vessel flag is read on its own rather than
    // copied from one shared value.
    EXPECT_TRUE(acu.PressureVesselCalibrated[0]);
    EXPECT_FALSE(acu.PressureVesselCalibrated[1]);
    EXPECT_TRUE(acu.PressureVesselCalibrated[2]);
    EXPECT_EQ(acu.PressureCalibration.SystemUser, QStringLiteral("Service"));
    EXPECT_EQ(acu.PressureResolution, 0.05F);
    EXPECT_EQ(acu.PressureRangeMin, -10.0F);
    EXPECT_EQ(acu.PressureRangeMax, 250.0F);
    EXPECT_EQ(acu.EPROMReadTime, 1.5F);

    // The record before the end-of-file id is read, the one after it is not (nor
    // the two stray bytes behind it).
    ASSERT_EQ(file.ModificationList().size(), 1);
    // The modification list holds pointers, so its first entry is dereferenced here.
    const clsDataFileModification& m = *file.ModificationList().first();
    EXPECT_EQ(m.ModificationID(), 1);
    EXPECT_EQ(m.DateTime(), OleDateToDateTime(45001.5));
    EXPECT_EQ(m.User(), QStringLiteral("Editor"));
    EXPECT_EQ(m.NameOld(), QStringLiteral("Material"));
    EXPECT_EQ(m.ValueOld(), QStringLiteral("Limestone"));
    EXPECT_EQ(m.ValueNew(), QStringLiteral("Limestone powder"));
    // TextLength(3) is the stored length of the fourth text, the new value: "Limestone powder" has
    // 16 characters.
    EXPECT_EQ(m.TextLength(3), 16);
    EXPECT_EQ(m.UnitsNew(), QString());

    // The stored result became the file's first equation (the initial mass that
    // the import derives follows it).
    ASSERT_EQ(file.EquationList().size(), 2);
    // The equation keeps the name as stored in the analysis macro record.
    EXPECT_EQ(file.EquationList().first()->EquName_Original(), QStringLiteral("BFE"));
}

// With 0 to 3 filler bytes after the last event and no end-of-file id, the import still succeeds.
// Running out of data, or having fewer bytes left than an id needs, ends the loop without an
// error.
TEST(clsDataFileSections, EndOfDataWithoutEndOfFileIdAndStrayBytesAreTheEnd)
{
    for (qsizetype stray = 0; stray <= 3; ++stray) {
        SCOPED_TRACE(stray);
        DataFileBuilder b = TwoSteps();
        b.AppendTestEvent({});
        b.AppendRaw(QByteArray(stray, '\x43'), QStringLiteral("stray"));
        clsDataFile file;
        QString message;
        ASSERT_TRUE(ImportSections(b, file, message)) << message.toStdString();
        // The event before the stray bytes is kept.
        EXPECT_EQ(file.TestEventList().size(), 1);
    }
}

// Every id here is followed by a body and then a proper end-of-file id, yet the import must fail
// at that id.
TEST(clsDataFileSections, UnexpectedIdsFailWithThePositionAfterTheId)
{
    // Ids outside the tagged range and the ids in it that no tagged section uses.
    const qint32 ids[] = {0x43455308, 0x43455316, 0x434552FF, 0x43455301, 0x43455302, 0x43455303, 0x43455304,
                          0x4345530A, 0x4345530F, 0x43455311, 0, -1};
    // Each id gets a 64-byte zeroed body and a real end-of-file id after it, so the id itself is
    // the only cause of failure.
    for (qint32 id : ids) {
        SCOPED_TRACE(id);
        DataFileBuilder b = TwoSteps();
        b.AppendTestEvent({});
        b.AppendSection(id, QByteArray(64, '\0'), QStringLiteral("odd"));
        b.AppendEndOfFile();
        clsDataFile file;
        QString message;
        EXPECT_FALSE(ImportSections(b, file, message));
        // The position in the message is just after the odd id, where the reader stood when it
        // rejected it; for a record at 0x200 it reads "Error at h204". Events read before the
        // failure stay in the file.
        EXPECT_EQ(message, QStringLiteral("Unable to import events and info -> ") + kSectionFailed
                               + QStringLiteral(" (Error at h") + Hex(AfterIdOf(b, QStringLiteral("odd")))
                               + QStringLiteral(")"));
        // What was read before the failure stays.
        EXPECT_EQ(file.TestEventList().size(), 1);
    }
}

// Each case is a section id followed by a body that is either cut short or carries lengths
// pointing past the end. Every case must fail with the truncation message.
TEST(clsDataFileSections, RecordsCutShortFailAtTheirStart)
{
    struct Case { const char* label; QByteArray bytes; };
    DataFileBuilder::Modification longText;
    // The sixth length, 100000, asks for far more text than follows the record, so the read runs
    // off the end.
    longText.Lengths = std::array<qint32, 6>{8, 8, 9, 16, 0, 100000};
    DataFileBuilder::Modification negative;
    // A length of -1 for the second text must be reported as damage rather than read as an empty
    // string.
    negative.Lengths = std::array<qint32, 6>{8, -1, 9, 16, 0, 0};
    // Writes the 4-byte id and then the body as raw bytes, so the record ends exactly where the
    // shortened body ends.
    auto withId = [](qint32 id, const QByteArray& body) {
        test::ByteWriter w;
        w.Long(id);
        w.Bytes(body, body.size());
        return w.Data();
    };
    const Case cases[] = {
        {"event", withId(0x43455305, DataFileBuilder::TestEventBytes({}).left(127))},
        {"macro", withId(0x43455306, DataFileBuilder::AnalysisMacroBytes({}).left(1000))},
        {"information", withId(0x43455309, DataFileBuilder::TestInformationBytes({}).left(10))},
        {"AIB", withId(0x43455313, DataFileBuilder::AIBInfoBytes({}).left(807))},
        {"ACU", withId(0x43455314, DataFileBuilder::ACUInfoBytes({}).left(600))},
        {"program length past the end", withId(0x43455310, DataFileBuilder::LengthTextBytes("abcdef").left(9))},
        {"program length missing", withId(0x43455310, QByteArray(2, '\0'))},
        {"INI negative length", withId(0x43455312, QByteArray("\xFF\xFF\xFF\xFF" "abc", 7))},
        {"modification fixed part", withId(0x43455315, DataFileBuilder::ModificationBytes({}).left(60))},
        {"modification text past the end", withId(0x43455315, DataFileBuilder::ModificationBytes(longText))},
        {"modification negative length", withId(0x43455315, DataFileBuilder::ModificationBytes(negative))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DataFileBuilder b = TwoSteps();
        // AppendRaw is used because the bytes already hold their id. Nothing follows them, so each
        // record ends at the end of the file.
        b.AppendRaw(c.bytes, QStringLiteral("cut"));
        clsDataFile file;
        QString message;
        EXPECT_FALSE(ImportSections(b, file, message));
        EXPECT_TRUE(message.startsWith(QStringLiteral("Unable to import events and info -> ") + kSectionFailed
                                       + QStringLiteral(" -> Data file is truncated or damaged at h")))
            << message.toStdString();
    }
    // The position named is the start of the record (just after its id).
    DataFileBuilder b = TwoSteps();
    // Repeats the first case to pin down the exact position. The event record cut to 127 bytes
    // reports the offset just after its id, not the point where the read ran out.
    b.AppendRaw(cases[0].bytes, QStringLiteral("cut"));
    clsDataFile file;
    QString message;
    ImportSections(b, file, message);
    EXPECT_TRUE(message.endsWith(QStringLiteral(" at h") + Hex(AfterIdOf(b, QStringLiteral("cut")))));
}

// The program CRC must equal the signed zlib CRC-32 of the stored bytes, whatever those bytes are.
TEST(clsDataFileSections, ProgramCrcIsZlibCrc32OfTheStoredBytes)
{
    // Bytes of every kind: Windows-1252 letters above 0x7F, a NUL, CR LF, and the
    // five bytes the code page leaves undefined.
    static const char raw[] = "EnvTitle = C:\\Tressel\\Programs\\Entl\xFC" "ftung.tzs\r\nInfo(\"Stiffness\")\r\n"
                              "\x00\x81\x8D\x8F\x90\x9D\x80 \xB1 \xBA\r\n";
    // sizeof counts the literal's final NUL, so one byte is dropped. The embedded NUL stays
    // because the length is given explicitly.
    const QByteArray program(raw, sizeof raw - 1);
    // The three cases are an empty program, the usual CRC check string and the mixed bytes above.
    const struct { const char* name; QByteArray bytes; } programs[] = {
        {"empty", QByteArray()}, {"check value", QByteArray("123456789")}, {"mixed", program}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.name);
        DataFileBuilder b = TwoSteps();
        b.AppendTestProgram(p.bytes);
        clsDataFile file;
        QString message;
        ASSERT_TRUE(ImportSections(b, file, message)) << message.toStdString();
        // Python's zlib.crc32 over the same bytes gives the reference value. Packing it unsigned
        // and unpacking it signed turns it into the 32-bit signed form that ProgramStringCRC is
        // compared against.
        const QByteArray expected = test::RunPythonOracle(
            QStringLiteral("import sys, zlib, struct\n"
                           "crc = zlib.crc32(sys.stdin.buffer.read())\n"
                           "print(struct.unpack('<i', struct.pack('<I', crc))[0])\n"),
            p.bytes);
        EXPECT_EQ(file.ProgramStringCRC(), expected.trimmed().toInt());
        // The program text has as many characters as stored bytes, so each byte becomes one
        // character, NUL included.
        EXPECT_EQ(file.ProgramString().size(), p.bytes.size());
    }
}

// Five analysis macros are stored, one of them repeating a name, and each either becomes an
// equation or updates one.
TEST(clsDataFileSections, StoredResultsBecomeEquations)
{
    DataFileBuilder b = TwoSteps();
    DataFileBuilder::AnalysisMacro bfe;
    // The blanks around the name are trimmed, because the equation is later found under BFE.
    bfe.Name = QStringLiteral("  BFE  ");
    bfe.Text = QStringLiteral("1234.5");
    bfe.DisplayFormat = QStringLiteral("0.0");
    DataFileBuilder::AnalysisMacro si;
    si.Name = QStringLiteral("si");
    si.Text = QStringLiteral("E[T7]/E[T6]");
    si.Units = QStringLiteral("-");
    DataFileBuilder::AnalysisMacro other;
    other.Name = QStringLiteral("FRI");
    other.Text = QStringLiteral("2.5");
    DataFileBuilder::AnalysisMacro custom;
    custom.Name = QStringLiteral("CE50");
    custom.Text = QStringLiteral("17");
    custom.Units = QStringLiteral("mJ/g");
    b.AppendAnalysisMacro(bfe).AppendAnalysisMacro(si).AppendAnalysisMacro(other).AppendAnalysisMacro(custom);
    // The same name again updates the equation instead of adding one.
    DataFileBuilder::AnalysisMacro bfeAgain = bfe;
    bfeAgain.Name = QStringLiteral("BFE");
    bfeAgain.Text = QStringLiteral("1300");
    bfeAgain.Units = QStringLiteral("J");
    b.AppendAnalysisMacro(bfeAgain);

    clsDataFile file;
    std::shared_ptr<clsEqn> masterSeen;
    qint32 masterCalls = 0;
    // The hook sees every equation handed to the master list. That is four stored results plus the
    // derived initial mass, giving 5 calls; the BFE update adds no call.
    file.Equations().MasterAddEquation([&](const std::shared_ptr<clsEqn>& eqn) {
        masterSeen = eqn;
        ++masterCalls;
    });
    QString message;
    ASSERT_TRUE(ImportSections(b, file, message)) << message.toStdString();
    // The four stored results, then the initial mass derived at import.
    ASSERT_EQ(file.EquationList().size(), 5);
    EXPECT_EQ(masterCalls, 5);
    EXPECT_EQ(file.EquationList()[4]->EquName_Original(), QStringLiteral("Initial Mass"));

    struct Expect { const char* name; const char* units; const char* description; };
    // Known names get a built-in description and CE50 gets none. FRI has no units and keeps them
    // empty.
    const Expect expected[] = {{"BFE", "J", "Basic Flowability Energy"},
                               {"si", "-", "Stability Index"},
                               {"FRI", "", "Flow Rate Index"},
                               {"CE50", "mJ/g", ""}};
    for (qsizetype i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& eqn = file.EquationList()[i];
        EXPECT_EQ(eqn->EquName_Original(), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(eqn->Units(), QString::fromLatin1(expected[i].units));
        EXPECT_EQ(eqn->Description(), QString::fromLatin1(expected[i].description));
        // Each equation points back to the file that holds it, and Destroy later clears that
        // pointer.
        EXPECT_EQ(eqn->DataFile(), &file);
        EXPECT_TRUE(eqn->DisplayByDefault());
        EXPECT_FALSE(eqn->Grouped());
    }
    // The log names the source of every stored result.
    EXPECT_EQ(file.EqnLog().count(QStringLiteral("Eqn Added:\tImported from Data File")), 4);
    EXPECT_EQ(file.EqnLog().count(QStringLiteral("Eqn Updated:\tImported from Data File")), 1);

    // Without units a BFE gets mJ.
    DataFileBuilder only = TwoSteps();
    // Only the first BFE record goes in, and it has no units.
    only.AppendAnalysisMacro(bfe);
    clsDataFile second;
    ASSERT_TRUE(ImportSections(only, second, message)) << message.toStdString();
    ASSERT_EQ(second.EquationList().size(), 2); // and the initial mass
    EXPECT_EQ(second.EquationList().first()->Units(), QStringLiteral("mJ"));
    EXPECT_EQ(second.EquationList().first()->EquName_Original(), QStringLiteral("BFE"));

    // Destroying the file lets every equation go of it.
    const auto kept = second.EquationList().first();
    // Destroy empties the list and clears each equation's back pointer. A shared pointer kept
    // outside therefore no longer refers to the destroyed file.
    second.Destroy();
    EXPECT_TRUE(second.EquationList().isEmpty());
    EXPECT_EQ(kept->DataFile(), nullptr);
}

// A serial whose first byte is NUL reads as empty even though bytes follow it.
TEST(clsDataFileSections, AcuSerialStartingWithNulIsEmpty)
{
    DataFileBuilder b = TwoSteps();
    DataFileBuilder::ACUInfo acu;
    acu.MFCSerial = QByteArray("\0MFC-9", 6);
    b.AppendACUInfo(acu);
    clsDataFile file;
    QString message;
    ASSERT_TRUE(ImportSections(b, file, message)) << message.toStdString();
    EXPECT_EQ(file.ACUInfo().MFCSerialNumber, QString());
}

// Sets fields on a modification, exports it, compares the bytes with the builder's record, and
// reads them back.
TEST(clsDataFileSections, ModificationRecordRoundTrip)
{
    clsDataFileModification m;
    m.ModificationID(7);
    m.DateTime(OleDateToDateTime(45010.25));
    m.User(QStringLiteral("Editor"));
    m.NameOld(QStringLiteral("  Batch  "));
    m.ValueNew(QStringLiteral("Entlüftung"));
    // The setter trims the name, so both the stored text and its length of 5 belong to "Batch".
    EXPECT_EQ(m.NameOld(), QStringLiteral("Batch"));
    EXPECT_EQ(m.TextLength(0), 5);
    clsBinWriter w;
    ASSERT_TRUE(m.IO_ExportDataFileModification(w));
    // The writer's bytes are those of the builder's record (id first).
    DataFileBuilder::Modification r;
    r.ModificationId = 7;
    r.DateTime = 45010.25;
    r.User = QStringLiteral("Editor");
    r.NameOld = QStringLiteral("Batch");
    // Texts the object never set are given as empty in the builder's record too.
    r.NameNew = r.ValueOld = r.UnitsOld = r.UnitsNew = QString();
    r.ValueNew = QStringLiteral("Entlüftung");
    // mid(4) drops the id the writer puts first, because ModificationBytes holds only the body.
    EXPECT_EQ(w.Bytes().mid(4), DataFileBuilder::ModificationBytes(r));
    clsBinCursor cursor(w.Bytes());
    // The cursor skips the id in the same way before the import, which must then use up every
    // remaining byte.
    cursor.Skip(4);
    clsDataFileModification back;
    QString message;
    ASSERT_TRUE(back.IO_ImportDataFileModification(cursor, message));
    EXPECT_TRUE(cursor.AtEnd());
    EXPECT_EQ(back.ValueNew(), QStringLiteral("Entlüftung"));
    EXPECT_EQ(back.User(), QStringLiteral("Editor"));
    // The date survives the round trip through its stored form unchanged.
    EXPECT_EQ(back.DateTime(), m.DateTime());
}
