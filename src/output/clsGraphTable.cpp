/*
 * Implements the value table as a page object and a data-group table. The constructor sets default
 * text styles, fills, a border pen and an empty column configuration; the caption and column
 * members pass straight through to that configuration, which is made on first use. Dragging needs
 * the order DragStart, then DragMid for each move, then DragStop: DragStart copies the page area
 * into the drag area and records the grab offset that DragMid applies. XML_Save and XML_Load carry
 * the position, styles, pen and configuration, and a load marks the cells to be built again.
 */
#include "output/clsGraphTable.h"

#include "canvas/ctrlGCanvas.h"
#include "datafile/clsDataFileList.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsGDIPen.h"
#include "drawing/modCanvas.h"
#include "foundation/modXML.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/clsGraphTableColInfo.h"
#include "output/clsGraphTableConfig.h"
#include "platform/modBrintelDebugLogger.h"
#include "settings/ISessionServices.h"

namespace sorvala {

namespace {

constexpr float kTableHandleSize = 0.7f;

// Gives the table its own brush from the session's stock brush at the index, or a default brush
// when the service has none there; gradients are switched on either way.
std::shared_ptr<clsGDIBrush> StockBrushCopy(qint32 index)
{
    std::shared_ptr<clsGDIBrush> brush;
    if (auto stock = Services().StockBrush(index, true))
        brush = stock->Clone();
    else
        brush = std::make_shared<clsGDIBrush>();
    brush->ShowGradients(true);
    return brush;
}

// A new text style whose font takes the alignment: 0 left, 1 centre, 2 right.
std::shared_ptr<clsGraphText> TableText(qint32 alignment)
{
    auto text = std::make_shared<clsGraphText>();
    text->FontGDI()->HAlign(alignment);
    return text;
}

std::shared_ptr<IPageObject> makeGraphTable()
{
    return std::make_shared<clsGraphTable>();
}

std::shared_ptr<IDataGroupTable> makeDataGroupTable()
{
    return std::make_shared<clsGraphTable>();
}

// A graph reading a session makes its tables through this.
const bool gGraphTableMakerRegistered = (SetGraphTableMaker(&makeGraphTable), true);
// A data group makes its "Series Values Table" and reads its tables through this.
const bool gDataGroupTableMakerRegistered = (SetDataGroupTableMaker(&makeDataGroupTable), true);

} // namespace

// The header is centred and filled from stock brush 4, while the first column and the data are
// left-aligned and both start from stock brush 5, each through its own StockBrushCopy call.
clsGraphTable::clsGraphTable()
    : m_FontHeader(TableText(1)),
      m_FontFirstColumn(TableText(0)),
      m_FontData(TableText(0)),
      m_BrushHeader(StockBrushCopy(4)),
      m_BrushFirstColumn(StockBrushCopy(5)),
      m_BrushData(StockBrushCopy(5))
{
    if (auto pen = Services().StockPen(0))
        m_BorderPen = pen->Clone();
    else
        m_BorderPen = std::make_shared<clsGDIPen>();
    m_BorderPen->PenWidth(0.3f);
    // Runs through TableConfig(), so this also creates the configuration object.
    ClearColumns();
}

clsGraphTable::~clsGraphTable() = default;

// Releases every owned object and the graph link; a later TableConfig(), AreaPage() or
// AreaPageDrag() call makes fresh empty ones.
void clsGraphTable::Master_ClearSession()
{
    m_AreaPage.reset();
    m_AreaPageDrag.reset();
    m_DragOutline.reset();
    m_Cells.clear();
    m_CellLabels.clear();
    m_CellRows = 0;
    m_CellCols = 0;
    m_FontHeader.reset();
    m_FontFirstColumn.reset();
    m_FontData.reset();
    m_BrushHeader.reset();
    m_BrushFirstColumn.reset();
    m_BrushData.reset();
    m_BorderPen.reset();
    m_Graph = nullptr;
    // The configuration may be shared through TableConfig(), so its own session is cleared before
    // this table lets go of it.
    if (m_TableConfig)
        m_TableConfig->Master_ClearSession();
    m_TableConfig.reset();
}

std::shared_ptr<clsGraphTableConfig> clsGraphTable::TableConfig() const
{
    // Made lazily, which is why the member is mutable: every pass-through member below works even
    // on a table whose configuration was never set or was cleared.
    if (!m_TableConfig)
        m_TableConfig = std::make_shared<clsGraphTableConfig>();
    return m_TableConfig;
}

void clsGraphTable::TableConfig(std::shared_ptr<clsGraphTableConfig> value)
{
    m_TableConfig = std::move(value);
}

QString clsGraphTable::TabCaption() const
{
    return TableConfig()->TabCaption();
}

void clsGraphTable::TabCaption(const QString& value)
{
    TableConfig()->TabCaption(value);
}

void clsGraphTable::ClearColumns()
{
    TableConfig()->ClearColumns();
}

bool clsGraphTable::AddColumn(qint32 type, qint32 id, const QString& nameText, const QString& units,
                              const QString& header, const QString& shortHeader, bool widthAuto, float widthMM)
{
    return TableConfig()->AddColumn(type, id, nameText, units, header, shortHeader, widthAuto, widthMM, 0, -1,
                                    QString());
}

qint32 clsGraphTable::ColumnInfoCount() const
{
    return TableConfig()->ColumnInfoCount();
}

std::shared_ptr<clsGraphTableColInfo> clsGraphTable::Column(qint32 i) const
{
    return TableConfig()->Column(i);
}

bool clsGraphTable::ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files)
{
    Q_UNUSED(files)
    return true;
}

