// The file-information window over files of the session.
#include "dialogs/frmFileInformation.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileEquations.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsEqn.h"
#include "datafile/modDataFileWidgets.h"
#include "datafile/modOleDate.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "mainwindow/MainWindowTestSupport.h"
#include "model/DataGroupTestSupport.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/modGlobals.h"
#include "support/ScopedLocale.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

// One row of the property list as the helpers read it. caption and value come from columns 1 and
// 2, and bold marks a heading. A default-constructed InfoRow has an empty caption and value, so it
// compares equal to the blank separator rows.
struct InfoRow {
    QString caption;
    QString value;
    bool bold = false;
};

// The property list as shown: captions without their indent.
QList<InfoRow> InfoRows(const frmFileInformation& form)
{
    QList<InfoRow> rows;
    // Only columns 1 and 2 of each top-level item are read. Column 0 is never looked at, and the
    // form keeps that column at width 0.
    const QTreeWidget* list = form.lvwFileInfo();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        // Only a leading two-space indent is stripped. A caption with four leading spaces keeps
        // two, and an unindented caption is left whole.
        QString caption = item->text(1);
        if (caption.startsWith(QLatin1String("  ")))
            caption.remove(0, 2);
        rows.append({caption, item->text(2), item->font(1).bold()});
    }
    return rows;
}

// Captions keeps display order and includes headings and blank rows, so contains() and indexOf()
// can check both headings and properties.
QStringList Captions(const frmFileInformation& form)
{
    QStringList captions;
    for (const InfoRow& row : InfoRows(form))
        captions << row.caption;
    return captions;
}

// The value of the first row of that caption, or "<absent>".
QString Value(const frmFileInformation& form, const QString& caption)
{
    // Only the first row with a matching caption counts, and later duplicates are ignored. The
    // "<absent>" sentinel tells a missing row apart from one whose value is empty.
    for (const InfoRow& row : InfoRows(form)) {
        if (row.caption == caption)
            return row.value;
    }
    return QStringLiteral("<absent>");
}

// The rows that follow a heading, up to the next blank row before a heading.
QList<InfoRow> Section(const frmFileInformation& form, const QString& heading)
{
    const QList<InfoRow> rows = InfoRows(form);
    QList<InfoRow> section;
    bool inside = false;
    // The first bold row after the wanted heading ends the section. If the heading is the last
    // one, the section runs to the end of the list. An absent heading and a heading with no rows
    // both give an empty list, so tests check contains() as well to tell the two apart.
    for (const InfoRow& row : rows) {
        if (row.bold) {
            if (inside)
                break;
            inside = row.caption == heading;
            continue;
        }
        if (inside)
            section.append(row);
    }
    // The blank separator row that belongs to the next heading.
    if (!section.isEmpty() && section.last().caption.isEmpty() && section.last().value.isEmpty())
        section.removeLast();
    return section;
}

// The modal runner is replaced so each modal show returns 0 at once, leaving the populated form
// open to inspection. modalRuns counts the shows and lastModal keeps the dialog.
class FileInformationTest : public test::GroupSession {
protected:
    void SetUp() override
    {
        GroupSession::SetUp();
        SetModalRunner([this](QDialog& d) {
            ++modalRuns;
            lastModal = &d;
            return 0;
        });
    }
    void TearDown() override
    {
        // The runner and InHouseMode outlive a test, so both are reset here. Without this, a test
        // that sets in-house mode would change what later tests see.
        SetModalRunner({});
        InHouseMode = false;
        GroupSession::TearDown();
    }

    std::shared_ptr<clsDataFile> ImportOne(const DataFileBuilder& builder,
                                           const std::function<void(clsDataFile&)>& prepare = {})
    {
        // Each call builds a fresh name (f1, f2, ...) from m_Count, so several imports in one test
        // do not collide. prepare is handed to Import to adjust the file. The result is nullptr
        // when nothing was added, otherwise Item(1) of what was added.
        const auto added = Import({{QStringLiteral("f") + QString::number(++m_Count), builder}}, prepare);
        return added.IsEmpty() ? nullptr : added.Item(1);
    }

