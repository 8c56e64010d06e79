/*
 * Imports two files of one program into one data group and checks the series keys of its main
 * graph when the graph is split by a header user variable named in SetSeriesBy. Each file is
 * searched for the given name in whichever of its slots holds it, so the same name yields A-1 from
 * slot 0 of one file and B-2 from slot 1 of the other. When a file lacks the name, or the name is
 * empty, the slot the code stands for is read instead: 128 reads slot 0 and 129 slot 1.
 */
#include "model/DataGroupTestSupport.h"
#include "series/clsSeries.h"

#include <algorithm>

using namespace sorvala;

namespace {
class SeriesByHeaderVariable : public test::GroupSession {};
} // namespace

// A graph split by a header variable chosen by its name: each file is keyed by
// its own variable of that name, wherever the file keeps it. A name no file
// has falls back to the place.
TEST_F(SeriesByHeaderVariable, FilesKeyTheirOwnVariableOfThatName)
{
    auto a = test::ProgramFile(QStringLiteral("P"), 1);
    a.header().UserVarName[0] = QStringLiteral("Batch");
    a.header().UserVarValue[0] = QStringLiteral("A-1");
    a.header().UserVarName[1] = QStringLiteral("Shift");
    a.header().UserVarValue[1] = QStringLiteral("Early");
    auto b = test::ProgramFile(QStringLiteral("P"), 1);
    b.header().UserVarName[0] = QStringLiteral("Lot");
    b.header().UserVarValue[0] = QStringLiteral("L-9");
    b.header().UserVarName[1] = QStringLiteral("Batch");
    b.header().UserVarValue[1] = QStringLiteral("B-2");
    // Both files share program P, so the import puts them in the single group asserted next.
    Import({{QStringLiteral("a"), a}, {QStringLiteral("b"), b}});
    ASSERT_EQ(App().DataGroupList()->count(), 1);
    clsGraph* graph = Group(0)->GetMainGraph();
    ASSERT_NE(graph, nullptr);

    // Sorted so the comparison does not depend on the order in which the graph keeps its series.
    auto keys = [&] {
        QStringList ids;
        for (const auto& series : graph->SeriesList().SeriesCollection())
            ids << series->SeriesIDStr();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    struct Case {
        qint32 code;
        QString text;
        QStringList expected;
    };
    // Worked case, 129 with Colour: neither file has that name, so slot 1 is read, giving a's
    // Shift value Early and b's Batch value B-2.
    const Case cases[] = {
        {129, QStringLiteral("Batch"), {QStringLiteral("A-1"), QStringLiteral("B-2")}},
        {128, QStringLiteral("Batch"), {QStringLiteral("A-1"), QStringLiteral("B-2")}},
        {128, QStringLiteral("Lot"), {QStringLiteral("A-1"), QStringLiteral("L-9")}},
        {129, QStringLiteral("Colour"), {QStringLiteral("B-2"), QStringLiteral("Early")}},
        {129, QString(), {QStringLiteral("B-2"), QStringLiteral("Early")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.code).arg(c.text).toStdString());
        graph->SetSeriesBy(c.code, c.text);
        // Brings the group up to date after the split changes, before the keys are read.
        Group(0)->UpdateAfterDataPointsChange();
        EXPECT_EQ(keys(), c.expected);
    }
}
