// The choices of the line-graph set-up per analysis type, and the graph flag
// behind each plotting option.
#include "dialogs/modLineGraphChoices.h"
#include "dialogs/modSeriesStyleChoices.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "support/ScopedLocale.h"
#include "support/ScopedTextTables.h"

#include <gtest/gtest.h>


using namespace sorvala;

namespace {

// Collects the codes in list order, so the comparison checks the order as well as the members.
QList<qint32> ChoiceCodes(const QList<DisplayMethodChoice>& list)
{
    QList<qint32> codes;
    for (const auto& c : list)
        codes << c.code;
    return codes;
}

// Same as ChoiceCodes, for the plotting option numbers.
QList<qint32> ChoiceNumbers(const QList<PlottingOptionChoice>& list)
{
    QList<qint32> numbers;
    for (const auto& c : list)
        numbers << c.number;
    return numbers;
}

// Each test starts with the language strings initialised and the current language set to 9, so
// texts compare against the English literals.
class LineGraphChoices : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitLanguageStrings();
        gCurrentLanguageId = 9;
    }
    // As a member, the text tables object lives for the whole test.
    test::ScopedTextTables texts;
};

} // namespace

TEST_F(LineGraphChoices, ListsFollowTheAnalysisType)
{
    struct Case {
        qint32 type;
        QList<qint32> methods;
        QList<qint32> options;
    };
    // Only types 33 and 34 offer all five display methods. Type 33 offers every option except 5,
    // type 34 offers 0–2, 4 and 5, and the other types listed get methods 0–1 and options 0–2.
    const Case cases[] = {
        {0, {0, 1}, {0, 1, 2}},
        {16, {0, 1}, {0, 1, 2}},
        {17, {0, 1}, {0, 1, 2}},
        {32, {0, 1}, {0, 1, 2}},
        {33, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {34, {0, 1, 2, 3, 4}, {0, 1, 2, 4, 5}},
        {35, {0, 1}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ChoiceCodes(DisplayMethodsOffered(c.type)), c.methods);
        EXPECT_EQ(ChoiceNumbers(PlottingOptionsOffered(c.type)), c.options);
    }
}

TEST_F(LineGraphChoices, TextsOfTheListsComeFromTheTable)
{
    QStringList methods;
    for (const auto& c : DisplayMethodsOffered(33))
        methods << DisplayMethodText(c);
    EXPECT_EQ(methods, (QStringList{"None", "Average Only", "Translate Only", "Average then Translate",
                                    "Translate then Average"}));
    // Option 4 reads differently for the two shear types; option 5 is indented.
    const auto shear = PlottingOptionsOffered(33);
    EXPECT_EQ(PlottingOptionText(shear.at(3)), QStringLiteral("Use Pro-Rating"));
    // Compared with the table entry rather than a literal, so the test follows the table text.
    EXPECT_EQ(PlottingOptionText(shear.at(4)), GetLangString(2349, QString()));
    const auto wall = PlottingOptionsOffered(34);
    EXPECT_EQ(PlottingOptionText(wall.at(3)), GetLangString(2347, QString()));
    EXPECT_EQ(PlottingOptionText(wall.at(4)), QStringLiteral(" - Force Wall Yield Locus Through Origin"));
}

TEST_F(LineGraphChoices, EachOptionNumberReadsAndWritesItsOwnFlag)
{
    // The flags by their names, independently of the mapping under test.
    using Getter = bool (clsGraph::*)() const;
    // The getters are ordered by option number, 0 to 14, and are used to watch every flag at once.
    const Getter flags[] = {
        &clsGraph::SeriesShowXErrorBars,        &clsGraph::SeriesShowYErrorBars,
        &clsGraph::SeriesShowDataClusters,      &clsGraph::SC_ShearTest_ProRatingOn,
        &clsGraph::SC_ShowYieldLoci,            &clsGraph::SC_ShowYieldLoci_ForceThroughOrigin,
        &clsGraph::SC_ShowAIF_Effective,        &clsGraph::SC_ShowAIF_Steady,
        &clsGraph::SC_ShowMohr1,                &clsGraph::SC_ShowMohr2,
        &clsGraph::SC_ShowPreShear,             &clsGraph::SC_ShowPreShear_ErrorBarX,
        &clsGraph::SC_ShowPreShear_ErrorBarY,   &clsGraph::SC_PS_Translate,
        &clsGraph::SC_PS_ShowDataClusters,
    };
    // Stops the test if the option count no longer matches the list of getters.
    ASSERT_EQ(std::size(flags), static_cast<size_t>(kPlottingOptionCount));
    for (qint32 number = 0; number < kPlottingOptionCount; ++number) {
        SCOPED_TRACE(number);
        // A fresh graph for each number keeps earlier writes from showing up as changes.
        clsGraph graph;
        QList<bool> before;
        for (const auto& flag : flags)
            before << (graph.*flag)();
        // Writing the opposite of the default makes the write visible whatever that default is.
        const bool flipped = !before[number];
        PlottingOptionFlag(graph, number, flipped);
        // The chosen flag must change and all others must keep their defaults, so each number
        // touches exactly one flag.
        for (qint32 other = 0; other < kPlottingOptionCount; ++other)
            EXPECT_EQ((graph.*flags[other])(), other == number ? flipped : before[other]) << "flag " << other;
        EXPECT_EQ(PlottingOptionFlag(graph, number), flipped);
    }
    // Out of range: nothing read, nothing written.
    clsGraph graph;
    QList<bool> before;
    for (const auto& flag : flags)
        before << (graph.*flag)();
    // 15 equals kPlottingOptionCount, the first number past the end, and -1 lies below the range.
    PlottingOptionFlag(graph, 15, true);
    PlottingOptionFlag(graph, -1, true);
    EXPECT_FALSE(PlottingOptionFlag(graph, 15));
    for (qint32 number = 0; number < kPlottingOptionCount; ++number)
        EXPECT_EQ((graph.*flags[number])(), before[number]) << number;
}

// Sizes 0, 2 and 10 are among the five standard entries. Any other size, halves included, adds a
// sixth entry that is selected at index 5 and labelled with the size in mm.
TEST_F(LineGraphChoices, MarkerSizeListKeepsAnOddSizeExactly)
{
    struct Case {
        float size;
        qint32 entries;
        QString extraText;
        qint32 selected;
    };
    const Case cases[] = {
        {0.0f, 5, QString(), 0},   {2.0f, 5, QString(), 1},  {10.0f, 5, QString(), 4},
        {3.0f, 6, "(3mm)", 5},     {2.5f, 6, "(2.5mm)", 5}, {3.5f, 6, "(3.5mm)", 5},
        {20.0f, 6, "(20mm)", 5},
    };
    {
    // The English locale is scoped to this block so the German check below starts from its own
    // locale.
    test::ScopedLocale english(QLocale::English, QLocale::UnitedStates);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const auto list = PointSizeChoices(c.size);
        ASSERT_EQ(list.size(), c.entries);
        EXPECT_EQ(FindStyleChoice(list, c.size), c.selected);
        // The selected entry keeps the exact value, so 2.5 is not rounded to a standard size.
        EXPECT_EQ(list.at(c.selected).value, c.size);
        if (c.entries == 6) {
            EXPECT_EQ(list.last().text, c.extraText);
        }
    }
    }
    // The size's text in the user's number format.
    test::ScopedLocale german(QLocale::German, QLocale::Germany);
    // The German locale writes the decimal comma.
    EXPECT_EQ(PointSizeChoices(2.5f).last().text, QStringLiteral("(2,5mm)"));
}

TEST_F(LineGraphChoices, MarkerStyleListCarriesTheSeriesCodes)
{
    const auto list = PointStyleChoices();
    QStringList texts;
    QList<float> codes;
    for (const auto& c : list) {
        texts << c.text;
        codes << c.value;
    }
    EXPECT_EQ(texts, (QStringList{"None", "Circle", "Square", "Diamond", "Triangle", "Cross"}));
    // The series codes do not follow display order: Diamond is 0, and None is -1.
    EXPECT_EQ(codes, (QList<float>{-1, 1, 3, 0, 2, 4}));
    EXPECT_EQ(FindStyleChoice(list, -1), 0);
    // A code that is not in the list gives -1.
    EXPECT_EQ(FindStyleChoice(list, 7), -1);
}
