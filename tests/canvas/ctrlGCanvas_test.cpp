/*
 * Tests ctrlGCanvas with no window. FakeView reports a fixed control size, DPI, pixel ratio and
 * bar width, and records every picture, panel and scroll bar placement and each repaint the canvas
 * asks for. FakeDataGroupObject and FakePageObject provide the linked object and a label with an
 * area. Drawing happens in passes that must run StartPrint, GDISetWorldTransforms, drawing and
 * EndPrint in that order, with only one pass open at a time, as RunPass does. The tests cover
 * picture sizing from the paper, scrolling, the message panel, linking, pass arguments and
 * targets, coordinate conversions, feedback shapes, resize handles, and printing to PDF, including
 * writes that fail in child processes.
 */
#include "canvas/ctrlGCanvas.h"

#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "graph/clsGraphDefaults.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/DrawingContext.h"
#include "canvas/ICanvasDataGroupObject.h"
#include "drawing/ICanvasView.h"
#include "drawing/IPageObject.h"
#include "drawing/clsAreaSg.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphSetup.h"
#include "platform/IPrintJob.h"
#include "platform/IPrinterService.h"
#include "platform/modDialogServices.h"
#include "support/ChildProcess.h"
#include "support/MountHelpers.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestResponders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <csignal>
#include <iostream>
#include <sys/resource.h>
#include <vector>

using namespace sorvala;

namespace {

// The window side of the canvas: records where things were placed and repainted.
class FakeView : public ICanvasView, public ICanvasEditBox {
public:
    // With these defaults a logical pixel is 25.4 / 96 mm. Tests that set Dpi to 25.4 make a
    // logical pixel exactly one millimetre.
    QSizeF Size{3000.0, 3000.0};
    double Dpi = 96.0;
    double Dpr = 1.0;
    double BarWidth = 20.0;
    QRectF Picture, Panel, Bar;
    bool BarShown = false;
    qint32 BarMax = -1, BarValue = -1;
    bool PanelShown = false;
    QString PanelText;
    // One entry per repaint request, in order, so a test can inspect the last one.
    std::vector<QRect> Repaints;

    QSizeF ControlSize() const override { return Size; }
    double LogicalDpi() const override { return Dpi; }
    double DevicePixelRatio() const override { return Dpr; }
    double ScrollBarWidth() const override { return BarWidth; }
    void PlacePicture(const QRectF& rect) override { Picture = rect; }
    void PlacePanel(const QRectF& rect) override { Panel = rect; }
    void PlaceScrollBar(const QRectF& rect, bool shown, qint32 maximum, qint32 value) override
    {
        Bar = rect;
        BarShown = shown;
        BarMax = maximum;
        BarValue = value;
    }
    void ShowPanel(bool shown, const QString& text) override
    {
        PanelShown = shown;
        PanelText = text;
    }
    void RepaintPicture(const QRect& region) override { Repaints.push_back(region); }
    // Global positions are the picture positions, rounded.
    QPoint PictureToGlobal(const QPointF& point) const override { return point.toPoint(); }
    void SetCursorKind(qint32) override {}
    // The view serves as its own edit box. The edit box members only return empty values, since
    // these tests do not edit labels.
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
};

// A shown object of a given kind that records the calls made on it.
class FakeDataGroupObject : public ICanvasDataGroupObject {
public:
    FakeDataGroupObject(qint32 kind, std::shared_ptr<clsGraph> graph) : m_Kind(kind), m_Graph(std::move(graph)) {}
    // The pre-increment counts the call and makes the result true on every call.
    bool UpdateScreen() override { return ++Updates > 0; }
    qint32 ObjectType() const override { return m_Kind; }
    std::shared_ptr<clsGraph> Graph() const override { return m_Graph; }
    bool PrintOut() override { return false; }
    int Updates = 0;

private:
    qint32 m_Kind;
    std::shared_ptr<clsGraph> m_Graph;
};

// A label-like page object with a rectangle.
class FakePageObject : public IPageObject {
public:
    explicit FakePageObject(clsAreaSg area, bool resizable = true)
        : m_Area(std::make_shared<clsAreaSg>(area)), m_Resizable(resizable)
    {
    }
    // Reports itself as a label, while its resizability is set per instance for the handle tests.
    qint32 ObjectType() const override { return PageObjectType::Label; }
    bool Selected() const override { return m_Selected; }
    void Selected(bool value) override { m_Selected = value; }
    bool CanBeSelected() const override { return true; }
    bool CanBeDragged() const override { return true; }
    bool CanBeResized() const override { return m_Resizable; }
    bool CanBeAligned() const override { return true; }
    void DragStart(float&, float&, float&, float&, qint32&) override {}
    void DragMid(float&, float&, float&, float&) override {}
    void DragStop(float&, float&, float&, float&) override {}
    void Draw_Dragged(ctrlGCanvas&) override {}
    void Draw_Selected(ctrlGCanvas& canvas) override { canvas.DrawAreaEx(*m_Area, 1, true, false); }
    bool MouseScroll(qint32&, QString&) override { return false; }
    std::shared_ptr<clsAreaSg> AreaPage() const override { return m_Area; }

private:
    std::shared_ptr<clsAreaSg> m_Area;
    bool m_Resizable;
    bool m_Selected = false;
};

// Runs one pass on the target with the given transform and a drawing body.
template <typename Body>
bool RunPass(ctrlGCanvas& canvas, qint32 target, float x, float y, float scale, Body body, qint32 imageWidth = 1000)
{
    clsAreaSg page;
    DrawingContext* dc = nullptr;
    QString name;
    // When StartPrint refuses, the body never runs and no EndPrint is called. imageWidth is taken
    // by value, so a width changed by StartPrint does not reach the caller.
    if (!canvas.StartPrint(target, page, clsAreaSg(), dc, name, imageWidth))
        return false;
    canvas.GDISetWorldTransforms(x, y, scale);
    body(*dc);
    canvas.EndPrint(target);
    return true;
}

void NoDrawing(DrawingContext&) {}

// What the widget would show: the page image and the feedback in logical pixels.
QImage Shown(const ctrlGCanvas& canvas)
{
    QImage image(canvas.PictureRect().size().toSize(), QImage::Format_ARGB32);
    QPainter painter(&image);
    canvas.PaintPicture(painter);
    painter.end();
    return image;
}

QColor PixelAtMM(const QImage& image, double xMM, double yMM, double dpi = 96.0)
{
    // Converts millimetres to pixels, including the image's device pixel ratio, and truncates. At
    // 96 DPI and a ratio of 1, 31 mm gives 117.17, which becomes pixel 117.
    const double k = dpi / 25.4 * image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(xMM * k), static_cast<int>(yMM * k));
}

} // namespace

