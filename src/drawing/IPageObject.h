#pragma once
#include <QtGlobal>

#include <memory>

class QString;

namespace sorvala {

class clsAreaSg;
class clsSeries;
class ctrlGCanvas;
class DrawingContext;
class ICanvasEditBox;

// What hit tests, selection, menus and tool tips call the item under the mouse.
namespace PageObjectType {
constexpr qint32 Nothing = 0;
constexpr qint32 Page = 256;
constexpr qint32 PagePrintArea = 257;
constexpr qint32 PageTopMargin = 258;
constexpr qint32 PageLeftMargin = 259;
constexpr qint32 PageBottomMargin = 260;
constexpr qint32 PageRightMargin = 261;
constexpr qint32 PageHeader = 262;
constexpr qint32 PageFooter = 263;
constexpr qint32 Container = 512;
constexpr qint32 ContainerOuterBorder = 513;
constexpr qint32 ContainerInnerBorder = 514;
constexpr qint32 Graph = 1024;
constexpr qint32 GraphTitle = 1025;
constexpr qint32 GraphX1Title = 1026;
constexpr qint32 GraphX1Ticks = 1027;
constexpr qint32 GraphX2Title = 1028;
constexpr qint32 GraphX2Ticks = 1029;
constexpr qint32 GraphY1Title = 1030;
constexpr qint32 GraphY1Ticks = 1031;
constexpr qint32 GraphY2Title = 1032;
constexpr qint32 GraphY2Ticks = 1033;
constexpr qint32 GraphPlotArea = 1034;
constexpr qint32 GraphLegendsGroup = 1035;
constexpr qint32 GraphLegendsLabel = 1036;
constexpr qint32 Series = 2048;
constexpr qint32 SeriesLineSegment = 2049;
constexpr qint32 SeriesPoint = 2050;
constexpr qint32 SeriesSubPoint = 2051;
constexpr qint32 SeriesPointLabel = 2052;
constexpr qint32 SeriesFittedLine = 2053;
constexpr qint32 Vector = 4096;
constexpr qint32 Text = 4097;
constexpr qint32 Label = 4098;
constexpr qint32 Table = 4099;
constexpr qint32 Line = 4100;
} // namespace PageObjectType

// Where on an object a press landed: its body, one of the eight resize handles
// (numbered row by row around the object's rectangle) or an end of a line.
namespace PageObjectHandle {
constexpr qint32 Body = 0;
constexpr qint32 TopLeft = 1;
constexpr qint32 TopCentre = 2;
constexpr qint32 TopRight = 3;
constexpr qint32 MiddleLeft = 4;
constexpr qint32 MiddleRight = 5;
constexpr qint32 BottomLeft = 6;
constexpr qint32 BottomCentre = 7;
constexpr qint32 BottomRight = 8;
constexpr qint32 LineStart = 9;
constexpr qint32 LineEnd = 10;
} // namespace PageObjectHandle

// One hit: what lies under a mouse position, its three indexes and the handle.
struct PageHitRecord {
    qint32 ObjectType = PageObjectType::Nothing;
    qint32 Index1 = 0;
    qint32 Index2 = 0;
    qint32 Index3 = 0;
    qint32 Handle = PageObjectHandle::Body;
};

// Everything placed on a page (labels, lines, tables, the legend, series and
// their points) answers this to the page canvas and to the graph's selection.
// Page positions are millimetres; graph positions are values of the linked graph.
class IPageObject {
public:
    virtual ~IPageObject() = default;

    virtual qint32 ObjectType() const = 0;
    virtual bool Selected() const = 0;
    virtual void Selected(bool value) = 0;
    virtual bool CanBeSelected() const = 0;
    virtual bool CanBeDragged() const = 0;
    virtual bool CanBeResized() const = 0;
    virtual bool CanBeAligned() const = 0;
    // A drag begins at this point; handle is the handle of the press.
    virtual void DragStart(float& xPage, float& yPage, float& xGraph, float& yGraph, qint32& handle) = 0;
    virtual void DragMid(float& xPage, float& yPage, float& xGraph, float& yGraph) = 0;
    virtual void DragStop(float& xPage, float& yPage, float& xGraph, float& yGraph) = 0;
    // Feedback at the dragged place and the selection marks, through the canvas.
    virtual void Draw_Dragged(ctrlGCanvas& canvas) = 0;
    virtual void Draw_Selected(ctrlGCanvas& canvas) = 0;
    // The wheel over the object; true asks for a redraw.
    virtual bool MouseScroll(qint32& notches, QString& text) = 0;

    // Members only some kinds answer; the others keep these answers.
    virtual bool CanBeEdited() const { return false; }
    virtual bool IsVisible() const { return true; }
    // True when the canvas's last mouse page position lies on the object.
    virtual bool HitVector(ctrlGCanvas& canvas, qint32& objectType, qint32& index1, qint32& index2, qint32& index3,
                           qint32& handle)
    {
        Q_UNUSED(canvas) Q_UNUSED(objectType) Q_UNUSED(index1) Q_UNUSED(index2) Q_UNUSED(index3) Q_UNUSED(handle)
        return false;
    }
    // The object's rectangle in page millimetres; null for kinds without one.
    virtual std::shared_ptr<clsAreaSg> AreaPage() const { return nullptr; }
    // The series a series point belongs to (not owned); null for everything else.
    virtual clsSeries* OwnerSeries() const { return nullptr; }
    // Feedback of the object another object stands for (a label's series).
    virtual void Draw_Linked(ctrlGCanvas& canvas) { Q_UNUSED(canvas) }
    // In-place editing of the object's text in the canvas's edit box.
    virtual void EditStart(ctrlGCanvas& canvas, ICanvasEditBox& editBox) { Q_UNUSED(canvas) Q_UNUSED(editBox) }
    virtual void EditStop(ICanvasEditBox& editBox, bool cancel) { Q_UNUSED(editBox) Q_UNUSED(cancel) }
    // Draws the object in a drawing pass; moves it by page millimetres.
    virtual void Draw(const DrawingContext& dc, float scaleFactor, ctrlGCanvas& canvas)
    {
        Q_UNUSED(dc) Q_UNUSED(scaleFactor) Q_UNUSED(canvas)
    }
    virtual void Move(float rightMM, float downMM) { Q_UNUSED(rightMM) Q_UNUSED(downMM) }
};

} // namespace sorvala
