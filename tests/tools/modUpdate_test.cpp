/*
 * Checks the update helpers against fixed expectations: version text and comparison, product file
 * names, download path handling, the updater's command line, signature checks on bytes and files,
 * a fetch for an unknown product, and the web-string scrambler and version record. The scrambler
 * and record cases depend on an external encoder started by test::UpdateServer, so they fail early
 * if it does not start. Configuration and the download folder are changed only inside the tests
 * that need them. The download-path test also cleans the folder up when it ends.
 */
#include "tools/UpdateTestSupport.h"

#include "foundation/modAnsiText.h"
#include "tools/UpdateVersionRecord.h"
#include "tools/clsUpdate_Internet.h"
#include "tools/modUpdate_Encrypt.h"
#include "tools/modUpdate_HTTP.h"
#include "tools/modUpdate_Signature.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;

TEST(modUpdate, VersionTextsProductsAndComparison)
{
    // The minor part is padded to two digits and the revision to four; numbers wider than that are
    // shown in full, as 123 and 12345 are on the next line.
    EXPECT_EQ(FormatVersionString(4, 3, 12), QStringLiteral("4.03.0012"));
    EXPECT_EQ(FormatVersionString(4, 123, 12345), QStringLiteral("4.123.12345"));
    EXPECT_EQ(FormatVersionString(4, 0, 0), QStringLiteral("4.00.0000"));

    // Codes 0 to 5 each have a file and a display name. -1, 6 and 7 lie outside that range and
    // must give empty text for both.
    const struct {
        qint32 code;
        const char* file;
        const char* name;
    } products[] = {{0, "TZv3.ver", "Tressel v3"}, {1, "TZv4.ver", "Tressel v4"},     {2, "SVv3.ver", "Sorvala v3"},
                    {3, "SVv4.ver", "Sorvala v4"}, {4, "TP.ver", "Test Programs"},   {5, "SD.ver", "Support Documents"},
                    {-1, "", ""},                  {6, "", ""},                      {7, "", ""}};
    for (const auto& p : products) {
        SCOPED_TRACE(p.code);
        EXPECT_EQ(UpdateVersionFileName(p.code), QLatin1String(p.file));
        EXPECT_EQ(UpdateAppTypeDisplayName(p.code), QLatin1String(p.name));
    }

    // Installed 4.03.0012 against the offer; an older offer is no update.
    const struct {
        // The result grades how new the offer is. It is 0 when the offer is not newer, 1 for a
        // newer revision, 2 for a newer minor and 3 for a newer major. Installed 4.03.0099 against
        // offered 4.04.0000 still gives 2, because the minor decides before the revision is looked
        // at.
        qint32 major, minor, revision, installedMajor, installedMinor, installedRevision, expected;
    } versions[] = {{4, 3, 12, 4, 3, 12, 0}, {4, 3, 13, 4, 3, 12, 1}, {4, 4, 0, 4, 3, 12, 2},
                    {5, 0, 0, 4, 3, 12, 3},  {4, 3, 12, 4, 4, 1, 0},  {4, 3, 12, 5, 0, 0, 0},
                    {4, 4, 0, 4, 3, 99, 2},  {4, 3, 11, 4, 3, 12, 0}};
    for (const auto& v : versions) {
        SCOPED_TRACE(FormatVersionString(v.installedMajor, v.installedMinor, v.installedRevision).toStdString() + " vs "
                     + FormatVersionString(v.major, v.minor, v.revision).toStdString());
        EXPECT_EQ(CompareUpdateVersion(v.installedMajor, v.installedMinor, v.installedRevision, v.major, v.minor,
                                       v.revision),
                  v.expected);
    }
}

