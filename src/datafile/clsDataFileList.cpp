/*
 * Holds the data files of a session in a keyed collection, imports them singly or from a list of
 * paths, and saves and reloads that list inside the session XML. ImportFileList and ImportFile
 * both pass through ImportOneFile, which refuses or reuses files whose path is already listed,
 * opens the file once, runs the file's own import and relays its progress as DataFileImportStatus
 * signals, with m_Importing blocking a nested import. Two caches, by path and by UID, hold weak
 * references to the listed files. They are updated on add and remove while they match the
 * collection's revision, and otherwise rebuilt at their next lookup. Between SessionLoad_Begin and
 * SessionLoad_End, XML_Load also records which loaded file each saved number names.
 */
#include "datafile/clsDataFileList.h"

#include "settings/ISessionServices.h"
#include "settings/clsMRUList.h"
#include "settings/modGlobals.h"
#include "datafile/clsDataFile.h"
#include "foundation/MlStringModule.h"
#include "foundation/modTextLookups.h"
#include "foundation/clsStringList.h"
#include "foundation/modFileNames.h"
#include "foundation/modFiles.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextOrder.h"
#include "foundation/modXML.h"
#include "platform/modBrintelDebugLogger.h"
#include "platform/modPendingMessages.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>

namespace sorvala {

clsDataFileList::clsDataFileList(QObject* parent)
    : QObject(parent)
{
}

clsDataFileList::~clsDataFileList() = default;

void clsDataFileList::ImportErrorsClear()
{
    // The error count and the CRLF-separated error text are reset together. The count also numbers
    // the entries of the text.
    m_ImportErrorsCount = 0;
    m_ImportErrorsList.clear();
}

qint32 clsDataFileList::ImportFileList(const std::shared_ptr<clsStringList>& fileList, bool headerOnly,
                                       KeyedCollection<clsDataFile>& added, bool addToList)
{
    // The caller's collection is emptied even when the method returns at once.
    added.Clear();
    if (!fileList)
        return 0;
    // Pending messages run during the import; a second import of this list that
    // they might start must not begin while the first is under way.
    ReentryGuard guard(m_Importing);
    // A nested call returns 0 and emits no status at all.
    if (!guard.Entered())
        return 0;

    // The walk goes backwards so that removing an entry does not shift any index not yet visited.
    // Paths already in this list are removed from the caller's list itself.
    for (qint32 i = fileList->count() - 1; i >= 0; --i) {
        if (FilePresent(fileList->ValStr(i)))
            fileList->RemoveIndex(i);
    }
    const qint32 n = fileList->count();
    qint32 imported = 0;
    if (n > 0) {
        const QString text = n == 1 ? GetLangString(2108, QStringLiteral("Importing 1 file"))
                                    : ReplacePlaceholders(GetLangString(2109, QStringLiteral("Importing [1] files")),
                                                          {QString::number(n)});
        // Status 0 announces the count, 1 each path, 4 a file already present, 6 a failure with
        // its reason, and 5 the final error summary.
        emit DataFileImportStatus(0, text, n, fileList);
        ImportErrorsClear();
        for (qint32 i = 0; i < n; ++i) {
            const auto item = fileList->StrListItem(i);
            const QString path = item->Value();
            emit DataFileImportStatus(1, path, i, nullptr);
            // This catches a path listed twice once its first copy has been added. That happens
            // only when addToList is true.
            if (FilePresent(path)) {
                emit DataFileImportStatus(4, GetLangString(2110, QStringLiteral("File already imported")),
                                          fileList->count(), fileList);
                continue;
            }
            QString errText;
            std::shared_ptr<clsDataFile> file;
            // The list is not filled here but by AddDataFile_Key, so files imported this way are
            // keyed by UID.
            const bool ok = ImportOneFile(path, headerOnly, errText, file, false, true);
            if (ok) {
                if (addToList)
                    AddDataFile_Key(file);
                // A selected item's ValID becomes the file's number. Any other item gets -1 and is
                // numbered by RecalculateDataFileIndexes once all are in.
                file->Index(item->Selected() ? static_cast<float>(item->ValID()) : -1.0F);
                added.Add(file);
                ++imported;
                if (item->StrList())
                    file->UserVariable_StrList(item->StrList());
            } else {
                ++m_ImportErrorsCount;
                // The entries read like "1) reason", "2) reason", each ending with CRLF.
                m_ImportErrorsList += QString::number(m_ImportErrorsCount) + QStringLiteral(") ") + errText
                                      + QStringLiteral("\r\n");
                // Why this file failed, for its row of the progress window.
                emit DataFileImportStatus(6, errText, i, nullptr);
            }
            LetPendingMessagesRun();
        }
    }
    // The numbering and the summary status run even when nothing was imported.
    RecalculateDataFileIndexes();
    emit DataFileImportStatus(5, m_ImportErrorsList, m_ImportErrorsCount, nullptr);
    return imported;
}

bool clsDataFileList::ImportFile(const QString& fileName, bool headerOnly, QString& errText,
                                 std::shared_ptr<clsDataFile>& dataFile, bool addToList, bool acceptExisting)
{
    ReentryGuard guard(m_Importing);
    if (!guard.Entered()) {
        // Unlike ImportFileList, a blocked call reports its reason and clears the file handed
        // back.
        errText = GetLangString(5044, QStringLiteral("An import is already under way"));
        dataFile.reset();
        return false;
    }
    return ImportOneFile(fileName, headerOnly, errText, dataFile, addToList, acceptExisting);
}

bool clsDataFileList::ImportOneFile(const QString& fileName, bool headerOnly, QString& errText,
                                    std::shared_ptr<clsDataFile>& dataFile, bool addToList, bool acceptExisting)
{
    std::shared_ptr<clsDataFile> existing;
    // With acceptExisting the already-listed object is returned as a success. Nothing is opened,
    // and the session is marked dirty unless only a header was asked for.
    if (FilePresent(fileName, existing)) {
        if (!acceptExisting) {
            const QString already = GetLangString(2110, QStringLiteral("File already imported"));
            errText = already + QStringLiteral(": ") + fileName;
            emit DataFileImportStatus(4, already, 0, nullptr);
            dataFile.reset();
            return false;
        }
        dataFile = existing;
        if (!headerOnly)
            Services().Session_Dirty(true);
        return true;
    }

    // One open, and every check on what it opened: a name checked before its
    // open may meanwhile name something else (a pipe would hold the open for
    // ever). A header takes only the front of the file: without a buffer nothing
    // past it is read.
    QFile file;
    FileOpenFault fault;
    if (!OpenRegularFile(file, fileName, fault, headerOnly)) {
        const QString openText = GetLangString(2114, QStringLiteral("Unable to open file")) + QStringLiteral(" -> ");
        if (fault.notRegular) {
            // Only regular files are read: a pipe or a device would block or never end.
            errText = openText + fault.Cause() + QStringLiteral(": ") + fileName;
        } else {
            // The open's own error is the cause. A file that is there but may not
            // be read is one the program could not open; one that cannot be
            // reached (gone, its folder moved or locked, a link that leads to
            // itself) could not be imported. A name stored in bytes that are not
            // text arrives with replacement characters: say so.
            struct stat status;
            // The path is tested again only when the open failed for some reason other than its
            // absence.
            const bool there = fault.errorNumber != ENOENT
                               && ::stat(QFile::encodeName(fileName).constData(), &status) == 0;
            if (there) {
                // The system's reason and the path follow whatever the caller's text holds.
                errText = openText + errText + fault.Cause() + QStringLiteral(": ") + fileName;
            } else {
                const QString why = PathNameIsNotText(fileName)   ? FileNameNotTextReason()
                                    : fault.errorNumber == ENOENT ? GetLangString(2115, QStringLiteral("File not found"))
                                                                  : fault.Cause();
                errText = GetLangString(2113, QStringLiteral("Unable to import file")) + QStringLiteral(" -> ") + why
                          + QStringLiteral(": ") + fileName;
            }
        }
        dataFile.reset();
        return false;
    }

    auto newFile = std::make_shared<clsDataFile>();
    // m_CurrentFile refers to the file only while its import runs, and is reset whatever the
    // outcome.
    m_CurrentFile = newFile;
    // The file's data-set progress is relayed as this list's status, with no list attached, and
    // only for the length of the import.
    const auto connection = connect(newFile.get(), &clsDataFile::DataSetImportStatus, this,
                                    [this](qint32 status, const QString& text, qint32 value) {
                                        emit DataFileImportStatus(status, text, value, nullptr);
                                    });
    QString message;
    const bool ok = newFile->IO_ImportFile(file, fileName, headerOnly, message);
    disconnect(connection);
    file.close();
    m_CurrentFile.reset();

    if (!ok) {
        errText = GetLangString(2113, QStringLiteral("Unable to import file")) + QStringLiteral(" -> ") + message;
        // A file whose import failed is destroyed and never reaches the list.
        newFile->Destroy();
        dataFile.reset();
        return false;
    }
    // Only a folder that gave a data file is a recent data folder.
    if (const auto folders = Services().MRUListDataFolders())
        folders->AddMRU(GetFolderPath(fileName), true);
    if (!headerOnly)
        Services().Session_Dirty(true);
    if (addToList)
        AddToFiles(newFile, QString());
    dataFile = newFile;
    return true;
}

void clsDataFileList::RemoveFileList(const clsStringList& fileNames, KeyedCollection<clsDataFile>& removed)
{
    for (qint32 i = 0; i < fileNames.count(); ++i) {
        std::shared_ptr<clsDataFile> file;
        // Files are found by path but removed by their UID key. Names not in the list are passed
        // over without notice.
        if (!FilePresent(fileNames.ValStr(i), file))
            continue;
        std::shared_ptr<clsDataFile> taken;
        if (RemoveDataFile_Key(QString::number(file->UID()), taken))
            removed.Add(taken);
    }
}

QString clsDataFileList::VariableListValue(qint32 code) const
{
    QString text;
    // DataFilesVariableText reports false only for an empty list, so an empty list reads "Various
    // values".
    if (!DataFilesVariableText(m_Files, code, text, QStringLiteral("\r\n"), QStringLiteral("  ")))
        return GetLangString(2116, "Various values");
    return text;
}

void clsDataFileList::RecalculateDataFileIndexes()
{
    if (m_Files.IsEmpty())
        return;
    // Numbers are kept as floats and truncated toward zero when compared.
    auto indexOf = [](const clsDataFile& file) { return static_cast<qint32>(file.Index()); };
    qint32 largest = indexOf(*m_Files.Item(1));
    for (const auto& file : m_Files)
        largest = std::max(largest, indexOf(*file));
    qint32 position = 0;
    for (const auto& file : m_Files) {
        // An unnumbered file is numbered from the largest number plus its own list position. For
        // example, numbers 3, -1, 5 and -1 become 3, 7, 5 and 9.
        if (indexOf(*file) == -1)
            file->Index(static_cast<float>(largest + 1 + position));
        ++position;
    }
}

void clsDataFileList::AddDataFile_Ptr(const std::shared_ptr<clsDataFile>& dataFile)
{
    // A null file, or one whose path is already listed, is ignored.
    if (!dataFile || FilePresent(dataFile->DFNameFull()))
        return;
    AddDataFile_Key(dataFile);
}

void clsDataFileList::AddDataFile_Key(const std::shared_ptr<clsDataFile>& dataFile)
{
    AddToFiles(dataFile, QString::number(dataFile->UID()));
}

void clsDataFileList::AddToFiles(const std::shared_ptr<clsDataFile>& dataFile, const QString& key)
{
    // The revision before the add shows whether a cache was current. Only a current cache is
    // updated in place and moved to the new revision.
    const quint64 before = m_Files.Revision();
    if (!m_Files.Add(dataFile, key))
        return;
    if (before == m_UidIndexRevision) {
        // When a UID repeats, the file added first keeps the entry, as UidIndexRebuild would
        // decide.
        if (!m_UidIndex.contains(dataFile->UID()))
            m_UidIndex.insert(dataFile->UID(), dataFile);
        m_UidIndexRevision = m_Files.Revision();
    }
    if (before != m_PathIndexRevision)
        return; // already stale: the next lookup rebuilds it
    const QString& path = dataFile->DFNameFull();
    // The first file of a path keeps the entry, and the flag records that another shares it.
    if (m_PathIndex.contains(path))
        m_PathIndexDuplicates = true;
    else
        m_PathIndex.insert(path, dataFile);
    m_PathIndexRevision = m_Files.Revision();
}

void clsDataFileList::ClearFiles()
{
    // Both caches are emptied and marked current, so the next lookup does not rebuild them.
    m_Files.Clear();
    m_PathIndex.clear();
    m_PathIndexDuplicates = false;
    m_PathIndexRevision = m_Files.Revision();
    m_UidIndex.clear();
    m_UidIndexRevision = m_Files.Revision();
}

bool clsDataFileList::RemoveDataFile_Key(const QString& key, std::shared_ptr<clsDataFile>& dataFile)
{
    dataFile = m_Files.Item(key);
    if (!dataFile)
        return false;
    const quint64 before = m_Files.Revision();
    m_Files.Remove(key);
    if (before == m_UidIndexRevision) {
        // The UID entry is removed only when it refers to this very object, so another file with
        // the same UID keeps its entry.
        if (m_UidIndex.value(dataFile->UID()).lock() == dataFile)
            m_UidIndex.remove(dataFile->UID());
        m_UidIndexRevision = m_Files.Revision();
    }
    // With two files of one path the next in list order takes over: rebuilt at
    // the next lookup. Otherwise the path simply goes.
    if (before == m_PathIndexRevision && !m_PathIndexDuplicates) {
        const auto it = m_PathIndex.constFind(dataFile->DFNameFull());
        if (it != m_PathIndex.cend() && it.value().lock() == dataFile)
            m_PathIndex.erase(it);
        m_PathIndexRevision = m_Files.Revision();
    }
    return true;
}

void clsDataFileList::PathIndexRebuild() const
{
    // The caches are mutable, so this const rebuild can run from the const lookups.
    m_PathIndex.clear();
    m_PathIndex.reserve(m_Files.Count());
    m_PathIndexDuplicates = false;
    for (const auto& file : m_Files) {
        // When a path repeats, the first file in list order keeps the entry.
        if (m_PathIndex.contains(file->DFNameFull()))
            m_PathIndexDuplicates = true;
        else
            m_PathIndex.insert(file->DFNameFull(), file);
    }
    m_PathIndexRevision = m_Files.Revision();
}

bool clsDataFileList::FilePresent(const QString& name, std::shared_ptr<clsDataFile>& dataFile) const
{
    // A cache behind the collection's revision is rebuilt before use.
    if (m_PathIndexRevision != m_Files.Revision())
        PathIndexRebuild();
    auto lookup = [&]() -> std::shared_ptr<clsDataFile> {
        const auto it = m_PathIndex.constFind(name);
        // Entries are weak, so a file that no longer exists reads as absent.
        return it == m_PathIndex.cend() ? nullptr : it.value().lock();
    };
    dataFile = lookup();
    if (m_PathIndex.contains(name) && (!dataFile || dataFile->DFNameFull() != name)) {
        // A listed file was renamed since the index was made.
        PathIndexRebuild();
        dataFile = lookup();
    }
    return dataFile != nullptr;
}

bool clsDataFileList::FilePresent(const QString& name) const
{
    std::shared_ptr<clsDataFile> unused;
    return FilePresent(name, unused);
}

bool clsDataFileList::GetDataFileFromUID(qint32 uid, std::shared_ptr<clsDataFile>& dataFile) const
{
    if (m_UidIndexRevision != m_Files.Revision())
        UidIndexRebuild();
    // A UID not in the cache, or whose file no longer exists, returns false with the file cleared.
    dataFile = m_UidIndex.value(uid).lock();
    return dataFile != nullptr;
}

void clsDataFileList::UidIndexRebuild() const
{
    m_UidIndex.clear();
    m_UidIndex.reserve(m_Files.Count());
    // UIDs are unique; should one repeat, the first in list order answers, as a
    // walk of the list would.
    for (const auto& file : m_Files) {
        if (!m_UidIndex.contains(file->UID()))
            m_UidIndex.insert(file->UID(), file);
    }
    m_UidIndexRevision = m_Files.Revision();
}

bool clsDataFileList::DataFile_ByIdx(qint32 index, std::shared_ptr<clsDataFile>& dataFile) const
{
    for (const auto& file : m_Files) {
        // The first file whose truncated number equals the index answers.
        if (static_cast<qint32>(file->Index()) == index) {
            dataFile = file;
            return true;
        }
    }
    dataFile.reset();
    return false;
}

std::shared_ptr<clsDataFile> clsDataFileList::DataFile(qint32 position) const
{
    // The position counts from 0, while the collection counts from 1.
    if (position < 0 || position >= m_Files.Count())
        throw std::invalid_argument("clsDataFileList::DataFile: position outside the list");
    return m_Files.Item(position + 1);
}

float clsDataFileList::FileSizeTotalKB() const
{
    float total = 0.0F;
    for (const auto& file : m_Files)
        total += file->DFSizeKB();
    return total;
}

void clsDataFileList::Clear()
{
    ClearFiles();
    ImportErrorsClear();
}

void clsDataFileList::Master_ClearSession()
{
    // Each file clears its own session data before the list and both caches are emptied.
    for (const auto& file : m_Files)
        file->Master_ClearSession();
    ClearFiles();
    ImportErrorsClear();
    m_CurrentFile.reset();
}

bool clsDataFileList::DebugLoadFiles(const std::shared_ptr<clsStringList>& fileList)
{
    KeyedCollection<clsDataFile> added;
    // The result is true when at least one file was imported. Files already listed are dropped and
    // not counted.
    return ImportFileList(fileList, false, added, true) > 0;
}

// ---------------------------------------------------------------------------
// Session file

void clsDataFileList::XML_Save(pugi::xml_node parent, const QString& name)
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("DataFileList"));
    // The count is stored for XML_Load to check against. The items are named from position 0
    // upward.
    XmlAddAttribute(element, QStringLiteral("Count"), count());
    qint32 position = 0;
    for (const auto& file : m_Files)
        file->XML_Save(element, XmlListItemName(QStringLiteral("DF_"), position++));
}

