// Data-set sections of every version read into test steps and their 25 channels.
#include "datafile/modDataFileFormat.h"
#include "datafile/modOleDate.h"
#include "foundation/MlStringModule.h"
#include "support/SampleFiles.h"
#include "support/TestEnvironment.h"

#include "DataFileTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cmath>

using namespace sorvala;
using test::DataFileBuilder;
using test::ReadBuilt;
using test::Step;
using DS = DataFileBuilder::DataSet;

namespace {

// The stored values of a recorded column as the layouts define them, worked out
// here from the builder's samples without the reader.
std::vector<float> ExpectedColumn(const DS& d, qint32 code, size_t k)
{
    // Each sample passes through the same float operations the reader is expected to apply, so the
    // later comparisons can be exact.
    std::vector<float> out;
    for (const auto& s : d.Samples) {
        float v = s[k];
        // Layout codes up to 16 give 0 in the time column and in the spare columns 8 and 9.
        if (code <= 16 && (k == 0 || k >= 8))
            v = 0.0F;
        // Code 17 gives 0 in every column.
        if (code == 17)
            v = 0.0F;
        if (k == 0 && code == 18)
            v = (v / 1000.0F) * 1000.0F; // written in seconds, taken back to ms
        // Columns 0, 3, 5 and 6 are scaled by 1/1000: a stored 1500 becomes 1.5 and a stored 20
        // becomes 0.02.
        if (k == 0 || k == 3 || k == 5 || k == 6)
            v = v / 1000.0F;
        out.push_back(v);
    }
    return out;
}

struct Stats { float min; qint32 minIndex; float max; qint32 maxIndex; };

// Seeded from the first and the last sample, then strictly smaller or larger wins.
Stats ExpectedStats(const std::vector<float>& v)
{
    const auto n = static_cast<qint32>(v.size());
    // Seeding from the first and last samples with strict comparisons decides ties: a constant
    // column of 8 samples reports its minimum at index 0 and its maximum at index 7.
    Stats s{v.front(), 0, v.back(), n - 1};
    // When the first sample is larger, the seed is swapped, so the minimum starts at the last
    // index and the maximum at the first.
    if (v.front() > v.back())
        s = {v.back(), n - 1, v.front(), 0};
    for (qint32 j = 0; j < n; ++j) {
        if (v[size_t(j)] < s.min)
            s.min = v[size_t(j)], s.minIndex = j;
        if (v[size_t(j)] > s.max)
            s.max = v[size_t(j)], s.maxIndex = j;
    }
    return s;
}

// Three steps with different types and sample counts. The second is built with type 23, which
// reads as 22, and with flags whose Flag7 is 22.5. The third has a constant column 4 for the
// all-the-same case.
QList<DS> ThreeSteps()
{
    DS a = DS::Traverse(0, 37, 95.0F, 20.0F);
    a.DSNumber = 1;
    DS b = DS::Traverse(23, 50, 20.0F, 90.0F); // read as 22
    b.DSNumber = 2;
    b.Flags = {1, 3, 6.5F, 40, 12, 15, 22.5F, 0};
    DS c = DS::Traverse(1, 8, 60.0F, 59.0F);
    c.DSNumber = 3;
    for (auto& s : c.Samples)
        s[4] = 0.5F; // a constant channel
    return {a, b, c};
}

} // namespace

