/*
 * Wraps one data-group sub-tab's content object and routes drawing, printing, key handling, file
 * removal and session clearing to it according to the object type. SetContent, Graph and RawData
 * keep m_Content and the typed pointers in step: SetContent refills each typed pointer the content
 * casts to, while the two setters clear the other typed pointers. GetObject and Content return the
 * content only while the type lies in 1 to 5, so Init or a load must set the type first. Graph
 * drawing for screen, printer and image runs through DrawGraphOnCanvas, which shares the m_Drawing
 * re-entry flag with DrawReport and sizes each pass on the lazily made page area.
 */
#include "datagroup/clsDataGroupObject.h"

#include "settings/ISessionServices.h"
#include "drawing/clsAreaSg.h"
#include "canvas/ctrlGCanvas.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "platform/modDialogServices.h"
#include "platform/modPendingMessages.h"
#include "model/IDataGroupObjectContent.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/IDataGroupIndexList.h"
#include "datagroup/IDataGroupRawData.h"
#include "datagroup/IDataGroupReport.h"
#include "datagroup/IDataGroupTable.h"
#include "model/IDataGroupViews.h"

#include <algorithm>

namespace sorvala {

clsDataGroupObject::clsDataGroupObject() = default;

clsDataGroupObject::~clsDataGroupObject() { Destroy(); }

void clsDataGroupObject::Master_ClearSession()
{
    m_Owner = nullptr;
    // The wrapped object clears its own session before the wrapper drops its references; moving
    // this after the resets would leave nothing to call.
    if (m_Content)
        m_Content->Master_ClearSession();
    m_Content.reset();
    m_Graph.reset();
    m_RawData.reset();
    m_IndexList.reset();
    m_Table.reset();
    m_Report.reset();
}

void clsDataGroupObject::Destroy()
{
    // Unlike Master_ClearSession, the wrapped object is released without being asked to clear its
    // session, and m_PageArea is kept.
    m_Owner = nullptr;
    m_Content.reset();
    m_Graph.reset();
    m_RawData.reset();
    m_IndexList.reset();
    m_Table.reset();
    m_Report.reset();
}

void clsDataGroupObject::Init(qint32 objectType, clsDataGroup* owner, bool canBeRemoved)
{
    m_ObjectType = objectType;
    m_Owner = owner;
    m_CanBeRemoved = canBeRemoved;
}

IDataGroupObjectContent* clsDataGroupObject::GetObject() const
{
    // A type outside 1 to 5 hides the content even when m_Content is set, for example type 0
    // before Init.
    if (m_ObjectType < TypeGraph || m_ObjectType > TypeIndexList)
        return nullptr;
    return m_Content.get();
}

std::shared_ptr<IDataGroupObjectContent> clsDataGroupObject::Content() const
{
    if (m_ObjectType < TypeGraph || m_ObjectType > TypeIndexList)
        return nullptr;
    return m_Content;
}

void clsDataGroupObject::SetContent(std::shared_ptr<IDataGroupObjectContent> content)
{
    // Every typed pointer is reassigned, so none survives from earlier content; a failed cast
    // leaves null, and content implementing several interfaces fills several pointers.
    m_Graph = std::dynamic_pointer_cast<clsGraph>(content);
    m_RawData = std::dynamic_pointer_cast<IDataGroupRawData>(content);
    m_IndexList = std::dynamic_pointer_cast<IDataGroupIndexList>(content);
    m_Table = std::dynamic_pointer_cast<IDataGroupTable>(content);
    m_Report = std::dynamic_pointer_cast<IDataGroupReport>(content);
    m_Content = std::move(content);
}

void clsDataGroupObject::Graph(std::shared_ptr<clsGraph> value)
{
    // Only m_Graph and m_Content end up pointing at the new graph; m_ObjectType is left as it was
    // and must already be TypeGraph for GetObject to return it.
    m_RawData.reset();
    m_IndexList.reset();
    m_Table.reset();
    m_Report.reset();
    m_Content = value;
    m_Graph = std::move(value);
}

clsIndexList* clsDataGroupObject::IndexListObject() const
{
    return m_IndexList ? m_IndexList->AsIndexList() : nullptr;
}

std::shared_ptr<clsGraph> clsDataGroupObject::IndexListZoomedGraph() const
{
    return m_IndexList ? m_IndexList->CurrentZoomedGraph() : nullptr;
}

void clsDataGroupObject::RawData(std::shared_ptr<IDataGroupRawData> value)
{
    m_Graph.reset();
    m_IndexList.reset();
    m_Table.reset();
    m_Report.reset();
    m_Content = value;
    m_RawData = std::move(value);
}

QString clsDataGroupObject::TabCaption() const
{
    const IDataGroupObjectContent* content = GetObject();
    return content ? content->TabCaption() : QString();
}

void clsDataGroupObject::TabCaption(const QString& value)
{
    // Only a graph takes a new name; for other kinds this does nothing.
    if (m_Graph)
        m_Graph->GraphName(value);
}

std::shared_ptr<clsAreaSg> clsDataGroupObject::PageArea()
{
    // Made once and kept; DrawGraphOnCanvas rewrites its rectangle on every pass.
    if (!m_PageArea)
        m_PageArea = std::make_shared<clsAreaSg>();
    return m_PageArea;
}

bool clsDataGroupObject::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files)
{
    IDataGroupObjectContent* content = GetObject();
    return content ? content->ProcessDataFilesRemoved(files) : false;
}

