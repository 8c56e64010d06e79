/*
 * Runs a modal export dialog that pairs the session's data files with one report from an export
 * macro file. The left tree lists files under analysis-type groups, each tagged with its UID; the
 * right tree is rebuilt from the chosen report's selection items. ExportData calls InitDialog
 * (file tree, then macros, which shows the first report) and then runs the dialog. Export resolves
 * the ticked files and passes them with the report lines, date format and merge flag to
 * WriteExportWorkbook. Key-to-node hashes prevent duplicate nodes, InHouseMode decides which nodes
 * get tick boxes, and QSignalBlocker keeps programmatic changes from reaching NodeTicked.
 */
#include "output/frmDataExport.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "output/modExportMacros.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/clsDropdownList.h"
#include "settings/clsDropdownLists.h"
#include "settings/modGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace sorvala {

namespace {

// Text colour for active nodes and for every group; unticked variable nodes are drawn in
// kExportNodeOff, and data-tree groups get kExportGroupBack behind them.
const QColor kExportNodeOn(0, 0, 255);
const QColor kExportNodeOff(128, 128, 128);
const QColor kExportGroupBack(222, 222, 255);

QString exportDialogTitle()
{
    return QStringLiteral("Data Export");
}

QString exportTypeText(qint32 analysisType)
{
    // The same text is the visible group label and, with the prefix "SET_", the group's key in the
    // file tree, so two types with equal text would share one key.
    return AnalysisTypeText(analysisType, true, QStringLiteral(" - "), QString());
}

// The key of a variable's leaf: axis 1 X, 2 Y.
QString exportVariableKey(qint32 axis, qint32 analysisType, qint32 value)
{
    // Axis 1 gives "X" and any other value gives "Y". For example, axis 2, type 16 and value 3
    // give "YVAL_|16|3", which is both the key and the tag of a variable leaf.
    return QString::fromLatin1(axis == 1 ? "X" : "Y") + QStringLiteral("VAL_|") + QString::number(analysisType)
           + u'|' + QString::number(value);
}

bool exportIsHeading(const QTreeWidgetItem* node)
{
    // A node that never passed through exportSetHeading has no HeadingRole data, which reads as
    // false, so it counts as tickable.
    return node->data(0, frmDataExport::HeadingRole).toBool();
}

bool exportIsTicked(const QTreeWidgetItem* node)
{
    // Only a full Checked state counts, and headings never count even if a state were left on
    // them.
    return !exportIsHeading(node) && node->checkState(0) == Qt::Checked;
}

// A heading node has no tick box; any other node has one.
void exportSetHeading(QTreeWidgetItem* node, bool heading)
{
    node->setData(0, frmDataExport::HeadingRole, heading);
    if (heading) {
        node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
        // Removing the check-state data, and not only the flag, stops the view from still drawing
        // a box.
        node->setData(0, Qt::CheckStateRole, QVariant());
    } else {
        node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
        // Sets Unchecked only when no state exists, so turning a heading back into a tickable node
        // keeps any tick it already had.
        if (!node->data(0, Qt::CheckStateRole).isValid())
            node->setCheckState(0, Qt::Unchecked);
    }
}

QList<QTreeWidgetItem*> exportAllNodes(QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> nodes;
    // Walks every level in pre-order (parent before children) and returns a snapshot list, so
    // callers can change check states while they loop.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes.append(*it);
    return nodes;
}

} // namespace

