/*
 * Draws a sample of one brush or pen into an off-screen image and shows it beside a drop button; a
 * left press hands the working copy to a colour editor. Init_Brush or Init_Pen clones the given
 * object and sets the mode, and DrawSample paints that clone into m_Image, which the sample view
 * paints from by reference. OpenEditor creates the editor on first use and registers EditorChanged
 * as its callback. An accepted edit redraws the sample, detaches the editor and releases it on a
 * later event-loop pass, then raises ValueChanged. Layout fixes the height in twips and redraws
 * only when the sample's size changed.
 */
#include "ui/ctrlDropDownPick.h"

#include "drawing/DrawingContext.h"
#include "drawing/GdiTypes.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "drawing/clsGDIPicBox.h"
#include "platform/modDesktopApi.h"
#include "settings/ISessionServices.h"
#include "ui/IColourEditor.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {
// At 15 twips per pixel these give a height of 21 px and a minimum width of 61 px.
constexpr double kPickHeightTwips = 315.0;
constexpr double kPickMinWidthTwips = 915.0;
constexpr int kPickMinWidthPx = 50;

// The sample area: shows the image the control draws.
class PickSampleView : public QWidget {
public:
    // Keeps a reference, not a copy, so each paint shows the owner's image as DrawSample last left
    // it.
    PickSampleView(const QImage& image, QWidget* parent) : QWidget(parent), m_Image(image) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_Image);
    }

private:
    const QImage& m_Image;
};
} // namespace

ctrlDropDownPick::ctrlDropDownPick(QWidget* parent) : QWidget(parent)
{
    m_picColour = new PickSampleView(m_Image, this);
    m_picColour->setObjectName(QStringLiteral("picColour"));
    m_picColour->setFocusPolicy(Qt::StrongFocus);
    m_cmdDropDown = new QToolButton(this);
    m_cmdDropDown->setObjectName(QStringLiteral("cmdDropDown"));
    m_cmdDropDown->setArrowType(Qt::DownArrow);
    m_picColour->installEventFilter(this);
    m_cmdDropDown->installEventFilter(this);
    ApplyEnabled();
    // The widget is not shown yet, so this resize raises no resize event now; the explicit Layout
    // places the sample and button at once and draws the first, empty sample.
    resize(static_cast<int>(std::lround(kPickMinWidthTwips / TwipsPerPixelX())),
           static_cast<int>(std::lround(kPickHeightTwips / TwipsPerPixelY())));
    Layout();
}

ctrlDropDownPick::~ctrlDropDownPick()
{
    // Clears the editor's callback so a late notification cannot reach this destroyed control.
    if (m_Editor)
        m_Editor->OnChanged({});
}

void ctrlDropDownPick::Init_Brush(const clsGDIBrush& tGDIBrush)
{
    m_Mode = 1;
    m_Brush = tGDIBrush.Clone();
    DrawSample();
}

void ctrlDropDownPick::Init_Pen(const clsGDIPen& tGDIPen)
{
    m_Mode = 2;
    m_Pen = tGDIPen.Clone();
    DrawSample();
}

void ctrlDropDownPick::Enabled(bool value)
{
    m_Enabled = value;
    ApplyEnabled();
    DrawSample();
}

void ctrlDropDownPick::ApplyEnabled()
{
    m_picColour->setEnabled(m_Enabled);
    // Without a registered editor there is nothing to drop down.
    m_cmdDropDown->setEnabled(m_Enabled && HasColourEditorFactory());
}

