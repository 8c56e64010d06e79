#pragma once
#include <QLabel>
#include <QStatusBar>
#include <QString>

namespace sorvala::test {

// What a status-bar panel shows: its text, and whether it is lit ("on") or
// dimmed ("off"); empty while the panel is empty.
inline QString LockPanelText(const QStatusBar& bar, const char* name)
{
    const auto* panel = bar.findChild<QLabel*>(QLatin1String(name));
    if (!panel)
        return QStringLiteral("<missing>");
    if (panel->text().isEmpty())
        return QString();
    return panel->text() + (panel->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
}

} // namespace sorvala::test
