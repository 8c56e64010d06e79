#include "MainWindowTestSupport.h"

#include "platform/KeyedGrid.h"
#include "support/FileDialogUser.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

using namespace sorvala;
using test::Item;

namespace {
QStringList recentCaptions(frmMain* main)
{
    QStringList captions;
    MenuActionArray* items = main->RecentSessionsMenu();
    for (qint32 i = 0; i < items->Count(); ++i) {
        if (items->Item(i)->isVisible())
            captions << items->Item(i)->text();
    }
    return captions;
}
} // namespace

// Open, save, save as and reload through the File menu, with the status texts.
TEST(frmMainSession, OpenSaveAndReloadSessions)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const QString folder = env.dir.path() + QLatin1Char('/');
    QStringList status;
    QObject::connect(main, &frmMain::StatusPanelTextChanged, [&](const QString& t) { status << t; });

    // Open Session starts at the folder of the last session; cancelling does nothing.
    App().Opts().XMLImportFolder(folder);
    env.dialogs->ExpectOpen({});
    Item(main, "mnuF_OpenSession")->trigger();
    ASSERT_EQ(env.dialogs->Requests.size(), 1);
    EXPECT_EQ(env.dialogs->Requests.last().initialFolder, folder);
    EXPECT_TRUE(status.isEmpty());
    EXPECT_TRUE(recentCaptions(main).isEmpty());

    // A session never saved asks for a name.
    const QString data = env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P"));
    ASSERT_TRUE(test::StartedMainWindow::Import({data}));
    ASSERT_TRUE(App().Session_Dirty());
    const QString first = env.dir.filePath(QStringLiteral("first.sv4"));
    env.dialogs->ExpectSave(first);
    status.clear();
    Item(main, "mnuF_SaveSession")->trigger();
    EXPECT_EQ(env.dialogs->Requests.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_FALSE(App().Session_Dirty());
    EXPECT_EQ(status, (QStringList{QStringLiteral("Saving session: ") + first, QStringLiteral("Session saved: ") + first}));
    EXPECT_EQ(recentCaptions(main), QStringList{QStringLiteral("&1. ") + first});
    EXPECT_TRUE(Item(main, "mnuF_SepMRU")->isVisible());

    // A saved session is written again without a dialog.
    App().Session_Dirty(true);
    Item(main, "mnuF_SaveSession")->trigger();
    EXPECT_EQ(env.dialogs->Requests.size(), 2);
    EXPECT_FALSE(App().Session_Dirty());

    // Save As always asks, starting at the current file.
    const QString second = env.dir.filePath(QStringLiteral("second.sv4"));
    env.dialogs->ExpectSave(second);
    Item(main, "mnuF_SaveSessionAs")->trigger();
    ASSERT_EQ(env.dialogs->Requests.size(), 3);
    EXPECT_EQ(env.dialogs->Requests.last().fileName, QStringLiteral("first.sv4"));
    EXPECT_EQ(env.dialogs->Requests.last().initialFolder, folder);
    EXPECT_EQ(recentCaptions(main), (QStringList{QStringLiteral("&1. ") + second, QStringLiteral("&2. ") + first}));

    // A save into a folder that does not exist fails, and says so.
    const QString nowhere = env.dir.filePath(QStringLiteral("missing/third.sv4"));
    env.dialogs->ExpectSave(nowhere);
    status.clear();
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Unable to save Session File"), vbOK);
        QString path = App().SessionFileName();
        EXPECT_FALSE(main->SaveSessionFile(path, true));
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_EQ(boxes->ShownBoxes().at(0).style & 0x70, vbExclamation);
    }
    EXPECT_EQ(status, (QStringList{QStringLiteral("Saving session: ") + nowhere,
                                   QStringLiteral("Session failed to save: ") + nowhere}));
    EXPECT_EQ(App().SessionFileName(), second);

    // A cancelled dialog saves nothing.
    env.dialogs->ExpectSave(QString());
    Item(main, "mnuF_SaveSessionAs")->trigger();
    EXPECT_EQ(main->StatusPanelText(), QStringLiteral("Session was not saved"));

    // The first recent item loads its session; a modified session is offered a
    // save first, as closing does: Cancel keeps it, Yes saves it and goes on.
    App().Session_Dirty(true);
    const qint32 files = App().DataFileList()->count();
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Would you like to save the Session before opening another one?"), vbCancel);
        status.clear();
        EXPECT_FALSE(main->LoadSession(second));
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_EQ(boxes->ShownBoxes().at(0).style, vbYesNoCancel | vbQuestion);
        EXPECT_TRUE(status.isEmpty());
        EXPECT_TRUE(App().Session_Dirty());
        EXPECT_EQ(App().DataFileList()->count(), files);
    }
    QFile::remove(second);
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Would you like to save the Session before opening another one?"), vbYes);
        status.clear();
        main->RecentSessionsMenu()->Item(0)->trigger();
        EXPECT_EQ(boxes->Pending(), 0);
    }
    // Saved before it was opened again.
    EXPECT_TRUE(status.contains(QStringLiteral("Session saved: ") + second)) << status.join(u'|').toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("Loading Session: ") + second)) << status.join(u'|').toStdString();
    EXPECT_EQ(status.last().toStdString(), (QStringLiteral("Session loaded: ") + second).toStdString());
    EXPECT_EQ(App().SessionFileName(), second);
    EXPECT_FALSE(App().Session_Dirty());
    EXPECT_EQ(App().DataFileList()->count(), 1);
    EXPECT_EQ(recentCaptions(main), (QStringList{QStringLiteral("&1. ") + second, QStringLiteral("&2. ") + first}));

    // An unmodified session is replaced without a question; the windows' load says whether it loaded.
    EXPECT_TRUE(env.windows->MainWindowLoadSession(first));
    EXPECT_EQ(App().SessionFileName(), first);
    EXPECT_EQ(recentCaptions(main), (QStringList{QStringLiteral("&1. ") + first, QStringLiteral("&2. ") + second}));
}