TEST(ctrlGCanvas, SizesThePictureFromThePaper)
{
    struct Case {
        const char* name;
        bool app;
        qint32 orientation;
        bool forceAspect;
        bool fit;
        QSizeF control;
        double barWidth;
        QRectF picture;
        bool barShown;
        qint32 barMax;
    };
    // The height of a landscape A4 page fitted to 3000 pixels across: 3000 × 210 / 297 ≈ 2121.2.
    const double a4 = 3000.0 * 210.0 / 297.0;
    // The height of a portrait page fitted to a 1000-wide control less a 20-pixel bar: 980 × 297 /
    // 210 = 1386.
    const double widened = 980.0 * 297.0 / 210.0;
    const Case cases[] = {
        {"page of the control's shape", true, 2, true, false, {297, 210}, 20, {0, 0, 297, 210}, false, -1},
        {"A4 landscape", true, 2, true, false, {3000, 3000}, 20, {0, (3000 - a4) / 2, 3000, a4}, false, -1},
        {"A4 portrait", true, 1, true, false, {3000, 3000}, 20, {(3000 - a4) / 2, 0, a4, 3000}, false, -1},
        {"aspect off fills the control", true, 1, false, false, {500, 300}, 20, {0, 0, 500, 300}, false, -1},
        {"fit, page already as wide", true, 2, true, true, {3000, 3000}, 20, {0, (3000 - a4) / 2, 3000, a4}, false, 0},
        {"fit widens and scrolls", true, 1, true, true, {1000, 500}, 20, {0, 0, 980, widened}, true,
         static_cast<qint32>(std::nearbyint(widened - 500))},
        {"fit, widened page no taller", true, 1, true, true, {1000, 1000}, 400, {0, 0, 600, 600 * 297.0 / 210.0},
         true, 0},
        {"no application object", false, 2, true, false, {400, 200}, 20, {100, 0, 200, 200}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedSettingsFolder settings;
        if (c.app)
            App();
        FakeView view;
        view.Size = c.control;
        view.BarWidth = c.barWidth;
        ctrlGCanvas canvas;
        canvas.SetView(&view);
        int resized = 0;
        QObject::connect(&canvas, &ctrlGCanvas::PictureResized, [&resized] { ++resized; });
        canvas.Orientation(c.orientation);
        canvas.ForceFitToWidth(c.fit);
        // The bar is recorded before ForceAspect, so the aspect-off cases can show that the last
        // call left it untouched.
        const qint32 barBefore = view.BarMax;
        const bool barShownBefore = view.BarShown;
        canvas.ForceAspect(c.forceAspect);
        EXPECT_NEAR(view.Picture.left(), c.picture.left(), 0.01);
        EXPECT_NEAR(view.Picture.top(), c.picture.top(), 0.01);
        EXPECT_NEAR(view.Picture.width(), c.picture.width(), 0.01);
        EXPECT_NEAR(view.Picture.height(), c.picture.height(), 0.01);
        EXPECT_EQ(view.Panel, view.Picture);
        if (c.forceAspect) {
            EXPECT_EQ(view.BarShown, c.barShown);
            if (c.barShown) {
                EXPECT_EQ(view.BarMax, c.barMax);
                EXPECT_EQ(view.Bar, QRectF(c.control.width() - c.barWidth, 0, c.barWidth, c.control.height()));
            }
        } else {
            EXPECT_EQ(view.BarMax, barBefore); // the bar is left alone
            EXPECT_EQ(view.BarShown, barShownBefore);
        }
        // The signal fires once per setting that changed: Orientation and ForceAspect give 2, and
        // with fit on ForceFitToWidth adds one more, giving 3. A repeated value adds none.
        EXPECT_EQ(resized, c.fit ? 3 : 2);
        // Setting the value it already has sizes nothing.
        canvas.ForceFitToWidth(c.fit);
        EXPECT_EQ(resized, c.fit ? 3 : 2);
        // At 96 DPI a logical pixel is 25.4 / 96 mm, so a 3000-pixel picture is 793.75 mm wide.
        const double k = 25.4 / 96.0;
        EXPECT_NEAR(canvas.PictureWidthMM(), c.picture.width() * k, 0.01);
    }
}

TEST(ctrlGCanvas, ScrollingMovesThePictureWithoutAPass)
{
    test::ScopedSettingsFolder settings;
    App();
    FakeView view;
    view.Size = QSizeF(1000, 500);
    ctrlGCanvas canvas;
    canvas.SetView(&view);
    canvas.Orientation(1);
    canvas.ForceFitToWidth(true);
    // A pass is needed so there is a page image. Its cache key is then kept to prove that
    // scrolling does not redraw.
    ASSERT_TRUE(RunPass(canvas, ctrlGCanvas::kTargetScreenNoFeedback, 0, 0, 1, NoDrawing));
    const qint64 page = canvas.picBox().cacheKey();

    // The bar value moves the picture up by that many pixels and sets the vertical scroll offset
    // to match.
    canvas.ScrollBarChanged(300);
    EXPECT_EQ(view.Picture.top(), -300.0);
    EXPECT_EQ(canvas.ScrollOffsetY(), -300.0f);
    EXPECT_EQ(canvas.picBox().cacheKey(), page);

    // Widening again keeps the scroll position as the top.
    canvas.Resize();
    EXPECT_EQ(view.Picture.top(), -300.0);
    // A taller control lowers the range below the position: the position follows.
    view.Size = QSizeF(1000, 1300);
    canvas.Resize();
    // The portrait page is 980 × 297 / 210 = 1386 pixels tall, so a 1300-pixel control leaves a
    // range of 86. The earlier value of 300 is pulled down to 86.
    const qint32 max = static_cast<qint32>(std::nearbyint(980.0 * 297.0 / 210.0 - 1300));
    EXPECT_EQ(view.BarMax, max);
    EXPECT_EQ(view.BarValue, max);
    EXPECT_EQ(view.Picture.top(), -max);
}

TEST(ctrlGCanvas, MessagePanelShowsAndHides)
{
    test::ScopedSettingsFolder settings;
    App();
    FakeView view;
    view.Size = QSizeF(400, 300);
    ctrlGCanvas canvas;
    canvas.SetView(&view);
    canvas.ForceAspect(false);
    canvas.ShowMsg(QStringLiteral("Updating Graph..."));
    EXPECT_TRUE(view.PanelShown);
    EXPECT_EQ(view.PanelText, QStringLiteral("Updating Graph..."));
    // The picture is the one of the moment the message was shown, even when it
    // is asked for after the canvas changed size.
    view.Size = QSizeF(200, 100);
    canvas.Resize();
    // The message picture is still 400 by 300, the control size when the message was shown,
    // although the canvas is now 200 by 100.
    const QImage shown = canvas.MessageBackground();
    ASSERT_EQ(shown.size(), QSize(400, 300));
    // Filled with the default line graph's background brush.
    QImage expected(400, 300, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing, true);
        DrawingContext dc(painter);
        // The large rectangle covers the whole image, so the expected picture is entirely the
        // default line graph's background brush.
        App().Opts().DefaultGraph_Line().GraphBrush(clsGraphStyle::BackgroundBrush)->DrawRectangle(
            dc, clsAreaSg(0, 0, 10000, 10000));
    }
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
    // A later message gets the picture of its own moment.
    canvas.ShowMsg(QStringLiteral("Initialising New Data Points..."));
    EXPECT_EQ(canvas.MessageBackground().size(), QSize(200, 100));
    canvas.ShowMsg(QString());
    EXPECT_FALSE(view.PanelShown);
    EXPECT_TRUE(view.PanelText.isEmpty());
    EXPECT_TRUE(canvas.MessageText().isEmpty());
}

