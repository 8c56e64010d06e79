// File > Print through the printer chooser to the PDF printer, the report tab
// in the window, and "Create Report" of the main graph's menu.
#include "MainWindowTestSupport.h"

#include "analyses/IndexGraphTestSupport.h"
#include "analyses/ctrlIndexGraphs.h"

#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/IDataGroupIndexList.h"
#include "datagroup/clsDataGroupObject.h"
#include "output/CtrlReport.h"
#include "output/frmPrinter.h"
#include "platform/KeyedTabStrip.h"
#include "platform/PrinterServiceWidgets.h"
#include "platform/modDialogServicesWidgets.h"
#include "support/SampleFiles.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace sorvala;

namespace {

using Env = test::StartedMainWindow;

// Collects the ObjectType of every object in the group, in the group's order, so a test can find a
// tab position by kind with indexOf, which gives -1 when that kind is absent.
QList<qint32> Kinds(const clsDataGroup& group)
{
    QList<qint32> kinds;
    for (const auto& object : group.Objects())
        kinds << object->ObjectType();
    return kinds;
}

// Runs a command-line PDF tool on a file and returns what it wrote to standard output, read as
// UTF-8; if the tool has not finished within 60 seconds the result is an empty string.
QString RunPdfTool(const QString& tool, const QString& path)
{
    QProcess process;
    // pdftotext is given "-" as its output argument so the text comes back on standard output
    // rather than in a file next to the PDF; any other tool gets the path alone.
    process.start(tool, tool == QLatin1String("pdftotext") ? QStringList{path, QStringLiteral("-")} : QStringList{path});
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Width and height of the first page in points; empty when unreadable.
QSizeF PdfPageSize(const QString& path)
{
    // pdfinfo prints a line such as "Page size: 595.28 x 841.89 pts", from which the two captures
    // give width 595.28 and height 841.89.
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                                             .match(RunPdfTool(QStringLiteral("pdfinfo"), path));
    // With no match, for instance when the tool is missing or timed out, an invalid default QSizeF
    // comes back, so the size checks fail rather than pass.
    return size.hasMatch() ? QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble()) : QSizeF();
}

// The chooser, answered as a user who picks the PDF printer and prints.
class ChooserPicksPdf {
public:
    // For as long as this object lives, every modal dialog the code under test opens is handed to
    // the lambda below instead of being run.
    explicit ChooserPicksPdf(test::MessageBoxResponder& boxes) : m_Boxes(boxes)
    {
        SetModalRunner([this](QDialog& d) {
            // Any dialog other than the printer chooser fails the test and is answered as
            // rejected.
            auto* chooser = qobject_cast<frmPrinter*>(&d);
            EXPECT_NE(chooser, nullptr);
            if (!chooser)
                return int(QDialog::Rejected);
            // Shown counts how often the chooser appeared, so tests can tell whether a printer was
            // asked for at all.
            ++Shown;
            QTreeWidget* list = chooser->lvwPrinters();
            // Selects the PDF printer row by the text of its first column; if several rows match,
            // the last wins, and if none does, the selection is left as it was.
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == PdfPrinterName())
                    list->setCurrentItem(list->topLevelItem(i));
            // Whether or not it is the default, the question names it.
            m_Boxes.Expect(QStringLiteral("The document will be sent to the printer:  PDF"), vbYes);
            // The confirmation is queued before the click because the box appears while the click
            // runs; the runner then returns whatever result the chooser set on itself.
            chooser->cmdCloseAndPrint()->click();
            return d.result();
        });
    }
    // Clearing the runner here keeps later modal dialogs from reaching a lambda that holds a
    // pointer to a destroyed object.
    ~ChooserPicksPdf() { SetModalRunner({}); }
    qint32 Shown = 0;

private:
    // Held by reference, so the responder must outlive this object; in the tests it belongs to the
    // fixture, which is built before the test body's locals.
    test::MessageBoxResponder& m_Boxes;
};

// Each test gets its own started main window and scoped message-box responder; the widget printer
// service is installed before each test and removed after it, so printer state does not pass from
// one test to the next.
class MainWindowPrint : public ::testing::Test {
protected:
    void SetUp() override { InstallWidgetPrinterService(); }
    void TearDown() override { SetPrinterService(nullptr); }
    Env env;
    test::ScopedMessageBoxResponder boxes;
};

} // namespace

