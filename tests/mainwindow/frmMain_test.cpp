#include "MainWindowTestSupport.h"

#include "app/frmSplash.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "platform/KeyedGrid.h"
#include "platform/KeyedTabStrip.h"
#include "platform/modBrintelDebugLogger.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/LanguageSelect.h"
#include "support/OtherUser.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace sorvala;
using test::Item;
using test::Menu;

namespace {

// One line per item of the four menus, in menu order: name, then V (shown), E
// (enabled; a hidden item is never enabled) and C (checked) or "-", and for a
// shown item of an item array its position and caption.
QStringList menuStates(frmMain* main)
{
    QStringList lines;
    for (const char* menuName : {"mnuFile", "mnuTools", "mnuGraph", "mnuHelp"}) {
        QMenu* menu = Menu(main, menuName);
        if (!menu)
            continue;
        // The Graphs menu sets its check marks as it opens.
        emit menu->aboutToShow();
        for (QAction* item : menu->actions()) {
            QString line = item->objectName();
            const QVariant index = item->property("arrayIndex");
            if (index.isValid())
                line += QStringLiteral("[%1]").arg(index.toInt());
            line += QLatin1Char(' ');
            line += item->isVisible() ? u'V' : u'-';
            line += item->isEnabled() ? u'E' : u'-';
            line += item->isChecked() ? u'C' : u'-';
            if (index.isValid() && item->isVisible())
                line += QLatin1Char(' ') + item->text();
            lines << line;
        }
        emit menu->aboutToHide();
    }
    return lines;
}

const QStringList kStartMenuStates{
    "mnuF_OpenSession VE-", "mnuF_SaveSession VE-", "mnuF_SaveSessionAs VE-", "mnuF_Sep1 VE-",
    "mnuF_Print VE-", "mnuF_Sep2 VE-", "mnuF_ImportFiles VE-", "mnuF_ClearSession VE-", "mnuF_Sep3 VE-",
    "mnuF_MRU[0] ---", "mnuF_SepMRU ---", "mnuF_Exit VE-",
    "mnuToolsOptions VE-", "mnuToolsSep1 VE-", "mnuToolsEditDFUserVariables VE-", "mnuToolsEditColourTables VE-",
    "mnuToolsSep2 ---", "mnuToolsEditTZBDataFiles ---", "mnuQRXOutput ---", "mnuToolsExportSessionData ---",
    "mnuGraphsCreateMainGraph VE-", "mnuGraph1stOrderPoly --C", "mnuGraph2ndOrderPoly ---",
    "mnuGraph3rdOrderPoly ---", "mnuGraphSep1 ---", "mnuGraphsOverview VE-", "mnuGraphSep2 ---",
    "mnuGraphOpt[0] ---",
    "mnuHelpOpenUserManual ---", "mnuHelpOpenSupportDocuments ---", "mnuHelpSep0 ---",
    "mnuHelpCreateSystemReport ---", "mnuHelpOpenProjectFolder ---", "mnuHelpShowBetaInfoDoc ---",
    "mnuHelpShowImprovementsDoc ---", "mnuHelpShowOpenAppFolder ---", "mnuHelpOpenClassCountDebugWindow ---",
    "mnuXLMView ---", "mnuHelpSep1 VE-", "mnuHelpVisitKXWebsite V--", "mnuHelpVisitKXWebsite_cn V--",
    "mnuCheckForApplicaitonUpdated_KX ---", "mnuCheckForApplicaitonUpdated ---", "mnuHelpSep3 VE-",
    "mnuHelpSelectLanguage VE-", "mnuHelpAbout VE-"};

// The start states with the changed lines put in: a line replaces the line of
// the same item; a new element of an item array follows the element before it.
QStringList withChanges(const QStringList& changes)
{
    QStringList lines = kStartMenuStates;
    const auto key = [](const QString& line) { return line.section(u' ', 0, 0); };
    for (const QString& change : changes) {
        const QString k = key(change);
        qsizetype at = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (key(lines[i]) == k)
                at = i;
        if (at >= 0) {
            lines[at] = change;
            continue;
        }
        const qsizetype open = k.indexOf(u'[');
        const QString previous = k.left(open) + QStringLiteral("[%1]").arg(k.mid(open + 1).chopped(1).toInt() - 1);
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (key(lines[i]) == previous)
                at = i;
        EXPECT_GE(at, 0) << change.toStdString();
        lines.insert(at + 1, change);
    }
    return lines;
}

const QStringList kInHouseChanges{
    "mnuToolsSep2 VE-", "mnuToolsEditTZBDataFiles VE-", "mnuGraph1stOrderPoly VEC", "mnuGraph2ndOrderPoly VE-",
    "mnuGraph3rdOrderPoly VE-", "mnuHelpSep0 VE-", "mnuHelpCreateSystemReport VE-",
    "mnuHelpOpenProjectFolder V--", "mnuHelpShowBetaInfoDoc V--", "mnuHelpShowImprovementsDoc V--",
    "mnuHelpShowOpenAppFolder VE-", "mnuHelpOpenClassCountDebugWindow VE-", "mnuXLMView VE-",
    "mnuCheckForApplicaitonUpdated_KX VE-"};

} // namespace

