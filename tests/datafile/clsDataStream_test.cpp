/*
 * Checks the channel class through channels of hand-made steps: extremes and their indices, the
 * name, units, group and scale of each type, scaled display values, cached and ranged averages,
 * offsets, an empty channel and clearing a session. Channels come from the step's
 * InernalDataStream, one per type, and belong to that step, so HeldChannel keeps the step alive
 * beside the channel it hands out. Statistics are expected to be ready as soon as HandStep has
 * filled the samples, while region averages are computed on the first request and then cached.
 */
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"
#include "foundation/modTitleWithUnits.h"

#include "DataFileTestSupport.h"

#include <gtest/gtest.h>

using namespace sorvala;
using test::HandStep;

namespace {

// A channel of a hand-made step; the step lives as long as the channel is used.
struct HeldChannel
{
    // Holds the step so it is not destroyed while the test reads its channel.
    std::shared_ptr<clsDataSet> step;
    std::shared_ptr<clsDataStream> stream;
    clsDataStream* operator->() const { return stream.get(); }
};

HeldChannel Channel(const QList<float>& samples, qint32 type = 4)
{
    auto ds = HandStep(0, {samples}, {type});
    // The channel is reached through its step; type 4, the force channel, is the default.
    return {ds, ds->InernalDataStream(type)};
}

} // namespace

TEST(clsDataStream, StatisticsTakeTheFirstOfEqualExtremes)
{
    struct Case { QList<float> samples; float min; qint32 minIndex; float max; qint32 maxIndex; bool same; };
    // Equal extremes report their first index: in 3, 1, 1, 5, 5 the minimum is at 1 and the
    // maximum at 3, not at 2 and 4.
    const Case cases[] = {
        {{3, 1, 1, 5, 5}, 1, 1, 5, 3, false},
        {{2, 2, 2, 2}, 2, 0, 2, 0, true},
        {{-1.5F, 4, -1.5F, 4}, -1.5F, 0, 4, 1, false},
        {{7}, 7, 0, 7, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples.size());
        auto s = Channel(c.samples);
        EXPECT_EQ(s->MinVal(), c.min);
        EXPECT_EQ(s->MinValIndex(), c.minIndex);
        EXPECT_EQ(s->MaxVal(), c.max);
        EXPECT_EQ(s->MaxValIndex(), c.maxIndex);
        EXPECT_EQ(s->AllTheSame(), c.same);
        EXPECT_EQ(s->Range(), c.max - c.min);
        EXPECT_TRUE(s->Available());
        EXPECT_TRUE(s->IsCalculated());
    }
}

TEST(clsDataStream, TypesCarryNameUnitsGroupAndScale)
{
    clsDataSet ds;
    struct Row { qint32 type; const char* name; const char* units; qint32 group; float scale; };
    const Row rows[] = {
        {0, "Test Time", "s", 0, 1.0F},        {1, "Tip Speed", "mm/s", 7, 1.0F},
        {2, "Helix Angle", "\u00BA", 7, 1.0F}, {3, "Height", "mm", 1, 1000.0F},
        {4, "Force", "N", 2, 1.0F},            {5, "Torque", "mNm", 3, 1000.0F},
        {6, "Energy", "mJ", 4, 1000.0F},       {7, "Energy Gradient", "mJ/mm", 4, 1.0F},
        {8, "Spare 01", "", 8, 1.0F},          {12, "Air Velocity", "mm/s", 5, 1000.0F},
        {13, "Air Pressure", "mBar", 5, 1000.0F}, {15, "Torque / Force", "mNm/N", 6, 1.0F},
        {16, "Shear Stress", "kPa", 3, 0.001F}, {17, "Normal Stress", "kPa", 2, 1.0F},
        {22, "Penetration Depth", "mm", 1, 1000.0F}, {24, "Air Flow Rate", "mL/min", 5, 1000.0F},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        auto s = ds.InernalDataStream(r.type);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->DataStreamType(), r.type);
        EXPECT_EQ(s->Name(), QString::fromUtf8(r.name));
        EXPECT_EQ(s->Units(), QString::fromUtf8(r.units));
        EXPECT_EQ(s->DataStreamTypeGroup(), r.group);
        // ScaleFactor is what DataRaw multiplies stored values by, so a stored height of 0.05 m
        // reads as 50 mm.
        EXPECT_EQ(s->ScaleFactor(), r.scale);
        EXPECT_EQ(s->ColumnHeader(), TitleWithUnits(QString::fromUtf8(r.name), QString::fromUtf8(r.units)));
    }
    EXPECT_EQ(ds.InernalDataStream(4)->DataStreamTypeGroupText(), QStringLiteral("Force"));
    // Types run from 0 to 24, so 25 and -1 give no channel.
    EXPECT_FALSE(ds.InernalDataStream(25));
    EXPECT_FALSE(ds.InernalDataStream(-1));
}

