#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace sorvala {

// The update server's version record of one product: 664 bytes, little-endian,
// texts in Windows-1252 padded with blanks. The four names arrive scrambled
// (modUpdate_Encrypt); the fields hold them trimmed and decoded.
struct UpdateVersionRecord {
    static constexpr qint32 kSize = 664;

    qint32 DataVersion = 0;
    QString AppEXEName;
    qint32 Ver_Major = 0;
    qint32 Ver_Minor = 0;
    qint32 Ver_Revision = 0;
    double ReleaseDateDays = 0.0;
    QString File_UpdateEXE;
    QString File_SetupEXE;
    QString File_RevisionDoc;
    QString DownloadLocation;
    // Bytes the decoding left out of the four names together (a sign of a record
    // scrambled with other constants).
    qint32 DroppedCharacters = 0;

    QDateTime ReleaseDate() const;
};

// Reads the record from the start of the bytes; false, with the reason, when there
// are fewer than 664.
bool ReadUpdateVersionRecord(const QByteArray& bytes, UpdateVersionRecord& record, QString& reason);

} // namespace sorvala