// Every item's state at start and as the session, the program folder and the
// in-house switch change.
TEST(frmMain, MenuStatesFollowTheSessionAndTheProgramFolder)
{
    using Env = test::StartedMainWindow;
    struct Case {
        const char* label;
        std::function<void(Env&)> beforeStart;
        std::function<void(Env&, frmMain*)> afterStart;
        std::function<QStringList(Env&)> changes;
    };
    const auto none = [](Env&) { return QStringList(); };
    const auto inHouse = [](bool on, frmMain* main) {
        InHouseMode = on;
        main->UpdateInHouseMenus();
    };
    const Case cases[] = {
        {"start", {}, {}, none},
        {"in-house on", {}, [&](Env&, frmMain* main) { inHouse(true, main); }, [](Env&) { return kInHouseChanges; }},
        {"in-house on, then off", {},
         [&](Env&, frmMain* main) {
             inHouse(true, main);
             inHouse(false, main);
         },
         none},
        {"two recent sessions", {},
         [](Env& env, frmMain*) {
             App().MRUListSessions()->AddMRU(env.dir.filePath(QStringLiteral("b.sv4")), true);
             App().MRUListSessions()->AddMRU(env.dir.filePath(QStringLiteral("a.sv4")), true);
         },
         [](Env& env) {
             return QStringList{QStringLiteral("mnuF_MRU[0] VE- &1. ") + env.dir.filePath(QStringLiteral("a.sv4")),
                                QStringLiteral("mnuF_MRU[1] VE- &2. ") + env.dir.filePath(QStringLiteral("b.sv4")),
                                QStringLiteral("mnuF_SepMRU VE-")};
         }},
        {"export macros in the program folder",
         [](Env& env) { ASSERT_TRUE(Env::Touch(env.ProgramFolder() + QStringLiteral("ExportMacros.dat"))); }, {},
         [](Env&) { return QStringList{"mnuToolsExportSessionData VE-"}; }},
        {"the user manual in the program folder",
         [](Env& env) {
             ASSERT_TRUE(QDir(env.ProgramFolder()).mkpath(QStringLiteral("Manuals")));
             ASSERT_TRUE(Env::Touch(env.ProgramFolder() + QStringLiteral("Manuals/SV4_User_Manual.pdf")));
         },
         {}, [](Env&) { return QStringList{"mnuHelpOpenUserManual VE-"}; }},
        {"two groups imported", {},
         [](Env& env, frmMain*) {
             ASSERT_TRUE(Env::Import({env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P")),
                                      env.WriteProgramFile(QStringLiteral("q"), QStringLiteral("Q"))}));
         },
         [](Env&) { return QStringList{"mnuGraphSep1 VE-", "mnuGraphOpt[0] VE- &1. P", "mnuGraphOpt[1] VE- &2. Q"}; }},
        {"two groups, then Clear Session", {},
         [](Env& env, frmMain* main) {
             ASSERT_TRUE(Env::Import({env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P")),
                                      env.WriteProgramFile(QStringLiteral("q"), QStringLiteral("Q"))}));
             test::ScopedMessageBoxResponder boxes;
             boxes->Expect(QStringLiteral("Would you like to save the Session before clearing it?"), vbNo);
             Item(main, "mnuF_ClearSession")->trigger();
             EXPECT_EQ(boxes->Pending(), 0);
         },
         none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::StartedMainWindow env;
        if (c.beforeStart)
            c.beforeStart(env);
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        if (c.afterStart)
            c.afterStart(env, main);
        EXPECT_EQ(menuStates(main).join(u'\n').toStdString(), withChanges(c.changes(env)).join(u'\n').toStdString());
        // The Debug menu is never shown.
        EXPECT_FALSE(Item(main, "mnuDebug")->isVisible());
        EXPECT_FALSE(Item(main, "mnuDebug")->isEnabled());
    }
}

namespace {
struct CaptionId {
    const char* name;
    qint32 id;
};
const CaptionId kCaptionIds[] = {
    {"mnuFile", 81}, {"mnuF_OpenSession", 82}, {"mnuF_SaveSession", 83}, {"mnuF_SaveSessionAs", 84},
    {"mnuF_Print", 31}, {"mnuF_ImportFiles", 85}, {"mnuF_ClearSession", 86}, {"mnuF_Exit", 88},
    {"mnuTools", 89}, {"mnuToolsOptions", 2}, {"mnuToolsEditDFUserVariables", 1912},
    {"mnuToolsEditColourTables", 1788}, {"mnuGraph", 351}, {"mnuGraphsCreateMainGraph", 1789},
    {"mnuGraphsOverview", 436}, {"mnuHelp", 91}, {"mnuHelpOpenUserManual", 1790},
    {"mnuHelpOpenSupportDocuments", 1791}, {"mnuHelpVisitKXWebsite", 1914},
    {"mnuCheckForApplicaitonUpdated", 1795}, {"mnuHelpSelectLanguage", 1707}, {"mnuHelpAbout", 93}};

struct FixedCaption {
    const char* name;
    const char* caption;
};
const FixedCaption kFixedCaptions[] = {
    {"mnuToolsEditTZBDataFiles", "[KX] Edit TZB Data Files"},
    {"mnuQRXOutput", "Text Report: Rep+VFR"},
    {"mnuToolsExportSessionData", "Export Session Data"},
    {"mnuGraph1stOrderPoly", "Shear Cell 1st Order Poly"},
    {"mnuGraph2ndOrderPoly", "Shear Cell 2nd Order Poly"},
    {"mnuGraph3rdOrderPoly", "Shear Cell 3rd Order Poly"},
    {"mnuHelpCreateSystemReport", "[KX] Create System Report"},
    {"mnuHelpOpenProjectFolder", "[KX] Open Project Folder"},
    {"mnuHelpShowBetaInfoDoc", "[KX] Show: SVv4 - Beta Information.doc"},
    {"mnuHelpShowImprovementsDoc", "[KX] Show: SVv4 - Tasks for completion.xls"},
    {"mnuHelpShowOpenAppFolder", "[KX] Open Application Folder"},
    {"mnuHelpOpenClassCountDebugWindow", "[KX] Open Class Count Debug Window"},
    {"mnuXLMView", "[KX] XML Debug View"},
    {"mnuHelpVisitKXWebsite_cn", "Velmora Technology Chinese Website"},
    {"mnuCheckForApplicaitonUpdated_KX", "[KX] Check for Beta Application Updates"},
    {"mnuDebug", "&Debug"},
    {"mnuDebug_dp_dgl", "dp.DGL"},
    {"mnuExp_CH", "Experiment_CompHeight"}};

// The key after the caption's "&".
Qt::Key accessKey(const QString& caption)
{
    const qsizetype at = caption.indexOf(u'&');
    if (at < 0 || at + 1 >= caption.size())
        return Qt::Key_unknown;
    return static_cast<Qt::Key>(caption.at(at + 1).toUpper().unicode());
}

// The window with the menu drawn over it where it opened.
QImage windowWithMenu(QMainWindow& window, QMenu& menu)
{
    QImage picture = window.grab().toImage();
    QPainter painter(&picture);
    painter.drawPixmap(window.mapFromGlobal(menu.pos()), menu.grab());
    return picture;
}
} // namespace

// The menus speak the chosen language with their access keys; the fixed items
// stay English; Alt with the access key of File, Tools or Help opens that menu.
TEST(frmMain, CaptionsInFourLanguagesAndAccessKeys)
{
    struct Case {
        qint32 language;
        const char* tag;
    };
    for (const Case c : {Case{9, "en"}, Case{1031, "de"}, Case{1036, "fr"}, Case{3082, "es"}}) {
        SCOPED_TRACE(c.tag);
        test::StartedMainWindow env(c.language);
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        for (const CaptionId& item : kCaptionIds) {
            SCOPED_TRACE(item.name);
            const QString expected = LookupLanguageText(item.id, c.language);
            ASSERT_FALSE(expected.isEmpty());
            EXPECT_EQ(Item(main, item.name)->text(), expected);
        }
        for (const FixedCaption& item : kFixedCaptions)
            EXPECT_EQ(Item(main, item.name)->text(), QLatin1String(item.caption)) << item.name;
        EXPECT_EQ(main->DataGroupTabs()->Caption(1), LookupLanguageText(436, c.language));
        EXPECT_EQ(main->OverviewTabs()->Caption(1), LookupLanguageText(155, c.language));
        EXPECT_EQ(main->OverviewTabs()->Caption(2), LookupLanguageText(438, c.language));
        EXPECT_EQ(main->DataGroupTabPopup()->findChild<QAction*>(QStringLiteral("mnuMainTabPopup_Rename"))->text(),
                  LookupLanguageText(1917, c.language));
        EXPECT_EQ(main->StatusPanelText(), LookupLanguageText(440, c.language));
        if (c.language != 9) {
            EXPECT_NE(Item(main, "mnuF_OpenSession")->text(), LookupLanguageText(82, 9));
        }

        // The window with files in its overview and the File menu open, to look at.
        ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P")),
                                                     env.WriteProgramFile(QStringLiteral("q"), QStringLiteral("Q"))}));
        // The graph list's headers; the second group's graph as the import left it.
        const qint32 headerIds[] = {2235, 2320, 445, 446, 2321};
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(main->GraphList()->headerItem()->text(column), LookupLanguageText(headerIds[column], c.language));
        ASSERT_EQ(main->DataGroupTabs()->SelectedIndex(), 3);
        QApplication::processEvents();
        if (c.language == 1031) {
            EXPECT_TRUE(main->grab().save(test::TestOutputDir() + QStringLiteral("/main-group-de.png")));
        }
        main->DataGroupTabs()->Select(1);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main, 60000));
        QMenu* fileMenu = Menu(main, "mnuFile");
        ASSERT_NE(fileMenu, nullptr);
        QTest::keyClick(main, accessKey(fileMenu->title()), Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([fileMenu] { return fileMenu->isVisible(); }, 60000));
        EXPECT_TRUE(windowWithMenu(*main, *fileMenu)
                        .save(test::TestOutputDir() + QStringLiteral("/main-menu-") + QLatin1String(c.tag)
                              + QStringLiteral(".png")));
        fileMenu->hide();
        main->menuBar()->setActiveAction(nullptr);

        // A group's tab shows whether an access key also reached the Overview's key.
        QTest::mouseClick(main->DataGroupTabs()->TabBar(), Qt::LeftButton, {},
                          main->DataGroupTabs()->TabBar()->tabRect(1).center());
        ASSERT_EQ(main->DataGroupTabs()->SelectedIndex(), 2);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main, 60000));
        for (const char* menuName : {"mnuFile", "mnuTools", "mnuHelp"}) {
            SCOPED_TRACE(menuName);
            QMenu* menu = Menu(main, menuName);
            ASSERT_NE(menu, nullptr);
            const Qt::Key key = accessKey(menu->title());
            ASSERT_NE(key, Qt::Key_unknown);
            QTest::keyClick(main, key, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 60000));
            menu->hide();
            main->menuBar()->setActiveAction(nullptr);
            // The open menu took the keyboard; the window gets it back.
            main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main, 60000));
        }
        // A menu's access key ("&Outils" in French) is not the Overview's key.
        EXPECT_EQ(main->DataGroupTabs()->SelectedIndex(), 2);
    }
}

