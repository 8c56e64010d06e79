#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace sorvala {

// The file work of the in-house data-file information editor: corrects the
// material, batch code and log reference stored inside instrument data files.
// Each file is first copied to a time-stamped backup in the log folder, then the
// chosen fields are overwritten, and a line goes to the change log
// "_RenameLog.txt" in the same folder.
//
// The file on disk is checked before its backup is made (not a symbolic link, a
// plain file no larger than the import reads, the data-file magic) and read again
// and checked before anything is written: long enough for the fields, and its own
// header decides the version (20 and above) and where the batch and log reference
// live. The new bytes replace the file in one step (a copy with the file's owner,
// group and mode renamed into place), so a kill leaves the file as it was; where
// this process may not give the copy the file's owner or group, the changed fields
// are written into the file itself instead. The file's mode is never changed.

// The fields of a data file's header that the editor writes (byte offsets).
constexpr qint64 kEditOffsetMaterial = 92;
constexpr qint64 kEditOffsetUserVarNames = 1184;  // 6 names of 32 characters
constexpr qint64 kEditOffsetUserVarValues = 1472; // 6 values of 32 characters
constexpr qint64 kEditOffsetBatch = 1762;
constexpr qint64 kEditOffsetLogRef = 1794;
constexpr qint64 kEditMinimumFileSize = 1826;
constexpr qint32 kEditMinimumVersionCode = 20;

// Which fields to write, and their new texts.
struct FileInfoChange {
    bool Batch = false;
    bool Material = false;
    bool LogRef = false;
    QString NewBatch;
    QString NewMaterial;
    QString NewLogRef;
};

// The folder of the backups and the change log, ending in "/": the build setting
// SORVALA_FILE_EDIT_LOG_FOLDER, else "FileEditLog/" in the program's local data
// folder. Tests set their own ("" goes back to the default).
QString FileEditLogFolder();
void SetFileEditLogFolder(const QString& folder);
QString RenameLogPath();

// The backup's path for a data file at a moment: folder + "yyyymmdd_hhnnss_" +
// the file's name; when that name is taken, " (2)", " (3)" ... before the extension.
QString BackupPathFor(const QString& dataFilePath, const QDateTime& when);

// Removes what changes cut off by a kill left for good: the stale copies of
// backups in the log folder, and of data files beside the given files. Only
// copies of the program's naming that no running change still writes go (the
// rule of RemoveStaleSaveCopiesIn), whoever owns them: a change of another
// user's file leaves a copy with that user's ownership. Run once before the
// files are changed.
qint32 RemoveStaleFileEditCopies(const QStringList& dataFilePaths);
// Copies the data file to its backup path (given back even when the copy fails):
// the first free name, and the next one when a name is taken before the copy
// takes it. The copy never replaces a file nor writes through a link.
bool BackupDataFile(const QString& dataFilePath, const QDateTime& when, QString& backupPath, QString& error);
// What is checked before the backup: not a link, a plain file of at least the
// fields' size and at most the import's limit, starting with the data-file magic.
// Reads 8 bytes whatever the file's size; false with the reason.
bool CheckDataFileForChange(const QString& dataFilePath, QString& error);
// Checks the file on disk and writes the chosen fields; false with the reason (also
// when memory runs out for the file).
bool ChangeFileData(const QString& dataFilePath, const FileInfoChange& change, QString& error);
// Appends one line to the change log, creating it with its header line; a line is
// written whole or not at all (one cut short by a full disk is taken back). False with
// the reason in error (when given) when the line could not be written.
bool AppendRenameLog(const QString& result, const QString& note, const QString& changedPath,
                     const QString& backupPath, const QDateTime& when, QString* error = nullptr);
// The log line's seven fields as written (for the log and its tests).
QByteArray RenameLogLine(const QString& result, const QString& note, const QString& changedPath,
                         const QString& backupPath, const QDateTime& when);

// Copies source to destination through a temporary file, so that a failed copy
// leaves nothing at the destination; an existing destination (also one that
// appears meanwhile, or a link) is never replaced nor written through.
bool MyFileCopy(const QString& tSrcPath, const QString& tDstPath, QString& rErr);
// Deletes the file when it exists; true when no file remains. Errors are ignored.
bool SafeKill(const QString& tFilePath);
bool MyFileExists(const QString& tFilePath);

// The user from the account database (not from the environment), and the host
// name in upper case.
QString GetCurrentUserName();
QString GetCurrentComputerName();
// The characters before the first NUL character.
QString GetCharVals(const QString& text);
// The text left-aligned in a field of 32 (64) single-byte characters, padded with
// blanks or cut, written into the bytes at the 0-based offset.
void WriteFixedString32(QByteArray& bytes, qint64 offset, const QString& text);
void WriteFixedString64(QByteArray& bytes, qint64 offset, const QString& text);

} // namespace sorvala