    qint32 modalRuns = 0;
    QDialog* lastModal = nullptr;

private:
    qint32 m_Count = 0;
};

} // namespace

// The sections of a plain file, in order, with the texts each placeholder and
// number takes.
TEST_F(FileInformationTest, SectionsOfAFileInOrder)
{
    test::ScopedLocale c(QLocale::c()); // written for "."
    auto b = test::ProgramFile(QStringLiteral("Stability"), 1);
    // Clearing the notes makes "Testing Notes" read "(None)". A program UID of 0 leaves the
    // "Program UID / Revision" row out entirely.
    b.header().Notes.clear();
    b.header().TestProgramUID = 0;
    // A user variable without units is captioned by its name alone ("Shift"). One with units gets
    // them in brackets: "Humidity" with "%RH" becomes "Humidity (%RH)".
    b.header().UserVarName[0] = QStringLiteral("Shift");
    b.header().UserVarValue[0] = QStringLiteral("Night");
    b.header().UserVarName[1] = QStringLiteral("Humidity");
    b.header().UserVarUnits[1] = QStringLiteral("%RH");
    b.header().UserVarValue[1] = QStringLiteral("41");
    // 3000/1024 KB is about 2.93 KB, and the expected text "003 KB" shows the size rounded to a
    // whole number and padded to three digits.
    const auto file = ImportOne(b, [](clsDataFile& f) { f.DFSizeKB(3000.0F / 1024.0F); });
    ASSERT_NE(file, nullptr);

    frmFileInformation form;
    // ShowFileInfo fills the form, runs the modal once and returns true. The file list then holds
    // the single session file, and the current row carries the file's UID in column 0 under
    // Qt::UserRole.
    EXPECT_TRUE(form.ShowFileInfo(file));
    EXPECT_EQ(modalRuns, 1);
    EXPECT_EQ(form.ShownDataFile(), file);
    EXPECT_EQ(form.lvwFileList()->topLevelItemCount(), 1);
    EXPECT_EQ(form.lvwFileList()->currentItem()->data(0, Qt::UserRole).toInt(), file->UID());

    QStringList headings;
    for (const InfoRow& row : InfoRows(form)) {
        if (row.bold)
            headings << row.caption;
    }
    // Headings appear in this fixed order. "Test Events" stays out while the include-events box is
    // unticked, and "Operating System" stays out while InHouseMode is not set.
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Data File"), QStringLiteral("Sample"), QStringLiteral("Program"),
                                     QStringLiteral("Equations"), QStringLiteral("Calibration")}));
    EXPECT_EQ(Value(form, QStringLiteral("File Name")), file->DFName());
    EXPECT_EQ(Value(form, QStringLiteral("File Size")), QStringLiteral("003 KB"));
    EXPECT_EQ(Value(form, QStringLiteral("Testing Notes")), QStringLiteral("(None)"));
    EXPECT_EQ(Value(form, QStringLiteral("ACU Serial Number")), QStringLiteral("[None]"));
    EXPECT_EQ(Value(form, QStringLiteral("Aeration Data")), QStringLiteral("No"));
    EXPECT_EQ(Value(form, QStringLiteral("Date Run")), FormatDateTimeText(file->DateTime(), 3));
    EXPECT_EQ(Value(form, QStringLiteral("Program UID / Revision")), QStringLiteral("<absent>"));
    EXPECT_EQ(Value(form, QStringLiteral("Shift")), QStringLiteral("Night"));
    EXPECT_EQ(Value(form, QStringLiteral("Humidity (%RH)")), QStringLiteral("41"));
    EXPECT_EQ(Value(form, QStringLiteral("Initial Mass (g)")), QStringLiteral("142.6"));
    EXPECT_EQ(Value(form, QStringLiteral("Program Name")), file->ProgramName());
    EXPECT_FALSE(Captions(form).contains(QStringLiteral("Test Events")));
    EXPECT_FALSE(Captions(form).contains(QStringLiteral("Operating System")));
    // The Calibration section holds seven rows once its trailing blank separator is dropped.
    EXPECT_EQ(Section(form, QStringLiteral("Calibration")).size(), 7);
    // Column 0 stays out of sight; no header above the property list.
    EXPECT_EQ(form.lvwFileInfo()->columnWidth(0), 0);
    EXPECT_TRUE(form.lvwFileInfo()->isHeaderHidden());

    // A program UID shows with its revision.
    auto withUid = test::ProgramFile(QStringLiteral("Stability"), 1);
    withUid.header().TestProgramUID = 7;
    withUid.header().TestProgramRevisionID = 3;
    // PopulateFileInfo refreshes the property list of a form already shown, without another modal
    // run. A UID of 7 with revision 3 reads "7 / 3".
    form.PopulateFileInfo(ImportOne(withUid));
    EXPECT_EQ(Value(form, QStringLiteral("Program UID / Revision")), QStringLiteral("7 / 3"));
}

