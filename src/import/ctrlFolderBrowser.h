#pragma once
#include <QFileSystemModel>
#include <QHash>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTreeView;

namespace sorvala {

class clsStringList;
class clsFileFolder;
class FolderBrowserCaptions;

// The folder tree of the import dialog. The top node is "/" (captioned by the
// root volume's label, or "Local Disk", and " (/)"); every other node is a folder,
// keyed by its absolute path ending in "/" (keys compare exactly). Folders are
// listed by a QFileSystemModel, which reads each folder in a thread of its own,
// so a slow mount or a folder of thousands of sub-folders never blocks the window.
//
// The host gives a list of folders with the number of files it has chosen in
// each (clsStringList: value the folder's key, count the files). Such a folder
// shows "Name  (n)" in bold, and the path down to it is opened. Folders whose
// names begin with "." show only on the paths to the current folder and to the
// counted folders.
//
// Reports go out through the signals below; the host does the selecting and
// scanning. A pop-up menu on a right press offers selecting the files of the
// folder, of the folder and everything below it, and opening the folder with the
// desktop's file manager.
class ctrlFolderBrowser : public QWidget {
    Q_OBJECT
public:
    explicit ctrlFolderBrowser(QWidget* parent = nullptr);
    ~ctrlFolderBrowser() override;

    // Builds the tree again and opens it at tStartFolder; the list (an empty one
    // when none is given) becomes the file-count list. Raises StatusChagned 0 at
    // the start and 1 at the end. Returns true.
    bool Init(const QString& tStartFolder, std::shared_ptr<clsStringList> tPathLists);
    // Opens the tree down to the nearest existing folder of tFolder (the home
    // folder for an empty text; ~/Tressel/ or home for a path that is not
    // absolute, such as a Windows path of an old settings file), selects it,
    // makes it the current folder, raises FolderSelected (whatever
    // SuppressEvents holds) and opens the path down to every folder of the
    // file-count list.
    void NavigateToFolder(const QString& tFolder, bool tExpandFolder, bool tSelectFolder = true);
    // Builds the tree again at the current folder, with events suppressed, then
    // raises FolderListRefreshed.
    void RefreshList();
    // Asks for the sub-folders of every node on the path to the navigated folder
    // and to each counted folder.
    void FillTree();
    // Captions and bold state of a node (an index of tvwDirs' model) and of every
    // node below it, from the file-count list as it is now.
    void UpdateFolderCount(const QModelIndex& tParentNode);
    // The same for the selected node.
    void RefreshCurrentNode();
    std::shared_ptr<clsStringList> StringList_FileCounts() const { return m_FileCounts; }
    // Writes every node (state, caption, key) to the debug log.
    void DebugTree() const;

    // When set, a folder the user selects raises no FolderSelected.
    bool SuppressEvents() const { return m_SuppressEvents; }
    void SuppressEvents(bool value) { m_SuppressEvents = value; }

    // The start folder of the last Init, then each existing folder the user
    // selects or NavigateToFolder shows (as its key, ending in "/").
    QString CurrentFolder() const { return m_CurrentFolder; }
    QTreeView* tvwDirs() const { return m_Tree; }
    QMenu* mnuOptions() const { return m_Options; }
    // The model that lists the folders (rebuilt by every Init).
    QFileSystemModel* FolderModel() const { return m_Model; }
    // The node of a folder key in tvwDirs' model; invalid when it is not shown.
    QModelIndex NodeOfKey(const QString& key) const;
    // The key of a node of tvwDirs' model ("/" for the top node).
    QString NodeKey(const QModelIndex& node) const;

    // The label of the volume mounted at a folder (the root's, "/"). The default
    // asks the system; tests give labels of their own. Empty restores the default.
    using VolumeLabelReader = std::function<QString(const QString& mountPoint)>;
    static void SetVolumeLabelReader(VolumeLabelReader reader);

signals:
    // The folder without its trailing "/" (the root "/") from NavigateToFolder;
    // the node's key from a user's selection.
    void FolderSelected(const QString& tFolder);
    // Before a select-all command acts; a handler sets rCancel to stop it.
    void SelectAllFilesCheck(const QString& tFolder, bool tIncSubFolders, bool& rCancel);
    void SelectAllSingleFolder(const QString& tFolder);
    // The keys of the folder and of every folder below it, parents first.
    void SelectAllMultipleFolders(const std::shared_ptr<clsStringList>& tStrListFolders);
    // In place of SelectAllMultipleFolders when folders of the tree could not be
    // read: every one ("/" at its end) and the system's error number of each.
    void SelectAllFolderNotRead(const QStringList& tFolders, const QList<qint32>& tErrorNumbers);
    void FolderListRefreshed(const QString& tFolder);
    // Declared for hosts; nothing raises it.
    void FolderNotFound(const QString& tFolder);
    // 0 when Init starts, 1 when it has finished.
    void StatusChagned(qint32 tStatus);

private:
    void ApplyMenuCaptions();
    void BuildTree();
    void RebuildCounts();
    QModelIndex SourceIndexOfKey(const QString& key) const;
    QModelIndex ShownIndex(const QModelIndex& source) const;
    void AddPathNodes(const QString& key);
    void SelectNode(const QModelIndex& node);
    void OnCurrentChanged(const QModelIndex& current);
    void OnContextMenu(const QPoint& position);
    void mnuSelectAllFiles_Click();
    void mnuSelectAllFilesIncSub_Click();
    void mnuOpenInExplorer_Click();
    // False when a folder could not be read: the walk goes on with the others,
    // and each such folder and its error number are added to the failed lists.
    bool CollectFolders(const QString& key, clsStringList& keys, qint64& lastPump, QStringList& failedFolders,
                        QList<qint32>& failedErrors);
    void DebugTreeNode(const QModelIndex& node, qint32 depth) const;
    void UpdateCaptionsBelow(const QModelIndex& node);

    QTreeView* m_Tree = nullptr;
    QPointer<QFileSystemModel> m_Model;
    FolderBrowserCaptions* m_Captions = nullptr;
    QMenu* m_Options = nullptr;
    QAction* m_SelectAllFiles = nullptr;
    QAction* m_SelectAllFilesIncSub = nullptr;
    QAction* m_OpenInExplorer = nullptr;

    std::shared_ptr<clsStringList> m_FileCounts;
    QString m_CurrentFolder;
    // Keys of the nodes on the paths to the navigated folder and to the counted
    // folders: their sub-folders are listed, and dot-folders among them shown.
    QSet<QString> m_PathNodes;
    bool m_SuppressEvents = false;
    bool m_Busy = false;
    // A selected folder was found gone and the tree is to be built again: the
    // view's moves meanwhile (the model dropping the folder's node) are no
    // selection of the user's.
    bool m_RebuildQueued = false;
    bool m_SelectingAll = false;
    // Rows are being removed or moved: a change of the current node is the view's.
    qint32 m_ModelChanging = 0;
};

} // namespace sorvala
