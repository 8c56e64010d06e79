// Ticking in the import dialog driven offscreen as a user would: tick cells,
// group rows, the selection menu, whole folders from the folder tree, the
// session summary, dropped files and the in-house catalogue.
#include "import/frmImportFiles.h"

#include "app/clsApplication.h"
#include "app/modFileDialogs.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "import/clsImportSummary.h"
#include "import/clsFileFolder.h"
#include "import/ctrlFolderBrowser.h"
#include "platform/KeyedGrid.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsApplicationOptions.h"
#include "settings/clsMRUList.h"
#include "settings/modGlobals.h"
#include "support/DataFileBuilder.h"
#include "support/OtherUser.h"
#include "support/PopupResponder.h"
#include "support/ScopedFreeDescriptors.h"
#include "support/ScopedSettingsFolder.h"
#include "support/ScopedTextTables.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeView>
#include <QUrl>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace sorvala;

namespace {

using Dlg = frmImportFiles;

class ImportTicking : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + u'/';
        App().Opts().Startup_ShowSplash(false);
        App().Opts().Startup_AutoOpenFileImport(false);
        SetDesktopService(desktop);
    }
    void TearDown() override
    {
        SetModalRunner({});
        test::InstallStrictResponders();
        InHouseMode = false;
        // The session files of this test leave the master list.
        clsStringList names;
        for (const QString& path : std::as_const(sessionPaths))
            names.AddStr(path);
        KeyedCollection<clsDataFile> removed;
        App().DataFileList()->RemoveFileList(names, removed);
    }

    ImportDialogHost Host()
    {
        ImportDialogHost host;
        host.sessions = std::make_shared<clsMRUList>();
        host.nearestFolder = [](const QString& p) { return GetNearestExistingFolder(p); };
        host.desktopFolder = [] { return GetSpecialFolderPath(0); };
        host.documentsFolder = [this] { return documents; };
        host.today = [] { return QDate(2023, 3, 15); };
        return host;
    }

    QString MakeFolder(const QString& name)
    {
        const QString path = root + name + u'/';
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    static bool WriteData(const QString& path, const QString& batch = QStringLiteral("X"))
    {
        test::DataFileBuilder b(31);
        b.header().Batch = batch;
        return b.WriteTo(path);
    }
    static bool WriteText(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    void AddToSession(const QString& path)
    {
        QString error;
        std::shared_ptr<clsDataFile> file;
        ASSERT_TRUE(App().DataFileList()->ImportFile(path, true, error, file, true, false)) << error.toStdString();
        sessionPaths << path;
    }

    // The builder folder: a, b and c (batch X), d, s1 and s2 (batch Y, s1 and s2
    // in the session) and one unreadable file, grouped by batch.
    QString MakeGridFolder()
    {
        const QString folder = MakeFolder(QStringLiteral("grid"));
        for (const char* name : {"a", "b", "c"})
            EXPECT_TRUE(WriteData(folder + QLatin1String(name) + QStringLiteral(".tzb"), QStringLiteral("X")));
        for (const char* name : {"d", "s1", "s2"})
            EXPECT_TRUE(WriteData(folder + QLatin1String(name) + QStringLiteral(".tzb"), QStringLiteral("Y")));
        EXPECT_TRUE(WriteText(folder + QStringLiteral("bad.tzb"), "no header here\n"));
        AddToSession(folder + QStringLiteral("s1.tzb"));
        AddToSession(folder + QStringLiteral("s2.tzb"));
        App().Opts().Import_StartFolder(folder);
        App().Opts().Import_ImportFileData(true);
        App().Opts().Import_ColumnSortIndex(7);
        App().Opts().Import_ColumnSortOrder(7, 1);
        return folder;
    }

    // Shows the dialog through GetFiles; `act` runs once the first scan is ready.
    void Run(Dlg& dlg, const std::function<void(Dlg&)>& act)
    {
        SetModalRunner([&](QDialog& d) {
            auto& f = dynamic_cast<Dlg&>(d);
            f.resize(900, 640);
            f.show();
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.ScanReady(); }, 60000));
            Settle(f);
            act(f);
            if (f.isVisible())
                f.reject();
            return f.result();
        });
        std::shared_ptr<clsStringList> i, r;
        QString s;
        dlg.GetFiles(i, r, s);
        SetModalRunner({});
    }

    // Lets the pending summary rebuild run.
    static void Settle(Dlg& f)
    {
        for (int i = 0; i < 20 && f.SummaryPending(); ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(f.SummaryPending());
    }

    static QPoint CellCentre(KeyedGrid& g, qint32 row, qint32 column)
    {
        g.scrollTo(g.model()->index(row - 1, column - 1));
        return g.visualRect(g.model()->index(row - 1, column - 1)).center();
    }
    static void Click(KeyedGrid& g, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(g.viewport(), button, modifiers, at);
    }
    static void ClickCell(KeyedGrid& g, qint32 row, qint32 column, Qt::MouseButton button = Qt::LeftButton,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Click(g, CellCentre(g, row, column), button, modifiers);
    }
    static qint32 Icon(KeyedGrid& g, const QString& key) { return g.CellIcon(g.FindRowByKey(key), 2); }
    static qint32 GroupOf(KeyedGrid& g, const QString& key)
    {
        for (qint32 r = g.FindRowByKey(key); r >= 1; --r)
            if (g.RowIsGroup(r))
                return r;
        return 0;
    }
    // The keys of the rows ticked for the list: states 7 and 13.
    static QStringList TickedKeys(KeyedGrid& g)
    {
        QStringList keys;
        for (qint32 r = 1; r <= g.Rows(); ++r) {
            const qint32 icon = g.CellIcon(r, 2);
            if (!g.RowIsGroup(r) && (icon == Dlg::kIconTicked || icon == Dlg::kIconSessionKept))
                keys << g.RowKey(r);
        }
        keys.sort();
        return keys;
    }
    static QStringList Sorted(QStringList list)
    {
        list.sort();
        return list;
    }
    static QStringList SummaryLines(Dlg& f)
    {
        QStringList lines;
        const QTextDocument* document = f.rtbSumary()->document();
        for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
            lines << b.text();
        return lines;
    }
    QString NodeCaption(Dlg& f, const QString& key) { return f.FolderBrowser()->NodeOfKey(key).data().toString(); }

    test::ScopedSettingsFolder settings;
    test::ScopedTextTables texts;
    QTemporaryDir dir;
    QString root;
    QString documents;
    QStringList sessionPaths;
    std::shared_ptr<test::DesktopResponder> desktop = std::make_shared<test::DesktopResponder>();
};

} // namespace

