// The table configuration: point markers, adding columns with their default
// texts, the header texts of a column, and the default column set of a real
// graph over builder files with the point-value columns the options ask for.
#include "TableTestSupport.h"

#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "support/ScopedLocale.h"

using namespace sorvala;

namespace {

// One line per column as "type/ID/point index header", for example "1/0/-1 Series Name".
QStringList ColumnSummary(const clsGraphTableConfig& config)
{
    QStringList lines;
    for (qint32 i = 0; i < config.ColumnInfoCount(); ++i) {
        const auto column = config.Column(i);
        lines.append(QStringLiteral("%1/%2/%3 %4").arg(column->ColType).arg(column->ID).arg(column->PointIndex).arg(
            column->HeaderText()));
    }
    return lines;
}

// Runs on the shared table session fixture exactly as that fixture provides it.
class TableConfigTest : public test::TableSessionTest {};

} // namespace

TEST(clsGraphTableColInfo, PointMarkersAreKeptOnceInTickingOrder)
{
    clsGraphTableColInfo column;
    // A second tick of the same point changes nothing. Markers are kept as "|n|" pieces in ticking
    // order.
    column.Point_Tick(3);
    column.Point_Tick(3);
    EXPECT_EQ(column.PointColumnList(), QStringLiteral("|3|"));
    column.Point_Tick(13);
    EXPECT_EQ(column.PointColumnList(), QStringLiteral("|3||13|"));
    // False, because "|1|" is not a substring of "|3||13|": the bars keep 1 from matching inside
    // 13.
    EXPECT_FALSE(column.PointTicked(1));
    EXPECT_TRUE(column.PointTicked(3));
    EXPECT_TRUE(column.PointTicked(13));
    // Clearing removes only that point's piece and leaves the others in their order.
    column.Point_Clear(3);
    EXPECT_EQ(column.PointColumnList(), QStringLiteral("|13|"));
    EXPECT_FALSE(column.PointTicked(3));

    column.HeaderText(QStringLiteral("Long"));
    column.HeaderTextShort(QStringLiteral("L"));
    // The full header is shown until UseShortHeader is set.
    EXPECT_EQ(column.ColHeader(), QStringLiteral("Long"));
    column.UseShortHeader = true;
    EXPECT_EQ(column.ColHeader(), QStringLiteral("L"));
}

TEST_F(TableConfigTest, AddedColumnsTakeTheirDefaultTexts)
{
    clsGraphTableConfig config;
    // A type 0 column with ID 1 and empty texts is named "None", with no short header and no
    // units. The width 2.5 becomes 2.
    config.AddColumn(0, 1, QString(), QString(), QString(), QString(), false, 2.5f, 0, -1, QString());
    // A short header given to AddColumn is kept. The width 3.5 rounds up to 4.
    config.AddColumn(1, 0, QString(), QString(), QString(), QStringLiteral("S"), true, 3.5f, 255, -1, QString());
    // ID 23 takes the name "Vessel Diameter" and units from FileVariableUnits. The width -0.5
    // becomes 0.
    config.AddColumn(0, 23, QString(), QString(), QString(), QString(), true, -0.5f, 0, -1, QString());
    ASSERT_EQ(config.ColumnInfoCount(), 3);

    const auto none = config.Column(0);
    EXPECT_EQ(none->HeaderText(), QStringLiteral("None"));
    EXPECT_EQ(none->HeaderTextShort(), QString());
    EXPECT_EQ(none->Units, QString());
    EXPECT_EQ(none->EqnIDStr, QStringLiteral("None"));
    EXPECT_EQ(none->WidthMM, 2); // halves to even
    EXPECT_EQ(none->PointIndex, -1);

    const auto name = config.Column(1);
    EXPECT_EQ(name->EqnIDStr, QStringLiteral("Series Name"));
    EXPECT_EQ(name->HeaderText(), QStringLiteral("Series Name"));
    EXPECT_EQ(name->HeaderTextShort(), QStringLiteral("S"));
    EXPECT_EQ(name->WidthMM, 4);
    EXPECT_EQ(name->FontColour, 255);

    const auto diameter = config.Column(2);
    EXPECT_EQ(diameter->HeaderText(), QStringLiteral("Vessel Diameter"));
    EXPECT_EQ(diameter->Units, FileVariableUnits(23));
    EXPECT_FALSE(diameter->Units.isEmpty());
    EXPECT_EQ(diameter->WidthMM, 0);

    // Indexes outside 0 to count - 1 give a null pointer instead of a column.
    EXPECT_EQ(config.Column(3), nullptr);
    EXPECT_EQ(config.Column(-1), nullptr);
}

