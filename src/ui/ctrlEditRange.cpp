/*
 * Edits one axis range through fixed-placed check boxes and line edits, copying it to and from a
 * clsGraphRange. LoadValues fills every control under m_Loading, which mutes the change handlers;
 * SaveValues reads each control back, writes only the values that differ and reports whether any
 * did. Typing into a value box unticks its Auto box, and each user change refreshes the boxes'
 * colours and enabled states before raising ValuesChanged. Text that is not a number turns its box
 * red and, on save, leaves the stored value as it was.
 */
#include "ui/ctrlEditRange.h"

#include "foundation/modGeneral.h"
#include "graph/clsGraphRange.h"
#include "settings/modGlobals.h"
#include "ui/modDecimalRounding.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

namespace sorvala {

namespace {
constexpr int kRangeWidthPx = 216;
constexpr int kRangeHeightPx = 114;

// The decimals of the pattern the range editor shows a number with.
qint32 RangeDecimals(float value)
{
    // A negative decimal count from the pattern falls back to one decimal.
    const qint32 decimals = PatternDecimals(FormatRangeValue(value, 6, 1));
    return decimals < 0 ? 1 : decimals;
}

QLabel* RangeLabel(const QString& caption, const QRect& place, QWidget* parent, bool grey)
{
    auto* label = new QLabel(caption, parent);
    // Plain text, so a caption is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    if (grey) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
        label->setPalette(palette);
    }
    return label;
}

QLineEdit* RangeBox(const char* name, const QRect& place, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    return box;
}

QCheckBox* RangeCheck(const char* name, const QString& caption, const QRect& place, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(place);
    return box;
}
} // namespace

ctrlEditRange::ctrlEditRange(QWidget* parent) : QWidget(parent)
{
    // The captions stand at fixed places sized for the small dialog font.
    QFont small = font();
    small.setFamily(QStringLiteral("Arial"));
    small.setPixelSize(11);
    setFont(small);
    RangeLabel(QStringLiteral("Auto"), QRect(0, 2, 29, 15), this, false)->setObjectName(QStringLiteral("Label6"));
    RangeLabel(QStringLiteral("Data Range"), QRect(148, 2, 65, 15), this, true)->setObjectName(QStringLiteral("lbl"));
    m_chkMinValAuto = RangeCheck("chkMinValAuto", QStringLiteral("Minimum:"), QRect(8, 24, 75, 15), this);
    m_txtMinVal = RangeBox("txtMinVal", QRect(94, 22, 49, 19), this);
    m_lblDataRangeMin = RangeLabel(QStringLiteral("< Min >"), QRect(148, 24, 65, 15), this, true);
    m_lblDataRangeMin->setObjectName(QStringLiteral("lblDataRangeMin"));
    m_chkMaxValAuto = RangeCheck("chkMaxValAuto", QStringLiteral("Maximum:"), QRect(8, 46, 75, 15), this);
    m_txtMaxVal = RangeBox("txtMaxVal", QRect(94, 44, 49, 19), this);
    m_lblDataRangeMax = RangeLabel(QStringLiteral("< Max >"), QRect(148, 46, 65, 15), this, true);
    m_lblDataRangeMax->setObjectName(QStringLiteral("lblDataRangeMax"));
    m_chkMajorUnitAuto = RangeCheck("chkMajorUnitAuto", QStringLiteral("Major Unit:"), QRect(8, 78, 75, 15), this);
    m_txtMajorUnit = RangeBox("txtMajorUnit", QRect(94, 76, 49, 19), this);
    RangeLabel(QStringLiteral("Data Buffer:"), QRect(248, 24, 63, 13), this, false)->setObjectName(QStringLiteral("lbl"));
    m_txtMinBuffer = RangeBox("txtMinBuffer", QRect(314, 22, 49, 19), this);
    RangeLabel(QStringLiteral("%"), QRect(368, 26, 15, 13), this, false)->setObjectName(QStringLiteral("Label1"));
    RangeLabel(QStringLiteral("Data Buffer:"), QRect(248, 46, 63, 13), this, false)->setObjectName(QStringLiteral("lbl"));
    m_txtMaxBuffer = RangeBox("txtMaxBuffer", QRect(314, 44, 49, 19), this);
    RangeLabel(QStringLiteral("%"), QRect(368, 48, 15, 13), this, false)->setObjectName(QStringLiteral("Label2"));
    m_chkEnsureZeroValue =
        RangeCheck("chkEnsureZeroValue", QStringLiteral("Ensure Zero Value"), QRect(256, 78, 111, 15), this);

    // An edit in a value box unticks that value's Auto box: typing a minimum turns off the
    // automatic minimum.
    connect(m_txtMinVal, &QLineEdit::textChanged, this, [this] { ValueEdited(*m_chkMinValAuto); });
    connect(m_txtMaxVal, &QLineEdit::textChanged, this, [this] { ValueEdited(*m_chkMaxValAuto); });
    connect(m_txtMajorUnit, &QLineEdit::textChanged, this, [this] { ValueEdited(*m_chkMajorUnitAuto); });
    // The buffer boxes have no Auto box of their own, so they only report the change.
    connect(m_txtMinBuffer, &QLineEdit::textChanged, this, &ctrlEditRange::NotifyChanged);
    connect(m_txtMaxBuffer, &QLineEdit::textChanged, this, &ctrlEditRange::NotifyChanged);
    // clicked, unlike toggled, fires only for the user's clicks, so setChecked in LoadValues or
    // ValueEdited raises no second notification.
    for (QCheckBox* box : {m_chkMinValAuto, m_chkMaxValAuto, m_chkMajorUnitAuto, m_chkEnsureZeroValue})
        connect(box, &QCheckBox::clicked, this, &ctrlEditRange::NotifyChanged);
    // The filter gives these three boxes their focus behaviour: active colours and a full
    // selection while focused.
    for (QLineEdit* box : {m_txtMinVal, m_txtMaxVal, m_txtMajorUnit})
        box->installEventFilter(this);
    // The buffer rows and "Ensure Zero Value" lie beyond this size.
    setFixedSize(kRangeWidthPx, kRangeHeightPx);
}

