/*
 * Lists the session's shear cell, wall friction and compressibility series as a tick list, shows
 * in a result area what the ticked ones give for a hopper design, and hands that choice to a
 * workbook action. The constructor builds the widget tree, then SetupSeriesGrid and LayoutControls
 * size it. FillSeriesGrid collects series from each group's main graph, writes one row each,
 * re-ticks series by id, recomputes the result through UpdateHopperResult and stores the session
 * key it was built from in m_FilledFrom. EnsureCurrent, ToggleSeriesRow and the create click
 * compare that key with the current one and refill when they differ. Separately, a flow-function
 * graph of the shear cell series is drawn onto a canvas whose view is the inert
 * FlowFunctionCanvasView below.
 */
#include "analyses/ctrlShearCellAnalysis.h"

#include "analyses/TickListGrid.h"
#include "analyses/clsShearCellAnalysis.h"
#include "canvas/ctrlGCanvas.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "drawing/DrawingContext.h"
#include "drawing/ICanvasView.h"
#include "drawing/clsAreaSg.h"
#include "foundation/modGeneral.h"
#include "foundation/MlStringModule.h"
#include "foundation/modTextLookups.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphText.h"
#include "model/clsDataPoint.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "series/clsSeriesList.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "ui/modGeneralWidgets.h"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace sorvala {

// The window side of the flow-function canvas, which no window shows: a
// picture of the current paper at the default resolution, nothing to place,
// no mouse and no edit box.
class FlowFunctionCanvasView : public ICanvasView, public ICanvasEditBox {
public:
    // The paper size in millimetres at 96 dpi; e.g. a 210 mm wide paper gives 210 × 96 / 25.4 ≈
    // 793.7 pixels. Without services, or with a size that is not positive, that side is 0.
    QSizeF ControlSize() const override
    {
        const double perMM = LogicalDpi() / 25.4;
        const float width = ServicesExist() ? Services().PaperWidthMM() : 0.0F;
        const float height = ServicesExist() ? Services().PaperHeightMM() : 0.0F;
        return QSizeF(width > 0.0F ? width * perMM : 0.0, height > 0.0F ? height * perMM : 0.0);
    }
    double LogicalDpi() const override { return 96.0; }
    double DevicePixelRatio() const override { return 1.0; }
    double ScrollBarWidth() const override { return 0.0; }
    void PlacePicture(const QRectF&) override {}
    void PlacePanel(const QRectF&) override {}
    void PlaceScrollBar(const QRectF&, bool, qint32, qint32) override {}
    void ShowPanel(bool, const QString&) override {}
    void RepaintPicture(const QRect&) override {}
    QPoint PictureToGlobal(const QPointF& point) const override { return point.toPoint(); }
    void SetCursorKind(qint32) override {}
    // The view is its own edit box, so every edit-box call lands in the empty members below.
    ICanvasEditBox& EditBox() override { return *this; }

    // The edit box reports zero geometry, no text and never shown.
    void Place(float, float, float, float) override {}
    float Left() const override { return 0.0F; }
    float Top() const override { return 0.0F; }
    float Width() const override { return 0.0F; }
    float Height() const override { return 0.0F; }
    float FontSize() const override { return 0.0F; }
    void FontSize(float) override {}
    QString Text() const override { return QString(); }
    void Text(const QString&) override {}
    bool Shown() const override { return false; }
    void Shown(bool) override {}
    void SetFocus() override {}
};

