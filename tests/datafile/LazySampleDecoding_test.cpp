// Sample records are checked at import but decoded on first use: what a step
// answers after the deferred decoding equals what the immediate decoding gives,
// and the steps let go of the file's bytes once they are decoded.
#include "app/clsApplication.h"
#include "support/SampleFiles.h"

#include "platform/LiveObjectCounter.h"

#include "DataFileTestSupport.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace sorvala;
using test::DataFileBuilder;
using test::Step;
using DS = DataFileBuilder::DataSet;

namespace {

// Steps of several shapes: a traverse down and up, a constant force, no samples,
// and one with debug variables and extra channels (read past).
DataFileBuilder MixedSteps(qint32 code)
{
    DataFileBuilder b(code);
    DS down = DS::Traverse(0, 120, 95.0F, 15.0F);
    down.DSNumber = 1;
    DS up = DS::Traverse(1, 37, 20.0F, 90.0F);
    up.DSNumber = 2;
    for (auto& s : up.Samples)
        s[4] = 0.5F;
    DS empty;
    empty.DSNumber = 3;
    empty.SampleCount = 0;
    DS extra = DS::Traverse(16, 64, 60.0F, 58.0F);
    extra.DSNumber = 4;
    extra.DebugVariables = {DataFileBuilder::DebugVariable{}};
    extra.ExtraChannelField = 8;
    extra.ExtraChannelNames = {QStringLiteral("Aux 1"), QStringLiteral("Aux 2")};
    b.AppendDataSet(down).AppendDataSet(up).AppendDataSet(empty).AppendDataSet(extra);
    return b;
}

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every channel and every value derived from the samples, compared bit for bit.
void ExpectSameStep(clsDataSet& lazy, clsDataSet& eager)
{
    EXPECT_EQ(lazy.DataImported(), eager.DataImported());
    for (qint32 r = 0; r < clsDataSet::AverageRegionCount; ++r) {
        EXPECT_EQ(lazy.AverageBounds_Lo(r), eager.AverageBounds_Lo(r)) << "region " << r;
        EXPECT_EQ(lazy.AverageBounds_Hi(r), eager.AverageBounds_Hi(r)) << "region " << r;
    }
    for (qint32 type = 0; type < clsDataSet::StreamCount; ++type) {
        SCOPED_TRACE(type);
        const auto a = lazy.InernalDataStream(type);
        const auto b = eager.InernalDataStream(type);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->Available(), b->Available());
        EXPECT_EQ(a->IsCalculated(), b->IsCalculated());
        EXPECT_EQ(a->SamplesAllocated(), b->SamplesAllocated());
        EXPECT_EQ(a->DataCount(), b->DataCount());
        ASSERT_EQ(a->Samples().size(), b->Samples().size());
        EXPECT_TRUE(std::equal(a->Samples().begin(), a->Samples().end(), b->Samples().begin(), SameBits));
        EXPECT_TRUE(SameBits(a->MinVal(), b->MinVal()));
        EXPECT_TRUE(SameBits(a->MaxVal(), b->MaxVal()));
        EXPECT_EQ(a->MinValIndex(), b->MinValIndex());
        EXPECT_EQ(a->MaxValIndex(), b->MaxValIndex());
        EXPECT_EQ(a->AllTheSame(), b->AllTheSame());
        for (qint32 r = 0; r < clsDataStream::AverageTypeCount; ++r)
            EXPECT_TRUE(SameBits(a->Average(r), b->Average(r))) << "region " << r;
    }
    EXPECT_TRUE(SameBits(lazy.TimerData(), eager.TimerData()));
    EXPECT_TRUE(SameBits(lazy.HeightMin_mm(), eager.HeightMin_mm()));
    EXPECT_TRUE(SameBits(lazy.HeightMax_mm(), eager.HeightMax_mm()));
    EXPECT_EQ(lazy.Completed(), eager.Completed());
    float h1 = -1.0F;
    float h2 = -1.0F;
    EXPECT_EQ(lazy.FirstHeight_mm(h1), eager.FirstHeight_mm(h2));
    EXPECT_TRUE(SameBits(h1, h2));
    EXPECT_EQ(lazy.FirstForceDataIndex(), eager.FirstForceDataIndex());
    EXPECT_TRUE(SameBits(lazy.EnergyWithinHeightRange(0.02F, 0.07F, 3, 6),
                         eager.EnergyWithinHeightRange(0.02F, 0.07F, 3, 6)));
    EXPECT_TRUE(SameBits(lazy.PermeabilityAverageAirFlow_mm_s(2.0F), eager.PermeabilityAverageAirFlow_mm_s(2.0F)));
}