// Tick cells: 6 <-> 7 with the group's count, 13 <-> 14 with the removal flag and
// the summary at once; 8 and group rows stay. After every mouse-up the ticked
// list equals the ticked rows and the folder's node shows their count. A double
// click toggles, but not after a right press.
TEST_F(ImportTicking, TickCellsSyncAndDoubleClicks)
{
    const QString folder = MakeGridFolder();
    test::ScopedPopupResponder popups;
    Dlg dlg(Host());
    Run(dlg, [&](Dlg& f) {
        KeyedGrid& g = *f.grdFilesImport();
        const QString a = folder + "a.tzb", s1 = folder + "s1.tzb", bad = folder + "bad.tzb";
        std::shared_ptr<clsDataFile> session1;
        ASSERT_TRUE(App().DataFileList()->FilePresent(s1, session1));
        const qint32 groupA = GroupOf(g, a);
        ASSERT_GT(groupA, 0);
        const struct {
            const char* what;
            QString key;
            qint32 icon;
            qint64 groupCount;
            bool flagged;
        } steps[] = {
            {"6 -> 7", a, Dlg::kIconTicked, 1, false},      {"7 -> 6", a, Dlg::kIconUnticked, 0, false},
            {"13 -> 14", s1, Dlg::kIconSessionRemove, 0, true}, {"14 -> 13", s1, Dlg::kIconSessionKept, 0, false},
            {"8 stays", bad, Dlg::kIconUnreadable, 0, false},
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(s.what);
            ClickCell(g, g.FindRowByKey(s.key), 2);
            EXPECT_EQ(Icon(g, s.key), s.icon);
            EXPECT_EQ(g.CellNumber(groupA, 2), s.groupCount);
            EXPECT_EQ(session1->FlagForRemove(), s.flagged);
            EXPECT_EQ(Sorted(f.SelectedFiles()), TickedKeys(g));
            Settle(f);
            const QStringList lines = SummaryLines(f);
            const qsizetype removing = lines.indexOf(QStringLiteral("       1. \ts1.tzb"));
            const qsizetype keptHeading = lines.indexOf(QStringLiteral("Files that are already Imported (2 Files)"));
            EXPECT_EQ(removing >= 0 && (keptHeading < 0 || removing < keptHeading), s.flagged);
            const qint32 ticked = static_cast<qint32>(TickedKeys(g).size());
            EXPECT_TRUE(NodeCaption(f, folder).endsWith(QStringLiteral("  (%1)").arg(ticked)))
                << NodeCaption(f, folder).toStdString();
        }
        // A group row's tick cell changes nothing.
        const QStringList before = TickedKeys(g);
        Click(g, QPoint(CellCentre(g, g.FindRowByKey(a), 2).x(), g.visualRect(g.model()->index(groupA - 1, 0)).center().y()));
        EXPECT_EQ(TickedKeys(g), before);
        EXPECT_EQ(g.CellNumber(groupA, 2), 0);

        // Double clicks: a left press then the double click toggles; a right
        // press (its menu cancelled) then a double click does not.
        const qint32 rowA = g.FindRowByKey(a);
        ClickCell(g, rowA, 3);
        emit g.DblClick(rowA, 3);
        EXPECT_EQ(Icon(g, a), Dlg::kIconTicked);
        popups->Expect(QString());
        ClickCell(g, rowA, 3, Qt::RightButton);
        emit g.DblClick(rowA, 3);
        EXPECT_EQ(Icon(g, a), Dlg::kIconTicked);
        EXPECT_EQ(popups->Pending(), 0);
    });
}

// Group rows: a left press on the expander closes and opens the group, a right
// press there does nothing; further right the right button offers the group's
// files; a regroup shows the rows of a closed group again.
TEST_F(ImportTicking, GroupRowsOpenCloseAndOfferTheirFiles)
{
    const QString folder = MakeGridFolder();
    test::ScopedPopupResponder popups;
    Dlg dlg(Host());
    Run(dlg, [&](Dlg& f) {
        KeyedGrid& g = *f.grdFilesImport();
        const qint32 group = GroupOf(g, folder + "a.tzb");
        const QList<qint32> files = f.GetGroupFileRows(group);
        ASSERT_EQ(files.size(), 3);
        const auto expander = [&] { return QPoint(8, g.visualRect(g.model()->index(group - 1, 0)).center().y()); };
        const auto shown = [&] {
            qint32 n = 0;
            for (const qint32 r : files)
                n += g.RowVisible(r) ? 1 : 0;
            return n;
        };
        Click(g, expander(), Qt::RightButton);
        EXPECT_EQ(shown(), 3);
        Click(g, expander());
        EXPECT_EQ(shown(), 0);
        EXPECT_EQ(g.CellExtraIcon(group, 1), 2);
        Click(g, expander());
        EXPECT_EQ(shown(), 3);
        EXPECT_EQ(g.CellExtraIcon(group, 1), 1);

        popups->Expect(QString());
        const qint32 x = CellCentre(g, files.first(), 3).x();
        Click(g, QPoint(x, expander().y()), Qt::RightButton);
        ASSERT_EQ(popups->ShownMenus().size(), 1);
        const auto& menu = popups->ShownMenus().first();
        EXPECT_EQ(menu.Find(QStringLiteral("mnuSelectAllSelected"))->text, QStringLiteral("Group - Select  (3 files)"));
        EXPECT_EQ(f.StoredSelection(), files);
        // Cancel leaves the stored rows until the next menu.
        EXPECT_EQ(Icon(g, folder + "a.tzb"), Dlg::kIconUnticked);

        Click(g, expander());
        EXPECT_EQ(shown(), 0);
        f.DoGroupIndex(false);
        for (qint32 r = 1; r <= g.Rows(); ++r)
            EXPECT_TRUE(g.RowVisible(r)) << r;
    });
}

// The selection menu: captions and enabled items from the rows' states; Select
// ticks only unticked rows; Ctrl released after Ctrl-clicks opens it; rows all in
// 13 and 8 show no menu; Select All and Select None leave 8, 13 and 14 alone.
TEST_F(ImportTicking, SelectionMenuCommands)
{
    const QString folder = MakeGridFolder();
    test::ScopedPopupResponder popups;
    Dlg dlg(Host());
    Run(dlg, [&](Dlg& f) {
        KeyedGrid& g = *f.grdFilesImport();
        const QString a = folder + "a.tzb", b = folder + "b.tzb", s1 = folder + "s1.tzb", s2 = folder + "s2.tzb",
                      bad = folder + "bad.tzb", d = folder + "d.tzb";
        ClickCell(g, g.FindRowByKey(s2), 2); // s2 to 14
        ASSERT_EQ(Icon(g, s2), Dlg::kIconSessionRemove);

        const auto ctrlSelect = [&](const QStringList& keys) {
            g.clearSelection();
            for (const QString& key : keys)
                ClickCell(g, g.FindRowByKey(key), 3, Qt::LeftButton, Qt::ControlModifier);
            QTest::keyRelease(&g, Qt::Key_Control);
        };
        popups->Expect(QStringLiteral("mnuSelectAllSelected"));
        ctrlSelect({a, b, s2});
        ASSERT_EQ(popups->ShownMenus().size(), 1);
        const auto& menu = popups->ShownMenus().first();
        const struct {
            const char* name;
            const char* text;
            bool enabled;
        } items[] = {
            {"mnuSelectAllSelected", "Selection - Select  (3 files)", true},
            {"mnuUnselectAllSelected", "Selection - Deselect (0 files)", false},
            {"mnuSelectToggleSelected", "Selection - Toggle  (3 files)", true},
            {"mnuSelectAll", "Select All", true},
            {"mnuSelectNone", "Select None", true},
            {"mnuSelectCancel", "Cancel", true},
        };
        for (const auto& i : items) {
            SCOPED_TRACE(i.name);
            const auto* item = menu.Find(QLatin1String(i.name));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text, QLatin1String(i.text));
            EXPECT_EQ(item->enabled, i.enabled);
        }
        EXPECT_EQ(Icon(g, a), Dlg::kIconTicked);
        EXPECT_EQ(Icon(g, b), Dlg::kIconTicked);
        EXPECT_EQ(Icon(g, s2), Dlg::kIconSessionRemove);
        EXPECT_TRUE(f.StoredSelection().isEmpty());
        EXPECT_EQ(Sorted(f.SelectedFiles()), TickedKeys(g));

        // Nothing that can change: no menu.
        ctrlSelect({s1, bad});
        EXPECT_EQ(popups->ShownMenus().size(), 1);

        // Toggle over a ticked and an unticked row.
        popups->Expect(QStringLiteral("mnuSelectToggleSelected"));
        ctrlSelect({a, d});
        EXPECT_EQ(Icon(g, a), Dlg::kIconUnticked);
        EXPECT_EQ(Icon(g, d), Dlg::kIconTicked);

        const struct {
            const char* command;
            qint32 fresh; // the state of every file row outside the session
        } wholeGrid[] = {{"mnuSelectAll", Dlg::kIconTicked}, {"mnuSelectNone", Dlg::kIconUnticked}};
        for (const auto& c : wholeGrid) {
            SCOPED_TRACE(c.command);
            popups->Expect(QLatin1String(c.command));
            ClickCell(g, g.FindRowByKey(b), 3, Qt::RightButton);
            for (const char* name : {"a", "b", "c", "d"})
                EXPECT_EQ(Icon(g, folder + QLatin1String(name) + QStringLiteral(".tzb")), c.fresh) << name;
            EXPECT_EQ(Icon(g, s1), Dlg::kIconSessionKept);
            EXPECT_EQ(Icon(g, s2), Dlg::kIconSessionRemove);
            EXPECT_EQ(Icon(g, bad), Dlg::kIconUnreadable);
            EXPECT_EQ(Sorted(f.SelectedFiles()), TickedKeys(g));
        }
        // A range picked with Shift ends with the menu when Shift is released.
        const QList<qint32> groupX = f.GetGroupFileRows(GroupOf(g, a));
        ASSERT_EQ(groupX.size(), 3);
        popups->Expect(QString());
        ClickCell(g, groupX.first(), 3);
        ClickCell(g, groupX.last(), 3, Qt::LeftButton, Qt::ShiftModifier);
        QTest::keyRelease(&g, Qt::Key_Shift);
        ASSERT_EQ(popups->ShownMenus().size(), 5);
        EXPECT_EQ(popups->ShownMenus().last().Find(QStringLiteral("mnuSelectAllSelected"))->text,
                  QStringLiteral("Selection - Select  (3 files)"));
        EXPECT_EQ(popups->Pending(), 0);
    });
}