IGraphDataGroup* clsDataGroupObject::OwnerGraphDataGroup() const
{
    return m_Owner;
}

void clsDataGroupObject::Clear()
{
    if (IDataGroupObjectContent* content = GetObject())
        content->Clear();
}

bool clsDataGroupObject::HandleKeyDown(qint32 keyCode, qint32 shift)
{
    IDataGroupObjectContent* content = GetObject();
    return content ? content->HandleKeyDown(keyCode, shift) : false;
}

// --- showing and printing

bool clsDataGroupObject::UpdateScreen()
{
    // A type outside 1 to 5 matches no branch and answers false.
    if (m_ObjectType == TypeGraph)
        return DrawMainGraph(ctrlGCanvas::kTargetScreen, 0);
    if (m_ObjectType == TypeTable)
        return FillTableGrid();
    if (m_ObjectType == TypeIndexList)
        return ShowIndexList();
    if (m_ObjectType == TypeRawData)
        return ShowRawData();
    if (m_ObjectType == TypeReport)
        return DrawReport(ctrlGCanvas::kTargetScreenNoFeedback);
    return false;
}

bool clsDataGroupObject::PrintOut()
{
    // The index list prints the graph open on its tab: while the thumbnails
    // show, or with no graph at all, the user learns why nothing prints before
    // choosing a printer.
    if (m_ObjectType == TypeIndexList && !(m_IndexList && m_IndexList->OpenedGraph())) {
        // Reached with no opened graph; an existing thumbnail count picks the hint to open one,
        // otherwise the hint that none exists.
        if (m_IndexList && m_IndexList->IndexGraphCount() > 0)
            MsgBox(GetLangString(5880, "One index graph prints at a time. Open the one to print (double-click its "
                                       "thumbnail), then print it."),
                   vbOKOnly | vbInformation);
        else
            MsgBox(GetLangString(5783, "There is no index graph to print. Open one of the index graphs (double-click "
                                       "its thumbnail), then print it."),
                   vbOKOnly | vbInformation);
        return false;
    }
    // The values table and the raw data have no printed form: the user learns
    // why, and what does print, before choosing a printer that would print
    // nothing.
    if (m_ObjectType == TypeTable) {
        MsgBox(GetLangString(6020, "The values table is not printed on its own. To print its values, add a table to "
                                   "the graph (right-click the graph, Add New Object > Table), then print the graph."),
               vbOKOnly | vbInformation);
        return false;
    }
    if (m_ObjectType == TypeRawData) {
        MsgBox(GetLangString(6021, "Raw data are not printed. To print a raw-data graph, save it with Save Graph to "
                                   "Image File in its menu, then print the image."),
               vbOKOnly | vbInformation);
        return false;
    }
    QString printerName;
    // When the printer choice does not go ahead, nothing is drawn.
    if (!Services().PrinterDoPrint(printerName))
        return false;
    if (m_ObjectType == TypeGraph)
        return DrawMainGraph(ctrlGCanvas::kTargetPrinter, 0);
    // Reaching here means an index graph is open, and the list's current zoomed graph is printed.
    if (m_ObjectType == TypeIndexList)
        return DrawIndexListGraph(ctrlGCanvas::kTargetPrinter, 0);
    if (m_ObjectType == TypeReport)
        return DrawReport(ctrlGCanvas::kTargetPrinter);
    return false;
}

