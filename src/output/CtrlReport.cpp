/*
 * Shows a report's settings in a fixed-size panel on the left and the report's picture in a canvas
 * filling the rest of the control. LinkDataGroupObject binds the control to a data group object,
 * keeping weak pointers to the object and to its report (when the object's report is a
 * clsDataReport), and FillControls copies the report's settings into the controls. Each handler
 * writes one control's change back into the report, then SettingChanged marks the session dirty
 * and either refreshes the whole group or updates the object's screen. The m_Filling flag keeps
 * list signals quiet while code changes the title list, and resizes of the canvas picture redraw
 * the report only while the control is visible.
 */
#include "output/CtrlReport.h"

#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupObject.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "graph/IGraphDialogs.h"
#include "output/clsDataReport.h"
#include "output/clsGraphTable.h"
#include "settings/ISessionServices.h"
#include "ui/modGeneralWidgets.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>

namespace sorvala {

namespace {

// The title options offered, in their first order.
constexpr qint32 kReportTitleOptionIds[] = {18, 19, 20, 21, 2, 3, 4, 23, 26, 9, 16};
// Each title option item carries its id in this role. AddTitleOptionItem finds an existing item by
// it, so a refill only updates ticks and keeps the order the user gave the list.
constexpr int kReportTitleIdRole = Qt::UserRole + 1;

} // namespace

CtrlReport::CtrlReport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctrlDataReport"));
    m_Panel = new QWidget(this);
    m_Panel->setObjectName(QStringLiteral("picReportControls"));
    m_Panel->setGeometry(0, 0, kPanelWidth, kPanelHeight);
    // The panel shows the buttons' colour whatever the window behind it shows.
    m_Panel->setAutoFillBackground(true);
    QPalette panelPalette = m_Panel->palette();
    panelPalette.setColor(QPalette::Window, panelPalette.color(QPalette::Button));
    m_Panel->setPalette(panelPalette);
    // The panel's fixed layout is measured for 8-point Arial (or its metric twin).
    QFont panelFont = m_Panel->font();
    panelFont.setFamily(QStringLiteral("Arial"));
    panelFont.setPointSizeF(8.0);
    m_Panel->setFont(panelFont);

    // Every frame sits at x 4 and is 211 wide; the tops and heights stack them with small gaps:
    // 4+47=51 before 54, 54+117=171 before 176, 176+251=427 before 430.
    const auto frame = [this](const char* name, int top, int height) {
        auto* box = new QGroupBox(m_Panel);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(4, top, 211, height);
        return box;
    };
    m_fraScreen = frame("fraScreen", 4, 47);
    m_fra[0] = frame("fra0", 54, 117);
    m_fra[1] = frame("fra1", 176, 251);
    m_fraPrint = frame("fraPrint", 430, 55);

    m_chkScreenFitToWidth = new QCheckBox(m_fraScreen);
    m_chkScreenFitToWidth->setObjectName(QStringLiteral("chkScreenFitToWidth"));
    m_chkScreenFitToWidth->setGeometry(10, 20, 192, 20);

    m_chkReportIncludeIndexTable = new QCheckBox(m_fra[0]);
    m_chkReportIncludeIndexTable->setObjectName(QStringLiteral("chkReportIncludeIndexTable"));
    m_chkReportIncludeIndexTable->setGeometry(10, 20, 92, 20);
    m_cmdReportEditTable = new QPushButton(m_fra[0]);
    m_cmdReportEditTable->setObjectName(QStringLiteral("cmdReportEditTable"));
    m_cmdReportEditTable->setGeometry(104, 18, 100, 24);
    m_chkReportSignatureBlock = new QCheckBox(m_fra[0]);
    m_chkReportSignatureBlock->setObjectName(QStringLiteral("chkReportSignatureBlock"));
    m_chkReportSignatureBlock->setGeometry(10, 50, 192, 20);
    m_chkReportIncludeUserComment = new QCheckBox(m_fra[0]);
    m_chkReportIncludeUserComment->setObjectName(QStringLiteral("chkReportIncludeUserComment"));
    m_chkReportIncludeUserComment->setGeometry(10, 80, 140, 20);
    m_cmdReportEditUserComment = new QPushButton(m_fra[0]);
    m_cmdReportEditUserComment->setObjectName(QStringLiteral("cmdReportEditUserComment"));
    m_cmdReportEditUserComment->setGeometry(152, 78, 52, 24);

