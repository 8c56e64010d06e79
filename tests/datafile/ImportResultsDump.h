#pragma once
// The derived equations and the equation log of an imported file as text, one
// equation a line: name, value (or expression), units, description, whether it
// is shown by default, grouped and in error; then the log. Numbers in the C form.
#include "datafile/clsDataFile.h"
#include "datafile/clsEqn.h"

#include <QLocale>
#include <QString>

namespace sorvala::test {

inline QString DumpImportResults(const clsDataFile& file)
{
    const QLocale c = QLocale::c();
    QString out = QStringLiteral("Analysis type: ") + c.toString(file.AnalysisTypeID()) + QStringLiteral("\n");
    for (const auto& eqn : file.EquationList()) {
        float value = 0.0F;
        QString units;
        bool grouped = false;
        bool inError = false;
        qint32 series = 0;
        file.GetEqnValue(eqn->EquName_Current(), value, units, grouped, inError, series, false, 0);
        out += eqn->EquName_Current() + QLatin1Char('\t') + c.toString(value, 'g', 7) + QLatin1Char('\t')
               + eqn->Units() + QLatin1Char('\t') + eqn->Description() + QLatin1Char('\t')
               + (eqn->DisplayByDefault() ? QStringLiteral("shown") : QStringLiteral("hidden"))
               + (eqn->Grouped() ? QStringLiteral("\tgrouped") : QString())
               + (eqn->InError() ? QStringLiteral("\tin error") : QString()) + QLatin1Char('\n');
    }
    out += QStringLiteral("Log:\n") + file.EqnLog().replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
           + QLatin1Char('\n');
    return out;
}

} // namespace sorvala::test
