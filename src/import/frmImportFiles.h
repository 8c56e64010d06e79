#pragma once
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "import/clsImportFolderScan.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QTextDocument;

namespace sorvala {

class clsDataFile;
class clsDataFileList;
class clsMonitors;
class clsMRUList;
class clsRegistry;
class clsSplit;
class clsStringList;
class ctrlFolderBrowser;
class KeyedGrid;
class ImportMenuArray;

// What the import dialog needs of the application that it cannot reach from its
// own room: the recent sessions, the folder rules and the window-position store.
struct ImportDialogHost
{
    std::shared_ptr<clsMRUList> sessions;
    // The nearest existing folder of a path, ending in "/".
    std::function<QString(const QString&)> nearestFolder;
    // The desktop folder.
    std::function<QString()> desktopFolder;
    // Today, for the "(Today)" of date groups.
    std::function<QDate()> today;
    // Closes the splash window before the dialog shows.
    std::function<void()> closeSplash;
    // The user's documents folder, where the in-house catalogue is written.
    std::function<QString()> documentsFolder;
    clsRegistry* registry = nullptr;
    const clsMonitors* monitors = nullptr;
};

// The import dialog: the folder tree on the left, the file grid of the shown
// folder above the session summary on the right. The user ticks files in any
// number of folders; files already in the session start ticked, and unticking
// one marks it for removal. GetFiles shows it modally and hands back the files
// to import and to remove, or a recent session picked from its menu.
//
// A folder is scanned in slices from the event loop: ScanFolder lists the folder
// and returns; each slice (about 20 ms) reads the next headers and adds their
// rows. A newer scan, Cancel or closing ends an older scan at its next slice.
// Paths compare exactly (the file system tells case apart).
class frmImportFiles : public QDialog {
    Q_OBJECT
public:
    static constexpr qint32 kSliceMs = 20;

    // Tick-column icons.
    static constexpr qint32 kIconUnticked = 6;
    static constexpr qint32 kIconTicked = 7;
    static constexpr qint32 kIconUnreadable = 8;
    static constexpr qint32 kIconSessionKept = 13;
    static constexpr qint32 kIconSessionRemove = 14;

    explicit frmImportFiles(ImportDialogHost host, QWidget* parent = nullptr);
    ~frmImportFiles() override;

    // Shows the dialog modally (RunModal). True for OK or a picked recent session:
    // the ticked files sorted, the session files flagged for removal in the master
    // list's order, and the picked session (""). False for Cancel, File > Close or
    // the close box: the lists stay as they were. Every outcome stores the sort,
    // visibility and splitter options.
    bool GetFiles(std::shared_ptr<clsStringList>& tImportList, std::shared_ptr<clsStringList>& tRemoveList,
                  QString& rSessionFileName);

    void AddFileToSelection(const QString& path, bool updateSummary);
    void RemoveFileFromSelection(const QString& path, bool updateSummary);
    // Brings the ticked list in line with the grid's tick icons (one pass over
    // the rows), then the summary and the shown folder's count.
    void SyncSelectionFromGrid();

    // The summary: a request shows the waiting note at once and marks the
    // summary out of date; one rebuild follows when control returns to the
    // event loop, however many requests came before it.
    void UpdateSummary();
    bool SummaryPending() const { return m_SummaryPending; }
    // Rebuilds made since the dialog was made.
    qint64 SummaryRebuilds() const { return m_SummaryRebuilds; }

    // Ticking in the grid. Rows in state 8 and group rows never change.
    void ToggleRowTick(qint32 row);
    void SetRowTick(qint32 row, qint32 state);
    void ExpandCollapseGroup(qint32 row, bool expand);
    // The rows after the group row up to the next group row or the end.
    QList<qint32> GetGroupFileRows(qint32 groupRow) const;
    // Keeps the rows as the stored selection and pops up the selection menu
    // when any of them can change.
    void ShowSelectionMenu(const QList<qint32>& rows, bool isGroup);
    QList<qint32> StoredSelection() const { return m_StoredSelection; }
    // Commands of the selection menu.
    void mnuSelectAllSelected_Click();
    void mnuUnselectAllSelected_Click();
    void mnuSelectToggleSelected_Click();
    void mnuSelectAll_Click();
    void mnuSelectNone_Click();