// The files argument is only passed on: the rebuild reads whatever the graph and list hold now.
bool clsGraphTable::ProcessDataFilesRemoved_Table(clsGraph& graph, const std::shared_ptr<clsDataFileList>& dataFiles)
{
    CreateTableContent(graph, dataFiles);
    return true;
}

bool clsGraphTable::HandleKeyDown(qint32 keyCode, qint32 shift)
{
    Q_UNUSED(keyCode) Q_UNUSED(shift)
    return false;
}

void clsGraphTable::DebugPrint() const
{
    for (qint32 r = 0; r < m_CellRows; ++r) {
        for (qint32 c = 0; c < m_CellCols; ++c) {
            // A label already handed out may have been changed: it is what the cell shows.
            const std::shared_ptr<clsGraphLabel> cell = Cell(r, c);
            // A cell without a label or text logs an empty string rather than being skipped, so
            // the log keeps one line per position.
            const QString text = cell && cell->Text() ? cell->Text()->TextValue() : QString();
            DebugLog(QStringLiteral("clsGraphTable.DebugPrint: (") + QString::number(r) + QStringLiteral(", ")
                     + QString::number(c) + QStringLiteral(") ") + text);
        }
    }
}

// --- page object

std::shared_ptr<clsAreaSg> clsGraphTable::AreaPage() const
{
    // Lazily made like the configuration, so callers never see a null area.
    if (!m_AreaPage)
        m_AreaPage = std::make_shared<clsAreaSg>();
    return m_AreaPage;
}

std::shared_ptr<clsAreaSg> clsGraphTable::AreaPageDrag() const
{
    if (!m_AreaPageDrag)
        m_AreaPageDrag = std::make_shared<clsAreaSg>();
    return m_AreaPageDrag;
}

bool clsGraphTable::MouseScroll(qint32& notches, QString& text)
{
    Q_UNUSED(text)
    for (const auto& style : {m_FontHeader, m_FontFirstColumn, m_FontData}) {
        if (style && style->FontGDI())
            style->FontGDI()->FontSize(style->FontGDI()->FontSize() + static_cast<float>(notches));
    }
    return true;
}

