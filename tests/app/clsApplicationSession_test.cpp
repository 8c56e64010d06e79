#include "RecordingWindows.h"
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "settings/clsMRUList.h"
#include "settings/modGlobals.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modFiles.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "model/clsDataPoint.h"
#include "model/clsDataPointList.h"
#include "datafile/clsEqn.h"
#include "support/ChildProcess.h"
#include "support/DataFileBuilder.h"
#include "support/PipeAtOpen.h"
#include "platform/modDialogServices.h"
#include "support/SampleFiles.h"
#include "support/SaveLeftovers.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedLocale.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <sstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace sorvala;
using test::RecordingWindows;

namespace {

QByteArray readSessionFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// The text of one element of a saved session (the whole element, as written).
QString elementText(const QString& path, const char* name)
{
    pugi::xml_document doc;
    const QByteArray bytes = readSessionFile(path);
    if (!doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default | pugi::parse_comments))
        return QStringLiteral("(unreadable)");
    const pugi::xml_node node = doc.child("Session").child("Session_Data").child(name);
    if (!node)
        return QStringLiteral("(absent)");
    std::ostringstream out;
    node.print(out);
    // Object ids are those of the running program, not of the session.
    return QString::fromStdString(out.str()).replace(QRegularExpression(QStringLiteral(" UID=\"\\d+\"")),
                                                     QStringLiteral(" UID=\"*\""));
}

// A started application with recording windows, the program's English texts and
// the sample data files in a folder of their own.
class Session : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(test::WriteSampleFiles(dir.path()));
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
        ASSERT_GE(files.size(), 3);
        windows = std::make_shared<RecordingWindows>();
        App().SetWindows(windows);
        App().Opts().Startup_ShowSplash(false);
        App().Opts().Startup_AutoOpenFileImport(false);
        ASSERT_TRUE(App().Initialise());
        windows->calls.clear();
        windows->statusTexts.clear();
    }

    std::shared_ptr<clsStringList> List(const QStringList& paths)
    {
        auto list = std::make_shared<clsStringList>();
        for (const QString& p : paths)
            list->AddStr(p);
        return list;
    }

    QSet<const void*> FileObjects() const
    {
        QSet<const void*> set;
        for (const auto& f : App().DataFileList()->DataFilesCollection())
            set.insert(f.get());
        return set;
    }

    QSet<const void*> PointObjects() const
    {
        QSet<const void*> set;
        for (const auto& p : App().DataPointList()->Collection())
            set.insert(p.get());
        return set;
    }

    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    QTemporaryDir dir;
    QStringList files;
    std::shared_ptr<RecordingWindows> windows;
};

} // namespace

TEST_F(Session, EmptySessionWritesTheSkeleton)
{
    const QString path = dir.filePath(QStringLiteral("empty.sv4"));
    ASSERT_TRUE(App().Session_Save(path));
    QString text = QString::fromUtf8(readSessionFile(path));
    ASSERT_FALSE(text.isEmpty());

    // The options inside UserSettings are those of the settings file, in its order.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.toUtf8().constData()));
    QStringList sessionOptions;
    for (pugi::xml_node n : doc.child("Session").child("Session_Data").child("UserSettings").children())
        sessionOptions << QString::fromUtf8(n.name());
    pugi::xml_document settingsDoc;
    const QByteArray settingsBytes = readSessionFile(App().Opts().SettingsFileName());
    ASSERT_TRUE(settingsDoc.load_buffer(settingsBytes.constData(), static_cast<size_t>(settingsBytes.size())));
    QStringList settingsOptions;
    for (pugi::xml_node n : settingsDoc.child("Settings").children()) {
        const QString name = QString::fromUtf8(n.name());
        if (name != QStringLiteral("Version_File") && name != QStringLiteral("Version_SV"))
            settingsOptions << name;
    }
    EXPECT_EQ(sessionOptions.size(), 62);
    EXPECT_EQ(sessionOptions.join(u' ').toStdString(), settingsOptions.join(u' ').toStdString());

    // The skeleton, with the values that change from save to save masked.
    text.replace(QRegularExpression(QStringLiteral("<UserSettings>.*</UserSettings>"),
                                    QRegularExpression::DotMatchesEverythingOption),
                 QStringLiteral("<UserSettings>*</UserSettings>"));
    for (const char* name : {"Version_SV", "Date_Saved"})
        text.replace(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(QLatin1String(name))),
                     QStringLiteral("<%1>*</%1>").arg(QLatin1String(name)));
    text.replace(QStringLiteral("<File_Name>") + path + QStringLiteral("</File_Name>"),
                 QStringLiteral("<File_Name>$PATH</File_Name>"));
    const QString golden = QString::fromUtf8(readSessionFile(test::TestDataDir() + QStringLiteral("/app/fixtures/session-empty.sv4")));
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(text.toStdString(), golden.toStdString());

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), path}), 0);
    }

    EXPECT_EQ(App().SessionFileName(), path);
    EXPECT_TRUE(App().SessionFileExists());
    EXPECT_FALSE(App().Session_Dirty());
    EXPECT_EQ(App().Opts().XMLImportFolder(), dir.path() + u'/');
}

