/*
 * Reads little-endian integers, floats, OLE dates and Windows-1252 text from a byte array held in
 * memory. The Read* methods check for room through Need and move the position only when the read
 * succeeds. The *At readers read at an absolute offset without moving the position, and give zero
 * or an empty value when the range does not fit. Fits is the single bounds test that every reader
 * goes through.
 */
#include "datafile/clsBinCursor.h"

#include "foundation/modAnsiText.h"
#include "datafile/modOleDate.h"

#include <QtEndian>
#include <cstring>
#include <limits>

namespace sorvala {

clsBinCursor::clsBinCursor(QByteArray bytes)
    : m_Bytes(std::move(bytes))
{
}

bool clsBinCursor::Fits(qint64 offset, qint64 n) const
{
    // Compares n with Size() - offset rather than offset + n with Size(), so a very large n cannot
    // overflow. For a 10-byte buffer, offset 8 with n 3 fails because 3 > 2.
    return offset >= 0 && n >= 0 && offset <= Size() && n <= Size() - offset;
}

bool clsBinCursor::Need(qint64 n) const
{
    return Fits(m_Pos, n);
}

bool clsBinCursor::NeedCount(qint64 count, qint64 elementSize) const
{
    if (count < 0 || elementSize < 0)
        return false;
    if (elementSize == 0 || count == 0)
        return true;
    // Guards the multiplication. With elementSize 8, any count above max/8 is refused, instead of
    // wrapping to a small product that Need would accept.
    if (count > std::numeric_limits<qint64>::max() / elementSize)
        return false;
    return Need(count * elementSize);
}

bool clsBinCursor::Seek(qint64 pos)
{
    // Seeking to exactly Size() is allowed; it leaves the cursor at the end, where AtEnd is true
    // and every read fails.
    if (pos < 0 || pos > Size())
        return false;
    m_Pos = pos;
    return true;
}

bool clsBinCursor::Skip(qint64 n)
{
    if (!Need(n))
        return false;
    m_Pos += n;
    return true;
}

bool clsBinCursor::ReadLong(qint32& value)
{
    if (!Need(4))
        return false;
    value = LongAt(m_Pos);
    m_Pos += 4;
    return true;
}

bool clsBinCursor::ReadInteger(qint16& value)
{
    if (!Need(2))
        return false;
    value = IntegerAt(m_Pos);
    m_Pos += 2;
    return true;
}

bool clsBinCursor::ReadSingle(float& value)
{
    if (!Need(4))
        return false;
    value = SingleAt(m_Pos);
    m_Pos += 4;
    return true;
}

bool clsBinCursor::ReadDouble(double& value)
{
    if (!Need(8))
        return false;
    value = DoubleAt(m_Pos);
    m_Pos += 8;
    return true;
}

bool clsBinCursor::ReadBytes(qint64 n, QByteArray& value)
{
    if (!Need(n))
        return false;
    value = BytesAt(m_Pos, n);
    m_Pos += n;
    return true;
}

qint32 clsBinCursor::LongAt(qint64 offset) const
{
    if (!Fits(offset, 4))
        return 0;
    return qFromLittleEndian<qint32>(m_Bytes.constData() + offset);
}

qint16 clsBinCursor::IntegerAt(qint64 offset) const
{
    if (!Fits(offset, 2))
        return 0;
    return qFromLittleEndian<qint16>(m_Bytes.constData() + offset);
}

float clsBinCursor::SingleAt(qint64 offset) const
{
    if (!Fits(offset, 4))
        return 0.0F;
    // The bits are read as an unsigned integer and copied into the float with memcpy, which
    // reinterprets them without a pointer cast.
    const quint32 bits = qFromLittleEndian<quint32>(m_Bytes.constData() + offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double clsBinCursor::DoubleAt(qint64 offset) const
{
    if (!Fits(offset, 8))
        return 0.0;
    const quint64 bits = qFromLittleEndian<quint64>(m_Bytes.constData() + offset);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QDateTime clsBinCursor::DateAt(qint64 offset) const
{
    return OleDateToDateTime(DoubleAt(offset));
}

QByteArray clsBinCursor::BytesAt(qint64 offset, qint64 n) const
{
    if (!Fits(offset, n))
        return {};
    return m_Bytes.mid(offset, n);
}

QString clsBinCursor::CharsAt(qint64 offset, qint64 n) const
{
    if (!Fits(offset, n))
        return {};
    return AnsiBytesToText(m_Bytes.constData() + offset, n);
}

} // namespace sorvala