TEST(ctrlGCanvas, LinksTheShownObject)
{
    // Each of kinds 1 to 5 is linked with and without a graph passed in.
    for (qint32 kind = 1; kind <= 5; ++kind) {
        for (bool passGraph : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (passGraph ? " with graph" : " without graph"));
            auto own = std::make_shared<clsGraph>();
            auto passed = std::make_shared<clsGraph>();
            auto dgo = std::make_shared<FakeDataGroupObject>(kind, own);
            ctrlGCanvas canvas;
            std::shared_ptr<clsGraph> graph = passGraph ? passed : nullptr;
            canvas.LinkDataGroupObject(dgo, graph);
            EXPECT_EQ(graph, passGraph ? passed : own); // filled from the object when empty
            // Only kinds 1 and 5 make the canvas keep the graph. The other kinds leave Graph()
            // empty even though the object stays linked.
            const bool keeps = kind == 1 || kind == 5;
            EXPECT_EQ(canvas.Graph(), keeps ? graph : nullptr);
            EXPECT_EQ(canvas.DataGroupObject(), dgo);
            std::shared_ptr<clsGraph> none;
            // Linking nothing clears the graph and leaves the passed pointer empty.
            canvas.LinkDataGroupObject(nullptr, none);
            EXPECT_EQ(canvas.Graph(), nullptr);
            EXPECT_EQ(none, nullptr);
        }
    }
    ctrlGCanvas canvas;
    std::shared_ptr<clsGraph> graph;
    canvas.LinkDataGroupObject(std::make_shared<FakeDataGroupObject>(1, std::make_shared<clsGraph>()), graph);
    // Master_ClearSession drops both the linked object and its graph.
    canvas.Master_ClearSession();
    EXPECT_EQ(canvas.Graph(), nullptr);
    EXPECT_EQ(canvas.DataGroupObject(), nullptr);
}