// A session file that cannot be read or loaded, opened over a modified session,
// leaves that session exactly as it was (the same files, points, groups and
// tabs, the title, and the session a save writes, byte for byte) and says why
// in one message; a good file then replaces it.
TEST(frmMainSession, OpeningAFileThatDoesNotLoadKeepsTheOpenSession)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const QString a = env.WriteProgramFile(QStringLiteral("a"), QStringLiteral("A"));
    const QString b = env.WriteProgramFile(QStringLiteral("b"), QStringLiteral("B"));
    const QString c = env.WriteProgramFile(QStringLiteral("c"), QStringLiteral("C"));

    // The good file: a session of one data file.
    ASSERT_TRUE(test::StartedMainWindow::Import({c}));
    const QString good = env.dir.filePath(QStringLiteral("good.sv4"));
    ASSERT_TRUE(App().Session_Save(good));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();
    goodFile.close();
    // A well-formed session whose data file is gone: it fails only part-way
    // through the load.
    const QString gone = env.dir.filePath(QStringLiteral("gone.tzb"));
    ASSERT_TRUE(QFile::copy(c, gone));
    ASSERT_TRUE(test::StartedMainWindow::Import({gone}));
    const QString orphan = env.dir.filePath(QStringLiteral("orphan.sv4"));
    ASSERT_TRUE(App().Session_Save(orphan));
    ASSERT_TRUE(QFile::remove(gone));

    // The open session: saved, then changed.
    {
        test::ScopedMessageBoxResponder boxes;
        App().ClearSession();
    }
    ASSERT_TRUE(test::StartedMainWindow::Import({a}));
    const QString open = env.dir.filePath(QStringLiteral("open.sv4"));
    ASSERT_TRUE(App().Session_Save(open));
    ASSERT_TRUE(test::StartedMainWindow::Import({b}));
    ASSERT_TRUE(App().Session_Dirty());

    const auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = env.dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    };
    const struct {
        const char* label;
        QString path;
        QString reason; // a fragment of the one message
    } cases[] = {
        {"damaged (cut short)", write(QStringLiteral("damaged.sv4"), goodBytes.left(goodBytes.size() / 2)),
         QStringLiteral("The session file could not be read")},
        {"garbage", write(QStringLiteral("garbage.sv4"), QByteArray("\x01\x7fPK\x03\x04 not a session \xff\xfe", 22)),
         QStringLiteral("The session file could not be read")},
        {"a data file it names is gone", orphan, QStringLiteral("File not found")},
        {"missing", env.dir.filePath(QStringLiteral("nowhere.sv4")), QStringLiteral("does not exist")},
    };
    const auto fileObjects = [] {
        QList<const clsDataFile*> files;
        for (const auto& file : App().DataFileList()->DataFilesCollection())
            files.append(file.get());
        return files;
    };
    // The whole session as a save writes it (its date aside, which follows the
    // clock). The save makes `saved` the session's file and clears the changed
    // flag; marked changed again it is an edited session, which the title shows.
    const QString saved = env.dir.filePath(QStringLiteral("saved.sv4"));
    const auto savedBytes = [&] {
        QByteArray bytes;
        EXPECT_TRUE(App().Session_Save(saved));
        QFile file(saved);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        return QString::fromUtf8(bytes).remove(QRegularExpression(QStringLiteral("<Date_Saved>[^<]*</Date_Saved>")));
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        const QString before = savedBytes();
        App().Session_Dirty(true);
        const QList<const clsDataFile*> files = fileObjects();
        const auto points = App().DataPointList()->Collection();
        const auto groups = App().DataGroupList()->DataGroupCollection();
        const qint32 tabs = main->DataGroupTabs()->Count();
        const QString title = main->windowTitle();
        ASSERT_EQ(files.size(), 2);
        ASSERT_FALSE(groups.isEmpty());
        ASSERT_TRUE(before.contains(b)) << before.toStdString();
        {
            test::ScopedMessageBoxResponder boxes;
            boxes->Expect(QStringLiteral("Would you like to save the Session before opening another one?"), vbNo);
            boxes->Expect(QStringLiteral("Unable to load Session file"), vbOK);
            EXPECT_FALSE(main->LoadSession(k.path));
            EXPECT_EQ(boxes->Pending(), 0);
            ASSERT_EQ(boxes->ShownBoxes().size(), 2);
            EXPECT_TRUE(boxes->ShownBoxes().at(1).prompt.contains(k.path));
            EXPECT_TRUE(boxes->ShownBoxes().at(1).prompt.contains(k.reason))
                << boxes->ShownBoxes().at(1).prompt.toStdString();
        }
        // The same objects, not copies: the window's tabs and views still show them.
        EXPECT_EQ(fileObjects(), files);
        EXPECT_EQ(App().DataPointList()->Collection(), points);
        EXPECT_EQ(App().DataGroupList()->DataGroupCollection(), groups);
        EXPECT_EQ(main->DataGroupTabs()->Count(), tabs);
        // The file, whether it exists and the changed flag.
        EXPECT_EQ(main->windowTitle(), title);
        EXPECT_EQ(main->StatusPanelText(), QStringLiteral("Session failed to load: ") + k.path);
        // Everything else the session holds, whole.
        EXPECT_EQ(savedBytes().toStdString(), before.toStdString());
    }

    // The good file replaces the open session (No: its changes are let go).
    App().Session_Dirty(true);
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Would you like to save the Session before opening another one?"), vbNo);
        EXPECT_TRUE(main->LoadSession(good));
        EXPECT_EQ(boxes->Pending(), 0);
    }
    ASSERT_EQ(App().DataFileList()->count(), 1);
    EXPECT_EQ(App().DataFileList()->DataFilesCollection().Item(1)->DFNameFull(), c);
    EXPECT_EQ(App().SessionFileName(), good);
    EXPECT_FALSE(App().Session_Dirty());
    EXPECT_FALSE(App().DataGroupList()->DataGroupCollection().isEmpty());
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        for (const auto& file : group->DataFileList()->DataFilesCollection())
            EXPECT_EQ(file->DFNameFull(), c);
    }
    // The session saved before the changes still holds them as they were.
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Would you like to save the Session before opening another one?"), vbNo);
    EXPECT_TRUE(main->LoadSession(open));
    EXPECT_EQ(App().DataFileList()->count(), 1);
    EXPECT_EQ(App().DataFileList()->DataFilesCollection().Item(1)->DFNameFull(), a);
}