// Equations: none gives no section (in house no grouped heading either); all
// grouped gives the heading alone; in house the grouped ones follow under their
// own heading with the value 0 and their units.
TEST_F(FileInformationTest, EquationSections)
{
    auto b = test::ProgramFile(QStringLiteral("Stability"), 1);
    // DestroyAll leaves the file with no equations, which must produce no Equations heading at
    // all. In the other file every equation is grouped, which keeps the heading but puts no rows
    // under it.
    const auto none = ImportOne(b, [](clsDataFile& f) { f.Equations().DestroyAll(); });
    const auto grouped = ImportOne(b, [](clsDataFile& f) {
        for (const auto& e : f.EquationList())
            e->Grouped(true);
    });
    ASSERT_NE(none, nullptr);
    ASSERT_NE(grouped, nullptr);
    ASSERT_FALSE(grouped->EquationList().isEmpty());
    frmFileInformation form;
    // The same form is refilled in both modes. The heading checks after populating with the
    // equation-less file show that each PopulateFileInfo call rebuilds the list rather than
    // appending to it.
    for (const bool inHouse : {false, true}) {
        SCOPED_TRACE(inHouse);
        InHouseMode = inHouse;
        form.PopulateFileInfo(none);
        EXPECT_FALSE(Captions(form).contains(QStringLiteral("Equations")));
        EXPECT_FALSE(Captions(form).contains(QStringLiteral("[KX] Equations (Grouped)")));
        form.PopulateFileInfo(grouped);
        EXPECT_TRUE(Captions(form).contains(QStringLiteral("Equations")));
        EXPECT_TRUE(Section(form, QStringLiteral("Equations")).isEmpty());
        const QList<InfoRow> kx = Section(form, QStringLiteral("[KX] Equations (Grouped)"));
        if (!inHouse) {
            EXPECT_TRUE(kx.isEmpty());
            continue;
        }
        // In house there is one row per grouped equation, in EquationList order. Each caption is
        // the current name, and each value is 0 formatted with that equation's units.
        ASSERT_EQ(kx.size(), grouped->EquationList().size());
        for (qsizetype i = 0; i < kx.size(); ++i) {
            const auto& e = grouped->EquationList().at(i);
            EXPECT_EQ(kx[i].caption, e->EquName_Current());
            EXPECT_EQ(kx[i].value, FormatAutoDecimals(0.0F, e->Units()));
        }
    }
}

