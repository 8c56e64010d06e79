#pragma once
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace sorvala {

// Divides a container widget into two panes separated by a bar that the user
// drags. The bar is no widget of its own: it is the strip of the container that
// the panes leave uncovered. The container's mouse and resize events reach the
// splitter through an event filter, so a host only sets it up. Positions and
// sizes are in logical pixels.
//
// Orientation 1 is a horizontal bar (pane 1 above, pane 2 below), 2 a vertical
// bar (pane 1 left, pane 2 right). Position is pane 1's size along the split.
class clsSplit : public QObject {
    Q_OBJECT
public:
    explicit clsSplit(QObject* parent = nullptr);
    ~clsSplit() override;

    bool FullDrag() const { return m_FullDrag; }
    void FullDrag(bool value);
    qint32 Orientation() const { return m_Orientation; }
    void Orientation(qint32 value);
    // Position as a percentage of the extent along the split (0 to 100).
    float Proportion();
    void Proportion(float value);
    qint32 Position() const { return m_Position; }
    void Position(qint32 value);
    bool KeepProportion() const { return m_KeepProportion; }
    void KeepProportion(bool value) { m_KeepProportion = value; }
    QWidget* Container() const { return m_Container; }
    void Container(QWidget* container);
    qint32 SplitterSize() const { return m_SplitterSize; }
    void SplitterSize(qint32 value);
    // Index 1 is pane 1, 2 pane 2; any other index throws std::out_of_range.
    // 0 or less means no limit.
    qint32 MinimumSize(qint32 index) const;
    void MinimumSize(qint32 index, qint32 value);
    qint32 MaximumSize(qint32 index) const;
    void MaximumSize(qint32 index, qint32 value);

    bool IsBound() const;
    // Makes both panes children of the container (pane 1's parent when no
    // container is set yet) and lays them out.
    void Bind(QWidget* pane1, QWidget* pane2);

    // The container's events. Button as 1 left, 2 right, 4 middle; X and Y in the
    // container's pixels (handed on to Split only); the drag follows the global
    // position of the event.
    void MouseDown(qint16 Button, qint16 Shift, float X, float Y, const QPoint& globalPos);
    void MouseMove(qint16 Button, qint16 Shift, float X, float Y, const QPoint& globalPos);
    void MouseUp(qint16 Button, qint16 Shift, float X, float Y, const QPoint& globalPos);
    void Resize();

    bool Dragging() const { return m_Dragging; }
    // The ghost bar shown while dragging with FullDrag off (null before the first such drag).
    QWidget* GhostBar() const { return m_Ghost; }

signals:
    // A left press on the bar; a handler that sets cancel stops the drag.
    void Split(float& X, float& Y, bool& cancel);
    // After each layout that does not end a drag.
    void Scroll();
    // After the layout at the end of a drag.
    void ScrollEnd();
    void SplitPositionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint32 Extent() const;
    void ApplyLimits();
    void UpdateProportion();
    void LayoutPanes(bool final);
    void DragTo(const QPoint& globalPos);
    QRect GhostRect() const;
    void ShowGhost();
    Qt::CursorShape SizeCursor() const;
    static qint32 LimitIndex(qint32 index);

    QPointer<QWidget> m_Container;
    QPointer<QWidget> m_Pane1;
    QPointer<QWidget> m_Pane2;
    QPointer<QWidget> m_Ghost;
    qint32 m_Orientation = 1;
    qint32 m_Position = 128;
    qint32 m_SplitterSize = 4;
    float m_Proportion = 0.5f;
    bool m_KeepProportion = false;
    qint32 m_MinimumSize[2] = {8, 8};
    qint32 m_MaximumSize[2] = {-1, -1};
    bool m_FullDrag = true;
    bool m_Dragging = false;
    QPoint m_DragStart;
    qint32 m_DragStartPosition = 0;
};

} // namespace sorvala
