// The whole-file reader (chained failures, progress events, step numbering, the
// reader's own steps of the import analysis) and the write-back of the front.
#include "datafile/modDataFileFormat.h"

#include "DataFileTestSupport.h"
#include "support/ScopedLocale.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;
using test::DataFileBuilder;
using test::ReadBuilt;
using test::Step;
using DS = DataFileBuilder::DataSet;

namespace {

// One DataSetImportStatus emission as the tests record it; equality compares all three fields, so
// whole event sequences can be checked with one EXPECT_EQ.
struct StatusEvent
{
    qint32 status;
    QString text;
    qint32 value;
    bool operator==(const StatusEvent& o) const { return status == o.status && text == o.text && value == o.value; }
};

// Lets gtest print a mismatching event as (status, "text", value) when a sequence comparison
// fails.
std::ostream& operator<<(std::ostream& os, const StatusEvent& e)
{
    return os << "(" << e.status << ", \"" << e.text.toStdString() << "\", " << e.value << ")";
}

// Builds a file of the given format code with one traverse step per entry of types, numbered from
// 1 in list order; for types {0, 1, 0} the steps get numbers 1, 2 and 3.
DataFileBuilder ImportedSteps(qint32 code, const QList<qint16>& types)
{
    DataFileBuilder b(code);
    qint16 number = 1;
    for (qint16 type : types) {
        DS ds = DS::Traverse(type, 5, 90.0F, 30.0F);
        ds.DSNumber = number++;
        b.AppendDataSet(ds);
    }
    return b;
}

// A failed open is recorded as a test failure, and the read then yields an empty array, which
// fails the caller's comparison.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// True only when the file opens and every byte is written, so a short write fails the caller's
// ASSERT.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Each case damages one part of a valid file and checks two things: the chained message, with the
// outer stage first, and that the last progress event is the failure event.
TEST(clsDataFileImport, FailuresChainTheirTextsOuterFirst)
{
    // Texts with numbers take the user's decimal separator; this table is written for ".".
    test::ScopedLocale cLocale(QLocale::c());
    struct Case { const char* name; DataFileBuilder builder; QString expected; };
    QList<Case> cases;
    {
        // Five steps, the fourth of which (index 3) carries a debug variable whose id the reader
        // rejects; the text names data set 3 and ends with an empty inner reason.
        DataFileBuilder b = ImportedSteps(31, {0, 1, 0, 0, 1});
        DataFileBuilder::DebugVariable bad;
        bad.Id = 0x43455312;
        b.dataSets()[3].DebugVariables = {bad};
        cases.append({"bad debug-variable id at step 3", b,
                      QStringLiteral("Unable to import data sets -> Unable to import data set 3 -> "
                                     "Unable to import debug variables -> ")});
    }
    {
        // Here the first data set has the wrong id, so the header position in the text is #0.
        DataFileBuilder b = ImportedSteps(26, {0, 1});
        b.dataSets()[0].SectionId = 0x43455302;
        cases.append({"wrong first data-set id", b,
                      QStringLiteral("Unable to import data sets -> Unable to import dataset header: #0")});
    }
    {
        DataFileBuilder b = ImportedSteps(31, {0});
        b.preamble().Magic = QByteArray("TZ_BIX\r\n");
        cases.append({"bad magic", b, QStringLiteral("Unable to import file header -> Unable to recognise file format")});
    }
    {
        DataFileBuilder b = ImportedSteps(31, {0});
        b.preamble().VersionBits = 0x40600000; // 3.5
        cases.append({"version 3.5", b,
                      QStringLiteral("Unable to import file header -> Unable to handle file version: 3.5")});
    }
    {
        DataFileBuilder b = ImportedSteps(31, {0});
        b.BladeSectionId = 0x43455304;
        cases.append({"wrong blade id", b,
                      QStringLiteral("Unable to import file header -> Unable to import blade information")});
    }
    {
        // With three data sets counted but two written, the reader takes the end-of-file id as a
        // third header, and this fails at #2.
        DataFileBuilder b = ImportedSteps(31, {0, 0});
        b.header().DSCount = 3; // the third "data set" is the end-of-file id
        b.AppendEndOfFile();
        cases.append({"more data sets counted than written", b,
                      QStringLiteral("Unable to import data sets -> Unable to import dataset header: #2")});
    }
    // Each case gets a fresh file and event list, so events never carry over from one case to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsDataFile file;
        QList<StatusEvent> events;
        QObject::connect(&file, &clsDataFile::DataSetImportStatus,
                         [&](qint32 s, const QString& t, qint32 v) { events.append({s, t, v}); });
        QString message;
        // Because headerOnly is false, the data-set stage runs and its failures can be reached.
        EXPECT_FALSE(file.IO_ImportFile(c.builder.Build(), QStringLiteral("/data/x.tzb"), false, message));
        EXPECT_EQ(message, c.expected);
        ASSERT_FALSE(events.isEmpty());
        // Whichever stage fails, the final event is status 4 with "Failed to import" and value 0.
        EXPECT_EQ(events.last(), (StatusEvent{4, QStringLiteral("Failed to import"), 0}));
    }
    // The steps read before the failure stay on the file.
    clsDataFile file;
    QString message;
    // The return value is not checked here; the first case has already shown that this import
    // fails.
    file.IO_ImportFile(cases[0].builder.Build(), QStringLiteral("/data/x.tzb"), false, message);
    // The failed file keeps 4 steps, but DataSetsRead stays false, so a non-empty step list does
    // not mean the read was complete.
    EXPECT_EQ(file.DSList().Count(), 4);
    EXPECT_FALSE(file.DataSetsRead());
}

