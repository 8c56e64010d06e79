#pragma once
// The sample files of every kind written several times into a test's folder,
// each copy under a material of its own ("M0", "M1", in turn); `varied`
// scales each copy's mass and measured forces, torques and energies by a
// factor of its own, so that no two copies give the same values.
#include "support/DataFileBuilder.h"
#include "support/SampleFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sorvala::test {

// The paths, copy by copy, each copy in the samples' order.
inline QStringList WriteSampleCopies(const QTemporaryDir& dir, qint32 copies, bool varied = false)
{
    QStringList paths;
    for (qint32 copy = 0; copy < copies; ++copy) {
        for (const SampleFile& sample : SampleFiles()) {
            DataFileBuilder builder = sample.Builder;
            builder.header().Material = QStringLiteral("M%1").arg(copy % 2);
            if (varied) {
                const float factor = 1.0F + 0.037F * static_cast<float>(copy);
                builder.header().InitialMass *= factor;
                for (auto& dataSet : builder.dataSets()) {
                    for (auto& values : dataSet.Samples) {
                        for (const size_t column : {4, 5, 6, 7})
                            values[column] *= factor;
                    }
                }
            }
            const QString path = dir.filePath(
                QStringLiteral("%1_%2.tzb").arg(QFileInfo(sample.FileName).completeBaseName()).arg(copy));
            EXPECT_TRUE(builder.WriteTo(path)) << path.toStdString();
            paths << path;
        }
    }
    return paths;
}

} // namespace sorvala::test
