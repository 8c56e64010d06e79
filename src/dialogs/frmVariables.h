#pragma once
#include "ui/IVariablePicker.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace sorvala {

class clsGraph;

// The pop-up tree under a variable drop-down: every variable the drop-down may
// take for the graph, under category headings, with its current choice
// selected. Enter or a click on a variable reports it (Changed) and closes;
// Escape or a click outside closes without a choice. Its size is kept per
// drop-down type.
class frmVariables : public QDialog, public IVariablePicker {
    Q_OBJECT

public:
    explicit frmVariables(QWidget* parent = nullptr);
    ~frmVariables() override;

    bool Visible() const override { return isVisible(); }
    // Builds the tree, shows it under the anchor and returns once it has closed;
    // true when a variable was chosen (reported through Changed before).
    bool GetVariable(QString& tVariableName, qint32& tDDType, qint32& tDDLocation, qint32& tValueID,
                     QString& tValueStr, QWidget* tDropObj, bool& tIncNone,
                     std::shared_ptr<clsGraph>& tGraph) override;
    // Moves the window to a screen position in twips.
    void SetPosition(qint32 tLeft, qint32 tTop);

    QTreeWidget* Tree() const { return m_tvwVariables; }
    // The node of a key ("e" + id, "df" + text, "ds" + text, or a heading's
    // caption); null when the tree has none.
    QTreeWidgetItem* Node(const QString& key) const;
    // How often the window's size was saved.
    qint32 SaveCount() const { return m_SaveCount; }

    // The roles of a node's data: its id and its tag ("SEL" for a variable).
    static constexpr int kIdRole = Qt::UserRole;
    static constexpr int kTagRole = Qt::UserRole + 1;

signals:
    void Changed(qint32 rValueID, const QString& rText);
    void Canceled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildTree();
    void AddFixedOption(qint32 id, qint32 captionId, const QString& caption);
    bool OptionShown(qint32 id, QString& text) const;
    QTreeWidgetItem* Category(const QString& caption);
    // A variable node and the id it carries, found by its text.
    struct PickerNode {
        QTreeWidgetItem* Item = nullptr;
        qint32 Id = 0;
    };
    void AddVariableNode(QHash<QString, PickerNode>& nodes, const QString& text, qint32 id, const QString& caption,
                         bool byTextOnly);
    void SelectNode(QTreeWidgetItem* node);
    void ChooseSelected();
    void ClosePicker();
    void FinishClose();
    QString WindowSuffix() const;

    QString m_VariableName;
    qint32 m_DDType = 0;
    qint32 m_DDLocation = 0;
    qint32 m_ValueID = 0;
    QString m_ValueText;
    bool m_IncNone = false;
    std::shared_ptr<clsGraph> m_Graph;
    qint32 m_AnalysisType = 16;
    qint32 m_GraphDataMode = 0;
    bool m_ShowAll = true;
    bool m_Open = false;
    bool m_Closing = false;
    bool m_Chosen = false;
    qint32 m_SaveCount = 0;

    QTreeWidget* m_tvwVariables = nullptr;
    // The nodes by key: headings by caption, fixed variables ("e") by id, file
    // ("df") and data-set ("ds") variables by text.
    QHash<QString, QTreeWidgetItem*> m_Headings;
    QList<QTreeWidgetItem*> m_HeadingOrder;
    QTreeWidgetItem* m_Selected = nullptr;
    QHash<qint32, QTreeWidgetItem*> m_Fixed;
    QHash<QString, PickerNode> m_FileVariables;
    QHash<QString, PickerNode> m_SetVariables;
};

// Registers the picker as the one the variable drop-downs open.
void InstallVariablePicker();

} // namespace sorvala
