// The Table Data page of the table options: the options, the column list with
// its arrows, and the details of the current column with its points.
#include "dialogs/frmOptTable.h"

#include "dialogs/TableColumnEntryList.h"
#include "foundation/MlStringModule.h"
#include "output/clsGraphTableColInfo.h"
#include "output/clsGraphTableConfig.h"
#include "ui/ctrlTextBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sorvala {

namespace {

// Builds a checkable line whose UserRole holds an entry index in the column list, or a point index
// in the points list. The flags are given outright rather than added to the defaults.
QListWidgetItem* NewTickLine(const QString& text, qint32 data, bool ticked)
{
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(Qt::UserRole, data);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    // A column's line longer than the list ends in an ellipsis; the tip gives it whole.
    item->setToolTip(text);
    return item;
}

} // namespace

// Creates and wires the page's widgets: on the left the column list with its arrows, on the right
// the table options, error values, grouping and the current column's details. The widgets stay
// empty until LoadSettings fills them.
void frmOptTable::BuildColumnPage(QWidget* page)
{
    auto* layout = new QHBoxLayout(page);

    // --- left: the column list and its arrows
    auto* left = new QVBoxLayout;
    left->addWidget(NewLabel(278, QStringLiteral("lbl2")));
    auto* listRow = new QHBoxLayout;
    m_lstContents = new QListWidget(page);
    m_lstContents->setObjectName(QStringLiteral("lstContents"));
    m_lstContents->setMinimumSize(260, 300);
    // Without a horizontal bar long lines are cut, and NewTickLine's tool tip carries their whole
    // text.
    m_lstContents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listRow->addWidget(m_lstContents, 1);
    auto* arrows = new QVBoxLayout;
    m_cmdUp = new QPushButton(QString(QChar(0x25B2)), page);
    m_cmdUp->setObjectName(QStringLiteral("cmdUp"));
    m_cmdDown = new QPushButton(QString(QChar(0x25BC)), page);
    m_cmdDown->setObjectName(QStringLiteral("cmdDown"));
    arrows->addStretch(1);
    for (QPushButton* arrow : {m_cmdUp, m_cmdDown}) {
        arrow->setAutoDefault(false);
        arrow->setFixedWidth(28);
        arrows->addWidget(arrow);
    }
    arrows->addStretch(1);
    listRow->addLayout(arrows);
    left->addLayout(listRow, 1);
    layout->addLayout(left, 1);

    // --- right: the options and the current column's details
    auto* right = new QVBoxLayout;
    auto* fraTableOptions = new QGroupBox(GetLangString(261, QString()), page);
    fraTableOptions->setObjectName(QStringLiteral("fraTableOptions"));
    auto* options = new QVBoxLayout(fraTableOptions);
    m_chkUseShortTitles = new QCheckBox(GetLangString(2003, QString()), fraTableOptions);
    m_chkUseShortTitles->setObjectName(QStringLiteral("chkUseShortTitles"));
    m_chkIncludeUnits = new QCheckBox(GetLangString(2004, QString()), fraTableOptions);
    m_chkIncludeUnits->setObjectName(QStringLiteral("chkIncludeUnits"));
    m_chkTranspose = new QCheckBox(GetLangString(275, QString()), fraTableOptions);
    m_chkTranspose->setObjectName(QStringLiteral("chkTranspose"));
    for (QCheckBox* check : {m_chkUseShortTitles, m_chkIncludeUnits, m_chkTranspose})
        options->addWidget(check);
    right->addWidget(fraTableOptions);

    auto* fraErr = new QGroupBox(GetLangString(268, QString()), page);
    fraErr->setObjectName(QStringLiteral("fraErr"));
    auto* err = new QGridLayout(fraErr);
    // The button ids 0 to 2 are the mode values: LoadSettings checks button k when ErrorValueMode
    // is k, and ApplySettings writes the index of the checked one.
    m_optErrBars = new QButtonGroup(this);
    const qint32 modeIds[3] = {273, 272, 271};
    for (int k = 0; k < 3; ++k) {
        m_optErrBar[k] = new QRadioButton(GetLangString(modeIds[k], QString()), fraErr);
        m_optErrBar[k]->setObjectName(QStringLiteral("optErrBars%1").arg(k));
        m_optErrBars->addButton(m_optErrBar[k], k);
        err->addWidget(m_optErrBar[k], k, 0);
    }
    m_chkErrUsePlusMinus = new QCheckBox(GetLangString(269, QString()), fraErr);
    m_chkErrUsePlusMinus->setObjectName(QStringLiteral("chkErrUsePlusMinus"));
    m_chkErrPlaceOnNewLine = new QCheckBox(GetLangString(270, QString()), fraErr);
    m_chkErrPlaceOnNewLine->setObjectName(QStringLiteral("chkErrPlaceOnNewLine"));
    err->addWidget(m_chkErrUsePlusMinus, 0, 1);
    err->addWidget(m_chkErrPlaceOnNewLine, 1, 1);
    right->addWidget(fraErr);

    m_chkGroupRowsByGraphSeries = new QCheckBox(GetLangString(274, QString()), page);
    m_chkGroupRowsByGraphSeries->setObjectName(QStringLiteral("chkGroupRowsByGraphSeries"));
    right->addWidget(m_chkGroupRowsByGraphSeries);

    m_fraColumnOptions = new QGroupBox(GetLangString(2005, QString()), page);
    m_fraColumnOptions->setObjectName(QStringLiteral("fraColumnOptions"));
    auto* details = new QGridLayout(m_fraColumnOptions);
    m_ctrlColumnTitle = new ctrlTextBox(m_fraColumnOptions);
    m_ctrlColumnTitle->setObjectName(QStringLiteral("ctrlColumnTitle"));
    m_ctrlColumnTitleShort = new ctrlTextBox(m_fraColumnOptions);
    m_ctrlColumnTitleShort->setObjectName(QStringLiteral("ctrlColumnTitleShort"));
    m_ctrlUnits = new ctrlTextBox(m_fraColumnOptions);
    m_ctrlUnits->setObjectName(QStringLiteral("ctrlUnits"));
    const qint32 captionIds[3] = {2007, 2006, 1756};
    ctrlTextBox* boxes[3] = {m_ctrlColumnTitle, m_ctrlColumnTitleShort, m_ctrlUnits};
    // The index i that each box's Changed passes is the field ColumnTextEdited switches on: 0 for
    // title, 1 for short title, 2 for units.
    for (int i = 0; i < 3; ++i) {
        details->addWidget(NewLabel(captionIds[i]), i, 0);
        details->addWidget(boxes[i], i, 1, 1, 3);
        boxes[i]->IsAutoTextBox(false);
        boxes[i]->setMinimumWidth(200);
        connect(boxes[i], &ctrlTextBox::Changed, this, [this, i] { ColumnTextEdited(i); });
    }
    m_lstSelectedPoints = new QListWidget(m_fraColumnOptions);
    m_lstSelectedPoints->setObjectName(QStringLiteral("lstSelectedPoints"));
    m_lstSelectedPoints->setMinimumHeight(90);
    // The points list spans all four grid columns, and the three point buttons sit below it in
    // columns 1 to 3.
    details->addWidget(m_lstSelectedPoints, 3, 0, 1, 4);
    m_cmdPointsAll = new QPushButton(GetLangString(1859, QString()), m_fraColumnOptions);
    m_cmdPointsAll->setObjectName(QStringLiteral("cmdPoints_All"));
    m_cmdPointsNone = new QPushButton(GetLangString(1960, QString()), m_fraColumnOptions);
    m_cmdPointsNone->setObjectName(QStringLiteral("cmdPoints_None"));
    m_cmdPointsApplyToAll = new QPushButton(GetLangString(215, QString()), m_fraColumnOptions);
    m_cmdPointsApplyToAll->setObjectName(QStringLiteral("cmdPoints_ApplyToAll"));
    for (int i = 0; i < 3; ++i) {
        QPushButton* button = (i == 0 ? m_cmdPointsAll : i == 1 ? m_cmdPointsNone : m_cmdPointsApplyToAll);
        button->setAutoDefault(false);
        details->addWidget(button, 4, i + 1);
    }
    right->addWidget(m_fraColumnOptions);
    right->addStretch(1);
    layout->addLayout(right);

    // These connect to clicked rather than toggled, so LoadSettings' setChecked calls mark nothing
    // changed.
    for (QCheckBox* check : {m_chkGroupRowsByGraphSeries, m_chkTranspose, m_chkUseShortTitles, m_chkIncludeUnits,
                             m_chkErrPlaceOnNewLine, m_chkErrUsePlusMinus})
        connect(check, &QCheckBox::clicked, this, &frmOptTable::OptionClicked);
    connect(m_optErrBars, &QButtonGroup::idClicked, this, &frmOptTable::OptionClicked);
    // ShowColumnDetails ignores this signal while m_Loading or m_Filling is raised.
    connect(m_lstContents, &QListWidget::currentRowChanged, this, &frmOptTable::ShowColumnDetails);
    connect(m_lstContents, &QListWidget::itemChanged, this, &frmOptTable::ColumnLineChanged);
    connect(m_lstSelectedPoints, &QListWidget::itemChanged, this, &frmOptTable::PointLineChanged);
    connect(m_cmdUp, &QPushButton::clicked, this, [this] { MoveColumnEntry(-1); });
    connect(m_cmdDown, &QPushButton::clicked, this, [this] { MoveColumnEntry(1); });
    connect(m_cmdPointsAll, &QPushButton::clicked, this, [this] { TickAllPoints(true); });
    connect(m_cmdPointsNone, &QPushButton::clicked, this, [this] { TickAllPoints(false); });
    connect(m_cmdPointsApplyToAll, &QPushButton::clicked, this, &frmOptTable::ApplyPointsToAll);
}

