// The report view offscreen: its panel read from a new report, the title
// options reordered, the include boxes with their dialogs, the redraws and the
// template logo.
#include "ReportTestSupport.h"

#include "app/RecordingWindows.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "foundation/modTextLookups.h"
#include "output/CtrlReport.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>

using namespace sorvala;

namespace {

// The table options and the comment dialog, each counted, with set answers.
class ReportViewDialogs : public test::CountingTableEditor {
public:
    // Each open is counted. A null CommentAnswer acts as a cancel: it returns false and leaves the
    // comment alone. Any other answer, even an empty one, is written back and accepted.
    bool EditUserComment(QString& comment) override
    {
        ++CommentOpened;
        if (CommentAnswer.isNull())
            return false;
        comment = CommentAnswer;
        return true;
    }
    qint32 CommentOpened = 0;
    QString CommentAnswer;
};

class PrintRecordingWindows : public test::RecordingWindows {
public:
    // Records each print request and answers false.
    bool PrinterDoPrint(QString&) override
    {
        calls << QStringLiteral("DoPrint");
        return false;
    }
};

// Each test gets a shown view linked to object 2 of an imported group, with the dialogs and the
// windows replaced by counting doubles.
class CtrlReportTest : public test::ReportSession {
protected:
    void SetUp() override
    {
        ReportSession::SetUp();
        // The doubles are installed before the group links, so the view's clicks reach them.
        SetGraphDialogs(dialogs);
        App().SetWindows(windows);
        // The geometry checks in the first test rely on this 900 × 640 size.
        view.resize(900, 640);
        view.show();
        group = ImportGroup();
        ASSERT_TRUE(group);
        group->LinkObjects(nullptr, nullptr, nullptr, &view, nullptr, nullptr);
        report = ReportOf(*group, 2);
        ASSERT_TRUE(report);
        object = group->Object(2);
        // Object 2 is made current, then the refresh pushes it into the linked view, as the ASSERT
        // checks.
        group->CurrentObjectIndex(2);
        group->RefreshCurrentObject(true);
        ASSERT_EQ(view.DataGroupObject(), object);
    }
    void TearDown() override
    {
        // The group is unlinked first, so it holds no pointer to the view once the fixture's
        // members are destroyed.
        if (group)
            group->LinkObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        view.Master_ClearSession();
        // The application no longer keeps this fixture's windows double.
        App().SetWindows(nullptr);
        ReportSession::TearDown();
    }
    // Tests compare this count before and after an action to prove exactly one redraw.
    qint32 Passes() const { return view.CtrlCanvas()->PassCount(); }
    // Reads each row's id from Qt::UserRole + 1, in display order.
    QList<qint32> ListIds() const
    {
        QList<qint32> ids;
        for (int i = 0; i < view.lstTitleOptions()->count(); ++i)
            ids << view.lstTitleOptions()->item(i)->data(Qt::UserRole + 1).toInt();
        return ids;
    }
    QList<qint32> TickedIds() const
    {
        QList<qint32> ids;
        for (int i = 0; i < view.lstTitleOptions()->count(); ++i)
            if (view.lstTitleOptions()->item(i)->checkState() == Qt::Checked)
                ids << view.lstTitleOptions()->item(i)->data(Qt::UserRole + 1).toInt();
        return ids;
    }
    QStringList TitleOptions() const
    {
        // Holds only the ticked ids, as strings, in the order the report keeps.
        QStringList values;
        for (qint32 i = 0; i < report->TitleOptions().count(); ++i)
            values << report->TitleOptions().ValStr(i);
        return values;
    }

    // The pages drawn here are compared picture for picture.
    test::ScopedReportFooterClock footerClock;
    std::shared_ptr<ReportViewDialogs> dialogs = std::make_shared<ReportViewDialogs>();
    std::shared_ptr<PrintRecordingWindows> windows = std::make_shared<PrintRecordingWindows>();
    CtrlReport view;
    std::shared_ptr<clsDataGroup> group;
    std::shared_ptr<clsDataReport> report;
    std::shared_ptr<clsDataGroupObject> object;
};

} // namespace

