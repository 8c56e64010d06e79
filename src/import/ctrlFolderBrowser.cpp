#include "import/ctrlFolderBrowser.h"

#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "import/clsFileFolder.h"
#include "platform/modBrintelDebugLogger.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modOfficeDetection.h"
#include "platform/modPendingMessages.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvala {

// Over the file-system model: each folder's caption with its count of chosen
// files and bold when it has any, the top node's caption, folders named "." ...
// hidden unless they lie on a path the browser opened, and the folders sorted by
// name.
class FolderBrowserCaptions : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QHash<QString, qint32> counts;
    QSet<QString> pathNodes;
    QString rootCaption;

    static QString KeyOfSource(const QModelIndex& source)
    {
        const auto* model = qobject_cast<const QFileSystemModel*>(source.model());
        if (!model || !source.isValid())
            return QString();
        const QString path = model->filePath(source);
        return path.endsWith(u'/') ? path : path + u'/';
    }

    qint32 CountOf(const QString& key) const { return counts.value(key, 0); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() == 0 && (role == Qt::DisplayRole || role == Qt::FontRole)) {
            const QString key = KeyOfSource(mapToSource(index));
            if (key == QLatin1String("/"))
                return role == Qt::DisplayRole ? QVariant(rootCaption) : QVariant();
            const qint32 count = CountOf(key);
            if (role == Qt::FontRole) {
                if (count < 1)
                    return QVariant();
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            QString caption = QSortFilterProxyModel::data(index, QFileSystemModel::FileNameRole).toString();
            if (count > 0)
                caption += QStringLiteral("  (") + QString::number(count) + u')';
            return caption;
        }
        return QSortFilterProxyModel::data(index, role);
    }

    void Refresh(const QModelIndex& index) { emit dataChanged(index, index, {Qt::DisplayRole, Qt::FontRole}); }
    void PathsChanged() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const QModelIndex source = sourceModel()->index(row, 0, parent);
        const QString name = source.data(QFileSystemModel::FileNameRole).toString();
        if (!name.startsWith(u'.'))
            return true;
        return pathNodes.contains(KeyOfSource(source));
    }
};

namespace {

// The tree shows folders only, yet the model is told of every file in a folder
// it lists, and by default asks the file's type of the mime database for an icon
// and a type name: in a folder of thousands of data files that lookup, made in
// the event loop, costs more than reading the files' headers. A file's icon and
// type name are never shown, so a file gets the plain file icon and no type name; folders
// and drives are answered as before.
class FolderTreeIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }

    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isFile()) {
            if (m_FileIcon.isNull())
                m_FileIcon = QAbstractFileIconProvider::icon(File);
            return m_FileIcon;
        }
        return QAbstractFileIconProvider::icon(info);
    }

    QString type(const QFileInfo& info) const override
    {
        if (info.isFile())
            return QString();
        return QAbstractFileIconProvider::type(info);
    }

private:
    mutable QIcon m_FileIcon;
};

// Shared by every tree and kept to the end: a model's gatherer may still hold it
// while the model goes.
FolderTreeIconProvider* FolderIcons()
{
    static auto* provider = new FolderTreeIconProvider;
    return provider;
}

ctrlFolderBrowser::VolumeLabelReader& VolumeLabels()
{
    static ctrlFolderBrowser::VolumeLabelReader reader;
    return reader;
}

QString HomeFolder()
{
    return AddBackslash(QDir::homePath());
}

// The key of an existing folder nearest to a path: its nearest existing
// ancestor ("/" at the latest); home for an empty text; ~/Tressel/ (when it
// exists) or home for a path that is not absolute.
QString NearestExistingFolderKey(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return HomeFolder();
    if (!folder.startsWith(u'/')) {
        const QString tressel = HomeFolder() + QStringLiteral("Tressel/");
        return FolderExists(tressel) ? tressel : HomeFolder();
    }
    QString key = folder.endsWith(u'/') ? folder : folder + u'/';
    while (key != QLatin1String("/") && !FolderExists(key)) {
        const qsizetype slash = key.lastIndexOf(u'/', key.size() - 2);
        key = key.left(slash + 1);
    }
    return key;
}

