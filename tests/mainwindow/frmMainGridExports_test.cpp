// The main window's grid menus: each export item copies its grid to the
// clipboard or writes it into a workbook or document, reading the texts the
// grid shows and its cells' tool tips.
#include "MainWindowTestSupport.h"

#include "../output/OfficeTestSupport.h"
#include "output/modExportFiles.h"
#include "platform/KeyedGrid.h"
#include "support/PopupResponder.h"
#include "support/ScopedOfficeDetection.h"
#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

using namespace sorvala;
using test::Item;

namespace {

using Env = test::StartedMainWindow;

class GridExportOpener : public IDesktopService {
public:
    bool OpenWithDefaultProgram(const QString& pathOrUrl) override
    {
        Opened.append(pathOrUrl);
        return true;
    }
    QStringList Opened;
};

// Opens a grid's menu as a right press does, choosing `choice` (empty: none).
test::PopupResponder::Shown OpenGridMenu(frmMain* main, KeyedGrid* grid, const QString& choice)
{
    test::ScopedPopupResponder popups;
    popups->Expect(choice);
    bool doDefault = true;
    if (grid == main->FileOverviewGrid())
        emit grid->MouseUp(Qt::RightButton, {}, QPoint(4, 4));
    else
        emit grid->MouseDown(Qt::RightButton, {}, QPoint(4, 4), doDefault);
    EXPECT_EQ(popups->Pending(), 0);
    return popups->ShownMenus().isEmpty() ? test::PopupResponder::Shown() : popups->ShownMenus().last();
}

// One row under the grid's columns: the first visible column's header is
// `first`, a number shown in the format "0.00" with a tool tip.
void FillGrid(KeyedGrid& grid, const QString& first)
{
    if (grid.Columns() < 2) {
        grid.AddColumn(QStringLiteral("a"), QString());
        grid.AddColumn(QStringLiteral("b"), QString());
    }
    for (qint32 c = 1; c <= grid.Columns(); ++c)
        grid.ColumnVisible(c, c <= 2);
    grid.ColumnHeader(1, first);
    grid.ColumnHeader(2, QStringLiteral("Value"));
    grid.ColumnFormat(2, QStringLiteral("0.00"));
    grid.Rows(1);
    grid.CellText(1, 1, QStringLiteral("7"));
    grid.CellText(1, 2, 3.14159);
    grid.CellToolTip(1, 2, QStringLiteral("n = 2"));
}

} // namespace

