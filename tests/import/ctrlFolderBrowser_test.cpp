// The folder browser driven offscreen over a temporary tree, waiting on the
// folder model's own listings.
#include "import/ctrlFolderBrowser.h"

#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "platform/modBrintelDebugLogger.h"
#include "platform/modDialogServices.h"
#include "support/PopupResponder.h"
#include "support/ScopedTextTables.h"
#include "support/TestResponders.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QFont>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

using namespace sorvala;

namespace {

// The root volume's label for the life of a scope.
class ScopedRootLabel {
public:
    // The reader ignores the path it is given, so every volume, the root included, gets this
    // label.
    explicit ScopedRootLabel(const QString& label)
    {
        ctrlFolderBrowser::SetVolumeLabelReader([label](const QString&) { return label; });
    }
    // Sets an empty function back when the scope ends. Two of these in one test both do this, and
    // the later one overrides the earlier for the rest of the test.
    ~ScopedRootLabel() { ctrlFolderBrowser::SetVolumeLabelReader({}); }
};

// <tmp>/T/ with Test/{A, B/C}, Other/ and .hidden/X/.
class FolderBrowserRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every path below depends on the temporary folder having been created.
        ASSERT_TRUE(dir.isValid());
        // t ends in '/', matching the browser's node keys, which end in a slash.
        t = dir.path() + QStringLiteral("/T/");
        // mkpath creates each intermediate folder; .hidden gives a dot-folder for the visibility
        // checks.
        for (const char* sub : {"Test/A", "Test/B/C", "Other", ".hidden/X"})
            ASSERT_TRUE(QDir().mkpath(t + QLatin1String(sub)));
        browser.resize(320, 420);
        // The widget is shown so the tree view has geometry for visualRect and scrollTo in
        // RightPress and for the screenshot test.
        browser.show();
        // Each signal becomes a line in events, so one comparison checks both which signals came
        // and their order.
        QObject::connect(&browser, &ctrlFolderBrowser::StatusChagned,
                         [this](qint32 status) { events.append(QStringLiteral("status %1").arg(status)); });
        QObject::connect(&browser, &ctrlFolderBrowser::FolderSelected,
                         [this](const QString& folder) { events.append(QStringLiteral("selected ") + folder); });
        QObject::connect(&browser, &ctrlFolderBrowser::SelectAllSingleFolder,
                         [this](const QString& folder) { events.append(QStringLiteral("single ") + folder); });
        QObject::connect(&browser, &ctrlFolderBrowser::SelectAllMultipleFolders,
                         [this](const std::shared_ptr<clsStringList>& folders) {
                             events.append(QStringLiteral("multiple ") + folders->GetStringList(false, QStringLiteral(",")));
                         });
        QObject::connect(&browser, &ctrlFolderBrowser::SelectAllFilesCheck,
                         [this](const QString& folder, bool incSub, bool& cancel) {
                             events.append(QStringLiteral("check %1 %2").arg(folder).arg(incSub ? 1 : 0));
                             // The handler writes through the bool reference; setting cancelChecks
                             // before a menu command makes the browser stop it.
                             cancel = cancelChecks;
                         });
    }

    // Runs the event loop until the condition holds (false after a minute).
    bool WaitFor(const std::function<bool()>& condition)
    {
        // The spy makes wait return as soon as the model finishes a folder listing, instead of
        // sleeping the full interval.
        QSignalSpy loaded(browser.FolderModel(), &QFileSystemModel::directoryLoaded);
        QElapsedTimer clock;
        clock.start();
        // The condition is checked before the first wait, so one that already holds returns at
        // once.
        while (!condition()) {
            // The one-minute limit turns a listing that never arrives into a failed expectation
            // rather than a hung test.
            if (clock.elapsed() > 60000)
                return false;
            // wait spins the event loop, which lets the model's background listings arrive.
            loaded.wait(20);
        }
        return true;
    }
    QStringList Captions(const QString& key) const
    {
        QStringList captions;
        // The index from NodeOfKey is used with the view's model, so the two must belong to the
        // same model.
        const QModelIndex node = browser.NodeOfKey(key);
        const QAbstractItemModel* model = browser.tvwDirs()->model();
        for (int row = 0; row < model->rowCount(node); ++row)
            captions.append(model->index(row, 0, node).data().toString());
        return captions;
    }
    QString Caption(const QString& key) const { return browser.NodeOfKey(key).data().toString(); }
    bool Bold(const QString& key) const
    {
        // Reads the font the model gives for the node; counted folders are expected to report
        // bold.
        return browser.NodeOfKey(key).data(Qt::FontRole).value<QFont>().bold();
    }
    bool Expanded(const QString& key) const { return browser.tvwDirs()->isExpanded(browser.NodeOfKey(key)); }
    // NodeKey of the view's current index is the folder key, trailing slash included.
    QString CurrentKey() const { return browser.NodeKey(browser.tvwDirs()->currentIndex()); }
    void RightPress(const QString& key)
    {
        QTreeView* tree = browser.tvwDirs();
        const QModelIndex node = browser.NodeOfKey(key);
        ASSERT_TRUE(node.isValid()) << key.toStdString();
        // The node is scrolled into view first so its rectangle lies inside the viewport.
        tree->scrollTo(node);
        const QPoint at = tree->visualRect(node).center();
        // The event goes to the viewport at the node's centre, so the browser treats it as a right
        // click on that node. A responder Expect must be set up before the call to choose the menu
        // item.
        QContextMenuEvent press(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree->viewport(), &press);
    }

    // Declared before browser, so the browser is destroyed first and the temporary tree is removed
    // after it.
    QTemporaryDir dir;
    QString t;
    ctrlFolderBrowser browser;
    QStringList events;
    bool cancelChecks = false;
};

} // namespace

