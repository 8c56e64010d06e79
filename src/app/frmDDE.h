#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace sorvala {

// The hand-over's intervals and clock; tests put short ones and a fake clock in.
struct HandOverTiming {
    qint32 pollMs = 200;          // the polling timer after Init
    qint32 enabledPollMs = 250;   // when execution is allowed with items waiting
    double quietSeconds = 1.0;    // no new item for this long before the queue runs
    qint32 acknowledgeMs = 5000;  // a sender waits this long for each answer
    std::function<qint64()> clockMs; // milliseconds; a steady clock when empty
};

// The hand-over between running copies of the program. One copy per user
// listens on a local socket in the user's runtime folder; a copy started with
// data files sends them there and ends. Every frame is a 4-byte length and one
// path in UTF-8, answered with one byte (1 queued, 0 refused). The receiver
// queues the paths in the application object and runs the queue once no new
// path has come for the quiet period.
class frmDDE : public QObject {
    Q_OBJECT
public:
    using Timing = HandOverTiming;

    // The largest frame a receiver accepts and the longest queue it keeps.
    static constexpr qint32 MaxFrameBytes = 64 * 1024;
    static constexpr qint32 MaxQueuedItems = 1000;

    explicit frmDDE(const QString& runtimeFolder = QString(), Timing timing = {});
    ~frmDDE() override;

    // Takes the per-user lock and listens when no live copy serves; false when
    // another copy runs (it then receives this copy's items).
    bool Init();
    bool IsServer() const { return m_Server != nullptr; }
    // From now on the timer works through the queue.
    void EnableDDEExecute();

    // The socket's full path: "SorvalaV4_APPLICATION" and the user id in the runtime folder.
    QString ServerPath() const;

    // Sends the items to the copy that serves. True when they ended up in this
    // copy's own queue instead: this copy serves itself, no copy answered, or an
    // answer did not come in time (then the unanswered items are kept here).
    bool PassCommandLineToRunningInstance(const QStringList& items);
    // 1 when only this copy runs, 2 when another live copy answered.
    qint32 CountApplicationWindows();

    // One received item: queued in the application object, the quiet period starts again.
    void Receive(const QString& item);
    // The polling timer's handler.
    void Tick();
    bool TimerActive() const { return m_Timer.isActive(); }
    qint32 TimerInterval() const { return m_Timer.interval(); }

    // The one hand-over of the process (Main makes it); nullptr before.
    static frmDDE* Instance();

signals:
    // A frame was dropped (for tests and the debug log).
    void ItemRefused(const QString& reason);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    bool Accept(const QByteArray& payload, QString& path, QString& reason) const;
    qint64 Now() const;

    QString m_RuntimeFolder;
    Timing m_Timing;
    std::unique_ptr<QLockFile> m_Lock;
    QLocalServer* m_Server = nullptr;
    QHash<QLocalSocket*, QByteArray> m_Buffers;
    QTimer m_Timer;
    bool m_Busy = false;
    bool m_ExecutionAllowed = false;
    qint64 m_LastItemMs = 0;
    QStringList m_List1; // every received item; kept as a record only
};

} // namespace sorvala
