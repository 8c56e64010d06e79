// Tools > Edit Data File User Variables driven as a user drives it, on the
// real main window: a rename never destroys another variable's values, every
// graph that reads a variable by name follows its rename, and a file without
// a value falls with the files that never had one, whichever way it got
// there, live and in the session saved and opened again.
#include "GroupObjectsTestSupport.h"
#include "MainWindowTestSupport.h"

#include "analyses/clsIndexList.h"
#include "analyses/ctrlIndexGraphs.h"
#include "analyses/frmManageIndexGraphs.h"
#include "canvas/ctrlGCanvas.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataSet.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "dialogs/GraphDialogsWidgets.h"
#include "drawing/clsGDIPen.h"
#include "dialogs/frmEditDFUserVars.h"
#include "dialogs/frmOptColourTables.h"
#include "graph/IGraphDialogs.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "platform/KeyedGrid.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/PopupResponder.h"
#include "support/FileDialogUser.h"
#include "support/SampleFiles.h"
#include "ui/ctrlDropDown.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <pugixml.hpp>

#include <cstring>
#include <functional>
#include <vector>

using namespace sorvala;

namespace uservars {
namespace {

using Env = test::StartedMainWindow;

// The editor as the menu item opens it; the script works it and ends it.
void EditUserVariables(frmMain* main, const std::function<void(frmEditDFUserVars&)>& script)
{
    qint32 opened = 0;
    SetModalRunner([&](QDialog& dialog) {
        ++opened;
        auto* form = dynamic_cast<frmEditDFUserVars*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        dialog.show();
        script(*form);
        return dialog.result();
    });
    test::Item(main, "mnuToolsEditDFUserVariables")->trigger();
    SetModalRunner({});
    EXPECT_EQ(opened, 1);
}

qint32 ColumnHeaded(const KeyedGrid& grid, const QString& header)
{
    for (qint32 c = 1; c <= grid.Columns(); ++c) {
        if (grid.ColumnHeader(c) == header)
            return c;
    }
    ADD_FAILURE() << "no column " << header.toStdString();
    return 0;
}

// A list as one text, as a failure prints it.
std::string Joined(const QStringList& texts)
{
    return texts.join(QStringLiteral(" ; ")).toStdString();
}

// Every column's header, left to right.
QStringList Headers(const KeyedGrid& grid)
{
    QStringList headers;
    for (qint32 c = 1; c <= grid.Columns(); ++c)
        headers << grid.ColumnHeader(c);
    return headers;
}

qint32 RowOf(const KeyedGrid& grid, const QString& fileName)
{
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        if (grid.CellText(r, 1).toString() == fileName)
            return r;
    }
    ADD_FAILURE() << "no row " << fileName.toStdString();
    return 0;
}

void ClickHeader(KeyedGrid& grid, qint32 column)
{
    QHeaderView* header = grid.horizontalHeader();
    grid.scrollTo(grid.model()->index(0, column - 1));
    const int x = header->sectionViewportPosition(column - 1) + header->sectionSize(column - 1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// A header clicked and the input box answered.
void Rename(Env& env, KeyedGrid& grid, const QString& header, const QString& answer)
{
    env.dialogs->ExpectInput(answer);
    ClickHeader(grid, ColumnHeaded(grid, header));
}

// A value typed into a file's cell and committed with Enter.
void Type(frmEditDFUserVars& form, const QString& fileName, const QString& header, const QString& value)
{
    KeyedGrid& grid = *form.Grid();
    grid.setFocus();
    grid.SetCurrentCell(RowOf(grid, fileName), ColumnHeaded(grid, header));
    QTest::keyClicks(&grid, value);
    QTest::keyClick(form.EditBox(), Qt::Key_Return);
}

// Every variable of every file, "file: name=value, ..." sorted by file.
QStringList FileVariables()
{
    QStringList lines;
    for (const auto& file : App().DataFileList()->DataFilesCollection()) {
        QStringList pairs;
        const auto list = file->UserVariable_StrList();
        for (qint32 i = 0; i < list->count(); ++i)
            pairs << list->ValStr(i) + u'=' + list->StrListItem(i)->Str1();
        lines << file->DFNameNoExt() + QStringLiteral(": ") + pairs.join(QStringLiteral(", "));
    }
    lines.sort();
    return lines;
}

// Every variable of every file as a session file holds it, "file: name=value,
// ..." sorted by file, read from the file's text.
QStringList SessionFileVariables(const QString& path)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(QFile::encodeName(path).constData()));
    QStringList lines;
    for (const pugi::xpath_node& found : document.select_nodes("//UserVariablesList")) {
        const pugi::xml_node list = found.node();
        QStringList pairs;
        const int count = list.attribute("Count").as_int(-1);
        EXPECT_GE(count, 0);
        for (int i = 0; i < count; ++i) {
            const QString key = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            const pugi::xml_attribute name = list.attribute(("SL_String_" + key).toLatin1().constData());
            const pugi::xml_attribute value = list.attribute(("SL_Str1_" + key).toLatin1().constData());
            EXPECT_TRUE(name && value) << key.toStdString();
            pairs << QString::fromUtf8(name.value()) + u'=' + QString::fromUtf8(value.value());
        }
        lines << QFileInfo(QString::fromUtf8(list.parent().child_value("FileName"))).completeBaseName()
                     + QStringLiteral(": ") + pairs.join(QStringLiteral(", "));
    }
    lines.sort();
    return lines;
}

// A graph's series names, sorted; for bars each bar's series and group.
QStringList SeriesShown(const clsGraph& graph)
{
    QStringList names;
    for (const auto& series : graph.SeriesList().SeriesCollection())
        names << series->SeriesName();
    names.sort();
    return names;
}

QStringList BarsShown(const clsGraph& graph)
{
    QStringList bars;
    for (const auto& series : graph.SeriesList().SeriesCollection()) {
        for (qint32 p = 0; p < series->PointCount(); ++p)
            bars << series->SeriesIDStr() + u'|' + series->Point(p)->GroupIDStr();
    }
    bars.sort();
    return bars;
}

// Two wall-friction tests, "wall-1" and "wall-2", with Shift Day / Night and
// Humidity Low / High; the main graph's series by Shift, spelled as the files
// hold it.
struct ShiftHumidity {
    explicit ShiftHumidity(Env& env, frmMain* main, const QString& shift = QStringLiteral("Shift"))
    {
        for (const test::SampleFile& sample : test::SampleFiles()) {
            if (sample.FileName != QLatin1String("wall-friction.tzb"))
                continue;
            for (const float torque : {1.0F, 1.2F}) {
                test::DataFileBuilder builder = sample.Builder;
                for (auto& dataSet : builder.dataSets()) {
                    for (auto& values : dataSet.Samples)
                        values[5] *= torque;
                }
                paths << env.dir.filePath(QStringLiteral("wall-%1.tzb").arg(paths.size() + 1));
                EXPECT_TRUE(builder.WriteTo(paths.last()));
            }
        }
        EXPECT_TRUE(Env::Import(paths));
        for (const auto& file : App().DataFileList()->DataFilesCollection()) {
            const bool first = file->DFNameFull() == paths.first();
            file->UserVariable_Add(shift, first ? QStringLiteral("Day") : QStringLiteral("Night"));
            file->UserVariable_Add(QStringLiteral("Humidity"), first ? QStringLiteral("Low") : QStringLiteral("High"));
        }
        group = test::AutomaticGroupWith(paths.first());
        EXPECT_NE(group, nullptr);
        if (!group)
            return;
        group->GetMainGraph()->SetSeriesBy(512, shift);
        group->UpdateAfterDataPointsChange();
        (void)main;
    }
    QStringList paths;
    std::shared_ptr<clsDataGroup> group;
};

// Create Index Graphs of WFA, then Manage Index Graph on its thumbnail: the
// bars' series "User Defined" by Humidity.
void SplitIndexGraphBarsByHumidity(frmMain* main, const std::shared_ptr<clsDataGroup>& group)
{
    test::CreateIndexGraphs(main, group, {QStringLiteral("WFA")});
    SetModalRunner([&](QDialog& dialog) {
        auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return 0;
        form->optSeriesDefniedBy(1)->click();
        form->ctrlDDBarSeriesGroups()->SetValues(513, QStringLiteral("Humidity"));
        form->cmdOK()->click();
        return dialog.result();
    });
    {
        test::ScopedPopupResponder popups;
        popups->Expect(QStringLiteral("mnuZoomed_ManageGraph"));
        emit main->IndexGraphsCtrl()->ThumbCanvas(0)->Canvas().MouseDown(2, 0, 10.0f, 10.0f);
        EXPECT_EQ(popups->Pending(), 0);
    }
    SetModalRunner({});
}

const QStringList kBefore = {QStringLiteral("wall-1: Shift=Day, Humidity=Low"),
                             QStringLiteral("wall-2: Shift=Night, Humidity=High")};

} // namespace

