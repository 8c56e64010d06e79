// The groups' graphs after each file that comes or goes: the series that kept
// their points keep their values, the others are worked out again, and every
// graph shows what a whole recalculation would. The group shown is drawn again
// only when the removal took something of it.
#include "MainWindowTestSupport.h"
#include "SampleCopies.h"
#include "SeriesPointText.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "datagroup/clsDataGroupObject.h"
#include "foundation/clsStringList.h"
#include "graph/clsGraph.h"
#include "canvas/ctrlGCanvasWidget.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "support/DataFileBuilder.h"
#include "support/SampleFiles.h"

#include <QFileInfo>
#include <QApplication>
#include <QImage>
#include <QSet>

#include <bit>
#include <map>

using namespace sorvala;

namespace {

using Env = test::StartedMainWindow;

// Every value a graph's points show, one line per point, and the graph's
// categories.
QStringList GraphValues(clsGraph& graph)
{
    QStringList lines;
    const std::shared_ptr<clsStringList> labels = graph.LabelList();
    for (qint32 i = 0; i < labels->count(); ++i)
        lines << QStringLiteral("category ") + labels->ValStr(i);
    for (const auto& series : graph.SeriesList().SeriesCollection()) {
        lines << QStringLiteral("series ") + series->UID() + QLatin1Char(' ') + series->SeriesName();
        for (const auto& point : series->PointCollection()) {
            lines << test::PointFields(*point).join(u'|');
        }
    }
    return lines;
}

QList<std::shared_ptr<clsGraph>> AllGraphs()
{
    QList<std::shared_ptr<clsGraph>> graphs;
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        for (const auto& object : group->Objects()) {
            if (object && object->ObjectType() == clsDataGroupObject::TypeGraph && object->Graph())
                graphs << object->Graph();
        }
    }
    return graphs;
}

// Each graph as it stands beside the same graph worked out whole.
void ExpectGraphsAsWorkedOutWhole(const QString& step)
{
    SCOPED_TRACE(step.toStdString());
    for (const auto& graph : AllGraphs()) {
        const QStringList shown = GraphValues(*graph);
        graph->HandleNewPoints();
        const QStringList whole = GraphValues(*graph);
        ASSERT_EQ(shown.size(), whole.size());
        for (qsizetype i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i], whole[i]);
    }
}

// How often each series' points were worked out, by series, over the line
// graphs whose points meet no text category; and the series that hold a
// file's points.
struct SeriesCounts {
    std::map<const clsSeries*, quint64> Count;
    QSet<const clsSeries*> Holding;
};

SeriesCounts PointCalculations(const clsDataFile* file)
{
    SeriesCounts counts;
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        for (const auto& object : group->Objects()) {
            if (!object || object->ObjectType() != clsDataGroupObject::TypeGraph || !object->Graph()
                || object->Graph()->GraphDrawType() != 1 || object->Graph()->LabelList()->count() > 0)
                continue;
            for (const auto& series : object->Graph()->SeriesList().SeriesCollection()) {
                quint64 n = 0;
                for (const auto& point : series->PointCollection()) {
                    if (point->SeriesPointType() == clsSeriesPoint::TypePreShear)
                        continue;
                    n += point->CalculationCount();
                    for (const auto& dataPoint : point->DataPointCollection()) {
                        if (file && dataPoint->DataFile() == file)
                            counts.Holding.insert(series.get());
                    }
                }
                counts.Count[series.get()] = n;
            }
        }
    }
    return counts;
}

const clsDataFile* SessionFile(const QString& path)
{
    const QString name = QFileInfo(path).completeBaseName();
    for (const auto& file : App().DataFileList()->FileCollection()) {
        if (file->DFNameNoExt() == name)
            return file.get();
    }
    return nullptr;
}

// The series that neither held nor hold the file kept their points' values.
void ExpectOnlyTheFilesSeriesWorkedOut(const SeriesCounts& before, const SeriesCounts& after, const QString& step)
{
    SCOPED_TRACE(step.toStdString());
    qint32 kept = 0;
    for (const auto& [series, count] : before.Count) {
        if (before.Holding.contains(series) || after.Holding.contains(series) || !after.Count.count(series))
            continue;
        EXPECT_EQ(after.Count.at(series), count);
        ++kept;
    }
    // Where there were series the file did not touch, some were kept.
    if (before.Count.size() > static_cast<size_t>(before.Holding.size() + after.Holding.size()))
        EXPECT_GT(kept, 0);
}