namespace {

// Passed as a colour to CellDetails for every plain cell of the list.
const QColor kHopperBlue(0, 0, 255);
// Height of the result strip at the top; the grid gets what the strip and the create button leave.
constexpr int kHopperResultHeight = 240;

// Design sizes in pixels (the twips of the layout over 15).
constexpr QSize kHopperCreateButton(193, 27);
// These design sizes are minimums: LayoutControls widens the labels, notice, check box and button
// to their texts.
constexpr QSize kHopperProtectBox(181, 17);
constexpr QSize kHopperNotice(447, 163);
constexpr QRect kHopperLabelRects[5] = {
    QRect(8, 8, 407, 15), QRect(8, 30, 431, 15), QRect(8, 50, 431, 15), QRect(8, 70, 431, 15), QRect(8, 104, 431, 15),
};
constexpr QRect kHopperImportButton(96, 128, 253, 25);

// One list column: its grid key and the string id of its header.
struct HopperListColumn {
    const char* key;
    qint32 header; // text id; 0 for none
};

// In grid order, written to columns 1 to 8. The header-less number column is added with 50 as its
// last AddColumn argument where the others pass -1, and the file count column (2755) is centred.
const HopperListColumn kHopperListColumns[] = {
    {"_number", 0},     {"_analysistype", 445}, {"_datagroup", 2785},     {"_program", 2103},
    {"_seriesname", 2233}, {"_filecount", 2755}, {"_materialbatch", 442}, {"_vessel", 375},
};

// One list row before it is written.
struct HopperListEntry : TickListFileTexts {
    // Borrowed from the shared pointer handed to the fill callback; not owned by the entry.
    clsSeries* Series = nullptr;
    // The analysis type id, the sort key of the list.
    qint32 Type = 0;
    QString GroupName;
};

} // namespace

// Parent chain: the design panel holds the result area, grid, create button and check box; the
// result area holds the text box and the notice; the notice holds the five labels and the import
// button. The flow canvas and its view are owned by unique pointers, outside the widget tree.
ctrlShearCellAnalysis::ctrlShearCellAnalysis(QWidget* parent)
    : QWidget(parent),
      m_PicHopperDesign(new QWidget(this)),
      m_PicResult(new QWidget(m_PicHopperDesign)),
      m_Result(new QTextEdit(m_PicResult)),
      m_PicNotAvailable(new QWidget(m_PicResult)),
      m_Labels{},
      m_CmdImport(new QPushButton(m_PicNotAvailable)),
      m_Grid(new TickListGrid(m_PicHopperDesign)),
      m_FileTexts(std::make_unique<TickListFileIndex>()),
      m_CmdCreate(new QPushButton(m_PicHopperDesign)),
      m_ChkProtect(new QCheckBox(m_PicHopperDesign)),
      m_FlowView(std::make_unique<FlowFunctionCanvasView>()),
      m_FlowCanvas(std::make_unique<ctrlGCanvas>())
{
    // The canvas needs its view before any drawing or resizing asks for the control size.
    m_FlowCanvas->SetView(m_FlowView.get());
    setObjectName(QStringLiteral("ctrlShearCellAnalysis"));
    m_PicHopperDesign->setObjectName(QStringLiteral("picHopperDesign"));
    m_PicResult->setObjectName(QStringLiteral("picResult"));
    m_Result->setObjectName(QStringLiteral("rtfHopper_Result"));
    m_PicNotAvailable->setObjectName(QStringLiteral("picHopperNotAvailable"));
    m_CmdImport->setObjectName(QStringLiteral("cmdImportDataFiles"));
    m_Grid->setObjectName(QStringLiteral("grdHopper_SeriesList"));
    m_CmdCreate->setObjectName(QStringLiteral("cmdHopper_CreateXLS"));
    m_ChkProtect->setObjectName(QStringLiteral("chkCreateAProtectedBook"));

    // The panel in the button face, the result area and the notice white.
    QPalette face = m_PicHopperDesign->palette();
    // The panel takes this widget's Button colour as its background.
    face.setColor(QPalette::Window, palette().color(QPalette::Button));
    m_PicHopperDesign->setPalette(face);
    m_PicHopperDesign->setAutoFillBackground(true);
    for (QWidget* white : {m_PicResult, m_PicNotAvailable}) {
        QPalette p = white->palette();
        p.setColor(QPalette::Window, Qt::white);
        white->setPalette(p);
        white->setAutoFillBackground(true);
    }
    // Initial size only; LayoutControls sets the final width.
    m_PicNotAvailable->resize(kHopperNotice);
    // The notice lines: white, in the system's grey-text colour.
    const QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
    for (qint32 i = 0; i < 5; ++i) {
        m_Labels[i] = new QLabel(m_PicNotAvailable);
        m_Labels[i]->setObjectName(QStringLiteral("lblHopperDesignNotAvailable_%1").arg(i));
        m_Labels[i]->setTextFormat(Qt::PlainText);
        m_Labels[i]->setGeometry(kHopperLabelRects[i]);
        QPalette p = m_Labels[i]->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, grey);
        m_Labels[i]->setPalette(p);
        m_Labels[i]->setAutoFillBackground(true);
    }
    m_CmdImport->setGeometry(kHopperImportButton);
    m_CmdCreate->resize(kHopperCreateButton);
    m_ChkProtect->resize(kHopperProtectBox);
    // Stays off until UpdateHopperResult finds a ticked choice that suffices.
    m_CmdCreate->setEnabled(false);

    m_Result->setReadOnly(true);
    m_Result->setAcceptRichText(false);
    m_Result->setFrameShape(QFrame::NoFrame);

    // Clicks go through ToggleSeriesRow rather than toggling directly, so a list built before a
    // session change is refilled first.
    connect(m_Grid, &TickListGrid::ToggleRequest, this, &ctrlShearCellAnalysis::ToggleSeriesRow);
    connect(m_CmdImport, &QPushButton::clicked, this, &ctrlShearCellAnalysis::cmdImportDataFiles_Click);
    connect(m_CmdCreate, &QPushButton::clicked, this, &ctrlShearCellAnalysis::cmdHopper_CreateXLS_Click);

    // Captions come before the layout, which sizes the button and check box to their text's size
    // hints.
    SetCaptions();
    SetupSeriesGrid();
    LayoutControls();
}

