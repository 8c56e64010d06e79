/*
 * Computes a 32-bit CRC of bytes, or of a text first turned into Windows-1252 bytes. Each BytesCRC
 * call rebuilds the 256-entry table, runs UpdateCRC over the bytes, then complements the register
 * in FinishCRC.
 */
#include "foundation/clsCRCCalc.h"

#include "foundation/modAnsiText.h"

#include <QByteArray>

namespace sorvala {

namespace {

constexpr quint32 kPolynomial = 0xEDB88320u;
constexpr quint32 kInitialValue = 0xFFFFFFFFu;

} // namespace

quint8 clsCRCCalc::Windows1252Byte(char16_t unit)
{
    return AnsiByteOf(unit);
}

qint32 clsCRCCalc::StringCRC(const QString& text)
{
    return BytesCRC(TextToAnsiBytes(text));
}

qint32 clsCRCCalc::BytesCRC(QByteArrayView bytes)
{
    // Fills m_Table and returns the preset. UpdateCRC needs the table filled first.
    const quint32 crc = BuildCRCTable(kPolynomial, kInitialValue);
    // Example: empty input leaves FFFFFFFF, which FinishCRC complements to 0.
    return FinishCRC(UpdateCRC(bytes, crc));
}

quint32 clsCRCCalc::BuildCRCTable(quint32 polynomial, quint32 initialValue)
{
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (c >> 1) ^ polynomial : c >> 1;
        m_Table[n] = c;
    }
    return initialValue;
}

quint32 clsCRCCalc::UpdateCRC(QByteArrayView bytes, quint32 crc) const
{
    for (const char byte : bytes)
        crc = (crc >> 8) ^ m_Table[(crc ^ static_cast<quint8>(byte)) & 0xFFu];
    return crc;
}

qint32 clsCRCCalc::FinishCRC(quint32 crc)
{
    // Returns the bits unchanged as a signed value, so a set top bit reads as negative.
    return static_cast<qint32>(~crc);
}

} // namespace sorvala
