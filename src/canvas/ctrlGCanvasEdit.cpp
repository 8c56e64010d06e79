// The page canvas's item editors, the in-place edit box of a label and the
// Delete key.
#include "canvas/ctrlGCanvas.h"

#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/ICanvasView.h"
#include "drawing/clsAreaSg.h"
#include "drawing/IPageObject.h"
#include "graph/IGraphDataGroup.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphLine.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>

namespace sorvala {

namespace {

// The edit box shows its text at this size, and the picture measures at it.
constexpr float kEditFontSize = 10.0f;
// Pads around the measured text of the edit box, in logical pixels.
constexpr qint32 kEditPadX = 16;
constexpr qint32 kEditPadY = 14;
constexpr qint32 kKeyEscape = 27;
constexpr qint32 kKeyDelete = 46;

QSizeF MeasureLines(const QFontMetricsF& metrics, const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = t.split(QLatin1Char('\n'));
    qreal width = 0.0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSizeF(width, metrics.lineSpacing() * lines.size());
}

} // namespace

QSizeF ICanvasView::MeasureEditText(const QString& text, float points) const
{
    QFont font;
    font.setPointSizeF(points);
    return MeasureLines(QFontMetricsF(font), text);
}

// --- item editors

void ctrlGCanvas::OpenItemEditor(qint32 ObjectType, qint32 Index1, qint32 Index2, qint32 Index3, bool inPlace)
{
    if (!m_Graph)
        return;
    clsGraph& graph = *m_Graph;
    if (ObjectType == PageObjectType::Label && inPlace) {
        StartLabelEdit(GetHitObject(ObjectType, Index1, Index2, Index3));
        return;
    }
    IGraphDialogs* dialogs = GraphDialogs();
    bool applied = false;
    switch (ObjectType) {
    case PageObjectType::Graph:
    case PageObjectType::GraphPlotArea: EditGraphProperties(); return;
    case PageObjectType::GraphTitle: applied = dialogs && dialogs->EditChartTitle(graph); break;
    case PageObjectType::GraphX1Title:
    case PageObjectType::GraphX1Ticks:
    case PageObjectType::GraphX2Title:
    case PageObjectType::GraphX2Ticks: applied = dialogs && dialogs->EditXAxis(graph); break;
    case PageObjectType::GraphY1Title:
    case PageObjectType::GraphY1Ticks:
    case PageObjectType::GraphY2Title:
    case PageObjectType::GraphY2Ticks: applied = dialogs && dialogs->EditYAxis(graph); break;
    case PageObjectType::GraphLegendsGroup:
        if (clsGraphLegend* legend = graph.GraphLegends())
            applied = dialogs && dialogs->EditLegend(*legend);
        break;
    case PageObjectType::GraphLegendsLabel:
    case PageObjectType::SeriesPointLabel:
    case PageObjectType::Label: {
        const std::shared_ptr<IPageObject> object = GetHitObject(ObjectType, Index1, Index2, Index3);
        if (auto* label = dynamic_cast<clsGraphLabel*>(object.get()))
            applied = dialogs && dialogs->EditLabel(*label);
        break;
    }
    case PageObjectType::Series:
    case PageObjectType::SeriesLineSegment:
    case PageObjectType::SeriesPoint:
    case PageObjectType::SeriesSubPoint: {
        clsSeriesList& list = graph.SeriesList();
        if (Index1 < 0 || Index1 >= list.count())
            break;
        const std::shared_ptr<clsSeries> series = list.Series(Index1);
        std::shared_ptr<clsSeriesPoint> point;
        if (Index2 >= 0) {
            // A point number that no longer names a point opens nothing.
            if (Index2 >= series->PointCount())
                break;
            point = series->Point(Index2);
        }
        applied = dialogs && dialogs->EditSeries(graph, list, *series, point.get());
        break;
    }
    case PageObjectType::Table: {
        const std::shared_ptr<IPageObject> table = GetHitObject(ObjectType, Index1, Index2, Index3);
        if (table) {
            IGraphDataGroup* group = graph.DataGroup();
            applied = dialogs && dialogs->EditTable(graph, group ? group->DataFileList() : nullptr, *table, true);
        }
        break;
    }
    case PageObjectType::Line: {
        const std::shared_ptr<IPageObject> object = GetHitObject(ObjectType, Index1, Index2, Index3);
        if (auto* line = dynamic_cast<clsGraphLine*>(object.get()))
            applied = dialogs && dialogs->EditLine(*line);
        break;
    }
    default: break;
    }
    // The dialog marked the session when it wrote a change: some write back
    // on OK whatever was changed, so what they report is no measure of one.
    if (applied)
        RedrawShownObject();
}

void ctrlGCanvas::EditGraphProperties()
{
    if (!m_Graph)
        return;
    IGraphDialogs* dialogs = GraphDialogs();
    if (dialogs && dialogs->EditGraph(*m_Graph))
        RedrawShownObject();
}

// --- the Delete key

void ctrlGCanvas::HandleKeyDown(qint32 keyCode, qint32 shift)
{
    if (keyCode != kKeyDelete || !m_Graph)
        return;
    if (m_Graph->HandleKeyDown(keyCode, shift))
        ApplyChanges();
}

// --- the in-place edit box

void ctrlGCanvas::StartLabelEdit(const std::shared_ptr<IPageObject>& label)
{
    if (!label || !m_View)
        return;
    ClearFeedback();
    m_EditLabel = label;
    m_EditLabel->EditStart(*this, m_View->EditBox());
    m_EditStartText = m_View->EditBox().Text();
    m_EditMinWidth = 0.0f;
    m_EditMinHeight = 0.0f;
    // The minimums are the very values sized here: the starting size becomes
    // the smallest the box gets for the rest of the edit.
    SizeEditBox(m_EditMinWidth, m_EditMinHeight);
    SetCursorKind(0);
}

void ctrlGCanvas::GetTextDimensions(const QString& tText, float& rWidth, float& rHeight, qint32 tPadXPx,
                                    qint32 tPadYPx) const
{
    const QSizeF px = m_View ? m_View->MeasureEditText(tText, kEditFontSize)
                             : MeasureLines(QFontMetricsF(QFont()), tText);
    const double mmPerPx = 25.4 / Dpi();
    rWidth = static_cast<float>((px.width() + 2.0 * tPadXPx) * mmPerPx);
    rHeight = static_cast<float>((px.height() + 2.0 * tPadYPx) * mmPerPx);
}

void ctrlGCanvas::SizeEditBox(float& width, float& height)
{
    if (!m_View)
        return;
    ICanvasEditBox& box = m_View->EditBox();
    GetTextDimensions(box.Text(), width, height, kEditPadX, kEditPadY);
    const float halfWidth = PictureWidthMM() / 2.0f;
    const float halfHeight = PictureHeightMM() / 2.0f;
    if (width > halfWidth)
        width = halfWidth;
    if (height > halfHeight)
        height = halfHeight;
    if (m_EditMinWidth > 0.0f && width < m_EditMinWidth)
        width = m_EditMinWidth;
    if (m_EditMinHeight > 0.0f && height < m_EditMinHeight)
        height = m_EditMinHeight;
    if (m_EditLabel) {
        if (const std::shared_ptr<clsAreaSg> area = m_EditLabel->AreaPage()) {
            float lw = 0.0f, lh = 0.0f;
            Convert_Page_Screen(area->Width(), area->Height(), lw, lh);
            const float onePixel = static_cast<float>(25.4 / Dpi());
            lw += onePixel;
            lh += onePixel;
            if (width < lw)
                width = lw;
            if (height < lh)
                height = lh;
        }
    }
    box.Place(box.Left(), box.Top(), width, height);
}

void ctrlGCanvas::txtEdit_Change()
{
    if (!m_EditLabel)
        return;
    float width = 0.0f, height = 0.0f;
    SizeEditBox(width, height);
}

void ctrlGCanvas::txtEdit_KeyPress(qint32& keyAscii)
{
    if (keyAscii == kKeyEscape && m_EditLabel) {
        EndEdit(true);
        keyAscii = 0;
    }
}

void ctrlGCanvas::txtEdit_LostFocus()
{
    if (m_EditLabel)
        EndEdit(false);
}

void ctrlGCanvas::txtEdit_MouseMove()
{
    SetCursorKind(0);
}

void ctrlGCanvas::EndEdit(bool cancel)
{
    // The edit ends before the box is hidden: the focus change that hiding
    // causes then finds no edit and does nothing.
    const std::shared_ptr<IPageObject> label = std::move(m_EditLabel);
    m_EditLabel.reset();
    // Only a text that differs from the one the edit began with is a change.
    const bool changed = !cancel && m_View && m_View->EditBox().Text() != m_EditStartText;
    if (m_View)
        label->EditStop(m_View->EditBox(), cancel);
    if (changed)
        ApplyChanges();
    else
        RedrawShownObject();
}

} // namespace sorvala