frmDataExport::frmDataExport(const QString& macroFilePath, QWidget* parent)
    : QDialog(parent), m_MacroFilePath(macroFilePath), m_DateFormat(DefaultExportDateFormat()),
      m_Reports(std::make_shared<clsStringList>())
{
    setObjectName(QStringLiteral("frmDataExport"));
    setWindowTitle(exportDialogTitle());
    resize(760, 520);

    auto* filesFrame = new QGroupBox(QStringLiteral("Data Files"), this);
    m_tvwDataFiles = new QTreeWidget(filesFrame);
    m_tvwDataFiles->setObjectName(QStringLiteral("tvwDataFiles"));
    m_tvwDataFiles->setHeaderHidden(true);
    m_cmdAll = new QPushButton(QStringLiteral("All"), filesFrame);
    m_cmdAll->setObjectName(QStringLiteral("cmdAll"));
    m_cmdNone = new QPushButton(QStringLiteral("None"), filesFrame);
    m_cmdNone->setObjectName(QStringLiteral("cmdNone"));
    auto* filesLayout = new QVBoxLayout(filesFrame);
    filesLayout->addWidget(new QLabel(QStringLiteral("Files to Export"), filesFrame));
    filesLayout->addWidget(m_tvwDataFiles, 1);
    auto* allNone = new QHBoxLayout;
    allNone->addWidget(m_cmdAll);
    allNone->addWidget(m_cmdNone);
    allNone->addStretch(1);
    filesLayout->addLayout(allNone);

    auto* whatFrame = new QGroupBox(QStringLiteral("What to Export"), this);
    m_cmbMacro = new QComboBox(whatFrame);
    m_cmbMacro->setObjectName(QStringLiteral("cmbMacro"));
    m_lblDateFormat = new QLabel(whatFrame);
    m_lblDateFormat->setObjectName(QStringLiteral("lblDateFormat"));
    m_lblDateFormat->setTextFormat(Qt::PlainText);
    m_tvwData = new QTreeWidget(whatFrame);
    m_tvwData->setObjectName(QStringLiteral("tvwData"));
    m_tvwData->setHeaderHidden(true);
    m_chkShowHidden = new QCheckBox(QStringLiteral("Show Hidden"), whatFrame);
    m_chkShowHidden->setObjectName(QStringLiteral("chkShowHidden"));
    auto* whatLayout = new QVBoxLayout(whatFrame);
    whatLayout->addWidget(new QLabel(QStringLiteral("Select Report:"), whatFrame));
    whatLayout->addWidget(m_cmbMacro);
    whatLayout->addWidget(m_lblDateFormat);
    whatLayout->addWidget(new QLabel(QStringLiteral("Data Columns"), whatFrame));
    whatLayout->addWidget(m_tvwData, 1);
    whatLayout->addWidget(m_chkShowHidden);

    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setTextFormat(Qt::PlainText);
    m_cmdExport = new QPushButton(QStringLiteral("Export"), this);
    m_cmdExport->setObjectName(QStringLiteral("cmdExport"));
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdGetString = new QPushButton(QStringLiteral("[KX] Get String"), this);
    m_cmdGetString->setObjectName(QStringLiteral("cmdGetString"));
    // Stays hidden until InitDialog shows it in in-house mode.
    m_cmdGetString->setVisible(false);

    auto* frames = new QHBoxLayout;
    frames->addWidget(filesFrame, 1);
    frames->addWidget(whatFrame, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_lblInfo, 1);
    bottom->addWidget(m_cmdGetString);
    bottom->addWidget(m_cmdExport);
    bottom->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames, 1);
    layout->addLayout(bottom);

    connect(m_cmdAll, &QPushButton::clicked, this, [this] { SetAllFilesTicked(true); });
    connect(m_cmdNone, &QPushButton::clicked, this, [this] { SetAllFilesTicked(false); });
    // activated fires only on a user choice. LoadExportMacros sets the index in code and so calls
    // ShowReport itself.
    connect(m_cmbMacro, &QComboBox::activated, this, [this] { ShowReport(); });
    // Hidden variable nodes are created only while the tree is built, so toggling the box rebuilds
    // the whole data tree.
    connect(m_chkShowHidden, &QCheckBox::clicked, this, [this] { ShowReport(); });
    connect(m_cmdExport, &QPushButton::clicked, this, [this] { DoExport(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        // Cancel always leaves the result false, even after an earlier failed export attempt.
        m_Result = false;
        reject();
    });
    connect(m_cmdGetString, &QPushButton::clicked, this, [this] { GetString(); });
    // itemChanged fires for any data change, including colour and tick state, which is why every
    // programmatic edit is wrapped in a QSignalBlocker; only user ticks should arrive here.
    connect(m_tvwDataFiles, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* node, int) { NodeTicked(node, false); });
    connect(m_tvwData, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) { NodeTicked(node, true); });
}

