#pragma once
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace sorvala {

class clsDataFile;
class clsDataFileList;
class clsFileFolder;

// One folder scan of the import dialog, worked in slices from the event loop:
// List reads the folder's data files (".tzb", no sub-folders) into a listing of
// the scan's own, and each NextSlice reads the headers of the next files until
// its time is spent. A scan is numbered by the generation it was started in; the
// dialog drops a scan whose number is no longer the newest, so an older scan
// never writes into the rows of a newer one, even for the same folder.
//
// With readHeaders the headers go into the given list (header only, kept in it,
// a file already in it reused), so a folder visited again opens no readable file
// a second time. Without it no file is opened.
class clsImportFolderScan
{
public:
    struct Entry
    {
        qint32 index = 0;      // 0-based position in the listing
        QString path;          // full path
        QString name;          // name with its extension
        qint64 size = 0;       // bytes
        QDateTime created;     // creation time (the last write where none is kept)
        bool headerRead = false; // a header was asked for
        bool readable = false;   // ... and it was read
        std::shared_ptr<clsDataFile> file;
        QString error;           // the reader's chained text when unreadable
    };

    clsImportFolderScan(quint64 generation, const QString& folder, bool readHeaders,
                        std::shared_ptr<clsDataFileList> headers);
    ~clsImportFolderScan();

    quint64 Generation() const { return m_Generation; }
    // The folder as given, and with one trailing "/".
    QString Folder() const { return m_Folder; }
    QString FolderWithSlash() const;

    // Lists the folder; the scan's own listing, kept until the scan goes. False
    // when the folder cannot be read (the listing's ErrorNumber says why): it
    // then lists nothing.
    bool List();
    const clsFileFolder& Listing() const { return *m_Listing; }
    qint32 FileCount() const;
    qint32 Done() const { return m_Next; }
    bool Finished() const { return m_Listed && m_Next >= FileCount(); }

    // Reads entries from the next one on until budgetMs milliseconds have passed
    // (always at least one while files remain) and returns them in listing order.
    std::vector<Entry> NextSlice(qint64 budgetMs);
    // The entry of one file without a slice (reads its header as NextSlice would).
    Entry ReadEntry(qint32 index);

private:
    quint64 m_Generation;
    QString m_Folder;
    bool m_ReadHeaders;
    std::shared_ptr<clsDataFileList> m_Headers;
    std::unique_ptr<clsFileFolder> m_Listing;
    bool m_Listed = false;
    qint32 m_Next = 0;
};

} // namespace sorvala
