/*
 * Builds the spin box from a right-aligned line edit, two drawn arrow pictures, one greyed picture
 * shown while disabled, and a units label. All number logic is left to m_State. The event filter
 * passes presses, releases and double clicks on the arrows, and the box's focus loss, to the
 * state; typed text reaches it through textChanged. The state answers through three callbacks:
 * text to show in the box, a changed value re-emitted as ValueChanged, and a timer change that
 * SyncTimer copies onto the QTimer, whose ticks go back to RepeatTick. Layout places every part
 * from the right edge whenever the width, units or frame change.
 */
#include "ui/ctrlSpinBox.h"

#include "platform/modDesktopApi.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QTimer>
#include <cmath>

namespace sorvala {

namespace {
// Pixel sizes of one arrow face, the units label and the laid-out text box.
constexpr int kSpinButtonWidth = 15;
constexpr int kSpinButtonHeight = 10;
constexpr int kSpinUnitsWidth = 25;
constexpr int kSpinTextHeight = 16;
// Least width, in twips, that Layout leaves the text box; below it the whole control is widened.
constexpr double kSpinMinTextTwips = 35.0;

// One raised button face with an arrow; greyed arrows are drawn etched.
void SpinDrawButton(QPainter& p, const QRect& r, bool up, bool greyed)
{
    p.fillRect(r, QColor(240, 240, 240));
    // White top and left edges over grey bottom and right edges give the raised face.
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(160, 160, 160));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    const int cx = r.left() + r.width() / 2;
    const int cy = r.top() + r.height() / 2;
    // For a 15 by 10 face, cx = 7 and cy = 5, so the up arrow has its base from (4,6) to (10,6)
    // and its tip at (7,3).
    QPolygon arrow;
    if (up)
        arrow << QPoint(cx - 3, cy + 1) << QPoint(cx + 3, cy + 1) << QPoint(cx, cy - 2);
    else
        arrow << QPoint(cx - 3, cy - 1) << QPoint(cx + 3, cy - 1) << QPoint(cx, cy + 2);
    p.setPen(Qt::NoPen);
    // The white copy, shifted one pixel down and right, lies under the grey arrow drawn last at
    // 126.
    if (greyed) {
        p.setBrush(QColor(255, 255, 255));
        p.drawPolygon(arrow.translated(1, 1));
        p.setBrush(QColor(160, 160, 160));
    } else {
        p.setBrush(QColor(0, 0, 0));
    }
    p.drawPolygon(arrow);
}

// One enabled face, 15 by 10, for the up or the down label.
QPixmap SpinArrowPicture(bool up)
{
    QPixmap pixmap(kSpinButtonWidth, kSpinButtonHeight);
    QPainter p(&pixmap);
    SpinDrawButton(p, QRect(0, 0, kSpinButtonWidth, kSpinButtonHeight), up, false);
    return pixmap;
}

// Both greyed faces in one picture 19 pixels high; the lower face starts at row 9 and overlaps the
// upper one by a row, as the up and down labels do.
QPixmap SpinGreyedPicture()
{
    QPixmap pixmap(kSpinButtonWidth, 19);
    QPainter p(&pixmap);
    SpinDrawButton(p, QRect(0, 0, kSpinButtonWidth, kSpinButtonHeight), true, true);
    SpinDrawButton(p, QRect(0, 9, kSpinButtonWidth, kSpinButtonHeight), false, true);
    return pixmap;
}
} // namespace