// At start: the program's title, "Ready", the Overview tab alone (not closable)
// with the file overview listing the session's files; no smaller than 700 x 600.
TEST(frmMain, StartShowsTheOverviewTabAndKeepsItsMinimumSize)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->windowTitle(), App().ApplicationTitle());
    EXPECT_FALSE(main->windowTitle().isEmpty());
    EXPECT_EQ(main->statusBar()->objectName(), QStringLiteral("barInfo"));
    EXPECT_EQ(main->StatusPanelText(), QStringLiteral("Ready"));

    KeyedTabStrip* tabs = main->DataGroupTabs();
    EXPECT_TRUE(tabs->isVisible());
    ASSERT_EQ(tabs->Count(), 1);
    EXPECT_EQ(tabs->Key(1), QStringLiteral("TAB_OVERVIEW"));
    EXPECT_EQ(tabs->Caption(1), QStringLiteral("Overview"));
    EXPECT_EQ(tabs->IconIndex(1), 23);
    EXPECT_FALSE(tabs->TabBar()->tabIcon(0).isNull());
    EXPECT_FALSE(tabs->Closable(1));
    EXPECT_EQ(tabs->TabBar()->tabButton(0, QTabBar::RightSide), nullptr);
    EXPECT_EQ(tabs->SelectedIndex(), 1);
    ASSERT_NE(tabs->Page(1), nullptr);
    EXPECT_EQ(tabs->Page(1)->objectName(), QStringLiteral("pnlGraphList"));
    EXPECT_TRUE(main->OverviewTabs()->isVisible());
    // The graph list comes first, then the file overview.
    EXPECT_EQ(main->OverviewTabs()->Key(1), QStringLiteral("OVERVIEW_GRAPHS"));
    EXPECT_EQ(main->OverviewTabs()->Caption(1), QStringLiteral("Graphs"));
    EXPECT_EQ(main->OverviewTabs()->Page(1), main->GraphList());
    EXPECT_EQ(main->OverviewTabs()->SelectedIndex(), 1);
    EXPECT_TRUE(main->GraphList()->isVisible());
    EXPECT_EQ(main->OverviewTabs()->Key(2), QStringLiteral("OVERVIEW_FILE"));
    EXPECT_EQ(main->OverviewTabs()->Page(2), main->FileOverviewGrid());
    main->OverviewTabs()->Select(2);
    EXPECT_TRUE(main->FileOverviewGrid()->isVisible());
    // The selected tab's caption is bold, the others' are not.
    EXPECT_TRUE(tabs->SelectedFont().bold());
    EXPECT_FALSE(tabs->RegularFont().bold());
    EXPECT_EQ(tabs->RegularFont().pointSize(), 9);
    // Development aids stay hidden.
    EXPECT_FALSE(main->SeriesListGrid()->isVisible());
    EXPECT_FALSE(main->findChild<QWidget*>(QStringLiteral("pnlDebug"))->isVisible());

    ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P")),
                                                 env.WriteProgramFile(QStringLiteral("q"), QStringLiteral("Q"))}));
    EXPECT_EQ(main->FileOverviewGrid()->Rows(), 2);
    EXPECT_TRUE(main->grab().save(test::TestOutputDir() + QStringLiteral("/main-start.png")));

    main->resize(500, 400);
    EXPECT_EQ(main->size(), QSize(700, 600));
}

