// The table options' column entries without any widget: the columns offered
// and their order, keys and ticks, texts, moves and the columns written back.
#include "dialogs/TableColumnEntryList.h"

#include "../output/TableTestSupport.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "support/ScopedLocale.h"

using namespace sorvala;

namespace {

// The table session fixture gives a graph, data files and equation and value series to build the
// entries from.
class ColumnEntryTest : public test::TableSessionTest {
protected:
    // "kind/ID/name/units" of each line, with "+" for a ticked line.
    static QStringList Lines(const TableColumnEntryList& list)
    {
        // Walks the lines in display order and reads each one's entry through LineEntry, so moves
        // show while entry indices stay as created.
        QStringList lines;
        for (qint32 i = 0; i < list.LineCount(); ++i) {
            const clsGraphTableColInfo& e = list.Entry(list.LineEntry(i));
            // Kind and ID as numbers, then name and units, with "+" after the units when the line
            // is ticked, e.g. "0/20/name/units+".
            lines.append(QStringLiteral("%1/%2/%3/%4%5")
                             .arg(e.ColType)
                             .arg(e.ID)
                             .arg(e.EqnIDStr, e.Units, list.LineTicked(i) ? QStringLiteral("+") : QString()));
        }
        return lines;
    }
    static QString VariableLine(qint32 id)
    {
        // The expected line of file variable id: kind 0, FileVariableText rather than its blank
        // form, and its units; never ticked, so callers append "+".
        return QStringLiteral("0/%1/%2/%3").arg(id).arg(FileVariableText(id, false), FileVariableUnits(id));
    }
    // Data-point entries of the series list: one line per summary column it reports.
    QStringList PointLines() const
    {
        // Kind 2 with the summary index as ID, only for indices where TableData_TitleInfo answers
        // true; the short title is not used.
        QStringList lines;
        for (qint32 i = 0; i < graph.SeriesList().TableData_Count(); ++i) {
            QString title, shortTitle, units;
            if (graph.SeriesList().TableData_TitleInfo(i, title, shortTitle, units))
                lines.append(QStringLiteral("2/%1/%2/%3").arg(i).arg(title, units));
        }
        return lines;
    }
    std::shared_ptr<clsDataFileList> TwoFilesWithEquations()
    {
        // File a brings Flow in mJ and then Ratio without units, b brings Flow in mJ again and
        // Flow in J.
        auto files = std::make_shared<clsDataFileList>();
        auto a = File(QStringLiteral("a"));
        auto b = File(QStringLiteral("b"));
        EquationPoint(*a, QStringLiteral("Flow"), 1.0F, false, false, 0, true, QStringLiteral("mJ"),
                      QStringLiteral("Flow energy"));
        EquationPoint(*a, QStringLiteral("Ratio"), 2.0F, false, false, 0, true, QString(), QStringLiteral("Ratio"));
        // The same name and units again: one line, titled from the first file.
        EquationPoint(*b, QStringLiteral("Flow"), 3.0F, false, false, 0, true, QStringLiteral("mJ"),
                      QStringLiteral("Other description"));
        // The same name in other units: a line of its own.
        EquationPoint(*b, QStringLiteral("Flow"), 4.0F, false, false, 0, true, QStringLiteral("J"),
                      QStringLiteral("Flow in J"));
        // The order the files are added is the order that decides which description titles a
        // shared equation.
        files->AddDataFile_Ptr(a);
        files->AddDataFile_Ptr(b);
        return files;
    }
};

} // namespace

