#include "platform/modBrintelDebugLogger.h"

#include "platform/modDialogServices.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace sorvala {

namespace {

// Colours of the two kinds of line, carried into the sink as a marker.
constexpr qint32 kNormalColour = 0x800000; // navy
constexpr qint32 kErrorColour = 255;       // red

struct LogClient {
    std::unique_ptr<QFile> file;
    QString clientName;
    qint32 mode = 0;

    void Register(const QString& name, qint32) { clientName = name; }
    void SetMode(qint32 m) { mode = m; }
    void WriteLine(const QString& text, qint32 colour)
    {
        const QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8()
            + (colour == kErrorColour ? " ERROR " : " ") + text.toUtf8() + '\n';
        file->write(line);
        file->flush();
    }
};

std::unique_ptr<LogClient>& client()
{
    static std::unique_ptr<LogClient> c;
    return c;
}

std::unique_ptr<LogClient> createClient()
{
    const QString target = qEnvironmentVariable("SORVALA_DEBUG_LOG");
    if (target.isEmpty())
        return nullptr;
    auto c = std::make_unique<LogClient>();
    c->file = std::make_unique<QFile>();
    bool opened = false;
    // Standard error may be a pipe or a terminal, which cannot seek: it is opened
    // for plain writing (an append would seek to the end first and fail).
    if (target == QLatin1String("-"))
        opened = c->file->open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    else {
        // Appended to, made when missing. The open never waits: a pipe that
        // nobody reads is refused at once instead of holding the start. A
        // regular file, a terminal or a pipe a reader holds open is written as
        // before; a folder, socket or block device is no log.
        const QByteArray name = QFile::encodeName(target);
        int fd = -1;
        do {
            fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
        } while (fd < 0 && errno == EINTR);
        struct stat status {};
        const bool usable = fd >= 0 && ::fstat(fd, &status) == 0
                            && (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode));
        // The writes wait as they always did.
        const int flags = usable ? ::fcntl(fd, F_GETFL) : -1;
        if (usable && flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
            // Appending is the descriptor's own (a pipe cannot seek to its end).
            opened = c->file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
            if (!opened)
                ::close(fd);
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    if (!opened)
        return nullptr;
    return c;
}

} // namespace

void InitDebugLogger(bool showErrors)
{
    client().reset();
    client() = createClient();
    if (!client() && showErrors && !qEnvironmentVariable("SORVALA_DEBUG_LOG").isEmpty())
        MsgBox(QStringLiteral("The debug log could not be opened: ") + qEnvironmentVariable("SORVALA_DEBUG_LOG"),
               vbExclamation, QStringLiteral("Application Error"));
    if (client()) {
        client()->Register(QStringLiteral("sorvala"), 0);
        client()->SetMode(4);
    }
    DebugLog(QStringLiteral("Logging client registered."));
    DebugLog(QStringLiteral("Started at: ") + QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")));
}

void DebugLog(const QString& text, bool isError)
{
    if (!client())
        return;
    client()->WriteLine(text, isError ? kErrorColour : kNormalColour);
}

bool DebugLogActive()
{
    return client() != nullptr;
}

} // namespace sorvala
