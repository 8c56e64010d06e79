// The tool-tip window of the program's windows: made once at start, kept until
// the application releases it.
#include "mainwindow/ApplicationWindowsWidgets.h"

#include "app/modFormHelpers.h"
#include "rawdata/ctrlRawDataToolTipViews.h"
#include "ui/frmToolTip.h"

namespace sorvala {

bool ApplicationWindowsWidgets::ToolTipExists() const
{
    return !m_ToolTip.isNull();
}

void ApplicationWindowsWidgets::ToolTipCreate()
{
    // Made only once: later calls keep the existing window and its data views.
    if (!m_ToolTip) {
        // m_Main may still be null here, which leaves the tool-tip window without a parent.
        m_ToolTip = new frmToolTip(&PositionFormAtCursor, m_Main);
        m_ToolTip->SetDataViews(std::make_unique<ctrlRawDataToolTipViews>(m_ToolTip));
    }
}

void ApplicationWindowsWidgets::ToolTipShow_Data(const QList<std::shared_ptr<clsSeriesPoint>>& points, qint32 x,
                                                 qint32 y, qint32 subPoint, float heightMin, float heightMax)
{
    // Each show, move, hide and clear here does nothing before ToolTipCreate has run or after
    // ToolTipRelease.
    if (m_ToolTip)
        m_ToolTip->ToolTip_ShowData(points, x, y, subPoint, heightMin, heightMax);
}

void ApplicationWindowsWidgets::ToolTipShow(const QString& text, qint32& x, qint32& y)
{
    if (m_ToolTip)
        m_ToolTip->ToolTipShow(text, x, y);
}

void ApplicationWindowsWidgets::ToolTipMove(qint32& x, qint32& y)
{
    if (m_ToolTip)
        m_ToolTip->ToolTipMove(x, y);
}

void ApplicationWindowsWidgets::ToolTipHide()
{
    if (m_ToolTip)
        m_ToolTip->ToolTipHide();
}

void ApplicationWindowsWidgets::ToolTipMaster_ClearSession()
{
    if (m_ToolTip)
        m_ToolTip->Master_ClearSession();
}

void ApplicationWindowsWidgets::ToolTipRelease()
{
    // Deleting null does nothing, so this also holds when the window is already gone; the pointer
    // is reset either way.
    delete m_ToolTip.data();
    m_ToolTip = nullptr;
}

} // namespace sorvala
