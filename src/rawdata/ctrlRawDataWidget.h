#pragma once
#include "rawdata/IRawDataGraphView.h"

#include <QWidget>

namespace sorvala {

class ctrlQGraphWidget;
class ctrlRawData;

// The window of one raw-data graph: it shows the graph's two plots where the
// graph places them (the overview over the main plot), hands the keyboard and
// the focus loss to the graph, and shows the graph's menus at the pointer.
class ctrlRawDataWidget : public QWidget, public IRawDataGraphView {
    Q_OBJECT
public:
    explicit ctrlRawDataWidget(QWidget* parent = nullptr);
    ~ctrlRawDataWidget() override;

    ctrlRawData& RawData() const { return *m_RawData; }
    ctrlQGraphWidget& MainWidget() const { return *m_MainWidget; }
    ctrlQGraphWidget& OverviewWidget() const { return *m_OverviewWidget; }

    // IRawDataGraphView
    QPoint ViewToGlobal(const QPoint& point) const override;
    void OverviewVisible(bool visible) override;
    void RaiseOverview() override;
    bool PopupMenu(const RawDataMenu& menu, const QPoint& globalPos, RawDataMenuChoice& choice) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    ctrlRawData* m_RawData = nullptr;
    ctrlQGraphWidget* m_MainWidget = nullptr;
    ctrlQGraphWidget* m_OverviewWidget = nullptr;
};

} // namespace sorvala