TEST(ctrlGCanvas, PassArgumentsAndTargets)
{
    test::ScopedTextTables texts;
    FakeView view;
    view.Size = QSizeF(400, 200);
    ctrlGCanvas canvas;
    canvas.SetView(&view);
    canvas.ForceAspect(false);

    struct NameCase {
        QString in, out;
    };
    // "-1" is replaced with a fixed name, an empty name stays empty, and any other name is kept.
    for (const NameCase& c : {NameCase{"-1", "Sorvala"}, NameCase{"", ""}, NameCase{"Report", "Report"}}) {
        SCOPED_TRACE(c.in.toStdString());
        clsAreaSg page;
        DrawingContext* dc = nullptr;
        QString name = c.in;
        qint32 width = 0;
        ASSERT_TRUE(canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(1, 2, 3, 4), dc, name, width));
        EXPECT_EQ(name, c.out);
        EXPECT_NE(dc, nullptr);
        EXPECT_EQ(canvas.GraphDims(), clsAreaSg(1, 2, 3, 4));
        // With aspect off the page is the control in millimetres at 96 DPI: 400 pixels is 105.83
        // mm, and 200 is 52.92 mm.
        EXPECT_NEAR(page.Width(), 400 * 25.4 / 96, 1e-3);
        EXPECT_NEAR(page.Height(), 200 * 25.4 / 96, 1e-3);
        EXPECT_EQ(canvas.CurrentScaleFactor(), 1.0f);
        // No second pass while one is open.
        DrawingContext* nested = nullptr;
        // A second StartPrint during an open pass is refused and leaves its DrawingContext output
        // null.
        EXPECT_FALSE(canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(), nested, name, width));
        EXPECT_EQ(nested, nullptr);
        EXPECT_FALSE(canvas.EndPrint(ctrlGCanvas::kTargetScreen));
        EXPECT_FALSE(canvas.GraphicsOpen());
    }

    struct WidthCase {
        qint32 in, out;
    };
    // The export width is clamped to the range 1000 to 6000: 500 becomes 1000, 8000 becomes 6000,
    // and 2500 stays. The height follows the 2:1 picture, so 2500 gives 1250.
    for (const WidthCase& c : {WidthCase{500, 1000}, WidthCase{8000, 6000}, WidthCase{2500, 2500}}) {
        SCOPED_TRACE(c.in);
        clsAreaSg page;
        DrawingContext* dc = nullptr;
        QString name;
        qint32 width = c.in;
        ASSERT_TRUE(canvas.StartPrint(ctrlGCanvas::kTargetImage, page, clsAreaSg(), dc, name, width));
        EXPECT_EQ(width, c.out);
        canvas.EndPrint(ctrlGCanvas::kTargetImage);
        // Taking the image hands it over, so the canvas holds none afterwards.
        const QImage image = canvas.TakeExportImage();
        EXPECT_EQ(image.size(), QSize(c.out, c.out / 2));
        EXPECT_NEAR(page.Width(), c.out * 25.4 / 96, 1e-2);
        EXPECT_FALSE(canvas.HasExportImage());
    }

    // These target numbers are refused without touching the page, the context or the open state.
    for (qint32 target : {1, 5, -1}) {
        SCOPED_TRACE(target);
        clsAreaSg page(7, 7, 7, 7);
        DrawingContext* dc = nullptr;
        QString name;
        qint32 width = 1000;
        EXPECT_FALSE(canvas.StartPrint(target, page, clsAreaSg(), dc, name, width));
        EXPECT_EQ(dc, nullptr);
        EXPECT_EQ(page, clsAreaSg(7, 7, 7, 7));
        EXPECT_FALSE(canvas.GraphicsOpen());
    }

    // Outside a pass the transform is refused and nothing moves.
    const float scale = canvas.CurrentScaleFactor();
    const float x = canvas.OffsetX();
    // Outside a pass the transform is refused and the scale and offsets keep their last values.
    // GDIClose with nothing open also returns false.
    EXPECT_FALSE(canvas.GDISetWorldTransforms(5, 7, 3));
    EXPECT_EQ(canvas.CurrentScaleFactor(), scale);
    EXPECT_EQ(canvas.OffsetX(), x);
    EXPECT_FALSE(canvas.GDIClose());
}

TEST(ctrlGCanvas, WorldTransformPlacesPagePoints)
{
    // A 1 mm square at page (10, 20), offsets (5, 7), scale 2: it lands at (30, 54) mm.
    auto square = [](DrawingContext& dc) { dc.Painter().fillRect(QRectF(10, 20, 1, 1), Qt::black); };
    for (double dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        FakeView view;
        view.Size = QSizeF(400, 300);
        view.Dpr = dpr;
        ctrlGCanvas canvas;
        canvas.SetView(&view);
        canvas.ForceAspect(false);
        ASSERT_TRUE(RunPass(canvas, ctrlGCanvas::kTargetScreen, 5, 7, 2, square));
        EXPECT_EQ(canvas.OffsetX(), 5.0f);
        EXPECT_EQ(canvas.OffsetY(), 7.0f);
        EXPECT_EQ(canvas.CurrentScaleFactor(), 2.0f);
        const QImage& page = canvas.picBox();
        // The page buffer is in device pixels: at a ratio of 2 the picture is 800 by 600.
        EXPECT_EQ(page.size(), QSize(400 * dpr, 300 * dpr));
        // The first sample falls inside the 2 mm square. The other three fall just outside its
        // left, top and right edges.
        EXPECT_EQ(PixelAtMM(page, 31, 55), QColor(Qt::black));
        EXPECT_EQ(PixelAtMM(page, 29.5, 55), QColor(Qt::white));
        EXPECT_EQ(PixelAtMM(page, 31, 53.5), QColor(Qt::white));
        EXPECT_EQ(PixelAtMM(page, 32.5, 55), QColor(Qt::white));

        // The same page into an image 1000 pixels wide at the picture's DPI.
        ASSERT_TRUE(RunPass(canvas, ctrlGCanvas::kTargetImage, 5, 7, 2, square));
        const QImage image = canvas.TakeExportImage();
        // The export keeps the picture's 400:300 shape, so 1000 pixels wide gives 750 tall.
        EXPECT_EQ(image.size(), QSize(1000, 750));
        EXPECT_EQ(PixelAtMM(image, 31, 55), QColor(Qt::black));
        EXPECT_EQ(PixelAtMM(image, 29.5, 55), QColor(Qt::white));

        // A new pass starts opaque white, whatever the last one drew.
        ASSERT_TRUE(RunPass(canvas, ctrlGCanvas::kTargetScreen, 0, 0, 1,
                            [](DrawingContext& dc) { dc.Painter().fillRect(QRectF(0, 0, 500, 500), Qt::black); }));
        // Twice: the second pass draws into the buffer the black page was in.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(RunPass(canvas, ctrlGCanvas::kTargetScreen, 0, 0, 1, NoDrawing));
            const QImage& clean = canvas.picBox();
            for (QPoint p : {QPoint(0, 0), QPoint(100, 100), QPoint(clean.width() - 1, clean.height() - 1)})
                EXPECT_EQ(clean.pixel(p), 0xFFFFFFFFu);
        }
    }
}

