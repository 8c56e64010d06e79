// The main window's two overviews after each file that comes or goes: they
// show what a refill of both would show, and the rows of the files that stayed
// are not written again.
#include "MainWindowTestSupport.h"
#include "SampleCopies.h"
#include "app/modGlobalsWidgets.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsEqn.h"
#include "foundation/MlStringModule.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"
#include "platform/KeyedGrid.h"
#include "support/DataFileBuilder.h"
#include "support/SampleFiles.h"

#include <QFileInfo>

using namespace sorvala;

namespace {

using Env = test::StartedMainWindow;

// Everything a grid shows: its columns, then each cell, one line each.
QStringList Snapshot(const KeyedGrid& grid)
{
    QStringList lines{QStringLiteral("rows %1 columns %2").arg(grid.Rows()).arg(grid.Columns())};
    for (qint32 c = 1; c <= grid.Columns(); ++c) {
        lines << QStringList{QStringLiteral("column %1").arg(c), grid.ColumnKey(c), grid.ColumnHeader(c),
                             QString::number(grid.ColumnVisible(c)), QString::number(grid.ColumnWidth(c)),
                             QString::number(grid.ColumnAlignment(c)), QString::number(grid.ColumnSortKind(c)),
                             grid.ColumnFormat(c)}
                     .join(u'|');
    }
    for (qint32 r = 1; r <= grid.Rows(); ++r) {
        for (qint32 c = 1; c <= grid.Columns(); ++c) {
            lines << QStringList{QStringLiteral("cell %1,%2").arg(r).arg(c), grid.CellFormattedText(r, c),
                                 grid.CellText(r, c).toString(), grid.CellKey(r, c),
                                 QString::number(grid.CellTextAlign(r, c)),
                                 grid.CellForeColor(r, c).name(QColor::HexArgb),
                                 grid.CellBackColor(r, c).name(QColor::HexArgb), QString::number(grid.CellIndent(r, c)),
                                 QString::number(grid.CellIcon(r, c)), QString::number(grid.CellElided(r, c))}
                         .join(u'|');
        }
    }
    return lines;
}

// The overviews as they are, beside the same grids refilled whole, line by line.
void ExpectSameAsRefill(frmMain* main, const QString& step)
{
    SCOPED_TRACE(step.toStdString());
    KeyedGrid& files = *main->FileOverviewGrid();
    KeyedGrid& index = *main->IndexOverviewGrid();
    const QStringList filesShown = Snapshot(files);
    const QStringList indexShown = Snapshot(index);
    FillFileOverviewGrid(files, App().DataFileList()->FileCollection());
    main->PopulateIndexOverview(false, true);
    const QStringList filesRefilled = Snapshot(files);
    const QStringList indexRefilled = Snapshot(index);
    ASSERT_EQ(filesShown.size(), filesRefilled.size());
    for (qsizetype i = 0; i < filesShown.size(); ++i)
        EXPECT_EQ(filesShown[i], filesRefilled[i]);
    ASSERT_EQ(indexShown.size(), indexRefilled.size());
    for (qsizetype i = 0; i < indexShown.size(); ++i)
        EXPECT_EQ(indexShown[i], indexRefilled[i]);
}

std::shared_ptr<clsStringList> ListOf(const QStringList& paths)
{
    auto list = std::make_shared<clsStringList>();
    for (const QString& p : paths)
        list->AddStr(p);
    return list;
}

} // namespace