// Whole folders from the folder tree's menu: 8 unticked files tick without a
// question, 9 ask and only Yes ticks; a folder already ticked ticks nothing; a
// folder without data files says so; a tree of four folders ticks with one
// summary rebuild.
TEST_F(ImportTicking, WholeFoldersFromTheTree)
{
    const QString eight = MakeFolder(QStringLiteral("eight"));
    const QString nine = MakeFolder(QStringLiteral("nine"));
    const QString none = MakeFolder(QStringLiteral("none"));
    const QString tree = MakeFolder(QStringLiteral("tree"));
    for (qint32 i = 0; i < 8; ++i)
        ASSERT_TRUE(WriteData(eight + QStringLiteral("e%1.tzb").arg(i)));
    for (qint32 i = 0; i < 9; ++i)
        ASSERT_TRUE(WriteData(nine + QStringLiteral("n%1.tzb").arg(i)));
    const QString twelve = MakeFolder(QStringLiteral("twelve"));
    for (qint32 i = 0; i < 12; ++i)
        ASSERT_TRUE(WriteData(twelve + QStringLiteral("t%1.tzb").arg(i)));
    ASSERT_TRUE(WriteText(none + QStringLiteral("readme.txt"), "x"));
    QStringList treeFiles;
    for (const QString& sub : {QString(), QStringLiteral("p/"), QStringLiteral("q/"), QStringLiteral("q/r/")}) {
        ASSERT_TRUE(QDir().mkpath(tree + sub));
        treeFiles << tree + sub + QStringLiteral("t.tzb");
        ASSERT_TRUE(WriteData(treeFiles.last()));
    }
    ASSERT_TRUE(QFile::link(tree, tree + QStringLiteral("q/r/up"))); // never entered
    App().Opts().Import_StartFolder(eight);

    test::ScopedPopupResponder popups;
    test::ScopedMessageBoxResponder boxes;
    Dlg dlg(Host());
    Run(dlg, [&](Dlg& f) {
        ctrlFolderBrowser& browser = *f.FolderBrowser();
        const auto menuOn = [&](const QString& key, const char* item) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return browser.NodeOfKey(key).isValid(); }, 60000)) << key.toStdString();
            QTreeView* view = browser.tvwDirs();
            view->scrollTo(browser.NodeOfKey(key));
            const QPoint at = view->visualRect(browser.NodeOfKey(key)).center();
            popups->Expect(QLatin1String(item));
            QContextMenuEvent press(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(view->viewport(), &press);
            Settle(f);
        };
        const auto ticked = [&](const QString& folder) {
            qint32 n = 0;
            for (const QString& p : f.SelectedFiles())
                n += p.startsWith(folder) ? 1 : 0;
            return n;
        };
        // The count the folder browser shows beside the folder.
        const auto folderCount = [&](const QString& folder) {
            const qint32 at = f.FolderTickCounts()->StrIndex(folder);
            return at < 0 ? 0 : f.FolderTickCounts()->ValCount(at);
        };
        browser.NavigateToFolder(root, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.ScanReady(); }, 60000));

        const struct {
            const char* what;
            QString folder;
            const char* item;
            const char* question; // empty: no box
            qint32 answer;
            qint32 ticked;
            qint32 handTicked = 0; // files of the folder ticked one by one first
        } cases[] = {
            {"8 files, no question", eight, "mnuSelectAllFiles", "", 0, 8},
            {"9 files, No", nine, "mnuSelectAllFiles", "Are you sure you want to select all 9 unselected files?", vbNo, 0},
            {"9 files, Cancel", nine, "mnuSelectAllFiles", "Are you sure you want to select all 9 unselected files?",
             vbCancel, 0},
            {"9 files, Yes", nine, "mnuSelectAllFiles", "Are you sure you want to select all 9 unselected files?", vbYes, 9},
            {"all ticked already", nine, "mnuSelectAllFiles", "", 0, 9},
            {"no data files", none, "mnuSelectAllFiles", "There are no files to select.", vbOK, 0},
            {"12 files, 3 ticked first, Yes", twelve, "mnuSelectAllFiles",
             "Are you sure you want to select all 9 unselected files?", vbYes, 12, 3},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            for (qint32 i = 0; i < c.handTicked; ++i)
                f.AddFileToSelection(c.folder + QStringLiteral("t%1.tzb").arg(i), true);
            const qsizetype shownBefore = boxes->ShownBoxes().size();
            if (*c.question)
                boxes->Expect(QLatin1String(c.question), c.answer);
            menuOn(c.folder, c.item);
            EXPECT_EQ(boxes->ShownBoxes().size(), shownBefore + (*c.question ? 1 : 0));
            if (*c.question) {
                EXPECT_EQ(boxes->ShownBoxes().last().prompt, QLatin1String(c.question));
                EXPECT_EQ(boxes->ShownBoxes().last().style,
                          c.answer == vbOK ? vbInformation : (vbYesNoCancel | vbQuestion));
            }
            EXPECT_EQ(ticked(c.folder), c.ticked);
            EXPECT_EQ(folderCount(c.folder), c.ticked);
        }

        // The shown folder is listed afresh, not taken from its scan: a file
        // written since the scan is counted and ticked too.
        const QString shown = MakeFolder(QStringLiteral("shown"));
        for (qint32 i = 0; i < 9; ++i)
            ASSERT_TRUE(WriteData(shown + QStringLiteral("s%1.tzb").arg(i)));
        browser.NavigateToFolder(shown, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.ScanReady() && f.CurrentFolder() == RemoveBackslash(shown); }, 60000));
        ASSERT_TRUE(WriteData(shown + QStringLiteral("later.tzb")));
        boxes->Expect(QStringLiteral("Are you sure you want to select all 10 unselected files?"), vbYes);
        menuOn(shown, "mnuSelectAllFiles");
        EXPECT_EQ(ticked(shown), 10);
        EXPECT_EQ(folderCount(shown), 10);
        EXPECT_TRUE(f.SelectedFiles().contains(shown + QStringLiteral("later.tzb")));

        const qint64 rebuilds = f.SummaryRebuilds();
        menuOn(tree, "mnuSelectAllFilesIncSub");
        EXPECT_EQ(f.SummaryRebuilds(), rebuilds + 1);
        for (const QString& p : treeFiles)
            EXPECT_TRUE(f.SelectedFiles().contains(p)) << p.toStdString();
        EXPECT_EQ(ticked(tree), 4);
        EXPECT_EQ(popups->Pending(), 0);
        EXPECT_EQ(boxes->Pending(), 0);
    });
}

