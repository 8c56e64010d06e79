#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace sorvala {

// Appends the fields of data-file records to a byte buffer, little-endian and
// with no bytes between fields, as the instrument writes them.
class clsBinWriter
{
public:
    void WriteLong(qint32 value);
    void WriteInteger(qint16 value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    // An OLE Automation date; an invalid date is written as 0.
    void WriteDate(const QDateTime& value);
    // Exactly n bytes: cut, or padded with NULs.
    void WriteBytes(const QByteArray& bytes, qint64 n);
    // A fixed text field of n bytes in Windows-1252: cut, or padded with spaces.
    void WriteChars(const QString& text, qint64 n);

    const QByteArray& Bytes() const { return m_Bytes; }
    qint64 Size() const { return m_Bytes.size(); }

private:
    QByteArray m_Bytes;
};

} // namespace sorvala
