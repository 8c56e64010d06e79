/*
 * Shows the index graphs of an index list in one of two ways: as a grid of thumbnail canvases
 * inside ctrlThumbs, or as one zoomed graph on its own canvas. When there are no graphs it shows a
 * panel with buttons to create some. Init links the widget to the list and the data group object,
 * both held weakly, and the list's CurrentMode (0 for thumbnails, any other value for zoomed)
 * decides which controls ArrangeControls shows and which canvases DrawIndexList paints. Thumbnail
 * canvases are added and removed so there is one per graph, and their mouse signals set the
 * current thumbnail that the Max button and the thumbnail menu act on. Resizes and thumbnail
 * layout changes restart a zero-delay single-shot timer, so CatchUpAfterLayout redraws once after
 * they settle.
 */
#include "analyses/ctrlIndexGraphs.h"

#include "analyses/clsIndexList.h"
#include "analyses/ctrlThumbs.h"
#include "analyses/frmManageIndexGraphs.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupObject.h"
#include "drawing/clsAreaSg.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/ISessionServices.h"
#include "settings/clsMRUList.h"

#include <QAction>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <QTimer>
#include <QVBoxLayout>

namespace sorvala {

namespace {

// The delete submenu's graph items as a menu-item array: element 0 exists
// from design; the items stand before the submenu's separator.
class DeleteMenuArray : public IMenuControlArray {
public:
    // The menu and the item list are held by reference, so an instance must not outlive them;
    // ShowOptionsMenu only uses one as a local for a single PopulateMenu call.
    DeleteMenuArray(QMenu& menu, QList<QAction*>& items, QAction* before)
        : m_Menu(menu), m_Items(items), m_Before(before)
    {
    }
    // Counts every item in the list, including element 0, which the widget's constructor created.
    qint32 Count() const override { return static_cast<qint32>(m_Items.size()); }
    void Load(qint32 index) override
    {
        // Whatever index is passed, the new item is appended to the end of m_Items, so the index
        // only goes into its object name; it is inserted before m_Before so the graph items stay
        // above the separator and "Delete All".
        auto* action = new QAction(QStringLiteral("[INDEX GRAPH]"), &m_Menu);
        action->setObjectName(QStringLiteral("mnuDeleteIndexGraph_%1").arg(index));
        m_Menu.insertAction(m_Before, action);
        m_Items.append(action);
    }
    void Unload(qint32 index) override
    {
        // Element 0 is never unloaded, so the submenu always keeps at least one graph item; an
        // out-of-range index is ignored.
        if (index <= 0 || index >= Count())
            return;
        // Deleting the QAction also removes it from the menu it was added to, and takeAt keeps
        // m_Items in step with the menu.
        delete m_Items.takeAt(index);
    }
    // These setters use at(), so the index must already be loaded (0 to Count()-1).
    void SetVisible(qint32 index, bool visible) override { m_Items.at(index)->setVisible(visible); }
    void SetCaption(qint32 index, const QString& caption) override { m_Items.at(index)->setText(caption); }
    void SetTag(qint32 index, const QString& tag) override { m_Items.at(index)->setData(tag); }
    void SetEnabled(qint32 index, bool enabled) override { m_Items.at(index)->setEnabled(enabled); }

private:
    QMenu& m_Menu;
    QList<QAction*>& m_Items;
    QAction* m_Before;
};

// Creates a named push button with its caption under the given parent; the caller sizes and places
// it.
QPushButton* newButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

ctrlIndexGraphs::ctrlIndexGraphs(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctrlIndexGraphs"));
    // Resizes arrive in bursts: one pass once they have settled.
    m_ResizeTimer = new QTimer(this);
    m_ResizeTimer->setSingleShot(true);
    // With interval 0 the timeout fires once pending events are processed, and each start()
    // restarts it, so a burst of resizes within one pass of the event loop gives a single
    // CatchUpAfterLayout.
    m_ResizeTimer->setInterval(0);
    connect(m_ResizeTimer, &QTimer::timeout, this, [this] { CatchUpAfterLayout(); });

    m_ZoomCanvas = new ctrlGCanvasWidget(this);
    m_ZoomCanvas->setObjectName(QStringLiteral("ctrlGCanvas"));
    m_ZoomCanvas->hide();

    m_Thumbs = new ctrlThumbs(this);
    m_Thumbs->hide();
    connect(m_Thumbs, &ctrlThumbs::NewDisplayOptionSelected, this,
            [this](qint32& option) { OnNewDisplayOption(option); });
    // A layout change inside the grid goes through the same deferred catch-up as a resize of this
    // widget.
    connect(m_Thumbs, &ctrlThumbs::LayoutChanged, this, [this] { m_ResizeTimer->start(); });

    // The Max button is a child of m_Thumbs, like the thumbnail canvases, so the hover handler can
    // place it using a canvas's own x and y.
    m_cmdMax = newButton(QStringLiteral("cmdMax"), QStringLiteral("Max"), m_Thumbs);
    m_cmdMax->adjustSize();
    m_cmdMax->hide();
    // Zooms the thumbnail the mouse last entered, as recorded in m_CurrentThumbnail.
    connect(m_cmdMax, &QPushButton::clicked, this, [this] { ZoomGraph(m_CurrentThumbnail); });
    // Canvas 0 is created here and never removed, so EnsureThumbCanvases and DrawIndexList can
    // always use m_ThumbCanvases.first().
    NewThumbCanvas(0);

    m_cmdMenu = newButton(QStringLiteral("cmdMenu"), QStringLiteral("Menu"), this);
    m_cmdMenu->adjustSize();
    // The Menu button sits at the top-left corner; in thumbnail mode ArrangeControls starts the
    // grid just below its height.
    m_cmdMenu->move(0, 0);
    connect(m_cmdMenu, &QPushButton::clicked, this, [this] { ShowOptionsMenu(); });
    m_cmdMin = newButton(QStringLiteral("cmdMin"), QStringLiteral("Min"), this);
    m_cmdMin->adjustSize();
    m_cmdMin->hide();
    connect(m_cmdMin, &QPushButton::clicked, this, [this] { BackToThumbnails(); });

    m_picNoGraphs = new QFrame(this);
    m_picNoGraphs->setObjectName(QStringLiteral("picNoGraphs"));
    m_picNoGraphs->setAutoFillBackground(true);
    m_picNoGraphs->setBackgroundRole(QPalette::Button);
    m_picNoGraphs->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(m_picNoGraphs);
    m_lbl = new QLabel(QStringLiteral("There are no Index Graphs created as yet.  Please click on the button below to "
                                      "create one or more."),
                       m_picNoGraphs);
    m_lbl->setObjectName(QStringLiteral("lbl"));
    m_lbl->setTextFormat(Qt::PlainText);
    m_lbl->setWordWrap(true);
    m_lbl->setAlignment(Qt::AlignCenter);
    panel->addWidget(m_lbl);
    m_cmdCreate = newButton(QStringLiteral("cmdCreateIndexGraphs"), QStringLiteral("Create Index Graphs"),
                            m_picNoGraphs);
    m_cmdCreateAll = newButton(QStringLiteral("cmdCreateIndexGraphs_Auto_All"),
                               QStringLiteral("Auto-Create all individual Index Graphs"), m_picNoGraphs);
    m_cmdCreateOne = newButton(QStringLiteral("cmdCreateIndexGraphs_Auto_OneWithAll"),
                               QStringLiteral("Auto-Create a Single Graph with all Index Values"), m_picNoGraphs);
    panel->addWidget(m_cmdCreate);
    panel->addWidget(m_cmdCreateAll);
    panel->addWidget(m_cmdCreateOne);
    // A provisional width; the final width is worked out at the end of the constructor, once the
    // translated captions are known.
    m_picNoGraphs->setFixedWidth(360);
    m_picNoGraphs->adjustSize();
    m_picNoGraphs->hide();
    // The three buttons pass (automatic, singleGraph) as (false, false), (true, false) and (true,
    // true).
    connect(m_cmdCreate, &QPushButton::clicked, this, [this] { CreateIndexGraphs(false, false); });
    connect(m_cmdCreateAll, &QPushButton::clicked, this, [this] { CreateIndexGraphs(true, false); });
    connect(m_cmdCreateOne, &QPushButton::clicked, this, [this] { CreateIndexGraphs(true, true); });

    // The options menu.
    m_mnuOptions = new QMenu(this);
    m_mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    m_mnuCreateIndexGraphs = m_mnuOptions->addAction(QStringLiteral("Create Index Graphs"));
    m_mnuCreateIndexGraphs->setObjectName(QStringLiteral("mnuCreateIndexGraphs"));
    m_mnuDeleteIndexGraphs = new QMenu(QStringLiteral("Delete Index Graphs"), m_mnuOptions);
    m_mnuDeleteIndexGraphs->setObjectName(QStringLiteral("mnuDeleteIndexGraphs"));
    m_mnuOptions->addMenu(m_mnuDeleteIndexGraphs)->setObjectName(QStringLiteral("mnuDeleteIndexGraphs"));
    // Element 0 of the delete items is made at design time; further items are inserted before the
    // separator added next, which DeleteMenuArray uses as its anchor.
    QAction* first = m_mnuDeleteIndexGraphs->addAction(QStringLiteral("[INDEX GRAPH]"));
    first->setObjectName(QStringLiteral("mnuDeleteIndexGraph_0"));
    m_mnuDeleteIndexGraph.append(first);
    m_mnuSepDelete = m_mnuDeleteIndexGraphs->addSeparator();
    m_mnuSepDelete->setObjectName(QStringLiteral("mnuSepDelete"));
    m_mnuDeleteIndexGraph_ALL = m_mnuDeleteIndexGraphs->addAction(QStringLiteral("Delete All Index Graphs"));
    m_mnuDeleteIndexGraph_ALL->setObjectName(QStringLiteral("mnuDeleteIndexGraph_ALL"));
    m_mnuOptions->addSeparator()->setObjectName(QStringLiteral("mnuSep"));
    m_mnuDisplayOptions = new QMenu(QStringLiteral("Display Options"), m_mnuOptions);
    m_mnuDisplayOptions->setObjectName(QStringLiteral("mnuDisplayOptions"));
    m_mnuOptions->addMenu(m_mnuDisplayOptions)->setObjectName(QStringLiteral("mnuDisplayOptions"));
    // Sixteen entries; the empty strings at positions 3 and 7 become separators, and m_mnuOption
    // keeps the same positions, which ShowOptionsMenu relies on when it hides items from 7 onwards
    // and tags the first 7.
    const QStringList optionCaptions = {
        QStringLiteral("1 Row"),      QStringLiteral("2 Rows"),     QStringLiteral("3 Rows"),
        QString(),                    QStringLiteral("1 Columns"),  QStringLiteral("2 Columns"),
        QStringLiteral("3 Columns"),  QString(),                    QStringLiteral("100 Pixels"),
        QStringLiteral("200 Pixels"), QStringLiteral("300 Pixels"), QStringLiteral("400 Pixels"),
        QStringLiteral("500 Pixels"), QStringLiteral("600 Pixels"), QStringLiteral("700 Pixels"),
        QStringLiteral("800 Pixels")};
    for (qint32 i = 0; i < optionCaptions.size(); ++i) {
        QAction* item = optionCaptions.at(i).isEmpty() ? m_mnuDisplayOptions->addSeparator()
                                                       : m_mnuDisplayOptions->addAction(optionCaptions.at(i));
        item->setObjectName(QStringLiteral("mnuOption_%1").arg(i));
        // Only real items can show a check mark; separators stay uncheckable.
        item->setCheckable(!item->isSeparator());
        m_mnuOption.append(item);
    }

    // The thumbnail menu.
    m_mnuZoomedPopup = new QMenu(this);
    m_mnuZoomedPopup->setObjectName(QStringLiteral("mnuZoomedPopup"));
    m_mnuZoomed_ManageGraph = m_mnuZoomedPopup->addAction(QStringLiteral("Manage Index Graph"));
    m_mnuZoomed_ManageGraph->setObjectName(QStringLiteral("mnuZoomed_ManageGraph"));
    m_mnuZoomed_Delete = m_mnuZoomedPopup->addAction(QStringLiteral("Delete Index Graph"));
    m_mnuZoomed_Delete->setObjectName(QStringLiteral("mnuZoomed_Delete"));
    m_mnuZoomedPopup->addSeparator()->setObjectName(QStringLiteral("mnuSepPrint"));
    m_mnuPrintIndexGraph = m_mnuZoomedPopup->addAction(QStringLiteral("Print Index Graph"));
    m_mnuPrintIndexGraph->setObjectName(QStringLiteral("mnuPrintIndexGraph"));

    // Every caption with a text id speaks the user's language; the Menu button
    // and the panel take the size their captions need.
    ApplyCaptions();
    m_cmdMenu->adjustSize();
    // The panel width is the larger of 360 and the widest create button's size hint plus the
    // layout margins and both frame edges; for example, a hint of 380 with margins of 9 and a
    // frame of 1 gives 380 + 18 + 2 = 400.
    const QMargins margins = m_picNoGraphs->layout()->contentsMargins();
    int panelWidth = 360;
    for (QPushButton* button : {m_cmdCreate, m_cmdCreateAll, m_cmdCreateOne})
        panelWidth = std::max(panelWidth, button->sizeHint().width() + margins.left() + margins.right()
                                              + 2 * m_picNoGraphs->frameWidth());
    m_picNoGraphs->setFixedWidth(panelWidth);
    m_picNoGraphs->adjustSize();
}

ctrlIndexGraphs::~ctrlIndexGraphs() = default;

// Resolves the weak pointer on every call, so this returns null once the list is gone or the
// session has been cleared; every method checks it before doing anything.
clsIndexList* ctrlIndexGraphs::IndexList() const
{
    const std::shared_ptr<IDataGroupIndexList> list = m_IndexList.lock();
    return list ? list->AsIndexList() : nullptr;
}

void ctrlIndexGraphs::Init(const std::shared_ptr<IDataGroupIndexList>& indexList,
                           const std::shared_ptr<clsDataGroupObject>& dataGroupObject)
{
    // Both are stored weakly; the widget never keeps the list or the group object alive.
    m_IndexList = indexList;
    m_DataGroupObject = dataGroupObject;
    if (clsIndexList* list = IndexList())
        list->CtrlCanvas(&m_ZoomCanvas->Canvas());
    m_CurrentThumbnail = -1;
    if (clsIndexList* list = IndexList()) {
        ArrangeControls(list->CurrentMode());
        DrawIndexList(0);
    }
}

void ctrlIndexGraphs::Master_ClearSession()
{
    // After these resets IndexList() returns null, so resizes, timer callbacks and menu handlers
    // do nothing until Init is called again.
    m_IndexList.reset();
    m_DataGroupObject.reset();
    m_CurrentThumbnail = -1;
    m_Thumbs->Clear();
    // The canvases let go of the graphs they showed.
    std::shared_ptr<clsGraph> none;
    for (ctrlGCanvasWidget* canvas : m_ThumbCanvases) {
        canvas->Canvas().LinkDataGroupObject(nullptr, none);
        canvas->Canvas().ClearPicture();
    }
    m_ZoomCanvas->Canvas().Master_ClearSession();
    m_ZoomCanvas->Canvas().ClearPicture();
    // Trims the thumbnail canvases back to the single canvas 0 that is always kept.
    EnsureThumbCanvases(0);
}

void ctrlIndexGraphs::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!IndexList())
        return;
    // Geometry is fixed at once so the controls follow the new size; the costly redraw waits for
    // the timer.
    if (clsIndexList* list = IndexList())
        ArrangeControls(list->CurrentMode());
    m_ResizeTimer->start();
}

