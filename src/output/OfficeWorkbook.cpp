#include "output/OfficeWorkbook.h"

#include "output/OfficeTemplatePackage.h"

#include "foundation/MlStringModule.h"
#include "output/OfficeWorksheet.h"
#include "output/modExportFiles.h"
#include "output/modZipParts.h"
#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"
#include "platform/modBrintelDebugLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <locale.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace sorvala {

namespace {

// The 56 colours of a new workbook's palette, index 1 first.
constexpr std::array<qint32, 56> kOfficeDefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

} // namespace

OfficeWorkbook::OfficeWorkbook(qint32 sheetCount) : m_Palette(kOfficeDefaultPalette)
{
    for (qint32 i = 0; i < std::max(1, sheetCount); ++i) {
        m_Sheets.push_back(std::make_unique<OfficeWorksheet>(this, QStringLiteral("Sheet%1").arg(m_NextSheetNumber)));
        ++m_NextSheetNumber;
    }
    m_Active = 1;
}

OfficeWorkbook::~OfficeWorkbook() = default;

OfficeWorkbook::OfficeWorkbook(std::shared_ptr<const OfficeTemplatePackage> package)
    : m_Palette(kOfficeDefaultPalette), m_Template(std::move(package))
{
    for (const OfficeTemplatePackage::Sheet& sheet : m_Template->Sheets())
        m_Sheets.push_back(std::make_unique<OfficeWorksheet>(this, sheet.Name));
    m_NextSheetNumber = SheetsCount() + 1;
    m_Active = 1;
}

OfficeWorksheet* OfficeWorkbook::Sheets(qint32 index) const
{
    if (index < 1 || index > SheetsCount())
        return nullptr;
    return m_Sheets[size_t(index - 1)].get();
}

OfficeWorksheet* OfficeWorkbook::ActiveSheet() const
{
    return Sheets(m_Active);
}

void OfficeWorkbook::Activate(qint32 index)
{
    if (index >= 1 && index <= SheetsCount())
        m_Active = index;
}

OfficeWorksheet* OfficeWorkbook::AddSheet()
{
    QString name;
    do
        name = QStringLiteral("Sheet%1").arg(m_NextSheetNumber++);
    while (SheetNamed(name));
    const qint32 at = m_Sheets.empty() ? 1 : m_Active;
    m_Sheets.insert(m_Sheets.begin() + (at - 1), std::make_unique<OfficeWorksheet>(this, name));
    m_Active = at;
    return Sheets(at);
}

bool OfficeWorkbook::DeleteSheet(qint32 index)
{
    if (SheetsCount() <= 1 || index < 1 || index > SheetsCount())
        return false;
    m_Sheets.erase(m_Sheets.begin() + (index - 1));
    if (m_Active > index || m_Active > SheetsCount())
        --m_Active;
    m_Active = std::max(1, m_Active);
    return true;
}

OfficeWorksheet* OfficeWorkbook::SheetNamed(const QString& name) const
{
    for (const auto& sheet : m_Sheets)
        if (sheet->Name().compare(name, Qt::CaseInsensitive) == 0)
            return sheet.get();
    return nullptr;
}

qint32 OfficeWorkbook::Colors(qint32 index) const
{
    if (index < 1 || index > 56)
        return -1;
    return m_Palette[size_t(index - 1)];
}

void OfficeWorkbook::Colors(qint32 index, qint32 rgb)
{
    if (index >= 1 && index <= 56)
        m_Palette[size_t(index - 1)] = rgb & 0xFFFFFF;
}

namespace {

// Why a file written in folder came out incomplete when no call said so: a
// full disk or a file-size limit, else that it is incomplete. Where only the
// library's working files can have lost what it wrote (workingFilesLost), the
// want of room is the cause: the library does not check those writes, the
// files are gone with the room they took, and a size limit is the one other
// reason such a write fails.
QString incompleteFileText(const QString& folder, bool workingFilesLost = false)
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 && fs.f_bavail < 64)
        return WriteErrorText(ENOSPC);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return WriteErrorText(EFBIG);
    return WriteErrorText(workingFilesLost ? ENOSPC : 0);
}