// O selects the Overview from anywhere in the window and goes no further; while a
// label is edited in place it reaches the focused editor.
TEST(frmMain, TheOKeySelectsTheOverviewUnlessALabelIsEdited)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    auto* editor = new QLineEdit;
    KeyedTabStrip* tabs = main->DataGroupTabs();
    ASSERT_EQ(tabs->Add(QStringLiteral("q1"), QStringLiteral("Group"), 24, editor, true), 2);
    tabs->Select(2);
    ASSERT_TRUE(editor->isVisible());

    gLabelEditingActive = true;
    QTest::keyClick(editor, Qt::Key_O);
    EXPECT_EQ(editor->text(), QStringLiteral("o"));
    EXPECT_EQ(tabs->SelectedIndex(), 2);

    gLabelEditingActive = false;
    QTest::keyClick(editor, Qt::Key_O, Qt::ShiftModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("o"));
    EXPECT_EQ(tabs->SelectedIndex(), 1);

    // Another key passes on; keys of other windows are not the main window's.
    tabs->Select(2);
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_EQ(editor->text(), QStringLiteral("ox"));
    QLineEdit other;
    QTest::keyClick(&other, Qt::Key_O);
    EXPECT_EQ(other.text(), QStringLiteral("o"));
    EXPECT_EQ(tabs->SelectedIndex(), 2);
    QTest::keyClick(main->FileOverviewGrid(), Qt::Key_O);
    EXPECT_EQ(tabs->SelectedIndex(), 1);
}

