#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "platform/modBrintelDebugLogger.h"
#include "datafile/clsDataFile.h"
#include "datafile/modDataFileFormat.h"
#include "foundation/MlStringModule.h"
#include "foundation/modFiles.h"
#include "platform/modDialogServices.h"
#include "support/ChildProcess.h"
#include "support/MountHelpers.h"
#include "support/SaveLeftovers.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

using namespace sorvala;

// Every writer of the program, made to fail part-way in a child process: by a
// file-size limit, and by a full disk (a small file system of its own, filled up).
// Each save must report the failure with its cause and leave the previous file
// exactly as it was, with no temporary copy beside it.

namespace {

enum class Condition { SizeLimit, FullDisk, ReadOnlyFolder };

constexpr rlim_t kSizeLimit = 8192;

QByteArray readSavedFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeSavedFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

QString samplePath(const QString& name)
{
    return test::TestDataDir() + QStringLiteral("/../resources/samples/") + name;
}

struct Attempt {
    bool unavailable = false;
    bool returned = true;
    QString message;
    bool identical = false;
    QStringList leftovers;
};

QByteArray encode(const Attempt& a)
{
    return QStringList{a.unavailable ? QStringLiteral("1") : QStringLiteral("0"),
                       a.returned ? QStringLiteral("1") : QStringLiteral("0"),
                       a.identical ? QStringLiteral("1") : QStringLiteral("0"), a.leftovers.join(u'|'), a.message}
        .join(QChar(0x1f))
        .toUtf8();
}

Attempt decode(const QByteArray& bytes)
{
    const QStringList parts = QString::fromUtf8(bytes).split(QChar(0x1f));
    Attempt a;
    if (parts.size() != 5) {
        a.message = QStringLiteral("(no report from the child)");
        return a;
    }
    a.unavailable = parts[0] == u'1';
    a.returned = parts[1] == u'1';
    a.identical = parts[2] == u'1';
    a.leftovers = parts[3].isEmpty() ? QStringList() : parts[3].split(u'|');
    a.message = parts[4];
    return a;
}

// Where a save writes and what must survive it.
struct Target {
    QString folder;       // where the save writes (the small file system goes over it)
    QString placedName;   // the previous file in that folder, if any
    QString keptPath;     // the file that must stay byte for byte
    QByteArray kept;
};

// Runs one save in a child under the condition and reports what it left.
Attempt attemptInChild(Condition condition, const Target& target, const std::function<bool(QString&)>& save)
{
    const test::ChildOutcome outcome = test::RunInChild([&] {
        Attempt a;
        if (condition == Condition::FullDisk
            && !test::MountFullDiskOver(target.folder, target.placedName.isEmpty() ? QString() : target.keptPath, target.kept)) {
            a.unavailable = true;
            return encode(a);
        }
        if (condition == Condition::ReadOnlyFolder && !test::MountFolderReadOnly(target.folder)) {
            a.unavailable = true;
            return encode(a);
        }
        if (condition == Condition::SizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = kSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        a.returned = save(a.message);
        a.identical = readSavedFile(target.keptPath) == target.kept;
        for (const QString& name : QDir(target.folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (name != target.placedName && name != QStringLiteral("filler"))
                a.leftovers.append(name);
        }
        return encode(a);
    });
    if (!outcome.exited || outcome.exitCode != 0) {
        Attempt broken;
        broken.message = QStringLiteral("child ended by signal %1, exit code %2").arg(outcome.signal).arg(outcome.exitCode);
        return broken;
    }
    return decode(outcome.output);
}

// What every failed save must show.
void expectFailedWhole(const Attempt& a, const QString& cause, bool& available)
{
    available = available && !a.unavailable;
    if (a.unavailable)
        return;
    EXPECT_FALSE(a.returned);
    EXPECT_TRUE(a.message.contains(cause)) << a.message.toStdString();
    EXPECT_TRUE(a.identical);
    EXPECT_EQ(a.leftovers, QStringList());
}

// Saves the session over an earlier session file under the condition: the save
// fails, the earlier file stays byte for byte and the session keeps its state.
void sessionFileKeptWhole(Condition condition, const QString& root, const QString& cause, bool& available)
{
    const QString folder = root + QStringLiteral("/session.d");
    EXPECT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Run 1.sv4");
    ReleaseApp();
    App().Opts().Options_Load();
    ASSERT_TRUE(App().Session_Save(path));
    const QByteArray previous = readSavedFile(path);
    EXPECT_GT(previous.size(), static_cast<qsizetype>(kSizeLimit));
    App().Session_Dirty(true);
    const QString log = root + QStringLiteral("/session-save.log");
    const Attempt a = attemptInChild(condition, {folder, QStringLiteral("Run 1.sv4"), path, previous},
                                     [&](QString& message) {
                                         qputenv("SORVALA_DEBUG_LOG", QFile::encodeName(log));
                                         InitDebugLogger(false);
                                         const bool saved = App().Session_Save(path);
                                         message = QString::fromUtf8(readSavedFile(log));
                                         if (!App().Session_Dirty() || App().SessionFileName() != path
                                             || !App().SessionFileExists())
                                             message += QStringLiteral(" (the session state changed)");
                                         return saved;
                                     });
    expectFailedWhole(a, cause, available);
    EXPECT_FALSE(a.message.contains(QStringLiteral("state changed")));
    EXPECT_TRUE(readSavedFile(path) == previous);
    ReleaseApp();
}

// Runs every writer under the condition; false when the machine cannot set it up.
bool checkEveryWriter(Condition condition)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables restoreTexts;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    const QString cause = condition == Condition::SizeLimit ? QStringLiteral("The file would exceed the file-size limit.")
                                                            : QStringLiteral("The disk is full.");
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    bool available = true;

    // The settings file, rewritten whole by every change of an option.
    {
        SCOPED_TRACE("settings file");
        clsApplicationOptions options;
        EXPECT_TRUE(options.Options_Load());
        const QString path = options.SettingsFileName();
        const QByteArray previous = readSavedFile(path);
        EXPECT_GT(previous.size(), static_cast<qsizetype>(kSizeLimit));
        const Target target{QFileInfo(path).absolutePath(), QFileInfo(path).fileName(), path, previous};
        const Attempt a = attemptInChild(condition, target, [&](QString& message) {
            test::ScopedMessageBoxResponder boxes;
            boxes->Expect(QStringLiteral("Unable to save the settings"), vbOK);
            options.SeriesColour(0, 0x123456); // a change the file does not hold yet
            const bool saved = options.Options_Save();
            if (!boxes->ShownBoxes().isEmpty())
                message = boxes->ShownBoxes().first().prompt;
            return saved;
        });
        expectFailedWhole(a, cause, available);

        // A settings file found in the program folder is copied to the settings
        // folder, and removed there only once the copy is whole.
        SCOPED_TRACE("settings file moved from the program folder");
        const QString programFolder = dir.filePath(QStringLiteral("program"));
        const QString newFolder = dir.filePath(QStringLiteral("settings"));
        EXPECT_TRUE(QDir().mkpath(programFolder) && QDir().mkpath(newFolder));
        const QString oldPath = programFolder + QStringLiteral("/SVSettings.dat");
        EXPECT_TRUE(writeSavedFile(oldPath, previous));
        const QString newPath = newFolder + QStringLiteral("/SVSettings.dat");
        const Attempt moved = attemptInChild(condition, {newFolder, QString(), oldPath, previous}, [&](QString& message) {
            test::ScopedMessageBoxResponder boxes;
            boxes->Expect(QStringLiteral("CheckForExistingPFSettings"), vbOK);
            options.CheckForExistingPFSettings(newPath, programFolder);
            if (!boxes->ShownBoxes().isEmpty())
                message = boxes->ShownBoxes().first().prompt;
            return QFileInfo::exists(newPath);
        });
        expectFailedWhole(moved, cause, available);
    }

    // The session file, written whole by every save.
    {
        SCOPED_TRACE("session file");
        sessionFileKeptWhole(condition, dir.path(), cause, available);
    }

    // The header written back into a data file, below and above the size at which
    // the whole file fits the write buffer of a buffered file.
    const struct {
        const char* name;
        qsizetype minSize, maxSize;
    } samples[] = {{"shear-cell-timed-1h.tzb", 8193, 19 * 1024}, {"aeration.tzb", 19 * 1024 + 1, 1 << 20}};
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.name);
        const QString name = QString::fromLatin1(sample.name);
        const QByteArray previous = readSavedFile(samplePath(name));
        EXPECT_GE(previous.size(), sample.minSize);
        EXPECT_LE(previous.size(), sample.maxSize);
        const QString folder = dir.filePath(name + QStringLiteral(".d"));
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = folder + u'/' + name;
        EXPECT_TRUE(writeSavedFile(path, previous));
        clsDataFile file;
        QString message;
        EXPECT_TRUE(file.IO_ImportFile(previous, path, false, message)) << message.toStdString();
        DataFileFront front = file.Front();
        front.Header.Material = PadText(QStringLiteral("Dolomite"), 64);
        file.Front(front);
        const Attempt a = attemptInChild(condition, {folder, name, path, previous},
                                         [&](QString& text) { return file.IO_ExportFile(path, text); });
        expectFailedWhole(a, cause, available);
        if (!a.unavailable) {
            EXPECT_TRUE(a.message.startsWith(QStringLiteral("Unable to write file: ") + path)) << a.message.toStdString();
        }
        // The parent's copy was never touched by the child's attempt.
        EXPECT_TRUE(readSavedFile(path) == previous);
    }
    return available;
}

} // namespace

