#include "DrawingSheet.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

// Runs the sheet program once, so the picture lands in the build tree's
// test-output folder for people (and CI artifacts) to look at.
TEST(DrawingSheet, ProgramWritesTheSheetPicture)
{
    // Drawn in a folder of this process (the same test may run in several
    // processes at once), then copied to the output folder.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("drawing-sheet.png"));
    QProcess program;
    program.start(QStringLiteral(SORVALA_DRAWING_SHEET), {path, QStringLiteral("5")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    QImage sheet;
    ASSERT_TRUE(sheet.load(path));
    EXPECT_EQ(sheet.width(), static_cast<int>(sorvala::test::kSheetWidthMm * 5));
    EXPECT_EQ(sheet.height(), static_cast<int>(sorvala::test::kSheetHeightMm * 5));
    // The palette's first swatch is red, its index 47 white with a black frame.
    EXPECT_EQ(sheet.pixelColor(static_cast<int>(14 * 5), static_cast<int>(16 * 5)), QColor(255, 0, 0));

    const QString shown = sorvala::test::TestOutputDir() + QStringLiteral("/drawing-sheet.png");
    QFile::remove(shown);
    QFile::copy(path, shown);
}
