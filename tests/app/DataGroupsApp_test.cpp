#include "RecordingWindows.h"
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "app/modDataGroupTag.h"
#include "model/DataGroupTestSupport.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsEqn.h"
#include "platform/LiveObjectCounter.h"
#include "foundation/modUnitsOptions.h"
#include "graph/clsGraph.h"
#include "series/clsSeriesList.h"
#include "series/clsSeries.h"
#include "support/SampleFiles.h"

#include <QDir>

using namespace sorvala;
using test::ProgramFile;
using test::RecordingWindows;

namespace {

// A menu array that keeps what the list sets on it.
class GroupsFakeMenu : public IMenuControlArray {
public:
    QStringList captions{QStringLiteral("old")};
    QList<bool> visible{true};
    qint32 Count() const override { return static_cast<qint32>(captions.size()); }
    void Load(qint32) override
    {
        captions.append(QString());
        visible.append(false);
    }
    void Unload(qint32) override
    {
        captions.removeLast();
        visible.removeLast();
    }
    void SetVisible(qint32 index, bool v) override { visible[index] = v; }
    void SetCaption(qint32 index, const QString& caption) override { captions[index] = caption; }
    void SetTag(qint32, const QString&) override {}
    void SetEnabled(qint32, bool) override {}
};

// Files filed through the application object, with recording windows.
class AppGroups : public test::GroupSession {
protected:
    void SetUp() override
    {
        GroupSession::SetUp();
        windows = std::make_shared<RecordingWindows>();
        windows->groupMenu = &menu;
        App().SetWindows(windows);
    }
    void TearDown() override
    {
        GroupSession::TearDown();
        App().SetWindows(nullptr);
    }

    QString Write(const QString& name, const test::DataFileBuilder& b)
    {
        const QString path = dir.filePath(name + QStringLiteral(".tzb"));
        EXPECT_TRUE(b.WriteTo(path));
        return path;
    }

    static std::shared_ptr<clsStringList> List(const QStringList& paths)
    {
        auto list = std::make_shared<clsStringList>();
        for (const QString& p : paths)
            list->AddStr(p);
        return list;
    }

    static test::DataFileBuilder Sample(const QString& fileName)
    {
        for (const auto& s : test::SampleFiles()) {
            if (s.FileName == fileName)
                return s.Builder;
        }
        ADD_FAILURE() << "no sample " << fileName.toStdString();
        return test::DataFileBuilder();
    }

    GroupsFakeMenu menu;
    std::shared_ptr<RecordingWindows> windows;
};

} // namespace

// Import and removal tell the main window of new and removed groups before the
// files; the group menu lists the groups by number, each group once, also
// where two share a name.
TEST_F(AppGroups, CallOrdersAndTheGroupMenu)
{
    const QString a = Write(QStringLiteral("a"), ProgramFile(QStringLiteral("A"), 2));
    const QString b = Write(QStringLiteral("b"), ProgramFile(QStringLiteral("B"), 2));
    const QString b2 = Write(QStringLiteral("b2"), ProgramFile(QStringLiteral("B"), 2));
    EXPECT_TRUE(App().ImportFiles(List({a, b})));
    windows->calls.removeIf([](const QString& c) { return c.startsWith(QStringLiteral("Caption ")); });
    EXPECT_EQ(windows->calls,
              (QStringList{"Process_DataGroupsAdded 2", "Process_DataFilesAdded 2 0", "PopulateIndexOverview 1 1"}));
    EXPECT_EQ(menu.captions, (QStringList{"&1. A", "&2. B"}));

    // A file of a program that has a group makes none.
    windows->calls.clear();
    EXPECT_TRUE(App().ImportFiles(List({b2})));
    windows->calls.removeIf([](const QString& c) { return c.startsWith(QStringLiteral("Caption ")); });
    EXPECT_EQ(windows->calls,
              (QStringList{"Process_DataGroupsAdded 0", "Process_DataFilesAdded 1 0", "PopulateIndexOverview 1 1"}));

    // Two groups of one name keep an item each, in their order.
    App().DataGroupList()->DataGroup(1)->DataGroupName(QStringLiteral("A"));
    App().DataGroupList()->Master_UpdateMainMenuList();
    EXPECT_EQ(menu.captions, (QStringList{"&1. A", "&2. A"}));

    // Removing the only file of group A removes the group before the files are reported.
    windows->calls.clear();
    App().RemoveFile(a);
    windows->calls.removeIf([](const QString& c) { return c.startsWith(QStringLiteral("Caption ")); });
    EXPECT_EQ(windows->calls, (QStringList{"Process_DataGroupsRemoved 1", "Process_DataFilesRemoved 1",
                                           "PopulateIndexOverview 1 1"}));
    ASSERT_EQ(App().DataGroupList()->count(), 1);
    EXPECT_EQ(App().DataGroupList()->DataGroup(0)->DataFileCount(), 2);
    EXPECT_EQ(App().DataGroupList()->DataGroup(0)->Index(), 0);

    // Clearing the session lets go of every group; the main graph forgets its group.
    clsGraph* graph = App().DataGroupList()->DataGroup(0)->GetMainGraph();
    ASSERT_NE(graph, nullptr);
    std::weak_ptr<clsDataGroup> group = App().DataGroupList()->DataGroup(0);
    App().ClearSession();
    EXPECT_EQ(App().DataGroupList()->count(), 0);
    EXPECT_TRUE(group.expired());
}

