#pragma once
// An update site on the loopback server: a signed version record of the program,
// a signed fake updater (a python script that records its arguments), a signed
// setup program and revision document, and the update configuration pointed at it
// for the life of the object.
#include "support/UpdateServer.h"
#include "tools/modUpdate_HTTP.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QString>
#include <gtest/gtest.h>

namespace sorvala::test {

class ScopedUpdateConfiguration {
public:
    ScopedUpdateConfiguration() : m_Saved(GetUpdateConfiguration()) {}
    ~ScopedUpdateConfiguration() { SetUpdateConfiguration(m_Saved); }
    ScopedUpdateConfiguration(const ScopedUpdateConfiguration&) = delete;
    ScopedUpdateConfiguration& operator=(const ScopedUpdateConfiguration&) = delete;

private:
    UpdateConfiguration m_Saved;
};

// A script that writes its arguments, one a line, to `output`.
inline QByteArray FakeUpdaterScript(const QString& output)
{
    return QByteArrayLiteral("#!/usr/bin/python3\nimport sys\nwith open(")
           + QByteArray("'") + output.toUtf8() + QByteArrayLiteral("', 'w') as f:\n    f.write('\\n'.join(sys.argv[1:]))\n");
}

class UpdateSite {
public:
    static constexpr const char* kUpdater = "SVUpdater.bin";
    static constexpr const char* kSetup = "Setup SV4 4.04.0000.exe";
    static constexpr const char* kRevisionDoc = "SV4 Revisions.pdf";

    // Record 4.04.0000 of 2024-01-01 18:00 with the files in "/_sv4/"; a setup of
    // `setupSize` bytes.
    explicit UpdateSite(qint32 setupSize = 40000)
    {
        // Nothing from an earlier test in the download folder.
        QDir(UpdateDownloadFolder()).removeRecursively();
        if (!server.Started())
            return;
        key = server.MakeKey(QStringLiteral("site"));
        updaterOutput = QDir(server.Work()).filePath(QStringLiteral("updater-args.txt"));
        QByteArray setup(setupSize, '\0');
        for (qint32 i = 0; i < setupSize; ++i)
            setup[i] = static_cast<char>((i * 7 + 3) & 0xff);
        const QStringList files = {
            server.WriteFile(QStringLiteral("_dl/_updates/") + QLatin1String(kUpdater),
                             FakeUpdaterScript(updaterOutput)),
            server.WriteFile(QStringLiteral("_dl/_sv4/") + QLatin1String(kSetup), setup),
            server.WriteFile(QStringLiteral("_dl/_sv4/") + QLatin1String(kRevisionDoc),
                             QByteArrayLiteral("%PDF-1.4 revision history\n"))};
        EXPECT_TRUE(server.Sign(QStringLiteral("site"), files));
        EXPECT_TRUE(WriteRecord(4, 4, 0));
        UpdateConfiguration configuration;
        configuration.ServerBase = server.Base();
        configuration.PublicKey = key;
        SetUpdateConfiguration(configuration);
    }

    QString RecordPath() const { return QDir(server.Root()).filePath(QStringLiteral("_dl/_updates/SVv4.ver")); }

    // Writes and signs the record; fields given in `extra` replace the standard ones.
    bool WriteRecord(qint32 major, qint32 minor, qint32 revision, const QJsonObject& extra = {},
                     const QString& keyName = QStringLiteral("site"))
    {
        QJsonObject fields{{"major", major},
                           {"minor", minor},
                           {"revision", revision},
                           {"date", 45292.75},
                           {"update", QLatin1String(kUpdater)},
                           {"setup", QLatin1String(kSetup)},
                           {"revdoc", QLatin1String(kRevisionDoc)},
                           {"location", "/_sv4/"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            fields.insert(it.key(), it.value());
        return server.WriteRecord(RecordPath(), fields) && server.Sign(keyName, {RecordPath()});
    }

    // Flips one bit of a served file, after it was signed.
    void Tamper(const QString& relative, qint64 offset) const
    {
        QFile file(QDir(server.Root()).filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        ASSERT_LT(offset, bytes.size());
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
        file.seek(0);
        file.write(bytes);
    }

    ScopedUpdateConfiguration restore;
    UpdateServer server;
    QByteArray key;
    QString updaterOutput;
};

} // namespace sorvala::test
