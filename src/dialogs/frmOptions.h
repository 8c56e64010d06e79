#pragma once
#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace sorvala {

// The program's options on five pages (General, Graphs, Statistics, Shear &
// Wall Friction Tests, Tables). The controls work on their own copy of the
// values; "Save && Close" writes them all in one pass with a single write of
// the settings file. Every control carries its designed name as object name.
class frmOptions : public QDialog {
    Q_OBJECT
public:
    // Fills and shows the dialog modally over `parent`. optionsSaved is true when
    // the user saved; indexOverviewChanged is always false (no option on these
    // pages touches the index overview).
    static void FormShow(bool& indexOverviewChanged, bool& optionsSaved, QWidget* parent = nullptr);

    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    // The opening's two steps, as FormShow runs them.
    void InitControls();
    void LoadOptions();

    bool Changed() const { return m_Changed; }
    bool OptionsSaved() const { return m_OptionsSaved; }
    bool IndexOverviewChanged() const { return m_IndexOverviewChanged; }

    QTabBar* Tabs() const { return m_tabOptions; }
    QWidget* Page(qint32 index) const { return m_pic.at(static_cast<size_t>(index)); }
    QTreeWidget* TableTree() const { return m_tvwIncludeDataPoints; }

    // "AT" + type + "_I" + column, each as four digits: the key of a column's
    // node in the Tables tree.
    static QString TableNodeKey(qint32 analysisType, qint32 column);
    // The type and column of a 12-character node key; ok false for any other key.
    static void ParseTableNodeKey(const QString& key, qint32& analysisType, qint32& column, bool& ok);

    // The analysis types of the Tables tree, in their order.
    static constexpr std::array<qint32, 8> kTableTypes{16, 17, 18, 33, 34, 35, 64, 128};
    // Light green behind a ticked column.
    static QColor TickedNodeColour();
    // Grey of the description that is not chosen.
    static QColor UnchosenTextColour();
    // The formula pictures: sample (divisor n - 1) or population, black or grey;
    // 108 x 65 pixels on white.
    static QPixmap StdDevFormula(bool sample, bool black);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildGeneralPage(QWidget* page);
    void BuildGraphsPage(QWidget* page);
    void BuildStatisticsPage(QWidget* page);
    void BuildShearPage(QWidget* page);
    void BuildTablesPage(QWidget* page);
    void ConnectEdits();

    void ApplyLanguageCaptions();
    void ArrangeTabPages();
    void ShowTabPage(qint32 index);
    void SetChanged(bool flag);
    void SaveOptions();
    void ShowStdDevChoice();
    void LoadTableOptions();
    void SaveTableOptions();
    void AddTableTypeNodes(qint32 analysisType);

    void PaperSelected();
    void PaperTextChanged(bool width);
    void ClampPaperText(QLineEdit& box);
    void TableIncludeClicked();
    void TableNodeChanged(QTreeWidgetItem* item, int column);
    void LoadShearDefaults();
    void EditSeriesColours();
    // Whether the dialog may close without saving: asks when there are edits.
    bool AllowClose();
    void CloseDialog(int result);

    bool m_Changed = false;
    bool m_OptionsSaved = false;
    bool m_IndexOverviewChanged = false;
    bool m_Closing = false;
    bool m_NodeUpdate = false;

    QTabBar* m_tabOptions = nullptr;
    QStackedWidget* m_Pages = nullptr;
    std::array<QWidget*, 5> m_pic{};
    QPushButton* m_cmdClose = nullptr;
    QPushButton* m_cmdCancel = nullptr;

    // General
    QGroupBox* m_fraStartup = nullptr;
    QCheckBox* m_chkSOShowFileImport = nullptr;
    QCheckBox* m_chkSOShowSplash = nullptr;
    QCheckBox* m_chkAutoShowNewGraphs = nullptr;
    QGroupBox* m_fraAutoCreate = nullptr;
    QCheckBox* m_chkAutoCreate_RawDataTab = nullptr;
    QCheckBox* m_chkAutoCreate_ReportTab = nullptr;
    QGroupBox* m_fraUnits = nullptr;
    QComboBox* m_cmbUUnitsDisplay = nullptr;
    QComboBox* m_cmbUBulkDensity = nullptr;

    // Graphs
    QGroupBox* m_fraGraphs = nullptr;
    QComboBox* m_cmbPaperSize = nullptr;
    QLineEdit* m_txtPaperWidth = nullptr;
    QLineEdit* m_txtPaperHeight = nullptr;
    QLabel* m_lblPaperDims = nullptr;
    QGroupBox* m_Frame2 = nullptr;
    QCheckBox* m_chkLineGraphAddTitle = nullptr;
    QComboBox* m_cmbSeriesByDefault = nullptr;
    QLabel* m_Label1 = nullptr;
    std::array<QRadioButton*, 2> m_optGraphLegendStyle{};
    QGroupBox* m_fraLineGraph = nullptr;
    QPushButton* m_cmdEditSeriesColours = nullptr;
    QCheckBox* m_chkLineGraphVarySeriesLineColour = nullptr;
    QCheckBox* m_chkLineGraphVarySeriesPointStyle = nullptr;
    // lbl 0 to 7 of the designed form (General and Graphs pages).
    std::array<QLabel*, 8> m_lbl{};

    // Statistics
    QGroupBox* m_Frame1 = nullptr;
    std::array<QRadioButton*, 2> m_optStandardDev{};
    std::array<QLabel*, 2> m_lblStandardDev{};
    std::array<QLabel*, 4> m_imgStddev{};
    QLabel* m_lblSTDEVWarning = nullptr;
    QLabel* m_Label5 = nullptr;

    // Shear & Wall Friction Tests
    QGroupBox* m_Frame3 = nullptr;
    QLabel* m_lblSC = nullptr;
    QComboBox* m_cmbSC_PreShearsDerivedFrom = nullptr;
    QCheckBox* m_chkSC_ShowAdvancedShearOptions = nullptr;
    QLabel* m_Label2 = nullptr;
    QComboBox* m_cmbSC_ShearTestsDerivedFrom = nullptr;
    QLabel* m_Label4 = nullptr;
    QComboBox* m_cmbSC_ShearProRatingFrom = nullptr;
    QGroupBox* m_fraSCWF = nullptr;
    QLabel* m_Label3 = nullptr;
    QComboBox* m_cmbSC_WallFricitonDerivedFrom = nullptr;
    QPushButton* m_cmdSC_LoadDefaults = nullptr;

    // Tables
    QGroupBox* m_Frame4 = nullptr;
    QTreeWidget* m_tvwIncludeDataPoints = nullptr;
    std::array<QRadioButton*, 2> m_optTable_Include{};
    QCheckBox* m_chkTable_IncludeFirstPoint = nullptr;
    QCheckBox* m_chkTable_IncludeLastPoint = nullptr;
};

} // namespace sorvala
