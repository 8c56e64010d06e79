#pragma once
#include <QByteArray>
#include <QString>

namespace sorvala {

// Why a write failed, in the words every save uses: a full disk (ENOSPC,
// EDQUOT), a file-size limit (EFBIG) and the want of file descriptors (EMFILE,
// ENFILE) named as such, any other error in the
// system's words, none (0) as a file that could not be written completely.
QString WriteErrorText(int errorNumber);

// The steps of a save, in their order: each write of the copy (reached after
// it), the copy's sync, its link to its working-copy name, its rename over the
// target, and the folder's sync after the rename.
enum class SaveStep { Written, Sync, Link, Rename, Renamed };
// A seam for tests only, null in the program: called as a save reaches each
// step, with the copy's descriptor, so that a test can look at the copy and
// end the process exactly there.
using SaveStepHook = void (*)(SaveStep step, int copyFd);
void SetSaveStepHook(SaveStepHook hook);
// Every writer of a working copy calls this at each step.
void ReachSaveStep(SaveStep step, int copyFd);

// Every file the program writes goes through clsSaveFile. The new contents go to a
// working copy in the target's folder and replace the target only when every
// byte was written and put on the disk; the previous file stays as it was until
// then. The copy has no name while it is written (modFiles' OpenWorkingCopy), so
// a kill leaves nothing of it; it is given its working-copy name (as
// NewWorkingCopyName makes it: ".<name>.sorvala-<16 hex digits>.part") only at
// the commit, the instant before its rename. Where the file system cannot hold
// an unnamed file, the copy carries that name from the start. A link is
// followed: the file it points to is the one replaced (not so for a name taken
// only while free, SetNoReplace). Writes are unbuffered, so a
// full disk or a file-size limit shows at the write that hits it, never later, and any
// short write cancels the save. A cancelled or failed save leaves no copy behind.
class clsSaveFile {
public:
    explicit clsSaveFile(const QString& path);
    ~clsSaveFile();
    clsSaveFile(const clsSaveFile&) = delete;
    clsSaveFile& operator=(const clsSaveFile&) = delete;

    // For a file whose name the program chose as a free one (a backup, an
    // export): the commit takes the name only while nothing holds it, never
    // replacing a file nor following a link found there. Set before Open.
    void SetNoReplace(bool noReplace) { m_NoReplace = noReplace; }
    bool Open();
    // False once any write came up short; later writes then do nothing.
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Replaces the target with what was written; false (and the target untouched)
    // after any failed write or when the replacement fails.
    bool Commit();
    // After a no-replace Commit that failed only because the name was taken
    // meanwhile: the copy is kept, and a Commit after SetTarget (another name in
    // the same folder) gives it that name instead, without writing it again.
    bool NameTaken() const { return m_NameTaken; }
    void SetTarget(const QString& path);
    QString TargetPath() const { return m_FinalPath.isEmpty() ? m_Path : m_FinalPath; }
    // Drops what was written; the target stays as it was.
    void Cancel();
    // A path by which a writer that opens files only by name (a library) writes
    // the copy's contents instead of Write, between Open and Commit; empty when
    // no copy is open. It reaches the copy itself (the process's view of its
    // descriptor), also where the copy has a name that something else could
    // take meanwhile.
    QString WorkingPath() const;
    // Whether the copy carries a name while it is written (a file system
    // without unnamed files).
    bool CopyHasName() const { return !m_CopyPath.isEmpty(); }
    // Why the save failed: a full disk and a file-size limit are named as such.
    QString ErrorText() const { return m_ErrorText; }
    // The system's error number of the failure (EFBIG for a file-size limit,
    // ENOSPC for a full disk); 0 when the system gave none or nothing failed.
    qint32 ErrorNumber() const { return m_ErrorNumber; }

private:
    void fail(int errorNumber);
    void discard();
    // The commit's last step: names the copy and renames it over the target.
    bool placeCopy();

    QString m_Path;       // as given
    QString m_FinalPath;  // the file replaced: the end of any links
    QString m_CopyPath;   // the working copy's name, once it has one
    int m_Fd = -1;
    qint64 m_Written = 0;
    QString m_ErrorText;
    qint32 m_ErrorNumber = 0;
    bool m_Failed = false;
    bool m_Done = false;
    bool m_NoReplace = false;
    bool m_NameTaken = false;
};

} // namespace sorvala