// The descriptors open now on the file at file or (folder not empty) on
// anything inside folder (names as the system gives them, a removed file's too).
std::vector<int> descriptorsOn(const QByteArray& file, const QByteArray& folder)
{
    std::vector<int> found;
    if (file.isEmpty())
        return found;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return found;
    const QByteArray inFolder = folder + '/';
    while (const dirent* entry = ::readdir(fds)) {
        bool number = false;
        const int fd = QByteArray(entry->d_name).toInt(&number);
        if (!number || fd == ::dirfd(fds))
            continue;
        char target[4096];
        const ssize_t n = ::readlink((QByteArray("/proc/self/fd/") + entry->d_name).constData(), target, sizeof target);
        if (n <= 0 || n >= ssize_t(sizeof target))
            continue;
        QByteArray name(target, n);
        if (name.endsWith(" (deleted)"))
            name.chop(10);
        if (name == file || (!folder.isEmpty() && name.startsWith(inFolder)))
            found.push_back(fd);
    }
    ::closedir(fds);
    return found;
}

// How many more descriptors the process may open now (below its limit); a
// large number when that cannot be told.
qint64 freeDescriptors()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<qint64>::max();
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds)
        return std::numeric_limits<qint64>::max();
    qint64 open = 0;
    while (const dirent* entry = ::readdir(fds)) {
        bool number = false;
        const qint64 fd = QByteArray(entry->d_name).toLongLong(&number);
        if (number && fd != ::dirfd(fds) && fd < qint64(limit.rlim_cur))
            ++open;
    }
    ::closedir(fds);
    return qint64(limit.rlim_cur) - open;
}

// The descriptors a save through the library holds at most at once besides one
// per sheet in constant-memory mode: the file (written, then read back), the
// working file of the part being packed, the library's and the toolkit's
// passing reads, the folder's sync, with room to spare.
constexpr qint64 kDescriptorsPerSave = 6;

// The working files of the library's save running on this thread, which it
// makes through lxw_tmpfile (below): each unnamed from its start, where the
// file system allows that, in the folder of the saver's copy (on the target's
// disk), else named in a private folder and unnamed at once. Every one is kept
// here, so that the save can close what the library left open (it never
// closes the working file of an empty sheet, and gives up part-way with
// others open). The sheets' files in constant-memory mode are made before the
// library starts (Prepare): the library does not survive a sheet whose
// working file it cannot have.
struct WorkingFiles {
    QByteArray folder;   // the copy's folder (unnamed files) or the private folder
    bool named = false;  // named files in the private folder
    int errorNumber = 0; // the system's error of the first file that could not be made
    struct File {
        FILE* stream;
        int fd;
        dev_t device;
        ino_t inode;
    };
    std::vector<File> files;
    std::vector<FILE*> ready; // made beforehand, handed out first

    // Makes count working files ahead; false (errorNumber set) when one cannot be made.
    bool Prepare(qint32 count)
    {
        for (qint32 i = 0; i < count; ++i) {
            FILE* stream = make();
            if (!stream)
                return false;
            ready.push_back(stream);
        }
        std::reverse(ready.begin(), ready.end());
        return true;
    }

    FILE* open()
    {
        if (!ready.empty()) {
            FILE* stream = ready.back();
            ready.pop_back();
            return stream;
        }
        return make();
    }

