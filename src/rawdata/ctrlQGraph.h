#pragma once
#include <QSize>
#include "drawing/DrawingContext.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIFont.h"
#include "drawing/clsQAreaPx.h"
#include "rawdata/clsStreamPlotIndex.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace sorvala {

class clsDataStream;
class IQGraphView;

// One title of the plot: shown or not, its place (set by the layout), its text and font.
struct QGraphTitle {
    bool Visible = true;
    clsQAreaPx Area;
    QString Text;
    clsGDIFont Font;
};

// One axis of the plot: its data limits, padded range, ticks, label sizes and
// the area of its tick marks and labels.
struct QGraphAxis {
    bool Visible = false;
    float DataMin = 0.0f;
    float DataMax = 0.0f;
    float DataSpan = 0.0f;
    float PadFraction = 0.02f;
    float Min = 0.0f;
    float Max = 0.0f;
    float Span = 0.0f;
    float TickLength = 5.0f;
    float LabelGap = 2.0f;
    float FirstTick = 0.0f;
    float TickStep = 0.0f;
    float MaxLabelWidth = 0.0f;
    float MaxLabelHeight = 0.0f;
    qint16 Decimals = 0;
    QString NumberFormat;
    clsQAreaPx Area;
    clsGDIFont Font;
};

// The small XY plot of the raw-data graphs (main plot and overview inset): axes,
// titles, layout, value/pixel conversions, the frame and the data primitives,
// drawn on two image layers (the persistent picture and the drawn layer above
// it), and the mouse machine with its zoom stages, pan, highlight move and
// height-range edges. Pixels are logical pixels of the view; the layers are kept
// at the view's device-pixel ratio. Mouse input comes in as calls with button
// and shift bit sets (1 left, 2 right, 4 middle; 1 Shift, 2 Ctrl, 4 Alt).
class ctrlQGraph : public QObject {
    Q_OBJECT
public:
    // Seconds on a steady clock.
    using Clock = std::function<double()>;

    explicit ctrlQGraph(IQGraphView* view = nullptr, QObject* parent = nullptr);
    ~ctrlQGraph() override;

    void SetView(IQGraphView* view) { m_View = view; }
    // The measurer the layout and drawing use (the font layout when none is given).
    void SetTextMeasurer(const ITextMeasurer* measurer) { m_Measurer = measurer; }
    // The clock that times mouse input after Resized.
    void SetClock(Clock clock);
    // With false, lines and shaded areas are drawn from every stored point, as
    // the plain loop gives them (for comparing the reduced drawing).
    void SetReducedDrawing(bool value) { m_ReducedDrawing = value; }
    // Whether a reduced line with a pen wider than a device pixel is drawn as
    // column bars (within a pixel of its stroke) or stroked (on by default).
    void SetColumnBars(bool value) { m_ColumnBars = value; }
    bool ReducedDrawing() const { return m_ReducedDrawing; }

