// The page stays as it was behind the dialogs that open over it: with Manage
// Graph, Manage Data, the printer chooser or a file chooser running modally
// over a group's main graph, the page shows what it showed before, and after;
// and a print to a PDF file keeps its page in sight behind its file chooser.
#include "MainWindowTestSupport.h"

#include "analyses/IndexGraphTestSupport.h"
#include "analyses/ctrlIndexGraphs.h"

#include "canvas/clsCanvasMenu.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "drawing/IPageObject.h"
#include "graph/IGraphDialogs.h"
#include "output/CtrlReport.h"
#include "output/frmPrinter.h"
#include "platform/IPrinterService.h"
#include "platform/KeyedTabStrip.h"
#include "platform/PrinterServiceWidgets.h"
#include "platform/modDialogServicesWidgets.h"
#include "support/SampleFiles.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace sorvala;

namespace {

// Grabs the widget's rendered pixels and converts them to RGB32, so two grabs of the same page
// compare pixel for pixel with QImage's operator==.
QImage Page(QWidget& canvas)
{
    return canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Gives the main graph's canvas, which is the page behind every dialog in the first test.
QImage Page(frmMain& main)
{
    return Page(*main.GCanvas());
}

void RunCanvasCommand(frmMain& main, CanvasMenu::Item item)
{
    ctrlGCanvas& canvas = main.GCanvas()->Canvas();
    // The object menu must be built for the graph before any of its commands can run; if it cannot
    // be built, the fatal failure returns only from this helper, and the test notices it after the
    // case opens.
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
    canvas.RunObjectMenuCommand({item, -1});
}

// What the test installs goes again, however it ends.
struct InstalledServices {
    // Declared after the environment in each test, so it is destroyed first, even when an ASSERT
    // returns early. The next test then starts with no runner, graph dialogs or printer service
    // left from this one.
    ~InstalledServices()
    {
        SetModalRunner({});
        SetGraphDialogs(nullptr);
        SetPrinterService(nullptr);
    }
};

} // namespace

TEST(MainWindowPageBehindDialogs, EachDialogLeavesThePageAsItWas)
{
    test::StartedMainWindow env;
    const InstalledServices installed;
    frmMain* main = nullptr;
    // Captures main by reference, so the dialogs take their parent when they open. By then Start
    // on the next lines has set it.
    InstallWidgetGraphDialogs([&main]() -> QWidget* { return main; });
    InstallWidgetPrinterService();
    main = env.Start();
    ASSERT_NE(main, nullptr);
    // The toolkit's own file chooser, as the program opens it; the other
    // services stay the test's.
    InstallWidgetDialogServices();
    SetInputBoxService(env.dialogs);
    SetDesktopService(env.desktop);
    test::ScopedMessageBoxResponder boxes;
    main->resize(1000, 760);
    main->show();
    ASSERT_TRUE(test::WriteSampleFiles(env.dir.path()));
    QStringList samples;
    // Only the *.tzb files of the folder, sorted by name, are imported together in one call.
    for (const QString& name : QDir(env.dir.path()).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
        samples << QDir(env.dir.path()).filePath(name);
    ASSERT_TRUE(test::StartedMainWindow::Import(samples));

    struct Case {
        const char* name;
        const char* dialogClass;
        std::function<void()> open;
    };
    // Each case names the class the modal runner must see, compared through metaObject, so a
    // different dialog fails even if the page stays the same.
    const QList<Case> cases = {
        {"Manage Graph", "sorvala::frmManageLineGraph", [&] { RunCanvasCommand(*main, CanvasMenu::mnuOManageGraph); }},
        {"Manage Data", "sorvala::frmManageData", [&] { RunCanvasCommand(*main, CanvasMenu::mnuOManageData); }},
        {"printer chooser", "sorvala::frmPrinter", [&] { test::Item(main, "mnuF_Print")->trigger(); }},
        {"file chooser", "QFileDialog", [&] { test::Item(main, "mnuF_OpenSession")->trigger(); }},
    };

    const auto groups = App().DataGroupList();
    ASSERT_GT(groups->DataGroupCount(), 0);
    // Every imported group is checked in turn. Group 0 is tab 2 and group 1 is tab 3.
    for (qint32 g = 0; g < groups->DataGroupCount(); ++g) {
        // The first tabs are the strip's own and the Overview's.
        main->DataGroupTabs()->Select(g + 2);
        // Lets the tab switch redraw the page before it is grabbed as "before".
        QApplication::processEvents();
        const auto group = main->CurrentDataGroup();
        ASSERT_TRUE(group);
        SCOPED_TRACE(group->DataGroupName().toStdString());
        ASSERT_TRUE(group->CurrentObject());
        ASSERT_EQ(group->CurrentObject()->ObjectType(), clsDataGroupObject::TypeGraph);
        // Taken once per group and used for all four cases, so a page change left behind by one
        // dialog also fails the cases after it.
        const QImage before = Page(*main);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The dialog runs modally, as in the program; the page is taken
            // once the dialog has shown over it, and the dialog is cancelled.
            QString shown;
            QImage during;
            // The zero-delay timer is parented to the dialog and fires inside exec's own event
            // loop. processEvents there lets the dialog paint over the page before the grab, and
            // reject ends exec.
            SetModalRunner([&](QDialog& dialog) {
                shown = QString::fromLatin1(dialog.metaObject()->className());
                QTimer::singleShot(0, &dialog, [&] {
                    QApplication::processEvents();
                    EXPECT_TRUE(dialog.isVisible());
                    during = Page(*main);
                    dialog.reject();
                });
                return dialog.exec();
            });
            c.open();
            // Cleared at once, because the runner holds references to shown and during, which end
            // with this iteration.
            SetModalRunner({});
            // A fatal failure inside RunCanvasCommand returns only from that helper, so the test
            // stops here instead.
            if (HasFatalFailure())
                return;
            EXPECT_EQ(shown, QString::fromLatin1(c.dialogClass));
            // A null image means the timer never ran, so no page was taken while the dialog was
            // open.
            ASSERT_FALSE(during.isNull());
            EXPECT_TRUE(during == before) << "the page changed behind the dialog";
            // Lets the page repaint after the dialog closed before the second grab.
            QApplication::processEvents();
            EXPECT_TRUE(Page(*main) == before) << "the page changed once the dialog closed";
        }
    }
    // The responder records every box shown; none may appear across all groups and dialogs.
    EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
}

TEST(MainWindowPageBehindDialogs, APrintKeepsItsPageBehindItsFileChooser)
{
    test::StartedMainWindow env;
    const InstalledServices installed;
    InstallWidgetPrinterService();
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    // The toolkit's own file chooser, as the program opens it.
    InstallWidgetDialogServices();
    SetInputBoxService(env.dialogs);
    SetDesktopService(env.desktop);
    test::ScopedMessageBoxResponder boxes;
    main->resize(1000, 760);
    main->show();
    const QString file = env.dir.filePath(QStringLiteral("index.tzb"));
    // Two rows give two index graphs once they are created automatically, which the count below
    // checks.
    ASSERT_TRUE(test::IndexFile(QStringLiteral("Stability"),
                                {{QStringLiteral("BFE"), QStringLiteral("mJ"), QStringLiteral("1234.5")},
                                 {QStringLiteral("FRI"), QString(), QStringLiteral("2.5")}})
                    .WriteTo(file));
    ASSERT_TRUE(test::StartedMainWindow::Import({file}));
    const auto group = main->CurrentDataGroup();
    ASSERT_TRUE(group);
    qint32 reportAt = -1;
    qint32 indexAt = -1;
    // Keeps the first report and the first index list found. -1 stays if there is none, which the
    // ASSERTs below reject.
    for (qint32 i = 0; i < group->ObjectCount(); ++i) {
        const qint32 kind = group->Object(i)->ObjectType();
        if (kind == clsDataGroupObject::TypeReport && reportAt < 0)
            reportAt = i;
        if (kind == clsDataGroupObject::TypeIndexList && indexAt < 0)
            indexAt = i;
    }
    ASSERT_GE(reportAt, 0);
    ASSERT_GE(indexAt, 0);
    // The "main graph" case selects tab 0, so object 0 must be the main graph.
    ASSERT_EQ(group->Object(0)->ObjectType(), clsDataGroupObject::TypeGraph);
    main->SelectDataGroupObjectTab(indexAt, true);
    main->IndexGraphsCtrl()->cmdCreateIndexGraphs_Auto_All()->click();
    ASSERT_EQ(group->GetIndexList()->IndexGraphCount(), 2);

    struct Case {
        const char* name;
        std::function<QWidget*()> show; // shows the object, gives its page
    };
    const QList<Case> cases = {
        {"main graph",
         [&]() -> QWidget* {
             main->SelectDataGroupObjectTab(0, true);
             return main->GCanvas();
         }},
        {"report",
         [&]() -> QWidget* {
             main->SelectDataGroupObjectTab(reportAt, true);
             return main->DataReportCtrl()->CanvasWidget();
         }},
        {"index graph",
         [&]() -> QWidget* {
             main->SelectDataGroupObjectTab(indexAt, true);
             ctrlIndexGraphs* view = main->IndexGraphsCtrl();
             // Thumbnail 1 is the second index graph. A missing one yields nullptr, which the
             // loop's ASSERT_NE catches. The double click opens it in the zoom canvas, and that
             // canvas is the page.
             if (!view->ThumbCanvas(1))
                 return nullptr;
             emit view->ThumbCanvas(1)->Canvas().MouseDblClick();
             return view->ZoomCanvas();
         }},
    };
    QAction* print = test::Item(main, "mnuF_Print");
    ASSERT_TRUE(print);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* canvas = c.show();
        ASSERT_NE(canvas, nullptr);
        QApplication::processEvents();
        ASSERT_TRUE(canvas->isVisible());
        const QImage before = Page(*canvas);
        // The user picks the PDF printer, prints, and, with the file chooser
        // open over the page, names the file; the page is taken then.
        QStringList shown;
        QImage during;
        QString pdf;
        // One runner serves both dialogs of a print in turn: the printer chooser, which is
        // answered at once, and then the file chooser, which is answered from its event loop.
        SetModalRunner([&](QDialog& dialog) {
            shown << QString::fromLatin1(dialog.metaObject()->className());
            if (auto* chooser = qobject_cast<frmPrinter*>(&dialog)) {
                QTreeWidget* list = chooser->lvwPrinters();
                for (int i = 0; i < list->topLevelItemCount(); ++i)
                    if (list->topLevelItem(i)->text(0) == PdfPrinterName())
                        list->setCurrentItem(list->topLevelItem(i));
                // Queued before the click, because the confirmation appears while the print
                // button's click runs; it is answered Yes.
                boxes->Expect(QStringLiteral("The document will be sent to the printer:  PDF"), vbYes);
                chooser->cmdCloseAndPrint()->click();
                return dialog.result();
            }
            // Any dialog other than the two expected fails and is rejected, so the print cannot
            // wait on it.
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            EXPECT_NE(files, nullptr);
            if (!files)
                return int(QDialog::Rejected);
            QTimer::singleShot(0, files, [&, files] {
                QApplication::processEvents();
                EXPECT_TRUE(files->isVisible());
                during = Page(*canvas);
                // A new file in the test's folder: no question to replace one.
                pdf = env.dir.filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'))
                                       + QStringLiteral(".pdf"));
                // The name field of the toolkit's widget-based file chooser, which the installed
                // dialog services open.
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                EXPECT_NE(name, nullptr);
                EXPECT_FALSE(QFileInfo::exists(pdf));
                if (name)
                    name->setText(pdf);
                static_cast<QDialog*>(files)->accept();
            });
            return files->exec();
        });
        print->trigger();
        SetModalRunner({});
        // Exactly two dialogs, in this order: the chooser first, then the file name.
        EXPECT_EQ(shown, (QStringList{QStringLiteral("sorvala::frmPrinter"), QStringLiteral("QFileDialog")}));
        ASSERT_FALSE(during.isNull());
        EXPECT_TRUE(during == before) << "the page changed behind the file chooser";
        // The suffix shows that the timer ran and set the path; isFile shows that the print wrote
        // something there.
        EXPECT_TRUE(pdf.endsWith(QStringLiteral(".pdf")) && QFileInfo(pdf).isFile()) << "nothing was printed";
        QApplication::processEvents();
        EXPECT_TRUE(Page(*canvas) == before) << "the page changed once the print ended";
    }
    // Each answer queued with Expect must have been used by a box.
    EXPECT_EQ(boxes->Pending(), 0);
    // Clears the dirty flag that the import and the prints left on the session before the
    // environment ends.
    App().Session_Dirty(false);
}
