#pragma once
#include "drawing/IPageScreenConverter.h"
#include "canvas/clsCanvasMenu.h"
#include "foundation/KeyedCollection.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;

namespace sorvala {

class clsAreaSg;
class clsGraph;
class clsGDIBrush;
class clsSeriesPoint;
class DrawingContext;
class ICanvasDataGroupObject;
class ICanvasView;
class IPageObject;
class IPrintJob;
class clsDataSet;
class clsSeries;
class clsSeriesPoint;
struct PageHitRecord;

// One feedback shape over the page, in millimetres of the drawing picture. Lines
// run from (X1, Y1) to (X2, Y2); areas and handles span that rectangle.
struct CanvasFeedbackShape {
    enum Kind : quint8 {
        AreaOutline,  // grey outline; drawing it again removes it
        AreaFilled,   // grey at half opacity; drawing it again removes it
        HandleFilled, // black square with a white edge; toggles
        HandleHollow, // black square outline with a white edge; toggles
        InvertLine,   // black line with a white edge; toggles
        Circle,       // black circle two pixels wide; stays until a clear
        ArrowLine,    // grey line; stays until a clear
    };
    Kind ShapeKind = AreaOutline;
    float X1 = 0.0f;
    float Y1 = 0.0f;
    float X2 = 0.0f;
    float Y2 = 0.0f;
    qint32 WidthPx = 1;
    bool Dotted = false;

    bool Toggles() const { return ShapeKind != Circle && ShapeKind != ArrowLine; }
    bool operator==(const CanvasFeedbackShape& other) const = default;
};

struct CanvasFeedbackShapeHash {
    size_t operator()(const CanvasFeedbackShape& shape) const;
};

// The page canvas: shows one page of the session in page millimetres and runs
// the drawing pass in which page objects draw onto the screen picture, a printer
// or an off-screen image. A screen pass draws into a back buffer that becomes
// the page image when the pass ends; painting only copies that image and draws
// the feedback shapes over it, so feedback never costs a redraw of the page.
//
// The canvas sizes the drawing picture from the paper (aspect, centring, fit to
// width with a vertical scroll bar) in logical pixels of its view; the picture's
// millimetres are logical pixels x 25.4 / logical DPI.
class ctrlGCanvas : public QObject, public IPageScreenConverter {
    Q_OBJECT
public:
    // Drawing targets of a pass.
    static constexpr qint32 kTargetScreen = 0;
    static constexpr qint32 kTargetPrinter = 2;
    static constexpr qint32 kTargetScreenNoFeedback = 3;
    static constexpr qint32 kTargetImage = 4;
    static constexpr qint32 kImageWidthMin = 1000;
    static constexpr qint32 kImageWidthMax = 6000;
    // Data-group object kinds that keep their graph linked.
    static constexpr qint32 kObjectGraph = 1;
    static constexpr qint32 kObjectIndexList = 5;

    explicit ctrlGCanvas(QObject* parent = nullptr);
    ~ctrlGCanvas() override;
    ctrlGCanvas(const ctrlGCanvas&) = delete;
    ctrlGCanvas& operator=(const ctrlGCanvas&) = delete;

    // The window that shows the canvas (not owned); null while hosted alone.
    void SetView(ICanvasView* view);
    ICanvasView* View() const { return m_View; }

    // --- link and session
    // Releases the shown object, the graph, the edit label and the series point.
    void Master_ClearSession();
    // Links the shown object. With an object and no graph the caller's graph
    // receives the object's; the canvas keeps the graph only for graph and
    // index-list objects.
    void LinkDataGroupObject(std::shared_ptr<ICanvasDataGroupObject> tDGO, std::shared_ptr<clsGraph>& tGraph);
    std::shared_ptr<ICanvasDataGroupObject> DataGroupObject() const { return m_DataGroupObject; }
    std::shared_ptr<clsGraph> Graph() const { return m_Graph; }

    // --- message panel
    // A non-empty text shows the panel over the picture with the default line
    // graph's background; an empty text hides it.
    void ShowMsg(const QString& tMsg);
    bool MessageShown() const { return m_MessageShown; }
    QString MessageText() const { return m_MessageText; }
    // The panel's picture: the background brush over the picture's size when
    // the message was shown. Made on first request, as a drawing pass shows the
    // panel and hides it again before anything paints it.
    const QImage& MessageBackground();