TEST_F(Session, RoundTripGivesTheSameFilesPointsAndColourTables)
{
    ASSERT_TRUE(App().ImportFiles(List(files)));
    ASSERT_EQ(App().DataFileList()->count(), files.size());
    const qint32 pointCount = App().DataPointList()->count();
    ASSERT_GT(pointCount, files.size());
    App().Opts().GetSeriesColourIndex(18, QStringLiteral("Limestone powder"));
    App().Opts().GetSeriesColourIndex(18, QStringLiteral("Dolomite"));
    App().Opts().GetSeriesColourIndex(16, QStringLiteral("17"));

    const QString first = dir.filePath(QStringLiteral("Run 1.sv4"));
    ASSERT_TRUE(App().Session_Save(first));
    App().ClearSession();
    ASSERT_EQ(App().DataFileList()->count(), 0);
    ASSERT_EQ(App().DataPointList()->count(), 0);
    ASSERT_EQ(App().Opts().SeriesColourList()->count(), 0);

    windows->calls.clear();
    test::ScopedMessageBoxResponder boxes;
    QString message;
    ASSERT_TRUE(App().Session_Load(first, message)) << message.toStdString();
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    EXPECT_EQ(App().DataFileList()->count(), files.size());
    EXPECT_EQ(App().DataPointList()->count(), pointCount);
    EXPECT_EQ(App().Session_SessionFileVersion(), 3);
    EXPECT_EQ(App().Session_SVVersion(), GetVersionText());
    EXPECT_EQ(App().Session_FileName(), first);
    EXPECT_TRUE(windows->calls.contains(QStringLiteral("Process_DataFilesAdded %1 0").arg(files.size())));
    EXPECT_EQ(App().MRUListSessions()->MRUListStr().split(u'|').first(), first);
    EXPECT_EQ(App().ApplicationTitle(), QStringLiteral("Velmora Technology - Sorvala v4 - [Run 1.sv4]"));
    EXPECT_FALSE(App().Session_Importing());

    // Saved again, the files with their numbers, the points and the tables are the same.
    const QString second = dir.filePath(QStringLiteral("Run 2.sv4"));
    ASSERT_TRUE(App().Session_Save(second));
    for (const char* element : {"GlobalFileLists", "GlobalDataPoints", "Series_Colour_Tables"}) {
        SCOPED_TRACE(element);
        const QString before = elementText(first, element);
        EXPECT_FALSE(before.startsWith(u'('));
        EXPECT_EQ(elementText(second, element).toStdString(), before.toStdString());
    }
}

// A data file whose name holds a carriage return is found again when the
// session opens: the name reads back as it was saved, not with a line feed.
TEST_F(Session, AFileWhoseNameHoldsACarriageReturnOpensWithTheSession)
{
    const QString folder = dir.filePath(QStringLiteral("names"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString dynamic = dir.filePath(QStringLiteral("dynamic.tzb"));
    const QStringList paths{folder + QStringLiteral("/cr\rret.tzb"), folder + QStringLiteral("/plain.tzb")};
    for (const QString& path : paths)
        ASSERT_TRUE(QFile::copy(dynamic, path));
    ASSERT_TRUE(App().ImportFiles(List(paths)));
    ASSERT_EQ(App().DataFileList()->count(), 2);
    const QString session = dir.filePath(QStringLiteral("names.sv4"));
    ASSERT_TRUE(App().Session_Save(session));
    App().ClearSession();

    test::ScopedMessageBoxResponder boxes;
    QString message;
    ASSERT_TRUE(App().Session_Load(session, message)) << message.toStdString();
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    ASSERT_EQ(App().DataFileList()->count(), 2);
    QStringList loaded;
    for (const auto& file : App().DataFileList()->DataFilesCollection())
        loaded << file->DFNameFull();
    loaded.sort();
    EXPECT_EQ(loaded, paths);
    EXPECT_TRUE(windows->calls.contains(QStringLiteral("Process_DataFilesAdded 2 0")));
}

// A session larger than what the open accepts is not saved: the earlier
// session stays byte for byte and opens as before, the session keeps its
// changes marked, and the message gives the size and the limit in the user's
// number format.
TEST_F(Session, ASessionLargerThanWhatOpensIsRefusedAndTheEarlierOneKept)
{
    const QString path = dir.filePath(QStringLiteral("kept.sv4"));
    ASSERT_TRUE(App().ImportFiles(List({files[0]})));
    ASSERT_TRUE(App().Session_Save(path));
    const QByteArray earlier = readSessionFile(path);
    ASSERT_FALSE(earlier.isEmpty());
    ASSERT_TRUE(App().ImportFiles(List(files.mid(1))));
    ASSERT_TRUE(App().Session_Dirty());

    const test::ScopedLocale german(QLocale::German, QLocale::Germany);
    const qint64 limit = earlier.size() + 16;
    const qint64 before = SetMaxXMLFileBytes(limit);
    QString message;
    const bool saved = App().Session_Save(path, message);
    SetMaxXMLFileBytes(before);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readSessionFile(path), earlier);
    EXPECT_TRUE(App().Session_Dirty());
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(" MB (") + QLocale().toString(limit) + QStringLiteral(" bytes)")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QRegularExpression(QStringLiteral("\\d+,\\d MB \\(\\d{1,3}(\\.\\d{3})+ bytes\\), more than"))))
        << message.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral(".kept.sv4*")}, QDir::Files | QDir::Hidden).isEmpty());

    // The earlier session opens as it was saved.
    App().ClearSession();
    test::ScopedMessageBoxResponder boxes;
    message.clear();
    ASSERT_TRUE(App().Session_Load(path, message)) << message.toStdString();
    ASSERT_EQ(App().DataFileList()->count(), 1);
    EXPECT_EQ(App().DataFileList()->DataFilesCollection().Item(1)->DFNameFull(), files[0]);
}