void ctrlIndexGraphs::CatchUpAfterLayout()
{
    clsIndexList* list = IndexList();
    if (!list)
        return;
    const std::shared_ptr<clsDataGroupObject> object = m_DataGroupObject.lock();
    if (list->CurrentMode() == 0) {
        // The cell size compared here is the one DrawIndexList or an earlier catch-up recorded in
        // m_DrawnCellSize.
        const QSize cell(m_Thumbs->Layout().CellWidth, m_Thumbs->Layout().CellHeight);
        // Moved thumbnails show their page images as they are; only a new cell
        // size draws each graph again, once, without rebuilding its points.
        if (cell == m_DrawnCellSize)
            return;
        m_DrawnCellSize = cell;
        // Takes the smaller count so a graph with no canvas, or a canvas with no graph, is
        // skipped.
        const qint32 n = qMin(list->IndexGraphCount(), ThumbCanvasCount());
        for (qint32 i = 0; i < n; ++i) {
            if (const std::shared_ptr<clsGraph> graph = list->IndexGraph(i))
                DrawGraphOn(m_ThumbCanvases.at(i)->Canvas(), *graph, 0, false);
        }
    } else if (const std::shared_ptr<clsGraph> graph = list->CurrentZoomedGraph()) {
        DrawGraphOn(m_ZoomCanvas->Canvas(), *graph, 0, false);
    }
}