// Of a drop only existing local data files are imported, without a word.
TEST(frmMain, DroppingImportsOnlyTheDataFiles)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const QString data = env.WriteProgramFile(QStringLiteral("dropped"), QStringLiteral("P"));
    const QString session = env.dir.filePath(QStringLiteral("session.sv4"));
    ASSERT_TRUE(test::StartedMainWindow::Touch(session));
    const QString folder = env.dir.filePath(QStringLiteral("x.tzb"));
    ASSERT_TRUE(QDir(env.dir.path()).mkdir(QStringLiteral("x.tzb")));
    const QString missing = env.dir.filePath(QStringLiteral("gone.tzb"));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(session), QUrl::fromLocalFile(folder), QUrl::fromLocalFile(missing),
                  QUrl(QStringLiteral("http://example.org/remote.tzb")), QUrl::fromLocalFile(data)});
    const QPoint at = main->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The strict responders fail the test on any message.
    QApplication::sendEvent(main, &drop);
    ASSERT_EQ(App().DataFileList()->count(), 1);
    EXPECT_EQ(App().DataFileList()->DataFile(0)->DFNameFull(), data);
    EXPECT_EQ(main->FileOverviewGrid()->Rows(), 1);

    // A drop of nothing that counts imports nothing.
    QMimeData only;
    only.setUrls({QUrl::fromLocalFile(session), QUrl(QStringLiteral("http://example.org/remote.tzb"))});
    QDropEvent nothing(QPointF(at), Qt::CopyAction, &only, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &nothing);
    EXPECT_EQ(App().DataFileList()->count(), 1);
}

