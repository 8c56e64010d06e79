/*
 * Downloads update files over HTTP with Qt's network manager, one request at a time, blocking the
 * caller in a local event loop while chunks go straight into a clsSaveFile that is committed only
 * when the whole announced length has arrived. Get_VersionInfo must run first: it fetches the
 * product's version record, checks its detached signature before reading any field, vets the names
 * it carries and only then sets the addresses the GetFile_ methods use. Each of those downloads
 * its file and then the file's ".sig" companion, and deletes the file when the signature does not
 * verify. m_Reply marks the running request.
 */
#include "tools/clsUpdate_Internet.h"

#include "foundation/MlStringModule.h"
#include "foundation/modFiles.h"
#include "platform/modBrintelDebugLogger.h"
#include "settings/modGlobals.h"
#include "tools/modUpdate_HTTP.h"
#include "tools/modUpdate_Signature.h"
#include "foundation/clsSaveFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>

#include <algorithm>

namespace sorvala {

namespace {

// Bytes taken from the reply per read in DownloadFile.
constexpr qint64 kUpdateChunkSize = 4096;
// A signature is 64 bytes; a reply much larger than that is not one.
constexpr qint64 kUpdateLargestSignatureReply = 4096;

// The number at the start of the header value; 0 when there is none.
qint64 leadingNumber(const QByteArray& value)
{
    const QByteArray text = value.trimmed();
    qint64 number = 0;
    // For example, " 1234abc" gives 1234, and "-5" gives 0 because the sign stops the scan.
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        // Stops before 2^40 is exceeded, so number * 10 + 9 cannot overflow; a length that large
        // fails the size check anyway.
        if (number > (qint64(1) << 40))
            return number; // far above anything accepted
        number = number * 10 + (c - '0');
    }
    return number;
}

float percentOf(qint64 done, qint64 total)
{
    // Gives -1 when the total is unknown or zero; for example, 2048 of 8192 gives 25.
    return total > 0 ? static_cast<float>(static_cast<double>(done) / static_cast<double>(total) * 100.0) : -1.0f;
}

// Returns the text after the last slash or backslash; an address with neither comes back whole,
// since lastIndexOf gives -1 and mid starts at 0.
QString lastSegment(const QString& address)
{
    QString text = address;
    text.replace(u'\\', u'/');
    return text.mid(text.lastIndexOf(u'/') + 1);
}

QString notFoundText(const QString& fileName)
{
    return GetLangString(2259, "Website reports a 404 error") + QStringLiteral(" - ")
           + GetLangString(2260, "File not found") + QStringLiteral(": ") + fileName;
}

} // namespace

QUrl UpdateAddress(const QString& text)
{
    return QUrl(text, QUrl::TolerantMode);
}

