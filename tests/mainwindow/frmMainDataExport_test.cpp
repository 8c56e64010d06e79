// Tools > Export Session Data and Tools > Text Report: Rep+VFR.
#include "mainwindow/MainWindowTestSupport.h"

#include "../output/DataExportTestSupport.h"
#include "../output/OfficeExportCapture.h"
#include "output/OfficeWorksheet.h"
#include "output/frmDataExport.h"
#include "platform/modDialogServicesWidgets.h"
#include "support/ScopedOfficeDetection.h"

#include <QComboBox>
#include <QFile>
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
