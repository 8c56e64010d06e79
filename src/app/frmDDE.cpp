#include "app/frmDDE.h"

#include "app/clsApplication.h"
#include "foundation/modGeneral.h"
#include "foundation/modFileNames.h"
#include "foundation/modFiles.h"
#include "platform/modBrintelDebugLogger.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QtEndian>

#include <unistd.h>

namespace sorvala {

namespace {
frmDDE* gInstance = nullptr;

QString ServerName()
{
    return QStringLiteral("SorvalaV4") + QStringLiteral("_APPLICATION") + QString::number(::getuid());
}

QByteArray Frame(const QString& item)
{
    const QByteArray bytes = item.toUtf8();
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(bytes.size()), frame.data());
    return frame + bytes;
}
} // namespace

frmDDE::frmDDE(const QString& runtimeFolder, Timing timing)
    : m_RuntimeFolder(runtimeFolder), m_Timing(std::move(timing))
{
    if (m_RuntimeFolder.isEmpty())
        m_RuntimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (m_RuntimeFolder.isEmpty())
        m_RuntimeFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    m_Timer.setInterval(m_Timing.pollMs);
    connect(&m_Timer, &QTimer::timeout, this, &frmDDE::Tick);
    gInstance = this;
}

frmDDE::~frmDDE()
{
    if (gInstance == this)
        gInstance = nullptr;
    if (m_Server)
        m_Server->close();
}

frmDDE* frmDDE::Instance()
{
    return gInstance;
}

QString frmDDE::ServerPath() const
{
    return QDir(m_RuntimeFolder).filePath(ServerName());
}

qint64 frmDDE::Now() const
{
    if (m_Timing.clockMs)
        return m_Timing.clockMs();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

bool frmDDE::Init()
{
    m_Timer.stop();
    m_Timer.setInterval(m_Timing.pollMs);
    m_Busy = false;
    m_ExecutionAllowed = false;
    // The lock makes "does a copy serve?" and "listen" one step: of copies
    // started together exactly one listens. A lock left by a crashed copy is
    // stale (its process is gone) and is taken over.
    // The toolkit's lock reads a lock file that is there (and the removal lock
    // it takes beside a stale one) by its name, with an open that waits:
    // anything but a regular file at either name (a pipe would hold the start
    // for ever) is refused, and this copy serves no hand-over.
    const QString lockPath = ServerPath() + QStringLiteral(".lock");
    for (const QString& name : {lockPath, lockPath + QStringLiteral(".rmlock")}) {
        if (!NameIsRegularFileOrFree(name)) {
            DebugLog(QStringLiteral("Hand-over: the lock is not a regular file: ") + name, true);
            return false;
        }
    }
    m_Lock = std::make_unique<QLockFile>(lockPath);
    m_Lock->setStaleLockTime(0);
    if (!m_Lock->tryLock(0)) {
        m_Lock.reset();
        return false;
    }
    // A socket file without a live owner is what a crashed copy left behind.
    QLocalServer::removeServer(ServerPath());
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(ServerPath())) {
        DebugLog(QStringLiteral("Hand-over: cannot listen on ") + ServerPath() + QStringLiteral(": ")
                 + server->errorString());
        delete server;
        m_Lock.reset();
        return false;
    }
    m_Server = server;
    connect(m_Server, &QLocalServer::newConnection, this, &frmDDE::OnNewConnection);
    return true;
}

void frmDDE::EnableDDEExecute()
{
    m_ExecutionAllowed = true;
    if (App().DDECmd_Count() > 0) {
        m_Timer.setInterval(m_Timing.enabledPollMs);
        m_Timer.start();
    }
}