    // --- sizing
    // Sizes and places the picture (and panel and bar); raises PictureResized
    // when asked to. Always false.
    bool ResizePictureBox(bool tRaiseEvents);
    // A size change of the control.
    void Resize();
    qint32 Orientation() const { return m_Orientation; }
    void Orientation(qint32 value);
    bool ForceAspect() const { return m_ForceAspect; }
    void ForceAspect(bool value);
    bool ForceFitToWidth() const { return m_ForceFitToWidth; }
    void ForceFitToWidth(bool value);
    // The scroll bar's position changed: the picture moves, nothing is redrawn.
    void ScrollBarChanged(qint32 value);
    float ScrollOffsetY() const { return m_ScrollOffsetY; }
    // Where the picture, the bar and its range now are (logical pixels).
    QRectF PictureRect() const { return m_PictureRect; }
    QRectF ScrollBarRect() const { return m_ScrollBarRect; }
    bool ScrollBarShown() const { return m_ScrollBarShown; }
    qint32 ScrollBarMaximum() const { return m_ScrollBarMax; }
    qint32 ScrollBarValue() const { return m_ScrollBarValue; }
    // The picture's inner size in its millimetres.
    float PictureWidthMM() const;
    float PictureHeightMM() const;

    // --- the picture
    // The page image (the picture's background) and the feedback shapes over it.
    const QImage& picBox() const { return m_PageImage; }
    // Drawing passes opened on this canvas so far.
    qint32 PassCount() const { return m_PassCount; }
    // Erases the page image and the feedback.
    void ClearPicture();
    // What the widget paints: the page image and the feedback over it, in
    // logical pixels of the picture; exposed limits the work (empty: all).
    void PaintPicture(QPainter& painter, const QRect& exposed = QRect()) const;
    const std::vector<CanvasFeedbackShape>& FeedbackShapes() const { return m_Feedback; }

    // --- the drawing pass
    // Opens a pass on the target. tFileName "-1" becomes the program's name;
    // tImageWidthPx is clamped for the image target. On success tPageDims gets
    // the target's rectangle in millimetres, the graph rectangle is copied in and
    // rGraphics is the pass's drawing context, cleared to opaque white. False for
    // an unknown target, a pass already open or a target that cannot open.
    bool StartPrint(qint32 tSendTo, clsAreaSg& tPageDims, const clsAreaSg& tGraphDims, DrawingContext*& rGraphics,
                    QString& tFileName, qint32& tImageWidthPx);
    // A page point (x, y) lands at ((x + tXMM) * scale, (y + tYMM) * scale)
    // millimetres of the target. False (nothing changes) outside a pass.
    bool GDISetWorldTransforms(float tXMM, float tYMM, float tScaleFactor);
    float CurrentScaleFactor() const { return m_CurrentScaleFactor; }
    float OffsetX() const;
    float OffsetY() const;
    // Closes the pass and finishes its target. Always false.
    bool EndPrint(qint32 tSendTo);
    bool GDIOpen(qint32 tSendTo, QString& tFileName, qint32& tImageWidthPx);
    // Ends the painting of an open pass. Always false.
    bool GDIClose();
    bool GraphicsOpen() const { return m_GraphicsOpen; }
    DrawingContext* hGraphics() const { return m_hGraphics.get(); }
    // The image of the last image pass, handed over and released here.
    QImage TakeExportImage();
    bool HasExportImage() const { return !m_ExportImage.isNull(); }
    // True when the last printer pass ended with the document handed on.
    bool LastPrintEnded() const { return m_LastPrintEnded; }

    // --- coordinate spaces
    void Convert_Page_Graph(float tXPage, float tYPage, float& rXGraph, float& rYGraph, bool tPrimaryY) const;
    void Convert_Graph_Page(float tXGraph, float tYGraph, float& rXPage, float& rYPage, bool tPrimaryY) const;
    void Convert_Graph_Screen(float tXGraph, float tYGraph, float& rXScreen, float& rYScreen, bool tPrimaryY) const;
    void Convert_Screen_Page(float tXScreen, float tYScreen, float& rXPage, float& rYPage) const;
    void Convert_Page_Screen(float tXPage, float tYPage, float& rXScreen, float& rYScreen) const override;
    // Everything Convert_Page_Screen reads (the page rectangle's left, top,
    // width and height, the picture's width and height in millimetres and the
    // scale factor), so that a caller keeping converted positions can tell
    // when they no longer hold.
    std::array<float, 7> PageScreenState() const;
    // The rectangles themselves (made empty on first use).
    clsAreaSg& PageDims();
    clsAreaSg& GraphDims();

