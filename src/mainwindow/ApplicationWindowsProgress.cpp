// The progress window of long exports: made on first use, closed by the export
// that opened it.
#include "mainwindow/ApplicationWindowsWidgets.h"

#include "ui/frmProgress.h"

#include <QProgressBar>

#include <algorithm>

namespace sorvala {

void ApplicationWindowsWidgets::ProgressMessage(const QString& caption, const QString& message)
{
    if (!m_Progress)
        m_Progress = new frmProgress(m_Main);
    m_Progress->DisplayMessage(caption, message);
}

void ApplicationWindowsWidgets::ProgressBar(const QString& caption, const QString& title, qint32 maximum)
{
    if (!m_Progress)
        m_Progress = new frmProgress(m_Main);
    QProgressBar* bar = nullptr;
    m_Progress->DisplayProgressBar(caption, title, maximum, bar);
    m_ProgressThrottle.Restart();
}

void ApplicationWindowsWidgets::ProgressValue(qint32 value)
{
    if (!m_Progress)
        return;
    QProgressBar* bar = m_Progress->barProgress();
    // Repainting the bar for every cell of a large export would cost more than
    // the export: ten updates a second, and the last one always.
    if (!m_ProgressThrottle.ShouldPaint(value >= bar->maximum()))
        return;
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

void ApplicationWindowsWidgets::ProgressClose()
{
    if (m_Progress)
        m_Progress->close();
}

} // namespace sorvala
