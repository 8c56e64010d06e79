/*
 * Writes a CSV catalogue of the data files in a folder, or in a folder and its sub-folders.
 * CatalogueFolder opens a clsSaveFile, and ListFolders fills a deque with every folder's listing,
 * depth-first. CatalogueFolders then walks that deque, and CatalogueFile reads each header through
 * the shared clsDataFileList and writes a DataLine or a FailedLine. The static line builders use
 * no state. WriteLine needs m_File, which is set only while CatalogueFolder writes, and m_Count is
 * reset each run and grows by one per file, read or not.
 */
#include "import/clsImportCatalogue.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "import/clsFileFolder.h"
#include "platform/modDialogServices.h"
#include "platform/modOfficeDetection.h"
#include "platform/modPendingMessages.h"
#include "settings/modGlobals.h"

#include <QFileInfo>

#include <cerrno>

namespace sorvala {

namespace {

// Fixed English words rather than language lookups, so the two flag columns read the same in every
// catalogue.
QString TrueFalse(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

// A null list is replaced by an empty one of the catalogue's own, so m_DataFiles is never null
// when CatalogueFile uses it.
clsImportCatalogue::clsImportCatalogue(std::shared_ptr<clsDataFileList> dataFiles)
    : m_DataFiles(dataFiles ? std::move(dataFiles) : std::make_shared<clsDataFileList>())
{
}

QString clsImportCatalogue::HeaderLine()
{
    // Sixteen columns, in the order DataLine builds its fields; a change to one needs the same
    // change to the other.
    return QStringLiteral("FileName,Program,TZ Version,Data File Version,KX7,DateTime,Material,Batch,BladeName,"
                          "BladeDiameter,VesselName,VesselRadius,VesselSplitVolume,ACUSerial,HasAirData,"
                          "HasPressureData");
}

QString clsImportCatalogue::QuoteField(const QString& value, bool formulaGuard)
{
    QString text = value;
    // An empty value is left as it is and becomes just two quotes. Example: =A1 becomes "'=A1",
    // and a"b becomes "a""b".
    if (formulaGuard && !text.isEmpty()) {
        const QChar first = text.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@')
            text.prepend(u'\'');
    }
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QString clsImportCatalogue::DataLine(const clsDataFile& file)
{
    // text guards against formulas and value does not: the value fields are numbers, dates and
    // True/False built here, and guarding them would give a negative number such as -3 an
    // apostrophe.
    const auto text = [](const QString& value) { return QuoteField(value, true); };
    const auto value = [](const QString& value) { return QuoteField(value, false); };
    const QStringList fields{
        text(file.DFNameFull()),
        text(GetFileNameNoExt(file.ProgramName())),
        text(QStringLiteral("TZ") + file.TZVersionFull()),
        value(QString::number(file.DataFileVersion())),
        text(file.InstrumentSerialNumberText()),
        value(GeneralDateText(file.DateTime())),
        text(file.Material()),
        text(file.Batch()),
        text(file.BladeName_Initial()),
        value(SingleToText(file.BladeDiameter_Initial())),
        text(file.VesselName_Initial()),
        text(file.VesselRadius_Initial()),
        value(SingleToText(file.VesselSplitVolume_Initial())),
        text(file.ACUSerialNumberText()),
        value(TrueFalse(file.HasAirData())),
        value(TrueFalse(file.HasPressureData())),
    };
    return fields.join(u',');
}

QString clsImportCatalogue::FailedLine(const QString& path, const QString& error)
{
    // Only two fields against the header's sixteen; both the path and the reason are guarded,
    // since either may start with a formula sign.
    return QuoteField(path, true) + u',' + QuoteField(QStringLiteral("Failed to Open: ") + error, true);
}

bool clsImportCatalogue::WriteLine(const QString& line)
{
    // Valid only while CatalogueFolder has m_File set; each line is written as UTF-8 and ends in
    // CR LF.
    return m_File->Write((line + kCrLf).toUtf8());
}

bool clsImportCatalogue::CatalogueFolder(const QString& targetPath, const QString& folder, bool includeSubFolders)
{
    // What a run cut off by a kill left beside the file goes first.
    RemoveStaleSaveCopies(targetPath);
    clsSaveFile file(targetPath);
    // A failed open writes nothing and returns before m_Count is reset, so Count still reports the
    // previous run.
    if (!file.Open()) {
        // The reason in the words every save uses: a read-only file or file
        // system, a folder the user may not write, a full disk.
        MsgBox(QStringLiteral("Unable to Open File: ") + targetPath + kCrLf + kCrLf + QStringLiteral("   ")
                   + file.ErrorText(),
               vbInformation);
        return false;
    }
    m_Count = 0;
    // Every folder is listed before a line is written: a folder that cannot be
    // read (with sub-folders, any one of them) refuses the whole catalogue, and
    // the earlier one stays as it was, never replaced by one that leaves its
    // files out.
    std::deque<ListedFolder> folders;
    if (!ListFolders(folder, includeSubFolders, folders)) {
        file.Cancel();
        // The failing folder is always the last element: ListFolders adds each folder before
        // loading it, and every caller returns at the first false.
        const ListedFolder& failed = folders.back();
        // Running out of file handles gets its own advice; any other error number is described
        // through WriteErrorText.
        MsgBox(QStringLiteral("Error in 'CatalogueFolder':") + kCrLf + kCrLf + QStringLiteral("   ")
                   + QString::number(failed.listing.ErrorNumber()) + QStringLiteral(" - ")
                   + (failed.listing.ErrorNumber() == EMFILE || failed.listing.ErrorNumber() == ENFILE
                          ? GetLangString(6041, QStringLiteral("Too many files are open: the program cannot open the "
                                                               "folder it must list. Restart the program, then try "
                                                               "again."))
                          : WriteErrorText(failed.listing.ErrorNumber()))
                   + kCrLf + kCrLf + QStringLiteral("   ")
                   + ReplacePlaceholders(GetLangString(5902, QStringLiteral("The folder [1] cannot be read, so the "
                                                                            "catalogue was not written.")),
                                         {failed.listing.ErrorFolder()}),
               vbInformation);
        return false;
    }
    // m_File points at the local save file only for the writes below and is cleared before the
    // function returns, so WriteLine never holds a file that has gone out of scope.
    m_File = &file;
    // A byte-order mark first: spreadsheet programs then read the file as UTF-8
    // and show its umlauts, not their bytes as two characters each.
    bool written = file.Write(QByteArrayLiteral("\xEF\xBB\xBF")) && WriteLine(HeaderLine())
                   && CatalogueFolders(folders);
    m_File = nullptr;
    // Commit runs only when the mark, the header and every line were written; a Commit that fails
    // is reported with the same message as a failed write.
    if (written)
        written = file.Commit();
    else
        file.Cancel();
    if (!written) {
        MsgBox(QStringLiteral("Error in 'CatalogueFolder':") + kCrLf + kCrLf + QStringLiteral("   ")
                   + QString::number(file.ErrorNumber()) + QStringLiteral(" - ") + file.ErrorText(),
               vbInformation);
        return false;
    }
    // The total includes files whose header could not be read, because each of them still gets a
    // failed line.
    QString message = QStringLiteral("Catalogueing finished for the following folder:") + kCrLf + kCrLf
                      + QStringLiteral("   ") + folder + kCrLf + kCrLf + QStringLiteral("Total files Catalogued: ")
                      + QString::number(m_Count);
    if (includeSubFolders)
        message += QStringLiteral("   (Including Sub Folders)");
    // What the listing had to leave out, because a name that is not text names
    // nothing the program can open, is counted rather than passed over.
    qint32 unlistedFiles = 0;
    qint32 unlistedFolders = 0;
    // Summed over every listed folder; without sub-folders that is just the one folder.
    for (const ListedFolder& listed : folders) {
        unlistedFiles += listed.listing.UnlistedFileCount();
        unlistedFolders += listed.listing.UnlistedFolderCount();
    }
    if (unlistedFiles > 0)
        message += kCrLf + kCrLf
                   + ReplacePlaceholders(GetLangString(6065, QStringLiteral("Data files left out because their names "
                                                                            "are not valid text (UTF-8): [1]. Rename "
                                                                            "them to catalogue them.")),
                                         {QString::number(unlistedFiles)});
    // Without sub-folders no folder is entered, so left-out folders are reported only when
    // sub-folders were asked for.
    if (includeSubFolders && unlistedFolders > 0)
        message += kCrLf + kCrLf
                   + ReplacePlaceholders(GetLangString(6066, QStringLiteral("Folders left out, with everything in "
                                                                            "them, because their names are not valid "
                                                                            "text (UTF-8): [1]. Rename them to "
                                                                            "catalogue their files.")),
                                         {QString::number(unlistedFolders)});
    MsgBox(message, vbInformation);
    ShellOpenFile(targetPath, QString(), 3);
    return true;
}

bool clsImportCatalogue::ListFolders(const QString& folder, bool includeSubFolders, std::deque<ListedFolder>& folders)
{
    // Each folder comes before the folders below it, in the order they are
    // catalogued.
    ListedFolder& listed = folders.emplace_back();
    // shown keeps the folder as it was given, before AddBackslash, for the status text.
    listed.shown = folder;
    if (!listed.listing.LoadFolder(AddBackslash(folder), QStringLiteral("|tzb|"), false, false, false))
        return false;
    if (!includeSubFolders)
        return true;
    const clsFileFolder& listing = listed.listing; // a deque's elements stay where they are
    for (qint32 i = 0; i < listing.FolderCount(); ++i) {
        const QString sub = listing.FolderNameFull(i);
        // A linked folder may lead back up the tree: it is not entered.
        if (QFileInfo(sub).isSymLink())
            continue;
        LetPendingMessagesRun();
        // Depth-first, each folder before its sub-folders: A holding B and C, with B holding D,
        // gives A, B, D, C. The first failure anywhere below stops the whole listing.
        if (!ListFolders(sub, true, folders))
            return false;
    }
    return true;
}

bool clsImportCatalogue::CatalogueFolders(const std::deque<ListedFolder>& folders)
{
    for (const ListedFolder& folder : folders) {
        const clsFileFolder& listing = folder.listing;
        // The status sink is optional; without one the run simply writes.
        if (m_Status)
            m_Status(folder.shown + QStringLiteral(" (Adding ") + QString::number(listing.FileCount())
                     + QStringLiteral(" files)"));
        for (qint32 i = 0; i < listing.FileCount(); ++i) {
            if (!CatalogueFile(listing.FileNameFull(i)))
                return false;
            LetPendingMessagesRun();
        }
        LetPendingMessagesRun();
    }
    return true;
}

bool clsImportCatalogue::CatalogueFile(const QString& path)
{
    QString error;
    std::shared_ptr<clsDataFile> file;
    // The file counts as read only when ImportFile succeeds and also hands back a file; any other
    // outcome gives a failed line with the reader's error text.
    const bool read = m_DataFiles->ImportFile(path, true, error, file, false, true) && file;
    ++m_Count;
    // A failed write of one line ends the run at once, through CatalogueFolders returning false.
    return WriteLine(read ? DataLine(*file) : FailedLine(path, error));
}

} // namespace sorvala