bool clsDataGroupObject::DrawReport(qint32 mode)
{
    // The report needs the owner, its report view, that view's canvas and a wrapped report; any
    // missing one ends with false.
    IReportView* view = m_Owner ? m_Owner->CtrlReport() : nullptr;
    ctrlGCanvas* canvas = view ? view->CtrlCanvas() : nullptr;
    if (!canvas || !m_Report)
        return false;
    // A redraw asked for while the report draws is dropped.
    ReentryGuard guard(m_Drawing);
    if (!guard.Entered())
        return false;
    // The view is linked to this object before the pass so it knows which object it shows.
    view->LinkDataGroupObject(shared_from_this());
    return m_Report->Draw(*canvas, mode);
}

bool clsDataGroupObject::CreateHiResImage(qint32& width)
{
    // The clamp runs before the type check, so the caller's width comes back clamped even when the
    // answer is false; a request above kImageWidthMax returns as kImageWidthMax.
    width = std::clamp(width, ctrlGCanvas::kImageWidthMin, ctrlGCanvas::kImageWidthMax);
    // Only a graph draws; the other kinds hold none.
    if (m_ObjectType != TypeGraph || !m_Graph)
        return false;
    return DrawMainGraph(ctrlGCanvas::kTargetImage, width);
}

bool clsDataGroupObject::FillTableGrid()
{
    ITableGridView* view = m_Owner ? m_Owner->CtrlTable() : nullptr;
    if (!view || !m_Table)
        return false;
    // The table follows the group's main graph at every fill: the main graph
    // may have gone or changed since the last one, and the table never keeps
    // a graph its group let go.
    clsGraph* mainGraph = m_Owner->GetMainGraph();
    // Init runs even with a null graph so the table drops a graph its group no longer has before
    // the early return.
    m_Table->Init(mainGraph);
    if (!mainGraph) {
        view->ShowTable(nullptr);
        return false;
    }
    // A new table, or one whose columns were all removed, gets the defaults.
    if (!m_Table->HasColumns())
        m_Table->AddDefaultColumns(*mainGraph);
    // The table reads the graph's series outside the graph's own pass: a
    // graph not drawn since a setting changed still holds what it worked out
    // under the old one.
    mainGraph->ApplyPendingChanges();
    m_Table->CreateTableContent(*mainGraph, m_Owner->DataFileList());
    view->ShowTable(m_Table->AsTable());
    // Answers false even after a fill, in line with UpdateScreen reporting true only for a drawn
    // graph.
    return false;
}

bool clsDataGroupObject::ShowRawData()
{
    IRawDataView* view = m_Owner ? m_Owner->CtrlRawDataCtrl() : nullptr;
    if (view && m_RawData)
        view->AssociateRawData(m_RawData);
    return false;
}

bool clsDataGroupObject::ShowIndexList()
{
    IIndexGraphsView* view = m_Owner ? m_Owner->CtrlIndexGraphsCtrl() : nullptr;
    if (view && m_IndexList)
        view->Init(m_IndexList, shared_from_this());
    return false;
}

