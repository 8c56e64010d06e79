// The raw-data view's "Save Graph to Image File": the shown graphs side by side
// or stacked into one picture, on the clipboard or in a file, offscreen.
#include "model/DataGroupTestSupport.h"

#include "app/RecordingWindows.h"
#include "drawing/DrawingContext.h"
#include "output/IOutputDialogs.h"
#include "platform/modDialogServices.h"
#include "rawdata/clsRawData.h"
#include "rawdata/ctrlQGraph.h"
#include "rawdata/ctrlRawData.h"
#include "rawdata/ctrlRawDataGroup.h"
#include "rawdata/ctrlRawDataWidget.h"
#include "support/PopupResponder.h"
#include "support/TestResponders.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// The image output dialog's answer, and the resolution it was offered.
class GraphImageDialogs : public IOutputDialogs {
public:
    bool GetImageType(qint32& fileType, qint32& resolution, qint32& quality, bool& openAfterSave) override
    {
        OfferedResolutions.append(resolution);
        fileType = Type;
        quality = Quality;
        openAfterSave = Open;
        return true;
    }
    qint32 Type = 5;
    qint32 Quality = 80;
    bool Open = false;
    QList<qint32> OfferedResolutions;
};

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

class RawDataGraphImage : public test::GroupSession {
protected:
    void SetUp() override
    {
        GroupSession::SetUp();
        App().SetWindows(windows);
        Import({{QStringLiteral("P_1"), test::ProgramFile(QStringLiteral("P"), 2)},
                {QStringLiteral("P_2"), test::ProgramFile(QStringLiteral("P"), 2)}});
        for (const auto& object : Group(0)->Objects()) {
            if (object->ObjectType() == clsDataGroupObject::TypeRawData)
                model = std::dynamic_pointer_cast<clsRawData>(object->RawData());
        }
        ASSERT_TRUE(model);
        view.resize(900, 700);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 60000));
        view.AssociateRawData(model);
        view.SetGraphCount(2);
        view.Refresh();
        ASSERT_EQ(view.ShownGraphCount(), 2);
        SetOutputDialogs(dialogs);
        SetFileDialogService(files);
        SetDesktopService(desktop);
        App().Opts().SaveImageFolder(dir.path() + QStringLiteral("/"));
    }
    void TearDown() override
    {
        SetOutputDialogs(nullptr);
        test::InstallStrictResponders();
        QGuiApplication::clipboard()->clear();
        App().SetWindows(nullptr);
        GroupSession::TearDown();
    }

    // Lays the two graphs out by the orientation, each 400 x 300 inside (its
    // main plot's picture 402 x 302), the second marked in its corner.
    void Arrange(qint32 orientation)
    {
        model->GraphOrientation(orientation);
        view.ArrangeGraphs();
        for (qint32 i = 0; i < 2; ++i)
            view.Graph(i)->resize(400, 300);
        ctrlQGraph& second = *view.Graph(1)->RawData().QGraphMain();
        DrawingContext* dc = second.GDI_GetGraphics();
        ASSERT_TRUE(dc);
        dc->Painter().save();
        dc->Painter().resetTransform();
        dc->Painter().fillRect(QRect(0, 0, 6, 4), QColor(255, 0, 0));
        dc->Painter().restore();
        second.GDI_Close();
        for (qint32 i = 0; i < 2; ++i)
            ASSERT_EQ(view.Graph(i)->RawData().picBox().size(), QSize(402, 302));
    }

    // The block of a graph's picture that goes into the saved picture.
    QImage Block(qint32 index) const { return view.Graph(index)->RawData().picBox().copy(0, 0, 400, 300); }
    // The first graph's block as it draws without the strip kept free for the
    // Menu button over its corner; the view's graph keeps the strip after.
    QImage FirstBlockWithoutMenuStrip()
    {
        ctrlRawData& first = view.Graph(0)->RawData();
        first.ReserveTopLeft(QSize());
        first.Refresh();
        const QImage block = Block(0);
        first.ReserveTopLeft(view.cmdMenu()->size());
        first.Refresh();
        return block;
    }

    void Save()
    {
        test::ScopedPopupResponder popups;
        popups->Expect(QStringLiteral("mnuOptions_Save"));
        QTest::mouseClick(view.cmdMenu(), Qt::LeftButton);
    }

    std::shared_ptr<clsRawData> model;
    ctrlRawDataGroup view;
    std::shared_ptr<test::RecordingWindows> windows = std::make_shared<test::RecordingWindows>();
    std::shared_ptr<GraphImageDialogs> dialogs = std::make_shared<GraphImageDialogs>();
    std::shared_ptr<test::DialogResponder> files = std::make_shared<test::DialogResponder>();
    std::shared_ptr<test::DesktopResponder> desktop = std::make_shared<test::DesktopResponder>();
};

} // namespace

