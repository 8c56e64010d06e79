// The user-variable table over builder files with header and session
// variables: what it loads, what a save writes into the files, and which
// graphs follow a renamed variable.
#include "datafile/clsDataFile.h"
#include "dialogs/UserVarTable.h"
#include "foundation/clsStringList.h"
#include "foundation/modTitleWithUnits.h"
#include "graph/clsGraph.h"
#include "support/DataFileBuilder.h"
#include "support/ScopedSettingsFolder.h"

#include <gtest/gtest.h>

using namespace sorvala;
using namespace sorvala::test;

namespace {

struct HeaderVar {
    const char* name;
    const char* units;
    const char* value;
};

// A file with these header variables, then these session variables added.
std::shared_ptr<clsDataFile> UserVarFile(const char* name, std::initializer_list<HeaderVar> header,
                                         std::initializer_list<std::pair<const char*, const char*>> session)
{
    DataFileBuilder b(31);
    size_t slot = 0;
    for (const HeaderVar& v : header) {
        b.header().UserVarName[slot] = QString::fromUtf8(v.name);
        b.header().UserVarUnits[slot] = QString::fromUtf8(v.units);
        b.header().UserVarValue[slot] = QString::fromUtf8(v.value);
        ++slot;
    }
    b.AppendEndOfFile();
    auto file = std::make_shared<clsDataFile>();
    QString message;
    EXPECT_TRUE(file->IO_ImportFile(b.Build(), QStringLiteral("/data/") + QString::fromUtf8(name) + QStringLiteral(".tzb"),
                                    false, message))
        << message.toStdString();
    for (const auto& [variable, value] : session)
        file->UserVariable_Add(QString::fromUtf8(variable), QString::fromUtf8(value));
    return file;
}

// name=value of every session variable, in list order.
QStringList SessionVars(clsDataFile& file)
{
    QStringList pairs;
    const auto list = file.UserVariable_StrList();
    for (qint32 i = 0; i < list->count(); ++i) {
        QString value;
        file.UserVariable_Get(list->ValStr(i), value);
        pairs << list->ValStr(i) + QStringLiteral("=") + value;
    }
    return pairs;
}

QStringList UserCells(const UserVarTable& table, qint32 column)
{
    QStringList cells;
    for (qint32 row = 0; row < table.RowCount(); ++row)
        cells << table.UserCell(row, column);
    return cells;
}

class UserVarTableTest : public ::testing::Test {
protected:
    ScopedSettingsFolder settings;
};

} // namespace

TEST_F(UserVarTableTest, LoadMergesHeaderAndSessionVariablesIgnoringCase)
{
    const auto a = UserVarFile("a", {{"Temp", "°C", "21"}, {"Humidity", "%", "40"}}, {{"Batch", "7"}, {"Lot", "x"}});
    const auto b = UserVarFile("b", {{"TEMP", "°C", "22"}, {"Operator", "", "Ann"}}, {{"batch", "8"}});
    const auto c = UserVarFile("c", {}, {});
    UserVarTable table;
    table.Load({a, b, c});
    ASSERT_EQ(table.RowCount(), 3);
    const QString temp = TitleWithUnits(QStringLiteral("Temp"), QStringLiteral("°C"));
    EXPECT_EQ(table.HeaderVariables(),
              QStringList({temp, TitleWithUnits(QStringLiteral("Humidity"), QStringLiteral("%")),
                           TitleWithUnits(QStringLiteral("Operator"), QString())}));
    EXPECT_EQ(table.HeaderVariableIndex(TitleWithUnits(QStringLiteral("TEMP"), QStringLiteral("°C"))), 0);
    EXPECT_EQ(table.HeaderVariableIndex(QStringLiteral("Pressure")), -1);
    EXPECT_EQ(table.HeaderValue(1, 0), std::optional<QString>(QStringLiteral("22")));
    EXPECT_EQ(table.HeaderValue(0, 2), std::nullopt); // a has no operator
    EXPECT_EQ(table.HeaderValue(2, 0), std::nullopt);
    EXPECT_EQ(table.LoadedUserVariables(), QStringList({"Batch", "Lot"}));
    ASSERT_EQ(table.UserColumnCount(), 2);
    EXPECT_EQ(UserCells(table, 0), QStringList({"7", "8", "-"}));
    EXPECT_EQ(UserCells(table, 1), QStringList({"x", "-", "-"}));
}