TEST_F(Session, LoadCases)
{
    const QString header = QStringLiteral("<?xml version='1.0'?>\n<!--Sorvala - Session File-->\n");
    struct Case
    {
        const char* name;
        QString body;     // the file's text; empty: no file at all
        qint32 language;  // the language in force
        bool result;
        QString message;  // a fragment of the returned message ("" : none)
        QString box;      // a fragment of the box Session_Load shows ("" : none)
    };
    const QString deOld = QStringLiteral("Sitzungsdateien früherer Versionen");
    const Case cases[] = {
        {"missing file", QString(), 9, false, QStringLiteral("The session file does not exist:\r\n\r\n   "),
         QStringLiteral("does not exist")},
        {"old comment, English, under German", QStringLiteral("<?xml version='1.0'?><!--Sorvala v4 - Session File--><Session/>"),
         1031, false, deOld, QString()},
        {"old comment in the current language", QStringLiteral("<!--Sorvala v4 - Sitzungsdatei--><Session/>"), 1031, false,
         deOld, QString()},
        {"this program's comment under German", header + QStringLiteral("<Session/>"), 1031, true, QString(), QString()},
        {"Version_File 1", header + QStringLiteral("<Session><Session_Info><Version_File>1</Version_File>"
                                                   "<Version_SV>v4.0.1</Version_SV></Session_Info></Session>"),
         9, false, QStringLiteral("The Data File version cannot be opened with SVv4"), QString()},
        {"beta version", header + QStringLiteral("<Session><Session_Info><Version_File>3</Version_File>"
                                                 "<Version_SV>v4.0.6_Beta_RC1</Version_SV></Session_Info>"
                                                 "<Session_Data/></Session>"),
         9, true, QString(), QStringLiteral("is from v4.0.6_Beta_RC1.")},
        {"empty Session_Data", header + QStringLiteral("<Session><Session_Data/></Session>"), 9, true, QString(), QString()},
        {"UserSettings ignored", header + QStringLiteral("<Session><Session_Data><UserSettings><StandardDevMode>0"
                                                         "</StandardDevMode><Startup_ShowSplash>true</Startup_ShowSplash>"
                                                         "</UserSettings></Session_Data></Session>"),
         9, true, QString(), QString()},
        {"unparsable", header + QStringLiteral("<Session><Session_Info>"), 9, false,
         QStringLiteral("The session file could not be read: "), QStringLiteral("could not be read")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gCurrentLanguageId = c.language;
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".sv4"));
        if (!c.body.isNull()) {
            ASSERT_TRUE(writeText(path, c.body.toUtf8()));
        }
        App().MRUListSessions()->AddMRU(path, true);
        App().SessionFileName(QStringLiteral("/before.sv4"));
        App().SessionFileExists(true);
        const qint32 deviation = App().Opts().StandardDevMode();
        windows->calls.clear();
        test::ScopedMessageBoxResponder boxes;
        if (!c.box.isEmpty())
            boxes->Expect(c.box, vbOK);
        QString message;
        EXPECT_EQ(App().Session_Load(path, message), c.result);
        EXPECT_EQ(boxes->ShownBoxes().size(), c.box.isEmpty() ? 0 : 1);
        if (c.message.isEmpty())
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        else
            EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_FALSE(App().Session_Importing());
        EXPECT_EQ(App().Opts().StandardDevMode(), deviation);
        const bool listed = App().MRUListSessions()->MRUListStr().split(u'|').contains(path);
        if (c.result) {
            EXPECT_EQ(App().SessionFileName(), path);
            EXPECT_TRUE(App().SessionFileExists());
            EXPECT_TRUE(listed);
            EXPECT_TRUE(windows->calls.contains(QStringLiteral("Process_DataFilesAdded 0 0")));
        } else if (c.body.isNull() || c.box == QStringLiteral("could not be read")) {
            // Nothing was read: the session keeps its file; a missing file leaves the recent list.
            EXPECT_EQ(App().SessionFileName(), QStringLiteral("/before.sv4"));
            EXPECT_EQ(listed, !c.body.isNull());
        } else {
            EXPECT_TRUE(App().SessionFileName().isEmpty());
            EXPECT_FALSE(App().SessionFileExists());
        }
    }
    gCurrentLanguageId = 9;

    // The refusal of version 1 stops Session_Info: the program version after it is not read.
    QString message;
    App().Session_Load(dir.filePath(QStringLiteral("Version_File 1.sv4")), message);
    EXPECT_EQ(App().Session_SessionFileVersion(), 1);
    EXPECT_TRUE(App().Session_SVVersion().isEmpty());
}

