#pragma once
// The loopback update server of the update tests (support/update_server.py): serves
// a folder of the test's own on 127.0.0.1 over http (and, on request, https with a
// test CA), logs every request, and makes the keys, signatures, version records and
// certificates the tests need, all in one python process per test.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace sorvala::test {

class UpdateServer {
public:
    UpdateServer();
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    bool Started() const { return m_Port != 0; }
    // The served folder, and a work folder beside it for keys and certificates.
    QString Root() const { return m_Dir.filePath(QStringLiteral("root")); }
    QString Work() const { return m_Dir.filePath(QStringLiteral("work")); }
    QString Base() const { return QStringLiteral("http://127.0.0.1:") + QString::number(m_Port); }

    // Writes a file below the served folder (folders made as needed); its full path.
    QString WriteFile(const QString& relative, const QByteArray& bytes) const;

    // A new Ed25519 key named `name` in the work folder; its 32-byte public key.
    QByteArray MakeKey(const QString& name);
    // Writes file + ".sig" for each file with the named key.
    bool Sign(const QString& keyName, const QStringList& files);
    // Writes a version record from its fields (major, minor, revision, date, update,
    // setup, revdoc, location; exe and data_version optional).
    bool WriteRecord(const QString& path, const QJsonObject& fields);
    // The scrambled bytes of each name, from the independent encoder.
    QList<QByteArray> Encode(const QStringList& names);
    // A test CA and a certificate for 127.0.0.1 signed by it, in the named work
    // sub-folder; the CA certificate's path.
    QString MakeCa(const QString& name);
    // Starts a listener over TLS with the named CA folder's certificate; its base.
    QString StartTls(const QString& caName);

    // The requests so far, oldest first: {"line", "path", "headers"}.
    QList<QJsonObject> Log() const;
    void ClearLog() const;

private:
    QJsonValue command(const QString& name, const QStringList& args, const QJsonValue& input = QJsonValue());

    QTemporaryDir m_Dir;
    QProcess m_Process;
    quint16 m_Port = 0;
};

} // namespace sorvala::test