// After a successful import through the dialog every group rebuilds the
// colour tables of its graphs for the default series choice.
TEST_F(AppGroups, ShowLoadFilesRebuildsTheColourTables)
{
    App().Opts().Master_ClearSession();
    ASSERT_EQ(App().Opts().SeriesColourList()->count(), 0);
    windows->dialogConfirms = true;
    windows->dialogImport = {Write(QStringLiteral("a"), ProgramFile(QStringLiteral("A"), 2))};
    EXPECT_TRUE(App().ShowLoadFiles(true));
    EXPECT_EQ(App().DataGroupList()->count(), 1);
    EXPECT_GT(App().Opts().SeriesColourList()->count(), 0);
}

// Shear-cell files end to end: their group's main graph is a shear-cell graph
// with series, and a grouped result of a file is read for the series that
// shows the file; user groups and other types are not searched.
TEST_F(AppGroups, ShearCellFilesEndToEnd)
{
    QStringList paths;
    for (qint32 i = 0; i < 3; ++i)
        paths << Write(QStringLiteral("shear%1").arg(i), Sample(QStringLiteral("shear-cell.tzb")));
    ASSERT_TRUE(App().ImportFiles(List(paths)));
    ASSERT_EQ(App().DataGroupList()->count(), 1);
    const auto group = App().DataGroupList()->DataGroup(0);
    EXPECT_EQ(group->AnalysisTypeID(), 33);
    clsGraph* graph = group->GetMainGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->AnalysisTypeID(), 33);
    EXPECT_EQ((QList<qint32>{graph->YBy(), graph->X1By()}), (QList<qint32>{17, 16}));
    // Every file is shown by a series of the rebuilt graph.
    for (const auto& f : App().DataFileList()->DataFilesCollection()) {
        bool shownByOne = false;
        for (const auto& s : graph->SeriesList().SeriesCollection())
            shownByOne = shownByOne || s->DataFileList().IndexOf(f.get()) > 0;
        EXPECT_TRUE(shownByOne) << f->DFName().toStdString();
    }

    const auto file = App().DataFileList()->DataFile(1);
    std::shared_ptr<clsEqn> grouped;
    for (const auto& eqn : file->EquationList()) {
        if (eqn->Grouped() && eqn->SeriesValueCount() > 0) {
            grouped = eqn;
            break;
        }
    }
    ASSERT_TRUE(grouped);
    std::shared_ptr<clsSeries> shown;
    for (const auto& s : graph->SeriesList().SeriesCollection()) {
        if (!shown && s->DataFileList().IndexOf(file.get()) > 0)
            shown = s;
    }
    ASSERT_TRUE(shown);

    struct Case {
        const char* name;
        bool user;
        qint32 type;
        bool found;
    };
    const Case cases[] = {
        {"automatic group of the type", false, 33, true},
        {"another type", false, 34, false},
        {"user group", true, 33, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group->IsUser(c.user);
        std::shared_ptr<clsSeries> series;
        EXPECT_EQ(file->FindSeriesWithDataFile(series, c.type), c.found);
        EXPECT_EQ(series, c.found ? shown : nullptr);
        float value = -12345.0F;
        QString units;
        bool isGrouped = false;
        bool inError = false;
        qint32 seriesUID = 0;
        ASSERT_TRUE(file->GetEqnValue(grouped->EquName_Current(), value, units, isGrouped, inError, seriesUID, true,
                                      c.type));
        EXPECT_TRUE(isGrouped);
        EXPECT_EQ(seriesUID, c.found ? shown->UIDNumber() : 0);
        EXPECT_EQ(value, c.found ? grouped->Result_Sng_Series(shown->UIDNumber()) : -12345.0F);
    }
    group->IsUser(false);
}

