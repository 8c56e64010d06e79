/*
 * Shows two XML files side by side, each in a pane of a caption, a tree, a path line and a text
 * box, all placed by hand rather than by a layout. LoadPane gives a pane a fresh renderer and its
 * root item. The tree then grows only as items are expanded, when NodeExpand asks the renderer for
 * that node's children. Each item the code builds from a node carries an index into its pane's
 * Nodes deque, and NodeOf uses it to find the renderer node that expansion and selection need.
 * ShowFile loads both panes and then runs the dialog modally.
 */
#include "tools/frm_KX_ExploreXMLNode.h"

#include "platform/modDialogServicesWidgets.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTreeWidget>

namespace sorvala {

namespace {

// The item data role that holds an index into the pane's Nodes. An item without it, such as the
// error item of a failed load, maps to no node.
constexpr int kNodeRole = Qt::UserRole + 1;
// These are pixel distances: the margin around both panes, then the gap between the two panes and
// between a pane's parts. See LayoutPanes for a traced example.
constexpr int kViewerMargin = 6;
constexpr int kPaneGap = 4;

} // namespace

frm_KX_ExploreXMLNode::frm_KX_ExploreXMLNode(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_KX_ExploreXMLNode"));
    setWindowTitle(QStringLiteral("XML File Viewer"));
    m_AttributeFont = font();
    m_AttributeFont.setItalic(true);
    // Only fixed heights are set here (27, 21, 53). LayoutPanes keeps these heights and sets every
    // position and width.
    for (qint32 i = 0; i < 2; ++i) {
        Pane& p = m_Panes[i];
        p.Info = new QLabel(this);
        p.Info->setObjectName(QStringLiteral("lblInfo_%1").arg(i));
        p.Info->setTextFormat(Qt::PlainText);
        QFont bold = p.Info->font();
        bold.setBold(true);
        bold.setPointSizeF(13.5);
        p.Info->setFont(bold);
        p.Info->resize(p.Info->width(), 27);
        p.Tree = new QTreeWidget(this);
        p.Tree->setObjectName(QStringLiteral("tvwXml_%1").arg(i));
        p.Tree->setHeaderHidden(true);
        p.Tree->setColumnCount(1);
        p.Tree->setUniformRowHeights(true);
        p.Path = new QLineEdit(this);
        p.Path->setObjectName(QStringLiteral("txtPath_%1").arg(i));
        p.Path->setReadOnly(true);
        p.Path->resize(p.Path->width(), 21);
        p.Text = new QPlainTextEdit(this);
        p.Text->setObjectName(QStringLiteral("txtText_%1").arg(i));
        p.Text->setReadOnly(true);
        p.Text->resize(p.Text->width(), 53);
        // Each lambda captures its pane index, so one pair of handlers serves both trees.
        connect(p.Tree, &QTreeWidget::itemExpanded, this, [this, i](QTreeWidgetItem* item) { NodeExpand(i, item); });
        connect(p.Tree, &QTreeWidget::currentItemChanged, this, [this, i] { SelectionChanged(i); });
    }
    resize(1231, 681);
}

frm_KX_ExploreXMLNode::~frm_KX_ExploreXMLNode() = default;

void frm_KX_ExploreXMLNode::ShowFile(const QString& file0, const QString& file1, const QString& caption0,
                                     const QString& caption1)
{
    LoadPane(0, file0, caption0);
    LoadPane(1, file1, caption1);
    RunModal(*this);
}

void frm_KX_ExploreXMLNode::LoadPane(qint32 pane, const QString& fileName, const QString& caption)
{
    Pane& p = m_Panes[pane];
    p.Info->setText(caption);
    // The caption is still replaced, but the old tree, renderer and nodes stay as they were.
    if (fileName.isEmpty())
        return;
    // The tree is emptied before Nodes, so no remaining item holds an index into nodes that have
    // been cleared.
    p.Tree->clear();
    p.Nodes.clear();
    p.Path->clear();
    p.Text->clear();
    p.Render = std::make_unique<clsXMLRender>();
    p.Render->FileName(fileName);
    QString message;
    // On failure the renderer is kept, but the only item has no node index, so expanding or
    // selecting it finds no node.
    if (!p.Render->LoadFile(message)) {
        // The reason stays in the pane; the other pane and the program go on.
        auto* item = new QTreeWidgetItem(QStringList(message));
        item->setForeground(0, QColor(255, 0, 0));
        p.Tree->addTopLevelItem(item);
        p.Text->setPlainText(fileName + QStringLiteral("\n") + message);
        return;
    }
    QTreeWidgetItem* root = MakeItem(p, p.Render->RootNode());
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    p.Tree->addTopLevelItem(root);
    // Making the root current fills the path and text boxes through SelectionChanged.
    p.Tree->setCurrentItem(root);
    // The root is expanded only after it is in the tree, so itemExpanded fires and NodeExpand
    // loads the first level at once.
    root->setExpanded(true);
}

QTreeWidgetItem* frm_KX_ExploreXMLNode::MakeItem(Pane& pane, clsXMLRender::Node node)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, node.Text);
    // The index is the slot the push below fills: with 3 nodes already stored, this item gets 3.
    item->setData(0, kNodeRole, static_cast<qlonglong>(pane.Nodes.size()));
    // Kind and HasChildren are read before the node is moved into the deque.
    const clsXMLRender::NodeKind kind = node.Kind;
    const bool hasChildren = node.HasChildren;
    pane.Nodes.push_back(std::move(node));
    switch (kind) {
    case clsXMLRender::Attribute:
        item->setFont(0, m_AttributeFont);
        item->setBackground(0, QColor(232, 230, 187));
        break;
    case clsXMLRender::Text:
        item->setBackground(0, QColor(181, 209, 238));
        break;
    case clsXMLRender::Comment:
        item->setForeground(0, QColor(138, 188, 92));
        break;
    default:
        break;
    }
    // The indicator follows the renderer's flag before any child exists. This lets the user expand
    // an item whose children are not loaded yet.
    item->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicator);
    return item;
}

