#include "import/frmImportFiles.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "import/clsFileFolder.h"
#include "import/clsImportGrouping.h"
#include "import/ctrlFolderBrowser.h"
#include "platform/IconList.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modWindowPositionWidgets.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/clsMRUList.h"
#include "settings/modGlobals.h"
#include "ui/clsSplit.h"

#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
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
constexpr qint32 kColOrdinal = 17; // hidden; carries a regroup's row order
constexpr qint32 kColError = 18;
constexpr qint32 kColBody = 19;
constexpr qint32 kCellIndent = 6;
constexpr qint32 kSplitterMinimum = 150;

const QColor kGroupRowBack(255, 255, 160);

QString PlainDots(qint32 id, const char* text) { return GetLangString(id, QString::fromLatin1(text)) + QStringLiteral("..."); }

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
        QAction* item = m_mnuRecentFolders->addAction(ShortcutFolder(i));
        connect(item, &QAction::triggered, this, [this, item]() {
            m_Browser->NavigateToFolder(item->text(), true);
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
        item->setVisible(FolderExists(item->text()));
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

void frmImportFiles::AddFileToSelection(const QString& path, bool /*updateSummary*/)
{
    if (m_SelectedIndex.contains(path))
        return;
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
}

void frmImportFiles::RemoveFileFromSelection(const QString& path, bool /*updateSummary*/)
{
    const auto found = m_SelectedIndex.constFind(path);
    if (found == m_SelectedIndex.constEnd())
        return;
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
}

void frmImportFiles::closeEvent(QCloseEvent* event)
{
    // The close box: the cancelled flag stays as set before the dialog showed.
    StopScan();
    QDialog::closeEvent(event);
}

void frmImportFiles::done(int result)
{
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

QString frmImportFiles::CountNoun(qint32 count, const QString& word)
{
    return QString::number(count) + u' ' + word + ((count == 1 || count == -1) ? QString() : QStringLiteral("s"));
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
    g.ColumnSortKind(kColOrdinal, KeyedGrid::SortNumber);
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
    m_Scan->List();
    m_lblInfo->setText(PlainDots(2302, "Reading File Information"));
    m_lblInfo->repaint();

    // The grid draws once, when the scan is ready: a catch-up of the view per
    // slice would cost more than the slice's reads.
    SetGridRedraw(false);
    m_Grid->Rows(0);
    m_Rows.clear();
    m_Progress->show();

    const qint32 count = m_Scan->FileCount();
    if (count == 0) {
        QString shown = folder;
        while (shown.size() > 1 && shown.endsWith(u'/'))
            shown.chop(1);
        m_lblNoFiles[0]->setText(GetLangString(2303, QStringLiteral("This folder does not contain any Tressel data files"))
                                 + QStringLiteral("\r\n\r\n") + (shown == QStringLiteral("/") ? QString() : shown)
                                 + QStringLiteral("/"));
        m_Stacks[0]->setCurrentWidget(m_picNoFiles[0]);
        FinishScan(generation);
        return;
    }
    m_Stacks[0]->setCurrentWidget(m_Grid);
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
    const std::vector<clsImportFolderScan::Entry> entries = m_Scan->NextSlice(kSliceMs);
    qint32 row = m_Grid->Rows();
    m_Grid->Rows(row + static_cast<qint32>(entries.size()));
    for (const auto& entry : entries) {
        if (entry.headerRead)
            ++m_HeadersRead;
        AddEntryRow(++row, entry);
    }
    if (!entries.empty()) {
        const auto& last = entries.back();
        m_lblInfo->setText(QStringLiteral("File ") + QString::number(last.index + 1) + QStringLiteral(" of ")
                           + QString::number(m_Scan->FileCount()) + QStringLiteral(" - ") + last.path);
        m_Progress->setValue(last.index);
    }
    m_LongestSliceMs = std::max(m_LongestSliceMs, clock.elapsed());
    if (m_Scan->Finished()) {
        m_Progress->setValue(m_Scan->Done());
        FinishScan(generation);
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
    if (m_Scan && m_Scan->FileCount() > 0)
        DoGroupIndex(false);
    m_Progress->hide();
    AutoSizeFileColumns();
    SetGridRedraw(true);
    m_lblInfo->setText(PlainDots(440, "Ready"));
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

    // Ordinals in the hidden column put files and group rows in place with one
    // stable sort of the grid: group k goes before its first file.
    for (size_t i = 0; i < sorted.size(); ++i) {
        const qint32 r = sorted[i] + 1;
        g.CellText(r, kColOrdinal, static_cast<qint64>(2 * i + 1));
        if (plan.heights[i] > 0)
            g.RowPixelHeight(r, plan.heights[i]);
    }
    const qint32 groups = static_cast<qint32>(plan.groups.size());
    g.InsertRows(fileRows + 1, groups);
    const bool byIcon = kind == Grouping::SortIcon;
    for (qint32 k = 0; k < groups; ++k) {
        const Grouping::Group& group = plan.groups[static_cast<size_t>(k)];
        const qint32 r = fileRows + 1 + k;
        g.CellText(r, kColOrdinal, static_cast<qint64>(2 * group.before));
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
    g.Sort(kColOrdinal, false);
    for (qint32 r = 1; r <= g.Rows(); ++r)
        g.CellText(r, kColOrdinal, QVariant());
    SetGridRedraw(redraw);
}

} // namespace sorvala