// The derived-data switch: which option it stores, which main graphs it
// moves to which axes (the shear-cell graphs of instantaneous and of timed
// tests alike, the wall-friction graph by its own option), what it counts and
// reports.
TEST_F(AppGroups, ShearDerivedDataSwitch)
{
    // The settings file is read first: nothing is written before it is.
    ASSERT_TRUE(App().Opts().Options_Load());
    App().Opts().SC_ST_DerivedFrom(0);
    App().Opts().WF_DerivedFrom(1);
    ASSERT_TRUE(App().ImportFiles(List({Write(QStringLiteral("shear"), Sample(QStringLiteral("shear-cell.tzb"))),
                                        Write(QStringLiteral("wall"), Sample(QStringLiteral("wall-friction.tzb"))),
                                        Write(QStringLiteral("timed"), Sample(QStringLiteral("shear-cell-timed-1h.tzb")))})));
    ASSERT_EQ(App().DataGroupList()->count(), 3);
    clsGraph* shear = App().DataGroupList()->DataGroup(0)->GetMainGraph();
    clsGraph* wall = App().DataGroupList()->DataGroup(1)->GetMainGraph();
    clsGraph* timed = App().DataGroupList()->DataGroup(2)->GetMainGraph();
    ASSERT_NE(shear, nullptr);
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(timed, nullptr);
    ASSERT_EQ(shear->AnalysisTypeID(), 33);
    ASSERT_EQ(wall->AnalysisTypeID(), 34);
    ASSERT_EQ(timed->AnalysisTypeID(), 35);
    ASSERT_EQ((QList<qint32>{timed->X1By(), timed->YBy()}), (QList<qint32>{16, 17}));

    struct Step {
        const char* name;
        qint32 pointType;
        qint32 choice;
        qint32 writes;                // settings-file writes
        qint32 counted;               // graphs switched
        const char* axisText;         // after the call ("-" for unchanged)
        QList<qint32> shearAxes;      // X1, Y of the shear graphs (instantaneous and timed) afterwards
        QList<qint32> wallAxes;
        QList<qint32> options;        // SC_ST, SC_PS, WF afterwards
        bool shearPointsWorkedOut;    // the shear-cell graphs' points worked out again
    };
    const Step steps[] = {
        {"shear test, kinematic", 1, 1, 1, 2, "Kinematic", {18, 18}, {18, 18}, {1, 1, 1}, true},
        {"shear test, kinematic again", 1, 1, 1, 0, "-", {18, 18}, {18, 18}, {1, 1, 1}, false},
        {"shear test, kinematic peaks", 1, 2, 1, 2, "Kinematic", {40, 41}, {18, 18}, {2, 1, 1}, true},
        {"pre-shear changes no axis", 2, 0, 1, 0, "-", {40, 41}, {18, 18}, {2, 0, 1}, true},
        {"wall friction, incipient", 3, 0, 1, 1, "Incipient", {40, 41}, {16, 17}, {2, 0, 0}, false},
        {"shear test, incipient", 1, 0, 1, 2, "Incipient", {16, 17}, {16, 17}, {0, 0, 0}, true},
        {"unknown point type", 7, 1, 0, 0, "-", {16, 17}, {16, 17}, {0, 0, 0}, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const qint32 writes = App().Opts().SettingsWriteCount();
        const quint64 shearWorkedOut = shear->PointsWorkedOutCount();
        const quint64 timedWorkedOut = timed->PointsWorkedOutCount();
        const quint64 wallWorkedOut = wall->PointsWorkedOutCount();
        qint32 counted = 5;
        QString axisText = QStringLiteral("-");
        EXPECT_TRUE(App().SetShearGraphDerivedData(s.pointType, s.choice, counted, axisText));
        EXPECT_EQ(App().Opts().SettingsWriteCount() - writes, s.writes);
        EXPECT_EQ(counted, 5 + s.counted);
        EXPECT_EQ(axisText, QString::fromLatin1(s.axisText));
        EXPECT_EQ((QList<qint32>{shear->X1By(), shear->YBy()}), s.shearAxes);
        EXPECT_EQ((QList<qint32>{timed->X1By(), timed->YBy()}), s.shearAxes);
        EXPECT_EQ((QList<qint32>{wall->X1By(), wall->YBy()}), s.wallAxes);
        EXPECT_EQ((QList<qint32>{App().Opts().SC_ST_DerivedFrom(), App().Opts().SC_PS_DerivedFrom(),
                                 App().Opts().WF_DerivedFrom()}),
                  s.options);
        EXPECT_EQ(shear->PointsWorkedOutCount() != shearWorkedOut, s.shearPointsWorkedOut);
        EXPECT_EQ(timed->PointsWorkedOutCount() != timedWorkedOut, s.shearPointsWorkedOut);
        EXPECT_EQ(wall->PointsWorkedOutCount() != wallWorkedOut, s.pointType == 3 && s.counted > 0);
        EXPECT_GT(shear->SeriesList().count(), 0);
        EXPECT_GT(timed->SeriesList().count(), 0);
    }
}

// A tab key finds its group among the session's groups; a key of a group
// that left the session finds none.
TEST_F(AppGroups, DataGroupFromTag)
{
    ASSERT_TRUE(App().ImportFiles(List({Write(QStringLiteral("a"), ProgramFile(QStringLiteral("A"), 2)),
                                        Write(QStringLiteral("b"), ProgramFile(QStringLiteral("B"), 2))})));
    const auto a = App().DataGroupList()->DataGroup(0);
    const auto b = App().DataGroupList()->DataGroup(1);
    const QString uidA = QString::number(a->UID());
    const QString uidB = QString::number(b->UID());
    App().RemoveFile(dir.filePath(QStringLiteral("b.tzb")));
    ASSERT_EQ(App().DataGroupList()->count(), 1);

    struct Case {
        const char* name;
        QString key;
        std::shared_ptr<clsDataGroup> before;
        bool result;
        std::shared_ptr<clsDataGroup> after;
        QString keyAfter;
    };
    const Case cases[] = {
        {"the group's key", "q" + uidA, nullptr, true, a, uidA},
        {"every q removed", "qq" + uidA + "q", nullptr, true, a, uidA},
        {"not a number, nothing before", QStringLiteral("q12x"), nullptr, false, nullptr, QStringLiteral("12x")},
        {"not a number, a group before", QStringLiteral("q12x"), a, true, a, QStringLiteral("12x")},
        {"a removed group's key", "q" + uidB, a, false, nullptr, uidB},
        {"no group has the number", QStringLiteral("q0"), a, false, nullptr, QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString key = c.key;
        std::shared_ptr<clsDataGroup> group = c.before;
        EXPECT_EQ(DataGroupFromTag(key, group), c.result);
        EXPECT_EQ(group, c.after);
        EXPECT_EQ(key, c.keyAfter);
    }
}

namespace {

// A grouped result found as a scan finds it: the first equation in list order
// whose name key matches, and for a grouped one without a series the first
// series, in the first automatic group of the type that holds the file, whose
// files include it.
struct EqnLookup {
    bool found = false;
    float value = -1.0F;
    QString units;
    bool grouped = false;
    bool inError = false;
    qint32 seriesUID = 0;
    bool operator==(const EqnLookup&) const = default;
};

EqnLookup ScanLookup(const clsDataFile& file, const QString& name, qint32 type)
{
    EqnLookup r;
    const QString wanted = name.toLower();
    for (const auto& eqn : file.EquationList()) {
        if (!eqn->MatchesNameKey(wanted, CurrentUnitsDisplayType()))
            continue;
        r.found = true;
        r.grouped = eqn->Grouped();
        if (eqn->Grouped()) {
            for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
                if (r.seriesUID != 0 || group->AnalysisTypeID() != type || group->IsUser())
                    continue;
                const auto files = group->DataFileList();
                if (!files || files->FileCollection().Item(QString::number(file.UID())).get() != &file)
                    continue;
                const clsGraph* graph = group->GetMainGraph();
                for (const auto& s : graph ? graph->SeriesList().SeriesCollection() : QList<std::shared_ptr<clsSeries>>()) {
                    if (s->DataFileList().IndexOf(&file) > 0) {
                        r.seriesUID = s->UIDNumber();
                        break;
                    }
                }
            }
            if (r.seriesUID != 0)
                r.value = eqn->Result_Sng_Series(r.seriesUID);
        } else {
            r.value = eqn->Result_Sng();
        }
        r.units = eqn->Units();
        r.inError = eqn->Grouped() ? r.seriesUID == 0 || eqn->InError_Series(r.seriesUID) : eqn->InError();
        break;
    }
    return r;
}

EqnLookup FileLookup(const clsDataFile& file, const QString& name, qint32 type)
{
    EqnLookup r;
    r.found = file.GetEqnValue(name, r.value, r.units, r.grouped, r.inError, r.seriesUID, true, type);
    return r;
}

// Every name every equation of every file answers to, and one it does not,
// looked up for both analysis types; the number of lookups made.
qint32 ExpectLookupsAsScanned()
{
    qint32 lookups = 0;
    for (const auto& file : App().DataFileList()->DataFilesCollection()) {
        QStringList names{QStringLiteral("No Such Result")};
        for (const auto& eqn : file->EquationList())
            names << eqn->EquName_Current() << eqn->EquNameAndUnits() << eqn->EquNameAndUnits_Original()
                  << eqn->EquName_Current().toUpper();
        for (const QString& name : names) {
            for (qint32 type : {33, 34}) {
                const EqnLookup scanned = ScanLookup(*file, name, type);
                EXPECT_TRUE(FileLookup(*file, name, type) == scanned)
                    << file->DFName().toStdString() << " " << name.toStdString() << " " << type;
                ++lookups;
            }
        }
    }
    return lookups;
}

} // namespace

// Equations found by name and grouped results found by their file's series
// answer as a scan of the equations and of the groups' series does, through
// imports, removals, a regrouping of the series, renamed equations and a user
// group.
TEST_F(AppGroups, GroupedResultsFoundByFileAsScanned)
{
    QStringList paths;
    for (const char* sample : {"shear-cell.tzb", "shear-cell-timed-1h.tzb", "shear-cell-timed-4h.tzb"}) {
        for (qint32 i = 0; i < 2; ++i)
            paths << Write(QStringLiteral("%1_%2").arg(QLatin1String(sample).chopped(4)).arg(i),
                           Sample(QLatin1String(sample)));
    }
    paths << Write(QStringLiteral("wall"), Sample(QStringLiteral("wall-friction.tzb")));
    ASSERT_TRUE(App().ImportFiles(List(paths.mid(0, 4))));
    EXPECT_GT(ExpectLookupsAsScanned(), 0);

    SCOPED_TRACE("more files imported");
    ASSERT_TRUE(App().ImportFiles(List(paths.mid(4))));
    ExpectLookupsAsScanned();

    SCOPED_TRACE("a file removed");
    App().RemoveFile(paths[1]);
    ExpectLookupsAsScanned();

    SCOPED_TRACE("the series regrouped by a user variable");
    qint32 n = 0;
    for (const auto& file : App().DataFileList()->DataFilesCollection())
        file->UserVariable_Add(QStringLiteral("Lot"), QString::number(n++ % 2));
    bool regrouped = false;
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        clsGraph* graph = group->GetMainGraph();
        if (!graph || group->AnalysisTypeID() != 33)
            continue;
        graph->SetSeriesBy(512, QStringLiteral("Lot"));
        graph->HandleNewPoints();
        regrouped = true;
    }
    EXPECT_TRUE(regrouped);
    ExpectLookupsAsScanned();

    SCOPED_TRACE("equations renamed and given new units");
    for (const auto& file : App().DataFileList()->DataFilesCollection()) {
        const auto& equations = file->EquationList();
        for (qsizetype i = 0; i < equations.size(); i += 3)
            equations[i]->EquName_New(QStringLiteral("UYS"));
        for (qsizetype i = 1; i < equations.size(); i += 4)
            equations[i]->Units(QStringLiteral("kPa"));
    }
    ExpectLookupsAsScanned();

    SCOPED_TRACE("a user group of the files");
    clsStringList uids;
    for (const auto& file : App().DataFileList()->DataFilesCollection())
        uids.AddStr(QString::number(file->UID()));
    std::shared_ptr<clsDataGroup> user;
    App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine"), uids, user);
    ExpectLookupsAsScanned();
}

