#include "platform/IPrintJob.h"

#include "foundation/modFiles.h"
#include "support/SaveLeftovers.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;

// A print to a PDF file first sweeps what prints cut off by a kill left in its
// folder for good: stale copies of PDF files. Names a user chose ("report.pdf.draft2"),
// copies of the old naming, a recent copy (another running print may be writing
// it) and other files' copies stay.
TEST(PdfPrintJob, APrintSweepsWhatKilledPrintsLeftInItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("print.pdf"));
    test::SaveLeftovers leftovers;
    ASSERT_TRUE(leftovers.Plant(dir.filePath(QStringLiteral("report.pdf"))));
    ASSERT_TRUE(leftovers.Plant(target));
    const struct {
        const char* name;
        bool stale;
        bool removed;
    } rows[] = {
        {"print.pdf", true, false},                                    // the earlier print, replaced
        {".earlier.PDF.sorvala-0123456789abcdef.part", true, true},    // another print's, same folder
        {".print.pdf.sorvala-00000000000000aa.part", false, false},     // recent: may be live
        {".book.xlsx.sorvala-0123456789abcdef.part", true, false},     // not a print's
    };
    for (const auto& r : rows) {
        const QString path = dir.filePath(QLatin1String(r.name));
        QFile planted(path);
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("left");
        planted.close();
        if (r.stale) {
            ASSERT_TRUE(test::AgeFile(path, kStaleWorkingFileSeconds + 60));
        }
    }
    std::unique_ptr<IPrintJob> job = StartPdfPrintJob(target, QStringLiteral("Sweep"), QSizeF(210.0, 297.0), 1);
    ASSERT_TRUE(job);
    job->Painter()->drawLine(0, 0, 100, 100);
    ASSERT_TRUE(job->End()) << job->ErrorText().toStdString();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(QFile::exists(dir.filePath(QLatin1String(r.name))), !r.removed);
    }
    leftovers.ExpectKeptAndSwept();
    QFile printed(target);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.read(5) == QByteArray("%PDF-"));
}
