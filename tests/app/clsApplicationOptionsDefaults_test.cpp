/*
 * Tests the built-in answers of the application options and how changes to them are saved and
 * loaded back. The series colour tables give each value of a series variable a palette index, in
 * the order the values are first met. These tables live only in the session XML, never in the
 * settings. The graph option tables, the summary-table allow list and the default line and bar
 * styles live in the settings. Most tests change a value, count the settings writes, load fresh
 * options from the settings file and compare. Styles are compared as the XML text each pen and
 * brush writes.
 */
#include "app/clsApplication.h"
#include "settings/clsApplicationOptions.h"
#include "graph/clsGraphDefaults.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/clsStringList.h"
#include "foundation/modXML.h"
#include "support/ScopedSettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <sstream>

using namespace sorvala;

namespace {
using Pen = clsGraphDefaults::Pen;
using Brush = clsGraphDefaults::Brush;

// The settings file that Options_Load reads and the saves write. Tests write damaged or older
// content straight into it.
QString defaultsSettingsPath()
{
    // The folder is the platform's generic config location, with a fixed vendor and program path
    // added to it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Velmora Technology/Sorvala/SVSettings.dat");
}

QString rawText(pugi::xml_node node)
{
    // format_raw writes no indentation and no line breaks, so tests can compare the output with
    // literal strings character by character.
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

// Everything a pen or brush writes, as one text.
template <class T>
QString styleText(const T& object)
{
    // The style is written under a throwaway element. The text is taken from the node that
    // XML_Save returns, so the pen's or brush's own element is included.
    pugi::xml_document document;
    return rawText(object.XML_Save(document.append_child("X"), QStringLiteral("S")));
}

// All pens first, then all brushes, in enum order; two graphs give the same text only when every
// pen and brush matches in its place.
QString graphStyleText(const clsGraphDefaults& graph)
{
    QString text;
    for (qint32 i = 0; i < clsGraphDefaults::PenCount; ++i)
        text += styleText(*graph.GraphPen(static_cast<Pen>(i)));
    for (qint32 i = 0; i < clsGraphDefaults::BrushCount; ++i)
        text += styleText(*graph.GraphBrush(static_cast<Brush>(i)));
    return text;
}

// A line style unlike the built-in one in every pen and brush.
void restyle(clsGraphDefaults& graph, qint32 seed)
{
    for (qint32 i = 0; i < clsGraphDefaults::PenCount; ++i) {
        clsGDIPen& pen = *graph.GraphPen(static_cast<Pen>(i));
        pen.ColourIndex(seed + i);
        pen.PenWidth(0.5f + 0.25f * static_cast<float>(i));
        pen.PenDashStyle(1);
        pen.EndArrow(2);
    }
    for (qint32 i = 0; i < clsGraphDefaults::BrushCount; ++i) {
        clsGDIBrush& brush = *graph.GraphBrush(static_cast<Brush>(i));
        brush.ColourIndex(0, seed + 20 + i);
        brush.ShowGradients(false);
    }
}

// Uses EXPECT and not ASSERT, because ASSERT cannot return from a function that returns a value. A
// failed load still hands back the options.
std::unique_ptr<clsApplicationOptions> loadedOptions()
{
    // A new options object that reads the settings file, so values a test saved earlier show up in
    // it only when they were written.
    auto options = std::make_unique<clsApplicationOptions>();
    EXPECT_TRUE(options->Options_Load());
    return options;
}

// The Series_Colour_Tables element of a fragment text.
pugi::xml_node parseTables(pugi::xml_document& document, const char* text)
{
    // A parse failure is only reported; the caller then gets a null node from the empty document.
    EXPECT_TRUE(document.load_string(text));
    // The fragment's root element, which is what the table loader expects.
    return document.first_child();
}
} // namespace

// ---------------------------------------------------------------------------
// Series colours

TEST(SeriesColours, BuiltInPaletteAndTheApplicationPaletteFollowsIt)
{
    // The cleared settings folder is why the series colours all start at 0 before
    // ResetDefaultSeriesColours runs.
    test::ScopedSettingsFolder cleanSettings;
    // Red, green, blue of the 24 built-in series colours.
    const int rgb[24][3] = {{255, 0, 0},     {0, 128, 0},     {255, 0, 255},   {0, 0, 255},     {128, 0, 0},
                            {0, 255, 0},     {128, 0, 128},   {0, 0, 128},     {0, 64, 64},     {0, 255, 255},
                            {204, 255, 204}, {255, 255, 153}, {153, 204, 255}, {255, 153, 204}, {204, 153, 255},
                            {255, 204, 153}, {51, 102, 255},  {51, 204, 204},  {153, 204, 0},   {255, 204, 0},
                            {255, 153, 0},   {255, 102, 0},   {102, 102, 153}, {150, 150, 150}};
    clsApplicationOptions& options = App().Opts();
    for (qint32 i = 0; i < 24; ++i)
        EXPECT_EQ(options.SeriesColour(i), 0) << i; // nothing until the defaults are laid down
    ASSERT_TRUE(options.ResetDefaultSeriesColours());
    for (qint32 i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        // Packed as red | green<<8 | blue<<16; entry 1, {0,128,0}, gives 128<<8 = 32768.
        EXPECT_EQ(options.SeriesColour(i), rgb[i][0] | (rgb[i][1] << 8) | (rgb[i][2] << 16));
        // The setter below stores a new colour, and the application's colour table must show it.
        options.SeriesColour(i, 0x010203 + i);
        qint32 index = 48 + i;
        // Series colour i shows up in the application's colour table at index 48+i; entry 0 set to
        // 0x010203 is read back through index 48.
        EXPECT_EQ(App().Colour_RGB(index), 0x010203 + i);
    }
}

TEST(SeriesColourTables, IndexesFollowTheOrderValuesAreMetWithoutRegardToCase)
{
    test::ScopedSettingsFolder cleanSettings;
    clsApplicationOptions options;
    std::shared_ptr<clsStringList> table;
    EXPECT_FALSE(options.SeriesColourList());
    EXPECT_FALSE(options.GetSeriesColourTable(2, table, true)); // no list yet in this session
    EXPECT_FALSE(table);

    // An unknown value is appended to the variable's table and gets its position; "FLOUR a"
    // matches "Flour A" without regard to case and does not add an entry.
    EXPECT_EQ(options.GetSeriesColourIndex(2, QStringLiteral("Flour A")), 0);
    EXPECT_EQ(options.GetSeriesColourIndex(2, QStringLiteral("Flour B")), 1);
    EXPECT_EQ(options.GetSeriesColourIndex(2, QStringLiteral("FLOUR a")), 0);
    EXPECT_EQ(options.GetSeriesColourIndex(9, QStringLiteral("Flour B")), 0); // each variable has its own table
    // Asking with false succeeds once a table exists; before any index was asked, the same call
    // gave no table.
    ASSERT_TRUE(options.GetSeriesColourTable(2, table, false));
    ASSERT_EQ(table->count(), 2);
    EXPECT_EQ(table->ValStr(0), QStringLiteral("Flour A")); // the first spelling stays

    // 24 colours, then round again.
    for (qint32 i = 2; i < 24; ++i)
        EXPECT_EQ(options.GetSeriesColourIndex(2, QStringLiteral("v%1").arg(i)), i);
    // The index is the table position taken modulo 24. "v24" sits at position 24 and gives 0, and
    // "v25" gives 1.
    EXPECT_EQ(options.GetSeriesColourIndex(2, QStringLiteral("v24")), 0);
    EXPECT_EQ(options.GetSeriesColourIndex(2, QStringLiteral("v25")), 1);
    // "V24" matches the existing "v24" entry, so it gets 0 and nothing is added.
    EXPECT_EQ(options.GetSeriesColourIndex(2, QStringLiteral("V24")), 0);

    // The editor's replacement keeps order and duplicates; a repeat maps to its first place.
    clsStringList edited;
    for (const char* text : {"x", "y", "x", "z"})
        edited.AddStr(QString::fromLatin1(text), false);
    // The table is replaced entirely; "Flour A" and the v-entries are gone until asked for again.
    options.SeriesColourUpdateTable(2, edited);
    ASSERT_TRUE(options.GetSeriesColourTable(2, table, true));
    EXPECT_EQ(table->GetStringList(false, QStringLiteral(",")), QStringLiteral("x,y,x,z"));
    // "Z" matches "z" at position 3. The second "x" at position 2 is never found, since a lookup
    // stops at the first "x".
    EXPECT_EQ(options.GetSeriesColourIndex(2, QStringLiteral("Z")), 3);
    // A value missing after the replacement is appended again, here at position 4.
    EXPECT_EQ(options.GetSeriesColourIndex(2, QStringLiteral("Flour A")), 4);
    // Handing the table its own list works too.
    options.SeriesColourUpdateTable(2, *table);
    EXPECT_EQ(table->count(), 5);

    // Clearing the session empties every table; the tables are never settings.
    pugi::xml_document settings;
    options.Save_Settings(settings.append_child("Settings"));
    // Tables are named SCT_ in the session XML; none appear among the settings.
    EXPECT_FALSE(rawText(settings).contains(QStringLiteral("SCT_")));
    options.Master_ClearSession();
    // After the clear the list of tables still exists but is empty, and the next lookup starts a
    // table again at 0.
    ASSERT_TRUE(options.SeriesColourList());
    EXPECT_EQ(options.SeriesColourList()->count(), 0);
    EXPECT_EQ(options.GetSeriesColourIndex(2, QStringLiteral("Flour B")), 0);
}

// A series of several values is keyed by them joined in one order; a table
// of an earlier session holds such a key joined in the order its files came.
// The same values in another order find that entry, its place kept; other
// values, fewer or more of them, do not.
TEST(SeriesColourTables, AKeyOfSeveralValuesFindsTheEntryOfTheSameValuesInAnotherOrder)
{
    test::ScopedSettingsFolder cleanSettings;
    clsApplicationOptions options;
    // Master_ClearSession makes the empty list, so SeriesColourUpdateTable below has a list to add
    // variable 8's table to.
    options.Master_ClearSession();
    clsStringList earlier;
    for (const char* text : {"Chalk", "M1, M0", "Talc", "b, A, a", "M2, m0", "M1"})
        earlier.AddStr(QString::fromLatin1(text), false);
    options.SeriesColourUpdateTable(8, earlier);
    struct Case {
        const char* key;
        qint32 index;
    };
    // Matching compares the values split at ", " as a set, without regard to order or case. "M0,
    // m2" finds "M2, m0" at 4, and "A, a, b" finds "b, A, a" at 3. "M0" alone, or "M0, M1, Talc",
    // finds nothing and is appended: 7, then 9.
    const Case cases[] = {
        {"M1, M0", 1},     {"M0, M1", 1},  {"m0, M1", 1}, {"A, a, b", 3}, {"a, A, b", 3},
        {"M0, m2", 4},     {"Chalk", 0},   {"M1", 5},
        // Not the same values: each a new entry at the end.
        {"M0, M3", 6},     {"M0", 7},      {"A, b", 8},   {"M0, M1, Talc", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(options.GetSeriesColourIndex(8, QString::fromLatin1(c.key)), c.index);
    }
    std::shared_ptr<clsStringList> table;
    ASSERT_TRUE(options.GetSeriesColourTable(8, table, false));
    // Entries that were found keep the spelling and order of the earlier table. New keys are
    // appended as they were asked.
    EXPECT_EQ(table->GetStringList(false, QStringLiteral("|")),
              QStringLiteral("Chalk|M1, M0|Talc|b, A, a|M2, m0|M1|M0, M3|M0|A, b|M0, M1, Talc"));
}

TEST(SeriesColourTables, SessionFragmentRoundTrip)
{
    test::ScopedSettingsFolder cleanSettings;
    clsApplicationOptions options;
    pugi::xml_document document;
    pugi::xml_node sessionData = document.append_child("Session_Data");
    // With no table yet, nothing is written: not even an empty Series_Colour_Tables element.
    options.XML_SeriesColourTable_Save(sessionData);
    EXPECT_FALSE(sessionData.first_child()); // no index asked: nothing written

    options.GetSeriesColourIndex(2, QStringLiteral("Flour A"));
    options.GetSeriesColourIndex(2, QStringLiteral("<B & C>"));
    options.GetSeriesColourIndex(512, QStringLiteral("Run 1"));
    options.XML_SeriesColourTable_Save(sessionData);
    // Tables are numbered SCT_ and values SC_, both with five digits, and each carries Count
    // attributes. The table also holds SeriesVarID. Values are escaped as XML text.
    EXPECT_EQ(rawText(sessionData.first_child()),
              QStringLiteral("<Series_Colour_Tables Count=\"2\">"
                             "<SCT_00000 Count=\"2\" SeriesVarID=\"2\"><SC_00000>Flour A</SC_00000>"
                             "<SC_00001>&lt;B &amp; C&gt;</SC_00001></SCT_00000>"
                             "<SCT_00001 Count=\"1\" SeriesVarID=\"512\"><SC_00000>Run 1</SC_00000></SCT_00001>"
                             "</Series_Colour_Tables>"));

    clsApplicationOptions loaded;
    // Loading replaces every table, so this entry for variable 7 must disappear.
    loaded.GetSeriesColourIndex(7, QStringLiteral("replaced by the load"));
    loaded.XML_SeriesColourTable_Load(sessionData.first_child());
    ASSERT_EQ(loaded.SeriesColourList()->count(), 2);
    // "<b & c>" unescaped and matched without regard to case gives position 1.
    EXPECT_EQ(loaded.GetSeriesColourIndex(2, QStringLiteral("<b & c>")), 1);
    EXPECT_EQ(loaded.GetSeriesColourIndex(512, QStringLiteral("Run 1")), 0);
    // A value not in the loaded table is appended after it, at 1, without adding a table.
    EXPECT_EQ(loaded.GetSeriesColourIndex(512, QStringLiteral("Run 2")), 1);
    EXPECT_EQ(loaded.SeriesColourList()->count(), 2); // variable 7's table went with the load

    pugi::xml_document again;
    // After a clear, saving writes the element with Count 0, unlike a new object that has never
    // made a list.
    loaded.Master_ClearSession();
    loaded.XML_SeriesColourTable_Save(again.append_child("Session_Data"));
    EXPECT_EQ(rawText(again.first_child()),
              QStringLiteral("<Session_Data><Series_Colour_Tables Count=\"0\"/></Session_Data>"));
}

TEST(SeriesColourTables, LoadingSkipsWhatIsMissingAndMergesRepeats)
{
    test::ScopedSettingsFolder cleanSettings;
    struct Case {
        const char* what;
        const char* fragment;
        // Each table is written as variable id, then ':', then its values joined by ','; tables
        // are joined by '|', in list order.
        const char* expected; // "id:values|id:values"
    };
    const Case cases[] = {
        {"a missing table element is skipped",
         "<Series_Colour_Tables Count=\"3\">"
         "<SCT_00000 Count=\"1\" SeriesVarID=\"2\"><SC_00000>a</SC_00000></SCT_00000>"
         "<SCT_00002 Count=\"1\" SeriesVarID=\"8\"><SC_00000>c</SC_00000></SCT_00002>"
         "</Series_Colour_Tables>",
         "2:a|8:c"},
        {"by name, not position; a missing value is skipped; duplicates collapse",
         "<Series_Colour_Tables Count=\"1\">"
         "<SCT_00000 Count=\"4\" SeriesVarID=\"1\"><SC_00003>d</SC_00003><SC_00000>a</SC_00000>"
         "<SC_00002>A</SC_00002></SCT_00000></Series_Colour_Tables>",
         "1:a,d"},
        {"a repeated variable keeps one item with the table loaded last",
         "<Series_Colour_Tables Count=\"2\">"
         "<SCT_00000 Count=\"1\" SeriesVarID=\"2\"><SC_00000>old</SC_00000></SCT_00000>"
         "<SCT_00001 Count=\"1\" SeriesVarID=\"2\"><SC_00000>new</SC_00000></SCT_00001></Series_Colour_Tables>",
         "2:new"},
        {"elements past the Count, oddly named ones and tables without a variable are not read",
         "<Series_Colour_Tables Count=\"2\">"
         "<SCT_0 Count=\"1\" SeriesVarID=\"5\"><SC_00000>x</SC_00000></SCT_0>"
         "<SCT_00000 Count=\"1\"><SC_00000>x</SC_00000></SCT_00000>"
         "<SCT_00001 Count=\"1\" SeriesVarID=\"4\"><SC_00000>y</SC_00000><SC_00001>z</SC_00001></SCT_00001>"
         "<SCT_00002 Count=\"1\" SeriesVarID=\"6\"><SC_00000>w</SC_00000></SCT_00002></Series_Colour_Tables>",
         "4:y"},
        {"no Count: nothing loaded", "<Series_Colour_Tables><SCT_00000 Count=\"1\" SeriesVarID=\"2\">"
                                     "<SC_00000>a</SC_00000></SCT_00000></Series_Colour_Tables>",
         ""},
        // An earlier session's mark for a file without a value of a user
        // variable is the "(Blank)" series' entry, in its place; a table that
        // holds "(Blank)" as well, in any case, keeps both where they are; a
        // "-" of any other variable (a batch named so) is that value.
        {"a user variable's \"-\" is the \"(Blank)\" entry",
         "<Series_Colour_Tables Count=\"5\">"
         "<SCT_00000 Count=\"3\" SeriesVarID=\"512\"><SC_00000>A</SC_00000><SC_00001>B</SC_00001>"
         "<SC_00002>-</SC_00002></SCT_00000>"
         "<SCT_00001 Count=\"2\" SeriesVarID=\"639\"><SC_00000>-</SC_00000><SC_00001>z</SC_00001></SCT_00001>"
         "<SCT_00002 Count=\"2\" SeriesVarID=\"9\"><SC_00000>A</SC_00000><SC_00001>-</SC_00001></SCT_00002>"
         "<SCT_00003 Count=\"1\" SeriesVarID=\"640\"><SC_00000>-</SC_00000></SCT_00003>"
         "<SCT_00004 Count=\"1\" SeriesVarID=\"511\"><SC_00000>-</SC_00000></SCT_00004>"
         "</Series_Colour_Tables>",
         "512:A,B,(Blank)|639:(Blank),z|9:A,-|640:-|511:-"},
        {"beside a \"(Blank)\" entry the \"-\" stays",
         "<Series_Colour_Tables Count=\"2\">"
         "<SCT_00000 Count=\"3\" SeriesVarID=\"513\"><SC_00000>A</SC_00000><SC_00001>-</SC_00001>"
         "<SC_00002>(Blank)</SC_00002></SCT_00000>"
         "<SCT_00001 Count=\"2\" SeriesVarID=\"514\"><SC_00000>(blank)</SC_00000><SC_00001>-</SC_00001>"
         "</SCT_00001></Series_Colour_Tables>",
         "513:A,-,(Blank)|514:(blank),-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object per case; the "before" table for variable 99 must always be replaced, since
        // none of the expected results lists 99.
        clsApplicationOptions options;
        options.GetSeriesColourIndex(99, QStringLiteral("before"));
        pugi::xml_document document;
        options.XML_SeriesColourTable_Load(parseTables(document, c.fragment));
        QStringList tables;
        const std::shared_ptr<clsStringList> list = options.SeriesColourList();
        ASSERT_TRUE(list);
        for (qint32 i = 0; i < list->count(); ++i) {
            std::shared_ptr<clsStringList> table;
            // Each id in the list must have its table; the id is read back from the list entry's
            // text.
            ASSERT_TRUE(options.GetSeriesColourTable(list->ValStr(i).toInt(), table));
            tables.append(list->ValStr(i) + u':' + table->GetStringList(false, QStringLiteral(",")));
        }
        EXPECT_EQ(tables.join(u'|'), QString::fromLatin1(c.expected));
    }
}

// A damaged Count does not drive the reading: only the children that exist are
// read, each once, and nothing is made for the missing ones.
TEST(SeriesColourTables, AHugeCountInADamagedSessionReadsOnlyWhatExists)
{
    test::ScopedSettingsFolder cleanSettings;
    clsApplicationOptions options;
    pugi::xml_document document;
    // Count values of 2147483647 would ask for up to that many children. The loader is only
    // expected to find what exists, so the test checks that only three values come in.
    options.XML_SeriesColourTable_Load(
        parseTables(document, "<Series_Colour_Tables Count=\"2147483647\">"
                              "<SCT_00001 Count=\"2147483647\" SeriesVarID=\"3\"><SC_00000>a</SC_00000>"
                              "<SC_00001>b</SC_00001></SCT_00001>"
                              "<SCT_02000 Count=\"2147483647\" SeriesVarID=\"4\"><SC_99999>c</SC_99999>"
                              "</SCT_02000></Series_Colour_Tables>"));
    const auto list = options.SeriesColourList();
    ASSERT_EQ(list->count(), 2);
    qint32 valuesWritten = 0;
    QStringList tables;
    for (qint32 i = 0; i < list->count(); ++i) {
        // The table is reached through the list item's object, not through a lookup, so the check
        // does not depend on GetSeriesColourIndex.
        const auto table = std::static_pointer_cast<clsStringList>(list->StrListItem(i)->Object());
        ASSERT_TRUE(table);
        valuesWritten += table->count();
        tables.append(list->ValStr(i) + u':' + table->GetStringList(false, QStringLiteral(",")));
    }
    // Three values exist in the fragment (a, b, c), and exactly three were made.
    EXPECT_EQ(valuesWritten, 3);
    EXPECT_EQ(tables.join(u'|'), QStringLiteral("3:a,b|4:c"));
    // "b" keeps its position 1 and "c" its position 0, even though their names were SC_00001 and
    // SC_99999.
    EXPECT_EQ(options.GetSeriesColourIndex(3, QStringLiteral("b")), 1);
    EXPECT_EQ(options.GetSeriesColourIndex(4, QStringLiteral("c")), 0);
}

// ---------------------------------------------------------------------------
// Averaging and plotting defaults

TEST(GraphOptionTables, RowsByAnalysisTypeWithTheirBuiltInValues)
{
    test::ScopedSettingsFolder cleanSettings;
    clsApplicationOptions options;
    struct Case {
        qint32 analysisType;
        qint32 averaging;
        const char* plotting;
    };
    // Types 16 and 35 and unknown types share row 0.
    const Case cases[] = {
        {16, 1, "000100000010000"},  {35, 1, "000100000010000"}, {0, 1, "000100000010000"},
        {99, 1, "000100000010000"},  {17, 1, "000000000000000"}, {18, 1, "000000000000000"},
        {32, 2, "000100000010000"},  {33, 2, "000100000010000"}, {34, 2, "000011000000000"},
        {64, 1, "000000000000000"},  {128, 1, "000000000000000"}, {256, 1, "000000000000000"},
        {512, 1, "000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.analysisType);
        EXPECT_EQ(options.GraphDisplayOption(c.analysisType), c.averaging);
        QString row;
        for (qint32 column = 0; column < 15; ++column)
            row += options.GraphPlottingOption(c.analysisType, column) ? u'1' : u'0';
        EXPECT_EQ(row, QString::fromLatin1(c.plotting));
    }
    // Columns outside 0 to 14 read as false rather than failing.
    EXPECT_FALSE(options.GraphPlottingOption(33, 15));
    EXPECT_FALSE(options.GraphPlottingOption(33, -1));
    // Row 10 belongs to no analysis type; it is only carried.
    EXPECT_EQ(options.GraphPlottingOption_RowString(10), QStringLiteral("000000000000000"));
    // Row 11 gives an empty string; there are 11 rows, numbered 0 to 10.
    EXPECT_EQ(options.GraphPlottingOption_RowString(11), QString());
}

TEST(GraphOptionTables, TypesSharingARowShareTheirDefaultsAndWritesSave)
{
    test::ScopedSettingsFolder cleanSettings;
    auto options = loadedOptions();
    // The count before the changes; each setter that stores a value adds one write.
    const qint32 writes = options->SettingsWriteCount();
    options->GraphPlottingOption(35, 0, true); // "Show X Error Bars" saved from a type-35 graph
    // Types 35 and 16 share row 0, so setting a flag through 35 shows up through 16.
    EXPECT_TRUE(options->GraphPlottingOption(16, 0));
    options->GraphDisplayOption(16, 4);
    EXPECT_EQ(options->GraphDisplayOption(35), 4);
    options->GraphPlottingOption(34, 5, false);
    options->GraphPlottingOption(33, 99, true); // outside the row: ignored
    // Three writes: the column 99 call neither stores nor writes anything.
    EXPECT_EQ(options->SettingsWriteCount(), writes + 3);

    auto reloaded = loadedOptions();
    EXPECT_TRUE(reloaded->GraphPlottingOption(35, 0));
    EXPECT_EQ(reloaded->GraphDisplayOption(16), 4);
    EXPECT_FALSE(reloaded->GraphPlottingOption(34, 5));
    // Column 4 of type 34's row stays set from its built-in "000011000000000" after the reload;
    // only column 5 was cleared.
    EXPECT_TRUE(reloaded->GraphPlottingOption(34, 4));
}

TEST(GraphOptionTables, RowTenIsCarriedThroughTheFileButReadByNoType)
{
    test::ScopedSettingsFolder cleanSettings;
    QFile file(defaultsSettingsPath());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Only row 10 holds values, so any type that read row 10 would show averaging 3 or plotting
    // column 0 set.
    file.write("<Settings><Graph_GroupingOptions Count=\"11\"><GroupingOption_10>3</GroupingOption_10>"
               "</Graph_GroupingOptions><Graph_PlottingOption Count=\"11\">"
               "<PlottingOption_10>111111111111111</PlottingOption_10></Graph_PlottingOption></Settings>");
    file.close();
    auto options = loadedOptions();
    for (qint32 type : {0, 16, 17, 18, 32, 33, 34, 35, 64, 128, 256, 512, 1024}) {
        SCOPED_TRACE(type);
        EXPECT_NE(options->GraphDisplayOption(type), 3);
        EXPECT_FALSE(options->GraphPlottingOption(type, 0));
    }
    pugi::xml_document document;
    options->Save_Settings(document.append_child("Settings"));
    const QString saved = rawText(document);
    // Row 10 is saved back unchanged even though no type uses it.
    EXPECT_TRUE(saved.contains(QStringLiteral("<GroupingOption_10>3</GroupingOption_10>")));
    EXPECT_TRUE(saved.contains(QStringLiteral("<PlottingOption_10>111111111111111</PlottingOption_10>")));
}

// ---------------------------------------------------------------------------
// Summary-table allow list

TEST(TableDefaultAllow, BuiltInAnswersStoredAnswersAndClear)
{
    test::ScopedSettingsFolder cleanSettings;
    auto options = loadedOptions();
    struct Case {
        qint32 analysisType, column;
        bool expected;
    };
    // Built-in answers: only column 1 of types 64 and 128 is allowed; every other pair shown is
    // not.
    for (const Case& c : {Case{64, 1, true}, Case{64, 0, false}, Case{64, 2, false}, Case{128, 1, true},
                          Case{128, 3, false}, Case{33, 1, false}, Case{16, 0, false}}) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.analysisType).arg(c.column).toStdString());
        EXPECT_EQ(options->Table_DefaultAllow(c.analysisType, c.column), c.expected);
    }

    const qint32 writes = options->SettingsWriteCount();
    options->Table_DefaultAllow(64, 1, false); // the options dialog unticks it
    options->Table_DefaultAllow(33, 2, true);
    // Setting the same key again adds no second entry, but it is still saved, which is why the
    // count rises by 3.
    options->Table_DefaultAllow(33, 2, true); // the same key again: one entry
    EXPECT_EQ(options->SettingsWriteCount(), writes + 3);
    EXPECT_FALSE(options->Table_DefaultAllow(64, 1));
    EXPECT_TRUE(options->Table_DefaultAllow(33, 2));

    auto reloaded = loadedOptions();
    EXPECT_FALSE(reloaded->Table_DefaultAllow(64, 1));
    EXPECT_TRUE(reloaded->Table_DefaultAllow(33, 2));
    pugi::xml_document document;
    reloaded->Save_Settings(document.append_child("Settings"));
    // Each stored answer is one string-list entry keyed AT_ plus the type in three digits and I_
    // plus the column in three digits. Selected is 0 for false and -1 for true. Entries keep the
    // order in which they were first set.
    EXPECT_TRUE(rawText(document).contains(
        QStringLiteral("<Table_DataPoints Type=\"StringList\" Count=\"2\" SL_String_000000=\"AT_064-I_001\" "
                       "SL_Selected_000000=\"0\" SL_String_000001=\"AT_033-I_002\" SL_Selected_000001=\"-1\"/>")));

    const qint32 before = reloaded->SettingsWriteCount();
    // Clearing drops the stored answers without writing, so the built-in answers return in memory
    // only.
    reloaded->Table_Clear();
    EXPECT_EQ(reloaded->SettingsWriteCount(), before); // no save
    EXPECT_TRUE(reloaded->Table_DefaultAllow(64, 1));
    EXPECT_FALSE(reloaded->Table_DefaultAllow(33, 2));
}

// ---------------------------------------------------------------------------
// Default line and bar styles

TEST(GraphDefaults, BuiltInStyleIsCopiedFromTheStockPensAndBrushes)
{
    test::ScopedSettingsFolder cleanSettings;
    // Built with draw type 1; later tests treat 1 as line and 2 as bar.
    clsGraphDefaults graph(1);
    const clsApplication& app = App();
    struct PenCase {
        Pen pen;
        qint32 stock;
        qint32 dash;
        bool noLine;
    };
    for (const PenCase& c :
         {PenCase{clsGraphDefaults::PlotAreaPen, 3, 0, false}, PenCase{clsGraphDefaults::XZeroAxisPen, 0, 0, false},
          PenCase{clsGraphDefaults::YZeroAxisPen, 0, 0, false}, PenCase{clsGraphDefaults::XAxisPen, 0, 0, false},
          PenCase{clsGraphDefaults::Y1AxisPen, 0, 0, false}, PenCase{clsGraphDefaults::Y2AxisPen, 0, 0, false},
          PenCase{clsGraphDefaults::XTickPen, 0, 0, false}, PenCase{clsGraphDefaults::Y1TickPen, 0, 0, false},
          PenCase{clsGraphDefaults::Y2TickPen, 0, 0, false}, PenCase{clsGraphDefaults::XGridlinePen, 4, 2, false},
          PenCase{clsGraphDefaults::Y1GridlinePen, 4, 2, false},
          PenCase{clsGraphDefaults::Y2GridlinePen, 4, 2, true}}) {
        SCOPED_TRACE(static_cast<int>(c.pen));
        const std::shared_ptr<clsGDIPen> pen = graph.GraphPen(c.pen);
        const std::shared_ptr<clsGDIPen> stock = app.StockPen(c.stock);
        // The pen is a separate object with the stock pen's colour and width, not the stock pen
        // itself.
        ASSERT_NE(pen, stock);
        EXPECT_EQ(pen->ColourIndex(), stock->ColourIndex());
        EXPECT_FLOAT_EQ(pen->PenWidth(), stock->PenWidth());
        // The gridline pens get dash style 2. Only the Y2 gridline pen also gets NoLine.
        EXPECT_EQ(pen->PenDashStyle(), c.dash);
        EXPECT_EQ(pen->NoLine(), c.noLine);
    }
    struct BrushCase {
        Brush brush;
        qint32 stock;
    };
    // Stock brush indexes 4, 11 and 5 are asked for with false; each graph brush copies only that
    // brush's colour and turns gradients on.
    for (const BrushCase& c : {BrushCase{clsGraphDefaults::BorderBrush, 4},
                               BrushCase{clsGraphDefaults::BackgroundBrush, 11},
                               BrushCase{clsGraphDefaults::PlotAreaBrush, 5}}) {
        SCOPED_TRACE(static_cast<int>(c.brush));
        const std::shared_ptr<clsGDIBrush> brush = graph.GraphBrush(c.brush);
        EXPECT_NE(brush, app.StockBrush(c.stock, false));
        EXPECT_EQ(brush->ColourIndex(0), app.StockBrush(c.stock, false)->ColourIndex(0));
        EXPECT_TRUE(brush->ShowGradients());
    }
    // Each default graph owns its objects.
    graph.GraphPen(clsGraphDefaults::PlotAreaPen)->ColourIndex(5);
    EXPECT_EQ(app.StockPen(3)->ColourIndex(), clsGraphDefaults(1).GraphPen(clsGraphDefaults::PlotAreaPen)->ColourIndex());
    EXPECT_NE(app.StockPen(3)->ColourIndex(), 5);
}

TEST(GraphDefaults, SaveAsDefaultsCopiesThroughXmlAndTheFileRestoresIt)
{
    test::ScopedSettingsFolder cleanSettings;
    auto options = loadedOptions();
    // The built-in style as text, for checking that the line default stays built-in throughout.
    const QString builtIn = graphStyleText(clsGraphDefaults(1));
    clsGraphDefaults bar(2);
    restyle(bar, 50);
    bar.GraphPen(clsGraphDefaults::Y2AxisPen)->ColourIndex(77); // the two Y axis pens differ
    const qint32 writes = options->SettingsWriteCount();
    // Copies bar's whole style into the bar default and saves once; the line default is untouched.
    options->GraphDafault_SaveDafaults(bar);
    EXPECT_EQ(options->SettingsWriteCount(), writes + 1);
    EXPECT_EQ(graphStyleText(options->DefaultGraph_Bar()), graphStyleText(bar));
    EXPECT_EQ(graphStyleText(options->DefaultGraph_Line()), builtIn);
    // Copied by value through the XML, so the default holds its own pen objects.
    EXPECT_NE(options->DefaultGraph_Bar().GraphPen(clsGraphDefaults::XAxisPen), bar.GraphPen(clsGraphDefaults::XAxisPen));

    // A new bar graph takes the stored style, a line graph the line style, a
    // graph of another draw type keeps its own.
    clsGraphDefaults newBar(2), newLine(1), other(3);
    restyle(newLine, 5);
    restyle(other, 9);
    const QString otherStyle = graphStyleText(other);
    // Each graph takes the default of its own draw type. Type 3 has no default and keeps its own
    // style.
    options->GraphDafault_LoadDafaults(newBar);
    options->GraphDafault_LoadDafaults(newLine);
    options->GraphDafault_LoadDafaults(other);
    EXPECT_EQ(graphStyleText(newBar), graphStyleText(bar));
    EXPECT_EQ(graphStyleText(newLine), builtIn);
    EXPECT_EQ(graphStyleText(other), otherStyle);
    // With type 3 nothing is copied, yet the settings are still written: the count rises to
    // writes+2.
    options->GraphDafault_SaveDafaults(other); // nothing copied, still saved
    EXPECT_EQ(options->SettingsWriteCount(), writes + 2);
    EXPECT_EQ(graphStyleText(options->DefaultGraph_Line()), builtIn);

    auto reloaded = loadedOptions();
    EXPECT_EQ(graphStyleText(reloaded->DefaultGraph_Bar()), graphStyleText(bar));
    // 77 is the value set by hand, and 54 is restyle's seed 50 plus 4. Both survive the reload, so
    // the two Y axis pens are stored apart.
    EXPECT_EQ(reloaded->DefaultGraph_Bar().GraphPen(clsGraphDefaults::Y2AxisPen)->ColourIndex(), 77);
    EXPECT_EQ(reloaded->DefaultGraph_Bar().GraphPen(clsGraphDefaults::Y1AxisPen)->ColourIndex(), 54);
    EXPECT_EQ(graphStyleText(reloaded->DefaultGraph_Line()), builtIn);
}

TEST(GraphDefaults, SaveAsDefaultsInABatchCopiesAtOnceAndWritesAtTheEnd)
{
    test::ScopedSettingsFolder cleanSettings;
    auto options = loadedOptions();
    clsGraphDefaults line(1);
    restyle(line, 60);
    const qint32 writes = options->SettingsWriteCount();
    // While writes are suppressed, the copy happens right away and only the file write waits.
    options->SurpressWrites(true);
    options->GraphDafault_SaveDafaults(line);
    EXPECT_EQ(graphStyleText(options->DefaultGraph_Line()), graphStyleText(line));
    clsGraphDefaults newLine(1);
    options->GraphDafault_LoadDafaults(newLine); // a graph made inside the batch gets it too
    EXPECT_EQ(graphStyleText(newLine), graphStyleText(line));
    EXPECT_EQ(options->SettingsWriteCount(), writes);
    // Lifting the suppression writes once for the whole batch.
    options->SurpressWrites(false);
    EXPECT_EQ(options->SettingsWriteCount(), writes + 1);
    EXPECT_EQ(graphStyleText(loadedOptions()->DefaultGraph_Line()), graphStyleText(line));
}

TEST(GraphDefaults, LoadingMissingOrPartialStyleElements)
{
    test::ScopedSettingsFolder cleanSettings;
    const QString builtIn = graphStyleText(clsGraphDefaults(1));
    clsGraphDefaults styled(1);
    restyle(styled, 40);
    pugi::xml_document saved;
    pugi::xml_node holder = saved.append_child("Graph_Line_Default");
    // Writes the defaults as a Pens element and a Brushes element, and nothing else.
    styled.XML_Save_Defaults(holder);
    EXPECT_EQ(QString::fromUtf8(holder.first_child().name()), QStringLiteral("Pens"));
    EXPECT_EQ(QString::fromUtf8(holder.last_child().name()), QStringLiteral("Brushes"));
    EXPECT_EQ(std::distance(holder.begin(), holder.end()), 2);

    {
        SCOPED_TRACE("Pens without Brushes: pens loaded, brushes back to built-in");
        clsGraphDefaults target(1);
        restyle(target, 10);
        pugi::xml_document document;
        document.append_child("E").append_copy(holder.child("Pens"));
        // Loading only Pens sets the pens and resets every brush to the built-in style, not to
        // target's seed-10 brushes.
        target.XML_Load_Defaults(document.first_child());
        for (qint32 i = 0; i < clsGraphDefaults::PenCount; ++i)
            EXPECT_EQ(styleText(*target.GraphPen(static_cast<Pen>(i))), styleText(*styled.GraphPen(static_cast<Pen>(i))));
        for (qint32 i = 0; i < clsGraphDefaults::BrushCount; ++i)
            EXPECT_EQ(styleText(*target.GraphBrush(static_cast<Brush>(i))),
                      styleText(*clsGraphDefaults(1).GraphBrush(static_cast<Brush>(i))));
    }
    {
        SCOPED_TRACE("one YAxisPen: it is the Y1 pen; the Y2 pen keeps its value");
        clsGraphDefaults target(1);
        restyle(target, 10);
        pugi::xml_document document;
        pugi::xml_node pens = document.append_child("E").append_copy(holder.child("Pens"));
        // Removes the second YAxisPen, leaving one. The load reports false, yet still reads the
        // pens it finds.
        pens.remove_child(pens.find_child([](pugi::xml_node n) { return std::strcmp(n.name(), "YAxisPen") == 0; })
                              .next_sibling("YAxisPen"));
        QString errors;
        EXPECT_FALSE(target.XML_Load_Pens(pens, QStringLiteral("Pens"), errors));
        // The remaining YAxisPen goes to Y1: 44 from the styled seed 40. Y2 keeps target's 15, and
        // XTick still loads as 46.
        EXPECT_EQ(target.GraphPen(clsGraphDefaults::Y1AxisPen)->ColourIndex(), 44);
        EXPECT_EQ(target.GraphPen(clsGraphDefaults::Y2AxisPen)->ColourIndex(), 15);
        EXPECT_EQ(target.GraphPen(clsGraphDefaults::XTickPen)->ColourIndex(), 46);
    }
    {
        SCOPED_TRACE("an empty element, as older settings files have, gives the built-in style");
        QFile file(defaultsSettingsPath());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // An empty line element, and a bar element with an empty Pens and no Brushes.
        file.write("<Settings><Graph_Line_Default /><Graph_Bar_Default><Pens/></Graph_Bar_Default></Settings>");
        file.close();
        clsApplicationOptions options;
        // Both defaults are restyled first, so any built-in style seen after the load must come
        // from the load itself.
        restyle(options.DefaultGraph_Line(), 30);
        restyle(options.DefaultGraph_Bar(), 30);
        ASSERT_TRUE(options.Options_Load());
        EXPECT_EQ(graphStyleText(options.DefaultGraph_Line()), builtIn);
        // An empty "Pens" loads nothing (each pen keeps its value); the brushes reset.
        EXPECT_EQ(options.DefaultGraph_Bar().GraphPen(clsGraphDefaults::PlotAreaPen)->ColourIndex(), 30);
        // Brushes missing from the bar element go back to built-in, whose brushes show gradients.
        EXPECT_TRUE(options.DefaultGraph_Bar().GraphBrush(clsGraphDefaults::BorderBrush)->ShowGradients());
    }
}