const clsXMLRender::Node* frm_KX_ExploreXMLNode::NodeOf(const Pane& pane, const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    const QVariant index = item->data(0, kNodeRole);
    if (!index.isValid())
        return nullptr;
    const qlonglong i = index.toLongLong();
    return i >= 0 && i < static_cast<qlonglong>(pane.Nodes.size()) ? &pane.Nodes[static_cast<size_t>(i)] : nullptr;
}

QString frm_KX_ExploreXMLNode::ItemKey(qint32 pane, const QTreeWidgetItem* item) const
{
    const clsXMLRender::Node* node = NodeOf(m_Panes[pane], item);
    return node ? node->Key : QString();
}

void frm_KX_ExploreXMLNode::NodeExpand(qint32 pane, QTreeWidgetItem* item)
{
    Pane& p = m_Panes[pane];
    // An item that already has children was loaded before, so a second expansion adds nothing
    // twice. A node for which the renderer returns no children stays empty and is asked again on
    // each expansion.
    if (!item || item->childCount() > 0 || !p.Render)
        return;
    // node points into the deque. push_back in MakeItem leaves existing elements in place, so this
    // pointer stays valid while the children are added.
    const clsXMLRender::Node* node = NodeOf(p, item);
    if (!node)
        return;
    QList<clsXMLRender::Node> children = p.Render->ChildNodes(*node);
    QList<QTreeWidgetItem*> items;
    items.reserve(children.size());
    for (clsXMLRender::Node& child : children)
        items.append(MakeItem(p, std::move(child)));
    // One insertion for all, so a node of many thousand children opens at once.
    p.Tree->setUpdatesEnabled(false);
    item->addChildren(items);
    p.Tree->setUpdatesEnabled(true);
}

void frm_KX_ExploreXMLNode::SelectionChanged(qint32 pane)
{
    Pane& p = m_Panes[pane];
    const clsXMLRender::Node* node = NodeOf(p, p.Tree->currentItem());
    // With no current item, an item with no node, or no renderer, both boxes are emptied.
    if (!node || !p.Render) {
        p.Path->clear();
        p.Text->clear();
        return;
    }
    p.Path->setText(node->Key);
    p.Text->setPlainText(p.Render->GetItemText(*node));
}

void frm_KX_ExploreXMLNode::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutPanes();
}

void frm_KX_ExploreXMLNode::LayoutPanes()
{
    const int left = kViewerMargin;
    const int top = kViewerMargin;
    const int width = this->width() - 2 * kViewerMargin;
    const int height = this->height() - 2 * kViewerMargin;
    // At the starting size of 1231 x 681, width is 1219 and each pane is 609 - 4 = 605 wide. The
    // right pane starts at 6 + 609 + 4 = 619.
    const int paneWidth = width / 2 - kPaneGap;
    for (int i = 0; i < 2; ++i) {
        Pane& p = m_Panes[i];
        const int x = i == 0 ? left : left + width / 2 + kPaneGap;
        p.Info->setGeometry(x, top, paneWidth, p.Info->height());
        p.Text->setGeometry(x, top + height - p.Text->height(), paneWidth, p.Text->height());
        // The path box sits above the text box with a gap. At height 681 the text box starts at 6
        // + 669 - 53 = 622, and the path box at 622 - 21 - 4 = 597.
        p.Path->setGeometry(x, top + height - p.Text->height() - p.Path->height() - kPaneGap, paneWidth,
                            p.Path->height());
        const int treeTop = top + p.Info->height() + kPaneGap;
        // This reads Path->y() as just set above, so the path box must be placed first. At the
        // starting size the tree then runs from 37 down to 593, a height of 556. A window too
        // small gives height 0 rather than a negative one.
        p.Tree->setGeometry(x, treeTop, paneWidth, std::max(0, p.Path->y() - kPaneGap - treeTop));
    }
}

} // namespace sorvala
