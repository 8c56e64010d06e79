// A data group's "Series Values Table": made with every group, filled into
// the group's table grid from the main graph, not printed on its own (the
// user is told why), saved as "DGO_Table" and read back.
#include "../model/DataGroupTestSupport.h"
#include "graph/PageObjectTestSupport.h"

#include "app/RecordingWindows.h"
#include "canvas/ctrlGCanvas.h"
#include "drawing/ICanvasView.h"
#include "drawing/clsAreaSg.h"
#include "datagroup/IDataGroupTable.h"
#include "foundation/modXML.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "model/IDataGroupViews.h"
#include "output/clsGraphTable.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "output/clsGraphTableColInfo.h"
#include "output/clsGraphTableConfig.h"
#include "platform/IPrintJob.h"
#include "platform/IPrinterService.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <pugixml.hpp>

using namespace sorvala;

namespace {

// The group's table grid: records each table it was asked to show, with the
// cells as they were at that moment.
class RecordingTableGrid : public ITableGridView {
public:
    void ShowTable(clsGraphTable* table) override
    {
        ++Shown;
        Table = table;
        Cells.clear();
        if (!table)
            return;
        for (qint32 r = 0; r < table->CellRows(); ++r) {
            QStringList row;
            for (qint32 c = 0; c < table->CellCols(); ++c)
                row << table->Cell(r, c)->Text()->TextValue();
            Cells << row.join(QStringLiteral(" | "));
        }
    }
    qint32 Shown = 0;
    clsGraphTable* Table = nullptr;
    QStringList Cells;
};

// Answers the printer chooser.
class ChooserWindows : public test::RecordingWindows {
public:
    bool PrinterDoPrint(QString&) override
    {
        calls << QStringLiteral("DoPrint");
        return Print;
    }
    bool Print = true;
};

// Counts print jobs; starts none.
class NoJobPrinters : public IPrinterService {
public:
    QList<PrinterEntry> Printers() const override { return {}; }
    QString DefaultPrinterName() const override { return {}; }
    std::unique_ptr<IPrintJob> StartPrintJob(const PrinterEntry&, const QString&, QSizeF, qint32) override
    {
        ++Jobs;
        return nullptr;
    }
    qint32 Jobs = 0;
};

class DataGroupTableTest : public test::GroupSession {
protected:
    void TearDown() override
    {
        for (const auto& group : linked)
            group->LinkObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        GroupSession::TearDown();
    }
    std::shared_ptr<clsDataGroup> ImportedGroup()
    {
        Import({{"p1", test::ProgramFile(QStringLiteral("P"), 3)}, {"p2", test::ProgramFile(QStringLiteral("P"), 2)}});
        return Group(0);
    }
    void Link(const std::shared_ptr<clsDataGroup>& group)
    {
        group->LinkObjects(nullptr, nullptr, &grid, nullptr, nullptr, nullptr);
        linked << group;
    }
    static clsDataGroup::ObjectPtr TableObject(const clsDataGroup& group)
    {
        clsDataGroup::ObjectPtr object;
        qint32 index = -1;
        group.GetDataGroupObject_Type(clsDataGroupObject::TypeTable, object, index);
        return object;
    }
    static clsGraphTable* TableOf(const clsDataGroup& group)
    {
        const auto object = TableObject(group);
        return object && object->Table() ? object->Table()->AsTable() : nullptr;
    }
    // The whole session saved to a file, cleared with every view let go, and
    // loaded back: the one group it held.
    void SaveClearAndReload(const QString& fileName, std::shared_ptr<clsDataGroup>& loaded)
    {
        const QString path = dir.filePath(fileName);
        ASSERT_TRUE(App().Session_Save(path));
        for (const auto& g : linked)
            g->LinkObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        linked.clear();
        App().ClearSession();
        ASSERT_EQ(App().DataGroupList()->count(), 0);
        QString message;
        ASSERT_TRUE(App().Session_Load(path, message)) << message.toStdString();
        ASSERT_EQ(App().DataGroupList()->count(), 1);
        loaded = App().DataGroupList()->DataGroup(0);
    }

    RecordingTableGrid grid;
    QList<std::shared_ptr<clsDataGroup>> linked;
};

} // namespace