bool frmDataExport::ExportData()
{
    // The trees are rebuilt on every call. m_Result becomes true only inside DoExport after a
    // workbook was written.
    m_Result = false;
    InitDialog();
    EnableControls(true);
    m_lblInfo->clear();
    RunModal(*this);
    return m_Result;
}

qint32 frmDataExport::AnalysisTypeForIndex(qint32 index)
{
    // Maps list positions 0 to 5 to analysis type codes; FillFileTree uses this order for its
    // groups.
    static const qint32 types[] = {16, 64, 17, 128, 33, 34};
    return index >= 0 && index < 6 ? types[index] : 0;
}

void frmDataExport::InitDialog()
{
    FillFileTree();
    LoadExportMacros();
    // The Get String button is shown only in in-house mode.
    m_cmdGetString->setVisible(InHouseMode);
}

void frmDataExport::EnableControls(bool on)
{
    // Both trees stay out of this list, so they remain usable while an export runs.
    for (QWidget* control : std::initializer_list<QWidget*>{m_cmdAll, m_cmdNone, m_cmdExport, m_cmdCancel,
                                                            m_cmbMacro, m_chkShowHidden})
        control->setEnabled(on);
}

// Builds one group for each of the six analysis types, with a child for each file of that type.
// Each child is ticked and tagged with its UID. Groups that end up empty are then deleted.
void frmDataExport::FillFileTree()
{
    // Without the blocker, each setCheckState below would call NodeTicked.
    QSignalBlocker block(m_tvwDataFiles);
    m_tvwDataFiles->clear();
    m_FileNodes.clear();
    // With no file list every group stays empty and the cleanup loop below removes them all,
    // leaving an empty tree.
    auto list = Services().DataFileList();
    for (qint32 i = 0; i <= 5; ++i) {
        const qint32 type = AnalysisTypeForIndex(i);
        const QString text = exportTypeText(type);
        auto* group = new QTreeWidgetItem(m_tvwDataFiles, QStringList{text});
        group->setData(0, KeyRole, QStringLiteral("SET_") + text);
        group->setForeground(0, kExportNodeOn);
        // Groups get a tick box only in in-house mode. Even then they carry no TagRole, so
        // DoExport never exports a group itself.
        exportSetHeading(group, !InHouseMode);
        m_FileNodes.insert(QStringLiteral("SET_") + text, group);
        if (list) {
            const auto& files = list->FileCollection();
            // The collection is indexed from 1 through Count inclusive. Null entries and files of
            // another type are skipped, so a file whose type is not among the six never appears.
            for (qint32 n = 1; n <= files.Count(); ++n) {
                const auto& file = files.Item(n);
                if (!file || file->AnalysisTypeID() != type)
                    continue;
                auto* node = new QTreeWidgetItem(group, QStringList{file->DFNameNoExt()});
                node->setData(0, KeyRole, file->UIDStr());
                node->setData(0, TagRole, QString::number(file->UID()));
                exportSetHeading(node, false);
                node->setCheckState(0, Qt::Checked);
                m_FileNodes.insert(file->UIDStr(), node);
            }
        }
        group->setExpanded(true);
    }
    // Walks backwards so that taking item i out does not shift the indices still to be visited.
    for (qint32 i = m_tvwDataFiles->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* group = m_tvwDataFiles->topLevelItem(i);
        if (group->childCount() == 0) {
            // Drops the key first so that FileNode cannot return a deleted item.
            m_FileNodes.remove(group->data(0, KeyRole).toString());
            delete m_tvwDataFiles->takeTopLevelItem(i);
        }
    }
}