// Names the server gives become bare names in the download folder; anything that
// could reach out of it is refused.
TEST(modUpdate, DownloadPathsStayInTheDownloadFolder)
{
    // The folder is deleted first so the numbering below starts from an empty folder.
    // UpdateDownloadFolder evidently creates it again, since the next line asserts that it exists.
    QDir(UpdateDownloadFolder()).removeRecursively();
    const QDir folder(UpdateDownloadFolder());
    ASSERT_TRUE(folder.exists());
    EXPECT_TRUE(folder.path().endsWith(QStringLiteral("/Updates")));
    EXPECT_EQ(GetUniqueUpdateDownloadPath(QStringLiteral("notes.html")), folder.filePath(QStringLiteral("notes.html")));
    EXPECT_EQ(GetUniqueUpdateDownloadPath(QStringLiteral("README")), folder.filePath(QStringLiteral("README")));
    // Any directory part the server sends is dropped, so "sub/Setup.exe" lands directly in the
    // folder.
    EXPECT_EQ(GetUniqueUpdateDownloadPath(QStringLiteral("sub/Setup.exe")), folder.filePath(QStringLiteral("Setup.exe")));

    // Whatever holds a name (an earlier download or another running copy's file,
    // a folder, a link, also to nothing) stays as it was, and the next numbered
    // name that is free is given.
    ASSERT_TRUE(test::WriteFileBytes(folder.filePath(QStringLiteral("notes.html")), "an earlier download"));
    // The number goes before the extension, so "notes.html" becomes "notes (1).html". The next
    // check confirms that the earlier file is left untouched.
    EXPECT_EQ(GetUniqueUpdateDownloadPath(QStringLiteral("notes.html")),
              folder.filePath(QStringLiteral("notes (1).html")));
    EXPECT_EQ(test::ReadFileBytes(folder.filePath(QStringLiteral("notes.html"))), QByteArray("an earlier download"));
    ASSERT_TRUE(folder.mkpath(QStringLiteral("notes (1).html")));
    // The link points at a file that does not exist; a dangling link must still count as taken.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("nowhere")), folder.filePath(QStringLiteral("notes (2).html"))));
    EXPECT_EQ(GetUniqueUpdateDownloadPath(QStringLiteral("notes.html")),
              folder.filePath(QStringLiteral("notes (3).html")));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("notes (2).html"))).isSymLink());
    EXPECT_EQ(test::ReadFileBytes(folder.filePath(QStringLiteral("notes.html"))), QByteArray("an earlier download"));
    ASSERT_TRUE(folder.mkpath(QStringLiteral("README")));
    // With no extension, the number is simply appended to the name.
    EXPECT_EQ(GetUniqueUpdateDownloadPath(QStringLiteral("README")), folder.filePath(QStringLiteral("README (1)")));

    // The refused names cover parent references, backslash paths, empty, "." and "..", a trailing
    // slash, a drive prefix and a control character. They also include 256 plain characters and
    // 128 non-ASCII ones.
    const QString refused[] = {QStringLiteral("../x"),   QStringLiteral("a\\..\\b"), QString(),
                               QStringLiteral("."),      QStringLiteral(".."),       QStringLiteral("dir/"),
                               QStringLiteral("c:x.exe"), QStringLiteral("a\tb"),    QString(256, u'a'),
                               QString(128, QChar(0xe9))};
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        QString bare = QStringLiteral("left");
        EXPECT_FALSE(BareUpdateFileName(name, bare));
        // On refusal the output is cleared rather than left holding "left", so a caller cannot use
        // a stale value.
        EXPECT_TRUE(bare.isEmpty());
        EXPECT_TRUE(GetUniqueUpdateDownloadPath(name).isEmpty());
    }
    EXPECT_TRUE(IsInUpdateDownloadFolder(folder.filePath(QStringLiteral("x.exe"))));
    // A path that climbs out with ".." is rejected even though it starts with the folder's own
    // path.
    EXPECT_FALSE(IsInUpdateDownloadFolder(folder.filePath(QStringLiteral("../x.exe"))));
    EXPECT_FALSE(IsInUpdateDownloadFolder(QDir::tempPath() + QStringLiteral("/x.exe")));
    QDir(UpdateDownloadFolder()).removeRecursively();
}

