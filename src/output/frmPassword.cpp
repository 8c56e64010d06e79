/*
 * Builds the "Password Request" dialog: two hidden entries, a result label beside each, "Show
 * Text", OK and Cancel. Every edit of either entry, and every click on "Show Text", runs
 * UpdatePasswordState, which redraws both results, sets the echo mode and enables OK only when
 * Acceptable holds. GetPassword is the entry point: it resets the state, runs the dialog modally
 * and hands the password only to its caller. done() empties both entries on every way of closing.
 */
#include "output/frmPassword.h"

#include "foundation/MlStringModule.h"
#include "platform/modDialogServicesWidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvala {

namespace {

// Acceptable and the first result label both use this length: "abc" (3 characters) is too short
// and "abcd" (4) is enough.
constexpr qsizetype kPasswordMinimum = 4;

// The text turns green only when it is exactly "OK", so "-", "4 Chars Minimum" and "Do Not Match"
// show red. Call it after the label's text is set.
void passwordResultColour(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     label->text() == QLatin1String("OK") ? QColor(0, 128, 0) : QColor(255, 0, 0));
    label->setPalette(palette);
}

} // namespace

frmPassword::frmPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPassword"));
    m_fraPassword = new QGroupBox(this);
    m_fraPassword->setObjectName(QStringLiteral("fraPassword"));
    m_lblMessage = new QLabel(m_fraPassword);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setWordWrap(true);
    m_lblPassword1 = new QLabel(m_fraPassword);
    m_lblPassword2 = new QLabel(m_fraPassword);
    m_txtPassword1 = new QLineEdit(m_fraPassword);
    m_txtPassword1->setObjectName(QStringLiteral("txtPassword1"));
    m_txtPassword2 = new QLineEdit(m_fraPassword);
    m_txtPassword2->setObjectName(QStringLiteral("txtPassword2"));
    for (QLineEdit* entry : {m_txtPassword1, m_txtPassword2}) {
        // An asterisk for each hidden character; nothing offers the text to
        // other programs while it is hidden.
        entry->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        entry->setContextMenuPolicy(Qt::NoContextMenu);
    }
    m_lblPasswordResult1 = new QLabel(m_fraPassword);
    m_lblPasswordResult1->setObjectName(QStringLiteral("lblPasswordResult1"));
    m_lblPasswordResult2 = new QLabel(m_fraPassword);
    m_lblPasswordResult2->setObjectName(QStringLiteral("lblPasswordResult2"));
    // Both result labels stay at least 150 pixels wide, whichever result text they show.
    for (QLabel* label : {m_lblPasswordResult1, m_lblPasswordResult2})
        label->setMinimumWidth(150);
    m_chkShowText = new QCheckBox(this);
    m_chkShowText->setObjectName(QStringLiteral("chkShowText"));
    m_cmdOK = new QPushButton(this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter is handled by the entries themselves.
    for (QPushButton* button : {m_cmdOK, m_cmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // Row 0 holds the message across all three columns. Rows 1 and 2 each hold a caption, an entry
    // and its result.
    auto* grid = new QGridLayout(m_fraPassword);
    grid->addWidget(m_lblMessage, 0, 0, 1, 3);
    grid->addWidget(m_lblPassword1, 1, 0);
    grid->addWidget(m_txtPassword1, 1, 1);
    grid->addWidget(m_lblPasswordResult1, 1, 2);
    grid->addWidget(m_lblPassword2, 2, 0);
    grid->addWidget(m_txtPassword2, 2, 1);
    grid->addWidget(m_lblPasswordResult2, 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_chkShowText);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fraPassword);
    layout->addLayout(buttons);

    connect(m_txtPassword1, &QLineEdit::textChanged, this, [this] { UpdatePasswordState(); });
    connect(m_txtPassword2, &QLineEdit::textChanged, this, [this] { UpdatePasswordState(); });
    // clicked fires only on a user click, not on setChecked, so GetPassword refreshes the state
    // itself after setting the box.
    connect(m_chkShowText, &QCheckBox::clicked, this, [this] { UpdatePasswordState(); });
    // Enter in the first entry only moves focus to the second entry.
    connect(m_txtPassword1, &QLineEdit::returnPressed, this, [this] { m_txtPassword2->setFocus(); });
    // Enter in the second entry confirms only under the same condition that enables OK.
    connect(m_txtPassword2, &QLineEdit::returnPressed, this, [this] {
        if (m_cmdOK->isEnabled())
            Confirm();
    });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { Confirm(); });
    // Cancel drops any stored password and the confirmation before reject(). done() then empties
    // the entries.
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_Password.clear();
        m_Confirmed = false;
        reject();
    });

    // The entries start empty, so the first result reads "4 Chars Minimum" and OK starts disabled.
    ApplyPasswordCaptions();
    UpdatePasswordState();
}