    // --- state, scales, layout and coordinates
    qint32 ZoomStage() const { return m_ZoomStage; }
    void ZoomStage(qint32 value) { m_ZoomStage = value; }
    // Mouse input is ignored until more than 0.1 s after this call.
    void Resized();
    void SetFontSizes(qint32 tTitleSz, qint32 tXTitleSz, qint32 tY1TitleSz, qint32 tY2TitleSz, qint32 tXTickSz,
                      qint32 tY1TickSz, qint32 tY2TickSz);
    void SetFixedYTickSpaces(qint32 tFixedYTicksSpace, qint32 tFixedYTitleSpace);
    // The part of the plot's top-left corner (from the view's origin) that a
    // host's control covers: the Y titles and tick labels begin below it, so
    // the control hides none of them. Empty: nothing covers the corner.
    QSize ReservedTopLeft() const { return m_ReservedTopLeft; }
    void ReservedTopLeft(const QSize& value) { m_ReservedTopLeft = value; }
    qint16 ShowSecondaryAxis() const { return m_ShowSecondaryAxis; }
    void ShowSecondaryAxis(qint16 value) { m_ShowSecondaryAxis = value; }
    qint32 MouseMode() const { return m_MouseMode; }
    void MouseMode(qint32 value) { m_MouseMode = value; }
    // The drawn layer: what the picture shows under the overlays.
    const QImage& picBox() const { return m_Layer; }
    // The persistent picture (null when empty).
    const QImage& PersistentPicture() const { return m_Picture; }
    // The drawn layer becomes the persistent picture (what ClearScreen restores).
    void KeepPicture() { m_Picture = m_Layer; }
    // Opens the drawing session on the drawn layer once; null when it cannot be
    // opened (no layer to draw on). Drawing to a printer is not offered.
    DrawingContext* GDI_GetGraphics(bool tToPrinter = false);
    bool GDI_Close();
    bool GDIOpen() const { return m_Painter != nullptr; }
    void SetDataPadPercent(float value);
    bool SetScales(float tXMin, float tXMax, float tY1Max, float tY1Min, float tY2Max, float tY2Min);
    void HighlightArea_Set(float tX1, float tY1, float tX2, float tY2);
    void HighlightArea_Clear();
    bool HighlightOn() const { return m_HighlightOn; }
    const clsAreaSg& Highlight() const { return m_Highlight; }
    bool DrawGraph(bool tCloseGDI = false, bool tToPrinter = false);
    bool ChartTitleAtBottom() const { return m_ChartTitleAtBottom; }
    void ChartTitleAtBottom(bool value) { m_ChartTitleAtBottom = value; }
    QString ChartTitle() const { return m_ChartTitle.Text; }
    void ChartTitle(const QString& value) { setTitle(m_ChartTitle, value); }
    QString XTitle() const { return m_XTitle.Text; }
    void XTitle(const QString& value) { setTitle(m_XTitle, value); }
    QString Y1Title() const { return m_Y1Title.Text; }
    void Y1Title(const QString& value) { setTitle(m_Y1Title, value); }
    QString Y2Title() const { return m_Y2Title.Text; }
    void Y2Title(const QString& value) { setTitle(m_Y2Title, value); }
    bool IsHRange() const { return m_IsHRange; }
    void IsHRange(bool value) { m_IsHRange = value; }
    void ClearDrag();
    void ClearScreen(bool tIncludePicture = false);
    void SetHRanges(float tMin, float tMax);
    void UseIntegerHRanges(bool value) { m_UseIntegerHRanges = value; }
    float HMin() const { return m_HMin; }
    float HMax() const { return m_HMax; }
    void DrawHRanges();
    void XYSngToXYPx(float tX, float tY, double& rXPx, double& rYPx, bool tPrimaryAxis) const;
    qint32 XSngToXPx(float tX) const;
    qint32 YSngToYPx(float tY, bool tPrimaryAxis = true) const;
    float XPxToXSng(qint32 tXPx) const;
    float XPxToXSngDist(qint32 tXPx) const;
    float YPxToYSng(qint32 tYPx, bool tPrimaryAxis = true) const;
    float YPxToYSngDist(qint32 tYPx, bool tPrimaryAxis = true) const;