    FILE* make()
    {
        int fd = -1;
        if (named) {
            QByteArray name = folder + "/tmp.XXXXXXXXXX";
            fd = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd >= 0)
                ::unlink(name.constData());
        } else {
            fd = ::open(folder.constData(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
        }
        FILE* stream = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
        struct stat st {};
        if (!stream || ::fstat(fd, &st) != 0) {
            if (errorNumber == 0)
                errorNumber = errno;
            if (stream)
                std::fclose(stream);
            else if (fd >= 0)
                ::close(fd);
            return nullptr;
        }
        // A number given again means the file it stood for was closed.
        files.erase(std::remove_if(files.begin(), files.end(), [fd](const File& f) { return f.fd == fd; }), files.end());
        files.push_back(File{stream, fd, st.st_dev, st.st_ino});
        return stream;
    }

    // Closes the streams the library left open: each is still open when its
    // descriptor still stands for the same unnamed file (a closed stream's
    // descriptor is closed with it). Bytes a stream still holds go into its
    // own working file, which goes with it.
    void closeLeftOpen()
    {
        for (const File& f : files) {
            struct stat st {};
            if (::fstat(f.fd, &st) == 0 && st.st_dev == f.device && st.st_ino == f.inode && st.st_nlink == 0)
                std::fclose(f.stream);
        }
        files.clear();
        ready.clear();
    }
};

thread_local WorkingFiles* t_WorkingFiles = nullptr;

// The name the process's open files give the file at path: its own, also for
// a copy without a name yet, opened by the process's view of its descriptor
// (shown as "<folder>/#<number>").
QByteArray openedFileName(const QString& path)
{
    const QByteArray canonical = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    if (!canonical.isEmpty())
        return canonical;
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    if (n <= 0 || n >= ssize_t(sizeof target))
        return QByteArray();
    QByteArray name(target, n);
    if (name.endsWith(" (deleted)"))
        name.chop(10);
    return name;
}

// "A1" for a 1-based row and column.
QByteArray cellReference(qint32 row, qint32 column)
{
    QByteArray letters;
    for (qint32 c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(char('A' + (c - 1) % 26));
    return letters + QByteArray::number(row);
}

// The bytes as the whole contents of the (empty) file at path, every write checked.
bool writeAll(const QString& path, const QByteArray& bytes, QString& error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        error = WriteErrorText(errno);
        return false;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int errorNumber = n < 0 ? errno : ENOSPC;
            ::close(fd);
            error = WriteErrorText(errorNumber);
            return false;
        }
        done += n;
    }
    if (::close(fd) != 0) {
        error = WriteErrorText(errno);
        return false;
    }
    return true;
}

} // namespace

