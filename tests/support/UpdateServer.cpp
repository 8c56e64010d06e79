/*
 * Drives a python helper process that serves a temporary folder over loopback http and answers
 * one-line JSON commands on its stdin. The constructor makes the root and work folders, starts the
 * helper and reads its first stdout line, "PORT n", into m_Port, and Started() is true only once
 * that port is parsed. Every other operation goes through command(), which writes one request line
 * and blocks for exactly one reply line, so calls run one after another and each needs a started
 * server. The helper appends the requests it serves to log.json, which Log reads and ClearLog
 * empties.
 */
#include "support/UpdateServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace sorvala::test {

namespace {

// One bound serves for starting, for each reply line and for shutdown, so a helper that stays
// silent for a minute makes readLine return empty.
constexpr int kUpdateServerWaitMs = 60000;

// Waits as often as needed until a whole line is buffered, then returns it trimmed; an empty array
// if no data comes within the wait, which command() turns into an empty object whose "ok" reads
// false, failing the test.
QByteArray readLine(QProcess& process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(kUpdateServerWaitMs))
            return {};
    }
    return process.readLine().trimmed();
}

} // namespace

UpdateServer::UpdateServer()
{
    EXPECT_TRUE(m_Dir.isValid());
    QDir().mkpath(Root());
    QDir().mkpath(Work());
    // Keeps stderr apart so the lines read here hold only the helper's replies, and stderr is left
    // over to quote in the failure below.
    m_Process.setProcessChannelMode(QProcess::SeparateChannels);
    m_Process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(SORVALA_TEST_DATA_DIR "/support/update_server.py"), QStringLiteral("serve"), Root(),
                     m_Dir.filePath(QStringLiteral("log.json"))});
    if (!m_Process.waitForStarted(kUpdateServerWaitMs)) {
        ADD_FAILURE() << "the update server did not start";
        return;
    }
    // The first line must be "PORT " and the number, e.g. "PORT 41234" gives mid(5) = "41234"; on
    // any other line m_Port stays 0 and Started() stays false.
    const QByteArray line = readLine(m_Process);
    if (!line.startsWith("PORT ")) {
        ADD_FAILURE() << "the update server said: " << line.toStdString()
                      << m_Process.readAllStandardError().toStdString();
        return;
    }
    m_Port = static_cast<quint16>(line.mid(5).toUInt());
}

UpdateServer::~UpdateServer()
{
    // Closing stdin ends the helper's input; if it has not exited within the wait it is killed and
    // waited for once more.
    if (m_Process.state() != QProcess::NotRunning) {
        m_Process.closeWriteChannel();
        if (!m_Process.waitForFinished(kUpdateServerWaitMs)) {
            m_Process.kill();
            m_Process.waitForFinished(kUpdateServerWaitMs);
        }
    }
}

QJsonValue UpdateServer::command(const QString& name, const QStringList& args, const QJsonValue& input)
{
    // No request without a port; the undefined value returned converts to an empty string or 0, so
    // the callers' checks fail.
    if (!Started())
        return {};
    QJsonObject request{{QStringLiteral("cmd"), name}, {QStringLiteral("args"), QJsonArray::fromStringList(args)}};
    if (!input.isUndefined())
        request.insert(QStringLiteral("input"), input);
    // Compact JSON has no inner newlines, so each request is one line and the next line read is
    // its reply.
    m_Process.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    const QJsonObject answer = QJsonDocument::fromJson(readLine(m_Process)).object();
    // A reply without "ok" true fails the test, quoting its "out" field, and yields an undefined
    // value.
    if (!answer.value(QStringLiteral("ok")).toBool()) {
        ADD_FAILURE() << "update server command " << name.toStdString() << " failed: "
                      << answer.value(QStringLiteral("out")).toString().toStdString();
        return {};
    }
    return answer.value(QStringLiteral("out"));
}

QString UpdateServer::WriteFile(const QString& relative, const QByteArray& bytes) const
{
    // relative may name sub-folders, which are made first; the returned path is absolute below
    // Root().
    const QString path = QDir(Root()).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

QByteArray UpdateServer::MakeKey(const QString& name)
{
    // keygen stores the key as Work()/name.pem and answers with the public key in hex; a failed
    // command gives an empty array, which the size check then fails.
    const QByteArray key =
        QByteArray::fromHex(command(QStringLiteral("keygen"), {QDir(Work()).filePath(name + QStringLiteral(".pem"))})
                                .toString()
                                .toLatin1());
    EXPECT_EQ(key.size(), 32);
    return key;
}

bool UpdateServer::Sign(const QString& keyName, const QStringList& files)
{
    // The key is found by name in Work(), so MakeKey for that name must come first; the helper
    // answers with how many files it signed, and two files need the answer 2.
    QStringList args{QDir(Work()).filePath(keyName + QStringLiteral(".pem"))};
    args += files;
    return command(QStringLiteral("sign"), args).toInt() == files.size();
}

bool UpdateServer::WriteRecord(const QString& path, const QJsonObject& fields)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The fields go as the request's input and the helper answers with the path it wrote; only an
    // echo equal to path counts as success.
    return command(QStringLiteral("record"), {path}, fields).toString() == path;
}

QList<QByteArray> UpdateServer::Encode(const QStringList& names)
{
    QList<QByteArray> result;
    // The names go as the input array and the answer's hex strings are decoded in the same order;
    // a failed command gives an empty list.
    const QJsonArray encoded = command(QStringLiteral("encode"), {}, QJsonArray::fromStringList(names)).toArray();
    for (const QJsonValue& value : encoded)
        result.append(QByteArray::fromHex(value.toString().toLatin1()));
    return result;
}

QString UpdateServer::MakeCa(const QString& name)
{
    const QString folder = QDir(Work()).filePath(name);
    QDir().mkpath(folder);
    // The CA path returned is built here, not read from the answer, so it is returned even when
    // the command failed.
    command(QStringLiteral("ca"), {folder});
    return QDir(folder).filePath(QStringLiteral("ca.pem"));
}

QString UpdateServer::StartTls(const QString& caName)
{
    // caName must be a folder MakeCa made; the answer is the TLS port, and a failed command gives
    // 0, so the base ends in ":0".
    const int port = command(QStringLiteral("tls"), {QDir(Work()).filePath(caName)}).toInt();
    return QStringLiteral("https://127.0.0.1:") + QString::number(port);
}

QList<QJsonObject> UpdateServer::Log() const
{
    QList<QJsonObject> entries;
    QFile file(m_Dir.filePath(QStringLiteral("log.json")));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    // One JSON object per line; blank lines are skipped, and a missing file gives an empty list.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            entries.append(QJsonDocument::fromJson(line).object());
    }
    return entries;
}

void UpdateServer::ClearLog() const
{
    QFile file(m_Dir.filePath(QStringLiteral("log.json")));
    // Truncate empties the file; the QFile closes when it goes out of scope.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace sorvala::test