// Shift and Humidity; in the editor the header Humidity is renamed to Shift
// in any case, or "[Add New]" is named so: the editor refuses the name with a
// message that names the variable and leaves the grid as it was (no column
// for the refused name, so nothing can be typed into one), and every value
// stays, as the main graph by Shift shows, live and opened again. A name the
// files hold with a blank after it ("Shift ") is held as "Shift" is; its own
// column may still drop that blank or change its case, and the graph follows.
TEST(frmMainUserVariables, ANameAnotherVariableHoldsIsRefusedAndLosesNothing)
{
    struct Case {
        const char* name;
        const char* stored; // Shift as the files hold it
        const char* header; // the header clicked
        const char* answer;
        bool refused;
        const char* renamed; // the column's header once accepted
        QStringList after;   // the files' variables once the editor closed
    };
    const QStringList storedWithBlank = {QStringLiteral("wall-1: Shift =Day, Humidity=Low"),
                                         QStringLiteral("wall-2: Shift =Night, Humidity=High")};
    const Case cases[] = {
        {"Humidity renamed Shift", "Shift", "Humidity", "Shift", true, nullptr, kBefore},
        {"Humidity renamed shift", "Shift", "Humidity", " shift ", true, nullptr, kBefore},
        {"[Add New] named SHIFT", "Shift", "[Add New]", "SHIFT", true, nullptr, kBefore},
        {"Humidity renamed Shift beside a stored \"Shift \"", "Shift ", "Humidity", "Shift", true, nullptr,
         storedWithBlank},
        {"[Add New] named shift beside a stored \"Shift \"", "Shift ", "[Add New]", "shift", true, nullptr,
         storedWithBlank},
        {"\"Shift \" renamed Shift: only its own blank", "Shift ", "Shift ", "Shift", false, "Shift", kBefore},
        {"\"Shift \" renamed SHIFT: its own blank and case", "Shift ", "Shift ", "SHIFT", false, "SHIFT",
         {QStringLiteral("wall-1: SHIFT=Day, Humidity=Low"), QStringLiteral("wall-2: SHIFT=Night, Humidity=High")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        ShiftHumidity session(env, main, QString::fromLatin1(k.stored));
        ASSERT_TRUE(session.group);
        const QString mainBy = QString::fromLatin1(k.refused ? k.stored : k.renamed);
        test::ScopedMessageBoxResponder boxes;
        EditUserVariables(main, [&](frmEditDFUserVars& form) {
            KeyedGrid& grid = *form.Grid();
            QStringList expected = Headers(grid);
            ASSERT_TRUE(expected.contains(QStringLiteral("[Add New]")));
            if (k.refused)
                boxes->Expect(QStringLiteral("A user variable named \"") + QString::fromLatin1(k.stored)
                                  + QStringLiteral("\" exists already"),
                              vbOK);
            else
                expected.replace(expected.indexOf(QString::fromLatin1(k.header)), QString::fromLatin1(k.renamed));
            Rename(env, grid, QString::fromLatin1(k.header), QString::fromLatin1(k.answer));
            EXPECT_EQ(boxes->Pending(), 0) << "the refusal names the variable";
            EXPECT_EQ(Joined(Headers(grid)), Joined(expected));
            EXPECT_EQ(form.Changed(), !k.refused);
            EXPECT_EQ(ColumnHeaded(grid, QString::fromLatin1(k.refused ? k.stored : k.renamed)),
                      form.FirstUserVariableColumn());
            EXPECT_EQ(ColumnHeaded(grid, QStringLiteral("Humidity")), form.FirstUserVariableColumn() + 1);
            if (form.Changed()) {
                form.SaveButton()->click();
            } else {
                form.CancelButton()->click();
            }
        });
        EXPECT_EQ(Joined(FileVariables()), Joined(k.after));
        const QStringList shifts = {QStringLiteral("Day"), QStringLiteral("Night")};
        EXPECT_EQ(session.group->GetMainGraph()->SeriesByStr().toStdString(), mainBy.toStdString());
        EXPECT_EQ(Joined(SeriesShown(*session.group->GetMainGraph())), Joined(shifts));
        test::OpenAfresh(main, QDir(env.dir.path()));
        SCOPED_TRACE("saved and opened again");
        EXPECT_EQ(Joined(FileVariables()), Joined(k.after));
        const auto group = test::AutomaticGroupWith(session.paths.first());
        ASSERT_TRUE(group);
        EXPECT_EQ(group->GetMainGraph()->SeriesByStr().toStdString(), mainBy.toStdString());
        EXPECT_EQ(Joined(SeriesShown(*group->GetMainGraph())), Joined(shifts));
    }
}

// Shift and Humidity, the main graph's series by Shift and an index graph of
// WFA whose bars are split by Humidity (Manage Index Graph, "User Defined"). Humidity renamed Humid, or Shift and Humidity swapped
// through a third name: each graph follows its variable, by name and by the
// values it shows, live and in the session saved and opened again.
TEST(frmMainUserVariables, EveryGraphFollowsARenameOfItsVariable)
{
    struct Case {
        const char* name;
        QStringList renames; // header, answer, header, answer, ...
        const char* mainBy;  // the name the main graph reads after
        const char* barsBy;  // the name the index graph reads after
    };
    const Case cases[] = {
        {"Humidity renamed Humid, bars split", {"Humidity", "Humid"}, "Shift", "Humid"},
        {"Shift and Humidity swapped, bars split",
         {"Shift", "Tmp", "Humidity", "Shift", "Tmp", "Humidity"}, "Humidity", "Shift"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1000, 700);
        // The graph dialogs as the program registers them at its start.
        InstallWidgetGraphDialogs([main]() -> QWidget* { return main; });
        const auto restore = qScopeGuard([] {
            SetModalRunner({});
            SetGraphDialogs(nullptr);
        });
        ShiftHumidity session(env, main);
        ASSERT_TRUE(session.group);
        SplitIndexGraphBarsByHumidity(main, session.group);
        clsIndexList* list = test::IndexListOf(*session.group);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->IndexGraphCount(), 1);
        const QStringList barsBefore = BarsShown(*list->IndexGraph(0));
        ASSERT_EQ(list->IndexGraph(0)->BarSeriesByStr(), QStringLiteral("Humidity"));
        ASSERT_TRUE(barsBefore.join(u',').contains(QStringLiteral("Low"))) << barsBefore.join(u',').toStdString();
        const QStringList mainBefore = SeriesShown(*session.group->GetMainGraph());
        ASSERT_EQ(mainBefore, QStringList({QStringLiteral("Day"), QStringLiteral("Night")}));

        EditUserVariables(main, [&](frmEditDFUserVars& form) {
            for (qsizetype i = 0; i + 1 < k.renames.size(); i += 2)
                Rename(env, *form.Grid(), k.renames[i], k.renames[i + 1]);
            form.SaveButton()->click();
        });
        for (const bool opened : {false, true}) {
            SCOPED_TRACE(opened ? "saved and opened again" : "live");
            if (opened)
                test::OpenAfresh(main, QDir(env.dir.path()));
            const auto group = test::AutomaticGroupWith(session.paths.first());
            ASSERT_TRUE(group);
            const clsGraph& mainGraph = *group->GetMainGraph();
            EXPECT_EQ(mainGraph.SeriesByStr(), QLatin1String(k.mainBy));
            EXPECT_EQ(SeriesShown(mainGraph), mainBefore);
            clsIndexList* indexList = test::IndexListOf(*group);
            ASSERT_NE(indexList, nullptr);
            ASSERT_EQ(indexList->IndexGraphCount(), 1);
            const clsGraph& bars = *indexList->IndexGraph(0);
            EXPECT_EQ(bars.BarSeriesByStr(), QLatin1String(k.barsBy));
            EXPECT_EQ(BarsShown(bars), barsBefore);
        }
    }
}

// Shift and Humidity, the main graph's series by Shift. In the editor a file
// is left without a value ("[Add New]" named Lot with a value typed for
// wall-1 only; wall-2's Humidity emptied with Delete; "-" typed as wall-2's
// Shift), then Save & Close: the file holds no such variable, as a file
// imported later holds none, neither "-" nor a blank, and the graph by Shift
// puts a file without a Shift with those that have none; live and in the
// session saved and opened again.
TEST(frmMainUserVariables, AFileLeftWithoutAValueHoldsNoneOnceSaved)
{
    enum Edit { NewColumn, Deleted, DashTyped };
    struct Case {
        const char* name;
        Edit edit;
        QStringList held;  // the files' variables once the editor closed
        QStringList shown; // the main graph's series by Shift
    };
    const QStringList dayNight = {QStringLiteral("Day"), QStringLiteral("Night")};
    const Case cases[] = {
        {"[Add New] named Lot, a value typed for wall-1 only", NewColumn,
         {QStringLiteral("wall-1: Shift=Day, Humidity=Low, Lot=7"),
          QStringLiteral("wall-2: Shift=Night, Humidity=High")},
         dayNight},
        {"wall-2's Humidity emptied with Delete", Deleted,
         {QStringLiteral("wall-1: Shift=Day, Humidity=Low"), QStringLiteral("wall-2: Shift=Night")}, dayNight},
        {"\"-\" typed as wall-2's Shift", DashTyped,
         {QStringLiteral("wall-1: Shift=Day, Humidity=Low"), QStringLiteral("wall-2: Humidity=High")},
         {QStringLiteral("(Blank)"), QStringLiteral("Day")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        ShiftHumidity session(env, main);
        ASSERT_TRUE(session.group);
        EditUserVariables(main, [&](frmEditDFUserVars& form) {
            KeyedGrid& grid = *form.Grid();
            switch (k.edit) {
            case NewColumn:
                env.dialogs->ExpectInput(QStringLiteral("Lot"));
                ClickHeader(grid, grid.ColumnIndex(QStringLiteral("addnewcol")));
                Type(form, QStringLiteral("wall-1"), QStringLiteral("Lot"), QStringLiteral("7"));
                break;
            case Deleted:
                grid.setFocus();
                grid.SetCurrentCell(RowOf(grid, QStringLiteral("wall-2")),
                                    ColumnHeaded(grid, QStringLiteral("Humidity")));
                QTest::keyClick(&grid, Qt::Key_Delete);
                break;
            case DashTyped:
                Type(form, QStringLiteral("wall-2"), QStringLiteral("Shift"), QStringLiteral("-"));
                break;
            }
            EXPECT_TRUE(form.Changed());
            form.SaveButton()->click();
        });
        for (const bool opened : {false, true}) {
            SCOPED_TRACE(opened ? "saved and opened again" : "live");
            if (opened)
                test::OpenAfresh(main, QDir(env.dir.path()));
            EXPECT_EQ(FileVariables().join(u'\n').toStdString(), k.held.join(u'\n').toStdString());
            const auto group = test::AutomaticGroupWith(session.paths.first());
            ASSERT_TRUE(group);
            EXPECT_EQ(SeriesShown(*group->GetMainGraph()), k.shown);
        }
        // The session file as written: each file's variables, read from it.
        EXPECT_EQ(SessionFileVariables(env.dir.filePath(QStringLiteral("afresh.sv4"))).join(u'\n').toStdString(),
                  k.held.join(u'\n').toStdString());
    }
}

namespace {

// Every element of the document named so whose text is `from` takes `to`.
void Respell(pugi::xml_node root, const char* element, const char* from, const char* to)
{
    std::vector<pugi::xml_node> found;
    root.find_node([&](pugi::xml_node node) {
        if (std::strcmp(node.name(), element) == 0 && std::strcmp(node.child_value(), from) == 0)
            found.push_back(node);
        return false;
    });
    for (pugi::xml_node node : found)
        node.text().set(to);
}

// The session saved, rewritten as an earlier program left it, and opened
// through File > Open Session.
void OpenAsEarlierSession(Env& env, frmMain* main, const std::function<void(pugi::xml_document&)>& rewrite)
{
    QString path = env.dir.filePath(QStringLiteral("earlier.sv4"));
    ASSERT_TRUE(main->SaveSessionFile(path, false));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(QFile::encodeName(path).constData()));
    rewrite(document);
    ASSERT_TRUE(document.save_file(QFile::encodeName(path).constData()));
    App().Session_Dirty(false);
    env.dialogs->ExpectOpen(QStringList{path});
    test::Item(main, "mnuF_OpenSession")->trigger();
}

} // namespace

// Shift and Humidity, the main graph's series by Shift and an index graph's
// bars by Humidity, in a session whose graphs name the variables in another
// case than the files hold them ("shift", "HUMIDITY"), as an earlier
// version's merge left such sessions. The graphs read them all the same; a
// rename in the editor reaches each graph that reads the variable, whatever
// the case it names it in: by name and by the values it shows, live and in
// the session saved and opened again.
TEST(frmMainUserVariables, ARenameReachesAGraphThatNamesTheVariableInAnotherCase)
{
    struct Case {
        const char* name;
        QStringList renames; // header, answer, header, answer, ...
        const char* mainBy;  // the name the main graph reads after
        const char* barsBy;  // the name the index graph reads after
    };
    const Case cases[] = {
        {"Shift renamed Crew", {"Shift", "Crew"}, "Crew", "HUMIDITY"},
        {"Humidity renamed Humid", {"Humidity", "Humid"}, "shift", "Humid"},
        {"Shift renamed SHIFT, its case only", {"Shift", "SHIFT"}, "SHIFT", "HUMIDITY"},
        {"Shift and Humidity swapped", {"Shift", "Tmp", "Humidity", "Shift", "Tmp", "Humidity"}, "Humidity", "Shift"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1000, 700);
        InstallWidgetGraphDialogs([main]() -> QWidget* { return main; });
        const auto restore = qScopeGuard([] {
            SetModalRunner({});
            SetGraphDialogs(nullptr);
        });
        ShiftHumidity session(env, main);
        ASSERT_TRUE(session.group);
        SplitIndexGraphBarsByHumidity(main, session.group);
        clsIndexList* list = test::IndexListOf(*session.group);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->IndexGraphCount(), 1);
        const QStringList barsBefore = BarsShown(*list->IndexGraph(0));
        const QStringList mainBefore = SeriesShown(*session.group->GetMainGraph());
        ASSERT_EQ(mainBefore, QStringList({QStringLiteral("Day"), QStringLiteral("Night")}));

        OpenAsEarlierSession(env, main, [](pugi::xml_document& document) {
            for (const char* element : {"SeriesByStr", "ColourByStr"})
                Respell(document, element, "Shift", "shift");
            Respell(document, "BarSeriesByStr", "Humidity", "HUMIDITY");
        });
        {
            SCOPED_TRACE("the earlier session as opened");
            const auto group = test::AutomaticGroupWith(session.paths.first());
            ASSERT_TRUE(group);
            ASSERT_EQ(group->GetMainGraph()->SeriesByStr().toStdString(), "shift");
            ASSERT_EQ(Joined(SeriesShown(*group->GetMainGraph())), Joined(mainBefore));
            clsIndexList* opened = test::IndexListOf(*group);
            ASSERT_NE(opened, nullptr);
            ASSERT_EQ(opened->IndexGraphCount(), 1);
            ASSERT_EQ(opened->IndexGraph(0)->BarSeriesByStr().toStdString(), "HUMIDITY");
            ASSERT_EQ(Joined(BarsShown(*opened->IndexGraph(0))), Joined(barsBefore));
        }

        EditUserVariables(main, [&](frmEditDFUserVars& form) {
            for (qsizetype i = 0; i + 1 < k.renames.size(); i += 2)
                Rename(env, *form.Grid(), k.renames[i], k.renames[i + 1]);
            form.SaveButton()->click();
        });
        for (const bool opened : {false, true}) {
            SCOPED_TRACE(opened ? "saved and opened again" : "live");
            if (opened)
                test::OpenAfresh(main, QDir(env.dir.path()));
            const auto group = test::AutomaticGroupWith(session.paths.first());
            ASSERT_TRUE(group);
            const clsGraph& mainGraph = *group->GetMainGraph();
            EXPECT_EQ(mainGraph.SeriesByStr().toStdString(), k.mainBy);
            EXPECT_EQ(Joined(SeriesShown(mainGraph)), Joined(mainBefore));
            clsIndexList* indexList = test::IndexListOf(*group);
            ASSERT_NE(indexList, nullptr);
            ASSERT_EQ(indexList->IndexGraphCount(), 1);
            const clsGraph& bars = *indexList->IndexGraph(0);
            EXPECT_EQ(bars.BarSeriesByStr().toStdString(), k.barsBy);
            EXPECT_EQ(Joined(BarsShown(bars)), Joined(barsBefore));
        }
    }
}

namespace {

// An instantaneous shear-cell test "inst" and three timed tests of an hour,
// "timed-1" to "timed-3"; the paths in that order.
QStringList WriteShearCellTests(const QDir& folder)
{
    QStringList paths;
    for (const test::SampleFile& sample : test::SampleFiles()) {
        QStringList names;
        if (sample.FileName == QLatin1String("shear-cell.tzb"))
            names = {QStringLiteral("inst")};
        else if (sample.FileName == QLatin1String("shear-cell-timed-1h.tzb"))
            names = {QStringLiteral("timed-1"), QStringLiteral("timed-2"), QStringLiteral("timed-3")};
        for (const QString& name : names) {
            paths << folder.filePath(name + QStringLiteral(".tzb"));
            EXPECT_TRUE(sample.Builder.WriteTo(paths.last()));
        }
    }
    EXPECT_EQ(paths.size(), 4);
    return paths;
}

std::shared_ptr<clsDataGroup> GroupOfType(qint32 type)
{
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (group->AnalysisTypeID() == type)
            return group;
    }
    return nullptr;
}

// The timed group's series as shown, its main graph split by Lot.
QStringList TimedSeriesByLot()
{
    const auto timed = GroupOfType(35);
    EXPECT_TRUE(timed);
    if (!timed)
        return {};
    clsGraph& graph = *timed->GetMainGraph();
    if (graph.SeriesBy() != 512 || graph.SeriesByStr() != QLatin1String("Lot")) {
        graph.SetSeriesBy(512, QStringLiteral("Lot"));
        timed->UpdateAfterDataPointsChange();
    }
    return SeriesShown(graph);
}

} // namespace

