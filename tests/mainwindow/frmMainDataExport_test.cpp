// Tools > Export Session Data and Tools > Text Report: Rep+VFR.
#include "mainwindow/MainWindowTestSupport.h"

#include "../output/DataExportTestSupport.h"
#include "../output/OfficeExportCapture.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "graph/clsGraph.h"
#include "output/OfficeWorksheet.h"
#include "output/frmDataExport.h"
#include "platform/KeyedTabStrip.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "support/SampleFiles.h"
#include "support/ScopedOfficeDetection.h"
#include "support/ShearCellFile.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace sorvala;

TEST(frmMainDataExport, ExportSessionDataOpensTheDialog)
{
    test::StartedMainWindow env;
    {
        QFile macros(env.ProgramFolder() + QStringLiteral("ExportMacros.dat"));
        ASSERT_TRUE(macros.open(QIODevice::WriteOnly));
        macros.write("Sorvala 4 Export Format,v1\nSummary,,\"10|FILE_INFO\"\n");
    }
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    QAction* item = test::Item(main, "mnuToolsExportSessionData");
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
    QString report;
    qint32 shown = 0;
    SetModalRunner([&](QDialog& dialog) {
        auto* form = dynamic_cast<frmDataExport*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (form) {
            ++shown;
            report = form->cmbMacro()->currentText();
            QTest::mouseClick(form->cmdCancel(), Qt::LeftButton);
        }
        return dialog.result();
    });
    item->trigger();
    SetModalRunner({});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(report, QStringLiteral("Summary"));
}

TEST(frmMainDataExport, RepVfrReportWritesAndOpensTheWorkbook)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    gRepVFRFileLoaded = true; // as the reader sets it for a Rep+VFR test
    ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P"))}));
    QAction* item = test::Item(main, "mnuQRXOutput");
    ASSERT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());

    // Without Rep+VFR files: the message alone, on one of two sheets.
    {
        test::ScopedExportCapture capture;
        item->trigger();
        ASSERT_EQ(capture.Opened().size(), 1);
        const auto facts = capture.LastFacts();
        EXPECT_EQ(facts.value(QStringLiteral("sheets")).split(u',').size(), 2);
        EXPECT_EQ(test::CellFact(facts, QStringLiteral("Sheet1!A1"), QStringLiteral("v")),
                  QStringLiteral("[No Rep+VFR files available]"));
        EXPECT_EQ(test::CellFact(facts, QStringLiteral("Sheet1!A1"), QStringLiteral("b")), QStringLiteral("1"));
    }
    // With one: both sheets filled, saved and opened.
    App().DataFileList()->AddDataFile_Ptr(
        test::RepVfrFile(env.dir.filePath(QStringLiteral("rep.tzb")), {test::RepStep::TestDown, test::RepStep::ConditioningUp}));
    test::ScopedExportCapture capture;
    item->trigger();
    ASSERT_EQ(capture.Opened().size(), 1);
    EXPECT_EQ(capture.SavedFiles().size(), 1);
    const auto facts = capture.LastFacts();
    EXPECT_EQ(facts.value(QStringLiteral("sheets")), QStringLiteral("Rep+VFR Up Data,Rep+VFR Down Data"));
    EXPECT_EQ(test::CellFact(facts, QStringLiteral("Rep+VFR Down Data!A2"), QStringLiteral("v")), QStringLiteral("rep.tzb"));
    EXPECT_EQ(test::CellFact(facts, QStringLiteral("Rep+VFR Down Data!N1"), QStringLiteral("v")), QStringLiteral("C1_Dn_T1"));
    gRepVFRFileLoaded = false;
}

TEST(frmMainDataExport, RepVfrReportWithoutASpreadsheetProgram)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    test::ScopedOfficeDetection none(false, false);
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("cannot find a program that opens spreadsheet workbooks"), vbOK);
    boxes->Expect(QStringLiteral("Unable to create an Excel Workbook"), vbOK);
    main->TextReportRepVfr();
    ASSERT_EQ(boxes->ShownBoxes().size(), 2);
    EXPECT_EQ(boxes->ShownBoxes()[1].prompt, QStringLiteral("Unable to create an Excel Workbook"));
}