// The whole-file reader, with every step's decoding deferred.
std::unique_ptr<clsDataFile> ImportLazily(const QByteArray& bytes)
{
    auto file = std::make_unique<clsDataFile>();
    QString message;
    EXPECT_TRUE(file->IO_ImportFile(bytes, QStringLiteral("lazy.tzb"), false, message)) << message.toStdString();
    return file;
}

// The same steps with their samples decoded straight away from the bytes.
std::unique_ptr<clsDataFile> ImportEagerly(const QByteArray& bytes)
{
    auto file = std::make_unique<clsDataFile>();
    clsBinCursor cursor(bytes);
    QString message;
    EXPECT_TRUE(file->IO_ImportFileHeader(cursor, QStringLiteral("eager.tzb"), message)) << message.toStdString();
    EXPECT_TRUE(file->IO_ImportDataSets(cursor, message, false)) << message.toStdString();
    for (const auto& ds : file->DSList()) {
        EXPECT_FALSE(ds->SamplesPending());
        QString dataMessage;
        const bool read = ds->IO_ImportDSData(cursor, file->DataFileVersion(), dataMessage);
        EXPECT_EQ(read, ds->SampleCount() > 0) << dataMessage.toStdString();
    }
    file->LinkDataSets();
    // The channels decided for the analysis type the import finds before the
    // aeration results (which a session file of version 2 leaves out) decide.
    App().Session_Importing(true);
    App().Session_SessionFileVersion(2);
    auto imported = ImportLazily(bytes);
    App().Session_Importing(false);
    App().Session_SessionFileVersion(0);
    for (const auto& ds : file->DSList())
        ds->ProcessDataStreams(imported->AnalysisTypeID());
    return file;
}

// A different first use per step, so that each way in decodes on its own.
void FirstUse(clsDataSet& ds, qint32 which)
{
    static const std::function<void(clsDataSet&)> uses[] = {
        [](clsDataSet& d) { (void)d.HeightMin_mm(); },
        [](clsDataSet& d) { (void)d.AverageBounds_Hi(0); },
        [](clsDataSet& d) { (void)d.HeightMax_mm(); },
        [](clsDataSet& d) { (void)d.EnergyWithinHeightRange(0.0F, 1.0F, 3, 6); },
        [](clsDataSet& d) { (void)d.TimerData(); },
        [](clsDataSet& d) { (void)d.DataStream(4)->MaxVal(); },
    };
    uses[static_cast<size_t>(which) % std::size(uses)](ds);
}

} // namespace

TEST(LazySampleDecoding, StepsDecodeOnFirstUseAndThenLetGoOfTheFileBytes)
{
    const QByteArray bytes = MixedSteps(31).AppendEveryTaggedSection().Build();
    ASSERT_TRUE(bytes.isDetached());
    const qint32 streamsBefore = LiveObjectCounts::Count(QStringLiteral("clsDataStream"));
    auto file = ImportLazily(bytes);
    // No channel is made before something needs one.
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsDataStream")), streamsBefore);
    ASSERT_EQ(file->DSList().Count(), 4);
    // Imported and checked, nothing decoded: the steps with samples share the
    // bytes (no copy), the step without samples holds nothing.
    for (qint32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Step(*file, i)->SamplesPending(), i != 2);
        EXPECT_EQ(Step(*file, i)->DataImported(), i != 2);
    }
    EXPECT_FALSE(bytes.isDetached());
    // Identity, header and links read without decoding.
    EXPECT_EQ(Step(*file, 0)->SampleCount(), 120);
    EXPECT_EQ(Step(*file, 1)->DSPrev(), Step(*file, 0));
    (void)Step(*file, 0)->AutoImport();
    (void)Step(*file, 0)->DSNote(true);
    EXPECT_TRUE(Step(*file, 0)->SamplesPending());

    // Each way in decodes its own step only.
    (void)Step(*file, 1)->InernalDataStream(3);
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsDataStream")), streamsBefore + 25);
    EXPECT_FALSE(Step(*file, 1)->SamplesPending());
    EXPECT_TRUE(Step(*file, 0)->SamplesPending());
    EXPECT_TRUE(Step(*file, 3)->SamplesPending());
    EXPECT_EQ(Step(*file, 0)->TipSpeed(), Step(*file, 0)->InernalDataStream(1)->MaxVal());
    EXPECT_FALSE(Step(*file, 0)->SamplesPending());
    EXPECT_FALSE(bytes.isDetached()); // step 3 still holds its share
    EXPECT_EQ(Step(*file, 3)->AverageBounds_Hi(0), 63);
    EXPECT_FALSE(Step(*file, 3)->SamplesPending());
    EXPECT_TRUE(bytes.isDetached()); // every step decoded: the buffer is ours alone

    // Letting go of undecoded steps lets go of the bytes too.
    for (bool clearSession : {false, true}) {
        SCOPED_TRACE(clearSession);
        auto other = ImportLazily(bytes);
        EXPECT_FALSE(bytes.isDetached());
        if (clearSession)
            other->Master_ClearSession();
        else
            other->Destroy();
        EXPECT_TRUE(bytes.isDetached());
    }
    // And so does a step that goes away without ever being decoded.
    {
        auto gone = ImportLazily(bytes);
        EXPECT_FALSE(bytes.isDetached());
    }
    EXPECT_TRUE(bytes.isDetached());
}