// Adds the configured columns and then the available ones to the entries, and then one list line
// per entry line, ticked as the entries say. m_Filling keeps the rebuild from reaching
// ColumnLineChanged or ShowColumnDetails.
void frmOptTable::FillColumnList()
{
    m_Entries->AddConfiguredColumns(*m_Config);
    m_Entries->AddAvailableColumns(*m_Config, m_DataFiles.get());
    m_Filling = true;
    m_lstContents->clear();
    for (qint32 line = 0; line < m_Entries->LineCount(); ++line) {
        const qint32 entry = m_Entries->LineEntry(line);
        // The item's data is the entry index, not the row; LineEntry maps a line to its entry.
        m_lstContents->addItem(NewTickLine(m_Entries->LineText(entry), entry, m_Entries->LineTicked(line)));
    }
    // The first line is current, so the details show something from the start.
    if (m_lstContents->count() > 0)
        m_lstContents->setCurrentRow(0);
    // The row change above happened under m_Filling and so did not draw the details; SetupForm
    // calls ShowColumnDetails once the dialog is ready.
    m_Filling = false;
}

qint32 frmOptTable::CurrentEntry() const
{
    const qint32 row = m_lstContents->currentRow();
    return row < 0 ? -1 : m_Entries->LineEntry(row);
}

