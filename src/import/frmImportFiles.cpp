#include "import/frmImportFiles.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modCaptionText.h"
#include "foundation/modFileNames.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "import/clsFileFolder.h"
#include "import/clsImportCatalogue.h"
#include "import/clsImportGrouping.h"
#include "import/clsImportSummary.h"
#include "import/ctrlFolderBrowser.h"
#include "platform/IconList.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modDroppedFiles.h"
#include "platform/modOfficeDetection.h"
#include "platform/modPendingMessages.h"
#include "platform/modWindowPositionWidgets.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/clsMRUList.h"
#include "settings/modGlobals.h"
#include "ui/clsSplit.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextDocument>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace sorvala {

// A menu whose items form an array (recent sessions, recent folders), placed
// before a given item of the menu.
class ImportMenuArray : public IMenuControlArray {
public:
    ImportMenuArray(QMenu* menu, QAction* before, std::function<void(const QString& tag)> chosen)
        : m_Menu(menu), m_Before(before), m_Chosen(std::move(chosen))
    {
        Load(0);
        m_Items[0]->setVisible(false);
    }
    qint32 Count() const override { return static_cast<qint32>(m_Items.size()); }
    void Load(qint32 index) override
    {
        if (index != Count())
            return;
        auto* item = new QAction(m_Menu);
        m_Menu->insertAction(m_Before, item);
        QObject::connect(item, &QAction::triggered, item, [this, item]() { m_Chosen(item->data().toString()); });
        m_Items.append(item);
    }
    void Unload(qint32 index) override
    {
        if (index <= 0 || index >= Count())
            return;
        delete m_Items.takeAt(index);
    }
    void SetVisible(qint32 index, bool visible) override
    {
        if (QAction* item = Item(index))
            item->setVisible(visible);
    }
    void SetCaption(qint32 index, const QString& caption) override
    {
        if (QAction* item = Item(index))
            item->setText(caption);
    }
    void SetTag(qint32 index, const QString& tag) override
    {
        if (QAction* item = Item(index))
            item->setData(tag);
    }
    void SetEnabled(qint32 index, bool enabled) override
    {
        if (QAction* item = Item(index))
            item->setEnabled(enabled);
    }
    QAction* Item(qint32 index) const { return index >= 0 && index < Count() ? m_Items[index] : nullptr; }
    QList<QAction*> VisibleItems() const
    {
        QList<QAction*> items;
        for (QAction* item : m_Items)
            if (item->isVisible())
                items.append(item);
        return items;
    }

private:
    QMenu* m_Menu;
    QAction* m_Before;
    std::function<void(const QString&)> m_Chosen;
    QList<QAction*> m_Items;
};

namespace {

using Grouping = clsImportGrouping;

// File grid columns.
constexpr qint32 kColGroup = 1;
constexpr qint32 kColTick = 2;
constexpr qint32 kColFileName = 3;
constexpr qint32 kColTest = 4;
constexpr qint32 kColSize = 5;
constexpr qint32 kColDate = 6;
constexpr qint32 kColProgram = 9;
constexpr qint32 kColError = 18;
constexpr qint32 kColBody = 19;
constexpr qint32 kCellIndent = 6;
constexpr qint32 kSplitterMinimum = 150;

const QColor kGroupRowBack(255, 255, 160);

QString PlainDots(qint32 id, const char* text) { return GetLangString(id, QString::fromLatin1(text)) + QStringLiteral("..."); }

// How many data files of the folder cannot be listed, why, and what to do.
QString UnlistedFilesText(qint32 count)
{
    return ReplacePlaceholders(GetLangString(5980, "Data files not listed because their names are not valid text "
                                                   "(UTF-8): [1]. Rename them to import them."),
                               {QString::number(count)});
}

// The same for the files and for the sub-folders (which the folder tree cannot
// show either) that a listing left out; empty when it left out nothing.
QString UnlistedText(qint32 files, qint32 folders, const QString& separator)
{
    QStringList lines;
    if (files > 0)
        lines << UnlistedFilesText(files);
    if (folders > 0)
        lines << ReplacePlaceholders(GetLangString(6062, "Folders not shown because their names are not valid text "
                                                         "(UTF-8): [1]. Rename them to import their files."),
                                     {QString::number(folders)});
    return lines.join(separator);
}

QLabel* PlainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString WholeKilobytes(qint64 bytes) { return QString::number(bytes / 1024) + QStringLiteral(" KB"); }

} // namespace

frmImportFiles::frmImportFiles(ImportDialogHost host, QWidget* parent)
    : QDialog(parent), m_Host(std::move(host))
{
    setObjectName(QStringLiteral("frmImportFiles"));
    setMinimumSize(500, 500);
    resize(900, 640);
    m_DataFiles = std::make_shared<clsDataFileList>();
    m_FolderTickCounts = std::make_shared<clsStringList>();
    BuildLayout();
    BuildMenuBar();
    BuildSelectionMenus();
    ApplyLanguageCaptions();
    if (m_Host.registry) {
        if (m_Host.monitors)
            LoadWindowPosition(*m_Host.registry, *m_Host.monitors, *this);
        else
            LoadWindowPosition(*m_Host.registry, *this);
    }
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this, [this]() { m_Browser->RefreshList(); });
}

frmImportFiles::~frmImportFiles()
{
    ++m_ScanGeneration;
    m_Scan.reset();
}

// ---------------------------------------------------------------------------
// Layout and menus

void frmImportFiles::BuildLayout()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    m_picSplitVq = new QWidget(this);
    m_picSplitVq->setObjectName(QStringLiteral("picSplitVq"));
    outer->addWidget(m_picSplitVq, 1);

    m_picFolders = new QWidget(m_picSplitVq);
    m_picFolders->setObjectName(QStringLiteral("picFolders"));
    auto* folders = new QVBoxLayout(m_picFolders);
    folders->setContentsMargins(0, 0, 0, 0);
    folders->setSpacing(2);
    m_Label3 = PlainLabel(m_picFolders);
    m_Browser = new ctrlFolderBrowser(m_picFolders);
    folders->addWidget(m_Label3);
    folders->addWidget(m_Browser, 1);

    m_picSplitHq = new QWidget(m_picSplitVq);
    m_picSplitHq->setObjectName(QStringLiteral("picSplitHq"));
    for (qint32 i = 0; i < 2; ++i) {
        m_picImport[i] = new QWidget(m_picSplitHq);
        m_picImport[i]->setObjectName(QStringLiteral("picImport%1").arg(i));
        auto* pane = new QVBoxLayout(m_picImport[i]);
        pane->setContentsMargins(0, 0, 0, 0);
        pane->setSpacing(2);
        QLabel* title = PlainLabel(m_picImport[i]);
        (i == 0 ? m_Label2 : m_Label1) = title;
        pane->addWidget(title);
        m_Stacks[i] = new QStackedWidget(m_picImport[i]);
        pane->addWidget(m_Stacks[i], 1);
        m_picNoFiles[i] = new QWidget(m_Stacks[i]);
        auto* noFiles = new QVBoxLayout(m_picNoFiles[i]);
        m_lblNoFiles[i] = PlainLabel(m_picNoFiles[i]);
        m_lblNoFiles[i]->setAlignment(Qt::AlignCenter);
        m_lblNoFiles[i]->setWordWrap(true);
        noFiles->addWidget(m_lblNoFiles[i]);
    }
    m_Grid = new KeyedGrid(m_Stacks[0]);
    m_Grid->setObjectName(QStringLiteral("grdFilesImport"));
    m_Stacks[0]->addWidget(m_Grid);
    m_Stacks[0]->addWidget(m_picNoFiles[0]);
    m_rtbSumary = new QTextBrowser(m_Stacks[1]);
    m_Stacks[1]->addWidget(m_rtbSumary);
    m_Stacks[1]->addWidget(m_picNoFiles[1]);
    // The waiting note has a box of its own in the summary's place: the summary
    // box keeps its document, scroll bars and layout while a rebuild is due, so
    // a rebuild lays its new document out once and one that finds nothing
    // changed has nothing to lay out at all.
    m_rtbWaiting = new QTextBrowser(m_Stacks[1]);
    m_rtbWaiting->setObjectName(QStringLiteral("rtbSummaryWaiting"));
    m_WaitingDocument = new QTextDocument(m_rtbWaiting);
    m_rtbWaiting->setDocument(m_WaitingDocument);
    m_Stacks[1]->addWidget(m_rtbWaiting);
    // The summary pane shows its "no files" panel until a summary is written.
    m_Stacks[1]->setCurrentWidget(m_picNoFiles[1]);
    // The grid takes no input while a scan fills it.
    m_GridViewport = m_Grid->viewport();
    m_Grid->installEventFilter(this);
    m_GridViewport->installEventFilter(this);

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(2);
    auto* status = new QVBoxLayout();
    status->setSpacing(2);
    m_lblInfo = PlainLabel(this);
    // What a listing left out can take more than one line; it is never cut.
    m_lblInfo->setWordWrap(true);
    m_Progress = new QProgressBar(this);
    m_Progress->setTextVisible(false);
    m_Progress->setMaximumHeight(14);
    m_Progress->hide();
    status->addWidget(m_lblInfo);
    status->addWidget(m_Progress);
    bottom->addLayout(status, 1);
    bottom->addSpacing(7);
    m_cmdOpenFiles = new QPushButton(this);
    m_cmdCancel = new QPushButton(this);
    m_cmdOpenFiles->setDefault(true);
    bottom->addWidget(m_cmdOpenFiles, 0, Qt::AlignBottom);
    bottom->addWidget(m_cmdCancel, 0, Qt::AlignBottom);
    outer->addLayout(bottom);

    connect(m_cmdOpenFiles, &QPushButton::clicked, this, [this]() {
        m_Cancelled = false;
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this]() {
        m_Cancelled = true;
        reject();
    });
    connect(m_Browser, &ctrlFolderBrowser::FolderSelected, this, &frmImportFiles::OnFolderSelected);
    connect(m_Browser, &ctrlFolderBrowser::FolderListRefreshed, this, &frmImportFiles::OnFolderListRefreshed);
    connect(m_Browser, &ctrlFolderBrowser::StatusChagned, this, &frmImportFiles::OnBrowserStatus);
    connect(m_Grid, &KeyedGrid::HeaderClick, this, [this](qint32 column, Qt::MouseButton button) {
        if (button == Qt::LeftButton && m_ScanReady)
            grdFilesImport_ColumnClick(column);
    });
}