// The event timeline while "Include Event Detail" is ticked: "[None]" without
// events; "[No Data Sets]" in place of the first start and the last end; notes
// of blanks show the event type alone.
TEST_F(FileInformationTest, TestEventTimeline)
{
    auto plain = test::ProgramFile(QStringLiteral("Stability"), 1);
    // One file has no test events at all. The other has two events and no data sets, so both
    // boundary rows of the timeline have no data set to name.
    DataFileBuilder noEvents(31);
    noEvents.AppendEndOfFile();
    DataFileBuilder eventsOnly(31);
    DataFileBuilder::TestEvent blank;
    // These notes are only spaces, so the event's row shows its type alone. The second event keeps
    // its trailing space, and the expectation on its row shows it is not trimmed.
    blank.Notes = QStringLiteral("    ");
    DataFileBuilder::TestEvent noted;
    noted.EventType = 2;
    noted.Notes = QStringLiteral("Lid opened ");
    eventsOnly.AppendTestEvent(blank).AppendTestEvent(noted).AppendEndOfFile();
    const auto fileNone = ImportOne(noEvents);
    const auto fileEvents = ImportOne(eventsOnly);
    ASSERT_NE(fileNone, nullptr);
    ASSERT_NE(fileEvents, nullptr);
    ASSERT_EQ(fileEvents->TestEvent_Count(), 2);
    ASSERT_TRUE(fileEvents->DSList().IsEmpty());

    frmFileInformation form;
    form.ShowFileInfo(fileNone);
    // Ticking the box repopulates the property list at once, adding a Test Events section. For a
    // file without events, that section holds only "Event Count" with "[None]".
    QTest::mouseClick(form.chkIncludeEvents(), Qt::LeftButton);
    ASSERT_TRUE(form.chkIncludeEvents()->isChecked());
    const QList<InfoRow> none = Section(form, QStringLiteral("Test Events"));
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none[0].caption, QStringLiteral("Event Count"));
    EXPECT_EQ(none[0].value, QStringLiteral("[None]"));

    // Switching files keeps the box ticked and applies it.
    QTreeWidgetItem* row = nullptr;
    // File rows are found by the UID stored in column 0 under Qt::UserRole, not by position.
    for (int i = 0; i < form.lvwFileList()->topLevelItemCount(); ++i) {
        if (form.lvwFileList()->topLevelItem(i)->data(0, Qt::UserRole).toInt() == fileEvents->UID())
            row = form.lvwFileList()->topLevelItem(i);
    }
    ASSERT_NE(row, nullptr);
    form.FileRowClicked(row);
    EXPECT_EQ(form.ShownDataFile(), fileEvents);
    EXPECT_TRUE(form.chkIncludeEvents()->isChecked());
    const QList<InfoRow> events = Section(form, QStringLiteral("Test Events"));
    // With two events and no data sets the section has seven rows: the count "2", one more row,
    // the first-start boundary, the two events, the last-end boundary, and the save time labelled
    // "Data Saved".
    ASSERT_EQ(events.size(), 7);
    EXPECT_EQ(events[0].value, QStringLiteral("2"));
    EXPECT_EQ(events[2].caption, QStringLiteral("[No Data Sets]"));
    EXPECT_EQ(events[2].value, QStringLiteral("Start of First Data Set"));
    EXPECT_EQ(events[3].caption, GeneralDateText(fileEvents->TestEvent_EventDataTime(0)));
    EXPECT_EQ(events[3].value, fileEvents->TestEvent_EventTypeText(0));
    // The notes as stored, blanks and all.
    EXPECT_EQ(events[4].value, fileEvents->TestEvent_EventTypeText(1) + QStringLiteral(": ")
                                   + fileEvents->TestEvent_EventNotes(1));
    EXPECT_TRUE(events[4].value.contains(QStringLiteral(": Lid opened "))) << events[4].value.toStdString();
    EXPECT_EQ(events[5].caption, QStringLiteral("[No Data Sets]"));
    EXPECT_EQ(events[5].value, QStringLiteral("End of Last Data Set"));
    EXPECT_EQ(events[6].caption, GeneralDateText(fileEvents->DateTime()));
    EXPECT_EQ(events[6].value, QStringLiteral("Data Saved"));

    // A row whose file has left the session changes nothing.
    const auto gone = ImportOne(plain);
    // gone was imported after the list was filled. Rebuilding the list around fileEvents adds gone
    // as its last row, and its UID is checked before the removal.
    form.PopulateFileList(fileEvents.get());
    QTreeWidgetItem* goneRow = form.lvwFileList()->topLevelItem(form.lvwFileList()->topLevelItemCount() - 1);
    ASSERT_EQ(goneRow->data(0, Qt::UserRole).toInt(), gone->UID());
    clsStringList removeList;
    removeList.AddStr(gone->DFNameFull());
    KeyedCollection<clsDataFile> removed;
    // RemoveFileList takes files by full name and fills removed. The form's list still holds the
    // row afterwards, and clicking it must leave the shown file as it was.
    App().DataFileList()->RemoveFileList(removeList, removed);
    ASSERT_EQ(removed.Count(), 1);
    form.FileRowClicked(goneRow);
    EXPECT_EQ(form.ShownDataFile(), fileEvents);
}

