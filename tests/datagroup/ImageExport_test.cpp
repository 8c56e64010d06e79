// The page's picture export from the canvas's object menu: the image output
// dialog (a fake), the save dialog and the desktop (the test responders), the
// real writer; the high-resolution pass of the group's graph object.
#include "../model/DataGroupTestSupport.h"
#include "graph/PageObjectTestSupport.h"

#include "app/RecordingWindows.h"
#include "canvas/IImageOutput.h"
#include "canvas/ctrlGCanvas.h"
#include "drawing/ICanvasView.h"
#include "drawing/clsAreaSg.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "output/IOutputDialogs.h"
#include "output/clsGDIOpenSave.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

using namespace sorvala;

namespace {

// The canvas's window at 96 dots per inch and a device-pixel ratio of 1.
class ExportView : public test::PageObjectFakeView {
public:
    // HandleCentre converts millimetres at the same 96 dpi, so the two values must be changed
    // together.
    ExportView()
    {
        Size = QSizeF(594, 420);
        Dpi = 96.0;
    }
};

// The image output dialog's answer, and what it was asked with.
class FakeOutputDialogs : public IOutputDialogs {
public:
    // Records the values the dialog was opened with before answering. On a cancel (Save false) it
    // leaves every out-value untouched. The bool is stored as 1 or 0 so that one call fits in a
    // single qint32 list.
    bool GetImageType(qint32& fileType, qint32& resolution, qint32& quality, bool& openAfterSave) override
    {
        Asked.append({fileType, resolution, quality, openAfterSave ? 1 : 0});
        if (!Save)
            return false;
        fileType = Type;
        resolution = Resolution;
        quality = Quality;
        openAfterSave = Open;
        return true;
    }
    bool Save = true;
    // With the default answer of type 4 at resolution 1, the first test gets a PNG file at screen
    // size.
    qint32 Type = 4;
    qint32 Resolution = 1;
    qint32 Quality = 75;
    bool Open = false;
    // One row per call, in the order fileType, resolution, quality, openAfterSave.
    QList<QList<qint32>> Asked;
};

// Returns an empty string when both images have the same size and the same colours, so
// EXPECT_EQ(…, "") prints where they differ on failure. Only RGB is compared: alpha is masked off
// with 0xffffff. A size mismatch reports the actual image's size; otherwise the scan goes row by
// row and stops at the first differing pixel.
std::string firstDifference(const QImage& expected, const QImage& actual)
{
    if (expected.size() != actual.size())
        return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if ((expected.pixel(x, y) & 0xffffff) != (actual.pixel(x, y) & 0xffffff))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return {};
}

// Pixels clearly darker than the white page.
qint64 inkPixels(const QImage& image)
{
    // A pure white pixel has grey value 255 and is never counted; only pixels with grey below 160
    // count.
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
    return count;
}

class ImageExportTest : public test::GroupSession {
protected:
    void SetUp() override
    {
        // Windows are set before the import so that status texts from later steps are recorded.
        GroupSession::SetUp();
        App().SetWindows(windows);
        Import({{"p1", test::ProgramFile("P", 3)}});
        group = Group(0);
        ASSERT_TRUE(group);
        object = group->Object(0);
        canvas.SetView(&view);
        canvas.Resize();
        // The group is linked to the canvas before the label is added, so UpdateScreen draws the
        // graph onto this canvas's page image.
        group->LinkObjects(&canvas);
        graph = object->Graph();
        // A selected label: its handles show on the screen over the page image.
        auto label = std::make_shared<clsGraphLabel>();
        label->AreaPage()->Left(60.0f);
        label->AreaPage()->Top(40.0f);
        label->FitToText(true);
        label->Text()->TextValue(QStringLiteral("Probe"));
        qint32 index = -1;
        graph->VectorAdd(label, index);
        ASSERT_TRUE(object->UpdateScreen());
        // Selected as a click on it would: its marks go over the page; a
        // selection handle at (40, 30) mm of the picture at least.
        graph->SelectedObjects_Clear(label);
        canvas.DrawSelectionFeedback();
        canvas.DrawHandle(40.0f, 30.0f, true, 1.0f);
        // The fake output dialog and the responders replace the real dialogs and desktop for the
        // whole test.
        SetOutputDialogs(dialogs);
        SetFileDialogService(files);
        SetDesktopService(desktop);
        // The remembered folder ends with a slash; the tests compare the save dialog's initial
        // folder against this exact string.
        App().Opts().SaveImageFolder(dir.path() + QStringLiteral("/"));
        App().Opts().SaveImageFileName(QStringLiteral("Sorvala Graph"));
        // Cleared so that each test sees only the status texts written by its own export.
        windows->statusTexts.clear();
    }
    void TearDown() override
    {
        // Undoes SetUp's wiring, putting the strict responders back so that a later unexpected
        // dialog fails.
        SetOutputDialogs(nullptr);
        test::InstallStrictResponders();
        App().SetWindows(nullptr);
        group->LinkObjects(nullptr);
        GroupSession::TearDown();
    }