// A session that is there but cannot be read says why, in the open's own words,
// and stays in the recent list: a pipe (refused at once, never waited on), a
// folder, a device, a socket (which no open takes), and a file in a folder the user may list but not
// enter (read by another user in a child process: root enters every folder).
// Only a name that is not there says that the session file does not exist and
// leaves the list: a name gone, and one under a file that is no folder.
TEST_F(Session, ASessionThatCannotBeOpenedSaysWhyAndStaysInTheRecentList)
{
    constexpr uid_t kUser = 4003;
    const QString pipe = dir.filePath(QStringLiteral("pipe.sv4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.sv4"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString socketPath = dir.filePath(QStringLiteral("socket.sv4"));
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    ASSERT_LT(static_cast<size_t>(socketName.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketName.constData(), static_cast<size_t>(socketName.size()));
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    const QString device = dir.filePath(QStringLiteral("device.sv4"));
    ASSERT_EQ(::symlink("/dev/null", QFile::encodeName(device).constData()), 0);
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString inLocked = locked + QStringLiteral("/x.sv4");
    ASSERT_TRUE(App().Session_Save(inLocked));
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    ASSERT_TRUE(writeText(plain, "text"));
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);

    const QString notRegular = QStringLiteral("The session file could not be read: The file [1] could not be opened. -> "
                                              "Not a regular file");
    const QString missing = QStringLiteral("The session file does not exist:\r\n\r\n   [1]");
    const struct Case {
        const char* what;
        QString path;
        bool otherUser;
        QString message; // [1]: the path
        bool listed;
    } cases[] = {
        {"a pipe", pipe, false, notRegular, true},
        {"a folder", folder, false, notRegular, true},
        // A socket cannot be opened as a file at all: the system says why.
        {"a socket", socketPath, false,
         QStringLiteral("The session file could not be read: The file [1] could not be opened. -> ")
             + qt_error_string(ENXIO),
         true},
        {"a device", device, false, notRegular, true},
        {"in a folder that may not be entered", inLocked, true,
         QStringLiteral("The session file could not be read: The file [1] could not be opened. -> ")
             + qt_error_string(EACCES),
         true},
        {"not there", dir.filePath(QStringLiteral("gone.sv4")), false, missing, false},
        {"under a file", plain + QStringLiteral("/x.sv4"), false, missing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString expected = QString(c.message).replace(QStringLiteral("[1]"), c.path);
        App().MRUListSessions()->AddMRU(c.path, true);
        App().SessionFileName(QStringLiteral("/before.sv4"));
        App().SessionFileExists(true);
        // What the load said, its one box and whether the name is still listed.
        const auto load = [&]() -> QByteArray {
            test::ScopedMessageBoxResponder boxes;
            boxes->Expect(expected, vbOK);
            QString message;
            const bool loaded = App().Session_Load(c.path, message);
            QStringList shown;
            for (const auto& box : boxes->ShownBoxes())
                shown << box.prompt;
            const bool listed = App().MRUListSessions()->MRUListStr().split(u'|').contains(c.path);
            return (QStringList{loaded ? QStringLiteral("loaded") : QStringLiteral("not loaded"), message,
                                shown.join(QStringLiteral(" / ")), listed ? QStringLiteral("listed") : QStringLiteral("not listed"),
                                App().SessionFileName()})
                .join(u'\n')
                .toUtf8();
        };
        QByteArray outcome;
        if (c.otherUser && root) {
            // Root's folder of mode 744, as another user sees it.
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0744), 0);
            const test::ChildOutcome child = test::RunInChild([&]() -> QByteArray {
                if (::setgid(kUser) != 0 || ::setuid(kUser) != 0)
                    return "unavailable";
                return load();
            });
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
            EXPECT_TRUE(child.exited && child.exitCode == 0) << child.signal;
            if (child.output == "unavailable")
                continue;
            outcome = child.output;
        } else {
            if (c.otherUser)
                ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0644), 0);
            outcome = load();
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
        }
        const QString want = (QStringList{QStringLiteral("not loaded"), expected, expected,
                                          c.listed ? QStringLiteral("listed") : QStringLiteral("not listed"),
                                          QStringLiteral("/before.sv4")})
                                 .join(u'\n');
        EXPECT_EQ(QString::fromUtf8(outcome).toStdString(), want.toStdString());
    }

    // Opened again and again, as the main window opens them: each time the same
    // cause, no descriptor kept and nothing left in the folder.
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    const int descriptors = test::OpenDescriptorCount();
    for (int i = 0; i < 300; ++i) {
        for (const QString& path : {pipe, folder, device}) {
            QString message;
            ASSERT_FALSE(App().Session_Open(path, message));
            ASSERT_TRUE(message.endsWith(QStringLiteral("Not a regular file"))) << message.toStdString();
        }
    }
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
    EXPECT_EQ(App().SessionFileName(), QStringLiteral("/before.sv4"));
    ::close(socketFd);
}

// Each load starts the session-info values afresh: a file without Session_Info
// never inherits the version of an earlier load.
TEST_F(Session, EachLoadResetsTheSessionInfoValues)
{
    const QString withInfo = dir.filePath(QStringLiteral("with.sv4"));
    ASSERT_TRUE(App().Session_Save(withInfo));
    const QString without = dir.filePath(QStringLiteral("without.sv4"));
    ASSERT_TRUE(writeText(without, "<?xml version='1.0'?><Session><Session_Data/></Session>"));
    QString message;
    ASSERT_TRUE(App().Session_Load(withInfo, message));
    EXPECT_EQ(App().Session_SessionFileVersion(), 3);
    EXPECT_FALSE(App().Session_DateSaved().isEmpty());
    ASSERT_TRUE(App().Session_Load(without, message));
    EXPECT_EQ(App().Session_SessionFileVersion(), 0);
    EXPECT_TRUE(App().Session_SVVersion().isEmpty());
    EXPECT_TRUE(App().Session_DateSaved().isEmpty());
    EXPECT_TRUE(App().Session_FileName().isEmpty());
}

