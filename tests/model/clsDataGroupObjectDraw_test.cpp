// A data group's graph object on the group's page canvas: the screen pass with
// its messages, the redraw on a resize, dropped and failing passes, printing.
#include "DataGroupTestSupport.h"

#include "app/RecordingWindows.h"
#include "drawing/DrawingContext.h"
#include "drawing/ICanvasView.h"
#include "drawing/IPageObject.h"
#include "drawing/clsAreaSg.h"
#include "datagroup/IDataGroupRawData.h"
#include "model/IDataGroupViews.h"
#include "canvas/ctrlGCanvas.h"
#include "platform/IPrintJob.h"
#include "platform/IPrinterService.h"

#include <QProcess>
#include <QRegularExpression>

using namespace sorvala;

namespace {

// The canvas's window: 1 px per millimetre; records the message panel.
class PanelView : public ICanvasView, public ICanvasEditBox {
public:
    QSizeF ControlSize() const override { return {594, 420}; }
    double LogicalDpi() const override { return 25.4; }
    double DevicePixelRatio() const override { return 1.0; }
    double ScrollBarWidth() const override { return 20.0; }
    void PlacePicture(const QRectF&) override {}
    void PlacePanel(const QRectF&) override {}
    void PlaceScrollBar(const QRectF&, bool, qint32, qint32) override {}
    void ShowPanel(bool shown, const QString& text) override
    {
        Log << (shown ? text : QStringLiteral("hidden"));
    }
    void RepaintPicture(const QRect&) override {}
    QPoint PictureToGlobal(const QPointF& point) const override { return point.toPoint(); }
    void SetCursorKind(qint32) override {}
    ICanvasEditBox& EditBox() override { return *this; }
    void Place(float, float, float, float) override {}
    float Left() const override { return 0; }
    float Top() const override { return 0; }
    float Width() const override { return 0; }
    float Height() const override { return 0; }
    float FontSize() const override { return 0; }
    void FontSize(float) override {}
    QString Text() const override { return {}; }
    void Text(const QString&) override {}
    bool Shown() const override { return false; }
    void Shown(bool) override {}
    void SetFocus() override {}
    QStringList Log;
};

// A page object that notes, when the graph draws it, the canvas's state, and
// can ask for a redraw of its own in the middle of the pass.
class PassProbe : public IPageObject {
public:
    PassProbe(QStringList& log, ctrlGCanvas& canvas) : m_Log(log), m_Canvas(canvas) {}
    qint32 ObjectType() const override { return PageObjectType::Line; }
    bool Selected() const override { return false; }
    void Selected(bool) override {}
    bool CanBeSelected() const override { return true; }
    bool CanBeDragged() const override { return true; }
    bool CanBeResized() const override { return false; }
    bool CanBeAligned() const override { return false; }
    void DragStart(float&, float&, float&, float&, qint32&) override {}
    void DragMid(float&, float&, float&, float&) override {}
    void DragStop(float&, float&, float&, float&) override {}
    void Draw_Dragged(ctrlGCanvas&) override {}
    void Draw_Selected(ctrlGCanvas&) override {}
    bool MouseScroll(qint32&, QString&) override { return false; }
    void Draw(const DrawingContext&, float scale, ctrlGCanvas& canvas) override
    {
        m_Log << QStringLiteral("drawn on %1").arg(&canvas == &m_Canvas ? "the group's canvas" : "another");
        Scale = scale;
        OffsetX = canvas.OffsetX();
        OffsetY = canvas.OffsetY();
        if (Nested)
            NestedResult = Nested();
    }
    std::function<bool()> Nested;
    bool NestedResult = true;
    float Scale = 0, OffsetX = -1, OffsetY = -1;

private:
    QStringList& m_Log;
    ctrlGCanvas& m_Canvas;
};

class DrawWindows : public test::RecordingWindows {
public:
    bool PrinterDoPrint(QString&) override
    {
        calls << QStringLiteral("DoPrint");
        return Print;
    }
    bool Print = false;
};

// Starting a job may wait on a file chooser; the start is noted in the log
// given, between the message panel's showings.
class PdfPrinters : public IPrinterService {
public:
    explicit PdfPrinters(QString path, QStringList* log = nullptr) : m_Path(std::move(path)), m_Log(log) {}
    QList<PrinterEntry> Printers() const override { return {}; }
    QString DefaultPrinterName() const override { return {}; }
    std::unique_ptr<IPrintJob> StartPrintJob(const PrinterEntry&, const QString& name, QSizeF paper,
                                             qint32 orientation) override
    {
        Names << name;
        if (m_Log)
            *m_Log << QStringLiteral("job started");
        return StartPdfPrintJob(m_Path, name, paper, orientation);
    }
    QStringList Names;

private:
    QString m_Path;
    QStringList* m_Log = nullptr;
};

class GraphObjectDrawTest : public test::GroupSession {
protected:
    void SetUp() override
    {
        GroupSession::SetUp();
        canvas.SetView(&view);
        canvas.ForceAspect(false);
        group = clsDataGroup::Create();
        object = group->Object(0);
        probe = std::make_shared<PassProbe>(view.Log, canvas);
        qint32 index = -1;
        object->Graph()->VectorAdd(probe, index);
        App().SetWindows(windows);
    }
    void TearDown() override
    {
        App().SetWindows(nullptr);
        group->LinkObjects(nullptr);
        GroupSession::TearDown();
    }

