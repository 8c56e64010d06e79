#pragma once
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>

namespace sorvala {

// CRC-32 of ISO 3309 / ITU-T V.42 (zlib's): reflected polynomial EDB88320, register
// preset to FFFFFFFF, final value complemented. The result holds the 32 bits in a
// signed Long, so values with the top bit set are negative.
class clsCRCCalc {
public:
    // The CRC of a text's Windows-1252 bytes, one byte per UTF-16 unit; a unit that
    // Windows-1252 cannot represent counts as "?".
    qint32 StringCRC(const QString& text);
    // The CRC of bytes as they stand, for texts whose original bytes are at hand.
    qint32 BytesCRC(QByteArrayView bytes);

    // The Windows-1252 byte of one UTF-16 unit; '?' when it has none.
    static quint8 Windows1252Byte(char16_t unit);

private:
    quint32 BuildCRCTable(quint32 polynomial, quint32 initialValue);
    quint32 UpdateCRC(QByteArrayView bytes, quint32 crc) const;
    static qint32 FinishCRC(quint32 crc);

    std::array<quint32, 256> m_Table{};
};

} // namespace sorvala
