/*
 * Checks clsUpdate_Internet against the loopback update server: the version record and its
 * addresses, downloads with progress, replies that must fail, cancellation, refusal without
 * configuration or on non-loopback http, tampered or unsigned files, and https trust. Each test
 * makes a test::UpdateSite and asserts its server started; some then replace the update
 * configuration through Get/SetUpdateConfiguration before making a fresh client. Outcomes are read
 * from the server's request log, from signals caught by lambdas or QSignalSpy, from the error text
 * and from the download folder, with the helpers below turning the log into request paths and
 * lower-cased headers.
 */
#include "tools/UpdateTestSupport.h"

#include "tools/clsUpdate_Internet.h"
#include "tools/modUpdate_HTTP.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSslCertificate>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// Paths as the server logged them, oldest first; spaces arrive percent-encoded, as the setup
// download below shows.
QStringList requestedPaths(const test::UpdateServer& server)
{
    QStringList paths;
    for (const QJsonObject& entry : server.Log())
        paths << entry.value(QStringLiteral("path")).toString();
    return paths;
}

// HTTP header names are case-insensitive, so keys are lower-cased before lookup; if two names meet
// after lower-casing, the later one wins.
QJsonObject lowerCaseHeaders(const QJsonObject& entry)
{
    QJsonObject headers;
    const QJsonObject given = entry.value(QStringLiteral("headers")).toObject();
    for (auto it = given.begin(); it != given.end(); ++it)
        headers.insert(it.key().toLower(), it.value());
    return headers;
}

