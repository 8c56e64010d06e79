/*
 * Fills a dropdown-list set with the shipped graph variable lists from constant tables. For each
 * list name and analysis type the list is found or made through clsDropdownLists::GetDDList, then
 * each entry's code is added with the default and visible flags split out of its two-bit mark. The
 * Y and X value lists come from per-analysis-type tables walked in kValueListOrder; the label,
 * series and bar lists reuse two fixed code sets in kOtherListOrder. BarSeriesByOffers builds a
 * stand-alone bar series list the same way and asks it whether an option is shown.
 */
#include "settings/modGraphDropdownLists.h"

#include "settings/clsDropdownList.h"
#include "settings/clsDropdownLists.h"

#include <QString>

#include <initializer_list>

namespace sorvala {

namespace {
// Every list made here sits at location 1; the three constants below are passed as the list type
// that tells X-by, Y-by and series-by lists apart.
constexpr qint32 kLocation = 1;
constexpr qint32 kXBy = 1;
constexpr qint32 kYBy = 2;
constexpr qint32 kSeriesBy = 3;
// The bar graphs' lists also offer the equation's name.
constexpr qint32 kBarsEquationName = 32;

// D: default, V: visible.
enum Mark : quint8 { None = 0, V = 1, D = 2, DV = 3 };

// One table entry: a variable code with its mark.
struct Option {
    qint32 code;
    Mark mark;
};

// One row of a value table: the options of one analysis type, in the order they are added to its
// list.
struct TypeOptions {
    qint32 analysisType;
    std::initializer_list<Option> options;
};

// The order in which the Y and X value lists are made, and the one of the others.
constexpr qint32 kValueListOrder[] = {16, 17, 18, 128, 64, 33, 34, 35, 256, 512};
constexpr qint32 kOtherListOrder[] = {16, 17, 18, 33, 34, 35, 128, 64, 256, 512};

// Y-by codes offered per analysis type.
const TypeOptions kYAxisValues[] = {
    {16, {{2, DV}, {3, None}, {4, None}, {29, None}, {37, None}, {38, None}, {15, None}, {16, None}}},
    {17, {{2, DV}, {3, None}, {4, None}, {29, None}, {37, None}, {38, None}, {35, None}, {36, None}, {15, None},
          {16, None}, {27, None}}},
    {18, {{2, DV}, {3, None}, {4, None}, {29, None}, {37, None}, {38, None}, {39, None}, {40, None}, {15, None},
          {16, None}, {27, None}}},
    {128, {{27, DV}, {28, V}, {15, None}, {16, None}, {22, None}, {14, None}}},
    {64, {{22, DV}, {15, V}, {14, V}, {16, None}, {23, V}, {24, V}}},
    {33, {{17, DV}, {19, V}, {18, None}, {20, None}}},
    // Wall friction defaults to the kinematic stress, which is not offered as visible.
    {34, {{17, V}, {19, V}, {18, D}, {20, None}}},
    {35, {{17, DV}, {19, V}, {18, None}, {20, None}}},
    {256, {{16, DV}}},
    {512, {{43, DV}, {44, V}, {45, V}, {46, V}, {47, V}, {48, V}, {49, V}, {50, V}, {51, V}}},
};

// X-by codes offered per analysis type.
const TypeOptions kXAxisValues[] = {
    {16, {{3, DV}, {2, V}, {4, V}, {256, V}}},
    {17, {{34, DV}, {41, V}, {3, V}, {2, V}, {4, V}, {256, V}}},
    // De-aeration carries two defaults.
    {18, {{34, DV}, {41, DV}, {3, V}, {2, V}, {4, V}, {256, V}}},
    {128, {{15, DV}, {16, V}, {18, V}, {17, V}, {19, V}, {34, V}, {41, V}, {3, None}, {2, None}, {256, V}}},
    {64, {{18, DV}, {17, V}, {15, V}, {16, V}, {3, None}, {2, None}, {256, V}}},
    {33, {{15, DV}, {16, V}, {18, V}, {17, V}, {3, None}, {2, None}, {256, V}}},
    {34, {{15, V}, {16, V}, {18, DV}, {17, V}, {3, None}, {2, None}, {256, V}}},
    {35, {{15, DV}, {16, V}, {18, V}, {17, V}, {3, None}, {2, None}, {256, V}}},
    {256, {{3, DV}, {2, V}}},
    {512, {{3, DV}, {2, V}}},
};

// Adds the options in the given order: bit D becomes the default flag and bit V the visible flag,
// so DV sets both and None adds a hidden, non-default option. For example, {18, D} under type 34
// is the default yet not visible. The text is always passed empty.
void addOptions(clsDropdownList& list, std::initializer_list<Option> options)
{
    for (const Option& option : options)
        list.AddOption(option.code, (option.mark & D) != 0, (option.mark & V) != 0, QString());
}

// Finds the list by name, location kLocation, list type and analysis type.
clsDropdownList& listOf(clsDropdownLists& lists, const QString& name, qint32 listType, qint32 analysisType)
{
    std::shared_ptr<clsDropdownList> list;
    lists.GetDDList(name, kLocation, listType, analysisType, list, true);
    return *list; // made when missing
}

// Walks the analysis types in kValueListOrder and, for each one, adds the options of every table
// row with that type. The table's own row order therefore does not matter, and a type without a
// row gets no list from here. The table must have exactly ten rows.
void addValueLists(clsDropdownLists& lists, const QString& name, qint32 listType, const TypeOptions (&table)[10])
{
    for (qint32 analysisType : kValueListOrder) {
        for (const TypeOptions& row : table) {
            if (row.analysisType == analysisType)
                addOptions(listOf(lists, name, listType, analysisType), row.options);
        }
    }
}
} // namespace

// The series-by code set: 2 is default and visible, 11 and 128 are hidden. For example, extraCode
// 3 adds code 3 as visible and not default after 128.
void AddDropdownCodeSet1(clsDropdownList& list, qint32 extraCode)
{
    addOptions(list, {{2, DV}, {9, V}, {8, V}, {10, V}, {13, V}, {1, V}, {7, V}, {512, V}, {11, None}, {128, None}});
    if (extraCode != -1)
        list.AddOption(extraCode, false, true, QString());
}

void AddDropdownCodeSet2(clsDropdownList& list)
{
    // Code 4 is the default; 0, 3, 2 and 256 are offered as visible.
    addOptions(list, {{0, V}, {4, DV}, {3, V}, {2, V}, {256, V}});
}

// Makes the value lists first. Then, for each type in kOtherListOrder, it makes the X label,
// series-by, series name and series colour lists. The two bar lists are made last, for analysis
// type 16 only.
void BuildGraphDropdownLists(clsDropdownLists& lists)
{
    addValueLists(lists, QStringLiteral("Y Axis Value"), kYBy, kYAxisValues);
    addValueLists(lists, QStringLiteral("X Axis Value"), kXBy, kXAxisValues);

    for (qint32 analysisType : kOtherListOrder) {
        clsDropdownList& list = listOf(lists, QStringLiteral("X Axis Labels"), kXBy, analysisType);
        AddDropdownCodeSet2(list);
        // The air tests also label by air velocity and flow rate.
        if (analysisType == 17 || analysisType == 18 || analysisType == 128)
            addOptions(list, {{34, V}, {41, V}});
    }
    for (qint32 analysisType : kOtherListOrder) {
        // Payoff and stiffness series may also go by data-set type.
        const qint32 extra = (analysisType == 256 || analysisType == 512) ? 3 : -1;
        AddDropdownCodeSet1(listOf(lists, QStringLiteral("Series Defined By"), kSeriesBy, analysisType), extra);
    }
    // The name and colour lists take the series-by codes with no extra code.
    for (const QString& name : {QStringLiteral("Series Name From"), QStringLiteral("Series Colour From")}) {
        for (qint32 analysisType : kOtherListOrder)
            AddDropdownCodeSet1(listOf(lists, name, kSeriesBy, analysisType), -1);
    }
    // The bar lists are made for analysis type 16 only, with the equation's name as the extra
    // code.
    for (const QString& name : {QStringLiteral("Bar Groups Defined By"), QStringLiteral("Bar Series Defined By")})
        AddDropdownCodeSet1(listOf(lists, name, kSeriesBy, 16), kBarsEquationName);
}

// Builds a list that belongs to no set, of list type kSeriesBy and with the bar extra code, so the
// answer follows the same code set as the shipped bar lists.
bool BarSeriesByOffers(qint32 option)
{
    // The shipped list, made as BuildGraphDropdownLists makes it.
    clsDropdownList list;
    list.ListType(kSeriesBy);
    AddDropdownCodeSet1(list, kBarsEquationName);
    bool isDefault = false;
    QString text;
    return list.ShowOption(option, true, isDefault, text);
}

} // namespace sorvala