bool OfficeWorkbook::writeFile(const QString& path, const QString& workingFolder, bool namedWorkingFiles,
                               bool constantMemory, QString& error, ZipPackageContent& content) const
{
    // The library prints numbers with the C library's printf, which follows the
    // user's LC_NUMERIC: "1,5" in a German session would corrupt the file. This
    // thread writes with the C locale's digits while the library works.
    struct CNumericScope {
        locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
        locale_t previous = c ? uselocale(c) : locale_t(0);
        ~CNumericScope()
        {
            if (c) {
                uselocale(previous);
                freelocale(c);
            }
        }
    } numericScope;
    content = ZipPackageContent();
    const QByteArray file = QFile::encodeName(path);
    // The library's working files are this save's (lxw_tmpfile below).
    WorkingFiles working;
    working.folder = QFile::encodeName(workingFolder);
    working.named = namedWorkingFiles;
    t_WorkingFiles = &working;
    // The library leaves files open: the working file of every empty sheet,
    // and, when it gives up part-way, the file and its working files, some of
    // them under streams that still hold bytes it meant to write. Its working
    // files are closed after it (their last bytes go into themselves, and they
    // go with them). What it left open on the file is turned to the null
    // device: the file and its disk space are given back, and the numbers stay
    // taken, so the streams' last bytes (flushed at the latest when the program
    // ends) go nowhere instead of into a file opened later under the same
    // number. A whole save keeps nothing open; a refused one no file and no
    // disk space.
    const QByteArray fileSeen = openedFileName(path);
    const std::vector<int> openBefore = descriptorsOn(fileSeen, QByteArray());
    const auto closeLeftOpen = qScopeGuard([&] {
        t_WorkingFiles = nullptr;
        working.closeLeftOpen();
        const std::vector<int> left = descriptorsOn(fileSeen, QByteArray());
        int nothing = -1;
        for (const int fd : left) {
            if (std::find(openBefore.begin(), openBefore.end(), fd) != openBefore.end())
                continue;
            if (nothing < 0)
                nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
            // Without the null device the file is only closed (its number then free).
            if (nothing < 0 || ::dup3(nothing, fd, O_CLOEXEC) < 0)
                ::close(fd);
        }
        if (nothing >= 0)
            ::close(nothing);
    });
    if (constantMemory && !working.Prepare(SheetsCount())) {
        error = WriteErrorText(working.errorNumber);
        return false;
    }
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = namedWorkingFiles ? working.folder.data() : nullptr;
    options.use_zip64 = LXW_TRUE;
    // The library does not check its writes into its working files, nor say
    // when one fails. The system's error number may still tell of one (the
    // library clears it itself at times, so the read-back stays the check).
    errno = 0;
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) {
        error = QStringLiteral("The workbook could not be started.");
        return false;
    }
    std::vector<std::pair<OfficeWorksheet::Format, lxw_format*>> cache;
    OfficeWorksheet::SharedStrings strings;
    bool ok = true;
    for (qint32 i = 1; i <= SheetsCount() && ok; ++i) {
        const OfficeWorksheet* sheet = Sheets(i);
        lxw_worksheet* ws = workbook_add_worksheet(book, sheet->Name().toUtf8().constData());
        if (!ws) {
            // A sheet in constant-memory mode needs a working file of its own.
            error = working.errorNumber != 0
                        ? WriteErrorText(working.errorNumber)
                        : QStringLiteral("The sheet name \"%1\" cannot be written.").arg(sheet->Name());
            ok = false;
            break;
        }
        if (i == m_Active)
            worksheet_activate(ws);
        OfficeWorksheet::Written written;
        ok = sheet->WriteTo(book, ws, cache, error, written, strings);
        content.Notes += written.Notes;
        // The library names the sheets' parts by their order.
        content.Sheets.push_back(ZipSheetContent{"xl/worksheets/sheet" + QByteArray::number(i) + ".xml", written.Rows,
                                                 written.Cells,
                                                 written.Cells ? cellReference(written.LastRow, written.LastColumn)
                                                               : QByteArray()});
    }
    content.StringCells = strings.Cells;
    content.DistinctStrings = quint64(strings.Distinct.size());
    const lxw_error closed = workbook_close(book); // frees the workbook in every case
    int errorNumber = errno;
    // A working file that could not be made is the cause the library did not name.
    if (closed != LXW_NO_ERROR && working.errorNumber != 0)
        errorNumber = working.errorNumber;
    const bool noDescriptor = errorNumber == EMFILE || errorNumber == ENFILE;
    if (ok && (closed != LXW_NO_ERROR || errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG)) {
        // The library names its own step; a full disk, a size limit or the want of
        // descriptors is the cause the user can act on. A write that failed for
        // want of room refuses the file even when the library went on as if it
        // had not.
        if (errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG || noDescriptor) {
            error = WriteErrorText(errorNumber);
        } else {
            error = incompleteFileText(QFileInfo(path).absolutePath());
            if (error == WriteErrorText(0))
                error = QString::fromUtf8(lxw_strerror(closed));
        }
        ok = false;
    }
    return ok;
}