TEST_F(DataGroupTableTest, EveryGroupEndsWithItsSeriesValuesTable)
{
    const auto group = ImportedGroup();
    ASSERT_GE(group->ObjectCount(), 2);
    const auto last = group->Object(group->ObjectCount() - 1);
    EXPECT_EQ(last->ObjectType(), clsDataGroupObject::TypeTable);
    EXPECT_TRUE(last->CanBeRemoved());
    EXPECT_EQ(last->TabCaption(), GetLangString(2117, QStringLiteral("Series Values Table")));
    EXPECT_EQ(last->Index(), group->ObjectCount() - 1);
    clsGraphTable* table = TableOf(*group);
    ASSERT_NE(table, nullptr);
    const clsGraphTableConfig& config = *table->TableConfig();
    EXPECT_TRUE(config.GroupRowsByGraphSeries());
    EXPECT_FALSE(config.Allow_Change_GroupRowsByGraphSeries());
    EXPECT_FALSE(config.Allow_SplitRowErrorValues());
    EXPECT_FALSE(config.Allow_TransposeTable());

    // A group made while a session loads holds the table alone.
    App().Session_Importing(true);
    const auto loading = clsDataGroup::Create();
    App().Session_Importing(false);
    ASSERT_EQ(loading->ObjectCount(), 1);
    EXPECT_EQ(loading->Object(0)->ObjectType(), clsDataGroupObject::TypeTable);
}

TEST_F(DataGroupTableTest, UpdateScreenFillsTheGridFromTheMainGraph)
{
    const auto group = ImportedGroup();
    const auto object = TableObject(*group);
    clsGraphTable* table = TableOf(*group);
    ASSERT_TRUE(object && table);
    clsGraph* mainGraph = group->GetMainGraph();
    ASSERT_NE(mainGraph, nullptr);
    const qint32 series = mainGraph->SeriesList().count();
    ASSERT_GT(series, 0);

    // Unlinked: nothing happens.
    EXPECT_FALSE(object->UpdateScreen());
    EXPECT_EQ(table->ColumnInfoCount(), 0);

    Link(group);
    EXPECT_FALSE(object->UpdateScreen());
    ASSERT_EQ(grid.Shown, 1);
    EXPECT_EQ(grid.Table, table);
    EXPECT_EQ(table->Graph(), mainGraph);
    const qint32 defaults = table->ColumnInfoCount();
    EXPECT_GT(defaults, 0);
    EXPECT_EQ(table->CellRows(), series + 1);
    EXPECT_EQ(grid.Cells.size(), series + 1);
    EXPECT_EQ(grid.Cells[1].split(QStringLiteral(" | ")).first(), mainGraph->SeriesList().Series(0)->SeriesName());

    // Every column removed: the next fill adds the defaults again.
    table->ClearColumns();
    EXPECT_FALSE(object->UpdateScreen());
    EXPECT_EQ(table->ColumnInfoCount(), defaults);
    EXPECT_EQ(grid.Shown, 2);
    EXPECT_EQ(grid.Cells.size(), series + 1);

    // A group without a main graph shows an empty grid and its table keeps no graph.
    App().Session_Importing(true);
    const auto loading = clsDataGroup::Create();
    App().Session_Importing(false);
    Link(loading);
    const auto lone = loading->Object(0);
    EXPECT_FALSE(lone->UpdateScreen());
    EXPECT_EQ(grid.Shown, 3);
    EXPECT_EQ(grid.Table, nullptr);
    EXPECT_EQ(TableOf(*loading)->Graph(), nullptr);
}

// The values table has no printed form: printing it says so, and how its
// values can be printed, before any printer is asked for; nothing is printed
// and the grid is left as it was.
TEST_F(DataGroupTableTest, PrintingSaysWhyBeforeAskingForAPrinter)
{
    const auto group = ImportedGroup();
    Link(group);
    const auto object = TableObject(*group);
    ASSERT_TRUE(object);
    auto windows = std::make_shared<ChooserWindows>();
    auto printers = std::make_shared<NoJobPrinters>();
    App().SetWindows(windows);
    SetPrinterService(printers);
    test::ScopedMessageBoxResponder boxes;
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "printer chosen" : "cancelled");
        windows->Print = chosen;
        const qint32 before = grid.Shown;
        boxes->Expect(QStringLiteral("The values table is not printed on its own."), vbOK);
        EXPECT_FALSE(object->PrintOut());
        EXPECT_EQ(boxes->Pending(), 0);
        EXPECT_EQ(grid.Shown, before);
    }
    ASSERT_EQ(boxes->ShownBoxes().size(), 2);
    EXPECT_TRUE(boxes->ShownBoxes().last().prompt.contains(QStringLiteral("Add New Object > Table")));
    EXPECT_EQ(windows->calls.count(QStringLiteral("DoPrint")), 0);
    EXPECT_EQ(printers->Jobs, 0);
    SetPrinterService(nullptr);
    App().SetWindows(nullptr);
}