bool clsDataFileList::XML_Load(pugi::xml_node element, const QString& /*name*/, QString& errorText)
{
    qint32 expected = 0;
    // A missing count fails the load before any file is read.
    if (!element.attribute("Count")) {
        errorText += QStringLiteral("clsDataFileList.XML_Load: 'Count' Attribute of the RootNode was not found\r\n");
        return false;
    }
    XmlGetAttributeValue(element, QStringLiteral("Count"), expected);

    auto importList = std::make_shared<clsStringList>();
    qint32 position = 0;
    // The position advances for every child, so a child is read only when its name matches its
    // place among all the children.
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling(), ++position) {
        // A child counts only where its name is its own position.
        if (QString::fromUtf8(child.name()) == XmlListItemName(QStringLiteral("DF_"), position))
            XML_Load_DataFile(child, QString::fromUtf8(child.name()), errorText, *importList);
    }

    const qint32 countBefore = count();
    // The largest number before the import lets the loaded files be numbered after those already
    // listed.
    qint32 largestBefore = -1;
    for (const auto& file : m_Files)
        largestBefore = std::max(largestBefore, static_cast<qint32>(file->Index()));
    KeyedCollection<clsDataFile> added;
    const qint32 imported = ImportFileList(importList, false, added, true);
    // The saved numbers name the loaded files (the first file of a number, as a
    // lookup by number answers); in a list that held files the loaded ones are
    // numbered after them.
    if (m_SessionLoadActive) {
        for (const auto& file : added) {
            const qint32 saved = static_cast<qint32>(file->Index());
            if (!m_SessionLoadFiles.contains(saved))
                m_SessionLoadFiles.insert(saved, file);
        }
    }
    if (countBefore > 0) {
        qint32 next = largestBefore + 1;
        for (const auto& file : added)
            file->Index(static_cast<float>(next++));
    }
    // Files dropped because their path was already listed, or repeated, or that failed, leave the
    // imported count below the saved count, so the load reports an error.
    if (imported != expected) {
        errorText += QStringLiteral("clsDataFileList.XML_Load: Not all the Files were imported\r\n");
        return false;
    }
    return true;
}

