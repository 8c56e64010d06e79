/*
 * Sets up mouse tests for ctrlGCanvas. MouseScene builds a graph with fixed ranges and a fixed
 * data area, runs one screen pass on a canvas drawn through MouseTestView, links the graph through
 * ShownGraph, and connects every mouse signal of the canvas to its events list. Tests add
 * ProbeObject page objects with Add, drive the canvas with Press, Move and Release, then read
 * three records. The first is log, where probes and ShownGraph write each drag, draw, scroll, edit
 * and redraw call in order. The second is events, which holds the canvas signals. The third is the
 * view's fields, which keep cursors, panels, the edit box and the information label.
 */
#pragma once
// A page canvas over a recording view, linked to a real graph whose page
// objects record what the canvas asks of them.
#include "app/RecordingWindows.h"
#include "app/clsApplication.h"
#include "drawing/DrawingContext.h"
#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/ICanvasView.h"
#include "drawing/IPageObject.h"
#include "drawing/clsAreaSg.h"
#include "canvas/ctrlGCanvas.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace sorvala::test {

// The window side: one logical pixel per millimetre, a text measure of 5 px per
// character and 12 px per line, and records of cursors, the information label
// and the edit box.
class MouseTestView : public ICanvasView, public ICanvasEditBox {
public:
    // ControlSize returns this value as it stands at each call, so a test may change it between
    // steps.
    QSizeF Size{400.0, 300.0};
    // Each SetCursorKind call appends its kind, so the last element is the current cursor and the
    // order of changes stays visible.
    std::vector<qint32> Cursors;
    QString InfoCaption;
    bool InfoShown = false;
    // Counts ShowInfoLabel calls whether they show or hide the label, while InfoCaption and
    // InfoShown keep only the last call.
    qint32 InfoCalls = 0;

    QSizeF ControlSize() const override { return Size; }
    double LogicalDpi() const override { return 25.4; }
    double DevicePixelRatio() const override { return 1.0; }
    double ScrollBarWidth() const override { return 20.0; }
    void PlacePicture(const QRectF&) override {}
    void PlacePanel(const QRectF&) override {}
    void PlaceScrollBar(const QRectF&, bool, qint32, qint32) override {}
    void ShowPanel(bool shown, const QString& text) override
    {
        // A hidden panel is recorded as "(hidden)" in place of its text, so shows and hides stay
        // apart in Panels.
        Panels << (shown ? text : QStringLiteral("(hidden)"));
    }
    void RepaintPicture(const QRect&) override {}
    // Rounds the picture point to whole pixels and shifts it by (1000, 2000); for example (3.6,
    // 4.2) becomes (1004, 2004).
    QPoint PictureToGlobal(const QPointF& point) const override { return point.toPoint() + QPoint(1000, 2000); }
    void SetCursorKind(qint32 kind) override { Cursors.push_back(kind); }
    ICanvasEditBox& EditBox() override { return *this; }
    void ShowInfoLabel(const QString& caption, bool shown) override
    {
        InfoCaption = caption;
        InfoShown = shown;
        ++InfoCalls;
    }
    // Width is 5 px per character of the longest line and height 12 px per line, after CRLF pairs
    // become single breaks; "ab\r\ncde" gives 15 x 24, and empty text still counts as one line, 0
    // x 12.
    QSizeF MeasureEditText(const QString& text, float points) const override
    {
        // Keeps the point size asked for, which is why MeasuredAt is mutable in this const method.
        MeasuredAt = points;
        const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
        qsizetype longest = 0;
        for (const QString& line : lines)
            longest = std::max(longest, line.size());
        return QSizeF(5.0 * double(longest), 12.0 * double(lines.size()));
    }

    // Stores the placement as given; the getters below return these four values, so a test reads
    // back exactly where the canvas put the edit box.
    void Place(float left, float top, float width, float height) override
    {
        BoxLeft = left;
        BoxTop = top;
        BoxWidth = width;
        BoxHeight = height;
    }
    float Left() const override { return BoxLeft; }
    float Top() const override { return BoxTop; }
    float Width() const override { return BoxWidth; }
    float Height() const override { return BoxHeight; }
    float FontSize() const override { return BoxFontSize; }
    void FontSize(float value) override { BoxFontSize = value; }
    QString Text() const override { return BoxText; }
    void Text(const QString& value) override { BoxText = value; }
    bool Shown() const override { return BoxShown; }
    void Shown(bool value) override { BoxShown = value; }
    void SetFocus() override {}