namespace {

// The main-graph series of the file's own group (a group of its test program).
std::shared_ptr<clsSeries> OwnSeriesOf(const QString& path)
{
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (group->IsUser() || !group->GetMainGraph())
            continue;
        for (const auto& file : group->DataFileList()->FileCollection()) {
            if (file->DFNameFull() == path)
                return group->GetMainGraph()->SeriesList().FirstSeriesWithDataFile(file.get());
        }
    }
    return nullptr;
}

} // namespace

// Tools > Export Session Data over shear-cell and wall-friction tests whose
// graphs were shown: each file's result is the one the series that holds the
// file worked out, as its Series Values Table reads it; a result no series
// worked out (a second Mohr circle not found, a value the analysis never
// gives) and the split mass and bulk density of a file without a split read
// "n/a", never the number 0.
TEST(frmMainDataExport, FileDataColumnsHoldWhatTheSeriesWorkedOut)
{
    test::StartedMainWindow env;
    {
        QFile macros(env.ProgramFolder() + QStringLiteral("ExportMacros.dat"));
        ASSERT_TRUE(macros.open(QIODevice::WriteOnly));
        macros.write("Sorvala 4 Export Format,v1\nShear,,\"1|FILE_INFO,14|AT|33,4|AT|34\"\n");
    }
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(1000, 700);

    // Two shear-cell tests whose loci differ, one whose pre-shear lies above
    // its locus (no second circle: no MPS), each of a program of its own; and
    // a wall-friction test.
    const auto shearFile = [&](const QString& name, float cohesion, float slope, test::ShearStress preShear) {
        QList<test::ShearStress> shears;
        for (const float sigma : {2.0F, 4.0F, 6.0F, 8.0F})
            shears.append({sigma, cohesion + slope * sigma});
        test::DataFileBuilder b = test::ShearCellTestFile(shears, preShear);
        b.header().ProgramNameFull = QStringLiteral("C:\\Tressel\\Programs\\") + name + QStringLiteral(".tzs");
        const QString path = env.dir.filePath(name + QStringLiteral(".tzb"));
        EXPECT_TRUE(b.WriteTo(path));
        return path;
    };
    QStringList paths{shearFile(QStringLiteral("shear-a"), 1.0F, 0.5F, {9.0F, 5.4F}),
                      shearFile(QStringLiteral("shear-b"), 1.1F, 0.55F, {10.0F, 6.2F}),
                      shearFile(QStringLiteral("no-mps"), 1.0F, 0.5F, {9.0F, 9.0F})};
    for (const test::SampleFile& sample : test::SampleFiles()) {
        if (sample.FileName == QLatin1String("wall-friction.tzb")) {
            paths << env.dir.filePath(sample.FileName);
            ASSERT_TRUE(sample.Builder.WriteTo(paths.last()));
        }
    }
    ASSERT_EQ(paths.size(), 4);
    ASSERT_TRUE(test::StartedMainWindow::Import(paths));
    // Every group's graph shown.
    KeyedTabStrip* tabs = main->DataGroupTabs();
    for (qint32 t = 2; t <= tabs->Count(); ++t) {
        tabs->Select(t);
        QApplication::processEvents();
    }
    tabs->Select(1);
    QApplication::processEvents();

    const std::shared_ptr<clsSeries> noMps = OwnSeriesOf(paths[2]);
    ASSERT_NE(noMps, nullptr);
    ASSERT_TRUE(noMps->SCFitOK());
    ASSERT_FALSE(noMps->MPS_OK());

    // All, Export.
    test::ScopedExportCapture capture;
    SetModalRunner([&](QDialog& dialog) {
        auto* form = dynamic_cast<frmDataExport*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (form) {
            form->show();
            QTest::mouseClick(form->cmdAll(), Qt::LeftButton);
            QTest::mouseClick(form->cmdExport(), Qt::LeftButton);
        }
        return dialog.result();
    });
    test::Item(main, "mnuToolsExportSessionData")->trigger();
    SetModalRunner({});
    ASSERT_EQ(capture.Opened().size(), 1);
    const QMap<QString, QString> facts = capture.LastFacts();
    const auto cell = [&](qint32 row, qint32 column, const char* fact) {
        QString address;
        for (qint32 c = column; c > 0; c = (c - 1) / 26)
            address.prepend(QChar(u'A' + (c - 1) % 26));
        return test::CellFact(facts, QStringLiteral("Exported Data!") + address + QString::number(row),
                              QLatin1String(fact));
    };
    const QString notAvailable = QStringLiteral("n/a");
    // The columns: the file name, then 14 of type 33 from B and 4 of type 34 from P.
    struct Block {
        qint32 type;
        qint32 first;
        QStringList equations; // after split mass and bulk density
    };
    const Block blocks[] = {
        {33, 2, {"Cohesion", "UYS", "MPS", "MCS", "FF", "Rel (p)", "AIF", "AIF (E)", "AIF (SS)", "PSS", "SSi (Hi)",
                 "SSi (Lo)"}},
        {34, 16, {"WFA", "WFA(O)"}},
    };
    qint32 numbersChecked = 0;
    for (qint32 row = 3; row < 3 + paths.size(); ++row) {
        const QString name = cell(row, 1, "v");
        SCOPED_TRACE(name.toStdString());
        QString path;
        for (const QString& p : paths) {
            if (QFileInfo(p).completeBaseName() == name)
                path = p;
        }
        ASSERT_FALSE(path.isEmpty());
        const std::shared_ptr<clsSeries> series = OwnSeriesOf(path);
        ASSERT_NE(series, nullptr);
        for (const Block& block : blocks) {
            if (block.type != series->AnalysisTypeID())
                continue;
            // The shear-cell tests made here have no split; no file's split
            // mass or bulk density is a 0.
            for (qint32 c = block.first; c < block.first + 2; ++c) {
                if (block.type == 33) {
                    EXPECT_EQ(cell(row, c, "t"), QStringLiteral("s")) << c;
                    EXPECT_EQ(cell(row, c, "v"), notAvailable) << c;
                } else {
                    EXPECT_TRUE(cell(row, c, "v") == notAvailable || cell(row, c, "v").toDouble() > 0.0) << c;
                }
            }
            for (qint32 k = 0; k < block.equations.size(); ++k) {
                const QString equation = block.equations[k];
                SCOPED_TRACE(equation.toStdString());
                const qint32 column = block.first + 2 + k;
                // What the series' Series Values Table reads for the equation.
                qint32 kind = 0;
                qint32 count = 0;
                float average = 0.0F;
                float deviation = 0.0F;
                bool option = false;
                bool inError = false;
                QString listing;
                series->DFVariable_Idx(28, equation, kind, count, average, deviation, option, listing,
                                       QStringLiteral(", "), inError);
                if (inError || count == 0) {
                    EXPECT_EQ(cell(row, column, "t"), QStringLiteral("s"));
                    EXPECT_EQ(cell(row, column, "v"), notAvailable);
                } else {
                    EXPECT_EQ(cell(row, column, "t"), QStringLiteral("n"));
                    EXPECT_NEAR(cell(row, column, "v").toDouble(), average, 1e-5 * std::max(1.0F, std::fabs(average)));
                    EXPECT_NE(average, 0.0F);
                    ++numbersChecked;
                }
            }
        }
    }
    // The results the tests give: both shear-cell series' ten, the third
    // series' without its second circle, the wall friction's two.
    const auto at = [&](const QString& name, qint32 column) {
        for (qint32 row = 3; row < 3 + paths.size(); ++row) {
            if (cell(row, 1, "v") == name)
                return cell(row, column, "v");
        }
        return QString();
    };
    EXPECT_EQ(at(QStringLiteral("no-mps"), 6), notAvailable);          // MPS
    EXPECT_GT(at(QStringLiteral("no-mps"), 4).toDouble(), 0.0);        // Cohesion
    EXPECT_GT(at(QStringLiteral("shear-a"), 6).toDouble(), 0.0);       // MPS
    EXPECT_NE(at(QStringLiteral("shear-a"), 4), at(QStringLiteral("shear-b"), 4));
    EXPECT_GT(at(QStringLiteral("wall-friction"), 18).toDouble(), 0.0); // WFA
    EXPECT_GE(numbersChecked, 20);
}

