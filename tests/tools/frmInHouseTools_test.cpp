#include "tools/frmDebugObjects.h"
#include "tools/frmExperiment.h"
#include "tools/frmKXEditFileInfo.h"
#include "tools/modKXEditFileInfo.h"

#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/modFiles.h"
#include "platform/LiveObjectCounter.h"
#include "settings/modGlobals.h"
#include "support/DataFileBuilder.h"
#include "support/SaveLeftovers.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using namespace sorvala;

namespace {

// The session's data files for the editor: written by the builder, read header
// only into the application's list.
class EditorSession {
public:
    EditorSession()
    {
        EXPECT_TRUE(dir.isValid());
        SetFileEditLogFolder(dir.filePath(QStringLiteral("log")));
    }
    ~EditorSession()
    {
        SetFileEditLogFolder(QString());
        ReleaseApp();
    }
    QString Add(const QString& name, const QString& batch, const QString& material, const QString& logRef)
    {
        test::DataFileBuilder builder(31);
        builder.header().Batch = batch;
        builder.header().Material = material;
        builder.header().LogRef = logRef;
        const QString path = dir.filePath(name + QStringLiteral(".tzb"));
        EXPECT_TRUE(builder.WriteTo(path));
        auto file = std::make_shared<clsDataFile>();
        QString message;
        EXPECT_TRUE(file->IO_ImportFile(builder.Build(), path, true, message)) << message.toStdString();
        file->DFNameFull(path);
        App().DataFileList()->AddDataFile_Ptr(file);
        return path;
    }
    test::ScopedSettingsFolder settings;
    QTemporaryDir dir;
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Ticking rows fills the current values (one line per value, letter case aside),
// the update button waits for a row and a field, and an update changes the ticked
// files, marks the others "-" and reports the counts.
TEST(frmKXEditFileInfo, TickUpdateAndReport)
{
    test::ScopedTextTables texts;
    EditorSession session;
    const QString a = session.Add(QStringLiteral("Alpha"), QStringLiteral("B-7"), QStringLiteral("Limestone"),
                                  QStringLiteral("L1"));
    const QString b = session.Add(QStringLiteral("Beta"), QStringLiteral("b-7"), QStringLiteral("Dolomite"),
                                  QStringLiteral("L2"));
    const QString c = session.Add(QStringLiteral("Gamma"), QStringLiteral("C-1"), QStringLiteral("Talc"),
                                  QStringLiteral("L3"));
    const QByteArray untouched = fileBytes(c);
    frmKXEditFileInfo form;
    form.SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0), Qt::UTC); });
    form.FillFileList();
    QTreeWidget* list = form.lvwFileList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->columnCount(), 6);
    EXPECT_EQ(list->headerItem()->text(5), QStringLiteral(" "));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Beta"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("b-7"));
    EXPECT_FALSE(form.cmdUpdateFiles()->isEnabled());
    EXPECT_FALSE(form.txtNewBatchCode()->isEnabled());

    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(form.txtCurrentBatchCode()->toPlainText(), QStringLiteral("B-7"));
    EXPECT_EQ(form.txtCurrentMaterial()->toPlainText(), QStringLiteral("Limestone\nDolomite"));
    EXPECT_FALSE(form.cmdUpdateFiles()->isEnabled()); // no field ticked yet
    form.chkBatch()->setChecked(true);
    form.chkMaterial()->setChecked(true);
    EXPECT_TRUE(form.cmdUpdateFiles()->isEnabled()); // an empty new value does not disable it
    EXPECT_TRUE(form.txtNewBatchCode()->isEnabled());
    EXPECT_FALSE(form.txtNewLogRef()->isEnabled());
    EXPECT_EQ(form.lblUpdateBatchCode()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_NE(form.lblUpdateLogRef()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    form.txtNewBatchCode()->setText(QStringLiteral("  NEW-1  "));
    form.txtNewMaterial()->setText(QStringLiteral("Chalk"));

    form.grab().save(test::TestOutputDir() + QStringLiteral("/kx-fileinfo-en.png"));
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Count Sucess: 2\nCount Failure: 0\n\nNOTE: You need to re-import"), 1);
        form.cmdUpdateFiles()->click();
        EXPECT_EQ(boxes->Pending(), 0);
    }
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Changed"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Changed"));
    EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("-"));
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked); // ticks stay
    EXPECT_EQ(fileBytes(a).mid(1762, 32), QByteArray("NEW-1").leftJustified(32, ' '));
    EXPECT_EQ(fileBytes(b).mid(92, 64), QByteArray("Chalk").leftJustified(64, ' '));
    EXPECT_EQ(fileBytes(c), untouched);
    // The session's objects keep what was imported.
    EXPECT_EQ(App().DataFileList()->DataFile(0)->Batch(), QStringLiteral("B-7"));
    const QByteArray log = fileBytes(RenameLogPath());
    EXPECT_EQ(log.count("\"Sucess\",\"ChangeFileData\""), 2);
}