// Calibration ages count calendar months to the test, days ignored.
TEST(FileInformationCalibration, MonthsBeforeTheTest)
{
    test::ScopedTextTables texts;
    // The test time is passed through OLE date conversion and back before use. The expectations
    // are therefore built from that converted value.
    const QDateTime test = OleDateToDateTime(DateTimeToOleDate(QDateTime(QDate(2023, 3, 1), QTime(10, 0), Qt::UTC)));
    struct Case {
        QDate calibration;
        const char* age;
    };
    // Ages count calendar months only, and the day of month is ignored. 2023-03-20 against a test
    // on 2023-03-01 is 0 months. 2023-02-28 is 1 month, and so is 2023-04-02, which falls after
    // the test. A count of one reads "One month" in either direction, while 2023-05-01 gives "-2
    // months". 2022-12-31 gives 3 and 2021-03-01 gives 24.
    const Case cases[] = {
        {QDate(2023, 3, 20), "0 months before test"},   {QDate(2023, 2, 28), "One month before test"},
        {QDate(2023, 4, 2), "One month before test"},   {QDate(2023, 5, 1), "-2 months before test"},
        {QDate(2022, 12, 31), "3 months before test"},  {QDate(2021, 3, 1), "24 months before test"},
    };
    for (const Case& c : cases) {
        const QDateTime calibration(c.calibration, QTime(0, 0), Qt::UTC);
        SCOPED_TRACE(c.calibration.toString(Qt::ISODate).toStdString());
        // The text is the calibration date formatted with style 3, then five spaces, then the age
        // in brackets.
        EXPECT_EQ(frmFileInformation::CalibrationAgeText(calibration, test),
                  FormatDateTimeText(calibration, 3) + QStringLiteral("     (") + QLatin1String(c.age)
                      + QLatin1Char(')'));
    }
}

