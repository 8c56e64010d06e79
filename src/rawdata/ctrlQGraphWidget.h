#pragma once
#include "rawdata/IQGraphView.h"
#include "rawdata/ctrlQGraph.h"

#include <QPointer>
#include <QWidget>

namespace sorvala {


// The window of a raw-data plot: it shows the plot's drawn layer and overlays,
// keeps the picture sized to itself and hands the mouse, wheel, enter and
// leave to the core plot as the user makes them.
class ctrlQGraphWidget : public QWidget, public IQGraphView {
    Q_OBJECT
public:
    explicit ctrlQGraphWidget(QWidget* parent = nullptr);
    // Shows a plot that another object owns (the two plots of a raw-data graph).
    explicit ctrlQGraphWidget(ctrlQGraph& graph, QWidget* parent = nullptr);
    ~ctrlQGraphWidget() override;

    ctrlQGraph& Graph() const { return *m_Graph; }

    // IQGraphView
    QSize ViewSize() const override;
    double DevicePixelRatio() const override;
    void RepaintView() override;
    QPoint ViewToGlobal(const QPoint& point) const override;
    double LogicalDpi() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPointer<ctrlQGraph> m_Graph;
    // The left button went down here (not as a double click), so its release is a click.
    bool m_ClickPending = false;
};

} // namespace sorvala