    void Export()
    {
        // Runs the same command the canvas's object menu would; the dialog, writer and desktop
        // steps all follow from the registered services.
        CanvasMenuChoice choice;
        choice.Item = CanvasMenu::mnuExportPictureToFile;
        canvas.RunObjectMenuCommand(choice);
    }

    // The centre of the first selection handle, in device pixels of the picture.
    QPoint HandleCentre() const
    {
        // Takes the first handle-kind shape, whether filled or hollow. Its box is in millimetres
        // and is scaled by 96 / 25.4 ≈ 3.78 pixels per mm. A box centred at (40, 30) mm therefore
        // maps to (151, 113) pixels. With no handle the result is (-1, -1), which the first test's
        // contains check rejects.
        for (const CanvasFeedbackShape& shape : canvas.FeedbackShapes()) {
            if (shape.ShapeKind == CanvasFeedbackShape::HandleFilled
                || shape.ShapeKind == CanvasFeedbackShape::HandleHollow) {
                const double perMM = 96.0 / 25.4;
                return QPoint(qRound((shape.X1 + shape.X2) / 2.0 * perMM), qRound((shape.Y1 + shape.Y2) / 2.0 * perMM));
            }
        }
        return QPoint(-1, -1);
    }

    // What the screen shows: the page image with the feedback over it.
    QImage ScreenPicture() const
    {
        // Painting on a copy leaves the canvas's own page image unchanged.
        QImage screen = canvas.picBox().copy();
        QPainter painter(&screen);
        canvas.PaintPicture(painter);
        return screen;
    }

    ExportView view;
    ctrlGCanvas canvas;
    std::shared_ptr<clsDataGroup> group;
    std::shared_ptr<clsDataGroupObject> object;
    std::shared_ptr<clsGraph> graph;
    std::shared_ptr<test::RecordingWindows> windows = std::make_shared<test::RecordingWindows>();
    std::shared_ptr<FakeOutputDialogs> dialogs = std::make_shared<FakeOutputDialogs>();
    std::shared_ptr<test::DialogResponder> files = std::make_shared<test::DialogResponder>();
    std::shared_ptr<test::DesktopResponder> desktop = std::make_shared<test::DesktopResponder>();
};

} // namespace

TEST_F(ImageExportTest, AScreenSizeFileIsThePageImageWithoutTheSelectionMarks)
{
    // The page image and feedback are captured before exporting so that the file and the screen
    // afterwards can be compared against them.
    const QImage page = canvas.picBox().copy();
    const auto feedback = canvas.FeedbackShapes();
    const QPoint handle = HandleCentre();
    ASSERT_GT(page.width(), 400);
    // Proves the handle really changes that pixel on the screen, so the saved pixel matching the
    // page shows the mark was left out.
    ASSERT_TRUE(page.rect().contains(handle)) << canvas.FeedbackShapes().size() << " shapes, first of kind "
                                               << (canvas.FeedbackShapes().empty() ? -1 : int(canvas.FeedbackShapes().front().ShapeKind));
    // On the screen the handle covers the page there.
    ASSERT_NE(ScreenPicture().pixel(handle), page.pixel(handle));

    const QString path = dir.filePath(QStringLiteral("page.png"));
    files->ExpectSave(path);
    dialogs->Type = 4;
    dialogs->Resolution = 1;
    Export();

    const QImage saved = QImageReader(path).read();
    EXPECT_EQ(firstDifference(page, saved), "");
    EXPECT_EQ(saved.pixel(handle), page.pixel(handle));
    // dotsPerMeter × 0.0254 m per inch gives dots per inch; 3780 dots per metre rounds to 96.
    EXPECT_EQ(qRound(saved.dotsPerMeterX() * 0.0254), 96);
    // The screen keeps its marks; nothing was cleared and redrawn.
    EXPECT_EQ(canvas.FeedbackShapes(), feedback);
    EXPECT_EQ(firstDifference(page, canvas.picBox()), "");
    // The dialog was asked with the remembered choices; the answers are kept.
    ASSERT_EQ(dialogs->Asked.size(), 1);
    // These are the values the options held before the export, including open-after-save 1, even
    // though the answer then stored false.
    EXPECT_EQ(dialogs->Asked.first(), (QList<qint32>{4, 1, 75, 1}));
    EXPECT_EQ(App().Opts().SaveImageFileType(), 4);
    EXPECT_FALSE(App().Opts().SaveImageOpenAfterSave());
    EXPECT_EQ(App().Opts().SaveImageFolder(), dir.path() + QStringLiteral("/"));
    // Only the base name is remembered, without its folder or extension.
    EXPECT_EQ(App().Opts().SaveImageFileName(), QStringLiteral("page"));
    // Exactly two texts, in order: at resolution 1 there is no high-resolution pass and so no
    // "Creating" text.
    EXPECT_EQ(windows->statusTexts, (QStringList{QStringLiteral("Saving Image File: '") + path + QStringLiteral("'"),
                                                 QStringLiteral("Image File Saved: '") + path + QStringLiteral("'")}));
    // The save dialog offered the remembered folder and name with the type's filter.
    ASSERT_EQ(files->Requests.size(), 1);
    EXPECT_EQ(files->Requests.first().initialFolder, dir.path() + QStringLiteral("/"));
    EXPECT_EQ(files->Requests.first().fileName, QStringLiteral("Sorvala Graph"));
    EXPECT_TRUE(files->Requests.first().filter.contains(QStringLiteral("*.png")));
    EXPECT_TRUE(desktop->Opened.isEmpty());
}

