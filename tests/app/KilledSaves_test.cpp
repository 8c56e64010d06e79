#include "app/clsApplication.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"
#include "output/OfficeWorkbook.h"
#include "output/OfficeWorksheet.h"
#include "output/modExportFiles.h"
#include "output/clsGDIOpenSave.h"
#include "platform/IPrintJob.h"
#include "settings/clsApplicationOptions.h"
#include "support/ChildProcess.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"
#include "tools/modKXEditFileInfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace sorvala;

// Every writer of the program killed at each step of a save (the copy's writes,
// its sync, its link to its name, its rename, just after the rename) and at
// random moments, in a child process: afterwards the file is always one whole
// save, the old or the new one byte for byte, and nothing lies beside it but,
// at most, the copy killed between its link and its rename (which the next
// sweep takes).

namespace {


// The child's side: the step to die at (none for the random kills), and the
// file where each copy's whole bytes are reported at its sync, so that the
// parent knows every new save that could have taken the name.
struct KillPlan {
    bool atStep = false;
    SaveStep step = SaveStep::Written;
    int reportFd = -1;
};
KillPlan& plan()
{
    static KillPlan p;
    return p;
}

void reportCopy(int copyFd)
{
    const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(copyFd);
    const int fd = ::open(self.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    QByteArray bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(fd);
    const QByteArray frame = QByteArray::number(bytes.size()) + '\n' + bytes;
    qsizetype done = 0;
    while (done < frame.size()) {
        const ssize_t n = ::write(plan().reportFd, frame.constData() + done, size_t(frame.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

void stepHook(SaveStep step, int copyFd)
{
    if (step == SaveStep::Sync && copyFd >= 0)
        reportCopy(copyFd);
    if (plan().atStep && step == plan().step)
        ::raise(SIGKILL);
}

// The whole frames of a report; a frame cut off by the kill is left out.
QList<QByteArray> reportedCopies(const QString& path)
{
    const QByteArray all = test::ReadFileBytes(path);
    QList<QByteArray> frames;
    qsizetype at = 0;
    while (at < all.size()) {
        const qsizetype end = all.indexOf('\n', at);
        if (end < 0)
            break;
        bool ok = false;
        const qsizetype size = all.mid(at, end - at).toLongLong(&ok);
        if (!ok || end + 1 + size > all.size())
            break;
        frames << all.mid(end + 1, size);
        at = end + 1 + size;
    }
    return frames;
}

// One writer: its file, and a save of new contents into it. An exporter's
// path is its folder, where each save takes a new free name.
struct Writer {
    const char* name;
    QString path;
    std::function<bool()> save;
    bool exports = false;
};

// The names an export of the table's exporter takes.
const QRegularExpression& exportName()
{
    static const QRegularExpression name(
        QStringLiteral("^Killed \\d{4}-\\d{2}-\\d{2} \\d{2}\\.\\d{2}\\.\\d{2}( \\(\\d+\\))?\\.xlsx$"));
    return name;
}

QString copyNamePattern(const QString& targetName)
{
    return QStringLiteral("^\\.") + QRegularExpression::escape(targetName) + QStringLiteral("\\.sorvala-[0-9a-f]{16}\\.part$");
}

// What the folder holds besides the file and what was there before the save.
QStringList leftoversIn(const QString& folder, const QStringList& before)
{
    QStringList left;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!before.contains(name))
            left << name;
    return left;
}

const char* stepName(SaveStep step)
{
    switch (step) {
    case SaveStep::Written: return "the copy's writes";
    case SaveStep::Sync: return "the copy's sync";
    case SaveStep::Link: return "the copy's link";
    case SaveStep::Rename: return "the rename";
    case SaveStep::Renamed: return "just after the rename";
    }
    return "?";
}

// Kills one save of the writer, at the step or after delayNs, and checks what it left.
void killAndCheck(const Writer& w, const QString& reportPath, bool atStep, SaveStep step, qint64 delayNs)
{
    const QString folder = w.exports ? w.path : QFileInfo(w.path).absolutePath();
    const QString targetName = QFileInfo(w.path).fileName();
    const QByteArray old = w.exports ? QByteArray() : test::ReadFileBytes(w.path);
    ASSERT_TRUE(w.exports || !old.isEmpty());
    QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QFile::remove(reportPath);
    const test::ChildOutcome outcome = test::RunInChild([&] {
        plan().reportFd = ::open(QFile::encodeName(reportPath).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        plan().atStep = atStep;
        plan().step = step;
        SetSaveStepHook(stepHook);
        if (!atStep) {
            // The kill comes from the kernel at its moment, whatever the save is doing.
            sigevent event{};
            event.sigev_notify = SIGEV_SIGNAL;
            event.sigev_signo = SIGKILL;
            timer_t timer{};
            itimerspec when{};
            when.it_value.tv_sec = time_t(delayNs / 1000000000);
            when.it_value.tv_nsec = long(delayNs % 1000000000);
            if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0 || timer_settime(timer, 0, &when, nullptr) != 0)
                return QByteArray("no timer");
            // Saves one after another until the kill comes.
            for (int i = 0; i < 1000; ++i)
                w.save();
            return QByteArray("not killed");
        }
        w.save();
        return QByteArray("not killed at its step");
    });
    EXPECT_EQ(outcome.signal, SIGKILL) << outcome.output.toStdString();
    const QList<QByteArray> saves = reportedCopies(reportPath);
    const QByteArray now = w.exports ? QByteArray() : test::ReadFileBytes(w.path);
    if (w.exports) {
        // No file before it; each new export whole, and only after its rename.
    } else if (atStep) {
        ASSERT_FALSE(saves.isEmpty() && step == SaveStep::Renamed) << "no save reached its sync";
        // Before the rename the old file; after it the new one.
        if (step == SaveStep::Renamed)
            EXPECT_TRUE(now == saves.last()) << "the file is not the new save";
        else
            EXPECT_TRUE(now == old) << "the file is not the old save";
    } else {
        EXPECT_TRUE(now == old || saves.contains(now)) << "the file is neither the old nor a new save, "
                                                       << now.size() << " bytes";
    }
    // At most the copy killed between its link and its rename (a workbook's
    // working files included: nothing of them has a name).
    const QRegularExpression copy(w.exports ? QStringLiteral("^\\.Killed .+\\.xlsx\\.sorvala-[0-9a-f]{16}\\.part$")
                                            : copyNamePattern(targetName));
    QStringList left = leftoversIn(folder, before);
    qint32 copies = 0, exports = 0;
    for (const QString& name : left) {
        SCOPED_TRACE(name.toStdString());
        if (w.exports && exportName().match(name).hasMatch()) {
            ++exports;
            EXPECT_TRUE(!atStep || step == SaveStep::Renamed) << "an export took its name before " << stepName(step);
            EXPECT_TRUE(saves.contains(test::ReadFileBytes(folder + u'/' + name))) << "an export is not whole";
        } else if (copy.match(name).hasMatch()) {
            ++copies;
            EXPECT_TRUE(!atStep || step == SaveStep::Rename) << "a copy was left by a kill at " << stepName(step);
            // Only a copy already whole and synced takes a name.
            EXPECT_TRUE(saves.contains(test::ReadFileBytes(folder + u'/' + name))) << "a copy was named before it was whole";
            EXPECT_TRUE(!QFileInfo(folder + u'/' + name).isDir());
        } else {
            ADD_FAILURE() << "left behind";
        }
    }
    EXPECT_LE(copies, 1);
    if (atStep && step == SaveStep::Rename) {
        EXPECT_EQ(copies, 1) << "the copy killed at its rename has its name";
    }
    if (w.exports && atStep && step == SaveStep::Renamed) {
        EXPECT_EQ(exports, 1) << "the export killed after its rename has its name";
    }
    // What was left goes with the next sweep once it is stale (the exports
    // made whole are the user's).
    if (w.exports) {
        for (const QString& name : left)
            if (exportName().match(name).hasMatch())
                before << name;
        left.removeIf([](const QString& name) { return exportName().match(name).hasMatch(); });
    }
    for (const QString& name : left)
        ASSERT_TRUE(test::AgeFile(folder + u'/' + name, kStaleWorkingFileSeconds + 60));
    RemoveStaleSaveCopiesIn(folder, QRegularExpression(QStringLiteral(".")), CopyOwners::ThisUser);
    RemoveStaleWorkingFiles(folder);
    EXPECT_EQ(leftoversIn(folder, before), QStringList());
}

QString samplePath(const QString& name)
{
    return test::TestDataDir() + QStringLiteral("/../resources/samples/") + name;
}

} // namespace

TEST(KilledSaves, EveryWriterLeavesOneWholeSaveAndNoCopy)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables restoreTexts;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString reportPath = dir.filePath(QStringLiteral("report.frames"));
    const auto folderFor = [&](const char* name) {
        const QString folder = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    };

    ReleaseApp();
    App().Opts().Options_Load();
    clsApplicationOptions options;
    ASSERT_TRUE(options.Options_Load());
    qint32 colour = 0x102030;
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString dataFile = folderFor("editor") + QStringLiteral("/aeration.tzb");
    ASSERT_TRUE(QFile::copy(samplePath(QStringLiteral("aeration.tzb")), dataFile));
    QFile::setPermissions(dataFile, QFile::ReadOwner | QFile::WriteOwner);
    qint32 change = 0;

    const QString sessionPath = folderFor("session") + QStringLiteral("/Run 1.sv4");
    const QString imagePath = folderFor("image") + QStringLiteral("/page.png");
    const QString pdfPath = folderFor("pdf") + QStringLiteral("/print.pdf");
    const QString bookPath = folderFor("workbook") + QStringLiteral("/book.xlsx");
    const Writer writers[] = {
        {"session", sessionPath, [&] { return App().Session_Save(sessionPath); }},
        {"settings", options.SettingsFileName(), [&] {
             options.SeriesColour(0, ++colour);
             return options.Options_Save();
         }},
        {"image", imagePath, [&] {
             image.setPixel(0, 0, qRgb(++colour & 0xff, 0, 0));
             QString reason;
             qint32 quality = 75;
             return clsGDIOpenSave().SaveImageFile(image, clsGDIOpenSave::kTypePng, image.width(), image.height(),
                                                   imagePath, quality, reason);
         }},
        {"PDF", pdfPath, [&] {
             std::unique_ptr<IPrintJob> job = StartPdfPrintJob(pdfPath, QStringLiteral("Kill"), QSizeF(210.0, 297.0), 1);
             if (!job)
                 return false;
             for (int i = 0; i < 40; ++i)
                 job->Painter()->drawText(100, 200 + i * 150, QStringLiteral("Line %1 of the page").arg(i));
             return job->End();
         }},
        {"workbook", bookPath, [&] {
             OfficeWorkbook book(1);
             OfficeWorksheet& sheet = *book.Sheets(1);
             for (qint32 row = 1; row <= 300; ++row) {
                 sheet.Cells(row, 1).SetText(QStringLiteral("Batch %1").arg(row));
                 sheet.Cells(row, 2).SetNumber(row * 1.25 + colour);
             }
             ++colour;
             QString error;
             return book.Save(bookPath, error);
         }},
        {"workbook export", ExportFolderPath(), [&] {
             // An export's shape: three sheets, one filled.
             OfficeWorkbook book(3);
             OfficeWorksheet& sheet = *book.Sheets(1);
             for (qint32 row = 1; row <= 300; ++row) {
                 sheet.Cells(row, 1).SetText(QStringLiteral("Batch %1").arg(row));
                 sheet.Cells(row, 2).SetNumber(row * 1.25 + colour);
             }
             ++colour;
             QString error, saved;
             return SaveExportFileBy([&](clsSaveFile& file, QString& why) { return book.Save(file, why); },
                                     QStringLiteral("Killed"), QStringLiteral("xlsx"), saved, error);
         }, true},
        {"data-file editor", dataFile, [&] {
             FileInfoChange edit;
             edit.Batch = true;
             edit.NewBatch = QStringLiteral("B-%1").arg(++change);
             QString error;
             return ChangeFileData(dataFile, edit, error);
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        // The first whole save, the old file of every kill.
        ASSERT_TRUE(w.save()) << "the first save failed";
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(w.save());
        const qint64 oneSaveNs = std::max<qint64>(clock.nsecsElapsed(), 1000000);
        for (const SaveStep step : {SaveStep::Written, SaveStep::Sync, SaveStep::Link, SaveStep::Rename, SaveStep::Renamed}) {
            SCOPED_TRACE(stepName(step));
            killAndCheck(w, reportPath, true, step, 0);
        }
        for (int round = 0; round < 16; ++round) {
            const qint64 delay = qint64(QRandomGenerator::global()->bounded(double(oneSaveNs) * 5.0)) + 1;
            SCOPED_TRACE(testing::Message() << "a kill after " << delay << " ns");
            killAndCheck(w, reportPath, false, SaveStep::Written, delay);
        }
    }
    QDir(ExportFolderPath()).removeRecursively();
    ReleaseApp();
}