TEST_F(ColumnEntryTest, OffersTheColumnsInOrderEachOnce)
{
    // Three values, so every data-point entry below has three points.
    ValueSeries(QStringLiteral("s1"), {{1.0F}, {2.0F}, {3.0F}});
    const auto files = TwoFilesWithEquations();
    // Every equation of the files once per name and units, in file order
    // (the files bring equations of their own before the ones added here).
    QStringList equations;
    // The expected equation lines come from the files' own lists, one per name and units, with ID
    // 28 as the entries carry them.
    for (const auto& file : files->FileCollection())
        for (const auto& equation : file->EquationList()) {
            const QString line = QStringLiteral("0/28/%1/%2").arg(equation->EquName_Current(), equation->Units());
            if (!equations.contains(line))
                equations.append(line);
        }
    // Ratio right after Flow/mJ shows b's Flow/mJ added no line; Flow/J is last, being the last
    // new name and units.
    const qsizetype flowMJ = equations.indexOf(QStringLiteral("0/28/Flow/mJ"));
    ASSERT_GE(flowMJ, 0);
    EXPECT_EQ(equations.indexOf(QStringLiteral("0/28/Ratio/")), flowMJ + 1);
    EXPECT_EQ(equations.indexOf(QStringLiteral("0/28/Flow/J")), equations.size() - 1);
    // The expected list below needs data-point lines to be checked at all.
    ASSERT_FALSE(PointLines().isEmpty());
    // head holds the lines expected before the equations; the rest of the list is the same in
    // every case.
    struct Case {
        const char* name;
        bool grouping;
        bool configured;
        QStringList head;
    };
    const Case cases[] = {
        // A configured variable comes first, ticked, and is not offered again.
        {"configured, grouped", true, true,
         {VariableLine(20) + QStringLiteral("+"), QStringLiteral("1/0/Series Name/"), VariableLine(16),
          VariableLine(21), VariableLine(17)}},
        {"configured, not grouped", false, true,
         {VariableLine(20) + QStringLiteral("+"), VariableLine(16), VariableLine(21), VariableLine(17)}},
        // Nothing configured: the series name is ticked.
        {"empty, grouped", true, false,
         {QStringLiteral("1/0/Series Name/+"), VariableLine(16), VariableLine(20), VariableLine(21),
          VariableLine(17)}},
        {"empty, not grouped", false, false, {VariableLine(16), VariableLine(20), VariableLine(21), VariableLine(17)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new config per case, so one case's configured column never reaches the next.
        clsGraphTableConfig config;
        config.GroupRowsByGraphSeries(c.grouping);
        if (c.configured)
            config.AddColumn(0, 20, QString(), QString(), QString(), QString(), true, 0.0F, 0, -1, QString());
        TableColumnEntryList list(graph.SeriesList());
        // Configured columns are added first, then the offered ones, which skip any key already
        // present.
        list.AddConfiguredColumns(config);
        list.AddAvailableColumns(config, files.get());
        // After head come the equations, the data-point lines, then variables 2, 18, 19, 3, 4, 23
        // and 26 in that order.
        QStringList want = c.head + equations + PointLines();
        for (qint32 id : {2, 18, 19, 3, 4, 23, 26})
            want.append(VariableLine(id));
        EXPECT_EQ(Lines(list), want);
        // One tick when variable 20 is configured or the rows are grouped (the series name), none
        // for an empty ungrouped config.
        EXPECT_EQ(list.TickedCount(), (c.configured || c.grouping) ? 1 : 0);
        // Every entry has exactly one line.
        EXPECT_EQ(list.EntryCount(), list.LineCount());
        // The first file's description titles the shared equation; a short
        // title equal to its title is kept empty.
        const qint32 flow = list.FindEntry({0, 28, QStringLiteral("Flow"), QStringLiteral("mJ")});
        ASSERT_GE(flow, 0);
        // Titled from file a's "Flow energy", not b's "Other description".
        EXPECT_EQ(list.Entry(flow).HeaderText(), QStringLiteral("Flow energy"));
        EXPECT_EQ(list.Entry(flow).HeaderTextShort(), QStringLiteral("Flow"));
        EXPECT_EQ(list.Entry(flow).FontColour, 0xFF0000);
        // CollectionIndex runs one ahead of the entry index.
        EXPECT_EQ(list.Entry(flow).CollectionIndex, flow + 1);
        const qint32 ratio = list.FindEntry({0, 28, QStringLiteral("Ratio"), QString()});
        ASSERT_GE(ratio, 0);
        // Ratio's description is "Ratio", the same as its name, so its short title stays empty.
        EXPECT_EQ(list.Entry(ratio).HeaderTextShort(), QString());
        // An offered data-point entry has every point ticked while its line is not.
        QString title, shortTitle, units;
        // Summary index 1 is assumed to have a title, so its entry can be looked up.
        ASSERT_TRUE(graph.SeriesList().TableData_TitleInfo(1, title, shortTitle, units));
        const qint32 points = list.FindEntry({2, 1, title, units});
        ASSERT_GE(points, 0);
        // Equal to the three values of s1.
        EXPECT_EQ(list.PointCount(), 3);
        for (qint32 j = 0; j < 3; ++j)
            EXPECT_TRUE(list.Entry(points).PointTicked(j)) << j;
        // An offered data-point entry also takes points added later.
        EXPECT_TRUE(list.Entry(points).AutoAddNew);
    }
}

TEST_F(ColumnEntryTest, LineTextsShowUnitsAndShortTitles)
{
    clsGraphTableConfig config;
    // Ungrouped and with no files, the list holds only variables and data-point entries.
    config.GroupRowsByGraphSeries(false);
    TableColumnEntryList list(graph.SeriesList());
    list.AddAvailableColumns(config, nullptr);
    // The key holds the units, so variable 23 is looked up with "mm".
    const qint32 vessel = list.FindEntry({0, 23, FileVariableText(23, false), QStringLiteral("mm")});
    ASSERT_GE(vessel, 0);
    // Built as LineText builds it: title with units, then "   [short]" only when the blank form is
    // non-empty and differs from the title.
    QString want = TitleWithUnits(FileVariableText(23, false), QStringLiteral("mm"));
    if (!FileVariableTextOrBlank(23, false).isEmpty() && FileVariableTextOrBlank(23, false) != FileVariableText(23, false))
        want += QStringLiteral("   [") + FileVariableTextOrBlank(23, false) + QStringLiteral("]");
    EXPECT_EQ(list.LineText(vessel), want);
    EXPECT_TRUE(list.LineText(vessel).contains(QStringLiteral("mm")));
    // After edits to header, short title and units the text reads "Vessel" with cm and then "
    // [V]".
    list.Entry(vessel).HeaderText(QStringLiteral("Vessel"));
    list.Entry(vessel).HeaderTextShort(QStringLiteral("V"));
    list.Entry(vessel).Units = QStringLiteral("cm");
    EXPECT_EQ(list.LineText(vessel), TitleWithUnits(QStringLiteral("Vessel"), QStringLiteral("cm")) +
                                         QStringLiteral("   [V]"));
}

TEST_F(ColumnEntryTest, MovesKeepEntriesAndStopAtTheEnds)
{
    clsGraphTableConfig config;
    // Grouped, so the series name is the first line and is ticked.
    config.GroupRowsByGraphSeries(true);
    TableColumnEntryList list(graph.SeriesList());
    list.AddAvailableColumns(config, nullptr);
    const qint32 count = list.LineCount();
    // Three lines at least, so one move up and one down both have room.
    ASSERT_GE(count, 3);
    // Moves past either end answer false and change nothing.
    EXPECT_FALSE(list.MoveLine(0, -1));
    EXPECT_FALSE(list.MoveLine(count - 1, 1));
    // Swaps the first two lines.
    ASSERT_TRUE(list.MoveLine(0, 1));
    EXPECT_EQ(list.LineEntry(0), 1);
    EXPECT_EQ(list.LineEntry(1), 0);
    // The tick travels with its line; entries keep their creation order.
    EXPECT_TRUE(list.LineTicked(1));
    EXPECT_FALSE(list.LineTicked(0));
    EXPECT_EQ(list.LineOfEntry(0), 1);
    EXPECT_EQ(list.Entry(0).ColType, 1);
}

TEST_F(ColumnEntryTest, WritesTickedLinesAndTickedPointsInOrder)
{
    // The C locale keeps the marker texts' numbers in one format whatever the machine's locale.
    test::ScopedLocale c(QLocale::c());
    ValueSeries(QStringLiteral("s1"), {{1.0F}, {2.0F}, {3.0F}, {4.0F}, {5.0F}});
    // Two series of five and two values; PointCount bounds the loop that clears the points.
    ValueSeries(QStringLiteral("s2"), {{1.0F}, {2.0F}});
    clsGraphTableConfig config;
    config.GroupRowsByGraphSeries(true);
    TableColumnEntryList list(graph.SeriesList());
    // Nothing is configured, so grouping alone ticks the series name.
    list.AddConfiguredColumns(config);
    list.AddAvailableColumns(config, nullptr);
    QString title, shortTitle, units;
    ASSERT_TRUE(graph.SeriesList().TableData_TitleInfo(1, title, shortTitle, units));
    const qint32 entry = list.FindEntry({2, 1, title, units});
    ASSERT_GE(entry, 0);
    clsGraphTableColInfo& info = list.Entry(entry);
    // Every point is cleared, then 3 and 1 are ticked; they are written in point order, 1 before
    // 3, not in the order ticked.
    for (qint32 j = 0; j < list.PointCount(); ++j)
        info.Point_Clear(j);
    info.Point_Tick(3);
    info.Point_Tick(1);
    // The data-point line goes first, then the series name below it.
    const qint32 line = list.LineOfEntry(entry);
    list.LineTicked(line, true);
    // Moved up one step at a time until the data-point line is first; each step must succeed.
    for (qint32 i = line; i > 0; --i)
        ASSERT_TRUE(list.MoveLine(i, -1));
    list.Entry(list.LineEntry(1)).HeaderText(QStringLiteral("Batch name"));
    list.WriteColumns(config);
    QStringList written;
    for (const auto& column : config.Columns())
        written.append(QStringLiteral("%1/%2/%3/%4/%5")
                           .arg(column->ColType)
                           .arg(column->ID)
                           .arg(column->PointIndex)
                           .arg(column->HeaderText(), column->PointColText));
    // One column per ticked point, each carrying its point index and the marker text of (point,
    // summary 1); the series name follows with point index -1 and no point text.
    EXPECT_EQ(written, (QStringList{
                           QStringLiteral("2/1/1/%1/%2").arg(title, graph.SeriesList().TableData_ColumnMarkerText(1, 1)),
                           QStringLiteral("2/1/3/%1/%2").arg(title, graph.SeriesList().TableData_ColumnMarkerText(3, 1)),
                           QStringLiteral("1/0/-1/Batch name/"),
                       }));
    // Every written column has its width set to auto and 0 mm.
    for (const auto& column : config.Columns()) {
        EXPECT_TRUE(column->WidthAuto);
        EXPECT_EQ(column->WidthMM, 0);
    }

    // Read back, the configured data-point column is one ticked line with
    // exactly its points; the offered entry of the same key adds none.
    TableColumnEntryList again(graph.SeriesList());
    again.AddConfiguredColumns(config);
    again.AddAvailableColumns(config, nullptr);
    const qint32 back = again.FindEntry({2, 1, title, units});
    // Configured columns come first, so the read-back data-point entry is entry 0.
    ASSERT_EQ(back, 0);
    EXPECT_TRUE(again.LineTicked(0));
    // Points 1 and 3 as a list, "|1||3|".
    EXPECT_EQ(again.Entry(back).PointColumnList(), QStringLiteral("|1||3|"));
    // The data-point line and the series name.
    EXPECT_EQ(again.TickedCount(), 2);

    // Apply to All gives every entry the same points.
    again.ApplyPointsToAll(back);
    for (qint32 e = 0; e < again.EntryCount(); ++e)
        EXPECT_EQ(again.Entry(e).PointColumnList(), QStringLiteral("|1||3|")) << e;
}

TEST_F(ColumnEntryTest, WithoutSeriesNoDataPointColumnIsWritten)
{
    clsGraphTableConfig config;
    config.GroupRowsByGraphSeries(false);
    // A data-point column is configured although there are no series.
    config.AddColumn(2, 1, QStringLiteral("Y"), QStringLiteral("mN"), QStringLiteral("Y value"), QString(), true,
                     0.0F, 0, 0, QString());
    // File variable 18 is configured after it.
    config.AddColumn(0, 18, QString(), QString(), QString(), QString(), true, 0.0F, 0, -1, QString());
    ASSERT_EQ(graph.SeriesList().count(), 0);
    TableColumnEntryList list(graph.SeriesList());
    list.AddConfiguredColumns(config);
    list.AddAvailableColumns(config, nullptr);
    // Both configured columns come back ticked.
    EXPECT_EQ(list.TickedCount(), 2);
    // Every data-point line in the list is ticked; only unticked lines of other kinds are allowed.
    for (qint32 i = 0; i < list.LineCount(); ++i)
        EXPECT_TRUE(list.LineTicked(i) || list.Entry(list.LineEntry(i)).ColType != 2) << i;
    // Only variable 18 is written: the ticked data-point column has no series to draw points from.
    list.WriteColumns(config);
    ASSERT_EQ(config.ColumnInfoCount(), 1);
    EXPECT_EQ(config.Column(0)->ColType, 0);
    EXPECT_EQ(config.Column(0)->ID, 18);
}
