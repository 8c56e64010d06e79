/*
 * Tests clsGDIOpenSave::SaveImageFile, the one save call used here, mostly through a small helper
 * that saves the whole picture. The saved file is then read back with QImageReader and its size,
 * detected format, resolution or pixels are compared. The pixel helpers compare RGB only and count
 * distinct colours, so alpha does not change the results. The tests also cover quality clamping
 * written back to the caller, clipping of the area, refusals with their reasons, encoder lookup by
 * MIME type, saves cut short inside a child, and removal of stale temporary copies.
 */
#include "output/clsGDIOpenSave.h"

#include "foundation/MlStringModule.h"
#include "foundation/modFiles.h"
#include "support/ChildProcess.h"
#include "support/MountHelpers.h"
#include "support/SaveLeftovers.h"
#include "support/ScopedTextTables.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace sorvala;

namespace {

// 96 dots per inch, as the canvas's pictures carry it.
constexpr int kDotsPerMetre96 = 3780;

// A 200 x 100 picture whose every pixel is known: opaque, as the page images are.
QImage knownPicture(int width = 200, int height = 100)
{
    // Each channel follows the position, so neighbouring pixels differ and any shifted or dropped
    // pixel shows. At (1, 1) the colour is (8, 16, 1). qRgb sets alpha to 255.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 13 + x * 3) % 256, (x * y) % 256));
    image.setDotsPerMeterX(kDotsPerMetre96);
    image.setDotsPerMeterY(kDotsPerMetre96);
    return image;
}

// Six colours in bands and blocks.
QImage sixColourPicture()
{
    // The colour index (x / 17 + y / 9) % 6 steps every 17 columns and every 9 rows, so all six
    // colours appear. (0, 0) is white, and (17, 0) and (0, 9) are both black.
    const QRgb colours[] = {qRgb(255, 255, 255), qRgb(0, 0, 0),    qRgb(255, 0, 0),
                            qRgb(0, 128, 0),     qRgb(0, 0, 255), qRgb(200, 150, 50)};
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixel(x, y, colours[(x / 17 + y / 9) % 6]);
    return image;
}

QImage readBack(const QString& path)
{
    QImageReader reader(path);
    return reader.read();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first pixel whose colour differs, as text; "" when every pixel agrees.
std::string firstDifference(const QImage& expected, const QImage& actual)
{
    // Sizes are compared first, so pixel() is never asked for a point outside actual.
    if (expected.size() != actual.size())
        return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height());
    // The alpha byte is masked off, so only RGB decides a difference.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if ((expected.pixel(x, y) & 0xffffff) != (actual.pixel(x, y) & 0xffffff))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return {};
}

qsizetype colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xffffff);
    return colours.size();
}

bool saveImage(const QImage& image, qint32 type, const QString& path, qint32 quality = 75, QString* reasonOut = nullptr)
{
    QString reason;
    clsGDIOpenSave writer;
    // The area is always the whole picture. Quality is passed as the helper's own copy, and reason
    // receives the refusal text.
    const bool saved = writer.SaveImageFile(image, type, image.width(), image.height(), path, quality, reason);
    if (reasonOut)
        *reasonOut = reason;
    return saved;
}

} // namespace