// The sample files of every kind, each under two materials and two vessels,
// come one at a time, go one at a time (from the middle, the top and the
// bottom), come and go several at once, are entered again, take a group of
// their own and come again after the session was cleared: after each step both
// overviews equal a refill of both, and a mark on the first file's row
// outlives the arrival and departure of other files.
TEST(frmMainOverviewRefresh, EachStepShowsWhatARefillShows)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    QStringList paths;
    const QList<test::SampleFile> samples = test::SampleFiles();
    for (qint32 copy = 0; copy < 2; ++copy) {
        for (const test::SampleFile& sample : samples) {
            test::DataFileBuilder builder = sample.Builder;
            builder.header().Material = QStringLiteral("M%1").arg(copy);
            builder.vessel().Name = QStringLiteral("Vessel %1").arg(paths.size() % 2);
            const QString path = env.dir.filePath(QStringLiteral("%1_%2.tzb")
                                                      .arg(QFileInfo(sample.FileName).completeBaseName())
                                                      .arg(copy));
            ASSERT_TRUE(builder.WriteTo(path));
            paths << path;
        }
    }
    ASSERT_GE(paths.size(), 12);
    KeyedGrid& files = *main->FileOverviewGrid();
    const QString mark = QStringLiteral("kept");

    for (qsizetype i = 0; i < 10; ++i) {
        if (i >= 2)
            files.CellToolTip(1, 2, mark);
        ASSERT_TRUE(Env::Import({paths[i]}));
        if (i >= 2) {
            EXPECT_EQ(files.CellToolTip(1, 2), mark) << "import " << i;
        }
        ExpectSameAsRefill(main, QStringLiteral("import %1").arg(i));
    }
    for (const qsizetype i : {qsizetype(5), qsizetype(8), qsizetype(9)}) {
        files.CellToolTip(1, 2, mark);
        App().RemoveFile(paths[i]);
        EXPECT_EQ(files.CellToolTip(1, 2), mark) << "removal " << i;
        ExpectSameAsRefill(main, QStringLiteral("removal %1").arg(i));
    }
    App().RemoveFile(paths[0]);
    ExpectSameAsRefill(main, QStringLiteral("removal of the first"));
    ASSERT_TRUE(App().ImportFiles(ListOf(paths.mid(10))));
    ExpectSameAsRefill(main, QStringLiteral("import of the rest"));
    ASSERT_TRUE(Env::Import({paths[5], paths[0]}));
    ExpectSameAsRefill(main, QStringLiteral("import of two that went"));
    clsStringList two;
    two.AddStr(paths[3]);
    two.AddStr(paths[12]);
    App().RemoveFileList(two);
    ExpectSameAsRefill(main, QStringLiteral("removal of two"));
    // The options name the value columns' units in another style: the next
    // import shows the columns a refill shows, not the old ones beside new.
    const qint32 style = App().Opts().Display_UnitsDisplayType();
    App().Opts().Display_UnitsDisplayType(style == 0 ? 1 : 0);
    ASSERT_TRUE(Env::Import({paths[3]}));
    ExpectSameAsRefill(main, QStringLiteral("import after the units style changed"));
    App().Opts().Display_UnitsDisplayType(style);
    main->Process_DataFilesAdded(App().DataFileList()->FileCollection(), false);
    ExpectSameAsRefill(main, QStringLiteral("every file entered again"));
    clsStringList uids;
    for (const auto& file : App().DataFileList()->FileCollection()) {
        if (uids.count() < 2)
            uids.AddStr(QString::number(file->UID()));
    }
    std::shared_ptr<clsDataGroup> group;
    App().DataGroupList()->CreateNewDataGroup(QStringLiteral("Mine"), uids, group);
    ASSERT_NE(group, nullptr);
    ExpectSameAsRefill(main, QStringLiteral("a group of two files"));
    EXPECT_EQ(files.Rows(), App().DataFileList()->count());
    App().ClearSession();
    ASSERT_TRUE(Env::Import({paths[4]}));
    ExpectSameAsRefill(main, QStringLiteral("import after the session was cleared"));
    ASSERT_TRUE(Env::Import({paths[7]}));
    ExpectSameAsRefill(main, QStringLiteral("a second import after the session was cleared"));
}

// A file's own equation takes another value, and the language changes,
// without the cells' files changing: the index overview's next refresh shows
// them as a refill does.
TEST(frmMainOverviewRefresh, ValueAndLanguageChangesShowAtTheNextRefresh)
{
    Env env;
    frmMain* main = env.Start();
    ASSERT_NE(main, nullptr);
    const QStringList paths = test::WriteSampleCopies(env.dir, 3);
    ASSERT_GE(paths.size(), 16);
    const qsizetype half = paths.size() / 2;
    ASSERT_TRUE(App().ImportFiles(ListOf(paths.mid(0, half))));
    ExpectSameAsRefill(main, QStringLiteral("the first half"));

    // Every file's first value of its own changes.
    qint32 changed = 0;
    for (const auto& file : App().DataFileList()->FileCollection()) {
        for (const auto& equation : file->EquationList()) {
            if (!equation || equation->Grouped())
                continue;
            std::shared_ptr<clsEqn> updated;
            file->UpdateEquationValue(equation->EquName_Original(), QVariant(1234.5F + changed), equation->Units(),
                                      false, false, equation->Description(), QStringLiteral("0.00"), true, 0, false,
                                      updated, QStringLiteral("test"), true);
            ++changed;
            break;
        }
    }
    ASSERT_GT(changed, 0);
    ASSERT_TRUE(Env::Import({paths[half]}));
    ExpectSameAsRefill(main, QStringLiteral("an import after values changed"));

    // Another language.
    qint32 other = 0;
    for (const qint32 id : GetSupportedLanguageIds()) {
        if (id != gCurrentLanguageId && other == 0)
            other = id;
    }
    ASSERT_NE(other, 0);
    const qint32 language = gCurrentLanguageId;
    SetCurrentLanguage(other);
    ASSERT_TRUE(Env::Import({paths[half + 1]}));
    ExpectSameAsRefill(main, QStringLiteral("an import after the language changed"));
    SetCurrentLanguage(language);
    App().RemoveFile(paths[half + 1]);
    ExpectSameAsRefill(main, QStringLiteral("a removal after the language came back"));
}
