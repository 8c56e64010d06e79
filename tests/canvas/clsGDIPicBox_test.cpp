/*
 * Tests a picture-box drawing session and a memory context, both working on QImage boxes held in
 * memory. A session is opened on an image and hands back a DrawingContext to paint through. The
 * painting is read back from the image after closing. Failures show message boxes, which a scoped
 * responder catches and answers. PlotImage is checked for where a picture file lands inside the
 * box. The memory context is checked for plain, stretched, scaled and highlighted copies, and for
 * clearing.
 */
#include "drawing/clsGDIPicBox.h"
#include "drawing/clsMemDC.h"

#include "drawing/DrawingContext.h"
#include "support/TestResponders.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

using namespace sorvala;

namespace {

// Opaque white image of the given size, the blank box most tests draw on and compare against.
QImage WhiteBox(int width, int height)
{
    QImage box(width, height, QImage::Format_RGB32);
    box.fill(Qt::white);
    return box;
}

// Writes a solid red picture of the given size into the temporary folder and returns its path; a
// later call with the same name replaces the file.
QString SolidImageFile(const QTemporaryDir& folder, const char* name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = folder.filePath(QString::fromLatin1(name));
    image.save(path);
    return path;
}

} // namespace

TEST(clsGDIPicBox, SessionLifeAndMessages)
{
    // Catches the message boxes the session shows, so failures can be answered and counted instead
    // of blocking the test.
    test::ScopedMessageBoxResponder boxes;
    clsGDIPicBox session;
    QImage box = WhiteBox(120, 80);
    // Black before opening, so the white read later proves that opening clears the box.
    box.fill(Qt::black);
    EXPECT_EQ(session.WidthPX(), 0);
    EXPECT_EQ(session.HeightPx(), 0);

    DrawingContext* dc = nullptr;
    int refreshed = 0;
    // Pixel units at scale 1; the callback counts refreshes, and opening must request at least
    // one.
    ASSERT_TRUE(session.GDIOpen(box, dc, 1, clsGDIPicBox::kUnitPixel, [&refreshed] { ++refreshed; }));
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(session.WidthPX(), 120);
    EXPECT_EQ(session.HeightPx(), 80);
    EXPECT_GE(refreshed, 1);
    // Millimetres through the image's DPI: 10 mm at 254 dpi is 100 pixels.
    EXPECT_FALSE(session.GDIClose());
    // 10000 dots per metre is the 254 dpi the millimetre check relies on.
    box.setDotsPerMeterX(10000);
    box.setDotsPerMeterY(10000);
    ASSERT_TRUE(session.GDIOpen(box, dc, 1, clsGDIPicBox::kUnitMillimetre));
    // The 10 by 5 mm rectangle covers pixel columns 0 to 99 and rows 0 to 49; the checks probe one
    // pixel either side of that corner and skip column 100 and row 50.
    dc->Painter().fillRect(QRectF(0, 0, 10, 5), Qt::black);
    EXPECT_FALSE(session.GDIClose());
    EXPECT_EQ(box.pixelColor(99, 49), QColor(Qt::black));
    EXPECT_EQ(box.pixelColor(101, 49), QColor(Qt::white)); // cleared to white when opened
    EXPECT_EQ(box.pixelColor(99, 51), QColor(Qt::white));
    // Closing resets the reported size to 0.
    EXPECT_EQ(session.WidthPX(), 0);

    // Closing a session that is already closed shows this box, and Expect queues the answer vbOK
    // for it. Close returns false here as it did after the good sessions, so only the box tells
    // the two cases apart.
    boxes->Expect(QStringLiteral("GDI+ Close Failed"), vbOK);
    EXPECT_FALSE(session.GDIClose());
    QImage none;
    boxes->Expect(QStringLiteral("GDI+ Open Failed"), vbOK);
    // An empty image makes the open fail, and no graphics are left open afterwards.
    EXPECT_FALSE(session.GDIOpen(none, dc, 1, clsGDIPicBox::kUnitPixel));
    EXPECT_FALSE(session.GraphicsOpen());
    // Exactly the two failure boxes were shown, the first in information style.
    ASSERT_EQ(boxes->ShownBoxes().size(), 2);
    EXPECT_EQ(boxes->ShownBoxes().at(0).style, vbInformation);
}

