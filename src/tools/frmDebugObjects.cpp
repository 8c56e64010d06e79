/*
 * A modeless window that lists, for each entry of kRows, its reference count beside the live count
 * read from LiveObjectCounts by class name. A timer rebuilds the list on every tick, and it runs
 * only while the window is shown. ShowWindow keeps at most one such window at a time.
 */
#include "tools/frmDebugObjects.h"

#include "platform/LiveObjectCounter.h"

#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace sorvala {

// The reference is what the program keeps outside any session: the master lists
// and the raw-data plots of the main window and the tool-tip window. Graphs, their
// set-ups and series lists count 0: the options' default graph styles are not
// graphs in this program. A class without objects yet reads 0.
const frmDebugObjects::Row frmDebugObjects::kRows[22] = {
    {3, "ctrlRawData", "ctrlRawData"},
    {1, "clsDataFileList", "clsDataFileList"},
    {1, "clsDataPointList", "clsDataPointList"},
    {1, "clsDataGroupList", "clsDataGroupList"},
    {0, "Graph", "clsGraph"},
    {0, "clsGraphSetup", "clsGraphSetup"},
    {0, "clsSeriesGroupList", "clsSeriesGroupList"},
    {0, "clsSeriesList", "clsSeriesList"},
    {0, "Table", "clsGraphTable"},
    {0, "Report", "clsDataReport"},
    {0, "RawData", "clsRawData"},
    {0, "Index", "clsIndexList"},
    {0, "clsDataGroupObject", "clsDataGroupObject"},
    {0, "clsDataGroup", "clsDataGroup"},
    {0, "clsDataFile", "clsDataFile"},
    {0, "clsDataSet", "clsDataSet"},
    {0, "clsDataStream", "clsDataStream"},
    {0, "clsGraphTableConfig", "clsGraphTableConfig"},
    {0, "clsSeries", "clsSeries"},
    {0, "clsSeriesGroup", "clsSeriesGroup"},
    {0, "clsSeriesPoint", "clsSeriesPoint"},
    {0, "clsSeriesPointList", "clsSeriesPointList"},
};

frmDebugObjects::frmDebugObjects(QWidget* parent, qint32 intervalMs) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDebugObjects"));
    setWindowTitle(QStringLiteral("Debug Objects"));
    setModal(false);
    m_List = new QListWidget(this);
    m_List->setObjectName(QStringLiteral("lstObjects"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_List);
    // The timer is started in showEvent, not here, so a window that is built but never shown reads
    // no counters.
    m_Timer = new QTimer(this);
    m_Timer->setObjectName(QStringLiteral("timDebug"));
    m_Timer->setInterval(intervalMs);
    connect(m_Timer, &QTimer::timeout, this, &frmDebugObjects::RefreshCounts);
    resize(260, 380);
}

frmDebugObjects* frmDebugObjects::ShowWindow(QWidget* parent, qint32 intervalMs)
{
    // A guarded static pointer. With WA_DeleteOnClose, closing deletes the window and the pointer
    // turns null, so the next call builds a new one. parent and intervalMs only count on that
    // build.
    static QPointer<frmDebugObjects> window;
    if (!window) {
        window = new frmDebugObjects(parent, intervalMs);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // An open window is brought to the front instead of a second one being made.
    window->show();
    window->raise();
    return window;
}

void frmDebugObjects::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_Timer->start();
}

void frmDebugObjects::hideEvent(QHideEvent* event)
{
    // Stopped before the base handler runs, so no tick refreshes a hidden list.
    m_Timer->stop();
    QDialog::hideEvent(event);
}

QString frmDebugObjects::CountLine(qint32 referenceCount, qint32 count, const QString& displayName)
{
    return QString::number(referenceCount) + QStringLiteral("  -  ") + QString::number(count)
           + QStringLiteral("  -  ") + displayName;
}

void frmDebugObjects::AddCountLine(qint32 referenceCount, qint32 count, const QString& displayName)
{
    m_List->addItem(CountLine(referenceCount, count, displayName));
}

void frmDebugObjects::RefreshCounts()
{
    // Cleared and rebuilt on every tick, one line per kRows entry in table order. The display name
    // is shown, and the class name is the key passed to the counter.
    m_List->clear();
    for (const Row& row : kRows)
        AddCountLine(row.ReferenceCount, LiveObjectCounts::Count(QLatin1String(row.ClassName)),
                     QLatin1String(row.DisplayName));
}

} // namespace sorvala