TEST(clsDataSetRead, EveryLayoutFillsTheTwentyFiveChannelsWithExactStatistics)
{
    // Each layout code from 13 to 31 builds and reads the same three steps.
    for (qint32 code = 13; code <= 31; ++code) {
        SCOPED_TRACE(code);
        DataFileBuilder b(code);
        const QList<DS> steps = ThreeSteps();
        for (const DS& d : steps)
            b.AppendDataSet(d);
        auto file = ReadBuilt(b);
        ASSERT_EQ(file->DSList().Count(), 3);
        EXPECT_TRUE(file->DataSetsRead());
        for (qint32 i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const DS& d = steps[i];
            auto ds = Step(*file, i);
            // Index is the position in the file, and DataFile points back to the file the step was
            // read into.
            EXPECT_EQ(ds->Index(), i);
            EXPECT_EQ(ds->DataFile(), file.get());
            EXPECT_EQ(ds->SampleCount(), d.Samples.size());
            EXPECT_EQ(ds->DSNumber(), d.DSNumber);
            EXPECT_EQ(ds->MSTimeElapsed(), d.MSTimeElapsed);
            EXPECT_EQ(ds->DirectionCarriage(), d.DirectionCarriage);
            EXPECT_TRUE(ds->DataImported());
            // The oldest step header knows no type and no dates.
            if (code == 13) {
                // Code 13 has no type or date fields, so the type reads as 1 and the start date as
                // OLE day -1.
                EXPECT_EQ(ds->DSType(), 1);
                EXPECT_EQ(ds->StartDate(), OleDateToDateTime(-1.0));
                EXPECT_EQ(ds->StartDate().date(), QDate(1899, 12, 29));
            } else {
                // Type 23 comes back as 22; every other type comes back as written.
                EXPECT_EQ(ds->DSType(), d.DSType == 23 ? 22 : d.DSType);
                EXPECT_EQ(ds->StartDate(), OleDateToDateTime(d.StartDate));
            }
            // Flags live only in the current step header.
            EXPECT_EQ(ds->Flag7(), code >= 20 ? d.Flags[6] : 0.0F);
            // All 25 channels exist whatever the layout, and each holds one value per sample even
            // when it is not available.
            for (qint32 type = 0; type < 25; ++type) {
                SCOPED_TRACE(type);
                auto s = ds->InernalDataStream(type);
                ASSERT_TRUE(s);
                EXPECT_EQ(s->DataStreamType(), type);
                EXPECT_EQ(s->DataCount(), d.Samples.size());
                // Channels 10 and above are never available or calculated in any of these layouts.
                if (type >= 10) {
                    EXPECT_FALSE(s->Available());
                    EXPECT_FALSE(s->IsCalculated());
                    continue;
                }
                EXPECT_TRUE(s->Available());
                // Of the recorded channels 0 to 9, only 6 and 7 are not calculated.
                EXPECT_EQ(s->IsCalculated(), type != 6 && type != 7);
                const std::vector<float> expected = ExpectedColumn(d, code, size_t(type));
                ASSERT_EQ(s->Samples().size(), expected.size());
                // Exact float equality holds because ExpectedColumn applies the same divisions.
                for (size_t j = 0; j < expected.size(); ++j)
                    ASSERT_EQ(s->Data(qint32(j)), expected[j]) << "sample " << j;
                const Stats st = ExpectedStats(expected);
                EXPECT_EQ(s->MinVal(), st.min);
                EXPECT_EQ(s->MinValIndex(), st.minIndex);
                EXPECT_EQ(s->MaxVal(), st.max);
                EXPECT_EQ(s->MaxValIndex(), st.maxIndex);
                // AllTheSame follows from the extremes, as for the constant column 4 of the third
                // step.
                EXPECT_EQ(s->AllTheSame(), st.min == st.max);
            }
            // The set-point getters are the maxima of the helix-angle and tip-speed channels.
            EXPECT_EQ(ds->HelixAngle(), ds->InernalDataStream(2)->MaxVal());
            EXPECT_EQ(ds->TipSpeed(), ds->InernalDataStream(1)->MaxVal());
        }
        // Numbered by type in file order.
        EXPECT_EQ(Step(*file, 0)->DSTypeNumber(), 1);
    }
}

TEST(clsDataSetRead, SampleUnitsAndTheSecondsOfVersion13)
{
    // Layout codes 18, 19 and 31 all give the same units for one sample; code 18 gets there
    // through its seconds round trip.
    for (qint32 code : {18, 19, 31}) {
        SCOPED_TRACE(code);
        DS d;
        d.Samples.append({1500.0F, 100.0F, -5.0F, 20.0F, 1.25F, 30.0F, 4.0F, 8.0F, 0, 0});
        DataFileBuilder b(code);
        b.AppendDataSet(d);
        const auto dsFile = ReadBuilt(b);
        auto ds = Step(*dsFile, 0);
        // 1500 / 1000 is exactly 1.5, and quotients such as 20 / 1000 round to the same float as
        // the literal 0.02F, so exact equality holds.
        EXPECT_EQ(ds->InernalDataStream(0)->Data(0), 1.5F);
        EXPECT_EQ(ds->InernalDataStream(3)->Data(0), 0.02F);
        EXPECT_EQ(ds->InernalDataStream(5)->Data(0), 0.03F);
        EXPECT_EQ(ds->InernalDataStream(6)->Data(0), 0.004F);
        // Columns 7 and 4 are not scaled.
        EXPECT_EQ(ds->InernalDataStream(7)->Data(0), 8.0F);
        EXPECT_EQ(ds->InernalDataStream(4)->Data(0), 1.25F);
    }
}