// The updater's one argument; a field that could move the others is refused.
TEST(modUpdate, UpdaterCommandLineKeepsItsFourFields)
{
    QString line;
    // The fields are joined with '|': the process id, this program's file name, its folder, and
    // the setup path followed by " /VERYSILENT". Spaces in the setup path are allowed.
    ASSERT_TRUE(UpdaterCommandLine(4321, QStringLiteral("/tmp/Updates/Setup SV4.exe"), line));
    EXPECT_EQ(line, QStringLiteral("4321|") + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + u'|'
                        + QCoreApplication::applicationDirPath() + QStringLiteral("|/tmp/Updates/Setup SV4.exe /VERYSILENT"));
    // A '|' would split the setup path into an extra field, and a newline would end the line
    // early. Both are refused and the line is cleared.
    for (const QString& setup : {QStringLiteral("/tmp/a|b.exe"), QStringLiteral("/tmp/a\nb.exe")}) {
        SCOPED_TRACE(setup.toStdString());
        EXPECT_FALSE(UpdaterCommandLine(4321, setup, line));
        EXPECT_TRUE(line.isEmpty());
    }
    // A null window gives 0. Any QObject in this process gives this process's id.
    EXPECT_EQ(GetWindowProcessId(nullptr), 0);
    QObject window;
    EXPECT_EQ(GetWindowProcessId(&window), QCoreApplication::applicationPid());
}