bool clsDataFileList::XML_Load_DataFile(pugi::xml_node element, const QString& /*name*/, QString& /*errorText*/,
                                        clsStringList& importList)
{
    QString fileName;
    auto userVariables = std::make_shared<clsStringList>();
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // Only element children are read. Text and other nodes are passed over.
        if (child.type() != pugi::node_element)
            continue;
        const QString childName = QString::fromUtf8(child.name());
        if (childName == QLatin1String("FileName")) {
            ConvertTypedValue(fileName, XmlNodeText(child));
        } else if (childName == QLatin1String("AnalysisMode") || childName == QLatin1String("DataSetCount")) {
            // Read as the format has them; the import works them out again.
            qint32 unused = 0;
            ConvertTypedValue(unused, XmlNodeText(child));
        } else if (childName == QLatin1String("FileSizeKB")) {
            float unused = 0.0F;
            ConvertTypedValue(unused, XmlNodeText(child));
        } else if (childName == QLatin1String("UserVariablesList")) {
            userVariables->XML_Load_String_Ex(child, childName, false, false, true, false);
        }
    }
    // Without a file name nothing is added. XML_Load does not look at the result.
    if (fileName.isEmpty())
        return false;

    // The file's number is the attribute after "Type", read by position.
    const pugi::xml_attribute numberAttribute = element.first_attribute().next_attribute();
    qint32 number = 0;
    // An unreadable number leaves the file out of the import, yet still reports success.
    if (!numberAttribute || !ConvertTypedValue(number, QString::fromUtf8(numberAttribute.value())))
        return true;

    // Paths compare exactly, as the list's own FilePresent does: two names that
    // differ only in case are two files here.
    for (qint32 i = 0; i < importList.count(); ++i) {
        if (importList.ValStr(i) == fileName)
            return true;
    }
    qint32 position = 0;
    clsStringList::ItemPtr item;
    importList.AddStr(fileName, false, position, true, number, &item);
    item->Units(QString());
    // ImportFileList hands these user variables to the imported file through the item's string
    // list.
    item->StrList(userVariables);
    return true;
}

