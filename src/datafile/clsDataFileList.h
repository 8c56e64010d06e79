#pragma once
#include "foundation/KeyedCollection.h"
#include "platform/LiveObjectCounter.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace sorvala {

class clsDataFile;
class clsStringList;

// A list of imported data files and the driver that imports them. The
// application's master list holds the files of the session; the import dialog
// keeps lists of its own for its previews.
//
// Progress goes out through DataFileImportStatus: 0 list start (text "Importing
// ..."), 1 file start (the path, its 0-based position), 2 and 3 the data sets
// of the file being read, 4 file end, 5 list end (the numbered error texts and
// their count), 6 a file that failed (the reader's whole reason, its 0-based
// position), after its 4 if any. Statuses 2 to 4 of a read are the data file's
// own events passed on unchanged.
class clsDataFileList : public QObject, public LiveCounted<clsDataFileList>
{
    Q_OBJECT
public:
    static constexpr const char* ClassName = "clsDataFileList";

    explicit clsDataFileList(QObject* parent = nullptr);
    ~clsDataFileList() override;

    // Imports the files of the list that are not yet in this list; the list loses
    // the items already present. Each item is a full path with its ValID (the file
    // number to use when Selected) and an optional list of session user variables
    // (StrList). Returns the number of files imported; `added` receives them.
    // A call made while this list is already importing does nothing and gives 0.
    // True while ImportFileList runs.
    bool Importing() const { return m_Importing; }
    qint32 ImportFileList(const std::shared_ptr<clsStringList>& fileList, bool headerOnly,
                          KeyedCollection<clsDataFile>& added, bool addToList);
    // Imports one file. A file already in the list is the result itself with
    // acceptExisting, else a failure. On failure `errText` holds the chained
    // texts and `dataFile` is empty.
    bool ImportFile(const QString& fileName, bool headerOnly, QString& errText, std::shared_ptr<clsDataFile>& dataFile,
                    bool addToList, bool acceptExisting);

    // Removes the files of these paths that were added with a key; `removed`
    // receives them. The files themselves are not destroyed here.
    void RemoveFileList(const clsStringList& fileNames, KeyedCollection<clsDataFile>& removed);
    // Files without a number (-1) get the largest number + 1 + their 0-based position.
    void RecalculateDataFileIndexes();
    // Adds the file under its UID unless a file of the same path is present.
    void AddDataFile_Ptr(const std::shared_ptr<clsDataFile>& dataFile);

    // Lookups. Paths compare exactly (the file system tells case apart).
    // FilePresent answers from an index of paths (the first file of a path in list
    // order), kept current by this list's own members; when someone else changed
    // the collection the index is built again once, at the next lookup.
    bool FilePresent(const QString& name, std::shared_ptr<clsDataFile>& dataFile) const;
    bool FilePresent(const QString& name) const;
    bool GetDataFileFromUID(qint32 uid, std::shared_ptr<clsDataFile>& dataFile) const;
    bool DataFile_ByIdx(qint32 index, std::shared_ptr<clsDataFile>& dataFile) const;
    // The file at a 0-based position; std::invalid_argument outside the list.
    std::shared_ptr<clsDataFile> DataFile(qint32 position) const;
    qint32 count() const { return m_Files.Count(); }
    KeyedCollection<clsDataFile>& FileCollection() { return m_Files; }
    KeyedCollection<clsDataFile>& DataFilesCollection() { return m_Files; }
    float FileSizeTotalKB() const;
    // The variable's summary over every file of the list (one value per line);
    // "Various values" for an empty list.
    QString VariableListValue(qint32 code) const;

    void ImportErrorsClear();
    qint32 ImportErrorsCount() const { return m_ImportErrorsCount; }
    QString ImportErrorsList() const { return m_ImportErrorsList; }
    bool IsMaster() const { return m_IsMaster; }
    void IsMaster(bool value) { m_IsMaster = value; }

    // Empties the list (the files are not touched) and the import errors.
    void Clear();
    // Clears the session state of every file, then empties the list.
    void Master_ClearSession();
    // Writes the list's files (id and path) to the debug log; nothing when the
    // log is off.
    void DebugPrint() const;

