/*
 * Edits a comment text in a resizable tool window. m_Initial keeps the text passed in, and
 * m_Current follows every edit. Cancel, Esc and the window's close button all pass through
 * CanClose, which asks before discarding changed text and puts the initial text back on Yes.
 * EditComment runs the dialog modally and writes m_Current back to the caller. LayoutControls
 * places the controls from the client area on every resize.
 */
#include "dialogs/frmUserComments.h"

#include "app/clsApplication.h"
#include "app/modFormHelpersWidgets.h"
#include "platform/modDesktopApi.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace sorvala {

namespace {
// Rounds twips to the nearest pixel, e.g. 1500 twips at 15 twips per pixel gives 100.
int CommentPixels(qint32 twips, double twipsPerPixel)
{
    return static_cast<int>(std::nearbyint(twips / twipsPerPixel));
}
} // namespace

frmUserComments::frmUserComments(const QString& comment, QWidget* owner)
    : QDialog(owner), m_Initial(comment), m_Current(comment)
{
    setObjectName(QStringLiteral("frmUserComments"));
    // A sizable tool window: small caption, no minimise or maximise button.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Enter User Comment"));
    m_txtUserComment = new QPlainTextEdit(this);
    m_txtUserComment->setObjectName(QStringLiteral("txtUserComment"));
    m_txtUserComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtUserComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    m_txtUserComment->setFont(font);
    m_txtUserComment->setTabChangesFocus(true);
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setFixedSize(61, 25);
    // With neither button auto-default, Return does not press OK from the dialog.
    m_cmdOK->setAutoDefault(false);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setFixedSize(61, 25);
    m_cmdCancel->setAutoDefault(false);
    m_txtUserComment->setPlainText(comment);
    connect(m_txtUserComment, &QPlainTextEdit::textChanged, this,
            [this] { m_Current = m_txtUserComment->toPlainText(); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        // m_OK lets CanClose pass without asking.
        m_OK = true;
        m_Current = m_txtUserComment->toPlainText();
        done(QDialog::Accepted);
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmUserComments::CancelPressed);
    resize(360, 180);
    LayoutControls();
}

bool frmUserComments::EditComment(QString& comment, QWidget* owner)
{
    const QString initial = comment;
    frmUserComments form(comment, owner);
    RunModal(form);
    comment = form.m_Current;
    // After Cancel, m_Current was reset to m_Initial, so the result is false; OK with unchanged
    // text is false as well.
    return form.m_Current != initial;
}

bool frmUserComments::CanClose()
{
    if (m_OK)
        return true;
    // Yes restores the initial text and the dialog closes. No or Cancel leave the changed text in
    // place, so the method returns false and the dialog stays open.
    if (m_Current != m_Initial) {
        const qint32 answer = MsgBox(QStringLiteral("Are you sure you want to loose the changes you have made?"),
                                     vbYesNoCancel | vbQuestion, App().ApplicationTitle());
        if (answer == vbYes)
            m_Current = m_Initial;
    }
    return m_Current == m_Initial;
}

void frmUserComments::CancelPressed()
{
    m_OK = false;
    if (!CanClose())
        return;
    // Restores the initial text, so the caller gets back the text it passed.
    m_Current = m_Initial;
    done(QDialog::Rejected);
}

void frmUserComments::reject()
{
    CancelPressed();
}

void frmUserComments::closeEvent(QCloseEvent* event)
{
    // Not QDialog's own handler, which would run reject() and ask a second time.
    if (!CanClose()) {
        event->ignore();
        return;
    }
    // Reached only when nothing changed, the user agreed to discard, or OK was pressed; the result
    // follows m_OK.
    done(m_OK ? QDialog::Accepted : QDialog::Rejected);
    event->accept();
}

void frmUserComments::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // std::exchange sets m_Centred and returns its old value, so centring on the owner window
    // happens only on the first show. Without a parent there is no centring, but the flag is still
    // set.
    if (std::exchange(m_Centred, true) || !parentWidget())
        return;
    const QRect owner = parentWidget()->window()->frameGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(owner.center());
    move(frame.topLeft());
}

void frmUserComments::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

void frmUserComments::LayoutControls()
{
    qint32 left = 0, top = 0, width = 0, height = 0;
    CalcFormClientArea(*this, false, left, top, width, height, 4);
    const double tx = TwipsPerPixelX();
    const double ty = TwipsPerPixelY();
    const int l = CommentPixels(left, tx);
    const int t = CommentPixels(top, ty);
    const int w = CommentPixels(width, tx);
    const int h = CommentPixels(height, ty);
    // Skips layout while the client area is empty, e.g. before the window has a size.
    if (w <= 0 || h <= 0)
        return;
    // The text box takes the client height minus the Cancel button's height and a 6-pixel gap,
    // never below zero; the buttons go 8 pixels below it. Example: h = 150 and a 25-pixel button
    // give a text height of 119 and a button top of t + 127.
    const int textHeight = std::max(h - m_cmdCancel->height() - 6, 0);
    m_txtUserComment->setGeometry(l, t, w, textHeight);
    const int buttonTop = t + textHeight + 8;
    m_cmdCancel->move(l + w - m_cmdCancel->width(), buttonTop);
    // Both buttons are right-aligned, with OK 6 pixels left of Cancel.
    m_cmdOK->move(m_cmdCancel->x() - 6 - m_cmdOK->width(), buttonTop);
}

} // namespace sorvala
