#include "mainwindow/frmMain.h"

#include "app/clsApplication.h"
#include "app/modGlobalsWidgets.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServices.h"
#include "platform/clsMonitors.h"
#include "platform/modWindowPositionWidgets.h"

#include <QCloseEvent>

#include <QLabel>
#include <QStatusBar>

namespace sorvala {

namespace {
QLabel* firstPanel(const QMainWindow& window)
{
    return window.findChild<QLabel*>(QStringLiteral("barInfoPanel1"));
}
} // namespace

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent), m_FileOverview(new KeyedGrid(this)), m_GCanvas(new ctrlGCanvasWidget(this))
{
    setObjectName(QStringLiteral("frmMain"));
    resize(1024, 720);
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("barInfo"));
    auto* panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("barInfoPanel1"));
    // Texts shown here may carry names read from data files: never markup.
    panel->setTextFormat(Qt::PlainText);
    bar->addWidget(panel, 1);
    m_FileOverview->setObjectName(QStringLiteral("grdFileOverview"));
    setCentralWidget(m_FileOverview);
    // Shown once the window shows a data-group object's page.
    m_GCanvas->setObjectName(QStringLiteral("GCanvas"));
    m_GCanvas->hide();
}

void frmMain::FormInit()
{
}

void frmMain::FormShow()
{
    // The window comes back as the user left it, once, before it first shows.
    if (!m_PositionRestored) {
        m_PositionRestored = true;
        LoadWindowPosition(App().Registry(), App().Monitors(), *this);
    }
    show();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    SaveWindowPosition(App().Registry(), App().Monitors(), *this);
    QMainWindow::closeEvent(event);
}

void frmMain::SetStatusPanelText(const QString& text)
{
    if (QLabel* panel = firstPanel(*this)) {
        if (panel->text() == text)
            return;
        panel->setText(text);
    }
    emit StatusPanelTextChanged(text);
}

QString frmMain::StatusPanelText() const
{
    const QLabel* panel = firstPanel(*this);
    return panel ? panel->text() : QString();
}

void frmMain::LoadSession(const QString& path)
{
    // A modified session is cleared only when the user agrees; any session is
    // cleared before another one is loaded into it.
    if (App().Session_Dirty()
        && MsgBox(GetLangString(434, "Are you sure you want to clear the current session?"),
                  vbYesNoCancel | vbQuestion) != vbYes)
        return;
    App().ClearSession();
    SetStatusPanelText(GetLangString(2326, "Loading Session") + QStringLiteral(": ") + path);
    QString message;
    if (App().Session_Load(path, message)) {
        SetStatusPanelText(GetLangString(2327, "Session loaded: ") + path);
        return;
    }
    SetStatusPanelText(GetLangString(2328, "Session failed to load: ") + path);
    QString text = GetLangString(3828, "Unable to load Session file") + QStringLiteral(": \r\n\r\n   ") + path;
    if (!message.trimmed().isEmpty())
        text += QStringLiteral("\r\n\r\n") + message.trimmed();
    MsgBox(text, vbExclamation | vbOKOnly);
}

void frmMain::PopulateIndexOverview(bool fileOverview, bool /*indexOverview*/)
{
    if (fileOverview)
        FillFileOverviewGrid(*m_FileOverview, App().DataFileList()->FileCollection());
}

void frmMain::UpdateStatus()
{
    // Nothing in the window shows the file count yet; the count is read as the
    // refresh reads it.
    (void)App().DataFileList()->count();
}

} // namespace sorvala