void frmDataExport::SetAllFilesTicked(bool on)
{
    QSignalBlocker block(m_tvwDataFiles);
    for (QTreeWidgetItem* node : exportAllNodes(m_tvwDataFiles)) {
        // Headings are skipped. In in-house mode groups are not headings, so they are ticked or
        // cleared too, although DoExport ignores them.
        if (!exportIsHeading(node))
            node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}

void frmDataExport::LoadExportMacros()
{
    m_cmbMacro->clear();
    // Replaces the report list, date format and rejection text in one step. Any problem text and
    // any rejection text each get their own warning box before the list is filled.
    const ExportMacroFile macros = sorvala::LoadExportMacros(m_MacroFilePath);
    m_Reports = macros.Reports;
    m_DateFormat = macros.DateFormat;
    m_RejectionText = ExportMacroRejectionText(macros.Rejected);
    if (!macros.Problem.isEmpty())
        MsgBox(macros.Problem, vbOKOnly | vbExclamation, exportDialogTitle());
    if (!m_RejectionText.isEmpty())
        MsgBox(m_RejectionText, vbOKOnly | vbExclamation, exportDialogTitle());
    for (qint32 i = 0; i < m_Reports->count(); ++i)
        m_cmbMacro->addItem(m_Reports->ValStr(i), i);
    if (m_cmbMacro->count() > 0) {
        // setCurrentIndex does not emit activated, so the first report is shown explicitly.
        m_cmbMacro->setCurrentIndex(0);
        ShowReport();
    } else {
        // With no reports the data tree and its key hash are emptied, so DataNode finds nothing.
        m_tvwData->clear();
        m_DataNodes.clear();
        m_lblDateFormat->clear();
    }
}

void frmDataExport::ShowMacroOptions(const QString& options)
{
    // The merge flag comes from the report's option string and is what DoExport passes to the
    // writer. The label adds "  (No Merge)" only when merging is off.
    m_Merge = ExportMergeFromOptions(options);
    m_lblDateFormat->setText(QStringLiteral("Date Format = '") + m_DateFormat + u'\''
                             + (m_Merge ? QString() : QStringLiteral("  (No Merge)")));
}

void frmDataExport::ShowReport()
{
    {
        // The blocker is scoped to the clearing step only. The Add methods below block signals
        // around their own changes.
        QSignalBlocker block(m_tvwData);
        m_tvwData->clear();
        m_DataNodes.clear();
    }
    // With no current entry the index is -1. The method returns early whenever the lookup yields
    // no report.
    const qint32 index = m_cmbMacro->currentData().isValid() ? m_cmbMacro->currentData().toInt() : -1;
    const auto report = m_Reports ? m_Reports->StrListItem(index) : nullptr;
    if (!report)
        return;
    if (const auto& items = report->StrList()) {
        // Report lines are added in order; AddRootNode and AddChildNode merge repeated keys into
        // the nodes created first.
        for (qint32 i = 0; i < items->count(); ++i)
            AddSelectionItemNodes(items->ValStr(i));
    }
    // Str1 of the report holds its options, such as the merge setting.
    ShowMacroOptions(report->Str1());
    if (QTreeWidgetItem* first = m_tvwData->topLevelItem(0)) {
        m_tvwData->setCurrentItem(first);
        m_tvwData->scrollToItem(first);
    }
}

QTreeWidgetItem* frmDataExport::AddRootNode(const QString& key, const QString& text)
{
    // An existing group is returned unchanged, so a later line cannot rename it.
    if (QTreeWidgetItem* existing = m_DataNodes.value(key))
        return existing;
    QSignalBlocker block(m_tvwData);
    auto* node = new QTreeWidgetItem(m_tvwData, QStringList{text});
    node->setData(0, KeyRole, key);
    exportSetHeading(node, false);
    m_DataNodes.insert(key, node);
    return node;
}

QTreeWidgetItem* frmDataExport::AddChildNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                                             const QString& tag)
{
    QSignalBlocker block(m_tvwData);
    // On a repeated key the last caller's tag wins. The existing node keeps its first parent and
    // text.
    if (QTreeWidgetItem* existing = m_DataNodes.value(key)) {
        existing->setData(0, TagRole, tag);
        return existing;
    }
    auto* node = new QTreeWidgetItem(parent, QStringList{text});
    node->setData(0, KeyRole, key);
    node->setData(0, TagRole, tag);
    exportSetHeading(node, false);
    m_DataNodes.insert(key, node);
    return node;
}

