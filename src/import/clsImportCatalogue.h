#pragma once
#include <QByteArray>
#include <QString>

#include "import/clsFileFolder.h"

#include <deque>
#include <functional>
#include <memory>

namespace sorvala {

class clsDataFile;
class clsDataFileList;
class clsSaveFile;

// The in-house catalogue: one CSV line per data file of a folder, or of a
// folder and every folder below it (a linked folder is never entered). Each
// header is read into the given list (header only, not kept, an entry already
// there reused). A file whose header cannot be read gets a two-field line with
// the reader's reason, and the run goes on.
//
// Every field of a data line is quoted, an inner quote doubled; a text field
// that begins with "=", "+", "-" or "@" gets a leading apostrophe, so a
// spreadsheet never takes it for a formula. Numbers carry the user's decimal
// separator, dates the general date-and-time text. Lines end in CR LF.
//
// The file is written whole through clsSaveFile: a run that fails leaves the
// previous catalogue as it was. Every folder is listed before a line is
// written: a folder that cannot be read (with sub-folders, any one below it)
// refuses the catalogue, saying which and why, and is never taken for an empty
// one. Messages go through the message box service, the finished file opens
// with the desktop's program for it.
class clsImportCatalogue
{
public:
    explicit clsImportCatalogue(std::shared_ptr<clsDataFileList> dataFiles);

    // The file name in the documents folder.
    static QString FileName() { return QStringLiteral("SVv4_Catalogue.csv"); }
    static QString HeaderLine();
    // One quoted field: formulaGuard adds the apostrophe before a leading
    // "=", "+", "-" or "@".
    static QString QuoteField(const QString& value, bool formulaGuard);
    static QString DataLine(const clsDataFile& file);
    static QString FailedLine(const QString& path, const QString& error);

    // Writes the catalogue of the folder to targetPath, shows the closing
    // message and opens the file. False when it could not be opened, a folder
    // could not be read or a write failed (its message shown, the previous
    // file kept).
    bool CatalogueFolder(const QString& targetPath, const QString& folder, bool includeSubFolders);

    // Shown before each folder's files: "<folder> (Adding <n> files)".
    void SetStatusSink(std::function<void(const QString&)> sink) { m_Status = std::move(sink); }
    // Files catalogued in the last run.
    qint32 Count() const { return m_Count; }

private:
    struct ListedFolder
    {
        QString shown; // as the status names it
        clsFileFolder listing;
    };
    // Lists the folder and, with includeSubFolders, every folder below it that
    // is not a link, into folders; false at the first one that cannot be read
    // (the last of folders, its listing saying why).
    bool ListFolders(const QString& folder, bool includeSubFolders, std::deque<ListedFolder>& folders);
    bool CatalogueFolders(const std::deque<ListedFolder>& folders);
    bool CatalogueFile(const QString& path);
    bool WriteLine(const QString& line);

    std::shared_ptr<clsDataFileList> m_DataFiles;
    std::function<void(const QString&)> m_Status;
    clsSaveFile* m_File = nullptr; // the run's file, while it runs
    qint32 m_Count = 0;
};

} // namespace sorvala
