#pragma once
#include "output/modExportData.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace sorvala {

class clsStringList;

// The data export: the session's files to tick on the left, grouped by
// analysis type; on the right a report of the export macro file and its
// columns. Export writes the ticked files through the report into a new
// workbook. Its texts are fixed English.
class frmDataExport : public QDialog {
    Q_OBJECT
public:
    // Tree node data.
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int TagRole = Qt::UserRole + 2;
    static constexpr int HeadingRole = Qt::UserRole + 3;

    explicit frmDataExport(const QString& macroFilePath, QWidget* parent = nullptr);

    // Shows the dialog modally; true when Export wrote a workbook.
    bool ExportData();

    // 0 → 16, 1 → 64, 2 → 17, 3 → 128, 4 → 33, 5 → 34, any other → 0.
    static qint32 AnalysisTypeForIndex(qint32 index);

    void InitDialog();
    void EnableControls(bool on);
    void FillFileTree();
    void SetAllFilesTicked(bool on);
    void LoadExportMacros();
    void ShowMacroOptions(const QString& options);
    // Fills the data tree from the chosen report (also run by "Show Hidden").
    void ShowReport();
    QTreeWidgetItem* AddRootNode(const QString& key, const QString& text);
    QTreeWidgetItem* AddChildNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                                  const QString& tag);
    void AddSelectionItemNodes(const QString& item);
    void AddVariableNodes(QTreeWidgetItem* parent, qint32 axis, qint32 analysisType);
    void SetNodeState(QTreeWidgetItem* node, bool on);
    // True when a workbook was written; the dialog then closes with its result.
    bool DoExport();
    // The in-house column list of the ticked data nodes, shown to copy.
    QString GetString();

    bool Result() const { return m_Result; }
    bool Merge() const { return m_Merge; }
    QString DateFormat() const { return m_DateFormat; }
    const std::shared_ptr<clsStringList>& Reports() const { return m_Reports; }
    QString RejectionText() const { return m_RejectionText; }
    // How often the status line was repainted during the last export.
    qint32 StatusPaints() const { return m_StatusPaints; }

    QTreeWidget* tvwDataFiles() const { return m_tvwDataFiles; }
    QTreeWidget* tvwData() const { return m_tvwData; }
    QPushButton* cmdAll() const { return m_cmdAll; }
    QPushButton* cmdNone() const { return m_cmdNone; }
    QComboBox* cmbMacro() const { return m_cmbMacro; }
    QLabel* lblDateFormat() const { return m_lblDateFormat; }
    QCheckBox* chkShowHidden() const { return m_chkShowHidden; }
    QLabel* lblInfo() const { return m_lblInfo; }
    QPushButton* cmdExport() const { return m_cmdExport; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }
    QPushButton* cmdGetString() const { return m_cmdGetString; }

    // The node of a key in the file tree or the data tree; null when none.
    QTreeWidgetItem* FileNode(const QString& key) const { return m_FileNodes.value(key); }
    QTreeWidgetItem* DataNode(const QString& key) const { return m_DataNodes.value(key); }

private:
    void NodeTicked(QTreeWidgetItem* node, bool dataTree);
    void ShowInfo(const QString& text, bool final);

    QString m_MacroFilePath;
    bool m_Result = false;
    bool m_Merge = true;
    bool m_Exporting = false;
    QString m_DateFormat;
    QString m_RejectionText;
    std::shared_ptr<clsStringList> m_Reports;
    QHash<QString, QTreeWidgetItem*> m_FileNodes;
    QHash<QString, QTreeWidgetItem*> m_DataNodes;
    ExportStatusThrottle m_Throttle;
    qint32 m_StatusPaints = 0;

    QTreeWidget* m_tvwDataFiles = nullptr;
    QTreeWidget* m_tvwData = nullptr;
    QPushButton* m_cmdAll = nullptr;
    QPushButton* m_cmdNone = nullptr;
    QComboBox* m_cmbMacro = nullptr;
    QLabel* m_lblDateFormat = nullptr;
    QCheckBox* m_chkShowHidden = nullptr;
    QLabel* m_lblInfo = nullptr;
    QPushButton* m_cmdExport = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QPushButton* m_cmdGetString = nullptr;
};

} // namespace sorvala