namespace {

// Fails every read of one folder's entries from its nth opening on.
struct OpeningFault
{
    static inline QString folder;
    static inline qint32 fromOpening = 0;
    static inline qint32 openings = 0;
    static int Hook(const QString& read, qint64 entriesRead)
    {
        if (read != folder)
            return 0;
        if (entriesRead == 0)
            ++openings;
        return openings >= fromOpening ? EIO : 0;
    }
};

} // namespace

// "Select All Files" and "Including Subfolders" say which folder they could not
// read and why, tick nothing, and never say that a folder they could not read
// holds no files: another user's folder (mode 700, listed with that user's
// rights), another user's sub-folder under a folder of 8 files, no descriptor
// left, and a sub-folder that fails when the tree is walked again after the
// check. A sub-folder is not read again when its files are ticked: those the
// check counted are ticked, without a word. Names that are not text are
// counted: the files not selected and, with sub-folders, the folders not
// entered.
TEST_F(ImportTicking, SelectAllSaysWhatItCouldNotRead)
{
    constexpr uid_t kUser = 4003;
    const QString locked = MakeFolder(QStringLiteral("locked"));
    const QString upper = MakeFolder(QStringLiteral("upper"));
    const QString lockedSub = MakeFolder(QStringLiteral("upper/inner"));
    const QString later = MakeFolder(QStringLiteral("later"));
    const QString laterSub = MakeFolder(QStringLiteral("later/sub"));
    const QString named = MakeFolder(QStringLiteral("named"));
    for (qint32 i = 0; i < 8; ++i) {
        ASSERT_TRUE(WriteData(locked + QStringLiteral("l%1.tzb").arg(i)));
        ASSERT_TRUE(WriteData(upper + QStringLiteral("u%1.tzb").arg(i)));
        ASSERT_TRUE(WriteData(lockedSub + QStringLiteral("i%1.tzb").arg(i)));
    }
    for (const QString& folder : {later, laterSub, named})
        ASSERT_TRUE(WriteData(folder + QStringLiteral("a.tzb")));
    const QByteArray native = QFile::encodeName(named);
    const test::RemovedByBytes cleanFile(native + "M\xfcller.tzb"), cleanFolder(native + "Ordner\xe9");
    ASSERT_TRUE(WriteData(named + QStringLiteral("made.tzb")));
    ASSERT_EQ(::rename((native + "made.tzb").constData(), (native + "M\xfcller.tzb").constData()), 0);
    ASSERT_EQ(::mkdir((native + "Ordner\xe9").constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    App().Opts().Import_StartFolder(later);

    const QString denied = qt_error_string(EACCES);
    const QString noneSelected = QStringLiteral(" cannot be read, so no files were selected.\r\n\r\n");
    const QString notSelected = QStringLiteral("Data files not selected because their names are not valid text "
                                               "(UTF-8): 1. Rename them to import them.");
    const QString notEntered = QStringLiteral("Folders not entered because their names are not valid text (UTF-8): "
                                              "1. Rename them to import their files.");
    enum class Cause { None, OtherUser, NoDescriptor, FailsOnWalk, FailsOnTicking };
    const struct {
        const char* what;
        QString folder;
        const char* item;
        Cause cause;
        QString lock; // the folder locked to the other user
        QString prompt;
        qint32 ticked;
    } cases[] = {
        {"another user's folder", locked, "mnuSelectAllFiles", Cause::OtherUser, locked,
         QStringLiteral("The folder ") + locked + noneSelected + denied, 0},
        {"another user's folder, with sub-folders", locked, "mnuSelectAllFilesIncSub", Cause::OtherUser, locked,
         QStringLiteral("The folder ") + locked + noneSelected + denied, 0},
        {"another user's sub-folder", upper, "mnuSelectAllFilesIncSub", Cause::OtherUser, lockedSub,
         QStringLiteral("The folder ") + lockedSub + noneSelected + denied, 0},
        {"no descriptor left", upper, "mnuSelectAllFiles", Cause::NoDescriptor, QString(),
         QStringLiteral("The folder ") + upper + noneSelected + qt_error_string(EMFILE), 0},
        {"no descriptor left, with sub-folders", upper, "mnuSelectAllFilesIncSub", Cause::NoDescriptor, QString(),
         QStringLiteral("The folder ") + upper + noneSelected + qt_error_string(EMFILE), 0},
        {"a sub-folder that fails when the tree is walked", later, "mnuSelectAllFilesIncSub", Cause::FailsOnWalk,
         QString(), QStringLiteral("The folder ") + laterSub + noneSelected + qt_error_string(EIO), 0},
        {"a sub-folder that would fail were it read when its files are ticked", later, "mnuSelectAllFilesIncSub",
         Cause::FailsOnTicking, QString(), QString(), 2},
        {"names that are not text", named, "mnuSelectAllFiles", Cause::None, QString(), notSelected, 1},
        {"names that are not text, with sub-folders", named, "mnuSelectAllFilesIncSub", Cause::None, QString(),
         notSelected + QStringLiteral("\r\n\r\n") + notEntered, 1},
    };

    test::ScopedPopupResponder popups;
    test::ScopedMessageBoxResponder boxes;
    QString boxShown;
    QPixmap boxPicture;
    const auto act = [&](Dlg& f) {
        ctrlFolderBrowser& browser = *f.FolderBrowser();
        const auto ticked = [&](const QString& folder) {
            qint32 n = 0;
            for (const QString& p : f.SelectedFiles())
                n += p.startsWith(folder) ? 1 : 0;
            return n;
        };
        browser.NavigateToFolder(root, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.ScanReady(); }, 60000));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_TRUE(QTest::qWaitFor([&] { return browser.NodeOfKey(c.folder).isValid(); }, 60000));
            for (const QString& p : f.SelectedFiles())
                f.RemoveFileFromSelection(p, true);
            Settle(f);
            QTreeView* view = browser.tvwDirs();
            view->scrollTo(browser.NodeOfKey(c.folder));
            const QPoint at = view->visualRect(browser.NodeOfKey(c.folder)).center();
            popups->Expect(QLatin1String(c.item));
            const qsizetype shownBefore = boxes->ShownBoxes().size();
            if (!c.prompt.isEmpty())
                boxes->Expect(c.prompt, vbOK);
            const bool asUser = c.cause == Cause::OtherUser && ::geteuid() == 0;
            if (c.cause == Cause::OtherUser) {
                ASSERT_EQ(::chmod(QFile::encodeName(c.lock).constData(), ::geteuid() == 0 ? 0700 : 0), 0);
            }
            if (c.cause == Cause::FailsOnWalk || c.cause == Cause::FailsOnTicking) {
                // The check reads the sub-folder first, the walk of the tree
                // second, the ticking of its files third.
                OpeningFault::folder = laterSub;
                OpeningFault::openings = 0;
                OpeningFault::fromOpening = c.cause == Cause::FailsOnWalk ? 2 : 3;
                clsFileFolder::SetReadFaultHook(&OpeningFault::Hook);
            }
            {
                std::unique_ptr<test::ScopedFreeDescriptors> limit;
                if (c.cause == Cause::NoDescriptor) {
                    limit = std::make_unique<test::ScopedFreeDescriptors>(0);
                    ASSERT_TRUE(limit->Valid());
                }
                if (asUser) {
                    ASSERT_TRUE(::setegid(kUser) == 0 && ::seteuid(kUser) == 0);
                }
                QContextMenuEvent press(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
                QCoreApplication::sendEvent(view->viewport(), &press);
                if (asUser) {
                    ASSERT_TRUE(::seteuid(0) == 0 && ::setegid(0) == 0);
                }
            }
            clsFileFolder::SetReadFaultHook(nullptr);
            if (c.cause == Cause::OtherUser) {
                ASSERT_EQ(::chmod(QFile::encodeName(c.lock).constData(), 0755), 0);
            }
            Settle(f);
            ASSERT_EQ(boxes->ShownBoxes().size(), shownBefore + (c.prompt.isEmpty() ? 0 : 1));
            if (!c.prompt.isEmpty()) {
                EXPECT_EQ(boxes->ShownBoxes().last().prompt.toStdString(), c.prompt.toStdString());
                EXPECT_EQ(boxes->ShownBoxes().last().style, vbInformation);
            }
            EXPECT_EQ(ticked(c.folder), c.ticked);
            EXPECT_EQ(boxes->Pending(), 0);
        }
        EXPECT_EQ(popups->Pending(), 0);

        // The refusal as the user sees it, in the program's own message box,
        // saved as a picture.
        InstallWidgetDialogServices();
        SetDesktopService(desktop);
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser.NodeOfKey(locked).isValid(); }, 60000));
        QTreeView* view = browser.tvwDirs();
        view->scrollTo(browser.NodeOfKey(locked));
        const QPoint at = view->visualRect(browser.NodeOfKey(locked)).center();
        popups->Expect(QStringLiteral("mnuSelectAllFiles"));
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), ::geteuid() == 0 ? 0700 : 0), 0);
        const bool asUser = ::geteuid() == 0;
        if (asUser) {
            ASSERT_TRUE(::setegid(kUser) == 0 && ::seteuid(kUser) == 0);
        }
        QContextMenuEvent press(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(view->viewport(), &press);
        if (asUser) {
            ASSERT_TRUE(::seteuid(0) == 0 && ::setegid(0) == 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
        EXPECT_EQ(boxShown, cases[0].prompt);
        // Saved with the program's own rights, not the other user's.
        EXPECT_TRUE(boxPicture.save(test::TestOutputDir() + QStringLiteral("/import-dialog-select-all-unreadable.png")));
    };
    Dlg dlg(Host());
    SetModalRunner([&](QDialog& d) -> int {
        if (auto* box = qobject_cast<QMessageBox*>(&d)) {
            box->show();
            QCoreApplication::processEvents();
            boxShown = box->text();
            boxPicture = box->grab();
            return QMessageBox::Ok;
        }
        auto& f = dynamic_cast<Dlg&>(d);
        f.resize(900, 640);
        f.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.ScanReady(); }, 60000));
        Settle(f);
        act(f);
        if (f.isVisible())
            f.reject();
        return f.result();
    });
    std::shared_ptr<clsStringList> imported, removed;
    QString session;
    dlg.GetFiles(imported, removed, session);
    SetModalRunner({});
}