// Four shear-cell tests; "[Add New]" named Lot with 0 for the instantaneous
// test only; the timed group's series by Lot. Imported all before the
// variable, or two timed tests after it, or in a session that holds "-" as
// the value of the timed tests (as the editor once wrote it): the timed tests
// make one series, named as a file without a value is, live and opened again.
TEST(frmMainUserVariables, AFileWithoutAValueFallsWithTheFilesThatNeverHadOne)
{
    enum Route { AllBefore, TwoAfter, DashWritten };
    struct Case {
        const char* name;
        Route route;
    };
    const Case cases[] = {
        {"all imported before the variable", AllBefore},
        {"two timed tests imported after the variable", TwoAfter},
        {"a session holding \"-\" as the timed tests' value", DashWritten},
    };
    QStringList reference;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        const QStringList paths = WriteShearCellTests(QDir(env.dir.path()));
        ASSERT_EQ(paths.size(), 4);
        ASSERT_TRUE(Env::Import(k.route == TwoAfter ? paths.mid(0, 2) : paths));
        EditUserVariables(main, [&](frmEditDFUserVars& form) {
            env.dialogs->ExpectInput(QStringLiteral("Lot"));
            ClickHeader(*form.Grid(), form.Grid()->ColumnIndex(QStringLiteral("addnewcol")));
            Type(form, QStringLiteral("inst"), QStringLiteral("Lot"), QStringLiteral("0"));
            form.SaveButton()->click();
        });
        if (k.route == TwoAfter)
            ASSERT_TRUE(Env::Import(paths.mid(2)));
        if (k.route == DashWritten) {
            for (const auto& file : App().DataFileList()->DataFilesCollection()) {
                if (file->DFNameNoExt() != QLatin1String("inst"))
                    file->UserVariable_Add(QStringLiteral("Lot"), QStringLiteral("-"));
            }
        }
        const QStringList live = TimedSeriesByLot();
        EXPECT_EQ(live.size(), 1) << live.join(u',').toStdString();
        if (reference.isEmpty())
            reference = live;
        EXPECT_EQ(live, reference) << "against the first route";
        test::OpenAfresh(main, QDir(env.dir.path()));
        SCOPED_TRACE("saved and opened again");
        EXPECT_EQ(TimedSeriesByLot(), reference);
    }
    EXPECT_EQ(reference, QStringList({QStringLiteral("(Blank)")}));
}