    PanelView view;
    ctrlGCanvas canvas;
    std::shared_ptr<clsDataGroup> group;
    std::shared_ptr<clsDataGroupObject> object;
    std::shared_ptr<PassProbe> probe;
    std::shared_ptr<DrawWindows> windows = std::make_shared<DrawWindows>();
};

} // namespace

TEST_F(GraphObjectDrawTest, ScreenPassesShowTheirMessageWhileTheyDraw)
{
    // Unlinked: nothing to draw on.
    EXPECT_FALSE(object->UpdateScreen());
    EXPECT_TRUE(view.Log.isEmpty());
    group->LinkObjects(&canvas);
    EXPECT_EQ(group->CtrlCanvas(), &canvas);
    EXPECT_TRUE(object->UpdateScreen());
    EXPECT_TRUE(object->UpdateScreen());
    EXPECT_EQ(view.Log, (QStringList{"Initialising New Data Points...", "drawn on the group's canvas", "hidden",
                                     "Updating Graph...", "drawn on the group's canvas", "hidden"}));
    EXPECT_EQ(canvas.DataGroupObject(), object);
    EXPECT_EQ(canvas.Graph(), object->Graph());
    EXPECT_FALSE(canvas.picBox().isNull());
    EXPECT_FALSE(object->Drawing());
    // On screen the page fills the picture from its corner.
    EXPECT_EQ(probe->OffsetX, 0.0f);
    EXPECT_EQ(probe->OffsetY, 0.0f);
    EXPECT_NEAR(probe->Scale, canvas.PictureWidthMM() / App().PaperWidthMM(), 1e-5);
}

TEST_F(GraphObjectDrawTest, AResizedPictureRedrawsTheCurrentObject)
{
    group->LinkObjects(&canvas);
    group->CurrentObjectIndex(0);
    EXPECT_TRUE(view.Log.isEmpty());
    canvas.ResizePictureBox(true);
    EXPECT_EQ(view.Log.filter("drawn").size(), 1);
    // Another canvas replaces the first; the first's resizes are no longer followed.
    ctrlGCanvas other;
    other.SetView(&view);
    group->LinkObjects(&other);
    view.Log.clear();
    canvas.ResizePictureBox(true);
    EXPECT_TRUE(view.Log.isEmpty());
    other.ResizePictureBox(true);
    EXPECT_EQ(view.Log, (QStringList{"Updating Graph...", "drawn on another", "hidden"}));
    group->LinkObjects(nullptr);
}

