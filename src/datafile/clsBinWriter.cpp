/*
 * Appends values to a growing byte buffer in little-endian order. Floats and doubles are written
 * as their bit patterns and dates as their OLE double. Fixed fields are cut or padded to an exact
 * width, so each record keeps its size on disk.
 */
#include "datafile/clsBinWriter.h"

#include "foundation/modAnsiText.h"
#include "datafile/modOleDate.h"

#include <QtEndian>
#include <cstring>

namespace sorvala {

void clsBinWriter::WriteLong(qint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    m_Bytes.append(b, 4);
}

void clsBinWriter::WriteInteger(qint16 value)
{
    char b[2];
    qToLittleEndian(value, b);
    m_Bytes.append(b, 2);
}

void clsBinWriter::WriteSingle(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char b[4];
    qToLittleEndian(bits, b);
    m_Bytes.append(b, 4);
}

void clsBinWriter::WriteDouble(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    m_Bytes.append(b, 8);
}

void clsBinWriter::WriteDate(const QDateTime& value)
{
    WriteDouble(DateTimeToOleDate(value));
}

void clsBinWriter::WriteBytes(const QByteArray& bytes, qint64 n)
{
    if (n <= 0)
        return;
    // Only the bytes that exist are copied: 3 bytes written into n = 8 give those 3 bytes followed
    // by 5 NULs.
    const qint64 used = std::min<qint64>(n, bytes.size());
    m_Bytes.append(bytes.constData(), used);
    if (used < n)
        m_Bytes.append(QByteArray(n - used, '\0'));
}

void clsBinWriter::WriteChars(const QString& text, qint64 n)
{
    if (n <= 0)
        return;
    // The text is cut to n characters before it is converted. A shorter result is padded with
    // spaces up to n bytes.
    QByteArray bytes = TextToAnsiBytes(text.left(n));
    if (bytes.size() < n)
        bytes.append(QByteArray(n - bytes.size(), ' '));
    m_Bytes.append(bytes);
}

} // namespace sorvala