TEST(clsDataSetRead, AveragingRegionsOfTwoHundredSamplesAtTenHertz)
{
    DataFileBuilder b(31);
    // 200 samples at ten per second, so the last test time reads 19.9.
    b.AppendDataSet(DS::Traverse(0, 200, 90, 10));
    const auto dsFile = ReadBuilt(b);
    auto ds = Step(*dsFile, 0);
    EXPECT_EQ(ds->InernalDataStream(0)->LastVal(), 19.9F);
    // Region 0 spans all samples, and regions 1 to 5 start 10, 20, 21, 51 and 101 samples from the
    // end; every region ends at the last sample, 199.
    const qint32 lo[] = {0, 190, 180, 179, 149, 99};
    for (qint32 r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(ds->AverageBounds_Lo(r), lo[r]);
        EXPECT_EQ(ds->AverageBounds_Hi(r), 199);
    }
    // Only six regions exist, so index 6 throws std::out_of_range.
    EXPECT_THROW(ds->AverageBounds_Lo(6), std::out_of_range);
    // The averages follow the regions: region 1 is the last 10 samples of height.
    auto h = ds->DataStream(3);
    // The sum is taken in float, then divided in double and narrowed, so the expected average
    // matches bit for bit.
    float sum = 0.0F;
    for (qint32 j = 190; j <= 199; ++j)
        sum = sum + h->Data(j);
    EXPECT_EQ(h->Average(1), static_cast<float>(static_cast<double>(sum) / 10));

    // A test time that never changes keeps every region whole.
    DS still = DS::Traverse(0, 30, 50, 40);
    // A constant time of 500 gives no time span to cut the regions from, so all six cover samples
    // 0 to 29.
    for (auto& s : still.Samples)
        s[0] = 500.0F;
    DataFileBuilder c(31);
    c.AppendDataSet(still);
    const auto flatFile = ReadBuilt(c);
    auto flat = Step(*flatFile, 0);
    for (qint32 r = 0; r < 6; ++r) {
        EXPECT_EQ(flat->AverageBounds_Lo(r), 0);
        EXPECT_EQ(flat->AverageBounds_Hi(r), 29);
    }
}

TEST(clsDataSetRead, AStepWithoutSamplesIsKeptAndAnswersZero)
{
    for (qint32 code : {13, 16, 31}) {
        // Counts 0 and -5 both make an empty step; the trace label code*100+count tells the runs
        // apart, e.g. 1595 for code 16 with -5.
        for (qint32 count : {0, -5}) {
            SCOPED_TRACE(code * 100 + count);
            DataFileBuilder b(code);
            DS empty;
            empty.SampleCount = count;
            b.AppendDataSet(empty);
            // A normal step follows to show that the reader keeps its place after the empty one.
            b.AppendDataSet(DS::Traverse(0, 10, 80, 10));
            auto file = ReadBuilt(b);
            ASSERT_EQ(file->DSList().Count(), 2);
            auto ds = Step(*file, 0);
            EXPECT_FALSE(ds->DataImported());
            // Every channel of the empty step answers 0 rather than failing on the missing
            // samples.
            for (qint32 type = 0; type < 25; ++type) {
                auto s = ds->DataStream(type);
                EXPECT_EQ(s->DataCount(), 0);
                EXPECT_EQ(s->FirstVal(), 0.0F);
                EXPECT_EQ(s->LastVal(), 0.0F);
                EXPECT_EQ(s->Average(0), 0.0F);
            }
            for (qint32 r = 0; r < 6; ++r) {
                EXPECT_EQ(ds->AverageBounds_Lo(r), 0);
                EXPECT_EQ(ds->AverageBounds_Hi(r), 0);
            }
            EXPECT_FALSE(ds->Completed());
            EXPECT_EQ(ds->HeightMin_mm(), 0.0F);
            EXPECT_EQ(ds->TimerData(), 0.0F);
            float h = -1;
            // FirstHeight_mm reports failure when there are no samples; the value left in h is not
            // checked.
            EXPECT_FALSE(ds->FirstHeight_mm(h));
            EXPECT_EQ(ds->EnergyWithinHeightRange(0, 1, 3, 6), 0.0F);
            EXPECT_EQ(Step(*file, 1)->SampleCount(), 10);
        }
    }
}

