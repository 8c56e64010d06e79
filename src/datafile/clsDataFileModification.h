#pragma once
#include "datafile/modOleDate.h"

#include <QDateTime>
#include <QString>
#include <array>

namespace sorvala {

class clsBinCursor;
class clsBinWriter;

// One entry of a data file's modification log: who changed which header value
// when, with the old and new name, value and units.
class clsDataFileModification
{
public:
    qint32 ModificationID() const { return m_ModificationID; }
    void ModificationID(qint32 value) { m_ModificationID = value; }
    QDateTime DateTime() const { return m_DateTime; }
    void DateTime(const QDateTime& value) { m_DateTime = value; }
    QString User() const; // trimmed
    void User(const QString& value);

    // The six texts are held trimmed; setting one trims it and updates its length.
    QString NameOld() const { return m_Texts[0]; }
    void NameOld(const QString& value) { SetText(0, value); }
    QString NameNew() const { return m_Texts[1]; }
    void NameNew(const QString& value) { SetText(1, value); }
    QString ValueOld() const { return m_Texts[2]; }
    void ValueOld(const QString& value) { SetText(2, value); }
    QString ValueNew() const { return m_Texts[3]; }
    void ValueNew(const QString& value) { SetText(3, value); }
    QString UnitsOld() const { return m_Texts[4]; }
    void UnitsOld(const QString& value) { SetText(4, value); }
    QString UnitsNew() const { return m_Texts[5]; }
    void UnitsNew(const QString& value) { SetText(5, value); }
    // The byte length of text 0 to 5 (NameOld ... UnitsNew) as read or set.
    qint32 TextLength(qint32 n) const { return m_Lengths.at(static_cast<size_t>(n)); }

    // Reads the record after its id. A record cut short by the end of the data
    // (or a length that is negative or larger than the bytes left) gives false with
    // the position of the fault in `message`; the cursor then stands where it was.
    bool IO_ImportDataFileModification(clsBinCursor& cursor, QString& message);
    // Appends the id and the record; the lengths are those of the texts.
    bool IO_ExportDataFileModification(clsBinWriter& writer);

private:
    void SetText(qint32 n, const QString& value);

    qint32 m_ModificationID = 0;
    QDateTime m_DateTime = OleDateToDateTime(0.0);
    QString m_User; // 32 characters
    std::array<QString, 6> m_Texts;
    std::array<qint32, 6> m_Lengths{};
};

} // namespace sorvala