void frmImportFiles::BuildMenuBar()
{
    m_MenuBar = new QMenuBar(this);
    layout()->setMenuBar(m_MenuBar);

    m_mnuFile = m_MenuBar->addMenu(QString());
    m_mnuFile->setObjectName(QStringLiteral("mnuFile"));
    m_mnuFileSep0 = m_mnuFile->addSeparator();
    m_mnuFileClose = m_mnuFile->addAction(QString());
    m_mnuFileClose->setObjectName(QStringLiteral("mnuFileClose"));
    // File > Close leaves the cancelled flag as it is: set before the dialog shows.
    connect(m_mnuFileClose, &QAction::triggered, this, [this]() { done(QDialog::Rejected); });
    m_SessionArray = std::make_unique<ImportMenuArray>(m_mnuFile, m_mnuFileSep0, [this](const QString& tag) {
        m_SessionFileName = tag;
        m_Cancelled = false;
        accept();
    });

    m_mnuRecentFolders = m_MenuBar->addMenu(QString());
    m_mnuRecentFolders->setObjectName(QStringLiteral("mnuRecentFolders"));
    m_mnuDesktop = m_mnuRecentFolders->addAction(QString());
    connect(m_mnuDesktop, &QAction::triggered, this, [this]() {
        m_Browser->NavigateToFolder(m_Host.desktopFolder ? m_Host.desktopFolder() : QDir::homePath(), true);
        m_Browser->setFocus();
    });
    for (qint32 i = 0; i < 3; ++i) {
        // The path is the item's data; its caption shows an "&" of it as text.
        QAction* item = m_mnuRecentFolders->addAction(LiteralCaption(ShortcutFolder(i)));
        item->setData(ShortcutFolder(i));
        connect(item, &QAction::triggered, this, [this, item]() {
            m_Browser->NavigateToFolder(item->data().toString(), true);
            m_Browser->setFocus();
        });
        m_FolderShortcuts.append(item);
    }
    m_mnuSepMRU = m_mnuRecentFolders->addSeparator();
    auto* folderEnd = m_mnuRecentFolders->addSeparator();
    folderEnd->setVisible(false);
    m_FolderArray = std::make_unique<ImportMenuArray>(m_mnuRecentFolders, folderEnd, [this](const QString& tag) {
        m_Browser->NavigateToFolder(tag, true);
        m_Browser->setFocus();
    });

    m_mnuColumnSelect = m_MenuBar->addMenu(QString());
    m_mnuColumnSelect->setObjectName(QStringLiteral("mnuColumnSelect"));
    m_mnuColumnSep = m_mnuColumnSelect->addSeparator();
    m_mnuShowAll = m_mnuColumnSelect->addAction(QString());
    connect(m_mnuShowAll, &QAction::triggered, this, &frmImportFiles::OnShowAllColumns);
}

QString frmImportFiles::ShortcutFolder(qint32 which) const
{
    // The instrument's own data folder, then the shared data folder twice (the
    // second for experimental data, which lives in the same place).
    const QString home = AddBackslash(QDir::homePath());
    return which == 0 ? home + QStringLiteral("Tressel/Test/Test Files/")
                      : home + QStringLiteral("Tressel Data/Test/Test Files/");
}

QList<QAction*> frmImportFiles::SessionItems() const { return m_SessionArray->VisibleItems(); }

QList<QAction*> frmImportFiles::RecentFolderItems() const { return m_FolderArray->VisibleItems(); }

void frmImportFiles::ApplyLanguageCaptions()
{
    setWindowTitle(GetLangString(326, QStringLiteral("Import Tressel Data Files")));
    m_cmdCancel->setText(GetLangString(56, QStringLiteral("Cancel")));
    m_cmdOpenFiles->setText(GetLangString(327, QStringLiteral("OK")));
    m_Label1->setText(GetLangString(1723, QStringLiteral("Session Summary")));
    m_Label2->setText(GetLangString(1724, QStringLiteral("Folder Content")));
    m_Label3->setText(GetLangString(1722, QStringLiteral("Select Folder")));
    m_lblInfo->setText(GetLangString(331, QStringLiteral("Reading File Information:")));
    for (QLabel* label : m_lblNoFiles)
        label->setText(GetLangString(329, QStringLiteral("No files in this folder")));
    m_mnuDesktop->setText(GetLangString(1809, QStringLiteral("Desktop")));
    m_mnuColumnSelect->setTitle(GetLangString(2034, QStringLiteral("Columns")));
    m_mnuFile->setTitle(GetLangString(2035, QStringLiteral("Sessions")));
    m_mnuFileClose->setText(GetLangString(111, QStringLiteral("Close")));
    m_mnuShowAll->setText(GetLangString(1814, QStringLiteral("Show All")));
    m_mnuRecentFolders->setTitle(GetLangString(1726, QStringLiteral("Folders")));
    m_mnuCatalogIncSubs->setText(GetLangString(1920, QStringLiteral("Catalogue Current Folder (Include Sub Folders)")));
    m_mnuCatalogExcludeSubs->setText(
        GetLangString(1921, QStringLiteral("Catalogue Current Folder (Exclude Sub Folders)")));
    m_mnuSelectAll->setText(GetLangString(281, QStringLiteral("Select All")));
    m_mnuSelectAllSelected->setText(GetLangString(343, QStringLiteral("Select")));
    m_mnuSelectCancel->setText(GetLangString(56, QStringLiteral("Cancel")));
    m_mnuSelectNone->setText(GetLangString(282, QStringLiteral("Select None")));
    m_mnuSelectToggleSelected->setText(GetLangString(345, QStringLiteral("Toggle")));
    m_mnuUnselectAllSelected->setText(GetLangString(344, QStringLiteral("Deselect")));
}

void frmImportFiles::InitialiseDialog()
{
    for (QWidget* pane : {m_picImport[0], m_picImport[1], m_picFolders})
        pane->setBackgroundRole(QPalette::Button);
    SetupGridColumns();
    if (m_Host.sessions)
        m_Host.sessions->UpdateMenu(*m_SessionArray, m_mnuFileSep0, true, false);
    else
        m_mnuFileSep0->setVisible(false);
    BuildMenus();
    m_mnuKX_Options->menuAction()->setVisible(InHouseMode);
}

void frmImportFiles::BuildMenus()
{
    if (const auto folders = Services().MRUListDataFolders())
        folders->UpdateMenu(*m_FolderArray, nullptr, true, false);

    for (QAction* item : std::as_const(m_ColumnItems))
        delete item;
    m_ColumnItems.clear();
    for (qint32 c = 1; c <= m_Grid->Columns(); ++c) {
        const QString header = m_Grid->ColumnHeader(c).trimmed();
        if (header.isEmpty())
            continue;
        auto* item = new QAction(header, m_mnuColumnSelect);
        m_mnuColumnSelect->insertAction(m_mnuColumnSep, item);
        item->setData(QString::number(c));
        item->setCheckable(true);
        item->setChecked(m_Grid->ColumnVisible(c));
        connect(item, &QAction::triggered, this, [this, item]() { OnColumnItem(item); });
        m_ColumnItems.append(item);
    }
    // The file-name column cannot be hidden.
    if (!m_ColumnItems.isEmpty())
        m_ColumnItems.first()->setEnabled(false);

    m_mnuDesktop->setVisible(true);
    for (QAction* item : std::as_const(m_FolderShortcuts))
        item->setVisible(FolderExists(item->data().toString()));
    // The separator stands between the shortcuts and the recent folders.
    m_mnuSepMRU->setVisible(!RecentFolderItems().isEmpty());
}

void frmImportFiles::OnColumnItem(QAction* item)
{
    const qint32 column = item->data().toString().toInt();
    const bool visible = item->isChecked();
    m_Grid->ColumnVisible(column, visible);
    Services().Opts().Import_ColumnVisible(column, visible);
}

void frmImportFiles::OnShowAllColumns()
{
    clsApplicationOptions& opts = Services().Opts();
    opts.SurpressWrites(true);
    for (QAction* item : std::as_const(m_ColumnItems)) {
        const qint32 column = item->data().toString().toInt();
        item->setChecked(true);
        m_Grid->ColumnVisible(column, true);
        opts.Import_ColumnVisible(column, true);
    }
    opts.SurpressWrites(false);
}

void frmImportFiles::OnBrowserStatus(qint32 status)
{
    const bool on = status == 1;
    for (QMenu* menu : {m_mnuFile, m_mnuRecentFolders, m_mnuColumnSelect})
        menu->menuAction()->setEnabled(on);
    m_cmdOpenFiles->setEnabled(on);
    m_cmdCancel->setEnabled(on);
}

// ---------------------------------------------------------------------------
// Options and splitters

qint32 frmImportFiles::ColumnSortOrder(qint32 column) const
{
    return column >= 0 && column < static_cast<qint32>(m_ColumnSortOrder.size()) ? m_ColumnSortOrder[column] : 0;
}

void frmImportFiles::LoadOptions()
{
    clsApplicationOptions& opts = Services().Opts();
    const QString option = opts.Import_StartFolder();
    // An empty option opens at home and stays empty, so a cancel stores it again.
    m_StartFolder = option.trimmed().isEmpty() || !m_Host.nearestFolder ? QString()
                                                                         : m_Host.nearestFolder(option);
    m_CurrentFolder = m_StartFolder;
    m_SortColumn = Grouping::ReadSortColumn(opts.Import_ColumnSortIndex());
    for (qint32 i = 0; i < static_cast<qint32>(m_ColumnSortOrder.size()); ++i)
        m_ColumnSortOrder[i] = Grouping::ReadSortOrder(opts.Import_ColumnSortOrder(i));
    m_ImportFileData = opts.Import_ImportFileData();
    SetupSplitters();
    if (m_CurrentFolder.isEmpty()) {
        m_CurrentFolder = AddBackslash(QDir::homePath());
        m_SortColumn = kColDate;
        m_ColumnSortOrder.fill(2);
        SaveOptions();
    }
}

void frmImportFiles::SaveOptions()
{
    clsApplicationOptions& opts = Services().Opts();
    opts.SurpressWrites(true);
    opts.Import_StartFolder(m_CurrentFolder);
    opts.Import_ColumnSortIndex(m_SortColumn);
    for (qint32 i = 0; i < static_cast<qint32>(m_ColumnSortOrder.size()); ++i)
        opts.Import_ColumnSortOrder(i, m_ColumnSortOrder[i]);
    opts.Import_ImportFileData(m_ImportFileData);
    opts.SurpressWrites(false);
}

void frmImportFiles::SaveSplitterPositions()
{
    if (!m_SplitMainV || !m_SplitMainH)
        return;
    clsApplicationOptions& opts = Services().Opts();
    opts.SurpressWrites(true);
    opts.Import_SplitterPositionV(m_SplitMainV->Position());
    opts.Import_SplitterPositionH(m_SplitMainH->Position());
    opts.SurpressWrites(false);
}

void frmImportFiles::SetupSplitters()
{
    if (!m_SplitMainV) {
        m_SplitMainV = new clsSplit(this);
        m_SplitMainV->Orientation(2);
        m_SplitMainV->FullDrag(true);
        m_SplitMainV->Container(m_picSplitVq);
        m_SplitMainV->SplitterSize(4);
        m_SplitMainV->Bind(m_picFolders, m_picSplitHq);
    }
    if (!m_SplitMainH) {
        m_SplitMainH = new clsSplit(this);
        m_SplitMainH->Orientation(1);
        m_SplitMainH->FullDrag(true);
        m_SplitMainH->Container(m_picSplitHq);
        m_SplitMainH->SplitterSize(4);
        m_SplitMainH->Bind(m_picImport[0], m_picImport[1]);
    }
    m_SplittersReady = true;
    ApplySplitterLimits();
}

