/*
 * Turns the update server's fixed 664-byte version record into an UpdateVersionRecord. Integers
 * and the date are read little-endian at fixed offsets. The program name is trimmed of blanks and
 * converted from ANSI bytes. The four file and location names, 128 bytes each at 152, 280, 408 and
 * 536 (536 + 128 = 664), are trimmed, unscrambled with the web string key and then converted.
 */
#include "tools/UpdateVersionRecord.h"

#include "datafile/modOleDate.h"
#include "foundation/MlStringModule.h"
#include "foundation/modAnsiText.h"
#include "settings/modGlobals.h"
#include "tools/modUpdate_Encrypt.h"

#include <QtEndian>

#include <cstring>

namespace sorvala {

namespace {

// Drops leading and trailing blanks only, not tabs or NULs; an all-blank field gives an empty
// array, since first meets last.
QByteArray trimBlanks(const char* data, qsizetype size)
{
    qsizetype first = 0;
    qsizetype last = size;
    while (first < last && data[first] == ' ')
        ++first;
    while (last > first && data[last - 1] == ' ')
        --last;
    return QByteArray(data + first, last - first);
}

// Reads the four bytes at the offset as little-endian, whatever the machine's byte order.
qint32 int32At(const char* data, qsizetype offset)
{
    return qFromLittleEndian<qint32>(data + offset);
}

} // namespace

QDateTime UpdateVersionRecord::ReleaseDate() const
{
    return OleDateToDateTime(ReleaseDateDays);
}

bool ReadUpdateVersionRecord(const QByteArray& bytes, UpdateVersionRecord& record, QString& reason)
{
    // Shorter input fails before any field is read; bytes past 664 are ignored.
    if (bytes.size() < UpdateVersionRecord::kSize) {
        reason = ReplacePlaceholders(GetLangString(5745, "Version record too short: [1] bytes"),
                                     {QString::number(bytes.size())});
        return false;
    }
    const char* data = bytes.constData();
    UpdateVersionRecord r;
    r.DataVersion = int32At(data, 0);
    r.AppEXEName = AnsiBytesToText(trimBlanks(data + 4, 128));
    r.Ver_Major = int32At(data, 132);
    r.Ver_Minor = int32At(data, 136);
    r.Ver_Revision = int32At(data, 140);
    // The date's eight bytes are read as a little-endian integer and their bits copied into the
    // double, so the stored value survives on any byte order.
    const quint64 dateBits = qFromLittleEndian<quint64>(data + 144);
    std::memcpy(&r.ReleaseDateDays, &dateBits, sizeof dateBits);
    const QByteArray key = TextToAnsiBytes(WebStringKey());
    // Adds the characters the transform drops in all four names into DroppedCharacters, which
    // Get_VersionInfo uses to refuse the record.
    auto decode = [&](qsizetype offset) {
        qint32 dropped = 0;
        const QByteArray plain = WebStringTransformBytes(trimBlanks(data + offset, 128), key, &dropped);
        r.DroppedCharacters += dropped;
        return AnsiBytesToText(plain);
    };
    r.File_UpdateEXE = decode(152);
    r.File_SetupEXE = decode(280);
    r.File_RevisionDoc = decode(408);
    r.DownloadLocation = decode(536);
    // The caller's record is only written on success; on failure it stays as it was.
    record = r;
    return true;
}

} // namespace sorvala
