/*
 * Runs a modal dialog for choosing, in a tick tree grouped by file or by data set, which points of
 * a source list the graph's own point list holds. The source is the application's point list for
 * any graph data mode but 2, else the data group's equation point list. The source list fills the
 * tree, and clsManageDataTree spreads ticks between parents and children and reports changes that
 * drive Apply and the closing prompt. The shared m_Holding flag, set through HoldTree, keeps
 * ItemChanged from treating the dialog's own writes as user toggles. ApplySelection copies the
 * ticked selection and the auto-import setting back, and ManageData reports whether the last one
 * came from OK or the closing prompt.
 */
#include "dialogs/frmManageData.h"

#include "app/clsApplication.h"
#include "datagroup/clsDataGroup.h"
#include "foundation/MlStringModule.h"
#include "ui/modGeneralWidgets.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "model/clsDataPointList.h"
#include "platform/KeyedTreeWidget.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

namespace sorvala {

namespace {

// Key of the top node, looked up after each rebuild and when an item collapses.
const QString kRootKey = QStringLiteral("ROOT");

// Holds the tree's item notifications, and its model's while only ticks change
// (the view is then repainted once), for the dialog's own writes.
class HoldTree {
public:
    // Keeps the flag's earlier value so holds can nest. With ticksOnly false only the widget's
    // signals are blocked, and the model's still reach the view.
    HoldTree(KeyedTreeWidget& tree, bool& holding, bool ticksOnly)
        : m_Tree(tree), m_Holding(holding), m_Was(holding), m_Widget(&tree),
          m_Model(ticksOnly ? tree.model() : nullptr)
    {
        m_Holding = true;
    }
    // The flag and the repaint come first; the blockers are members, so they release signals only
    // after this body runs, in reverse order.
    ~HoldTree()
    {
        m_Holding = m_Was;
        m_Tree.viewport()->update();
    }

private:
    KeyedTreeWidget& m_Tree;
    bool& m_Holding;
    bool m_Was;
    QSignalBlocker m_Widget;
    // Built on a null model when not ticksOnly, which blocks nothing.
    QSignalBlocker m_Model;
};

} // namespace

frmManageData::frmManageData(IGraphDataGroup* dataGroup, clsGraph& graph, QWidget* owner)
    : QDialog(owner), m_DataGroup(dataGroup), m_Group(dynamic_cast<clsDataGroup*>(dataGroup)), m_Graph(graph)
{
    setObjectName(QStringLiteral("frmManageData"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(669, 551);

    m_fraWhatData = new QGroupBox(this);
    m_fraWhatData->setObjectName(QStringLiteral("fraWhatData"));
    m_fraWhatData->setGeometry(2, 4, 663, 513);
    auto* viewMode = new QWidget(m_fraWhatData);
    viewMode->setObjectName(QStringLiteral("picViewMode"));
    viewMode->setGeometry(10, 18, 461, 22);
    auto* label = new QLabel(viewMode);
    label->setObjectName(QStringLiteral("lbl9"));
    label->setGeometry(2, 4, 161, 17);
    m_optFileView = new QRadioButton(viewMode);
    m_optFileView->setObjectName(QStringLiteral("optDataFileView0"));
    m_optFileView->setGeometry(166, 2, 113, 19);
    m_optDataSetView = new QRadioButton(viewMode);
    m_optDataSetView->setObjectName(QStringLiteral("optDataFileView1"));
    m_optDataSetView->setGeometry(282, 2, 179, 19);
    m_optFileView->setChecked(true);
    m_tvwPrograms = new KeyedTreeWidget(m_fraWhatData);
    m_tvwPrograms->setObjectName(QStringLiteral("tvwPrograms"));
    m_tvwPrograms->setGeometry(10, 44, 643, 421);
    m_tvwPrograms->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_chkIncludeNonAutoImport = new QCheckBox(m_fraWhatData);
    m_chkIncludeNonAutoImport->setObjectName(QStringLiteral("chkIncludeNonAutoImport"));
    m_chkIncludeNonAutoImport->setGeometry(10, 470, 643, 19);
    m_chkAutoImportPrograms = new QCheckBox(m_fraWhatData);
    m_chkAutoImportPrograms->setObjectName(QStringLiteral("chkAutoImpotPrograms"));
    m_chkAutoImportPrograms->setGeometry(10, 488, 643, 19);

    m_cmdOK = new QPushButton(this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(436, 524, 72, 23);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setGeometry(511, 524, 72, 23);
    m_cmdApply = new QPushButton(this);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    m_cmdApply->setGeometry(586, 524, 79, 23);
    for (QPushButton* button : {m_cmdOK, m_cmdCancel, m_cmdApply})
        button->setAutoDefault(false);

    // The logic object writes ticks into the same tree; its change callback is the only route by
    // which tree edits mark the dialog changed.
    m_Logic = std::make_unique<clsManageDataTree>(*m_tvwPrograms);
    m_Logic->OnChanged([this](bool value) { Changed(value); });

    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        ApplySelection();
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmManageData::ApplyClicked);
    // Switching between the file and data-set views rebuilds the tree from the source; the ticks
    // come from the source list, not from the old tree.
    connect(m_optFileView, &QRadioButton::clicked, this, &frmManageData::BuildTree);
    connect(m_optDataSetView, &QRadioButton::clicked, this, &frmManageData::BuildTree);
    connect(m_chkIncludeNonAutoImport, &QCheckBox::toggled, this, [this](bool on) {
        m_Include = on;
        BuildTree();
    });
    // The auto-import box marks a change directly, since it is not part of the tree.
    connect(m_chkAutoImportPrograms, &QCheckBox::clicked, this, [this] { Changed(true); });
    connect(m_tvwPrograms, &QTreeWidget::itemChanged, this, &frmManageData::ItemChanged);
    // The top node always stays open.
    connect(m_tvwPrograms, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        const auto node = m_tvwPrograms->NodeOfItem(item);
        if (node != IKeyedTreeView::NoNode && m_tvwPrograms->NodeKey(node) == kRootKey)
            m_tvwPrograms->Expanded(node, true);
    });
    ApplyLanguageCaptions();
}

frmManageData::~frmManageData() = default;

// Returns false if the dialog closes without OK or a Yes at the prompt, even after Apply, because
// ApplyClicked clears the flag again.
bool frmManageData::ManageData(IGraphDataGroup* dataGroup, clsGraph& graph, QWidget* owner)
{
    frmManageData form(dataGroup, graph, owner);
    form.m_Applied = false;
    form.LoadDialog();
    RunModal(form);
    return form.m_Applied;
}

void frmManageData::ApplyLanguageCaptions()
{
    // Each caption is a language string by number, with an empty fallback.
    setWindowTitle(GetLangString(19, QString()));
    m_fraWhatData->setTitle(GetLangString(302, QString()));
    findChild<QLabel*>(QStringLiteral("lbl9"))->setText(GetLangString(306, QString()));
    m_optFileView->setText(GetLangString(304, QString()));
    m_optDataSetView->setText(GetLangString(305, QString()));
    SetFittedCaption(*m_chkIncludeNonAutoImport, GetLangString(1807, QString()));
    SetFittedCaption(*m_chkAutoImportPrograms, GetLangString(1808, QString()));
    m_cmdOK->setText(GetLangString(180, QString()));
    m_cmdCancel->setText(GetLangString(56, QString()));
    m_cmdApply->setText(GetLangString(181, QString()));
}

void frmManageData::Changed(bool value)
{
    m_Changed = value;
    m_cmdApply->setEnabled(value);
}

void frmManageData::LoadDialog()
{
    // Mode 2 takes its points from the data group's equation list and relabels the data-set view
    // option; every other mode uses the application's list.
    const bool mainGraph = m_Graph.GraphDataMode() != 2;
    if (mainGraph)
        m_Source = App().DataPointList();
    else
        m_Source = m_DataGroup ? m_DataGroup->EquationPointList() : nullptr;
    m_optDataSetView->setText(mainGraph ? GetLangString(305, QString()) : GetLangString(467, QString()));
    LoadSelection();
}

void frmManageData::LoadSelection()
{
    // Starts a fresh edit: the source's working selection is cleared and the graph's shown list
    // begins one, presumably the selection the tree shows.
    if (m_Source)
        m_Source->EditClear();
    if (const std::shared_ptr<clsDataPointList> shown = m_Graph.DataPointList())
        shown->EditStart();
    m_Include = m_Source && m_Source->ContainsNonAutoImported();
    {
        // Blocked so setting the box does not trigger its toggled handler and a second rebuild;
        // BuildTree runs once below.
        const QSignalBlocker hold(m_chkIncludeNonAutoImport);
        m_chkIncludeNonAutoImport->setChecked(m_Include);
    }
    // The stored setting belongs to a session's group; another group has none to show.
    const bool mainGraph = m_Graph.GraphDataMode() != 2;
    m_chkAutoImportPrograms->setEnabled(mainGraph && m_Group != nullptr);
    m_chkAutoImportPrograms->setChecked(mainGraph && m_Group != nullptr && m_Group->AutoImportProgramData());
    BuildTree();
    // Loading and building are not user changes, so Apply starts disabled through the change
    // callback.
    m_Logic->Changed(false);
}

void frmManageData::BuildTree()
{
    const bool mainGraph = m_Graph.GraphDataMode() != 2;
    {
        // Repopulating under a hold keeps ItemChanged out; updates stay off until the end of the
        // method, also when no root is found.
        HoldTree hold(*m_tvwPrograms, m_Holding, false);
        m_tvwPrograms->setUpdatesEnabled(false);
        const bool fileMode = m_optFileView->isChecked();
        if (!m_Source)
            m_tvwPrograms->Clear();
        else if (mainGraph)
            m_Source->PlaceInTreeView_Main(*m_tvwPrograms, fileMode, m_Include);
        else
            m_Source->PlaceInTreeView_Param(*m_tvwPrograms, fileMode);
        m_tvwPrograms->Flush();
    }
    const auto root = m_tvwPrograms->FindNode(kRootKey);
    if (root != IKeyedTreeView::NoNode) {
        {
            // This hold also blocks the model, so the many tick writes cause one repaint from
            // HoldTree's destructor instead of one per item.
            HoldTree hold(*m_tvwPrograms, m_Holding, true);
            // Recalculating from the leaves is not a change.
            const bool changed = m_Logic->Changed();
            m_Logic->RecalcNodeStates(root);
            m_Logic->Changed(changed);
        }
        HoldTree hold(*m_tvwPrograms, m_Holding, false);
        const qint32 n = m_tvwPrograms->ChildCount(root);
        for (qint32 i = 0; i < n; ++i) {
            const auto child = m_tvwPrograms->Child(root, i);
            // In a main graph only branches with any tick open; in mode 2 every branch opens. For
            // example, an unticked file under the root stays closed in a main graph.
            m_tvwPrograms->Expanded(child, !mainGraph || m_tvwPrograms->CheckState(child) != 0);
        }
        m_tvwPrograms->Expanded(root, true);
    }
    m_tvwPrograms->setUpdatesEnabled(true);
}

void frmManageData::ItemChanged(QTreeWidgetItem* item, int column)
{
    // Ticks live in column 0; the dialog's own writes arrive while m_Holding is set and are
    // ignored.
    if (m_Holding || column != 0)
        return;
    const auto node = m_tvwPrograms->NodeOfItem(item);
    // Every change of an item's data is notified (its expansion, its colours);
    // only a tick the logic did not write is the user's toggle.
    if (node == IKeyedTreeView::NoNode || !m_Logic->TickedElsewhere(node))
        return;
    // The control has already turned the tick by the toggle's rule (unticked or
    // partly ticked to ticked, ticked to unticked); the branch and the parents follow.
    const qint32 state = m_tvwPrograms->CheckState(node);
    {
        // Setting the change flag before applying lets the callback enable Apply even if
        // ApplyNodeState writes nothing further.
        HoldTree hold(*m_tvwPrograms, m_Holding, true);
        m_Logic->Changed(true);
        m_Logic->ApplyNodeState(node, state);
    }
    // Expanding happens outside the hold, so its data-change notice comes back here and stops at
    // the TickedElsewhere check.
    if (m_tvwPrograms->Tag(node) == QLatin1String("1") && state != 0)
        m_tvwPrograms->Expanded(node, true);
}

// Rebuilds the style option the view would paint column 0 with, so the style reports where it
// draws the tick box inside the item's visible rectangle.
QRect frmManageData::CheckRectOf(QTreeWidgetItem* item) const
{
    const QModelIndex index = m_tvwPrograms->indexFromItem(item);
    QStyleOptionViewItem option;
    option.initFrom(m_tvwPrograms);
    option.rect = m_tvwPrograms->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = item->checkState(0);
    option.text = item->text(0);
    Q_UNUSED(index)
    return m_tvwPrograms->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, m_tvwPrograms);
}

void frmManageData::ApplySelection()
{
    // OK writes the choice back even when nothing was changed; only a change
    // is one the session keeps.
    if (m_Changed)
        App().Session_Dirty(true);
    // The second argument is the opposite of the include setting, so unticking it makes the copy
    // leave out points that were not auto-imported.
    const std::shared_ptr<clsDataPointList> shown = m_Graph.DataPointList();
    if (shown && m_Source) {
        shown->RePopulateFromSelected(*m_Source, !m_Include);
        // The edit is restarted on both lists so a later Apply or OK starts from what was just
        // written.
        m_Source->EditClear();
        shown->EditStart();
    }
    // The stored setting goes with the selection, for a main graph's group.
    if (m_Graph.GraphDataMode() != 2 && m_Group)
        m_Group->AutoImportProgramData(m_chkAutoImportPrograms->isChecked());
    m_Applied = true;
    m_Logic->Changed(false);
}

void frmManageData::ApplyClicked()
{
    ApplySelection();
    if (m_DataGroup)
        m_DataGroup->ApplyManageGraph();
    // The data group has already redrawn from this Apply, so ManageData only reports a later OK or
    // a Yes at the prompt.
    m_Applied = false;
}

void frmManageData::done(int result)
{
    // Cancel, the close box and OK all come through here; while a change is pending the user is
    // asked before anything is discarded.
    if (m_Changed) {
        const qint32 answer = MsgBox(GetLangString(469, QStringLiteral("Would you like Save the changes?")),
                                     vbYesNoCancel | vbQuestion);
        // Returning without QDialog::done keeps the dialog open with its edits.
        if (answer == vbCancel)
            return;
        // No closes without applying; the graph keeps what it held at the last Apply.
        if (answer == vbYes)
            ApplySelection();
    }
    QDialog::done(result);
}

} // namespace sorvala