// An export macro file whose rejected reports hold what the message's own
// text marks its places with ("[1]", "[2]", "[3]"): Tools > Export Session
// Data says which reports it does not offer, each item as the file writes it
// and each reason whole, in English and in German; the report that is sound
// is offered.
TEST(frmMainDataExport, ARejectedReportIsNamedAsTheMacroFileWritesIt)
{
    struct Case {
        const char* name;
        qint32 language;
        const char* line; // the rejected report, the file's third line
        const char* message;
    };
    const Case cases[] = {
        {"an item holding \"[3]\"", 9, "Bad,,\"1|SUM [3]|x\"",
         "These reports of the export macro file are not offered:\n"
         "Line 3, item \"1|SUM [3]|x\": the kind is not FILE_INFO, DER, AT, YVALS or XVALS"},
        {"an item holding \"[1]\" and \"[2]\"", 9, "Bad,,\"0|FILE_INFO [1] [2]\"",
         "These reports of the export macro file are not offered:\n"
         "Line 3, item \"0|FILE_INFO [1] [2]\": the column count is not a whole number from 1 to 16384"},
        {"two items of one report, each holding a place", 9, "Bad [2],,\"1|[3]|x,2|YVALS|[1]\"",
         "These reports of the export macro file are not offered:\n"
         "Line 3, item \"1|[3]|x\": the kind is not FILE_INFO, DER, AT, YVALS or XVALS\n"
         "Line 3, item \"2|YVALS|[1]\": an argument is missing"},
        {"a report too wide in all, named with a place", 9, "Wide [3],,\"16384|FILE_INFO,1|DER|x\"",
         "These reports of the export macro file are not offered:\n"
         "Line 3: the report has more than 16384 columns in all"},
        {"German, an item holding \"[3]\"", 1031, "Bad,,\"1|SUM [3]|x\"",
         "Diese Berichte der Export-Makrodatei werden nicht angeboten:\n"
         "Zeile 3, Eintrag \"1|SUM [3]|x\": die Art ist nicht FILE_INFO, DER, AT, YVALS oder XVALS"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::StartedMainWindow env(k.language);
        {
            QFile macros(env.ProgramFolder() + QStringLiteral("ExportMacros.dat"));
            ASSERT_TRUE(macros.open(QIODevice::WriteOnly));
            macros.write(QByteArray("Sorvala 4 Export Format,v1\nGood,,\"10|FILE_INFO\"\n") + k.line + '\n');
        }
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QString::fromUtf8(k.message).section(u'\n', 0, 0), vbOK);
        QStringList offered;
        SetModalRunner([&](QDialog& dialog) {
            auto* form = dynamic_cast<frmDataExport*>(&dialog);
            EXPECT_NE(form, nullptr);
            if (form) {
                for (int i = 0; i < form->cmbMacro()->count(); ++i)
                    offered << form->cmbMacro()->itemText(i);
                QTest::mouseClick(form->cmdCancel(), Qt::LeftButton);
            }
            return dialog.result();
        });
        test::Item(main, "mnuToolsExportSessionData")->trigger();
        SetModalRunner({});
        EXPECT_EQ(boxes->Pending(), 0);
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_EQ(boxes->ShownBoxes()[0].prompt.toStdString(), std::string(k.message));
        EXPECT_EQ(offered, QStringList{QStringLiteral("Good")});
    }
}
