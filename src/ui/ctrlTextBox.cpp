/*
 * Wraps one QLineEdit and keeps the real text in m_Text, apart from what the box shows.
 * RefreshTextBox chooses the shown text, colours and alignment from the automatic flag, whether
 * m_Text is blank and whether the box has the focus. It runs on construction, on Text and on every
 * focus change. User edits come back through Edited, which m_Updating shields from the refresh's
 * own writes. Key events on the box become virtual-key codes and a shift mask offered to the host
 * through the three key signals, whose reference arguments let it swallow or replace a typed
 * character.
 */
#include "ui/ctrlTextBox.h"

#include "platform/clsKeyStateTracker.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace sorvala {

namespace {
Qt::Alignment TextBoxAlignment(qint32 alignment)
{
    const Qt::Alignment h = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignVCenter;
}

// The flags are ORed together, so Ctrl+Shift gives 3.
qint16 TextBoxShiftState(Qt::KeyboardModifiers modifiers)
{
    qint16 shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    return shift;
}

void TextBoxColours(QLineEdit& box, const QColor& back, const QColor& text)
{
    QPalette palette = box.palette();
    // Base colours the box's background and Text its lettering.
    palette.setColor(QPalette::Base, back);
    palette.setColor(QPalette::Text, text);
    box.setPalette(palette);
}
} // namespace

const QString& ctrlTextBox::PlaceholderText()
{
    static const QString text = QStringLiteral("(Automatic - click to edit)");
    return text;
}

ctrlTextBox::ctrlTextBox(QWidget* parent) : QWidget(parent)
{
    m_txtTextBox = new QLineEdit(this);
    m_txtTextBox->setObjectName(QStringLiteral("txtTextBox"));
    m_txtTextBox->installEventFilter(this);
    connect(m_txtTextBox, &QLineEdit::textChanged, this, &ctrlTextBox::Edited);
    resize(160, 21);
    RefreshTextBox(false);
}

void ctrlTextBox::Text(const QString& value)
{
    m_Text = value;
    RefreshTextBox(false);
}

bool ctrlTextBox::Enabled() const
{
    return !m_txtTextBox->testAttribute(Qt::WA_ForceDisabled);
}

void ctrlTextBox::Enabled(bool value)
{
    m_txtTextBox->setEnabled(value);
}

void ctrlTextBox::RefreshTextBox(bool hasFocus)
{
    m_Updating = true;
    // Whitespace counts as blank: an automatic box holding "  " shows the placeholder while
    // unfocused, and an empty white box with the focus.
    if (m_Automatic && m_Text.trimmed().isEmpty()) {
        if (!hasFocus) {
            TextBoxColours(*m_txtTextBox, QColor(236, 232, 226), QColor(166, 162, 156));
            m_txtTextBox->setText(PlaceholderText());
            // The placeholder is always centred, whatever TextAlign holds.
            m_txtTextBox->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        } else {
            TextBoxColours(*m_txtTextBox, QColor(255, 255, 255), QColor(0, 0, 0));
            m_txtTextBox->clear();
            m_txtTextBox->setAlignment(TextBoxAlignment(m_Alignment));
        }
    } else {
        // Only automatic boxes are recoloured; other boxes keep their palette.
        if (m_Automatic)
            TextBoxColours(*m_txtTextBox, QColor(255, 255, 255), QColor(0, 0, 0));
        m_txtTextBox->setText(m_Text);
        m_txtTextBox->setAlignment(TextBoxAlignment(m_Alignment));
    }
    m_Updating = false;
}

void ctrlTextBox::Edited(const QString& text)
{
    if (m_Updating)
        return;
    // A text equal to the placeholder is never stored, even when the user types it.
    if (text == PlaceholderText())
        return;
    m_Text = text;
    emit Changed();
}

void ctrlTextBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_txtTextBox->setGeometry(0, 0, width(), height());
}

bool ctrlTextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_txtTextBox)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        RefreshTextBox(true);
        break;
    case QEvent::FocusOut:
        RefreshTextBox(false);
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // code keeps the original key, while keyCode is the copy the host may change in KeyDown.
        const qint16 code = static_cast<qint16>(clsKeyStateTracker::VirtualKeyFromQtKey(key->key()));
        qint16 keyCode = code;
        qint16 shift = TextBoxShiftState(key->modifiers());
        emit KeyDown(keyCode, shift);
        const QString typed = key->text();
        // A character here is a single printable UTF-16 unit, so Enter, arrows and input of
        // several units take the key-only path.
        const bool character = typed.size() == 1 && typed.at(0).isPrint();
        // A key without a character that the host set to 0 is kept from the box.
        if (!character)
            return code != 0 && keyCode == 0;
        qint16 keyAscii = static_cast<qint16>(typed.at(0).unicode());
        const qint16 before = keyAscii;
        emit KeyPress(keyAscii);
        // The host set the character to 0, so the key is eaten.
        if (keyAscii == 0)
            return true;
        if (keyAscii != before) {
            // The host typed another character in place of this one.
            m_txtTextBox->insert(QString(QChar(static_cast<char16_t>(static_cast<quint16>(keyAscii)))));
            return true;
        }
        // An unchanged character goes on to the line edit as usual.
        break;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        qint16 keyCode = static_cast<qint16>(clsKeyStateTracker::VirtualKeyFromQtKey(key->key()));
        qint16 shift = TextBoxShiftState(key->modifiers());
        // Changes the host makes to these arguments are not read back.
        emit KeyUp(keyCode, shift);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sorvala