TEST_F(CtrlReportTest, ANewReportShowsItsSettingsAndThePanelKeepsItsPlaces)
{
    // The panel at its logical size, its frames where the layout puts them, the
    // canvas beside it.
    EXPECT_EQ(view.picReportControls()->geometry(), QRect(0, 0, 221, 489));
    // Each frame is listed with the place the layout must give it.
    const struct {
        QGroupBox* frame;
        QRect place;
    } frames[] = {{view.fraScreen(), {4, 4, 211, 47}},
                  {view.fra(0), {4, 54, 211, 117}},
                  {view.fra(1), {4, 176, 211, 251}},
                  {view.fraPrint(), {4, 430, 211, 55}}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.frame->objectName().toStdString());
        EXPECT_EQ(f.frame->geometry(), f.place);
    }
    // The canvas starts at x 225 with width 900 − 231 = 669, ending at 894 and leaving 6 px on the
    // right. Its height 640 − 8 = 632 from y 4 leaves 4 px below.
    EXPECT_EQ(view.CanvasWidget()->geometry(), QRect(225, 4, 900 - 231, 640 - 8));
    EXPECT_TRUE(view.CtrlCanvas()->MouseDisabled());
    EXPECT_EQ(view.CtrlCanvas()->Orientation(), 1);
    EXPECT_EQ(view.fra(1)->title(), QStringLiteral("Title Options:"));
    EXPECT_EQ(view.cmdPrint()->text(), QStringLiteral("Print Report"));
    EXPECT_EQ(view.chkReportIncludeUserComment()->text(), QStringLiteral("Include User Comment"));

    EXPECT_TRUE(view.chkReportSignatureBlock()->isChecked());
    EXPECT_FALSE(view.chkReportIncludeIndexTable()->isChecked());
    EXPECT_FALSE(view.cmdReportEditTable()->isEnabled());
    EXPECT_FALSE(view.chkReportIncludeUserComment()->isChecked());
    EXPECT_FALSE(view.chkShowTitle()->isChecked());
    EXPECT_EQ(ListIds(), (QList<qint32>{18, 19, 20, 21, 2, 3, 4, 23, 26, 9, 16}));
    // Row 4 holds id 2, and its text comes from the file variable lookup.
    EXPECT_EQ(view.lstTitleOptions()->item(4)->text(), FileVariableText(2, true));
    // Only these ids are ticked, and they are listed in the list's order.
    EXPECT_EQ(TickedIds(), (QList<qint32>{20, 2, 23, 26, 9}));
    EXPECT_TRUE(view.optTitleLocation(0)->isChecked());
    // While the title is hidden, every title control is disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{view.lstTitleOptions(), view.cmdUp(), view.cmdDn(),
                                                      view.lblLocation(), view.optTitleLocation(0),
                                                      view.optTitleLocation(1)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_FALSE(w->isEnabled());
    }
}