namespace {

// Per folder: every read of its entries fails from its nth opening on (0: never),
// and an action runs at its nth opening (0: none). Openings are counted per
// folder.
struct TreeReadFault
{
    static inline QHash<QString, qint32> failFrom;
    static inline QHash<QString, qint32> actAt;
    static inline QHash<QString, qint32> openings;
    static inline std::function<void()> action;
    static void Reset()
    {
        failFrom.clear();
        actAt.clear();
        openings.clear();
        action = nullptr;
    }
    static int Hook(const QString& read, qint64 entriesRead)
    {
        if (entriesRead == 0) {
            const qint32 opening = ++openings[read];
            if (action && actAt.value(read) == opening)
                action();
        }
        const qint32 from = failFrom.value(read);
        return from > 0 && openings.value(read) >= from ? EIO : 0;
    }
};

} // namespace

// "Select All Files Including Subfolders" ticks the files its question counted,
// from its one listing of the tree, or refuses the whole command naming every
// folder it could not read and ticks nothing. The check reads each sub-folder
// first, the walk of the tree second; nothing after reads them again: a folder
// that would fail or change at a third reading changes nothing, two folders that
// fail at the check or at the walk are both named, and files that come or go
// while the question is answered leave the count asked about the count ticked.
TEST_F(ImportTicking, SelectAllIncludingSubfoldersTicksWhatItAskedAbout)
{
    enum class Change { None, Remove8, Add8 };
    const struct Case {
        const char* what;
        qint32 perFolder;             // data files in the folder and each of its three sub-folders
        std::vector<const char*> failing; // sub-folders whose reads fail
        qint32 failFrom;              // from this opening on
        Change change;                // at the walk of the tree, after the question
        qint32 ticked;
        bool refused;                 // the whole command refused, naming the failing folders
    } cases[] = {
        {"a sub-folder that would fail if read again to tick it", 4, {"s1"}, 3, Change::None, 16, false},
        {"two sub-folders that cannot be read at the check", 4, {"s1", "s3"}, 1, Change::None, 0, true},
        {"two sub-folders that fail when the tree is walked", 4, {"s1", "s3"}, 2, Change::None, 0, true},
        {"8 files go after the question about 20", 5, {}, 0, Change::Remove8, 20, false},
        {"8 files come after the question about 12", 3, {}, 0, Change::Add8, 12, false},
    };

    qint32 index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case answers its own boxes: one not shown is not left for the next.
        test::ScopedPopupResponder popups;
        test::ScopedMessageBoxResponder boxes;
        const QString top = MakeFolder(QStringLiteral("tree%1").arg(index++));
        QStringList subs;
        QStringList counted;
        for (const char* sub : {"", "s1/", "s2/", "s3/"}) {
            const QString folder = top + QLatin1String(sub);
            ASSERT_TRUE(QDir().mkpath(folder));
            if (*sub)
                subs << folder;
            for (qint32 i = 0; i < c.perFolder; ++i) {
                counted << folder + QStringLiteral("f%1.tzb").arg(i);
                ASSERT_TRUE(WriteData(counted.last()));
            }
        }
        TreeReadFault::Reset();
        QStringList failing;
        for (const char* name : c.failing) {
            failing << top + QLatin1String(name) + u'/';
            TreeReadFault::failFrom.insert(failing.last(), c.failFrom);
        }
        if (c.change != Change::None) {
            TreeReadFault::actAt.insert(subs.first(), 2);
            TreeReadFault::action = [&c, &subs, &counted] {
                if (c.change == Change::Remove8) {
                    // All of s2 and 3 of s3 go.
                    for (qint32 i = 0; i < 8; ++i) {
                        const QString gone = subs.at(1 + i / c.perFolder) + QStringLiteral("f%1.tzb").arg(i % c.perFolder);
                        EXPECT_TRUE(QFile::remove(gone)) << gone.toStdString();
                    }
                } else {
                    for (qint32 i = 0; i < 8; ++i)
                        EXPECT_TRUE(WriteData(subs.at(i % 3) + QStringLiteral("new%1.tzb").arg(i)));
                }
            };
        }
        App().Opts().Import_StartFolder(top);
        QString refusal;
        if (c.refused) {
            refusal = QStringLiteral("These folders cannot be read, so no files were selected:");
            for (const QString& folder : failing)
                refusal += QStringLiteral("\r\n\r\n") + folder + QStringLiteral("\r\n") + qt_error_string(EIO);
        }
        const QString question = QStringLiteral("Are you sure you want to select all %1 unselected files?")
                                     .arg(counted.size());
        Dlg dlg(Host());
        Run(dlg, [&](Dlg& f) {
            ctrlFolderBrowser& browser = *f.FolderBrowser();
            ASSERT_TRUE(QTest::qWaitFor([&] { return browser.NodeOfKey(top).isValid(); }, 60000));
            QTreeView* view = browser.tvwDirs();
            view->scrollTo(browser.NodeOfKey(top));
            const QPoint at = view->visualRect(browser.NodeOfKey(top)).center();
            popups->Expect(QStringLiteral("mnuSelectAllFilesIncSub"));
            const qsizetype shownBefore = boxes->ShownBoxes().size();
            const bool asked = !(c.refused && c.failFrom == 1);
            if (asked)
                boxes->Expect(question, vbYes);
            if (c.refused)
                boxes->Expect(refusal, vbOK);
            clsFileFolder::SetReadFaultHook(&TreeReadFault::Hook);
            QContextMenuEvent press(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(view->viewport(), &press);
            clsFileFolder::SetReadFaultHook(nullptr);
            Settle(f);
            QStringList shown;
            for (qsizetype i = shownBefore; i < boxes->ShownBoxes().size(); ++i)
                shown << boxes->ShownBoxes().at(i).prompt;
            QStringList expected;
            if (asked)
                expected << question;
            if (c.refused)
                expected << refusal;
            EXPECT_EQ(shown.join(QStringLiteral("\n--\n")).toStdString(),
                      expected.join(QStringLiteral("\n--\n")).toStdString());
            QStringList ticked;
            for (const QString& p : f.SelectedFiles())
                if (p.startsWith(top))
                    ticked << p;
            EXPECT_EQ(ticked.size(), c.ticked);
            if (!c.refused) {
                EXPECT_EQ(Sorted(ticked).join(u'\n').toStdString(), Sorted(counted).join(u'\n').toStdString());
            }
            EXPECT_EQ(boxes->Pending(), 0);
        });
        TreeReadFault::Reset();
        EXPECT_EQ(popups->Pending(), 0);
    }
}

