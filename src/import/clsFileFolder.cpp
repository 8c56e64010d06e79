#include "import/clsFileFolder.h"

#include "foundation/modFileNames.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sorvala {

namespace {

// A file-system time as the local wall-clock time without a zone.
QDateTime LocalWallTime(const QDateTime& time)
{
    if (!time.isValid())
        return QDateTime();
    const QDateTime local = time.toLocalTime();
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QDateTime ToTheSecond(const QDateTime& time)
{
    if (!time.isValid())
        return time;
    const QTime t = time.time();
    return QDateTime(time.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

// Who the process is, for the write permission of an entry: taken once per listing.
struct FolderListingIdentity
{
    uint uid = 0;
    QList<uint> groups;

    FolderListingIdentity()
    {
        uid = static_cast<uint>(::geteuid());
        groups.append(static_cast<uint>(::getegid()));
        const int n = ::getgroups(0, nullptr);
        if (n > 0) {
            std::vector<gid_t> ids(static_cast<size_t>(n));
            const int got = ::getgroups(n, ids.data());
            for (int i = 0; i < got; ++i)
                groups.append(static_cast<uint>(ids[static_cast<size_t>(i)]));
        }
    }

    // From the permission bits of the entry's own stat: no further system call.
    bool Writable(const QFileInfo& info) const
    {
        if (uid == 0)
            return true;
        if (info.ownerId() == uid)
            return info.permission(QFile::WriteOwner);
        if (groups.contains(info.groupId()))
            return info.permission(QFile::WriteGroup);
        return info.permission(QFile::WriteOther);
    }
};

QString ExtensionOfName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot < 0 ? name : name.mid(dot + 1)).toUpper();
}

template <class Key>
void StableSortEntries(std::deque<clsFileFolder::FolderEntry>& entries, bool reverse,
                       const std::function<Key(const clsFileFolder::FolderEntry&)>& key,
                       const std::function<int(const Key&, const Key&)>& compare)
{
    // The keys are taken once, not at every comparison.
    std::vector<std::pair<Key, qsizetype>> keyed;
    keyed.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keyed.emplace_back(key(entries[i]), static_cast<qsizetype>(i));
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        const int c = compare(a.first, b.first);
        return reverse ? c > 0 : c < 0;
    });
    std::deque<clsFileFolder::FolderEntry> sorted;
    for (const auto& k : keyed)
        sorted.push_back(std::move(entries[static_cast<size_t>(k.second)]));
    entries = std::move(sorted);
}

void SortByText(std::deque<clsFileFolder::FolderEntry>& entries, bool reverse,
                const std::function<QString(const clsFileFolder::FolderEntry&)>& key)
{
    StableSortEntries<QString>(entries, reverse, key, [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive);
    });
}

void SortByTime(std::deque<clsFileFolder::FolderEntry>& entries, bool reverse,
                const std::function<QDateTime(const clsFileFolder::FolderEntry&)>& key)
{
    StableSortEntries<qint64>(
        entries, reverse,
        [&](const clsFileFolder::FolderEntry& e) {
            const QDateTime t = key(e);
            return t.isValid() ? t.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        },
        [](const qint64& a, const qint64& b) { return a < b ? -1 : (a > b ? 1 : 0); });
}

} // namespace

namespace {

// A name as the file system spells it. Names in plain ASCII (nearly all)
// are widened directly, without going through the decoder.
QString DecodedName(const char* raw)
{
    const size_t length = std::strlen(raw);
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(raw[i]) >= 0x80)
            return QFile::decodeName(QByteArray(raw, static_cast<qsizetype>(length)));
    }
    return QString::fromLatin1(raw, static_cast<qsizetype>(length));
}

} // namespace

qint32 clsFileFolder::ForEachName(const QString& folder,
                                  const std::function<void(const QString& name, bool isFolder, bool isLinked)>& fn)
{
    DIR* const dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return 0;
    qint32 notText = 0;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* const raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
            continue;
        if (!IsFileNameText(QByteArray::fromRawData(raw, static_cast<qsizetype>(std::strlen(raw))))) {
            ++notText;
            continue;
        }
        bool isFolder = entry->d_type == DT_DIR;
        bool isLinked = entry->d_type == DT_LNK;
        struct stat status{};
        if (entry->d_type == DT_UNKNOWN && ::fstatat(fd, raw, &status, AT_SYMLINK_NOFOLLOW) == 0) {
            isFolder = S_ISDIR(status.st_mode);
            isLinked = S_ISLNK(status.st_mode);
        }
        if (isLinked)
            isFolder = ::fstatat(fd, raw, &status, 0) == 0 && S_ISDIR(status.st_mode);
        fn(DecodedName(raw), isFolder, isLinked);
    }
    ::closedir(dir);
    return notText;
}