// A dropped data file whose name is not valid text (its text names no file) goes to
// the import, which gives that reason, not "File not found".
TEST(frmMain, ADroppedFileWhoseNameIsNotTextSaysWhy)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const QString data = env.WriteProgramFile(QStringLiteral("latin"), QStringLiteral("P"));
    const QByteArray native = QFile::encodeName(data);
    const QByteArray renamed = native.left(native.lastIndexOf('/') + 1) + "M\xfcller.tzb";
    const test::RemovedByBytes cleanup(renamed);
    ASSERT_EQ(::rename(native.constData(), renamed.constData()), 0);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QFile::decodeName(renamed))});
    // The import's closing report, as the progress window receives it.
    QString reported;
    QObject::connect(App().DataFileList().get(), &clsDataFileList::DataFileImportStatus, main,
                     [&](qint32 status, const QString& text) {
                         if (status == 5)
                             reported = text;
                     });
    const QPoint at = main->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &drop);
    EXPECT_EQ(App().DataFileList()->count(), 0);
    EXPECT_EQ(reported, QStringLiteral("1) Unable to import file -> The file's name is not valid text (UTF-8); rename "
                                       "the file to import it: ")
                            + QFile::decodeName(renamed) + QStringLiteral("\r\n"));
}

// A dropped data file that is there but cannot be read (a pipe, a link that
// leads to itself, a file in a folder the user may not enter) goes to the
// import with the others, and the import names each with its cause; the
// readable file comes in.
TEST(frmMain, ADroppedDataFileThatCannotBeReadIsNamedWithItsCause)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    constexpr uid_t kUser = 4003;
    const bool root = ::geteuid() == 0;
    // A folder the other user may enter, and one inside it that user may not.
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const QString folder = shared.path();
    const QString locked = folder + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString data = folder + QStringLiteral("/good.tzb");
    ASSERT_TRUE(QFile::copy(env.WriteProgramFile(QStringLiteral("good"), QStringLiteral("P")), data));
    ASSERT_TRUE(QFile::copy(data, locked + QStringLiteral("/x.tzb")));
    const QString pipe = folder + QStringLiteral("/pipe.tzb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    const QString loop = folder + QStringLiteral("/loop.tzb");
    ASSERT_EQ(::symlink("loop.tzb", QFile::encodeName(loop).constData()), 0);
    const QString inLocked = locked + QStringLiteral("/x.tzb");
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    // Root's folder of mode 744 as another user sees it; a user's own folder
    // without the right to enter it.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), root ? 0744 : 0644), 0);
    // The import's closing report, as the progress window receives it.
    QString reported;
    QObject::connect(App().DataFileList().get(), &clsDataFileList::DataFileImportStatus, main,
                     [&](qint32 status, const QString& text) {
                         if (status == 5)
                             reported = text;
                     });
    const auto dropOn = [main](const QStringList& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        mime.setUrls(urls);
        const QPoint at = main->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main, &drop);
    };
    dropOn({pipe, data, loop});
    ASSERT_EQ(App().DataFileList()->count(), 1);
    EXPECT_EQ(App().DataFileList()->DataFile(0)->DFNameFull(), data);
    EXPECT_EQ(reported.toStdString(),
              (QStringLiteral("1) Unable to open file -> Not a regular file: ") + pipe
               + QStringLiteral("\r\n2) Unable to import file -> ") + qt_error_string(ELOOP) + QStringLiteral(": ")
               + loop + QStringLiteral("\r\n"))
                  .toStdString());

    // The drop and its import as the other user: root enters every folder.
    reported.clear();
    if (root && !test::ActAsUser(kUser)) {
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
        GTEST_SKIP() << "this machine cannot become another user";
    }
    dropOn({inLocked});
    if (root)
        EXPECT_TRUE(test::ActAsRootAgain());
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0755), 0);
    EXPECT_EQ(App().DataFileList()->count(), 1);
    EXPECT_EQ(reported.toStdString(), (QStringLiteral("1) Unable to import file -> ") + qt_error_string(EACCES)
                                       + QStringLiteral(": ") + inLocked + QStringLiteral("\r\n"))
                                          .toStdString());
}