// A session whose second file has gone loads nothing: the master lists, the
// colour tables and the main window stay exactly as they were.
TEST_F(Session, FailedLoadLeavesTheMasterListsAsBefore)
{
    ASSERT_TRUE(App().ImportFiles(List({files[0], files[1]})));
    const QString path = dir.filePath(QStringLiteral("two.sv4"));
    ASSERT_TRUE(App().Session_Save(path));
    App().ClearSession();
    ASSERT_TRUE(QFile::remove(files[1]));

    // Already in the session before the load: another file and a colour table.
    ASSERT_TRUE(App().ImportFiles(List({files[2]})));
    App().Opts().GetSeriesColourIndex(18, QStringLiteral("Dolomite"));
    const auto tables = App().Opts().SeriesColourList();
    const QSet<const void*> filesBefore = FileObjects();
    const QSet<const void*> pointsBefore = PointObjects();
    const qint32 pointCount = App().DataPointList()->count();
    App().Session_Dirty(false);
    windows->calls.clear();

    test::ScopedMessageBoxResponder boxes;
    QString message;
    EXPECT_FALSE(App().Session_Load(path, message));
    EXPECT_TRUE(message.contains(QStringLiteral("Not all the Files were imported"))) << message.toStdString();
    EXPECT_TRUE(message.contains(files[1])) << message.toStdString();
    EXPECT_EQ(FileObjects(), filesBefore);
    EXPECT_EQ(PointObjects(), pointsBefore);
    EXPECT_EQ(App().DataPointList()->count(), pointCount);
    EXPECT_EQ(App().Opts().SeriesColourList(), tables);
    EXPECT_TRUE(App().SessionFileName().isEmpty());
    EXPECT_FALSE(App().SessionFileExists());
    EXPECT_FALSE(App().Session_Importing());
    EXPECT_FALSE(App().Session_Dirty());
    EXPECT_FALSE(windows->calls.join(u'|').contains(QStringLiteral("Process_DataFilesAdded")));
}

TEST_F(Session, ImportAndRemoveCallOrder)
{
    App().Session_Dirty(false);
    windows->calls.clear();
    EXPECT_TRUE(App().ImportFiles(List({files[0], files[1]})));
    windows->calls.removeIf([](const QString& c) { return c.startsWith(QStringLiteral("Caption ")); });
    const qint32 groups = App().DataGroupList()->count();
    EXPECT_GT(groups, 0);
    EXPECT_EQ(windows->calls, (QStringList{QStringLiteral("Process_DataGroupsAdded %1").arg(groups),
                                           "Process_DataFilesAdded 2 0", "PopulateIndexOverview 1 1"}));
    EXPECT_TRUE(App().Session_Dirty());
    const qint32 points = App().DataPointList()->count();
    EXPECT_GT(points, 0);

    // A file already in the session adds nothing, but the grids are still refilled.
    windows->calls.clear();
    EXPECT_FALSE(App().ImportFiles(List({files[0]})));
    EXPECT_EQ(windows->calls, (QStringList{"PopulateIndexOverview 1 1"}));

    // Removal: the list first, then the points; the window hears of it last,
    // and the session is marked changed (the title shows it).
    std::weak_ptr<clsDataFile> removed = App().DataFileList()->DataFilesCollection().Item(1);
    App().Session_Dirty(false);
    windows->calls.clear();
    App().RemoveFile(files[0]);
    EXPECT_TRUE(App().Session_Dirty());
    EXPECT_TRUE(windows->calls.contains(QStringLiteral("Caption ") + App().ApplicationTitle()));
    EXPECT_TRUE(App().ApplicationTitle().endsWith(QStringLiteral(" *")));
    windows->calls.removeIf([](const QString& c) { return c.startsWith(QStringLiteral("Caption ")); });
    const qint32 groupsRemoved = groups - App().DataGroupList()->count();
    EXPECT_EQ(windows->calls, (QStringList{QStringLiteral("Process_DataGroupsRemoved %1").arg(groupsRemoved),
                                           "Process_DataFilesRemoved 1", "PopulateIndexOverview 1 1"}));
    for (const auto& group : App().DataGroupList()->DataGroupCollection())
        EXPECT_GT(group->DataFileCount(), 0);
    EXPECT_EQ(App().DataFileList()->count(), 1);
    EXPECT_LT(App().DataPointList()->count(), points);
    for (const auto& point : App().DataPointList()->Collection())
        EXPECT_NE(point->DataFile(), removed.lock().get());
}

TEST_F(Session, ClearSessionCallOrder)
{
    ASSERT_TRUE(App().ImportFiles(List({files[0]})));
    App().Opts().GetSeriesColourIndex(18, QStringLiteral("Dolomite"));
    const QString path = dir.filePath(QStringLiteral("before.sv4"));
    ASSERT_TRUE(App().Session_Save(path));
    App().Session_Dirty(true);
    windows->calls.clear();
    windows->statusTexts.clear();
    // What the options, the file list and the point list hold when the main window clears.
    QString atMainClear;
    windows->onCall = [&](const QString& line) {
        if (line == QStringLiteral("Main Master_ClearSession"))
            atMainClear = QStringLiteral("tables %1 files %2 points %3 groups %4")
                              .arg(App().Opts().SeriesColourList()->count())
                              .arg(App().DataFileList()->count())
                              .arg(App().DataPointList()->count() > 0)
                              .arg(App().DataGroupList()->count() > 0);
    };
    App().ClearSession();
    windows->onCall = nullptr;
    EXPECT_EQ(atMainClear, QStringLiteral("tables 0 files 1 points 1 groups 1"));
    const QStringList expected = {"Busy",
                                  "Main Master_ClearSession",
                                  "ToolTip Master_ClearSession",
                                  "ImportProgress Master_ClearSession",
                                  "MainWindowInit",
                                  "ImportProgress FormInit",
                                  "Caption Velmora Technology - Sorvala v4",
                                  "NotBusy"};
    EXPECT_EQ(windows->calls, expected);
    ASSERT_GE(windows->statusTexts.size(), 2);
    EXPECT_EQ(windows->statusTexts.first(), QStringLiteral("Clearing Current Session. Please wait..."));
    EXPECT_EQ(windows->statusTexts.last(), QStringLiteral("Session Cleared"));
    EXPECT_TRUE(windows->statusTexts.join(u'|').contains(QStringLiteral("Clear Session: Clearing data file ")));
    EXPECT_EQ(App().DataFileList()->count(), 0);
    EXPECT_EQ(App().DataPointList()->count(), 0);
    EXPECT_EQ(App().DataGroupList()->count(), 0);
    // The emptied session belongs to no file any more.
    EXPECT_TRUE(App().SessionFileName().isEmpty());
    EXPECT_FALSE(App().SessionFileExists());
    EXPECT_FALSE(App().Session_Dirty());
    EXPECT_TRUE(QFile::exists(path));

    // An empty session clears the same way.
    windows->statusTexts.clear();
    App().ClearSession();
    EXPECT_EQ(windows->statusTexts.last(), QStringLiteral("Session Cleared"));
}