TEST(clsGDIPicBox, PlotImageFitsTheBox)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* name;
        QSize box, image;
        int left, right, top, bottom; // first and last red column and row
    };
    // Each case gives the box and picture sizes, and the first and last red column and row
    // expected after plotting.
    const Case cases[] = {
        // Of the box's shape: 4 pixels left, 5 right.
        {"same shape", {209, 109}, {418, 218}, 4, 203, 4, 104},
        // Tall: as high as the box less 9, at x = 4, not centred.
        {"tall", {200, 100}, {10, 100}, 4, 13, 4, 95},
        // Wide: as wide as the box less 9, centred vertically.
        {"wide", {109, 200}, {100, 10}, 4, 103, 95, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = SolidImageFile(folder, "plot.png", c.image);
        QImage box = WhiteBox(c.box.width(), c.box.height());
        clsGDIPicBox session;
        DrawingContext* dc = nullptr;
        ASSERT_TRUE(session.GDIOpen(box, dc, 1, clsGDIPicBox::kUnitPixel));
        qint32 w = 0, h = 0;
        // w and h receive the picture's own size, not the size it is drawn at.
        session.PlotImage(file, w, h);
        session.GDIClose();
        EXPECT_EQ(w, c.image.width());
        EXPECT_EQ(h, c.image.height());
        const int midY = (c.top + c.bottom) / 2;
        const int midX = (c.left + c.right) / 2;
        // Probes stand one pixel outside and one inside each expected edge, never on it, so a
        // partly covered edge pixel does not decide the result; green below 40 allows for
        // smoothing, while red must stay full.
        EXPECT_EQ(box.pixelColor(c.left - 1, midY), QColor(Qt::white));
        EXPECT_EQ(box.pixelColor(c.left + 1, midY).red(), 255);
        EXPECT_LT(box.pixelColor(c.left + 1, midY).green(), 40);
        EXPECT_LT(box.pixelColor(c.right - 1, midY).green(), 40);
        EXPECT_EQ(box.pixelColor(c.right + 1, midY), QColor(Qt::white));
        EXPECT_EQ(box.pixelColor(midX, c.top - 1), QColor(Qt::white));
        EXPECT_LT(box.pixelColor(midX, c.top + 1).green(), 40);
        EXPECT_EQ(box.pixelColor(midX, c.bottom + 1), QColor(Qt::white));
    }

    // A missing file leaves the sizes as they were.
    QImage box = WhiteBox(50, 50);
    clsGDIPicBox session;
    DrawingContext* dc = nullptr;
    ASSERT_TRUE(session.GDIOpen(box, dc, 1, clsGDIPicBox::kUnitPixel));
    // Sentinels 7 and 9 show whether PlotImage writes the sizes at all.
    qint32 w = 7, h = 9;
    session.PlotImage(folder.filePath(QStringLiteral("missing.png")), w, h);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 9);
}

