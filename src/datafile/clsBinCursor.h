#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace sorvala {

// A read position over a whole data file held in memory. Every read is checked
// against the bytes that are left: a read that does not fit returns false (or the
// typed zero of the *At readers) and leaves the position where it was, so the
// caller can name that position in its message. Counts and lengths taken from the
// file go through NeedCount before anything is allocated or skipped.
class clsBinCursor
{
public:
    explicit clsBinCursor(QByteArray bytes);

    qint64 Pos() const { return m_Pos; }
    qint64 Size() const { return m_Bytes.size(); }
    qint64 Remaining() const { return Size() - m_Pos; }
    bool AtEnd() const { return m_Pos >= Size(); }
    const QByteArray& Bytes() const { return m_Bytes; }

    // True when n bytes (n >= 0) are left from the current position.
    bool Need(qint64 n) const;
    // True when count (>= 0) elements of elementSize bytes are left; no overflow.
    bool NeedCount(qint64 count, qint64 elementSize) const;

    bool Seek(qint64 pos);
    bool Skip(qint64 n);

    bool ReadLong(qint32& value);
    bool ReadInteger(qint16& value);
    bool ReadSingle(float& value);
    bool ReadDouble(double& value);
    bool ReadBytes(qint64 n, QByteArray& value);

    // Fixed-position reads for the fields of a record whose whole size the caller
    // has checked with Need; outside the data they give 0 or an empty value.
    qint32 LongAt(qint64 offset) const;
    qint16 IntegerAt(qint64 offset) const;
    float SingleAt(qint64 offset) const;
    double DoubleAt(qint64 offset) const;
    QDateTime DateAt(qint64 offset) const;
    QByteArray BytesAt(qint64 offset, qint64 n) const;
    // n bytes of Windows-1252 text as n characters, every byte kept (NULs too).
    QString CharsAt(qint64 offset, qint64 n) const;

private:
    bool Fits(qint64 offset, qint64 n) const;

    QByteArray m_Bytes;
    qint64 m_Pos = 0;
};

} // namespace sorvala
