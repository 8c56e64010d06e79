#pragma once
// Sessions of builder files for the analysis-model tests: files written to a
// temporary folder, imported into the application's master lists, and cleared
// again when the test ends.
#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "datafile/clsEqn.h"
#include "support/DataFileBuilder.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <pugixml.hpp>

namespace sorvala::test {

// The program's English texts for one scope; the language before is restored.
class EnglishTexts {
public:
    EnglishTexts() : m_Saved(gCurrentLanguageId)
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
    }
    ~EnglishTexts() { gCurrentLanguageId = m_Saved; }
    EnglishTexts(const EnglishTexts&) = delete;
    EnglishTexts& operator=(const EnglishTexts&) = delete;

private:
    qint32 m_Saved;
};

// A file of `steps` Traverse steps with every tagged section (its analysis
// macro gives the file one stored equation, "BFE").
inline DataFileBuilder StepsFile(qint32 steps, qint32 samples = 5)
{
    DataFileBuilder b(31);
    for (qint32 i = 0; i < steps; ++i) {
        auto ds = DataFileBuilder::DataSet::Traverse(static_cast<qint16>(i % 2), samples, 90.0F, 30.0F);
        ds.DSNumber = static_cast<qint16>(i + 1);
        b.AppendDataSet(ds);
    }
    b.AppendEveryTaggedSection();
    return b;
}

// The session's master lists, emptied at the start and at the end.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClearSession();
    }
    void TearDown() override { ClearSession(); }

    static void ClearSession()
    {
        App().DataPointList()->Master_ClearSession();
        App().DataFileList()->Master_ClearSession();
    }

    QString Write(const QString& name, const DataFileBuilder& b)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(b.WriteTo(path));
        return path;
    }

    // Imports the paths into the master file list (numbered as given, -1: by the
    // list) and gives their steps and equations master points.
    KeyedCollection<clsDataFile> Import(const QStringList& paths, const QList<qint32>& numbers = {},
                                        KeyedCollection<clsDataPoint>* newPoints = nullptr)
    {
        auto items = std::make_shared<clsStringList>();
        for (qsizetype i = 0; i < paths.size(); ++i) {
            qint32 position = 0;
            const bool numbered = i < numbers.size() && numbers[i] >= 0;
            items->AddStr(paths[i], false, position, numbered, numbered ? numbers[i] : 0);
        }
        KeyedCollection<clsDataFile> added;
        App().DataFileList()->ImportFileList(items, false, added, true);
        KeyedCollection<clsDataPoint> points;
        App().DataPointList()->Master_ProcessDataFilesAdded(added, newPoints ? *newPoints : points);
        return added;
    }

    QTemporaryDir dir;
};

// Runs xmllint --noout over a document; true when it is well formed.
inline bool PassesXmllint(const pugi::xml_document& document, const QString& path)
{
    if (!document.save_file(path.toUtf8().constData()))
        return false;
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!lint.waitForFinished(120000))
        return false;
    return lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

} // namespace sorvala::test