    // --- drawing primitives
    bool Draw_Smooth() const { return m_Smooth; }
    void Draw_Smooth(bool value);
    void Draw_Line(float tX1, float tY1, float tX2, float tY2, bool tPrimaryAxis, qint32 tCol, float tWidth,
                   qint32 tPenStyle);
    void Draw_Lines(const clsDataStream& tDStreamX, const clsDataStream& tDStreamY, qint32 tStartIndex,
                    qint32 tEndIndex, bool tPrimaryAxis, qint32 tCol, float tWidth, qint32 tLineStyle,
                    bool tShowDataPionts);
    void Draw_LinesShaded(const clsDataStream& tDStreamX, const clsDataStream& tDStreamY, float tMinX, float tMaxX,
                          bool tPrimaryAxis, qint32 tCol, float tWidth, qint32 tLineStyle, bool tShowDataPionts);
    float DistanceToRawDataSegment(float pX, float pY, float X1, float Y1, float X2, float Y2, bool tPrimary) const;
    void Draw_Rect(float tX1, float tY1, float tX2, float tY2, bool tPrimaryAxis, qint32 tLineCol, qint32 tLineWidth,
                   qint32 tPenStyle);
    void Draw_RectFilled(float tX1, float tY1, float tX2, float tY2, bool tPrimaryAxis, qint32 tLineCol,
                         qint32 tLineWidth, qint32 tPenStyle, qint32 tFillCol, qint16 tAlpha);
    void Draw_RectFilled_Px(float tX, float tY1, float tY2, bool tPrimaryAxis, qint32 tWidthPx, qint32 tLineCol,
                            qint32 tLineWidth, qint32 tPenStyle, qint32 tFillCol);
    void Draw_RectFilledGrad_Px(float tX, float tY1, float tY2, bool tPrimaryAxis, qint32 tWidthPx, qint32 tLineCol,
                                qint32 tLineWidth, qint32 tPenStyle, qint32 tFillCol1, qint32 tFillCol2);
    void Draw_Marker(float tX1, float tY1, bool tPrimaryAxis, qint32 tCol, float tWidthPx, bool tFill);
    // Schedules a repaint of the view.
    void Refresh();

    // --- mouse input (pixel positions of the picture)
    void picGraph_MouseDown(qint16 button, qint16 shift, float x, float y);
    void picGraph_MouseMove(qint16 button, qint16 shift, float x, float y);
    void picGraph_MouseUp(qint16 button, qint16 shift, float x, float y);
    void picGraph_Click();
    void picGraph_DblClick();
    // The window's own notices: a pointer move over it (before the move itself),
    // the pointer leaving it and a wheel turn (the wheel's angle in eighths of a
    // degree, 120 a notch; buttonsCode as GetMouseButtonsCode gives it).
    void WindowMouseMove();
    void WindowMouseLeave();
    void WindowMouseWheel(qint32 buttonsCode, qint32 angleDeltaY);

    // --- the picture for the view
    // Keeps the layers at the view's size and ratio (content kept at the top left).
    void ViewResized();
    // Paints the drawn layer and the overlays (the inverted rubber band or moved
    // highlight outline) at (0, 0) in logical pixels.
    void PaintView(QPainter& painter) const;
    // The drawn layer with the overlays, as the view shows it.
    QImage ComposedImage() const;
    // The overlay outline shown (empty when none): corners in pixels, inclusive.
    bool OverlayShown() const { return m_OverlayShown; }
    QRect OverlayRect() const { return m_OverlayRect; }

    // Measures the tick labels of an axis (its label format, widest and tallest
    // label and area size); false when it stopped after 101 labels.
    bool CalculateTickTextHeightWidth(DrawingContext& dc, QGraphAxis& axis);