// An update first sweeps what changes killed earlier left for good: stale copies
// of data files beside the ticked ones and of backups in the log folder, whoever
// owns them (a change of a colleague's file leaves a copy that is the
// colleague's). Names a user chose, copies of the old naming, recent copies
// (another running change may be writing them), links and copies of other kinds
// of file stay.
TEST(frmKXEditFileInfo, AnUpdateSweepsWhatKilledChangesLeft)
{
    test::ScopedTextTables texts;
    EditorSession session;
    const QString a = session.Add(QStringLiteral("Alpha"), QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("L"));
    const QString log = session.dir.filePath(QStringLiteral("log"));
    ASSERT_TRUE(QDir().mkpath(log));
    test::SaveLeftovers userFiles;
    ASSERT_TRUE(userFiles.Plant(a));
    ASSERT_TRUE(userFiles.Plant(log + QStringLiteral("/20261201_101010_Alpha.tzb")));
    // Another user's files where this process may give files away (as root).
    const uid_t other = ::geteuid() == 0 ? 4321 : ::geteuid();
    const struct {
        const char* name;
        bool inLog;
        bool stale;
        bool otherOwner;
        char link; // 's': a symbolic link, 'h': a second name of another file
        bool removed;
    } rows[] = {
        {".Alpha.tzb.sorvala-0a0a0a0a0a0a0a0a.part", false, true, false, 0, true}, // cut off at its rename
        {".Alpha.tzb.sorvala-1111111111111111.part", false, true, true, 0, true},  // a colleague's file's
        {".Other.tzb.sorvala-fedcba9876543210.part", false, true, false, 0, true}, // another data file's
        {".20261201_101010_Alpha.tzb.sorvala-0b0b0b0b0b0b0b0b.part", true, true, true, 0, true}, // a backup cut off
        {".Alpha.tzb.sorvala-2222222222222222.part", false, false, true, 0, false}, // recent: may be live
        {".Alpha.tzb.sorvala-3333333333333333.part", false, true, true, 's', false},  // a link, never followed
        {".Alpha.tzb.sorvala-4444444444444444.part", false, true, true, 'h', false}, // a hard link, never removed
        {"Alpha.tzb.XyZaBc", false, true, true, 0, false},                         // the old naming, a colleague's
        {".notes.txt.sorvala-0123456789abcdef.part", false, true, false, 0, false}, // not a data file's
        {"._RenameLog.txt.sorvala-0123456789abcdef.part", true, true, false, 0, false}, // not a backup's
    };
    const QString linkedTo = session.dir.filePath(QStringLiteral("linked.dat"));
    {
        QFile planted(linkedTo);
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("linked");
    }
    for (const auto& r : rows) {
        const QString path = (r.inLog ? log : session.dir.path()) + u'/' + QLatin1String(r.name);
        if (r.link == 's') {
            ASSERT_TRUE(QFile::link(linkedTo, path));
        } else if (r.link == 'h') {
            ASSERT_EQ(::link(QFile::encodeName(linkedTo).constData(), QFile::encodeName(path).constData()), 0);
        } else {
            QFile planted(path);
            ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
            planted.write("left");
        }
        if (r.otherOwner) {
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), other, other), 0);
        }
        if (r.stale) {
            ASSERT_TRUE(test::AgeFile(path, kStaleWorkingFileSeconds + 60));
        }
    }
    frmKXEditFileInfo form;
    form.FillFileList();
    form.lvwFileList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    form.chkLogRef()->setChecked(true);
    form.txtNewLogRef()->setText(QStringLiteral("LR-2"));
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Count Sucess: 1\nCount Failure: 0"), 1);
        form.UpdateTickedFiles();
        EXPECT_EQ(boxes->Pending(), 0);
    }
    EXPECT_EQ(fileBytes(a).mid(1794, 4), QByteArray("LR-2"));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = (r.inLog ? log : session.dir.path()) + u'/' + QLatin1String(r.name);
        EXPECT_EQ(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !r.removed);
    }
    EXPECT_EQ(fileBytes(linkedTo), QByteArray("linked"));
    userFiles.ExpectKeptAndSwept();
}