ctrlShearCellAnalysis::~ctrlShearCellAnalysis()
{
    // The destructor body runs before the members are destroyed, so the graph is cleared while its
    // canvas still exists.
    if (m_FlowFunctionGraph)
        m_FlowFunctionGraph->Master_ClearSession();
}

void ctrlShearCellAnalysis::SetCaptions()
{
    // Each caption falls back to an empty text when the string table lacks the id.
    m_ChkProtect->setText(GetLangString(1836, QString()));
    m_CmdCreate->setText(GetLangString(1823, QString()));
    m_CmdImport->setText(GetLangString(1837, QString()));
}

void ctrlShearCellAnalysis::changeEvent(QEvent* event)
{
    // New texts change the size hints that LayoutControls reads, so the layout is redone after the
    // captions.
    if (event->type() == QEvent::LanguageChange) {
        SetCaptions();
        LayoutControls();
    }
    QWidget::changeEvent(event);
}

void ctrlShearCellAnalysis::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // However the user came back to the panel, it shows the session as it is.
    if (TickListPageCheckOnShow(TickListPage::HopperDesign))
        EnsureCurrent();
}

void ctrlShearCellAnalysis::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

// Worked case: a label at x 8 whose text needs 500 px lifts noticeWidth from 447 to 516; in a 400
// px wide panel the clamp gives min(516, max(447, 388)) = 447.
void ctrlShearCellAnalysis::LayoutControls()
{
    const int w = width();
    const int h = height();
    const QString bullet = QStringLiteral("  o  ");
    m_Labels[0]->setText(GetLangString(3842, QString()) + QStringLiteral(":"));
    m_Labels[1]->setText(bullet + GetLangString(3841, QString()));
    m_Labels[2]->setText(bullet + GetLangString(3840, QString()));
    m_Labels[3]->setText(bullet + GetLangString(3839, QString()));
    m_Labels[4]->setText(GetLangString(1838, QString()));
    // The design sizes hold the texts of the design's font; a wider text
    // widens its label and the notice with it, and the check box.
    int noticeWidth = kHopperNotice.width();
    for (qint32 i = 0; i < 5; ++i) {
        const QRect design = kHopperLabelRects[i];
        const int needed = std::max(design.width(), m_Labels[i]->sizeHint().width());
        m_Labels[i]->setGeometry(design.x(), design.y(), needed, std::max(design.height(), m_Labels[i]->sizeHint().height()));
        noticeWidth = std::max(noticeWidth, design.x() + needed + 8);
    }
    // Never wider than the result area it lies in.
    noticeWidth = std::min(noticeWidth, std::max(kHopperNotice.width(), w - 12));
    m_PicNotAvailable->resize(noticeWidth, kHopperNotice.height());
    // Centres the import button across the notice at its design height.
    m_CmdImport->move((noticeWidth - m_CmdImport->width()) / 2, kHopperImportButton.y());
    m_ChkProtect->resize(std::max(kHopperProtectBox.width(), m_ChkProtect->sizeHint().width()),
                         kHopperProtectBox.height());
    m_CmdCreate->resize(std::max(kHopperCreateButton.width(), m_CmdCreate->sizeHint().width()),
                        kHopperCreateButton.height());
    m_PicHopperDesign->setGeometry(0, 0, w, h);
    m_Grid->setVisible(true);
    m_PicResult->setGeometry(0, 0, w, kHopperResultHeight);
    m_Result->setGeometry(6, 6, std::max(0, w - 12), kHopperResultHeight - 12);
    // The notice centred across the result area, at a third of its free height.
    const QRect result = m_Result->geometry();
    // Coordinates are inside the result area; e.g. w = 600 gives the text box (6, 6, 588, 228) and
    // a 447 × 163 notice at x (588 − 447) / 2 = 70, y 6 + (228 − 163) / 3 = 27.
    m_PicNotAvailable->move((result.width() - m_PicNotAvailable->width()) / 2,
                            result.top() + (result.height() - m_PicNotAvailable->height()) / 3);
    // result.bottom() is 6 + 228 − 1 = 233, so the grid starts at 238.
    const int gridTop = result.bottom() + 1 + 4;
    // E.g. h = 500 with a 27 px button: 500 − 27 − 240 − 12 = 221 px of grid, the button at 238 +
    // 221 + 8 = 467, ending at 494.
    const int gridHeight = std::max(0, h - m_CmdCreate->height() - kHopperResultHeight - 12);
    m_Grid->setGeometry(0, gridTop, w, gridHeight);
    const int buttonTop = gridTop + gridHeight + 8;
    m_CmdCreate->move(w - m_CmdCreate->width(), buttonTop);
    // Left of the create button with a 5 px gap, centred on its height: (27 − 17) / 2 = 5 px down
    // for the design sizes.
    m_ChkProtect->move(m_CmdCreate->x() - 5 - m_ChkProtect->width(),
                       buttonTop + (m_CmdCreate->height() - m_ChkProtect->height()) / 2);

}

