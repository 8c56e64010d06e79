/*
 * Test doubles for page-object tests. PageObjectFakeView serves as both the canvas's view and its
 * edit box: it answers with fixed sizes and metrics, ignores placement and repaint calls, and
 * records what the edit box is given (rectangle, text, font size, visibility, focus calls) so
 * tests can read it back. ScaledCanvas connects a ctrlGCanvas to such a view, runs one screen
 * print pass at a chosen world scale so later page-to-box conversions use that factor, and lets
 * tests filter the canvas's feedback shapes by kind.
 */
#pragma once
#include "drawing/DrawingContext.h"
#include "drawing/ICanvasView.h"
#include "drawing/clsAreaSg.h"
#include "canvas/ctrlGCanvas.h"

#include <QString>

#include <vector>

namespace sorvala::test {

// The canvas's window side with an edit box that records what it was given.
class PageObjectFakeView : public ICanvasView, public ICanvasEditBox {
public:
    QSizeF Size{200.0, 200.0};
    double Dpi = 25.4; // one picture pixel per millimetre

    QSizeF ControlSize() const override { return Size; }
    double LogicalDpi() const override { return Dpi; }
    // A ratio of 1 keeps logical and device pixels equal, so only Dpi sets the scale.
    double DevicePixelRatio() const override { return 1.0; }
    double ScrollBarWidth() const override { return 20.0; }
    void PlacePicture(const QRectF&) override {}
    void PlacePanel(const QRectF&) override {}
    void PlaceScrollBar(const QRectF&, bool, qint32, qint32) override {}
    void ShowPanel(bool, const QString&) override {}
    void RepaintPicture(const QRect&) override {}
    // The point is rounded to whole pixels; no window offset is added.
    QPoint PictureToGlobal(const QPointF& point) const override { return point.toPoint(); }
    void SetCursorKind(qint32) override {}
    // The view returns itself, so the canvas's edit-box calls land in the Box fields below.
    ICanvasEditBox& EditBox() override { return *this; }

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
    // Each focus request only raises the counter, so tests can check how many were made.
    void SetFocus() override { ++FocusCalls; }

    float BoxLeft = 0, BoxTop = 0, BoxWidth = 0, BoxHeight = 0, BoxFontSize = 0;
    QString BoxText;
    bool BoxShown = false;
    int FocusCalls = 0;
};

// A canvas over the fake view after one screen pass at a given scale, so page
// millimetres convert to picture-box units by that factor.
class ScaledCanvas {
public:
    explicit ScaledCanvas(float scale)
    {
        // The view must be set before the print pass so the canvas reads its size and DPI.
        canvas.SetView(&view);
        canvas.ForceAspect(false);
        clsAreaSg page;
        DrawingContext* dc = nullptr;
        QString name;
        qint32 width = 1000;
        // The world scale is set only when StartPrint succeeds; otherwise the canvas is left
        // without a screen pass at that scale.
        if (canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(), dc, name, width)) {
            canvas.GDISetWorldTransforms(0, 0, scale);
            canvas.EndPrint(ctrlGCanvas::kTargetScreen);
        }
    }
    // The overlay's shapes of one kind, in drawing order.
    std::vector<CanvasFeedbackShape> Shapes(CanvasFeedbackShape::Kind kind) const
    {
        std::vector<CanvasFeedbackShape> found;
        // Shapes keep the canvas's order, so a test can index them in drawing order.
        for (const CanvasFeedbackShape& s : canvas.FeedbackShapes())
            if (s.ShapeKind == kind)
                found.push_back(s);
        return found;
    }

    PageObjectFakeView view;
    ctrlGCanvas canvas;
};

} // namespace sorvala::test