    m_chkShowTitle = new QCheckBox(m_fra[1]);
    m_chkShowTitle->setObjectName(QStringLiteral("chkShowTitle"));
    m_chkShowTitle->setGeometry(10, 20, 192, 20);
    m_lstTitleOptions = new QListWidget(m_fra[1]);
    m_lstTitleOptions->setObjectName(QStringLiteral("lstTitleOptions"));
    m_lstTitleOptions->setGeometry(10, 44, 164, 140);
    m_lstTitleOptions->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstTitleOptions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cmdUp = new QToolButton(m_fra[1]);
    m_cmdUp->setObjectName(QStringLiteral("cmdUp"));
    m_cmdUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_cmdUp->setGeometry(178, 44, 26, 26);
    m_cmdDn = new QToolButton(m_fra[1]);
    m_cmdDn->setObjectName(QStringLiteral("cmdDn"));
    m_cmdDn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_cmdDn->setGeometry(178, 74, 26, 26);
    m_lblLocation = new QLabel(m_fra[1]);
    m_lblLocation->setObjectName(QStringLiteral("lblLocation"));
    m_lblLocation->setGeometry(10, 188, 192, 16);
    // The two location buttons sit under the label at 188, at y 206 and 226; index 0 is "above", 1
    // is "below".
    for (int i = 0; i < 2; ++i) {
        m_optTitleLocation[size_t(i)] = new QRadioButton(m_fra[1]);
        m_optTitleLocation[size_t(i)]->setObjectName(QStringLiteral("optTitleLocation%1").arg(i));
        m_optTitleLocation[size_t(i)]->setGeometry(10, 206 + i * 20, 192, 20);
    }

    m_cmdPrint = new QPushButton(m_fraPrint);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    m_cmdPrint->setGeometry(10, 20, 192, 26);

    m_Canvas = new ctrlGCanvasWidget(this);
    m_Canvas->setObjectName(QStringLiteral("ctrlGReportCanvas"));
    // Reports are portrait pages: the canvas turns the stored papers round.
    m_Canvas->Canvas().Orientation(1);
    m_Canvas->Canvas().MouseDisabled(true);

    SetCaptions();

