/*
 * Converts single-byte text to UTF-16 and back, one unit per byte, so a text always has as many
 * units as its source has bytes. Decoding sends bytes 0x80 to 0x9F through the 32-entry table and
 * every other byte to the unit of the same number; encoding inverts that and gives '?' for any
 * unit it cannot place.
 */
#include "foundation/modAnsiText.h"

namespace sorvala {
namespace {

// Bytes 0x80 to 0x9F; every other byte is the character of the same number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString AnsiBytesToText(const char* data, qsizetype count)
{
    if (data == nullptr || count <= 0)
        return {};
    QString text(count, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        // The table index is byte - 0x80: byte 0x85 reads kHighControls[5], while byte 0xE9
        // becomes U+00E9 directly.
        out[i] = (byte >= 0x80 && byte < 0xA0) ? QChar(kHighControls[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QString AnsiBytesToText(const QByteArray& bytes)
{
    return AnsiBytesToText(bytes.constData(), bytes.size());
}

quint8 AnsiByteOf(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<quint8>(unit);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == unit)
            return static_cast<quint8>(0x80 + i);
    }
    return static_cast<quint8>('?');
}

QByteArray TextToAnsiBytes(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(AnsiByteOf(text[i].unicode()));
    return bytes;
}

} // namespace sorvala
