#pragma once
#include "analyses/ThumbLayout.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollBar;

namespace sorvala {

// A container that arranges its thumbnail windows in a grid of equal cells
// shaped like the current paper, frames every occupied cell in grey and
// scrolls the grid row by row with its own vertical scroll bar. It neither
// makes, owns nor draws the thumbnails: the host puts them into
// ObjectCollection in display order and asks for a layout pass.
class ctrlThumbs : public QWidget {
    Q_OBJECT
public:
    explicit ctrlThumbs(QWidget* parent = nullptr);

    // Raises NewDisplayOptionSelected; the host stores the option and calls
    // UpdateLayout with it.
    void SetNewDisplayOption(qint32 option);
    qint32 DisplayOption() const { return m_Settings.DisplayOption; }
    // Forgets the thumbnails; they stay where they are and no pass runs.
    void Clear() { m_Objects.clear(); }

    qint32 BORDER_X() const { return m_Settings.BorderX; }
    void BORDER_X(qint32 value);
    qint32 BORDER_Y() const { return m_Settings.BorderY; }
    void BORDER_Y(qint32 value);
    qint32 THUMB_SIZE_X() const { return m_Settings.ThumbSizeX; }
    void THUMB_SIZE_X(qint32 value);
    qint32 THUMB_SIZE_Y() const { return m_Settings.ThumbSizeY; }
    void THUMB_SIZE_Y(qint32 value);

    // The thumbnails in display order (not owned).
    QList<QPointer<QWidget>>& ObjectCollection() { return m_Objects; }
    // -1 keeps the current display option; any other value applies it first.
    void UpdateLayout(qint32 option);

    QScrollBar* vscrlMove() const { return m_ScrollBar; }
    // The last pass's numbers.
    const ThumbLayoutResult& Layout() const { return m_Layout; }
    // Passes run so far.
    qint32 LayoutCount() const { return m_LayoutCount; }

signals:
    void LayoutChanged();
    void NewDisplayOptionSelected(qint32& option);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyDisplayOption(qint32 option, bool suppressLayout);

    ThumbSettings m_Settings;
    QList<QPointer<QWidget>> m_Objects;
    QScrollBar* m_ScrollBar = nullptr;
    ThumbLayoutResult m_Layout;
    qint32 m_LayoutCount = 0;
};

} // namespace sorvala