clsUpdate_Internet::clsUpdate_Internet(QObject* parent) : QObject(parent)
{
    // Redirects are followed only within the same origin; each request sets this again.
    m_Network.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

clsUpdate_Internet::~clsUpdate_Internet()
{
    // A request still running when the object goes is aborted.
    if (m_Reply)
        m_Reply->abort();
}

void clsUpdate_Internet::AppType(qint32 value)
{
    m_AppType = value;
    // A changed product type makes the fetched record stale until Get_VersionInfo succeeds again.
    m_FileInfoValid = false;
}

QString clsUpdate_Internet::Ver_String() const
{
    return FormatVersionString(Ver_Major(), Ver_Minor(), Ver_Revision());
}

qint32 clsUpdate_Internet::Ver_Newer(qint32 tMajor, qint32 tMinor, qint32 tRevision) const
{
    return CompareUpdateVersion(tMajor, tMinor, tRevision, Ver_Major(), Ver_Minor(), Ver_Revision());
}

void clsUpdate_Internet::CancelOpperation()
{
    // m_Cancel is tested by the running download between its steps and in its read loop, so chunks
    // stop being written even before the queued abort lands.
    m_Cancel = true;
    // The reply is aborted from the event loop, never inside one of its own signals.
    if (m_Reply)
        QMetaObject::invokeMethod(m_Reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
}

// Allows https to any host, or plain http to the loopback addresses only; an invalid address or
// one without a host fails.
bool clsUpdate_Internet::addressAllowed(const QUrl& url) const
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return true;
    // Plain http only to this machine, where nothing lies between.
    return scheme == QStringLiteral("http")
           && (url.host() == QStringLiteral("127.0.0.1") || url.host() == QStringLiteral("::1"));
}

QNetworkReply* clsUpdate_Internet::startRequest(const QUrl& url)
{
    // Every request here is built the same way: the program's file name as user agent, no cache,
    // same-origin redirects, no HTTP/2, uncompressed bytes and, when configured, extra CA
    // certificates added to the default ones.
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    // Always from the server, and nothing kept in a cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // The bytes as stored: a compressed reply has no length to check the download
    // against, and the signature is over the file itself.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    const UpdateConfiguration& configuration = GetUpdateConfiguration();
    if (!configuration.ExtraCaCertificates.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(configuration.ExtraCaCertificates);
        request.setSslConfiguration(ssl);
    }
    QNetworkReply* reply = m_Network.get(request);
    // At most 16 chunks (64 KiB) wait unread in the reply, so memory stays bounded however large
    // the file is.
    reply->setReadBufferSize(16 * kUpdateChunkSize);
    return reply;
}

// The checks on names, folder and address come before the old local file is removed, so a refused
// call leaves the disk as it was. DownloadStarted is sent even for a call that then fails.
bool clsUpdate_Internet::DownloadFile(const QString& address, const QString& localPath, QString& rErr)
{
    m_Cancel = false;
    m_SignatureFailed = false;
    emit DownloadStarted(address, localPath);
    if (address.isEmpty()) {
        rErr = GetLangString(2261, "No Remote URL Specified");
        return false;
    }
    if (localPath.isEmpty()) {
        rErr = GetLangString(2262, "No Local File Name Specified");
        return false;
    }
    // A set m_Reply means a request of this object is still running.
    if (m_Reply) {
        rErr = GetLangString(2213, "Error") + QStringLiteral(": a download is already running");
        return false;
    }
    // Nothing is written outside the download folder.
    if (!IsInUpdateDownloadFolder(localPath)) {
        rErr = ReplacePlaceholders(GetLangString(5744, "The update server named a file that cannot be used: [1]"),
                                   {localPath});
        return false;
    }
    if (m_Cancel)
        return false;
    emit DownloadInfo(GetLangString(2263, "Connecting to the Internet..."));
    const QUrl url = UpdateAddress(address);
    if (!addressAllowed(url)) {
        rErr = ReplacePlaceholders(GetLangString(5748, "The address is not allowed for updates: [1]"), {address});
        return false;
    }
    if (m_Cancel)
        return false;
    emit DownloadInfo(GetLangString(2265, "Connecting to the Target File..."));

    // The earlier file at the path goes first; the new one is written through clsSaveFile and
    // committed only at the end.
    QFile::remove(localPath);
    clsSaveFile out(localPath);
    if (!out.Open()) {
        rErr = out.ErrorText();
        if (!m_Cancel)
            emit DownloadComplete(address, localPath, 0, 0, -1.0f);
        return false;
    }

    QNetworkReply* reply = startRequest(url);
    m_Reply = reply;
    qint64 length = 0;
    qint64 done = 0;
    // headersChecked turns true on the first call that sees a status code; failure keeps only the
    // first failure text.
    bool headersChecked = false;
    QString failure;
    QEventLoop loop;

    // Keeps the first text and aborts through the event loop; the abort ends in finished, which
    // quits the loop.
    auto fail = [&](const QString& text) {
        if (failure.isEmpty())
            failure = text;
        if (reply->isRunning())
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // The status and the announced length, once the reply's headers are in.
    auto checkHeaders = [&]() {
        // Once checked, later calls only report whether a failure has been recorded.
        if (headersChecked)
            return failure.isEmpty();
        const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No status yet means the headers are not in; this is not a failure, and the chunks wait
        // for a later call.
        if (!statusValue.isValid())
            return false;
        headersChecked = true;
        const int status = statusValue.toInt();
        if (status == 404) {
            fail(notFoundText(lastSegment(address)));
            return false;
        }
        if (status < 200 || status > 299) {
            fail(ReplacePlaceholders(GetLangString(5742, "The server answered with status [1]: [2]"),
                                     {QString::number(status), address}));
            return false;
        }
        // Content-Length must be announced and positive: a missing header reads as 0 and fails,
        // which is why Accept-Encoding asks for the plain bytes.
        length = leadingNumber(reply->rawHeader("Content-Length"));
        if (length <= 0) {
            fail(GetLangString(2268, "Remote File Not Found (File Length = 0): '") + address + u'\'');
            return false;
        }
        // The announced size is capped before anything is written.
        if (length > kUpdateLargestSignedFile) {
            fail(ReplacePlaceholders(GetLangString(5746, "The file is larger than 1 GiB: [1]"), {address}));
            return false;
        }
        return true;
    };
    auto readChunks = [&]() {
        if (!checkHeaders())
            return;
        // Reads while bytes are waiting, at most one chunk at a time, and stops on failure or
        // cancel.
        while (failure.isEmpty() && !m_Cancel && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(kUpdateChunkSize);
            if (chunk.isEmpty())
                break;
            // More bytes than announced fail the download: with length 10000 and 8192 done, a
            // 4096-byte chunk would reach 12288 and fail.
            if (done + chunk.size() > length) {
                fail(ReplacePlaceholders(GetLangString(5741, "The download did not arrive complete: [1]"), {address}));
                return;
            }
            if (!out.Write(chunk)) {
                fail(out.ErrorText());
                return;
            }
            done += chunk.size();
            emit DownloadProgress(static_cast<qint32>(done), static_cast<qint32>(length), percentOf(done, length));
        }
    };
    // readyRead drives the reads; finished ends the local loop.
    connect(reply, &QNetworkReply::readyRead, &loop, readChunks);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished, such as an immediate error, skips the loop; its bytes are
    // read below.
    if (!reply->isFinished())
        loop.exec();
    if (!m_Cancel && failure.isEmpty()) {
        // Picks up bytes that arrived after the last readyRead, or when no readyRead came at all.
        readChunks();
        // No status ever arrived, so the request got no HTTP answer; Qt's error text goes to the
        // log, and the user gets the general message.
        if (failure.isEmpty() && !headersChecked) {
            DebugLog(QStringLiteral("Update: ") + address + QStringLiteral(": ") + reply->errorString(), true);
            failure = ReplacePlaceholders(GetLangString(2267, "An error occurred calling [1] function"),
                                          {QStringLiteral("InternetOpenUrl")});
        }
        // A network error, or a short count after the final read (for example 6000 of 8192 bytes),
        // means the file did not arrive whole.
        if (failure.isEmpty() && (reply->error() != QNetworkReply::NoError || done != length)) {
            DebugLog(QStringLiteral("Update: ") + address + QStringLiteral(": ") + reply->errorString(), true);
            failure = ReplacePlaceholders(GetLangString(5741, "The download did not arrive complete: [1]"), {address});
        }
    }
    // m_Reply is cleared before deleteLater, so a later CancelOpperation does not queue an abort
    // on this reply.
    m_Reply = nullptr;
    reply->disconnect(&loop);
    reply->deleteLater();

    // A cancel discards the partial file and leaves rErr untouched; no DownloadComplete is sent.
    if (m_Cancel) {
        out.Cancel();
        return false;
    }
    if (!failure.isEmpty()) {
        out.Cancel();
        rErr = failure;
        return false;
    }
    // Only a committed file counts; DownloadComplete follows the commit.
    if (!out.Commit()) {
        rErr = out.ErrorText();
        return false;
    }
    emit DownloadComplete(address, localPath, static_cast<qint32>(done), static_cast<qint32>(length),
                          percentOf(done, length));
    return true;
}

// Fetches "<address>.sig" with the same request settings. It succeeds only with a 2xx status, no
// error, no cancel and exactly kUpdateSignatureSize bytes.
bool clsUpdate_Internet::fetchSignature(const QString& address, QByteArray& signature, QString& reason)
{
    signature.clear();
    const QUrl url = UpdateAddress(address + QStringLiteral(".sig"));
    if (!addressAllowed(url)) {
        reason = QStringLiteral("address not allowed");
        return false;
    }
    QNetworkReply* reply = startRequest(url);
    m_Reply = reply;
    QEventLoop loop;
    bool tooLarge = false;
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // Never reads past 4097 bytes in all, one more than the cap, so an oversized reply shows
        // itself without being kept whole.
        signature += reply->read(kUpdateLargestSignatureReply + 1 - signature.size());
        if (signature.size() > kUpdateLargestSignatureReply && !tooLarge) {
            tooLarge = true;
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    // Bytes left after finished are picked up unless the reply was cut for size.
    if (!tooLarge)
        signature += reply->read(kUpdateLargestSignatureReply + 1 - signature.size());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = !m_Cancel && !tooLarge && reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299
                    && signature.size() == kUpdateSignatureSize;
    if (!ok)
        reason = QStringLiteral("no signature (") + reply->errorString() + QStringLiteral(", ")
                 + QString::number(signature.size()) + QStringLiteral(" bytes)");
    m_Reply = nullptr;
    reply->disconnect(&loop);
    reply->deleteLater();
    return ok;
}

// Removes the file on any failure after the download, a cancel included, so an unverified file is
// not left at the path. m_SignatureFailed tells the caller a signature failure apart from a
// transfer failure.
bool clsUpdate_Internet::downloadVerified(const QString& address, const QString& localPath, QString& rErr)
{
    if (!DownloadFile(address, localPath, rErr))
        return false;
    QByteArray signature;
    QString reason;
    if (!m_Cancel && fetchSignature(address, signature, reason)
        && VerifyUpdateFileSignature(localPath, signature, GetUpdateConfiguration().PublicKey, reason))
        return true;
    QFile::remove(localPath);
    if (m_Cancel)
        return false;
    DebugLog(QStringLiteral("Update: ") + address + QStringLiteral(": ") + reason, true);
    m_SignatureFailed = true;
    rErr = ReplacePlaceholders(GetLangString(5740, "The downloaded file failed its signature check: [1]"), {localPath});
    return false;
}

bool clsUpdate_Internet::GetFile_UpdateEXE(const QString& localPath, QString& rErr)
{
    // Uses the address set by a successful Get_VersionInfo; an empty address is refused by
    // DownloadFile.
    return downloadVerified(m_UrlUpdate, localPath, rErr);
}

bool clsUpdate_Internet::GetFile_SetupEXE(const QString& localPath, QString& rErr)
{
    return downloadVerified(m_UrlSetup, localPath, rErr);
}

bool clsUpdate_Internet::GetFile_RevisionDoc(const QString& localPath, QString& rErr)
{
    return downloadVerified(m_UrlRevisionDoc, localPath, rErr);
}

bool clsUpdate_Internet::Get_VersionInfo(QString& rErr)
{
    // Both flags start cleared, so a failed call leaves no record marked usable.
    m_FileInfoValid = false;
    m_RecordRefused = false;
    const QString fileName = UpdateVersionFileName(m_AppType);
    // A product type with no record name fails without setting rErr.
    if (fileName.isEmpty())
        return false;
    const UpdateConfiguration& configuration = GetUpdateConfiguration();
    // Without a server base or a 32-byte public key, no request is made.
    if (configuration.ServerBase.isEmpty() || configuration.PublicKey.size() != 32) {
        DebugLog(QStringLiteral("Update: this build has no update server address or key; no update is offered"), true);
        rErr = GetLangString(5747, "This program is not set up to look for updates.");
        return false;
    }
    const QString address = configuration.ServerBase + QStringLiteral("/_dl/_updates/") + fileName;
    const QString localPath = GetUniqueUpdateDownloadPath(fileName);
    if (!DownloadFile(address, localPath, rErr))
        return false;

    QFile file;
    FileOpenFault fault;
    if (!OpenRegularFile(file, localPath, fault)) {
        rErr = GetLangString(2213, "Error") + QStringLiteral(": ") + fault.Cause();
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The record is read whole: its file goes at once, so that the next check
    // finds the name free again (the download path never replaces a file).
    QFile::remove(localPath);
    // A server page saying 404 under a success status is caught by its text, compared case-blind.
    if (bytes.toLower().contains(QByteArrayLiteral("<h1>file not found (error 404)</h1>"))) {
        rErr = notFoundText(fileName);
        return false;
    }
    // Nothing of the record is read before its signature has been checked.
    QByteArray signature;
    QString reason;
    // The signature is checked over the record bytes already in memory; it is fetched from the
    // record's address plus ".sig".
    if (!fetchSignature(address, signature, reason)
        || !VerifyUpdateSignature(bytes, signature, configuration.PublicKey)) {
        DebugLog(QStringLiteral("Update: the version record failed its signature check: ") + address
                     + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason),
                 true);
        m_SignatureFailed = true;
        // m_RecordRefused tells the caller that the server answered but its record was not
        // accepted.
        m_RecordRefused = true;
        rErr = ReplacePlaceholders(GetLangString(5740, "The downloaded file failed its signature check: [1]"),
                                   {localPath});
        return false;
    }
    // From here on the server answered with a signed record: a failure is the
    // record's, said as such.
    m_RecordRefused = true;
    UpdateVersionRecord record;
    // A short record fails here, with the reason from ReadUpdateVersionRecord in rErr.
    if (!ReadUpdateVersionRecord(bytes, record, rErr)) {
        DebugLog(QStringLiteral("Update: ") + rErr, true);
        return false;
    }
    // The names become local file names: each must be a bare, usable one.
    for (const QString& name : {record.File_UpdateEXE, record.File_SetupEXE, record.File_RevisionDoc}) {
        QString bare;
        // Any dropped character refuses the record whichever name is being checked; each name must
        // also pass BareUpdateFileName.
        if (record.DroppedCharacters > 0 || !BareUpdateFileName(name, bare)) {
            rErr = ReplacePlaceholders(GetLangString(5744, "The update server named a file that cannot be used: [1]"),
                                       {name});
            DebugLog(QStringLiteral("Update: ") + rErr, true);
            return false;
        }
    }
    const QString location = record.DownloadLocation.trimmed();
    // Control characters in the location refuse it; the blanks around it were trimmed first.
    if (std::any_of(location.cbegin(), location.cend(), [](QChar c) { return c.unicode() < 0x20; })) {
        rErr = ReplacePlaceholders(GetLangString(5744, "The update server named a file that cannot be used: [1]"),
                                   {location});
        DebugLog(QStringLiteral("Update: ") + rErr, true);
        return false;
    }
    m_Record = record;
    // The setup and revision files sit under the location below "/_dl", while the update program
    // sits in the fixed updates folder. For example, a location "/x/" and a setup name "s.exe"
    // give ServerBase + "/_dl/x/s.exe".
    m_UrlBase = configuration.ServerBase + QStringLiteral("/_dl") + DownloadLocation();
    m_UrlUpdate = configuration.ServerBase + QStringLiteral("/_dl/_updates/") + File_UpdateEXE();
    m_UrlSetup = m_UrlBase + File_SetupEXE();
    m_UrlRevisionDoc = m_UrlBase + File_RevisionDoc();
    // Only a record that passed every check clears the refusal flag and marks the information
    // valid.
    m_RecordRefused = false;
    m_FileInfoValid = true;
    return true;
}

} // namespace sorvala
