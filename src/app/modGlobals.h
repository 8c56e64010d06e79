#pragma once
#include <QString>

namespace sorvala {

// Number of coefficients of the yield-locus fit (2 = a straight line).
extern qint32 gShearCellFitOrder;

QString GetProductTitle();
// "v" + major.minor.revision, with "_Beta_" + tag in beta builds.
QString GetVersionText();
// The build's beta tag; empty for a release.
QString GetBetaTag();

// Writes a progress text into the splash window while it is visible.
void SetSplashStatus(const QString& text);

// The operating system's name as people know it ("Debian GNU/Linux 12 (bookworm)").
QString OperatingSystemPrettyName();

void InitialiseGlobals();

} // namespace sorvala