ctrlGCanvasWidget* ctrlIndexGraphs::NewThumbCanvas(qint32 index)
{
    auto* canvas = new ctrlGCanvasWidget(m_Thumbs);
    canvas->setObjectName(QStringLiteral("ctrlGThumbCanvas_%1").arg(index));
    // Thumbnails take no mouse interaction of their own; the signals below still report enter,
    // down and double-click.
    canvas->Canvas().MouseDisabled(true);
    m_ThumbCanvases.append(canvas);
    ctrlGCanvas* core = &canvas->Canvas();
    connect(core, &ctrlGCanvas::MouseEnter, this, [this, canvas] {
        // The index is looked up when the signal fires, not captured, because canvases are removed
        // from the end; a canvas no longer in the list gets -1 and is ignored.
        const qint32 i = static_cast<qint32>(m_ThumbCanvases.indexOf(canvas));
        if (i < 0)
            return;
        m_CurrentThumbnail = i;
        // Places the Max button at the top-right corner of the hovered canvas, on top of its
        // siblings.
        m_cmdMax->move(canvas->x() + canvas->width() - m_cmdMax->width(), canvas->y());
        m_cmdMax->show();
        m_cmdMax->raise();
    });
    connect(core, &ctrlGCanvas::MouseDown, this, [this, canvas](qint16 button, qint16, float, float) {
        clsIndexList* list = IndexList();
        const qint32 i = static_cast<qint32>(m_ThumbCanvases.indexOf(canvas));
        // Only button 2, only in thumbnail mode and only for a canvas still in the list opens the
        // thumbnail menu.
        if (list && i >= 0 && list->CurrentMode() == 0 && button == 2)
            ShowThumbMenu(i);
    });
    connect(core, &ctrlGCanvas::MouseDblClick, this, [this, canvas] {
        const qint32 i = static_cast<qint32>(m_ThumbCanvases.indexOf(canvas));
        if (i >= 0)
            ZoomGraph(i);
    });
    return canvas;
}