    // --- feedback over the page
    void DrawArea(const clsAreaSg& tAreaScreen, qint32 tWidth, bool tDotted, bool tFilled);
    void DrawAreaEx(const clsAreaSg& area, qint32 tWidth, bool tDotted, bool tFilled);
    void DrawHandle(float tXScreen, float tYScreen, bool tMoveable, float tSize);
    void DrawHandleEx(float x, float y, bool tMoveable, float tSize);
    void DrawHandle_Circle(float tXScreen, float tYScreen, bool tMoveable, float tSize);
    void DrawLine(float tXPage1, float tYPage1, float tXPage2, float tYPage2);
    // Clears all feedback, then draws one grey line.
    void DrawArrow(float tXPage1, float tYPage1, float tXPage2, float tYPage2);
    // Removes every feedback shape.
    void ClearFeedback();

    // --- state shared with the mouse, menu and editing handlers
    bool TrackMouseEnterLeave() const { return m_TrackMouseEnterLeave; }
    void TrackMouseEnterLeave(bool value) { m_TrackMouseEnterLeave = value; }
    bool MouseInside() const { return m_MouseInside; }
    bool MouseDisabled() const { return m_MouseDisabled; }
    void MouseDisabled(bool value) { m_MouseDisabled = value; }
    bool HideLblInfo() const { return m_HideLblInfo; }
    // True hides the information label at once; false shows nothing until the
    // next information text.
    void HideLblInfo(bool value);
    qint32 LastMouseDownObjectType() const { return m_LastMouseDownObjectType; }
    void LastMouseDownObjectType(qint32 value) { m_LastMouseDownObjectType = value; }
    float LastMouseXPage() const { return m_LastMouseXPage; }
    float LastMouseYPage() const { return m_LastMouseYPage; }
    // Where the mouse was last over the page, in page millimetres (hit tests read it).
    void LastMousePage(float x, float y)
    {
        m_LastMouseXPage = x;
        m_LastMouseYPage = y;
    }
    float LastMouseXGraph() const { return m_LastMouseXGraph; }
    float LastMouseYGraph() const { return m_LastMouseYGraph; }
    float LastMouseDownXScreen() const { return m_LastMouseDownXScreen; }
    float LastMouseDownYScreen() const { return m_LastMouseDownYScreen; }
    // Where the last button press was, in picture-box units (handle tests read it).
    void LastMouseDownScreen(float x, float y)
    {
        m_LastMouseDownXScreen = x;
        m_LastMouseDownYScreen = y;
    }
    qint16 LastMouseDownButton() const { return m_LastMouseDownButton; }
    qint16 LastMouseDownShift() const { return m_LastMouseDownShift; }
    qint32 MouseState() const { return m_MouseState; }
    qint32 CursorKind() const { return m_CursorKind; }
    qint32 DragHandle() const { return m_DragHandle; }
    std::shared_ptr<IPageObject> EditLabel() const { return m_EditLabel; }
    std::shared_ptr<IPageObject> SeriesPoint() const { return m_SeriesPoint; }
    qint32 SeriesPointIndex() const { return m_SeriesPointIndex; }
    QString ToolTipText() const { return m_ToolTipText; }

    // Writes the canvas's state to the debug log.
    void DebugPrint() const;

