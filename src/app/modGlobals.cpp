/*
 * Holds the shared fit-order setting and builds the program's title, version text and
 * operating-system name. Splash-status text goes through the application's windows object and is
 * dropped when none is set.
 */
#include "app/modGlobals.h"

#include "SorvalaVersion.h"
#include "app/clsApplication.h"
#include "foundation/MlStringModule.h"

#include <QFile>
#include <QSysInfo>

namespace sorvala {

qint32 gShearCellFitOrder = 2;

QString GetProductTitle()
{
    return GetLangString(2470, "Sorvala");
}

QString GetBetaTag()
{
    return QStringLiteral(SORVALA_BETA_TAG);
}

QString GetVersionText()
{
    QString text = QStringLiteral("v%1.%2.%3")
                       .arg(SORVALA_VERSION_MAJOR)
                       .arg(SORVALA_VERSION_MINOR)
                       .arg(SORVALA_VERSION_REVISION);
    // Example: version 1.4.0 with tag "rc" gives "v1.4.0_Beta_rc"; an empty tag leaves "v1.4.0".
    if (!GetBetaTag().isEmpty())
        text += QStringLiteral("_Beta_") + GetBetaTag();
    return text;
}

void SetSplashStatus(const QString& text)
{
    if (IApplicationWindows* w = App().Windows())
        w->SplashStatus(text);
}

QString OperatingSystemPrettyName()
{
    QFile f(QStringLiteral("/etc/os-release"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.startsWith(QLatin1String("PRETTY_NAME="))) {
                QString value = line.mid(12);
                // Quotes are stripped by cutting the first and last character, so a value of
                // "Debian 12" in quotes gives Debian 12. An empty value makes the search go on to
                // later lines.
                if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')))
                    value = value.mid(1, value.size() - 2);
                if (!value.isEmpty())
                    return value;
            }
        }
    }
    // With no readable file or no non-empty PRETTY_NAME value, Qt's own product name is used.
    return QSysInfo::prettyProductName();
}

void InitialiseGlobals()
{
}

} // namespace sorvala