std::shared_ptr<clsDataGroup> FirstGroupOfType(qint32 analysisType)
{
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (group->AnalysisTypeID() == analysisType)
            return group;
    }
    return nullptr;
}

bool GroupHolds(const clsDataGroup& group, const clsDataFile* file)
{
    if (!group.DataFileList() || !file)
        return false;
    for (const auto& held : group.DataFileList()->FileCollection()) {
        if (held.get() == file)
            return true;
    }
    return false;
}

constexpr qint32 kShearCellType = 33;

} // namespace

// Files of every kind come one at a time and go from the middle: after each
// step every graph equals its whole recalculation, and in the shear-cell
// group only the series that gained or lost the file were worked out again.
TEST(frmMainStepGraphs, KeptSeriesEqualAWholeRecalculation)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const QStringList paths = test::WriteSampleCopies(env.dir, 3);
    ASSERT_GE(paths.size(), 16);
    const qsizetype kinds = paths.size() / 3;

    for (qsizetype i = 0; i < paths.size(); ++i) {
        const SeriesCounts before = PointCalculations(nullptr);
        ASSERT_TRUE(Env::Import({paths[i]}));
        ASSERT_NE(SessionFile(paths[i]), nullptr);
        const SeriesCounts after = PointCalculations(SessionFile(paths[i]));
        ExpectOnlyTheFilesSeriesWorkedOut(before, after, QStringLiteral("import %1").arg(i));
        ExpectGraphsAsWorkedOutWhole(QStringLiteral("import %1").arg(i));
    }
    // The files in the shear-cell series.
    QStringList shearPaths;
    for (const QString& path : paths) {
        if (!PointCalculations(SessionFile(path)).Holding.isEmpty())
            shearPaths << path;
    }
    ASSERT_GE(shearPaths.size(), 3);
    for (const QString& path : {paths[kinds + 1], shearPaths[1], paths[0], shearPaths[0], paths[2 * kinds + 3]}) {
        const SeriesCounts before = PointCalculations(SessionFile(path));
        App().RemoveFile(path);
        ExpectOnlyTheFilesSeriesWorkedOut(before, PointCalculations(nullptr), QStringLiteral("removal of ") + path);
        ExpectGraphsAsWorkedOutWhole(QStringLiteral("removal of ") + path);
    }

    // A line graph placed by the files' names numbers them as its points meet
    // them: a file that goes renumbers the others.
    std::shared_ptr<clsDataGroup> named;
    std::shared_ptr<clsGraph> byName;
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        for (const auto& object : group->Objects()) {
            const std::shared_ptr<clsGraph> graph = object ? object->Graph() : nullptr;
            if (!named && group->AnalysisTypeID() != 33 && graph && graph->GraphDrawType() == 1
                && graph->SeriesList().SeriesCollection().size() >= 2 && group->DataFileCount() >= 2) {
                named = group;
                byName = graph;
            }
        }
    }
    ASSERT_NE(byName, nullptr);
    byName->SetX1By(6, QString());
    byName->HandleNewPoints();
    ASSERT_GE(byName->LabelList()->count(), 2);
    const QString firstNamed = named->DataFileList()->FileCollection().Item(1)->DFNameFull();
    App().RemoveFile(firstNamed);
    ExpectGraphsAsWorkedOutWhole(QStringLiteral("removal from a graph placed by names"));

    // Every file's values change without any file coming or going: the next
    // import works out again every series of the group it goes to.
    QString back;
    for (const QString& path : paths) {
        for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
            if (back.isEmpty() && group != named && group->AnalysisTypeID() < 33 && group->DataFileCount() >= 3
                && GroupHolds(*group, SessionFile(path)))
                back = path;
        }
    }
    ASSERT_FALSE(back.isEmpty());
    App().RemoveFile(back);
    std::map<const clsSeries*, quint64> everyBefore;
    for (const auto& graph : AllGraphs()) {
        for (const auto& series : graph->SeriesList().SeriesCollection()) {
            for (const auto& point : series->PointCollection())
                everyBefore[series.get()] += point->CalculationCount();
        }
    }
    for (const auto& file : App().DataFileList()->FileCollection())
        file->RaiseValuesRevision();
    ASSERT_TRUE(Env::Import({back}));
    qint32 checked = 0;
    for (const auto& group : App().DataGroupList()->DataGroupCollection()) {
        if (!GroupHolds(*group, SessionFile(back)))
            continue;
        for (const auto& object : group->Objects()) {
            const std::shared_ptr<clsGraph> graph = object ? object->Graph() : nullptr;
            if (!graph)
                continue;
            for (const auto& series : graph->SeriesList().SeriesCollection()) {
                if (!everyBefore.count(series.get()))
                    continue;
                quint64 now = 0;
                for (const auto& point : series->PointCollection())
                    now += point->CalculationCount();
                EXPECT_GT(now, everyBefore.at(series.get()));
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
    ExpectGraphsAsWorkedOutWhole(QStringLiteral("import after every file's values changed"));

    // A file's values change without any file coming or going: the next
    // import into its group works out its series again.
    const QString heldPath = shearPaths.last();
    const clsDataFile* held = SessionFile(heldPath);
    ASSERT_NE(held, nullptr);
    // Another file of its kind goes first, to come back into its group.
    const QString kind = QFileInfo(heldPath).completeBaseName().section(u'_', 0, 0);
    QString sibling;
    for (const QString& path : paths) {
        if (path != heldPath && QFileInfo(path).completeBaseName().section(u'_', 0, 0) == kind && SessionFile(path))
            sibling = path;
    }
    ASSERT_FALSE(sibling.isEmpty());
    App().RemoveFile(sibling);
    for (const auto& file : App().DataFileList()->FileCollection()) {
        if (file.get() == held)
            file->RaiseValuesRevision();
    }
    const SeriesCounts beforeChange = PointCalculations(held);
    ASSERT_FALSE(beforeChange.Holding.isEmpty());
    ASSERT_TRUE(Env::Import({sibling}));
    const SeriesCounts afterChange = PointCalculations(held);
    for (const clsSeries* series : beforeChange.Holding) {
        ASSERT_TRUE(afterChange.Count.count(series));
        EXPECT_GT(afterChange.Count.at(series), beforeChange.Count.at(series));
    }
    ExpectGraphsAsWorkedOutWhole(QStringLiteral("import after a file's values changed"));
}

// The group shown is drawn again by a removal only when the removal took
// something of it; either way it shows what a drawing of it now shows.
TEST(frmMainStepGraphs, ARemovalDrawsTheGroupShownOnlyWhenItChanged)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    main->resize(900, 700);
    main->show();
    const QStringList paths = test::WriteSampleCopies(env.dir, 2);
    ASSERT_TRUE(Env::Import(paths));
    const std::shared_ptr<clsDataGroup> shear = FirstGroupOfType(kShearCellType);
    ASSERT_NE(shear, nullptr);
    main->SelectDataGroup(shear, true);
    ASSERT_EQ(main->CurrentDataGroup(), shear);
    QApplication::processEvents();

    const auto shownAndDrawnAgain = [&](const QString& step) {
        SCOPED_TRACE(step.toStdString());
        QApplication::processEvents();
        const QImage shown = main->GCanvas()->grab().toImage();
        ASSERT_TRUE(main->CurrentDataGroup() && main->CurrentDataGroup()->CurrentObject());
        main->CurrentDataGroup()->CurrentObject()->UpdateScreen();
        QApplication::processEvents();
        EXPECT_EQ(shown, main->GCanvas()->grab().toImage());
    };

    QString shearPath;
    QStringList others;
    for (const QString& path : paths) {
        if (GroupHolds(*shear, SessionFile(path)))
            shearPath = path;
        else
            others << path;
    }
    ASSERT_FALSE(shearPath.isEmpty());
    ASSERT_GE(others.size(), 2);

    const qint32 plotsBefore = App().PlotCount();
    App().RemoveFile(others.first());
    EXPECT_EQ(App().PlotCount(), plotsBefore) << "another group's file";
    shownAndDrawnAgain(QStringLiteral("another group's file"));

    const qint32 plotsThen = App().PlotCount();
    App().RemoveFile(shearPath);
    EXPECT_GT(App().PlotCount(), plotsThen) << "a file of the group shown";
    shownAndDrawnAgain(QStringLiteral("a file of the group shown"));

    // Several at once, as the file overview's menu removes them.
    const qint32 plotsLast = App().PlotCount();
    clsStringList one;
    one.AddStr(others.last());
    App().RemoveFileList(one);
    EXPECT_EQ(App().PlotCount(), plotsLast) << "another group's file, by list";
    shownAndDrawnAgain(QStringLiteral("another group's file, by list"));
}