    // --- the object menu of a right press
    // The menu's states, kept from one opening to the next.
    clsCanvasMenu& ObjectMenu() { return *m_ObjectMenu; }
    const clsCanvasMenu& ObjectMenu() const { return *m_ObjectMenu; }
    // The captions of the menu from the text tables; run when the canvas is made.
    void ApplyMenuCaptions();
    // The press (type and indexes) becomes the press record; the menu is built
    // for it, popped up by the view at the press and the chosen command runs
    // before this returns. Nothing opens without a linked graph.
    void ShowObjectMenu(qint32& type, qint32& index1, qint32& index2, qint32& index3);
    // The building half of ShowObjectMenu: every item's state for the press.
    // False (nothing changes) without a linked graph.
    bool BuildObjectMenu(qint32 type, qint32 index1, qint32 index2, qint32 index3);
    void SetupLegendSubmenu();
    void SetupSeriesPointSubmenu(qint32 type, qint32 index1, qint32 index2, qint32 index3);
    // Runs the command of a chosen item on the press record. A choice that the
    // menu does not offer, or whose numbers no longer name a series, point,
    // legend label or page object, does nothing.
    void RunObjectMenuCommand(const CanvasMenuChoice& choice);
    // The commands.
    void AlignSelectedObjects(qint32 mode);
    void SetLegendLocation(qint32 location);
    static qint32 ImageWidthForResolution(qint32 resolution);
    // The page as an image file or on the clipboard, as the user chooses in the
    // image output dialog; a failed save says so with the path and the reason.
    void ExportPictureToFile();
    // An edit of the shown page ended (a command of the object menu, an object
    // added, Delete, a changed in-place text, a drag, the wheel on the
    // selection): a page of a data group is kept by the session, which is
    // marked changed; then the shown object is drawn again. The item editors'
    // dialogs mark the session themselves when they write a change.
    void ApplyChanges();
    // Draws the shown object again; nothing on the page changed.
    void RedrawShownObject();
    void ToggleConnectedToPrevious(qint32 seriesNumber, qint32 pointNumber);
    void SetSeriesPointVisible(qint32 seriesNumber, qint32 pointNumber, bool visible);
    void SetSeriesPointLabelsVisible(bool visible);
    void SetSeriesTrendLine(qint32 order, bool show);
    void SetShearDerivedFrom(qint32 value);
    // The data sets behind the data-set values of the series' points (of one
    // point), each added once.
    static void GatherSeriesDataSets(const clsSeries& series, KeyedCollection<clsDataSet>& collection);
    static void GatherPointDataSets(const clsSeriesPoint& point, KeyedCollection<clsDataSet>& collection);

