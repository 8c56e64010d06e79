// The test-program viewer: the stored program shown as it is and saved byte for
// byte, and what a failed save leaves.
#include "dialogs/frmViewProgram.h"

#include "datafile/clsDataFile.h"
#include "support/ChildProcess.h"
#include "support/DataFileBuilder.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QFontDatabase>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace sorvala;
using test::DataFileBuilder;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every byte from 0x80 to 0xFF, with tabs and CR LF line ends around them.
QByteArray HighBytesProgram()
{
    QByteArray bytes("[Program]\r\n\tStep 1 = Condition\r\n");
    for (int b = 0x80; b <= 0xFF; ++b)
        bytes.append(static_cast<char>(b));
    bytes.append("\r\nEnd");
    return bytes;
}

class ViewProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dialogs = std::make_shared<test::DialogResponder>();
        SetFileDialogService(dialogs);
    }
    void TearDown() override { test::InstallStrictResponders(); }

    // A data file read from a built file that stores these program bytes.
    std::shared_ptr<clsDataFile> FileWithProgram(const QByteArray& program, const QString& programPath)
    {
        DataFileBuilder b(31);
        b.header().ProgramNameFull = programPath;
        b.AppendTestProgram(program).AppendEndOfFile();
        auto file = std::make_shared<clsDataFile>();
        QString message;
        EXPECT_TRUE(file->IO_ImportFile(b.Build(), dir.filePath(QStringLiteral("f.tzb")), false, message))
            << message.toStdString();
        return file;
    }

    QString ProgramPath() const { return dir.filePath(QStringLiteral("programs/Stability.tzs")); }

    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    QTemporaryDir dir;
    std::shared_ptr<test::DialogResponder> dialogs;
};

} // namespace

