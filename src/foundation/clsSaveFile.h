#pragma once
#include <QByteArray>
#include <QString>

namespace sorvala {

// Why a write failed, in the words every save uses: a full disk (ENOSPC,
// EDQUOT) and a file-size limit (EFBIG) named as such, any other error in the
// system's words, none (0) as a file that could not be written completely.
QString WriteErrorText(int errorNumber);

// Every file the program writes goes through clsSaveFile. The new contents go to a
// working copy beside the target (named as modFiles' NewWorkingCopyName makes it:
// ".<name>.sorvala-<16 hex digits>.part") and replace the target only when every
// byte was written and put on the disk; the previous file stays as it was until
// then. A link is followed: the file it points to is the one replaced (not so
// for a name taken only while free, SetNoReplace). Writes are unbuffered, so a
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
    // Why the save failed: a full disk and a file-size limit are named as such.
    QString ErrorText() const { return m_ErrorText; }
    // The system's error number of the failure (EFBIG for a file-size limit,
    // ENOSPC for a full disk); 0 when the system gave none or nothing failed.
    qint32 ErrorNumber() const { return m_ErrorNumber; }

private:
    void fail(int errorNumber);
    void discard();

    QString m_Path;       // as given
    QString m_FinalPath;  // the file replaced: the end of any links
    QString m_CopyPath;   // the working copy, while it exists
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