    // State behind the ICanvasEditBox side, starting at zero, empty and hidden.
    float BoxLeft = 0, BoxTop = 0, BoxWidth = 0, BoxHeight = 0, BoxFontSize = 0;
    QString BoxText;
    bool BoxShown = false;
    QStringList Panels;
    mutable float MeasuredAt = 0;
};

// A page object over a rectangle that writes what it is asked into a log.
class ProbeObject : public IPageObject {
public:
    // The area is copied into a shared object that AreaPage hands out, so the canvas and HitVector
    // see the same rectangle; the log is held by reference and must outlive the probe.
    ProbeObject(QString name, QStringList& log, clsAreaSg area, qint32 type = PageObjectType::Label)
        : Name(std::move(name)), m_Log(log), m_Area(std::make_shared<clsAreaSg>(area)), Type(type)
    {
    }
    qint32 ObjectType() const override { return Type; }
    bool Selected() const override { return m_Selected; }
    void Selected(bool value) override { m_Selected = value; }
    bool CanBeSelected() const override { return true; }
    bool CanBeDragged() const override { return Draggable; }
    bool CanBeResized() const override { return true; }
    bool CanBeAligned() const override { return true; }
    bool IsVisible() const override { return Visible; }
    std::shared_ptr<clsAreaSg> AreaPage() const override { return m_Area; }
    // Hits when the canvas's last page point lies in the area, edges included, and counts every
    // call, hit or not. On a hit it reports Type and Handle, and it reports the point numbers only
    // when ReportsPoint is set; otherwise index2 and index3 stay as the caller passed them.
    bool HitVector(ctrlGCanvas& canvas, qint32& objectType, qint32&, qint32& index2, qint32& index3,
                   qint32& handle) override
    {
        ++*HitTests;
        const float x = canvas.LastMouseXPage();
        const float y = canvas.LastMouseYPage();
        if (x < m_Area->Left() || x > m_Area->Left() + m_Area->Width() || y < m_Area->Top()
            || y > m_Area->Top() + m_Area->Height())
            return false;
        objectType = Type;
        handle = Handle;
        if (ReportsPoint) {
            index2 = PointIndex;
            index3 = SubPointIndex;
        }
        return true;
    }
    void DragStart(float& xPage, float& yPage, float& xGraph, float& yGraph, qint32& handle) override
    {
        // The drag calls only log their arguments and change none of them; the handle is written
        // with an h in front, after the name and four coordinates.
        m_Log << QStringLiteral("DragStart %1 %2 %3 %4 %5 h%6")
                     .arg(Name)
                     .arg(xPage)
                     .arg(yPage)
                     .arg(xGraph)
                     .arg(yGraph)
                     .arg(handle);
    }
    void DragMid(float& xPage, float& yPage, float& xGraph, float& yGraph) override
    {
        m_Log << QStringLiteral("DragMid %1 %2 %3 %4 %5").arg(Name).arg(xPage).arg(yPage).arg(xGraph).arg(yGraph);
    }
    void DragStop(float& xPage, float& yPage, float& xGraph, float& yGraph) override
    {
        m_Log << QStringLiteral("DragStop %1 %2 %3 %4 %5").arg(Name).arg(xPage).arg(yPage).arg(xGraph).arg(yGraph);
    }
    void Draw_Dragged(ctrlGCanvas&) override { m_Log << QStringLiteral("Draw_Dragged ") + Name; }
    void Draw_Selected(ctrlGCanvas&) override { m_Log << QStringLiteral("Draw_Selected ") + Name; }
    bool MouseScroll(qint32& notches, QString&) override
    {
        m_Log << QStringLiteral("MouseScroll %1 %2").arg(Name).arg(notches);
        return true;
    }
    // Loads Text into the box and shows it, so a test can check what the canvas opens the box
    // with.
    void EditStart(ctrlGCanvas&, ICanvasEditBox& box) override
    {
        m_Log << QStringLiteral("EditStart ") + Name;
        box.Text(Text);
        box.Shown(true);
    }
    // A commit stores the box text trimmed of surrounding white space, and a cancel leaves Text as
    // it was; the box is hidden either way.
    void EditStop(ICanvasEditBox& box, bool cancel) override
    {
        m_Log << QStringLiteral("EditStop %1 %2").arg(Name).arg(cancel ? "cancel" : "commit");
        if (!cancel)
            Text = box.Text().trimmed();
        box.Shown(false);
    }

