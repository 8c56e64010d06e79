#include "import/clsFileFolder.h"

#include "foundation/modFileNames.h"
#include "foundation/modGeneral.h"

#include <QFile>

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

    // From the permission bits of the entry's own status: no further system call.
    bool Writable(uint owner, uint group, uint mode) const
    {
        if (uid == 0)
            return true;
        if (owner == uid)
            return (mode & S_IWUSR) != 0;
        if (groups.contains(group))
            return (mode & S_IWGRP) != 0;
        return (mode & S_IWOTH) != 0;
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
            return Utf8Text(QByteArrayView(raw, static_cast<qsizetype>(length)));
    }
    return QString::fromLatin1(raw, static_cast<qsizetype>(length));
}

clsFileFolder::ReadFaultHook& readFaultHook()
{
    static clsFileFolder::ReadFaultHook hook = nullptr;
    return hook;
}

QDateTime TimeOf(const statx_timestamp& time)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(time.tv_sec) * 1000 + time.tv_nsec / 1000000);
}

// What a listing keeps of an entry, a link followed (as the system's own
// listings give it); an entry that cannot be asked (a broken link, no search
// permission on its folder, gone meanwhile) keeps what it can, else nothing.
struct EntryStatus
{
    bool known = false;
    uint uid = 0;
    uint gid = 0;
    uint mode = 0;
    qint64 size = 0;
    QDateTime born;
    QDateTime read;
    QDateTime written;
};

EntryStatus StatusOf(int folderFd, const char* name)
{
    EntryStatus status;
    struct statx x {};
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    if (::statx(folderFd, name, AT_STATX_SYNC_AS_STAT, mask, &x) != 0
        && ::statx(folderFd, name, AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, mask, &x) != 0)
        return status;
    status.known = true;
    status.uid = x.stx_uid;
    status.gid = x.stx_gid;
    status.mode = x.stx_mode;
    status.size = static_cast<qint64>(x.stx_size);
    status.read = TimeOf(x.stx_atime);
    status.written = TimeOf(x.stx_mtime);
    if ((x.stx_mask & STATX_BTIME) != 0 && (x.stx_btime.tv_sec != 0 || x.stx_btime.tv_nsec != 0))
        status.born = TimeOf(x.stx_btime);
    return status;
}

} // namespace