TEST(ctrlGCanvas, ZeroSizePictureGetsAPixel)
{
    FakeView view;
    view.Size = QSizeF(0, 0);
    ctrlGCanvas canvas;
    canvas.SetView(&view);
    canvas.ForceAspect(false);
    ASSERT_TRUE(RunPass(canvas, ctrlGCanvas::kTargetScreen, 0, 0, 1, NoDrawing));
    // A zero-size control still gets a 1 by 1 pixel page image, so a pass can run.
    EXPECT_EQ(canvas.picBox().size(), QSize(1, 1));
}

TEST(ctrlGCanvas, PrinterPassWritesOneLandscapePage)
{
    class PdfPrinters : public IPrinterService {
    public:
        // The service records the printer's device name and the job name, joined by '|', and then
        // writes a PDF job to the fixed path.
        explicit PdfPrinters(QString path) : m_Path(std::move(path)) {}
        QList<PrinterEntry> Printers() const override { return {}; }
        QString DefaultPrinterName() const override { return {}; }
        std::unique_ptr<IPrintJob> StartPrintJob(const PrinterEntry& printer, const QString& name, QSizeF paper,
                                                 qint32 orientation) override
        {
            Names.append(printer.DeviceName + QLatin1Char('|') + name);
            return StartPdfPrintJob(m_Path, name, paper, orientation);
        }
        QStringList Names;

    private:
        QString m_Path;
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("page.pdf"));
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    auto printers = std::make_shared<PdfPrinters>(path);
    SetPrinterService(printers);
    PrinterEntry chosen;
    ASSERT_TRUE(App().Printer_SetCurrentPrinter(PdfPrinterName(), chosen));

    ctrlGCanvas canvas;
    clsAreaSg page;
    DrawingContext* dc = nullptr;
    QString name = QStringLiteral("-1");
    qint32 width = 0;
    const bool opened = canvas.StartPrint(ctrlGCanvas::kTargetPrinter, page, clsAreaSg(), dc, name, width);
    if (opened) {
        canvas.GDISetWorldTransforms(10, 10, 1);
        dc->Painter().fillRect(QRectF(0, 0, 50, 20), Qt::black);
        canvas.EndPrint(ctrlGCanvas::kTargetPrinter);
    }
    // The service is reset before the assertions, so a failed assertion does not leave it
    // installed for later tests.
    SetPrinterService(nullptr);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(canvas.LastPrintEnded());
    // The "-1" name reached the job as the canvas's fixed name, on the PDF printer's device.
    EXPECT_EQ(printers->Names, QStringList{QStringLiteral("PDF|Sorvala")});
    // A printer pass lays the page out as A4 landscape in millimetres.
    EXPECT_NEAR(page.Width(), 297.0f, 0.01);
    EXPECT_NEAR(page.Height(), 210.0f, 0.01);

    QProcess info;
    // pdfinfo, from the Poppler tools, must be installed to read back the page count and size.
    info.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << out.toStdString();
    // A4 across: 841.89 x 595.28 points, which the PDF writer rounds to whole points.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
    ASSERT_TRUE(size.hasMatch()) << out.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 841.89, 0.5);
    EXPECT_NEAR(size.captured(2).toDouble(), 595.28, 0.5);
}

