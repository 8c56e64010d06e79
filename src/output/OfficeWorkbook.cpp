#include "output/OfficeWorkbook.h"

#include "output/OfficeTemplatePackage.h"

#include "foundation/MlStringModule.h"
#include "output/OfficeWorksheet.h"
#include "output/modExportFiles.h"
#include "output/modZipParts.h"
#include "foundation/modFiles.h"
#include "platform/modBrintelDebugLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cerrno>
#include <clocale>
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

QString writeErrorText(int errorNumber)
{
    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
        return GetLangString(5060, "The disk is full.");
    if (errorNumber == EFBIG)
        return GetLangString(5061, "The file would exceed the file-size limit.");
    if (errorNumber != 0)
        return qt_error_string(errorNumber);
    return GetLangString(5062, "The file could not be written completely.");
}

// Why a file written in folder came out incomplete when no call said so: a
// full disk or a file-size limit, else that it is incomplete.
QString incompleteFileText(const QString& folder)
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 && fs.f_bavail < 64)
        return writeErrorText(ENOSPC);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return writeErrorText(EFBIG);
    return writeErrorText(0);
}

// The bytes as the whole contents of the (empty) file at path, every write checked.
bool writeAll(const QString& path, const QByteArray& bytes, QString& error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        error = writeErrorText(errno);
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
            error = writeErrorText(errorNumber);
            return false;
        }
        done += n;
    }
    if (::close(fd) != 0) {
        error = writeErrorText(errno);
        return false;
    }
    return true;
}

} // namespace

bool OfficeWorkbook::writeFile(const QString& path, const QString& tempFolder, bool constantMemory, QString& error) const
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
    const QByteArray file = QFile::encodeName(path);
    QByteArray temp = QFile::encodeName(tempFolder);
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = temp.data();
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) {
        error = QStringLiteral("The workbook could not be started.");
        return false;
    }
    std::vector<std::pair<OfficeWorksheet::Format, lxw_format*>> cache;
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
        ok = sheet->WriteTo(book, ws, cache, error);
    }
    errno = 0;
    const lxw_error closed = workbook_close(book); // frees the workbook in every case
    if (ok && closed != LXW_NO_ERROR) {
        // The library names its own step; a full disk or a size limit is the cause
        // the user can act on.
        const int errorNumber = errno;
        if (errorNumber == ENOSPC || errorNumber == EDQUOT || errorNumber == EFBIG) {
            error = writeErrorText(errorNumber);
        } else {
            error = incompleteFileText(QFileInfo(path).absolutePath());
            if (error == writeErrorText(0))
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
    // The file is written once, under a hidden name beside the target, checked
    // whole, put on the disk, and only then takes the target's name: a failed
    // save leaves the old file as it was and nothing else behind.
    QString part;
    if (!CreateHiddenPartFile(folderPath, part, error))
        return false;
    const QByteArray partName = QFile::encodeName(part);
    bool placed = false;
    const auto removePart = qScopeGuard([&] {
        if (!placed)
            ::unlink(partName.constData());
    });
    const WorkingFileLock partLock(part);
    if (target.exists())
        QFile::setPermissions(part, target.permissions());
    if (m_Template) {
        if (!writeAll(part, templateBytes, error))
            return false;
    } else {
        // The library's working files go to a private folder beside the target
        // (owner-only, locked while used, removed on leaving): on the target's
        // own disk, never in a system folder that may be small or full.
        QTemporaryDir folder(folderPath + QStringLiteral("/.sorvala-xlsx-XXXXXX"));
        if (!folder.isValid()) {
            error = folder.errorString();
            return false;
        }
        const WorkingFileLock folderLock(folder.path());
        if (!writeFile(part, folder.path(), !normal, error))
            return false;
    }
    // Read back as an office program would read it. A template's workbook is
    // also the very bytes made in memory (its parts copied from the template
    // are the template's, whatever follows their root elements).
    QString damage;
    bool whole = true;
    if (m_Template) {
        QFile written(part);
        whole = written.open(QIODevice::ReadOnly) && written.size() == templateBytes.size()
                && written.readAll() == templateBytes;
        if (!whole)
            damage = QStringLiteral("the file differs from what was written");
    }
    if (!whole || !VerifyZipPackage(part, damage, !m_Template)) {
        error = incompleteFileText(folderPath);
        DebugLog(QStringLiteral("OfficeWorkbook.Save: ") + part + QStringLiteral(": ") + damage, true);
        return false;
    }
    // On the disk before it takes the name.
    const int fd = ::open(partName.constData(), O_RDONLY | O_CLOEXEC);
    // (A file system that cannot sync says EINVAL: nothing to wait for there.)
    if (fd < 0 || (::fsync(fd) != 0 && errno != EINVAL)) {
        error = writeErrorText(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    if (::rename(partName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        error = qt_error_string(errno);
        return false;
    }
    placed = true;
    // The new name on the disk too.
    const int dirFd = ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace sorvala
