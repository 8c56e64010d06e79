/*
 * Table tests for command-line handling. Text is split on blanks with quotes grouping a name, and
 * files are collected without empty items or exact repeats. Non-overlapping occurrences are
 * counted, names are classified as data or session files, and an argument list is sorted into data
 * files, one session and a count of ignored items.
 */
#include "app/modCommandLine.h"

#include <gtest/gtest.h>

using namespace sorvala;

TEST(modCommandLine, SplitsAndCollectsItems)
{
    struct Case {
        const char* text;
        QStringList split;     // SplitCommandLine's elements
        QStringList collected; // GetCommandLineFiles' list
    };
    const Case cases[] = {
        {R"("/data/my a.tzb" "/data/your b.tzb")", {"/data/my a.tzb", "/data/your b.tzb"},
         {"/data/my a.tzb", "/data/your b.tzb"}},
        {"/d/a.tzb /d/b.tzb", {"/d/a.tzb", "/d/b.tzb"}, {"/d/a.tzb", "/d/b.tzb"}},
        {"/d/my a.tzb", {"/d/my", "a.tzb"}, {"/d/my", "a.tzb"}},
        {"/d/a.tzb  /d/b.tzb", {"/d/a.tzb", "", "/d/b.tzb"}, {"/d/a.tzb", "/d/b.tzb"}},
        {R"("/d/a b.tzb)", {""}, {}},
        {R"(/d/a.tzb "/d/b c.tzb" /d/d".tzb)", {""}, {}},
        {"/d/a.tzb /d/a.tzb", {"/d/a.tzb", "/d/a.tzb"}, {"/d/a.tzb"}},
        {"/d/A.tzb /d/a.tzb", {"/d/A.tzb", "/d/a.tzb"}, {"/d/A.tzb", "/d/a.tzb"}},
        {"", {""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList items;
        SplitCommandLine(items, QString::fromUtf8(c.text));
        EXPECT_EQ(items, c.split);
        QStringList list;
        // The return value is true exactly when the collected list is not empty.
        EXPECT_EQ(GetCommandLineFiles(QString::fromUtf8(c.text), list), !c.collected.isEmpty());
        EXPECT_EQ(list, c.collected);
    }
}

TEST(modCommandLine, CountsNonOverlappingOccurrences)
{
    struct Case {
        const char* text;
        const char* part;
        qint32 count;
    };
    const Case cases[] = {
        {"aaaa", "aa", 2}, {"aaa", "aa", 1}, {"a\"b\"c\"", "\"", 3}, {"abc", "x", 0}, {"", "a", 0}, {"abab", "ab", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.part);
        EXPECT_EQ(CountSubstring(QString::fromUtf8(c.text), QString::fromUtf8(c.part)), c.count);
    }
}

TEST(modCommandLine, ClassifiesNames)
{
    struct Case {
        const char* name;
        bool data;
        bool session;
    };
    const Case cases[] = {
        {"a.tzb", false, false},         // five characters never count
        {"ab.tzb", true, false},         {"AB.TZB", true, false},
        {"x.SV4.bak", false, true},      {"ab.sv4", false, true},
        {"/d/x.sv4.tzb", true, true},    {"/d/notes.txt", false, false},
        {"/d/x.tzbackup", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsDataFileName(QString::fromUtf8(c.name)), c.data);
        EXPECT_EQ(IsSessionFileName(QString::fromUtf8(c.name)), c.session);
    }
}

TEST(modCommandLine, ClassifiesArgumentLists)
{
    struct Case {
        const char* label;
        QStringList arguments;
        QStringList dataFiles;
        QString session;
        qint32 ignored;
    };
    const Case cases[] = {
        {"session after two data files is kept alone", {"/d/a.tzb", "/d/b.tzb", "/d/s.sv4", "/d/c.tzb"}, {}, "/d/s.sv4", 0},
        {"repeats count once", {"/d/a b.tzb", "/d/a b.tzb", "  ", "/d/c.tzb"}, {"/d/a b.tzb", "/d/c.tzb"}, "", 0},
        {"unrecognised items are counted", {"--verbose", "/d/a.tzb", "/d/n.txt"}, {"/d/a.tzb"}, "", 2},
        {"the data test comes first", {"/d/x.sv4.tzb"}, {"/d/x.sv4.tzb"}, "", 0},
        {"nothing", {}, {}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const CommandLineItems items = ClassifyCommandLine(c.arguments);
        EXPECT_EQ(items.dataFiles, c.dataFiles);
        EXPECT_EQ(items.session, c.session);
        EXPECT_EQ(items.ignored, c.ignored);
    }
}