QString ctrlEditRange::FormatRangeText(float value)
{
    return FormatWithDecimals(static_cast<double>(value), RangeDecimals(value));
}

bool ctrlEditRange::GetTextValue(const QString& text, float& value)
{
    double number = 0.0;
    // When the text does not parse, value keeps what the caller put in, which in SaveValues is the
    // range's current value.
    if (TextToDouble(text, number)) {
        const float typed = static_cast<float>(number);
        // The float that will be stored is rounded to the decimals FormatRangeText would pick for
        // it, so the stored number carries no more decimals than that text shows.
        value = static_cast<float>(RoundToShownDecimals(static_cast<double>(typed), RangeDecimals(typed)));
    }
    return true;
}

void ctrlEditRange::LoadValues(const clsGraphRange& range)
{
    // Set first: each setText below raises textChanged, and the flag keeps ValueEdited from
    // unticking the Auto boxes just loaded and NotifyChanged from reporting.
    m_Loading = true;
    m_chkMinValAuto->setChecked(range.UseAutoMin());
    m_chkMaxValAuto->setChecked(range.UseAutoMax());
    m_chkMajorUnitAuto->setChecked(range.UseAutoTick());
    m_txtMinVal->setText(FormatRangeText(range.Min()));
    m_txtMaxVal->setText(FormatRangeText(range.Max()));
    m_txtMajorUnit->setText(FormatRangeText(range.Tick()));
    m_txtMinBuffer->setText(FormatRangeText(range.BufferMinValue()));
    m_txtMaxBuffer->setText(FormatRangeText(range.BufferMaxValue()));
    // Any non-zero value ticks the box; SaveValues writes -1 for a ticked box.
    m_chkEnsureZeroValue->setChecked(range.EnsureZeroIsVisible() != 0.0f);
    m_lblDataRangeMin->setText(FormatRangeText(range.DataMin()));
    m_lblDataRangeMax->setText(FormatRangeText(range.DataMax()));
    // Runs while still loading, so colours and enabled states match the loaded values without a
    // ValuesChanged.
    UpdateControlStates();
    m_Loading = false;
}