// "/a/b/" -> "/", "/a/", "/a/b/".
QStringList KeysDownTo(const QString& key)
{
    QStringList keys{QStringLiteral("/")};
    for (qsizetype i = 1; i < key.size(); ++i) {
        if (key[i] == u'/')
            keys.append(key.left(i + 1));
    }
    return keys;
}

constexpr qint64 kFolderWalkPumpMs = 50;

} // namespace

void ctrlFolderBrowser::SetVolumeLabelReader(VolumeLabelReader reader)
{
    VolumeLabels() = std::move(reader);
}

ctrlFolderBrowser::ctrlFolderBrowser(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_Tree = new QTreeView(this);
    m_Tree->setObjectName(QStringLiteral("tvwDirs"));
    m_Tree->setHeaderHidden(true);
    m_Tree->setSortingEnabled(false);
    m_Tree->setUniformRowHeights(true);
    m_Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Tree->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_Tree);

    m_Captions = new FolderBrowserCaptions(this);
    // Sorted here by name as the rows come in: the file-system model keeps its
    // rows in the order they were asked for or listed.
    m_Captions->setSortRole(QFileSystemModel::FileNameRole);
    m_Captions->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_Captions->sort(0, Qt::AscendingOrder);
    m_Tree->setModel(m_Captions);
    connect(m_Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
    // A folder that goes from the disk takes its row with it, and the view moves
    // the selection on by itself: that is no choice of the user's.
    auto changing = [this]() { ++m_ModelChanging; };
    auto changed = [this]() { m_ModelChanging = std::max(0, m_ModelChanging - 1); };
    connect(m_Captions, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
    connect(m_Captions, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(m_Captions, &QAbstractItemModel::layoutAboutToBeChanged, this, changing);
    connect(m_Captions, &QAbstractItemModel::layoutChanged, this, changed);
    connect(m_Captions, &QAbstractItemModel::modelAboutToBeReset, this, changing);
    connect(m_Captions, &QAbstractItemModel::modelReset, this, changed);
    connect(m_Tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { OnContextMenu(position); });

    m_Options = new QMenu(this);
    m_Options->setObjectName(QStringLiteral("mnuOptions"));
    m_SelectAllFiles = m_Options->addAction(QString());
    m_SelectAllFiles->setObjectName(QStringLiteral("mnuSelectAllFiles"));
    m_SelectAllFilesIncSub = m_Options->addAction(QString());
    m_SelectAllFilesIncSub->setObjectName(QStringLiteral("mnuSelectAllFilesIncSub"));
    m_Options->addSeparator()->setObjectName(QStringLiteral("mnuSep01"));
    m_OpenInExplorer = m_Options->addAction(QString());
    m_OpenInExplorer->setObjectName(QStringLiteral("mnuOpenInExplorer"));
    ApplyMenuCaptions();

    m_FileCounts = std::make_shared<clsStringList>();
}

ctrlFolderBrowser::~ctrlFolderBrowser() = default;

void ctrlFolderBrowser::ApplyMenuCaptions()
{
    m_Options->setTitle(GetLangString(2, QStringLiteral("Options")));
    m_SelectAllFiles->setText(GetLangString(36, QStringLiteral("Select All Files in this folder")));
    m_SelectAllFilesIncSub->setText(GetLangString(37, QStringLiteral("Select All Files Including Subfolders")));
    m_OpenInExplorer->setText(GetLangString(38, QStringLiteral("Open Folder in Explorer...")));
}

bool ctrlFolderBrowser::Init(const QString& tStartFolder, std::shared_ptr<clsStringList> tPathLists)
{
    emit StatusChagned(0);
    const bool wasBusy = m_Busy;
    m_Busy = true;
    m_FileCounts = tPathLists ? std::move(tPathLists) : std::make_shared<clsStringList>();
    RebuildCounts();
    BuildTree();
    NavigateToFolder(tStartFolder, true, true);
    m_Tree->setFocus();
    m_CurrentFolder = tStartFolder;
    m_Busy = wasBusy;
    emit StatusChagned(1);
    return true;
}

void ctrlFolderBrowser::BuildTree()
{
    // A fresh model reads every folder again; the old one goes once its
    // listings are given up.
    QFileSystemModel* old = m_Model;
    auto* model = new QFileSystemModel(this);
    model->setIconProvider(FolderIcons());
    model->setReadOnly(true);
    model->setFilter(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    model->setRootPath(QStringLiteral("/"));
    m_Model = model;
    m_PathNodes.clear();
    m_Captions->pathNodes.clear();
    const VolumeLabelReader& reader = VolumeLabels();
    const QString label = reader ? reader(QStringLiteral("/")) : QStorageInfo::root().name();
    m_Captions->rootCaption =
        (label.isEmpty() ? GetLangString(2730, QStringLiteral("Local Disk")) : label) + QStringLiteral(" (/)");
    m_Captions->setSourceModel(model);
    for (int column = 1; column < model->columnCount(); ++column)
        m_Tree->setColumnHidden(column, true);
    if (old)
        old->deleteLater();
    m_Tree->expand(ShownIndex(SourceIndexOfKey(QStringLiteral("/"))));
}

void ctrlFolderBrowser::RebuildCounts()
{
    m_Captions->counts.clear();
    if (!m_FileCounts)
        return;
    m_Captions->counts.reserve(m_FileCounts->count());
    for (qint32 i = 0; i < m_FileCounts->count(); ++i) {
        const auto item = m_FileCounts->StrListItem(i);
        // The first item of a folder counts, as a lookup by text finds it.
        if (!m_Captions->counts.contains(item->Value()))
            m_Captions->counts.insert(item->Value(), item->count());
    }
}

QModelIndex ctrlFolderBrowser::SourceIndexOfKey(const QString& key) const
{
    if (!m_Model || key.isEmpty())
        return QModelIndex();
    const QString path = key == QLatin1String("/") ? key : RemoveBackslash(key);
    return m_Model->index(path);
}

QModelIndex ctrlFolderBrowser::ShownIndex(const QModelIndex& source) const
{
    return source.isValid() ? m_Captions->mapFromSource(source) : QModelIndex();
}

QModelIndex ctrlFolderBrowser::NodeOfKey(const QString& key) const
{
    return ShownIndex(SourceIndexOfKey(key));
}

QString ctrlFolderBrowser::NodeKey(const QModelIndex& node) const
{
    if (!node.isValid())
        return QString();
    return FolderBrowserCaptions::KeyOfSource(m_Captions->mapToSource(node));
}

void ctrlFolderBrowser::AddPathNodes(const QString& key)
{
    for (const QString& k : KeysDownTo(key))
        m_PathNodes.insert(k);
}

void ctrlFolderBrowser::SelectNode(const QModelIndex& node)
{
    if (!node.isValid())
        return;
    m_Tree->setCurrentIndex(node);
    m_Tree->scrollTo(node);
}

void ctrlFolderBrowser::NavigateToFolder(const QString& tFolder, bool tExpandFolder, bool tSelectFolder)
{
    const bool wasBusy = m_Busy;
    m_Busy = true;
    const bool wasUpdating = m_Tree->updatesEnabled();
    m_Tree->setUpdatesEnabled(false);

    const QString key = NearestExistingFolderKey(tFolder);
    // The folder shown is the current one: a refresh and "Open Folder" act on
    // what the user sees.
    m_CurrentFolder = key;
    // Every path is known before the nodes are asked for, so that a dot-folder
    // on one of them is shown.
    AddPathNodes(key);
    QStringList countedKeys;
    for (qint32 i = 0; m_FileCounts && i < m_FileCounts->count(); ++i) {
        const QString counted = m_FileCounts->ValStr(i);
        if (counted.startsWith(u'/')) {
            countedKeys.append(AddBackslash(counted));
            AddPathNodes(countedKeys.last());
        }
    }
    if (m_Captions->pathNodes != m_PathNodes) {
        m_Captions->pathNodes = m_PathNodes;
        m_Captions->PathsChanged();
    }

    const QModelIndex node = NodeOfKey(key);
    SelectNode(node);
    if (tExpandFolder && node.isValid())
        m_Tree->expand(node);
    emit FolderSelected(key == QLatin1String("/") ? key : RemoveBackslash(key));

    for (const QString& counted : countedKeys) {
        // Every ancestor of a counted folder is opened, so the folder shows.
        QModelIndex ancestor = NodeOfKey(counted).parent();
        while (ancestor.isValid()) {
            m_Tree->expand(ancestor);
            ancestor = ancestor.parent();
        }
    }
    FillTree();
    if (tSelectFolder)
        SelectNode(NodeOfKey(key));

    m_Tree->setUpdatesEnabled(wasUpdating);
    m_Busy = wasBusy;
}

void ctrlFolderBrowser::FillTree()
{
    if (!m_Model)
        return;
    for (const QString& key : std::as_const(m_PathNodes)) {
        const QModelIndex source = SourceIndexOfKey(key);
        if (source.isValid() && m_Model->canFetchMore(source))
            m_Model->fetchMore(source);
    }
}

void ctrlFolderBrowser::RefreshList()
{
    m_SuppressEvents = true;
    Init(m_CurrentFolder, m_FileCounts);
    m_SuppressEvents = false;
    emit FolderListRefreshed(m_CurrentFolder);
}

void ctrlFolderBrowser::UpdateFolderCount(const QModelIndex& tParentNode)
{
    RebuildCounts();
    UpdateCaptionsBelow(tParentNode);
}

void ctrlFolderBrowser::UpdateCaptionsBelow(const QModelIndex& node)
{
    if (!node.isValid())
        return;
    m_Captions->Refresh(node);
    const int rows = m_Captions->rowCount(node);
    for (int row = 0; row < rows; ++row)
        UpdateCaptionsBelow(m_Captions->index(row, 0, node));
}

void ctrlFolderBrowser::RefreshCurrentNode()
{
    RebuildCounts();
    const QModelIndex current = m_Tree->currentIndex();
    if (current.isValid())
        m_Captions->Refresh(current);
}

void ctrlFolderBrowser::DebugTree() const
{
    if (!DebugLogActive())
        return;
    DebugLog(QStringLiteral("Folder tree:"));
    const int rows = m_Captions->rowCount();
    for (int row = 0; row < rows; ++row)
        DebugTreeNode(m_Captions->index(row, 0), 0);
}

void ctrlFolderBrowser::DebugTreeNode(const QModelIndex& node, qint32 depth) const
{
    const QString key = NodeKey(node);
    DebugLog(QString(depth * 2, u' ') + QString::number(m_PathNodes.contains(key) ? 2 : 1) + QStringLiteral(" | ")
             + node.data(Qt::DisplayRole).toString() + QStringLiteral(" | ") + key);
    const int rows = m_Captions->rowCount(node);
    for (int row = 0; row < rows; ++row)
        DebugTreeNode(m_Captions->index(row, 0, node), depth + 1);
}

void ctrlFolderBrowser::OnCurrentChanged(const QModelIndex& current)
{
    if (m_Busy || m_RebuildQueued || m_ModelChanging > 0 || !m_Tree->updatesEnabled() || !current.isValid())
        return;
    const QString key = NodeKey(current);
    if (FolderExists(key)) {
        m_CurrentFolder = key;
        if (!m_SuppressEvents)
            emit FolderSelected(key);
        return;
    }
    // The folder went since it was listed: the tree is built again at the
    // current folder, once the view has finished with this selection.
    m_RebuildQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this]() {
            m_RebuildQueued = false;
            Init(m_CurrentFolder, m_FileCounts);
        },
        Qt::QueuedConnection);
}

void ctrlFolderBrowser::OnContextMenu(const QPoint& position)
{
    const QModelIndex node = m_Tree->indexAt(position);
    if (!node.isValid())
        return;
    m_Tree->expand(node);
    SelectNode(node);
    QAction* chosen = PopupMenu(*m_Options, m_Tree->viewport()->mapToGlobal(position));
    if (chosen == m_SelectAllFiles)
        mnuSelectAllFiles_Click();
    else if (chosen == m_SelectAllFilesIncSub)
        mnuSelectAllFilesIncSub_Click();
    else if (chosen == m_OpenInExplorer)
        mnuOpenInExplorer_Click();
}

void ctrlFolderBrowser::mnuSelectAllFiles_Click()
{
    const QModelIndex node = m_Tree->currentIndex();
    const QString key = NodeKey(node);
    if (key.isEmpty())
        return;
    bool cancel = false;
    emit SelectAllFilesCheck(key, false, cancel);
    if (cancel)
        return;
    const QModelIndex source = m_Captions->mapToSource(node);
    if (m_Model && m_Model->canFetchMore(source))
        m_Model->fetchMore(source);
    emit SelectAllSingleFolder(key);
}

void ctrlFolderBrowser::mnuSelectAllFilesIncSub_Click()
{
    ReentryGuard guard(m_SelectingAll);
    if (!guard.Entered())
        return;
    const QModelIndex node = m_Tree->currentIndex();
    const QString key = NodeKey(node);
    if (key.isEmpty())
        return;
    bool cancel = false;
    emit SelectAllFilesCheck(key, true, cancel);
    if (cancel)
        return;
    auto keys = std::make_shared<clsStringList>();
    qint64 lastPump = QDateTime::currentMSecsSinceEpoch();
    QStringList failedFolders;
    QList<qint32> failedErrors;
    if (!CollectFolders(key, *keys, lastPump, failedFolders, failedErrors)) {
        // Folders read after the check went or became unreadable meanwhile:
        // nothing is ticked, and the host says which and why.
        emit SelectAllFolderNotRead(failedFolders, failedErrors);
        return;
    }
    // The whole sub-tree ends up open in the tree.
    for (qint32 i = 0; i < keys->count(); ++i) {
        const QModelIndex shown = NodeOfKey(keys->ValStr(i));
        if (shown.isValid())
            m_Tree->expand(shown);
    }
    if (keys->count() > 0)
        emit SelectAllMultipleFolders(keys);
    UpdateFolderCount(m_Tree->currentIndex());
}

// Depth-first from the disk, parents first, sub-folders in name order; a linked
// folder is neither listed nor entered, so a link back up the tree ends.
bool ctrlFolderBrowser::CollectFolders(const QString& key, clsStringList& keys, qint64& lastPump,
                                       QStringList& failedFolders, QList<qint32>& failedErrors)
{
    keys.AddStr(key);
    clsFileFolder folder;
    if (!folder.LoadFolder(key, QString(), true, false, false)) {
        failedFolders.append(folder.ErrorFolder());
        failedErrors.append(folder.ErrorNumber());
        return false;
    }
    bool whole = true;
    folder.SortFolders(0, false);
    for (qint32 i = 0; i < folder.FolderCount(); ++i) {
        const QString full = folder.FolderNameFull(i);
        if (QFileInfo(full).isSymLink())
            continue;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - lastPump >= kFolderWalkPumpMs) {
            LetPendingMessagesRun();
            lastPump = QDateTime::currentMSecsSinceEpoch();
        }
        if (!CollectFolders(full + u'/', keys, lastPump, failedFolders, failedErrors))
            whole = false;
    }
    return whole;
}

void ctrlFolderBrowser::mnuOpenInExplorer_Click()
{
    // The desktop's file manager opens the folder: no command line is built.
    ShellOpenFile(m_CurrentFolder);
}

} // namespace sorvala