// Turns one report line into nodes in three shapes. FILE_INFO gives a fixed group with one leaf.
// DER gives a "Derived Parameters" group with one leaf per Argument1. Any other kind goes under an
// "AT_<type>" group. Example: kind YVALS, type 16 and value 3 give group "AT_16", middle node
// "AT_Y_16" and leaf "YVAL_|16|3". An AT line adds only its group, unless Show Hidden is ticked.
void frmDataExport::AddSelectionItemNodes(const QString& item)
{
    const ExportSelectionItem parsed = ParseSelectionItem(item);
    const qint32 type = parsed.AnalysisType();
    const qint32 value = parsed.ValueId();
    QTreeWidgetItem* group = nullptr;
    QTreeWidgetItem* second = nullptr;
    QTreeWidgetItem* leaf = nullptr;
    QString leafText;
    if (parsed.Kind == QLatin1String("FILE_INFO")) {
        group = AddRootNode(QStringLiteral("FILE_INFO"), QStringLiteral("File Information"));
        leafText = QStringLiteral("File Information");
        leaf = AddChildNode(group, QStringLiteral("FILE_INFO_ALL"), leafText, item);
    } else if (parsed.Kind == QLatin1String("DER")) {
        group = AddRootNode(QStringLiteral("DER"), QStringLiteral("Derived Parameters"));
        leafText = parsed.Argument1;
        leaf = AddChildNode(group, QStringLiteral("DER_") + parsed.Argument1, leafText, item);
    } else {
        QString groupText = exportTypeText(type);
        if (InHouseMode)
            groupText += QStringLiteral("  [") + QString::number(type) + u']';
        group = AddRootNode(QStringLiteral("AT_") + QString::number(type), groupText);
        if (parsed.Kind == QLatin1String("AT")) {
            // Read at build time, so toggling Show Hidden only takes effect through the rebuild
            // that its click triggers.
            if (m_chkShowHidden->isChecked()) {
                for (qint32 axis : {1, 2}) {
                    const QString key = QString::fromLatin1(axis == 1 ? "AT_X_" : "AT_Y_") + QString::number(type);
                    QTreeWidgetItem* values =
                        AddChildNode(group, key, QString::fromLatin1(axis == 1 ? "X Values" : "Y Values"), key);
                    {
                        QSignalBlocker block(m_tvwData);
                        // AddChildNode's own blocker has ended by now, so this change needs its
                        // own.
                        exportSetHeading(values, !InHouseMode);
                    }
                    AddVariableNodes(values, axis, type);
                }
            }
        } else {
            // Only "YVALS" selects the Y axis; any other kind reaching this branch is treated as
            // X.
            const bool y = parsed.Kind == QLatin1String("YVALS");
            const QString key = QString::fromLatin1(y ? "AT_Y_" : "AT_X_") + QString::number(type);
            second = AddChildNode(group, key, QString::fromLatin1(y ? "Y Values" : "X Values"), key);
            leafText = y ? YByNameWithUnits(value) : XByNameWithUnits(value, QString(), nullptr);
            leaf = AddChildNode(second, exportVariableKey(y ? 2 : 1, type, value), leafText, item);
        }
    }

    // Styling runs whether the nodes are new or reused, so a group first created by an earlier
    // line is restyled the same way.
    QSignalBlocker block(m_tvwData);
    group->setForeground(0, kExportNodeOn);
    group->setBackground(0, kExportGroupBack);
    exportSetHeading(group, !InHouseMode);
    group->setExpanded(true);
    if (second) {
        second->setExpanded(true);
        exportSetHeading(second, !InHouseMode);
    }
    if (leaf) {
        // The column count is appended to the leaf text; for example, a ColumnCount of 3 turns the
        // text into "<name>   [3 cols]".
        leaf->setText(0, leafText + QStringLiteral("   [") + QString::number(parsed.ColumnCount)
                             + QStringLiteral(" cols]"));
        exportSetHeading(leaf, !InHouseMode);
        // Report leaves start on: blue, and ticked when they have a tick box. In normal mode they
        // are headings, so only the colour changes.
        SetNodeState(leaf, true);
    }
}