TEST_F(ImageExportTest, WiderPicturesAreDrawnAgainAndTheFileOpensWhenAsked)
{
    const struct {
        qint32 resolution;
        qint32 type;
        const char* name;
        int width;
        bool open;
        bool programOpens; // the desktop has a program that opens it
    } cases[] = {
        {2, clsGDIOpenSave::kTypePng, "wide.png", 1000, true, true},
        {3, clsGDIOpenSave::kTypeBmp, "wider.bmp", 2000, false, false},
        // Saved all the same; the user learns that nothing opened it.
        {2, clsGDIOpenSave::kTypePng, "unopened.png", 1000, true, false},
    };
    // Heights are checked against the page's own aspect, within 1 pixel for rounding. For example,
    // an aspect of 0.7 gives a 1000-pixel picture 700 ± 1 pixels tall.
    const double aspect = static_cast<double>(canvas.picBox().height()) / canvas.picBox().width();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        windows->statusTexts.clear();
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        files->ExpectSave(path);
        if (c.open)
            desktop->ExpectOpen(path, c.programOpens);
        dialogs->Type = c.type;
        dialogs->Resolution = c.resolution;
        dialogs->Open = c.open;
        // Created fresh in each case, so an expected box that was never shown is caught by Pending
        // in the same case.
        test::ScopedMessageBoxResponder boxes;
        if (c.open && !c.programOpens)
            boxes->Expect(QStringLiteral("No program on this computer opened it."), vbOK);
        Export();
        EXPECT_EQ(boxes->Pending(), 0);
        if (c.open && !c.programOpens) {
            ASSERT_EQ(boxes->ShownBoxes().size(), 1);
            EXPECT_TRUE(boxes->ShownBoxes().first().prompt.contains(path));
        }
        const QImage saved = QImageReader(path).read();
        EXPECT_EQ(saved.width(), c.width);
        EXPECT_NEAR(saved.height(), c.width * aspect, 1.0);
        // Drawn at that size: the page holds ink.
        EXPECT_GT(inkPixels(saved), c.width);
        // After saving, no high-resolution image is left on the canvas.
        EXPECT_FALSE(canvas.HasExportImage());
        ASSERT_FALSE(windows->statusTexts.isEmpty());
        EXPECT_EQ(windows->statusTexts.first(), QStringLiteral("Creating High Resolution image..."));
        EXPECT_TRUE(windows->statusTexts.contains(QStringLiteral("Saving Image File: '") + path + QStringLiteral("'")));
        EXPECT_EQ(windows->statusTexts.last(), QStringLiteral("Image File Saved: '") + path + QStringLiteral("'"));
        EXPECT_EQ(desktop->Opened, c.open ? QStringList{path} : QStringList()) << windows->statusTexts.join(u'|').toStdString();
        // Cleared for each case; Pending after the loop checks that every expected open was used.
        desktop->Opened.clear();
        EXPECT_EQ(App().Opts().SaveImageFileResolution(), c.resolution);
    }
    EXPECT_EQ(desktop->Pending(), 0);
}

TEST_F(ImageExportTest, AFailedSaveSaysSoAndKeepsTheRememberedPlace)
{
    test::ScopedMessageBoxResponder boxes;
    // The subfolder does not exist, so the writer cannot create the file.
    const QString path = dir.filePath(QStringLiteral("missing/page.png"));
    boxes->Expect(QStringLiteral("could not be saved"), vbOK);
    files->ExpectSave(path);
    dialogs->Open = true;
    Export();
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_TRUE(boxes->ShownBoxes().first().prompt.startsWith(QStringLiteral("The image file '") + path
                                                              + QStringLiteral("' could not be saved: ")));
    // A longer prompt than the fixed text means a reason was appended after the colon.
    EXPECT_GT(boxes->ShownBoxes().first().prompt.size(), (QStringLiteral("The image file '") + path
                                                           + QStringLiteral("' could not be saved: ")).size());
    EXPECT_EQ(windows->statusTexts.last(), QStringLiteral("Image File Not Saved: '") + path + QStringLiteral("'"));
    // A failed save keeps the previously remembered folder and name, unlike a successful one.
    EXPECT_EQ(App().Opts().SaveImageFolder(), dir.path() + QStringLiteral("/"));
    EXPECT_EQ(App().Opts().SaveImageFileName(), QStringLiteral("Sorvala Graph"));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Nothing opened (the strict desktop responder would have failed the test).
    EXPECT_TRUE(desktop->Opened.isEmpty());
}

