#pragma once
#include "drawing/ICanvasView.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QScrollBar;

namespace sorvala {

class ctrlGCanvas;
class CanvasPictureWidget;
class CanvasMessagePanel;

// The window of a page canvas: the drawing picture, the vertical scroll bar, the
// message panel with its label, the information label and the in-place edit
// box. It owns the core canvas and shows what that canvas decides.
class ctrlGCanvasWidget : public QWidget, public ICanvasView, public ICanvasEditBox {
    Q_OBJECT
public:
    explicit ctrlGCanvasWidget(QWidget* parent = nullptr);
    ~ctrlGCanvasWidget() override;

    ctrlGCanvas& Canvas() const { return *m_Canvas; }
    QWidget* picDraw() const;
    QScrollBar* scrVScroll() const { return m_ScrollBar; }
    QWidget* picMsg() const;
    QLabel* lblMsg() const { return m_MessageLabel; }
    QLabel* lblInfo() const { return m_InfoLabel; }
    QPlainTextEdit* txtEdit() const { return m_EditBox; }

    // ICanvasView
    QSizeF ControlSize() const override;
    double LogicalDpi() const override;
    double DevicePixelRatio() const override;
    double ScrollBarWidth() const override;
    void PlacePicture(const QRectF& rect) override;
    void PlacePanel(const QRectF& rect) override;
    void PlaceScrollBar(const QRectF& rect, bool shown, qint32 maximum, qint32 value) override;
    void ShowPanel(bool shown, const QString& text) override;
    void RepaintPicture(const QRect& region) override;
    QPoint PictureToGlobal(const QPointF& point) const override;
    void SetCursorKind(qint32 kind) override;
    ICanvasEditBox& EditBox() override { return *this; }
    // The object menu, built from the table and the core's states.
    bool PopupObjectMenu(const clsCanvasMenu& menu, const QPoint& globalPos, CanvasMenuChoice& choice) override;

    void ShowInfoLabel(const QString& caption, bool shown) override;
    QSizeF MeasureEditText(const QString& text, float points) const override;
    // The pointer image of a cursor kind (1 to 10); null for the default arrow.
    static QImage CursorImage(qint32 kind);

    // ICanvasEditBox (millimetres of the picture)
    void Place(float left, float top, float width, float height) override;
    float Left() const override;
    float Top() const override;
    float Width() const override;
    float Height() const override;
    float FontSize() const override;
    void FontSize(float points) override;
    QString Text() const override;
    void Text(const QString& value) override;
    bool Shown() const override;
    void Shown(bool value) override;
    void SetFocus() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double PixelsPerMM() const;

    ctrlGCanvas* m_Canvas = nullptr;
    CanvasPictureWidget* m_Picture = nullptr;
    CanvasMessagePanel* m_Panel = nullptr;
    QLabel* m_MessageLabel = nullptr;
    QScrollBar* m_ScrollBar = nullptr;
    QLabel* m_InfoLabel = nullptr;
    QPlainTextEdit* m_EditBox = nullptr;
};

} // namespace sorvala