    // --- mouse, selection, dragging, item editors, editing, wheel, keys, tool tips
    // Handlers of the drawing picture. Button 1 left, 2 right, 4 middle; Shift
    // bits 1 Shift, 2 Ctrl, 4 Alt; X and Y are picture millimetres.
    void picDraw_MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void picDraw_MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void picDraw_MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void picDraw_DblClick();
    // The hit of the last press and of the item under the mouse.
    qint32 MouseDownIndex1() const { return m_MouseDownIndex1; }
    qint32 MouseDownIndex2() const { return m_MouseDownIndex2; }
    qint32 MouseDownIndex3() const { return m_MouseDownIndex3; }
    qint32 HoverObjectType() const { return m_HoverObjectType; }
    qint32 HoverIndex1() const { return m_HoverIndex1; }
    qint32 HoverIndex2() const { return m_HoverIndex2; }
    qint32 HoverIndex3() const { return m_HoverIndex3; }
    // Clears the feedback and draws every selected object's selection marks.
    void DrawSelectionFeedback();
    // The object's own answer; objects that cannot tell count as visible.
    static bool IsObjectVisible(IPageObject* object);
    // The object a hit designates through the linked graph; null for a hit that
    // designates none or whose numbers no longer name an object.
    std::shared_ptr<IPageObject> GetHitObject(qint32 ObjectType, qint32 Index1, qint32 Index2, qint32 Index3) const;
    // 0 the default arrow, 1 to 10 the canvas's own pointers.
    void SetCursorKind(qint32 kind);
    // The pointer shown while hovering over a handle (first) or an item kind.
    static qint32 CursorKindForHover(qint32 handle, qint32 objectType);
    // A drag's start, moves and end, passed to the draggable selected objects
    // at the last mouse position; the end redraws the page once.
    void DragSelectionStart();
    void DragSelectionMid();
    void DragSelectionStop();
    // Opens the editor of the designated item (in place: a label's edit box)
    // and redraws once when it applied changes.
    void OpenItemEditor(qint32 ObjectType, qint32 Index1, qint32 Index2, qint32 Index3, bool inPlace);
    // The Graph Properties dialog; redraws once when it applied changes.
    void EditGraphProperties();
    // The Delete key (46) and others pressed on the control.
    void HandleKeyDown(qint32 keyCode, qint32 shift);
    // The size of text in picture millimetres at the edit box's font size, plus
    // twice the pads given in logical pixels.
    void GetTextDimensions(const QString& tText, float& rWidth, float& rHeight, qint32 tPadXPx,
                           qint32 tPadYPx) const;
    // The edit box's text changed, a key was typed (27 Esc cancels), the box
    // lost the focus, the mouse moved over it.
    void txtEdit_Change();
    void txtEdit_KeyPress(qint32& keyAscii);
    void txtEdit_LostFocus();
    void txtEdit_MouseMove();
    // A message of the drawing picture's window: 512 a move (the first one
    // after an entry enters), 522 the wheel, 675 the pointer left.
    void PictureMessage(qint32 message, qint32 wheelDelta = 0, qint32 buttonsCode = 0);
    // The pointer entered or left the picture.
    void HandleMouseEnter();
    void HandleMouseLeave();
    void TrackMouseLeave();
    // Wheel turns in eighths of a degree; each whole 120 is one notch, the rest
    // waits for the next turn. buttonsCode as GetMouseButtonsCode gives it.
    void HandleMouseWheel(qint32 angleDelta, qint32 buttonsCode);
    qint32 WheelRemainder() const { return m_WheelRemainder; }
    // The tool tip of the item under the pointer: -1 a plain move, 77 (M) or
    // 68 (D) a key.
    void DisplayItemToolTipText(qint32 tKeyCode);
    void HandleUserKeyPress(qint32 tKeyCode);
    void HideToolTip();
    // X, Y in picture millimetres, or screen pixels with tScreenPosition.
    void ShowToolTipText(const QString& text, float X, float Y, bool tScreenPosition);
    void ShowDataToolTip(const QList<std::shared_ptr<clsSeriesPoint>>& points, float X, float Y, qint32 subPoint,
                         float heightMin, float heightMax);
    void ShowInfoLabel(const QString& text);
    // The tool-tip texts: of point (Index1, Index2) of series Index1 (sub-point
    // Index3, -1 none), which also gives where the tool tip goes; of the entry
    // of the legend; of series-point mode with point B under the pointer.
    QString SeriesPointToolTipText(qint32 Index1, qint32 Index2, qint32 Index3, QPointF& position,
                                   bool& screenPosition) const;
    QString LegendToolTipText(qint32 Index1) const;
    QString SeriesPointModeToolTipText(qint32 hoverType, qint32 Index1, qint32 Index2, qint32 Index3) const;
    QString InfoLabelCaption() const { return m_InfoCaption; }
    bool InfoLabelShown() const { return m_InfoShown; }

signals:
    void PictureResized();
    void MouseEnter();
    void MouseLeave();
    void MouseScroll(qint32& notches, qint32& shift);
    void MouseMove(qint16 button, qint16 shift, float x, float y);
    void MouseDown(qint16 button, qint16 shift, float x, float y);
    void MouseUp(qint16 button, qint16 shift, float x, float y);
    void MouseDblClick();

private:
    double Dpi() const;
    double Dpr() const;
    double PixelsPerMM() const { return Dpi() / 25.4; }
    QSizeF ControlSize() const;
    void PlaceChildren();
    void ToggleFeedback(const CanvasFeedbackShape& shape);
    void AddFeedback(const CanvasFeedbackShape& shape);
    QRect FeedbackBounds(const CanvasFeedbackShape& shape) const;
    void RepaintRegion(const QRect& region);
    void ReleasePass();

    ICanvasView* m_View = nullptr;

    // sizing
    qint32 m_Orientation = 2;
    bool m_ForceAspect = true;
    bool m_ForceFitToWidth = false;
    float m_ScrollOffsetY = 0.0f;
    QRectF m_PictureRect;
    QRectF m_ScrollBarRect;
    bool m_ScrollBarShown = false;
    qint32 m_ScrollBarMax = 0;
    qint32 m_ScrollBarValue = 0;

    // the pass
    qint32 m_GdiplusToken = 0;
    qint32 m_PassCount = 0;
    std::unique_ptr<DrawingContext> m_hGraphics;
    std::unique_ptr<QPainter> m_Painter;
    std::unique_ptr<IPrintJob> m_PrintJob;
    qint32 m_PassTarget = -1;
    QTransform m_BaseTransform;
    bool m_GraphicsOpen = false;
    std::shared_ptr<clsAreaSg> m_PageDims;
    std::shared_ptr<clsAreaSg> m_GraphDims;
    float m_CurrentScaleFactor = 0.0f;
    QImage m_BackBuffer;
    QImage m_PageImage;
    QImage m_SpareBuffer;
    QImage m_ExportImage;
    bool m_LastPrintEnded = false;