    // itemChanged also fires when code adds items or sets their ticks; m_Filling stops such
    // changes from being written back into the report as if the user made them.
    connect(m_lstTitleOptions, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        if (!m_Filling)
            lstTitleOptions_Click();
    });
    connect(m_lstTitleOptions, &QListWidget::currentRowChanged, this, [this](int) {
        if (!m_Filling)
            UpdateTitleControls();
    });
    connect(m_cmdUp, &QToolButton::clicked, this, [this] { MoveTitleOption(-1); });
    connect(m_cmdDn, &QToolButton::clicked, this, [this] { MoveTitleOption(1); });
    connect(m_chkShowTitle, &QCheckBox::clicked, this, [this] { chkShowTitle_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(m_optTitleLocation[size_t(i)], &QRadioButton::clicked, this, [this, i] { optTitleLocation_Click(i); });
    connect(m_chkReportSignatureBlock, &QCheckBox::clicked, this, [this] { chkReportSignatureBlock_Click(); });
    connect(m_chkReportIncludeUserComment, &QCheckBox::clicked, this, [this] { chkReportIncludeUserComment_Click(); });
    connect(m_cmdReportEditUserComment, &QPushButton::clicked, this, [this] { cmdReportEditUserComment_Click(); });
    connect(m_chkReportIncludeIndexTable, &QCheckBox::clicked, this, [this] { chkReportIncludeIndexTable_Click(); });
    connect(m_cmdReportEditTable, &QPushButton::clicked, this, [this] { cmdReportEditTable_Click(); });
    connect(m_chkScreenFitToWidth, &QCheckBox::clicked, this, [this] { chkScreenFitToWidth_Click(); });
    connect(m_cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(&m_Canvas->Canvas(), &ctrlGCanvas::PictureResized, this, [this] { Canvas_PictureResized(); });
}

CtrlReport::~CtrlReport()
{
    // The canvas widget is a child and is deleted after this body runs, so a signal it sent during
    // that teardown would reach a lambda of this half-destroyed object; disconnecting first
    // prevents that.
    m_Canvas->Canvas().disconnect(this);
}

// Captions come from GetLangString with an id and a default text, except the user comment box and
// its button, whose texts are fixed.
void CtrlReport::SetCaptions()
{
    m_fraScreen->setTitle(GetLangString(1922, "Screen Display Options"));
    m_chkScreenFitToWidth->setText(GetLangString(1923, "Fit Report to Width"));
    m_fra[0]->setTitle(GetLangString(1832, "Include:"));
    // The panel keeps its fixed places: a caption longer than its place shows
    // shortened, whole in its tool tip.
    SetFittedCaption(*m_chkReportIncludeIndexTable, GetLangString(1834, "Index Table"));
    m_cmdReportEditTable->setText(GetLangString(1833, "Edit Table"));
    m_chkReportSignatureBlock->setText(GetLangString(70, "Show Signature Block"));
    m_chkReportIncludeUserComment->setText(QStringLiteral("Include User Comment"));
    m_cmdReportEditUserComment->setText(QStringLiteral("Edit"));
    m_fra[1]->setTitle(GetLangString(1827, "Title Options:"));
    m_chkShowTitle->setText(GetLangString(1828, "Show Title:"));
    m_lblLocation->setText(GetLangString(128, "Location:"));
    m_optTitleLocation[0]->setText(GetLangString(1830, "Above Graph"));
    m_optTitleLocation[1]->setText(GetLangString(1829, "Below Graph"));
    m_fraPrint->setTitle(GetLangString(186, "Print"));
    m_cmdPrint->setText(GetLangString(1831, "Print Report"));
}

ctrlGCanvas* CtrlReport::CtrlCanvas() const
{
    return &m_Canvas->Canvas();
}

// QStandardPaths::locate returns an empty string when no app data folder holds the file;
// SetLogoFile then leaves the report's logo name as it was.
QString CtrlReport::TemplateLogoPath()
{
    return QStandardPaths::locate(QStandardPaths::AppDataLocation, QStringLiteral("Templates/KXLogo.png"));
}

// Linking the object already linked does nothing, so controls are not refilled. A null object
// clears the report, after which SetLogoFile and FillControls return at once and the controls keep
// what they showed.
void CtrlReport::LinkDataGroupObject(const std::shared_ptr<clsDataGroupObject>& object)
{
    if (object == m_DataGroupObject.lock())
        return;
    m_DataGroupObject = object;
    m_Report = object ? std::dynamic_pointer_cast<clsDataReport>(object->Report()) : nullptr;
    SetLogoFile(TemplateLogoPath(), false);
    FillControls();
}

// Only the weak links are dropped; the controls keep their last state until a new object is
// linked.
void CtrlReport::Master_ClearSession()
{
    m_DataGroupObject.reset();
    m_Report.reset();
}

// Needs the object, the report, the object's owner group and that group's current object; missing
// any of them changes nothing. An empty path writes back the report's own logo name.
void CtrlReport::SetLogoFile(const QString& path, bool redraw)
{
    const auto object = m_DataGroupObject.lock();
    const auto report = m_Report.lock();
    if (!object || !report || !object->OwnerGroup() || !object->OwnerGroup()->CurrentObject())
        return;
    report->LogoFileName(path.isEmpty() ? report->LogoFileName() : path);
    if (redraw)
        Redraw();
}

// Without a report the controls are left untouched. Items are added or updated in
// kReportTitleOptionIds order; items already in the list keep their place, so only a fresh list
// shows that order.
void CtrlReport::FillControls()
{
    const auto report = m_Report.lock();
    if (!report)
        return;
    m_cmdPrint->setText(GetLangString(1831, "Print Report"));
    // The signature box is ticked only for location 4; its handler writes 4 or 0, so any other
    // stored value shows unticked.
    m_chkReportSignatureBlock->setChecked(report->SignatureLocation() == 4);
    m_chkReportIncludeUserComment->setChecked(report->UserComments_Show());
    m_chkReportIncludeIndexTable->setChecked(report->ShowTable());
    m_cmdReportEditTable->setEnabled(report->ShowTable());
    m_chkShowTitle->setChecked(report->TitleVisible());
    for (const qint32 id : kReportTitleOptionIds)
        AddTitleOptionItem(*m_lstTitleOptions, report->TitleOptions(), id);
    m_optTitleLocation[report->TitleLocationAbove() ? 0 : 1]->setChecked(true);
    UpdateTitleControls();
}

// m_Filling is saved and put back rather than set false, so a call made while filling is already
// under way does not end the guard early.
void CtrlReport::AddTitleOptionItem(QListWidget& list, clsStringList& titleOptions, qint32 id)
{
    const bool filling = m_Filling;
    m_Filling = true;
    QListWidgetItem* item = nullptr;
    for (int i = 0; i < list.count() && !item; ++i) {
        if (list.item(i)->data(kReportTitleIdRole).toInt() == id)
            item = list.item(i);
    }
    if (!item) {
        item = new QListWidgetItem(FileVariableText(id, true), &list);
        // The list is narrower than some names: they end in an ellipsis and show
        // whole in their tip.
        item->setToolTip(item->text());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    item->setData(kReportTitleIdRole, id);
    // An option is ticked when its id, as a decimal string, is in the report's title options: id
    // 21 is ticked when the list holds "21".
    item->setCheckState(titleOptions.StrIndex(QString::number(id)) >= 0 ? Qt::Checked : Qt::Unchecked);
    m_Filling = filling;
}

// Up needs a selected row above the first, down a selected row above the last: with 11 items, row
// 10 disables down, row 0 disables up, and no selection (row -1) disables both.
void CtrlReport::UpdateTitleControls()
{
    const auto report = m_Report.lock();
    const bool visible = report && report->TitleVisible();
    m_lstTitleOptions->setEnabled(visible);
    for (QRadioButton* option : m_optTitleLocation)
        option->setEnabled(visible);
    m_lblLocation->setEnabled(visible);
    const int index = m_lstTitleOptions->currentRow();
    m_cmdUp->setEnabled(visible && index > 0);
    m_cmdDn->setEnabled(visible && index >= 0 && index < m_lstTitleOptions->count() - 1);
}

void CtrlReport::Redraw()
{
    const auto object = m_DataGroupObject.lock();
    if (object && object->OwnerGroup())
        object->OwnerGroup()->RefreshCurrentObject(true);
}

// A whole-group change refreshes the group's current object; anything else only updates the linked
// object's screen.
void CtrlReport::SettingChanged(bool wholeGroup)
{
    // Every setting of the panel is kept with the report in the session.
    Services().Session_Dirty(true);
    if (wholeGroup)
        Redraw();
    else
        UpdateScreen();
}

void CtrlReport::UpdateScreen()
{
    if (const auto object = m_DataGroupObject.lock())
        object->UpdateScreen();
}

void CtrlReport::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceCanvas();
}

// With the panel at x 0 the canvas starts 4 px right of the panel and ends 6 px short of the
// control's right edge, with 4 px above and 4 below.
void CtrlReport::PlaceCanvas()
{
    m_Canvas->Canvas().MouseDisabled(true);
    // A control too small for the canvas leaves it as it is.
    const int width = this->width() - kPanelWidth - 10;
    const int height = this->height() - 8;
    if (width <= 0 || height <= 0)
        return;
    m_Canvas->setGeometry(m_Panel->x() + kPanelWidth + 4, 4, width, height);
}

// ---------------------------------------------------------------------------
// Handlers

void CtrlReport::lstTitleOptions_Click()
{
    const auto report = m_Report.lock();
    if (!report)
        return;
    clsStringList& options = report->TitleOptions();
    options.Clear();
    for (int i = 0; i < m_lstTitleOptions->count(); ++i) {
        const QListWidgetItem* item = m_lstTitleOptions->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const qint32 id = item->data(kReportTitleIdRole).toInt();
        qint32 position = -1;
        options.AddStr(QString::number(id), false, position, false, id);
    }
    SettingChanged(false);
    UpdateTitleControls();
}

// The item is taken out and put back under the m_Filling guard, so the row and item signals fired
// by the move do not run their handlers. Moving row 3 with offset -1 puts it at row 2.
void CtrlReport::MoveTitleOption(int offset)
{
    m_cmdUp->setEnabled(false);
    m_cmdDn->setEnabled(false);
    const int index = m_lstTitleOptions->currentRow();
    const int target = index + offset;
    if (index < 0 || target < 0 || target >= m_lstTitleOptions->count())
        return;
    bool ticked = false;
    {
        const bool filling = m_Filling;
        m_Filling = true;
        QListWidgetItem* item = m_lstTitleOptions->takeItem(index);
        ticked = item->checkState() == Qt::Checked;
        m_lstTitleOptions->insertItem(target, item);
        // The moved option stays selected, so it can be moved on.
        m_lstTitleOptions->setCurrentRow(target);
        m_Filling = filling;
    }
    // Only a ticked item's place matters to the report's options, so only its move rewrites them;
    // FillControls then reapplies the ticks and re-enables the arrows for the new row.
    if (ticked)
        lstTitleOptions_Click();
    FillControls();
}

void CtrlReport::chkShowTitle_Click()
{
    const auto report = m_Report.lock();
    if (!report)
        return;
    // Turning the title on or off changes the layout, hence a whole-group redraw; a location
    // change only updates the screen.
    report->TitleVisible(m_chkShowTitle->isChecked());
    UpdateTitleControls();
    SettingChanged(true);
}

void CtrlReport::optTitleLocation_Click(int index)
{
    const auto report = m_Report.lock();
    if (!report)
        return;
    report->TitleLocationAbove(index == 0);
    SettingChanged(false);
}

void CtrlReport::chkReportSignatureBlock_Click()
{
    const auto report = m_Report.lock();
    if (!report)
        return;
    report->SignatureLocation(m_chkReportSignatureBlock->isChecked() ? 4 : 0);
    SettingChanged(true);
}

void CtrlReport::chkReportIncludeUserComment_Click()
{
    const auto report = m_Report.lock();
    if (!report)
        return;
    // Ticking with no comment yet opens the editor; when the editor saves, its handler finds Show
    // already on and redraws the group itself.
    const bool ticked = m_chkReportIncludeUserComment->isChecked();
    report->UserComments_Show(ticked);
    if (ticked && report->UserComments_Value().isEmpty()) {
        // The tick stays whether or not a comment is written now.
        Services().Session_Dirty(true);
        cmdReportEditUserComment_Click();
    } else {
        SettingChanged(true);
    }
}

// A cancelled edit changes nothing. A saved comment while Show is off turns it on, ticks the box
// and runs the tick handler, which then redraws.
void CtrlReport::cmdReportEditUserComment_Click()
{
    const auto report = m_Report.lock();
    IGraphDialogs* dialogs = GraphDialogs();
    if (!report || !dialogs)
        return;
    QString comment = report->UserComments_Value();
    if (!dialogs->EditUserComment(comment))
        return;
    report->UserComments_Value(comment);
    if (report->UserComments_Show()) {
        SettingChanged(true);
        return;
    }
    report->UserComments_Show(true);
    m_chkReportIncludeUserComment->setChecked(true);
    chkReportIncludeUserComment_Click();
}

// The table is shown only when the report has a table with columns; otherwise it is forced off and
// the box unticked again. Ticking with no columns: ShowTable goes true then false, equals the old
// value, so the group is only redrawn and the session is not marked dirty.
void CtrlReport::chkReportIncludeIndexTable_Click()
{
    const auto report = m_Report.lock();
    if (!report)
        return;
    const bool ticked = m_chkReportIncludeIndexTable->isChecked();
    const bool shown = report->ShowTable();
    if (ticked != report->ShowTable())
        report->ShowTable(ticked);
    if (!report->Table() || !report->Table()->HasColumns())
        report->ShowTable(false);
    m_chkReportIncludeIndexTable->setChecked(report->ShowTable());
    m_cmdReportEditTable->setEnabled(report->ShowTable());
    if (report->ShowTable() != shown)
        SettingChanged(true);
    else
        Redraw();
}

// Only when EditTable reports a change is the session marked dirty and the group redrawn.
void CtrlReport::cmdReportEditTable_Click()
{
    const auto report = m_Report.lock();
    if (report && report->EditTable())
        SettingChanged(true);
}

void CtrlReport::chkScreenFitToWidth_Click()
{
    // A change resizes the canvas's picture, which redraws the report.
    m_Canvas->Canvas().ForceFitToWidth(m_chkScreenFitToWidth->isChecked());
}

// Prints the owner group's current object, which need not be the linked object itself.
void CtrlReport::cmdPrint_Click()
{
    const auto object = m_DataGroupObject.lock();
    clsDataGroup* group = object ? object->OwnerGroup() : nullptr;
    if (const auto current = group ? group->CurrentObject() : nullptr)
        current->PrintOut();
}

void CtrlReport::Canvas_PictureResized()
{
    // A hidden view draws when it is shown next, not on every resize of the
    // window behind it.
    if (!isVisible())
        return;
    // Without an owner group there is nothing to redraw into.
    const auto object = m_DataGroupObject.lock();
    if (object && object->OwnerGroup())
        Redraw();
}

} // namespace sorvala