void ctrlShearCellAnalysis::SetupSeriesGrid()
{
    // The grid's redraw flag is saved, turned off for the changes and put back as it was found.
    const bool redraw = m_Grid->Redraw();
    m_Grid->Redraw(false);
    m_Grid->ClearRows();
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.0);
    font.setBold(false);
    // The font is only set when it differs from the grid's current one.
    if (m_Grid->font() != font)
        m_Grid->setFont(font);
    // Columns are added once; later calls only clear the rows.
    if (m_Grid->Columns() == 0) {
        for (const HopperListColumn& c : kHopperListColumns) {
            const QString key = QString::fromLatin1(c.key);
            const qint32 alignment = c.header == 2755 ? KeyedGrid::AlignCentre : KeyedGrid::AlignLeft;
            m_Grid->AddColumn(key, c.header ? GetLangString(c.header, QString()) : QString(), alignment, -1,
                              c.header == 0 ? 50 : -1);
        }
    }
    m_Grid->Redraw(redraw);
}

void ctrlShearCellAnalysis::FillSeriesGrid(const QSet<qint32>& ticked)
{
    // SetupSeriesGrid puts back the redraw flag it finds, which is false here, so the Redraw(true)
    // near the end is what turns drawing back on.
    m_Grid->Redraw(false);
    m_Grid->setVisible(false);
    SetupSeriesGrid();

    QList<HopperListEntry> entries;
    TickListFileIndex& files = *m_FileTexts;
    files.BeginRefill();
    ForEachMainGraphSeries([&](const std::shared_ptr<clsSeries>& series, const QString& groupName) {
        const qint32 type = series->AnalysisTypeID();
        // Only the three hopper test types are listed, and HopperListOffers can still reject one
        // of them.
        if (type != kHopperTypeShearCell && type != kHopperTypeWallFriction && type != kHopperTypeCompressibility)
            return;
        if (!HopperListOffers(*series))
            return;
        HopperListEntry e;
        e.Series = series.get();
        e.Type = type;
        e.GroupName = groupName;
        // Overwrites only the base part of the entry, keeping Series, Type and GroupName.
        static_cast<TickListFileTexts&>(e) = TickListSeriesFileTexts(*series, true, files);
        entries.append(std::move(e));
    });
    // Grouped by analysis type (its number); a type keeps the session order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const HopperListEntry& a, const HopperListEntry& b) { return a.Type < b.Type; });

    m_Grid->ReserveRows(static_cast<qint32>(entries.size()));
    for (const HopperListEntry& e : entries) {
        const qint32 row = m_Grid->AddSeriesRow(*e.Series);
        const auto plain = [&](qint32 column, const QString& text, qint32 alignment) {
            m_Grid->CellDetails(row, column, text, alignment, QColor(), kHopperBlue, 1, true);
        };
        // The row number shown is the index AddSeriesRow returned, followed by a full stop.
        plain(1, QString::number(row) + QStringLiteral("."), KeyedGrid::AlignLeft);
        plain(2, AnalysisTypeText(e.Type, false, QString(), QString()), KeyedGrid::AlignLeft);
        plain(3, e.GroupName, KeyedGrid::AlignLeft);
        SetGridValueCell(*m_Grid, row, 4, e.Programs, e.ProgramCount, KeyedGrid::AlignLeft, e.Programs, true);
        plain(5, e.Series->SeriesName(), KeyedGrid::AlignLeft);
        SetGridValueCell(*m_Grid, row, 6, QString::number(e.FileCount), e.FileCount, KeyedGrid::AlignRight, e.Files,
                         false);
        SetGridValueCell(*m_Grid, row, 7, e.Materials, e.MaterialCount, KeyedGrid::AlignLeft, e.Materials, true);
        SetGridValueCell(*m_Grid, row, 8, e.Vessels, e.VesselCount, KeyedGrid::AlignLeft, e.Vessels, true);
        // Every row starts unticked; TickSeriesIds then ticks by series id, so a tick follows its
        // series to whatever row it now stands on.
        m_Grid->CellIcon(row, 1, TickListGrid::kIconUnticked);
    }
    m_Grid->TickSeriesIds(ticked);
    m_Grid->TagsAsToolTips();
    // Column 1 keeps the width it was added with; only columns 2 onward are fitted to their
    // contents.
    for (qint32 column = 2; column <= m_Grid->Columns(); ++column)
        m_Grid->AutoSizeColumn(column);
    m_Grid->Redraw(true);
    m_Grid->setVisible(true);
    UpdateHopperResult();
    // The key this list was built from; EnsureCurrent and ToggleSeriesRow compare it with the
    // current one.
    m_FilledFrom = TickListSessionKey::Read();
}