void frmImportFiles::ApplySplitterLimits()
{
    if (!m_SplittersReady || !m_SplitMainV || !m_SplitMainH)
        return;
    const clsApplicationOptions& opts = Services().Opts();
    const auto apply = [](clsSplit& split, qint32 extent, qint32 stored) {
        const qint32 maximum = extent - kSplitterMinimum;
        split.MinimumSize(1, kSplitterMinimum);
        split.MaximumSize(1, std::max(maximum, 1));
        qint32 position = stored;
        if (position < kSplitterMinimum)
            position = kSplitterMinimum;
        if (position > maximum)
            position = maximum;
        split.Position(position);
    };
    apply(*m_SplitMainV, m_picSplitVq->width(), opts.Import_SplitterPositionV());
    apply(*m_SplitMainH, m_picSplitHq->height(), opts.Import_SplitterPositionH());
}

void frmImportFiles::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (isMinimized())
        return;
    // The layout has placed the panes' containers by now.
    ApplySplitterLimits();
}

// ---------------------------------------------------------------------------
// Selection lists

void frmImportFiles::AddFileToSelection(const QString& path, bool updateSummary)
{
    if (m_SelectedIndex.contains(path)) {
        if (updateSummary)
            UpdateSummary();
        return;
    }
    m_SelectedIndex.insert(path, m_SelectedFiles.size());
    m_SelectedFiles.append(path);
    const QString folder = GetFolderPath(path);
    const auto found = m_FolderTickIndex.constFind(folder);
    if (found == m_FolderTickIndex.constEnd()) {
        qint32 position = 0;
        m_FolderTickCounts->AddStr(folder, false, position);
        m_FolderTickIndex.insert(folder, position);
    } else {
        m_FolderTickCounts->ValCount(*found, m_FolderTickCounts->ValCount(*found) + 1);
    }
    if (updateSummary)
        UpdateSummary();
}

void frmImportFiles::AddFolderFilesToSelection(const QStringList& paths)
{
    // The files of one folder listing share their folder part: its tick count
    // is looked up and raised once, and the lists grow once, not per file.
    m_SelectedIndex.reserve(m_SelectedIndex.size() + paths.size());
    m_SelectedFiles.reserve(m_SelectedFiles.size() + paths.size());
    qint32 added = 0;
    for (const QString& path : paths) {
        if (m_SelectedIndex.contains(path))
            continue;
        m_SelectedIndex.insert(path, m_SelectedFiles.size());
        m_SelectedFiles.append(path);
        ++added;
    }
    if (added == 0)
        return;
    const QString folder = GetFolderPath(paths.first());
    const auto found = m_FolderTickIndex.constFind(folder);
    if (found == m_FolderTickIndex.constEnd()) {
        qint32 position = 0;
        // The new entry counts the first file, as it does one by one.
        m_FolderTickCounts->AddStr(folder, false, position);
        m_FolderTickCounts->ValCount(position, m_FolderTickCounts->ValCount(position) + added - 1);
        m_FolderTickIndex.insert(folder, position);
    } else {
        m_FolderTickCounts->ValCount(*found, m_FolderTickCounts->ValCount(*found) + added);
    }
}

void frmImportFiles::RemoveFileFromSelection(const QString& path, bool updateSummary)
{
    const auto found = m_SelectedIndex.constFind(path);
    if (found == m_SelectedIndex.constEnd()) {
        if (updateSummary)
            UpdateSummary();
        return;
    }
    // The last path takes the place of the removed one: the list is sorted when
    // handed back, so its order does not matter.
    const qsizetype at = *found;
    m_SelectedIndex.erase(found);
    const QString last = m_SelectedFiles.takeLast();
    if (at < m_SelectedFiles.size()) {
        m_SelectedFiles[at] = last;
        m_SelectedIndex[last] = at;
    }
    const auto folder = m_FolderTickIndex.constFind(GetFolderPath(path));
    if (folder != m_FolderTickIndex.constEnd())
        m_FolderTickCounts->ValCount(*folder, std::max(0, m_FolderTickCounts->ValCount(*folder) - 1));
    if (updateSummary)
        UpdateSummary();
}

// ---------------------------------------------------------------------------
// Entry and life cycle

bool frmImportFiles::GetFiles(std::shared_ptr<clsStringList>& tImportList,
                              std::shared_ptr<clsStringList>& tRemoveList, QString& rSessionFileName)
{
    m_SelectedFiles.clear();
    m_SelectedIndex.clear();
    m_DataFiles = std::make_shared<clsDataFileList>();
    LoadOptions();
    m_SessionFiles.clear();
    m_FolderTickCounts = std::make_shared<clsStringList>();
    m_FolderTickIndex.clear();
    m_FirstActivate = true;
    InitialiseDialog();
    const auto master = Services().DataFileList();
    if (master) {
        for (const auto& file : master->DataFilesCollection()) {
            file->FlagForRemove(false);
            AddFileToSelection(file->DFNameFull(), false);
            m_SessionFiles.insert(file->DFNameFull(), true);
        }
    }
    UpdateSummary();
    m_Cancelled = true;
    if (m_Host.closeSplash)
        m_Host.closeSplash();

    RunModal(*this);
    StopScan();

    if (!m_Cancelled) {
        QStringList sorted = m_SelectedFiles;
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        auto importList = std::make_shared<clsStringList>();
        for (const QString& path : std::as_const(sorted))
            importList->AddStr(path, false);
        auto removeList = std::make_shared<clsStringList>();
        if (master) {
            for (const auto& file : master->DataFilesCollection())
                if (file->FlagForRemove())
                    removeList->AddStr(file->DFNameFull(), false);
        }
        tImportList = importList;
        tRemoveList = removeList;
    } else {
        m_CurrentFolder = m_StartFolder;
    }
    rSessionFileName = m_SessionFileName;
    m_SessionFileName.clear();
    SaveOptions();
    SaveSplitterPositions();
    if (m_Host.registry) {
        if (m_Host.monitors)
            SaveWindowPosition(*m_Host.registry, *m_Host.monitors, *this);
        else
            SaveWindowPosition(*m_Host.registry, *this);
    }
    m_DataFiles.reset();
    m_Rows.clear();
    return !m_Cancelled;
}

void frmImportFiles::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_FirstActivate)
        return;
    m_FirstActivate = false;
    FirstActivate();
}

void frmImportFiles::FirstActivate()
{
    ScanFolder(m_CurrentFolder);
    m_Browser->SuppressEvents(true);
    m_Browser->Init(m_CurrentFolder, m_FolderTickCounts);
    m_Browser->SuppressEvents(false);
    m_Browser->setFocus();
    UpdateSummary();
}

void frmImportFiles::closeEvent(QCloseEvent* event)
{
    // The close box: the cancelled flag stays as set before the dialog showed.
    // A catalogue run lets messages run: the dialog stays until it ends.
    if (m_Cataloguing) {
        event->ignore();
        return;
    }
    StopScan();
    QDialog::closeEvent(event);
}

void frmImportFiles::done(int result)
{
    if (m_Cataloguing)
        return;
    StopScan();
    QDialog::done(result);
}

void frmImportFiles::OnFolderSelected(const QString& folder)
{
    // Raised while the browser builds its tree (activation, F5): the folder is
    // scanned by the caller of that build.
    if (m_Browser->SuppressEvents())
        return;
    ScanFolder(folder);
}

void frmImportFiles::OnFolderListRefreshed(const QString& folder)
{
    ScanFolder(folder);
    m_Browser->setFocus();
}