bool clsFileFolder::LoadFolder(const QString& tFolder, const QString& tFilter, bool tSkipFiles,
                               bool tIncludeSubFolders, bool tExitAfterFirstFolder)
{
    Filter(tFilter);
    QString folder = tFolder;
    const qsizetype nul = folder.indexOf(QChar(0));
    if (nul >= 0)
        folder.truncate(nul);
    folder = folder.trimmed();
    m_Folders.clear();
    m_Files.clear();
    m_UnlistedFiles = 0;
    m_ErrorNumber = 0;
    m_ErrorFolder.clear();
    if (folder.isEmpty()) {
        // No folder named: nothing is listed (not the root).
        m_CurrentFolder.clear();
        m_ParentFolder.clear();
        m_HasParentFolder = false;
        return true;
    }
    if (!folder.endsWith(u'/'))
        folder += u'/';
    m_CurrentFolder = folder;

    const bool listed = ListFolder(folder, tSkipFiles, tIncludeSubFolders, tExitAfterFirstFolder);

    const QString withoutSlash = folder.left(folder.size() - 1);
    const qsizetype slash = withoutSlash.isEmpty() ? 0 : withoutSlash.lastIndexOf(u'/');
    if (slash < 0)
        m_ParentFolder = withoutSlash;
    else if (slash == 0)
        m_ParentFolder = QStringLiteral("/");
    else
        m_ParentFolder = withoutSlash.left(slash);
    m_HasParentFolder = folder != QLatin1String("/");
    return listed;
}

bool clsFileFolder::ListFolder(const QString& path, bool skipFiles, bool includeSubFolders, bool exitAfterFirstFolder)
{
    static const FolderListingIdentity identity;
    // The toolkit's iterator lists a folder it cannot open as an empty one: the
    // folder is opened here first, so that a failure is told with its cause.
    if (!OpenAndCount(path, !skipFiles))
        return false;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString name = info.fileName();
        // The type comes with the directory entry; the filter is decided from the
        // name before anything else is asked of the file system.
        const bool isFolder = info.isDir();
        QString ext;
        if (!isFolder) {
            if (skipFiles)
                continue;
            ext = ExtensionOfName(name);
            if (m_Filter.isEmpty() || !m_Filter.contains(u'|' + ext + u'|'))
                continue;
        }
        FolderEntry entry;
        entry.FullName = path + name;
        entry.Name = name;
        entry.Attributes = (isFolder ? kAttributeDirectory : 0) | (identity.Writable(info) ? 0 : kAttributeReadOnly)
                           | (name.startsWith(u'.') ? kAttributeHidden : 0);
        QDateTime born = info.birthTime();
        if (!born.isValid())
            born = info.lastModified();
        entry.CreationTime = LocalWallTime(born);
        entry.LastAccessTime = LocalWallTime(info.lastRead());
        entry.LastWriteTime = LocalWallTime(info.lastModified());
        if (isFolder) {
            const bool linked = info.isSymLink();
            m_Folders.push_back(std::move(entry));
            if (exitAfterFirstFolder)
                return true;
            // A linked folder is recorded but never entered: a link back up the
            // tree would make the descent endless.
            if (includeSubFolders && !linked
                && !ListFolder(path + name + u'/', skipFiles, includeSubFolders, exitAfterFirstFolder))
                return false;
        } else {
            entry.Path = path;
            entry.Ext = ext;
            entry.Size = info.size();
            m_Files.push_back(std::move(entry));
        }
    }
    return true;
}

bool clsFileFolder::OpenAndCount(const QString& path, bool countUnlisted)
{
    const auto failed = [&](int errorNumber) {
        m_ErrorNumber = errorNumber != 0 ? errorNumber : EIO;
        m_ErrorFolder = path;
        return false;
    };
    DIR* const dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return failed(errno);
    if (!countUnlisted) {
        ::closedir(dir);
        return true;
    }
    // The folder iterator passes over names that are not text without a word; they
    // are counted here from the directory alone (the names' bytes and, where the
    // directory does not say, the entry's type).
    const int fd = ::dirfd(dir);
    // The end of the entries and a failed read (a share gone) look alike but
    // for the error number.
    int readError = 0;
    for (;;) {
        errno = 0;
        const dirent* const entry = ::readdir(dir);
        if (!entry) {
            readError = errno;
            break;
        }
        const QByteArray raw = QByteArray::fromRawData(entry->d_name, static_cast<qsizetype>(std::strlen(entry->d_name)));
        if (IsFileNameText(raw) || entry->d_type == DT_DIR)
            continue;
        struct stat status {};
        if (entry->d_type != DT_REG && (::fstatat(fd, entry->d_name, &status, 0) != 0 || S_ISDIR(status.st_mode)))
            continue;
        const QString ext = ExtensionOfName(QFile::decodeName(raw));
        if (!m_Filter.isEmpty() && m_Filter.contains(u'|' + ext + u'|'))
            ++m_UnlistedFiles;
    }
    ::closedir(dir);
    return readError == 0 || failed(readError);
}

