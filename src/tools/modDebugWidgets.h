#pragma once
#include <QMap>

namespace sorvala {

// The screen metrics of the system report that have a true equivalent here: the
// screen and its free area, scroll-bar extents, icon sizes, the title-bar height
// and the drag distance. Indexes without one are absent, so their rows stay empty.
QMap<qint32, qint32> SystemMetricsWidgets();
// Registers them as the report's metrics source.
void InstallWidgetSystemMetrics();

} // namespace sorvala