// The geometry set here is only a start; Layout recomputes all of it once the control gets a
// resize event.
ctrlSpinBox::ctrlSpinBox(QWidget* parent) : QWidget(parent)
{
    m_txtValue = new QLineEdit(this);
    m_txtValue->setObjectName(QStringLiteral("txtValue"));
    m_txtValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_txtValue->setGeometry(0, 0, 31, 19);
    m_txtValue->setTextMargins(0, 0, 0, 0);
    m_picUp = new QLabel(this);
    m_picUp->setObjectName(QStringLiteral("picUp"));
    m_picUp->setPixmap(SpinArrowPicture(true));
    m_picUp->setGeometry(32, 0, kSpinButtonWidth, kSpinButtonHeight);
    m_picDn = new QLabel(this);
    m_picDn->setObjectName(QStringLiteral("picDn"));
    m_picDn->setPixmap(SpinArrowPicture(false));
    m_picDn->setGeometry(32, 9, kSpinButtonWidth, kSpinButtonHeight);
    m_picDisabled = new QLabel(this);
    m_picDisabled->setObjectName(QStringLiteral("picDisabled"));
    m_picDisabled->setPixmap(SpinGreyedPicture());
    m_picDisabled->setGeometry(48, 0, kSpinButtonWidth, 19);
    m_picDisabled->hide();
    m_lblUnits = new QLabel(QStringLiteral("Units"), this);
    m_lblUnits->setObjectName(QStringLiteral("lblUnits"));
    m_lblUnits->setTextFormat(Qt::PlainText);
    m_lblUnits->setGeometry(64, 2, kSpinUnitsWidth, 13);
    // SyncTimer overwrites this interval from the state every time it runs.
    m_Timer = new QTimer(this);
    m_Timer->setInterval(40);

    // The arrow labels and the text box are watched here rather than subclassed.
    m_picUp->installEventFilter(this);
    m_picDn->installEventFilter(this);
    m_txtValue->installEventFilter(this);
    connect(m_Timer, &QTimer::timeout, this, [this] { m_State.RepeatTick(); });
    connect(m_txtValue, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The state's own writes arrive here with the text it already holds.
        if (text != m_State.Text())
            m_State.TextEdited(text);
    });
    // Moves the cursor behind the last character of each text the state shows.
    m_State.OnTextShown([this](const QString& text) {
        m_txtValue->setText(text);
        m_txtValue->setCursorPosition(static_cast<int>(text.size()));
    });
    // The float is passed on by reference, unchanged.
    m_State.OnValueChanged([this](float& value) { emit ValueChanged(value); });
    m_State.OnTimerChanged([this] { SyncTimer(); });
    // This fires textChanged, but the handler above sees the state's own text and does not report
    // it as an edit.
    m_txtValue->setText(m_State.Text());
    resize(89, 19);
}

// Empties the three callbacks, which capture this, so the state cannot call back into the widget
// while it is torn down.
ctrlSpinBox::~ctrlSpinBox()
{
    m_State.OnTextShown({});
    m_State.OnValueChanged({});
    m_State.OnTimerChanged({});
}

// setEnabled(false) sets WA_ForceDisabled on the box itself, so a box that is disabled only
// through a disabled parent still reads as enabled.
bool ctrlSpinBox::Enabled() const
{
    return !m_txtValue->testAttribute(Qt::WA_ForceDisabled);
}

// The arrows are swapped for the greyed picture rather than disabled; the picture sits where
// Layout put the up arrow.
void ctrlSpinBox::Enabled(bool value)
{
    m_txtValue->setEnabled(value);
    m_lblUnits->setEnabled(value);
    m_picDisabled->setVisible(!value);
    m_picUp->setVisible(value);
    m_picDn->setVisible(value);
}

// Rounded pixels to twips: 89 pixels at 15 twips per pixel give 1335.
qint32 ctrlSpinBox::CtrlWidth() const
{
    return static_cast<qint32>(std::lround(width() * TwipsPerPixelX()));
}

// Layout may widen the result again to keep the text box at its least width.
void ctrlSpinBox::CtrlWidth(qint32 twips)
{
    resize(static_cast<int>(std::lround(twips / TwipsPerPixelX())), height());
    Layout();
}

// Layout reads the text back from the state and gives the label width 0 when the text is empty.
void ctrlSpinBox::UnitsText(const QString& value)
{
    m_lblUnits->setText(value);
    m_State.UnitsText(value);
    Layout();
}

// Right is tested first; any other horizontal flag reads as left.
qint32 ctrlSpinBox::TextAlign() const
{
    const Qt::Alignment a = m_txtValue->alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignHCenter)
        return 2;
    return 0;
}

void ctrlSpinBox::TextAlign(qint32 value)
{
    const Qt::Alignment h = value == 1 ? Qt::AlignRight : value == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    m_txtValue->setAlignment(h | Qt::AlignVCenter);
}