TEST(clsDataFileImport, StatusEventsInOrder)
{
    struct Case { const char* name; QList<qint16> types; bool headerOnly; QList<StatusEvent> expected; };
    const QString none;
    // A full import with n steps emits status 2 carrying n, then status 3 with each step's
    // zero-based position, then status 4 twice. A header-only import emits a single status 4. For
    // example, "three steps" gives 2/3, 3/0, 3/1, 3/2, 4, 4.
    const QList<Case> cases = {
        {"three steps", {0, 1, 0}, false, {{2, none, 3}, {3, none, 0}, {3, none, 1}, {3, none, 2}, {4, none, 0}, {4, none, 0}}},
        {"no steps", {}, false, {{2, none, 0}, {4, none, 0}, {4, none, 0}}},
        {"header only", {0, 1}, true, {{4, none, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFileBuilder b = ImportedSteps(31, c.types);
        // A test-event section and the end-of-file marker follow the steps, so the reader has a
        // tagged section to read after the data sets.
        b.AppendTestEvent({});
        b.AppendEndOfFile();
        clsDataFile file;
        QList<StatusEvent> events;
        QObject::connect(&file, &clsDataFile::DataSetImportStatus,
                         [&](qint32 s, const QString& t, qint32 v) { events.append({s, t, v}); });
        QString message;
        const QByteArray bytes = b.Build();
        ASSERT_TRUE(file.IO_ImportFile(bytes, QStringLiteral("/data/x.tzb"), c.headerOnly, message))
            << message.toStdString();
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(file.DFNameFull(), QStringLiteral("/data/x.tzb"));
        // The size is kept in KB as bytes divided by 1024; for example, 2048 bytes give 2.0.
        EXPECT_FLOAT_EQ(file.DFSizeKB(), static_cast<float>(bytes.size() / 1024.0));
        // The tagged sections are read after the data sets, never in header-only mode.
        EXPECT_EQ(file.TestEventList().size(), c.headerOnly ? 0 : 1);
        EXPECT_EQ(file.DSList().Count(), c.headerOnly ? 0 : c.types.size());
    }
}

TEST(clsDataFileImport, StepsAreNumberedByType)
{
    DataFileBuilder b = ImportedSteps(31, {0, 1, 0, 2, 1, 0});
    clsDataFile file;
    QString message;
    ASSERT_TRUE(file.IO_ImportFile(b.Build(), QStringLiteral("/data/x.tzb"), false, message));
    // Each step is numbered within its own type, in file order. Types 0, 1, 0, 2, 1, 0 give 1, 1,
    // 2, 1, 2, 3: the last 0 is its type's third step, and the 2 is its type's first.
    const qint16 expected[] = {1, 1, 2, 1, 2, 3};
    for (qint32 i = 0; i < 6; ++i)
        EXPECT_EQ(Step(file, i)->DSTypeNumber(), expected[i]) << i;
}

TEST(clsDataFileImport, WallFrictionCheck)
{
    struct Case { qint32 programType; QList<qint16> types; qint32 analysisType; };
    // Without a wall-friction step the analysis decides: a shear file with one
    // pre-shear and shear pair is a time-consolidation file, 16 stays dynamic.
    const Case cases[] = {{32, {12, 21, 14}, 34}, {32, {20}, 34}, {32, {22}, 34},
                          {32, {12, 14}, 35}, {16, {21}, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.analysisType);
        DataFileBuilder b = ImportedSteps(31, c.types);
        b.header().OriginalProgramTypeID = c.programType;
        clsDataFile file;
        QString message;
        ASSERT_TRUE(file.IO_ImportFile(b.Build(), QStringLiteral("/data/x.tzb"), false, message));
        EXPECT_EQ(file.AnalysisTypeID(), c.analysisType);
    }
}

TEST(clsDataFileImport, AutoImportAssignment)
{
    // Version 2.3 (code 26): Test steps are used by default, types 1 to 4 never,
    // every other type as its own flag says (0 here).
    struct Case { const char* name; qint32 analysisType; QList<qint16> types; QList<bool> expected; };
    // In "a step in use already", the type-0 step is in use by default, so the type-3 step, which
    // "dynamic: manual tests" turns on, stays off.
    const Case cases[] = {
        {"dynamic: manual tests", 16, {1, 3, 1, 3}, {false, true, false, true}},
        {"dynamic: nothing fits, so everything", 16, {1, 2}, {true, true}},
        {"a step in use already: nothing changes", 16, {0, 1, 3}, {true, false, false}},
        {"payoff: everything", 256, {0, 1, 5}, {true, true, true}},
        {"shear", 32, {12, 13, 14, 20, 21, 22}, {true, false, true, true, false, true}},
        {"compressibility", 64, {19, 5}, {true, false}},
        {"permeability", 128, {16, 17, 18, 5}, {true, true, true, false}},
        {"stiffness", 512, {19, 5}, {true, false}},
        {"undecided: everything", 0, {5, 6}, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is read first, and only then are the analysis type and AssignAutoImport
        // applied, so each case checks the assignment by itself rather than the import's own
        // choice.
        auto file = ReadBuilt(ImportedSteps(26, c.types));
        file->AnalysisTypeID(c.analysisType);
        file->AssignAutoImport();
        for (qint32 i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(Step(*file, i)->AutoImport(), c.expected[i]) << "step " << i;
    }
}

TEST(clsDataFileImport, ExportRewritesOnlyTheFront)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // For every format code from 21 to 31, the front is changed and written back into a byte copy
    // of the built file, which must keep its size and differ only in the allowed ranges.
    for (qint32 code = 21; code <= 31; ++code) {
        SCOPED_TRACE(code);
        DataFileBuilder b = ImportedSteps(code, {0, 1, 0});
        // A date that is no whole millisecond keeps its bits.
        b.header().DateTime = 45000.123456789123;
        b.header().LastAuditForceCal = 44801.987654321;
        b.AppendEveryTaggedSection();
        const QByteArray original = b.Build();
        const QString copy = dir.filePath(QStringLiteral("copy%1.tzb").arg(code));
        ASSERT_TRUE(WriteAll(copy, original));

        clsDataFile file;
        QString message;
        ASSERT_TRUE(file.IO_ImportFile(original, QStringLiteral("/data/x.tzb"), false, message));
        // The import leaves exactly one entry in the modification list, and a successful export
        // must empty it.
        ASSERT_EQ(file.ModificationList().size(), 1);
        DataFileFront front = file.Front();
        // The material is padded to 64 characters so it fills its whole field; only the first 8
        // bytes are then compared as text.
        front.Header.Material = PadText(QStringLiteral("Dolomite"), 64);
        file.Front(front);
        ASSERT_TRUE(file.IO_ExportFile(copy, message)) << message.toStdString();
        EXPECT_TRUE(file.ModificationList().isEmpty());

        const QByteArray written = ReadAll(copy);
        ASSERT_EQ(written.size(), original.size());
        // Everything after the header (vessel and blade included) is unchanged, and
        // inside the header only the material and, below version 3.0 (code 27),
        // the computer's memory figures that the reader zeroes.
        QList<qint64> changed;
        // Every offset where the written copy differs from the original is collected, then each
        // one is checked against the allowed ranges.
        for (qint64 i = 0; i < original.size(); ++i) {
            if (original[i] != written[i])
                changed.append(i);
        }
        for (qint64 at : changed) {
            // 44 + 48 = 92, so the material field covers bytes 92 to 155. The memory figures cover
            // bytes 1854 to 1869, and only codes below 27 may differ there.
            const bool material = at >= 44 + 48 && at < 44 + 48 + 64;
            const bool memory = code < 27 && at >= 44 + 1810 && at < 44 + 1826;
            EXPECT_TRUE(material || memory) << "byte " << at;
        }
        EXPECT_EQ(written.mid(44 + 48, 8), QByteArray("Dolomite"));
    }
}

TEST(clsDataFileImport, ExportRefusesOlderVersionsAndLeavesTheCopyAlone)
{
    // Texts with numbers take the user's decimal separator; this table is written for ".".
    test::ScopedLocale cLocale(QLocale::c());
    test::EnglishProgramTexts english;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const char* versions[] = {"1", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7", "1.8", "1.9", "2"};
    // Codes 13 to 20 are read header-only from the copy's own path; the export into that copy must
    // then fail with the version text and leave the copy byte for byte as it was.
    for (qint32 code = 13; code <= 20; ++code) {
        SCOPED_TRACE(code);
        DataFileBuilder b = ImportedSteps(code, {0});
        const QByteArray original = b.Build();
        const QString copy = dir.filePath(QStringLiteral("old%1.tzb").arg(code));
        ASSERT_TRUE(WriteAll(copy, original));
        clsDataFile file;
        QString message;
        ASSERT_TRUE(file.IO_ImportFile(original, copy, true, message)) << message.toStdString();
        EXPECT_FALSE(file.IO_ExportFile(copy, message));
        // versions[code - 13] gives the version text for a code: 13 gives "1", 15 gives "1.2", and
        // 20 gives "1.9".
        EXPECT_EQ(message, QStringLiteral("The header can be written back only into files of version 2.1 or later; "
                                          "this file is version %1.")
                               .arg(QString::fromLatin1(versions[code - 13])));
        EXPECT_EQ(ReadAll(copy), original);
    }

    // A current file whose copy is not of a current layout is refused too, and a
    // path that is no regular file is not opened.
    DataFileBuilder current = ImportedSteps(31, {0});
    clsDataFile file;
    QString message;
    ASSERT_TRUE(file.IO_ImportFile(current.Build(), QStringLiteral("/data/x.tzb"), false, message));
    // The refusal follows the target copy's version, not the loaded file's: a code-31 file still
    // cannot be written into old13.tzb, whose version is 1.
    const QString oldCopy = dir.filePath(QStringLiteral("old13.tzb"));
    const QByteArray before = ReadAll(oldCopy);
    EXPECT_FALSE(file.IO_ExportFile(oldCopy, message));
    EXPECT_TRUE(message.endsWith(QStringLiteral("this file is version 1.")));
    EXPECT_EQ(ReadAll(oldCopy), before);
    // A folder path is refused with "Not a regular file"; for a missing path, only the "Unable to
    // open file -> " prefix is compared.
    EXPECT_FALSE(file.IO_ExportFile(dir.path(), message));
    EXPECT_EQ(message, QStringLiteral("Unable to open file -> Not a regular file: ") + dir.path());
    EXPECT_FALSE(file.IO_ExportFile(dir.filePath(QStringLiteral("missing.tzb")), message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Unable to open file -> ")));
}