// In house: the instrument PC, the interface board and air unit from the file's
// records (or the heading that says there are none) and the equation log.
TEST_F(FileInformationTest, InHouseSections)
{
    // A US English locale makes large numbers group with commas, as in "8,192 MB".
    test::ScopedLocale locale(QLocale(QLocale::English, QLocale::UnitedStates));
    InHouseMode = true;
    auto b = test::ProgramFile(QStringLiteral("Stability"), 1);
    b.header().ACUSerialNumber = 42; // the board and unit records come with every tagged section
    const auto withAcu = ImportOne(b, [](clsDataFile& f) {
        // Renaming the first equation gives the equation log content. The checks below require the
        // log to be non-empty.
        if (!f.EquationList().isEmpty())
            f.Equations().UpdateNameAndDesc(*f.EquationList().first(), QStringLiteral("Renamed"),
                                            QStringLiteral("A new description"));
    });
    const auto withoutAcu = ImportOne(test::ProgramFile(QStringLiteral("Stability"), 1));
    ASSERT_NE(withAcu, nullptr);
    ASSERT_TRUE(withAcu->ACUInfoPresent());

    frmFileInformation form;
    form.ShowFileInfo(withAcu);
    QTest::mouseClick(form.chkIncludeEvents(), Qt::LeftButton);
    EXPECT_EQ(Value(form, QStringLiteral("MemTotalMB")), QStringLiteral("8,192 MB"));
    EXPECT_EQ(Value(form, QStringLiteral("MemVirtTotalMB")), QStringLiteral("16,384 MB"));
    EXPECT_EQ(Value(form, QStringLiteral("OS RunningTime")), withAcu->WindowsRunningTime());
    // Expected texts for the board and air-unit rows that the builder's records produce for this
    // file.
    const struct {
        const char* caption;
        const char* value;
    } rows[] = {
        {"Dev Serial Num", "40211"},
        {"Bus Type", "USB"},
        {"MFCStatus(0)", "Ready"},
        {"MFCStatus(1)", "Channel Failed"},
        {"MFC Serial Number", "MFC-0042"},
        {"Solenoid Valve Config", "Present - Ch1 Ported"},
        {"Pressure Range", "-10 to 250 mBar"},
        {"Pressure Resolution", "0.050000 mBar per Bit"},
        {"Has Pressure Module", "True"},
        {"50mm Pressure Calibrated", "No"},
        {"62mm Pressure Calibrated", "Yes"},
        {"Velocity System Pass", "Yes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(Value(form, QLatin1String(row.caption)), QLatin1String(row.value));
    }
    const QStringList captions = Captions(form);
    const qsizetype os = captions.indexOf(QStringLiteral("Operating System"));
    const qsizetype aib = captions.indexOf(QStringLiteral("[KX] AIB Board Info"));
    const qsizetype acu = captions.indexOf(QStringLiteral("[KX] ACU Info"));
    const qsizetype log = captions.indexOf(QStringLiteral("[KX] Equation Log"));
    // In house, the extra sections follow Calibration in a fixed order: operating system, then
    // board, then air unit, then equation log.
    EXPECT_TRUE(captions.indexOf(QStringLiteral("Calibration")) < os && os < aib && aib < acu && acu < log);

    // The log's lines: caption and value from their two fields, "-" a blank row.
    QList<InfoRow> expected;
    // The log is split into CRLF lines, and empty lines are skipped. Each line has tab-separated
    // caption and value fields, and a line whose first field is "-" becomes a blank row.
    for (const QString& line : withAcu->EqnLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        expected.append(fields.first() == QLatin1String("-") ? InfoRow{} : InfoRow{fields.value(0), fields.value(1)});
    }
    ASSERT_FALSE(expected.isEmpty());
    // The log is the last section, so every row after its heading, to the end of the list, must
    // match the log line for line.
    const QList<InfoRow> logRows = InfoRows(form).mid(log + 1);
    ASSERT_EQ(logRows.size(), expected.size());
    for (qsizetype i = 0; i < logRows.size(); ++i) {
        EXPECT_EQ(logRows[i].caption, expected[i].caption) << i;
        EXPECT_EQ(logRows[i].value, expected[i].value) << i;
    }
    form.resize(620, 700);
    // Saves a picture of the filled form to the test output directory.
    form.grab().save(test::TestOutputDir() + QStringLiteral("/file-information.png"));

    form.PopulateFileInfo(withoutAcu);
    // A file without air-unit records gets a heading that says so, with no rows under it, and no
    // board section.
    EXPECT_TRUE(Captions(form).contains(QStringLiteral("No ACU Info Available")));
    EXPECT_TRUE(Section(form, QStringLiteral("No ACU Info Available")).isEmpty());
    EXPECT_FALSE(Captions(form).contains(QStringLiteral("[KX] AIB Board Info")));
}

// A click keeps a value; a double click on the list copies the last kept value,
// and nothing before any click.
TEST_F(FileInformationTest, DoubleClickCopiesTheLastClickedValue)
{
    const auto file = ImportOne(test::ProgramFile(QStringLiteral("Stability"), 1));
    frmFileInformation form;
    form.ShowFileInfo(file);
    // The form is shown so that visualItemRect gives real geometry for the simulated mouse clicks.
    form.show();
    // A known clipboard text reveals whether any copy took place.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // The list's double click before any row was clicked copies nothing.
    form.PropertyListDoubleClicked();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    QWidget* viewport = form.lvwFileInfo()->viewport();
    // Row 1 is the file name; row 0 is the first heading.
    QTreeWidgetItem* nameRow = form.lvwFileInfo()->topLevelItem(1);
    ASSERT_EQ(nameRow->text(2), file->DFName());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, form.lvwFileInfo()->visualItemRect(nameRow).center());
    // A single click only stores the row's value. The clipboard is untouched until a double click.
    EXPECT_EQ(form.LastClickedValue(), file->DFName());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    // A double click copies the value of the row clicked last.
    QTreeWidgetItem* folderRow = form.lvwFileInfo()->topLevelItem(2);
    // The double click lands on the name row again, so the copied text is the file name.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, form.lvwFileInfo()->visualItemRect(nameRow).center());
    EXPECT_EQ(QApplication::clipboard()->text(), file->DFName());
    // The folder row's value is stored by the click, then PropertyListDoubleClicked is called
    // directly. It copies that stored value, the folder part of the file's full path.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, form.lvwFileInfo()->visualItemRect(folderRow).center());
    form.PropertyListDoubleClicked();
    EXPECT_EQ(QApplication::clipboard()->text(), folderRow->text(2));
    EXPECT_EQ(folderRow->text(2), GetFolderPath(file->DFNameFull()));
}