namespace {

// The timed group's main graph as shown: each series as "name|line colour|
// its files", sorted.
QStringList TimedSeriesShown()
{
    QStringList shown;
    const auto timed = GroupOfType(35);
    EXPECT_TRUE(timed);
    if (!timed)
        return shown;
    for (const auto& series : timed->GetMainGraph()->SeriesList().SeriesCollection()) {
        QStringList files;
        for (const auto& point : series->PointCollection()) {
            for (const auto& dataPoint : point->DataPointCollection()) {
                const auto dataSet = dataPoint->DataSet();
                if (dataSet && dataSet->DataFile() && !files.contains(dataSet->DataFile()->DFNameNoExt()))
                    files << dataSet->DataFile()->DFNameNoExt();
            }
        }
        files.sort();
        shown << series->SeriesName() + u'|' + QString::number(series->LinePen()->ColourIndex()) + u'|'
                     + files.join(u',');
    }
    shown.sort();
    return shown;
}

pugi::xml_node SeriesSetupNamed(pugi::xml_node root, const char* userName)
{
    return root.find_node([userName](pugi::xml_node node) {
        return std::strcmp(node.name(), "SeriesSetup") == 0
               && std::strcmp(node.child_value("SeriesNameUserDefined"), userName) == 0;
    });
}

// Every id and default name "(Blank)" written as "-", as the editor's mark
// for a file without a value made them.
void WriteDashes(pugi::xml_node root)
{
    std::vector<pugi::xml_node> texts;
    root.find_node([&texts](pugi::xml_node node) {
        const char* name = node.name();
        if ((std::strcmp(name, "SeriesIDStr") == 0 || std::strcmp(name, "GroupIDStr") == 0
             || std::strcmp(name, "SeriesNameDefault") == 0)
            && std::strcmp(node.child_value(), "(Blank)") == 0)
            texts.push_back(node);
        return false;
    });
    for (pugi::xml_node node : texts)
        node.text().set("-");
}

} // namespace