bool clsDataGroupObject::DrawIndexListGraph(qint32 mode, qint32 width)
{
    if (!m_IndexList)
        return false;
    const QString documentName = GetLangString(2118, QStringLiteral("Sorvala Index Graph"));
    // The list's current zoomed graph is drawn on the list's own canvas, not the group's main
    // canvas.
    return DrawGraphOnCanvas(mode, m_IndexList->CurrentZoomedGraph(), m_IndexList->CtrlCanvas(), width,
                             documentName);
}

bool clsDataGroupObject::DrawMainGraph(qint32 mode, qint32 width)
{
    ctrlGCanvas* canvas = m_Owner ? m_Owner->CtrlCanvas() : nullptr;
    if (!canvas)
        return false;
    // The first-draw wording shows only once: m_FirstDraw is cleared before the pass, so a failed
    // first pass still counts as done.
    const QString message = m_FirstDraw ? GetLangString(2119, QStringLiteral("Initialising New Data Points"))
                                        : GetLangString(2120, QStringLiteral("Updating Graph"));
    canvas->ShowMsg(message + QStringLiteral("..."));
    m_FirstDraw = false;
    const QString documentName = GetLangString(2121, QStringLiteral("Sorvala Main Graph"));
    const bool drawn = DrawGraphOnCanvas(mode, m_Graph, canvas, width, documentName);
    // The status message is cleared whatever the pass answered.
    canvas->ShowMsg(QString());
    return drawn;
}

bool clsDataGroupObject::DrawGraphOnCanvas(qint32 mode, const std::shared_ptr<clsGraph>& graph, ctrlGCanvas* canvas,
                                           qint32 width, const QString& documentName)
{
    // A nested request (from a redraw asked for while this one draws) is dropped.
    ReentryGuard guard(m_Drawing);
    // The guard comes before the null checks, so a nested call returns false without touching the
    // canvas.
    if (!guard.Entered())
        return false;
    // Printing leaves a 2% margin of the drawing area on each side; screen and image passes use
    // none.
    const float margin = mode == ctrlGCanvas::kTargetPrinter ? 0.02f : 0.0f;
    if (!graph || !canvas)
        return false;
    std::shared_ptr<clsGraph> linked = graph;
    canvas->LinkDataGroupObject(shared_from_this(), linked);
    // The page is reset to the paper size in mm on every pass, so a changed paper setting takes
    // effect at the next draw.
    clsAreaSg& page = *PageArea();
    page.Left(0.0f);
    page.Top(0.0f);
    page.Height(Services().PaperHeightMM());
    page.Width(Services().PaperWidthMM());
    clsAreaSg drawArea;
    DrawingContext* dc = nullptr;
    QString name = documentName;
    qint32 imageWidth = width;
    // StartPrint fills the drawing area and device context and may adjust the name and width; on
    // failure or a null context the pass ends without EndPrint.
    if (!canvas->StartPrint(mode, drawArea, page, dc, name, imageWidth) || !dc)
        return false;
    // The page width plus both margins maps onto the drawing area: a 1000-unit area, 210 mm page
    // and margin 0.02 give 1000 / (1.04 × 210) ≈ 4.58 units per mm, with a 20-unit offset.
    const float scale = drawArea.Width() / ((2.0f * margin + 1.0f) * page.Width());
    canvas->GDISetWorldTransforms(drawArea.Width() * margin, drawArea.Height() * margin, scale);
    // The graph is placed at the drawing area's corner but sized in page millimetres; the world
    // transform scales it to device units.
    graph->SetGraphLocation(drawArea.Left(), drawArea.Top(), page.Width(), page.Height());
    graph->DrawGraph(*dc, scale, false);
    // EndPrint is reached only after a successful StartPrint, pairing each opened pass with one
    // close.
    canvas->EndPrint(mode);
    return true;
}

} // namespace sorvala
