#pragma once
// Builder files in the session for the data export and the Rep+VFR report.
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "support/DataFileBuilder.h"
#include "support/ScopedTextTables.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sorvala::test {

// The program's English texts for one scope.
class ExportEnglishTexts : public ScopedTextTables {
public:
    ExportEnglishTexts()
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
    }
};

// A file read whole from a builder of three test steps (type 16 unless the
// analysis type is set afterwards); tweak changes the builder first.
inline std::shared_ptr<clsDataFile> ExportBuiltFile(const QString& path,
                                                    const std::function<void(DataFileBuilder&)>& tweak = {})
{
    DataFileBuilder builder(31);
    builder.header().OriginalProgramTypeID = 16;
    for (qint32 i = 0; i < 3; ++i) {
        DataFileBuilder::DataSet step = DataFileBuilder::DataSet::Traverse(0, 6, 74.0F, 10.0F);
        // Each step a little stronger, so that values tell the steps apart.
        for (auto& sample : step.Samples) {
            sample[4] *= 1.0F + 0.25F * static_cast<float>(i);
            sample[5] *= 1.0F + 0.25F * static_cast<float>(i);
        }
        step.DSNumber = static_cast<qint16>(i + 1);
        step.StartDate = 45000.5 + i / 1440.0;
        step.EndDate = step.StartDate + 0.5 / 1440.0;
        builder.AppendDataSet(step);
    }
    if (tweak)
        tweak(builder);
    auto file = std::make_shared<clsDataFile>();
    QString message;
    EXPECT_TRUE(file->IO_ImportFile(builder.Build(), path, false, message)) << message.toStdString();
    return file;
}

// The kinds of step of a Rep+VFR test file: a test step going down or a
// conditioning step going up.
enum class RepStep { TestDown, ConditioningUp };

// A 25 mm Rep+VFR file of 69 steps: `steps` first, then test steps going
// down. Each step's force rises with its place, so its energy is its own.
inline std::shared_ptr<clsDataFile> RepVfrFile(const QString& path, const QList<RepStep>& steps,
                                               const std::function<void(DataFileBuilder&)>& tweak = {})
{
    DataFileBuilder builder(31);
    builder.header().OriginalProgramTypeID = 16;
    builder.header().ProgramNameFull = QStringLiteral("C:\\Programs\\25mm_1C_Split_Rep+VFR.tzs");
    for (qint32 i = 0; i < 69; ++i) {
        const RepStep kind = i < steps.size() ? steps[i] : RepStep::TestDown;
        const bool test = kind == RepStep::TestDown;
        DataFileBuilder::DataSet step =
            test ? DataFileBuilder::DataSet::Traverse(0, 4, 74.0F, 10.0F) : DataFileBuilder::DataSet::Traverse(1, 4, 10.0F, 74.0F);
        for (auto& sample : step.Samples) {
            sample[4] *= 1.0F + 0.05F * static_cast<float>(i);
            sample[5] *= 1.0F + 0.05F * static_cast<float>(i);
        }
        step.DSNumber = static_cast<qint16>(i + 1);
        step.StartDate = 45000.5 + i / 1440.0;
        step.EndDate = step.StartDate + 0.5 / 1440.0;
        builder.AppendDataSet(step);
    }
    if (tweak)
        tweak(builder);
    auto file = std::make_shared<clsDataFile>();
    QString message;
    EXPECT_TRUE(file->IO_ImportFile(builder.Build(), path, false, message)) << message.toStdString();
    file->CalculateCycleNumbers();
    return file;
}

// Files in the session for one scope; the session is cleared after.
class ScopedSessionFiles {
public:
    explicit ScopedSessionFiles(const QList<std::shared_ptr<clsDataFile>>& files)
    {
        App().DataFileList()->Master_ClearSession();
        for (const auto& file : files)
            App().DataFileList()->AddDataFile_Ptr(file);
    }
    ~ScopedSessionFiles() { App().DataFileList()->Master_ClearSession(); }
    ScopedSessionFiles(const ScopedSessionFiles&) = delete;
    ScopedSessionFiles& operator=(const ScopedSessionFiles&) = delete;
};

} // namespace sorvala::test
