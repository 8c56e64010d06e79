/*
 * Builds file-dialog filters, shows the program's open and save dialogs, and keeps a process-wide
 * table of numbered open files. Filters are written as NUL-separated pairs of display text and
 * patterns with one extra NUL at the end. FileDialogFilterText turns such a text into the dialog's
 * ";;"-joined form, makeRequest fills a FileDialogRequest, and typedDialog hands it to the open or
 * save dialog. OpenFileNumber opens only regular files under the lowest free number; FileOfNumber
 * looks a file up by that number and CloseFileNumber drops it.
 */
#include "app/modFileDialogs.h"

#include "settings/modGlobals.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "platform/modDialogServices.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvala {

namespace {
const QChar kNul(u'\0');

QString allFilesPair()
{
    // Every built filter starts with this pair, so the typed entry comes second, which matches the
    // filter index 2 used by the typed dialogs.
    return GetLangString(389, QStringLiteral("All Files")) + QStringLiteral(" (*.*)") + kNul + QStringLiteral("*.*")
           + kNul;
}

QString withEnd(const QString& pairs)
{
    // The extra NUL leaves an empty element after the last pair, and FileDialogFilterText stops at
    // the first empty description.
    return pairs + kNul;
}

QString typedFilter(qint32 textId, const QString& english, const QString& extension)
{
    return withEnd(allFilesPair() + GetLangString(textId, english) + QStringLiteral(" (*.") + extension
                   + QStringLiteral(")") + kNul + QStringLiteral("*.") + extension + kNul);
}

QString imageFilter()
{
    QString pairs = allFilesPair();
    // This entry lists all six image patterns at once, ahead of the per-kind entries.
    pairs += GetLangString(2462, QStringLiteral("All Image Files")) + kNul
             + QStringLiteral("*.jpg;*.png;*.bmp;*.gif;*.tif;*.tiff") + kNul;
    struct Entry { qint32 id; const char* english; const char* shown; const char* patterns; };
    static const Entry entries[] = {
        {2463, "JPEG Files", " (*.jpg)", "*.jpg"},     {2464, "PNG Files", " (*.png)", "*.png"},
        {2465, "GIF Files", " (*.gif)", "*.gif"},      {2466, "TIFF Files", " (*.tif)", "*.tif;*.tiff"},
        {2467, "Bitmap Files", " (*.bmp)", "*.bmp"},
    };
    for (const Entry& e : entries)
        pairs += GetLangString(e.id, QString::fromLatin1(e.english)) + QString::fromLatin1(e.shown) + kNul
                 + QString::fromLatin1(e.patterns) + kNul;
    return withEnd(pairs);
}

FileDialogRequest makeRequest(const QString& initialFile, const QString& initialFolder, const QString& filter,
                              qint32 filterIndex, bool save)
{
    FileDialogRequest r;
    r.title = save ? GetLangString(2473, QStringLiteral("Save Session File"))
                   : GetLangString(2472, QStringLiteral("Open Session File"));
    r.filter = FileDialogFilterText(filter);
    r.initialFolder = initialFolder;
    r.fileName = initialFile;
    r.filterIndex = filterIndex;
    r.hideFilterPatterns = true;
    return r;
}

// nameEndsInType: a file saved is always of the dialog's type (see
// FileDialogRequest), whatever the user typed after the name or chose as filter.
bool typedDialog(const QString& path, bool save, const QString& filter, const QString& suffix,
                 QString& chosenPath, bool nameEndsInType = false)
{
    const QString folder = GetFolderPath(path);
    const QString name = GetFileName(path);
    if (save) {
        FileDialogRequest r = makeRequest(name, folder, filter, 2, true);
        r.defaultSuffix = suffix;
        r.nameEndsInType = nameEndsInType;
        chosenPath = ShowSaveFileDialog(r);
    } else {
        // The open route goes through the wrapper below, which keeps only the first chosen file.
        chosenPath = ShowOpenFileDialog(name, folder, filter, 2);
    }
    // An empty chosen path gives false.
    return !chosenPath.isEmpty();
}

bool isRoot(const QString& p)
{
    // These roots end GetNearestExistingFolder's upward climb.
    if (p == QLatin1String("/") || p == QLatin1String("\\") || p == QLatin1String("\\\\")
        || p == QLatin1String("//"))
        return true;
    // A drive: "C:\" or "C:/".
    return p.size() == 3 && p.at(0).isLetter() && p.at(1) == u':' && (p.at(2) == u'\\' || p.at(2) == u'/');
}

// The file-number table: numbers from 1, the lowest free one first.
std::map<qint32, std::unique_ptr<QFile>>& fileNumbers()
{
    // The table is created on first use and shared by every call in the process. std::map keeps it
    // sorted by number, which the lowest-free search relies on.
    static std::map<qint32, std::unique_ptr<QFile>> table;
    return table;
}
} // namespace

