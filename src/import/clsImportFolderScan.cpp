/*
 * Lists one folder's .tzb files and turns them into entries in time-limited slices. List fills the
 * scan's own listing and resets the cursor. NextSlice, or ReadEntry for a single position, then
 * builds Entry values, reading headers into the shared list only when readHeaders was asked for
 * and a list was given.
 */
#include "import/clsImportFolderScan.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "import/clsFileFolder.h"

#include <QElapsedTimer>

namespace sorvala {

clsImportFolderScan::clsImportFolderScan(quint64 generation, const QString& folder, bool readHeaders,
                                         std::shared_ptr<clsDataFileList> headers)
    : m_Generation(generation), m_Folder(folder), m_ReadHeaders(readHeaders), m_Headers(std::move(headers)),
      m_Listing(std::make_unique<clsFileFolder>())
{
    // Without a list there is nowhere to read headers into, so header reading is turned off rather
    // than dereferencing null later.
    if (!m_Headers)
        m_ReadHeaders = false;
}

clsImportFolderScan::~clsImportFolderScan() = default;

QString clsImportFolderScan::FolderWithSlash() const
{
    QString folder = m_Folder;
    // Strips repeated trailing slashes but keeps a lone one: "/data//" gives "/data/", and "/"
    // stays "/".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool clsImportFolderScan::List()
{
    const bool listed = m_Listing->LoadFolder(m_Folder, QStringLiteral("|tzb|"), false, false, false);
    // The scan is marked as listed even on failure, so Finished becomes true at once; every call
    // to List restarts the cursor at 0.
    m_Listed = true;
    m_Next = 0;
    return listed;
}

qint32 clsImportFolderScan::FileCount() const { return m_Listed ? m_Listing->FileCount() : 0; }

clsImportFolderScan::Entry clsImportFolderScan::ReadEntry(qint32 index)
{
    Entry entry;
    entry.index = index;
    entry.path = m_Listing->FileNameFull(index);
    entry.name = m_Listing->FileName(index);
    entry.size = m_Listing->FileSize(index);
    entry.created = m_Listing->FileCreationTime(index);
    if (!entry.created.isValid())
        entry.created = m_Listing->FileLastWriteTime(index);
    if (m_ReadHeaders) {
        entry.headerRead = true;
        QString error;
        std::shared_ptr<clsDataFile> file;
        entry.readable = m_Headers->ImportFile(entry.path, true, error, file, true, true) && file;
        if (entry.readable) {
            entry.file = file;
            m_Listing->ObjectPtr(index, file);
        } else {
            entry.error = error;
        }
    }
    return entry;
}

std::vector<clsImportFolderScan::Entry> clsImportFolderScan::NextSlice(qint64 budgetMs)
{
    std::vector<Entry> entries;
    QElapsedTimer clock;
    clock.start();
    const qint32 count = FileCount();
    while (m_Next < count) {
        entries.push_back(ReadEntry(m_Next));
        ++m_Next;
        // The clock is checked after each entry, so a budget of 0 still reads one file, and a slow
        // header can overrun the budget by one read.
        if (clock.elapsed() >= budgetMs)
            break;
    }
    return entries;
}

} // namespace sorvala