TEST(clsDataSetRead, DebugVariablesExtraChannelsAndVersion14Records)
{
    DS d = DS::Traverse(0, 12, 70, 20);
    // Two debug variables (the second named) and an extra-channel field of 8 with two names. The
    // step is appended twice, so the second copy shows that the reader got past the first copy's
    // extra records.
    d.DebugVariables = {DataFileBuilder::DebugVariable{}, DataFileBuilder::DebugVariable{}};
    d.DebugVariables[1].Name = QStringLiteral("Loop Time");
    d.ExtraChannelField = 8;
    d.ExtraChannelNames = {QStringLiteral("Aux 1"), QStringLiteral("Aux 2")};
    DataFileBuilder b(31);
    b.AppendDataSet(d).AppendDataSet(d);
    auto file = ReadBuilt(b);
    ASSERT_EQ(file->DSList().Count(), 2);
    auto ds = Step(*file, 1);
    ASSERT_EQ(ds->DebugVariables().size(), 2);
    // Names are stored padded, hence TrimBlanks.
    EXPECT_EQ(TrimBlanks(ds->DebugVariables()[1].Name), QStringLiteral("Loop Time"));
    // The height column still arrives scaled after the extra records: the last sample's 20 becomes
    // 0.02.
    EXPECT_EQ(ds->InernalDataStream(3)->Data(11), 20.0F / 1000.0F);

    // Version 1.4 records are read past; every recorded channel holds zeros.
    DataFileBuilder old(17);
    // Code 17: two steps whose sample records are skipped over.
    old.AppendDataSet(DS::Traverse(0, 9, 70, 20)).AppendDataSet(DS::Traverse(1, 4, 20, 70));
    auto oldFile = ReadBuilt(old);
    ASSERT_EQ(oldFile->DSList().Count(), 2);
    auto s = Step(*oldFile, 1)->InernalDataStream(3);
    EXPECT_EQ(s->DataCount(), 4);
    EXPECT_TRUE(s->AllTheSame());
    // Four equal zeros: ties keep the seeded index, so the maximum sits at the last sample, index
    // 3.
    EXPECT_EQ(s->MaxValIndex(), 3);
}

TEST(clsDataSetRead, FailuresChainTheirTexts)
{
    // A wrong debug-variable id in the step at position 3.
    DataFileBuilder b(31);
    // Four steps; only the one at index 3 gets a debug variable with an id the reader rejects.
    for (int i = 0; i < 4; ++i) {
        DS d = DS::Traverse(0, 5, 60, 20);
        if (i == 3) {
            d.DebugVariables = {DataFileBuilder::DebugVariable{}};
            d.DebugVariables[0].Id = 0x43455312;
        }
        b.AppendDataSet(d);
    }
    clsDataFile file;
    clsBinCursor cursor(b.Build());
    QString message;
    ASSERT_TRUE(file.IO_ImportFileHeader(cursor, QStringLiteral("x.tzb"), message));
    // The reader fails and builds the message from outer to inner: the data-set text with step
    // position 3, then the debug-variable text, each followed by " -> ".
    EXPECT_FALSE(file.IO_ImportDataSets(cursor, message, true));
    EXPECT_EQ(message, GetLangString(2092, QString()) + QStringLiteral("3 -> ") + GetLangString(3829, QString())
                           + QStringLiteral(" -> "));
    // All four steps, the failing one included, stay in the list, but DataSetsRead stays false.
    EXPECT_EQ(file.DSList().Count(), 4); // what was read stays
    EXPECT_FALSE(file.DataSetsRead());

    // A wrong first data-set id.
    DataFileBuilder w(25);
    DS d = DS::Traverse(0, 5, 60, 20);
    // A section id the reader does not accept on the first data set gives a message that ends with
    // the position #0.
    d.SectionId = 0x43455302;
    w.AppendDataSet(d);
    clsDataFile wrong;
    clsBinCursor c2(w.Build());
    ASSERT_TRUE(wrong.IO_ImportFileHeader(c2, QStringLiteral("x.tzb"), message));
    EXPECT_FALSE(wrong.IO_ImportDataSets(c2, message, true));
    EXPECT_EQ(message, GetLangString(3830, QString()) + QStringLiteral(": #0"));
}

TEST(clsDataSetRead, AFileCutAnywhereInItsDataSetsFailsWithoutReadingPastTheEnd)
{
    // A spread of layout codes; for code 31, a debug variable and extra channels are added so that
    // their records are cut too.
    for (qint32 code : {13, 15, 17, 18, 31}) {
        SCOPED_TRACE(code);
        DataFileBuilder b(code);
        DS d = DS::Traverse(0, 6, 60, 20);
        if (code >= 20) {
            d.DebugVariables = {DataFileBuilder::DebugVariable{}};
            d.ExtraChannelField = 4;
        }
        b.AppendDataSet(d).AppendDataSet(d);
        QList<DataFileBuilder::Record> records;
        const QByteArray whole = b.Build(&records);
        // Cuts start at the offset the builder reports for record 6. The file header still reads
        // at every cut, so only the data-set reading meets the short input.
        const qint64 start = records[6].Offset;
        for (qint64 cut = start; cut < whole.size(); ++cut) {
            clsDataFile file;
            clsBinCursor cursor(whole.left(cut));
            QString message;
            ASSERT_TRUE(file.IO_ImportFileHeader(cursor, QStringLiteral("x.tzb"), message));
            // Every prefix must fail with a message rather than succeed.
            ASSERT_FALSE(file.IO_ImportDataSets(cursor, message, true)) << cut;
            ASSERT_FALSE(message.isEmpty());
        }
    }
}