bool ctrlEditRange::SaveValues(clsGraphRange& range)
{
    bool changed = false;
    const bool autoMin = m_chkMinValAuto->isChecked();
    if (range.UseAutoMin() != autoMin) {
        range.UseAutoMin(autoMin);
        changed = true;
    }
    const bool autoMax = m_chkMaxValAuto->isChecked();
    if (range.UseAutoMax() != autoMax) {
        range.UseAutoMax(autoMax);
        changed = true;
    }
    const bool autoTick = m_chkMajorUnitAuto->isChecked();
    if (range.UseAutoTick() != autoTick) {
        range.UseAutoTick(autoTick);
        changed = true;
    }

    float newMin = range.Min();
    GetTextValue(m_txtMinVal->text(), newMin);
    float newMax = range.Max();
    GetTextValue(m_txtMaxVal->text(), newMax);
    // Compared before the swap: a minimum typed as 10 over a maximum of 5 stores Min 5 and Max 10
    // and counts as a change even when those were the stored values.
    if (newMin != range.Min() || newMax != range.Max())
        changed = true;
    // A minimum entered above the maximum is stored the right way round.
    range.Min(std::min(newMin, newMax));
    range.Max(std::max(newMin, newMax));

    float tick = range.Tick();
    GetTextValue(m_txtMajorUnit->text(), tick);
    if (tick != range.Tick()) {
        range.Tick(tick);
        changed = true;
    }
    float bufferMin = range.BufferMinValue();
    GetTextValue(m_txtMinBuffer->text(), bufferMin);
    if (bufferMin != range.BufferMinValue()) {
        range.BufferMinValue(bufferMin);
        changed = true;
    }
    float bufferMax = range.BufferMaxValue();
    GetTextValue(m_txtMaxBuffer->text(), bufferMax);
    if (bufferMax != range.BufferMaxValue()) {
        range.BufferMaxValue(bufferMax);
        changed = true;
    }
    // Ticked stores -1 and unticked 0; LoadValues reads any non-zero value back as ticked.
    const float zero = m_chkEnsureZeroValue->isChecked() ? -1.0f : 0.0f;
    if (range.EnsureZeroIsVisible() != zero) {
        range.EnsureZeroIsVisible(zero);
        changed = true;
    }
    return changed;
}

void ctrlEditRange::Enabled(bool value)
{
    m_Enabled = value;
    // Every direct child, labels included, takes the state.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setEnabled(value);
}

void ctrlEditRange::UpdateControlStates()
{
    // A value box whose Auto box is ticked shows grey text but stays editable.
    ShowTextState(*m_txtMinVal, !m_chkMinValAuto->isChecked());
    ShowTextState(*m_txtMaxVal, !m_chkMaxValAuto->isChecked());
    ShowTextState(*m_txtMajorUnit, !m_chkMajorUnitAuto->isChecked());
    // Each buffer box is enabled only while its matching Auto box is ticked.
    m_txtMinBuffer->setEnabled(m_chkMinValAuto->isChecked());
    m_txtMaxBuffer->setEnabled(m_chkMaxValAuto->isChecked());
}

void ctrlEditRange::ShowTextState(QLineEdit& box, bool active)
{
    double number = 0.0;
    const bool numeric = TextToDouble(box.text(), number);
    QPalette palette = box.palette();
    // The system's grey text, from the style's palette: the box's own palette
    // carries the colour last set here.
    const QColor grey = QApplication::palette(&box).color(QPalette::Disabled, QPalette::Text);
    // Black text for a value the user sets, the disabled-text grey for one left to Auto.
    palette.setColor(QPalette::Text, active ? QColor(0, 0, 0) : grey);
    // White background for text TextToDouble accepts, red for anything it rejects, such as "abc".
    palette.setColor(QPalette::Base, numeric ? QColor(255, 255, 255) : QColor(255, 0, 0));
    box.setPalette(palette);
}

void ctrlEditRange::NotifyChanged()
{
    // Mutes every notification during LoadValues.
    if (m_Loading)
        return;
    UpdateControlStates();
    emit ValuesChanged();
}

void ctrlEditRange::ValueEdited(QCheckBox& autoBox)
{
    // While loading, setText would otherwise untick the Auto boxes LoadValues has just set.
    if (!m_Loading)
        autoBox.setChecked(false);
    NotifyChanged();
}

void ctrlEditRange::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Snaps any other size back to 216 × 114, the fixed size set in the constructor.
    if (size() != QSize(kRangeWidthPx, kRangeHeightPx))
        resize(kRangeWidthPx, kRangeHeightPx);
}

bool ctrlEditRange::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (box == m_txtMinVal || box == m_txtMaxVal || box == m_txtMajorUnit)) {
        if (event->type() == QEvent::FocusIn) {
            // While focused, a value box shows black text even when its Auto box is ticked;
            // focus-out restores the grey through UpdateControlStates.
            ShowTextState(*box, true);
            box->selectAll();
            // A click into the box places the caret after the focus arrives:
            // select again once that has happened.
            QTimer::singleShot(0, box, [box] {
                // The box may have lost focus before the timer ran; selecting then is skipped.
                if (box->hasFocus())
                    box->selectAll();
            });
        } else if (event->type() == QEvent::FocusOut) {
            UpdateControlStates();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sorvala