void frmDDE::OnNewConnection()
{
    while (QLocalSocket* socket = m_Server->nextPendingConnection()) {
        m_Buffers.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_Buffers.remove(socket);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

bool frmDDE::Accept(const QByteArray& payload, QString& path, QString& reason) const
{
    if (payload.contains('\0')) {
        reason = QStringLiteral("a NUL character");
        return false;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    path = decoder.decode(payload);
    if (decoder.hasError()) {
        reason = QStringLiteral("not valid UTF-8");
        return false;
    }
    if (!QDir::isAbsolutePath(path)) {
        reason = QStringLiteral("not an absolute path");
        return false;
    }
    // Only a name that is not there is dropped. A name that is there but is no
    // regular file (a pipe, a folder, a device) or cannot be reached (a folder
    // that may not be entered) is queued, so that its open names it and says
    // why. A file whose name is not text arrives as that name's text, which
    // names no file; it is queued all the same, so that its import says why.
    if (NameIsAbsent(path) && !PathNameIsNotText(path)) {
        reason = QStringLiteral("no such file");
        return false;
    }
    if (App().DDECmd_Count() >= MaxQueuedItems) {
        reason = QStringLiteral("the queue is full");
        return false;
    }
    return true;
}

void frmDDE::OnReadyRead(QLocalSocket* socket)
{
    auto it = m_Buffers.find(socket);
    if (it == m_Buffers.end())
        return;
    it->append(socket->readAll());
    for (;;) {
        QByteArray& buffer = m_Buffers[socket];
        if (buffer.size() < 4)
            return;
        const quint32 length = qFromBigEndian<quint32>(buffer.constData());
        if (length > static_cast<quint32>(MaxFrameBytes)) {
            const QString reason = QStringLiteral("a frame of ") + QString::number(length) + QStringLiteral(" bytes");
            DebugLog(QStringLiteral("Hand-over: dropped ") + reason);
            emit ItemRefused(reason);
            socket->write(QByteArray(1, '\0'));
            socket->flush();
            m_Buffers.remove(socket);
            socket->disconnectFromServer();
            return;
        }
        if (buffer.size() < 4 + static_cast<qsizetype>(length))
            return;
        const QByteArray payload = buffer.mid(4, length);
        buffer.remove(0, 4 + length);
        QString path;
        QString reason;
        if (Accept(payload, path, reason)) {
            Receive(path);
            socket->write(QByteArray(1, '\1'));
        } else {
            DebugLog(QStringLiteral("Hand-over: dropped an item: ") + reason);
            emit ItemRefused(reason);
            socket->write(QByteArray(1, '\0'));
        }
        socket->flush();
    }
}

void frmDDE::Receive(const QString& item)
{
    App().DDECmd_Add(item);
    m_List1.append(item);
    if (App().DDECmd_Count() > 0) {
        m_LastItemMs = Now();
        m_Timer.start();
    }
    App().ActivateMainWindow();
}

void frmDDE::Tick()
{
    if (m_Busy || !m_ExecutionAllowed)
        return;
    m_Timer.stop();
    m_Busy = true;
    const double elapsed = static_cast<double>(Now() - m_LastItemMs) / 1000.0;
    if (elapsed < m_Timing.quietSeconds) {
        m_Timer.start();
    } else if (App().DDECmd_Count() > 0) {
        App().DDECmd_ExecuteNext();
        m_Timer.start();
    }
    m_Busy = false;
}

qint32 frmDDE::CountApplicationWindows()
{
    if (IsServer())
        return 1;
    QLocalSocket socket;
    socket.connectToServer(ServerPath());
    const bool answered = socket.waitForConnected(m_Timing.acknowledgeMs);
    socket.abort();
    return answered ? 2 : 1;
}

bool frmDDE::PassCommandLineToRunningInstance(const QStringList& items)
{
    QStringList pending;
    for (const QString& item : items) {
        if (!item.isEmpty())
            pending.append(item);
    }
    const auto keepHere = [&pending] {
        for (const QString& item : pending)
            App().DDECmd_Add(item);
        return true;
    };
    if (IsServer()) {
        // This copy serves: its own items go through the same checks as any other.
        for (const QString& item : pending) {
            QString path;
            QString reason;
            if (Accept(item.toUtf8(), path, reason))
                Receive(path);
            else
                DebugLog(QStringLiteral("Hand-over: ignored ") + item + QStringLiteral(": ") + reason);
        }
        return true;
    }
    QLocalSocket socket;
    // A copy started a moment earlier may hold the lock and not listen yet.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        socket.connectToServer(ServerPath());
        if (socket.waitForConnected(m_Timing.acknowledgeMs))
            break;
        if (waited.elapsed() >= m_Timing.acknowledgeMs)
            return keepHere();
        QThread::msleep(50);
    }
    while (!pending.isEmpty()) {
        // Relative items are made absolute here: the receiver runs in another folder.
        const QString absolute = QFileInfo(pending.first()).absoluteFilePath();
        socket.write(Frame(absolute));
        if (!socket.waitForBytesWritten(m_Timing.acknowledgeMs)
            || (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(m_Timing.acknowledgeMs))) {
            DebugLog(QStringLiteral("Hand-over: no answer; the items are opened here"));
            socket.abort();
            return keepHere();
        }
        const QByteArray reply = socket.read(1);
        const char answer = reply.isEmpty() ? '\0' : reply.at(0);
        if (answer != '\1')
            DebugLog(QStringLiteral("Hand-over: the running copy refused ") + absolute);
        pending.removeFirst();
    }
    socket.disconnectFromServer();
    return false;
}

} // namespace sorvala