void frmDataExport::AddVariableNodes(QTreeWidgetItem* parent, qint32 axis, qint32 analysisType)
{
    // Uses only the dropdown lists whose type, axis, location 1 and variable name ("X Axis Value"
    // or "Y Axis Value") match, and which have entries.
    const clsDropdownLists& lists = Services().Opts().DDLists();
    const QString variableName = QString::fromLatin1(axis == 1 ? "X" : "Y") + QStringLiteral(" Axis Value");
    for (qint32 i = 0; i < lists.DropDownCount(); ++i) {
        const auto list = lists.DropDown(i);
        if (!list || list->AnalysisTypeID() != analysisType || list->ListType() != axis || list->ListLocation() != 1
            || list->VariableName() != variableName || !list->DDList())
            continue;
        const auto& options = list->DDList();
        for (qint32 j = 0; j < options->count(); ++j) {
            bool ok = false;
            const qint32 value = options->ValStr(j).toInt(&ok);
            // Entries that are not integers, or are 256 or more, are left out.
            if (!ok || value >= 256)
                continue;
            const QString key = exportVariableKey(axis, analysisType, value);
            QString text = axis == 1 ? XByNameWithUnits(value, QString(), nullptr) : YByNameWithUnits(value);
            if (InHouseMode)
                text += QStringLiteral("  [") + QString::number(analysisType) + QStringLiteral(", ")
                        + QString::number(value) + u']';
            // Key and tag are both the variable key. GetString later filters out such tags because
            // they do not parse as selection items.
            QTreeWidgetItem* node = AddChildNode(parent, key, text, key);
            QSignalBlocker block(m_tvwData);
            exportSetHeading(node, !InHouseMode);
            // Hidden variables start off: grey, and unticked when they have a tick box.
            SetNodeState(node, false);
        }
    }
}

