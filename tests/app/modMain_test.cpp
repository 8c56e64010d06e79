#include "app/clsApplication.h"
#include "app/frmSplash.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "import/frmImportFiles.h"
#include "mainwindow/modMain.h"
#include "settings/LanguageSelect.h"
#include "foundation/MlStringModule.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modSettingsStore.h"
#include "support/TestEnvironment.h"
#include "support/SampleFiles.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "settings/clsApplicationOptions.h"
#include "support/TestResponders.h"
#include "support/ScopedTextTables.h"
#include "support/ScopedSettingsFolder.h"
#include "support/PipeAtOpen.h"
#include "ui/IColourEditor.h"
#include "ui/IVariablePicker.h"
#include "analyses/TickListGrid.h"
#include "analyses/ctrlTimeConsolidation.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupObject.h"
#include "datagroup/IDataGroupTable.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "output/clsGraphTable.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphText.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "datagroup/clsDataGroupList.h"
#include "graph/clsGraph.h"
#include "mainwindow/ApplicationWindowsWidgets.h"
#include "mainwindow/frmMain.h"
#include "platform/KeyedTabStrip.h"
#include "platform/clsRegistryFileAssociation.h"
#include "series/clsSeriesList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace sorvala;

namespace {

// Catches the splash window when it shows and records its progress texts.
class SplashWatcher : public QObject {
public:
    QStringList texts;
    int shown = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            if (auto* s = qobject_cast<frmSplash*>(o)) {
                ++shown;
                connect(s, &frmSplash::ProgressChanged, this, [this](const QString& t) { texts << t; });
            }
        }
        return false;
    }
};

QMainWindow* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible())
            return m;
    return nullptr;
}

// A start without the language dialog, every form answered at once.
void QuietStart()
{
    SaveSetting(ProgramSettingsAppName(), QStringLiteral("MultiLang"), QStringLiteral("ShowDialog"), QStringLiteral("0"));
    SetModalRunner([](QDialog& d) { return d.result(); });
}

// Hand-over timing short enough for a test: the queue runs a tenth of a second
// after its last item.
HandOverTiming FastTiming()
{
    HandOverTiming timing;
    timing.pollMs = 20;
    timing.enabledPollMs = 20;
    timing.quietSeconds = 0.1;
    return timing;
}

// Lets the start's import run until the session holds count files (a minute at most).
void WaitForImport(qint32 count)
{
    QElapsedTimer waited;
    waited.start();
    while (App().DataFileList()->count() < count && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(ProgramStart, FirstStartAsksLanguageThenSplashThenWindowAndNextStartIsGerman)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    ASSERT_TRUE(LoadLanguageTablesFromFolder(test::TestDataDir() + QStringLiteral("/foundation/fixtures/strings")));
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("Please restart"), vbOK);
    SplashWatcher watcher;
    qApp->installEventFilter(&watcher);

    int dialogs = 0;
    int imports = 0; // the import dialog opens at start by default; each is cancelled
    SetModalRunner([&](QDialog& d) {
        if (auto* import = dynamic_cast<frmImportFiles*>(&d)) {
            ++imports;
            import->cmdCancel()->click();
            return import->result();
        }
        auto& dlg = dynamic_cast<LanguageSelect&>(d);
        ++dialogs;
        EXPECT_EQ(mainWindow(), nullptr) << "the language is chosen before any window is built";
        for (int i = 0; i < dlg.LanguageList()->count(); ++i)
            if (dlg.LanguageList()->item(i)->text() == QStringLiteral("Deutsch"))
                dlg.LanguageList()->setCurrentRow(i);
        dlg.OkButton()->click();
        return dlg.result();
    });

    gCurrentLanguageId = 0;
    ReleaseApp();
    SetColourEditorFactory({});
    SetVariablePickerFactory({});
    ASSERT_TRUE(Main({}));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(imports, 1);
    // The graph's dialogs are registered at start.
    EXPECT_NE(dynamic_cast<GraphDialogsWidgets*>(GraphDialogs()), nullptr);
    // The start registers the pop-ups that the pen, brush and variable pickers open.
    EXPECT_TRUE(HasColourEditorFactory());
    EXPECT_TRUE(HasVariablePickerFactory());
    EXPECT_EQ(GetSetting(ProgramSettingsAppName(), QStringLiteral("MultiLang"), QStringLiteral("LangId")),
              QStringLiteral("1031"));
    EXPECT_EQ(watcher.shown, 1);
    // The import dialog opens at start by default (nothing was queued, no session named).
    EXPECT_EQ(watcher.texts, (QStringList{"Detecting Computer Settings...", "Loading Main Form...",
                                          "Setting up Main Form...", "Loading files..."}));
    QMainWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora Technology - Sorvala v4 DE"));
    window->close();

    // Second start: German applies before the dialog and the window shows German texts.
    SetModalRunner([&](QDialog& d) {
        if (auto* import = dynamic_cast<frmImportFiles*>(&d)) {
            ++imports;
            import->cmdCancel()->click();
            return import->result();
        }
        auto& dlg = dynamic_cast<LanguageSelect&>(d);
        ++dialogs;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Sprache wählen"));
        EXPECT_EQ(dlg.LanguageList()->currentItem()->text(), QStringLiteral("Deutsch"));
        dlg.OkButton()->click();
        return dlg.result();
    });
    gCurrentLanguageId = 0;
    ReleaseApp();
    ASSERT_TRUE(Main({}));
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(imports, 2);
    EXPECT_EQ(gCurrentLanguageId, 1031);
    window = mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora Technology - Sorvala v4 DE"));
    window->close();
    SetModalRunner({});
    qApp->removeEventFilter(&watcher);
    ReleaseHandOver();
    ReleaseApp();
    SetGraphDialogs(nullptr);
    SetColourEditorFactory({});
    SetVariablePickerFactory({});
}

