// The builder is the source of every data file in the tests; these cases pin its
// record sizes and positions to the published layouts.
#include "support/DataFileBuilder.h"

#include <QtEndian>
#include <gtest/gtest.h>

using sorvala::test::DataFileBuilder;

TEST(DataFileBuilder, RecordSizesFollowTheLayoutOfEachVersion)
{
    for (qint32 code = 13; code <= 31; ++code) {
        SCOPED_TRACE(code);
        DataFileBuilder b(code);
        QList<DataFileBuilder::Record> records;
        const QByteArray file = b.Build(&records);
        ASSERT_EQ(records.size(), 6);
        const qint64 header = code == 13 ? 980 : 2004;
        const qint64 vessel = code <= 15 ? 64 : (code <= 20 ? 192 : 382);
        const qint64 blade = code <= 16 ? 64 : (code <= 20 ? 68 : 260);
        const qint64 sizes[] = {44, header, 4, vessel, 4, blade};
        qint64 offset = 0;
        for (qsizetype i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].Offset, offset) << records[i].Label.toStdString();
            EXPECT_EQ(records[i].Size, sizes[i]) << records[i].Label.toStdString();
            offset += records[i].Size;
        }
        EXPECT_EQ(file.size(), offset);
        // Preamble and current header fill exactly 2048 bytes; the ids read "nn SEC".
        if (code >= 20) {
            EXPECT_EQ(records[2].Offset, 2048);
        }
        EXPECT_EQ(file.mid(records[2].Offset, 4), QByteArray("\x02SEC", 4));
        EXPECT_EQ(file.mid(records[4].Offset, 4), QByteArray("\x03SEC", 4));
        EXPECT_EQ(file.left(8), QByteArray("TZ_BIN\r\n"));
    }
}

TEST(DataFileBuilder, FieldsLandAtTheirFileOffsets)
{
    DataFileBuilder b(31);
    b.header().TZVersionRevision = 0x0102;
    b.header().TZCompileDate = 1.0; // 3F F0 00.. as a double
    b.header().ACUSerialNumber = 0x0A0B0C0D;
    b.header().Batch = QStringLiteral("BATCH");
    const QByteArray f = b.Build();
    EXPECT_EQ(qFromLittleEndian<qint16>(f.constData() + 1736), 0x0102);
    // The compile date follows the three Integers directly, unaligned.
    EXPECT_EQ(f.mid(1738, 8), QByteArray::fromHex("000000000000f03f"));
    EXPECT_EQ(qFromLittleEndian<qint32>(f.constData() + 1850), 0x0A0B0C0D);
    EXPECT_EQ(f.mid(1762, 6), QByteArray("BATCH "));
    EXPECT_EQ(f.mid(40, 4), QByteArray::fromHex("9a995940")); // 3.4

    // Texts are Windows-1252, padded to their width.
    DataFileBuilder t(31);
    t.header().UserName = QStringLiteral(u"Müller €");
    const QByteArray g = t.Build();
    EXPECT_EQ(g.mid(56, 10), QByteArray("M\xFCller \x80  ", 10));
    t.PadTextsWithNul = true;
    EXPECT_EQ(t.Build().mid(56, 10), QByteArray("M\xFCller \x80\0", 10));
}