// A page printed to a PDF file that cannot be written whole (a full disk, a
// file-size limit, a read-only folder) keeps the earlier file byte for byte,
// leaves nothing beside it and tells the user why; each case runs in a child
// that sets up the condition.
TEST(ctrlGCanvas, PrinterPassToAPdfThatCannotBeWrittenKeepsTheOldFileAndSaysWhy)
{
    class PdfPrinters : public IPrinterService {
    public:
        explicit PdfPrinters(QString path) : m_Path(std::move(path)) {}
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
    enum class Condition { FullDisk, SizeLimit, ReadOnlyFolder };
    const struct {
        const char* label;
        Condition condition;
        QString cause;
    } cases[] = {
        {"full disk", Condition::FullDisk, QStringLiteral("The disk is full.")},
        {"size limit", Condition::SizeLimit, QStringLiteral("The file would exceed the file-size limit.")},
        {"read-only folder", Condition::ReadOnlyFolder, QStringLiteral("is not writable")},
    };
    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The earlier file is about 2 KB of known bytes, so a byte-for-byte comparison shows whether
    // the failed print touched it.
    const QByteArray earlier = QByteArray("%PDF-1.4 the earlier page\n") + QByteArray(2000, 'e');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString folder = dir.filePath(QString::fromLatin1(c.label));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/page.pdf");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
        }
        // Each condition (mounts, a file-size limit) is set up in a child process, so it cannot
        // affect this test process. The child's result comes back as bytes.
        const test::ChildOutcome outcome = test::RunInChild([&] {
            if (c.condition == Condition::FullDisk && !test::MountFullDiskOver(folder, path, earlier))
                return QByteArray("unavailable");
            if (c.condition == Condition::ReadOnlyFolder && !test::MountFolderReadOnly(folder))
                return QByteArray("unavailable");
            if (c.condition == Condition::SizeLimit) {
                // With SIGXFSZ ignored, a write past the 4096-byte limit fails with an error
                // instead of ending the child.
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 4096;
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            SetPrinterService(std::make_shared<PdfPrinters>(path));
            PrinterEntry chosen;
            App().Printer_SetCurrentPrinter(PdfPrinterName(), chosen);
            test::ScopedMessageBoxResponder boxes;
            boxes->Expect(QStringLiteral("could not be saved"), vbOK);
            ctrlGCanvas canvas;
            clsAreaSg page;
            DrawingContext* dc = nullptr;
            QString name = QStringLiteral("-1");
            qint32 width = 0;
            QString opened = QStringLiteral("not opened");
            if (canvas.StartPrint(ctrlGCanvas::kTargetPrinter, page, clsAreaSg(), dc, name, width)) {
                opened = QStringLiteral("opened");
                // Lines that do not compress away: a page well past 4 KB.
                quint32 seed = 7;
                const auto next = [&seed] {
                    seed = seed * 1103515245u + 12345u;
                    return static_cast<double>((seed >> 8) % 2000) / 10.0;
                };
                for (int i = 0; i < 3000; ++i)
                    dc->Painter().drawLine(QPointF(next(), next()), QPointF(next(), next()));
                canvas.EndPrint(ctrlGCanvas::kTargetPrinter);
            }
            SetPrinterService(nullptr);
            QFile file(path);
            const bool kept = file.open(QIODevice::ReadOnly) && file.readAll() == earlier;
            QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
            names.removeAll(QStringLiteral("filler"));
            const QString prompt = boxes->ShownBoxes().isEmpty() ? QString() : boxes->ShownBoxes().first().prompt;
            // The five results are joined with the unit separator (0x1f), which cannot appear in
            // them, and are split apart again after the child returns.
            return QStringList{opened, canvas.LastPrintEnded() ? QStringLiteral("ended") : QStringLiteral("failed"),
                               kept ? QStringLiteral("kept") : QStringLiteral("changed"), names.join(u','), prompt}
                .join(QChar(0x1f))
                .toUtf8();
        });
        ASSERT_TRUE(outcome.exited && outcome.exitCode == 0) << "signal " << outcome.signal;
        // When the machine cannot mount or limit as required, the case is reported as skipped, not
        // failed.
        if (outcome.output == "unavailable") {
            std::cout << "[  SKIPPED ] " << c.label << ": this machine cannot set it up\n";
            continue;
        }
        const QStringList report = QString::fromUtf8(outcome.output).split(QChar(0x1f));
        ASSERT_EQ(report.size(), 5) << outcome.output.toStdString();
        EXPECT_EQ(report[0], QStringLiteral("opened"));
        EXPECT_EQ(report[1], QStringLiteral("failed"));
        EXPECT_EQ(report[2], QStringLiteral("kept"));
        // Only page.pdf is left: no temporary file remains beside it. The full-disk setup's filler
        // file is removed from the list before the check.
        EXPECT_EQ(report[3], QStringLiteral("page.pdf"));
        EXPECT_TRUE(report[4].startsWith(QStringLiteral("The PDF file '") + path + QStringLiteral("' could not be saved: ")))
            << report[4].toStdString();
        EXPECT_TRUE(report[4].contains(c.cause)) << report[4].toStdString();
    }
}

TEST(ctrlGCanvas, ConvertsBetweenScreenPageAndGraph)
{
    // 25.4 logical pixels per inch: a picture pixel is a millimetre.
    struct Case {
        // At 25.4 DPI a logical pixel is a millimetre, so screen values read directly as picture
        // millimetres.
        const char* name;
        QSizeF picture;
        float offsetX, offsetY, scale;
        QPointF screen, page;      // screen -> page
        QPointF pageIn, screenOut; // page -> screen
    };
    // Picture to page divides by the scale: 50 / 2 = 25. In the zero-width case page to screen
    // adds the offsets first: (10 + 5) × 2 = 30 and (20 + 7) × 2 = 54.
    const Case cases[] = {
        {"200 x 100 at scale 2", {200, 100}, 0, 0, 2, {50, 20}, {25, 10}, {25, 10}, {50, 20}},
        {"offsets change nothing", {200, 100}, 5, 7, 2, {50, 20}, {25, 10}, {25, 10}, {50, 20}},
        {"zero-width picture", {0, 100}, 5, 7, 2, {30, 40}, {15, 20}, {10, 20}, {30, 54}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeView view;
        view.Size = c.picture;
        view.Dpi = 25.4;
        ctrlGCanvas canvas;
        canvas.SetView(&view);
        canvas.ForceAspect(false);
        clsAreaSg page;
        DrawingContext* dc = nullptr;
        QString name;
        qint32 width = 0;
        ASSERT_TRUE(canvas.StartPrint(ctrlGCanvas::kTargetScreen, page, clsAreaSg(), dc, name, width));
        canvas.GDISetWorldTransforms(c.offsetX, c.offsetY, c.scale);
        canvas.EndPrint(ctrlGCanvas::kTargetScreen);
        float x = 0, y = 0;
        canvas.Convert_Screen_Page(c.screen.x(), c.screen.y(), x, y);
        EXPECT_FLOAT_EQ(x, c.page.x());
        EXPECT_FLOAT_EQ(y, c.page.y());
        canvas.Convert_Page_Screen(c.pageIn.x(), c.pageIn.y(), x, y);
        EXPECT_FLOAT_EQ(x, c.screenOut.x());
        EXPECT_FLOAT_EQ(y, c.screenOut.y());
    }

    // Before any pass: an empty page rectangle, no scale; screen positions pass through.
    ctrlGCanvas fresh;
    // Before any pass, page to screen gives (0, 0) because there is no scale, while screen to page
    // passes positions through unchanged.
    EXPECT_EQ(fresh.PageDims(), clsAreaSg());
    float x = -1, y = -1;
    fresh.Convert_Page_Screen(12, 34, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    fresh.Convert_Screen_Page(30, 40, x, y);
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 40.0f);
    // Without a graph the graph conversions leave their outputs.
    x = 7, y = 8;
    // With no graph linked, these conversions leave their outputs as they were.
    fresh.Convert_Page_Graph(1, 2, x, y, true);
    fresh.Convert_Graph_Screen(1, 2, x, y, true);
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 8.0f);
}