TEST_F(Session, ShowLoadFilesRoutes)
{
    ASSERT_TRUE(App().ImportFiles(List({files[0]})));
    const QString session = dir.filePath(QStringLiteral("one.sv4"));
    ASSERT_TRUE(App().Session_Save(session));
    App().ClearSession();

    struct Case
    {
        const char* name;
        bool confirms;
        QStringList import;
        QStringList remove;
        QString session;
        bool result;
        QString status;
        QStringList inSession; // the files in the session afterwards
    };
    const QString ok = QStringLiteral("Files Imported / Removed Successfully");
    const QString none = QStringLiteral("No Files Imported / Removed");
    // Files that are no data files (and one that is not there) fail to import.
    const QString damaged = dir.filePath(QStringLiteral("damaged.tzb"));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(200, 'x'));
    }
    const QString missing = dir.filePath(QStringLiteral("missing.tzb"));
    const Case cases[] = {
        {"cancelled", false, {files[1]}, {}, QString(), false, none, {}},
        {"a chosen session wins over the files", true, {files[1], files[2]}, {}, session, true, ok, {files[0]}},
        {"files imported", true, {files[1]}, {}, QString(), true, ok, {files[0], files[1]}},
        {"a removal only", true, {}, {files[1]}, QString(), true, ok, {files[0]}},
        {"nothing chosen", true, {}, {}, QString(), false, none, {files[0]}},
        {"one of two files fails", true, {damaged, files[2]}, {}, QString(), true,
         QStringLiteral("1 file could not be imported"), {files[0], files[2]}},
        {"every file fails", true, {damaged, missing}, {}, QString(), false,
         QStringLiteral("2 files could not be imported"), {files[0], files[2]}},
    };
    // The main window's load: clear, then load the picked session.
    windows->onLoadSession = [&] {
        QString message;
        App().ClearSession();
        App().Session_Load(session, message);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windows->calls.clear();
        windows->dialogConfirms = c.confirms;
        windows->dialogImport = c.import;
        windows->dialogRemove = c.remove;
        windows->dialogSession = c.session;
        windows->statusTexts.clear();
        EXPECT_EQ(App().ShowLoadFiles(true), c.result);
        ASSERT_GE(windows->statusTexts.size(), 2);
        EXPECT_EQ(windows->statusTexts.first(), QStringLiteral("Importing Files..."));
        EXPECT_EQ(windows->statusTexts.last(), c.status);
        QStringList inSession;
        for (const auto& f : App().DataFileList()->DataFilesCollection())
            inSession << f->DFNameFull();
        EXPECT_EQ(inSession, c.inSession);
        // Only a picked session goes through the main window.
        EXPECT_EQ(windows->calls.contains(QStringLiteral("LoadSession ") + session), !c.session.isEmpty());
    }
}