// Four shear-cell tests; the timed tests hold "-" as their Lot (as the editor
// once wrote it for a file without a value); the timed group's series by Lot.
// A session of an earlier program held their series under the id "-", with
// the user's name and colour: opened through File > Open Session it shows one
// series holding the three timed tests, named and coloured as the user set
// it, and the same once saved and opened again. Where the session holds a
// "(Blank)" series beside the "-" one, the "(Blank)" one stands. A series
// "-" of a graph split by the batch is no file without a value: it stays.
TEST(frmMainUserVariables, AnEarlierSessionsDashSeriesIsTheBlankOneWithTheUsersSettings)
{
    enum Kind { Named, DefaultName, BesideBlank, ByBatch };
    struct Case {
        const char* name;
        Kind kind;
        QStringList expected;
    };
    const QString timed = QStringLiteral("timed-1,timed-2,timed-3");
    const Case cases[] = {
        {"a name the user typed", Named, {QStringLiteral("Lot unknown|21|") + timed}},
        {"the default name", DefaultName, {QStringLiteral("(Blank)|21|") + timed}},
        {"beside a (Blank) series", BesideBlank, {QStringLiteral("Blank ones|23|") + timed}},
        {"a batch named \"-\"", ByBatch, {QStringLiteral("Lot unknown|21|") + timed}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        const QStringList paths = WriteShearCellTests(QDir(env.dir.path()));
        ASSERT_EQ(paths.size(), 4);
        if (k.kind == ByBatch) {
            for (const test::SampleFile& sample : test::SampleFiles()) {
                if (sample.FileName != QLatin1String("shear-cell-timed-1h.tzb"))
                    continue;
                test::DataFileBuilder builder = sample.Builder;
                builder.header().Batch = QStringLiteral("-");
                for (const QString& path : paths) {
                    if (QFileInfo(path).baseName().startsWith(QLatin1String("timed")))
                        ASSERT_TRUE(builder.WriteTo(path));
                }
            }
        }
        ASSERT_TRUE(Env::Import(paths));
        for (const auto& file : App().DataFileList()->DataFilesCollection())
            file->UserVariable_Add(QStringLiteral("Lot"), file->DFNameNoExt() == QLatin1String("inst")
                                                              ? QStringLiteral("0")
                                                              : QStringLiteral("-"));
        const auto group = GroupOfType(35);
        ASSERT_TRUE(group);
        clsGraph& graph = *group->GetMainGraph();
        if (k.kind == ByBatch)
            graph.SetSeriesBy(9, QString());
        else
            graph.SetSeriesBy(512, QStringLiteral("Lot"));
        group->UpdateAfterDataPointsChange();
        ASSERT_EQ(graph.SeriesList().count(), 1);
        // The user's settings on the series.
        clsSeries& series = *graph.SeriesList().Series(0);
        ASSERT_EQ(series.SeriesIDStr(), k.kind == ByBatch ? QStringLiteral("-") : QStringLiteral("(Blank)"));
        series.SeriesColourIndexDefault(false);
        series.LinePen()->ColourIndex(21);
        series.SeriesNameUserDefined(QStringLiteral("Lot unknown"));
        series.SeriesNameFromDefault(k.kind == DefaultName);

        // The session as the earlier program wrote it.
        QString path = env.dir.filePath(QStringLiteral("earlier.sv4"));
        ASSERT_TRUE(main->SaveSessionFile(path, false));
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(QFile::encodeName(path).constData()));
        pugi::xml_node setup = SeriesSetupNamed(document, "Lot unknown");
        ASSERT_TRUE(setup);
        if (k.kind == BesideBlank) {
            // A "(Blank)" series of its own name and colour after the "-" one.
            pugi::xml_node element = setup.parent();
            pugi::xml_node copy = element.parent().insert_copy_after(element, element);
            element.parent().attribute("Count").set_value(element.parent().attribute("Count").as_int() + 1);
            pugi::xml_node blank = copy.child("SeriesSetup");
            blank.child("SeriesNameUserDefined").text().set("Blank ones");
            blank.child("LinePen").attribute("ColourIndex").set_value(23);
            WriteDashes(element);
        } else if (k.kind != ByBatch) {
            WriteDashes(document);
        }
        ASSERT_TRUE(document.save_file(QFile::encodeName(path).constData()));
        if (k.kind != ByBatch) {
            ASSERT_EQ(std::string(setup.child_value("SeriesIDStr")), "-");
        }

        App().Session_Dirty(false);
        env.dialogs->ExpectOpen(QStringList{path});
        test::Item(main, "mnuF_OpenSession")->trigger();
        EXPECT_EQ(TimedSeriesShown().join(u';').toStdString(), k.expected.join(u';').toStdString());
        test::OpenAfresh(main, QDir(env.dir.path()));
        SCOPED_TRACE("saved and opened again");
        EXPECT_EQ(TimedSeriesShown().join(u';').toStdString(), k.expected.join(u';').toStdString());
    }
}