bool frmImportFiles::eventFilter(QObject* watched, QEvent* event)
{
    if (HandleDropEvent(watched, event))
        return true;
    if (watched == m_lblNoFiles[0] && event->type() == QEvent::MouseButtonDblClick) {
        // The desktop's file manager opens the shown folder; no command line is built.
        ShellOpenFile(m_CurrentFolder);
        return true;
    }
    if (!m_ScanReady && (watched == m_Grid || watched == m_GridViewport)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The file grid

void frmImportFiles::SetGridRedraw(bool value)
{
    if (m_Grid->Redraw() != value)
        m_Grid->Redraw(value);
}

void frmImportFiles::AutoSizeFileColumns()
{
    for (qint32 c = 2; c <= 16; ++c)
        m_Grid->AutoSizeColumn(c);
}

void frmImportFiles::KeepFitOfRows(qint32 first, qint32 last)
{
    if (first != m_FitRows + 1)
        return; // not the next rows: the fit at the end measures every row
    for (qint32 c = 2; c <= 16; ++c)
        m_FitWidths[static_cast<size_t>(c)] =
            std::max(m_FitWidths[static_cast<size_t>(c)], m_Grid->ColumnContentWidth(c, first, last));
    m_FitRows = last;
}

QString frmImportFiles::CountNoun(qint32 count, const QString& word)
{
    return clsImportSummary::CountNoun(count, word);
}

qint32 frmImportFiles::ColumnSortKindOf(qint32 column) const
{
    switch (column) {
    case kColTick: return Grouping::SortIcon;
    case kColTest: return Grouping::SortNumber;
    case kColSize: return Grouping::SortSize;
    case kColDate: return Grouping::SortDate;
    default: return Grouping::SortText;
    }
}

void frmImportFiles::SetupGridColumns()
{
    KeyedGrid& g = *m_Grid;
    if (g.Columns() > 0)
        return;
    g.SetImageList(&ilsIcons());
    g.RowHeight(17);
    g.MultiSelect(true);
    struct Column
    {
        const char* key;
        QString header;
        qint32 alignment;
        qint32 width;
        bool visible;
        bool includeInSelect;
    };
    const QString programHeader = GetLangString(2103, QStringLiteral("Program")) + QStringLiteral("   (.tzs)");
    const Column columns[] = {
        {"group1", QString(), KeyedGrid::AlignLeft, 16, true, false},
        {"import", QString(), KeyedGrid::AlignLeft, 96, true, true},
        {"filename", GetLangString(2275, QStringLiteral("File Name")) + QStringLiteral("  (.tzb)"),
         KeyedGrid::AlignLeft, 96, true, true},
        {"testnum", QStringLiteral("Test"), KeyedGrid::AlignCentre, 96, true, true},
        {"size", GetLangString(369, QStringLiteral("Size")), KeyedGrid::AlignCentre, 96, true, true},
        {"datetime", GetLangString(370, QStringLiteral("Date Run")), KeyedGrid::AlignLeft, 96, true, true},
        {"batch", GetLangString(371, QStringLiteral("Batch")), KeyedGrid::AlignLeft, 96, true, true},
        {"material", GetLangString(372, QStringLiteral("Material")), KeyedGrid::AlignLeft, 96, true, true},
        {"program", programHeader, KeyedGrid::AlignLeft, 96, true, true},
        {"operator", GetLangString(2104, QStringLiteral("Operator")), KeyedGrid::AlignLeft, 96, true, true},
        {"vessel", GetLangString(375, QStringLiteral("Vessel")), KeyedGrid::AlignLeft, 96, true, true},
        {"blade", GetLangString(376, QStringLiteral("Blade")), KeyedGrid::AlignLeft, 96, true, true},
        {"instrument", GetLangString(2102, QStringLiteral("Instrument")), KeyedGrid::AlignLeft, 96, true, true},
        {"acu_serial", QStringLiteral("ACU"), KeyedGrid::AlignLeft, 96, true, true},
        {"tz_version", QStringLiteral("TZ"), KeyedGrid::AlignLeft, 96, true, true},
        {"read", QString(), KeyedGrid::AlignLeft, -1, false, true},
        {"ID", QString(), KeyedGrid::AlignLeft, -1, false, true},
        {"errorstr", QString(), KeyedGrid::AlignLeft, -1, false, true},
        {"body", QString(), KeyedGrid::AlignLeft, 544, true, true},
    };
    for (const Column& c : columns) {
        g.AddColumn(QString::fromLatin1(c.key), c.header, c.alignment, -1, c.width, c.visible, false, QString(),
                    c.includeInSelect, QLatin1String(c.key) == QLatin1String("size") ? QStringLiteral("#,##0") : QString());
    }
    for (qint32 c = 1; c <= g.Columns(); ++c) {
        switch (ColumnSortKindOf(c)) {
        case Grouping::SortNumber: g.ColumnSortKind(c, KeyedGrid::SortNumber); break;
        case Grouping::SortSize: g.ColumnSortKind(c, KeyedGrid::SortSize); break;
        case Grouping::SortDate: g.ColumnSortKind(c, KeyedGrid::SortDate); break;
        default: g.ColumnSortKind(c, KeyedGrid::SortText); break;
        }
    }
    g.RowTextColumn(kColFileName);

    clsApplicationOptions& opts = Services().Opts();
    opts.SurpressWrites(true);
    for (qint32 c = 1; c <= g.Columns(); ++c) {
        if (g.ColumnVisible(c))
            g.ColumnVisible(c, opts.Import_ColumnVisible(c));
        else
            opts.Import_ColumnVisible(c, false);
    }
    opts.SurpressWrites(false);
}

void frmImportFiles::FillGridRow(qint32 row, const clsDataFile& dataFile)
{
    KeyedGrid& g = *m_Grid;
    const auto text = [&](qint32 column, const QVariant& value, qint32 alignment) {
        g.CellDetails(row, column, value, alignment, QColor(), QColor(), kCellIndent, alignment == KeyedGrid::AlignLeft);
        g.CellIcon(row, column, -1);
    };
    text(kColFileName, GetFileNameNoExt(dataFile.DFName()), KeyedGrid::AlignLeft);
    text(kColTest, dataFile.TestNumber(), KeyedGrid::AlignRight);
    text(kColSize, QString::number(static_cast<qint64>(std::floor(dataFile.DFSizeKB()))) + QStringLiteral(" KB"),
         KeyedGrid::AlignRight);
    g.CellDetails(row, kColDate, GeneralDateText(dataFile.DateTime()), KeyedGrid::AlignCentre, QColor(), QColor(), 0,
                  false);
    text(7, dataFile.Batch(), KeyedGrid::AlignLeft);
    text(8, dataFile.Material(), KeyedGrid::AlignLeft);
    text(kColProgram, GetFileNameNoExt(dataFile.ProgramName()), KeyedGrid::AlignLeft);
    g.CellNumber(row, kColProgram, dataFile.ProgramStringCRC());
    text(10, dataFile.UserName(), KeyedGrid::AlignLeft);
    text(11, dataFile.VesselName_Initial(), KeyedGrid::AlignLeft);
    text(12, dataFile.BladeName_Initial(), KeyedGrid::AlignLeft);
    text(13, dataFile.InstrumentSerialNumberText(), KeyedGrid::AlignLeft);
    text(14, dataFile.ACUSerialNumberText(), KeyedGrid::AlignLeft);
    text(15, dataFile.TZVersionText(), KeyedGrid::AlignLeft);
    g.RowKey(row, dataFile.DFNameFull());
}

void frmImportFiles::ApplyTickState(qint32 row, const QString& path)
{
    qint32 icon = kIconUnticked;
    if (m_SessionFiles.contains(path)) {
        std::shared_ptr<clsDataFile> file;
        const auto master = Services().DataFileList();
        const bool flagged = master && master->FilePresent(path, file) && file && file->FlagForRemove();
        icon = flagged ? kIconSessionRemove : kIconSessionKept;
    } else if (m_SelectedIndex.contains(path)) {
        icon = kIconTicked;
    }
    m_Grid->CellIcon(row, kColTick, icon);
    m_Grid->CellIndent(row, kColTick, kCellIndent);
}

void frmImportFiles::AddEntryRow(qint32 row, const clsImportFolderScan::Entry& entry)
{
    KeyedGrid& g = *m_Grid;
    RowRecord record;
    record.bytes = entry.size;
    record.date = entry.created;
    const bool unreadable = entry.headerRead && !entry.readable;
    if (entry.readable && entry.file) {
        FillGridRow(row, *entry.file);
        record.date = entry.file->DateTime();
        record.testNumber = entry.file->TestNumber();
        record.hasTestNumber = true;
        record.programCrc = entry.file->ProgramStringCRC();
    } else {
        const QString name = unreadable ? QStringLiteral("[") + GetLangString(2213, QStringLiteral("Error"))
                                              + QStringLiteral("] ") + entry.name
                                        : GetFileNameNoExt(entry.name);
        g.CellDetails(row, kColFileName, name, KeyedGrid::AlignLeft, QColor(), QColor(), 0, true);
        g.CellDetails(row, kColSize, WholeKilobytes(entry.size), KeyedGrid::AlignRight, QColor(), QColor(),
                      kCellIndent, false);
        g.CellDetails(row, kColDate, GeneralDateText(entry.created), KeyedGrid::AlignCentre, QColor(), QColor(), 0,
                      false);
        g.RowKey(row, entry.path);
    }
    if (unreadable) {
        g.CellIcon(row, kColTick, kIconUnreadable);
        g.CellIndent(row, kColTick, kCellIndent);
        g.CellText(row, kColError, entry.error);
        // The reader's reason shows where the user points at the row.
        for (qint32 c = 1; c <= g.Columns(); ++c)
            g.CellToolTip(row, c, entry.error);
    } else {
        ApplyTickState(row, entry.path);
    }
    g.CellNumber(row, kColFileName, static_cast<qint64>(m_Rows.size()));
    m_Rows.push_back(record);
}

void frmImportFiles::StopScan()
{
    ++m_ScanGeneration;
    m_Scan.reset();
    SetGridRedraw(true);
}

void frmImportFiles::ScanFolder(const QString& folder)
{
    m_CurrentFolder = folder;
    const quint64 generation = ++m_ScanGeneration;
    m_ScanReady = false;
    setWindowTitle(GetLangString(280, QStringLiteral("Import Files")) + QStringLiteral(" - ") + folder);
    m_lblInfo->setText(PlainDots(2301, "Loading Folder Info"));
    m_lblInfo->repaint();

    m_Scan = std::make_unique<clsImportFolderScan>(generation, folder, m_ImportFileData, m_DataFiles);
    const bool listed = m_Scan->List();
    m_lblInfo->setText(PlainDots(2302, "Reading File Information"));
    m_lblInfo->repaint();

    // The grid draws once, when the scan is ready: a catch-up of the view per
    // slice would cost more than the slice's reads.
    SetGridRedraw(false);
    m_Grid->Rows(0);
    m_Rows.clear();
    m_GroupOfRowValid = false;
    m_FitWidths.fill(0);
    m_FitRows = 0;
    m_Progress->show();

    const qint32 count = m_Scan->FileCount();
    if (count == 0) {
        QString shown = folder;
        while (shown.size() > 1 && shown.endsWith(u'/'))
            shown.chop(1);
        const QString unlisted = UnlistedText(m_Scan->Listing().UnlistedFileCount(),
                                              m_Scan->Listing().UnlistedFolderCount(), QStringLiteral("\r\n\r\n"));
        shown = (shown == QStringLiteral("/") ? QString() : shown) + QStringLiteral("/");
        // A folder that cannot be read is never shown as an empty one.
        if (!listed)
            m_lblNoFiles[0]->setText(GetLangString(5903, QStringLiteral("This folder cannot be read"))
                                     + QStringLiteral("\r\n\r\n") + shown + QStringLiteral("\r\n\r\n")
                                     + qt_error_string(m_Scan->Listing().ErrorNumber()));
        else
            m_lblNoFiles[0]->setText(
                GetLangString(2303, QStringLiteral("This folder does not contain any Tressel data files"))
                + QStringLiteral("\r\n\r\n") + shown
                + (unlisted.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + unlisted));
        m_Stacks[0]->setCurrentWidget(m_picNoFiles[0]);
        FinishScan(generation);
        return;
    }
    m_Stacks[0]->setCurrentWidget(m_Grid);
    // The rows come a slice at a time: their storage is made once, with room
    // for the group rows (never more than the files they group), so that
    // grouping at the end moves no cell.
    m_Grid->ReserveRows(2 * count);
    m_Progress->setRange(0, count);
    m_Progress->setValue(0);
    QTimer::singleShot(0, this, [this, generation]() { ScanSlice(generation); });
}

void frmImportFiles::ScanSlice(quint64 generation)
{
    if (generation != m_ScanGeneration || !m_Scan)
        return; // a newer scan, or the dialog closed
    QElapsedTimer clock;
    clock.start();
    // Reads, rows and the kept column fit go in small batches, and a batch
    // starts only while the longest one so far still fits in the slice's time:
    // the slice ends near its time instead of a batch past it.
    const qint64 sliceNs = kSliceMs * 1000000LL;
    qint64 longestBatchNs = 0;
    qint32 row = m_Grid->Rows();
    qint32 lastIndex = -1;
    QString lastPath;
    do {
        const qint64 batchStart = clock.nsecsElapsed();
        const std::vector<clsImportFolderScan::Entry> entries = m_Scan->NextSlice(kSliceMs / 8);
        const qint32 first = row + 1;
        m_Grid->Rows(row + static_cast<qint32>(entries.size()));
        for (const auto& entry : entries) {
            if (entry.headerRead)
                ++m_HeadersRead;
            AddEntryRow(++row, entry);
        }
        KeepFitOfRows(first, row);
        if (!entries.empty()) {
            lastIndex = entries.back().index;
            lastPath = entries.back().path;
        }
        longestBatchNs = std::max(longestBatchNs, clock.nsecsElapsed() - batchStart);
    } while (!m_Scan->Finished() && clock.nsecsElapsed() + longestBatchNs < sliceNs);
    m_GroupOfRowValid = false;
    if (lastIndex >= 0) {
        m_lblInfo->setText(QStringLiteral("File ") + QString::number(lastIndex + 1) + QStringLiteral(" of ")
                           + QString::number(m_Scan->FileCount()) + QStringLiteral(" - ") + lastPath);
        m_Progress->setValue(lastIndex);
    }
    m_LongestSliceMs = std::max(m_LongestSliceMs, clock.elapsed());
    if (m_Scan->Finished()) {
        m_Progress->setValue(m_Scan->Done());
        // Grouping and showing the grid take a slice each.
        QTimer::singleShot(0, this, [this, generation]() { FinishScan(generation); });
    } else {
        QTimer::singleShot(0, this, [this, generation]() { ScanSlice(generation); });
    }
}

void frmImportFiles::FinishScan(quint64 generation)
{
    if (generation != m_ScanGeneration)
        return;
    QElapsedTimer clock;
    clock.start();
    // The kept fit holds while every file row was measured as it came.
    m_FitKept = m_FitRows > 0 && m_FitRows == m_Grid->Rows();
    if (m_Scan && m_Scan->FileCount() > 0) {
        DoGroupIndex(false);
        m_LongestSliceMs = std::max(m_LongestSliceMs, clock.elapsed());
        QTimer::singleShot(0, this, [this, generation]() { ShowScan(generation); });
        return;
    }
    ShowScan(generation);
}

void frmImportFiles::ShowScan(quint64 generation)
{
    if (generation != m_ScanGeneration)
        return;
    QElapsedTimer clock;
    clock.start();
    m_Progress->hide();
    if (m_FitKept) {
        for (qint32 c = 2; c <= 16; ++c)
            m_Grid->FitColumnToContent(c, m_FitWidths[static_cast<size_t>(c)]);
    } else {
        AutoSizeFileColumns();
    }
    SetGridRedraw(true);
    // Files and folders the listing had to leave out are counted, with why and
    // what to do.
    const QString unlisted = m_Scan ? UnlistedText(m_Scan->Listing().UnlistedFileCount(),
                                                   m_Scan->Listing().UnlistedFolderCount(), QStringLiteral(" "))
                                    : QString();
    m_lblInfo->setText(!unlisted.isEmpty() ? unlisted : PlainDots(440, "Ready"));
    m_lblInfo->repaint();
    m_ScanReady = true;
    m_LongestSliceMs = std::max(m_LongestSliceMs, clock.elapsed());
    const QString folder = m_Scan ? m_Scan->Folder() : m_CurrentFolder;
    // The listing stays with the scan until the next one replaces it.
    emit ScanFinished(folder);
}

// ---------------------------------------------------------------------------
// Sorting and grouping

void frmImportFiles::SetSortHeaderIcons()
{
    for (qint32 c = 1; c <= m_Grid->Columns(); ++c)
        m_Grid->ColumnIcon(c, -1);
    if (!m_Grid->ColumnHeader(m_SortColumn).isEmpty())
        m_Grid->ColumnIcon(m_SortColumn, Grouping::HeaderIcon(m_ColumnSortOrder[m_SortColumn]));
}

void frmImportFiles::grdFilesImport_ColumnClick(qint32 column)
{
    if (column <= kColTick || column > m_Grid->Columns())
        return;
    if (column == m_SortColumn)
        m_ColumnSortOrder[column] = Grouping::FlippedOrder(m_ColumnSortOrder[column]);
    m_SortColumn = column;
    DoGroupIndex(false);
}

void frmImportFiles::DoGroupIndex(bool tClear)
{
    KeyedGrid& g = *m_Grid;
    m_SortColumn = Grouping::ReadSortColumn(m_SortColumn);
    const bool redraw = g.Redraw();
    SetGridRedraw(false);
    m_GroupOfRowValid = false;

    // The old group rows go in one pass; rows hidden in a closed group come back.
    QList<qint32> groupRows;
    for (qint32 r = 1; r <= g.Rows(); ++r)
        if (g.RowIsGroup(r))
            groupRows.append(r);
    if (!groupRows.isEmpty())
        g.RemoveRows(groupRows);
    for (qint32 r = 1; r <= g.Rows(); ++r)
        g.RowVisible(r, true);

    const qint32 fileRows = g.Rows();
    if (tClear || fileRows == 0) {
        SetGridRedraw(redraw);
        return;
    }

    const qint32 column = m_SortColumn;
    const qint32 order = m_ColumnSortOrder[column];
    const qint32 kind = ColumnSortKindOf(column);
    const QString header = g.ColumnHeader(column);
    SetSortHeaderIcons();

    // The rows as records, in their present order.
    std::vector<Grouping::SortRecord> records(static_cast<size_t>(fileRows));
    std::vector<Grouping::WalkRow> walk(static_cast<size_t>(fileRows));
    for (qint32 r = 1; r <= fileRows; ++r) {
        const qint64 index = g.CellNumber(r, kColFileName);
        const RowRecord* row = index >= 0 && index < static_cast<qint64>(m_Rows.size())
                                   ? &m_Rows[static_cast<size_t>(index)]
                                   : nullptr;
        Grouping::SortRecord& s = records[static_cast<size_t>(r - 1)];
        Grouping::WalkRow& w = walk[static_cast<size_t>(r - 1)];
        const qint32 icon = g.CellIcon(r, kColTick);
        w.ticked = icon == kIconTicked;
        s.testNumber = row ? row->testNumber : 0;
        s.testEmpty = !row || !row->hasTestNumber;
        switch (kind) {
        case Grouping::SortIcon: s.icon = w.icon = g.CellIcon(r, column); break;
        case Grouping::SortNumber:
            s.empty = !row || !row->hasTestNumber;
            s.number = s.testNumber;
            w.text = g.CellFormattedText(r, column);
            break;
        case Grouping::SortSize:
            s.bytes = row ? row->bytes : -1;
            w.text = g.CellText(r, column).toString();
            break;
        case Grouping::SortDate:
            s.date = w.date = row ? row->date : QDateTime();
            w.text = g.CellFormattedText(r, column);
            break;
        default:
            s.text = w.text = g.CellFormattedText(r, column);
            break;
        }
        if (column == kColProgram)
            w.itemData = g.CellNumber(r, kColProgram);
    }
    const std::vector<qint32> sorted = Grouping::SortOrder(records, kind, Grouping::Descending(order));
    std::vector<Grouping::WalkRow> walkSorted;
    walkSorted.reserve(walk.size());
    for (const qint32 i : sorted)
        walkSorted.push_back(walk[static_cast<size_t>(i)]);
    const QDate today = m_Host.today ? m_Host.today() : QDate::currentDate();
    const Grouping::Plan plan = Grouping::Walk(walkSorted, header, column, kind, today);

    // The group rows are added at the end, then every row is put in place with
    // one reorder of the grid: group k goes before its first file.
    for (size_t i = 0; i < sorted.size(); ++i)
        if (plan.heights[i] > 0)
            g.RowPixelHeight(sorted[i] + 1, plan.heights[i]);
    const qint32 groups = static_cast<qint32>(plan.groups.size());
    g.InsertRows(fileRows + 1, groups);
    const bool byIcon = kind == Grouping::SortIcon;
    for (qint32 k = 0; k < groups; ++k) {
        const Grouping::Group& group = plan.groups[static_cast<size_t>(k)];
        const qint32 r = fileRows + 1 + k;
        g.RowKey(r, QStringLiteral("GROUP"));
        g.RowIsGroup(r, true);
        g.RowVisible(r, true);
        if (!byIcon)
            g.RowPixelHeight(r, Grouping::kGroupRowHeight);
        g.CellText(r, kColGroup, group.caption);
        g.CellText(r, kColBody, group.caption);
        g.CellElided(r, kColGroup, true);
        g.CellBackColor(r, kColGroup, kGroupRowBack);
        g.CellBold(r, kColGroup, true);
        g.CellIndent(r, kColGroup, 0);
        g.CellIcon(r, kColGroup, byIcon ? group.icon : -1);
        g.CellExtraIcon(r, kColGroup, 1);
        g.CellNumber(r, kColBody, 1);
        g.CellNumber(r, kColTick, group.ticked);
    }
    std::vector<qint32> rows;
    rows.reserve(sorted.size() + plan.groups.size());
    size_t nextGroup = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        while (nextGroup < plan.groups.size() && plan.groups[nextGroup].before <= static_cast<qint32>(i))
            rows.push_back(fileRows + 1 + static_cast<qint32>(nextGroup++));
        rows.push_back(sorted[i] + 1);
    }
    g.OrderRows(rows);
    SetGridRedraw(redraw);
}

// ---------------------------------------------------------------------------
// Ticking and selection

namespace {

constexpr qint32 kExpanderWidth = 16;
constexpr qint32 kGroupExpanded = 1;
constexpr qint32 kGroupCollapsed = 2;
constexpr qint64 kFolderWalkRepaintMs = 50;

// Whether a listed name is a data file's: its extension (the whole name when it
// has no ".") is TZB in any case, as the folder listing's filter "|tzb|" keeps.
bool IsDataFileName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const QStringView ext = dot < 0 ? QStringView(name) : QStringView(name).mid(dot + 1);
    return ext.compare(QLatin1String("tzb"), Qt::CaseInsensitive) == 0;
}

// Calls fn with the full path of every data file of the folder and, when asked,
// of every folder below it (never through a linked folder, which may lead back
// up the tree). A long walk lets the window repaint every 50 ms. Only names and
// entry types are read: sizes and times of thousands of files are not wanted
// here, and asking for them costs a file-system call and a zone lookup each.
// A folder named as the folder listing names it: cut at a NUL, trimmed, "/"
// appended; empty for no folder.
QString ListedFolderName(const QString& folder)
{
    QString path = AddBackslash(folder);
    if (const qsizetype nul = path.indexOf(QChar(0)); nul >= 0)
        path.truncate(nul);
    path = path.trimmed();
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    return path;
}

// What a walk over data files could not take: the first folder it could not
// read (and why), every such folder when the walk goes on past them, and the
// data files and folders it passed over because their names are not text.
struct DataFileWalk
{
    // Set before the walk: an unreadable folder does not end it, so that every
    // folder that cannot be read is found.
    bool goOnPastUnread = false;
    QString unreadFolder;
    int errorNumber = 0;
    QStringList unreadFolders;
    QList<qint32> unreadErrors;
    qint32 notTextFiles = 0;
    qint32 notTextFolders = 0;
};

// False when a folder could not be read whole: the walk stops there (or, with
// goOnPastUnread, goes on with the folders it could list), and the files
// before it have been passed to fn.
bool ForEachDataFile(const QString& folder, bool subFolders, const std::function<void(const QString&)>& fn,
                     QElapsedTimer& sinceRepaint, DataFileWalk& walk)
{
    const QString path = ListedFolderName(folder);
    if (path.isEmpty())
        return true;
    QStringList subs;
    clsFileFolder::NameWalk names;
    clsFileFolder::ForEachName(
        path,
        [&](const QString& name, bool isFolder, bool isLinked) {
            if (isFolder) {
                if (subFolders && !isLinked)
                    subs.append(path + name);
            } else if (IsDataFileName(name)) {
                fn(path + name);
            }
        },
        &names);
    for (const QString& name : std::as_const(names.notTextFiles))
        walk.notTextFiles += IsDataFileName(name) ? 1 : 0;
    if (subFolders)
        walk.notTextFolders += names.notTextFolders;
    bool whole = true;
    if (names.errorNumber != 0) {
        if (walk.unreadFolders.isEmpty()) {
            walk.unreadFolder = path;
            walk.errorNumber = names.errorNumber;
        }
        walk.unreadFolders.append(path);
        walk.unreadErrors.append(names.errorNumber);
        if (!walk.goOnPastUnread)
            return false;
        whole = false;
    }
    for (const QString& sub : std::as_const(subs)) {
        if (sinceRepaint.elapsed() >= kFolderWalkRepaintMs) {
            LetPendingMessagesRun();
            sinceRepaint.restart();
        }
        if (!ForEachDataFile(sub, true, fn, sinceRepaint, walk)) {
            whole = false;
            if (!walk.goOnPastUnread)
                return false;
        }
    }
    return whole;
}

// What a selection walk passed over because the names are not text.
QString NotSelectedText(const DataFileWalk& walk)
{
    QStringList lines;
    if (walk.notTextFiles > 0)
        lines << ReplacePlaceholders(GetLangString(6063, "Data files not selected because their names are not valid "
                                                         "text (UTF-8): [1]. Rename them to import them."),
                                     {QString::number(walk.notTextFiles)});
    if (walk.notTextFolders > 0)
        lines << ReplacePlaceholders(GetLangString(6064, "Folders not entered because their names are not valid text "
                                                         "(UTF-8): [1]. Rename them to import their files."),
                                     {QString::number(walk.notTextFolders)});
    return lines.join(QStringLiteral("\r\n\r\n"));
}

} // namespace