TEST_F(CtrlReportTest, TitleOptionsMoveAndTheReportKeepsTheirOrder)
{
    const qint32 passes = Passes();
    // One click sets the report's flag, redraws once and enables the title controls.
    view.chkShowTitle()->click();
    EXPECT_TRUE(report->TitleVisible());
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_TRUE(view.lstTitleOptions()->isEnabled());
    EXPECT_TRUE(view.optTitleLocation(1)->isEnabled());

    const struct {
        int row;
        bool up, down;
    } arrows[] = {{0, false, true}, {5, true, true}, {10, true, false}};
    for (const auto& a : arrows) {
        SCOPED_TRACE(a.row);
        view.lstTitleOptions()->setCurrentRow(a.row);
        EXPECT_EQ(view.cmdUp()->isEnabled(), a.up);
        EXPECT_EQ(view.cmdDn()->isEnabled(), a.down);
    }

    // "Date / Time" (2) above "Material and Batch" (20).
    view.lstTitleOptions()->setCurrentRow(4);
    view.cmdUp()->click();
    view.cmdUp()->click();
    EXPECT_EQ(ListIds(), (QList<qint32>{18, 19, 2, 20, 21, 3, 4, 23, 26, 9, 16}));
    EXPECT_EQ(view.lstTitleOptions()->currentRow(), 2);
    // The stored list now puts 2 before 20, matching the new list order.
    EXPECT_EQ(TitleOptions(), (QStringList{"2", "20", "23", "26", "9"}));
    // Down followed by Up returns to the same place, so the stored order is unchanged.
    view.cmdDn()->click();
    view.cmdUp()->click();
    EXPECT_EQ(TitleOptions(), (QStringList{"2", "20", "23", "26", "9"}));

    // Ticking an option adds it in the list's order.
    view.lstTitleOptions()->item(0)->setCheckState(Qt::Checked);
    // Ticking row 0 (id 18) inserts it at the front, following the list's order rather than
    // appending it.
    EXPECT_EQ(TitleOptions(), (QStringList{"18", "2", "20", "23", "26", "9"}));

    // Filled again from the report, the list keeps the user's order.
    view.Master_ClearSession();
    view.LinkDataGroupObject(object);
    EXPECT_EQ(ListIds(), (QList<qint32>{18, 19, 2, 20, 21, 3, 4, 23, 26, 9, 16}));
    EXPECT_EQ(TickedIds(), (QList<qint32>{18, 2, 20, 23, 26, 9}));

    view.optTitleLocation(1)->click();
    EXPECT_FALSE(report->TitleLocationAbove());
}

TEST_F(CtrlReportTest, IncludeBoxesOpenTheirDialogsAndRedraw)
{
    // The index table on an empty table: the table options open; cancelled,
    // nothing is included.
    dialogs->Answer = false;
    // The box opens the table editor. On cancel the box is unticked again and the edit button
    // stays disabled.
    view.chkReportIncludeIndexTable()->click();
    EXPECT_EQ(dialogs->Opened, 1);
    EXPECT_FALSE(report->ShowTable());
    EXPECT_FALSE(view.chkReportIncludeIndexTable()->isChecked());
    EXPECT_FALSE(view.cmdReportEditTable()->isEnabled());

    // The user comment with none written: the comment dialog opens; cancelled,
    // the box stays ticked and the page shows no notes.
    const QImage before = view.CtrlCanvas()->picBox().copy();
    // The cancelled comment dialog still leaves the box ticked. With no text, the refreshed page
    // matches the baseline.
    view.chkReportIncludeUserComment()->click();
    EXPECT_EQ(dialogs->CommentOpened, 1);
    EXPECT_TRUE(view.chkReportIncludeUserComment()->isChecked());
    EXPECT_TRUE(report->UserComments_Show());
    group->RefreshCurrentObject(true);
    EXPECT_EQ(view.CtrlCanvas()->picBox(), before);

    // Edited: the comment is kept and drawn once.
    qint32 passes = Passes();
    dialogs->CommentAnswer = QStringLiteral("Stored dry.");
    // The edit button opens the dialog again. The answer is stored and drawn in exactly one pass.
    view.cmdReportEditUserComment()->click();
    EXPECT_EQ(report->UserComments_Value(), QStringLiteral("Stored dry."));
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_NE(view.CtrlCanvas()->picBox(), before);

    // Without the signature block the footer line is drawn.
    const QImage withBlock = view.CtrlCanvas()->picBox().copy();
    passes = Passes();
    // Unticking the signature block sets the report's signature location to 0 and redraws once.
    view.chkReportSignatureBlock()->click();
    EXPECT_EQ(report->SignatureLocation(), 0);
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_NE(view.CtrlCanvas()->picBox(), withBlock);

    // Fit to width: the canvas resizes its picture and the report draws once.
    passes = Passes();
    // Fit to width sets the canvas flag, and the report draws once.
    view.chkScreenFitToWidth()->click();
    EXPECT_TRUE(view.CtrlCanvas()->ForceFitToWidth());
    EXPECT_EQ(Passes(), passes + 1);

    // Print Report asks the chooser for the group's current object.
    view.cmdPrint()->click();
    // One click gives exactly one print request.
    EXPECT_EQ(windows->calls.count(QStringLiteral("DoPrint")), 1);
}