// The first test vector of the Ed25519 definition (an empty message), one bit
// flipped in the signature, the key or the message, and a file above 1 GiB.
TEST(modUpdate, SignatureCheck)
{
    const QByteArray key =
        QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    const QByteArray signature = QByteArray::fromHex(
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
    EXPECT_TRUE(VerifyUpdateSignature(QByteArray(), signature, key));
    QByteArray badSignature = signature;
    badSignature[10] = static_cast<char>(badSignature[10] ^ 0x01);
    QByteArray badKey = key;
    badKey[0] = static_cast<char>(badKey[0] ^ 0x01);
    EXPECT_FALSE(VerifyUpdateSignature(QByteArray(), badSignature, key));
    EXPECT_FALSE(VerifyUpdateSignature(QByteArray(), signature, badKey));
    EXPECT_FALSE(VerifyUpdateSignature(QByteArray("x"), signature, key));
    // Lengths are checked as well: a 63-byte signature or a 31-byte key fails even though its
    // prefix matches.
    EXPECT_FALSE(VerifyUpdateSignature(QByteArray(), signature.left(63), key));
    EXPECT_FALSE(VerifyUpdateSignature(QByteArray(), signature, key.left(31)));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString reason;
    QFile empty(dir.filePath(QStringLiteral("empty")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // An empty file verifies like the empty message above.
    EXPECT_TRUE(VerifyUpdateFileSignature(empty.fileName(), signature, key, reason));
    EXPECT_FALSE(VerifyUpdateFileSignature(dir.filePath(QStringLiteral("missing")), signature, key, reason));
    QFile large(dir.filePath(QStringLiteral("large")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte past kUpdateLargestSignedFile is enough to be refused on size alone. The reason
    // text must name the limit.
    ASSERT_TRUE(large.resize(kUpdateLargestSignedFile + 1)); // sparse: nothing is written
    large.close();
    EXPECT_FALSE(VerifyUpdateFileSignature(large.fileName(), signature, key, reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("1 GiB")));
}

// A product without a record fetches nothing and leaves the error text alone.
TEST(modUpdate, CodeWithoutRecordFetchesNothing)
{
    // restore puts back the previous configuration when the test ends.
    test::ScopedUpdateConfiguration restore;
    UpdateConfiguration configuration;
    configuration.ServerBase = QStringLiteral("http://127.0.0.1:9");
    configuration.PublicKey = QByteArray(32, 'k');
    SetUpdateConfiguration(configuration);
    clsUpdate_Internet http;
    QSignalSpy started(&http, &clsUpdate_Internet::DownloadStarted);
    // Code 7 has no version file (see the product table in the first test).
    http.AppType(7);
    QString error = QStringLiteral("untouched");
    // The call returns false without overwriting the error text. The spy shows that no download
    // was started, so nothing was attempted.
    EXPECT_FALSE(http.Get_VersionInfo(error));
    EXPECT_EQ(error, QStringLiteral("untouched"));
    EXPECT_FALSE(http.FileInfoValid());
    EXPECT_EQ(started.count(), 0);
    EXPECT_TRUE(http.URL_Setup_EXE().isEmpty());
}

// The scrambler against the independent encoder: every printable character in
// every phase and names of every length up to 128 round-trip; the record's fields
// read back one by one.
TEST(modUpdate, ScramblerAndRecordMatchTheIndependentEncoder)
{
    // tools runs the independent encoder and writes records with it; everything below compares
    // against its output.
    test::UpdateServer tools;
    ASSERT_TRUE(tools.Started());
    QString printable;
    for (char16_t c = 0x20; c < 0x7f; ++c)
        printable += QChar(c);
    QStringList names;
    // Prefixing 0 to 5 'x' characters shifts the printable set so that each character falls in
    // each of the six positions mod 6.
    for (int shift = 0; shift < 6; ++shift)
        names << QString(shift, u'x') + printable;
    for (int length = 1; length <= 128; ++length)
        names << printable.repeated(3).mid(length % 95, length);
    names << QString();
    const QList<QByteArray> encoded = tools.Encode(names);
    ASSERT_EQ(encoded.size(), names.size());
    const QByteArray key = TextToAnsiBytes(WebStringKey());
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        qint32 dropped = -1;
        // Decoding is checked both at byte level, where no characters may be dropped, and through
        // the text path with the key as text.
        EXPECT_EQ(WebStringTransformBytes(encoded[i], key, &dropped), names[i].toLatin1());
        EXPECT_EQ(dropped, 0);
        EXPECT_EQ(DecodeWebString(AnsiBytesToText(encoded[i]), WebStringKey()), names[i]);
    }
    // The step of the n-th character depends on n mod 6 alone.
    const QByteArray same(13, 'm');
    // Thirteen identical bytes expose the cycle: each output byte equals the one six places later.
    // Neighbouring bytes differ, so the step is not the same for every position.
    const QByteArray out = WebStringTransformBytes(same, key);
    ASSERT_EQ(out.size(), 13);
    for (int n = 1; n + 6 <= 13; ++n) {
        EXPECT_EQ(out[n - 1], out[n + 5]) << n;
    }
    EXPECT_NE(out[0], out[1]);
    EXPECT_TRUE(WebStringTransform(QString(), WebStringKey()).isEmpty());

    const QString path = QDir(tools.Work()).filePath(QStringLiteral("SVv4.ver"));
    // The record is written by the external tool, so reading it back checks this reader against
    // that independent writer.
    ASSERT_TRUE(tools.WriteRecord(path, QJsonObject{{"data_version", 17},
                                                    {"exe", "Sorvala v4.exe"},
                                                    {"major", 4},
                                                    {"minor", 3},
                                                    {"revision", 12},
                                                    {"date", 45292.75},
                                                    {"update", "Upd ater.bin"},
                                                    {"setup", "Setup_SV4_4.03.0012.exe"},
                                                    {"revdoc", "Notes.pdf"},
                                                    {"location", "/_sv4/"}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The record has a fixed size. One byte fewer must be refused, with a reason that gives the
    // actual length.
    ASSERT_EQ(bytes.size(), 664);
    UpdateVersionRecord record;
    QString reason;
    ASSERT_TRUE(ReadUpdateVersionRecord(bytes, record, reason));
    EXPECT_EQ(record.DataVersion, 17);
    EXPECT_EQ(record.AppEXEName, QStringLiteral("Sorvala v4.exe"));
    EXPECT_EQ(record.Ver_Major, 4);
    EXPECT_EQ(record.Ver_Minor, 3);
    EXPECT_EQ(record.Ver_Revision, 12);
    EXPECT_EQ(record.ReleaseDate(), QDateTime(QDate(2024, 1, 1), QTime(18, 0), Qt::UTC));
    EXPECT_EQ(record.File_UpdateEXE, QStringLiteral("Upd ater.bin"));
    EXPECT_EQ(record.File_SetupEXE, QStringLiteral("Setup_SV4_4.03.0012.exe"));
    EXPECT_EQ(record.File_RevisionDoc, QStringLiteral("Notes.pdf"));
    EXPECT_EQ(record.DownloadLocation, QStringLiteral("/_sv4/"));
    EXPECT_EQ(record.DroppedCharacters, 0);
    EXPECT_FALSE(ReadUpdateVersionRecord(bytes.left(663), record, reason));
    EXPECT_EQ(reason, QStringLiteral("Version record too short: 663 bytes"));
}