// Closing asks to save a modified session; only Cancel, a cancelled save
// dialog or a failed save keep the window and the session.
TEST(frmMainSession, ClosingAsksToSaveAModifiedSession)
{
    struct Case {
        const char* label;
        bool modified;
        qint32 answer;       // to "save before closing?"; 0: no question
        QString saveAs;      // the save dialog's answer ("" cancels); "-" no dialog
        bool saveFails;
        bool closes;
    };
    const Case cases[] = {
        {"unmodified", false, 0, QStringLiteral("-"), false, true},
        {"Cancel", true, vbCancel, QStringLiteral("-"), false, false},
        {"No", true, vbNo, QStringLiteral("-"), false, true},
        {"Yes, the dialog cancelled", true, vbYes, QString(), false, false},
        {"Yes, the file cannot be written", true, vbYes, QStringLiteral("missing/s.sv4"), true, false},
        {"Yes, written", true, vbYes, QStringLiteral("s.sv4"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::StartedMainWindow env;
        QPointer<frmMain> main = env.Start();
        ASSERT_NE(main, nullptr);
        if (c.modified) {
            ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P"))}));
        }
        const QString target = env.dir.filePath(c.saveAs);
        if (c.saveAs != QLatin1String("-"))
            env.dialogs->ExpectSave(c.saveAs.isEmpty() ? QString() : target);
        bool closed = false;
        {
            test::ScopedMessageBoxResponder boxes;
            if (c.answer != 0)
                boxes->Expect(QStringLiteral("Would you like to save the Session before closing?"), c.answer);
            if (c.saveFails)
                boxes->Expect(QStringLiteral("Unable to save Session File"), vbOK);
            closed = main->close();
            EXPECT_EQ(boxes->Pending(), 0);
            if (c.answer != 0) {
                ASSERT_FALSE(boxes->ShownBoxes().isEmpty());
                EXPECT_EQ(boxes->ShownBoxes().at(0).style, vbYesNoCancel | vbQuestion);
            }
        }
        EXPECT_EQ(closed, c.closes);
        if (c.closes) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(main.isNull());
        } else {
            ASSERT_FALSE(main.isNull());
            EXPECT_TRUE(main->isVisible());
            EXPECT_TRUE(App().Session_Dirty());
            EXPECT_EQ(App().DataFileList()->count(), 1);
        }
        if (c.saveAs == QLatin1String("s.sv4")) {
            EXPECT_TRUE(QFileInfo::exists(target));
        }
    }
}

// Clear Session offers a modified session a save first, as opening and
// closing do (Yes saves, then clears; No clears; Cancel, a cancelled save
// dialog or a failed save keep it), and clears an unmodified one without a
// question (no box answer is queued: any box fails). A clear runs under the
// busy pointer.
TEST(frmMainSession, ClearSessionOffersASaveFirst)
{
    struct Case {
        const char* label;
        bool modified;
        qint32 answer;
        QString saveAs; // the save dialog's answer ("" cancels); "-" no dialog
        bool saveFails;
        bool clears;
    };
    const QString saveFirst = QStringLiteral("Would you like to save the Session before clearing it?");
    const Case cases[] = {
        {"modified, Yes: saved, then cleared", true, vbYes, QStringLiteral("s.sv4"), false, true},
        {"modified, Yes, the save dialog cancelled", true, vbYes, QString(), false, false},
        {"modified, Yes, the file cannot be written", true, vbYes, QStringLiteral("missing/s.sv4"), true, false},
        {"modified, No", true, vbNo, QStringLiteral("-"), false, true},
        {"modified, Cancel", true, vbCancel, QStringLiteral("-"), false, false},
        {"unmodified: cleared without a question", false, 0, QStringLiteral("-"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QList<bool> busy; // outlives the window, whose texts it records
        test::StartedMainWindow env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        const QString data = env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P"));
        ASSERT_TRUE(test::StartedMainWindow::Import({data}));
        const QString earlier = env.dir.filePath(QStringLiteral("earlier.sv4"));
        if (!c.modified) {
            ASSERT_TRUE(App().Session_Save(earlier));
        }
        ASSERT_EQ(App().Session_Dirty(), c.modified);
        const QString target = env.dir.filePath(c.saveAs);
        if (c.saveAs != QLatin1String("-"))
            env.dialogs->ExpectSave(c.saveAs.isEmpty() ? QString() : target);
        QObject::connect(main, &frmMain::StatusPanelTextChanged, [&](const QString& t) {
            if (t.startsWith(QLatin1String("Clearing")))
                busy << (QGuiApplication::overrideCursor()
                         && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
        });
        {
            test::ScopedMessageBoxResponder boxes;
            if (c.modified)
                boxes->Expect(saveFirst, c.answer);
            if (c.saveFails)
                boxes->Expect(QStringLiteral("Unable to save Session File"), vbOK);
            Item(main, "mnuF_ClearSession")->trigger();
            EXPECT_EQ(boxes->Pending(), 0);
            if (c.modified) {
                ASSERT_FALSE(boxes->ShownBoxes().isEmpty());
                EXPECT_EQ(boxes->ShownBoxes().at(0).style, vbYesNoCancel | vbQuestion);
            } else {
                EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
            }
        }
        if (c.clears) {
            EXPECT_EQ(App().DataFileList()->count(), 0);
            EXPECT_EQ(main->FileOverviewGrid()->Rows(), 0);
            EXPECT_FALSE(App().Session_Dirty());
            EXPECT_EQ(main->StatusPanelText(), QStringLiteral("Session Cleared"));
            EXPECT_EQ(busy, QList<bool>{true});
        } else {
            EXPECT_EQ(App().DataFileList()->count(), 1);
            EXPECT_EQ(main->FileOverviewGrid()->Rows(), 1);
            EXPECT_EQ(App().Session_Dirty(), c.modified);
            EXPECT_TRUE(busy.isEmpty());
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Saved first: the file holds the session that was cleared.
        if (c.answer == vbYes && c.modified && c.clears) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(data));
        }
    }
}

// The busy pointer over the main window: holds nest, so a wait that begins
// and ends inside another (a click let through while the session is cleared
// draws what it left) leaves the outer wait's pointer up; a release without a
// hold, or one more than the holds, takes nobody's pointer away; a hold given
// as a scope ends with it, whatever ends the scope; without a main window a
// hold shows nothing and its release does nothing.
TEST(frmMainSession, TheBusyPointerHoldsNest)
{
    test::StartedMainWindow env;
    ASSERT_NE(env.Start(), nullptr);
    const auto pointer = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return QString(!cursor                                  ? "default"
                       : cursor->shape() == Qt::WaitCursor     ? "busy"
                       : cursor->shape() == Qt::CrossCursor    ? "another's"
                                                                : "unknown");
    };
    struct Case {
        const char* label;
        const char* steps; // + hold, - release, ( another's pointer set, ) given back, ! a scoped hold that throws
        QStringList after; // the pointer after each step
    };
    const Case cases[] = {
        {"one hold", "+-", {"busy", "default"}},
        {"a hold inside a hold", "++--", {"busy", "busy", "busy", "default"}},
        {"a release without a hold", "(-)", {"another's", "another's", "default"}},
        {"one release more than the holds", "(+--)", {"another's", "busy", "another's", "another's", "default"}},
        {"a scoped hold ended by an exception", "!", {"default"}},
        {"a scoped hold ended by an exception inside a hold", "+!-", {"busy", "busy", "default"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QStringList after;
        for (const char* step = c.steps; *step; ++step) {
            switch (*step) {
            case '+':
                App().Windows()->MainWindowBusy(true);
                break;
            case '-':
                App().Windows()->MainWindowBusy(false);
                break;
            case '(':
                QGuiApplication::setOverrideCursor(Qt::CrossCursor);
                break;
            case ')':
                QGuiApplication::restoreOverrideCursor();
                break;
            case '!':
                try {
                    const MainWindowBusyHold hold(App().Windows());
                    EXPECT_EQ(pointer(), QStringLiteral("busy"));
                    throw std::runtime_error("the drawing failed");
                } catch (const std::runtime_error&) {
                }
                break;
            }
            after << pointer();
        }
        EXPECT_EQ(after.join(u' ').toStdString(), c.after.join(u' ').toStdString());
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    SCOPED_TRACE("no main window");
    ApplicationWindowsWidgets alone;
    alone.MainWindowBusy(true);
    EXPECT_EQ(pointer(), QStringLiteral("default"));
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    alone.MainWindowBusy(false);
    EXPECT_EQ(pointer(), QStringLiteral("another's"));
    QGuiApplication::restoreOverrideCursor();
}

// A session that is there but does not open says why, in the open's own words,
// on each route a user opens a session by: the command line, File > Open
// Session, the recent list and a second copy's hand-over. It stays in the
// recent list; a session that is not there says so and leaves the list.
TEST(frmMainSession, ASessionThatIsThereButDoesNotOpenSaysWhyOnEveryRoute)
{
    test::StartedMainWindow env;
    const QString pipe = env.dir.filePath(QStringLiteral("pipe.sv4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString gone = env.dir.filePath(QStringLiteral("gone.sv4"));
    const QString unable = QStringLiteral("Unable to load Session file: \r\n\r\n   ");
    const QString whyPipe = unable + pipe + QStringLiteral("\r\n\r\nThe session file could not be read: The file ")
                            + pipe + QStringLiteral(" could not be opened. -> Not a regular file");
    const QString whyGone = unable + gone + QStringLiteral("\r\n\r\nThe session file does not exist:\r\n\r\n   ") + gone;
    const auto listed = [] { return App().MRUListSessions()->MRUListStr().split(u'|'); };

    // The command line of the copy that starts.
    App().ProcessCommandLine({pipe});
    frmMain* main = nullptr;
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(whyPipe, vbOK);
        main = env.Start();
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_EQ(boxes->ShownBoxes().at(0).prompt.toStdString(), whyPipe.toStdString());
    }
    App().MRUListSessions()->AddMRU(gone, true);
    App().MRUListSessions()->AddMRU(pipe, true);
    ASSERT_EQ(recentCaptions(main).size(), 2);

    const struct {
        const char* route;
        std::function<void()> open;
    } routes[] = {
        {"File > Open Session",
         [&] {
             env.dialogs->ExpectOpen({pipe});
             Item(main, "mnuF_OpenSession")->trigger();
         }},
        {"the recent list", [&] { main->RecentSessionsMenu()->Item(0)->trigger(); }},
        {"a second copy's hand-over",
         [&] {
             App().DDECmd_Add(pipe);
             App().DDECmd_ExecuteNext();
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.route);
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(whyPipe, vbOK);
        route.open();
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_EQ(boxes->ShownBoxes().at(0).prompt.toStdString(), whyPipe.toStdString());
        EXPECT_EQ(main->StatusPanelText(), QStringLiteral("Session failed to load: ") + pipe);
        EXPECT_EQ(listed(), (QStringList{pipe, gone}));
        EXPECT_EQ(recentCaptions(main), (QStringList{QStringLiteral("&1. ") + pipe, QStringLiteral("&2. ") + gone}));
    }

    // A name that is not there leaves the list.
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(whyGone, vbOK);
        QAction* second = main->RecentSessionsMenu()->Item(1);
        ASSERT_NE(second, nullptr);
        second->trigger();
        ASSERT_EQ(boxes->ShownBoxes().size(), 1);
        EXPECT_EQ(boxes->ShownBoxes().at(0).prompt.toStdString(), whyGone.toStdString());
    }
    EXPECT_EQ(listed(), QStringList{pipe});
    EXPECT_EQ(recentCaptions(main), QStringList{QStringLiteral("&1. ") + pipe});
}

namespace {
// The program's own file dialogs and message boxes, driven by a typing user,
// for one scope.
struct ScopedRealDialogs {
    ScopedRealDialogs() { InstallWidgetDialogServices(); }
    ~ScopedRealDialogs()
    {
        SetModalRunner({});
        test::InstallStrictResponders();
    }
};
} // namespace

// A full path typed into File > Open Session that names a session the user
// cannot reach (through a link that leads to itself, or in a folder the user
// may not enter) reaches the program's open, typed as it is or in quotes, and
// the open says why it cannot be read.
TEST(frmMainSession, ATypedPathThatCannotBeReachedReachesTheOpenAndItsCause)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ScopedRealDialogs scope;
    constexpr uid_t kUser = 4003;
    const bool root = ::geteuid() == 0;
    // A folder the other user may enter, and one inside it that user may not.
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const QString folder = shared.path();
    const QString locked = folder + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(test::StartedMainWindow::Touch(locked + QStringLiteral("/s.sv4")));
    ASSERT_EQ(::symlink("loop", QFile::encodeName(folder + QStringLiteral("/loop")).constData()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    // Root's folder of mode 744 as another user sees it; a user's own folder
    // without the right to enter it.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), root ? 0744 : 0644), 0);
    App().Opts().XMLImportFolder(folder + QLatin1Char('/'));
    const auto why = [](const QString& path, int error) {
        return QStringLiteral("Unable to load Session file: \r\n\r\n   ") + path
               + QStringLiteral("\r\n\r\nThe session file could not be read: The file ") + path
               + QStringLiteral(" could not be opened. -> ") + qt_error_string(error);
    };
    const QString throughLoop = folder + QStringLiteral("/loop/s.sv4");
    const QString inLocked = locked + QStringLiteral("/s.sv4");
    const struct Case {
        const char* what;
        QString typed;
        QString path;
        int error;
        bool asOtherUser;
    } cases[] = {
        {"through a link loop", throughLoop, throughLoop, ELOOP, false},
        {"through a link loop, in quotes", QLatin1Char('"') + throughLoop + QLatin1Char('"'), throughLoop, ELOOP, false},
        {"in a folder that may not be entered", inLocked, inLocked, EACCES, true},
        {"in a folder that may not be entered, in quotes", QLatin1Char('"') + inLocked + QLatin1Char('"'), inLocked,
         EACCES, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TypingUser user;
        user.text = c.typed;
        user.Install();
        // The whole command as the other user: the dialog's checks and the open.
        const bool switchUser = c.asOtherUser && root;
        if (switchUser && !test::ActAsUser(kUser)) {
            ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
            GTEST_SKIP() << "this machine cannot become another user";
        }
        Item(main, "mnuF_OpenSession")->trigger();
        if (switchUser)
            EXPECT_TRUE(test::ActAsRootAgain());
        EXPECT_EQ(user.boxes.join(QStringLiteral("\n--\n")).toStdString(), why(c.path, c.error).toStdString());
        EXPECT_EQ(main->StatusPanelText(), QStringLiteral("Session failed to load: ") + c.path);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
}

// Save As with a name of quotes or blanks only, or a list of names, writes
// nothing: the dialog refuses such a name (a list with a message), typed alone
// or after a folder, and the user who cancels then has no session saved, under
// any name; the window's title and the recent sessions stay as they were.
TEST(frmMainSession, SaveAsWithNoNameOrAListWritesNothing)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("lot"), QStringLiteral("P"))}));
    ScopedRealDialogs scope;
    const QString folder = env.dir.path();
    const QString home = QDir::homePath();
    App().SessionFileName(folder + QStringLiteral("/Old.sv4"));
    ASSERT_TRUE(test::StartedMainWindow::Touch(folder + QStringLiteral("/Other.sv4")));
    const auto entries = [](const QString& in) {
        return QDir(in).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    const QStringList before = entries(folder);
    const QStringList homeBefore = entries(home);
    const QString title = main->windowTitle();
    const QStringList recent = recentCaptions(main);
    const QString oneName = QStringLiteral("\nOnly one file name can be given here. Please type a single name.");
    const struct Case {
        const char* what;
        QString typed;
        QStringList boxes;
    } cases[] = {
        {"a pair of quotes", QStringLiteral("\"\""), {}},
        {"blanks only", QStringLiteral("   "), {}},
        {"blanks in quotes", QStringLiteral("\"  \""), {}},
        {"a list", QStringLiteral("\"a.sv4\" \"b.sv4\""), {QStringLiteral("\"a.sv4\" \"b.sv4\"") + oneName}},
        {"the home folder and a pair of quotes", home + QStringLiteral("/\"\""), {}},
        {"the home folder and blanks", home + QStringLiteral("/   "), {}},
        {"the home folder and a list", home + QStringLiteral("/\"a.sv4\" \"b.sv4\""),
         {home + QStringLiteral("/\"a.sv4\" \"b.sv4\"") + oneName}},
        {"\"~/\" and a pair of quotes", QStringLiteral("~/\"\""), {}},
        {"the session's folder and blanks in quotes", folder + QStringLiteral("/\" \""), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TypingUser user;
        user.text = c.typed;
        user.Install();
        Item(main, "mnuF_SaveSessionAs")->trigger();
        EXPECT_TRUE(user.stillOpen);
        EXPECT_EQ(user.boxes.join(QStringLiteral("\n--\n")).toStdString(),
                  c.boxes.join(QStringLiteral("\n--\n")).toStdString());
        EXPECT_EQ(main->StatusPanelText(), QStringLiteral("Session was not saved"));
        EXPECT_EQ(entries(folder), before);
        EXPECT_EQ(entries(home), homeBefore);
        EXPECT_EQ(main->windowTitle(), title);
        EXPECT_EQ(recentCaptions(main), recent);
        EXPECT_EQ(App().SessionFileName(), folder + QStringLiteral("/Old.sv4"));
        EXPECT_TRUE(App().Session_Dirty());
    }
}

// A session is written under a name that Open Session lists, whichever route
// asks for the name (Save As, the question before clearing): a blank typed after
// the session type is dropped, and the replace question asks about the file
// that is there; a name whose type is another gets the session type. The window
// names the file written, the recent sessions hold it, Open Session lists it and
// opens it again.
TEST(frmMainSession, ASessionIsWrittenUnderANameOpenSessionLists)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("lot"), QStringLiteral("P"))}));
    ScopedRealDialogs scope;
    const QString folder = env.dir.path();
    App().Opts().XMLImportFolder(folder + QLatin1Char('/'));
    App().SessionFileName(folder + QStringLiteral("/Old.sv4"));
    ASSERT_TRUE(test::StartedMainWindow::Touch(folder + QStringLiteral("/a.sv4")));
    ASSERT_TRUE(test::StartedMainWindow::Touch(folder + QStringLiteral("/b.sv4")));
    const auto replace = [](const char* name) {
        return QString::fromUtf8(name) + QStringLiteral(" already exists.\nDo you want to replace it?");
    };
    const auto isSession = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("<Session>");
    };
    const struct Case {
        const char* what;
        const char* item;
        QString typed;
        QString written;
        QStringList boxes;
    } cases[] = {
        {"Save As, a blank after the type", "mnuF_SaveSessionAs", QStringLiteral("a.sv4 "), QStringLiteral("a.sv4"),
         {replace("a.sv4")}},
        {"Save As, a quote after the type", "mnuF_SaveSessionAs", QStringLiteral("'lot .sv4'"),
         QStringLiteral("'lot .sv4'.sv4"), {}},
        {"the question before clearing, blanks after the type", "mnuF_ClearSession", folder + QStringLiteral("/b.sv4  "),
         QStringLiteral("b.sv4"),
         {QStringLiteral("Would you like to save the Session before clearing it?"), replace("b.sv4")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString written = folder + u'/' + c.written;
        if (QLatin1String(c.item) == QLatin1String("mnuF_ClearSession")) {
            // A session not saved yet, so that its save asks for a name.
            App().ClearSession();
            ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("lot"), QStringLiteral("P"))}));
            ASSERT_FALSE(App().SessionFileExists());
        }
        App().Session_Dirty(true);
        test::TypingUser user;
        user.text = c.typed;
        user.Install();
        Item(main, c.item)->trigger();
        EXPECT_EQ(user.boxes.join(QStringLiteral("\n--\n")).toStdString(),
                  c.boxes.join(QStringLiteral("\n--\n")).toStdString());
        EXPECT_FALSE(user.stillOpen);
        EXPECT_TRUE(isSession(written));
        EXPECT_EQ(recentCaptions(main).value(0), QStringLiteral("&1. ") + written);
        if (QLatin1String(c.item) == QLatin1String("mnuF_SaveSessionAs")) {
            EXPECT_EQ(main->StatusPanelText(), QStringLiteral("Session saved: ") + written);
            EXPECT_EQ(App().SessionFileName(), written);
            EXPECT_TRUE(main->windowTitle().contains(QStringLiteral("[") + c.written + QStringLiteral("]")))
                << main->windowTitle().toStdString();
        }
    }
    // Only sessions Open Session lists were written.
    const QStringList sessions{QStringLiteral("'lot .sv4'.sv4"), QStringLiteral("a.sv4"), QStringLiteral("b.sv4")};
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.sv4*")}, QDir::Files | QDir::Hidden), sessions);

    // Open Session lists them, and opens the one with the quotes in its name.
    ASSERT_TRUE(isSession(folder + QStringLiteral("/'lot .sv4'.sv4")));
    QStringList listed;
    SetModalRunner([&](QDialog& d) {
        auto* dialog = qobject_cast<QFileDialog*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        listed = test::listedNames(*dialog, sessions.size());
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return int(QDialog::Rejected);
        edit->setFocus();
        edit->setText(QStringLiteral("'lot .sv4'.sv4"));
        QTest::keyClick(edit, Qt::Key_Return);
        return dialog->result();
    });
    App().Session_Dirty(false);
    Item(main, "mnuF_OpenSession")->trigger();
    SetModalRunner({});
    EXPECT_EQ(listed, sessions);
    EXPECT_EQ(App().SessionFileName(), folder + QStringLiteral("/'lot .sv4'.sv4"));
    EXPECT_EQ(main->StatusPanelText(), QStringLiteral("Session loaded: ") + folder + QStringLiteral("/'lot .sv4'.sv4"));
    EXPECT_EQ(App().DataFileList()->count(), 1);
}
