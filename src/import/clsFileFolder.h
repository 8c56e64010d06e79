#pragma once
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace sorvala {

// The listing of one folder: its sub-folders and those of its files whose
// extension is in a filter list ("|TZB|" or "|TZB|TXT|"). Entries come in the
// order the file system gives them, hidden ones included. The listing may
// descend into every sub-folder (never through a symbolic link, though a linked
// folder is recorded) or stop at the first sub-folder it meets.
//
// Each file record has three slots for the caller's own data (Tag, ObjectPtr,
// Str 0 to 9). Times are local, without a zone (held as Qt::UTC), to the second.
// Attributes: 16 for a folder, plus 1 when it is not writable and 2 when its name
// begins with ".". An index outside the listing, or a Str index outside 0 to 9,
// is a programming error and throws std::out_of_range.
//
// A folder that cannot be read (missing, not a folder, no permission, no file
// descriptor left) is never taken for an empty one: the listing fails and says
// which folder and why. Each folder is read once, from the handle it was opened
// by, so a folder moved or removed while it is listed is either listed whole or
// a failure, and a read that fails partway fails the listing.
class clsFileFolder
{
public:
    struct FolderEntry
    {
        QString FullName;
        QString Name;
        QString Path; // files: the listed folder, ending in "/"
        qint32 Attributes = 0;
        QDateTime CreationTime;
        QDateTime LastAccessTime;
        QDateTime LastWriteTime;
        qint64 Size = 0;
        QString Ext; // files: the upper-cased text after the last "." (the whole name without one)
        QString Tag;
        std::shared_ptr<void> ObjectPtr;
        // Str 0 to 9, made on the first write: most listings never use them, and
        // every record is moved as the list grows.
        QList<QString> Str;
    };

    // Calls fn(name, isFolder, isLinked) for every entry of the folder but "."
    // and "..", hidden ones included, in the order the file system gives them.
    // isFolder follows a link (a link to a folder is a folder, a broken link is
    // not); isLinked tells that the entry itself is a symbolic link. Only the
    // directory is read: the type of a link, or of an entry whose type the
    // directory does not give, is the one thing asked of each entry. A missing
    // or unreadable folder calls nothing.
    // A name whose bytes are not text (see IsFileNameText) is not passed: its text
    // names no file. Returns how many such names were passed over.
    // The folder is read once, from the handle it was opened by; a read that
    // fails partway has passed the entries read before it. walk, when given,
    // says whether the folder was read whole and what was passed over.
    struct NameWalk
    {
        // The system's error number when the folder could not be opened or read
        // whole; 0 when every entry was read.
        qint32 errorNumber = 0;
        // The names passed over as not text: files (shown with replacement
        // characters) and how many folders.
        QStringList notTextFiles;
        qint32 notTextFolders = 0;
    };
    static qint32 ForEachName(const QString& folder,
                              const std::function<void(const QString& name, bool isFolder, bool isLinked)>& fn,
                              NameWalk* walk = nullptr);

    // A seam for tests only, null in the program: asked before each read of a
    // folder's entries, with the folder and how many entries were read from it so
    // far; an error number it returns is taken as that read's failure.
    using ReadFaultHook = int (*)(const QString& folder, qint64 entriesRead);
    static void SetReadFaultHook(ReadFaultHook hook);

    static constexpr qint32 kAttributeReadOnly = 1;
    static constexpr qint32 kAttributeHidden = 2;
    static constexpr qint32 kAttributeDirectory = 16;

    // Lists tFolder (cut at a NUL, trimmed, "/" appended). Files are kept only when
    // "|" + their extension + "|" occurs in the upper-cased filter; tSkipFiles keeps
    // none. With tIncludeSubFolders each sub-folder's records follow its own folder
    // record; with tExitAfterFirstFolder a folder's listing stops at its first
    // sub-folder. False when a folder of the listing could not be opened or read
    // (the folder itself or, in the descent, any folder below it): the listing
    // stops there and holds no records, and ErrorNumber and ErrorFolder say why
    // and which. No folder
    // named lists nothing and is no failure.
    bool LoadFolder(const QString& tFolder, const QString& tFilter, bool tSkipFiles = false,
                    bool tIncludeSubFolders = false, bool tExitAfterFirstFolder = false);

    // The system's error number of the last listing's failure; 0 when it listed
    // every folder.
    qint32 ErrorNumber() const { return m_ErrorNumber; }
    // The folder that could not be read, ending in "/"; empty without a failure.
    QString ErrorFolder() const { return m_ErrorFolder; }

    QString Filter() const { return m_Filter; }
    void Filter(const QString& value) { m_Filter = value.toUpper(); }
    // The folder listed, ending in "/".
    QString CurrentFolder() const { return m_CurrentFolder; }
    // The folder above, without a trailing "/"; "/" for the root and for a folder
    // just below it.
    QString ParentFolder() const { return m_ParentFolder; }
    // False only for the root (and before any listing).
    bool HasParentFolder() const { return m_HasParentFolder; }

    qint32 FolderCount() const { return static_cast<qint32>(m_Folders.size()); }
    QString FolderName(qint32 index) const { return FolderAt(index).Name; }
    QString FolderNameFull(qint32 index) const { return FolderAt(index).FullName; }
    qint32 FolderAttributes(qint32 index) const { return FolderAt(index).Attributes; }
    QDateTime FolderCreationTime(qint32 index) const;
    QDateTime FolderLastAccessTime(qint32 index) const;
    QDateTime FolderLastWriteTime(qint32 index) const;

    qint32 FileCount() const { return static_cast<qint32>(m_Files.size()); }
    // Files the filter takes that are left out of the listing because their names
    // are not text (the file system's bytes are not valid UTF-8): such a file
    // cannot be opened by its listed name nor kept in a session.
    qint32 UnlistedFileCount() const { return m_UnlistedFiles; }
    // Sub-folders left out of the listing, and never entered, because their names
    // are not text: nothing in them can be opened by a listed name.
    qint32 UnlistedFolderCount() const { return m_UnlistedFolders; }
    QString FileNameFull(qint32 index) const { return FileAt(index).FullName; }
    QString FileName(qint32 index) const { return FileAt(index).Name; }
    QString FileExt(qint32 index) const { return FileAt(index).Ext; }
    QString FilePath(qint32 index) const { return FileAt(index).Path; }
    qint32 FileAttributes(qint32 index) const { return FileAt(index).Attributes; }
    qint64 FileSize(qint32 index) const { return FileAt(index).Size; }
    // The size / 1024, not rounded.
    float FileSizeKB(qint32 index) const;
    QDateTime FileCreationTime(qint32 index) const;
    QDateTime FileLastAccessTime(qint32 index) const;
    QDateTime FileLastWriteTime(qint32 index) const;

    // The caller's data on a file record; it belongs to this listing only.
    QString Tag(qint32 index) const { return FileAt(index).Tag; }
    void Tag(qint32 index, const QString& value) { FileAt(index).Tag = value; }
    std::shared_ptr<void> ObjectPtr(qint32 index) const { return FileAt(index).ObjectPtr; }
    void ObjectPtr(qint32 index, std::shared_ptr<void> value) { FileAt(index).ObjectPtr = std::move(value); }
    QString Str(qint32 index, qint32 tStrIndex) const;
    void Str(qint32 index, qint32 tStrIndex, const QString& value);

    // Sorts folders by 0 name, 1 creation, 2 last access, 3 last write time; 4 and
    // 5 by name ascending whatever tReverse; any other code changes nothing.
    void SortFolders(qint32 tSortMode, bool tReverse);
    // Sorts files by 0 name, 1 and 6 creation time, 2 last access, 3 last write
    // time, 4 extension, 5 size, 7 to 15 the caller's text Str(code - 6); any
    // other code changes nothing. Texts compare without regard to case, times to
    // the second; equal keys keep their listing order in both directions.
    void SortFiles(qint32 tSortMode, bool tReverse);

private:
    class Reader;
    bool ListFolder(Reader& reader, const QString& path, bool skipFiles, bool includeSubFolders,
                    bool exitAfterFirstFolder);
    const FolderEntry& FolderAt(qint32 index) const;
    const FolderEntry& FileAt(qint32 index) const;
    FolderEntry& FileAt(qint32 index);

    QString m_Filter;
    QString m_CurrentFolder;
    QString m_ParentFolder;
    bool m_HasParentFolder = false;
    // Records stay where they were made as the listing grows (no moves).
    std::deque<FolderEntry> m_Folders;
    std::deque<FolderEntry> m_Files;
    qint32 m_UnlistedFiles = 0;
    qint32 m_UnlistedFolders = 0;
    qint32 m_ErrorNumber = 0;
    QString m_ErrorFolder;
};

} // namespace sorvala
