/*
 * Gives each test process its own temporary tree and points HOME, the XDG folders and LOCPATH into
 * it. The tree lives in a function-local static until exit; a second PrepareIsolatedEnvironment
 * replaces it, and the old QTemporaryDir removes its folder as it is destroyed. The small helpers
 * read, write and backdate files and remove a tree by raw name bytes through nftw.
 */
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvala::test {

namespace {
// An empty pointer shows that preparation has not run, which TestHome turns into an empty string.
std::unique_ptr<QTemporaryDir>& home()
{
    static std::unique_ptr<QTemporaryDir> h;
    return h;
}
} // namespace

void PrepareIsolatedEnvironment()
{
    // QTemporaryDir replaces the XXXXXX with random characters, so parallel test processes get
    // separate trees.
    home() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/sorvala-test-XXXXXX"));
    const QString root = home()->path();
    const auto sub = [&](const char* name) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        return path.toLocal8Bit();
    };
    qputenv("HOME", sub("home"));
    qputenv("XDG_CONFIG_HOME", sub("config"));
    qputenv("XDG_DATA_HOME", sub("data"));
    qputenv("XDG_CACHE_HOME", sub("cache"));
    const QByteArray runtime = sub("runtime");
    // Qt expects XDG_RUNTIME_DIR to be readable, writable and searchable by its owner alone
    // (0700).
    QFile::setPermissions(QString::fromLocal8Bit(runtime), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                               | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("SORVALA_DEBUG_LOG");
    // The system locales the tests switch to live in the build tree; a run
    // started in one of them (LANG=de_DE.UTF-8) brings its own LOCPATH.
    if (qEnvironmentVariableIsEmpty("LOCPATH"))
        qputenv("LOCPATH", QByteArrayLiteral(SORVALA_TEST_LOCALE_DIR));
    QStandardPaths::setTestModeEnabled(true);
}

QString TestHome()
{
    return home() ? home()->path() + QStringLiteral("/home") : QString();
}

QString TestOutputDir()
{
    const QString dir = QStringLiteral(SORVALA_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

QString TestDataDir()
{
    return QStringLiteral(SORVALA_TEST_DATA_DIR);
}

bool AgeFile(const QString& path, qint64 seconds)
{
    // With seconds = 3600, both the access and the modification time become an hour before now;
    // AT_SYMLINK_NOFOLLOW ages a link itself, not its target.
    const qint64 when = QDateTime::currentSecsSinceEpoch() - seconds;
    const timespec times[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

namespace {

// Deepest first; a name that cannot go leaves its folder, which the caller
// sees at the end.
int removeEntry(const char* path, const struct stat*, int type, struct FTW*)
{
    // FTW_DEPTH reports a folder as FTW_DP only after its contents, so rmdir finds it empty.
    // Returning 0 keeps the walk going past each failure.
    if (type == FTW_DP)
        ::rmdir(path);
    else
        ::unlink(path);
    return 0;
}

} // namespace

bool RemoveTreeByBytes(const QByteArray& nativePath)
{
    if (nativePath.isEmpty())
        return true;
    struct stat info {};
    // A path that does not exist already counts as removed; any other lstat error counts as
    // failure.
    if (::lstat(nativePath.constData(), &info) != 0)
        return errno == ENOENT;
    ::nftw(nativePath.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    // Success is judged only by the root being gone, since removeEntry ignores each failure.
    return ::lstat(nativePath.constData(), &info) != 0 && errno == ENOENT;
}

RemovedByBytes::RemovedByBytes(const QString& path) : m_Path(QFile::encodeName(path)) {}

RemovedByBytes::~RemovedByBytes()
{
    // The result is dropped; whatever is left remains for the QTemporaryDir declared before this
    // object.
    RemoveTreeByBytes(m_Path);
}

} // namespace sorvala::test