void frmDataExport::SetNodeState(QTreeWidgetItem* node, bool on)
{
    if (!node)
        return;
    // Blocks the node's own tree, so the same method works for either tree. A null node does
    // nothing.
    QSignalBlocker block(node->treeWidget());
    node->setForeground(0, on ? kExportNodeOn : kExportNodeOff);
    // The colour always changes, but the tick changes only for in-house, tickable nodes.
    if (InHouseMode && !exportIsHeading(node))
        node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void frmDataExport::NodeTicked(QTreeWidgetItem* node, bool dataTree)
{
    // Because programmatic edits are blocked, this runs for user ticks. Headings cannot be ticked
    // and are ignored.
    if (!node || exportIsHeading(node))
        return;
    QTreeWidget* tree = node->treeWidget();
    // setForeground would emit itemChanged again and re-enter this method.
    QSignalBlocker block(tree);
    tree->setCurrentItem(node);
    if (dataTree)
        node->setForeground(0, node->checkState(0) == Qt::Checked ? kExportNodeOn : kExportNodeOff);
}

bool frmDataExport::DoExport()
{
    // ShowInfo lets the event loop run during the write, so this flag stops a second export from
    // starting inside the first.
    if (m_Exporting)
        return false;
    EnableControls(false);
    QList<std::shared_ptr<clsDataFile>> files;
    QSet<QString> collected;
    if (auto list = Services().DataFileList()) {
        for (QTreeWidgetItem* node : exportAllNodes(m_tvwDataFiles)) {
            const QString tag = node->data(0, TagRole).toString();
            // Group nodes have no tag and are skipped. The set ensures that a UID is added only
            // once.
            if (!exportIsTicked(node) || tag.isEmpty() || collected.contains(tag))
                continue;
            bool ok = false;
            const qint32 uid = tag.toInt(&ok);
            std::shared_ptr<clsDataFile> file;
            // A tag that is not a number, or a UID the list no longer knows, is silently skipped.
            if (ok && list->GetDataFileFromUID(uid, file) && file) {
                files.append(file);
                collected.insert(tag);
            }
        }
    }
    // Both early exits re-enable the controls and leave the dialog open.
    if (files.isEmpty()) {
        MsgBox(QStringLiteral("Not Data Files selected"), vbOKOnly | vbExclamation, exportDialogTitle());
        EnableControls(true);
        return false;
    }
    const qint32 index = m_cmbMacro->currentData().isValid() ? m_cmbMacro->currentData().toInt() : -1;
    const auto report = m_Reports ? m_Reports->StrListItem(index) : nullptr;
    // A report must exist and have at least one line.
    if (!report || !report->StrList() || report->StrList()->count() == 0) {
        MsgBox(GetLangString(5428, "Please choose a report to export."), vbOKOnly | vbExclamation,
               exportDialogTitle());
        EnableControls(true);
        return false;
    }
    m_Exporting = true;
    m_StatusPaints = 0;
    // A fresh throttle and a zero counter make StatusPaints describe this export only.
    m_Throttle = ExportStatusThrottle();
    const bool written = WriteExportWorkbook(files, *report->StrList(), m_DateFormat, m_Merge,
                                             [this](const QString& text, bool final) { ShowInfo(text, final); });
    m_Exporting = false;
    EnableControls(true);
    // On failure the dialog stays open with its controls enabled, so the user can retry.
    if (!written)
        return false;
    m_Result = true;
    accept();
    return true;
}

void frmDataExport::ShowInfo(const QString& text, bool final)
{
    // The text is always stored, but a repaint and event processing happen only when the throttle
    // allows.
    m_lblInfo->setText(text);
    if (m_Throttle.ShouldPaint(final)) {
        ++m_StatusPaints;
        m_lblInfo->repaint();
        // User input is excluded, so clicks cannot act while the label refreshes during a long
        // write.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

QString frmDataExport::GetString()
{
    const QList<QTreeWidgetItem*> nodes = exportAllNodes(m_tvwData);
    {
        QSignalBlocker block(m_tvwData);
        // A ticked child ticks its parent if the parent has a box. Because the walk is pre-order,
        // this lifts ticks by one level only.
        for (QTreeWidgetItem* node : nodes) {
            QTreeWidgetItem* parent = node->parent();
            if (parent && exportIsTicked(node) && !exportIsHeading(parent))
                parent->setCheckState(0, Qt::Checked);
        }
    }
    QStringList tags;
    for (QTreeWidgetItem* node : nodes) {
        const QString tag = node->data(0, TagRole).toString();
        // Only tags that are selection items: the "X Values" / "Y Values"
        // nodes and the hidden variables carry their keys, which no report
        // line could read back.
        if (exportIsTicked(node) && !tag.isEmpty() && CheckSelectionItem(ParseSelectionItem(tag)).isEmpty())
            tags.append(tag);
    }
    // The tags are joined with commas and no spaces; the box text is selectable for copying, and
    // the same string is returned.
    const QString text = tags.join(u',');
    QMessageBox box(QMessageBox::Information, exportDialogTitle(), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("GetStringBox"));
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    RunModal(box);
    return text;
}

} // namespace sorvala