TEST_F(CtrlReportTest, LinkingTheSameReportAgainLeavesThePanelAlone)
{
    // The report changes behind the view. Linking the same object again does not reread the panel,
    // but after a clear the link reads the new value.
    report->SignatureLocation(0);
    view.LinkDataGroupObject(object);
    EXPECT_TRUE(view.chkReportSignatureBlock()->isChecked());
    view.Master_ClearSession();
    EXPECT_EQ(view.DataGroupObject(), nullptr);
    view.LinkDataGroupObject(object);
    EXPECT_FALSE(view.chkReportSignatureBlock()->isChecked());
}

TEST_F(CtrlReportTest, AnInstalledTemplateLogoReplacesALogoChosenElsewhere)
{
    QImage picture(40, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString chosen = dir.filePath(QStringLiteral("chosen.png"));
    // A real image file serves as the chosen logo.
    ASSERT_TRUE(picture.save(chosen));
    report->LogoFileName(chosen);
    ASSERT_EQ(report->LogoFileName(), chosen);

    // Nothing installed: the chosen logo stays.
    view.Master_ClearSession();
    view.LinkDataGroupObject(object);
    EXPECT_EQ(report->LogoFileName(), chosen);

    // The installed logo is looked for under the app data location's Templates folder, by this
    // file name.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Templates");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString installed = folder + QStringLiteral("/KXLogo.png");
    ASSERT_TRUE(picture.save(installed));
    view.Master_ClearSession();
    view.LinkDataGroupObject(object);
    // Canonical paths are compared, so different spellings of the same file still match.
    EXPECT_EQ(QFileInfo(report->LogoFileName()).canonicalFilePath(), QFileInfo(installed).canonicalFilePath());
    // The folder is removed, so later tests start with no installed logo.
    QDir(folder).removeRecursively();
}

TEST_F(CtrlReportTest, PicturesForReview)
{
    test::ScopedTextTables texts;
    view.chkShowTitle()->click();
    view.lstTitleOptions()->setCurrentRow(2);
    // Each language id is paired with the file its picture is saved to.
    for (const auto& [language, name] : {std::pair{9, "report-tab-en.png"}, std::pair{1031, "report-tab-de.png"}}) {
        SCOPED_TRACE(name);
        gCurrentLanguageId = language;
        // A fresh view per language picks up that language's texts.
        CtrlReport shown;
        shown.resize(900, 640);
        shown.show();
        // The group is linked to this view and unlinked at the end of each pass. After the loop it
        // is linked back to the fixture's view, which TearDown unlinks.
        group->LinkObjects(nullptr, nullptr, nullptr, &shown, nullptr, nullptr);
        group->RefreshCurrentObject(true);
        QApplication::processEvents();
        // The box's caption must match lookup 70 in the current language.
        EXPECT_EQ(shown.chkReportSignatureBlock()->text(), GetLangString(70, ""));
        EXPECT_TRUE(shown.lstTitleOptions()->isEnabled());
        EXPECT_TRUE(shown.grab().save(test::TestOutputDir() + QStringLiteral("/") + QString::fromLatin1(name)));
        group->LinkObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    group->LinkObjects(nullptr, nullptr, nullptr, &view, nullptr, nullptr);
}