TEST(clsGDIOpenSave, LosslessTypesReadBackPixelForPixelWithTheirResolution)
{
    QTemporaryDir dir;
    const QImage picture = knownPicture();
    const struct {
        qint32 type;
        const char* name;
        const char* format;
    } cases[] = {
        {clsGDIOpenSave::kTypePng, "page.png", "png"},
        {clsGDIOpenSave::kTypeBmp, "page.bmp", "bmp"},
        {clsGDIOpenSave::kTypeTiff, "page.tif", "tiff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QString reason;
        ASSERT_TRUE(saveImage(picture, c.type, path, 75, &reason)) << reason.toStdString();
        QImageReader reader(path);
        // reader.format() is read from the file's content, so this checks that the writer produced
        // the format asked for, not just a matching extension.
        EXPECT_EQ(reader.format(), QByteArray(c.format));
        const QImage back = reader.read();
        EXPECT_EQ(firstDifference(picture, back), "");
        EXPECT_EQ(qRound(back.dotsPerMeterX() * 0.0254), 96);
        EXPECT_EQ(qRound(back.dotsPerMeterY() * 0.0254), 96);
    }
}

TEST(clsGDIOpenSave, JpegKeepsAnEvenGreyItsResolutionAndFollowsTheQuality)
{
    QTemporaryDir dir;
    QImage grey(200, 100, QImage::Format_ARGB32_Premultiplied);
    grey.fill(qRgb(128, 128, 128));
    grey.setDotsPerMeterX(kDotsPerMetre96);
    grey.setDotsPerMeterY(kDotsPerMetre96);
    const QString greyPath = dir.filePath(QStringLiteral("grey.jpg"));
    ASSERT_TRUE(saveImage(grey, clsGDIOpenSave::kTypeJpeg, greyPath));
    QImageReader reader(greyPath);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage back = reader.read();
    ASSERT_EQ(back.size(), grey.size());
    EXPECT_EQ(qRound(back.dotsPerMeterX() * 0.0254), 96);
    // worst keeps the largest deviation of any channel from 128 over all pixels. The flat grey may
    // shift by at most 2.
    int worst = 0;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) {
            const QRgb p = back.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - 128), std::abs(qGreen(p) - 128), std::abs(qBlue(p) - 128)});
        }
    EXPECT_LE(worst, 2);

    const QString fine = dir.filePath(QStringLiteral("q95.jpg"));
    const QString coarse = dir.filePath(QStringLiteral("q20.jpg"));
    ASSERT_TRUE(saveImage(knownPicture(), clsGDIOpenSave::kTypeJpeg, fine, 95));
    ASSERT_TRUE(saveImage(knownPicture(), clsGDIOpenSave::kTypeJpeg, coarse, 20));
    // At quality 95 the same detailed picture must write a larger file than at quality 20.
    EXPECT_GT(QFileInfo(fine).size(), QFileInfo(coarse).size());
}