QStringList downloadedFiles()
{
    // Hidden files count too, so a hidden leftover from a failed download is still seen.
    return QDir(UpdateDownloadFolder()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// The record, its addresses and a download of the setup program, chunk by chunk
// to 100 %; the requests carry the program's name, ask past any cache, and a second
// check reaches the server again.
TEST(update_loopback, RecordAddressesAndADownload)
{
    test::UpdateSite site;
    ASSERT_TRUE(site.server.Started());
    clsUpdate_Internet http;
    http.AppType(3);
    QStringList events;
    // Events are kept in arrival order so the start and the two connecting texts can be checked in
    // sequence.
    QObject::connect(&http, &clsUpdate_Internet::DownloadStarted, [&](const QString& url, const QString& file) {
        events << QStringLiteral("started ") + url + u' ' + QFileInfo(file).fileName();
    });
    QObject::connect(&http, &clsUpdate_Internet::DownloadInfo, [&](const QString& text) { events << text; });
    QString error;
    ASSERT_TRUE(http.Get_VersionInfo(error)) << error.toStdString();
    EXPECT_TRUE(http.FileInfoValid());
    const QString base = site.server.Base();
    // Only the first three events are pinned; further DownloadInfo texts may follow.
    ASSERT_GE(events.size(), 3);
    EXPECT_EQ(events[0], QStringLiteral("started ") + base + QStringLiteral("/_dl/_updates/SVv4.ver SVv4.ver"));
    EXPECT_EQ(events[1], QStringLiteral("Connecting to the Internet..."));
    EXPECT_EQ(events[2], QStringLiteral("Connecting to the Target File..."));
    EXPECT_EQ(http.Ver_String(), QStringLiteral("4.04.0000"));
    EXPECT_EQ(http.Ver_Newer(4, 3, 12), 2);
    EXPECT_EQ(http.ReleaseDate(), QDateTime(QDate(2024, 1, 1), QTime(18, 0), Qt::UTC));
    EXPECT_EQ(http.URL_Base(), base + QStringLiteral("/_dl/_sv4/"));
    EXPECT_EQ(http.URL_Update_EXE(), base + QStringLiteral("/_dl/_updates/SVUpdater.bin"));
    EXPECT_EQ(http.URL_Setup_EXE(), base + QStringLiteral("/_dl/_sv4/Setup SV4 4.04.0000.exe"));
    EXPECT_EQ(http.URL_Revision_DOC(), base + QStringLiteral("/_dl/_sv4/SV4 Revisions.pdf"));

    const QList<QJsonObject> log = site.server.Log();
    // Both requests come within one check, so the signature is fetched before the record is
    // accepted.
    ASSERT_EQ(log.size(), 2); // the record and its signature
    EXPECT_EQ(log[1].value(QStringLiteral("path")).toString(), QStringLiteral("/_dl/_updates/SVv4.ver.sig"));
    const QJsonObject headers = lowerCaseHeaders(log[0]);
    // completeBaseName drops only the last suffix of the running test program's file name.
    EXPECT_EQ(headers.value(QStringLiteral("user-agent")).toString(),
              QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    // Either header may carry no-cache; both forms are accepted.
    EXPECT_TRUE(headers.value(QStringLiteral("cache-control")).toString().contains(QStringLiteral("no-cache"))
                || headers.value(QStringLiteral("pragma")).toString().contains(QStringLiteral("no-cache")));

    QList<qint32> done;
    float lastPercent = 0;
    qint32 total = 0;
    // bytes is cumulative, so differences between neighbours give the chunk sizes; only the last
    // percentage is kept.
    QObject::connect(&http, &clsUpdate_Internet::DownloadProgress, [&](qint32 bytes, qint32 of, float percent) {
        done << bytes;
        total = of;
        lastPercent = percent;
    });
    QSignalSpy complete(&http, &clsUpdate_Internet::DownloadComplete);
    const QString setupPath = GetUniqueUpdateDownloadPath(http.File_SetupEXE());
    ASSERT_TRUE(http.GetFile_SetupEXE(setupPath, error)) << error.toStdString();
    EXPECT_TRUE(requestedPaths(site.server).contains(QStringLiteral("/_dl/_sv4/Setup%20SV4%204.04.0000.exe")));
    EXPECT_EQ(QFileInfo(setupPath).size(), 40000);
    EXPECT_EQ(total, 40000);
    ASSERT_FALSE(done.isEmpty());
    // 40,000 / 4,096 is 9 full chunks (36,864 bytes) and one of 3,136, which makes 10 progress
    // signals.
    EXPECT_EQ(done.size(), 10); // 40,000 bytes in chunks of at most 4,096
    for (qsizetype i = 1; i < done.size(); ++i) {
        EXPECT_LE(done[i] - done[i - 1], 4096);
    }
    EXPECT_EQ(done.last(), 40000);
    EXPECT_FLOAT_EQ(lastPercent, 100.0f);
    ASSERT_EQ(complete.count(), 1);
    // Argument 2 of DownloadComplete carries the byte count.
    EXPECT_EQ(complete[0][2].toInt(), 40000);

    // With the log cleared, the record path must appear again, so the second check reached the
    // server instead of a cache.
    site.server.ClearLog();
    ASSERT_TRUE(http.Get_VersionInfo(error));
    EXPECT_TRUE(requestedPaths(site.server).contains(QStringLiteral("/_dl/_updates/SVv4.ver")));
}

// Replies that must not count as a record: each fails with its message and leaves
// no file; a redirect on the same host is followed, one to another host is not.
TEST(update_loopback, FailedRepliesLeaveNoFile)
{
    test::UpdateSite site;
    ASSERT_TRUE(site.server.Started());
    const QString base = site.server.Base();
    const QString notFound = QStringLiteral("Website reports a 404 error - File not found: SVv4.ver");
    // Each prefix is put before the usual paths on the same server, as the expected URLs show; an
    // empty error means the check must succeed.
    const struct {
        const char* prefix;
        QString error; // empty: success
    } cases[] = {
        {"/missing", notFound},
        {"/page404", notFound},
        {"/zero",
         QStringLiteral("Remote File Not Found (File Length = 0): '") + base + QStringLiteral("/zero/_dl/_updates/SVv4.ver'")},
        {"/nolen",
         QStringLiteral("Remote File Not Found (File Length = 0): '") + base + QStringLiteral("/nolen/_dl/_updates/SVv4.ver'")},
        {"/trunc", QStringLiteral("The download did not arrive complete: ") + base + QStringLiteral("/trunc/_dl/_updates/SVv4.ver")},
        {"/redirhost", QStringLiteral("The server answered with status 302: ") + base + QStringLiteral("/redirhost/_dl/_updates/SVv4.ver")},
        {"/redir", QString()},
        // A server that compresses when asked is not asked.
        {"/gzip", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        // The configuration is shared, so each case sets its own base before building its client,
        // and the log is cleared so the request checks see only this case.
        UpdateConfiguration configuration = GetUpdateConfiguration();
        configuration.ServerBase = base + QLatin1String(c.prefix);
        SetUpdateConfiguration(configuration);
        site.server.ClearLog();
        clsUpdate_Internet http;
        http.AppType(3);
        QSignalSpy complete(&http, &clsUpdate_Internet::DownloadComplete);
        QString error;
        const bool ok = http.Get_VersionInfo(error);
        EXPECT_EQ(ok, c.error.isEmpty());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(http.FileInfoValid(), ok);
        if (!ok) {
            // A failed check must not leave a partial record in the download folder.
            EXPECT_TRUE(downloadedFiles().isEmpty()) << downloadedFiles().join(u' ').toStdString();
        }
        if (QLatin1String(c.prefix) == QLatin1String("/redirhost")) {
            // The record's plain path never reaches this server, so the redirect to another host
            // was not followed.
            EXPECT_FALSE(requestedPaths(site.server).contains(QStringLiteral("/_dl/_updates/SVv4.ver")));
        }
        if (QLatin1String(c.prefix) == QLatin1String("/gzip")) {
            ASSERT_FALSE(site.server.Log().isEmpty());
            // The first request must ask for identity encoding, so the server has no reason to
            // compress.
            EXPECT_EQ(lowerCaseHeaders(site.server.Log().front()).value(QStringLiteral("accept-encoding")).toString(),
                      QStringLiteral("identity"));
        }
        if (QLatin1String(c.prefix) == QLatin1String("/redir")) {
            EXPECT_TRUE(requestedPaths(site.server).contains(QStringLiteral("/_dl/_updates/SVv4.ver")));
        }
        if (QLatin1String(c.prefix) == QLatin1String("/trunc") || QLatin1String(c.prefix) == QLatin1String("/zero")) {
            // A truncated or empty reply must not signal completion.
            EXPECT_EQ(complete.count(), 0);
        }
    }

    // A signed record that is too short.
    UpdateConfiguration configuration = GetUpdateConfiguration();
    // Back to the plain base: a record of 600 bytes, validly signed with the site key, so only its
    // length can make it fail.
    configuration.ServerBase = base;
    SetUpdateConfiguration(configuration);
    site.server.WriteFile(QStringLiteral("_dl/_updates/SVv4.ver"), QByteArray(600, 'r'));
    ASSERT_TRUE(site.server.Sign(QStringLiteral("site"), {site.RecordPath()}));
    clsUpdate_Internet http;
    http.AppType(3);
    QString error;
    EXPECT_FALSE(http.Get_VersionInfo(error));
    EXPECT_EQ(error, QStringLiteral("Version record too short: 600 bytes"));
}

// Cancel in the middle of a slow download: False, no complete event, no file.
TEST(update_loopback, CancelMidDownloadLeavesNoFile)
{
    test::UpdateSite site;
    ASSERT_TRUE(site.server.Started());
    // The setup file's location moves under /slow/ so the download lasts long enough to cancel
    // partway.
    ASSERT_TRUE(site.WriteRecord(4, 4, 0, QJsonObject{{"location", "/slow/_sv4/"}}));
    clsUpdate_Internet http;
    http.AppType(3);
    QString error;
    ASSERT_TRUE(http.Get_VersionInfo(error)) << error.toStdString();
    qint32 progressEvents = 0;
    // Cancelling from the second progress signal; the count must then stay at 2, so no progress
    // follows the cancel.
    QObject::connect(&http, &clsUpdate_Internet::DownloadProgress, [&](qint32, qint32, float) {
        if (++progressEvents == 2)
            http.CancelOpperation();
    });
    QSignalSpy complete(&http, &clsUpdate_Internet::DownloadComplete);
    const QString path = GetUniqueUpdateDownloadPath(http.File_SetupEXE());
    EXPECT_FALSE(http.GetFile_SetupEXE(path, error));
    EXPECT_TRUE(http.Cancelled());
    EXPECT_EQ(progressEvents, 2);
    EXPECT_EQ(complete.count(), 0);
    // The partial file is removed, not kept under its name.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(downloadedFiles().contains(QFileInfo(path).fileName()));
}

// Without a server address or a key the check fails at once and asks nothing;
// plain http goes only to this machine's own address.
TEST(update_loopback, UnconfiguredOrNonLoopbackHttpAsksNothing)
{
    test::UpdateSite site;
    ASSERT_TRUE(site.server.Started());
    // Three configurations, each short of one thing: no base, no key, or a base naming localhost
    // instead of 127.0.0.1.
    const UpdateConfiguration full = GetUpdateConfiguration();
    UpdateConfiguration noBase = full;
    noBase.ServerBase.clear();
    UpdateConfiguration noKey = full;
    noKey.PublicKey.clear();
    UpdateConfiguration otherName = full;
    otherName.ServerBase.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    for (const UpdateConfiguration& configuration : {noBase, noKey, otherName}) {
        SCOPED_TRACE(configuration.ServerBase.toStdString());
        SetUpdateConfiguration(configuration);
        clsUpdate_Internet http;
        http.AppType(3);
        QString error;
        EXPECT_FALSE(http.Get_VersionInfo(error));
        EXPECT_FALSE(error.isEmpty());
        // No ClearLog runs here, so the log must stay empty through all three: each refusal comes
        // before any request.
        EXPECT_TRUE(site.server.Log().isEmpty());
    }
}

// A file changed after signing, a record changed or signed by another key, and a
// missing signature: each refused, the file gone.
TEST(update_loopback, TamperedFilesAreRefused)
{
    test::UpdateSite site;
    ASSERT_TRUE(site.server.Started());
    clsUpdate_Internet http;
    http.AppType(3);
    QString error;
    ASSERT_TRUE(http.Get_VersionInfo(error)) << error.toStdString();
    // Tamper changes the served setup file at a byte offset after signing; the download must fail
    // its signature check and the file be deleted.
    site.Tamper(QStringLiteral("_dl/_sv4/Setup SV4 4.04.0000.exe"), 12345);
    const QString path = GetUniqueUpdateDownloadPath(http.File_SetupEXE());
    EXPECT_FALSE(http.GetFile_SetupEXE(path, error));
    EXPECT_EQ(error, QStringLiteral("The downloaded file failed its signature check: ") + path);
    EXPECT_TRUE(http.LastFailureWasSignature());
    EXPECT_FALSE(QFileInfo::exists(path));

    // A missing signature file alone must also fail the download and leave no file.
    QFile::remove(QDir(site.server.Root()).filePath(QStringLiteral("_dl/_sv4/SV4 Revisions.pdf.sig")));
    const QString document = GetUniqueUpdateDownloadPath(http.File_RevisionDoc());
    EXPECT_FALSE(http.GetFile_RevisionDoc(document, error));
    EXPECT_FALSE(QFileInfo::exists(document));

    site.Tamper(QStringLiteral("_dl/_updates/SVv4.ver"), 133); // the major number
    // After the record is changed, the check fails and FileInfoValid turns false, with nothing
    // left in the download folder.
    EXPECT_FALSE(http.Get_VersionInfo(error));
    EXPECT_FALSE(http.FileInfoValid());
    EXPECT_TRUE(downloadedFiles().isEmpty());

    site.server.MakeKey(QStringLiteral("stranger"));
    // A record signed by a newly made key other than the site's is refused as a signature failure;
    // writing it again as before makes the same client succeed.
    ASSERT_TRUE(site.WriteRecord(4, 4, 0, {}, QStringLiteral("stranger")));
    EXPECT_FALSE(http.Get_VersionInfo(error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The downloaded file failed its signature check")));
    ASSERT_TRUE(site.WriteRecord(4, 4, 0));
    EXPECT_TRUE(http.Get_VersionInfo(error));
}

// HTTPS: a server whose certificate comes from the trusted test CA is reached;
// one from another CA is not.
TEST(update_loopback, HttpsTrustsOnlyTheGivenCa)
{
    test::UpdateSite site;
    ASSERT_TRUE(site.server.Started());
    // Two separate CAs, while the listener uses the certificate from the "ca" folder, so only
    // trusting that CA lets the check through.
    const QString trusted = site.server.MakeCa(QStringLiteral("ca"));
    const QString other = site.server.MakeCa(QStringLiteral("other"));
    const QString tlsBase = site.server.StartTls(QStringLiteral("ca"));
    ASSERT_TRUE(tlsBase.startsWith(QStringLiteral("https://127.0.0.1:")));
    for (const bool trust : {true, false}) {
        SCOPED_TRACE(trust);
        UpdateConfiguration configuration = GetUpdateConfiguration();
        configuration.ServerBase = tlsBase;
        configuration.ExtraCaCertificates = QSslCertificate::fromPath(trust ? trusted : other);
        // Exactly one certificate per file, so each pass trusts a single CA.
        ASSERT_EQ(configuration.ExtraCaCertificates.size(), 1);
        SetUpdateConfiguration(configuration);
        clsUpdate_Internet http;
        http.AppType(3);
        QString error;
        EXPECT_EQ(http.Get_VersionInfo(error), trust) << error.toStdString();
        if (trust) {
            // With trust, the record's addresses follow the https base.
            EXPECT_EQ(http.URL_Setup_EXE(), tlsBase + QStringLiteral("/_dl/_sv4/Setup SV4 4.04.0000.exe"));
        }
    }
}