namespace {

// The bars of an index graph as the user finds them: each bar's series and
// group, whether it is shown and whether its label is, sorted.
QStringList BarSettingsShown(const clsGraph& graph)
{
    QStringList bars;
    for (const auto& series : graph.SeriesList().SeriesCollection()) {
        for (qint32 p = 0; p < series->PointCount(); ++p) {
            clsSeriesPoint& bar = *series->Point(p);
            bars << QStringLiteral("%1|%2|%3|%4")
                        .arg(series->SeriesIDStr(), bar.GroupIDStr(),
                             bar.Visible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
                             bar.PointLabel_Visible() ? QStringLiteral("label") : QStringLiteral("no label"));
        }
    }
    bars.sort();
    return bars;
}

} // namespace

// Two wall-friction tests, wall-1 of Lot "A" and wall-2 holding "-" as its
// Lot (as the editor once wrote it for a file without a value); an index
// graph of WFA whose bars the user defines by Lot in Manage Index Graph,
// grouped by series, so that Lot's values group the bars. A session of an
// earlier program held wall-2's bar group under "-", with the user's settings
// on its bar (hidden, its label shown): opened through File > Open Session
// the group is the "(Blank)" one, its bar with those settings, and the same
// once saved and opened again. Where the session holds a "(Blank)" bar group
// beside the "-" one, the "(Blank)" one stands with its own settings.
TEST(frmMainUserVariables, AnEarlierSessionsDashBarGroupIsTheBlankOneWithTheUsersSettings)
{
    struct Case {
        const char* name;
        bool besideBlank;
        QStringList expected;
    };
    const Case cases[] = {
        {"the bar group of files without a value", false,
         {QStringLiteral("WFA|(Blank)|hidden|label"), QStringLiteral("WFA|A|shown|no label")}},
        {"beside a (Blank) bar group", true,
         {QStringLiteral("WFA|(Blank)|shown|label"), QStringLiteral("WFA|A|shown|no label")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        main->resize(1000, 700);
        InstallWidgetGraphDialogs([main]() -> QWidget* { return main; });
        const auto restore = qScopeGuard([] {
            SetModalRunner({});
            SetGraphDialogs(nullptr);
        });
        ShiftHumidity session(env, main);
        ASSERT_TRUE(session.group);
        for (const auto& file : App().DataFileList()->DataFilesCollection()) {
            file->UserVariable_Add(QStringLiteral("Lot"), file->DFNameFull() == session.paths.first()
                                                              ? QStringLiteral("A")
                                                              : QStringLiteral("-"));
        }
        // Create Index Graphs of WFA, then Manage Index Graph on its
        // thumbnail: the bars' series "User Defined" by Lot, grouped by series.
        test::CreateIndexGraphs(main, session.group, {QStringLiteral("WFA")});
        SetModalRunner([&](QDialog& dialog) {
            auto* form = dynamic_cast<frmManageIndexGraphs*>(&dialog);
            EXPECT_NE(form, nullptr);
            if (!form)
                return 0;
            form->optSeriesDefniedBy(1)->click();
            form->ctrlDDBarSeriesGroups()->SetValues(514, QStringLiteral("Lot"));
            form->optGroupBy(1)->click();
            form->cmdOK()->click();
            return dialog.result();
        });
        {
            test::ScopedPopupResponder popups;
            popups->Expect(QStringLiteral("mnuZoomed_ManageGraph"));
            emit main->IndexGraphsCtrl()->ThumbCanvas(0)->Canvas().MouseDown(2, 0, 10.0f, 10.0f);
            EXPECT_EQ(popups->Pending(), 0);
        }
        SetModalRunner({});
        clsIndexList* list = test::IndexListOf(*session.group);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->IndexGraphCount(), 1);
        clsGraph& graph = *list->IndexGraph(0);
        ASSERT_EQ(BarSettingsShown(graph),
                  QStringList({QStringLiteral("WFA|(Blank)|shown|no label"), QStringLiteral("WFA|A|shown|no label")}));
        // The user's settings on the bar of the files without a Lot.
        for (const auto& series : graph.SeriesList().SeriesCollection()) {
            for (qint32 p = 0; p < series->PointCount(); ++p) {
                clsSeriesPoint& bar = *series->Point(p);
                if (bar.GroupIDStr() != QLatin1String("(Blank)"))
                    continue;
                bar.Visible(false);
                bar.PointLabel_Visible(true);
            }
        }

        // The session as the earlier program wrote it.
        QString path = env.dir.filePath(QStringLiteral("earlier.sv4"));
        ASSERT_TRUE(main->SaveSessionFile(path, false));
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(QFile::encodeName(path).constData()));
        const pugi::xpath_node_set bars = document.select_nodes(
            "//IndexGraphsList//*[@Type='SeriesPoint'][SeriesPointSetup/GroupIDStr='(Blank)']");
        ASSERT_EQ(bars.size(), 1U);
        pugi::xml_node bar = bars.first().node();
        if (k.besideBlank) {
            // A "(Blank)" bar of its own settings (shown, its label shown)
            // after the "-" one (hidden, no label).
            pugi::xml_node copy = bar.parent().insert_copy_after(bar, bar);
            bar.parent().attribute("Count").set_value(bar.parent().attribute("Count").as_int() + 1);
            copy.child("SeriesPointSetup").child("Visible").text().set("-1");
            bar.child("SeriesPointSetup").child("PointLabel_Visible").text().set("0");
        }
        bar.child("SeriesPointSetup").child("GroupIDStr").text().set("-");
        ASSERT_TRUE(document.save_file(QFile::encodeName(path).constData()));

        App().Session_Dirty(false);
        env.dialogs->ExpectOpen(QStringList{path});
        test::Item(main, "mnuF_OpenSession")->trigger();
        for (const bool again : {false, true}) {
            SCOPED_TRACE(again ? "saved and opened again" : "opened");
            if (again)
                test::OpenAfresh(main, QDir(env.dir.path()));
            const auto group = test::AutomaticGroupWith(session.paths.first());
            ASSERT_TRUE(group);
            test::ShowGroupObject(main, group, clsDataGroupObject::TypeIndexList);
            main->IndexGraphsCtrl()->repaint();
            ctrlGCanvasWidget* thumbnail = main->IndexGraphsCtrl()->ThumbCanvas(0);
            ASSERT_NE(thumbnail, nullptr);
            ASSERT_NE(thumbnail->Canvas().Graph(), nullptr);
            EXPECT_EQ(BarSettingsShown(*thumbnail->Canvas().Graph()).join(u';').toStdString(),
                      k.expected.join(u';').toStdString());
        }
    }
}