// Up needs a line above and Down a line below. For example, with three lines and row 2 current, Up
// is enabled and Down is not. The details are cleared and disabled first, then filled when there
// is a current entry.
void frmOptTable::ShowColumnDetails()
{
    if (m_Loading || m_Filling)
        return;
    const qint32 row = m_lstContents->currentRow();
    m_cmdUp->setEnabled(row >= 1);
    m_cmdDown->setEnabled(row >= 0 && row < m_lstContents->count() - 1);
    const qint32 entry = CurrentEntry();
    // Keeps the text boxes' Changed and the points list's itemChanged from writing the shown
    // values back into the entry.
    m_Filling = true;
    m_lstSelectedPoints->clear();
    m_lstSelectedPoints->setEnabled(false);
    for (ctrlTextBox* box : {m_ctrlColumnTitle, m_ctrlColumnTitleShort, m_ctrlUnits})
        box->Enabled(entry >= 0);
    if (entry < 0) {
        for (ctrlTextBox* box : {m_ctrlColumnTitle, m_ctrlColumnTitleShort, m_ctrlUnits})
            box->Text(QString());
        m_fraColumnOptions->setTitle(GetLangString(2005, QString()));
        for (QPushButton* button : {m_cmdPointsAll, m_cmdPointsNone, m_cmdPointsApplyToAll})
            button->setEnabled(false);
        m_Filling = false;
        return;
    }
    // Reads the entry itself, so edits made earlier in this showing appear even before they are
    // applied.
    const clsGraphTableColInfo& info = m_Entries->Entry(entry);
    m_ctrlColumnTitle->Text(info.HeaderText());
    m_ctrlColumnTitleShort->Text(info.HeaderTextShort());
    m_ctrlUnits->Text(info.Units);
    // Only a ColType 2 entry gets a points list and enabled point buttons; for any other entry the
    // list stays empty and disabled.
    const bool points = info.ColType == 2;
    m_fraColumnOptions->setTitle(GetLangString(points ? 2401 : 2005, QString()));
    for (QPushButton* button : {m_cmdPointsAll, m_cmdPointsNone, m_cmdPointsApplyToAll})
        button->setEnabled(points);
    if (points) {
        const qint32 count = m_Entries->PointCount();
        for (qint32 j = 0; j < count; ++j)
            m_lstSelectedPoints->addItem(NewTickLine(m_Entries->PointLineText(entry, j), j, info.PointTicked(j)));
        if (count > 0)
            m_lstSelectedPoints->setCurrentRow(0);
        // The points of an unticked column are still listed but greyed out, and enabling the list
        // is what lets PointLineChanged and TickAllPoints act.
        const qint32 line = m_Entries->LineOfEntry(entry);
        m_lstSelectedPoints->setEnabled(line >= 0 && m_Entries->LineTicked(line));
    }
    m_Filling = false;
}