// The overview's double click opens the window for the row's file; a file that
// has left the session meanwhile gives "Unable to display file information". A
// resized window opens at that size next time.
TEST(FileInformationFromOverview, DoubleClickOpensOrExplains)
{
    // A full main window session, so the overview grid's double click goes through the real
    // handlers.
    test::StartedMainWindow session;
    frmMain* main = session.Start();
    ASSERT_NE(main, nullptr);
    const QString path = session.WriteProgramFile(QStringLiteral("Shown"), QStringLiteral("Stability"));
    ASSERT_TRUE(test::StartedMainWindow::Import({path}));
    KeyedGrid* grid = main->FileOverviewGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->Rows(), 1);

    QList<QSize> sizes;
    QString shown;
    // For each opening, the runner records the size the form opened at and the shown file's full
    // name. It then resizes the form to 640x540 and closes it with done(0).
    SetModalRunner([&](QDialog& d) {
        auto* form = qobject_cast<frmFileInformation*>(&d);
        EXPECT_NE(form, nullptr);
        if (form) {
            sizes.append(form->size());
            shown = form->ShownDataFile() ? form->ShownDataFile()->DFNameFull() : QString();
            form->resize(640, 540);
            form->done(0);
        }
        return 0;
    });
    // Row 1, column 3 is double-clicked twice. The second opening must start at the size the first
    // one left behind.
    emit grid->DblClick(1, 3);
    emit grid->DblClick(1, 3);
    SetModalRunner({});
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(shown, path);
    EXPECT_EQ(sizes[1], QSize(640, 540));

    // The row stays while its file leaves the list behind the overview's back.
    clsStringList removeList;
    // The file leaves the data file list while the overview keeps its row. The next double click
    // must then show the message box, answered with vbOK, and Pending() of 0 shows it appeared.
    removeList.AddStr(path);
    KeyedCollection<clsDataFile> removed;
    App().DataFileList()->RemoveFileList(removeList, removed);
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Unable to display file information"), vbOK);
    emit grid->DblClick(1, 3);
    EXPECT_EQ(boxes->Pending(), 0);
    // The main window is told of the removal afterwards so its overview catches up with the file
    // list.
    main->Process_DataFilesRemoved(removed);
}