void clsGraphTable::Draw_Selected(ctrlGCanvas& canvas)
{
    clsAreaSg s;
    s.SetScreenFromPage(*AreaPage(), canvas);
    // The table can always be dragged, so the handles are drawn filled.
    const bool filled = CanBeDragged() || CanBeResized();
    // Eight handles: the four corners, then the midpoints of the top, bottom, left and right
    // edges.
    canvas.DrawHandle(s.Left(), s.Top(), filled, kTableHandleSize);
    canvas.DrawHandle(s.Left(), s.Bottom(), filled, kTableHandleSize);
    canvas.DrawHandle(s.Right(), s.Top(), filled, kTableHandleSize);
    canvas.DrawHandle(s.Right(), s.Bottom(), filled, kTableHandleSize);
    canvas.DrawHandle(s.MiddleX(), s.Top(), filled, kTableHandleSize);
    canvas.DrawHandle(s.MiddleX(), s.Bottom(), filled, kTableHandleSize);
    canvas.DrawHandle(s.Left(), s.MiddleY(), filled, kTableHandleSize);
    canvas.DrawHandle(s.Right(), s.MiddleY(), filled, kTableHandleSize);
}

bool clsGraphTable::HitVector(ctrlGCanvas& canvas, qint32& objectType, qint32& index1, qint32& index2,
                              qint32& index3, qint32& handle)
{
    Q_UNUSED(index1) Q_UNUSED(index2) Q_UNUSED(index3) Q_UNUSED(handle)
    if (!AreaContainsPoint(*AreaPage(), canvas.LastMouseXPage(), canvas.LastMouseYPage()))
        return false;
    objectType = PageObjectType::Table;
    return true;
}

void clsGraphTable::DragStart(float& xPage, float& yPage, float& xGraph, float& yGraph, qint32& handle)
{
    Q_UNUSED(xGraph) Q_UNUSED(yGraph) Q_UNUSED(handle)
    const clsAreaSg& area = *AreaPage();
    AreaPageDrag()->SetValues(area.Left(), area.Top(), area.Width(), area.Height());
    // Keeps the grab point under the mouse: pressing at x 50 on a table whose Left is 40 gives an
    // offset of 10, so a move to x 70 puts the drag area's Left at 60.
    m_DragOffsetX = xPage - area.Left();
    m_DragOffsetY = yPage - area.Top();
    // Mode 1 tells DragMove to follow the mouse and Draw_Dragged to outline the drag area rather
    // than the page area.
    m_DragMode = 1;
}

void clsGraphTable::DragMid(float& xPage, float& yPage, float& xGraph, float& yGraph)
{
    Q_UNUSED(xGraph) Q_UNUSED(yGraph)
    DragMove(xPage, yPage, false);
}

void clsGraphTable::DragStop(float& xPage, float& yPage, float& xGraph, float& yGraph)
{
    Q_UNUSED(xGraph) Q_UNUSED(yGraph)
    DragMove(xPage, yPage, true);
}

void clsGraphTable::DragMove(float x, float y, bool final)
{
    // The final call ignores x and y: the page area takes the drag area as the last DragMid left
    // it.
    if (final) {
        AreaPageDrag()->CloneTo(*AreaPage());
        // Dropping the outline means the next Draw_Dragged has no stale outline to erase.
        m_DragOutline.reset();
        m_DragMode = 0;
        return;
    }
    if (m_DragMode == 1) {
        AreaPageDrag()->Left(x - m_DragOffsetX);
        AreaPageDrag()->Top(y - m_DragOffsetY);
    }
}

void clsGraphTable::Draw_Dragged(ctrlGCanvas& canvas)
{
    clsAreaSg s;
    // Outside a drag (mode 0) the outline shows the table where it stands.
    s.SetScreenFromPage(m_DragMode == 0 ? *AreaPage() : *AreaPageDrag(), canvas);
    // Outlines toggle: drawing the last one again takes it away.
    if (m_DragOutline)
        canvas.DrawArea(*m_DragOutline, 1, false, false);
    canvas.DrawArea(s, 1, false, false);
    // Remembered in screen units so the next call can draw exactly the same rectangle again to
    // erase it.
    m_DragOutline = std::make_unique<clsAreaSg>(s);
}