// Refills without passing the grid's current ticks, unlike EnsureCurrent.
void ctrlShearCellAnalysis::UpdateShearAnalysis() { FillSeriesGrid(); }

void ctrlShearCellAnalysis::EnsureCurrent()
{
    // An unchanged key means the rows still match the session and are left as they are.
    if (TickListSessionKey::Read() == m_FilledFrom)
        return;
    // The ticks are the user's choice of tests: they stay on the tests the
    // list shows again, wherever their rows come to stand.
    FillSeriesGrid(m_Grid->TickedSeriesIds());
}

void ctrlShearCellAnalysis::Master_ClearSession()
{
    // The rows name series the clear releases: the list goes with them.
    m_Grid->ClearRows();
    *m_FileTexts = TickListFileIndex();
    // With the default key stored, the next EnsureCurrent refills whenever the current key differs
    // from that default.
    m_FilledFrom = TickListSessionKey();
    m_Selection = HopperSelection();
    m_HasSelection = false;
    m_SessionSuffices = false;
    m_Checklist.clear();
    m_Result->clear();
    // Back to the state the constructor leaves: notice shown, create button off.
    m_PicNotAvailable->setVisible(true);
    m_CmdCreate->setEnabled(false);
}

void ctrlShearCellAnalysis::ToggleSeriesRow(qint32 row)
{
    // The tick is applied first, so a refill carries the new tick along with the others.
    m_Grid->ToggleRow(row);
    // The tick is the user's; the list it was made on follows the session.
    if (TickListSessionKey::Read() != m_FilledFrom)
        FillSeriesGrid(m_Grid->TickedSeriesIds());
    else
        UpdateHopperResult();
}