void ctrlIndexGraphs::EnsureThumbCanvases(qint32 count)
{
    // Needs the list to be non-empty, which the constructor guarantees by creating canvas 0.
    m_ThumbCanvases.first()->Canvas().MouseDisabled(true);
    while (ThumbCanvasCount() < count) {
        ctrlGCanvasWidget* canvas = NewThumbCanvas(ThumbCanvasCount());
        canvas->show();
    }
    // Shrinks to max(1, count): with count 0 canvas 0 is kept; with 5 canvases and count 3 the
    // last two are deleted.
    while (ThumbCanvasCount() > qMax(1, count))
        delete m_ThumbCanvases.takeLast();
    m_ThumbCanvases.first()->show();
}

void ctrlIndexGraphs::ArrangeControls(qint32 mode)
{
    clsIndexList* list = IndexList();
    if (!list)
        return;
    // With no graphs, only the create panel is shown: centred horizontally and a third of the way
    // down; for example, at width 800 and panel width 360 it stands at x = 220.
    if (list->IndexGraphCount() == 0) {
        m_ZoomCanvas->hide();
        m_Thumbs->hide();
        m_cmdMin->hide();
        m_cmdMax->hide();
        m_picNoGraphs->move((width() - m_picNoGraphs->width()) / 2, (height() - m_picNoGraphs->height()) / 3);
        m_picNoGraphs->show();
        m_picNoGraphs->raise();
        return;
    }
    m_picNoGraphs->hide();
    if (mode == 0) {
        m_cmdMenu->show();
        m_ZoomCanvas->hide();
        // The zoomed picture is wiped when leaving zoomed mode, so it cannot show stale content
        // next time.
        m_ZoomCanvas->Canvas().ClearPicture();
        // The Menu button stands above the grid, so it covers no thumbnail.
        const int below = m_cmdMenu->height();
        m_Thumbs->setGeometry(0, below, width(), std::max(0, height() - below));
        m_Thumbs->show();
        m_cmdMin->hide();
        m_cmdMax->hide();
        m_cmdMenu->raise();
    } else {
        m_cmdMenu->hide();
        m_Thumbs->hide();
        // The Min button stands above the zoomed graph, so it covers none of
        // its titles or tick labels.
        const int below = m_cmdMin->height();
        m_ZoomCanvas->setGeometry(0, below, width(), std::max(0, height() - below));
        m_ZoomCanvas->show();
        m_cmdMin->move(0, 0);
        m_cmdMin->show();
        m_cmdMin->raise();
        m_cmdMax->hide();
    }
}