TEST_F(UserVarTableTest, WithoutSessionVariablesOneEmptyColumnThatSavesNothing)
{
    const auto a = UserVarFile("a", {{"Temp", "C", "21"}}, {});
    const auto b = UserVarFile("b", {}, {});
    UserVarTable table;
    table.Load({a, b});
    ASSERT_EQ(table.UserColumnCount(), 1);
    EXPECT_EQ(table.UserColumnName(0), QStringLiteral("Value 1"));
    EXPECT_EQ(UserCells(table, 0), QStringList({"-", "-"}));
    EXPECT_TRUE(table.LoadedUserVariables().isEmpty());
    EXPECT_EQ(table.AddUserColumn(QString()), 1);
    EXPECT_EQ(table.UserColumnName(1), QStringLiteral("Value 2"));
    // A default name never takes one a column holds.
    EXPECT_TRUE(table.RenameUserColumn(0, QStringLiteral("value 3")));
    EXPECT_EQ(table.AddUserColumn(QString()), 2);
    EXPECT_EQ(table.UserColumnName(2), QStringLiteral("Value 4"));
    EXPECT_TRUE(table.SetUserCell(1, 1, QStringLiteral(" ")));
    table.Save({});
    EXPECT_TRUE(SessionVars(*a).isEmpty());
    EXPECT_TRUE(SessionVars(*b).isEmpty());
}

TEST_F(UserVarTableTest, SaveDropsEmptyColumnsAndMergesSameNamesRightWins)
{
    const auto a = UserVarFile("a", {}, {{"Batch", "1"}, {"Empty", "-"}, {"batch", "ignored"}, {"Site", "N"}});
    const auto b = UserVarFile("b", {}, {{"Site", "S"}});
    UserVarTable table;
    table.Load({a, b});
    // One column per name: "batch" is the Batch column already.
    ASSERT_EQ(table.LoadedUserVariables(), QStringList({"Batch", "Empty", "Site"}));
    EXPECT_EQ(UserCells(table, 0), QStringList({"ignored", "-"}));
    EXPECT_FALSE(table.ColumnHasValue(1));
    // A second column named like the first, ignoring case, to the right.
    const qint32 extra = table.AddUserColumn(QStringLiteral("BATCH"));
    EXPECT_TRUE(table.SetUserCell(0, extra, QStringLiteral("  right  ")));
    EXPECT_TRUE(table.SetUserCell(1, 0, QStringLiteral("2")));
    EXPECT_FALSE(table.SetUserCell(1, 0, QStringLiteral("2")));
    EXPECT_TRUE(table.SetUserCell(1, 2, QString())); // a cleared cell
    table.Save({});
    // The first form of the name keeps its item; the right-hand text wins,
    // untrimmed. A file whose cell shows "-" or nothing gets no value at all.
    EXPECT_EQ(SessionVars(*a), QStringList({"Batch=  right  ", "Site=N"}));
    EXPECT_EQ(SessionVars(*b), QStringList({"Batch=2"}));
    EXPECT_EQ(b->UserVariable_StrList()->count(), 1);
}