void frmImportFiles::BuildSelectionMenus()
{
    m_mnuKX_Options = m_MenuBar->addMenu(QStringLiteral("[KX] Options"));
    m_mnuKX_Options->setObjectName(QStringLiteral("mnuKX_Options"));
    m_mnuCatalogIncSubs = m_mnuKX_Options->addAction(QString());
    m_mnuCatalogIncSubs->setObjectName(QStringLiteral("mnuKX_Options_Catalog_IncSubs"));
    m_mnuCatalogExcludeSubs = m_mnuKX_Options->addAction(QString());
    m_mnuCatalogExcludeSubs->setObjectName(QStringLiteral("mnuKX_Options_Catalog_ExcludeSubs"));
    m_mnuKX_Options->menuAction()->setVisible(InHouseMode);
    connect(m_mnuCatalogIncSubs, &QAction::triggered, this, [this]() { CatalogueFolder(m_CurrentFolder, true); });
    connect(m_mnuCatalogExcludeSubs, &QAction::triggered, this,
            [this]() { CatalogueFolder(m_CurrentFolder, false); });

    // The grid's pop-up menu: it is never part of the menu bar.
    m_mnuSelectionOptions = new QMenu(this);
    m_mnuSelectionOptions->setObjectName(QStringLiteral("mnuSelectionOptions"));
    m_mnuSelectAllSelected = m_mnuSelectionOptions->addAction(QString());
    m_mnuUnselectAllSelected = m_mnuSelectionOptions->addAction(QString());
    m_mnuSelectToggleSelected = m_mnuSelectionOptions->addAction(QString());
    m_mnuSelectionOptions->addSeparator();
    m_mnuSelectAll = m_mnuSelectionOptions->addAction(QString());
    m_mnuSelectNone = m_mnuSelectionOptions->addAction(QString());
    m_mnuSelectionOptions->addSeparator();
    m_mnuSelectCancel = m_mnuSelectionOptions->addAction(QString());
    m_mnuSelectAllSelected->setObjectName(QStringLiteral("mnuSelectAllSelected"));
    m_mnuUnselectAllSelected->setObjectName(QStringLiteral("mnuUnselectAllSelected"));
    m_mnuSelectToggleSelected->setObjectName(QStringLiteral("mnuSelectToggleSelected"));
    m_mnuSelectAll->setObjectName(QStringLiteral("mnuSelectAll"));
    m_mnuSelectNone->setObjectName(QStringLiteral("mnuSelectNone"));
    m_mnuSelectCancel->setObjectName(QStringLiteral("mnuSelectCancel"));

    connect(m_Grid, &KeyedGrid::MouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& position, bool& doDefault) {
                OnGridMouseDown(button, position, doDefault);
            });
    connect(m_Grid, &KeyedGrid::MouseUp, this, [this]() { SyncSelectionFromGrid(); });
    connect(m_Grid, &KeyedGrid::DblClick, this, &frmImportFiles::OnGridDblClick);
    connect(m_Grid, &KeyedGrid::KeyUp, this, [this](int key, Qt::KeyboardModifiers) { OnGridKeyUp(key); });

    connect(m_Browser, &ctrlFolderBrowser::SelectAllFilesCheck, this, &frmImportFiles::SelectAllFilesCheck);
    connect(m_Browser, &ctrlFolderBrowser::SelectAllSingleFolder, this, &frmImportFiles::SelectAllSingleFolder);
    connect(m_Browser, &ctrlFolderBrowser::SelectAllMultipleFolders, this,
            &frmImportFiles::SelectAllMultipleFolders);
    connect(m_Browser, &ctrlFolderBrowser::SelectAllFolderNotRead, this,
            [this](const QStringList& folders, const QList<qint32>& errorNumbers) {
                ForgetCheckedFiles();
                MsgBox(FoldersNotSelectedText(folders, errorNumbers), vbInformation);
            });

    // Files dropped from the desktop: the "no files" panels and labels and the
    // summary box take them; the grid and the folder tree do not.
    m_lblNoFiles[0]->installEventFilter(this);
    for (qint32 i = 0; i < 2; ++i) {
        m_picNoFiles[i]->setAcceptDrops(true);
        m_lblNoFiles[i]->setAcceptDrops(true);
        m_picNoFiles[i]->installEventFilter(this);
        if (i == 1)
            m_lblNoFiles[i]->installEventFilter(this);
    }
    for (QTextBrowser* box : {m_rtbSumary, m_rtbWaiting}) {
        box->setAcceptDrops(true);
        box->viewport()->setAcceptDrops(true);
        box->installEventFilter(this);
        box->viewport()->installEventFilter(this);
    }
    m_Grid->setAcceptDrops(false);
    m_Grid->viewport()->setAcceptDrops(false);
    m_Browser->tvwDirs()->setAcceptDrops(false);
    m_Browser->tvwDirs()->viewport()->setAcceptDrops(false);
    m_Browser->tvwDirs()->viewport()->installEventFilter(this);
}

