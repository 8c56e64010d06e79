// The page stays as it was behind the dialogs that open over it: with Manage
// Graph, Manage Data, the printer chooser or a file chooser running modally
// over a group's main graph, the page shows what it showed before, and after.
#include "MainWindowTestSupport.h"

#include "canvas/clsCanvasMenu.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "drawing/IPageObject.h"
#include "graph/IGraphDialogs.h"
#include "platform/IPrinterService.h"
#include "platform/KeyedTabStrip.h"
#include "platform/PrinterServiceWidgets.h"
#include "platform/modDialogServicesWidgets.h"
#include "support/SampleFiles.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTimer>

#include <functional>

using namespace sorvala;

namespace {

QImage Page(frmMain& main)
{
    return main.GCanvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void RunCanvasCommand(frmMain& main, CanvasMenu::Item item)
{
    ctrlGCanvas& canvas = main.GCanvas()->Canvas();
    ASSERT_TRUE(canvas.BuildObjectMenu(PageObjectType::Graph, 0, 0, 0));
    canvas.RunObjectMenuCommand({item, -1});
}

// What the test installs goes again, however it ends.
struct InstalledServices {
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
    for (const QString& name : QDir(env.dir.path()).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
        samples << QDir(env.dir.path()).filePath(name);
    ASSERT_TRUE(test::StartedMainWindow::Import(samples));

    struct Case {
        const char* name;
        const char* dialogClass;
        std::function<void()> open;
    };
    const QList<Case> cases = {
        {"Manage Graph", "sorvala::frmManageLineGraph", [&] { RunCanvasCommand(*main, CanvasMenu::mnuOManageGraph); }},
        {"Manage Data", "sorvala::frmManageData", [&] { RunCanvasCommand(*main, CanvasMenu::mnuOManageData); }},
        {"printer chooser", "sorvala::frmPrinter", [&] { test::Item(main, "mnuF_Print")->trigger(); }},
        {"file chooser", "QFileDialog", [&] { test::Item(main, "mnuF_OpenSession")->trigger(); }},
    };

    const auto groups = App().DataGroupList();
    ASSERT_GT(groups->DataGroupCount(), 0);
    for (qint32 g = 0; g < groups->DataGroupCount(); ++g) {
        // The first tabs are the strip's own and the Overview's.
        main->DataGroupTabs()->Select(g + 2);
        QApplication::processEvents();
        const auto group = main->CurrentDataGroup();
        ASSERT_TRUE(group);
        SCOPED_TRACE(group->DataGroupName().toStdString());
        ASSERT_TRUE(group->CurrentObject());
        ASSERT_EQ(group->CurrentObject()->ObjectType(), clsDataGroupObject::TypeGraph);
        const QImage before = Page(*main);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The dialog runs modally, as in the program; the page is taken
            // once the dialog has shown over it, and the dialog is cancelled.
            QString shown;
            QImage during;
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
            SetModalRunner({});
            if (HasFatalFailure())
                return;
            EXPECT_EQ(shown, QString::fromLatin1(c.dialogClass));
            ASSERT_FALSE(during.isNull());
            EXPECT_TRUE(during == before) << "the page changed behind the dialog";
            QApplication::processEvents();
            EXPECT_TRUE(Page(*main) == before) << "the page changed once the dialog closed";
        }
    }
    EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
}