void ctrlDropDownPick::DrawSample()
{
    // Counts every call, including calls where the drawing surface fails to open.
    ++m_RedrawCount;
    const QSize size = m_picColour->size();
    // Reallocates only on a size change; a zero-sized sample still gets a 1 × 1 image.
    if (m_Image.size() != size)
        m_Image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    m_Image.fill(QColor(255, 255, 255));
    clsGDIPicBox box;
    DrawingContext* dc = nullptr;
    if (box.GDIOpen(m_Image, dc, 1, clsGDIPicBox::kUnitPixel, [this] { m_picColour->update(); })) {
        const float w = static_cast<float>(box.WidthPX());
        const float h = static_cast<float>(box.HeightPx());
        const float buttonWidth = static_cast<float>(m_cmdDropDown->width());
        QPainter& painter = dc->Painter();
        // Crisp edges as the sample always had: a pen thinner than a pixel
        // still draws one pixel wide.
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QColor light = palette().color(QPalette::Light);
        // With no mode, or no clone for the mode, the sample stays plain white.
        if (m_Mode == 1 && m_Brush) {
            if (!m_Enabled) {
                painter.fillRect(QRectF(0, 0, w, h), light);
            } else {
                // The rectangle keeps clear of the drop button: with w 75, h 21 and a 19-pixel
                // button it spans x 2 to 49 and y 2 to 14, 47 × 12 pixels.
                const RectF rect{2.0f, 2.0f, w - buttonWidth - 9.0f, h - 9.0f};
                painter.fillRect(rect.ToQRectF(), m_Brush->CreateBrush(*dc, rect));
                if (const std::shared_ptr<clsGDIPen> outline = Services().StockPen(0)) {
                    // At least one pixel wide, as the sample's outline always showed.
                    outline->DrawRectangle(*dc, clsAreaSg(rect.X, rect.Y, rect.Width, rect.Height),
                                           std::max(outline->PenWidth(), 1.0f));
                }
            }
        } else if (m_Mode == 2 && m_Pen) {
            // "No Line" shows even when the control is disabled, since this test comes before the
            // enabled one.
            if (m_Pen->NoLine()) {
                painter.setPen(QColor(198, 198, 198));
                painter.setFont(font());
                painter.drawText(QRectF(0, 0, w - buttonWidth, h), Qt::AlignCenter, QStringLiteral("No Line"));
            } else if (!m_Enabled) {
                painter.fillRect(QRectF(0, 0, w, h), light);
            } else {
                // The line runs from x 4 to 8 pixels short of the button, a little above
                // mid-height: with h 21, y is 8.5.
                const float y = (h - 4.0f) / 2.0f;
                m_Pen->DrawLine(*dc, 4.0f, y, w - buttonWidth - 8.0f, y, kPenOwnWidth);
            }
        }
        box.Refresh();
        box.GDIClose();
    }
    // Repaints even when the surface failed to open, so the white fill still shows.
    m_picColour->update();
}

void ctrlDropDownPick::OpenEditor()
{
    // Nothing was initialised, so there is no brush or pen to edit.
    if (m_Mode == -1)
        return;
    if (!m_Editor) {
        m_Editor = MakeColourEditor();
        if (!m_Editor)
            return;
        m_Editor->OnChanged([this] { EditorChanged(); });
    }
    // A second press while the editor is open does nothing.
    if (m_Editor->Visible())
        return;
    if (m_cmdDropDown->isEnabled())
        m_cmdDropDown->setFocus(Qt::OtherFocusReason);
    // An accepted edit releases the editor while it runs: keep it alive until
    // the call returns.
    const std::shared_ptr<IColourEditor> editor = m_Editor;
    // The editor gets the working copy itself, so its edits land in the object BrushEdited or
    // PenEdited returns.
    if (m_Mode == 1)
        editor->EditBrush(m_Brush, m_picColour);
    else
        editor->EditPen(m_Pen, m_picColour);
}

void ctrlDropDownPick::EditorChanged()
{
    DrawSample();
    if (m_Editor) {
        m_Editor->OnChanged({});
        // The editor is still inside its notification; the zero-delay timer's lambda holds the
        // last reference, so it is destroyed only after that call has returned and the event loop
        // runs the timer.
        std::shared_ptr<IColourEditor> released = std::move(m_Editor);
        QTimer::singleShot(0, this, [released] {});
    }
    emit ValueChanged();
}

void ctrlDropDownPick::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void ctrlDropDownPick::Layout()
{
    // The resize below raises a resize event that calls Layout again; the flag stops that
    // recursion.
    if (m_InLayout)
        return;
    m_InLayout = true;
    const double tppX = TwipsPerPixelX();
    const int h = static_cast<int>(std::lround(kPickHeightTwips / TwipsPerPixelY()));
    int w = width();
    // The width must reach both 915 twips and 50 pixels: at 15 twips per pixel a width of 40
    // becomes 61.
    if (w * tppX < kPickMinWidthTwips)
        w = static_cast<int>(std::lround(kPickMinWidthTwips / tppX));
    if (w < kPickMinWidthPx)
        w = kPickMinWidthPx;
    resize(w, h);
    // The button sits inside the right end, h - 2 wide and h - 3 high (19 × 18 at h 21), and is
    // raised so the full-width sample does not cover it.
    m_cmdDropDown->setGeometry(w - h, 2, h - 2, h - 3);
    m_picColour->setGeometry(0, 0, w, h);
    m_cmdDropDown->raise();
    m_InLayout = false;
    // The flag is already cleared here, and the redraw runs only when the sample's size changed.
    if (m_Image.size() != m_picColour->size())
        DrawSample();
}

bool ctrlDropDownPick::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picColour || watched == m_cmdDropDown) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && m_Enabled) {
                OpenEditor();
                // The press is swallowed only for the button, so the sample still receives it and
                // can take focus.
                return watched == m_cmdDropDown;
            }
        } else if (watched == m_cmdDropDown && event->type() == QEvent::FocusIn) {
            // Focus arriving at the button is passed on to the sample.
            m_picColour->setFocus(Qt::OtherFocusReason);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sorvala
