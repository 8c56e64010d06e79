#pragma once
// The files of a Time Consolidation run for the benchmarks: one instantaneous
// shear-cell test and the timed tests, each at a shear point and time of its
// own, written into the folder and listed for an import.
#include "foundation/clsStringList.h"
#include "support/ShearCellFile.h"

#include <QDir>
#include <QList>

#include <memory>

namespace sorvala::bench {

inline std::shared_ptr<clsStringList> WriteTimedRun(const QDir& dir, int timed)
{
    auto items = std::make_shared<clsStringList>();
    QList<test::ShearStress> locus;
    for (float sigma : {3.0F, 4.5F, 6.0F, 7.5F})
        locus.append({sigma, 1.0F + 0.5F * sigma});
    const QString inst = dir.filePath(QStringLiteral("inst.tzb"));
    test::ShearCellTestFile(locus, {9.0F, 6.0F}).WriteTo(inst);
    items->AddStr(inst);
    for (int f = 0; f < timed; ++f) {
        const QString path = dir.filePath(QStringLiteral("timed_%1.tzb").arg(f));
        const float sigma = 2.0F + static_cast<float>(f % 7);
        auto b = test::TimedShearCellTestFile(
            {sigma, 1.5F + 0.5F * sigma + 0.02F * static_cast<float>(f % 11)}, {9.0F, 6.0F}, 60 * (f + 1));
        b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\Shear Cell Timed.tzs");
        b.WriteTo(path);
        items->AddStr(path);
    }
    return items;
}

} // namespace sorvala::bench