TEST_F(UserVarTableTest, ARenameReachesExactlyTheGraphsOfThatUserVariable)
{
    const auto a = UserVarFile("a", {}, {{"Batch", "1"}, {"Lot", "L"}, {"Site", "N"}});
    UserVarTable table;
    table.Load({a});
    ASSERT_EQ(table.LoadedUserVariables(), QStringList({"Batch", "Lot", "Site"}));
    // Blank and unchanged names are refused; a case-only change is a rename.
    EXPECT_FALSE(table.RenameUserColumn(0, QStringLiteral("   ")));
    EXPECT_FALSE(table.RenameUserColumn(0, QStringLiteral(" Batch ")));
    EXPECT_TRUE(table.RenameUserColumn(0, QStringLiteral(" BATCH ")));
    EXPECT_EQ(table.UserColumnName(0), QStringLiteral("BATCH"));
    // A name another column holds, in any case, is refused.
    for (const char* taken : {"Site", " site ", "batch"}) {
        SCOPED_TRACE(taken);
        EXPECT_EQ(table.ColumnNamedOtherThan(1, QString::fromLatin1(taken)),
                  QString::fromLatin1(taken).trimmed().compare(QStringLiteral("batch"), Qt::CaseInsensitive) == 0 ? 0 : 2);
        EXPECT_FALSE(table.RenameUserColumn(1, QString::fromLatin1(taken)));
        EXPECT_EQ(table.UserColumnName(1), QStringLiteral("Lot"));
    }
    // Site to Area, then Lot to Site: a graph on Lot ends on Site, not Area.
    EXPECT_TRUE(table.RenameUserColumn(2, QStringLiteral("Area")));
    EXPECT_TRUE(table.RenameUserColumn(1, QStringLiteral("Site")));

    struct Case {
        const char* name;
        qint32 setting; // 0 series, 1 series colour, 2 bar series, 3 bar group
        qint32 code;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"series", 0, 512, "Batch", "BATCH"},
        {"series colour", 1, 512, "Batch", "BATCH"},
        {"bar series", 2, 512, "Batch", "BATCH"},
        {"bar group", 3, 512, "Batch", "BATCH"},
        // As the readers find the variable: a blank counts, the case does not.
        {"trailing blank", 0, 512, "Batch ", "Batch "},
        {"other case", 0, 512, "batch", "BATCH"},
        {"other case, as bar group", 3, 513, "LOT", "Site"},
        {"another code", 0, 2, "Batch", "Batch"},
        {"chain", 1, 512, "Lot", "Site"},
        {"chain end", 2, 512, "Site", "Area"},
        // Every code the variable picker gives a user variable names it.
        {"the picker's second user variable", 0, 513, "Lot", "Site"},
        {"its sixth, as bar series", 2, 517, "Batch", "BATCH"},
        {"its last code, as bar group", 3, 639, "Site", "Area"},
        {"a header variable's code", 0, 129, "Batch", "Batch"},
    };
    QList<std::shared_ptr<clsGraph>> graphs;
    QList<clsGraph*> pointers;
    for (const Case& c : cases) {
        auto graph = std::make_shared<clsGraph>();
        const QString text = QString::fromLatin1(c.before);
        switch (c.setting) {
        case 0: graph->SetSeriesBy(c.code, text); break;
        case 1: graph->SetSeriesColourBy(c.code, text); break;
        case 2: graph->SetBarSeriesBy(c.code, text); break;
        default: graph->SetBarGroupBy(c.code, text); break;
        }
        graphs << graph;
        pointers << graph.get();
    }
    EXPECT_EQ(table.Save(pointers), 11);
    for (qsizetype i = 0; i < graphs.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const clsGraph& g = *graphs[i];
        const QString texts[] = {g.SeriesByStr(), g.SeriesColourByStr(), g.BarSeriesByStr(), g.BarGroupByStr()};
        const qint32 codes[] = {g.SeriesBy(), g.SeriesColourBy(), g.BarSeriesBy(), g.BarGroupBy()};
        EXPECT_EQ(texts[c.setting], QString::fromLatin1(c.after));
        EXPECT_EQ(codes[c.setting], c.code);
    }
    EXPECT_EQ(SessionVars(*a), QStringList({"BATCH=1", "Site=L", "Area=N"}));
}

// A name held with blanks around it ("Shift ") is held as the name without
// them: another column may not take it in any case, nor a column added since
// the load; the column itself may drop its blanks or change its case, and a
// graph naming it as held follows. An added column is taken back with its
// cells; a column found at load is not.
TEST_F(UserVarTableTest, AHeldNameIsComparedWithoutItsBlanks)
{
    const auto a = UserVarFile("a", {}, {{"Shift ", "Day"}, {"Humidity", "Low"}});
    UserVarTable table;
    table.Load({a});
    ASSERT_EQ(table.LoadedUserVariables(), QStringList({"Shift ", "Humidity"}));
    const qint32 added = table.AddUserColumn(QString());
    ASSERT_EQ(added, 2);
    for (const qint32 column : {1, added}) {
        for (const char* typed : {"Shift", " shift ", "SHIFT  "}) {
            SCOPED_TRACE(QString::number(column).toStdString() + " " + typed);
            EXPECT_EQ(table.ColumnNamedOtherThan(column, QString::fromLatin1(typed)), 0);
            EXPECT_FALSE(table.RenameUserColumn(column, QString::fromLatin1(typed)));
        }
    }
    EXPECT_EQ(table.UserColumnName(1), QStringLiteral("Humidity"));
    EXPECT_EQ(table.UserColumnName(added), QStringLiteral("Value 3"));
    EXPECT_TRUE(table.SetUserCell(0, added, QStringLiteral("x")));
    EXPECT_FALSE(table.RemoveAddedUserColumn(1));
    EXPECT_FALSE(table.RemoveAddedUserColumn(3));
    EXPECT_TRUE(table.RemoveAddedUserColumn(added));
    EXPECT_EQ(table.UserColumnCount(), 2);
    // Its own column: the blank dropped, then the case changed.
    EXPECT_TRUE(table.RenameUserColumn(0, QStringLiteral("Shift")));
    EXPECT_EQ(table.ColumnNamedOtherThan(0, QStringLiteral("shift")), -1);
    EXPECT_TRUE(table.RenameUserColumn(0, QStringLiteral("SHIFT")));
    clsGraph graph;
    graph.SetSeriesBy(512, QStringLiteral("Shift "));
    EXPECT_EQ(table.Save({&graph}), 1);
    EXPECT_EQ(graph.SeriesByStr(), QStringLiteral("SHIFT"));
    EXPECT_EQ(SessionVars(*a), QStringList({"SHIFT=Day", "Humidity=Low"}));
}