// The board's and air unit's rows of unusual records: unknown codes, an empty
// serial, and the colours of headings, captions and values.
TEST(DataFileInfoRows, UnusualBoardAndAirUnitRecords)
{
    test::ScopedTextTables texts;
    test::ScopedLocale c(QLocale::c());
    struct Case {
        const char* name;
        qint32 busType;
        qint32 status;
        qint32 solenoid;
        QByteArray serial;
        qint16 pressureModule;
        QStringList expected; // caption=value pairs that must appear
    };
    // As these cases expect: bus type 2 reads FireWire and 5 reads [UNKNOWN]. Solenoid config -2
    // reads "Ch2 Ported", 0 reads "No Solenoids" and 3 gives "Unknown Config: 3". An empty or
    // all-space serial reads "[Unknown]". A pressure module of 0 reads False and -1 reads True.
    const Case cases[] = {
        {"FireWire, Ch2 ported", 2, 0, -2, QByteArray("SN 7"), 0,
         {"Bus Type=FireWire", "MFCStatus(0)=Awaiting EPROM Read", "Solenoid Valve Config=Present - Ch2 Ported",
          "MFC Serial Number=SN 7", "Has Pressure Module=False"}},
        {"unknown codes", 5, 7, 3, QByteArray(), -1,
         {"Bus Type=[UNKNOWN]", "MFCStatus(0)=[UNKNOWN]", "Solenoid Valve Config=Unknown Config: 3",
          "MFC Serial Number=[Unknown]", "Has Pressure Module=True"}},
        {"no solenoids", 1, 1, 0, QByteArray("  "), -1,
         {"MFCStatus(0)=Awaiting RS232 Comms", "Solenoid Valve Config=No Solenoids", "MFC Serial Number=[Unknown]",
          "Ch1 Capacity=500 mL/min", "EPROM Read Time=1.5s"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DataFileBuilder b(31);
        // A nonzero air-unit serial plus one board record and one air-unit record is all these
        // rows need. The file is imported directly, outside any session.
        b.header().ACUSerialNumber = 7;
        DataFileBuilder::AIBInfo aib;
        aib.BusType = k.busType;
        aib.MFCStatus0 = k.status;
        DataFileBuilder::ACUInfo acu;
        acu.SolenoidValveConfig = k.solenoid;
        acu.MFCSerial = k.serial;
        acu.HasPressureModule = k.pressureModule;
        b.AppendAIBInfo(aib).AppendACUInfo(acu).AppendEndOfFile();
        clsDataFile file;
        QString message;
        ASSERT_TRUE(file.IO_ImportFile(b.Build(), QStringLiteral("/data/x.tzb"), false, message))
            << message.toStdString();
        // A bare three-column tree is enough for ExportAIBInfo and ExportACUInfo, which append
        // their rows in that order.
        QTreeWidget list;
        list.setColumnCount(3);
        ExportAIBInfo(file, list);
        ExportACUInfo(file, list);
        QStringList pairs;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list.topLevelItem(i);
            // Each row becomes "caption=value" with the caption trimmed, so headings appear with
            // nothing after "=".
            pairs << row->text(1).trimmed() + QLatin1Char('=') + row->text(2);
            // Headings have black captions. Other non-blank captions are grey with blue values,
            // and blank rows are not checked.
            if (row->font(1).bold()) {
                EXPECT_EQ(row->foreground(1).color(), QColor(0, 0, 0)) << i;
            } else if (!row->text(1).trimmed().isEmpty()) {
                EXPECT_EQ(row->foreground(1).color(), QColor(128, 128, 128)) << i;
                EXPECT_EQ(row->foreground(2).color(), QColor(0, 0, 255)) << i;
            }
        }
        EXPECT_EQ(pairs.first(), QStringLiteral("[KX] AIB Board Info="));
        for (const QString& wanted : k.expected)
            EXPECT_TRUE(pairs.contains(wanted)) << wanted.toStdString() << "\n" << pairs.join(u'\n').toStdString();
        EXPECT_TRUE(pairs.contains(QStringLiteral("[KX] ACU Velocity=")));
        EXPECT_TRUE(pairs.contains(QStringLiteral("[KX] ACU Pressure=")));
        // The first row is the board heading and the last is the pressure audit result, so the
        // air-unit rows follow the board rows.
        EXPECT_EQ(pairs.last(), QStringLiteral("Pressure Audit Pass=No"));
    }
}