    // --- read access for hosts and tests
    const clsQAreaPx& PlotArea() const { return m_PlotArea; }
    const QGraphAxis& XTick() const { return m_XTick; }
    const QGraphAxis& Y1Tick() const { return m_Y1Tick; }
    const QGraphAxis& Y2Tick() const { return m_Y2Tick; }
    const QGraphTitle& ChartTitleBlock() const { return m_ChartTitle; }
    const QGraphTitle& XTitleBlock() const { return m_XTitle; }
    const QGraphTitle& Y1TitleBlock() const { return m_Y1Title; }
    const QGraphTitle& Y2TitleBlock() const { return m_Y2Title; }
    bool FixedYSpaces() const { return m_FixedYSpaces; }
    qint32 DragActive() const { return m_DragActive; }
    // Bytes kept for drawing streams (indexes and reduced lines).
    std::size_t KeptBytes() const;
    // Reduced lines made since creation (a kept one reused is not counted).
    qint32 ReducedLinesMade() const { return m_ReducedLinesMade; }
    // The reduced line kept from drawing samples first..last of these streams
    // at the plot's present scale and size (the pixels the plot drew), or null
    // when none is kept; never makes one. Columns further than
    // kKeptLineMargin pixels beyond the plot's sides hold only the ends of
    // their runs: the line stands for the samples only within that reach.
    static constexpr qint32 kKeptLineMargin = 64;
    const std::vector<PlotPixel>* KeptLinePoints(const clsDataStream& x, const clsDataStream& y, qint32 first,
                                                 qint32 last, bool primary) const;
    // Graphs drawn since creation, one for each DrawGraph.
    quint64 DrawPasses() const { return m_Pass; }
    // The index of a stream that the plot's drawing keeps (made and kept here
    // when the plot has none for it yet), for whoever else reads the stream's
    // blocks, such as a hit test over the curves the plot shows, so that no
    // second index of the same samples is built. Valid until the next
    // drawing pass of the plot.
    const clsStreamPlotIndex* SharedStreamIndex(const clsDataStream& stream) { return streamIndex(stream).get(); }
    // Streams that `source` has indexed are drawn from its indexes rather than
    // indexed again here (a plot beside another over the same curves, such as
    // an overview); null indexes every stream here.
    void ShareStreamIndexes(ctrlQGraph* source) { m_IndexSource = source; }
    // Stream indexes this plot has built since creation (one taken from the
    // source of ShareStreamIndexes is not counted).
    qint32 StreamIndexesMade() const { return m_StreamIndexesMade; }

signals:
    void MouseUp(qint16& Button, qint16& Shift, float& tX, float& tY1, float& tY2, qint32& X, qint32& Y);
    void MouseDown(qint16& Button, qint16& Shift, float& tX, float& tY1, float& tY2, qint32& X, qint32& Y);
    void MouseMove(qint16& Button, qint16& Shift, float& tX, float& tY1, float& tY2, qint32& X, qint32& Y);
    void MouseClick(float& tX, float& tY1, float& tY2, qint32& X, qint32& Y);
    void MouseDblClick(float& tX, float& tY1, float& tY2, qint32& X, qint32& Y);
    void AreaMouseUp(qint16& Button, qint16& Shift, qint32& X, qint32& Y);
    void AreaMouseDown(qint16& Button, qint16& Shift, qint32& X, qint32& Y);
    void AreaMouseMove(qint16& Button, qint16& Shift, qint32& X, qint32& Y);
    void AreaMouseClick();
    void AreaMouseDblClick();
    void ZoomDragged(float& tMinX, float& tMaxX, float& tMinY1, float& tMaxY1, float& tMinY2, float& tMaxY2);
    void CanvasDragged(float& tStartX, float& tEndX, float& tStartY, float& tEndY);
    void TitleClickX(qint16& Button, qint16& Shift);
    void TitleClickY1(qint16& Button, qint16& Shift);
    void TitleClickY2(qint16& Button, qint16& Shift);
    void MouseLeave();
    void MouseEnter();
    void MouseLeavePlotArea();
    void MouseEnterPlotArea();
    void MouseScroll(qint32& ButtonStatus, qint32& tDirection);
    void GraphAreaSelected(float& tMinX, float& tMaxX, float& tMinY1, float& tMaxY1, float& tMinY2, float& tMaxY2);
    void GraphDrawn(float& tX1, float& tY1, float& tX2, float& tY2);
    void GraphHighlightMoved(float& tXOffset, float& tYOffset);
    void HRangesChanged(float& tMinX, float& tMaxX);

private:
    struct KeptLine;
    struct StreamIndexEntry;

    static void setTitle(QGraphTitle& title, const QString& value);
    static void setAxisRange(QGraphAxis& axis, float a, float b);
    void measureTitleBlock(DrawingContext& dc, QGraphTitle& title);
    void layout(DrawingContext& dc, qint32 w, qint32 h);
    void drawTicks(DrawingContext& dc, QGraphAxis& axis, qint32 which);
    void drawLinePx(DrawingContext& dc, float x1, float y1, float x2, float y2, qint32 colour, qint32 dashStyle,
                    float width);
    void drawHighlight();
    void clearLayer();
    QImage blankLayer() const;
    void refreshView();

    // Conversions that say whether they succeeded.
    bool xToPx(float x, double& px) const;
    bool yToPx(float y, bool primary, double& py) const;
    bool xToPxWhole(float x, qint32& px) const;
    bool yToPxWhole(float y, bool primary, qint32& py) const;
    const QGraphAxis& yAxis(bool primary) const { return primary ? m_Y1Tick : m_Y2Tick; }