TEST(ctrlGCanvas, GraphConversionsUseTheChosenAxis)
{
    auto graph = std::make_shared<clsGraph>();
    graph->X1Range()->Min(0);
    graph->X1Range()->Max(10);
    graph->Y1Range()->Min(0);
    graph->Y1Range()->Max(10);
    graph->Y2Range()->Min(0);
    graph->Y2Range()->Max(100);
    // X and Y1 run from 0 to 10 and Y2 from 0 to 100, over a plot area starting at page (10, 10),
    // 100 mm wide and 100 mm high.
    graph->GraphSetup()->SetScales(graph->X1Range(), graph->Y1Range(), graph->Y2Range());
    graph->GraphSetup()->DataArea()->SetValues(10, 10, 100, 100);
    auto dgo = std::make_shared<FakeDataGroupObject>(1, graph);

    FakeView view;
    view.Size = QSizeF(200, 200);
    view.Dpi = 25.4;
    ctrlGCanvas canvas;
    canvas.SetView(&view);
    canvas.ForceAspect(false);
    std::shared_ptr<clsGraph> linked;
    canvas.LinkDataGroupObject(dgo, linked);
    ASSERT_TRUE(RunPass(canvas, ctrlGCanvas::kTargetScreen, 0, 0, 2, NoDrawing));

    struct Case {
        float x, y;
        bool primary;
        float pageX, pageY;
    };
    // The plot area runs 10..110 mm across and from 110 (bottom) up to 10 mm.
    for (const Case& c : {Case{5, 5, true, 60, 60}, Case{5, 5, false, 60, 105}, Case{5, 50, false, 60, 60},
                          Case{10, 10, true, 110, 10}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.primary ? " Y1" : " Y2"));
        float px = 0, py = 0, sx = 0, sy = 0, gx = 0, gy = 0;
        canvas.Convert_Graph_Page(c.x, c.y, px, py, c.primary);
        EXPECT_NEAR(px, c.pageX, 1e-4);
        EXPECT_NEAR(py, c.pageY, 1e-4);
        canvas.Convert_Graph_Screen(c.x, c.y, sx, sy, c.primary);
        // With zero offsets and scale 2, a screen position is twice the page position.
        EXPECT_NEAR(sx, 2 * c.pageX, 1e-4);
        EXPECT_NEAR(sy, 2 * c.pageY, 1e-4);
        canvas.Convert_Page_Graph(c.pageX, c.pageY, gx, gy, c.primary);
        EXPECT_NEAR(gx, c.x, 1e-4);
        EXPECT_NEAR(gy, c.y, 1e-4);
    }
}