// --- the session element

pugi::xml_node clsGraphTable::XML_Save(pugi::xml_node parent, const QString& name) const
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("GraphTable"));
    // Only the position is saved; width and height come from the layout of the cells.
    XmlAddElement(element, QStringLiteral("AreaPage.Left"), AreaPage()->Left());
    XmlAddElement(element, QStringLiteral("AreaPage.Top"), AreaPage()->Top());
    // The pairs hold references to the members, so the loops neither copy nor change the pointers;
    // a null style is simply left out of the element.
    const std::pair<const char*, const std::shared_ptr<clsGraphText>&> texts[] = {
        {"FontHeader", m_FontHeader}, {"FontFirstColumn", m_FontFirstColumn}, {"FontData", m_FontData}};
    for (const auto& [textName, text] : texts)
        if (text)
            text->XML_Save(element, QString::fromLatin1(textName));
    const std::pair<const char*, const std::shared_ptr<clsGDIBrush>&> brushes[] = {
        {"BrushHeader", m_BrushHeader}, {"BrushFirstColumn", m_BrushFirstColumn}, {"BrushData", m_BrushData}};
    for (const auto& [brushName, brush] : brushes)
        if (brush)
            brush->XML_Save(element, QString::fromLatin1(brushName));
    if (m_BorderPen)
        m_BorderPen->XML_Save(element, QStringLiteral("BorderPen"));
    TableConfig()->XML_Save(element, QStringLiteral("TableConfig"));
    return element;
}

bool clsGraphTable::XML_Load(pugi::xml_node node, const QString& name, QString& errorText)
{
    Q_UNUSED(name)
    bool all = true;
    float left = 0.0f;
    float top = 0.0f;
    // The read comes before && all so that every child is still read after an earlier one is
    // missing; a missing position reads as 0.
    all = XmlGetChildValue(node, QStringLiteral("AreaPage.Left"), left) && all;
    all = XmlGetChildValue(node, QStringLiteral("AreaPage.Top"), top) && all;
    AreaPage()->Left(left);
    AreaPage()->Top(top);

    const std::pair<const char*, std::shared_ptr<clsGraphText>*> texts[] = {
        {"FontHeader", &m_FontHeader}, {"FontFirstColumn", &m_FontFirstColumn}, {"FontData", &m_FontData}};
    for (const auto& [textName, text] : texts) {
        // A style or brush that is null is created first, so the load always has an object to
        // fill.
        if (!*text)
            *text = std::make_shared<clsGraphText>();
        all = XmlLoadTypedObject(node, **text, QString::fromLatin1(textName), QStringLiteral("GraphText"), errorText)
              && all;
    }
    const std::pair<const char*, std::shared_ptr<clsGDIBrush>*> brushes[] = {
        {"BrushHeader", &m_BrushHeader}, {"BrushFirstColumn", &m_BrushFirstColumn}, {"BrushData", &m_BrushData}};
    for (const auto& [brushName, brush] : brushes) {
        if (!*brush)
            *brush = std::make_shared<clsGDIBrush>();
        all = XmlLoadGDIBrush(node, **brush, QString::fromLatin1(brushName), errorText) && all;
    }
    if (!m_BorderPen)
        m_BorderPen = std::make_shared<clsGDIPen>();
    all = XmlLoadGDIPen(node, *m_BorderPen, QStringLiteral("BorderPen"), errorText) && all;

    pugi::xml_node configNode;
    // A found configuration replaces the current one with a freshly loaded object; without one the
    // current configuration stays and the load reports false.
    if (XmlFindChild(node, QStringLiteral("TableConfig"), configNode, false)) {
        auto config = std::make_shared<clsGraphTableConfig>();
        config->XML_Load(configNode, QStringLiteral("TableConfig"), errorText);
        m_TableConfig = config;
    } else {
        all = false;
    }
    // Cells are not saved: whatever reads them first builds them.
    m_RequireGraphUpdate = true;
    return all;
}

} // namespace sorvala