// The settings store's file a pipe at start (a pipe there held the start for
// ever): the start says so with the file's name, takes the defaults (the
// language dialog shows, as on a first start, in English), writes nothing
// through the pipe nor in its place, and the main window shows.
TEST(ProgramStart, APipeAsTheSettingsStoreIsSaidAndTheDefaultsUsed)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    const QString store = SettingsStoreFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).absolutePath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
    // A start left waiting on the pipe is released, and fails the test.
    test::ScopedPipeReleaser releaser(store);
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("is not a regular file"), vbOK);
    int dialogs = 0;
    SetModalRunner([&](QDialog& d) {
        if (auto* import = dynamic_cast<frmImportFiles*>(&d)) {
            import->cmdCancel()->click();
            return import->result();
        }
        auto& dlg = dynamic_cast<LanguageSelect&>(d);
        ++dialogs;
        EXPECT_EQ(dlg.LanguageList()->currentItem()->text(), QStringLiteral("English"));
        dlg.OkButton()->click();
        return dlg.result();
    });
    gCurrentLanguageId = 0;
    ReleaseApp();
    SetColourEditorFactory({});
    SetVariablePickerFactory({});
    ASSERT_TRUE(Main({}));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(gCurrentLanguageId, 9);
    EXPECT_EQ(releaser.Released(), 0) << "the start waited on the pipe";
    ASSERT_EQ(boxes->ShownBoxes().size(), 1);
    EXPECT_TRUE(boxes->ShownBoxes().first().prompt.contains(QDir::toNativeSeparators(store)))
        << boxes->ShownBoxes().first().prompt.toStdString();
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(store).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    QMainWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    window->close();
    SetModalRunner({});
    ReleaseHandOver();
    ReleaseApp();
    SetGraphDialogs(nullptr);
    SetColourEditorFactory({});
    SetVariablePickerFactory({});
}

namespace {

// Closes the started program without saving its session: the imported files
// made it modified, so closing asks first.
void CloseWithoutSaving()
{
    if (QMainWindow* window = mainWindow()) {
        test::ScopedMessageBoxResponder boxes;
        boxes->Expect(QStringLiteral("Would you like to save the Session before closing?"), vbNo);
        EXPECT_TRUE(window->close());
    }
    SetModalRunner({});
    ReleaseHandOver();
    ReleaseApp();
    SetGraphDialogs(nullptr);
}

} // namespace

TEST(ProgramStart, ImportsTheFilesOfItsArgumentsAfterTheQuietPeriod)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("with blank"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(test::WriteSampleFiles(folder));
    QStringList arguments;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
        arguments << QDir(folder).filePath(name);
    ASSERT_EQ(arguments.size(), test::SampleFiles().size());
    QuietStart();
    const HandOverTiming timing = FastTiming();
    ReleaseApp();
    ASSERT_TRUE(Main(arguments, timing));
    WaitForImport(arguments.size());
    EXPECT_EQ(App().DataFileList()->count(), arguments.size());
    EXPECT_EQ(App().DDECmd_Count(), 0);
    CloseWithoutSaving();
}