bool DataFilesVariableText(const KeyedCollection<clsDataFile>& files, qint32 variableCode, QString& text,
                           const QString& separator, const QString& prefix)
{
    // Code 2 is the date and time, and code 16 the test number. Both are handled apart from the
    // other codes.
    constexpr qint32 kDateTime = 2;
    constexpr qint32 kTestNumber = 16;
    if (files.IsEmpty()) {
        // An empty list gives "(none)" and the only false result.
        text = QStringLiteral("(none)");
        return false;
    }
    auto valueOf = [variableCode](const clsDataFile& file) {
        bool grouped = false;
        bool inError = false;
        qint32 kind = 0;
        QString value;
        file.DFVariable_Idx(variableCode, QString(), grouped, kind, inError, 0, value);
        return value;
    };
    if (files.Count() == 1) {
        const clsDataFile& file = *files.Item(1);
        // A single file's date is formatted in style 3. The multi-file range below uses style 0.
        text = prefix + (variableCode == kDateTime ? FormatDateTimeText(file.DateTime(), 3) : valueOf(file));
        return true;
    }
    if (variableCode == kDateTime) {
        // Dates compare as dates, never as their regional texts.
        QDateTime earliest = files.Item(1)->DateTime();
        QDateTime latest = earliest;
        for (const auto& file : files) {
            const QDateTime when = file->DateTime();
            if (when < earliest)
                earliest = when;
            if (when > latest)
                latest = when;
        }
        const QString first = FormatDateTimeText(earliest, 0);
        const QString last = FormatDateTimeText(latest, 0);
        // When both ends format alike, the count is given instead, for example "... (x3)" for
        // three files.
        if (first != last)
            text = prefix + first + QStringLiteral("  ->  ") + last;
        else
            text = prefix + first + QStringLiteral(" (x") + QString::number(files.Count()) + QLatin1Char(')');
        return true;
    }
    // Each distinct text once (without regard to case, the variant listed
    // first standing for the others), in the one listing order: the same
    // files read the same values whatever order they came in.
    DistinctTextList values;
    for (const auto& file : files)
        values.Add(valueOf(*file));
    clsStringList list;
    for (const QString& value : values.Listed())
        list.AddStr(value, false);
    // Only test numbers are sorted, and numerically. Other values keep the listing order.
    if (variableCode == kTestNumber)
        list.SortNumeric();
    text = list.GetStringList(false, separator, prefix);
    return true;
}

} // namespace sorvala