    // ImportFileList with headerOnly false and addToList true; true when at least
    // one file was imported.
    bool DebugLoadFiles(const std::shared_ptr<clsStringList>& fileList);

    // --- session file: the list names its files; loading imports them again.
    // Writes "Type" "DataFileList", "Count" and one "DF_000000" ... element per file.
    void XML_Save(pugi::xml_node parent, const QString& name);
    // Reads the file elements (each child by position, named "DF_" + its
    // position) and imports their files into this list, each with its saved
    // number and user variables. Error lines, each ending in CR LF, are
    // appended to errorText; false without "Count" or when not every file
    // came back.
    bool XML_Load(pugi::xml_node element, const QString& name, QString& errorText);
    // Turns one file element into an item of the import list (nothing when it
    // has no path or no numeric "Idx"); a path already listed is not listed
    // again. True when the element names a file.
    bool XML_Load_DataFile(pugi::xml_node element, const QString& name, QString& errorText,
                           clsStringList& importList);

    // A session load into this list: between Begin and End the saved file
    // numbers of the session's points name only the files that the load's
    // XML_Load brought in (the files open before may carry the same numbers).
    // Files loaded into a list that held files already get fresh numbers, so
    // that numbers stay unique in the session.
    void SessionLoad_Begin();
    void SessionLoad_End();
    bool SessionLoad_Active() const { return m_SessionLoadActive; }
    // The file the load brought in under that saved number; null when none.
    std::shared_ptr<clsDataFile> SessionLoad_File(qint32 savedNumber) const;
    // Every file the load brought in, by saved number (files removed since are left out).
    QHash<qint32, clsDataFile*> SessionLoad_Files() const;

signals:
    void DataFileImportStatus(qint32 status, const QString& text, qint32 value,
                              const std::shared_ptr<clsStringList>& fileList);

private:
    bool ImportOneFile(const QString& fileName, bool headerOnly, QString& errText,
                       std::shared_ptr<clsDataFile>& dataFile, bool addToList, bool acceptExisting);
    void AddDataFile_Key(const std::shared_ptr<clsDataFile>& dataFile);
    bool RemoveDataFile_Key(const QString& key, std::shared_ptr<clsDataFile>& dataFile);
    // Adds to the collection and to the path index.
    void AddToFiles(const std::shared_ptr<clsDataFile>& dataFile, const QString& key);
    void ClearFiles();
    void PathIndexRebuild() const;
    void UidIndexRebuild() const;

    KeyedCollection<clsDataFile> m_Files;
    // FilePresent's index and the collection's revision it stands for.
    mutable QHash<QString, std::weak_ptr<clsDataFile>> m_PathIndex;
    mutable quint64 m_PathIndexRevision = 0;
    // Two files of one path are listed: a removal rebuilds the index.
    mutable bool m_PathIndexDuplicates = false;
    // GetDataFileFromUID's index, kept as the path index is: lists of many files
    // look a file up per row.
    mutable QHash<qint32, std::weak_ptr<clsDataFile>> m_UidIndex;
    mutable quint64 m_UidIndexRevision = 0;
    bool m_IsMaster = false;
    qint32 m_ImportErrorsCount = 0;
    QString m_ImportErrorsList;
    std::shared_ptr<clsDataFile> m_CurrentFile;
    bool m_Importing = false;
    bool m_SessionLoadActive = false;
    QHash<qint32, std::weak_ptr<clsDataFile>> m_SessionLoadFiles;
};

// The text of one data-file variable over several files: "(none)" and false for
// no file; one file's value after the prefix (a date in style 3 for code 2); for
// dates over several files the first and last day ("<first>  ->  <last>", or
// "<day> (x<n>)" when all fall on one day); for other codes each distinct value
// once, joined by the separator, test numbers (code 16) sorted as numbers.
bool DataFilesVariableText(const KeyedCollection<clsDataFile>& files, qint32 variableCode, QString& text,
                           const QString& separator, const QString& prefix);

} // namespace sorvala