    // the picture and the panel
    std::vector<CanvasFeedbackShape> m_Feedback;
    // Where each self-cancelling shape stands in m_Feedback.
    std::unordered_map<CanvasFeedbackShape, size_t, CanvasFeedbackShapeHash> m_FeedbackIndex;
    bool m_MessageShown = false;
    QString m_MessageText;
    QImage m_MessageBackground;
    // What the panel's picture is made from, kept while it is still to be made.
    bool m_MessageBackgroundDue = false;
    QSizeF m_MessageSize;
    double m_MessageDpr = 1.0;
    double m_MessageDpi = 96.0;
    std::shared_ptr<clsGDIBrush> m_MessageBrush;

    // links
    std::shared_ptr<ICanvasDataGroupObject> m_DataGroupObject;
    std::shared_ptr<clsGraph> m_Graph;

    // mouse, selection and editing state
    bool m_TrackMouseEnterLeave = true;
    bool m_MouseInside = false;
    bool m_MouseDisabled = false;
    qint32 m_HoverObjectType = 0;
    qint32 m_HoverIndex1 = 0;
    qint32 m_HoverIndex2 = 0;
    qint32 m_HoverIndex3 = 0;
    qint32 m_LastMouseDownObjectType = 0;
    qint32 m_MouseDownIndex1 = 0;
    qint32 m_MouseDownIndex2 = 0;
    qint32 m_MouseDownIndex3 = 0;
    qint32 m_DragHandle = 0;
    qint32 m_MouseState = 0;
    std::shared_ptr<IPageObject> m_SeriesPoint;
    qint32 m_SeriesPointIndex = 0;
    qint32 m_CursorKind = 0;
    float m_LastMouseXPage = 0.0f;
    float m_LastMouseYPage = 0.0f;
    float m_LastMouseXGraph = 0.0f;
    float m_LastMouseYGraph = 0.0f;
    float m_LastMouseDownXScreen = 0.0f;
    float m_LastMouseDownYScreen = 0.0f;
    qint16 m_LastMouseDownButton = 0;
    qint16 m_LastMouseDownShift = 0;
    std::shared_ptr<IPageObject> m_EditLabel;
    // The edit box's text when the in-place edit began.
    QString m_EditStartText;
    float m_EditMinWidth = 0.0f;
    float m_EditMinHeight = 0.0f;
    QString m_ToolTipText;
    bool m_HideLblInfo = false;

    // the object menu
    static std::unique_ptr<clsCanvasMenu> MakeObjectMenu();
    std::shared_ptr<clsSeries> PressedSeries() const;
    std::shared_ptr<clsSeriesPoint> PressedPoint() const;
    void BuildObjectMenuSelectionItems(qint32 type, const QString& desc);
    void SetupShearOptions(const clsSeries& series, const clsSeriesPoint& point);
    void SetupPreShearSources(const clsSeries& series);
    void RunSeriesMenuCommand(const CanvasMenuChoice& choice);
    void AddNewLabel();
    void AddNewLine();
    void AddNewPageObject(const std::shared_ptr<IPageObject>& object, qint32 type);
    std::unique_ptr<clsCanvasMenu> m_ObjectMenu = MakeObjectMenu();

    // mouse handling, editing and tool tips
    void StoreMouseEvent(qint16 Button, qint16 Shift, float X, float Y, bool storePress);
    bool FindHit(PageHitRecord& hit);
    void PressOnPage(qint16 Button, qint16 Shift);
    std::vector<std::shared_ptr<IPageObject>> DraggableSelection() const;
    void SizeEditBox(float& width, float& height);
    void EndEdit(bool cancel);
    void StartLabelEdit(const std::shared_ptr<IPageObject>& label);
    std::shared_ptr<clsSeriesPoint> SeriesPointAt(qint32 seriesIndex, qint32 pointIndex) const;
    QPoint PictureMMToGlobal(float X, float Y) const;
    bool m_InMouseMove = false;
    qint32 m_WheelRemainder = 0;
    QString m_InfoCaption;
    bool m_InfoShown = false;
};

// The resize handle of the page object under (x, y) in the canvas's picture
// millimetres: its page rectangle's corners and middles, within less than 0.7.
// False with handle 0 when the object cannot be resized, has no rectangle or no
// handle is that near.
bool GetResizeHandleAtPoint(const ctrlGCanvas& canvas, float x, float y, IPageObject& pageObject, qint32& handle);

} // namespace sorvala
