#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

class QFile;
class QRegularExpression;

namespace sorvala {

class clsSaveFile;

// Writes the bytes as the whole new contents of the file through clsSaveFile. On a
// failure the previous file is untouched and message names the cause.
bool SaveFileContents(const QString& path, const QByteArray& bytes, QString& message);

// Reads an open file from its current position to its end, at most maxBytes + 1
// bytes, allocating only what the file holds. More than maxBytes read means the file
// is over the cap.
QByteArray ReadFileCapped(QFile& file, qint64 maxBytes);

// Opening a file to read it. The name is checked on what the open gave, never
// before it: a name can be taken by something else between a check and an open,
// and a pipe with no writer would hold the open for ever. The open never waits
// (a pipe, a device), and anything but a regular file (links followed, as
// before) is closed again and refused.
struct FileOpenFault {
    int errorNumber = 0;     // the system's error of the failed open; 0 when none
    bool notRegular = false; // opened, but a folder, pipe, device or socket
    bool Failed() const { return errorNumber != 0 || notRegular; }
    // "Not a regular file", or the system's own text for the error.
    QString Cause() const;
};
// The open descriptor (read-only, close-on-exec, reads wait as usual), or -1
// with fault saying why.
int OpenRegularFileDescriptor(const QString& path, FileOpenFault& fault);
// The same, handed to file (which closes it). Paths in the program's resources
// (":/...") open as before. A file refused keeps path as its name; one opened
// from the descriptor has none (the toolkit keeps no name for a descriptor),
// so a caller that names the file afterwards keeps the path itself.
bool OpenRegularFile(QFile& file, const QString& path, FileOpenFault& fault, bool unbuffered = false);
// For tests: called with the path just before it is opened (to read it here, or
// to lock it in WorkingFileLock), so that a test can put something else in its
// place. An empty function removes it.
void SetBeforeOpeningHook(std::function<void(const QString& path)> hook);

// For a name that the toolkit opens itself, by its name and with an open that
// waits (its settings store and lock files), where the program cannot hand it
// a checked descriptor: true when nothing is there or a regular file (links
// followed, as the toolkit follows them); false for a folder, pipe, device or
// socket, which the caller refuses before the toolkit opens it.
bool NameIsRegularFileOrFree(const QString& path);

// Leftovers of interrupted saves, swept with care: a save of this or another
// running instance is never touched. A working file or folder counts as left
// over only when it carries the program's own naming, belongs to this user, has
// not changed for kStaleWorkingFileSeconds, and no running save holds its lock
// (WorkingFileLock; a killed save's lock goes with its process).
constexpr qint64 kStaleWorkingFileSeconds = 10 * 60;

// What a WorkingFileLock may be taken on: a folder asked for is opened only
// as a folder.
enum class WorkingFileKind { FileOrFolder, Folder };

// Held by a save on its working file or folder for as long as it uses it. The
// name is opened without waiting (a pipe or a device put there never holds the
// program) and never through a link. With a device and inode given, only that
// very object is locked (what a check saw there before, a regular file or a
// folder): anything else that took the name meanwhile is left alone.
class WorkingFileLock {
public:
    explicit WorkingFileLock(const QString& path, WorkingFileKind kind = WorkingFileKind::FileOrFolder);
    WorkingFileLock(const QString& path, WorkingFileKind kind, quint64 device, quint64 inode);
    ~WorkingFileLock();
    WorkingFileLock(const WorkingFileLock&) = delete;
    WorkingFileLock& operator=(const WorkingFileLock&) = delete;
    bool Locked() const { return m_Fd >= 0; }
    // The locked file or folder's descriptor, -1 when nothing is locked.
    int Descriptor() const { return m_Fd; }

private:
    void take(const QString& path, WorkingFileKind kind, bool sameObject, quint64 device, quint64 inode);
    int m_Fd = -1;
};

// Working copies. A save writes its new contents into a copy beside the target
// and renames it over the target once it is whole. The copy has no name while it
// is written where the file system allows (OpenWorkingCopy), and takes a hidden
// name only for the instant before its rename (NameWorkingCopy). That name is
// one no user would choose, so that a sweep of what killed saves left can never
// take a file the user named:
//
//   ".<target's name>.sorvala-<16 hex digits>.part"   (a copy for a known target)
//   ".sorvala-<16 hex digits>.part"                    (a part file whose name is
//                                                        chosen only at its rename)
//
// The hex digits are random. A target name too long for the whole to fit the file
// system's 255 bytes is shortened (by whole characters) to fit; a sweep for that
// target shortens it the same way.
QString NewWorkingCopyName(const QString& targetName);
// The target's name (as the copy carries it) when name is a working copy of a known
// target; a null string for any other name.
QString WorkingCopyTargetName(const QString& name);
// Creates a new working copy in folder for the target named targetName (empty: a
// part file): a fresh name, created exclusively with the given mode (less the
// umask), never through a link. Returns the open descriptor (write-only,
// close-on-exec) and sets copyPath; -1 with errno set when no copy could be made.
int CreateWorkingCopy(const QString& folder, const QString& targetName, int mode, QString& copyPath);
// A working copy that has no name while it is written: unnamed in folder
// (O_TMPFILE) where its file system allows that, so that a kill, a crash or a
// power cut leaves nothing of it; it takes its working-copy name only from
// NameWorkingCopy, just before its rename. Where the file system cannot hold an
// unnamed file (or the process cannot name one later), the copy is made named
// as CreateWorkingCopy makes it. Returns the open descriptor (write-only,
// close-on-exec, mode less the umask) and sets copyPath to the copy's name,
// empty for an unnamed copy; -1 with errno set when no copy could be made.
int OpenWorkingCopy(const QString& folder, const QString& targetName, int mode, QString& copyPath);
// Gives the unnamed copy open as fd a new working-copy name in folder (for the
// target named targetName) and sets copyPath to it; a named copy keeps its name.
// False with errno set when it cannot be named (the copy then goes with fd).
bool NameWorkingCopy(int fd, const QString& folder, const QString& targetName, QString& copyPath);
// A path by which another writer (a library that opens files only by name) opens
// the copy open as fd: the process's view of the descriptor, which reaches the
// copy itself whatever its name stands for meanwhile (a pipe put in a named
// copy's place would hold a writer's open for ever); copyPath only where the
// process has no such view.
QString WorkingCopyWritePath(int fd, const QString& copyPath);

// Gives the file at from the name to only while no file, folder or link holds
// that name: to is taken atomically or not at all, and never replaced nor
// followed when it is a link. Where the file system cannot rename without
// replacing, the file is linked to the new name and its old name removed.
// Both names must lie in one folder (or file system). Returns true when the
// file has its new name; false with errno set (EEXIST: the name is taken).
bool RenameNoReplace(const QString& from, const QString& to);
// For tests: called with the name a file is about to take in RenameNoReplace,
// between the choice of the name and its commit, so that a test can take the
// name meanwhile. An empty function removes it.
void SetBeforeTakingNameHook(std::function<void(const QString& path)> hook);
// For tests: called with a name the program chose as a writer checks once more
// that it is free, before writing anything for it (between the choice and that
// check), so that a test can take the name at that moment. An empty function
// removes it. Such writers call ReachNameCheck just before their check.
void SetBeforeCheckingNameHook(std::function<void(const QString& path)> hook);
void ReachNameCheck(const QString& path);
// The way RenameNoReplace takes where the rename cannot: a second name, then the
// first one removed (a file system without hard links says EPERM).
bool RenameNoReplaceByLink(const QString& from, const QString& to);

// Commits a save of a name the program chose (clsSaveFile in no-replace mode,
// opened for the first name): when the name was taken meanwhile, nextPath
// gives the next free name (in the same folder) and the written copy takes
// that one instead, its bytes written once. path is the name the file took,
// or the last one tried. False with the save's reason when no name could be
// taken (nextPath giving an empty name ends the tries).
bool CommitUnderFreeName(clsSaveFile& file, const std::function<QString()>& nextPath, QString& path);

// Whose stale copies a sweep takes: the running user's only, or (for the copies
// the data-file editor makes beside files of other users) any owner's.
enum class CopyOwners { ThisUser, AnyUser };

// The stale working copies of killed saves. Each is checked by its name, then
// opened without waiting and locked only when the open found the very object
// checked (a name swapped meanwhile, for a pipe or anything else, is neither
// waited on, locked nor removed), checked again on what the lock holds, and
// removed by its name only while that name still stands for it (a working
// folder is emptied through the descriptor its lock holds).
// RemoveStaleSaveCopies looks beside the file at path for copies of that file;
// the other form takes every copy in folder whose target name matches
// targetNames. Only names of the working-copy form go (never the
// "<name>.XXXXXX" copies of earlier versions, which cannot be told from a
// user's own file), under the rules above. Returns how many were removed.
qint32 RemoveStaleSaveCopies(const QString& path);
qint32 RemoveStaleSaveCopiesIn(const QString& folder, const QRegularExpression& targetNames,
                               CopyOwners owners = CopyOwners::ThisUser);

// The stale hidden working files of the program's writers in folder: part files
// (".sorvala-<16 hex digits>.part", exactly), the copies a part file was given
// while it took its name (".<part file's name>.sorvala-<16 hex digits>.part"),
// and working folders (".sorvala-xlsx-" and the six letters and digits of the
// system's temporary-folder call) that hold nothing but the spreadsheet
// library's working files ("tmp." and ten letters and digits). Copies for a
// known target are left to the sweeps above, which know their targets; a folder
// of that name holding anything else is the user's and stays whole.
qint32 RemoveStaleWorkingFiles(const QString& folder);

// The stale working folders ("sorvala-xlsx-XXXXXX", under the rule above) that
// earlier saves made in the system's temporary folder; run at the start.
qint32 RemoveStaleTemporaryFolders();

// For tests: called with the name of a stale leftover that a sweep has locked
// and checked again, just before it removes it, so that a test can put
// something else in its place at that moment. An empty function removes it.
void SetBeforeRemovingHook(std::function<void(const QString& path)> hook);

} // namespace sorvala