// One folder read once, from the one handle it was opened by: what it lists is
// what that handle gives, and the end of the entries is told apart from a read
// that fails (a folder gone from a share, an injected fault) by the error
// number. The handle is closed when the reader goes.
class clsFileFolder::Reader
{
public:
    // By its path; sub-folders by their name under the folder already open, so
    // that the folder entered is the one its parent's handle listed.
    explicit Reader(const QString& path) : m_Path(path)
    {
        m_Dir = ::opendir(QFile::encodeName(path).constData());
        if (!m_Dir)
            m_Error = errno != 0 ? errno : EIO;
    }
    Reader(const Reader& parent, const char* name, const QString& path) : m_Path(path)
    {
        const int fd = ::openat(parent.Fd(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            m_Dir = ::fdopendir(fd);
            if (!m_Dir) {
                m_Error = errno != 0 ? errno : EIO;
                ::close(fd);
            }
        } else {
            m_Error = errno != 0 ? errno : EIO;
        }
    }
    ~Reader()
    {
        if (m_Dir)
            ::closedir(m_Dir);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool Opened() const { return m_Dir != nullptr; }
    int Fd() const { return m_Dir ? ::dirfd(m_Dir) : -1; }
    // The error number of the failed open or read; 0 at the end of the entries.
    int Error() const { return m_Error; }

    // The next entry but "." and ".."; null at the end or on a failure.
    const dirent* Next()
    {
        if (!m_Dir || m_Error != 0)
            return nullptr;
        for (;;) {
            if (const ReadFaultHook hook = readFaultHook()) {
                if (const int fault = hook(m_Path, m_Read)) {
                    m_Error = fault;
                    return nullptr;
                }
            }
            errno = 0;
            const dirent* const entry = ::readdir(m_Dir);
            if (!entry) {
                m_Error = errno;
                return nullptr;
            }
            ++m_Read;
            const char* const raw = entry->d_name;
            if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
                continue;
            return entry;
        }
    }

    // Whether the entry is a folder (a link followed) and whether it is a link:
    // from the directory where it says, else from the entry itself.
    void TypeOf(const dirent& entry, bool& isFolder, bool& isLinked) const
    {
        isFolder = entry.d_type == DT_DIR;
        isLinked = entry.d_type == DT_LNK;
        struct stat status {};
        if (entry.d_type == DT_UNKNOWN && ::fstatat(Fd(), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
            isFolder = S_ISDIR(status.st_mode);
            isLinked = S_ISLNK(status.st_mode);
        }
        if (isLinked)
            isFolder = ::fstatat(Fd(), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
    }

private:
    QString m_Path;
    DIR* m_Dir = nullptr;
    int m_Error = 0;
    qint64 m_Read = 0;
};

void clsFileFolder::SetReadFaultHook(ReadFaultHook hook) { readFaultHook() = hook; }

qint32 clsFileFolder::ForEachName(const QString& folder,
                                  const std::function<void(const QString& name, bool isFolder, bool isLinked)>& fn,
                                  NameWalk* walk)
{
    NameWalk outcome;
    qint32 notText = 0;
    Reader reader(folder);
    while (const dirent* entry = reader.Next()) {
        const char* const raw = entry->d_name;
        bool isFolder = false;
        bool isLinked = false;
        reader.TypeOf(*entry, isFolder, isLinked);
        if (!IsFileNameText(QByteArray::fromRawData(raw, static_cast<qsizetype>(std::strlen(raw))))) {
            ++notText;
            if (isFolder)
                ++outcome.notTextFolders;
            else
                outcome.notTextFiles.append(DecodedName(raw));
            continue;
        }
        fn(DecodedName(raw), isFolder, isLinked);
    }
    outcome.errorNumber = reader.Error();
    if (walk)
        *walk = std::move(outcome);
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
    m_UnlistedFolders = 0;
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

    bool listed = false;
    {
        Reader reader(folder);
        listed = ListFolder(reader, folder, tSkipFiles, tIncludeSubFolders, tExitAfterFirstFolder);
    }
    // What was read before a failure is no listing of the folder: nothing of it
    // is kept, so that no caller can take part of a folder for the whole.
    if (!listed) {
        m_Folders.clear();
        m_Files.clear();
    }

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

bool clsFileFolder::ListFolder(Reader& reader, const QString& path, bool skipFiles, bool includeSubFolders,
                               bool exitAfterFirstFolder)
{
    static const FolderListingIdentity identity;
    const auto failed = [&](int errorNumber) {
        m_ErrorNumber = errorNumber != 0 ? errorNumber : EIO;
        m_ErrorFolder = path;
        return false;
    };
    if (!reader.Opened())
        return failed(reader.Error());
    const int fd = reader.Fd();
    // Each entry is taken as the folder's one read gives it: the type from the
    // directory, the filter from the name, and only then the entry's status.
    while (const dirent* raw = reader.Next()) {
        bool isFolder = false;
        bool isLinked = false;
        reader.TypeOf(*raw, isFolder, isLinked);
        const QByteArray bytes = QByteArray::fromRawData(raw->d_name, static_cast<qsizetype>(std::strlen(raw->d_name)));
        // A name that is not text names nothing the program can open: it is
        // counted, never listed or entered.
        if (!IsFileNameText(bytes)) {
            if (isFolder)
                ++m_UnlistedFolders;
            else if (!skipFiles && !m_Filter.isEmpty()
                     && m_Filter.contains(u'|' + ExtensionOfName(DecodedName(raw->d_name)) + u'|'))
                ++m_UnlistedFiles;
            continue;
        }
        const QString name = DecodedName(raw->d_name);
        QString ext;
        if (!isFolder) {
            if (skipFiles)
                continue;
            ext = ExtensionOfName(name);
            if (m_Filter.isEmpty() || !m_Filter.contains(u'|' + ext + u'|'))
                continue;
        }
        const EntryStatus status = StatusOf(fd, raw->d_name);
        FolderEntry entry;
        entry.FullName = path + name;
        entry.Name = name;
        entry.Attributes = (isFolder ? kAttributeDirectory : 0)
                           | (status.known && identity.Writable(status.uid, status.gid, status.mode) ? 0
                                                                                                    : kAttributeReadOnly)
                           | (name.startsWith(u'.') ? kAttributeHidden : 0);
        entry.CreationTime = LocalWallTime(status.born.isValid() ? status.born : status.written);
        entry.LastAccessTime = LocalWallTime(status.read);
        entry.LastWriteTime = LocalWallTime(status.written);
        if (isFolder) {
            m_Folders.push_back(std::move(entry));
            if (exitAfterFirstFolder)
                return true;
            // A linked folder is recorded but never entered: a link back up the
            // tree would make the descent endless.
            if (includeSubFolders && !isLinked) {
                const QString subPath = path + name + u'/';
                Reader sub(reader, raw->d_name, subPath);
                if (!ListFolder(sub, subPath, skipFiles, includeSubFolders, exitAfterFirstFolder))
                    return false;
            }
        } else {
            entry.Path = path;
            entry.Ext = ext;
            entry.Size = status.size;
            m_Files.push_back(std::move(entry));
        }
    }
    return reader.Error() == 0 || failed(reader.Error());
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