void frmImportFiles::OnGridMouseDown(Qt::MouseButton button, const QPoint& position, bool& doDefault)
{
    m_LastMouseButton = button;
    qint32 row = 0;
    qint32 column = 0;
    if (!m_Grid->CellFromPoint(position, row, column) || row < 1)
        return;
    if (m_Grid->RowIsGroup(row)) {
        m_Grid->SetCurrentCell(row, column);
        if (position.x() < kExpanderWidth)
            OnGridDblClick(row, column);
        else if (button == Qt::RightButton)
            ShowSelectionMenu(GetGroupFileRows(row), true);
        // The grid does not select the group row itself.
        doDefault = false;
        return;
    }
    if (column == kColTick) {
        m_Grid->SetCurrentCell(row, column);
        ToggleRowTick(row);
        doDefault = true;
        return;
    }
    if (button == Qt::RightButton) {
        m_Grid->SetCurrentCell(row, column);
        ShowSelectionMenu({row}, false);
        doDefault = true;
    }
}

void frmImportFiles::OnGridDblClick(qint32 row, qint32 column)
{
    if (m_LastMouseButton == Qt::RightButton || row < 1 || column < 1)
        return;
    if (m_Grid->RowIsGroup(row)) {
        const bool redraw = m_Grid->Redraw();
        SetGridRedraw(false);
        ExpandCollapseGroup(row, m_Grid->CellExtraIcon(row, kColGroup) == kGroupCollapsed);
        SetGridRedraw(redraw);
        return;
    }
    ToggleRowTick(row);
}

void frmImportFiles::OnGridKeyUp(int key)
{
    // Releasing Ctrl ends a Ctrl-click selection with its menu; releasing Shift
    // ends a range of two or more rows the same way.
    if (key != Qt::Key_Control && key != Qt::Key_Shift)
        return;
    QList<qint32> rows;
    for (qint32 r = 1; r <= m_Grid->Rows(); ++r)
        if (m_Grid->CellSelected(r, kColTick))
            rows.append(r);
    if (key == Qt::Key_Shift && rows.size() < 2)
        return;
    ShowSelectionMenu(rows, false);
}

void frmImportFiles::ToggleRowTick(qint32 row)
{
    switch (m_Grid->CellIcon(row, kColTick)) {
    case kIconUnticked: SetRowTick(row, kIconTicked); break;
    case kIconTicked: SetRowTick(row, kIconUnticked); break;
    case kIconSessionKept:
        SetRowTick(row, kIconSessionRemove);
        UpdateSummary();
        break;
    case kIconSessionRemove:
        SetRowTick(row, kIconSessionKept);
        UpdateSummary();
        break;
    default: break;
    }
}

qint32 frmImportFiles::GroupRowOf(qint32 row)
{
    const qint32 rows = m_Grid->Rows();
    if (!m_GroupOfRowValid || static_cast<qint32>(m_GroupOfRow.size()) != rows) {
        m_GroupOfRow.assign(static_cast<size_t>(rows), 0);
        qint32 group = 0;
        for (qint32 r = 1; r <= rows; ++r) {
            if (m_Grid->RowIsGroup(r))
                group = r;
            m_GroupOfRow[static_cast<size_t>(r - 1)] = group;
        }
        m_GroupOfRowValid = true;
    }
    return row >= 1 && row <= rows ? m_GroupOfRow[static_cast<size_t>(row - 1)] : 0;
}

void frmImportFiles::SetRowTick(qint32 row, qint32 state)
{
    if (row < 1 || row > m_Grid->Rows() || m_Grid->RowIsGroup(row))
        return;
    const qint32 previous = m_Grid->CellIcon(row, kColTick);
    if (previous == kIconUnreadable)
        return;
    const bool redraw = m_Grid->Redraw();
    SetGridRedraw(false);
    // Only a session file's row shows the session states: a new file's tick
    // needs no look-up in the session.
    const auto inSession = [](qint32 icon) { return icon == kIconSessionKept || icon == kIconSessionRemove; };
    if (inSession(previous) || inSession(state)) {
        std::shared_ptr<clsDataFile> file;
        const auto master = Services().DataFileList();
        if (master && master->FilePresent(m_Grid->RowKey(row), file) && file)
            file->FlagForRemove(state == kIconSessionRemove);
    }
    if (const qint32 group = GroupRowOf(row); group > 0) {
        const qint64 ticked = m_Grid->CellNumber(group, kColTick);
        if (previous == kIconUnticked && state == kIconTicked)
            m_Grid->CellNumber(group, kColTick, ticked + 1);
        else if (previous == kIconTicked && state == kIconUnticked)
            m_Grid->CellNumber(group, kColTick, ticked - 1);
    }
    m_Grid->CellIcon(row, kColTick, state);
    SetGridRedraw(redraw);
}