namespace {

// The timed group's main graph as the user finds it once its tab is clicked:
// each series as "name|colour index", sorted; and the values that Tools > Edit
// Colour Tables lists for that graph's colours, in their order.
struct ColoursShown {
    QStringList series;
    QStringList table;
};

ColoursShown TimedColoursShown(frmMain* main)
{
    ColoursShown shown;
    const auto timed = GroupOfType(35);
    EXPECT_TRUE(timed);
    if (!timed)
        return shown;
    test::ShowGroupObject(main, timed, clsDataGroupObject::TypeGraph);
    for (const auto& series : timed->GetMainGraph()->SeriesList().SeriesCollection())
        shown.series << series->SeriesName() + u'|' + QString::number(series->SeriesColourIndex());
    shown.series.sort();
    qint32 opened = 0;
    SetModalRunner([&](QDialog& dialog) {
        ++opened;
        auto* form = dynamic_cast<frmOptColourTables*>(&dialog);
        EXPECT_NE(form, nullptr);
        if (!form)
            return static_cast<int>(QDialog::Rejected);
        for (qint32 i = 0; i < frmOptColourTables::kRows && !form->Value(i)->isHidden(); ++i)
            shown.table << form->Value(i)->text();
        form->CancelButton()->click();
        return dialog.result();
    });
    test::Item(main, "mnuToolsEditColourTables")->trigger();
    SetModalRunner({});
    EXPECT_EQ(opened, 1);
    return shown;
}

// The session's colour table of a series variable written with these values.
void WriteColourTable(pugi::xml_node root, qint32 seriesVarId, const QStringList& values)
{
    const pugi::xml_node tables = root.find_node(
        [](pugi::xml_node node) { return std::strcmp(node.name(), "Series_Colour_Tables") == 0; });
    ASSERT_TRUE(tables);
    pugi::xml_node table;
    for (pugi::xml_node child : tables.children()) {
        if (child.attribute("SeriesVarID").as_int() == seriesVarId)
            table = child;
    }
    ASSERT_TRUE(table) << "no colour table of " << seriesVarId;
    while (table.first_child())
        table.remove_child(table.first_child());
    table.attribute("Count").set_value(static_cast<int>(values.size()));
    for (qsizetype j = 0; j < values.size(); ++j) {
        const QByteArray name = QStringLiteral("SC_%1").arg(j, 5, 10, QLatin1Char('0')).toLatin1();
        table.append_child(name.constData()).text().set(values[j].toUtf8().constData());
    }
}

} // namespace