// The summary: nothing at all hides the box behind the "no files" panel; two
// session files and nothing new; one ticked new file; a ticked session file is
// kept; German titles. Screenshots with ticks, a closed group and the summary.
TEST_F(ImportTicking, SummaryPanelsAndPictures)
{
    {
        SCOPED_TRACE("no session, nothing ticked");
        const QString empty = MakeFolder(QStringLiteral("empty"));
        App().Opts().Import_StartFolder(empty);
        Dlg dlg(Host());
        Run(dlg, [&](Dlg& f) {
            EXPECT_FALSE(f.rtbSumary()->isVisible());
            EXPECT_TRUE(f.picNoFiles(1)->isVisible());
            EXPECT_EQ(f.lblNoFiles(1)->text(), QStringLiteral("No files selected for import\r\n\r\n"
                                                              "Please navigate to a folder and tick the files to be imported"));
        });
    }
    const QString folder = MakeGridFolder();
    for (const qint32 language : {9, 1031}) {
        SCOPED_TRACE(language);
        gCurrentLanguageId = language;
        const auto text = [&](qint32 id) { return LookupLanguageText(id, language); };
        Dlg dlg(Host());
        Run(dlg, [&](Dlg& f) {
            KeyedGrid& g = *f.grdFilesImport();
            EXPECT_TRUE(f.rtbSumary()->isVisible());
            EXPECT_EQ(SummaryLines(f),
                      (QStringList{text(2310) + " (0 Files)", "", text(2311) + "  (0 Files)", "",
                                   text(2312) + " (2 Files)", "     " + folder, "       1. \ts1.tzb",
                                   "       2. \ts2.tzb"}));
            ClickCell(g, g.FindRowByKey(folder + "c.tzb"), 2);
            Settle(f);
            // Each rebuild's document replaces the one before: the box holds the
            // shown one alone, however many rebuilds ran.
            const qint64 rebuilds = f.SummaryRebuilds();
            for (int i = 0; i < 3; ++i) {
                f.UpdateSummary();
                Settle(f);
            }
            EXPECT_EQ(f.SummaryRebuilds(), rebuilds + 3);
            const auto documents =
                f.rtbSumary()->findChildren<QTextDocument*>(QString(), Qt::FindDirectChildrenOnly);
            EXPECT_EQ(documents, QList<QTextDocument*>{f.rtbSumary()->document()});
            const QStringList lines = SummaryLines(f);
            ASSERT_GE(lines.size(), 3);
            EXPECT_EQ(lines[0], text(2310) + " (1 File)");
            EXPECT_EQ(lines[2], "       1. \tc.tzb");
            // Close group Y for the picture.
            const qint32 groupY = GroupOf(g, folder + "d.tzb");
            Click(g, QPoint(8, g.visualRect(g.model()->index(groupY - 1, 0)).center().y()));
            EXPECT_FALSE(g.RowVisible(g.FindRowByKey(folder + "d.tzb")));
            Settle(f);
            const QString name = language == 9 ? QStringLiteral("import-dialog-ticked.png")
                                               : QStringLiteral("import-dialog-ticked-de.png");
            EXPECT_TRUE(f.grab().save(test::TestOutputDir() + u'/' + name));
        });
    }
    gCurrentLanguageId = 9;
}