    // Stream drawing.
    std::shared_ptr<const clsStreamPlotIndex> streamIndex(const clsDataStream& stream);
    // A kept index of the stream that still fits it, or null; never makes one.
    std::shared_ptr<const clsStreamPlotIndex> keptIndex(const clsDataStream& stream) const;
    // The index for a stream this plot has none for: the source's, or a new one.
    std::shared_ptr<const clsStreamPlotIndex> makeIndex(const clsDataStream& stream);
    void storedPoints(const clsDataStream& x, const clsDataStream& y, qint32 first, qint32 last, bool primary,
                      std::vector<PlotPixel>& out) const;
    const std::vector<PlotPixel>& linePoints(const clsDataStream& x, const clsDataStream& y, qint32 first,
                                             qint32 last, bool primary, bool trimmed, bool& reduced);

    // Mouse.
    bool acceptInput() const;
    void dataValues(qint32 x, qint32 y, float& tX, float& tY1, float& tY2) const;
    void leavePlotArea();
    void placeHRangeEdge(qint16 button);
    void drawDragFeedback(bool erase);
    void raiseGraphAreaSelected();
    void raiseGraphHighlightMoved();

    IQGraphView* m_View = nullptr;
    const ITextMeasurer* m_Measurer = nullptr;
    Clock m_Clock;
    bool m_ReducedDrawing = true;
    bool m_ColumnBars = true;

    QGraphTitle m_ChartTitle;
    QGraphTitle m_XTitle;
    QGraphTitle m_Y1Title;
    QGraphTitle m_Y2Title;
    QGraphAxis m_XTick;
    QGraphAxis m_Y1Tick;
    QGraphAxis m_Y2Tick;
    qint16 m_ShowSecondaryAxis = 0;
    bool m_ChartTitleAtBottom = true;
    bool m_FixedYSpaces = true;
    float m_FixedYTickWidth = 60.0f;
    float m_FixedYTitleWidth = 30.0f;
    QSize m_ReservedTopLeft;
    clsQAreaPx m_PlotArea;
    bool m_Smooth = false;
    std::optional<double> m_ResizeTime;
    bool m_LeaveTracking = false;

    // Layers and the session.
    QImage m_Picture;
    QImage m_Layer;
    qint32 m_BackColour = 0;
    std::unique_ptr<QPainter> m_Painter;
    std::unique_ptr<DrawingContext> m_Context;

    // Highlight.
    bool m_HighlightOn = false;
    clsAreaSg m_Highlight{0.0f, 0.0f, 0.0f, 0.0f};

    // Mouse state.
    qint32 m_LastX = 0;
    qint32 m_LastY = 0;
    qint32 m_DownX = 0;
    qint32 m_DownY = 0;
    qint32 m_MouseMode = 1;
    qint32 m_ZoomStage = 0;
    qint32 m_DragActive = 0;
    qint32 m_BoxX1 = 0;
    qint32 m_BoxY1 = 0;
    qint32 m_BoxX2 = 0;
    qint32 m_BoxY2 = 0;
    qint32 m_MovedX = 0;
    qint32 m_MovedY = 0;
    bool m_InPlotArea = false;
    bool m_IsHRange = false;
    float m_HMin = 0.0f;
    float m_HMax = 0.0f;
    bool m_UseIntegerHRanges = false;
    bool m_OverlayShown = false;
    QRect m_OverlayRect;

    // Kept for drawing streams: indexes per stream and reduced lines per window.
    std::vector<std::unique_ptr<StreamIndexEntry>> m_Indexes;
    std::vector<std::unique_ptr<KeptLine>> m_Kept;
    std::vector<PlotPixel> m_Scratch;
    quint64 m_Pass = 0;
    qint32 m_ReducedLinesMade = 0;
    qint32 m_StreamIndexesMade = 0;
    QPointer<ctrlQGraph> m_IndexSource;
};

} // namespace sorvala