// A file that is no longer a data file fails alone: "FAILED" in red, its reason in
// the summary, and the next file is still changed.
TEST(frmKXEditFileInfo, AFailedFileDoesNotStopTheOthers)
{
    test::ScopedTextTables texts;
    EditorSession session;
    const QString a = session.Add(QStringLiteral("One"), QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("L"));
    const QString b = session.Add(QStringLiteral("Two"), QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("L"));
    {
        QFile replaced(a);
        ASSERT_TRUE(replaced.open(QIODevice::WriteOnly | QIODevice::Truncate));
        replaced.write(QByteArray(3000, 'z'));
    }
    gCurrentLanguageId = 1031; // the form's texts stay English
    frmKXEditFileInfo form;
    form.FillFileList();
    form.lvwFileList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    form.lvwFileList()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    form.chkLogRef()->setChecked(true);
    form.txtNewLogRef()->setText(QStringLiteral("LR-9"));
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("File Backup Errors: \n\n  - The file is not a data file that can be changed: "), 1);
        boxes->Expect(QStringLiteral("Count Sucess: 1\nCount Failure: 1"), 1);
        form.UpdateTickedFiles();
        EXPECT_EQ(boxes->Pending(), 0);
    }
    EXPECT_EQ(form.lvwFileList()->topLevelItem(0)->text(0), QStringLiteral("FAILED"));
    EXPECT_EQ(form.lvwFileList()->topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(form.lvwFileList()->topLevelItem(1)->text(0), QStringLiteral("Changed"));
    EXPECT_EQ(fileBytes(a), QByteArray(3000, 'z'));
    EXPECT_EQ(fileBytes(b).mid(1794, 4), QByteArray("LR-9"));
    EXPECT_TRUE(fileBytes(RenameLogPath()).contains("\"FAILED\",\"ChangeFileData: The file is not a data file"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit TZB: Batch / Material / Log Ref"));
    form.grab().save(test::TestOutputDir() + QStringLiteral("/kx-fileinfo-de.png"));
}

// A file grown past any data file is refused before its backup is made (nothing
// of it is copied); when the change log cannot be written the user is told which
// changes it does not show.
TEST(frmKXEditFileInfo, LargeFileRefusedBeforeBackupAndUnloggedChangesSaid)
{
    test::ScopedTextTables texts;
    EditorSession session;
    const QString huge = session.Add(QStringLiteral("Huge"), QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("L"));
    const QString fine = session.Add(QStringLiteral("Fine"), QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("L"));
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), 600LL * 1024 * 1024), 0);
    ASSERT_TRUE(QDir().mkpath(RenameLogPath())); // the log cannot be appended to
    frmKXEditFileInfo form;
    form.SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(11, 0, 0), Qt::UTC); });
    form.FillFileList();
    form.lvwFileList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    form.lvwFileList()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    form.chkBatch()->setChecked(true);
    form.txtNewBatchCode()->setText(QStringLiteral("B-2"));
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("File Backup Errors: \n\n  - The file is too large to be a data file, unable to "
                                     "change: ")
                          + huge,
                      1);
        boxes->Expect(QStringLiteral("These changes were made or tried but could not be written to the change log ")
                          + RenameLogPath() + QStringLiteral(" (") + qt_error_string(EISDIR)
                          + QStringLiteral("):\n\n  - Failed, not logged: ") + huge
                          + QStringLiteral("\n  - Changed, not logged: ") + fine,
                      1);
        boxes->Expect(QStringLiteral("Count Sucess: 1\nCount Failure: 1"), 1);
        form.UpdateTickedFiles();
        EXPECT_EQ(boxes->Pending(), 0);
    }
    EXPECT_EQ(form.lvwFileList()->topLevelItem(0)->text(0), QStringLiteral("FAILED"));
    EXPECT_EQ(form.lvwFileList()->topLevelItem(1)->text(0), QStringLiteral("Changed"));
    EXPECT_EQ(fileBytes(fine).mid(1762, 3), QByteArray("B-2"));
    // The only backup is the changed file's.
    const QStringList backups = QDir(FileEditLogFolder()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(backups, QStringList{QStringLiteral("20261214_110000_Fine.tzb")});
}