TEST(FailedSaves, EveryWriterKeepsThePreviousFileUnderAFileSizeLimit)
{
    EXPECT_TRUE(checkEveryWriter(Condition::SizeLimit));
}

TEST(FailedSaves, EveryWriterKeepsThePreviousFileOnAFullDisk)
{
    if (!checkEveryWriter(Condition::FullDisk))
        GTEST_SKIP() << "this machine does not let a test mount a small file system of its own";
}

TEST(FailedSaves, SessionSaveIntoAReadOnlyFolderKeepsThePreviousFile)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables restoreTexts;
    InitLanguageStrings();
    gCurrentLanguageId = 9;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    bool available = true;
    sessionFileKeptWhole(Condition::ReadOnlyFolder, dir.path(), QStringLiteral("could not be saved"), available);
    if (!available)
        GTEST_SKIP() << "this machine does not let a test mount a folder read-only";
}

TEST(FailedSaves, StartRemovesStrayCopiesBesideTheSettingsFileOnly)
{
    test::ScopedSettingsFolder cleanSettings;
    QString path;
    {
        clsApplicationOptions first;
        ASSERT_TRUE(first.Options_Load());
        path = first.SettingsFileName();
    }
    const QByteArray settings = readSavedFile(path);
    // What an interrupted save leaves (stale), and look-alikes that are not its
    // copies: names a user could choose, copies of the old naming, and a copy
    // another running instance may be writing just now (recent).
    const QString folder = QFileInfo(path).absolutePath() + u'/';
    test::SaveLeftovers leftovers;
    ASSERT_TRUE(leftovers.Plant(path));
    const QStringList kept = {QStringLiteral("SVSettings.dat.bad"), QStringLiteral("Other.dat.aB3xY9"),
                              QStringLiteral(".Other.dat.sorvala-0123456789abcdef.part")};
    for (const QString& name : kept) {
        ASSERT_TRUE(writeSavedFile(folder + name, "<partial"));
        ASSERT_TRUE(test::AgeFile(folder + name, kStaleWorkingFileSeconds + 60));
    }
    const QString recent = folder + QStringLiteral(".SVSettings.dat.sorvala-0000000000c0ffee.part");
    ASSERT_TRUE(writeSavedFile(recent, "<partial"));
    // A data folder is never swept, even of names that are a save's copy.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString dataCopy = data.filePath(QStringLiteral(".test.tzb.sorvala-0123456789abcdef.part"));
    ASSERT_TRUE(writeSavedFile(dataCopy, "TZ_BIN"));
    ASSERT_TRUE(test::AgeFile(dataCopy, kStaleWorkingFileSeconds + 60));

    clsApplicationOptions options;
    ASSERT_TRUE(options.Options_Load());
    leftovers.ExpectKeptAndSwept();
    for (const QString& name : kept) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(QFileInfo::exists(folder + name));
    }
    EXPECT_TRUE(QFileInfo::exists(recent));
    EXPECT_TRUE(QFileInfo::exists(dataCopy));
    EXPECT_TRUE(readSavedFile(path) == settings);
}