// In in-house mode the in-house items show; the application folder, the manual
// and the configured addresses open through the desktop's programs.
TEST(frmMain, HelpItemsOpenThroughTheDesktop)
{
    test::StartedMainWindow env;
    frmMain::Addresses addresses;
    addresses.Website = QStringLiteral("https://www.example.com/");
    addresses.ProjectFolder = QStringLiteral("/srv/projects/sv4");
    addresses.ProjectNumber = QStringLiteral("P-123");
    frmMain::SetAddresses(addresses);
    ASSERT_TRUE(QDir(env.ProgramFolder()).mkpath(QStringLiteral("Manuals")));
    const QString manual = env.ProgramFolder() + QStringLiteral("Manuals/SV4_User_Manual.pdf");
    ASSERT_TRUE(test::StartedMainWindow::Touch(manual));
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);

    InHouseMode = true;
    main->UpdateInHouseMenus();
    for (const char* name : {"mnuHelpShowOpenAppFolder", "mnuHelpOpenProjectFolder", "mnuGraph1stOrderPoly",
                             "mnuHelpCreateSystemReport", "mnuCheckForApplicaitonUpdated_KX"})
        EXPECT_TRUE(Item(main, name)->isVisible()) << name;
    EXPECT_TRUE(Item(main, "mnuGraph1stOrderPoly")->isEnabled());
    EXPECT_FALSE(Item(main, "mnuCheckForApplicaitonUpdated")->isVisible());
    EXPECT_EQ(Item(main, "mnuHelpOpenProjectFolder")->text(), QStringLiteral("[KX] Open Project Folder  (P-123)"));
    EXPECT_TRUE(Item(main, "mnuHelpOpenProjectFolder")->isEnabled());
    EXPECT_FALSE(Item(main, "mnuHelpShowBetaInfoDoc")->isEnabled());
    EXPECT_TRUE(Item(main, "mnuHelpVisitKXWebsite")->isEnabled());
    EXPECT_FALSE(Item(main, "mnuHelpVisitKXWebsite_cn")->isEnabled());

    env.desktop->ExpectOpen(env.ProgramFolder());
    Item(main, "mnuHelpShowOpenAppFolder")->trigger();
    env.desktop->ExpectOpen(manual);
    Item(main, "mnuHelpOpenUserManual")->trigger();
    env.desktop->ExpectOpen(QStringLiteral("https://www.example.com/"));
    Item(main, "mnuHelpVisitKXWebsite")->trigger();
    env.desktop->ExpectOpen(QStringLiteral("/srv/projects/sv4"));
    Item(main, "mnuHelpOpenProjectFolder")->trigger();
    EXPECT_EQ(env.desktop->Pending(), 0);
    EXPECT_EQ(env.desktop->Opened.size(), 4);

    // A manual that went away after the start opens nothing.
    ASSERT_TRUE(QFile::remove(manual));
    Item(main, "mnuHelpOpenUserManual")->trigger();
    EXPECT_EQ(env.desktop->Opened.size(), 4);

    InHouseMode = false;
    main->UpdateInHouseMenus();
    EXPECT_FALSE(Item(main, "mnuHelpShowOpenAppFolder")->isVisible());
}