    // Whole folders ticked from the folder browser's menu.
    void SelectAllFilesCheck(const QString& folder, bool includeSubFolders, bool& cancel);
    void SelectAllSingleFolder(const QString& folder);
    void SelectAllMultipleFolders(const std::shared_ptr<clsStringList>& folders);
    // False, after saying which folder and why, when the folder cannot be read.
    bool TickAllFilesInFolder(const QString& folder);
    // "The folder [1] cannot be read, ..." in the text of the id given, with the
    // system's reason.
    static QString FolderNotSelectedText(qint32 id, const char* text, const QString& folder, int errorNumber);
    // That no files were selected because these folders cannot be read, each
    // with the system's reason (one folder: the text above). Of more than
    // kFoldersNamedAtMost folders the first kFoldersNamedAtMost - 1 are named
    // and the others counted, with the count of all.
    static constexpr qsizetype kFoldersNamedAtMost = 8;
    static QString FoldersNotSelectedText(const QStringList& folders, const QList<qint32>& errorNumbers);

    // The in-house catalogue of a folder (tree), written to the documents folder.
    void CatalogueFolder(const QString& folder, bool includeSubFolders);
    QString CatalogueFilePath() const;

    // Files dropped onto the "no files" panels and labels or the summary box:
    // every existing local file is ticked, whatever its extension, and so is a
    // name that is there but cannot be looked at (a pipe, a file in a folder
    // that may not be entered), which the import names and says why.
    void ReadDroppedFiles(const QMimeData* data);
    void AddDroppedFiles(const QStringList& names);
    // The ticked paths in the order they were ticked.
    QStringList SelectedFiles() const { return m_SelectedFiles; }
    std::shared_ptr<clsStringList> FolderTickCounts() const { return m_FolderTickCounts; }

    void LoadOptions();
    void SaveOptions();
    void SaveSplitterPositions();
    void InitialiseDialog();
    void BuildMenus();
    void SetupSplitters();
    void ApplySplitterLimits();
    void ApplyLanguageCaptions();
    void SetGridRedraw(bool value);
    void AutoSizeFileColumns();
    // Widens the kept fit of the file columns to the content of rows first to
    // last, which a scan slice has just added.
    void KeepFitOfRows(qint32 first, qint32 last);
    void SetupGridColumns();

    // Starts a scan of the folder (a new generation); its slices follow from the
    // event loop.
    void ScanFolder(const QString& folder);
    void FillGridRow(qint32 row, const clsDataFile& dataFile);
    // With tClear only the group rows go; otherwise the rows are sorted and grouped.
    void DoGroupIndex(bool tClear);
    void grdFilesImport_ColumnClick(qint32 column);
    // "1 File", "0 Files", "-1 File".
    static QString CountNoun(qint32 count, const QString& word);

    // State for the host and tests.
    QString CurrentFolder() const { return m_CurrentFolder; }
    QString StartFolder() const { return m_StartFolder; }
    qint32 SortColumn() const { return m_SortColumn; }
    qint32 ColumnSortOrder(qint32 column) const;
    bool ScanReady() const { return m_ScanReady; }
    quint64 ScanGeneration() const { return m_ScanGeneration; }
    // Headers asked of the reader since the dialog opened (revisits reuse them).
    qint64 HeadersRead() const { return m_HeadersRead; }
    // The longest slice so far, in milliseconds.
    qint64 LongestSliceMs() const { return m_LongestSliceMs; }
    bool Cancelled() const { return m_Cancelled; }

