#pragma once
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace sorvala {

class OfficeTemplatePackage;
class OfficeWorksheet;
class clsSaveFile;
struct ZipPackageContent;

// The in-process workbook that every export fills in place of a running
// spreadsheet program: ordered worksheets with an active one, a colour palette,
// and a save to a real .xlsx file. Sheets count from 1.
class OfficeWorkbook {
public:
    // A new workbook holds "Sheet1" to "Sheet<sheetCount>", the first active.
    explicit OfficeWorkbook(qint32 sheetCount = 3);
    // A new workbook from a template: one sheet per template sheet, named as
    // it is; it saves through the template's package.
    explicit OfficeWorkbook(std::shared_ptr<const OfficeTemplatePackage> package);
    // The template the workbook was made from; null for a plain workbook.
    const std::shared_ptr<const OfficeTemplatePackage>& Template() const { return m_Template; }
    ~OfficeWorkbook();
    OfficeWorkbook(const OfficeWorkbook&) = delete;
    OfficeWorkbook& operator=(const OfficeWorkbook&) = delete;

    qint32 SheetsCount() const { return static_cast<qint32>(m_Sheets.size()); }
    // Null outside 1..SheetsCount.
    OfficeWorksheet* Sheets(qint32 index) const;
    OfficeWorksheet* ActiveSheet() const;
    qint32 ActiveSheetIndex() const { return m_Active; }
    void Activate(qint32 index);
    // A new sheet in front of the active one, which it becomes.
    OfficeWorksheet* AddSheet();
    // False for the last remaining sheet or an index outside the list.
    bool DeleteSheet(qint32 index);
    // The sheet of that name (ignoring case), or null.
    OfficeWorksheet* SheetNamed(const QString& name) const;

    // The palette entry 1..56 as 0xRRGGBB; -1 outside the palette.
    qint32 Colors(qint32 index) const;
    void Colors(qint32 index, qint32 rgb);

    // Accepted without effect: nothing is drawn while the model is filled.
    void ScreenUpdating(bool) {}

    // True once a write went beyond the sheet's limits; nothing is saved then.
    bool LimitExceeded() const { return m_LimitExceeded; }
    void MarkLimitExceeded() { m_LimitExceeded = true; }

    // Sequence of format records, shared by the sheets.
    quint64 NextSequence() { return ++m_Sequence; }

    // Writes the workbook to path as .xlsx; the file appears only when whole.
    // Constant-memory writing is used unless a sheet needs what that mode
    // cannot write, or forceNormalMode asks for the ordinary mode.
    bool Save(const QString& path, QString& error, bool forceNormalMode = false) const;
    // The same written into the saver's open copy (a file whose name the caller
    // commits, such as an export): the copy is whole and checked when this
    // returns true; nothing is committed here.
    bool Save(clsSaveFile& file, QString& error, bool forceNormalMode = false) const;

private:
    // Writes through the library into the file at path, its working files in
    // workingFolder: unnamed there, or (namedWorkingFiles) named there until
    // they are open.
    bool writeFile(const QString& path, const QString& workingFolder, bool namedWorkingFiles, bool constantMemory,
                   QString& error, ZipPackageContent& content) const;

    std::vector<std::unique_ptr<OfficeWorksheet>> m_Sheets;
    qint32 m_Active = 1;
    std::array<qint32, 56> m_Palette;
    bool m_LimitExceeded = false;
    quint64 m_Sequence = 0;
    qint32 m_NextSheetNumber = 1;
    std::shared_ptr<const OfficeTemplatePackage> m_Template;
};

} // namespace sorvala