void ctrlIndexGraphs::DrawGraphOn(ctrlGCanvas& canvas, clsGraph& graph, qint32 destination, bool forceNewPoints)
{
    clsAreaSg page;
    page.Left(0.0f);
    page.Top(0.0f);
    page.Width(Services().PaperWidthMM());
    page.Height(Services().PaperHeightMM());
    clsAreaSg drawArea;
    DrawingContext* dc = nullptr;
    QString documentName;
    qint32 imageWidth = 0;
    // If the canvas cannot start, or gives no drawing context, nothing is drawn and EndPrint is
    // not called.
    if (!canvas.StartPrint(destination, drawArea, page, dc, documentName, imageWidth) || !dc)
        return;
    const float scale = page.Width() > 0.0f ? drawArea.Width() / page.Width() : 1.0f;
    canvas.GDISetWorldTransforms(0.0f, 0.0f, scale);
    // The graph is laid out in page units; the world transform set just above maps them onto the
    // canvas.
    graph.SetGraphLocation(0.0f, 0.0f, page.Width(), page.Height());
    graph.DrawGraph(*dc, scale, forceNewPoints);
    canvas.EndPrint(destination);
}

void ctrlIndexGraphs::DrawIndexList(qint32 destination)
{
    clsIndexList* list = IndexList();
    if (!list)
        return;
    const std::shared_ptr<clsDataGroupObject> object = m_DataGroupObject.lock();
    // What this pass shows is worked out, once, when the list gives it out
    // below, where what it reads moved since it last was (the group compares
    // what its index graphs read; graphs made or managed since are marked
    // then); a redraw with nothing moved draws the graphs as they are.
    // Graphs not on show (the others while one is zoomed) wait until read.
    // The main graph takes in its pending changes first, so that what the
    // group compares is what the graphs will read.
    if (clsGraph* main = list->MainGraph())
        main->ApplyPendingChanges();
    if (clsDataGroup* group = object ? object->OwnerGroup() : nullptr)
        group->UpdateIndexGraphs();
    if (list->CurrentMode() == 0) {
        // Thumbnail mode rebuilds the grid's contents from scratch: clears the collection, sizes
        // the canvases to the graph count, links each canvas to its graph, then registers it with
        // ctrlThumbs before the layout is worked out.
        m_Thumbs->Clear();
        const qint32 n = list->IndexGraphCount();
        EnsureThumbCanvases(n);
        if (n == 0) {
            // Canvas 0 stays without a graph: a deleted graph is let go.
            std::shared_ptr<clsGraph> none;
            m_ThumbCanvases.first()->Canvas().LinkDataGroupObject(nullptr, none);
            m_ThumbCanvases.first()->Canvas().ClearPicture();
        }
        for (qint32 i = 0; i < n; ++i) {
            ctrlGCanvas& canvas = m_ThumbCanvases.at(i)->Canvas();
            canvas.ClearPicture();
            std::shared_ptr<clsGraph> graph = list->IndexGraph(i);
            canvas.LinkDataGroupObject(object, graph);
            m_Thumbs->ObjectCollection().append(m_ThumbCanvases.at(i));
            // Thumbnails hide their info label and stay mouse-disabled; newly created canvases get
            // the same settings here.
            canvas.HideLblInfo(true);
            canvas.MouseDisabled(true);
        }
        // The cell size from this layout is recorded so that a later catch-up only redraws when it
        // actually changes.
        m_Thumbs->UpdateLayout(list->DisplayOption());
        m_DrawnCellSize = QSize(m_Thumbs->Layout().CellWidth, m_Thumbs->Layout().CellHeight);
        for (qint32 i = 0; i < qMin(list->IndexGraphCount(), ThumbCanvasCount()); ++i) {
            if (const std::shared_ptr<clsGraph> graph = list->IndexGraph(i))
                DrawGraphOn(m_ThumbCanvases.at(i)->Canvas(), *graph, destination, false);
        }
        // The passes above came from this drawing: nothing is left to catch up.
        m_ResizeTimer->stop();
        return;
    }
    // Zoomed mode draws only the zoomed graph; the thumbnail canvases keep their pictures.
    if (const std::shared_ptr<clsGraph> graph = list->CurrentZoomedGraph())
        DrawGraphOn(m_ZoomCanvas->Canvas(), *graph, destination, false);
}