TEST_F(MainWindowPrint, FilePrintSendsTheCurrentObjectThroughTheChooser)
{
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(test::WriteSampleFiles(env.dir.path()));
    QStringList samples;
    for (const QString& name : QDir(env.dir.path()).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
        samples << QDir(env.dir.path()).filePath(name);
    // Guards that every sample written was found by the *.tzb filter before all of them are
    // imported in one call.
    ASSERT_EQ(samples.size(), test::SampleFiles().size());
    ASSERT_TRUE(Env::Import(samples));
    QAction* print = test::Item(main, "mnuF_Print");
    ASSERT_TRUE(print);
    EXPECT_TRUE(print->isEnabled());
    const auto group = main->CurrentDataGroup();
    ASSERT_TRUE(group);
    const QList<qint32> kinds = Kinds(*group);
    // Tab positions are looked up by kind rather than fixed; the ASSERT_GE checks below stop the
    // test if a kind is missing, since indexOf then gives -1.
    const qint32 reportAt = qint32(kinds.indexOf(clsDataGroupObject::TypeReport));
    const qint32 tableAt = qint32(kinds.indexOf(clsDataGroupObject::TypeTable));
    ASSERT_GE(reportAt, 0);
    ASSERT_GE(tableAt, 0);
    // From here on, every chooser opened picks the PDF printer, and env.dialogs supplies the file
    // names the save dialogs return.
    ChooserPicksPdf chooser(*boxes);

    // The report: one portrait A4 page.
    main->SelectDataGroupObjectTab(reportAt, true);
    // Processing events lets the tab switch take effect before visibility is checked.
    QApplication::processEvents();
    ASSERT_TRUE(main->DataReportCtrl()->isVisible());
    EXPECT_EQ(main->DataReportCtrl()->DataGroupObject(), group->Object(reportAt));
    EXPECT_FALSE(main->GCanvas()->isVisible());
    const QString reportPdf = env.dir.filePath(QStringLiteral("report.pdf"));
    env.dialogs->ExpectSave(reportPdf);
    print->trigger();
    EXPECT_EQ(chooser.Shown, 1);
    ASSERT_TRUE(QFileInfo(reportPdf).isFile());
    // Requiring a newline right after the number makes a count such as 10 or 12 fail the check, so
    // only exactly one page passes.
    EXPECT_TRUE(RunPdfTool(QStringLiteral("pdfinfo"), reportPdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    const QSizeF reportPage = PdfPageSize(reportPdf);
    // 595.28 by 841.89 points is A4 portrait (210 by 297 mm at 72 points per inch); the 0.5
    // tolerance absorbs rounding.
    EXPECT_NEAR(reportPage.width(), 595.28, 0.5);
    EXPECT_NEAR(reportPage.height(), 841.89, 0.5);
    EXPECT_TRUE(RunPdfTool(QStringLiteral("pdftotext"), reportPdf).contains(QStringLiteral("Sorvala Report")));
    // Printing through the chooser also leaves the PDF printer as the application's current
    // printer.
    EXPECT_EQ(App().CurrentPrinter().DeviceName, PdfPrinterName());

    // The main graph: a landscape page.
    main->SelectDataGroupObjectTab(0, true);
    const QString graphPdf = env.dir.filePath(QStringLiteral("graph.pdf"));
    env.dialogs->ExpectSave(graphPdf);
    print->trigger();
    const QSizeF graphPage = PdfPageSize(graphPdf);
    // Only the orientation is checked: a landscape page is wider than it is tall, whatever its
    // exact size.
    EXPECT_GT(graphPage.width(), graphPage.height());

    // The values table and the raw data have no printed form: the user is
    // told why, and what does print, before any printer is asked for.
    const qint32 rawAt = qint32(kinds.indexOf(clsDataGroupObject::TypeRawData));
    ASSERT_GE(rawAt, 0);
    // Counts file requests before the unprintable kinds; neither may ask for a file, and the
    // chooser count must stay at 2, from the report and the graph.
    const qint32 requests = qint32(env.dialogs->Requests.size());
    const QList<std::pair<qint32, QString>> unprinted = {
        {tableAt, QStringLiteral("The values table is not printed on its own.")},
        {rawAt, QStringLiteral("Raw data are not printed.")}};
    for (const auto& [at, why] : unprinted) {
        SCOPED_TRACE(why.toStdString());
        main->SelectDataGroupObjectTab(at, true);
        // Taken anew on each pass, so each trigger is shown to add exactly one box.
        const qsizetype before = boxes->ShownBoxes().size();
        boxes->Expect(why, vbOK);
        print->trigger();
        EXPECT_EQ(boxes->Pending(), 0);
        EXPECT_EQ(boxes->ShownBoxes().size(), before + 1);
        EXPECT_EQ(chooser.Shown, 2);
        EXPECT_EQ(env.dialogs->Requests.size(), requests);
    }

    // A cancelled file dialog writes nothing.
    main->SelectDataGroupObjectTab(reportAt, true);
    // An empty path answers the save dialog as cancelled: the chooser still appears, a third time,
    // but only report.pdf and graph.pdf remain.
    env.dialogs->ExpectSave(QString());
    print->trigger();
    EXPECT_EQ(chooser.Shown, 3);
    EXPECT_EQ(QDir(env.dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);

    // The index list without an opened index graph: the user is told why
    // before any printer is asked for, and nothing is printed.
    const qint32 indexAt = qint32(kinds.indexOf(clsDataGroupObject::TypeIndexList));
    ASSERT_GE(indexAt, 0);
    main->SelectDataGroupObjectTab(indexAt, true);
    // Precondition: no index graph has been opened yet.
    ASSERT_EQ(group->Object(indexAt)->IndexList()->CurrentZoomedGraph(), nullptr);
    qsizetype shown = boxes->ShownBoxes().size();
    boxes->Expect(QStringLiteral("There is no index graph to print."), vbOK);
    print->trigger();
    EXPECT_EQ(chooser.Shown, 3);
    EXPECT_EQ(boxes->ShownBoxes().size(), shown + 1);
    // requests + 1, because the cancelled save above made one request; this step adds none.
    EXPECT_EQ(env.dialogs->Requests.size(), requests + 1);

    // On the Overview nothing is printed and no printer asked for: the user is
    // told there is nothing to print.
    main->DataGroupTabs()->Select(1);
    shown = boxes->ShownBoxes().size();
    boxes->Expect(QStringLiteral("There is nothing to print here."), vbOK);
    print->trigger();
    EXPECT_EQ(chooser.Shown, 3);
    EXPECT_EQ(boxes->Pending(), 0);
    EXPECT_EQ(boxes->ShownBoxes().size(), shown + 1);
    App().Session_Dirty(false);
}

// The Index Graphs tab prints the graph the user has open; while the
// thumbnails show, Print says that one graph prints at a time and prints
// nothing, however the thumbnails came to show.
TEST_F(MainWindowPrint, IndexGraphsPrintTheGraphOpenOnTheTab)
{
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const QString file = env.dir.filePath(QStringLiteral("index.tzb"));
    // Three indexes with name, unit and value; auto-creation below makes one graph for each, which
    // the check for a count of 3 confirms.
    ASSERT_TRUE(test::IndexFile(QStringLiteral("Stability"),
                                {{QStringLiteral("BFE"), QStringLiteral("mJ"), QStringLiteral("1234.5")},
                                 {QStringLiteral("SI"), QString(), QStringLiteral("1.2")},
                                 {QStringLiteral("FRI"), QString(), QStringLiteral("2.5")}})
                    .WriteTo(file));
    ASSERT_TRUE(Env::Import({file}));
    const auto group = main->CurrentDataGroup();
    ASSERT_TRUE(group);
    const qint32 indexAt = qint32(Kinds(*group).indexOf(clsDataGroupObject::TypeIndexList));
    ASSERT_GE(indexAt, 0);
    main->SelectDataGroupObjectTab(indexAt, true);
    ctrlIndexGraphs* view = main->IndexGraphsCtrl();
    // After auto-creation the thumbnails show, which is the state the first step tests.
    view->cmdCreateIndexGraphs_Auto_All()->click();
    ASSERT_EQ(group->GetIndexList()->IndexGraphCount(), 3);
    QAction* print = test::Item(main, "mnuF_Print");
    ASSERT_TRUE(print);
    ChooserPicksPdf chooser(*boxes);

    // A step acts on the view; with printed empty, Print must only show the one-at-a-time message,
    // otherwise a PDF named after printed must hold that index and not other.
    struct Step {
        const char* what;
        std::function<void()> act;
        QString printed; // the index of the printed graph; empty: nothing prints
        QString other;   // an index the print does not hold
    };
    // The steps run in order and build on each other: the third graph is opened from the
    // thumbnails, closed back to them, then the first graph is opened.
    const QList<Step> steps = {
        {"the thumbnails, as the graphs were made", [] {}, {}, {}},
        {"the third graph opened", [&] { emit view->ThumbCanvas(2)->Canvas().MouseDblClick(); },
         QStringLiteral("FRI"), QStringLiteral("BFE")},
        {"back to the thumbnails", [&] { view->cmdMin()->click(); }, {}, {}},
        {"the first graph opened", [&] { emit view->ThumbCanvas(0)->Canvas().MouseDblClick(); },
         QStringLiteral("BFE"), QStringLiteral("FRI")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Lets the double click or the button take effect before printing.
        QApplication::processEvents();
        // The counts are taken per step, so each step is judged only by what its own Print
        // changed.
        const qint32 chosen = chooser.Shown;
        const qsizetype requests = env.dialogs->Requests.size();
        const qsizetype shown = boxes->ShownBoxes().size();
        if (step.printed.isEmpty()) {
            boxes->Expect(QStringLiteral("One index graph prints at a time. Open the one to print"), vbOK);
            print->trigger();
            EXPECT_EQ(boxes->Pending(), 0);
            EXPECT_EQ(boxes->ShownBoxes().size(), shown + 1);
            EXPECT_EQ(chooser.Shown, chosen) << "a printer was asked for";
            EXPECT_EQ(env.dialogs->Requests.size(), requests) << "a file was asked for";
            continue;
        }
        // The PDF is named after the printed index, for example FRI.pdf.
        const QString pdf = env.dir.filePath(step.printed + QStringLiteral(".pdf"));
        env.dialogs->ExpectSave(pdf);
        print->trigger();
        EXPECT_EQ(chooser.Shown, chosen + 1);
        ASSERT_TRUE(QFileInfo(pdf).isFile());
        const QString text = RunPdfTool(QStringLiteral("pdftotext"), pdf);
        EXPECT_TRUE(text.contains(step.printed)) << text.toStdString();
        EXPECT_FALSE(text.contains(step.other)) << text.toStdString();
        // pdftotext ends each page with a form feed, so exactly one means a single page.
        EXPECT_EQ(text.count(QLatin1Char('\f')), 1) << "one page";
    }
    EXPECT_EQ(boxes->Pending(), 0);
    App().Session_Dirty(false);
}

// The report printed to the PDF printer: a name of quotes or blanks only typed
// after a folder in the PDF file's chooser is refused (Save greyed, Enter does
// nothing), so cancelling then prints nothing, under any name.
TEST_F(MainWindowPrint, ThePdfFileChooserRefusesANameOfQuotesOrBlanksAfterAFolder)
{
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Env::Import({env.WriteProgramFile(QStringLiteral("p1"), QStringLiteral("P"))}));
    const auto group = main->CurrentDataGroup();
    ASSERT_TRUE(group);
    const qint32 reportAt = qint32(Kinds(*group).indexOf(clsDataGroupObject::TypeReport));
    ASSERT_GE(reportAt, 0);
    main->SelectDataGroupObjectTab(reportAt, true);
    QApplication::processEvents();
    ASSERT_TRUE(main->DataReportCtrl()->isVisible());
    QAction* print = test::Item(main, "mnuF_Print");
    ASSERT_TRUE(print);
    // The real file chooser; message boxes still answered by the test.
    InstallWidgetDialogServices();
    auto boxes = std::make_shared<test::MessageBoxResponder>();
    SetMessageBoxService(boxes);
    // The listings of the home folder and the test folder, hidden entries included, are compared
    // after each try to show that nothing was written in either.
    const QString home = QDir::homePath();
    const auto entries = [](const QString& in) {
        return QDir(in).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    const QStringList homeBefore = entries(home);
    const QStringList folderBefore = entries(env.dir.path());
    // Four names: empty quotes after the home path, three blanks after it, empty quotes after "~",
    // and a quoted blank after the test folder.
    for (const QString& typed : {home + QStringLiteral("/\"\""), home + QStringLiteral("/   "), QStringLiteral("~/\"\""),
                                 env.dir.path() + QStringLiteral("/\" \"")}) {
        SCOPED_TRACE(typed.toStdString());
        QStringList shown;
        bool greyed = false;
        bool stillOpen = false;
        SetModalRunner([&](QDialog& dialog) {
            // Records the class of each dialog in the order shown; the chooser must come first and
            // the file dialog second.
            shown << QString::fromLatin1(dialog.metaObject()->className());
            if (auto* chooser = qobject_cast<frmPrinter*>(&dialog)) {
                QTreeWidget* list = chooser->lvwPrinters();
                for (int i = 0; i < list->topLevelItemCount(); ++i)
                    if (list->topLevelItem(i)->text(0) == PdfPrinterName())
                        list->setCurrentItem(list->topLevelItem(i));
                boxes->Expect(QStringLiteral("The document will be sent to the printer:  PDF"), vbYes);
                chooser->cmdCloseAndPrint()->click();
                return dialog.result();
            }
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            if (!files)
                return int(QDialog::Rejected);
            // The runner stands in for the modal run, so the dialog is shown and made active here
            // before anything is typed into it.
            files->show();
            QApplication::setActiveWindow(files);
            // These are object names of children inside QFileDialog's widget-based form; if either
            // is not found, the dialog is rejected and the expectations below fail.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (!name || !buttons)
                return int(QDialog::Rejected);
            name->setFocus();
            name->setText(typed);
            // The Save button's state is read right after typing; Return is then pressed, and the
            // dialog still being visible afterwards shows that Enter accepted nothing.
            greyed = !buttons->button(QDialogButtonBox::Save)->isEnabled();
            QTest::keyClick(name, Qt::Key_Return);
            stillOpen = files->isVisible();
            // The dialog is then cancelled, and its rejected result is what the print path
            // receives.
            files->reject();
            return files->result();
        });
        print->trigger();
        // Cleared straight after printing, so no later dialog reaches a lambda bound to this
        // pass's locals.
        SetModalRunner({});
        EXPECT_EQ(shown, (QStringList{QStringLiteral("sorvala::frmPrinter"), QStringLiteral("QFileDialog")}));
        EXPECT_TRUE(greyed);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(entries(home), homeBefore);
        EXPECT_EQ(entries(env.dir.path()), folderBefore);
        EXPECT_EQ(boxes->Pending(), 0);
    }
    // Each of the four passes answers one printer question, so a total of 4 means no other box
    // appeared.
    EXPECT_EQ(boxes->ShownBoxes().size(), 4) << "a box besides the printer's question";
    SetMessageBoxService(nullptr);
    App().Session_Dirty(false);
}

TEST_F(MainWindowPrint, CreateReportPutsAReportAfterTheMainGraph)
{
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(Env::Import({env.WriteProgramFile(QStringLiteral("p1"), QStringLiteral("P")),
                             env.WriteProgramFile(QStringLiteral("p2"), QStringLiteral("P"))}));
    const auto group = main->CurrentDataGroup();
    ASSERT_TRUE(group);
    // Two program files give five objects; after Create Report one object is inserted at position
    // 1 and the rest shift, so {1,5,3,4,2} becomes {1,3,5,3,4,2}.
    ASSERT_EQ(Kinds(*group), (QList<qint32>{1, 5, 3, 4, 2}));
    main->SelectDataGroupObjectTab(0, true);
    // Marked clean here so that the dirty check after the trigger reflects only the report's
    // creation.
    App().Session_Dirty(false);
    QAction* create = main->findChild<QAction*>(QStringLiteral("mnuPopMainGraph_CreateReport"));
    ASSERT_TRUE(create);
    EXPECT_TRUE(create->isEnabled());
    create->trigger();
    EXPECT_EQ(Kinds(*group), (QList<qint32>{1, 3, 5, 3, 4, 2}));
    EXPECT_EQ(group->CurrentObjectIndex(), 1);
    EXPECT_EQ(main->GraphTabs()->SelectedIndex(), 2);
    EXPECT_TRUE(App().Session_Dirty());
    EXPECT_TRUE(main->DataReportCtrl()->isVisible());
    EXPECT_EQ(main->DataReportCtrl()->DataGroupObject(), group->Object(1));
    // A non-null picture shows that the report's canvas was actually drawn.
    EXPECT_FALSE(main->DataReportCtrl()->CtrlCanvas()->picBox().isNull());

    // On another kind of object it does nothing.
    App().Session_Dirty(false);
    // The new report, not the main graph, is now current, so the trigger must add no object (the
    // count stays 6) and leave the session clean.
    create->trigger();
    EXPECT_EQ(group->ObjectCount(), 6);
    EXPECT_FALSE(App().Session_Dirty());

    // Clearing the session lets go of the report.
    ASSERT_TRUE(main->AskClearSession(false));
    EXPECT_EQ(main->DataReportCtrl()->DataGroupObject(), nullptr);
    EXPECT_FALSE(main->DataReportCtrl()->isVisible());
}