void frmPassword::ApplyPasswordCaptions()
{
    setWindowTitle(GetLangString(1883, "Password Request"));
    m_chkShowText->setText(GetLangString(1884, "Show Text"));
    m_cmdCancel->setText(GetLangString(56, "Cancel"));
    m_cmdOK->setText(GetLangString(180, "OK"));
    m_lblPassword1->setText(GetLangString(1890, "Password:"));
    m_lblPassword2->setText(GetLangString(1889, "Confirm:"));
}

// Each call starts from a blank state. After the modal loop, the password reaches the caller only
// when confirmed, and the copy the dialog held is cleared before returning.
bool frmPassword::GetPassword(const QString& message, QString& password, bool showText)
{
    m_Password.clear();
    m_Confirmed = false;
    m_lblMessage->setText(message);
    m_txtPassword1->clear();
    m_txtPassword2->clear();
    m_chkShowText->setChecked(showText);
    // Needed because setChecked above emits no clicked signal.
    UpdatePasswordState();
    m_txtPassword1->setFocus();
    RunModal(*this);
    password = m_Confirmed ? m_Password : QString();
    m_Password.clear();
    return m_Confirmed;
}

// Needs at least four characters and both entries equal, so the second entry's length follows from
// the equality. "abcd"/"abcd" passes; "abcd"/"abce" does not.
bool frmPassword::Acceptable() const
{
    const QString p1 = m_txtPassword1->text();
    return p1.size() >= kPasswordMinimum && p1 == m_txtPassword2->text();
}

void frmPassword::UpdatePasswordState()
{
    const QString p1 = m_txtPassword1->text();
    const QString p2 = m_txtPassword2->text();
    const bool tooShort = p1.size() < kPasswordMinimum;
    m_lblPasswordResult1->setText(tooShort ? GetLangString(2404, "4 Chars Minimum") : QStringLiteral("OK"));
    // The second result stays "-" until the first entry is long enough and the second is not
    // empty. For example, "abcd" against "ab" reads "Do Not Match".
    if (tooShort || p2.isEmpty())
        m_lblPasswordResult2->setText(QStringLiteral("-"));
    else if (p2 != p1)
        m_lblPasswordResult2->setText(GetLangString(2405, "Do Not Match"));
    else
        m_lblPasswordResult2->setText(QStringLiteral("OK"));
    passwordResultColour(m_lblPasswordResult1);
    passwordResultColour(m_lblPasswordResult2);
    const QLineEdit::EchoMode echo = m_chkShowText->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
    m_txtPassword1->setEchoMode(echo);
    m_txtPassword2->setEchoMode(echo);
    m_cmdOK->setEnabled(Acceptable());
}

// OK and Enter both land here, so the check is repeated.
void frmPassword::Confirm()
{
    if (!Acceptable())
        return;
    // The text must be read before accept(), because done() empties the entries.
    m_Password = m_txtPassword1->text();
    m_Confirmed = true;
    accept();
}

// Every close path (OK, Cancel, Escape or the close box) goes through done().
void frmPassword::done(int result)
{
    // Nothing of the password stays in the window once it closes.
    m_txtPassword1->clear();
    m_txtPassword2->clear();
    QDialog::done(result);
}

} // namespace sorvala