void ctrlIndexGraphs::ZoomGraph(qint32 index)
{
    clsIndexList* list = IndexList();
    if (!list || index < 0 || index >= list->IndexGraphCount())
        return;
    // SetCurrentMode takes its arguments as lvalues, so locals are passed, and the mode is read
    // back from the list afterwards rather than assumed.
    qint32 mode = 1;
    qint32 zoom = index;
    list->SetCurrentMode(mode, zoom);
    ArrangeControls(list->CurrentMode());
    const std::shared_ptr<clsDataGroupObject> object = m_DataGroupObject.lock();
    std::shared_ptr<clsGraph> graph = list->CurrentZoomedGraph();
    if (graph) {
        // The zoomed graph is tied to the zoom canvas and the group object before the canvas links
        // it, then DrawIndexList draws it in zoomed mode.
        graph->GCanvas(&m_ZoomCanvas->Canvas());
        graph->OwnerDataGroupObject(object.get());
    }
    m_ZoomCanvas->Canvas().LinkDataGroupObject(object, graph);
    DrawIndexList(0);
}

void ctrlIndexGraphs::BackToThumbnails()
{
    clsIndexList* list = IndexList();
    if (!list)
        return;
    qint32 mode = 0;
    qint32 index = -1;
    // Mode 0 with index -1 means no graph is zoomed.
    list->SetCurrentMode(mode, index);
    ArrangeControls(list->CurrentMode());
    if (const std::shared_ptr<clsGraph> graph = list->CurrentZoomedGraph())
        graph->GCanvas(nullptr);
    std::shared_ptr<clsGraph> none;
    // The zoom canvas lets go of the graph and the object, so it holds neither while thumbnails
    // are shown.
    m_ZoomCanvas->Canvas().LinkDataGroupObject(nullptr, none);
    DrawIndexList(0);
}

void ctrlIndexGraphs::ShowThumbMenu(qint32 index)
{
    // Manage and Print read m_CurrentThumbnail, so it is set to the clicked thumbnail before the
    // menu opens.
    m_CurrentThumbnail = index;
    QAction* chosen = PopupMenu(*m_mnuZoomedPopup, QCursor::pos());
    if (chosen == m_mnuZoomed_ManageGraph)
        ManageCurrentGraph();
    else if (chosen == m_mnuZoomed_Delete)
        DeleteOneGraph(m_CurrentThumbnail);
    else if (chosen == m_mnuPrintIndexGraph)
        PrintCurrentGraph();
}