TEST(clsGDIOpenSave, GifKeepsFewColoursExactlyAndReducesRicherPictures)
{
    QTemporaryDir dir;
    const QString fewPath = dir.filePath(QStringLiteral("six.gif"));
    const QImage six = sixColourPicture();
    ASSERT_TRUE(saveImage(six, clsGDIOpenSave::kTypeGif, fewPath));
    QImageReader reader(fewPath);
    EXPECT_EQ(reader.format(), QByteArray("gif"));
    const QImage sixBack = reader.read();
    EXPECT_EQ(firstDifference(six, sixBack), "");
    // Six colours fit in a palette, so this GIF must come back without loss.
    EXPECT_EQ(colourCount(sixBack), 6);

    // A gradient of far more than 256 colours comes back with at most 256, near
    // the original.
    QImage gradient(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            gradient.setPixel(x, y, qRgb(x * 255 / 199, y * 255 / 99, (x + y) * 255 / 298));
    ASSERT_GT(colourCount(gradient), 256);
    const QString richPath = dir.filePath(QStringLiteral("gradient.gif"));
    ASSERT_TRUE(saveImage(gradient, clsGDIOpenSave::kTypeGif, richPath));
    const QImage richBack = readBack(richPath);
    ASSERT_EQ(richBack.size(), gradient.size());
    EXPECT_LE(colourCount(richBack), 256);
    EXPECT_GT(colourCount(richBack), 16);
    double error = 0.0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const QRgb a = gradient.pixel(x, y);
            const QRgb b = richBack.pixel(x, y);
            error += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // The mean absolute error per channel, over 200 × 100 pixels and three channels, must stay
    // under 12 of 255.
    EXPECT_LT(error / (200.0 * 100.0 * 3.0), 12.0);
}

TEST(clsGDIOpenSave, QualityIsClampedInTheCallersVariableAndTheAreaClipped)
{
    QTemporaryDir dir;
    const QImage picture = knownPicture();
    const struct {
        qint32 given;
        qint32 kept;
    } qualities[] = {{0, 1}, {-5, 1}, {1, 1}, {75, 75}, {100, 100}, {150, 100}};
    for (const auto& q : qualities) {
        SCOPED_TRACE(q.given);
        qint32 quality = q.given;
        QString reason;
        clsGDIOpenSave writer;
        EXPECT_TRUE(writer.SaveImageFile(picture, clsGDIOpenSave::kTypeJpeg, 200, 100,
                                         dir.filePath(QStringLiteral("q.jpg")), quality, reason));
        EXPECT_EQ(quality, q.kept);
    }

    // Width 150 writes the first 150 columns; an area beyond the picture is cut
    // at its edge.
    const struct {
        int width, height;
        QSize written;
    } areas[] = {{150, 100, {150, 100}}, {200, 40, {200, 40}}, {500, 300, {200, 100}}};
    for (const auto& a : areas) {
        SCOPED_TRACE(a.width);
        const QString path = dir.filePath(QStringLiteral("area.png"));
        qint32 quality = 75;
        QString reason;
        clsGDIOpenSave writer;
        ASSERT_TRUE(writer.SaveImageFile(picture, clsGDIOpenSave::kTypePng, a.width, a.height, path, quality, reason));
        const QImage back = readBack(path);
        EXPECT_EQ(back.size(), a.written);
        EXPECT_EQ(firstDifference(picture.copy(QRect(QPoint(0, 0), a.written)), back), "");
    }
}

TEST(clsGDIOpenSave, RefusedSavesSayWhyAndLeaveNoFile)
{
    // Language 9 with the scoped text tables gives the reason texts matched below.
    test::ScopedTextTables texts;
    gCurrentLanguageId = 9;
    QTemporaryDir dir;
    const QImage picture = knownPicture();
    const struct {
        const char* what;
        QImage image;
        qint32 type;
        int width;
        QString path;
        const char* reason;
    } cases[] = {
        {"type 7", picture, 7, 200, dir.filePath(QStringLiteral("seven.png")), "no image writer"},
        {"type -1", picture, -1, 200, dir.filePath(QStringLiteral("none.png")), "no image writer"},
        {"the clipboard's type", picture, clsGDIOpenSave::kTypeClipboard, 200, dir.filePath(QStringLiteral("c.png")),
         "no image writer"},
        {"width 0", picture, clsGDIOpenSave::kTypePng, 0, dir.filePath(QStringLiteral("empty.png")), "empty"},
        {"no picture", QImage(), clsGDIOpenSave::kTypePng, 200, dir.filePath(QStringLiteral("null.png")), "empty"},
        {"missing folder", picture, clsGDIOpenSave::kTypePng, 200,
         dir.filePath(QStringLiteral("missing/page.png")), ""},
        {"missing folder, GIF", picture, clsGDIOpenSave::kTypeGif, 200,
         dir.filePath(QStringLiteral("missing/page.gif")), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qint32 quality = 75;
        QString reason;
        clsGDIOpenSave writer;
        EXPECT_FALSE(writer.SaveImageFile(c.image, c.type, c.width, 100, c.path, quality, reason));
        EXPECT_FALSE(reason.isEmpty());
        // The two missing-folder cases expect "", which any text contains, so for them only the
        // non-empty check above constrains the reason.
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.reason), Qt::CaseInsensitive)) << reason.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.path));
    }
    // After all refusals the temporary folder holds no files, hidden ones included, so no partial
    // or temporary copy was left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(clsGDIOpenSave, EncodersAreFoundByTheirMimeTypeIgnoringCase)
{
    const QStringList types = clsGDIOpenSave::EncoderMimeTypes();
    // Positions are 1-based, the index in EncoderMimeTypes plus one, so -1 and not 0 means not
    // found.
    const qint32 png = static_cast<qint32>(types.indexOf(QStringLiteral("image/png"))) + 1;
    ASSERT_GT(png, 0);
    const struct {
        const char* mime;
        qint32 position;
    } cases[] = {
        {"image/PNG", png},
        {"image/png", png},
        {"IMAGE/Png", png},
        {"image/gif", static_cast<qint32>(types.size())},
        {"image/xyz", -1},
        {"image/pn", -1},
        {"", -1},
    };
    // Case is ignored, but the whole type must match: the prefix image/pn and the empty string
    // give -1. image/gif is expected as the last entry of the list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mime);
        EXPECT_EQ(clsGDIOpenSave::GetEncoderClsid(QString::fromLatin1(c.mime)), c.position);
    }
    // Every file type finds a writer of its own.
    for (qint32 type = clsGDIOpenSave::kTypeJpeg; type <= clsGDIOpenSave::kTypePng; ++type)
        EXPECT_GT(clsGDIOpenSave::GetEncoderClsid(QStringLiteral("image/") + clsGDIOpenSave::EncoderName(type)), 0)
            << type;
}