TEST(LazySampleDecoding, DeferredDecodingEqualsImmediateDecodingForEveryLayoutAndSampleFile)
{
    QList<std::pair<QString, QByteArray>> files;
    for (qint32 code = 13; code <= 31; ++code)
        files.append({QStringLiteral("built, code %1").arg(code), MixedSteps(code).Build()});
    for (const test::SampleFile& sample : test::SampleFiles())
        files.append({sample.FileName, sample.Builder.Build()});
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        auto lazy = ImportLazily(bytes);
        auto eager = ImportEagerly(bytes);
        ASSERT_EQ(lazy->DSList().Count(), eager->DSList().Count());
        ASSERT_GT(lazy->DSList().Count(), 0);
        QList<bool> decodedAtImport;
        // The peaks a step's description names are read from the records before
        // anything decodes them.
        QList<std::pair<float, float>> peaksBeforeDecoding;
        for (qint32 i = 0; i < lazy->DSList().Count(); ++i) {
            // The derived results read the values of a few steps at import; those
            // steps were decoded by another first use and are left out below.
            const bool pending = Step(*lazy, i)->SamplesPending();
            decodedAtImport.append(Step(*lazy, i)->SampleCount() > 0 && !pending);
            peaksBeforeDecoding.append({Step(*lazy, i)->TipSpeed(), Step(*lazy, i)->HelixAngle()});
            EXPECT_EQ(Step(*lazy, i)->SamplesPending(), pending);
            FirstUse(*Step(*lazy, i), i);
            EXPECT_FALSE(Step(*lazy, i)->SamplesPending());
            // The same use of the other step: a first use may calculate channels.
            FirstUse(*Step(*eager, i), i);
        }
        for (qint32 i = 0; i < lazy->DSList().Count(); ++i) {
            SCOPED_TRACE(i);
            if (decodedAtImport[i])
                continue;
            ExpectSameStep(*Step(*lazy, i), *Step(*eager, i));
            // What the step header reading finished with comes from the samples.
            EXPECT_EQ(Step(*lazy, i)->HelixAngle(), Step(*eager, i)->InernalDataStream(2)->MaxVal());
            EXPECT_EQ(Step(*lazy, i)->TipSpeed(), Step(*eager, i)->InernalDataStream(1)->MaxVal());
            EXPECT_EQ(peaksBeforeDecoding[i].first, Step(*eager, i)->InernalDataStream(1)->MaxVal());
            EXPECT_EQ(peaksBeforeDecoding[i].second, Step(*eager, i)->InernalDataStream(2)->MaxVal());
        }
        EXPECT_TRUE(bytes.isDetached());
    }
}

TEST(LazySampleDecoding, ACutSampleBlockStillFailsTheImportWhereItIsCut)
{
    // The checks stay at import: the second step's samples cut short by one byte
    // fail the whole file at the start of that block. The first step, read
    // before the failure, stays with its samples waiting and intact.
    test::EnglishProgramTexts english;
    QList<DataFileBuilder::Record> records;
    const QByteArray whole = MixedSteps(31).Build(&records);
    const auto second = std::find_if(records.begin(), records.end(), [](const DataFileBuilder::Record& r) {
        return r.Label == QStringLiteral("data set 1");
    });
    ASSERT_NE(second, records.end());
    const qint64 samplesAt = second->Offset + 4 + 854; // after the id and the step header
    const qint64 samplesEnd = samplesAt + 37 * 40;
    for (qint64 cut : {samplesAt, samplesEnd - 1}) {
        SCOPED_TRACE(cut);
        clsDataFile file;
        QString message;
        EXPECT_FALSE(file.IO_ImportFile(whole.left(cut), QStringLiteral("cut.tzb"), false, message));
        EXPECT_EQ(message, QStringLiteral("Unable to import data sets -> Unable to import data set 1 -> Unable to "
                                          "import dataset data -> Data file is truncated or damaged at h")
                               + QString::number(samplesAt, 16).toUpper());
        ASSERT_EQ(file.DSList().Count(), 2);
        EXPECT_FALSE(Step(file, 1)->SamplesPending());
        EXPECT_TRUE(Step(file, 0)->SamplesPending());
        EXPECT_EQ(Step(file, 0)->InernalDataStream(3)->DataCount(), 120);
        EXPECT_EQ(Step(file, 0)->HeightMax_mm(), 95.0F);
    }
}