    KeyedGrid* grdFilesImport() const { return m_Grid; }
    ctrlFolderBrowser* FolderBrowser() const { return m_Browser; }
    QLabel* lblInfo() const { return m_lblInfo; }
    QLabel* lblNoFiles(qint32 index) const { return m_lblNoFiles[index == 0 ? 0 : 1]; }
    QWidget* picNoFiles(qint32 index) const { return m_picNoFiles[index == 0 ? 0 : 1]; }
    QProgressBar* ProgressBar() const { return m_Progress; }
    QPushButton* cmdOpenFiles() const { return m_cmdOpenFiles; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QTextBrowser* rtbSumary() const { return m_rtbSumary; }
    QTextBrowser* rtbWaiting() const { return m_rtbWaiting; }
    QMenu* mnuSelectionOptions() const { return m_mnuSelectionOptions; }
    QAction* mnuSelectAllSelected() const { return m_mnuSelectAllSelected; }
    QAction* mnuUnselectAllSelected() const { return m_mnuUnselectAllSelected; }
    QAction* mnuSelectToggleSelected() const { return m_mnuSelectToggleSelected; }
    QAction* mnuSelectAll() const { return m_mnuSelectAll; }
    QAction* mnuSelectNone() const { return m_mnuSelectNone; }
    QAction* mnuSelectCancel() const { return m_mnuSelectCancel; }
    QMenu* mnuKX_Options() const { return m_mnuKX_Options; }
    QAction* mnuKX_Options_Catalog_IncSubs() const { return m_mnuCatalogIncSubs; }
    QAction* mnuKX_Options_Catalog_ExcludeSubs() const { return m_mnuCatalogExcludeSubs; }
    QMenu* mnuFile() const { return m_mnuFile; }
    QMenu* mnuRecentFolders() const { return m_mnuRecentFolders; }
    QMenu* mnuColumnSelect() const { return m_mnuColumnSelect; }
    QAction* mnuFileClose() const { return m_mnuFileClose; }
    QAction* mnuGridColumn_ShowAll() const { return m_mnuShowAll; }
    QList<QAction*> mnuGridColumn() const { return m_ColumnItems; }
    QAction* mnu_Folder_Desktop() const { return m_mnuDesktop; }
    QList<QAction*> FolderShortcuts() const { return m_FolderShortcuts; }
    QList<QAction*> SessionItems() const;
    QList<QAction*> RecentFolderItems() const;
    clsSplit* SplitMainV() const { return m_SplitMainV; }
    clsSplit* SplitMainH() const { return m_SplitMainH; }
    QWidget* picSplitVq() const { return m_picSplitVq; }
    QWidget* picSplitHq() const { return m_picSplitHq; }
    QWidget* picFolders() const { return m_picFolders; }
    QWidget* picImport(qint32 index) const { return m_picImport[index == 0 ? 0 : 1]; }

signals:
    // The current scan has grouped its rows and shows "Ready...".
    void ScanFinished(const QString& folder);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void done(int result) override;

private:
    // A row of the current scan as the sort and the groups read it.
    struct RowRecord
    {
        qint64 bytes = -1;
        QDateTime date;
        qint32 testNumber = 0;
        bool hasTestNumber = false;
        qint64 programCrc = 0;
    };

    void BuildLayout();
    void BuildMenuBar();
    void BuildSelectionMenus();
    void RebuildSummary();
    // A new summary document, ready to be written and shown in the box.
    QTextDocument* NewSummaryDocument() const;
    void OnGridMouseDown(Qt::MouseButton button, const QPoint& position, bool& doDefault);
    void OnGridDblClick(qint32 row, qint32 column);
    void OnGridKeyUp(int key);
    // The nearest group row at or above the row; 0 when there is none.
    qint32 GroupRowOf(qint32 row);
    // Rows of the shown folder whose files were ticked elsewhere show the tick.
    void ShowTicksOfSelection();
    void ForgetCheckedFiles();
    // Ticks the given files, all listed from one folder, as AddFileToSelection
    // would one by one (the summary is not asked for).
    void AddFolderFilesToSelection(const QStringList& paths);
    // The drop handling of the panels, labels and summary box; drops on the
    // grid and the tree are refused.
    bool HandleDropEvent(QObject* watched, QEvent* event);
    void FirstActivate();
    void ScanSlice(quint64 generation);
    // The end of a scan: the rows grouped, then (in the next slice) the columns
    // fitted, the grid drawn and "Ready".
    void FinishScan(quint64 generation);
    void ShowScan(quint64 generation);
    void StopScan();
    void AddEntryRow(qint32 row, const clsImportFolderScan::Entry& entry);
    void ApplyTickState(qint32 row, const QString& path);
    void SetSortHeaderIcons();
    qint32 ColumnSortKindOf(qint32 column) const;
    void OnFolderSelected(const QString& folder);
    void OnFolderListRefreshed(const QString& folder);
    void OnBrowserStatus(qint32 status);
    void OnColumnItem(QAction* item);
    void OnShowAllColumns();
    QString ShortcutFolder(qint32 which) const;

    ImportDialogHost m_Host;

    // Selection: the ticked paths with an exact index beside them.
    QStringList m_SelectedFiles;
    QHash<QString, qsizetype> m_SelectedIndex;
    QHash<QString, bool> m_SessionFiles; // exact paths of the session's files
    std::shared_ptr<clsStringList> m_FolderTickCounts;
    QHash<QString, qint32> m_FolderTickIndex; // folder -> item position
    // The data files of one folder (or, with sub-folders, of its tree) as its
    // select-all check listed them, kept for the ticking that follows the check.
    QString m_CheckedFolder;
    QStringList m_CheckedFiles;
    bool m_HaveCheckedFiles = false;
    bool m_CheckedWithSubFolders = false;
    std::shared_ptr<clsDataFileList> m_DataFiles;

    std::unique_ptr<clsImportFolderScan> m_Scan;
    quint64 m_ScanGeneration = 0;
    bool m_ScanReady = false;
    qint64 m_HeadersRead = 0;
    qint64 m_LongestSliceMs = 0;
    // The widest content of each file column over the first m_FitRows rows,
    // kept as a scan adds them, so the fit at the end reads no cell again.
    std::array<qint32, 17> m_FitWidths{};
    qint32 m_FitRows = 0;
    bool m_FitKept = false;
    std::vector<RowRecord> m_Rows; // indexed by the row's record number

    QString m_StartFolder;
    QString m_CurrentFolder;
    bool m_ImportFileData = true;
    qint32 m_SortColumn = 1;
    std::array<qint32, 20> m_ColumnSortOrder{};
    bool m_FirstActivate = true;
    bool m_Cancelled = true;
    QString m_SessionFileName;
    bool m_SplittersReady = false;

    // Grid interaction
    Qt::MouseButton m_LastMouseButton = Qt::NoButton;
    QList<qint32> m_StoredSelection;
    // The group row of each row (index row - 1), made when first needed after
    // the rows changed.
    std::vector<qint32> m_GroupOfRow;
    bool m_GroupOfRowValid = false;
    bool m_SummaryPending = false;
    qint64 m_SummaryRebuilds = 0;
    // The last summary written (a child of the box) and what it was written
    // from: a rebuild over the same lists shows it again instead of writing
    // thousands of lines anew, as every mouse-up over unchanged ticks would.
    QPointer<QTextDocument> m_SummaryDocument;
    std::array<QStringList, 3> m_SummaryLists;
    qint32 m_SummaryLanguage = 0;
    qint32 m_SummaryWritten = 0;
    // The waiting note, shown in its own box in place of the summary while a
    // rebuild is due.
    QTextDocument* m_WaitingDocument = nullptr;
    bool m_Cataloguing = false;

    // Widgets
    QMenuBar* m_MenuBar = nullptr;
    QMenu* m_mnuFile = nullptr;
    QAction* m_mnuFileSep0 = nullptr;
    QAction* m_mnuFileClose = nullptr;
    QMenu* m_mnuRecentFolders = nullptr;
    QAction* m_mnuDesktop = nullptr;
    QList<QAction*> m_FolderShortcuts; // CData, SData, SData_Experimental
    QAction* m_mnuSepMRU = nullptr;
    QMenu* m_mnuColumnSelect = nullptr;
    QList<QAction*> m_ColumnItems;
    QAction* m_mnuColumnSep = nullptr;
    QAction* m_mnuShowAll = nullptr;
    QMenu* m_mnuKX_Options = nullptr;
    QAction* m_mnuCatalogIncSubs = nullptr;
    QAction* m_mnuCatalogExcludeSubs = nullptr;
    QMenu* m_mnuSelectionOptions = nullptr;
    QAction* m_mnuSelectAllSelected = nullptr;
    QAction* m_mnuUnselectAllSelected = nullptr;
    QAction* m_mnuSelectToggleSelected = nullptr;
    QAction* m_mnuSelectAll = nullptr;
    QAction* m_mnuSelectNone = nullptr;
    QAction* m_mnuSelectCancel = nullptr;
    std::unique_ptr<ImportMenuArray> m_SessionArray;
    std::unique_ptr<ImportMenuArray> m_FolderArray;

    QWidget* m_picSplitVq = nullptr;
    QWidget* m_picFolders = nullptr;
    QLabel* m_Label3 = nullptr;
    ctrlFolderBrowser* m_Browser = nullptr;
    QWidget* m_picSplitHq = nullptr;
    std::array<QWidget*, 2> m_picImport{};
    QLabel* m_Label2 = nullptr;
    QLabel* m_Label1 = nullptr;
    std::array<QStackedWidget*, 2> m_Stacks{};
    std::array<QWidget*, 2> m_picNoFiles{};
    std::array<QLabel*, 2> m_lblNoFiles{};
    KeyedGrid* m_Grid = nullptr;
    QObject* m_GridViewport = nullptr; // compared only, never used
    QTextBrowser* m_rtbSumary = nullptr;
    QTextBrowser* m_rtbWaiting = nullptr;
    QLabel* m_lblInfo = nullptr;
    QProgressBar* m_Progress = nullptr;
    QPushButton* m_cmdOpenFiles = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    clsSplit* m_SplitMainV = nullptr; // children of the dialog
    clsSplit* m_SplitMainH = nullptr;
};

} // namespace sorvala