// Lines in table order as "reference  -  count  -  name"; a new object shows at
// the next tick, a negative counter with its sign.
TEST(frmDebugObjects, CountLinesFollowTheCounters)
{
    EXPECT_EQ(frmDebugObjects::CountLine(3, 5, QStringLiteral("ctrlRawData")), QStringLiteral("3  -  5  -  ctrlRawData"));
    frmDebugObjects form(nullptr, 5);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Debug Objects"));
    form.show();
    EXPECT_TRUE(form.timDebug()->isActive());
    QSignalSpy ticks(form.timDebug(), &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(60000));
    ASSERT_EQ(form.lstObjects()->count(), 22);
    EXPECT_TRUE(form.lstObjects()->item(0)->text().endsWith(QStringLiteral("  -  ctrlRawData")));
    EXPECT_TRUE(form.lstObjects()->item(21)->text().endsWith(QStringLiteral("  -  clsSeriesPointList")));
    const qint32 files = LiveObjectCounts::Count(QStringLiteral("clsDataFile"));
    {
        auto extra = std::make_shared<clsDataFile>();
        ASSERT_TRUE(ticks.wait(60000));
        EXPECT_EQ(form.lstObjects()->item(14)->text(),
                  frmDebugObjects::CountLine(0, files + 1, QStringLiteral("clsDataFile")));
    }
    qint32& slot = LiveObjectCounts::Slot("clsIndexList");
    const qint32 saved = slot;
    slot = -2;
    ASSERT_TRUE(ticks.wait(60000));
    EXPECT_EQ(form.lstObjects()->item(11)->text(), QStringLiteral("0  -  -2  -  Index"));
    slot = saved;
    form.RefreshCounts();
    form.grab().save(test::TestOutputDir() + QStringLiteral("/kx-counts-en.png"));
    form.close();
    EXPECT_FALSE(form.timDebug()->isActive());
    form.show(); // reopened: the refresh runs again
    EXPECT_TRUE(form.timDebug()->isActive());
    EXPECT_EQ(form.timDebug()->interval(), 5);
    EXPECT_EQ(frmDebugObjects(nullptr).timDebug()->interval(), 500);
}

// The developer form: its setting initialises, so no error button; a typed
// number in range becomes the new value, 12 gives the range message, letters
// the conversion error; the used value takes the new one on request.
TEST(frmExperiment, CheckAndUseTheValue)
{
    test::ScopedMessageBoxResponder boxes;
    frmExperiment form;
    EXPECT_TRUE(form.cmdError()->isHidden());
    EXPECT_TRUE(form.Setting().Initialised());
    EXPECT_FALSE(form.WasValueAltered());
    EXPECT_EQ(form.NewValue(), 0.005F);
    EXPECT_EQ(form.txtTriggerThresholdValue()->text(), QStringLiteral("0.005"));
    form.txtTriggerThresholdValue()->setText(QString());
    EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
    form.txtTriggerThresholdValue()->setText(QStringLiteral("10.4"));
    EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
    EXPECT_TRUE(form.WasValueAltered());
    EXPECT_EQ(form.NewValue(), 10.4F);
    boxes->Expect(QStringLiteral(" Some max-min-error message"), 1);
    form.txtTriggerThresholdValue()->setText(QStringLiteral("12"));
    EXPECT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_EQ(form.NewValue(), 10.4F);
    boxes->Expect(QStringLiteral("Type mismatch"), 1);
    form.txtTriggerThresholdValue()->setText(QStringLiteral("abc"));
    EXPECT_EQ(boxes->ShownBoxes().size(), 2);
    form.cmdSetAs()->click();
    EXPECT_EQ(form.UsedValue(), 10.4F);
    EXPECT_EQ(form.txtUsedValue()->text(), QStringLiteral("10.4"));
    form.cmdGetDefault()->click();
    EXPECT_FALSE(form.WasValueAltered());
    EXPECT_EQ(form.txtTriggerThresholdValue()->text(), QStringLiteral("0.005"));
    EXPECT_EQ(boxes->Pending(), 0);
}