TEST_F(GraphObjectDrawTest, AFailedOrNestedPassDrawsNothingAndReportsIt)
{
    group->LinkObjects(&canvas);
    // A pass already open on the canvas: the object's pass cannot open.
    clsAreaSg page;
    DrawingContext* dc = nullptr;
    QString name;
    qint32 width = 0;
    ASSERT_TRUE(canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(), dc, name, width));
    const qint32 plots = App().PlotCount();
    EXPECT_FALSE(object->UpdateScreen());
    EXPECT_EQ(App().PlotCount(), plots);
    EXPECT_EQ(view.Log, (QStringList{"Initialising New Data Points...", "hidden"}));
    EXPECT_FALSE(object->Drawing());
    canvas.EndPrint(ctrlGCanvas::kTargetScreen);
    // A redraw asked for while the object draws is dropped.
    probe->Nested = [this] { return object->UpdateScreen(); };
    view.Log.clear();
    EXPECT_TRUE(object->UpdateScreen());
    EXPECT_FALSE(probe->NestedResult);
    EXPECT_EQ(view.Log.filter("drawn").size(), 1);
    // Without a graph or a canvas there is nothing to draw.
    EXPECT_FALSE(object->DrawGraphOnCanvas(0, nullptr, &canvas, 0, QString()));
    EXPECT_FALSE(object->DrawGraphOnCanvas(0, object->Graph(), nullptr, 0, QString()));
}