// Paths typed relative to the folder the program starts in are that folder's files.
TEST(ProgramStart, ImportsRelativePathsAgainstItsCurrentFolder)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("project"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/samples")));
    ASSERT_TRUE(test::WriteSampleFiles(folder + QStringLiteral("/samples")));
    QStringList arguments;
    for (const QString& name : QDir(folder + QStringLiteral("/samples")).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
        arguments << QStringLiteral("samples/") + name;
    ASSERT_EQ(arguments.size(), test::SampleFiles().size());
    arguments[1] = QStringLiteral("./") + arguments[1];
    QuietStart();
    const HandOverTiming timing = FastTiming();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    ReleaseApp();
    const bool running = Main(arguments, timing);
    QDir::setCurrent(before);
    ASSERT_TRUE(running);
    WaitForImport(arguments.size());
    EXPECT_EQ(App().DataFileList()->count(), arguments.size());
    QStringList imported;
    for (const auto& file : App().DataFileList()->DataFilesCollection())
        imported << file->DFNameFull();
    imported.sort();
    QStringList expected;
    for (const QString& name : QDir(folder + QStringLiteral("/samples")).entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
        expected << QDir(folder).filePath(QStringLiteral("samples/") + name);
    EXPECT_EQ(imported, expected);
    CloseWithoutSaving();
}

namespace {

// The program started on the sample folder as the run command starts it (every
// .tzb file of resources/samples, by name), its files imported.
void StartOnSampleFolder(frmMain*& main)
{
    main = nullptr;
    const QDir samples(test::TestDataDir() + QStringLiteral("/../resources/samples"));
    QStringList arguments;
    for (const QString& name : samples.entryList({QStringLiteral("*.tzb")}, QDir::Files, QDir::Name))
        arguments << samples.absoluteFilePath(name);
    ASSERT_EQ(arguments.size(), test::SampleFiles().size());
    QuietStart();
    const HandOverTiming timing = FastTiming();
    ReleaseApp();
    ASSERT_TRUE(Main(arguments, timing));
    WaitForImport(arguments.size());
    ASSERT_EQ(App().DataFileList()->count(), arguments.size());
    auto* windows = dynamic_cast<ApplicationWindowsWidgets*>(App().Windows());
    ASSERT_NE(windows, nullptr);
    main = windows->MainWindow();
    ASSERT_NE(main, nullptr);
}

// Shows a group as the user does, by choosing its tab (the tab strip counts
// from 1, and its first tab is the Overview).
void ShowGroupByItsTab(frmMain& main, const clsDataGroup& group)
{
    const qint32 tab = main.DataGroupTabs()->IndexOf(QStringLiteral("q") + QString::number(group.UID()));
    ASSERT_GT(tab, 1);
    main.DataGroupTabs()->Select(tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(main.DataGroupTabs()->SelectedIndex(), tab);
}

} // namespace

// The sample folder started as the run command starts it: each kind of test
// shows its results, and the time-consolidation page offers the instantaneous
// and the timed tests.
TEST(ProgramStart, SampleFolderShowsEveryAnalysis)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    frmMain* main = nullptr;
    StartOnSampleFolder(main);
    if (!main) {
        CloseWithoutSaving();
        return;
    }

    // Each group shown as the user shows it, by its tab: its graph is drawn
    // and its series analysed.
    const auto groups = App().DataGroupList();
    for (qint32 g = 0; g < groups->DataGroupCount(); ++g) {
        SCOPED_TRACE(groups->DataGroup(g)->DataGroupName().toStdString());
        ASSERT_NO_FATAL_FAILURE(ShowGroupByItsTab(*main, *groups->DataGroup(g)));
        clsGraph* graph = groups->DataGroup(g)->GetMainGraph();
        ASSERT_NE(graph, nullptr);
        ASSERT_GT(graph->SeriesList().count(), 0);
    }

    // Every shear-cell and wall-friction result of every file is available
    // (none reads "n/a").
    const QStringList shearCell = {QStringLiteral("Cohesion"), QStringLiteral("UYS"),     QStringLiteral("MPS"),
                                   QStringLiteral("MCS"),      QStringLiteral("FF"),      QStringLiteral("Rel (p)"),
                                   QStringLiteral("AIF"),      QStringLiteral("AIF (E)"), QStringLiteral("AIF (SS)"),
                                   QStringLiteral("PSS")};
    const QStringList wallFriction = {QStringLiteral("WFA"), QStringLiteral("WFA(O)")};
    QList<qint32> types;
    for (const auto& file : App().DataFileList()->DataFilesCollection()) {
        SCOPED_TRACE(file->DFNameFull().toStdString());
        types << file->AnalysisTypeID();
        const QStringList* names = file->AnalysisTypeID() == 33   ? &shearCell
                                   : file->AnalysisTypeID() == 34 ? &wallFriction
                                                                  : nullptr;
        if (!names)
            continue;
        for (const QString& name : *names) {
            float value = 0.0F;
            QString units;
            bool grouped = false;
            bool inError = true;
            qint32 series = 0;
            EXPECT_TRUE(file->GetEqnValue(name, value, units, grouped, inError, series, true, file->AnalysisTypeID()))
                << name.toStdString();
            EXPECT_NE(series, 0) << name.toStdString();
            EXPECT_FALSE(inError) << name.toStdString();
            EXPECT_GT(value, 0.0F) << name.toStdString();
        }
    }
    // A test of each kind: dynamic, aeration, shear cell, timed shear cell,
    // wall friction, compressibility, permeability.
    for (qint32 type : {16, 17, 33, 34, 35, 64, 128})
        EXPECT_TRUE(types.contains(type)) << type;
    EXPECT_GE(types.count(35), 2);

    // The time-consolidation page lists the instantaneous test and both timed
    // tests when its tab is chosen.
    KeyedTabStrip* overview = main->OverviewTabs();
    main->DataGroupTabs()->Select(1);
    overview->Select(overview->IndexOf(QStringLiteral("TIME_CONSOLIDATION")));
    ctrlTimeConsolidation* tc = main->TimeConsolidationCtrl();
    ASSERT_NE(tc, nullptr);
    tc->UpdateTimerConsolidation();
    EXPECT_EQ(tc->InstantaneousList()->Rows(), 1);
    EXPECT_EQ(tc->TimedList()->Rows(), 2);
    CloseWithoutSaving();
}

// Each sample group teaches by what its tests vary: its main graph plots more
// than one X and more than one Y value, as the user reads them (the timed
// shear-cell tests share their stress by their kind), and each stress its
// Series Values Table heads a column with is one the graph plots.
TEST(ProgramStart, SampleGroupsPlotWhatTheirTestsVary)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    frmMain* main = nullptr;
    StartOnSampleFolder(main);
    if (!main) {
        CloseWithoutSaving();
        return;
    }
    const QString kPa = QStringLiteral("kPa");
    const auto groups = App().DataGroupList();
    QList<qint32> types;
    for (qint32 g = 0; g < groups->DataGroupCount(); ++g) {
        const auto group = groups->DataGroup(g);
        SCOPED_TRACE(group->DataGroupName().toStdString());
        ASSERT_NO_FATAL_FAILURE(ShowGroupByItsTab(*main, *group));
        clsGraph* graph = group->GetMainGraph();
        ASSERT_NE(graph, nullptr);
        types << group->AnalysisTypeID();
        QSet<QString> xs;
        QSet<QString> ys;
        for (qint32 s = 0; s < graph->SeriesList().count(); ++s) {
            const auto series = graph->SeriesList().Series(s);
            for (qint32 p = 0; p < series->PointCount(); ++p) {
                const auto point = series->Point(p);
                xs.insert(FormatAutoDecimals(point->XValue_Shifted()));
                ys.insert(FormatAutoDecimals(point->YValue_Shifted()));
            }
        }
        if (group->AnalysisTypeID() != 35) {
            EXPECT_GT(xs.size(), 1) << QStringList(xs.values()).join(QStringLiteral(", ")).toStdString();
            EXPECT_GT(ys.size(), 1) << QStringList(ys.values()).join(QStringLiteral(", ")).toStdString();
        }

        // The table's point columns, each headed "@ " and its marker (or
        // "@ (" markers joined by " & " ")" when the series differ).
        qint32 tableTab = -1;
        for (qint32 i = 0; i < group->ObjectCount(); ++i) {
            if (group->Object(i)->ObjectType() == clsDataGroupObject::TypeTable)
                tableTab = i;
        }
        ASSERT_GE(tableTab, 0);
        main->SelectDataGroupObjectTab(tableTab, true);
        QCoreApplication::processEvents();
        clsGraphTable* table = group->Object(tableTab)->Table()->AsTable();
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(table->EnsureContent());
        ASSERT_GT(table->CellCols(), 0);
        const bool xIsStress = XByUnits(graph->X1By(), QString(), nullptr) == kPa;
        qint32 stressHeaders = 0;
        for (qint32 c = 0; c < table->CellCols(); ++c) {
            const QString header = table->Cell(0, c)->Text()->TextValue();
            const qsizetype at = header.lastIndexOf(QStringLiteral("@ "));
            if (at < 0)
                continue;
            QString markers = header.mid(at + 2).trimmed();
            if (markers.startsWith(QLatin1Char('(')) && markers.endsWith(QLatin1Char(')')))
                markers = markers.mid(1, markers.size() - 2);
            for (const QString& marker : markers.split(QStringLiteral(" & "))) {
                if (!marker.endsWith(kPa))
                    continue;
                ++stressHeaders;
                EXPECT_TRUE(xIsStress) << header.toStdString();
                EXPECT_TRUE(xs.contains(marker.chopped(kPa.size())))
                    << header.toStdString() << " plotted: " << QStringList(xs.values()).join(QStringLiteral(", ")).toStdString();
            }
        }
        // The compressibility and permeability tables head their point
        // columns with the stresses (the shear tables have none by default).
        if (group->AnalysisTypeID() == 64 || group->AnalysisTypeID() == 128) {
            EXPECT_GT(stressHeaders, 0);
        }
    }
    // Each kind of test has its group: dynamic, aeration, shear cell, timed
    // shear cell, wall friction, compressibility, permeability.
    for (qint32 type : {16, 17, 33, 34, 35, 64, 128})
        EXPECT_TRUE(types.contains(type)) << type;
    CloseWithoutSaving();
}

// Work the main window's first frame does not need waits for that frame: the
// desktop is told of the file types (on a user's first start that takes longer
// than the window) and the office programs are detected, once for the run.
TEST(ProgramStart, FileTypesAndOfficeProgramsAfterTheFirstFrame)
{
    test::ScopedSettingsFolder cleanSettings;
    test::ScopedTextTables textTables;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(test::WriteSampleFiles(dir.path()));
    const QString entry = clsRegistryFileAssociation::DataHome() + QStringLiteral("/applications/sorvala4-datafile.desktop");
    QFile::remove(entry);
    ASSERT_FALSE(QFile::exists(entry));
    // The office programs are found only where this test puts them: an office
    // suite's program on the search path makes the spreadsheet present.
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString empty = dir.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(empty));
    struct ScopedVariable {
        const char* name;
        QByteArray old;
        ScopedVariable(const char* n, const QString& value) : name(n), old(qgetenv(n))
        {
            qputenv(n, QFile::encodeName(value));
        }
        ~ScopedVariable() { qputenv(name, old); }
    };
    const ScopedVariable path("PATH", bin);
    const ScopedVariable dataDirs("XDG_DATA_DIRS", empty);
    const ScopedVariable configDirs("XDG_CONFIG_DIRS", empty);
    const QString office = bin + QStringLiteral("/soffice");
    QuietStart();

    // Whether the entry was there when the main window first painted.
    struct FirstFrame : QObject {
        QString entry;
        bool painted = false;
        bool entryThen = false;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (!painted && e->type() == QEvent::Paint && qobject_cast<frmMain*>(o)) {
                painted = true;
                entryThen = QFile::exists(entry);
            }
            return false;
        }
    } firstFrame;
    firstFrame.entry = entry;
    qApp->installEventFilter(&firstFrame);
    HandOverTiming timing;
    timing.quietSeconds = 60; // the file waits: nothing is imported here
    ReleaseApp();
    const bool running = Main({dir.filePath(QStringLiteral("shear-cell.tzb"))}, timing);
    EXPECT_TRUE(running);
    // The office suite arrives after the start and before the first frame's
    // follow-up; it leaves again once that has run.
    {
        QFile program(office);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
    }
    ASSERT_TRUE(
        QFile::setPermissions(office, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(entry) && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    qApp->removeEventFilter(&firstFrame);
    QFile::remove(office);
    EXPECT_TRUE(firstFrame.painted);
    EXPECT_FALSE(firstFrame.entryThen);
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(App().Opts().ExcelIsPresent());
    EXPECT_TRUE(App().Opts().WordIsPresent());
    if (QMainWindow* window = mainWindow()) {
        EXPECT_TRUE(window->close());
    }
    SetModalRunner({});
    ReleaseHandOver();
    ReleaseApp();
    SetGraphDialogs(nullptr);
}
