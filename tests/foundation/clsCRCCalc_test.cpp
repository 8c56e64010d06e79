/*
 * Checks clsCRCCalc's signed 32-bit checksums against zlib's crc32, which runs in a Python helper
 * process, over both texts and raw byte blocks. Texts are expected to be summed as their
 * Windows-1252 bytes, with every unit the code page lacks becoming "?". A separate test therefore
 * checks that per-unit mapping against Qt's own windows-1252 decoder. The helper prints each zlib
 * result shifted into the signed range, so it compares directly with the qint32 results.
 */
#include "foundation/clsCRCCalc.h"
#include "support/PythonOracle.h"

#include <QList>
#include <QStringDecoder>
#include <QStringList>
#include <gtest/gtest.h>

using namespace sorvala;

TEST(clsCRCCalc, CheckValueAndEmptyText)
{
    clsCRCCalc crc;
    // -873187034 is 0xCBF43926 read as a signed 32-bit value: 3421780262 − 2^32. The next line
    // checks the same thing from the unsigned side.
    EXPECT_EQ(crc.StringCRC(QStringLiteral("123456789")), -873187034);
    EXPECT_EQ(static_cast<quint32>(crc.StringCRC(QStringLiteral("123456789"))), 0xCBF43926u);
    // Empty input gives 0 for both text and bytes, which matches zlib's crc32 of no bytes.
    EXPECT_EQ(crc.StringCRC(QString()), 0);
    EXPECT_EQ(crc.BytesCRC(QByteArrayView()), 0);
    // "123456789" is all ASCII, so its code-page bytes equal its raw bytes and both entry points
    // give the same value.
    EXPECT_EQ(crc.BytesCRC("123456789"), -873187034);
    // the object can be reused
    EXPECT_EQ(crc.StringCRC(QStringLiteral("123456789")), -873187034);
}

TEST(clsCRCCalc, TextsAgreeWithZlibOverWindows1252)
{
    // The texts mix plain ASCII, accented Latin letters, characters that Windows-1252 places in
    // 0x80–0x9F (€, œ, Ÿ), characters it lacks, control characters and a 300-character run.
    const QStringList texts = {
        QStringLiteral("a"),
        QStringLiteral("Shear Test Standard 9kPa"),
        QString::fromUtf8("Prüfprogramm: Wandreibung – Ö/Ä/ß"),
        QString::fromUtf8("Contrainte € 12,5 kPa « test » œuvre Ÿ"),
        QString::fromUtf8("Programa de ensayo ñ ¿cizalla? ¡sí!"),
        QString::fromUtf8("Not in the code page: \u4e2d\u0101\u2603"),
        QStringLiteral("tab\tand\r\nlines"),
        QString(300, QLatin1Char('x')),
    };
    QByteArray input;
    for (const QString& t : texts)
        input += t.toUtf8().toHex() + '\n';
    // The script decodes each line to text and encodes it as cp1252 with errors='replace', which
    // writes "?" for unmappable characters. It prints the crc32 folded into the signed range, so
    // 3421780262 prints as -873187034.
    const QByteArray output = test::RunPythonOracle(QStringLiteral(
        "import sys, zlib\n"
        "for line in sys.stdin.read().split():\n"
        "    text = bytes.fromhex(line).decode('utf-8')\n"
        "    c = zlib.crc32(text.encode('cp1252', errors='replace'))\n"
        "    print(c - (1 << 32) if c >= (1 << 31) else c)\n"),
        input);
    const QList<QByteArray> lines = output.trimmed().split('\n');
    // There must be one output line per text. Otherwise the loop below would pair values with the
    // wrong texts.
    ASSERT_EQ(lines.size(), texts.size());
    clsCRCCalc crc;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_EQ(crc.StringCRC(texts[i]), lines[i].toInt());
    }
}

TEST(clsCRCCalc, BytesAgreeWithZlib)
{
    QList<QByteArray> blocks;
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // The blocks are every byte value once, a lone zero byte, a long run of 0xFF, and bytes from
    // 0x80–0xA0 that a text conversion would alter.
    blocks << all << QByteArray(1, '\0') << QByteArray(1000, '\xff') << QByteArray("\x80\x81\x9d\xa0 raw", 8);
    QByteArray input;
    for (const QByteArray& b : blocks)
        input += b.toHex() + '\n';
    const QByteArray output = test::RunPythonOracle(QStringLiteral(
        "import sys, zlib\n"
        "for line in sys.stdin.read().split():\n"
        "    c = zlib.crc32(bytes.fromhex(line))\n"
        "    print(c - (1 << 32) if c >= (1 << 31) else c)\n"),
        input);
    const QList<QByteArray> lines = output.trimmed().split('\n');
    ASSERT_EQ(lines.size(), blocks.size());
    clsCRCCalc crc;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        // Only the first eight bytes, in hex, label a failure, so the 1000-byte block doesn't
        // flood the output.
        SCOPED_TRACE(blocks[i].left(8).toHex().toStdString());
        EXPECT_EQ(crc.BytesCRC(blocks[i]), lines[i].toInt());
    }
}

TEST(clsCRCCalc, Windows1252Bytes)
{
    struct Case {
        char16_t unit;
        quint8 byte;
    };
    // ASCII and the zero unit map to themselves. 0x20AC maps to 0x80 and 0x0178 to 0x9F. 0x0081 is
    // expected to give 0x81, while 0x0080, units above 0xFF, a lone surrogate and U+FFFD give "?".
    const Case cases[] = {
        {u'A', 0x41}, {0x0000, 0x00}, {0x20AC, 0x80}, {0x0081, 0x81}, {0x0178, 0x9F}, {0x00A0, 0xA0},
        {0x00FF, 0xFF}, {0x0101, '?'}, {0x4E2D, '?'}, {0x0080, '?'}, {0xD83D, '?'}, {0xFFFD, '?'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        EXPECT_EQ(clsCRCCalc::Windows1252Byte(c.unit), c.byte);
    }
    // A character outside the basic plane is two units, each one "?".
    clsCRCCalc crc;
    EXPECT_EQ(crc.StringCRC(QString::fromUtf8("a\U0001F600")), crc.BytesCRC("a??"));

    // Every byte that the code page defines comes back from its character.
    QStringDecoder decoder("windows-1252");
    // When this Qt has no windows-1252 codec, only the decoder loop is skipped; the checks above
    // have already run.
    if (!decoder.isValid())
        GTEST_SKIP() << "no windows-1252 decoder in this Qt";
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        ASSERT_EQ(decoded.size(), 1);
        // Bytes the decoder leaves undefined come back as U+FFFD, and that unit is expected to
        // give "?", so those bytes can't round-trip.
        if (decoded[0] == QChar(0xFFFD))
            continue;
        // For every defined byte b, mapping its decoded character must give b again. This makes
        // Windows1252Byte the inverse of the decoder on defined bytes.
        EXPECT_EQ(clsCRCCalc::Windows1252Byte(decoded[0].unicode()), b) << "byte " << b;
    }
}