TEST_F(FolderBrowserRig, InitOpensAtTheStartFolderWithTheSiblingsOnItsPath)
{
    // An empty label leaves the root caption as "Local Disk (/)".
    ScopedRootLabel label{QString()};
    ASSERT_TRUE(browser.Init(t + QStringLiteral("Test/"), nullptr));
    // Init reports status 0, then the start folder without its trailing slash, then status 1.
    EXPECT_EQ(events, (QStringList{QStringLiteral("status 0"), QStringLiteral("selected ") + t + QStringLiteral("Test"),
                                   QStringLiteral("status 1")}));
    EXPECT_EQ(CurrentKey(), t + QStringLiteral("Test/"));
    EXPECT_EQ(browser.CurrentFolder(), t + QStringLiteral("Test/"));
    EXPECT_EQ(Caption(QStringLiteral("/")), QStringLiteral("Local Disk (/)"));
    // The siblings along the path are listed; a dot-folder off the path is not shown.
    EXPECT_TRUE(WaitFor([&] {
        // Siblings arrive through the model's asynchronous listings, hence the wait before the
        // exact checks.
        return Captions(t) == QStringList{QStringLiteral("Other"), QStringLiteral("Test")}
               && Captions(t + QStringLiteral("Test/")) == QStringList{QStringLiteral("A"), QStringLiteral("B")};
    })) << Captions(t).join(u',').toStdString();
    EXPECT_EQ(Captions(t), (QStringList{QStringLiteral("Other"), QStringLiteral("Test")}));
    EXPECT_EQ(Captions(t + QStringLiteral("Test/")), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_TRUE(Expanded(t));
    EXPECT_TRUE(Expanded(t + QStringLiteral("Test/")));
    // The listings that came in raised nothing more.
    EXPECT_EQ(events.size(), 3);

    // A dot-folder shows once the browser is sent down through it.
    browser.NavigateToFolder(t + QStringLiteral(".hidden/X"), true);
    // Navigating through .hidden puts it on the path, so it joins the listing of t.
    EXPECT_TRUE(WaitFor([&] {
        return Captions(t) == QStringList{QStringLiteral(".hidden"), QStringLiteral("Other"), QStringLiteral("Test")};
    })) << Captions(t).join(u',').toStdString();
    EXPECT_EQ(CurrentKey(), t + QStringLiteral(".hidden/X/"));

    // A label names the root.
    ScopedRootLabel data{QStringLiteral("Data")};
    // Init is run again so the root caption is built with the new label.
    browser.Init(t, nullptr);
    EXPECT_EQ(Caption(QStringLiteral("/")), QStringLiteral("Data (/)"));
}

TEST_F(FolderBrowserRig, StartFoldersThatDoNotExist)
{
    // These cases fall back outside the temporary tree, into the home folder or the root.
    const QString home = QDir::homePath();
    const QString tressel = home + QStringLiteral("/Tressel/");
    const struct {
        QString start;
        bool tresselExists;
        QString opened;
    } cases[] = {
        {t + QStringLiteral("Gone/x"), false, t},
        {QStringLiteral("Q:\\Data\\"), true, tressel},
        {QStringLiteral("Q:\\Data\\"), false, home + u'/'},
        {QString(), true, home + u'/'},
        {QStringLiteral("/no-such-folder-here/x/"), false, QStringLiteral("/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toStdString());
        // Removing a folder that is already gone must not fail the case, hence the "|| true".
        ASSERT_TRUE(c.tresselExists ? QDir().mkpath(tressel) : (QDir(tressel).removeRecursively() || true));
        events.clear();
        browser.Init(c.start, nullptr);
        EXPECT_EQ(CurrentKey(), c.opened);
        // The selected event drops the trailing slash except for "/" itself.
        const QString selected = c.opened == QLatin1String("/") ? c.opened : c.opened.left(c.opened.size() - 1);
        EXPECT_EQ(events, (QStringList{QStringLiteral("status 0"), QStringLiteral("selected ") + selected,
                                       QStringLiteral("status 1")}));
        // The current folder stays as given.
        EXPECT_EQ(browser.CurrentFolder(), c.start);
    }
    // Tressel lives in the real home folder, not the temporary tree, so it is removed explicitly.
    QDir(tressel).removeRecursively();
}

TEST_F(FolderBrowserRig, CountedFoldersShowTheirCountInBold)
{
    ScopedRootLabel label{QString()};
    // ValCount takes the list index of the string added before it: index 0 is Test/A/ and index 1
    // is .hidden/X/.
    auto counts = std::make_shared<clsStringList>();
    counts->AddStr(t + QStringLiteral("Test/A/"));
    counts->ValCount(0, 3);
    counts->AddStr(t + QStringLiteral(".hidden/X/"));
    counts->ValCount(1, 1);
    browser.Init(t + QStringLiteral("Other/"), counts);
    // The caption is the folder name, two spaces, then the count in brackets.
    EXPECT_EQ(Caption(t + QStringLiteral("Test/A/")), QStringLiteral("A  (3)"));
    EXPECT_TRUE(Bold(t + QStringLiteral("Test/A/")));
    // Ancestors of a counted folder are expanded, yet they are not bold themselves.
    EXPECT_TRUE(Expanded(t + QStringLiteral("Test/")));
    EXPECT_TRUE(Expanded(t));
    EXPECT_FALSE(Bold(t + QStringLiteral("Test/")));
    // A dot-folder on a counted folder's path shows.
    EXPECT_TRUE(WaitFor([&] {
        return Captions(t) == QStringList{QStringLiteral(".hidden"), QStringLiteral("Other"), QStringLiteral("Test")};
    })) << Captions(t).join(u',').toStdString();
    EXPECT_EQ(Captions(t), (QStringList{QStringLiteral(".hidden"), QStringLiteral("Other"), QStringLiteral("Test")}));
    EXPECT_EQ(Caption(t + QStringLiteral(".hidden/X/")), QStringLiteral("X  (1)"));

    // The tree in the debug log: state, caption and key of every node.
    ASSERT_TRUE(WaitFor([&] { return Captions(t + QStringLiteral("Test/")).size() == 2; }));
    const QString logPath = dir.filePath(QStringLiteral("debug.log"));
    // The variable names the log file; the logger is initialised after it is set and again after
    // it is removed.
    qputenv("SORVALA_DEBUG_LOG", logPath.toLocal8Bit());
    InitDebugLogger(false);
    browser.DebugTree();
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // Each logged line reads as state, caption and key, separated by " | ".
    EXPECT_TRUE(logged.contains(QStringLiteral("2 | A  (3) | ") + t + QStringLiteral("Test/A/\n")))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("1 | B | ") + t + QStringLiteral("Test/B/\n")));
    EXPECT_TRUE(logged.contains(QStringLiteral("2 | Local Disk (/) | /\n")));

    // The selected node follows a changed count.
    browser.NavigateToFolder(t + QStringLiteral("Test/A"), true);
    // Changing the shared list alone leaves the caption at 3; RefreshCurrentNode is what picks up
    // 5.
    counts->ValCount(0, 5);
    EXPECT_EQ(Caption(t + QStringLiteral("Test/A/")), QStringLiteral("A  (3)"));
    browser.RefreshCurrentNode();
    EXPECT_EQ(Caption(t + QStringLiteral("Test/A/")), QStringLiteral("A  (5)"));
    counts->ValCount(0, 0);
    // UpdateFolderCount on t's node reaches Test/A/ below it; a count of 0 shows the plain name,
    // not bold.
    browser.UpdateFolderCount(browser.NodeOfKey(t));
    EXPECT_EQ(Caption(t + QStringLiteral("Test/A/")), QStringLiteral("A"));
    EXPECT_FALSE(Bold(t + QStringLiteral("Test/A/")));
    // The browser holds the same shared list it was given, not a copy.
    EXPECT_EQ(browser.StringList_FileCounts(), counts);
}

TEST_F(FolderBrowserRig, UserSelectionsSuppressionAndAFolderDeletedMeanwhile)
{
    browser.Init(t + QStringLiteral("Test/"), nullptr);
    ASSERT_TRUE(WaitFor([&] { return browser.NodeOfKey(t + QStringLiteral("Other/")).isValid(); }));
    events.clear();
    // While suppressed, a user selection raises nothing, yet CurrentFolder still follows it.
    browser.SuppressEvents(true);
    browser.tvwDirs()->setCurrentIndex(browser.NodeOfKey(t + QStringLiteral("Other/")));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(browser.CurrentFolder(), t + QStringLiteral("Other/"));
    // NavigateToFolder still reports its folder while suppressed, without the trailing slash.
    browser.NavigateToFolder(t + QStringLiteral("Test/A/"), false);
    EXPECT_EQ(events, QStringList{QStringLiteral("selected ") + t + QStringLiteral("Test/A")});
    browser.SuppressEvents(false);
    events.clear();
    browser.tvwDirs()->setCurrentIndex(browser.NodeOfKey(t + QStringLiteral("Other/")));
    // A user selection reports the node key with its trailing slash, unlike Init and
    // NavigateToFolder.
    EXPECT_EQ(events, QStringList{QStringLiteral("selected ") + t + QStringLiteral("Other/")});

    // B goes from the disk before the model has heard of it; selecting it builds
    // the tree again at the current folder.
    ASSERT_TRUE(WaitFor([&] { return browser.NodeOfKey(t + QStringLiteral("Test/B/")).isValid(); }));
    ASSERT_TRUE(QDir(t + QStringLiteral("Test/B")).removeRecursively());
    events.clear();
    QSignalSpy status(&browser, &ctrlFolderBrowser::StatusChagned);
    // Selecting the removed B makes the browser rebuild the tree; this is the status 0 and status
    // 1 pair counted below.
    browser.tvwDirs()->setCurrentIndex(browser.NodeOfKey(t + QStringLiteral("Test/B/")));
    // The model may drop the gone folder's node before the tree is built again,
    // and the view then moves to a neighbour: no choice of the user's, so
    // neither reported nor the folder the tree is built at.
    browser.tvwDirs()->setCurrentIndex(browser.NodeOfKey(t + QStringLiteral("Test/A/")));
    // If both status signals came during the calls, the wait is skipped.
    ASSERT_TRUE(status.count() == 2 || status.wait(60000));
    // The rebuild happens at Other/, the last folder the user chose. Neither B nor the neighbour A
    // counts as a choice.
    EXPECT_EQ(events, (QStringList{QStringLiteral("status 0"), QStringLiteral("selected ") + t + QStringLiteral("Other"),
                                   QStringLiteral("status 1")}));
    EXPECT_EQ(CurrentKey(), t + QStringLiteral("Other/"));

    // F5: the tree again at the current folder, without a selection event.
    events.clear();
    QSignalSpy refreshed(&browser, &ctrlFolderBrowser::FolderListRefreshed);
    // RefreshList rebuilds at the current folder and reports it once through FolderListRefreshed.
    browser.RefreshList();
    ASSERT_EQ(refreshed.count(), 1);
    EXPECT_EQ(refreshed.first().first().toString(), t + QStringLiteral("Other/"));
    EXPECT_FALSE(browser.SuppressEvents());
}

TEST_F(FolderBrowserRig, SelectAllCommandsThroughTheMenu)
{
    // The link points from deep inside Test back to Test, making a loop the sub-folder walk must
    // not follow.
    ASSERT_TRUE(QFile::link(t + QStringLiteral("Test"), t + QStringLiteral("Test/B/C/loop")));
    test::ScopedPopupResponder popups;
    auto desktop = std::make_shared<test::DesktopResponder>();
    // The desktop service is swapped for a responder that records what is opened.
    SetDesktopService(desktop);
    browser.Init(t + QStringLiteral("Test/"), nullptr);
    const QString test = t + QStringLiteral("Test/");

    // A handler that stops the check stops both commands.
    cancelChecks = true;
    events.clear();
    // Each Expect names the menu item the next right press picks.
    popups->Expect(QStringLiteral("mnuSelectAllFiles"));
    RightPress(test);
    popups->Expect(QStringLiteral("mnuSelectAllFilesIncSub"));
    RightPress(test);
    // With cancel set, each command emits only its check: 0 without sub-folders, 1 with them.
    EXPECT_EQ(events, (QStringList{QStringLiteral("check %1 0").arg(test), QStringLiteral("check %1 1").arg(test)}));

    cancelChecks = false;
    events.clear();
    popups->Expect(QStringLiteral("mnuSelectAllFiles"));
    RightPress(test);
    // The single-folder command reports the key with its trailing slash.
    EXPECT_EQ(events, (QStringList{QStringLiteral("check %1 0").arg(test), QStringLiteral("single ") + test}));

    // Parents first, sub-folders by name; the link back up is not followed.
    events.clear();
    popups->Expect(QStringLiteral("mnuSelectAllFilesIncSub"));
    RightPress(test);
    // Expected order: Test, then A, B, and B/C by name, with each parent before its children.
    const QStringList keys{test, test + QStringLiteral("A/"), test + QStringLiteral("B/"),
                           test + QStringLiteral("B/C/")};
    EXPECT_EQ(events, (QStringList{QStringLiteral("check %1 1").arg(test), QStringLiteral("multiple ") + keys.join(u',')}));
    EXPECT_TRUE(Expanded(test));
    // B/C/ appears only after B's listing arrives, so it is awaited before checking that B is
    // expanded.
    EXPECT_TRUE(WaitFor([&] { return browser.NodeOfKey(test + QStringLiteral("B/C/")).isValid(); }));
    EXPECT_TRUE(Expanded(test + QStringLiteral("B/")));

    // The folder opens in the desktop's file manager.
    desktop->ExpectOpen(test);
    popups->Expect(QStringLiteral("mnuOpenInExplorer"));
    RightPress(test);
    EXPECT_EQ(desktop->Opened, QStringList{test});

    // Captions from the text tables.
    const auto& shown = popups->ShownMenus().last();
    EXPECT_EQ(shown.menuName, QStringLiteral("mnuOptions"));
    ASSERT_EQ(shown.items.size(), 4);
    EXPECT_EQ(shown.items[0].text, QStringLiteral("Select All Files in this folder"));
    EXPECT_EQ(shown.items[1].text, QStringLiteral("Select All Files Including Subfolders"));
    EXPECT_TRUE(shown.items[2].separator);
    EXPECT_EQ(shown.items[3].text, QStringLiteral("Open Folder in Explorer..."));
    // A fresh responder replaces this test's one so no later test sees its expectations.
    SetDesktopService(std::make_shared<test::DesktopResponder>());
}

TEST_F(FolderBrowserRig, TheTreeInEnglishAndGerman)
{
    ScopedRootLabel label{QString()};
    test::ScopedTextTables tables;
    auto counts = std::make_shared<clsStringList>();
    counts->AddStr(t + QStringLiteral("Test/A/"));
    counts->ValCount(0, 12);
    // These ids are the English and German tables the test name refers to.
    for (const qint32 language : {9, 1031}) {
        SCOPED_TRACE(language);
        gCurrentLanguageId = language;
        // A new browser for each language builds its menu and root caption under that language.
        ctrlFolderBrowser shown;
        shown.resize(300, 360);
        shown.show();
        // Menu and root captions are compared against the table text for ids 37, 2 and 2730.
        EXPECT_EQ(shown.mnuOptions()->actions().at(1)->text(), LookupLanguageText(37, language));
        EXPECT_EQ(shown.mnuOptions()->title(), LookupLanguageText(2, language));
        shown.Init(t + QStringLiteral("Test/B/"), counts);
        EXPECT_EQ(shown.NodeOfKey(QStringLiteral("/")).data().toString(),
                  LookupLanguageText(2730, language) + QStringLiteral(" (/)"));
        QSignalSpy loaded(shown.FolderModel(), &QFileSystemModel::directoryLoaded);
        QElapsedTimer clock;
        clock.start();
        // Waits until the root, t and Test/ each list at least two children, or a minute passes,
        // so the screenshot shows the expanded path.
        while ((shown.tvwDirs()->model()->rowCount(shown.NodeOfKey(t + QStringLiteral("Test/"))) < 2
                || shown.tvwDirs()->model()->rowCount(shown.NodeOfKey(t)) < 2
                || shown.tvwDirs()->model()->rowCount(shown.NodeOfKey(QStringLiteral("/"))) < 2)
               && clock.elapsed() < 60000)
            loaded.wait(20);
        shown.tvwDirs()->scrollTo(shown.NodeOfKey(t + QStringLiteral("Test/B/")));
        const QImage shot = shown.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        // The screenshots are written for inspection; only their saving is asserted.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(SORVALA_TEST_OUTPUT_DIR)));
        EXPECT_TRUE(shot.save(QStringLiteral(SORVALA_TEST_OUTPUT_DIR "/")
                              + (language == 9 ? QStringLiteral("folder-browser.png")
                                               : QStringLiteral("folder-browser-de.png"))));
    }
}

// The folder NavigateToFolder shows is the current one: F5 builds the tree again
// there and "Open Folder in Explorer..." opens it, not the folder the browser
// was opened at.
TEST_F(FolderBrowserRig, NavigatingMakesTheShownFolderCurrent)
{
    test::ScopedPopupResponder popups;
    auto desktop = std::make_shared<test::DesktopResponder>();
    SetDesktopService(desktop);
    browser.Init(t + QStringLiteral("Test/"), nullptr);
    const struct {
        QString asked;
        QString shown;
    } cases[] = {
        {t + QStringLiteral("Other/"), t + QStringLiteral("Other/")},
        {t + QStringLiteral("Test/B/C"), t + QStringLiteral("Test/B/C/")},
        {t + QStringLiteral("Test/A/gone/x"), t + QStringLiteral("Test/A/")},
        {t + QStringLiteral("Test/"), t + QStringLiteral("Test/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked.toStdString());
        browser.NavigateToFolder(c.asked, true);
        EXPECT_EQ(CurrentKey(), c.shown);
        // Unlike Init, after navigation CurrentFolder is the shown key, not the text that was
        // asked for.
        EXPECT_EQ(browser.CurrentFolder(), c.shown);

        QSignalSpy refreshed(&browser, &ctrlFolderBrowser::FolderListRefreshed);
        // F5 rebuilds at the shown folder and keeps it current.
        browser.RefreshList();
        ASSERT_EQ(refreshed.count(), 1);
        EXPECT_EQ(refreshed.first().first().toString(), c.shown);
        EXPECT_EQ(CurrentKey(), c.shown);

        // The pop-up of the shown (already selected) folder opens that folder.
        desktop->Opened.clear();
        desktop->ExpectOpen(c.shown);
        popups->Expect(QStringLiteral("mnuOpenInExplorer"));
        // Right-clicking the already selected shown folder opens that folder, whatever Init
        // started at.
        RightPress(c.shown);
        EXPECT_EQ(desktop->Opened, QStringList{c.shown});
    }
    // The recording responder is replaced so no later test sees its expectations.
    SetDesktopService(std::make_shared<test::DesktopResponder>());
}