TEST_F(RawDataGraphImage, TheClipboardTakesTheGraphsSideBySideOrStacked)
{
    const struct {
        qint32 orientation;
        QSize size;
        QPoint second;
    } cases[] = {{1, {800, 300}, {400, 0}}, {2, {400, 600}, {0, 300}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        Arrange(c.orientation);
        windows->statusTexts.clear();
        Save();
        const QImage copied = QGuiApplication::clipboard()->image();
        ASSERT_EQ(copied.size(), c.size);
        EXPECT_EQ(firstDifference(FirstBlockWithoutMenuStrip(), copied.copy(QRect(QPoint(0, 0), QSize(400, 300)))),
                  "");
        EXPECT_EQ(firstDifference(Block(1), copied.copy(QRect(c.second, QSize(400, 300)))), "");
        // The second graph's mark starts exactly where its block does.
        EXPECT_EQ(copied.pixel(c.second) & 0xffffff, 0xff0000u);
        EXPECT_NE(copied.pixel(c.second - QPoint(c.second.x() ? 1 : 0, c.second.y() ? 1 : 0)) & 0xffffff, 0xff0000u);
        EXPECT_EQ(windows->statusTexts, QStringList{QStringLiteral("Image copied to the Clipboard")});
    }
    // Only the size shown is offered; the clipboard asks for no file.
    EXPECT_EQ(dialogs->OfferedResolutions, (QList<qint32>{0, 0}));
    EXPECT_TRUE(files->Requests.isEmpty());
}

// The strip the first graph keeps free under the Menu button is the screen's
// only: the picture's first graph has its titles and labels where they stand
// without the button, and the graph on the screen keeps its strip.
TEST_F(RawDataGraphImage, ThePictureLeavesOutTheMenuButtonsStrip)
{
    Arrange(2);
    const ctrlQGraph& plot = *view.Graph(0)->RawData().QGraphMain();
    ASSERT_FALSE(plot.ReservedTopLeft().isEmpty()) << "the button lies over the first graph";
    view.Graph(0)->RawData().Refresh();
    const QImage onScreen = Block(0);
    const QImage withoutStrip = FirstBlockWithoutMenuStrip();
    ASSERT_NE(firstDifference(onScreen, withoutStrip), "") << "the strip shows in the graph";
    Save();
    const QImage first = QGuiApplication::clipboard()->image().copy(0, 0, 400, 300);
    EXPECT_EQ(firstDifference(withoutStrip, first), "");
    EXPECT_FALSE(plot.ReservedTopLeft().isEmpty());
    EXPECT_EQ(firstDifference(onScreen, Block(0)), "");
}

TEST_F(RawDataGraphImage, AFileIsSavedAndOpenedOrTheFailureSaid)
{
    Arrange(1);
    const QString path = dir.filePath(QStringLiteral("graphs.png"));
    files->ExpectSave(path);
    desktop->ExpectOpen(path);
    dialogs->Type = 4;
    dialogs->Open = true;
    Save();
    const QImage saved = QImageReader(path).read();
    ASSERT_EQ(saved.size(), QSize(800, 300));
    EXPECT_EQ(firstDifference(Block(1), saved.copy(400, 0, 400, 300)), "");
    EXPECT_EQ(windows->statusTexts, QStringList{QStringLiteral("Image File Saved: '") + path + QStringLiteral("'")});
    EXPECT_EQ(desktop->Opened, QStringList{path});
    EXPECT_EQ(App().Opts().SaveImageFileName(), QStringLiteral("graphs"));
    EXPECT_EQ(App().Opts().SaveImageFileQuality(), 80);

    // A save that fails says so with the path and shows no "saved" text.
    windows->statusTexts.clear();
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("could not be saved"), vbOK);
    const QString missing = dir.filePath(QStringLiteral("missing/graphs.png"));
    files->ExpectSave(missing);
    Save();
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_TRUE(boxes->ShownBoxes().first().prompt.contains(missing));
    EXPECT_TRUE(windows->statusTexts.filter(QStringLiteral("Saved")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(desktop->Opened, QStringList{path});

    // A cancelled save dialog ends it without output.
    files->ExpectSave(QString());
    Save();
    EXPECT_TRUE(windows->statusTexts.isEmpty());
}
