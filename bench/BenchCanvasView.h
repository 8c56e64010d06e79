#pragma once
#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/ICanvasView.h"
#include "canvas/ctrlGCanvas.h"
#include "graph/clsGraph.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>

#include <memory>
#include <utility>

namespace sorvala::bench {

// A canvas view of a fixed A4-sized control that shows nothing and only keeps
// the region the canvas asked to repaint, so benchmarks time the canvas itself.
class BenchView : public ICanvasView, public ICanvasEditBox {
public:
    explicit BenchView(double dpr = 1.0) : m_Dpr(dpr) {}
    QSizeF ControlSize() const override { return {1600, 1131}; }
    double LogicalDpi() const override { return 96.0; }
    double DevicePixelRatio() const override { return m_Dpr; }
    double ScrollBarWidth() const override { return 16.0; }
    void PlacePicture(const QRectF&) override {}
    void PlacePanel(const QRectF&) override {}
    void PlaceScrollBar(const QRectF&, bool, qint32, qint32) override {}
    void ShowPanel(bool, const QString&) override {}
    void RepaintPicture(const QRect& region) override
    {
        Dirty = region.isEmpty() ? QRect(0, 0, 1600, 1131) : Dirty.united(region);
    }
    QPoint PictureToGlobal(const QPointF& p) const override { return p.toPoint(); }
    void SetCursorKind(qint32) override {}
    ICanvasEditBox& EditBox() override { return *this; }
    void Place(float, float, float, float) override {}
    float Left() const override { return 0; }
    float Top() const override { return 0; }
    float Width() const override { return 0; }
    float Height() const override { return 0; }
    float FontSize() const override { return 0; }
    void FontSize(float) override {}
    QString Text() const override { return {}; }
    void Text(const QString&) override {}
    bool Shown() const override { return false; }
    void Shown(bool) override {}
    void SetFocus() override {}
    QRect Dirty;

private:
    double m_Dpr;
};

// The graph a canvas shows, as a data group's graph object is in the program:
// the canvas converts graph values to the screen through it.
class ShownGraph : public ICanvasDataGroupObject {
public:
    explicit ShownGraph(std::shared_ptr<clsGraph> graph) : m_Graph(std::move(graph)) {}
    bool UpdateScreen() override { return true; }
    qint32 ObjectType() const override { return ctrlGCanvas::kObjectGraph; }
    std::shared_ptr<clsGraph> Graph() const override { return m_Graph; }
    bool PrintOut() override { return false; }

private:
    std::shared_ptr<clsGraph> m_Graph;
};

} // namespace sorvala::bench
