#pragma once
// Catches the workbooks that exports save and open: the spreadsheet program
// counts as detected, the exports folder starts and ends empty, every workbook
// made is kept (to read the model back without a file), and every opened file
// is recorded (and read back with openpyxl on request).
#include "OfficeTestSupport.h"
#include "output/OfficeSpreadsheet.h"
#include "output/OfficeWorkbook.h"
#include "output/modExportFiles.h"
#include "platform/modDialogServices.h"
#include "support/ScopedOfficeDetection.h"
#include "support/TestResponders.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>
#include <vector>

namespace sorvala::test {

class ExportOpenRecorder : public IDesktopService {
public:
    bool OpenWithDefaultProgram(const QString& pathOrUrl) override
    {
        Opened.append(pathOrUrl);
        return true;
    }
    QStringList Opened;
};

class ScopedExportCapture {
public:
    ScopedExportCapture() : m_Detection(false, true), m_Opener(std::make_shared<ExportOpenRecorder>())
    {
        clearFolder();
        SetDesktopService(m_Opener);
        made().clear();
        SetSpreadsheetWorkbookMaker(&keepingMaker);
    }
    ~ScopedExportCapture()
    {
        SetSpreadsheetWorkbookMaker(&MakeOfficeSpreadsheetWorkbook);
        made().clear();
        SetDesktopService(std::make_shared<DesktopResponder>());
        QFile::setPermissions(ExportFolderPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        clearFolder();
    }
    ScopedExportCapture(const ScopedExportCapture&) = delete;
    ScopedExportCapture& operator=(const ScopedExportCapture&) = delete;

    // The workbooks the exports made, in order.
    const std::vector<std::shared_ptr<OfficeWorkbook>>& Books() const { return made(); }
    const QStringList& Opened() const { return m_Opener->Opened; }
    QStringList SavedFiles() const
    {
        return QDir(ExportFolderPath()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // The facts of the last opened workbook; empty when none was opened.
    QMap<QString, QString> LastFacts() const
    {
        return m_Opener->Opened.isEmpty() ? QMap<QString, QString>() : ReadWorkbookFacts(m_Opener->Opened.last());
    }

private:
    static std::vector<std::shared_ptr<OfficeWorkbook>>& made()
    {
        static std::vector<std::shared_ptr<OfficeWorkbook>> books;
        return books;
    }
    static std::unique_ptr<ISpreadsheetWorkbook> keepingMaker()
    {
        std::unique_ptr<ISpreadsheetWorkbook> book = MakeOfficeSpreadsheetWorkbook();
        if (book)
            made().push_back(static_cast<OfficeSpreadsheetWorkbook&>(*book).Book());
        return book;
    }
    static void clearFolder()
    {
        QDir(ExportFolderPath()).removeRecursively();
        QFile::remove(ExportFolderPath());
    }
    ScopedOfficeDetection m_Detection;
    std::shared_ptr<ExportOpenRecorder> m_Opener;
};

} // namespace sorvala::test
