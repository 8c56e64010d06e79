#pragma once
#include "dialogs/clsManageDataTree.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;

namespace sorvala {

class IGraphDataGroup;
class KeyedTreeWidget;
class clsDataGroup;
class clsDataPointList;
class clsGraph;

// Chooses which data points a graph of a data group shows, in a tree of
// three-state ticks: the session's step points under their test programs for
// a main graph, the group's equation points for a parameter graph. The choice
// lives on the points' edit selection until Apply or OK writes it back.
class frmManageData : public QDialog {
    Q_OBJECT
public:
    // True when the last write-back still stands (OK, or Yes at the closing question).
    static bool ManageData(IGraphDataGroup* dataGroup, clsGraph& graph, QWidget* owner = nullptr);

    frmManageData(IGraphDataGroup* dataGroup, clsGraph& graph, QWidget* owner);
    ~frmManageData() override;

    // The opening's load, as the entry runs it.
    void LoadDialog();

    bool Changed() const { return m_Changed; }
    bool Applied() const { return m_Applied; }
    KeyedTreeWidget* Tree() const { return m_tvwPrograms; }
    QRadioButton* FileModeButton() const { return m_optFileView; }
    QRadioButton* DataSetModeButton() const { return m_optDataSetView; }
    QCheckBox* IncludeNonAutoImportBox() const { return m_chkIncludeNonAutoImport; }
    QCheckBox* AutoImportProgramsBox() const { return m_chkAutoImportPrograms; }
    QPushButton* ApplyButton() const { return m_cmdApply; }
    // The node's state image area, where a click toggles it.
    QRect CheckRectOf(QTreeWidgetItem* item) const;

public slots:
    void done(int result) override;

private:
    void ApplyLanguageCaptions();
    void Changed(bool value);
    void LoadSelection();
    void BuildTree();
    void ApplySelection();
    void ApplyClicked();
    void ItemChanged(QTreeWidgetItem* item, int column);

    IGraphDataGroup* m_DataGroup = nullptr;
    clsDataGroup* m_Group = nullptr; // the same group, when it is one of the session's
    clsGraph& m_Graph;
    std::shared_ptr<clsDataPointList> m_Source;
    bool m_Changed = false;
    bool m_Applied = false;
    bool m_Include = false;
    // True while the tree's own writes run: their item notifications are not the user's.
    bool m_Holding = false;

    QGroupBox* m_fraWhatData = nullptr;
    QRadioButton* m_optFileView = nullptr;
    QRadioButton* m_optDataSetView = nullptr;
    KeyedTreeWidget* m_tvwPrograms = nullptr;
    QCheckBox* m_chkIncludeNonAutoImport = nullptr;
    QCheckBox* m_chkAutoImportPrograms = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdApply = nullptr;
    std::unique_ptr<clsManageDataTree> m_Logic;
};

} // namespace sorvala
