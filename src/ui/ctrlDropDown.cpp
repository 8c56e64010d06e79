#include "ui/ctrlDropDown.h"

#include "ui/IVariablePicker.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace sorvala {

namespace {
constexpr int kDropDownHeightPx = 21;
constexpr int kDropDownMinWidthPx = 50;
// The blank a line edit keeps on each side of its text inside its contents.
constexpr int kLineEditTextMarginPx = 2;
} // namespace

ctrlDropDown::ctrlDropDown(QWidget* parent) : QWidget(parent)
{
    m_txtValue = new QLineEdit(this);
    m_txtValue->setObjectName(QStringLiteral("txtValue"));
    // Only a pick changes the value: the text is never read back.
    m_txtValue->setReadOnly(true);
    m_cmdDropDown = new QToolButton(m_txtValue);
    m_cmdDropDown->setObjectName(QStringLiteral("cmdDropDown"));
    m_cmdDropDown->setArrowType(Qt::DownArrow);
    m_cmdDropDown->setFocusPolicy(Qt::StrongFocus);
    m_txtValue->installEventFilter(this);
    m_cmdDropDown->installEventFilter(this);
    ApplyEnabled();
    resize(120, kDropDownHeightPx);
}

ctrlDropDown::~ctrlDropDown()
{
    if (m_Picker)
        m_Picker->OnChanged({});
}

void ctrlDropDown::Init(const QString& tDDVariableName, qint32 tDDType, qint32 tDDLocation, qint32 tValueID,
                        const QString& tValueText, bool tIncNone, bool /*tIncVarious*/,
                        std::shared_ptr<clsGraph> tGraph)
{
    m_VariableName = tDDVariableName;
    m_ListType = tDDType;
    m_ListLocation = tDDLocation;
    m_ValueID = tValueID;
    m_ValueText = tValueText;
    m_IncludeNone = tIncNone;
    m_Graph = std::move(tGraph);
    ShowValueText();
}

void ctrlDropDown::SetValues(qint32 tValueID, const QString& tText)
{
    m_ValueID = tValueID;
    m_ValueText = tText;
    ShowValueText();
}

void ctrlDropDown::ShowValueText()
{
    // The box shows the value from its start; a value longer than the room left
    // of the drop button ends in an ellipsis and shows whole in the tool tip.
    // Only a pick changes the value, so the shown text is never read back.
    QStyleOptionFrame option;
    option.initFrom(m_txtValue);
    option.rect = QRect(0, 0, m_txtValue->width(), kDropDownHeightPx);
    option.lineWidth = m_txtValue->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_txtValue);
    const QRect contents = m_txtValue->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, m_txtValue)
                               .marginsRemoved(m_txtValue->textMargins());
    const int room = contents.width() - 2 * kLineEditTextMarginPx;
    const QFontMetrics metrics(m_txtValue->font());
    const QString shown = metrics.horizontalAdvance(m_ValueText) > room
                              ? metrics.elidedText(m_ValueText, Qt::ElideRight, std::max(room, 0))
                              : m_ValueText;
    m_txtValue->setText(shown);
    m_txtValue->setCursorPosition(0);
    m_txtValue->setToolTip(shown == m_ValueText ? QString() : m_ValueText);
}

void ctrlDropDown::Enabled(bool value)
{
    m_Enabled = value;
    ApplyEnabled();
}

void ctrlDropDown::ApplyEnabled()
{
    m_txtValue->setEnabled(m_Enabled);
    // Without a registered picker there is nothing to drop down.
    m_cmdDropDown->setEnabled(m_Enabled && HasVariablePickerFactory());
}

void ctrlDropDown::OpenPicker()
{
    if (!m_Picker) {
        m_Picker = MakeVariablePicker();
        if (!m_Picker)
            return;
        m_Picker->OnChanged([this](qint32& id, QString& text) { PickerChanged(id, text); });
    }
    if (m_Picker->Visible())
        return;
    if (m_cmdDropDown->isEnabled())
        m_cmdDropDown->setFocus(Qt::OtherFocusReason);
    // The picker may be released by its own pick while it runs: keep it alive
    // until the call returns.
    const std::shared_ptr<IVariablePicker> picker = m_Picker;
    picker->GetVariable(m_VariableName, m_ListType, m_ListLocation, m_ValueID, m_ValueText, m_txtValue,
                        m_IncludeNone, m_Graph);
}

void ctrlDropDown::PickerChanged(qint32& rValueID, QString& rText)
{
    m_ValueID = rValueID;
    m_ValueText = rText;
    ShowValueText();
    ReleasePicker();
    emit ValueChanged(m_ValueID, m_ValueText);
}

void ctrlDropDown::ReleasePicker()
{
    if (!m_Picker)
        return;
    m_Picker->OnChanged({});
    // The picker is still inside its notification: it goes once that returns.
    std::shared_ptr<IVariablePicker> released = std::move(m_Picker);
    QTimer::singleShot(0, this, [released] {});
}

void ctrlDropDown::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A text equal to the control's own name is a leftover of the form's design.
    if (!objectName().isEmpty() && m_txtValue->text() == objectName())
        m_txtValue->clear();
    else if (!m_txtValue->text().isEmpty())
        ShowValueText();
    QPalette palette = m_txtValue->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 0));
    m_txtValue->setPalette(palette);
    ApplyEnabled();
}

void ctrlDropDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void ctrlDropDown::Layout()
{
    if (m_InLayout)
        return;
    m_InLayout = true;
    int w = width();
    if (w < kDropDownMinWidthPx)
        w = kDropDownMinWidthPx;
    resize(w, kDropDownHeightPx);
    m_txtValue->setGeometry(0, 0, w, kDropDownHeightPx);
    const int side = kDropDownHeightPx - 4;
    m_cmdDropDown->setGeometry(w - 2 - side, 2, side, side);
    // The text stops short of the drop button rather than running under it.
    m_txtValue->setTextMargins(0, 0, side + 2, 0);
    // (A box cleared of a design leftover stays clear.)
    if (!m_txtValue->text().isEmpty())
        ShowValueText();
    m_InLayout = false;
}

bool ctrlDropDown::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_txtValue || watched == m_cmdDropDown) && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_Enabled) {
            OpenPicker();
            return watched == m_cmdDropDown;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sorvala
