#pragma once
#include "tools/UpdateVersionRecord.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkReply;
class QUrl;

namespace sorvala {

// The update server as one product sees it: fetches the product's version record,
// exposes its fields and the download addresses built from them, and downloads
// the updater, the setup program and the revision document.
//
// Every file comes with a detached signature (the address + ".sig") that is
// checked against the configured key before a download counts as done; a file
// that fails is deleted. Downloads go only to the download folder, through a
// temporary file that takes its name when complete, so a failed or cancelled
// download leaves nothing behind. Each call waits for its reply in a small event
// loop, so window messages (a Cancel click) run between the chunks.
class clsUpdate_Internet : public QObject {
    Q_OBJECT
public:
    explicit clsUpdate_Internet(QObject* parent = nullptr);
    ~clsUpdate_Internet() override;

    qint32 AppType() const { return m_AppType; }
    void AppType(qint32 value);

    // Fetches, verifies and reads the record. False without any network access for
    // a product without a record (rErr untouched) and in a build without server
    // address or key.
    bool Get_VersionInfo(QString& rErr);

    bool FileInfoValid() const { return m_FileInfoValid; }
    QString AppEXEName() const { return m_Record.AppEXEName.trimmed(); }
    qint32 Ver_Major() const { return m_Record.Ver_Major; }
    qint32 Ver_Minor() const { return m_Record.Ver_Minor; }
    qint32 Ver_Revision() const { return m_Record.Ver_Revision; }
    QDateTime ReleaseDate() const { return m_Record.ReleaseDate(); }
    QString File_UpdateEXE() const { return m_Record.File_UpdateEXE.trimmed(); }
    QString File_SetupEXE() const { return m_Record.File_SetupEXE.trimmed(); }
    QString File_RevisionDoc() const { return m_Record.File_RevisionDoc.trimmed(); }
    QString DownloadLocation() const { return m_Record.DownloadLocation.trimmed(); }
    QString URL_Base() const { return m_UrlBase; }
    QString URL_Update_EXE() const { return m_UrlUpdate; }
    QString URL_Setup_EXE() const { return m_UrlSetup; }
    QString URL_Revision_DOC() const { return m_UrlRevisionDoc; }

    QString Ver_String() const;
    // 3, 2 or 1 when the record is newer at the major, minor or revision level
    // (the higher levels equal), 0 when it is not newer.
    qint32 Ver_Newer(qint32 tMajor, qint32 tMinor, qint32 tRevision) const;

    bool GetFile_UpdateEXE(const QString& localPath, QString& rErr);
    bool GetFile_SetupEXE(const QString& localPath, QString& rErr);
    bool GetFile_RevisionDoc(const QString& localPath, QString& rErr);

    // Stops a running download at once; it returns False.
    void CancelOpperation();
    bool Cancelled() const { return m_Cancel; }
    // True when the last failed download arrived but its signature did not match.
    bool LastFailureWasSignature() const { return m_SignatureFailed; }
    // True when the last Get_VersionInfo reached the server and got a record but
    // refused it (its signature, its contents or the file names it gives); rErr
    // then holds the reason.
    bool RecordRefused() const { return m_RecordRefused; }

signals:
    void DownloadStarted(const QString& tSrcURL, const QString& tDstFile);
    void DownloadProgress(qint32 tDone_bytes, qint32 tTotal_bytes, float tPercentComplete);
    void DownloadComplete(const QString& tSrcURL, const QString& tDstFile, qint32 tDone_bytes, qint32 tTotal_bytes,
                          float tPercentComplete);
    void DownloadInfo(const QString& status);

private:
    bool DownloadFile(const QString& address, const QString& localPath, QString& rErr);
    // The download and then its signature; a file that fails is deleted.
    bool downloadVerified(const QString& address, const QString& localPath, QString& rErr);
    bool fetchSignature(const QString& address, QByteArray& signature, QString& reason);
    bool addressAllowed(const QUrl& url) const;
    QNetworkReply* startRequest(const QUrl& url);

    QNetworkAccessManager m_Network;
    QPointer<QNetworkReply> m_Reply;
    qint32 m_AppType = 0;
    bool m_FileInfoValid = false;
    bool m_Cancel = false;
    bool m_SignatureFailed = false;
    bool m_RecordRefused = false;
    UpdateVersionRecord m_Record;
    QString m_UrlBase;
    QString m_UrlUpdate;
    QString m_UrlSetup;
    QString m_UrlRevisionDoc;
};

// A download address: the text as the server's names give it, blanks and other
// characters encoded (" " becomes "%20").
QUrl UpdateAddress(const QString& text);

} // namespace sorvala