void frmImportFiles::ExpandCollapseGroup(qint32 row, bool expand)
{
    KeyedGrid& g = *m_Grid;
    if (!g.RowIsGroup(row))
        return;
    const qint64 level = g.CellNumber(row, kColBody);
    const auto levelOf = [&](qint32 r) { return g.RowIsGroup(r) ? g.CellNumber(r, kColBody) : 0; };
    if (!expand) {
        if (g.CellExtraIcon(row, kColGroup) == kGroupCollapsed)
            return;
        g.CellExtraIcon(row, kColGroup, kGroupCollapsed);
        for (qint32 r = row + 1; r <= g.Rows(); ++r) {
            const qint64 l = levelOf(r);
            if (g.RowIsGroup(r) && l <= level)
                break;
            g.RowVisible(r, false);
        }
        return;
    }
    if (g.CellExtraIcon(row, kColGroup) == kGroupExpanded)
        return;
    g.CellExtraIcon(row, kColGroup, kGroupExpanded);
    bool subGroupCollapsed = false;
    for (qint32 r = row + 1; r <= g.Rows(); ++r) {
        if (g.RowIsGroup(r)) {
            if (levelOf(r) <= level)
                break;
            g.RowVisible(r, true);
            subGroupCollapsed = g.CellExtraIcon(r, kColGroup) == kGroupCollapsed;
        } else {
            g.RowVisible(r, !subGroupCollapsed);
        }
    }
}

QList<qint32> frmImportFiles::GetGroupFileRows(qint32 groupRow) const
{
    QList<qint32> rows;
    for (qint32 r = groupRow + 1; r <= m_Grid->Rows() && !m_Grid->RowIsGroup(r); ++r)
        rows.append(r);
    return rows;
}

void frmImportFiles::ShowSelectionMenu(const QList<qint32>& rows, bool isGroup)
{
    m_StoredSelection = rows;
    if (rows.isEmpty())
        return;
    const QString title = isGroup ? GetLangString(400, QStringLiteral("Group"))
                                  : GetLangString(401, QStringLiteral("Selection"));
    qint32 ticked = 0;
    qint32 unticked = 0;
    for (const qint32 r : rows) {
        const qint32 icon = m_Grid->CellIcon(r, kColTick);
        if (icon == kIconUnreadable || icon == kIconSessionKept)
            continue;
        if (icon == kIconTicked)
            ++ticked;
        else
            ++unticked;
    }
    if (ticked + unticked == 0)
        return;
    m_mnuSelectAllSelected->setEnabled(unticked > 0);
    m_mnuUnselectAllSelected->setEnabled(ticked > 0);
    m_mnuSelectToggleSelected->setEnabled(true);
    const auto caption = [&](qint32 id, const char* text, qint32 count) {
        return title + QStringLiteral(" - ")
               + ReplacePlaceholders(GetLangString(id, QString::fromLatin1(text)), {QString::number(count)});
    };
    m_mnuSelectAllSelected->setText(caption(2305, "Select  ([1] files)", unticked));
    m_mnuUnselectAllSelected->setText(caption(2306, "Deselect ([1] files)", ticked));
    m_mnuSelectToggleSelected->setText(caption(2307, "Toggle  ([1] files)", ticked + unticked));

    QAction* chosen = PopupMenu(*m_mnuSelectionOptions, QCursor::pos());
    if (!chosen || !chosen->isEnabled())
        return;
    if (chosen == m_mnuSelectAllSelected)
        mnuSelectAllSelected_Click();
    else if (chosen == m_mnuUnselectAllSelected)
        mnuUnselectAllSelected_Click();
    else if (chosen == m_mnuSelectToggleSelected)
        mnuSelectToggleSelected_Click();
    else if (chosen == m_mnuSelectAll)
        mnuSelectAll_Click();
    else if (chosen == m_mnuSelectNone)
        mnuSelectNone_Click();
    // Cancel has no command: the stored selection stays until the next menu.
}

namespace {

// Runs one command over the stored rows with the grid's drawing held.
template <typename Step>
void OverStoredRows(KeyedGrid& grid, const QList<qint32>& rows, Step step)
{
    const bool redraw = grid.Redraw();
    if (redraw)
        grid.Redraw(false);
    for (const qint32 r : rows)
        step(r, grid.CellIcon(r, 2));
    const qint32 current = grid.CurrentRow();
    if (current > 0)
        grid.SetCurrentCell(current, std::max(1, grid.CurrentColumn()));
    if (redraw)
        grid.Redraw(true);
}

} // namespace

void frmImportFiles::mnuSelectAllSelected_Click()
{
    OverStoredRows(*m_Grid, m_StoredSelection, [this](qint32 r, qint32 icon) {
        if (icon == kIconUnticked)
            SetRowTick(r, kIconTicked);
    });
    SyncSelectionFromGrid();
    m_StoredSelection.clear();
}

void frmImportFiles::mnuUnselectAllSelected_Click()
{
    OverStoredRows(*m_Grid, m_StoredSelection, [this](qint32 r, qint32 icon) {
        if (icon == kIconTicked)
            SetRowTick(r, kIconUnticked);
    });
    SyncSelectionFromGrid();
    m_StoredSelection.clear();
}

void frmImportFiles::mnuSelectToggleSelected_Click()
{
    OverStoredRows(*m_Grid, m_StoredSelection, [this](qint32 r, qint32 icon) {
        if (icon == kIconUnticked || icon == kIconTicked)
            ToggleRowTick(r);
    });
    SyncSelectionFromGrid();
    m_StoredSelection.clear();
}

void frmImportFiles::mnuSelectAll_Click()
{
    const bool redraw = m_Grid->Redraw();
    SetGridRedraw(false);
    for (qint32 r = 1; r <= m_Grid->Rows(); ++r)
        if (!m_Grid->RowIsGroup(r) && m_Grid->CellIcon(r, kColTick) == kIconUnticked)
            SetRowTick(r, kIconTicked);
    SyncSelectionFromGrid();
    SetGridRedraw(redraw);
}

void frmImportFiles::mnuSelectNone_Click()
{
    const bool redraw = m_Grid->Redraw();
    SetGridRedraw(false);
    for (qint32 r = 1; r <= m_Grid->Rows(); ++r) {
        if (m_Grid->RowIsGroup(r))
            continue;
        const qint32 icon = m_Grid->CellIcon(r, kColTick);
        if (icon == kIconUnticked || icon == kIconTicked)
            SetRowTick(r, kIconUnticked);
    }
    SyncSelectionFromGrid();
    SetGridRedraw(redraw);
}

void frmImportFiles::SyncSelectionFromGrid()
{
    for (qint32 r = 1; r <= m_Grid->Rows(); ++r) {
        if (m_Grid->RowIsGroup(r))
            continue;
        switch (m_Grid->CellIcon(r, kColTick)) {
        case kIconUnticked:
        case kIconSessionRemove: RemoveFileFromSelection(m_Grid->RowKey(r), false); break;
        case kIconTicked:
        case kIconSessionKept: AddFileToSelection(m_Grid->RowKey(r), false); break;
        default: break;
        }
    }
    UpdateSummary();
    m_Browser->RefreshCurrentNode();
}

// ---------------------------------------------------------------------------
// Whole folders from the folder browser

void frmImportFiles::SelectAllFilesCheck(const QString& folder, bool includeSubFolders, bool& cancel)
{
    qint32 files = 0;
    qint32 unselected = 0;
    QStringList found;
    const auto count = [&](const QString& path) {
        ++files;
        if (!m_SelectedIndex.contains(path))
            ++unselected;
        found.append(path);
    };
    // The folder is listed afresh, not taken from the grid: a file written since
    // the scan is ticked too (the grid shows it at the next scan).
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    DataFileWalk walk;
    walk.goOnPastUnread = includeSubFolders;
    ForEachDataFile(folder, includeSubFolders, count, sinceRepaint, walk);
    ForgetCheckedFiles();
    // A folder that cannot be read (with sub-folders, any one of them) ticks
    // nothing: it says which (with sub-folders, every one) and why, never that
    // there are no files.
    if (!walk.unreadFolders.isEmpty()) {
        MsgBox(FoldersNotSelectedText(walk.unreadFolders, walk.unreadErrors), vbInformation);
        cancel = true;
        return;
    }
    // The files counted are the ones the ticking takes next, so no folder is
    // listed a second time: the count asked about is the count ticked, however
    // the folders change or fail meanwhile.
    m_CheckedFolder = folder;
    m_CheckedFiles = std::move(found);
    m_HaveCheckedFiles = true;
    m_CheckedWithSubFolders = includeSubFolders;
    const QString notSelected = NotSelectedText(walk);
    const QString notSelectedPart = notSelected.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + notSelected;
    if (files == 0) {
        MsgBox(GetLangString(408, QStringLiteral("There are no files to select.")) + notSelectedPart, vbInformation);
        cancel = true;
        ForgetCheckedFiles();
        return;
    }
    if (unselected >= 9) {
        const QString question = ReplacePlaceholders(
            GetLangString(2308, QStringLiteral("Are you sure you want to select all [1] unselected files?")),
            {QString::number(unselected)});
        cancel = MsgBox(question + notSelectedPart, vbYesNoCancel | vbQuestion) != vbYes;
        if (cancel)
            ForgetCheckedFiles();
        return;
    }
    if (!notSelected.isEmpty())
        MsgBox(notSelected, vbInformation);
    cancel = false;
}

QString frmImportFiles::FolderNotSelectedText(qint32 id, const char* text, const QString& folder, int errorNumber)
{
    return ReplacePlaceholders(GetLangString(id, QString::fromLatin1(text)), {folder}) + QStringLiteral("\r\n\r\n")
           + qt_error_string(errorNumber);
}

QString frmImportFiles::FoldersNotSelectedText(const QStringList& folders, const QList<qint32>& errorNumbers)
{
    if (folders.size() == 1)
        return FolderNotSelectedText(6060, "The folder [1] cannot be read, so no files were selected.", folders.first(),
                                     errorNumbers.value(0));
    QString text = GetLangString(6130, QStringLiteral("These folders cannot be read, so no files were selected:"));
    // The box stays within the screen: the first folders are named, the rest counted.
    const qsizetype named = folders.size() > kFoldersNamedAtMost ? kFoldersNamedAtMost - 1 : folders.size();
    for (qsizetype i = 0; i < named; ++i)
        text += QStringLiteral("\r\n\r\n") + folders.at(i) + QStringLiteral("\r\n") + qt_error_string(errorNumbers.value(i));
    if (named < folders.size())
        text += QStringLiteral("\r\n\r\n")
                + ReplacePlaceholders(GetLangString(6180, QStringLiteral("... and [1] more ([2] folders in all)")),
                                      {QString::number(folders.size() - named), QString::number(folders.size())});
    return text;
}