TEST_F(ImageExportTest, TheClipboardTakesThePictureWithoutTheMarks)
{
    const struct {
        qint32 resolution;
        int width;
    } cases[] = {{1, canvas.picBox().width()}, {2, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resolution);
        windows->statusTexts.clear();
        const QImage page = canvas.picBox().copy();
        const auto feedback = canvas.FeedbackShapes();
        // Cleared first so that a stale clipboard image cannot pass the width check.
        QGuiApplication::clipboard()->clear();
        dialogs->Type = clsGDIOpenSave::kTypeClipboard;
        dialogs->Resolution = c.resolution;
        Export();
        const QImage copied = QGuiApplication::clipboard()->image();
        EXPECT_EQ(copied.width(), c.width);
        if (c.resolution == 1) {
            EXPECT_EQ(firstDifference(page, copied), "");
        }
        EXPECT_EQ(windows->statusTexts.last(), QStringLiteral("Image copied to the Clipboard"));
        EXPECT_EQ(canvas.FeedbackShapes(), feedback);
        // Copying to the clipboard never opens the save dialog.
        EXPECT_TRUE(files->Requests.isEmpty());
    }
    QGuiApplication::clipboard()->clear();
}

TEST_F(ImageExportTest, ACancelledDialogOrSaveDialogDoesNothing)
{
    dialogs->Save = false;
    // Type 0 is handed out on a cancel but must not be stored; the remembered type stays 4.
    dialogs->Type = 0;
    Export();
    EXPECT_TRUE(windows->statusTexts.isEmpty());
    EXPECT_TRUE(files->Requests.isEmpty());
    EXPECT_EQ(App().Opts().SaveImageFileType(), 4);

    dialogs->Save = true;
    // An empty path from the save dialog counts as a cancel: no status text, no name change and no
    // file.
    files->ExpectSave(QString());
    Export();
    EXPECT_EQ(files->Requests.size(), 1);
    EXPECT_TRUE(windows->statusTexts.isEmpty());
    EXPECT_EQ(App().Opts().SaveImageFileName(), QStringLiteral("Sorvala Graph"));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files), QStringList());

    // Without a registered output dialog nothing is exported either.
    SetOutputDialogs(nullptr);
    Export();
    EXPECT_TRUE(windows->statusTexts.isEmpty());
}

TEST_F(ImageExportTest, TheHighResolutionPassClampsTheWidthInTheCallersVariable)
{
    const struct {
        qint32 asked, drawn;
    } cases[] = {{200, 1000}, {10000, 6000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        qint32 width = c.asked;
        EXPECT_TRUE(object->CreateHiResImage(width));
        EXPECT_EQ(width, c.drawn);
        // Taking the image removes it from the canvas, so the next case starts without one.
        EXPECT_EQ(canvas.TakeExportImage().width(), c.drawn);
    }
    // An object that holds no graph draws nothing, but clamps all the same.
    auto table = std::make_shared<clsDataGroupObject>();
    // A table object has no graph to draw; it returns false and leaves no image, yet still raises
    // the width to 1000.
    table->Init(clsDataGroupObject::TypeTable, group.get(), true);
    qint32 width = 200;
    EXPECT_FALSE(table->CreateHiResImage(width));
    EXPECT_EQ(width, 1000);
    EXPECT_FALSE(canvas.HasExportImage());
}

// The page as each type, for people to look at.
TEST_F(ImageExportTest, PagesForReview)
{
    // Relies on the type constants from kTypeJpeg to kTypePng being consecutive, so every type
    // between them is exported once.
    for (qint32 type = clsGDIOpenSave::kTypeJpeg; type <= clsGDIOpenSave::kTypePng; ++type) {
        const QString path = test::TestOutputDir() + QStringLiteral("/export-page.") + clsGDIOpenSave::FileExtension(type);
        SCOPED_TRACE(path.toStdString());
        files->ExpectSave(path);
        dialogs->Type = type;
        dialogs->Resolution = 2;
        dialogs->Quality = 90;
        Export();
        QImageReader reader(path);
        // QImageReader::size reads the width from the file header, checking the resolution-2 width
        // of 1000 without decoding the whole image.
        EXPECT_EQ(reader.size().width(), 1000);
    }
}