bool OfficeWorkbook::Save(const QString& path, QString& error, bool forceNormalMode) const
{
    error.clear();
    if (m_LimitExceeded) {
        error = QStringLiteral("A cell lies beyond the sheet's limits.");
        return false;
    }
    // A link is followed: the file it points to is the one replaced.
    QFileInfo target(path);
    for (int depth = 0; depth < 128 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    // A file the user may not change stays as it is (the system says why: no
    // permission, a read-only file system).
    if (target.exists() && ::access(QFile::encodeName(target.absoluteFilePath()).constData(), W_OK) != 0) {
        error = qt_error_string(errno);
        return false;
    }
    const QString folderPath = target.absolutePath();
    // What earlier saves here left when they were cut off (never a running
    // save's files) goes first.
    RemoveStaleWorkingFiles(folderPath);
    RemoveStaleSaveCopies(target.absoluteFilePath());
    // The file is written once, into the saver's copy beside the target (which
    // has no name while it is written; the library opens it by the path the
    // saver gives), checked whole, put on the disk, and only then takes the
    // target's name: a failed save leaves the old file as it was and nothing
    // else behind, a killed one at most the saver's copy killed at its rename.
    clsSaveFile saved(target.absoluteFilePath());
    if (!saved.Open()) {
        error = saved.ErrorText();
        return false;
    }
    if (!Save(saved, error, forceNormalMode))
        return false;
    // On the disk, named and renamed over the target, the new name on the disk too.
    if (!saved.Commit()) {
        error = saved.ErrorText();
        return false;
    }
    return true;
}

bool OfficeWorkbook::Save(clsSaveFile& saved, QString& error, bool forceNormalMode) const
{
    error.clear();
    if (m_LimitExceeded) {
        error = QStringLiteral("A cell lies beyond the sheet's limits.");
        return false;
    }
    // A template's workbook is its package with the cells written in, made
    // whole in memory before anything is written.
    QByteArray templateBytes;
    if (m_Template && !m_Template->Write(*this, templateBytes, error))
        return false;
    bool normal = forceNormalMode;
    for (const auto& sheet : m_Sheets)
        normal = normal || sheet->NeedsNormalMode();
    const QString part = saved.WorkingPath();
    if (part.isEmpty()) {
        error = saved.ErrorText().isEmpty() ? WriteErrorText(0) : saved.ErrorText();
        return false;
    }
    const QString folderPath = QFileInfo(saved.TargetPath()).absolutePath();
    ZipPackageContent content;
    if (m_Template) {
        if (!writeAll(part, templateBytes, error))
            return false;
    } else {
        // The library holds a working file per sheet in constant-memory mode
        // besides its passing ones: a save that cannot have them all is refused
        // before it starts (the library does not survive every file it cannot
        // make).
        if (freeDescriptors() < (normal ? 0 : SheetsCount()) + kDescriptorsPerSave) {
            error = WriteErrorText(EMFILE);
            return false;
        }
        // The library's working files lie beside the saver's copy, on the
        // target's own disk (never in a system folder that may be small or
        // full), and, like the copy, have no name (a kill leaves nothing of
        // them). Where the copy has a name (the file system cannot hold an
        // unnamed file), they go to a private folder beside the target
        // (owner-only, locked while used, removed on leaving), named only from
        // their creation to their removal an instant later.
        if (!saved.CopyHasName()) {
            if (!writeFile(part, folderPath, false, !normal, error, content))
                return false;
        } else {
            QTemporaryDir folder(folderPath + QStringLiteral("/.sorvala-xlsx-XXXXXX"));
            if (!folder.isValid()) {
                // Its text is the system's for the failure: a full disk says so as
                // every save does.
                error = folder.errorString();
                for (const int cause : {ENOSPC, EDQUOT, EMFILE, ENFILE})
                    if (error == qt_error_string(cause))
                        error = WriteErrorText(cause);
                return false;
            }
            const WorkingFileLock folderLock(folder.path(), WorkingFileKind::Folder);
            if (!writeFile(part, folder.path(), true, !normal, error, content))
                return false;
        }
    }
    ReachSaveStep(SaveStep::Written, -1);
    // Read back as an office program would read it: every XML part whole,
    // every sheet with the rows and cells given to it, the shared strings, the
    // notes and their shapes as many as were given. A template's workbook
    // is instead the very bytes made in memory (its parts copied from the
    // template are the template's, whatever they hold).
    QString damage;
    bool whole = true;
    errno = 0;
    if (m_Template) {
        QFile written(part);
        whole = written.open(QIODevice::ReadOnly) && written.size() == templateBytes.size()
                && written.readAll() == templateBytes;
        if (!whole)
            damage = QStringLiteral("the file differs from what was written");
    }
    if (!whole || !VerifyZipPackage(part, damage, !m_Template, content)) {
        // A read-back that could not open the file says so, not a full disk.
        error = errno == EMFILE || errno == ENFILE ? WriteErrorText(errno) : incompleteFileText(folderPath, !m_Template);
        DebugLog(QStringLiteral("OfficeWorkbook.Save: ") + part + QStringLiteral(": ") + damage, true);
        return false;
    }
    return true;
}

} // namespace sorvala

// The library's own maker of working files (named, then removed at once).
extern "C" FILE* tmpfileplus(const char* dir, const char* prefix, char** pathname, int keep);

// The library makes its working files through this function, its place for a
// program's own: during a save they are the save's (WorkingFiles above);
// anywhere else they are made the library's own way.
extern "C" FILE* lxw_tmpfile(char* tmpdir)
{
    if (sorvala::t_WorkingFiles)
        return sorvala::t_WorkingFiles->open();
    return tmpfileplus(tmpdir, nullptr, nullptr, 0);
}
