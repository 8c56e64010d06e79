/*
 * Tests a cursor over a byte array. Sequential reads decode little-endian fields and move forward
 * only when the whole field fits; a read that does not fit returns false and leaves the position
 * unchanged. Counts and lengths taken from a file are checked against the bytes that remain before
 * they are used. Reads at a fixed position that fall outside the data give zero or an empty result
 * instead of failing.
 */
#include "datafile/clsBinCursor.h"
#include "datafile/modOleDate.h"

#include <gtest/gtest.h>
#include <limits>

using sorvala::clsBinCursor;

TEST(clsBinCursor, ReadsLittleEndianFieldsAndStopsAtTheEnd)
{
    // Long -2, Integer 0x1234, Single 1.5, Double 0.25, then 3 spare bytes.
    const QByteArray bytes = QByteArray::fromHex("feffffff" "3412" "0000c03f" "000000000000d03f" "414243");
    clsBinCursor c(bytes);
    qint32 l = 0;
    qint16 i = 0;
    float f = 0;
    double d = 0;
    ASSERT_TRUE(c.ReadLong(l));
    ASSERT_TRUE(c.ReadInteger(i));
    ASSERT_TRUE(c.ReadSingle(f));
    ASSERT_TRUE(c.ReadDouble(d));
    EXPECT_EQ(l, -2);
    EXPECT_EQ(i, 0x1234);
    EXPECT_EQ(f, 1.5F);
    EXPECT_EQ(d, 0.25);
    // The position is 4 + 2 + 4 + 8 = 18, which leaves 3 of the 21 bytes.
    EXPECT_EQ(c.Pos(), 18);

    // Three bytes left: a Long does not fit and the position stays for the message.
    EXPECT_FALSE(c.ReadLong(l));
    EXPECT_FALSE(c.ReadDouble(d));
    EXPECT_EQ(c.Pos(), 18);
    QByteArray rest;
    // A read of 4 bytes with only 3 left fails without moving, so the read of 3 bytes after it
    // still starts at 18.
    EXPECT_FALSE(c.ReadBytes(4, rest));
    ASSERT_TRUE(c.ReadBytes(3, rest));
    EXPECT_EQ(rest, QByteArray("ABC"));
    EXPECT_TRUE(c.AtEnd());
    EXPECT_FALSE(c.ReadInteger(i));
}

TEST(clsBinCursor, CountsAndLengthsFromTheFileAreCheckedBeforeUse)
{
    clsBinCursor c(QByteArray(100, '\0'));
    ASSERT_TRUE(c.Skip(10));
    EXPECT_TRUE(c.NeedCount(9, 10));
    EXPECT_TRUE(c.NeedCount(0, 40));
    // After the 10-byte skip, 90 bytes remain, and 10 items of 10 bytes need 100.
    EXPECT_FALSE(c.NeedCount(10, 10)); // 100 > 90 left
    EXPECT_FALSE(c.NeedCount(-1, 4));
    EXPECT_FALSE(c.NeedCount(std::numeric_limits<qint32>::max(), 40));
    EXPECT_FALSE(c.NeedCount(std::numeric_limits<qint64>::max() / 2, 4)); // product overflows
    EXPECT_FALSE(c.Need(-1));
    EXPECT_FALSE(c.Skip(91));
    EXPECT_FALSE(c.Skip(-5));
    EXPECT_EQ(c.Pos(), 10);
    EXPECT_FALSE(c.Seek(101));
    EXPECT_FALSE(c.Seek(-1));
    EXPECT_TRUE(c.Seek(100));
    EXPECT_TRUE(c.AtEnd());
}

TEST(clsBinCursor, FixedPositionReadsOutsideTheDataGiveZeroOrEmpty)
{
    clsBinCursor c(QByteArray::fromHex("01000000" "4142"));
    EXPECT_EQ(c.LongAt(0), 1);
    // A Long at 3 would need bytes 3 to 6, but the data holds only 6 bytes, so the result is 0.
    EXPECT_EQ(c.LongAt(3), 0);
    EXPECT_EQ(c.LongAt(-1), 0);
    EXPECT_EQ(c.DoubleAt(0), 0.0);
    EXPECT_EQ(c.DateAt(0), sorvala::OleDateToDateTime(0.0));
    EXPECT_EQ(c.CharsAt(4, 2), QStringLiteral("AB"));
    // Three chars at 4 would need 7 bytes.
    EXPECT_TRUE(c.CharsAt(4, 3).isEmpty());
    EXPECT_TRUE(c.BytesAt(6, 0).isEmpty());
    EXPECT_TRUE(c.BytesAt(std::numeric_limits<qint64>::max(), 2).isEmpty());
}
