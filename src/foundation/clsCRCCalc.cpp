#include "foundation/clsCRCCalc.h"

#include <QByteArray>

namespace sorvala {

namespace {

constexpr quint32 kPolynomial = 0xEDB88320u;
constexpr quint32 kInitialValue = 0xFFFFFFFFu;

// Unicode of the Windows-1252 bytes 80..9F; the five bytes that the code page leaves
// undefined map to the control characters of the same value, as Windows does.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

quint8 clsCRCCalc::Windows1252Byte(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<quint8>(unit);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == unit)
            return static_cast<quint8>(0x80 + i);
    }
    return static_cast<quint8>('?');
}

qint32 clsCRCCalc::StringCRC(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text)
        bytes.append(static_cast<char>(Windows1252Byte(ch.unicode())));
    return BytesCRC(bytes);
}

qint32 clsCRCCalc::BytesCRC(QByteArrayView bytes)
{
    const quint32 crc = BuildCRCTable(kPolynomial, kInitialValue);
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
    return static_cast<qint32>(~crc);
}

} // namespace sorvala
