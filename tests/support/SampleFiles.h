#pragma once
#include "support/DataFileBuilder.h"

#include <QList>
#include <QString>

namespace sorvala::test {

// The sample data files shipped in resources/samples/, one per kind of test.
// Extend a sample here (data sets, tagged sections) and run make_samples to
// rewrite the folder; a test checks that the folder matches these definitions.
struct SampleFile
{
    QString FileName;
    DataFileBuilder Builder;
};

QList<SampleFile> SampleFiles();

// Writes every sample into `folder`; false (with the failing path in `failedPath`)
// when a file cannot be written.
bool WriteSampleFiles(const QString& folder, QString* failedPath = nullptr);

} // namespace sorvala::test