TEST(clsDataSetRead, SetPointsAreCompletedFromStepVariables)
{
    // A type 16 step whose user variables supply set-points by name: Air Velocity 10, Pressure
    // "2,5" read as 2.5, PC Force "x" (not a number), Hold Force 7 and Test Force 9.
    DS d = DS::Traverse(16, 5, 60, 20);
    d.UserVarName = {QStringLiteral("Air Velocity"), QStringLiteral("Pressure"), QStringLiteral("PC Force"),
                     QStringLiteral("Hold Force"), QStringLiteral("Test Force"), QString()};
    d.UserVarUnits = {QStringLiteral("mm/s"), QStringLiteral("mBar")};
    d.UserVarValue = {QStringLiteral("10"), QStringLiteral("2,5"), QStringLiteral("x"), QStringLiteral("7"),
                      QStringLiteral("9")};
    // A hold-force demand already in the header is kept over the variable's 7.
    d.HoldForceDemand = 3.0F;
    DataFileBuilder b(31);
    b.AppendDataSet(d);
    const auto dsFile = ReadBuilt(b);
    auto ds = Step(*dsFile, 0);
    EXPECT_EQ(ds->AirVelocity_Demand(), 10.0F);
    EXPECT_EQ(ds->AirPressure_Demand(), 2.5F);  // either decimal separator
    EXPECT_EQ(ds->PCForce_Demand(), 0.0F);      // not a number
    EXPECT_EQ(ds->HoldForce_Demand(), 3.0F);    // already set
    EXPECT_EQ(ds->Req_NormalForce(), 9.0F);
    // Five user variables are counted; the sixth name entry is empty.
    EXPECT_EQ(ds->DSUserVariable_Count(), 5);
}

TEST(clsDataSetRead, SampleFilesReadWithEveryStep)
{
    // The sample files lie in a resources folder next to the test-data directory.
    const QString folder = test::TestDataDir() + QStringLiteral("/../resources/samples");
    for (const test::SampleFile& sample : test::SampleFiles()) {
        SCOPED_TRACE(sample.FileName.toStdString());
        QFile stored(QDir(folder).filePath(sample.FileName));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        clsDataFile file;
        clsBinCursor cursor(stored.readAll());
        QString message;
        ASSERT_TRUE(file.IO_ImportFileHeader(cursor, stored.fileName(), message)) << message.toStdString();
        // Each sample file must read its header and every data set without a message.
        ASSERT_TRUE(file.IO_ImportDataSets(cursor, message, true)) << message.toStdString();
        ASSERT_GT(file.DSList().Count(), 0);
        // The list length must match the data-set count the file reports, and every step must have
        // imported data and a positive timer.
        EXPECT_EQ(file.DSList().Count(), file.DSCount());
        for (const auto& ds : file.DSList()) {
            EXPECT_TRUE(ds->DataImported());
            EXPECT_GT(ds->TimerData(), 0.0F);
        }
        // The tagged sections follow the data sets, up to the end-of-file id.
        ASSERT_TRUE(file.IO_ImportSections(cursor, message)) << message.toStdString();
        QList<test::DataFileBuilder::Record> records;
        sample.Builder.Build(&records);
        // The expected number of test events comes from the builder's record list for the same
        // file, counting the records labelled "test event".
        qsizetype events = 0;
        for (const auto& record : records)
            events += record.Label == QStringLiteral("test event") ? 1 : 0;
        EXPECT_GE(events, 2); // the test's start and end at least
        EXPECT_EQ(file.TestEventList().size(), events);
        // The program string is "EnvTitle = ", the full program name and a CR LF.
        EXPECT_EQ(file.ProgramString(), QStringLiteral("EnvTitle = ") + file.ProgramNameFull() + QStringLiteral("\r\n"));
        // Reading ends exactly at the end of the bytes.
        EXPECT_TRUE(cursor.AtEnd());
    }
}