// The Graphs menu's group items select their group's tab; Overview selects the
// Overview; an item whose tab is gone selects nothing.
TEST(frmMain, GraphsMenuSelectsTabs)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(test::StartedMainWindow::Import({env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P")),
                                                 env.WriteProgramFile(QStringLiteral("q"), QStringLiteral("Q"))}));
    MenuActionArray* groups = main->DataGroupMenu();
    ASSERT_EQ(groups->Count(), 2);
    KeyedTabStrip* tabs = main->DataGroupTabs();
    ASSERT_EQ(tabs->Count(), 3);
    tabs->Select(1);
    groups->Item(1)->trigger();
    EXPECT_EQ(tabs->SelectedIndex(), 3);
    groups->Item(0)->trigger();
    EXPECT_EQ(tabs->SelectedIndex(), 2);
    Item(main, "mnuGraphsOverview")->trigger();
    EXPECT_EQ(tabs->SelectedIndex(), 1);

    // A session clear leaves the Overview tab alone, selected.
    tabs->Select(2);
    main->Master_ClearSession();
    EXPECT_EQ(tabs->Count(), 1);
    EXPECT_EQ(tabs->SelectedIndex(), 1);
    EXPECT_EQ(main->FileOverviewGrid()->Rows(), 0);
}

// Help › Select Language changes the language (for the next start, as the
// dialog says); Help › About shows the splash window as the About box.
TEST(frmMain, SelectLanguageAndAbout)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    bool asked = false;
    SetModalRunner([&](QDialog& dialog) {
        auto& choice = dynamic_cast<LanguageSelect&>(dialog);
        asked = true;
        const auto found = choice.LanguageList()->findItems(QStringLiteral("Deutsch"), Qt::MatchExactly);
        if (!found.isEmpty())
            choice.LanguageList()->setCurrentItem(found.constFirst());
        choice.OkButton()->click();
        return choice.result();
    });
    {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Please restart the application"), vbOK);
        Item(main, "mnuHelpSelectLanguage")->trigger();
        EXPECT_EQ(boxes->Pending(), 0);
    }
    SetModalRunner({});
    EXPECT_TRUE(asked);
    EXPECT_EQ(gCurrentLanguageId, 1031);

    Item(main, "mnuHelpAbout")->trigger();
    auto* about = main->findChild<frmSplash*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    about->close();
}

// The hidden development aids write the session's lists to the debug log.
TEST(frmMain, DebugAidsWriteTheListsToTheDebugLog)
{
    test::StartedMainWindow env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const QString data = env.WriteProgramFile(QStringLiteral("p"), QStringLiteral("P"));
    ASSERT_TRUE(test::StartedMainWindow::Import({data}));
    const QString path = env.dir.filePath(QStringLiteral("debug.log"));
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    InitDebugLogger(false);
    main->findChild<QPushButton*>(QStringLiteral("cmdDBGDataFileList"))->click();
    main->findChild<QPushButton*>(QStringLiteral("cmdDBGGraphList"))->click();
    Item(main, "mnuDebug_dp_dgl")->trigger();
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(log.contains(QStringLiteral("DataFileList: 1 files, master"))) << log.toStdString();
    EXPECT_TRUE(log.contains(App().DataFileList()->DataFile(0)->UIDStr() + QStringLiteral("  ") + data))
        << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("DataGroupList: 1 groups")), 2) << log.toStdString();
    EXPECT_FALSE(main->findChild<QWidget*>(QStringLiteral("pnlDebug"))->isVisible());
}

// While the menu bar is being navigated from the keyboard, a letter is its
// access key first: "O" opens "&Outils" in French; the Overview is not selected.
TEST(frmMain, TheMenuBarTakesItsAccessKeysFirst)
{
    test::StartedMainWindow env(1036);
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    KeyedTabStrip* tabs = main->DataGroupTabs();
    ASSERT_EQ(tabs->Add(QStringLiteral("q1"), QStringLiteral("Groupe"), 24, nullptr, true), 2);
    tabs->Select(2);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main, 60000));
    QMenu* tools = Menu(main, "mnuTools");
    ASSERT_NE(tools, nullptr);
    ASSERT_EQ(tools->title(), QStringLiteral("&Outils"));
    // Alt pressed and let go alone puts the menu bar into keyboard navigation.
    QTest::keyPress(main, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(main, Qt::Key_Alt, Qt::NoModifier);
    QTest::keyClick(main->menuBar(), Qt::Key_O);
    EXPECT_TRUE(QTest::qWaitFor([tools] { return tools->isVisible(); }, 60000));
    EXPECT_EQ(tabs->SelectedIndex(), 2);
    tools->hide();
}