// The entries move first, and the widget follows only when MoveLine accepts the move, so both keep
// the same order. Taking and reinserting the item keeps its tick and its entry index.
void frmOptTable::MoveColumnEntry(qint32 offset)
{
    const qint32 row = m_lstContents->currentRow();
    if (!m_Entries->MoveLine(row, offset))
        return;
    m_Filling = true;
    QListWidgetItem* item = m_lstContents->takeItem(row);
    m_lstContents->insertItem(row + offset, item);
    m_lstContents->setCurrentRow(row + offset);
    m_Filling = false;
    // Needed because the row change above ran under m_Filling; it also updates the arrows for the
    // new row.
    ShowColumnDetails();
    // Only a ticked line among others changes the table's order.
    if (m_Entries->LineTicked(row + offset) && m_Entries->TickedCount() > 1)
        Changed(true);
}

// itemChanged also fires on text changes, so only a real change of tick state counts. The details
// are then redrawn so the points list follows the tick.
void frmOptTable::ColumnLineChanged(QListWidgetItem* item)
{
    if (m_Loading || m_Filling || !item)
        return;
    // The widget row serves as the entries' line index, which FillColumnList and MoveColumnEntry
    // keep equal.
    const qint32 row = m_lstContents->row(item);
    const bool ticked = item->checkState() == Qt::Checked;
    if (row < 0 || ticked == m_Entries->LineTicked(row))
        return;
    m_Entries->LineTicked(row, ticked);
    Changed(true);
    ShowColumnDetails();
}

// Writes the edited field into the current entry, then refreshes the line's text and tip from
// LineText, since that text is built from the entry.
void frmOptTable::ColumnTextEdited(qint32 field)
{
    const qint32 entry = CurrentEntry();
    if (entry < 0 || m_Filling)
        return;
    clsGraphTableColInfo& info = m_Entries->Entry(entry);
    if (field == 0)
        info.HeaderText(m_ctrlColumnTitle->Text());
    else if (field == 1)
        info.HeaderTextShort(m_ctrlColumnTitleShort->Text());
    else
        info.Units = m_ctrlUnits->Text();
    // Keeps the itemChanged raised by setText from reaching ColumnLineChanged.
    m_Filling = true;
    m_lstContents->currentItem()->setText(m_Entries->LineText(entry));
    m_lstContents->currentItem()->setToolTip(m_Entries->LineText(entry));
    m_Filling = false;
    Changed(true);
}

// The point is found through the index kept in UserRole, not the row. A disabled list means the
// column cannot take point changes, so none is written.
void frmOptTable::PointLineChanged(QListWidgetItem* item)
{
    if (m_Filling || !item || !m_lstSelectedPoints->isEnabled())
        return;
    const qint32 entry = CurrentEntry();
    if (entry < 0)
        return;
    clsGraphTableColInfo& info = m_Entries->Entry(entry);
    const qint32 point = item->data(Qt::UserRole).toInt();
    if (item->checkState() == Qt::Checked)
        info.Point_Tick(point);
    else
        info.Point_Clear(point);
    Changed(true);
}

// Sets every line and the entry to one state in a single pass. m_Filling stops each setCheckState
// from also running PointLineChanged, so Changed is raised once at the end.
void frmOptTable::TickAllPoints(bool ticked)
{
    const qint32 entry = CurrentEntry();
    if (entry < 0 || !m_lstSelectedPoints->isEnabled())
        return;
    clsGraphTableColInfo& info = m_Entries->Entry(entry);
    m_Filling = true;
    for (int i = 0; i < m_lstSelectedPoints->count(); ++i) {
        QListWidgetItem* item = m_lstSelectedPoints->item(i);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        const qint32 point = item->data(Qt::UserRole).toInt();
        if (ticked)
            info.Point_Tick(point);
        else
            info.Point_Clear(point);
    }
    m_Filling = false;
    Changed(true);
}

// Only a current entry is needed here; ShowColumnDetails enables the button only for a points
// column. The entries do the copying, and the points list is not redrawn.
void frmOptTable::ApplyPointsToAll()
{
    const qint32 entry = CurrentEntry();
    if (entry < 0)
        return;
    m_Entries->ApplyPointsToAll(entry);
    Changed(true);
}

} // namespace sorvala