TEST(clsDataStream, DisplayValuesScaleTheStoredOnes)
{
    auto height = Channel({0.05F, 0.02F}, 3);
    EXPECT_EQ(height->FirstVal(), 0.05F);
    EXPECT_EQ(height->DataRaw(0), 0.05F * 1000.0F);
    EXPECT_EQ(height->MinValRaw(), 0.02F * 1000.0F);
    auto shear = Channel({2500.0F}, 16);
    // 2500 stored, times 0.001, gives 2.5 kPa.
    EXPECT_FLOAT_EQ(shear->DataRaw(0), 2.5F);
}

TEST(clsDataStream, AverageIsCachedAndZeroWhileNotAvailable)
{
    auto ds = HandStep(0, {{0, 1, 2, 3}, {1, 2, 4, 8}}, {0, 4});
    auto f = ds->InernalDataStream(4);
    f->Available(false);
    EXPECT_EQ(f->Average(0), 0.0F); // nothing computed, nothing cached
    f->Available(true);
    // Region 0 of a hand-made step is 0..0 until samples are read from a file.
    EXPECT_EQ(f->Average(0), 1.0F);
    f->Data(0, 100.0F);
    EXPECT_EQ(f->Average(0), 1.0F); // cached
    // A region index with no region behind it gives 0.
    EXPECT_EQ(f->Average(6), 0.0F);

    qint32 count = -1;
    float mean = -1;
    // The bounds are inclusive: samples 1 to 3 are 2, 4 and 8, with mean 14/3; sample 0 is now 100
    // but lies outside.
    f->AverageEx(1, 3, count, mean);
    EXPECT_EQ(count, 3);
    EXPECT_FLOAT_EQ(mean, 14.0F / 3.0F);
    f->AverageEx(2, 2, count, mean);
    EXPECT_EQ(mean, 4.0F);
    // A start after the end gives a count of 0 and a mean of 0.
    f->AverageEx(3, 2, count, mean);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(mean, 0.0F);
    // Bounds past the samples are clamped to them.
    f->AverageEx(-5, 99, count, mean);
    // -5 and 99 become 0 and 3, so all four samples count.
    EXPECT_EQ(count, 4);
}

TEST(clsDataStream, OffsetRecomputesExtremesButNotCachedAverages)
{
    auto ds = HandStep(0, {{0.05F, 0.03F, 0.04F}}, {3});
    auto h = ds->InernalDataStream(3);
    // Asked before the offset, so the region average is cached from the unshifted samples.
    const float before = h->Average(0);
    // OffsetData shifts every sample and reruns min and max, which keep their indices.
    h->OffsetData(-0.01F);
    EXPECT_EQ(h->Data(0), 0.05F + -0.01F);
    EXPECT_EQ(h->MinVal(), 0.03F + -0.01F);
    EXPECT_EQ(h->MinValIndex(), 1);
    EXPECT_EQ(h->MaxValIndex(), 0);
    EXPECT_EQ(h->Average(0), before);
}

TEST(clsDataStream, AChannelWithoutSamplesReadsZeroEverywhere)
{
    clsDataSet ds; // no samples
    auto s = ds.InernalDataStream(3);
    EXPECT_EQ(s->DataCount(), 0);
    EXPECT_EQ(s->FirstVal(), 0.0F);
    EXPECT_EQ(s->LastVal(), 0.0F);
    EXPECT_EQ(s->Data(5), 0.0F);
    s->Data(5, 1.0F); // ignored
    s->Available(true);
    EXPECT_EQ(s->Average(0), 0.0F);
    // ProcessAllData on no samples leaves AllTheSame true and the minimum at 0.
    s->ProcessAllData();
    EXPECT_TRUE(s->AllTheSame());
    EXPECT_EQ(s->MinVal(), 0.0F);
}

TEST(clsDataStream, ClearingTheSessionKeepsOneSample)
{
    auto ds = HandStep(0, {{1, 2, 3}}, {4});
    auto s = ds->InernalDataStream(4);
    // Clearing detaches the channel from its step and shrinks it to one sample; reads past that
    // sample give 0, and the step no longer hands the channel out.
    ds->Master_ClearSession();
    EXPECT_EQ(s->DataSet(), nullptr);
    EXPECT_EQ(s->Samples().size(), 1U);
    EXPECT_EQ(s->Data(1), 0.0F);
    EXPECT_FALSE(ds->InernalDataStream(4));
}