TEST_F(Session, HandedOverPaths)
{
    struct Case
    {
        const char* name;
        QString text;
        bool result;
        qint32 files;
    };
    const Case cases[] = {
        {"two quoted paths", QStringLiteral("\"%1\"|\"%2\"").arg(files[0], files[1]), true, 2},
        {"quotes round the whole text", QStringLiteral("\"%1|%2\"").arg(files[0], files[2]), true, 2},
        {"separators only", QStringLiteral("|||"), false, 0},
        {"a missing file is dropped", QStringLiteral("\"%1\"|\"/nowhere/x.tzb\"").arg(files[1]), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App().ClearSession();
        EXPECT_EQ(App().DDE_ImportFiles(c.text), c.result);
        EXPECT_EQ(App().DataFileList()->count(), c.files);
    }
}

// A pipe or a folder among the paths handed over as one text goes to the
// import, which names it and says why; the other paths are imported.
TEST_F(Session, HandedOverPathsThatAreNoRegularFileAreNamed)
{
    const QString pipe = dir.filePath(QStringLiteral("pipe.tzb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.tzb"));
    ASSERT_TRUE(QDir().mkdir(folder));
    App().ClearSession();
    EXPECT_TRUE(App().DDE_ImportFiles(QStringLiteral("\"%1\"|\"%2\"|\"%3\"").arg(pipe, files[0], folder)));
    EXPECT_EQ(App().DataFileList()->count(), 1);
    EXPECT_EQ(App().DataFileList()->ImportErrorsList().toStdString(),
              (QStringLiteral("1) Unable to open file -> Not a regular file: ") + pipe
               + QStringLiteral("\r\n2) Unable to open file -> Not a regular file: ") + folder + QStringLiteral("\r\n"))
                  .toStdString());
}

// A failed save gives its cause; copies that an interrupted save left beside a
// session go at its next save and at its load once they are stale, and nothing
// else beside it: not a file the user named like a copy ("run.sv4.old001",
// "run.sv4.Zq9xYw"), not a copy another running save may still be writing (a
// recent one).
TEST_F(Session, SaveCausesAndStrayCopiesOfTheSession)
{
    ASSERT_TRUE(App().ImportFiles(List({files[0]})));
    // A folder that is a file: nothing can be written there.
    const QString blocked = dir.filePath(QStringLiteral("not a folder"));
    ASSERT_TRUE(writeText(blocked, "x"));
    QString message;
    EXPECT_FALSE(App().Session_Save(blocked + QStringLiteral("/s.sv4"), message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(App().SessionFileName().isEmpty());

    const QString path = dir.filePath(QStringLiteral("run.sv4"));
    const QString recent = dir.filePath(QStringLiteral(".run.sv4.sorvala-000000000000abcd.part"));
    for (const bool load : {false, true}) {
        SCOPED_TRACE(load ? "load" : "save");
        test::SaveLeftovers leftovers;
        ASSERT_TRUE(leftovers.Plant(path));
        ASSERT_TRUE(writeText(recent, "<Session/>"));
        if (load) {
            App().ClearSession();
            test::ScopedMessageBoxResponder boxes;
            ASSERT_TRUE(App().Session_Load(path, message)) << message.toStdString();
        } else {
            message = QStringLiteral("old");
            ASSERT_TRUE(App().Session_Save(path, message));
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        }
        leftovers.ExpectKeptAndSwept();
        EXPECT_TRUE(QFileInfo::exists(recent));
    }
}

// A stale copy beside a session swapped for a pipe just as the save (or the
// load) sweeps it, as a second process swapping names in the folder would: the
// save and the load end at once and do what they do, the pipe is neither
// waited on nor removed, and the copy, back under its name, goes with the next
// save. Again and again, without a descriptor left open.
TEST_F(Session, AStaleCopySwappedForAPipeHoldsNeitherTheSaveNorTheLoad)
{
    ASSERT_TRUE(App().ImportFiles(List({files[0]})));
    const QString path = dir.filePath(QStringLiteral("run.sv4"));
    QString message;
    ASSERT_TRUE(App().Session_Save(path, message)) << message.toStdString();
    const QString copy = dir.filePath(QStringLiteral(".run.sv4.sorvala-0123456789abcdef.part"));
    const int descriptors = test::OpenDescriptorCount();
    for (const bool load : {false, true}) {
        for (qint32 run = 0; run < 50; ++run) {
            SCOPED_TRACE(testing::Message() << (load ? "load " : "save ") << run);
            ASSERT_TRUE(writeText(copy, "<Session/>"));
            ASSERT_TRUE(test::AgeFile(copy, kStaleWorkingFileSeconds + 60));
            test::ScopedPipeAtOpen pipe(copy);
            if (load) {
                App().ClearSession();
                test::ScopedMessageBoxResponder boxes;
                ASSERT_TRUE(App().Session_Load(path, message)) << message.toStdString();
                ASSERT_EQ(App().DataFileList()->count(), 1);
            } else {
                ASSERT_TRUE(App().Session_Save(path, message)) << message.toStdString();
                ASSERT_TRUE(message.isEmpty()) << message.toStdString();
                ASSERT_TRUE(readSessionFile(path).contains("<Session"));
            }
            ASSERT_EQ(pipe.Swaps(), 1);
            ASSERT_EQ(pipe.Released(), 0) << "the sweep waited on the pipe";
            struct stat status {};
            ASSERT_EQ(::lstat(QFile::encodeName(copy).constData(), &status), 0);
            ASSERT_TRUE(S_ISFIFO(status.st_mode));
            ASSERT_TRUE(pipe.Restore());
            ASSERT_EQ(readSessionFile(copy), QByteArray("<Session/>"));
        }
    }
    ASSERT_TRUE(App().Session_Save(path, message)) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
}

namespace {

// A file of `steps` Traverse steps of one test program (its analysis gives it
// its equations besides).
test::DataFileBuilder StepsOf(qint32 steps, const QString& program)
{
    test::DataFileBuilder b(31);
    b.header().ProgramNameFull = QStringLiteral("C:\\Tests\\") + program + QStringLiteral(".tzs");
    for (qint32 i = 0; i < steps; ++i) {
        auto ds = test::DataFileBuilder::DataSet::Traverse(static_cast<qint16>(i % 2), 5, 90.0F, 30.0F);
        ds.DSNumber = static_cast<qint16>(i + 1);
        b.AppendDataSet(ds);
    }
    b.AppendEveryTaggedSection();
    return b;
}

// "file:step n" or "file:equation name" of each point, the file by its name.
QStringList Bindings(const QList<std::shared_ptr<clsDataPoint>>& points)
{
    QStringList out;
    for (const auto& p : points) {
        const clsDataFile* file = p->DataFile();
        const QString name = file ? QFileInfo(file->DFNameFull()).fileName() : QStringLiteral("(none)");
        if (p->DataSet())
            out << name + QStringLiteral(":step ") + QString::number(p->DataSet()->Index());
        else if (p->Equation())
            out << name + QStringLiteral(":equation ") + p->Equation()->EquName_Current();
        else
            out << name + QStringLiteral(":unbound");
    }
    return out;
}

} // namespace

// A session loaded while other files are open binds its points to its own
// files; the open files keep their points, and the file numbers stay unique.
TEST_F(Session, ASessionLoadedOntoOpenFilesBindsItsOwnFiles)
{
    const QString small = dir.filePath(QStringLiteral("small.tzb"));
    const QString large = dir.filePath(QStringLiteral("large.tzb"));
    ASSERT_TRUE(StepsOf(3, QStringLiteral("S")).WriteTo(small));
    ASSERT_TRUE(StepsOf(10, QStringLiteral("L")).WriteTo(large));
    ASSERT_TRUE(App().ImportFiles(List({small})));
    const QStringList savedBindings = Bindings(App().DataPointList()->Collection());
    ASSERT_GE(savedBindings.size(), 5);
    const QString path = dir.filePath(QStringLiteral("small.sv4"));
    ASSERT_TRUE(App().Session_Save(path));

    for (const bool handOver : {false, true}) {
        SCOPED_TRACE(handOver ? "through the window-less hand-over" : "Session_Load");
        App().ClearSession();
        ASSERT_TRUE(App().ImportFiles(List({large})));
        const QList<std::shared_ptr<clsDataPoint>> open = App().DataPointList()->Collection();
        const QStringList openBindings = Bindings(open);
        ASSERT_GE(open.size(), 10);

        test::ScopedMessageBoxResponder boxes;
        if (handOver) {
            App().SetWindows(nullptr);
            App().DDECmd_Add(path);
            App().DDECmd_ExecuteNext();
            App().SetWindows(windows);
            EXPECT_EQ(App().SessionFileName(), path);
        } else {
            QString message;
            ASSERT_TRUE(App().Session_Load(path, message)) << message.toStdString();
        }
        const QList<std::shared_ptr<clsDataPoint>> all = App().DataPointList()->Collection();
        ASSERT_EQ(all.size(), open.size() + savedBindings.size());
        // The open file's points stay, as they were, first.
        EXPECT_EQ(all.mid(0, open.size()), open);
        EXPECT_EQ(Bindings(open), openBindings);
        // The session's points are bound to the session's own file.
        EXPECT_EQ(Bindings(all.mid(open.size())), savedBindings);
        // Every group's points are the session's.
        for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
            for (qint32 k = 0; k < group->DataPointCount(); ++k)
                EXPECT_TRUE(all.mid(open.size()).contains(group->DataPoint(k))) << k;
        }
        // Two files, two numbers.
        ASSERT_EQ(App().DataFileList()->count(), 2);
        EXPECT_NE(static_cast<qint32>(App().DataFileList()->DataFile(0)->Index()),
                  static_cast<qint32>(App().DataFileList()->DataFile(1)->Index()));
    }

    // Saved again, the combined session comes back whole into an empty one.
    const QString both = dir.filePath(QStringLiteral("both.sv4"));
    ASSERT_TRUE(App().Session_Save(both));
    const QStringList bothBindings = Bindings(App().DataPointList()->Collection());
    App().ClearSession();
    QString message;
    ASSERT_TRUE(App().Session_Load(both, message)) << message.toStdString();
    EXPECT_EQ(Bindings(App().DataPointList()->Collection()), bothBindings);
}

// A load onto open files that fails after the points were read leaves the
// files, the points (the same objects, in order) and the groups as before.
TEST_F(Session, AFailedLoadOntoOpenFilesPutsEverythingBack)
{
    const QString small = dir.filePath(QStringLiteral("small.tzb"));
    const QString large = dir.filePath(QStringLiteral("large.tzb"));
    ASSERT_TRUE(StepsOf(3, QStringLiteral("S")).WriteTo(small));
    ASSERT_TRUE(StepsOf(10, QStringLiteral("L")).WriteTo(large));
    ASSERT_TRUE(App().ImportFiles(List({small})));
    const QString path = dir.filePath(QStringLiteral("small.sv4"));
    ASSERT_TRUE(App().Session_Save(path));
    const QByteArray saved = readSessionFile(path);

    struct Damage {
        const char* name;
        std::function<void(pugi::xml_node data)> apply;
    };
    const Damage damages[] = {
        {"a point names a step its file does not have",
         [](pugi::xml_node data) {
             pugi::xml_node last;
             for (pugi::xml_node p : data.child("GlobalDataPoints").children()) {
                 if (p.attribute("DS"))
                     last = p;
             }
             last.attribute("DS").set_value("99");
         }},
        {"a point's file number is not a number",
         [](pugi::xml_node data) { data.child("GlobalDataPoints").last_child().attribute("DF").set_value("x"); }},
        {"the group list has no count",
         [](pugi::xml_node data) { data.child("GlobalDataGroups").remove_attribute("Count"); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        App().ClearSession();
        ASSERT_TRUE(App().ImportFiles(List({large})));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(saved.constData(), static_cast<size_t>(saved.size()),
                                    pugi::parse_default | pugi::parse_comments | pugi::parse_pi));
        d.apply(doc.child("Session").child("Session_Data"));
        const QString damaged = dir.filePath(QStringLiteral("damaged.sv4"));
        ASSERT_TRUE(doc.save_file(damaged.toUtf8().constData()));

        const QList<std::shared_ptr<clsDataPoint>> points = App().DataPointList()->Collection();
        const QStringList bindings = Bindings(points);
        const auto groups = App().DataGroupList()->DataGroupCollection();
        QList<qint32> groupSizes;
        for (const auto& g : groups)
            groupSizes << g->DataPointCount();
        const QSet<const void*> filesBefore = FileObjects();
        ASSERT_FALSE(groups.isEmpty());

        test::ScopedMessageBoxResponder boxes;
        QString message;
        EXPECT_FALSE(App().Session_Load(damaged, message));
        EXPECT_EQ(FileObjects(), filesBefore);
        EXPECT_EQ(App().DataPointList()->Collection(), points);
        EXPECT_EQ(Bindings(App().DataPointList()->Collection()), bindings);
        EXPECT_EQ(App().DataGroupList()->DataGroupCollection(), groups);
        QList<qint32> sizesAfter;
        for (const auto& g : App().DataGroupList()->DataGroupCollection())
            sizesAfter << g->DataPointCount();
        EXPECT_EQ(sizesAfter, groupSizes);
    }
}