// A save cut off part-way (a file-size limit, a full disk) returns false with
// the cause and leaves the earlier file of that name byte for byte, with no
// temporary copy beside it.
TEST(clsGDIOpenSave, CutOffSavesKeepTheEarlierFile)
{
    test::ScopedTextTables texts;
    gCurrentLanguageId = 9;
    InitLanguageStrings();
    QTemporaryDir dir;
    // Noise does not compress: every type writes well beyond the limit.
    QImage noise(200, 100, QImage::Format_ARGB32_Premultiplied);
    // A linear congruential sequence fills the pixels. seed >> 8 keeps 24 bits for RGB, and alpha
    // is set opaque.
    quint32 seed = 12345;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, 0xff000000u | (seed >> 8));
        }
    // 8192 bytes is below the 20000-byte earlier file and, per the comment above, below what every
    // type writes for this noise at quality 95. Each save therefore hits the limit part-way.
    constexpr rlim_t kLimit = 8192;
    bool fullDiskAvailable = true;
    for (const bool fullDisk : {false, true}) {
        for (qint32 type = clsGDIOpenSave::kTypeJpeg; type <= clsGDIOpenSave::kTypePng; ++type) {
            SCOPED_TRACE((fullDisk ? "full disk, type " : "size limit, type ") + std::to_string(type));
            const QString folder = dir.filePath(QStringLiteral("t%1%2").arg(int(fullDisk)).arg(type));
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString path = folder + QStringLiteral("/page.") + clsGDIOpenSave::FileExtension(type);
            // The earlier file is written in this process before any limit is set, and it must
            // come back byte for byte.
            QByteArray earlier(20000, 'x');
            {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
            }
            // The limit or the mount is set inside the lambda given to RunInChild. Its result
            // returns as bytes, together with the exit status and signal.
            const test::ChildOutcome outcome = test::RunInChild([&] {
                if (fullDisk) {
                    if (!test::MountFullDiskOver(folder, path, earlier))
                        return QByteArray("unavailable");
                } else {
                    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead
                    // of the signal ending the child, so the save can report the cause. Only the
                    // soft limit is lowered.
                    std::signal(SIGXFSZ, SIG_IGN);
                    rlimit limit{};
                    getrlimit(RLIMIT_FSIZE, &limit);
                    limit.rlim_cur = kLimit;
                    setrlimit(RLIMIT_FSIZE, &limit);
                }
                QString reason;
                const bool saved = saveImage(noise, type, path, 95, &reason);
                QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
                // A file named filler is left out of the listing. After either setup only the
                // target's own name should remain.
                names.removeAll(QStringLiteral("filler"));
                const bool kept = fileBytes(path) == earlier;
                // Four lines: saved or refused, kept or changed, the file names left in the
                // folder, and the reason.
                return QStringList{saved ? QStringLiteral("saved") : QStringLiteral("refused"),
                                   kept ? QStringLiteral("kept") : QStringLiteral("changed"), names.join(u','),
                                   reason}
                    .join(u'\n')
                    .toUtf8();
            });
            ASSERT_TRUE(outcome.exited && outcome.exitCode == 0) << outcome.signal;
            // When a small file system cannot be mounted, the full-disk pass stops. The size-limit
            // results already checked stand, and the test ends as skipped.
            if (outcome.output == "unavailable") {
                fullDiskAvailable = false;
                continue;
            }
            const QStringList report = QString::fromUtf8(outcome.output).split(u'\n');
            ASSERT_EQ(report.size(), 4);
            EXPECT_EQ(report[0], QStringLiteral("refused"));
            EXPECT_EQ(report[1], QStringLiteral("kept"));
            EXPECT_EQ(report[2], QFileInfo(path).fileName());
            EXPECT_EQ(report[3], fullDisk ? QStringLiteral("The disk is full.")
                                          : QStringLiteral("The file would exceed the file-size limit."));
        }
        if (!fullDiskAvailable)
            break;
    }
    if (!fullDiskAvailable)
        GTEST_SKIP() << "size limits checked; this machine does not let a test mount a small file system of its own";
}

// A save of an image takes away the copies that earlier saves of it, killed
// at their rename, left beside it; a recent copy and every name the user chose
// stay as they were.
TEST(clsGDIOpenSave, ASaveSweepsStaleCopiesOfItsImage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.png"));
    test::SaveLeftovers leftovers;
    // Plant puts stale copies beside the path. ExpectKeptAndSwept later checks which ones went and
    // which stayed.
    ASSERT_TRUE(leftovers.Plant(path));
    // A copy named like a running save's copy is made just now, so it counts as recent and must
    // survive the sweep.
    const QString recent = dir.filePath(QStringLiteral(".page.png.sorvala-00000000000000aa.part"));
    {
        QFile file(recent);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a running save's copy");
    }
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(saveImage(image, clsGDIOpenSave::kTypePng, path));
    leftovers.ExpectKeptAndSwept();
    EXPECT_TRUE(QFileInfo::exists(recent));
}
