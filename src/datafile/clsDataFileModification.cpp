/*
 * Reads and writes one modification record: an id, a date, a 32-character user field and six texts
 * of varying length. Import checks that the fixed part fits, then that each text fits, before
 * reading, and leaves the cursor after the last text. Export writes the section tag, the fixed
 * fields, six lengths taken from the current texts, then the texts.
 */
#include "datafile/clsDataFileModification.h"

#include "datafile/clsBinCursor.h"
#include "datafile/clsBinWriter.h"
#include "datafile/DataFileSectionRecords.h"
#include "datafile/modDataFileFormat.h"

namespace sorvala {

QString clsDataFileModification::User() const
{
    return TrimBlanks(m_User);
}

void clsDataFileModification::User(const QString& value)
{
    // Held padded to 32, as it is written; the getter trims.
    m_User = PadText(value, 32);
}

void clsDataFileModification::SetText(qint32 n, const QString& value)
{
    const auto k = static_cast<size_t>(n);
    m_Texts[k] = TrimBlanks(value);
    m_Lengths[k] = static_cast<qint32>(m_Texts[k].size());
}

bool clsDataFileModification::IO_ImportDataFileModification(clsBinCursor& cursor, QString& message)
{
    const qint64 start = cursor.Pos();
    if (!cursor.Need(kModificationFixedSize)) {
        message = TruncatedMessage(start);
        return false;
    }
    m_ModificationID = cursor.LongAt(start);
    m_DateTime = cursor.DateAt(start + 4);
    // Layout from the start: id at 0, date at 4, user at 12 (32 characters), six lengths from 44.
    m_User = cursor.CharsAt(start + 12, 32);
    std::array<qint32, 6> lengths{};
    qint64 total = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        lengths[i] = cursor.LongAt(start + 44 + 4 * static_cast<qint64>(i));
        // Each length is checked on its own before it counts, so the sum cannot overflow.
        if (lengths[i] < 0 || !cursor.Need(kModificationFixedSize + total + lengths[i])) {
            message = TruncatedMessage(start + 44 + 4 * static_cast<qint64>(i));
            return false;
        }
        total += lengths[i];
    }
    // The texts follow the fixed part back to back; lengths 3 and 5 put the second text at fixed
    // size + 3.
    qint64 at = start + kModificationFixedSize;
    for (size_t i = 0; i < lengths.size(); ++i) {
        m_Texts[i] = TrimBlanks(cursor.CharsAt(at, lengths[i]));
        m_Lengths[i] = lengths[i];
        at += lengths[i];
    }
    cursor.Seek(at);
    return true;
}

bool clsDataFileModification::IO_ExportDataFileModification(clsBinWriter& writer)
{
    writer.WriteLong(kSecModification);
    writer.WriteLong(m_ModificationID);
    writer.WriteDate(m_DateTime);
    writer.WriteChars(m_User, 32);
    for (size_t i = 0; i < m_Texts.size(); ++i) {
        m_Lengths[i] = static_cast<qint32>(m_Texts[i].size());
        writer.WriteLong(m_Lengths[i]);
    }
    for (const QString& text : m_Texts)
        writer.WriteChars(text, text.size());
    return true;
}

} // namespace sorvala