const clsFileFolder::FolderEntry& clsFileFolder::FolderAt(qint32 index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Folders.size())
        throw std::out_of_range("clsFileFolder: folder index outside the listing");
    return m_Folders[static_cast<size_t>(index)];
}

const clsFileFolder::FolderEntry& clsFileFolder::FileAt(qint32 index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Files.size())
        throw std::out_of_range("clsFileFolder: file index outside the listing");
    return m_Files[static_cast<size_t>(index)];
}

clsFileFolder::FolderEntry& clsFileFolder::FileAt(qint32 index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Files.size())
        throw std::out_of_range("clsFileFolder: file index outside the listing");
    return m_Files[static_cast<size_t>(index)];
}

QDateTime clsFileFolder::FolderCreationTime(qint32 index) const { return ToTheSecond(FolderAt(index).CreationTime); }
QDateTime clsFileFolder::FolderLastAccessTime(qint32 index) const { return ToTheSecond(FolderAt(index).LastAccessTime); }
QDateTime clsFileFolder::FolderLastWriteTime(qint32 index) const { return ToTheSecond(FolderAt(index).LastWriteTime); }
QDateTime clsFileFolder::FileCreationTime(qint32 index) const { return ToTheSecond(FileAt(index).CreationTime); }
QDateTime clsFileFolder::FileLastAccessTime(qint32 index) const { return ToTheSecond(FileAt(index).LastAccessTime); }
QDateTime clsFileFolder::FileLastWriteTime(qint32 index) const { return ToTheSecond(FileAt(index).LastWriteTime); }

float clsFileFolder::FileSizeKB(qint32 index) const
{
    return static_cast<float>(static_cast<double>(FileAt(index).Size) / 1024.0);
}

QString clsFileFolder::Str(qint32 index, qint32 tStrIndex) const
{
    if (tStrIndex < 0 || tStrIndex > 9)
        throw std::out_of_range("clsFileFolder: Str index outside 0 to 9");
    return FileAt(index).Str.value(tStrIndex);
}

void clsFileFolder::Str(qint32 index, qint32 tStrIndex, const QString& value)
{
    if (tStrIndex < 0 || tStrIndex > 9)
        throw std::out_of_range("clsFileFolder: Str index outside 0 to 9");
    FolderEntry& entry = FileAt(index);
    if (entry.Str.isEmpty())
        entry.Str.resize(10);
    entry.Str[tStrIndex] = value;
}

void clsFileFolder::SortFolders(qint32 tSortMode, bool tReverse)
{
    switch (tSortMode) {
    case 0:
        SortByText(m_Folders, tReverse, [](const FolderEntry& e) { return e.Name; });
        break;
    case 1:
        SortByTime(m_Folders, tReverse, [](const FolderEntry& e) { return e.CreationTime; });
        break;
    case 2:
        SortByTime(m_Folders, tReverse, [](const FolderEntry& e) { return e.LastAccessTime; });
        break;
    case 3:
        SortByTime(m_Folders, tReverse, [](const FolderEntry& e) { return e.LastWriteTime; });
        break;
    case 4:
    case 5:
        SortByText(m_Folders, false, [](const FolderEntry& e) { return e.Name; });
        break;
    default:
        break;
    }
}

void clsFileFolder::SortFiles(qint32 tSortMode, bool tReverse)
{
    switch (tSortMode) {
    case 0:
        SortByText(m_Files, tReverse, [](const FolderEntry& e) { return e.Name; });
        break;
    case 1:
    case 6:
        SortByTime(m_Files, tReverse, [](const FolderEntry& e) { return e.CreationTime; });
        break;
    case 2:
        SortByTime(m_Files, tReverse, [](const FolderEntry& e) { return e.LastAccessTime; });
        break;
    case 3:
        SortByTime(m_Files, tReverse, [](const FolderEntry& e) { return e.LastWriteTime; });
        break;
    case 4:
        SortByText(m_Files, tReverse, [](const FolderEntry& e) { return e.Ext; });
        break;
    case 5:
        StableSortEntries<qint64>(
            m_Files, tReverse, [](const FolderEntry& e) { return e.Size; },
            [](const qint64& a, const qint64& b) { return a < b ? -1 : (a > b ? 1 : 0); });
        break;
    default:
        if (tSortMode >= 7 && tSortMode <= 15) {
            const qint32 slot = tSortMode - 6;
            SortByText(m_Files, tReverse, [slot](const FolderEntry& e) { return e.Str.value(slot); });
        }
        break;
    }
}

} // namespace sorvala