TEST(frmMainGridExports, EachItemRunsItsExport)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    auto opener = std::make_shared<GridExportOpener>();
    SetDesktopService(opener);
    QDir(ExportFolderPath()).removeRecursively();
    test::ScopedOfficeDetection detection(true, true);
    FillGrid(*main->SeriesIndexTableGrid(), QStringLiteral("Table"));
    FillGrid(*main->FileOverviewGrid(), QStringLiteral("Files"));
    FillGrid(*main->IndexOverviewGrid(), QStringLiteral("Index"));

    // No word-processor item shows; the connected ones are enabled.
    for (QMenu* menu : {main->TableOptionsPopup(), main->FileOverviewPopup(), main->IndexOverviewPopup()}) {
        for (QAction* item : menu->actions()) {
            SCOPED_TRACE(item->objectName().toStdString());
            if (item->objectName().contains(QStringLiteral("Word"))
                && item->objectName() != QStringLiteral("mnuTOExportToWordExcel")
                && item->objectName() != QStringLiteral("mnuTOFOExportToWordExcel")) {
                EXPECT_FALSE(item->isVisible());
            }
        }
    }
    EXPECT_FALSE(Item(main, "mnuPopTableOptionsOpenWord")->isEnabled());

    struct Case {
        const char* item;
        KeyedGrid* grid;
        const char* header;
        const char* result; // "xlsx", "docx" or "clipboard"
    };
    const Case cases[] = {
        {"mnuPopTableOptionsOpenExcel", main->SeriesIndexTableGrid(), "Table", "xlsx"},
        {"mnuTOExportToWordExcel", main->SeriesIndexTableGrid(), "Table", "clipboard"},
        {"mnuPopTableFileOpenExcel", main->FileOverviewGrid(), "Files", "xlsx"},
        {"mnuPopTableFileOpenWord", main->FileOverviewGrid(), "Files", "docx"},
        {"mnuTOFOExportToWordExcel", main->FileOverviewGrid(), "Files", "clipboard"},
        {"mnuTOIOExportToExcel", main->IndexOverviewGrid(), "Index", "xlsx"},
        {"mnuTOIOExportToWord", main->IndexOverviewGrid(), "Index", "docx"},
        {"mnuTOIOExportToClipboard", main->IndexOverviewGrid(), "Index", "clipboard"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.item);
        QGuiApplication::clipboard()->clear();
        opener->Opened.clear();
        QAction* action = Item(main, t.item);
        ASSERT_NE(action, nullptr);
        // A hidden item is shown for the test, to prove its command.
        const bool hidden = !action->isVisible();
        action->setVisible(true);
        const QString header = QLatin1String(t.header);
        test::ScopedMessageBoxResponder boxes;
        if (QLatin1String(t.result) == QLatin1String("clipboard"))
            boxes->Expect(QStringLiteral("The data has been copied to the Clipboard"), vbOK);
        OpenGridMenu(main, t.grid, QLatin1String(t.item));
        action->setVisible(!hidden);
        EXPECT_EQ(boxes->Pending(), 0);
        const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
        const QString copied = clipboard ? clipboard->text() : QString();
        if (QLatin1String(t.result) == QLatin1String("xlsx")) {
            ASSERT_EQ(opener->Opened.size(), 1);
            EXPECT_EQ(QFileInfo(opener->Opened[0]).suffix(), QStringLiteral("xlsx"));
            const auto f = test::ReadWorkbookFacts(opener->Opened[0]);
            EXPECT_EQ(test::CellFact(f, "Sheet1!A1", "v"), header);
            // The text as a text; the number the grid holds as that number,
            // in the format that shows it as the grid does.
            EXPECT_EQ(test::CellFact(f, "Sheet1!A2", "v"), QStringLiteral("7"));
            EXPECT_EQ(test::CellFact(f, "Sheet1!A2", "t"), QStringLiteral("s"));
            EXPECT_EQ(test::CellFact(f, "Sheet1!B2", "v"), QStringLiteral("3.14159"));
            EXPECT_EQ(test::CellFact(f, "Sheet1!B2", "t"), QStringLiteral("n"));
            EXPECT_EQ(test::CellFact(f, "Sheet1!B2", "fmt"), QStringLiteral("0.00"));
            EXPECT_EQ(f.value("Sheet1!comment!B2"), QStringLiteral("n = 2"));
            EXPECT_FALSE(f.contains("Sheet1!C1"));
            EXPECT_TRUE(copied.isEmpty());
        } else {
            EXPECT_EQ(copied, u'"' + header + QStringLiteral("\"\t\"Value\"\n\"7\"\t\"3.14\""));
            EXPECT_EQ(opener->Opened.size(), QLatin1String(t.result) == QLatin1String("docx") ? 1 : 0);
            if (!opener->Opened.isEmpty()) {
                EXPECT_EQ(QFileInfo(opener->Opened[0]).suffix(), QStringLiteral("docx"));
            }
        }
    }

    // The file overview's spreadsheet item follows the detection when the
    // right button opens the menu.
    for (const bool excel : {false, true}) {
        SCOPED_TRACE(excel);
        test::ScopedOfficeDetection present(true, excel);
        const auto shown = OpenGridMenu(main, main->FileOverviewGrid(), QString());
        ASSERT_NE(shown.Find(QStringLiteral("mnuPopTableFileOpenExcel")), nullptr);
        EXPECT_EQ(shown.Find(QStringLiteral("mnuPopTableFileOpenExcel"))->enabled, excel);
        EXPECT_FALSE(shown.Find(QStringLiteral("mnuPopTableFileOpenWord"))->visible);
        EXPECT_TRUE(shown.Find(QStringLiteral("mnuTOFOExportToWordExcel"))->enabled);
    }
    QMenu* menu = main->FileOverviewPopup();
    menu->ensurePolished();
    menu->adjustSize();
    EXPECT_TRUE(menu->grab().save(test::TestOutputDir() + QStringLiteral("/main-file-overview-menu.png")));
    QDir(ExportFolderPath()).removeRecursively();
}