void ctrlShearCellAnalysis::UpdateHopperResult()
{
    // The previous selection and checklist are dropped before both are worked out again.
    m_Selection = HopperSelection();
    m_Checklist.clear();
    HopperSelection whole;
    QList<HopperParagraph> wholeChecklist;
    // The session's series as the list offers them: one that lacks a result
    // still shows the checklist, which names it once it is ticked.
    m_SessionSuffices = HopperAvailable(HopperSessionSeries(), QString(), whole, wholeChecklist, false);
    if (!m_SessionSuffices) {
        m_HasSelection = false;
        m_PicNotAvailable->setVisible(true);
        m_Result->clear();
        m_Result->setVisible(true);
        m_CmdCreate->setEnabled(false);
        return;
    }
    // The second pass works on the ticked series under the 2786 heading; its result enables the
    // create button, while the checklist is shown whether it suffices or not.
    const bool enough = HopperAvailable(m_Grid->TickedSeries(), GetLangString(2786, QString()) + QStringLiteral(":"),
                                        m_Selection, m_Checklist);
    m_HasSelection = true;
    m_PicNotAvailable->setVisible(false);
    HopperChecklistDocument(m_Checklist, *m_Result->document());
    m_CmdCreate->setEnabled(enough);
}

void ctrlShearCellAnalysis::cmdImportDataFiles_Click()
{
    // The next graph selection is suppressed before the load dialog opens.
    if (ServicesExist())
        Services().Opts().SupressNextSelectGraph(true);
    // The action may be unset; the list is refilled only when it is set and returns true.
    if (m_Actions.ShowLoadFiles && m_Actions.ShowLoadFiles())
        UpdateShearAnalysis();
}

void ctrlShearCellAnalysis::cmdHopper_CreateXLS_Click()
{
    // The workbook is made of the session as it is: a list made before a
    // change is filled again first, and a choice that no longer suffices
    // makes none.
    EnsureCurrent();
    // EnsureCurrent may have refilled the list and changed both the selection flag and the
    // button's state, so they are read after it.
    if (!m_HasSelection || !m_CmdCreate->isEnabled() || !m_Actions.CreateWorkbook)
        return;
    m_Actions.CreateWorkbook(m_Selection, m_ChkProtect->isChecked());
}

void ctrlShearCellAnalysis::RunSelfTest()
{
    // Builds default test data sets 4, 5 and 6 on a local analysis that is discarded on return.
    clsShearCellAnalysis analysis;
    for (const qint32 set : {4, 5, 6})
        analysis.CreateDefaultData_Test(set);
}

void ctrlShearCellAnalysis::BuildFlowFunctionGraph()
{
    // A previous graph is cleared from the session before it is replaced.
    if (m_FlowFunctionGraph)
        m_FlowFunctionGraph->Master_ClearSession();
    m_FlowFunctionGraph = std::make_shared<clsGraph>();
    clsGraph& graph = *m_FlowFunctionGraph;
    // Bound to the flow canvas only; the other Init arguments are null.
    graph.Init(nullptr, 1, nullptr, m_FlowCanvas.get());
    const QString xTitle = GetLangString(2798, QStringLiteral("Major Principal Stress (kPa)"));
    const QString yTitle = GetLangString(2799, QStringLiteral("Unconfined Yield Stress (kPa)"));
    graph.SetupManualGraph(xTitle, yTitle);
    // The axes show the title texts, which the points of a manual graph (user
    // values) leave empty: the titles are set there as fixed texts.
    for (const auto& [text, value] : {std::pair{graph.X1TitleText(), xTitle}, std::pair{graph.Y1TitleText(), yTitle}}) {
        text->TextValue(value);
        text->TextAuto(false);
    }
    const QString name = GetLangString(2098, QStringLiteral("Flow Function"));
    const clsSeriesList::SeriesPtr flow = graph.SeriesList().AddSeries(name, name, &graph);

    if (ServicesExist()) {
        const auto groups = Services().DataGroupList();
        // A null group list ends the loop at once.
        for (qint32 g = 0; groups && g < groups->DataGroupCount(); ++g) {
            const auto group = groups->DataGroup(g);
            clsGraph* main = group ? group->GetMainGraph() : nullptr;
            if (!main)
                continue;
            for (const auto& series : main->SeriesList().SeriesCollection()) {
                if (!series || series->AnalysisTypeID() != kHopperTypeShearCell)
                    continue;
                // A user value: it refers to no file and sits in no point list
                // of the session.
                auto point = std::make_shared<clsDataPoint>();
                // One point per shear cell series: major principal stress as x, unconfined yield
                // stress as y, labelled with the series name. The point is keyed by the pre-shear
                // normal stress as text.
                point->SetZZValues(series->MPS(), series->UYS(), name);
                flow->AddSeriesDataPoint(SingleToText(series->SCPreShear_NormalStress()), point,
                                         clsSeriesPoint::TypeNormal);
            }
        }
    }
    // Mode 0 is passed to StartPrint as the drawing target.
    DrawFlowFunctionGraph(0);
}