namespace {

// What the files and the master list hold, equation by equation: the count
// of points and, per file, each equation's name, units, flags and the series
// values it holds.
QString UserGroupFilesAndPoints()
{
    QStringList lines{QStringLiteral("points %1").arg(App().DataPointList()->count())};
    for (const auto& file : App().DataFileList()->DataFilesCollection()) {
        lines << file->DFName();
        for (const auto& eqn : file->EquationList()) {
            QStringList values;
            for (qint32 s = 0; s < eqn->SeriesValueCount(); ++s)
                values << QStringLiteral("%1 %2").arg(double(eqn->SeriesValueSng(s))).arg(eqn->SeriesValueInError(s));
            lines << QStringList{eqn->EquName_Current(), eqn->Units(), QString::number(eqn->Grouped()),
                                 values.join(u',')}
                         .join(u'|');
        }
    }
    return lines.join(u'\n');
}

} // namespace

// A user group over a wall-friction, a compressibility and a shear-cell file
// writes wall-friction angles onto all three, and an equation of them onto
// the two that had none. Made and closed again and again, every other time
// after its series were built anew, it leaves the files and the master list
// as they were before the first: nothing it wrote stays or piles up, and the
// automatic groups' results stay.
TEST_F(AppGroups, AUserGroupClosedTakesItsResultsOffTheFiles)
{
    const QStringList paths{Write(QStringLiteral("wall"), Sample(QStringLiteral("wall-friction.tzb"))),
                            Write(QStringLiteral("compressibility"), Sample(QStringLiteral("compressibility.tzb"))),
                            Write(QStringLiteral("shear"), Sample(QStringLiteral("shear-cell.tzb")))};
    ASSERT_TRUE(App().ImportFiles(List(paths)));
    const qint32 groups = App().DataGroupList()->count();
    clsStringList uids;
    for (const auto& file : App().DataFileList()->DataFilesCollection())
        uids.AddStr(QString::number(file->UID()));
    const QString before = UserGroupFilesAndPoints();
    const qint32 seriesBefore = LiveObjectCounts::Count(QStringLiteral("clsSeries"));
    for (qint32 round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::shared_ptr<clsDataGroup> user;
        App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine"), uids, user);
        ASSERT_NE(user, nullptr);
        if (round % 2 == 1) {
            // Manage Graph: one series per material instead of one per file.
            // The series built first are gone; what they wrote goes too.
            user->GetMainGraph()->SetSeriesBy(8, QString());
            user->ApplyManageGraph();
        }
        if (round == 0) {
            // The group wrote angles onto every file, the shear-cell file's
            // in an equation of their own.
            const QString written = UserGroupFilesAndPoints();
            EXPECT_GT(written.count(QStringLiteral("WFA|")), before.count(QStringLiteral("WFA|")));
            EXPECT_NE(written.section(u'\n', 0, 0), before.section(u'\n', 0, 0));
        }
        EXPECT_TRUE(App().DataGroupList()->WithdrawResults(*user));
        ASSERT_TRUE(App().DataGroupList()->Remove_Ptr(user));
        user.reset();
        ASSERT_EQ(App().DataGroupList()->count(), groups);
        ASSERT_EQ(UserGroupFilesAndPoints().toStdString(), before.toStdString());
    }
    EXPECT_EQ(LiveObjectCounts::Count(QStringLiteral("clsSeries")), seriesBefore);
}
