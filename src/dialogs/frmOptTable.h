#pragma once
#include "dialogs/PropertyDialog.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace sorvala {

class TableColumnEntryList;
class clsDataFileList;
class clsGraph;
class clsGraphTable;
class clsGraphTableConfig;
class ctrlDropDownPick;
class ctrlFont;
class ctrlTextBox;

// Table Options of one value table: its columns (chosen, ordered and titled,
// and the points of each data-point column), grouping, transposition, titles,
// error values, the three text styles and fills and the border. Every write
// rebuilds the table's content. The caller may keep Apply (and with it Auto
// Apply) off for the whole showing.
class frmOptTable : public PropertyDialog {
    Q_OBJECT
public:
    frmOptTable(clsGraph& graph, std::shared_ptr<clsDataFileList> dataFiles, clsGraphTable& table,
                bool tSupressTableButton, QWidget* parent);
    ~frmOptTable() override;

    // True when anything was written to the table during the showing.
    static bool EditTable(clsGraph& graph, std::shared_ptr<clsDataFileList> dataFiles, clsGraphTable& table,
                          bool tSupressTableButton, QWidget* parent);

    // The column entries behind the list, for tests.
    const TableColumnEntryList& Entries() const { return *m_Entries; }
    bool Ready() const { return m_Ready; }

protected:
    void SetupForm() override;
    void LoadSettings() override;
    void ApplySettings() override;
    void ChangedSet() override;

private:
    void BuildColumnPage(QWidget* page);
    void BuildFontsPage(QWidget* page);
    void OKPressed();
    bool CheckColumnSelection();
    void OptionClicked();
    void AutoApplyDue();

    // --- the column list
    void FillColumnList();
    void ShowColumnDetails();
    void MoveColumnEntry(qint32 offset);
    void ColumnLineChanged(QListWidgetItem* item);
    void ColumnTextEdited(qint32 field);
    void PointLineChanged(QListWidgetItem* item);
    void TickAllPoints(bool ticked);
    void ApplyPointsToAll();
    // The current line's entry, -1 without a current line.
    qint32 CurrentEntry() const;

    clsGraph& m_Graph;
    std::shared_ptr<clsDataFileList> m_DataFiles;
    clsGraphTable& m_Table;
    std::shared_ptr<clsGraphTableConfig> m_Config;
    const bool m_SupressTableButton;
    std::unique_ptr<TableColumnEntryList> m_Entries;
    bool m_Loading = false;
    bool m_Ready = false;
    // Filling the list widgets from the entries raises no change of their own.
    bool m_Filling = false;
    bool m_InChangedSetter = false;
    QTimer* m_AutoApplyTimer = nullptr;

    QTabWidget* m_TabStrip1 = nullptr;
    QCheckBox* m_chkUseShortTitles = nullptr;
    QCheckBox* m_chkIncludeUnits = nullptr;
    QCheckBox* m_chkTranspose = nullptr;
    QCheckBox* m_chkErrUsePlusMinus = nullptr;
    QCheckBox* m_chkErrPlaceOnNewLine = nullptr;
    QButtonGroup* m_optErrBars = nullptr;
    QRadioButton* m_optErrBar[3] = {};
    QCheckBox* m_chkGroupRowsByGraphSeries = nullptr;
    QListWidget* m_lstContents = nullptr;
    QPushButton* m_cmdUp = nullptr;
    QPushButton* m_cmdDown = nullptr;
    QGroupBox* m_fraColumnOptions = nullptr;
    ctrlTextBox* m_ctrlColumnTitle = nullptr;
    ctrlTextBox* m_ctrlColumnTitleShort = nullptr;
    ctrlTextBox* m_ctrlUnits = nullptr;
    QListWidget* m_lstSelectedPoints = nullptr;
    QPushButton* m_cmdPointsAll = nullptr;
    QPushButton* m_cmdPointsNone = nullptr;
    QPushButton* m_cmdPointsApplyToAll = nullptr;
    QTabWidget* m_tabFonts = nullptr;
    ctrlFont* m_ctrlFontSettings[3] = {};
    ctrlDropDownPick* m_ctrlBackColour[3] = {};
    ctrlDropDownPick* m_ctrlLineStyle = nullptr;
    QLabel* m_lblNoColumnsSelected = nullptr;
    QCheckBox* m_chkAutoApply = nullptr;
};

} // namespace sorvala