QString BuildFileDialogFilter(const QString& extension, const QString&)
{
    // The display shows the extension in upper case and the pattern in lower case: "tzb" gives
    // "TZB Files (*.tzb)" with the pattern *.tzb.
    const QString upper = extension.toUpper();
    const QString lower = extension.toLower();
    return withEnd(allFilesPair() + upper + QLatin1Char(' ') + GetLangString(112, QStringLiteral("Files"))
                   + QStringLiteral(" (*.") + lower + QStringLiteral(")") + kNul + QStringLiteral("*.") + lower
                   + kNul);
}

QString FileDialogFilterText(const QString& pairs)
{
    // An empty text falls back to the All Files pair alone.
    const QString source = pairs.isEmpty() ? withEnd(allFilesPair()) : pairs;
    const QStringList elements = source.split(kNul);
    QStringList filters;
    // Elements pair up as a description and its patterns, and the loop stops at an unpaired last
    // element or an empty description. For example, the pairs All Files (*.*) with *.* and TZB
    // Files (*.tzb) with *.tzb become "All Files (*.*) (*);;TZB Files (*.tzb) (*.tzb)".
    for (qsizetype i = 0; i + 1 < elements.size(); i += 2) {
        if (elements.at(i).isEmpty())
            break;
        QStringList patterns = elements.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // *.* becomes *, so names without a dot also match.
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // The dialog reads the patterns from the last bracket group; the display
        // text keeps its own.
        filters << elements.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString ShowSaveFileDialog(const QString& initialFile, const QString& initialFolder, const QString& filter,
                           qint32 filterIndex, const QString& defaultSuffix, bool suffixFromFilter)
{
    FileDialogRequest r = makeRequest(initialFile, initialFolder, filter, filterIndex, true);
    r.defaultSuffix = defaultSuffix;
    r.suffixFromFilter = suffixFromFilter;
    return ShowSaveFileDialog(r);
}

QString ShowOpenFileDialog(const QString& initialFile, const QString& initialFolder, const QString& filter,
                           qint32 filterIndex)
{
    const QStringList files = ShowOpenFileDialog(makeRequest(initialFile, initialFolder, filter, filterIndex, false));
    // When nothing was chosen, the result is an empty text.
    return files.isEmpty() ? QString() : files.constFirst();
}

bool ShowSessionFileDialog(const QString& path, bool save, QString& chosenPath)
{
    const QString ext = GetSessionFileExtension();
    // Every route that names a session (Save As, the save offered before
    // closing, clearing or opening) comes here: a session is written under a
    // name that Open Session lists. "a.sv4 " would stand unlisted beside
    // "a.sv4", asking nothing, and "'lot .sv4'" would be of type "sv4'".
    return typedDialog(path, save, typedFilter(2471, QStringLiteral("Sorvala Session File"), ext), ext, chosenPath,
                       true);
}

bool ShowDataFileDialog(const QString& path, bool save, QString& chosenPath)
{
    return typedDialog(path, save, typedFilter(2460, QStringLiteral("Tressel Test Data Files"), QStringLiteral("tzb")),
                       QStringLiteral("tzb"), chosenPath);
}

bool ShowProgramFileDialog(const QString& path, bool save, QString& chosenPath)
{
    return typedDialog(path, save, typedFilter(2461, QStringLiteral("Tressel Script Files"), QStringLiteral("tzs")),
                       QStringLiteral("tzs"), chosenPath);
}

bool ShowImageFileDialog(const QString& path, bool save, QString& fileName, QString& filter)
{
    // The filter is in and out: an empty one is replaced by the image list, and the caller keeps
    // the replacement.
    if (filter.isEmpty())
        filter = imageFilter();
    const QString folder = GetFolderPath(path);
    // Saving defaults to jpg and takes the suffix from the chosen filter.
    fileName = save ? ShowSaveFileDialog(fileName, folder, filter, 2, QStringLiteral("jpg"), true)
                    : ShowOpenFileDialog(fileName, folder, filter, 2);
    return !fileName.isEmpty();
}

QStringList DefaultDataFolders()
{
    const QString home = QDir::homePath();
    // The folders are ordered from most specific to least, and GetNearestExistingFolder takes the
    // first one that exists.
    return {home + QStringLiteral("/Tressel/Test/Test Files/"), home + QStringLiteral("/Tressel/Test/"),
            home + QStringLiteral("/Tressel/")};
}

QString GetNearestExistingFolder(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QString p = AddBackslash(path);
    while (!p.isEmpty() && !isRoot(p)) {
        if (FolderExists(p))
            return AddBackslash(p);
        qsizetype cut = -1;
        // The search for the cut starts at the second-last character, so a separator at the very
        // end is passed over. For example, /a/b/c/ becomes /a/b/, then /a/, then /, which stops
        // the climb.
        for (qsizetype i = p.size() - 2; i >= 0; --i) {
            if (p.at(i) == u'/' || p.at(i) == u'\\') {
                cut = i;
                break;
            }
        }
        // A path with no separator left ends the climb, and the default folders are tried next.
        if (cut < 0)
            break;
        p = p.left(cut + 1);
    }
    for (const QString& folder : DefaultDataFolders()) {
        if (FolderExists(folder))
            return folder;
    }
    // When no default folder exists either, the home folder is the last resort.
    return AddBackslash(QDir::homePath());
}

QString GetSpecialFolderPath(qint32 folder)
{
    QStandardPaths::StandardLocation location;
    // Only the numbers 0, 5 and 26 are served; any other number gives an empty text.
    switch (folder) {
    case 0: location = QStandardPaths::DesktopLocation; break;
    case 5: location = QStandardPaths::DocumentsLocation; break;
    case 26: location = QStandardPaths::GenericConfigLocation; break;
    default: return QString();
    }
    QString result = QStandardPaths::writableLocation(location);
    // Trailing slashes are dropped, but a lone "/" is kept.
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

QString OpenFileErrorText(const QString& path, qint32 mode, const QString& description)
{
    static const char* const names[] = {"Output", "Input", "Append", "Binary", "Random"};
    // Modes 1 to 5 are shown by name; any other mode is shown as its number.
    const QString modeName = mode >= 1 && mode <= 5 ? QString::fromLatin1(names[mode - 1]) : QString::number(mode);
    return QStringLiteral("Error ( ") + description + QStringLiteral(" ) Opening File (") + modeName
           + QStringLiteral("):\n\n   ") + path;
}

bool OpenFileNumber(const QString& path, qint32 mode, bool mustExist, qint32& fileNumber)
{
    // A missing file with mustExist set fails here without any message, as does an unknown mode
    // below.
    if (mustExist && !FileExists(path))
        return false;
    QIODevice::OpenMode openMode;
    int flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    switch (mode) {
    case 1: openMode = QIODevice::WriteOnly; flags |= O_WRONLY | O_CREAT; break;
    case 2: openMode = QIODevice::ReadOnly; flags |= O_RDONLY; break;
    case 3: openMode = QIODevice::WriteOnly | QIODevice::Append; flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case 4:
    case 5: openMode = QIODevice::ReadWrite; flags |= O_RDWR | O_CREAT; break;
    default: return false;
    }
    auto& table = fileNumbers();
    // Walking the sorted table until the first gap finds the lowest free number: with 1, 2 and 4
    // taken, 3 is used.
    qint32 number = 1;
    for (const auto& entry : table) {
        if (entry.first != number)
            break;
        ++number;
    }
    // Opened without waiting (a pipe or a device at the name would hold a
    // blocking open for ever), and kept only as a regular file, whose reads and
    // writes then wait as usual. A folder opens as a file on some systems; it is
    // never one here. Output empties the file only once it is known to be one.
    auto file = std::make_unique<QFile>();
    QString description;
    int fd = -1;
    if (FolderExists(path)) {
        description = QStringLiteral("Is a directory");
    } else {
        // The open is retried while it is interrupted by a signal.
        do {
            fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
        } while (fd < 0 && errno == EINTR);
        struct stat status {};
        // errno is saved before stat can overwrite it.
        const int openError = errno;
        // ENXIO: a pipe nobody reads, opened to be written.
        if (fd < 0 && openError == ENXIO && ::stat(QFile::encodeName(path).constData(), &status) == 0
            && !S_ISREG(status.st_mode))
            description = GetLangString(5042, QStringLiteral("Not a regular file"));
        else if (fd < 0)
            description = qt_error_string(openError);
        else if (::fstat(fd, &status) != 0)
            description = qt_error_string(errno);
        else if (S_ISDIR(status.st_mode))
            description = QStringLiteral("Is a directory");
        else if (!S_ISREG(status.st_mode))
            description = GetLangString(5042, QStringLiteral("Not a regular file"));
        else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0
                 || (mode == 1 && ::ftruncate(fd, 0) != 0))
            description = qt_error_string(errno);
        else if (!file->open(fd, openMode, QFileDevice::AutoCloseHandle))
            description = file->errorString();
        else
            fd = -1; // the file's now
    }
    // On any failure the descriptor, if still held, is closed, a message is shown and no number is
    // used. On success fd was set to -1, because the QFile now closes it.
    if (!description.isEmpty()) {
        if (fd >= 0)
            ::close(fd);
        MsgBox(OpenFileErrorText(path, mode, description), vbOKOnly | vbInformation);
        return false;
    }
    // The number is only taken after the open succeeds, and the table now owns the file.
    table[number] = std::move(file);
    fileNumber = number;
    return true;
}

QFile* FileOfNumber(qint32 fileNumber)
{
    auto& table = fileNumbers();
    const auto it = table.find(fileNumber);
    // An unknown number gives nullptr.
    return it == table.end() ? nullptr : it->second.get();
}

void CloseFileNumber(qint32 fileNumber)
{
    // Erasing destroys the QFile, which closes the file; an unknown number does nothing.
    fileNumbers().erase(fileNumber);
}

qint32 OpenFileNumberCount()
{
    return static_cast<qint32>(fileNumbers().size());
}

} // namespace sorvala