bool ctrlSpinBox::AppearenceFlat() const
{
    return !m_txtValue->hasFrame();
}

// Layout runs again because a frameless box is laid out one pixel wider.
void ctrlSpinBox::AppearenceFlat(bool value)
{
    m_txtValue->setFrame(!value);
    Layout();
}

QWidget* ctrlSpinBox::UpButton() const
{
    return m_picUp;
}

QWidget* ctrlSpinBox::DownButton() const
{
    return m_picDn;
}

QWidget* ctrlSpinBox::DisabledPicture() const
{
    return m_picDisabled;
}

void ctrlSpinBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void ctrlSpinBox::Layout()
{
    // The resize calls below raise resizeEvent, which would enter Layout again; the flag makes
    // that inner call return at once.
    if (m_InLayout)
        return;
    m_InLayout = true;
    const double tppX = TwipsPerPixelX();
    m_lblUnits->setText(m_State.UnitsText());
    const int labelWidth = m_State.UnitsText().isEmpty() ? 0 : kSpinUnitsWidth;
    // With units the fixed part is 15 + 25 + 8 = 48 pixels; without units it is 23.
    const int fixedPx = kSpinButtonWidth + labelWidth + 8;
    // At 15 twips per pixel with units, a width of 50 leaves (50 - 48) * 15 = 30 twips, which is
    // below 35, so the control grows to 48 + ceil(35 / 15) = 51 pixels.
    if ((width() - fixedPx) * tppX < kSpinMinTextTwips) {
        // Whole pixels that surely leave the text box its 35 twips, so the
        // widened control does not ask to be widened again.
        const int wanted = fixedPx + static_cast<int>(std::ceil(kSpinMinTextTwips / tppX));
        resize(wanted, height());
    }
    const int w = width();
    // With units and w = 89 the label starts at 60 and the buttons at 41; without units the
    // buttons start at 70.
    const int labelLeft = w - labelWidth - 4;
    m_lblUnits->setGeometry(labelLeft, 2, labelWidth, 13);
    // The gap before the label goes with the label: without units the buttons
    // stand 4 pixels from the right edge.
    const int buttonLeft = labelLeft - kSpinButtonWidth - (labelWidth > 0 ? 4 : 0);
    m_picDn->setGeometry(buttonLeft, 9, kSpinButtonWidth, kSpinButtonHeight);
    m_picUp->setGeometry(buttonLeft, 0, kSpinButtonWidth, kSpinButtonHeight);
    // A flat box overlaps the buttons by one pixel.
    m_txtValue->setGeometry(0, 0, buttonLeft + (AppearenceFlat() ? 1 : 0), kSpinTextHeight);
    // The height is forced to 16 whatever the caller asked for.
    resize(w, kSpinTextHeight);
    // The greyed picture follows the up arrow, so disabling shows it in the same place.
    m_picDisabled->move(m_picUp->pos());
    m_InLayout = false;
}

// The interval is copied on every call, and start is called only when the timer is idle.
void ctrlSpinBox::SyncTimer()
{
    m_Timer->setInterval(m_State.RepeatInterval());
    if (m_State.RepeatTimerRunning()) {
        if (!m_Timer->isActive())
            m_Timer->start();
    } else {
        m_Timer->stop();
    }
}

bool ctrlSpinBox::eventFilter(QObject* watched, QEvent* event)
{
    const bool up = watched == m_picUp;
    // Arrow events are consumed, so the labels themselves never handle them.
    if (up || watched == m_picDn) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            up ? m_State.UpPressed() : m_State.DownPressed();
            return true;
        case QEvent::MouseButtonRelease:
            up ? m_State.UpReleased() : m_State.DownReleased();
            return true;
        case QEvent::MouseButtonDblClick: {
            // The buttons of the event itself: the asynchronous state may lag.
            const qint32 code = GetMouseButtonsCode(static_cast<QMouseEvent*>(event)->buttons());
            up ? m_State.UpDoubleClicked(code) : m_State.DownDoubleClicked(code);
            return true;
        }
        default:
            break;
        }
    } else if (watched == m_txtValue && event->type() == QEvent::FocusOut) {
        // The focus event is not consumed, so the line edit still handles its own focus loss.
        m_State.LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sorvala