void frmImportFiles::ForgetCheckedFiles()
{
    m_HaveCheckedFiles = false;
    m_CheckedWithSubFolders = false;
    m_CheckedFolder.clear();
    m_CheckedFiles.clear();
}

bool frmImportFiles::TickAllFilesInFolder(const QString& folder)
{
    if (m_HaveCheckedFiles && !m_CheckedWithSubFolders && m_CheckedFolder == folder) {
        const QStringList files = std::move(m_CheckedFiles);
        ForgetCheckedFiles();
        if (!files.isEmpty())
            AddFolderFilesToSelection(files);
        return true;
    }
    ForgetCheckedFiles();
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    // The files are ticked only once the whole folder was read: a read that
    // fails partway ticks none of it.
    QStringList files;
    DataFileWalk walk;
    if (ForEachDataFile(folder, false, [&files](const QString& path) { files.append(path); }, sinceRepaint, walk)) {
        if (!files.isEmpty())
            AddFolderFilesToSelection(files);
        return true;
    }
    // Read after the check, the folder went or became unreadable meanwhile.
    MsgBox(FolderNotSelectedText(6061, "The folder [1] cannot be read, so its files were not selected.",
                                 walk.unreadFolder, walk.errorNumber),
           vbInformation);
    return false;
}

void frmImportFiles::ShowTicksOfSelection()
{
    // The shown folder may be among those ticked: its rows show the ticks now,
    // so that the next sync with the grid keeps them.
    const bool redraw = m_Grid->Redraw();
    SetGridRedraw(false);
    for (qint32 r = 1; r <= m_Grid->Rows(); ++r)
        if (!m_Grid->RowIsGroup(r) && m_Grid->CellIcon(r, kColTick) == kIconUnticked
            && m_SelectedIndex.contains(m_Grid->RowKey(r)))
            SetRowTick(r, kIconTicked);
    SetGridRedraw(redraw);
}

void frmImportFiles::SelectAllSingleFolder(const QString& folder)
{
    TickAllFilesInFolder(folder);
    ShowTicksOfSelection();
    UpdateSummary();
}

void frmImportFiles::SelectAllMultipleFolders(const std::shared_ptr<clsStringList>& folders)
{
    // The files ticked are the ones the check counted and asked about, from its
    // one listing of the tree: a folder that changes or cannot be read since
    // neither changes the count nor cuts the ticking short.
    QStringList files;
    if (m_HaveCheckedFiles && m_CheckedWithSubFolders && folders && folders->count() > 0
        && m_CheckedFolder == folders->ValStr(0)) {
        files = std::move(m_CheckedFiles);
        ForgetCheckedFiles();
    } else {
        ForgetCheckedFiles();
        // Without a check every folder is read before any is ticked: a folder
        // that cannot be read ticks nothing at all, and every such folder is
        // named.
        QElapsedTimer sinceRepaint;
        sinceRepaint.start();
        DataFileWalk walk;
        walk.goOnPastUnread = true;
        for (qint32 i = 0; folders && i < folders->count(); ++i)
            ForEachDataFile(folders->ValStr(i), false, [&files](const QString& path) { files.append(path); },
                            sinceRepaint, walk);
        if (!walk.unreadFolders.isEmpty()) {
            MsgBox(FoldersNotSelectedText(walk.unreadFolders, walk.unreadErrors), vbInformation);
            return;
        }
    }
    // A listing gives each folder's files together: they are added a folder at
    // a time.
    for (qsizetype from = 0; from < files.size();) {
        const QString folder = GetFolderPath(files.at(from));
        qsizetype to = from + 1;
        while (to < files.size() && GetFolderPath(files.at(to)) == folder)
            ++to;
        AddFolderFilesToSelection(files.mid(from, to - from));
        from = to;
    }
    ShowTicksOfSelection();
    UpdateSummary();
}

// ---------------------------------------------------------------------------
// The summary

void frmImportFiles::UpdateSummary()
{
    if (m_SummaryPending)
        return;
    m_SummaryPending = true;
    clsImportSummary::WriteWaiting(*m_WaitingDocument);
    m_Stacks[1]->setCurrentWidget(m_rtbWaiting);
    QMetaObject::invokeMethod(this, &frmImportFiles::RebuildSummary, Qt::QueuedConnection);
}

QTextDocument* frmImportFiles::NewSummaryDocument() const
{
    auto* document = new QTextDocument(m_rtbSumary);
    // The box's wrapping and a layout are given before anything is written, with
    // a null page size, so that the layout ignores the writing: the box then
    // lays out the visible part once when it takes the document, instead of
    // once for the layout it would make, once for the wrapping it would set and
    // once for its width.
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(m_rtbSumary->wordWrapMode());
    document->setDefaultTextOption(option);
    document->setPageSize(QSizeF(0, 0));
    document->documentLayout();
    return document;
}

void frmImportFiles::RebuildSummary()
{
    if (!m_SummaryPending)
        return;
    m_SummaryPending = false;
    ++m_SummaryRebuilds;
    std::array<QStringList, 3> lists; // new, to remove, kept
    const auto master = Services().DataFileList();
    // The session is matched against the ticks from its own side, a few files
    // against thousands ticked: when none of its files is ticked, the new files
    // are the ticked list as it stands.
    bool sessionFileTicked = false;
    if (master) {
        for (const auto& file : master->DataFilesCollection()) {
            QString name = file->DFNameFull();
            sessionFileTicked = sessionFileTicked || m_SelectedIndex.contains(name);
            lists[file->FlagForRemove() ? 1 : 2].append(std::move(name));
        }
    }
    if (!sessionFileTicked) {
        lists[0] = m_SelectedFiles;
    } else {
        lists[0].reserve(m_SelectedFiles.size());
        for (const QString& path : std::as_const(m_SelectedFiles))
            if (!master->FilePresent(path))
                lists[0].append(path);
    }
    // Sorted here, in place, the lists compare with those of the shown summary
    // whatever order the files were ticked in, and are not sorted again (nor
    // copied) when written.
    for (QStringList& list : lists)
        clsImportSummary::Sort(list);
    QTextDocument* document = m_SummaryDocument;
    if (!document || m_SummaryLanguage != gCurrentLanguageId || lists != m_SummaryLists) {
        document = NewSummaryDocument();
        m_SummaryWritten = clsImportSummary::Write(*document, {lists[0], lists[1], lists[2]});
        m_SummaryLists = std::move(lists);
        m_SummaryLanguage = gCurrentLanguageId;
    }
    m_lblNoFiles[1]->setText(clsImportSummary::NoFilesText());
    // The box is shown before it takes the document, so that the document is
    // laid out once, at the box's own size.
    m_Stacks[1]->setCurrentWidget(m_SummaryWritten > 0 ? static_cast<QWidget*>(m_rtbSumary) : m_picNoFiles[1]);
    if (m_rtbSumary->document() != document) {
        // A summary that cannot fit brings the vertical scroll bar. Shown before
        // the box takes the document, the document is laid out once, at the
        // width it keeps, not once without the bar and again with it. Every
        // line is at least one line high, so the test never shows a bar that
        // is not needed.
        QScrollBar* const bar = m_rtbSumary->verticalScrollBar();
        const bool showBarFirst =
            m_rtbSumary->isVisible() && !bar->isVisible()
            && document->blockCount() * QFontMetricsF(document->defaultFont()).lineSpacing()
                   > m_rtbSumary->viewport()->height();
        if (showBarFirst)
            m_rtbSumary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_rtbSumary->setDocument(document);
        if (showBarFirst)
            m_rtbSumary->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // A summary replaced is deleted here: the box deletes only the document it
    // made itself, and each one left would keep its layout running.
    if (m_SummaryDocument && m_SummaryDocument != document)
        delete m_SummaryDocument.data();
    m_SummaryDocument = document;
}

// ---------------------------------------------------------------------------
// The catalogue

QString frmImportFiles::CatalogueFilePath() const
{
    const QString documents = m_Host.documentsFolder
                                  ? m_Host.documentsFolder()
                                  : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return AddBackslash(documents) + clsImportCatalogue::FileName();
}

void frmImportFiles::CatalogueFolder(const QString& folder, bool includeSubFolders)
{
    // Messages run during a run: a second run cannot start inside it.
    ReentryGuard guard(m_Cataloguing);
    if (!guard.Entered())
        return;
    clsImportCatalogue catalogue(m_DataFiles);
    catalogue.SetStatusSink([this](const QString& text) {
        m_lblInfo->setText(text);
        m_lblInfo->repaint();
    });
    catalogue.CatalogueFolder(CatalogueFilePath(), folder, includeSubFolders);
}

// ---------------------------------------------------------------------------
// Dropped files

bool frmImportFiles::HandleDropEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    const bool refused = watched == m_Grid || watched == m_GridViewport || watched == m_Browser->tvwDirs()
                         || watched == m_Browser->tvwDirs()->viewport();
    const bool taken = watched == m_picNoFiles[0] || watched == m_picNoFiles[1] || watched == m_lblNoFiles[0]
                       || watched == m_lblNoFiles[1] || watched == m_rtbSumary
                       || watched == m_rtbSumary->viewport() || watched == m_rtbWaiting
                       || watched == m_rtbWaiting->viewport();
    if (refused) {
        event->ignore();
        return true;
    }
    if (!taken)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    if (!drop->mimeData() || !drop->mimeData()->hasUrls()) {
        event->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop)
        ReadDroppedFiles(drop->mimeData());
    return true;
}

void frmImportFiles::ReadDroppedFiles(const QMimeData* data)
{
    AddDroppedFiles(DroppedLocalFiles(data));
}

void frmImportFiles::AddDroppedFiles(const QStringList& names)
{
    QString folder;
    // A file whose name is not text arrives with replacement characters in its
    // name, which names no file: it cannot be added, and the user is told why.
    qint32 notText = 0;
    for (const QString& name : names) {
        if (FileExists(name)) {
            AddFileToSelection(name, false);
            folder = GetFolderPath(name);
        } else if (!NameIsAbsent(name) && !FolderExists(name)) {
            // There, but no file that can be looked at here (a pipe, a file in a
            // folder that may not be entered, a link that leads to itself): it
            // is ticked all the same, and the import names it and says why it
            // cannot be read.
            AddFileToSelection(name, false);
        } else if (PathNameIsNotText(name)) {
            ++notText;
        }
    }
    UpdateSummary();
    if (!folder.isEmpty() && FolderExists(folder)) {
        m_Browser->NavigateToFolder(folder, true);
        m_Browser->setFocus();
    }
    if (notText > 0)
        MsgBox(ReplacePlaceholders(GetLangString(6000, "Files not added because their names are not valid text "
                                                       "(UTF-8): [1]. Rename them to import them."),
                                   {QString::number(notText)}),
               vbInformation);
}

} // namespace sorvala