void ctrlIndexGraphs::ShowOptionsMenu()
{
    clsIndexList* list = IndexList();
    // Items from index 7 onwards (the second separator and the pixel sizes) are hidden, so only
    // the row and column choices are offered.
    for (qint32 i = 7; i < m_mnuOption.size(); ++i)
        m_mnuOption.at(i)->setVisible(false);
    // Tags 0 to 2 are the row choices and 3 to 5 the column choices; "-" marks the separator at
    // position 3, which is skipped when setting check marks.
    const QStringList tags = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("-"),
                              QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    for (qint32 i = 0; i < tags.size(); ++i)
        m_mnuOption.at(i)->setData(tags.at(i));
    const QString current = QString::number(m_Thumbs->DisplayOption());
    // The choice whose tag equals ctrlThumbs' current display option is checked; all others are
    // unchecked.
    for (qint32 i = 0; i < tags.size(); ++i) {
        if (i != 3)
            m_mnuOption.at(i)->setChecked(tags.at(i) == current);
    }
    if (!list || list->IndexGraphCount() == 0) {
        m_mnuDeleteIndexGraphs->menuAction()->setEnabled(false);
    } else {
        // The list fills the delete submenu through this adapter, loading, unloading, captioning
        // and showing graph items before the separator.
        DeleteMenuArray items(*m_mnuDeleteIndexGraphs, m_mnuDeleteIndexGraph, m_mnuSepDelete);
        list->PopulateMenu(items,
                           QStringLiteral("  ") + GetLangString(2773, QStringLiteral("Delete")) + QStringLiteral(":  ["),
                           QStringLiteral("]"));
        m_mnuDeleteIndexGraphs->menuAction()->setEnabled(true);
    }
    QAction* chosen = PopupMenu(*m_mnuOptions, QCursor::pos());
    if (!chosen)
        return;
    if (chosen == m_mnuCreateIndexGraphs) {
        CreateIndexGraphs(false, false);
    } else if (chosen == m_mnuDeleteIndexGraph_ALL) {
        DeleteAllGraphs();
    } else if (const qint32 item = static_cast<qint32>(m_mnuDeleteIndexGraph.indexOf(chosen)); item >= 0) {
        DeleteOneGraph(item);
    } else if (const qint32 option = static_cast<qint32>(m_mnuOption.indexOf(chosen)); option >= 0) {
        bool isNumber = false;
        // Only items with a numeric tag change the option; the "-" tag does not parse as a number.
        const qint32 value = chosen->data().toString().toInt(&isNumber);
        if (isNumber)
            m_Thumbs->SetNewDisplayOption(value);
    }
}

void ctrlIndexGraphs::OnNewDisplayOption(qint32 option)
{
    clsIndexList* list = IndexList();
    if (!list)
        return;
    // The index list keeps its display option in the session.
    if (list->DisplayOption() != option)
        Services().Session_Dirty(true);
    list->DisplayOption(option);
    if (const std::shared_ptr<clsDataGroupObject> object = m_DataGroupObject.lock())
        object->UpdateScreen();
}

void ctrlIndexGraphs::DeleteOneGraph(qint32 index)
{
    clsIndexList* list = IndexList();
    if (!list || index < 0 || index >= list->IndexGraphCount())
        return;
    // Only Yes deletes; No, Cancel and closing the box all leave the graphs as they are.
    if (MsgBox(GetLangString(2771, QStringLiteral("Are you sure you want to Delete this graph?")),
               vbYesNoCancel | vbQuestion)
        != vbYes)
        return;
    if (list->DeleteGraph(index))
        Services().Session_Dirty(true);
    // Indexes shift after a deletion, so the hovered thumbnail is forgotten before the layout is
    // arranged and redrawn.
    m_CurrentThumbnail = -1;
    ArrangeControls(list->CurrentMode());
    DrawIndexList(0);
}

void ctrlIndexGraphs::DeleteAllGraphs()
{
    clsIndexList* list = IndexList();
    if (!list)
        return;
    if (MsgBox(GetLangString(2772, QStringLiteral("Are you sure you want to delete all Index Graphs?")),
               vbYesNoCancel | vbQuestion)
        != vbYes)
        return;
    // The session is marked dirty only when the list reports that it deleted something; the view
    // is redrawn in any case.
    if (list->DeleteGraph_All())
        Services().Session_Dirty(true);
    m_CurrentThumbnail = -1;
    ArrangeControls(list->CurrentMode());
    DrawIndexList(0);
}

void ctrlIndexGraphs::ManageCurrentGraph()
{
    clsIndexList* list = IndexList();
    // Acts on the thumbnail chosen from the thumbnail menu; with no list or no graph at that index
    // nothing happens.
    const std::shared_ptr<clsGraph> graph = list ? list->IndexGraph(m_CurrentThumbnail) : nullptr;
    if (!graph)
        return;
    // The dialog marks the graph to be worked out again when it writes a
    // change into it (Apply, OK, or at once with automatic apply); Cancel
    // leaves it as it is.
    if (graph->ManageGraph())
        DrawIndexList(0);
}