namespace sorvala {

void clsDataFileList::SessionLoad_Begin()
{
    m_SessionLoadActive = true;
    // The map is emptied when a load begins, so numbers from an earlier session cannot answer.
    m_SessionLoadFiles.clear();
}

void clsDataFileList::SessionLoad_End()
{
    m_SessionLoadActive = false;
    m_SessionLoadFiles.clear();
}

std::shared_ptr<clsDataFile> clsDataFileList::SessionLoad_File(qint32 savedNumber) const
{
    // A number that was not recorded, or whose file no longer exists, gives null.
    return m_SessionLoadFiles.value(savedNumber).lock();
}

QHash<qint32, clsDataFile*> clsDataFileList::SessionLoad_Files() const
{
    QHash<qint32, clsDataFile*> files;
    // Only files that still exist are returned. The pointers are not owned and last only while the
    // list holds the files.
    for (auto it = m_SessionLoadFiles.constBegin(); it != m_SessionLoadFiles.constEnd(); ++it) {
        if (const auto file = it.value().lock())
            files.insert(it.key(), file.get());
    }
    return files;
}

void clsDataFileList::DebugPrint() const
{
    // Nothing is formatted unless debug logging is active.
    if (!DebugLogActive())
        return;
    DebugLog(QStringLiteral("DataFileList: %1 files%2").arg(count()).arg(m_IsMaster ? QStringLiteral(", master") : QString()));
    for (const auto& file : m_Files)
        DebugLog(QStringLiteral("  ") + file->UIDStr() + QStringLiteral("  ") + file->DFNameFull());
}

} // namespace sorvala