    QString Name;
    QString Text;
    // CanBeDragged returns this, while the other capability queries return true.
    bool Draggable = true;
    bool Visible = true;
    qint32 Handle = PageObjectHandle::Body;
    // A marker reports the point and value numbers of a series point (its own
    // place among the page objects is the series number).
    bool ReportsPoint = false;
    qint32 PointIndex = 0;
    qint32 SubPointIndex = -1;
    // MouseScene::Add replaces this with the scene's counter, so all probes of a scene share one
    // count; a probe made directly keeps its own.
    std::shared_ptr<qint32> HitTests = std::make_shared<qint32>(0);

private:
    QStringList& m_Log;
    std::shared_ptr<clsAreaSg> m_Area;
    bool m_Selected = false;

public:
    // Set by the constructor and returned both by ObjectType and as the hit object type.
    qint32 Type;
};

// The shown object of a canvas: counts its redraws into the log.
class ShownGraph : public ICanvasDataGroupObject {
public:
    // The log is held by reference, so UpdateScreen lines interleave with the probes' lines in one
    // list.
    ShownGraph(std::shared_ptr<clsGraph> graph, QStringList& log) : m_Graph(std::move(graph)), m_Log(log) {}
    // Logs the call, counts it and reports success.
    bool UpdateScreen() override
    {
        m_Log << QStringLiteral("UpdateScreen");
        ++Updates;
        return true;
    }
    qint32 ObjectType() const override { return 1; }
    std::shared_ptr<clsGraph> Graph() const override { return m_Graph; }
    bool PrintOut() override { return false; }
    qint32 Updates = 0;

private:
    std::shared_ptr<clsGraph> m_Graph;
    QStringList& m_Log;
};

// The application's windows with the raw-data tool tip recorded as well.
class CanvasWindows : public RecordingWindows {
public:
    void ToolTipShow_Data(const QList<std::shared_ptr<clsSeriesPoint>>& points, qint32 x, qint32 y, qint32 subPoint,
                          float heightMin, float heightMax) override
    {
        // One line holds the number of points, followed by the other five arguments in order.
        calls << QStringLiteral("ToolTipShow_Data %1 %2 %3 %4 %5 %6")
                     .arg(points.size())
                     .arg(x)
                     .arg(y)
                     .arg(subPoint)
                     .arg(heightMin)
                     .arg(heightMax);
    }
    // Logs DoPrint, then returns Print, which is false unless a test sets it.
    bool PrinterDoPrint(QString&) override
    {
        calls << QStringLiteral("DoPrint");
        return Print;
    }
    bool Print = false;
};