void ctrlIndexGraphs::PrintCurrentGraph()
{
    clsIndexList* list = IndexList();
    const std::shared_ptr<clsGraph> graph = list ? list->IndexGraph(m_CurrentThumbnail) : nullptr;
    if (!graph)
        return;
    QString printerName;
    // The user may cancel the printer choice, in which case nothing is printed.
    if (!Services().PrinterDoPrint(printerName))
        return;
    ctrlGCanvas& canvas = m_ZoomCanvas->Canvas();
    const qint32 printer = ctrlGCanvas::kTargetPrinter;
    clsAreaSg page;
    page.Left(0.0f);
    page.Top(0.0f);
    page.Width(Services().PaperWidthMM());
    page.Height(Services().PaperHeightMM());
    clsAreaSg drawArea;
    DrawingContext* dc = nullptr;
    QString documentName = GetLangString(2118, QStringLiteral("Sorvala Index Graph"));
    qint32 imageWidth = 0;
    if (!canvas.StartPrint(printer, drawArea, page, dc, documentName, imageWidth) || !dc)
        return;
    // Dividing by 1.04 times the page width and offsetting by 2% leaves a margin; for example, a
    // 1040-wide area and a 200 mm page give a scale of 5, so the graph spans 1000 units starting
    // at 20.8.
    const float scale = drawArea.Width() / (page.Width() * 1.04f);
    canvas.GDISetWorldTransforms(0.02f * drawArea.Width(), 0.02f * drawArea.Height(), scale);
    graph->SetGraphLocation(drawArea.Left(), drawArea.Top(), page.Width(), page.Height());
    // A thumbnail is drawn without its legend; the page is the graph whole,
    // as printed when it is open, so it is drawn on the canvas that prints it.
    ctrlGCanvas* const drawnOn = graph->GCanvas();
    graph->GCanvas(&canvas);
    // Passes true so the graph builds its points again for the printed page.
    graph->DrawGraph(*dc, scale, true);
    graph->GCanvas(drawnOn);
    canvas.EndPrint(printer);
}

void ctrlIndexGraphs::CreateIndexGraphs(bool automatic, bool singleGraph)
{
    clsIndexList* list = IndexList();
    if (!list)
        return;
    // Returns whether graphs were created; the dialog runs modally over the top-level window.
    const bool created = frmManageIndexGraphs::CreateIndexGraphs(*list, automatic, singleGraph, window());
    // New graphs, and any the dialog changed whatever it answers, are worked
    // out when next drawn.
    list->IndexGraphsOutOfDate();
    if (created)
        BackToThumbnails();
}

void ctrlIndexGraphs::ApplyCaptions()
{
    m_cmdMenu->setText(GetLangString(1762, QStringLiteral("Menu")));
    m_lbl->setText(GetLangString(1865, QStringLiteral("There are no Index Graphs created as yet.  Please click on "
                                                      "the button below to create one or more.")));
    m_cmdCreate->setText(GetLangString(1853, QStringLiteral("Create Index Graphs")));
    m_cmdCreateAll->setText(GetLangString(1864, QStringLiteral("Auto-Create all individual Index Graphs")));
    m_cmdCreateOne->setText(GetLangString(1863, QStringLiteral("Auto-Create a Single Graph with all Index Values")));
    m_cmdMin->setText(GetLangString(1866, QStringLiteral("Min")));
    m_cmdMax->setText(GetLangString(1867, QStringLiteral("Max")));
    m_mnuCreateIndexGraphs->setText(GetLangString(1853, QStringLiteral("Create Index Graphs")));
    m_mnuDeleteIndexGraphs->setTitle(GetLangString(1869, QStringLiteral("Delete Index Graphs")));
    m_mnuDeleteIndexGraph_ALL->setText(GetLangString(1871, QStringLiteral("Delete All Index Graphs")));
    m_mnuDisplayOptions->setTitle(GetLangString(1872, QStringLiteral("Display Options")));
    // The option items take consecutive text ids, skipping separators: the 14 captions use 1764 to
    // 1777 in menu order, and each falls back to its current caption.
    qint32 id = 1764;
    for (QAction* item : m_mnuOption) {
        if (!item->isSeparator())
            item->setText(GetLangString(id++, item->text()));
    }
    m_mnuZoomed_ManageGraph->setText(GetLangString(1874, QStringLiteral("Manage Index Graph")));
    m_mnuZoomed_Delete->setText(GetLangString(1875, QStringLiteral("Delete Index Graph")));
    m_mnuPrintIndexGraph->setText(GetLangString(1876, QStringLiteral("Print Index Graph")));
}

} // namespace sorvala
