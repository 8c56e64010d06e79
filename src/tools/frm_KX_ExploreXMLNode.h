#pragma once
#include "tools/clsXMLRender.h"

#include <QDialog>
#include <deque>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace sorvala {

// The XML file viewer: two XML files side by side as trees that grow as the user
// expands them; below each tree the path and the text of the selected node.
class frm_KX_ExploreXMLNode : public QDialog {
    Q_OBJECT
public:
    explicit frm_KX_ExploreXMLNode(QWidget* parent = nullptr);
    ~frm_KX_ExploreXMLNode() override;

    // Loads both panes, then shows the window modally.
    void ShowFile(const QString& file0, const QString& file1, const QString& caption0, const QString& caption1);
    // Fills one pane (0 left, 1 right). An empty file name leaves the pane as it
    // was; a file that does not parse shows the parser's reason in the pane.
    void LoadPane(qint32 pane, const QString& fileName, const QString& caption);

    QTreeWidget* tvwXml(qint32 pane) const { return m_Panes[pane].Tree; }
    QLineEdit* txtPath(qint32 pane) const { return m_Panes[pane].Path; }
    QPlainTextEdit* txtText(qint32 pane) const { return m_Panes[pane].Text; }
    QLabel* lblInfo(qint32 pane) const { return m_Panes[pane].Info; }
    // The key of a tree item ("" for none).
    QString ItemKey(qint32 pane, const QTreeWidgetItem* item) const;
    // Fills the item's children when it has none yet.
    void NodeExpand(qint32 pane, QTreeWidgetItem* item);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Pane {
        QLabel* Info = nullptr;
        QTreeWidget* Tree = nullptr;
        QLineEdit* Path = nullptr;
        QPlainTextEdit* Text = nullptr;
        std::unique_ptr<clsXMLRender> Render;
        // The renderer's nodes behind the tree's items; an item holds its index.
        std::deque<clsXMLRender::Node> Nodes;
    };

    QTreeWidgetItem* MakeItem(Pane& pane, clsXMLRender::Node node);
    const clsXMLRender::Node* NodeOf(const Pane& pane, const QTreeWidgetItem* item) const;
    void SelectionChanged(qint32 pane);
    void LayoutPanes();

    Pane m_Panes[2];
    QFont m_AttributeFont;
};

} // namespace sorvala