TEST_F(TableConfigTest, ColumnHeaderTexts)
{
    clsGraphTableConfig config;
    // The arguments after the IDs are the equation string, the units, the header and the short
    // header.
    config.AddColumn(0, 28, QStringLiteral("Flow"), QStringLiteral("mJ"), QStringLiteral("Flow energy"),
                     QStringLiteral("Flow"), true, 0.0f, 0, -1, QString());
    config.AddColumn(0, 23, QString(), QString(), QString(), QString(), true, 0.0f, 0, -1, QString());
    config.AddColumn(1, 0, QString(), QString(), QString(), QString(), true, 0.0f, 0, -1, QString());
    // Type 7 matches none of the kinds the header lookup knows.
    config.AddColumn(7, 0, QString(), QString(), QString(), QString(), true, 0.0f, 0, -1, QString());
    // The expected texts are built from whatever units the variable column was given.
    const QString diameterUnits = config.Column(1)->Units;

    struct Case {
        const char* name;
        qint32 column;
        QString full;
        QString shortHeader;
        QString units;
    };
    // For an equation column the result is "Flow", not the header "Flow energy". A variable column
    // gets titles with units. A series name column returns its name, but the outputs are left as
    // they were. An unknown type or an index past the list returns an empty string and writes
    // nothing.
    const Case cases[] = {
        {"equation", 0, QStringLiteral("Flow"), QStringLiteral("Flow"), QStringLiteral("mJ")},
        {"variable with units", 1, TitleWithUnits(QStringLiteral("Vessel Diameter"), diameterUnits),
         TitleWithUnits(FileVariableTextOrBlank(23, false), diameterUnits), diameterUnits},
        {"series name leaves the outputs", 2, QStringLiteral("Series Name"), QStringLiteral("keep"),
         QStringLiteral("keep units")},
        {"unknown type leaves the outputs", 3, QString(), QStringLiteral("keep"), QStringLiteral("keep units")},
        {"outside the list", 4, QString(), QStringLiteral("keep"), QStringLiteral("keep units")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset so the test can tell an output that was left alone from one that was cleared.
        QString shortHeader = QStringLiteral("keep");
        QString units = QStringLiteral("keep units");
        EXPECT_EQ(config.GetColumnHeaderText(c.column, shortHeader, units), c.full);
        EXPECT_EQ(shortHeader, c.shortHeader);
        EXPECT_EQ(units, c.units);
    }
}

TEST_F(TableConfigTest, ColumnExistsComparesNameAndUnitsExactly)
{
    auto file = File(QStringLiteral("f"));
    ASSERT_TRUE(file);
    // An equation point named "Flow" with units "mJ", which the columns below must match.
    auto point = EquationPoint(*file, QStringLiteral("Flow"), 1.0F, false, false, 0, true, QStringLiteral("mJ"));
    ASSERT_TRUE(point && point->Equation());
    clsGraphTableConfig config;
    // Preset to a non-null column, to check that a miss resets it to null.
    clsGraphTableConfig::ColumnPtr found = std::make_shared<clsGraphTableColInfo>();
    EXPECT_FALSE(config.ColumnExists(0, 28, *point->Equation(), found));
    EXPECT_EQ(found, nullptr);
    // The lower-case name does not match: the comparison is case-sensitive.
    config.AddColumn(0, 28, QStringLiteral("flow"), QStringLiteral("mJ"), QString(), QString(), true, 0, 0, -1,
                     QString());
    EXPECT_FALSE(config.ColumnExists(0, 28, *point->Equation(), found));
    config.AddColumn(0, 28, QStringLiteral("Flow"), QStringLiteral("mJ"), QString(), QString(), true, 0, 0, -1,
                     QString());
    EXPECT_TRUE(config.ColumnExists(0, 28, *point->Equation(), found));
    // found is the stored column object itself, not a copy of its values.
    EXPECT_EQ(found, config.Column(1));
    // The same name and units under another ID do not count as a match.
    EXPECT_FALSE(config.ColumnExists(0, 27, *point->Equation(), found));
}

TEST_F(TableConfigTest, DefaultColumnsOfARealGraph)
{
    // Turned off so only the default columns are added.
    App().Opts().TableDataPoints_AddLast(false); // no point-value columns here
    auto one = File(QStringLiteral("one"));
    auto two = File(QStringLiteral("two"));
    ASSERT_TRUE(one && two);
    // Two points of one equation, one equation not shown by default, and one
    // data-set point: one equation column.
    group.Equations->Add(EquationPoint(*one, QStringLiteral("Flow"), 1.0F, false, false, 0, true,
                                       QStringLiteral("mJ"), QStringLiteral("Flow energy")),
                         false);
    // A second point of the same equation from another file must not add a second column.
    group.Equations->Add(EquationPoint(*two, QStringLiteral("Flow"), 2.0F, false, false, 0, true,
                                       QStringLiteral("mJ"), QStringLiteral("Flow energy")),
                         false);
    // The last argument marks this equation as not shown by default, so it gets no column.
    group.Equations->Add(EquationPoint(*one, QStringLiteral("Hidden"), 3.0F, false, false, 0, false), false);
    // A data-set point, which adds no equation column.
    group.Equations->Add(StepPoint(*one, 0), false);

    clsGraphTableConfig config;
    // Returns false even though three columns were added.
    EXPECT_FALSE(config.AddDefaultColumns(graph, false));
    ASSERT_EQ(config.ColumnInfoCount(), 3);
    // The default columns are the series name, ID 20, and then one column per shown equation, so
    // the two Flow points give a single ID 28 column.
    EXPECT_EQ(ColumnSummary(config), (QStringList{QStringLiteral("1/0/-1 Series Name"),
                                                  QStringLiteral("0/20/-1 Material and Batch"),
                                                  QStringLiteral("0/28/-1 Flow energy")}));
    const auto equation = config.Column(2);
    EXPECT_EQ(equation->WidthMM, 16711680);
    EXPECT_TRUE(equation->WidthAuto);
    EXPECT_EQ(equation->HeaderTextShort(), QStringLiteral("Flow"));
    EXPECT_EQ(equation->EqnIDStr, QStringLiteral("Flow"));
    EXPECT_EQ(equation->Units, QStringLiteral("mJ"));
    EXPECT_EQ(config.Column(0)->HeaderTextShort(), QString());

    // Unforced on a list with columns: nothing; forced: appended again
    // (the equation is there already).
    config.AddDefaultColumns(graph, false);
    EXPECT_EQ(config.ColumnInfoCount(), 3);
    // Forced, the two fixed columns are appended again. The equation column is not, because a
    // matching one already exists.
    config.AddDefaultColumns(graph, true);
    EXPECT_EQ(ColumnSummary(config), (QStringList{QStringLiteral("1/0/-1 Series Name"),
                                                  QStringLiteral("0/20/-1 Material and Batch"),
                                                  QStringLiteral("0/28/-1 Flow energy"),
                                                  QStringLiteral("1/0/-1 Series Name"),
                                                  QStringLiteral("0/20/-1 Material and Batch")}));
}

TEST_F(TableConfigTest, PointValueColumnsFollowTheOptions)
{
    test::ScopedLocale c(QLocale::c());
    // Series of 1, 3 and 5 points. Point indexes run up to the longest series, so "last" is index
    // 4.
    ValueSeries(QStringLiteral("one"), {{1.0F}});
    ValueSeries(QStringLiteral("three"), {{1.0F}, {2.0F}, {3.0F}});
    ValueSeries(QStringLiteral("five"), {{1.0F}, {2.0F}, {3.0F}, {4.0F}, {5.0F}});
    // The graph's type has two table-data variables, IDs 0 and 1.
    ASSERT_EQ(graph.SeriesList().TableData_Count(), 2);

    clsApplicationOptions& options = App().Opts();
    struct Case {
        const char* name;
        bool all, first, last, allowX, allowY;
        qint32 calls;
        QStringList columns;
    };
    // Each column is one point of one allowed variable. At the same point, variable 0 comes before
    // 1. First and last give points 0 and 4, and all gives 0 to 4. Nothing is checked for repeats,
    // so two calls give two copies.
    const Case cases[] = {
        {"last only, Y allowed", false, false, true, false, true, 1, {QStringLiteral("2/1/4")}},
        {"last only, both allowed", false, false, true, true, true, 1,
         {QStringLiteral("2/0/4"), QStringLiteral("2/1/4")}},
        {"first and last", false, true, true, false, true, 1, {QStringLiteral("2/1/0"), QStringLiteral("2/1/4")}},
        {"all", true, false, false, false, true, 1,
         {QStringLiteral("2/1/0"), QStringLiteral("2/1/1"), QStringLiteral("2/1/2"), QStringLiteral("2/1/3"),
          QStringLiteral("2/1/4")}},
        {"nothing allowed", false, false, true, false, false, 1, {}},
        {"twice doubles", false, false, true, false, true, 2, {QStringLiteral("2/1/4"), QStringLiteral("2/1/4")}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        options.TableDataPoints_IncAll(t.all);
        options.TableDataPoints_AddFirst(t.first);
        options.TableDataPoints_AddLast(t.last);
        // Allows or bars the default column for variable 0, then for variable 1 below.
        options.Table_DefaultAllow(kType, 0, t.allowX);
        options.Table_DefaultAllow(kType, 1, t.allowY);
        clsGraphTableConfig config;
        for (qint32 i = 0; i < t.calls; ++i)
            config.AddPointValuesToTableConfigs(graph);
        QStringList columns;
        for (const auto& column : config.Columns())
            columns.append(QStringLiteral("%1/%2/%3").arg(column->ColType).arg(column->ID).arg(column->PointIndex));
        EXPECT_EQ(columns, t.columns);
    }

    // The column's texts and marker come from the series list.
    options.TableDataPoints_IncAll(false);
    options.TableDataPoints_AddFirst(false);
    options.TableDataPoints_AddLast(true);
    clsGraphTableConfig config;
    config.AddPointValuesToTableConfigs(graph);
    ASSERT_EQ(config.ColumnInfoCount(), 1);
    QString title, shortTitle, units;
    // The header texts are taken from the series list's own title info for variable 1.
    ASSERT_TRUE(graph.SeriesList().TableData_TitleInfo(1, title, shortTitle, units));
    const auto column = config.Column(0);
    EXPECT_EQ(column->EqnIDStr, title);
    EXPECT_EQ(column->HeaderText(), title);
    EXPECT_EQ(column->HeaderTextShort(), shortTitle);
    EXPECT_EQ(column->Units, units);
    // The point's marker text comes from the series list, not from the options.
    EXPECT_EQ(column->PointColText, QStringLiteral("@ 45.0kPa"));
    // Point-value columns are sized automatically, with a stored width of 0.
    EXPECT_TRUE(column->WidthAuto);
    EXPECT_EQ(column->WidthMM, 0);
}

TEST_F(TableConfigTest, OnePointWithFirstAndLastGivesOneColumn)
{
    ValueSeries(QStringLiteral("one"), {{1.0F}});
    App().Opts().TableDataPoints_AddFirst(true);
    App().Opts().TableDataPoints_AddLast(true);
    App().Opts().Table_DefaultAllow(kType, 0, false);
    App().Opts().Table_DefaultAllow(kType, 1, true);
    clsGraphTableConfig config;
    config.AddPointValuesToTableConfigs(graph);
    ASSERT_EQ(config.ColumnInfoCount(), 1);
    // With only one point, first and last are the same point 0, and it is added once.
    EXPECT_EQ(config.Column(0)->PointIndex, 0);
}

TEST_F(TableConfigTest, SeriesListTableDataFollowsTheOwnerGraph)
{
    // A type without summary-table columns, and a list without an owner graph.
    clsGraph other;
    // A graph of this type has no table-data variables, so even "all points" adds nothing to its
    // configuration.
    other.TakeAnalysisTypeFromSeries(32);
    EXPECT_EQ(other.SeriesList().TableData_Count(), 0);
    App().Opts().TableDataPoints_IncAll(true);
    ValueSeries(QStringLiteral("s"), {{1.0F}});
    clsGraphTableConfig config;
    config.AddPointValuesToTableConfigs(other);
    EXPECT_EQ(config.ColumnInfoCount(), 0);

    // A series list with no owner graph has no table data.
    clsSeriesList orphan;
    QString title = QStringLiteral("t"), shortTitle = QStringLiteral("s"), units = QStringLiteral("u");
    EXPECT_EQ(orphan.TableData_Count(), 0);
    // On failure the title info leaves all three outputs as they were.
    EXPECT_FALSE(orphan.TableData_TitleInfo(1, title, shortTitle, units));
    EXPECT_EQ(title + shortTitle + units, QStringLiteral("tsu"));
    EXPECT_EQ(graph.SeriesList().TableData_Count(), 2);
    // The fixture graph's own list still answers for variable 1.
    EXPECT_TRUE(graph.SeriesList().TableData_TitleInfo(1, title, shortTitle, units));
}

TEST_F(TableConfigTest, UpdatePointValueHeaderFillsOnlyEmptyHeaders)
{
    test::ScopedLocale c(QLocale::c());
    ValueSeries(QStringLiteral("s"), {{1.0F}, {2.0F}});
    QString title, shortTitle, units;
    ASSERT_TRUE(graph.SeriesList().TableData_TitleInfo(1, title, shortTitle, units));

    // An empty short header is filled unless the full header is one of the
    // user's own (not the name the column was made with): it keeps showing.
    struct Case {
        const char* name;
        QString name0;
        QString header;
        QString shortHeader;
        QString wantHeader;
        QString wantShort;
    };
    const QString mine = QStringLiteral("Mine");
    // A header that is set and differs from the column's old equation string counts as the user's
    // own. It is kept, and an empty short header stays empty. A header equal to the old name is
    // also kept, but its empty short header is filled. Empty headers are both filled.
    const Case cases[] = {
        {"own header, no short one", QString(), mine, QString(), mine, QString()},
        {"own header beside an old name", QStringLiteral("Old title"), mine, QString(), mine, QString()},
        {"own header and own short one", title, mine, QStringLiteral("M"), mine, QStringLiteral("M")},
        {"header as named", QStringLiteral("Old title"), QStringLiteral("Old title"), QString(),
         QStringLiteral("Old title"), shortTitle},
        {"no headers", QString(), QString(), QString(), title, shortTitle},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        clsGraphTableColInfo column;
        column.ColType = 2;
        column.ID = 1;
        column.PointIndex = 1;
        column.EqnIDStr = t.name0;
        column.HeaderText(t.header);
        column.HeaderTextShort(t.shortHeader);
        // Returns false in every case, yet the equation string, units and point text are always
        // overwritten from the series list.
        EXPECT_FALSE(column.UpdatePointValueHeader(graph.SeriesList()));
        EXPECT_EQ(column.HeaderText(), t.wantHeader);
        EXPECT_EQ(column.HeaderTextShort(), t.wantShort);
        EXPECT_EQ(column.EqnIDStr, title);
        EXPECT_EQ(column.Units, units);
        EXPECT_EQ(column.PointColText, QStringLiteral("@ 18.0kPa"));
    }

    // A column left at its default type, not a point-value column, gets no equation string and no
    // point text.
    clsGraphTableColInfo variable;
    variable.ID = 1;
    variable.UpdatePointValueHeader(graph.SeriesList());
    EXPECT_EQ(variable.EqnIDStr, QString());
    EXPECT_EQ(variable.PointColText, QString());
}
