#pragma once
#include <QByteArray>
#include <QString>

#include <utility>

namespace sorvala::test {

// Points HOME, the XDG folders and the runtime folder at a fresh temporary folder,
// selects the offscreen platform and QStandardPaths' test mode, and points LOCPATH
// at the generated test locales unless it is set. Must run before
// the application object exists (Qt fixes those paths at first use).
void PrepareIsolatedEnvironment();

// The temporary home of this test process.
QString TestHome();

// Folder in the build tree for what tests leave for people to look at (screenshots).
QString TestOutputDir();

// Folder of the test sources (fixtures live below it).
QString TestDataDir();

// Sets the file's (or folder's) times the given seconds back, as a leftover
// of an earlier run has them. False when the system refused.
bool AgeFile(const QString& path, qint64 seconds);

// A file's whole contents (empty when it cannot be read), and a file written
// anew with the given bytes (false when any of them could not be written).
QByteArray ReadFileBytes(const QString& path);
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

// Removes the folder and everything below it by the bytes of each name, also
// names that are not valid text (which the toolkit's QTemporaryDir cannot
// remove); links are removed, never followed. True when nothing is left.
bool RemoveTreeByBytes(const QByteArray& nativePath);

// Removes a test's folder by its bytes as it goes out of scope, before the
// QTemporaryDir that made it (declare it after that one): for tests that put
// names there that are not valid text.
class RemovedByBytes {
public:
    explicit RemovedByBytes(const QString& path);
    explicit RemovedByBytes(QByteArray nativePath) : m_Path(std::move(nativePath)) {}
    ~RemovedByBytes();
    RemovedByBytes(const RemovedByBytes&) = delete;
    RemovedByBytes& operator=(const RemovedByBytes&) = delete;

private:
    QByteArray m_Path;
};

} // namespace sorvala::test