// A summary request shows the waiting note at once; a rebuild that finds the
// lists as they were shows the document written before, and any change (a tick,
// a session file marked or kept, another language) writes one anew. The box
// holds the shown summary alone.
TEST_F(ImportTicking, SummaryWrittenAgainOnlyWhenItsListsChange)
{
    const QString folder = MakeGridFolder();
    Dlg dlg(Host());
    Run(dlg, [&](Dlg& f) {
        KeyedGrid& g = *f.grdFilesImport();
        const QString a = folder + "a.tzb", s1 = folder + "s1.tzb";
        const struct {
            const char* what;
            std::function<void()> change; // then a summary request
            bool written;                 // a new document
            const char* line;             // a line the summary then shows
        } steps[] = {
            {"nothing changed", [] {}, false, "Files that are already Imported (2 Files)"},
            {"a file ticked", [&] { f.SetRowTick(g.FindRowByKey(a), Dlg::kIconTicked); f.SyncSelectionFromGrid(); },
             true, "New Files that are to be Imported (1 File)"},
            {"the same ticks synced again", [&] { f.SyncSelectionFromGrid(); }, false,
             "New Files that are to be Imported (1 File)"},
            {"a session file marked", [&] { f.ToggleRowTick(g.FindRowByKey(s1)); }, true,
             "Files that are already Imported but to be removed  (1 File)"},
            {"and kept again", [&] { f.ToggleRowTick(g.FindRowByKey(s1)); }, true,
             "Files that are already Imported (2 Files)"},
            {"another language", [&] { gCurrentLanguageId = 1031; }, true, nullptr},
        };
        for (const auto& s : steps) {
            SCOPED_TRACE(s.what);
            const QTextDocument* before = f.rtbSumary()->document();
            s.change();
            f.UpdateSummary();
            // The note shows in the summary's place; the summary box keeps its
            // document until the rebuild.
            EXPECT_TRUE(f.rtbWaiting()->isVisible());
            EXPECT_FALSE(f.rtbSumary()->isVisible());
            EXPECT_EQ(f.rtbWaiting()->document()->toPlainText(),
                      LookupLanguageText(2309, gCurrentLanguageId) + QStringLiteral("..."));
            EXPECT_EQ(f.rtbSumary()->document(), before);
            Settle(f);
            EXPECT_FALSE(f.rtbWaiting()->isVisible());
            EXPECT_TRUE(f.rtbSumary()->isVisible());
            // The summary is laid out at the box's width, a new one as well as
            // one shown again.
            const QTextDocument* shown = f.rtbSumary()->document();
            EXPECT_EQ(shown->pageSize().width(), f.rtbSumary()->viewport()->width());
            ASSERT_NE(shown->firstBlock().layout(), nullptr);
            EXPECT_GT(shown->firstBlock().layout()->lineCount(), 0);
            EXPECT_EQ(f.rtbSumary()->document() != before, s.written);
            if (s.line)
                EXPECT_TRUE(SummaryLines(f).contains(QLatin1String(s.line))) << SummaryLines(f).join('|').toStdString();
            else
                EXPECT_EQ(SummaryLines(f).first(), LookupLanguageText(2310, 1031) + " (1 File)");
            const auto documents =
                f.rtbSumary()->findChildren<QTextDocument*>(QString(), Qt::FindDirectChildrenOnly);
            EXPECT_EQ(documents, QList<QTextDocument*>{f.rtbSumary()->document()});
        }
        gCurrentLanguageId = 9;
    });
}

// A summary longer than the box shows it with the vertical scroll bar, laid out
// at the width left beside the bar, and the bar goes again with a short one.
TEST_F(ImportTicking, ALongSummaryShowsTheScrollBar)
{
    const QString many = MakeFolder(QStringLiteral("many"));
    QStringList files;
    for (int i = 0; i < 120; ++i) {
        files << many + QStringLiteral("note_%1.txt").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(WriteText(files.last(), "text"));
    }
    Dlg dlg(Host());
    Run(dlg, [&](Dlg& f) {
        QScrollBar* bar = f.rtbSumary()->verticalScrollBar();
        f.AddDroppedFiles(files);
        Settle(f);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_GT(bar->maximum(), 0);
        EXPECT_EQ(f.rtbSumary()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        EXPECT_EQ(f.rtbSumary()->document()->pageSize().width(), f.rtbSumary()->viewport()->width());
        EXPECT_EQ(SummaryLines(f).at(1 + 120), QStringLiteral("       120. \tnote_119.txt"));
        for (qsizetype i = 1; i < files.size(); ++i)
            f.RemoveFileFromSelection(files[i], false);
        f.UpdateSummary();
        Settle(f);
        EXPECT_FALSE(bar->isVisible());
    });
}

// The "no files" label of the grid opens the shown folder, the summary's does
// nothing; files dropped onto the summary box: the local existing file is
// ticked and listed, the browser goes to its folder; folders, missing paths
// and web addresses are skipped; the grid refuses drops.
TEST_F(ImportTicking, DropsAndTheNoFilesLabels)
{
    const QString empty = MakeFolder(QStringLiteral("empty"));
    const QString other = MakeFolder(QStringLiteral("other"));
    ASSERT_TRUE(WriteText(other + QStringLiteral("notes.txt"), "text"));
    App().Opts().Import_StartFolder(empty);
    Dlg dlg(Host());
    Run(dlg, [&](Dlg& f) {
        desktop->ExpectOpen(empty);
        QTest::mouseDClick(f.lblNoFiles(0), Qt::LeftButton);
        QTest::mouseDClick(f.lblNoFiles(1), Qt::LeftButton);
        EXPECT_EQ(desktop->Opened, QStringList{empty});

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other + QStringLiteral("notes.txt")), QUrl::fromLocalFile(root),
                      QUrl::fromLocalFile(root + QStringLiteral("missing.tzb")),
                      QUrl(QStringLiteral("http://example.com/x.tzb"))});
        // The grid refuses.
        KeyedGrid& g = *f.grdFilesImport();
        QDragEnterEvent enterGrid(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(g.viewport(), &enterGrid);
        EXPECT_FALSE(enterGrid.isAccepted());
        QDropEvent dropGrid(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(g.viewport(), &dropGrid);
        EXPECT_TRUE(f.SelectedFiles().isEmpty());

        QWidget* box = f.rtbSumary()->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &drop);
        EXPECT_EQ(f.SelectedFiles(), QStringList{other + QStringLiteral("notes.txt")});
        Settle(f);
        EXPECT_TRUE(f.rtbSumary()->isVisible());
        const QStringList lines = SummaryLines(f);
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[0], QStringLiteral("New Files that are to be Imported (1 File)"));
        EXPECT_EQ(lines[1], QStringLiteral("     ") + other);
        EXPECT_EQ(lines[2], QStringLiteral("       1. \tnotes.txt"));
        ctrlFolderBrowser& browser = *f.FolderBrowser();
        EXPECT_EQ(browser.NodeKey(browser.tvwDirs()->currentIndex()), other);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.ScanReady(); }, 60000));
        EXPECT_EQ(f.CurrentFolder(), other.chopped(1));
    });
}

// Names dropped that are there but cannot be looked at (a file in a folder the
// user may not enter, a pipe, a link that leads to itself) are ticked with the
// readable file, for the import to name them and say why; a folder and a name
// that is not there are still skipped without a word, and the browser goes to
// the readable file's folder.
TEST_F(ImportTicking, DroppedNamesThatAreThereButCannotBeReadAreTicked)
{
    constexpr uid_t kUser = 4003;
    const bool root = ::geteuid() == 0;
    // A folder the other user may enter, and one inside it that user may not.
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const QString folder = shared.path() + u'/';
    const QString locked = folder + QStringLiteral("locked/");
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(WriteData(folder + QStringLiteral("good.tzb")));
    ASSERT_TRUE(WriteData(locked + QStringLiteral("x.tzb")));
    const QString pipe = folder + QStringLiteral("pipe.tzb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString loop = folder + QStringLiteral("loop.tzb");
    ASSERT_EQ(::symlink("loop.tzb", QFile::encodeName(loop).constData()), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    // Root's folder of mode 744 as another user sees it; a user's own folder
    // without the right to enter it.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), root ? 0744 : 0644), 0);
    const QStringList names = {locked + QStringLiteral("x.tzb"), pipe, folder + QStringLiteral("good.tzb"),
                               folder + QStringLiteral("gone.tzb"), loop, locked};
    bool becameOther = true;
    Dlg dlg(Host());
    Run(dlg, [&](Dlg& f) {
        // The drop as the other user: root enters every folder.
        if (root && !test::ActAsUser(kUser)) {
            becameOther = false;
            return;
        }
        f.AddDroppedFiles(names);
        if (root)
            EXPECT_TRUE(test::ActAsRootAgain());
        EXPECT_EQ(f.SelectedFiles().join(u'|').toStdString(),
                  QStringList({locked + QStringLiteral("x.tzb"), pipe, folder + QStringLiteral("good.tzb"), loop})
                      .join(u'|')
                      .toStdString());
        ctrlFolderBrowser& browser = *f.FolderBrowser();
        EXPECT_EQ(browser.NodeKey(browser.tvwDirs()->currentIndex()).toStdString(), folder.toStdString());
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.ScanReady(); }, 60000));
    });
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
    if (!becameOther)
        GTEST_SKIP() << "this machine cannot become another user";
}

