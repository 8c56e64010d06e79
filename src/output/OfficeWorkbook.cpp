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
#include <locale.h>
#include <sys/resource.h>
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

// The descriptors open now on the file at file or on anything inside folder
// (names as the system gives them, a removed file's too).
std::vector<int> descriptorsOn(const QByteArray& file, const QByteArray& folder)
{
    std::vector<int> found;
    if (file.isEmpty() || folder.isEmpty())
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
        if (name == file || name.startsWith(inFolder))
            found.push_back(fd);
    }
    ::closedir(fds);
    return found;
}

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

bool OfficeWorkbook::writeFile(const QString& path, const QString& tempFolder, bool constantMemory, QString& error,
                               ZipPackageContent& content) const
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
    QByteArray temp = QFile::encodeName(tempFolder);
    // The library leaves files open when it gives up part-way (the file and
    // its working files), some of them under streams that still hold bytes it
    // meant to write. What it opened there is turned to the null device after
    // it: the files and their disk space are given back, and the numbers stay
    // taken, so the streams' last bytes (flushed at the latest when the program
    // ends) go nowhere instead of into a file opened later under the same
    // number. A refused save keeps no file open and no disk space.
    const QByteArray fileSeen = openedFileName(path);
    const QByteArray folderSeen = QFile::encodeName(QFileInfo(tempFolder).canonicalFilePath());
    const std::vector<int> openBefore = descriptorsOn(fileSeen, folderSeen);
    const auto closeLeftOpen = qScopeGuard([&] {
        const std::vector<int> left = descriptorsOn(fileSeen, folderSeen);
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
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = temp.data();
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
            error = QStringLiteral("The sheet name \"%1\" cannot be written.").arg(sheet->Name());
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
    const int errorNumber = errno;
    if (ok && (closed != LXW_NO_ERROR || errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG)) {
        // The library names its own step; a full disk or a size limit is the cause
        // the user can act on. A write that failed for want of room refuses the
        // file even when the library went on as if it had not.
        if (errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG) {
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
    // A template's workbook is its package with the cells written in, made
    // whole in memory before anything is written.
    QByteArray templateBytes;
    if (m_Template && !m_Template->Write(*this, templateBytes, error))
        return false;
    bool normal = forceNormalMode;
    for (const auto& sheet : m_Sheets)
        normal = normal || sheet->NeedsNormalMode();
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
    const QString part = saved.WorkingPath();
    ZipPackageContent content;
    if (m_Template) {
        if (!writeAll(part, templateBytes, error))
            return false;
    } else {
        // The library's working files go to a private folder beside the target
        // (owner-only, locked while used, removed on leaving): on the target's
        // own disk, never in a system folder that may be small or full.
        QTemporaryDir folder(folderPath + QStringLiteral("/.sorvala-xlsx-XXXXXX"));
        if (!folder.isValid()) {
            // Its text is the system's for the failure: a full disk says so as
            // every save does.
            error = folder.errorString();
            for (const int full : {ENOSPC, EDQUOT})
                if (error == qt_error_string(full))
                    error = WriteErrorText(full);
            return false;
        }
        const WorkingFileLock folderLock(folder.path());
        if (!writeFile(part, folder.path(), !normal, error, content))
            return false;
    }
    ReachSaveStep(SaveStep::Written, -1);
    // Read back as an office program would read it: every XML part whole,
    // every sheet with the rows and cells given to it, the shared strings, the
    // notes and their shapes as many as were given. A template's workbook
    // is instead the very bytes made in memory (its parts copied from the
    // template are the template's, whatever they hold).
    QString damage;
    bool whole = true;
    if (m_Template) {
        QFile written(part);
        whole = written.open(QIODevice::ReadOnly) && written.size() == templateBytes.size()
                && written.readAll() == templateBytes;
        if (!whole)
            damage = QStringLiteral("the file differs from what was written");
    }
    if (!whole || !VerifyZipPackage(part, damage, !m_Template, content)) {
        error = incompleteFileText(folderPath, !m_Template);
        DebugLog(QStringLiteral("OfficeWorkbook.Save: ") + part + QStringLiteral(": ") + damage, true);
        return false;
    }
    // On the disk, named and renamed over the target, the new name on the disk too.
    if (!saved.Commit()) {
        error = saved.ErrorText();
        return false;
    }
    return true;
}

} // namespace sorvala
