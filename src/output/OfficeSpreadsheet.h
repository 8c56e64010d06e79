/*
 * Declares the model-backed implementation of the spreadsheet interface. The sheet adapter holds a
 * reference to one OfficeWorksheet. The workbook adapter shares the OfficeWorkbook and owns the
 * sheet adapters it has handed out.
 */
#pragma once
#include "platform/ISpreadsheet.h"

#include <map>
#include <memory>

namespace sorvala {

class OfficeWorkbook;
class OfficeWorksheet;

// A worksheet of the workbook model as the exports of the rooms below fill it.
class OfficeSpreadsheetSheet : public ISpreadsheetSheet {
public:
    // The adapter keeps a reference, so it must not outlive the worksheet; the workbook adapter
    // erases it when that sheet is deleted through DeleteSheet.
    explicit OfficeSpreadsheetSheet(OfficeWorksheet& sheet) : m_Sheet(sheet) {}

    OfficeWorksheet& Sheet() const { return m_Sheet; }

    QString Name() const override;
    bool SetName(const QString& name) override;
    void WriteText(qint32 row, qint32 column, const QString& text, bool bold, const QString& numberFormat,
                   qint32 fontColorIndex, qint32 interiorColorIndex, bool borders) override;
    void WriteNumber(qint32 row, qint32 column, double value, const QString& numberFormat) override;
    void WriteDateTime(qint32 row, qint32 column, const QDateTime& value, const QString& numberFormat) override;
    void WriteBlock(qint32 row, qint32 column, SpreadsheetBlock block, const QString& numberFormat) override;
    void ColumnWidth(qint32 col1, qint32 col2, double width) override;
    void AutoFitColumns(qint32 col1, qint32 col2) override;
    void HorizontalAlignment(qint32 row1, qint32 col1, qint32 row2, qint32 col2, qint32 value) override;
    void VerticalAlignment(qint32 row1, qint32 col1, qint32 row2, qint32 col2, qint32 value) override;
    void WrapText(qint32 row1, qint32 col1, qint32 row2, qint32 col2, bool wrap) override;
    void Merge(qint32 row1, qint32 col1, qint32 row2, qint32 col2) override;
    void Border(qint32 row1, qint32 col1, qint32 row2, qint32 col2, qint32 index, qint32 lineStyle, qint32 weight,
                qint32 colorIndex) override;
    void AddComment(qint32 row, qint32 column, const QString& text, bool visible) override;
    void AddHyperlink(qint32 row, qint32 column, const QString& subAddress, const QString& screenTip) override;

private:
    OfficeWorksheet& m_Sheet;
};

// The workbook model as a workbook export; Show saves it through ShowWorkbook.
class OfficeSpreadsheetWorkbook : public ISpreadsheetWorkbook {
public:
    explicit OfficeSpreadsheetWorkbook(std::shared_ptr<OfficeWorkbook> book);
    ~OfficeSpreadsheetWorkbook() override;

    const std::shared_ptr<OfficeWorkbook>& Book() const { return m_Book; }

    qint32 SheetsCount() const override;
    ISpreadsheetSheet* Sheets(qint32 index) override;
    ISpreadsheetSheet* AddSheet() override;
    bool DeleteSheet(qint32 index) override;
    bool MakeValidSheetName(const QString& name, QString& validName) const override;
    bool Show(bool normalMode) override;

private:
    // Returns the cached adapter for a worksheet, making it on first use; null for a null
    // worksheet.
    ISpreadsheetSheet* wrap(OfficeWorksheet* sheet);

    std::shared_ptr<OfficeWorkbook> m_Book;
    // Adapters keyed by worksheet address. Each is held by unique_ptr, so the pointers handed out
    // stay valid while the map grows, until their sheet is deleted or this workbook is destroyed.
    std::map<const OfficeWorksheet*, std::unique_ptr<OfficeSpreadsheetSheet>> m_Sheets;
};

// A new workbook of the model with the progress window showing, as
// CreateSpreadsheetWorkbook makes it; null, with the message, when none can be
// made.
std::unique_ptr<ISpreadsheetWorkbook> MakeOfficeSpreadsheetWorkbook();

} // namespace sorvala