TEST_F(DataGroupTableTest, TheTableIsSavedAndReadBackAsItsOwnObject)
{
    const auto group = ImportedGroup();
    Link(group);
    ASSERT_TRUE(TableObject(*group));
    TableObject(*group)->UpdateScreen();
    const qint32 columns = TableOf(*group)->ColumnInfoCount();

    pugi::xml_document doc;
    ASSERT_TRUE(group->XML_Save(doc, QStringLiteral("DG_000000")));
    const pugi::xml_node objects = doc.first_child().child("DataGroupObjects");
    const qint32 last = group->ObjectCount() - 1;
    const pugi::xml_node saved = objects.child(XmlListItemName(QStringLiteral("DGO_"), last).toUtf8().constData());
    ASSERT_TRUE(saved);
    EXPECT_STREQ(saved.first_attribute().value(), "DGO_Table");
    EXPECT_STREQ(saved.attribute("CanBeRemoved").value(), "-1");
    EXPECT_STREQ(saved.first_child().name(), "DGO_Table");

    struct Case {
        const char* name;
        std::function<void(pugi::xml_node)> edit;
        bool hasTable;
    };
    const Case cases[] = {
        {"as saved", [](pugi::xml_node) {}, true},
        // A session without the table (removed by the user) loads without it.
        {"without the table", [last](pugi::xml_node objectsNode) {
             objectsNode.remove_child(XmlListItemName(QStringLiteral("DGO_"), last).toUtf8().constData());
         }, false},
        // Objects that cannot be read leave the group as it was made: with its table.
        {"no Count first", [](pugi::xml_node objectsNode) {
             objectsNode.prepend_attribute("Other").set_value("1");
         }, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        pugi::xml_document copy;
        copy.append_copy(doc.first_child());
        t.edit(copy.first_child().child("DataGroupObjects"));
        App().Session_Importing(true);
        const auto loaded = clsDataGroup::Create();
        QString errors;
        loaded->XML_Load(copy.first_child(), QStringLiteral("DG_000000"), errors);
        App().Session_Importing(false);
        // As the list does after a load: the graphs take the loaded points.
        loaded->UpdateAfterDataPointsChange();
        clsGraphTable* table = TableOf(*loaded);
        ASSERT_EQ(table != nullptr, t.hasTable);
        if (!table)
            continue;
        EXPECT_TRUE(TableObject(*loaded)->CanBeRemoved());
        if (std::string(t.name) != "as saved")
            continue;
        EXPECT_EQ(table->Graph(), loaded->GetMainGraph());
        EXPECT_EQ(table->ColumnInfoCount(), columns);
        EXPECT_EQ(table->TabCaption(), GetLangString(2117, QStringLiteral("Series Values Table")));
        RecordingTableGrid again;
        loaded->LinkObjects(nullptr, nullptr, &again, nullptr, nullptr, nullptr);
        linked << loaded;
        TableObject(*loaded)->UpdateScreen();
        EXPECT_EQ(again.Shown, 1);
        EXPECT_EQ(again.Table, table);
        EXPECT_EQ(table->ColumnInfoCount(), columns);
        loaded->LinkObjects(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
}

// The whole session written to its file and read back: the group's table
// grid lists the same texts, a column the user added among them.
TEST_F(DataGroupTableTest, AReloadedSessionShowsTheSameTableGrid)
{
    const auto group = ImportedGroup();
    Link(group);
    const auto object = TableObject(*group);
    clsGraphTable* table = TableOf(*group);
    ASSERT_TRUE(object && table);
    EXPECT_FALSE(object->UpdateScreen());
    const qint32 defaults = table->ColumnInfoCount();
    // A second material column, and values with their deviations on lines of
    // their own: a grid the defaults would not make again.
    clsGraphTableConfig& config = *table->TableConfig();
    ASSERT_GE(defaults, 2);
    config.AddColumn(0, config.Column(1)->ID, QString(), QString(), QString(), QString(), true, 0.0f, 0, -1, QString());
    config.ErrorValueMode(1);
    config.ErrorValueNewLine(true);
    config.TableDirty(true);
    EXPECT_FALSE(object->UpdateScreen());
    const QStringList before = grid.Cells;
    ASSERT_EQ(table->ColumnInfoCount(), defaults + 1);
    ASSERT_EQ(before.size(), group->GetMainGraph()->SeriesList().count() + 1);
    ASSERT_EQ(before.first().split(QStringLiteral(" | ")).size(), defaults + 1) << before.first().toStdString();
    for (const QString& row : before.mid(1))
        EXPECT_FALSE(row.split(QStringLiteral(" | ")).last().isEmpty()) << row.toStdString();

    std::shared_ptr<clsDataGroup> loaded;
    ASSERT_NO_FATAL_FAILURE(SaveClearAndReload(QStringLiteral("table-session.sv4"), loaded));
    RecordingTableGrid again;
    loaded->LinkObjects(nullptr, nullptr, &again, nullptr, nullptr, nullptr);
    linked << loaded;
    const auto loadedObject = TableObject(*loaded);
    ASSERT_TRUE(loadedObject);
    EXPECT_FALSE(loadedObject->UpdateScreen());
    ASSERT_EQ(again.Shown, 1);
    EXPECT_EQ(again.Cells.join(u'\n').toStdString(), before.join(u'\n').toStdString());
    App().SessionFileName(QString());
    App().SessionFileExists(false);
}

// Headers of point-value columns across a session's save and reload. The
// options dialog leaves a short header empty (it then shows the full one): a
// full header the user typed must still be the column's header after the
// reload, while a header left as the column was named still takes the
// title's short form at the refresh, as it always has.
TEST_F(DataGroupTableTest, AHeaderTheUserTypedSurvivesASessionReload)
{
    const auto group = ImportedGroup();
    Link(group);
    const auto object = TableObject(*group);
    clsGraphTable* table = TableOf(*group);
    ASSERT_TRUE(object && table);
    EXPECT_FALSE(object->UpdateScreen());
    clsGraphTableConfig& config = *table->TableConfig();
    const clsSeriesList& seriesList = group->GetMainGraph()->SeriesList();
    ASSERT_GT(seriesList.TableData_Count(), 0);
    QString title, shortTitle, units;
    ASSERT_TRUE(seriesList.TableData_TitleInfo(0, title, shortTitle, units));
    ASSERT_FALSE(shortTitle.isEmpty());
    ASSERT_NE(shortTitle, title);
    const QString marker = seriesList.TableData_ColumnMarkerText(0, 0);
    // Two columns of the first point as the options dialog writes them: one
    // whose header the user typed, one whose header was never edited.
    const QString own = QStringLiteral("My own header");
    const qint32 point = config.ColumnInfoCount();
    config.AddColumn(2, 0, title, units, own, QString(), true, 0.0f, 0, 0, marker);
    const qint32 untouched = config.ColumnInfoCount();
    config.AddColumn(2, 0, title, units, title, QString(), true, 0.0f, 0, 0, marker);
    EXPECT_FALSE(object->UpdateScreen());
    const auto headerLine = [](const clsGraphTable& t, qint32 c) {
        return t.Cell(0, c)->Text()->TextValue().split(QStringLiteral("\r\n")).first();
    };
    ASSERT_TRUE(headerLine(*table, point).startsWith(own)) << headerLine(*table, point).toStdString();

    std::shared_ptr<clsDataGroup> loaded;
    ASSERT_NO_FATAL_FAILURE(SaveClearAndReload(QStringLiteral("table-headers.sv4"), loaded));
    Link(loaded);
    clsGraphTable* again = TableOf(*loaded);
    ASSERT_TRUE(again && TableObject(*loaded));
    EXPECT_FALSE(TableObject(*loaded)->UpdateScreen());
    ASSERT_EQ(again->ColumnInfoCount(), untouched + 1);

    struct Case {
        const char* name;
        qint32 column;
        QString header;
        QString shortHeader;
    };
    const Case cases[] = {
        {"typed by the user", point, own, QString()},
        {"never edited", untouched, title, shortTitle},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const clsGraphTableColInfo& column = *again->TableConfig()->Column(t.column);
        EXPECT_EQ(column.HeaderText(), t.header);
        EXPECT_EQ(column.HeaderTextShort(), t.shortHeader);
        const QString shown = t.shortHeader.isEmpty() ? t.header : t.shortHeader;
        EXPECT_TRUE(headerLine(*again, t.column).startsWith(shown)) << headerLine(*again, t.column).toStdString();
    }
    App().SessionFileName(QString());
    App().SessionFileExists(false);
}

namespace {

// The page canvas's window: 2 px per millimetre on A4 landscape.
class TablePageView : public test::PageObjectFakeView {
public:
    TablePageView()
    {
        Size = QSizeF(594, 420);
        Dpi = 25.4;
    }
};

// The first table among a graph's page objects.
clsGraphTable* PageTable(clsGraph& graph)
{
    for (qint32 i = 0; i < graph.VectorCount(); ++i)
        if (auto* table = dynamic_cast<clsGraphTable*>(graph.VectorObject(i).get()))
            return table;
    return nullptr;
}

// The picture's colour at a page point, and whether it is the band's.
QColor PageColour(const ctrlGCanvas& canvas, float xMM, float yMM)
{
    float x = 0, y = 0;
    canvas.Convert_Page_Screen(xMM, yMM, x, y);
    return canvas.picBox().pixelColor(static_cast<int>(x), static_cast<int>(y));
}

} // namespace

TEST_F(DataGroupTableTest, ATableOnTheMainGraphsPageIsDrawnByTheGraphsPass)
{
    const auto group = ImportedGroup();
    clsGraph* graph = group->GetMainGraph();
    ASSERT_NE(graph, nullptr);
    TablePageView view;
    ctrlGCanvas canvas;
    canvas.SetView(&view);
    canvas.ForceAspect(false);
    group->LinkObjects(nullptr, &canvas, nullptr, nullptr, nullptr, nullptr);
    linked << group;
    auto table = std::make_shared<clsGraphTable>();
    table->Init(graph);
    table->AddDefaultColumns(*graph);
    table->AreaPage()->Left(30.0f);
    table->AreaPage()->Top(40.0f);
    qint32 index = -1;
    graph->VectorAdd(table, index);
    ASSERT_TRUE(group->Object(0)->UpdateScreen());

    // Laid out where it was put, and the header band painted inside it.
    const QRectF first = table->CellRectangle(0, 0);
    EXPECT_NEAR(first.left(), 30.0, 1e-4);
    EXPECT_NEAR(first.top(), 40.0, 1e-4);
    EXPECT_EQ(table->CellRows(), graph->SeriesList().count() + 1);
    const auto bandColour = [&](const ctrlGCanvas& c, const clsGraphTable& t) {
        const QRectF cell = t.CellRectangle(0, 1);
        return PageColour(c, static_cast<float>(cell.left() + 0.6), static_cast<float>(cell.top() + 0.4));
    };
    const QColor band = bandColour(canvas, *table);
    EXPECT_NE(band, QColor(Qt::white));

    // A change of the Y variable rebuilds the table once in the next pass.
    const auto header = table->Cell(0, 1);
    graph->SetYBy(3, QString());
    ASSERT_TRUE(group->Object(0)->UpdateScreen());
    const auto rebuilt = table->Cell(0, 1);
    EXPECT_NE(rebuilt, header);
    ASSERT_TRUE(group->Object(0)->UpdateScreen());
    EXPECT_EQ(table->Cell(0, 1), rebuilt);

    // Saved with the graph and read back: drawn alike.
    pugi::xml_document doc;
    ASSERT_TRUE(group->XML_Save(doc, QStringLiteral("DG_000000")));
    App().Session_Importing(true);
    const auto loaded = clsDataGroup::Create();
    QString errors;
    loaded->XML_Load(doc.first_child(), QStringLiteral("DG_000000"), errors);
    App().Session_Importing(false);
    loaded->UpdateAfterDataPointsChange();
    ASSERT_NE(loaded->GetMainGraph(), nullptr);
    clsGraphTable* again = PageTable(*loaded->GetMainGraph());
    ASSERT_NE(again, nullptr);
    TablePageView otherView;
    ctrlGCanvas other;
    other.SetView(&otherView);
    other.ForceAspect(false);
    loaded->LinkObjects(nullptr, &other, nullptr, nullptr, nullptr, nullptr);
    linked << loaded;
    ASSERT_TRUE(loaded->Object(0)->UpdateScreen());
    EXPECT_FLOAT_EQ(again->AreaPage()->Left(), 30.0f);
    EXPECT_FLOAT_EQ(again->AreaPage()->Top(), 40.0f);
    EXPECT_EQ(again->ColumnInfoCount(), table->ColumnInfoCount());
    EXPECT_EQ(again->Graph(), loaded->GetMainGraph());
}

namespace {

// Prints through the PDF job into one file.
class TablePdfPrinters : public IPrinterService {
public:
    explicit TablePdfPrinters(QString path) : m_Path(std::move(path)) {}
    QList<PrinterEntry> Printers() const override { return {}; }
    QString DefaultPrinterName() const override { return {}; }
    std::unique_ptr<IPrintJob> StartPrintJob(const PrinterEntry&, const QString& name, QSizeF paper,
                                             qint32 orientation) override
    {
        return StartPdfPrintJob(m_Path, name, paper, orientation);
    }

private:
    QString m_Path;
};

// The first pixel that is not white on a horizontal or vertical run from
// `from` towards `to` (both inclusive), or -1.
int FirstInk(const QImage& image, bool horizontal, int fixed, int from, int to)
{
    const int step = to >= from ? 1 : -1;
    for (int at = from; at != to + step; at += step) {
        const QPoint p = horizontal ? QPoint(at, fixed) : QPoint(fixed, at);
        if (!image.rect().contains(p))
            continue;
        if (qGray(image.pixel(p)) < 235)
            return at;
    }
    return -1;
}

} // namespace

// The table's outline on paper: the page printed through the PDF job and
// rasterised at the screen's pixels per millimetre puts the outline's four
// edges within a pixel of where the screen draws them. (Measured on each
// device, fonts of whole pixel sizes once made the table 71.2 x 17.0 mm on a
// 4 px/mm screen and 72.8 x 16.6 mm on paper.)
TEST_F(DataGroupTableTest, APrintedTableLiesWithinAPixelOfItsScreenPlace)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const auto group = ImportedGroup();
    clsGraph* graph = group->GetMainGraph();
    ASSERT_NE(graph, nullptr);
    // 4 px per millimetre on A4 landscape.
    TablePageView view;
    view.Size = QSizeF(1188, 840);
    ctrlGCanvas canvas;
    canvas.SetView(&view);
    canvas.ForceAspect(false);
    group->LinkObjects(nullptr, &canvas, nullptr, nullptr, nullptr, nullptr);
    linked << group;
    auto table = std::make_shared<clsGraphTable>();
    table->Init(graph);
    table->AddDefaultColumns(*graph);
    table->AreaPage()->Left(60.0f);
    table->AreaPage()->Top(50.0f);
    qint32 index = -1;
    graph->VectorAdd(table, index);
    ASSERT_TRUE(group->Object(0)->UpdateScreen());
    const QImage screen = canvas.picBox().convertToFormat(QImage::Format_RGB32);
    const clsAreaSg onScreenArea = *table->AreaPage();
    float x0 = 0, y0 = 0, x100 = 0, y100 = 0;
    canvas.Convert_Page_Screen(0, 0, x0, y0);
    canvas.Convert_Page_Screen(100, 100, x100, y100);
    const double pxPerMm = (x100 - x0) / 100.0;
    ASSERT_NEAR(pxPerMm, 4.0, 0.05);
    ASSERT_NEAR((y100 - y0) / 100.0, pxPerMm, 0.05);

    auto windows = std::make_shared<ChooserWindows>();
    App().SetWindows(windows);
    const QString pdf = dir.filePath(QStringLiteral("table-page.pdf"));
    auto printers = std::make_shared<TablePdfPrinters>(pdf);
    SetPrinterService(printers);
    PrinterEntry chosen;
    const bool current = App().Printer_SetCurrentPrinter(PdfPrinterName(), chosen);
    const bool printed = current && group->Object(0)->PrintOut();
    SetPrinterService(nullptr);
    App().SetWindows(nullptr);
    ASSERT_TRUE(printed);

    // The page goes on paper 1.04 times smaller and centred: its margins are 2 %
    // of the page, drawn at the paper's scale (2 / 1.04 % of the paper). The
    // resolution gives the screen's pixels per page millimetre.
    const double pageWidth = App().PaperWidthMM();
    const double resolution = pxPerMm * 25.4 * 1.04;
    const QString raster = dir.filePath(QStringLiteral("table-page"));
    ASSERT_EQ(QProcess::execute(pdftoppm, {QStringLiteral("-r"), QString::number(resolution, 'f', 4),
                                           QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, raster}),
              0);
    const QImage paper = QImage(raster + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(paper.isNull());
    const double paperWidth = paper.width() * 25.4 / resolution;
    const double paperHeight = paper.height() * 25.4 / resolution;
    ASSERT_NEAR(paperWidth, pageWidth, 1.0);
    const double paperPxPerMm = resolution / 25.4;
    const double offsetX = 0.02 / 1.04 * paperWidth * paperPxPerMm;
    const double offsetY = 0.02 / 1.04 * paperHeight * paperPxPerMm;
    // Page millimetres in the two pictures.
    const auto onScreen = [&](double mm, bool x) { return (x ? x0 : y0) + mm * pxPerMm; };
    const auto onPaper = [&](double mm, bool x) { return (x ? offsetX : offsetY) + mm * pageWidth / paperWidth * pxPerMm; };

    // The layout of the printed pass is the screen's.
    const clsAreaSg& area = *table->AreaPage();
    EXPECT_NEAR(area.Width(), onScreenArea.Width(), 0.25);
    EXPECT_NEAR(area.Height(), onScreenArea.Height(), 0.25);
    const double left = area.Left();
    const double top = area.Top();
    const double right = area.Left() + area.Width();
    const double bottom = area.Top() + area.Height();
    ASSERT_GT(area.Width(), 10.0f);
    ASSERT_GT(area.Height(), 5.0f);
    const double midX = (left + right) / 2.0;
    const double midY = (top + bottom) / 2.0;
    struct Edge {
        const char* name;
        bool horizontal;  // the run goes along x
        double fixedMm;   // the run's place across
        double edgeMm;    // where the outline is
        double outsideMm; // where the run starts, outside the table
    };
    const Edge edges[] = {
        {"left", true, midY, left, left - 2.0},
        {"right", true, midY, right, right + 2.0},
        {"top", false, midX, top, top - 2.0},
        {"bottom", false, midX, bottom, bottom + 2.0},
    };
    QDir().mkpath(test::TestOutputDir());
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.name);
        const bool x = e.horizontal;
        const int screenFixed = static_cast<int>(onScreen(e.fixedMm, !x));
        const int paperFixed = static_cast<int>(onPaper(e.fixedMm, !x));
        const int onScreenEdge = FirstInk(screen, x, screenFixed, static_cast<int>(std::lround(onScreen(e.outsideMm, x))),
                                          static_cast<int>(std::lround(onScreen(e.edgeMm, x) * 2 - onScreen(e.outsideMm, x))));
        const int onPaperEdge = FirstInk(paper, x, paperFixed, static_cast<int>(std::lround(onPaper(e.outsideMm, x))),
                                         static_cast<int>(std::lround(onPaper(e.edgeMm, x) * 2 - onPaper(e.outsideMm, x))));
        ASSERT_GE(onScreenEdge, 0);
        ASSERT_GE(onPaperEdge, 0);
        // Both at the outline's place, and within a pixel of each other.
        EXPECT_NEAR(onScreenEdge, onScreen(e.edgeMm, x), 1.5);
        const double paperInScreenPixels = onPaperEdge - (x ? offsetX : offsetY) + (x ? x0 : y0);
        EXPECT_NEAR(paperInScreenPixels, onScreenEdge, 1.0);
    }
    paper.save(test::TestOutputDir() + QStringLiteral("/table-printed.png"));
}