void ctrlShearCellAnalysis::DrawFlowFunctionGraph(qint32 mode)
{
    // A draw already running, or no graph built yet, makes this call do nothing.
    if (m_Drawing || !m_FlowFunctionGraph)
        return;
    m_Drawing = true;
    // Cleared on every way out, so that the next call draws again.
    const auto done = qScopeGuard([this] { m_Drawing = false; });

    // The page in millimetres; without services it is 0 × 0, and the width check below stops the
    // draw.
    clsAreaSg page(0.0F, 0.0F, ServicesExist() ? Services().PaperWidthMM() : 0.0F,
                   ServicesExist() ? Services().PaperHeightMM() : 0.0F);
    // The picture follows the paper size in force.
    if (m_FlowCanvas->PictureRect().size() != m_FlowView->ControlSize())
        m_FlowCanvas->ResizePictureBox(false);
    clsAreaSg drawArea;
    DrawingContext* dc = nullptr;
    QString documentName = GetLangString(2800, QStringLiteral("Sorvala Graph"));
    qint32 imageWidth = 0;
    // Returns without drawing when the paper width is not positive, StartPrint fails or no context
    // comes back; the scope guard still clears m_Drawing.
    if (!(page.Width() > 0.0F) || !m_FlowCanvas->StartPrint(mode, drawArea, page, dc, documentName, imageWidth) || !dc)
        return;
    // On the printer 2 % of the draw area is left on each side; e.g. a draw area 1040 units wide
    // and a 200 mm page give scale 1040 / (200 × 1.04) = 5 and an offset of 20.8.
    const float margin = mode == ctrlGCanvas::kTargetPrinter ? 0.02F : 0.0F;
    const float scale = drawArea.Width() / (page.Width() * (1.0F + 2.0F * margin));
    m_FlowCanvas->GDISetWorldTransforms(margin * drawArea.Width(), margin * drawArea.Height(), scale);

    clsGraph& graph = *m_FlowFunctionGraph;
    // The graph fills the whole page in millimetres; the world transform maps that onto the draw
    // area.
    graph.SetGraphLocation(0.0F, 0.0F, page.Width(), page.Height());
    // Both axes fixed at 0 to 20 kPa: the data must not widen them.
    auto x = std::make_shared<clsGraphRange>();
    auto y = std::make_shared<clsGraphRange>();
    for (clsGraphRange* range : {x.get(), y.get()}) {
        range->UseAutoMin(false);
        range->UseAutoMax(false);
        range->Min(0.0F);
        range->Max(20.0F);
    }
    // Only x and the first y axis get the fixed ranges; the second y range is passed back as the
    // graph has it.
    graph.SetScales(x, y, graph.Y2Range());
    graph.DrawGraph(*dc, scale, true);
    // Closes the StartPrint above; an early return skips it, since StartPrint failed or gave no
    // context.
    m_FlowCanvas->EndPrint(mode);
}

} // namespace sorvala