// A canvas of 400 x 300 mm after one screen pass at scale 1 (page millimetres
// are picture millimetres), linked to a graph whose plot area runs 10..110 mm
// across and 110 (bottom) up to 10 mm, with X 0..10 and Y 0..100.
class MouseScene {
public:
    MouseScene()
    {
        // The ranges are set before SetScales hands them to the graph setup, and the data area 10,
        // 10, 100, 100 gives the plot area described above.
        graph->X1Range()->Min(0);
        graph->X1Range()->Max(10);
        graph->Y1Range()->Min(0);
        graph->Y1Range()->Max(100);
        graph->Y2Range()->Min(0);
        graph->Y2Range()->Max(100);
        graph->GraphSetup()->SetScales(graph->X1Range(), graph->Y1Range(), graph->Y2Range());
        graph->GraphSetup()->DataArea()->SetValues(10, 10, 100, 100);
        canvas.SetView(&view);
        canvas.ForceAspect(false);
        clsAreaSg page;
        DrawingContext* dc = nullptr;
        QString name;
        qint32 width = 1000;
        // StartPrint fills page, dc, name and width by reference, and only its success matters
        // here; on failure neither the transform nor EndPrint runs.
        if (canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(), dc, name, width)) {
            // Offset 0, 0 at scale 1 is what makes page millimetres equal picture millimetres.
            canvas.GDISetWorldTransforms(0, 0, 1.0f);
            canvas.EndPrint(ctrlGCanvas::kTargetScreen);
        }
        // The link goes through a local copy, so whatever the call does to its argument leaves the
        // graph member as it was.
        std::shared_ptr<clsGraph> linked = graph;
        canvas.LinkDataGroupObject(shown, linked);
        // Each lambda captures this and appends one line per signal, so events shows the emission
        // order.
        QObject::connect(&canvas, &ctrlGCanvas::MouseDown, [this] { events << QStringLiteral("MouseDown"); });
        QObject::connect(&canvas, &ctrlGCanvas::MouseMove, [this] { events << QStringLiteral("MouseMove"); });
        QObject::connect(&canvas, &ctrlGCanvas::MouseUp, [this] { events << QStringLiteral("MouseUp"); });
        QObject::connect(&canvas, &ctrlGCanvas::MouseDblClick, [this] { events << QStringLiteral("MouseDblClick"); });
        QObject::connect(&canvas, &ctrlGCanvas::MouseEnter, [this] { events << QStringLiteral("MouseEnter"); });
        QObject::connect(&canvas, &ctrlGCanvas::MouseLeave, [this] { events << QStringLiteral("MouseLeave"); });
        // Scroll lines carry the notch count and the buttons as the signal passes them.
        QObject::connect(&canvas, &ctrlGCanvas::MouseScroll, [this](qint32& notches, qint32& buttons) {
            events << QStringLiteral("MouseScroll %1 %2").arg(notches).arg(buttons);
        });
    }

    // A page object added on top of the others.
    std::shared_ptr<ProbeObject> Add(const QString& name, clsAreaSg area, qint32 type = PageObjectType::Label)
    {
        auto object = std::make_shared<ProbeObject>(name, log, area, type);
        object->HitTests = hitTests;
        // VectorAdd reports the new index here, but the value is not needed.
        qint32 index = -1;
        graph->VectorAdd(object, index);
        return object;
    }
    // The selection by the objects' names, in order.
    QStringList Selection() const
    {
        QStringList names;
        for (const auto& object : graph->SelectedObjects()) {
            auto* probe = dynamic_cast<ProbeObject*>(object.get());
            // Page objects other than probes show as "?".
            names << (probe ? probe->Name : QStringLiteral("?"));
        }
        return names;
    }
    void Select(const std::vector<std::shared_ptr<ProbeObject>>& objects)
    {
        // Clears first, so the new selection holds exactly the given objects in the given order.
        graph->SelectedObjects_Clear(nullptr);
        for (const auto& object : objects)
            graph->SelectedObjects_Add(object);
    }
    // Button defaults to 1 for a press or release and to 0 for a move; the canvas handlers take
    // button and shift before the picture coordinates.
    void Press(float x, float y, qint16 button = 1, qint16 shift = 0) { canvas.picDraw_MouseDown(button, shift, x, y); }
    void Move(float x, float y, qint16 button = 0, qint16 shift = 0) { canvas.picDraw_MouseMove(button, shift, x, y); }
    void Release(float x, float y, qint16 button = 1, qint16 shift = 0) { canvas.picDraw_MouseUp(button, shift, x, y); }

    QStringList log;
    QStringList events;
    std::shared_ptr<qint32> hitTests = std::make_shared<qint32>(0);
    std::shared_ptr<clsGraph> graph = std::make_shared<clsGraph>();
    // Built from graph and log, so those members must stay declared above it.
    std::shared_ptr<ShownGraph> shown = std::make_shared<ShownGraph>(graph, log);
    MouseTestView view;
    // Declared last, so it is destroyed first, while the view it was given is still alive.
    ctrlGCanvas canvas;
};

} // namespace sorvala::test
