#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

class QFile;
class QRegularExpression;

namespace sorvala {

// Writes the bytes as the whole new contents of the file through clsSaveFile. On a
// failure the previous file is untouched and message names the cause.
bool SaveFileContents(const QString& path, const QByteArray& bytes, QString& message);

// Reads an open file from its current position to its end, at most maxBytes + 1
// bytes, allocating only what the file holds. More than maxBytes read means the file
// is over the cap.
QByteArray ReadFileCapped(QFile& file, qint64 maxBytes);

// Leftovers of interrupted saves, swept with care: a save of this or another
// running instance is never touched. A working file or folder counts as left
// over only when it carries the program's own naming, belongs to this user, has
// not changed for kStaleWorkingFileSeconds, and no running save holds its lock
// (WorkingFileLock; a killed save's lock goes with its process).
constexpr qint64 kStaleWorkingFileSeconds = 10 * 60;

// Held by a save on its working file or folder for as long as it uses it.
class WorkingFileLock {
public:
    explicit WorkingFileLock(const QString& path);
    ~WorkingFileLock();
    WorkingFileLock(const WorkingFileLock&) = delete;
    WorkingFileLock& operator=(const WorkingFileLock&) = delete;
    bool Locked() const { return m_Fd >= 0; }

private:
    int m_Fd = -1;
};

// The stale copies an atomic save leaves beside a file when it is cut off at
// its rename: "<name>.XXXXXX" with six letters of mixed case (a user's
// "<name>.backup" or "<name>.Backup" is never taken). Such a copy has a name
// only for the instant of its rename, so its age alone decides. RemoveStaleSaveCopies
// looks beside the file at path; the other form takes every file in folder
// whose name (without the six letters) matches targetNames. Returns how many
// were removed.
qint32 RemoveStaleSaveCopies(const QString& path);
qint32 RemoveStaleSaveCopiesIn(const QString& folder, const QRegularExpression& targetNames);
// True for six letters of that naming (what a copy's name carries after its dot).
bool LooksLikeSaveCopyLetters(QStringView six);

// The stale hidden working files of the program's writers in folder: part files
// (".sorvala-<hex>.part") and working folders (".sorvala-xlsx-XXXXXX").
qint32 RemoveStaleWorkingFiles(const QString& folder);

// The stale working folders ("sorvala-xlsx-XXXXXX") that earlier saves made
// in the system's temporary folder; run at the start.
qint32 RemoveStaleTemporaryFolders();

} // namespace sorvala
