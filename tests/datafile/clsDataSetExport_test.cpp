// A test step written back as a step header and sample records, then read again.
#include "datafile/clsBinCursor.h"
#include "datafile/clsBinWriter.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"

#include "DataFileTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

// Two floats that differ by at most one unit in the last place.
bool WithinOneUlp(float a, float b)
{
    return a == b || std::nextafter(a, b) == b;
}

} // namespace

// The step's header comes back field for field, without the debug variables and
// the extra channels it was read with; the recorded columns come back as stored
// (test time, height, torque and energy through thousandths), the spare columns
// as 0; the result says no complete section was written.
TEST(clsDataSetExport, WritesHeaderAndStoredSamplesWithoutDebugVariables)
{
    DataFileBuilder builder(31);
    auto d = DataFileBuilder::DataSet::Traverse(6, 25, 80.0F, 20.0F);
    d.DSNumber = 4;
    d.DSTypeNumber = 2;
    d.UserVarName[0] = QStringLiteral("Air Velocity");
    d.UserVarUnits[0] = QStringLiteral("mm/s");
    d.UserVarValue[0] = QStringLiteral("2.5");
    d.Flags = {1.5F, 2.0F, 0.0F, 0.0F, 0.0F, 0.0F, 9.0F, 0.0F};
    d.AirVelocityDemand = 2.5F;
    d.TestForceDemand = 7.0F;
    d.DebugVariables = {DataFileBuilder::DebugVariable{}, DataFileBuilder::DebugVariable{}};
    d.ExtraChannelField = 8;
    d.ExtraChannelNames = {QStringLiteral("Extra A"), QStringLiteral("Extra B")};
    for (auto& sample : d.Samples) {
        sample[8] = 3.25F; // spare columns that the writer sets to 0
        sample[9] = -1.0F;
    }
    builder.AppendDataSet(d);
    const auto file = test::ReadBuilt(builder);
    const auto first = test::Step(*file, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->DebugVariables().size(), 2);

    clsBinWriter writer;
    bool ok = false;
    EXPECT_FALSE(first->IO_ExportDS(writer, ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(writer.Size(), 854 + 25 * 40);

    auto again = clsDataSet::MakeForReading();
    clsBinCursor cursor(writer.Bytes());
    QString message;
    ASSERT_TRUE(again->IO_ImportDS(cursor, 31, message, true, 0)) << message.toStdString();
    EXPECT_TRUE(cursor.AtEnd());

    const DataSetHeader& a = first->Header();
    const DataSetHeader& b = again->Header();
    EXPECT_EQ(b.StartDate, a.StartDate);
    EXPECT_EQ(b.EndDate, a.EndDate);
    EXPECT_EQ(b.DSNumber, 4);
    EXPECT_EQ(b.DSType, a.DSType);
    EXPECT_EQ(b.DSTypeNumber, a.DSTypeNumber); // as numbered in memory, not as first stored
    EXPECT_EQ(b.DirectionCarriage, a.DirectionCarriage);
    EXPECT_EQ(b.SampleCount, 25);
    EXPECT_EQ(b.UserVariableCount, a.UserVariableCount);
    EXPECT_EQ(b.UserVarName, a.UserVarName);
    EXPECT_EQ(b.UserVarUnits, a.UserVarUnits);
    EXPECT_EQ(b.UserVarValue, a.UserVarValue);
    EXPECT_EQ(b.Flags, a.Flags);
    EXPECT_EQ(b.AirVelocityDemand, 2.5F);
    EXPECT_EQ(b.TestForceDemand, 7.0F);
    EXPECT_EQ(b.DebugVariableCount, 0);
    EXPECT_EQ(b.ExtraChannelField, 0);
    EXPECT_TRUE(again->DebugVariables().isEmpty());

    for (qint32 k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const auto was = first->InernalDataStream(k);
        const auto now = again->InernalDataStream(k);
        ASSERT_NE(was, nullptr);
        ASSERT_NE(now, nullptr);
        ASSERT_EQ(now->DataCount(), 25);
        for (qint32 j = 0; j < 25; ++j) {
            if (k >= 8)
                EXPECT_EQ(now->Data(j), 0.0F) << j;
            else
                EXPECT_TRUE(WithinOneUlp(now->Data(j), was->Data(j))) << j << ": " << now->Data(j) << " vs "
                                                                       << was->Data(j);
        }
    }
}