TEST_F(GraphObjectDrawTest, PrintingAsksForAPrinterAndLeavesATwoPercentMargin)
{
    group->LinkObjects(&canvas);
    // Cancelled: nothing is drawn.
    EXPECT_FALSE(object->PrintOut());
    EXPECT_EQ(windows->calls, QStringList{"DoPrint"});
    EXPECT_TRUE(view.Log.filter("drawn").isEmpty());

    const QString path = dir.filePath(QStringLiteral("graph.pdf"));
    auto printers = std::make_shared<PdfPrinters>(path, &view.Log);
    SetPrinterService(printers);
    PrinterEntry chosen;
    ASSERT_TRUE(App().Printer_SetCurrentPrinter(PdfPrinterName(), chosen));
    windows->Print = true;
    const bool printed = object->PrintOut();
    SetPrinterService(nullptr);
    EXPECT_TRUE(printed);
    EXPECT_EQ(printers->Names, QStringList{"Sorvala Main Graph"});
    // The job starts, perhaps behind a file chooser, with the page in sight:
    // the message panel is down then and up again for the drawing.
    EXPECT_EQ(view.Log, (QStringList{"Initialising New Data Points...", "hidden", "job started",
                                     "Initialising New Data Points...", "drawn on the group's canvas", "hidden"}));
    EXPECT_TRUE(canvas.LastPrintEnded());
    // The page is drawn 1.04 times smaller than the printable width, moved in
    // by 2 % of the printable width and height.
    EXPECT_NEAR(probe->OffsetX, 297.0f * 0.02f, 0.01);
    EXPECT_NEAR(probe->OffsetY, 210.0f * 0.02f, 0.01);
    EXPECT_NEAR(probe->Scale, 297.0f / (1.04f * App().PaperWidthMM()), 1e-4);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished(120000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << out.toStdString();
}

namespace {

// The report view of the main window, with a canvas of its own.
class FakeReportView : public IReportView {
public:
    ctrlGCanvas* CtrlCanvas() const override { return Canvas; }
    void LinkDataGroupObject(const std::shared_ptr<clsDataGroupObject>& object) override { Linked = object; }
    ctrlGCanvas* Canvas = nullptr;
    std::weak_ptr<clsDataGroupObject> Linked;
};
class FakeObjectTabs : public IObjectTabsView {};
class FakeTableGrid : public ITableGridView {
public:
    void ShowTable(clsGraphTable*) override {}
};
class FakeRawDataView : public IRawDataView {
public:
    void AssociateRawData(const std::shared_ptr<IDataGroupRawData>& rawData) override { Bound.append(rawData); }
    void Master_ClearSession() override {}
    QList<std::shared_ptr<IDataGroupRawData>> Bound;
};
class FakeIndexGraphsView : public IIndexGraphsView {
public:
    void Init(const std::shared_ptr<IDataGroupIndexList>&, const std::shared_ptr<clsDataGroupObject>&) override
    {
        ++Inits;
    }
    void Master_ClearSession() override {}
    qint32 Inits = 0;
};

} // namespace

TEST_F(GraphObjectDrawTest, LinkedViewsAreKeptUntilUnlinkedAndDestroyLetsGoOfThem)
{
    FakeObjectTabs tabs;
    FakeTableGrid table;
    FakeReportView report;
    ctrlGCanvas reportCanvas;
    reportCanvas.SetView(&view);
    report.Canvas = &reportCanvas;
    FakeRawDataView rawData;
    FakeIndexGraphsView indexGraphs;

    // Never linked: unlinking touches nothing.
    group->UnlinkObjects();
    EXPECT_EQ(group->CtrlCanvas(), nullptr);

    group->LinkObjects(&tabs, &canvas, &table, &report, &rawData, &indexGraphs);
    EXPECT_EQ(group->CtrlGraphsTab(), &tabs);
    EXPECT_EQ(group->CtrlCanvas(), &canvas);
    EXPECT_EQ(group->CtrlTable(), &table);
    EXPECT_EQ(group->CtrlReport(), &report);
    EXPECT_EQ(group->CtrlRawDataCtrl(), &rawData);
    EXPECT_EQ(group->CtrlIndexGraphsCtrl(), &indexGraphs);
    // The index list binds the index-graph view to itself and reports no drawing.
    ASSERT_EQ(group->Object(1)->ObjectType(), clsDataGroupObject::TypeIndexList);
    EXPECT_FALSE(group->Object(1)->UpdateScreen());
    EXPECT_EQ(indexGraphs.Inits, 1);
    // The report links the report view to itself and draws on its canvas.
    ASSERT_EQ(group->Object(2)->ObjectType(), clsDataGroupObject::TypeReport);
    EXPECT_TRUE(group->Object(2)->UpdateScreen());
    EXPECT_EQ(report.Linked.lock(), group->Object(2));
    EXPECT_FALSE(reportCanvas.picBox().isNull());
    // The raw-data object binds the raw-data view to its model and reports no drawing.
    ASSERT_EQ(group->Object(3)->ObjectType(), clsDataGroupObject::TypeRawData);
    EXPECT_FALSE(group->Object(3)->UpdateScreen());
    ASSERT_EQ(rawData.Bound.size(), 1);
    EXPECT_EQ(rawData.Bound[0], group->Object(3)->RawData());
    group->CurrentObjectIndex(0);
    ASSERT_TRUE(object->UpdateScreen());
    ASSERT_FALSE(canvas.picBox().isNull());
    EXPECT_EQ(canvas.DataGroupObject(), object);
    // The report's canvas holds a drawn picture of another group's graph.
    const auto other = clsDataGroup::Create();
    other->LinkObjects(&reportCanvas);
    ASSERT_TRUE(other->Object(0)->UpdateScreen());
    other->LinkObjects(nullptr);
    ASSERT_FALSE(reportCanvas.picBox().isNull());

    group->UnlinkObjects();
    EXPECT_EQ(group->CtrlGraphsTab(), nullptr);
    EXPECT_EQ(group->CtrlCanvas(), nullptr);
    EXPECT_EQ(group->CtrlTable(), nullptr);
    EXPECT_EQ(group->CtrlReport(), nullptr);
    EXPECT_EQ(group->CtrlRawDataCtrl(), nullptr);
    EXPECT_EQ(group->CtrlIndexGraphsCtrl(), nullptr);
    EXPECT_EQ(canvas.DataGroupObject(), nullptr);
    EXPECT_EQ(canvas.Graph(), nullptr);
    EXPECT_TRUE(canvas.picBox().isNull());
    EXPECT_TRUE(reportCanvas.picBox().isNull());
    // The canvas's resizes no longer draw the group.
    view.Log.clear();
    canvas.ResizePictureBox(true);
    EXPECT_TRUE(view.Log.filter("drawn").isEmpty());

    // Linked again, the same index refreshes once; a group destroyed while
    // linked leaves the canvas with no object and a cleared picture.
    group->LinkObjects(&tabs, &canvas, &table, &report, &rawData, &indexGraphs);
    group->CurrentObjectIndex(0);
    ASSERT_TRUE(object->UpdateScreen());
    ASSERT_FALSE(canvas.picBox().isNull());
    group->Destroy();
    EXPECT_EQ(canvas.DataGroupObject(), nullptr);
    EXPECT_TRUE(canvas.picBox().isNull());
    EXPECT_EQ(group->CtrlCanvas(), nullptr);
    EXPECT_EQ(group->CtrlReport(), nullptr);
    EXPECT_EQ(group->CtrlGraphsTab(), nullptr);
    view.Log.clear();
    canvas.ResizePictureBox(true);
    EXPECT_EQ(canvas.DataGroupObject(), nullptr);
    EXPECT_TRUE(view.Log.filter("drawn").isEmpty());
}
