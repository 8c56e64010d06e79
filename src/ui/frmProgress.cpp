/*
 * Shows either a message or a progress bar in one small, fixed-size, non-modal window, both in the
 * same spot inside a titled group box. DisplayMessage and DisplayProgressBar each set the caption,
 * switch which of the two widgets is visible and show the window through ShowOwned. ShowOwned
 * first reparents the window to the top-level widget named frmMain when there is one.
 */
#include "ui/frmProgress.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

namespace sorvala {

namespace {

// The main window when there is one.
QWidget* ProgressOwner()
{
    // Returns the first top-level widget with that object name, or null.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* widget : tops) {
        if (widget->objectName() == QLatin1String("frmMain"))
            return widget;
    }
    return nullptr;
}

} // namespace

frmProgress::frmProgress(QWidget* parent)
    : QDialog(parent), m_Frame(new QGroupBox(this)), m_Bar(new QProgressBar(m_Frame)), m_Message(new QLabel(m_Frame))
{
    setObjectName(QStringLiteral("frmProgress"));
    setModal(false);
    setWindowTitle(QStringLiteral("[Form Title]"));
    setFixedSize(370, 63);
    m_Frame->setObjectName(QStringLiteral("fraProgress"));
    m_Frame->setTitle(QStringLiteral("[Title]"));
    m_Frame->setGeometry(6, 6, 357, 51);
    // The bar and the message share one place; exactly one of them shows.
    m_Bar->setObjectName(QStringLiteral("barProgress"));
    m_Bar->setGeometry(10, 22, 337, 15);
    m_Bar->setTextVisible(false);
    m_Message->setObjectName(QStringLiteral("lblMsg"));
    m_Message->setGeometry(10, 22, 337, 17);
    m_Message->setTextFormat(Qt::PlainText);
    m_Message->setText(QStringLiteral("<Message Here>"));
}

void frmProgress::ShowOwned()
{
    QWidget* owner = ProgressOwner();
    // Passing the current flags keeps the window a separate dialog after reparenting; the step is
    // skipped when the window already belongs to the main window or is itself it.
    if (owner && owner != this && parentWidget() != owner)
        setParent(owner, windowFlags());
    show();
}

void frmProgress::DisplayMessage(const QString& Caption, const QString& Message)
{
    setWindowTitle(Caption);
    m_Message->setText(Message);
    m_Frame->setTitle(QString());
    // Shown only when hidden, whereas the progress path calls ShowOwned on every call.
    if (!isVisible())
        ShowOwned();
    m_Message->show();
    m_Bar->hide();
}

bool frmProgress::DisplayProgressBar(const QString& Caption, const QString& Title, qint32 Max, QProgressBar*& Bar)
{
    setWindowTitle(Caption);
    m_Frame->setTitle(Title);
    m_Message->clear();
    // The bar runs from 0 to Max; the caller steps it through the pointer handed back in Bar.
    m_Bar->setRange(0, Max);
    Bar = m_Bar;
    m_Message->hide();
    m_Bar->show();
    ShowOwned();
    return false;
}

} // namespace sorvala