// The text box shows the stored program (read-only, unwrapped, fixed pitch); Save
// As writes the stored bytes and CR LF, whatever was at the target before.
TEST_F(ViewProgramTest, SavesTheStoredBytesAndALineEnd)
{
    struct Case {
        const char* name;
        QByteArray program;
        QByteArray before; // empty: no file at the target
    };
    const Case cases[] = {
        {"high bytes", HighBytesProgram(), {}},
        {"empty program", {}, {}},
        {"replaces a file", QByteArray("Step 1\r\nStep 2"), QByteArray(5000, 'o')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = FileWithProgram(c.program, ProgramPath());
        ASSERT_EQ(file->ProgramString().size(), c.program.size());
        frmViewProgram viewer;
        viewer.LoadProgram(*file);
        EXPECT_EQ(viewer.ProgramText(), file->ProgramString());
        // The text as the box holds it: its lines end in paragraph marks.
        QString shown = file->ProgramString();
        shown.replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
        EXPECT_EQ(viewer.txtProgram()->document()->toRawText(), shown);
        EXPECT_TRUE(viewer.txtProgram()->isReadOnly());
        EXPECT_EQ(viewer.txtProgram()->lineWrapMode(), QPlainTextEdit::NoWrap);
        // The system's fixed-width font (whether Qt reports a given family as
        // fixed pitch varies with the fonts installed).
        EXPECT_EQ(viewer.txtProgram()->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        EXPECT_EQ(viewer.txtProgram()->font().pointSizeF(), 8.25);

        const QString target = dir.filePath(QStringLiteral("saved-") + QLatin1String(c.name) + QStringLiteral(".tzs"));
        if (!c.before.isEmpty()) {
            ASSERT_TRUE(WriteAll(target, c.before));
        }
        dialogs->ExpectSave(target);
        QTest::mouseClick(viewer.cmdSaveAs(), Qt::LeftButton);
        EXPECT_EQ(ReadAll(target), c.program + QByteArray("\r\n"));
        if (QLatin1String(c.name) == QLatin1String("high bytes")) {
            viewer.resize(560, 520);
            viewer.grab().save(test::TestOutputDir() + QStringLiteral("/view-program.png"));
        }
    }
}

// The save dialog proposes the program's folder and name with the test-program
// filter; an empty program path proposes neither. A cancelled dialog writes nothing.
TEST_F(ViewProgramTest, TheDialogProposesTheProgramPath)
{
    for (const QString& path : {ProgramPath(), QString()}) {
        SCOPED_TRACE(path.toStdString());
        frmViewProgram viewer;
        // The reader fills a missing program path: the empty one is set by hand.
        const auto file = FileWithProgram(QByteArray("x"), ProgramPath());
        DataFileFront front = file->Front();
        front.Header.ProgramNameFull = path;
        file->Front(front);
        viewer.LoadProgram(*file);
        dialogs->ExpectSave(QString());
        viewer.cmdSaveAs_Click();
        ASSERT_FALSE(dialogs->Requests.isEmpty());
        const FileDialogRequest& request = dialogs->Requests.last();
        EXPECT_TRUE(request.filter.contains(QStringLiteral("(*.tzs)"))) << request.filter.toStdString();
        EXPECT_EQ(request.defaultSuffix, QStringLiteral("tzs"));
        if (path.isEmpty()) {
            EXPECT_TRUE(request.initialFolder.isEmpty());
            EXPECT_TRUE(request.fileName.isEmpty());
        } else {
            EXPECT_EQ(request.initialFolder, dir.filePath(QStringLiteral("programs")) + QLatin1Char('/'));
            EXPECT_EQ(request.fileName, QStringLiteral("Stability.tzs"));
        }
    }
}

// Failures: a target this process may not write stays as it was, without a
// message; a path below a "folder" that is a file shows the open message and
// "Unable to save file: 1"; a save cut off by the file-size limit shows the
// error and leaves the old file byte for byte.
TEST_F(ViewProgramTest, FailedSavesKeepTheOldFile)
{
    const auto file = FileWithProgram(HighBytesProgram(), ProgramPath());
    frmViewProgram viewer;
    viewer.LoadProgram(*file);

    if (geteuid() != 0) {
        const QString locked = dir.filePath(QStringLiteral("locked.tzs"));
        ASSERT_TRUE(WriteAll(locked, "old"));
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner));
        dialogs->ExpectSave(locked);
        viewer.cmdSaveAs_Click(); // the strict message boxes fail on any message
        EXPECT_EQ(ReadAll(locked), QByteArray("old"));
    }

    const QString notAFolder = dir.filePath(QStringLiteral("plain-file"));
    ASSERT_TRUE(WriteAll(notAFolder, "x"));
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Opening File (Output)"), vbOK);
        boxes->Expect(QStringLiteral("Unable to save file: 1"), vbOK);
        dialogs->ExpectSave(notAFolder + QStringLiteral("/program.tzs"));
        viewer.cmdSaveAs_Click();
        EXPECT_EQ(boxes->Pending(), 0);
        EXPECT_EQ(ReadAll(notAFolder), QByteArray("x"));
    }

    const QString kept = dir.filePath(QStringLiteral("kept.tzs"));
    const QByteArray old(3000, 'k');
    ASSERT_TRUE(WriteAll(kept, old));
    QString big;
    for (int i = 0; i < 2000; ++i)
        big += QStringLiteral("Step %1 = Traverse\r\n").arg(i);
    auto bigFile = FileWithProgram(big.toLatin1(), ProgramPath());
    const test::ChildOutcome outcome = test::RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 16384;
        setrlimit(RLIMIT_FSIZE, &limit);
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Error in 'frmViewProgram.cmdSaveAs_Click':"), vbOK);
        dialogs->ExpectSave(kept);
        frmViewProgram child;
        child.LoadProgram(*bigFile);
        child.cmdSaveAs_Click();
        QByteArray result = boxes->Pending() == 0 ? "shown" : "not shown";
        if (!boxes->ShownBoxes().isEmpty())
            result += "|" + boxes->ShownBoxes().last().prompt.toUtf8();
        return result;
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_TRUE(outcome.output.startsWith("shown|")) << outcome.output.toStdString();
    EXPECT_TRUE(outcome.output.contains("   27 - ")) << outcome.output.toStdString(); // EFBIG
    EXPECT_EQ(ReadAll(kept), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("kept")),
              QStringList{QStringLiteral("kept.tzs")});
}