TEST(ctrlGCanvas, FeedbackOverAWhitePage)
{
    // A picture pixel is a millimetre.
    FakeView view;
    view.Dpi = 25.4;
    view.Size = QSizeF(400, 300);
    ctrlGCanvas canvas;
    canvas.SetView(&view);
    canvas.ForceAspect(false);
    ASSERT_TRUE(RunPass(canvas, ctrlGCanvas::kTargetScreen, 0, 0, 1, NoDrawing));
    const QImage blank = Shown(canvas);
    // The grey that area outlines and arrows leave on a white page.
    const QColor grey(99, 97, 99);

    // Drawn twice, an area leaves every pixel as it was.
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled);
        const clsAreaSg area(10, 10, 30, 20);
        // Drawing the same area a second time removes it. The filled area's centre shows a red of
        // about 177, while the outline shows the grey on its left edge at x = 10.
        canvas.DrawArea(area, 1, false, filled);
        const QImage once = Shown(canvas);
        EXPECT_NE(once, blank);
        if (filled)
            EXPECT_NEAR(PixelAtMM(once, 20, 20, 25.4).red(), 177, 2);
        else
            EXPECT_EQ(PixelAtMM(once, 10, 20, 25.4), grey);
        canvas.DrawArea(area, 1, false, filled);
        EXPECT_EQ(Shown(canvas), blank);
    }

    // Handles: filled black, or a black outline around the page.
    canvas.DrawHandle(50, 50, true, 1.0f);
    // A hollow handle leaves its centre white, while its outline shows black 1 mm to the left.
    canvas.DrawHandle(70, 50, false, 1.0f);
    QImage handles = Shown(canvas);
    EXPECT_EQ(PixelAtMM(handles, 50, 50, 25.4), QColor(Qt::black));
    EXPECT_EQ(PixelAtMM(handles, 70, 50, 25.4), QColor(Qt::white));
    EXPECT_EQ(PixelAtMM(handles, 69, 50, 25.4), QColor(Qt::black));
    // A change repaints only around the shape.
    ASSERT_FALSE(view.Repaints.empty());
    const QRect last = view.Repaints.back();
    EXPECT_FALSE(last.isEmpty());
    // The repaint asked for is a small region around the last handle, under 20 pixels wide and
    // containing its centre.
    EXPECT_LT(last.width(), 20);
    EXPECT_TRUE(last.contains(QPoint(70, 50)));
    canvas.DrawHandle(50, 50, true, 1.0f);
    canvas.DrawHandle(70, 50, false, 1.0f);
    EXPECT_EQ(Shown(canvas), blank);

    // Many handles taken off in another order than drawn, a circle among them.
    for (int i = 0; i < 40; ++i)
        canvas.DrawHandle(10.0f + 5 * (i % 20), 100.0f + 10 * (i / 20), i % 3 == 0, 1.0f);
    canvas.DrawHandle_Circle(200, 200, false, 3.0f);
    // The even-numbered handles are redrawn first and then the odd ones. Each redraw removes its
    // handle, so only the circle is left.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = pass; i < 40; i += 2)
            canvas.DrawHandle(10.0f + 5 * (i % 20), 100.0f + 10 * (i / 20), i % 3 == 0, 1.0f);
    ASSERT_EQ(canvas.FeedbackShapes().size(), 1u);
    EXPECT_EQ(canvas.FeedbackShapes().front().ShapeKind, CanvasFeedbackShape::Circle);
    canvas.ClearFeedback();
    EXPECT_EQ(Shown(canvas), blank);

    // Circles stay when drawn again.
    canvas.DrawHandle_Circle(100, 40, false, 3.0f);
    // A circle is not removed by drawing it again: a filled one at the same place adds a second
    // shape, and the centre pixel reads white.
    canvas.DrawHandle_Circle(100, 40, true, 3.0f);
    EXPECT_EQ(canvas.FeedbackShapes().size(), 2u);
    EXPECT_EQ(PixelAtMM(Shown(canvas), 100, 40, 25.4), QColor(Qt::white));
    EXPECT_NE(Shown(canvas), blank);

    // An arrow clears the rest and leaves one grey line.
    canvas.DrawHandle(50, 50, true, 1.0f);
    // The arrow replaces all earlier feedback, including the handle just drawn, with one shape.
    canvas.DrawArrow(10, 60, 90, 60);
    ASSERT_EQ(canvas.FeedbackShapes().size(), 1u);
    const QImage arrow = Shown(canvas);
    EXPECT_EQ(PixelAtMM(arrow, 50, 60, 25.4), grey);
    EXPECT_EQ(PixelAtMM(arrow, 50, 50, 25.4), QColor(Qt::white));

    // A page area of no size marks its corner.
    canvas.ClearFeedback();
    // A zero-size area still marks its corner point in grey.
    canvas.DrawAreaEx(clsAreaSg(30, 30, 0, 0), 1, false, false);
    EXPECT_EQ(PixelAtMM(Shown(canvas), 30, 30, 25.4), grey);

    // A new page takes the feedback away.
    ASSERT_TRUE(RunPass(canvas, ctrlGCanvas::kTargetScreen, 0, 0, 1, NoDrawing));
    // Starting a new pass clears all feedback shapes.
    EXPECT_TRUE(canvas.FeedbackShapes().empty());
}

TEST(ctrlGCanvas, ResizeHandlesOfAPageObject)
{
    FakeView view;
    view.Size = QSizeF(200, 200);
    view.Dpi = 25.4;
    ctrlGCanvas canvas;
    canvas.SetView(&view);
    canvas.ForceAspect(false);
    ASSERT_TRUE(RunPass(canvas, ctrlGCanvas::kTargetScreen, 0, 0, 1, NoDrawing));
    FakePageObject label(clsAreaSg(10, 20, 40, 30));
    // 0.69 mm is just inside the 0.7 mm reach that the later cases show is not enough. Handles are
    // numbered 1 to 8: top-left, top-middle, top-right, middle-left, middle-right, bottom-left,
    // bottom-middle, bottom-right.
    const float d = 0.69f;
    struct Case {
        float x, y;
        qint32 handle;
    };
    const Case cases[] = {
        {10 + d, 20 - d, 1}, {30, 20 + d, 2}, {50 - d, 20, 3}, {10, 35 - d, 4}, {50 + d, 35, 5},
        {10 - d, 50, 6},     {30 + d, 50 - d, 7}, {50, 50 + d, 8}, 
        {30, 35, 0},         {25, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        qint32 handle = -1;
        EXPECT_EQ(GetResizeHandleAtPoint(canvas, c.x, c.y, label, handle), c.handle != 0);
        EXPECT_EQ(handle, c.handle);
    }
    // Exactly 0.7 from an edge is no handle (a corner at 0 keeps the distance exact).
    FakePageObject atOrigin(clsAreaSg(0, 0, 40, 30));
    // Exactly 0.7 mm from a corner or an edge is no handle, so the reach is strictly less than
    // 0.7. The handle output is still set to 0.
    for (QPointF p : {QPointF(0.7f, 0.0f), QPointF(0.0f, 0.7f), QPointF(-0.7f, 15.0f), QPointF(20.0f, -0.7f)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        qint32 handle = -1;
        EXPECT_FALSE(GetResizeHandleAtPoint(canvas, p.x(), p.y(), atOrigin, handle));
        EXPECT_EQ(handle, 0);
    }
    // An object that cannot be resized has no handles, even exactly on a corner.
    FakePageObject fixed(clsAreaSg(10, 20, 40, 30), false);
    qint32 handle = -1;
    EXPECT_FALSE(GetResizeHandleAtPoint(canvas, 10, 20, fixed, handle));
    EXPECT_EQ(handle, 0);
}