// The in-house menu shows only in house; its catalogue item writes the current
// folder's catalogue into the documents folder and opens it.
TEST_F(ImportTicking, InHouseCatalogueMenu)
{
    const QString folder = MakeFolder(QStringLiteral("cat"));
    ASSERT_TRUE(WriteData(folder + QStringLiteral("k.tzb")));
    documents = MakeFolder(QStringLiteral("docs"));
    App().Opts().Import_StartFolder(folder);
    for (const bool inHouse : {false, true}) {
        SCOPED_TRACE(inHouse ? "in house" : "outside");
        InHouseMode = inHouse;
        Dlg dlg(Host());
        Run(dlg, [&](Dlg& f) {
            EXPECT_EQ(f.mnuKX_Options()->menuAction()->isVisible(), inHouse);
            if (!inHouse)
                return;
            EXPECT_EQ(f.mnuKX_Options()->title(), QStringLiteral("[KX] Options"));
            EXPECT_EQ(f.mnuKX_Options_Catalog_ExcludeSubs()->text(),
                      QStringLiteral("Catalogue Current Folder (Exclude Sub Folders)"));
            test::ScopedMessageBoxResponder boxes;
            boxes->Expect(QStringLiteral("Total files Catalogued: 1"), vbOK);
            const QString csv = documents + QStringLiteral("SVv4_Catalogue.csv");
            desktop->ExpectOpen(csv);
            f.mnuKX_Options_Catalog_ExcludeSubs()->trigger();
            EXPECT_EQ(desktop->Opened, QStringList{csv});
            EXPECT_EQ(f.lblInfo()->text(), folder + QStringLiteral(" (Adding 1 files)"));
            QFile file(csv);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll().count("\r\n"), 2);
        });
    }
}

// "Select All Files Including Subfolders" refuses a tree with many folders it
// cannot read in a box that stays within the screen and still says how many
// failed: up to 8 folders are each named with the reason, of more the first 7
// are named and the rest counted, with the count of all. The program's own box
// with 40 such folders, in English and German, fits the screen whole, its OK
// button on it (pictures saved).
TEST_F(ImportTicking, SelectAllNamesTheFirstFoldersItCouldNotReadAndCountsAll)
{
    const struct Case {
        qint32 failing;
        qint32 named;
        qint32 language; // 0: the test's responder reads the text
    } cases[] = {{8, 8, 0}, {9, 7, 0}, {40, 7, 0}, {40, 7, 9}, {40, 7, 1031}};
    qint32 index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.failing << " folders, language " << c.language);
        test::ScopedPopupResponder popups;
        test::ScopedMessageBoxResponder boxes;
        const QString top = MakeFolder(QStringLiteral("many%1").arg(index++));
        QStringList failing;
        TreeReadFault::Reset();
        for (qint32 i = 0; i < c.failing; ++i) {
            failing << top + QStringLiteral("sub%1/").arg(i, 2, 10, QLatin1Char('0'));
            ASSERT_TRUE(QDir().mkpath(failing.last()));
            ASSERT_TRUE(WriteData(failing.last() + QStringLiteral("a.tzb")));
            TreeReadFault::failFrom.insert(failing.last(), 1);
        }
        App().Opts().Import_StartFolder(top);
        QString shown;
        QRect box;
        QRect okButton;
        QRect screen;
        if (c.language != 0) {
            gCurrentLanguageId = c.language;
            InstallWidgetDialogServices();
            SetDesktopService(desktop);
        } else {
            boxes->Expect(LookupLanguageText(6130, 9), vbOK);
        }
        Dlg dlg(Host());
        SetModalRunner([&](QDialog& d) -> int {
            if (auto* messageBox = qobject_cast<QMessageBox*>(&d)) {
                messageBox->show();
                QCoreApplication::processEvents();
                shown = messageBox->text();
                box = messageBox->frameGeometry();
                if (QAbstractButton* ok = messageBox->buttons().value(0))
                    okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
                screen = messageBox->screen()->availableGeometry();
                EXPECT_TRUE(messageBox->grab().save(
                    test::TestOutputDir()
                    + (c.language == 9 ? QStringLiteral("/import-dialog-select-all-40-unreadable.png")
                                       : QStringLiteral("/import-dialog-select-all-40-unreadable-de.png"))));
                return QMessageBox::Ok;
            }
            auto& f = dynamic_cast<Dlg&>(d);
            f.resize(900, 640);
            f.show();
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.ScanReady(); }, 60000));
            Settle(f);
            ctrlFolderBrowser& browser = *f.FolderBrowser();
            EXPECT_TRUE(QTest::qWaitFor([&] { return browser.NodeOfKey(top).isValid(); }, 60000));
            QTreeView* view = browser.tvwDirs();
            view->scrollTo(browser.NodeOfKey(top));
            const QPoint at = view->visualRect(browser.NodeOfKey(top)).center();
            popups->Expect(QStringLiteral("mnuSelectAllFilesIncSub"));
            clsFileFolder::SetReadFaultHook(&TreeReadFault::Hook);
            QContextMenuEvent press(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(view->viewport(), &press);
            clsFileFolder::SetReadFaultHook(nullptr);
            Settle(f);
            EXPECT_TRUE(f.SelectedFiles().isEmpty());
            f.reject();
            return f.result();
        });
        std::shared_ptr<clsStringList> imported, removed;
        QString session;
        dlg.GetFiles(imported, removed, session);
        SetModalRunner({});
        TreeReadFault::Reset();
        if (c.language == 0) {
            ASSERT_EQ(boxes->ShownBoxes().size(), 1);
            shown = boxes->ShownBoxes().at(0).prompt;
            EXPECT_EQ(boxes->Pending(), 0);
        } else {
            test::InstallStrictResponders();
            gCurrentLanguageId = 9;
        }
        EXPECT_EQ(popups->Pending(), 0);

        // The text: the heading, the folders named each with the reason, and the
        // count of the rest and of all.
        const qint32 language = c.language == 0 ? 9 : c.language;
        QStringList blocks = shown.split(QStringLiteral("\r\n\r\n"));
        ASSERT_FALSE(blocks.isEmpty());
        EXPECT_EQ(blocks.takeFirst(), LookupLanguageText(6130, language));
        if (c.named < c.failing) {
            ASSERT_FALSE(blocks.isEmpty());
            EXPECT_EQ(blocks.takeLast(), LookupLanguageText(6180, language)
                                             .replace(QStringLiteral("[1]"), QString::number(c.failing - c.named))
                                             .replace(QStringLiteral("[2]"), QString::number(c.failing)));
        }
        EXPECT_EQ(blocks.size(), c.named) << shown.toStdString();
        QSet<QString> named;
        for (const QString& block : std::as_const(blocks)) {
            const QStringList lines = block.split(QStringLiteral("\r\n"));
            ASSERT_EQ(lines.size(), 2) << block.toStdString();
            EXPECT_TRUE(failing.contains(lines[0])) << lines[0].toStdString();
            EXPECT_EQ(lines[1], qt_error_string(EIO));
            named.insert(lines[0]);
        }
        EXPECT_EQ(named.size(), blocks.size());
        if (c.language != 0) {
            ASSERT_FALSE(screen.isEmpty());
            EXPECT_TRUE(screen.contains(box)) << box.height() << " px high on a screen of " << screen.height();
            EXPECT_TRUE(screen.contains(okButton) && box.contains(okButton));
        }
    }
}