// Four shear-cell tests; the timed tests of Lot A, B and none ("-", as the
// editor once wrote a file without a value) and of batches A, B and "-"; the
// timed group's series by Lot or by the batch. A session of an earlier
// program held the Lot series without a value as "-", in the graph and in the
// colour table of the user variable: opened through File > Open Session, the
// "(Blank)" series takes the colour of that entry, which the colour table
// names "(Blank)", and the same once saved and opened again. A table holding
// a "(Blank)" entry as well keeps it where it stands, as the "(Blank)" series
// beside a "-" one keeps its settings; the "-" entry stays in its place, so
// no other value's colour moves. A batch named "-" keeps its entry.
TEST(frmMainUserVariables, AnEarlierSessionsDashColourEntryIsTheBlankSeriesOne)
{
    enum Kind { DashEntry, BesideBlank, ByBatch };
    struct Case {
        const char* name;
        Kind kind;
        QStringList written; // the colour table as the earlier session holds it
        ColoursShown expected;
    };
    const Case cases[] = {
        {"the table's \"-\" entry",
         DashEntry,
         {"A", "B", "-"},
         {{"(Blank)|2", "A|0", "B|1"}, {"A", "B", "(Blank)"}}},
        {"a table holding \"(Blank)\" after \"-\"",
         BesideBlank,
         {"A", "B", "-", "(Blank)"},
         {{"(Blank)|3", "A|0", "B|1"}, {"A", "B", "-", "(Blank)"}}},
        {"a batch named \"-\"", ByBatch, {"A", "B", "-"}, {{"-|2", "A|0", "B|1"}, {"A", "B", "-"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Env env;
        frmMain* main = env.Start();
        ASSERT_NE(main, nullptr);
        const QStringList paths = WriteShearCellTests(QDir(env.dir.path()));
        ASSERT_EQ(paths.size(), 4);
        // timed-1 to timed-3: A, B and none; the instantaneous test A.
        const auto valueOf = [](const QString& name) {
            if (name == QLatin1String("timed-2"))
                return QStringLiteral("B");
            return name == QLatin1String("timed-3") ? QStringLiteral("-") : QStringLiteral("A");
        };
        for (const test::SampleFile& sample : test::SampleFiles()) {
            if (sample.FileName != QLatin1String("shear-cell-timed-1h.tzb")
                && sample.FileName != QLatin1String("shear-cell.tzb"))
                continue;
            for (const QString& path : paths) {
                const QString name = QFileInfo(path).baseName();
                if (name.startsWith(QLatin1String("timed")) != (sample.FileName != QLatin1String("shear-cell.tzb")))
                    continue;
                test::DataFileBuilder builder = sample.Builder;
                builder.header().Batch = valueOf(name);
                ASSERT_TRUE(builder.WriteTo(path));
            }
        }
        ASSERT_TRUE(Env::Import(paths));
        for (const auto& file : App().DataFileList()->DataFilesCollection())
            file->UserVariable_Add(QStringLiteral("Lot"), valueOf(file->DFNameNoExt()));
        const auto group = GroupOfType(35);
        ASSERT_TRUE(group);
        const qint32 colourBy = k.kind == ByBatch ? 9 : 512;
        group->GetMainGraph()->SetSeriesBy(colourBy, k.kind == ByBatch ? QString() : QStringLiteral("Lot"));
        group->UpdateAfterDataPointsChange();
        const ColoursShown live = TimedColoursShown(main);
        ASSERT_EQ(live.series.join(u';').toStdString(),
                  QStringList({k.kind == ByBatch ? QStringLiteral("-|2") : QStringLiteral("(Blank)|2"),
                               QStringLiteral("A|0"), QStringLiteral("B|1")})
                      .join(u';')
                      .toStdString());

        OpenAsEarlierSession(env, main, [&](pugi::xml_document& document) {
            if (k.kind != ByBatch)
                WriteDashes(document);
            WriteColourTable(document, colourBy, k.written);
        });
        for (const bool again : {false, true}) {
            SCOPED_TRACE(again ? "saved and opened again" : "as opened");
            if (again)
                test::OpenAfresh(main, QDir(env.dir.path()));
            const ColoursShown shown = TimedColoursShown(main);
            EXPECT_EQ(shown.series.join(u';').toStdString(), k.expected.series.join(u';').toStdString());
            EXPECT_EQ(shown.table.join(u';').toStdString(), k.expected.table.join(u';').toStdString());
        }
    }
}

} // namespace uservars