TEST(clsMemDC, CopiesPlainStretchedAndHighlighted)
{
    // Red 5 by 5 at the top left and green 5 by 5 at the bottom right, so the corners reveal the
    // copy's orientation and extent.
    QImage source = WhiteBox(20, 10);
    {
        QPainter painter(&source);
        painter.fillRect(0, 0, 5, 5, Qt::red);
        painter.fillRect(15, 5, 5, 5, Qt::green);
    }
    clsMemDC mem;
    EXPECT_FALSE(mem.MemDC_Created());
    mem.CreateMemoryDCFromPicBox(source);
    ASSERT_TRUE(mem.MemDC_Created());
    EXPECT_EQ(mem.WidthPX(), 20);
    EXPECT_EQ(mem.HeightPx(), 10);
    EXPECT_EQ(mem.hDC()->pixelColor(19, 9), QColor(Qt::green));

    struct Case {
        const char* name;
        int kind; // 0 plain, 1 stretched square, 2 scaled
        QSize covered;
    };
    // covered is the area each copy should fill at (3, 2): the whole 20 by 10; the longer side
    // fitted to 8, giving 8 by 4; or each side times 1.5, giving 30 by 15.
    for (const Case& c : {Case{"plain", 0, {20, 10}}, Case{"into a square of 8", 1, {8, 4}},
                          Case{"scaled by 1.5", 2, {30, 15}}}) {
        SCOPED_TRACE(c.name);
        QImage dest(40, 40, QImage::Format_RGB32);
        dest.fill(Qt::blue);
        if (c.kind == 0)
            mem.CopyWholeBlockToHDC(dest, 3, 2, false);
        else if (c.kind == 1)
            mem.CopyWholeBlockToHDCStretched(dest, 3, 2, 8, true);
        else
            mem.CopyWholeBlockToHDCStretchedEx(dest, 3, 2, 1.5f);
        // Last covered column and row, for example 3 + 20 - 1 = 22 and 2 + 10 - 1 = 11 for the
        // plain copy.
        const int right = 3 + c.covered.width() - 1;
        const int bottom = 2 + c.covered.height() - 1;
        EXPECT_EQ(dest.pixelColor(3, 2), QColor(Qt::red));
        EXPECT_NE(dest.pixelColor(right, bottom), QColor(Qt::blue));
        EXPECT_EQ(dest.pixelColor(right + 1, bottom), QColor(Qt::blue));
        EXPECT_EQ(dest.pixelColor(right, bottom + 1), QColor(Qt::blue));
    }
    // Without keeping the aspect nothing is copied.
    QImage untouched = WhiteBox(30, 30);
    mem.CopyWholeBlockToHDCStretched(untouched, 0, 0, 8, false);
    EXPECT_EQ(untouched, WhiteBox(30, 30));

    // Highlighted: dark blue under an exclusive-or copy of height - 1 rows, outlined in blue.
    QImage white = WhiteBox(20, 10);
    // Rebuilding the context on an all-white picture and copying it in makes the memory content
    // white, so the highlight colours can be read exactly.
    mem.CreateMemoryDC(&white, 20, 10);
    mem.CopyHDCBlock(white, 0, 0, 20, 10, 0, 0);
    QImage dest = WhiteBox(40, 40);
    mem.CopyBlockToHDC(dest, 0, 0, 20, 10, 5, 5, true);
    EXPECT_EQ(dest.pixelColor(10, 8), QColor(255, 255, 191)); // white xor RGB(0, 0, 64)
    // The outline starts at the destination corner (5, 5).
    EXPECT_EQ(dest.pixelColor(5, 5), QColor(0, 0, 255));
    EXPECT_EQ(dest.pixelColor(24, 13), QColor(0, 0, 255)); // last of the 9 rows
    EXPECT_EQ(dest.pixelColor(10, 14), QColor(Qt::white)); // the 10th row is untouched
    // Column 25 lies past the 20 columns 5 to 24.
    EXPECT_EQ(dest.pixelColor(25, 8), QColor(Qt::white));

    // Clearing paints the context's size white and no more.
    QImage black(40, 40, QImage::Format_RGB32);
    black.fill(Qt::black);
    // ClearDC paints only the context's 20 by 10, starting at the origin.
    mem.ClearDC(black);
    EXPECT_EQ(black.pixelColor(19, 9), QColor(Qt::white));
    EXPECT_EQ(black.pixelColor(20, 9), QColor(Qt::black));
    EXPECT_EQ(black.pixelColor(19, 10), QColor(Qt::black));
}
