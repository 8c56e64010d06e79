#include "settings/modGlobals.h"
#include "foundation/modXML.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "foundation/clsStringList.h"
#include "support/PipeAtOpen.h"
#include "support/TestEnvironment.h"
#include "support/TestResponders.h"
#include "support/ScopedLocale.h"
#include "support/ScopedTextTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <utility>

#include <unistd.h>

using namespace sorvala;

namespace {

using test::ScopedLocale;

using test::InLocale;
using test::kLocales;
using test::LocaleRun;

class GlobalsTest : public ::testing::Test {
protected:
    test::ScopedTextTables m_TextTables;
    void SetUp() override
    {
        InitLanguageStrings();
        SetCurrentLanguage(9);
    }
};

} // namespace

TEST_F(GlobalsTest, ProductAndSessionTexts)
{
    EXPECT_EQ(GetProductTitle(), QStringLiteral("Sorvala"));
    EXPECT_EQ(GetVersionText(), QStringLiteral("v4.0.18"));
    EXPECT_EQ(GetSessionFileTypeName(), QStringLiteral("Sorvala Session File"));
    EXPECT_EQ(GetSessionFileExtension(), QStringLiteral("sv4"));
    EXPECT_EQ(GetOpenSessionTitle(), QStringLiteral("Open Session File"));
    EXPECT_EQ(GetSaveSessionTitle(), QStringLiteral("Save Session File"));
}

TEST_F(GlobalsTest, MsgBoxMultiLineBreaksAtBars)
{
    test::ScopedMessageBoxResponder boxes;
    boxes->Expect(QStringLiteral("First line\r\nSecond line"), vbNo);
    boxes->Expect(QStringLiteral("One"), vbOK);
    EXPECT_EQ(MsgBoxMultiLine(QStringLiteral("First line|Second line"), vbYesNo | vbQuestion), vbNo);
    EXPECT_EQ(MsgBoxMultiLine(QStringLiteral("One||Three|"), vbOKOnly), vbOK);
    ASSERT_EQ(boxes->ShownBoxes().size(), 2);
    EXPECT_EQ(boxes->ShownBoxes()[0].style, vbYesNo | vbQuestion);
    EXPECT_EQ(boxes->ShownBoxes()[0].title, QStringLiteral("Sorvala"));
    EXPECT_EQ(boxes->ShownBoxes()[1].prompt, QStringLiteral("One\r\n\r\nThree\r\n"));
}

TEST(Globals, ReplacePlaceholders)
{
    struct Case {
        const char* text;
        QStringList values;
        const char* expected;
    };
    const Case cases[] = {
        {"[1] of [2] files; [3] stays", {"3", "7"}, "3 of 7 files; [3] stays"},
        {"[1] and [1]", {"x"}, "x and x"},
        {"no values [1]", {}, "no values [1]"},
        {"[2] before [1]", {"a", "b"}, "b before a"},
        {"[10] is not [1]", {"one"}, "[10] is not one"},
        {"", {"a"}, ""},
        // A value is put in as it is: a name holding a placeholder is never filled.
        {"[1]", {"has [2]", "two"}, "has [2]"},
        {"Clearing data file [1] - Data Set [2] of [3]", {"Lot [2].tzb", "4", "9"},
         "Clearing data file Lot [2].tzb - Data Set 4 of 9"},
        {"[2]:||[1]||Nothing", {"/data/[1] and [2]/t.xltx", "3"}, "3:||/data/[1] and [2]/t.xltx||Nothing"},
        {"[1] ([2])", {"[10]", "[1]"}, "[10] ([1])"},
        {"[10] of [1]", {"A [10]", "b", "c", "d", "e", "f", "g", "h", "i", "ten [1]"},
         "ten [1] of A [10]"},
        {"[11] [0] [01] [1x] [ [1", {"a", "b"}, "[11] [0] [01] [1x] [ [1"},
        {"[[1]] [2][1]", {"a", "b"}, "[a] ba"},
        {"[99999999999999999999]", {"a"}, "[99999999999999999999]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReplacePlaceholders(QString::fromUtf8(c.text), c.values).toStdString(), std::string(c.expected));
    }
}

TEST(Globals, FormatDuration)
{
    struct Case {
        float seconds;
        const char* expected;
    };
    const Case cases[] = {
        {5400.0f, "1 hours 30 minutes"},
        {3600.0f, "60 minutes"},
        {3661.0f, "1 hours 1 minutes 1 seconds"},
        {7200.5f, "2 hours 0.5 seconds"},
        {60.0f, "60 seconds"},
        {61.0f, "1 minutes 1 seconds"},
        {0.0f, ""},
        {0.5f, "0.5 seconds"},
        {90.25f, "1 minutes 30.25 seconds"},
        {10800.0f, "3 hours"},
    };
    for (const LocaleRun& run : kLocales) {
        ScopedLocale locale(run.locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(run.name) + " " + std::to_string(c.seconds));
            EXPECT_EQ(FormatDuration(c.seconds).toStdString(), InLocale(c.expected, run.point).toStdString());
        }
    }
}

TEST(Globals, FormatRangeValue)
{
    struct Case {
        float value;
        qint32 maxDecimals;
        qint32 minDecimals;
        const char* expected;
    };
    const Case cases[] = {
        {0.0f, 6, 1, "0.0"},
        {5.0f, 6, 1, "0.0"},
        {-123.456f, 6, 1, "0.0"},
        {1.0f, 6, 2, "0.00"},
        {0.1f, 6, 1, "0.0"},
        {0.05f, 6, 1, "0.00"},
        {-0.25f, 6, 1, "0.00"},
        {0.000123f, 6, 1, "0.000000"},
        {0.001f, 6, 1, "0.000"},
        {1.0f / 3.0f, 6, 1, "0.000000"}, // never exact: the most decimals
        {0.0001f, 3, 1, "0.000"},        // at most maxDecimals
        {0.5f, 6, 3, "0.000"},           // never fewer than minDecimals
    };
    for (const LocaleRun& run : kLocales) {
        ScopedLocale locale(run.locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(run.name) + " " + std::to_string(c.value));
            EXPECT_EQ(FormatRangeValue(c.value, c.maxDecimals, c.minDecimals).toStdString(),
                      InLocale(c.expected, run.point).toStdString());
        }
    }
}

TEST(Globals, StripSuffix)
{
    struct Case {
        const char* text;
        const char* suffix;
        bool result;
        const char* after;
    };
    const Case cases[] = {
        {"Run 1.tzb", ".tzb", true, "Run 1"},
        {".tzb", ".tzb", false, ".tzb"}, // equal to the suffix: unchanged
        {"Run 1.TZB", ".tzb", false, "Run 1.TZB"},
        {"abc", "", true, "abc"},
        {"", "", false, ""},
        {"a.tzb.tzb", ".tzb", true, "a.tzb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(StripSuffix(text, QString::fromUtf8(c.suffix)), c.result);
        EXPECT_EQ(text.toStdString(), std::string(c.after));
    }
}

TEST(Globals, ClampSnapAndTolerance)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> clamp[] = {
        {99.9f, 100.0f}, {800.0f, 800.0f}, {800.1f, 800.0f}, {100.0f, 100.0f}, {450.5f, 450.5f},
        {-5.0f, 100.0f}, {nan, 100.0f}, {std::numeric_limits<float>::infinity(), 800.0f},
    };
    for (const auto& [x, expected] : clamp) {
        SCOPED_TRACE(x);
        EXPECT_EQ(Clamp100To800(x), expected);
    }
    const std::pair<float, float> snap[] = {
        {51.4f, 50.0f}, {51.5f, 51.5f}, {53.5f, 55.0f}, {0.5f, 2.0f}, {3.4f, 2.0f}, {3.5f, 5.0f},
        {48.5f, 50.0f}, {48.4f, 48.4f}, {111.49f, 110.0f}, {111.5f, 111.5f}, {-1.0f, -1.0f},
        {101.0f, 100.0f}, {30.0f, 30.0f},
    };
    for (const auto& [x, expected] : snap) {
        SCOPED_TRACE(x);
        EXPECT_EQ(SnapToNominalValue(x), expected);
    }
    float snapped = 7.0f;
    EXPECT_FALSE(IsWithinTolerance(11.5f, 10.0f, snapped)); // upper bound excluded
    EXPECT_EQ(snapped, 7.0f);                               // left as it was
    EXPECT_TRUE(IsWithinTolerance(8.5f, 10.0f, snapped));   // lower bound included
    EXPECT_EQ(snapped, 10.0f);
}

TEST(Globals, UnitsAndTwips)
{
    // d = 50 mm, v = 2 mm/s: 2 x pi x 25^2 x 60 / 1000 mL/min.
    EXPECT_NEAR(AirFlowRateFromVelocity(2.0f, 50.0f), 235.6195f, 1e-3f);
    EXPECT_EQ(AirFlowRateFromVelocity(0.0f, 50.0f), 0.0f);
    EXPECT_NEAR(AirFlowRateFromVelocity(10.0f, 100.0f), 4712.389f, 1e-2f);
    // The product is worked out in double with pi the Single 3.1415927
    // (3.14159274101257...) and rounded to a float once; values rounded after
    // every step, or worked out with the shorter decimal pi, come out an ulp
    // or two off. The labels are the values' seven-digit texts; 2 mm/s lies
    // just above the edge between "235.6194" and "235.6195" (the decimal pi
    // puts it below), 0.2 mm/s just below the edge of "23.56194".
    const struct {
        float velocity;
        float diameter;
        float expected; // the exact product of the inputs as floats, then to a float
        const char* label;
    } flows[] = {
        {6.0f, 50.0f, 706.858337f, "706.8583"},  // 706.85836673 mL/min
        {6.0f, 25.0f, 176.714584f, "176.7146"},  // 176.71459168
        {2.0f, 50.0f, 235.619461f, "235.6195"},  // 235.61945558
        {0.2f, 50.0f, 23.5619450f, "23.56194"},  // 23.561945909
        {1.234f, 62.0f, 223.531982f, "223.532"}, // 223.53198314
        {10.0f, 100.0f, 4712.38916f, "4712.389"},
    };
    ScopedLocale c(QLocale::c());
    for (const auto& f : flows) {
        SCOPED_TRACE(f.velocity);
        SCOPED_TRACE(f.diameter);
        const float flow = AirFlowRateFromVelocity(f.velocity, f.diameter);
        EXPECT_EQ(flow, f.expected);
        EXPECT_EQ(SingleToText(flow), QString::fromLatin1(f.label));
    }

    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->logicalDotsPerInchX(), 96.0); // the offscreen platform
    const std::pair<double, qint32> twips[] = {
        {0, 0}, {1, 15}, {10, 150}, {0.5, 8}, {1.5, 22}, {2.5, 38}, {-1, -15}, {0.1, 2},
    };
    for (const auto& [pixels, expected] : twips) {
        SCOPED_TRACE(pixels);
        EXPECT_EQ(PixelsToTwipsX(pixels), expected);
        EXPECT_EQ(PixelsToTwipsY(pixels), expected);
    }
}

TEST(Globals, ResizeHandleAtPoint)
{
    // The rectangle (0, 0) - (20, 40): middle lines at x = 10 and y = 20.
    struct Case {
        float x;
        float y;
        qint32 handle;
    };
    const Case cases[] = {
        {0, 0, 1}, {10, 0, 2}, {20, 0, 3}, {0, 20, 4}, {20, 20, 5}, {0, 40, 6}, {10, 40, 7}, {20, 40, 8},
        {0.69f, -0.69f, 1}, {19.31f, 39.31f, 8}, {-0.5f, 20.5f, 4},
        {0.7f, 0, 0},    // exactly 0.7 from the left edge: no handle for that edge
        {0, -0.7f, 0},   // exactly 0.7 above the top edge
        {10, 20, 0},     // the centre is no handle
        {5, 0, 0},       // on the top edge but between handles
        {50, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        qint32 handle = -1;
        EXPECT_EQ(GetResizeHandleAtPoint(0, 0, 20, 40, c.x, c.y, handle), c.handle > 0);
        EXPECT_EQ(handle, c.handle);
    }
    // A flat rectangle: top wins over bottom and the middle line.
    qint32 handle = -1;
    EXPECT_TRUE(GetResizeHandleAtPoint(0, 0, 10, 0.5f, 0, 0.4f, handle));
    EXPECT_EQ(handle, 1);
}

TEST(Globals, PlotStreamPairs)
{
    struct Case {
        qint32 code;
        bool result;
        qint32 first;
        qint32 second;
    };
    const Case cases[] = {
        {2, true, 3, 7}, {3, true, 3, 7}, {4, true, 3, 7}, {9, true, 3, 7}, {10, true, 3, 7},
        {5, true, 3, 5}, {6, true, 3, 5}, {7, true, 3, 4}, {8, true, 3, 4},
        {11, true, 0, 5}, {12, true, 0, 4}, {13, true, 0, 7},
        {41, false, -1, 99}, {42, false, -1, 99}, {64, false, -1, 99}, // second left as it was
        {0, false, -1, -1}, {1, false, -1, -1}, {14, false, -1, -1}, {40, false, -1, -1},
        {43, false, -1, -1}, {63, false, -1, -1}, {65, false, -1, -1}, {-3, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        qint32 first = 99;
        qint32 second = 99;
        EXPECT_EQ(GetPlotStreamPair(c.code, first, second), c.result);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

TEST_F(GlobalsTest, XMLDocumentsLoadAndSave)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    std::unique_ptr<pugi::xml_document> doc;
    ASSERT_TRUE(CreateXMLDocument(doc));
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->first_child());

    // Comments and processing instructions survive a round trip.
    const QByteArray text = "<?xml version='1.0'?>\n<?xml-stylesheet type='text/xml' href='test.xsl'?>\n"
                            "<!--Sorvala v4 - Settings File-->\n<Settings><Version_File>1</Version_File>"
                            "<Name>Grün &amp; Co</Name></Settings>";
    QString message;
    ASSERT_TRUE(LoadXMLDocumentFromText(*doc, text, message)) << message.toStdString();
    const QString path = tmp.path() + QStringLiteral("/SVSettings.dat");
    ASSERT_TRUE(SaveXMLDocument(*doc, path, message)) << message.toStdString();

    pugi::xml_document again;
    ASSERT_TRUE(LoadXMLDocument(again, path, message)) << message.toStdString();
    // The declaration is written afresh; the stylesheet instruction and the comment stay.
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("<?xml version=\"1.0\""));
    auto node = again.first_child();
    EXPECT_EQ(node.type(), pugi::node_pi);
    EXPECT_STREQ(node.name(), "xml-stylesheet");
    node = node.next_sibling();
    EXPECT_EQ(node.type(), pugi::node_comment);
    EXPECT_STREQ(node.value(), "Sorvala v4 - Settings File");
    EXPECT_STREQ(again.child("Settings").child_value("Name"), "Grün & Co");
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
}

// Every text a document holds reads back as it was written, as an element's
// text and as an attribute's value: line ends of every kind (the reader turns a
// carriage return that stands as it is into a line feed), tabs, the other
// control characters, markup characters, blanks at either end and white space
// alone (which the reader drops when it stands as it is). Comments and
// instructions are written as before, and a file written before, with a raw
// carriage return in a text, still opens as it always did.
TEST_F(GlobalsTest, EveryTextReadsBackAsWritten)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QString controls;
    for (char16_t c = 1; c < 32; ++c)
        controls += QChar(c);
    const struct {
        const char* label;
        QString text;
    } cases[] = {
        {"a carriage return", QStringLiteral("cr\rret.tzb")},
        {"carriage returns at both ends", QStringLiteral("\rends\r")},
        {"a line feed", QStringLiteral("lf\nfeed")},
        {"CR LF", QStringLiteral("one\r\ntwo\r\n")},
        {"LF CR", QStringLiteral("one\n\rtwo")},
        {"a tab", QStringLiteral("tab\there")},
        {"every control character", controls},
        {"markup characters", QStringLiteral("&<>\"' ]]> --> ?> &#13; &amp;")},
        {"blanks at both ends", QStringLiteral("  blanks \t ")},
        {"blanks alone", QStringLiteral("   ")},
        {"a tab alone", QStringLiteral("\t")},
        {"a line feed alone", QStringLiteral("\n")},
        {"a carriage return alone", QStringLiteral("\r")},
        {"a 255-byte name", QString(125, u'\u00fc') + QStringLiteral("a.tzb")},
        {"no special character", QStringLiteral("Grün & Co")},
    };
    pugi::xml_document doc;
    doc.append_child(pugi::node_comment).set_value("a comment\rwith a carriage return");
    pugi::xml_node root = doc.append_child("Session");
    for (size_t i = 0; i < std::size(cases); ++i) {
        pugi::xml_node item = XmlAddElement(root, XmlListItemName(QStringLiteral("T_"), static_cast<qint64>(i)),
                                            cases[i].text);
        XmlAddAttribute(item, QStringLiteral("Name"), cases[i].text);
    }
    root.append_child(pugi::node_pi).set_name("note");
    root.child("note").set_value("an instruction\r");
    const QString path = tmp.path() + QStringLiteral("/texts.sv4");
    QString message;
    ASSERT_TRUE(SaveXMLDocument(doc, path, message)) << message.toStdString();

    pugi::xml_document again;
    ASSERT_TRUE(LoadXMLDocument(again, path, message)) << message.toStdString();
    const pugi::xml_node loaded = again.child("Session");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].label);
        const pugi::xml_node item = loaded.child(
            XmlListItemName(QStringLiteral("T_"), static_cast<qint64>(i)).toUtf8().constData());
        ASSERT_TRUE(item);
        EXPECT_EQ(XmlNodeText(item), cases[i].text);
        EXPECT_EQ(QString::fromUtf8(item.attribute("Name").value()), cases[i].text);
    }
    // Markup is not text: the comment and the instruction are written as they
    // stand, and hold the file's only raw carriage returns.
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.contains("<!--a comment\rwith a carriage return-->"));
    EXPECT_TRUE(bytes.contains("<?note an instruction\r?>"));
    EXPECT_EQ(bytes.count('\r'), 2);

    // A file written before, with carriage returns standing as they are, still
    // opens and reads as it always has.
    ASSERT_TRUE(LoadXMLDocumentFromText(again, "<Session><T Name=\"a&#13;b\">cr\rret\r\nnext</T></Session>",
                                        message))
        << message.toStdString();
    EXPECT_EQ(XmlNodeText(again.child("Session").child("T")), QStringLiteral("cr\nret\nnext"));
    EXPECT_STREQ(again.child("Session").child("T").attribute("Name").value(), "a\rb");
}

// A text that starts with U+FEFF (a name or user variable pasted from another
// program) keeps it through a saved file, as an element's text and as an
// attribute's value read by the loaders (user variables are attributes); the
// file holds its bytes where the text stands.
TEST_F(GlobalsTest, TextsKeepALeadingFeff)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QChar feff(0xFEFF);
    const struct {
        const char* label;
        QString text;
    } cases[] = {
        {"at the start", feff + QStringLiteral("Probe A")},
        {"alone", QString(feff)},
        {"twice at the start", QString(2, feff) + QStringLiteral("x")},
        {"in the middle", QStringLiteral("a") + feff + QStringLiteral("b")},
    };
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Session");
    for (size_t i = 0; i < std::size(cases); ++i) {
        pugi::xml_node item = XmlAddElement(root, XmlListItemName(QStringLiteral("T_"), static_cast<qint64>(i)),
                                            cases[i].text);
        XmlAddAttribute(item, QStringLiteral("Name"), cases[i].text);
    }
    clsStringList variables;
    qint32 position = 0;
    variables.AddStr(cases[0].text, false, position);
    variables.StrListItem(0)->Units(feff + QStringLiteral("mm"));
    variables.XML_Save_String_Ex(root, QStringLiteral("UserVariablesList"), true, false, true, false);
    const QString path = tmp.path() + QStringLiteral("/texts.sv4");
    QString message;
    ASSERT_TRUE(SaveXMLDocument(doc, path, message)) << message.toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains(">\xEF\xBB\xBFProbe A<"));

    pugi::xml_document again;
    ASSERT_TRUE(LoadXMLDocument(again, path, message)) << message.toStdString();
    const pugi::xml_node loaded = again.child("Session");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].label);
        const QString name = XmlListItemName(QStringLiteral("T_"), static_cast<qint64>(i));
        QString text;
        ASSERT_TRUE(XmlGetChildValue(loaded, name, text));
        EXPECT_EQ(text.toStdU16String(), cases[i].text.toStdU16String());
        QString attribute;
        ASSERT_TRUE(XmlGetAttributeValue(loaded.child(name.toUtf8().constData()), QStringLiteral("Name"), attribute));
        EXPECT_EQ(attribute.toStdU16String(), cases[i].text.toStdU16String());
    }
    clsStringList back;
    ASSERT_TRUE(back.XML_Load_String_Ex(loaded.child("UserVariablesList"), QString(), true, false, true, false));
    ASSERT_EQ(back.count(), 1);
    EXPECT_EQ(back.ValStr(0).toStdU16String(), cases[0].text.toStdU16String());
    EXPECT_EQ(back.ValUnits(0).toStdU16String(), (feff + QStringLiteral("mm")).toStdU16String());
}

// A session or settings file swapped for a pipe as it is opened is refused at
// once with the file and the cause, hundreds of times without a descriptor
// left open; put back, it loads. A folder gives the same cause.
TEST_F(GlobalsTest, AnXMLFileSwappedForAPipeAtItsOpenIsRefusedAtOnce)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString path = tmp.path() + QStringLiteral("/run.sv4");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<Session><Name>n</Name></Session>");
    }
    const QString refused = QStringLiteral("The file ") + path
                            + QStringLiteral(" could not be opened. -> Not a regular file");
    const int descriptors = test::OpenDescriptorCount();
    {
        test::ScopedPipeAtOpen pipe(path);
        for (qint32 run = 0; run < 300; ++run) {
            SCOPED_TRACE(run);
            pugi::xml_document doc;
            QString message;
            EXPECT_FALSE(LoadXMLDocument(doc, path, message));
            ASSERT_EQ(pipe.Released(), 0) << message.toStdString();
            EXPECT_EQ(message.toStdString(), refused.toStdString());
            EXPECT_FALSE(doc.first_child());
            ASSERT_TRUE(pipe.Restore());
        }
        EXPECT_EQ(pipe.Swaps(), 300);
    }
    EXPECT_EQ(test::OpenDescriptorCount(), descriptors);
    pugi::xml_document doc;
    QString message;
    EXPECT_TRUE(LoadXMLDocument(doc, path, message)) << message.toStdString();
    EXPECT_FALSE(LoadXMLDocument(doc, tmp.path(), message));
    EXPECT_EQ(message.toStdString(), (QStringLiteral("The file ") + tmp.path()
                                      + QStringLiteral(" could not be opened. -> Not a regular file"))
                                         .toStdString());
    EXPECT_FALSE(LoadXMLDocument(doc, tmp.path() + QStringLiteral("/missing.sv4"), message));
    EXPECT_TRUE(message.endsWith(QStringLiteral(" -> ") + qt_error_string(ENOENT))) << message.toStdString();
}

TEST_F(GlobalsTest, XMLLoadFailuresExplainThemselves)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    pugi::xml_document doc;
    QString message;

    EXPECT_FALSE(LoadXMLDocument(doc, tmp.path() + QStringLiteral("/missing.sv4"), message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(message.contains(QStringLiteral("missing.sv4"))) << message.toStdString();
    EXPECT_FALSE(LoadXMLDocument(doc, tmp.path(), message)); // a folder

    message.clear();
    EXPECT_FALSE(LoadXMLDocumentFromText(doc, "<Session><Session_Info></Session>", message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(doc.first_child()); // nothing half-read stays

    // Larger than the cap: refused before parsing.
    const QString big = tmp.path() + QStringLiteral("/big.sv4");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<a>" + QByteArray(2000, 'x') + "</a>");
    }
    message.clear();
    EXPECT_FALSE(LoadXMLDocument(doc, big, message, 1000));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(LoadXMLDocument(doc, big, message, 5000));

    // No document type definition reaches outside: external entities stay unread.
    const QByteArray hostile = "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>";
    if (LoadXMLDocumentFromText(doc, hostile, message)) {
        EXPECT_FALSE(QString::fromUtf8(doc.child("x").child_value()).contains(QStringLiteral("root")));
    }

    // A save into a folder that does not exist fails and says so.
    message.clear();
    EXPECT_FALSE(SaveXMLDocument(doc, tmp.path() + QStringLiteral("/no/such/folder/x.sv4"), message));
    EXPECT_FALSE(message.isEmpty());
}

TEST_F(GlobalsTest, SaveReplacesTheWholeFile)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString path = tmp.path() + QStringLiteral("/keep.sv4");
    pugi::xml_document big;
    auto root = big.append_child("Session");
    for (int i = 0; i < 100; ++i)
        root.append_child("DF_000000").text().set(i);
    QString message;
    ASSERT_TRUE(SaveXMLDocument(big, path, message));

    // A shorter document leaves nothing of the longer one behind.
    pugi::xml_document small;
    small.append_child("Session").append_child("Only");
    ASSERT_TRUE(SaveXMLDocument(small, path, message));
    pugi::xml_document again;
    ASSERT_TRUE(LoadXMLDocument(again, path, message)) << message.toStdString();
    EXPECT_TRUE(again.child("Session").child("Only"));
    EXPECT_FALSE(again.child("Session").child("DF_000000"));

    // A folder in the way: the save fails and the folder is untouched.
    const QString folder = tmp.path() + QStringLiteral("/folder.sv4");
    ASSERT_TRUE(QDir().mkdir(folder));
    message.clear();
    EXPECT_FALSE(SaveXMLDocument(small, folder, message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What pugixml itself writes of a document, as the save writes one that needs nothing.
QByteArray pugiText(const pugi::xml_document& document, unsigned int flags)
{
    std::ostringstream out;
    document.save(out, "\t", flags, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

} // namespace

// The texts that would not read back as they stand get their references where
// they are written; every other byte is the one pugixml writes: the
// declaration or its absence, attribute values of every character on the
// elements around such texts and elsewhere, comments, instructions and CDATA
// that hold carriage returns, empty elements, texts between elements and
// elements after texts, at every depth.
TEST_F(GlobalsTest, ProtectedTextsChangeNothingButThemselves)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QString everyCharacter;
    for (char16_t c = 1; c < 128; ++c)
        everyCharacter += QChar(c);
    everyCharacter += QStringLiteral("ü€");

    enum class Head { None, Declaration, Instruction };
    const auto build = [&](pugi::xml_document& doc, Head head) {
        if (head == Head::Declaration)
            doc.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
        if (head == Head::Instruction) {
            pugi::xml_node pi = doc.append_child(pugi::node_pi);
            pi.set_name("xml");
            pi.set_value("version='1.0'");
        }
        doc.append_child(pugi::node_comment).set_value("before\rthe root");
        pugi::xml_node root = doc.append_child("Session");
        XmlAddAttribute(root, QStringLiteral("All"), everyCharacter);
        pugi::xml_node plain = XmlAddElement(root, QStringLiteral("Plain"), QString());
        XmlAddAttribute(plain, QStringLiteral("All"), everyCharacter);
        XmlAddElement(XmlAddElement(plain, QStringLiteral("Inner"), QString()), QStringLiteral("Leaf"),
                      QStringLiteral("lf\nonly & <tags>"));
        pugi::xml_node point = XmlAddElement(root, QStringLiteral("Point"), QString());
        XmlAddAttribute(point, QStringLiteral("All"), everyCharacter);
        XmlAddElement(point, QStringLiteral("Value"), 1.5);
        XmlAddElement(point, QStringLiteral("Every"), QString(everyCharacter).remove(u'\r'));
        XmlAddElement(point, QStringLiteral("Text"), QStringLiteral("Pre-shear\r\nsigma < 2 & tau > 1\x01"));
        point.append_child("Empty");
        point.append_child(pugi::node_comment).set_value("in\rthe point");
        pugi::xml_node pi = point.append_child(pugi::node_pi);
        pi.set_name("note");
        pi.set_value("an\rinstruction");
        pugi::xml_node mixed = XmlAddElement(root, QStringLiteral("Mixed"), QString());
        mixed.append_child(pugi::node_pcdata).set_value("lead\r");
        XmlAddElement(XmlAddElement(mixed, QStringLiteral("In"), QString()), QStringLiteral("Deep"),
                      QStringLiteral("x"));
        mixed.append_child(pugi::node_pcdata).set_value("middle");
        mixed.append_child("After");
        mixed.append_child(pugi::node_pcdata).set_value("\r");
        mixed.append_child(pugi::node_comment).set_value("after a text");
        XmlAddElement(root, QStringLiteral("Blank"), QStringLiteral("  \t"));
        XmlAddElement(root, QStringLiteral("NotBlank"), QStringLiteral("\tx "));
        XmlAddElement(root, QStringLiteral("Data"), QString()).append_child(pugi::node_cdata).set_value("c\rd");
        pugi::xml_node deep = root;
        for (int level = 0; level < 5; ++level)
            deep = XmlAddElement(deep, QStringLiteral("Level"), QString());
        XmlAddElement(deep, QStringLiteral("Bottom"), QStringLiteral("bottom\r"));
        doc.append_child(pugi::node_comment).set_value("after\rthe root");
    };
    // pugixml's own text, and each protected text as it must stand instead.
    const std::pair<QByteArray, QByteArray> protectedTexts[] = {
        {"Pre-shear\r\nsigma &lt; 2 &amp; tau &gt; 1&#01;", "Pre-shear&#13;\nsigma &lt; 2 &amp; tau &gt; 1&#01;"},
        {"<Mixed>lead\r<In>", "<Mixed>lead&#13;<In>"},
        {"<After />\r<!--after a text-->", "<After />&#13;<!--after a text-->"},
        {"<Blank>  \t</Blank>", "<Blank>&#32; \t</Blank>"},
        {"<Bottom>bottom\r</Bottom>", "<Bottom>bottom&#13;</Bottom>"},
    };
    const struct {
        const char* label;
        Head head;
        unsigned int flags; // what the save passes pugixml for the head
    } cases[] = {
        {"no declaration", Head::None, pugi::format_default},
        {"a declaration of its own", Head::Declaration, pugi::format_default},
        {"an xml instruction", Head::Instruction, pugi::format_default | pugi::format_no_declaration},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        pugi::xml_document doc;
        build(doc, row.head);
        QByteArray expected = pugiText(doc, row.flags);
        for (const auto& [written, protectedText] : protectedTexts) {
            ASSERT_EQ(expected.count(written), 1) << written.toStdString();
            expected.replace(written, protectedText);
        }
        const QString path = tmp.filePath(QStringLiteral("texts.sv4"));
        QString message;
        ASSERT_TRUE(SaveXMLDocument(doc, path, message)) << message.toStdString();
        const QByteArray saved = readFile(path);
        EXPECT_EQ(saved.toStdString(), expected.toStdString());

        pugi::xml_document again;
        ASSERT_TRUE(LoadXMLDocument(again, path, message)) << message.toStdString();
        const pugi::xml_node root = again.child("Session");
        EXPECT_STREQ(root.child("Point").child_value("Text"), "Pre-shear\r\nsigma < 2 & tau > 1\x01");
        EXPECT_STREQ(root.child("Blank").child_value(), "  \t");
        EXPECT_EQ(QString::fromUtf8(root.attribute("All").value()), everyCharacter);
        EXPECT_EQ(QString::fromUtf8(root.child("Point").attribute("All").value()), everyCharacter);
    }
}

// What the save writes, the open reads: a document at the limit saves and
// opens, one byte more is refused by both, and the refused save leaves the
// earlier file byte for byte and gives the size and the limit in the user's
// number format.
TEST_F(GlobalsTest, TheSaveWritesNoDocumentTheOpenRefuses)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const ScopedLocale german(QLocale::German, QLocale::Germany);
    pugi::xml_document doc;
    pugi::xml_node text = doc.append_child("Session").append_child(pugi::node_pcdata);
    text.set_value(std::string(3000, 'x').c_str());
    const qint64 size = pugiText(doc, pugi::format_default).size();
    ASSERT_GT(size, 3000);

    const QString path = tmp.filePath(QStringLiteral("limit.sv4"));
    const QByteArray earlier = "<?xml version=\"1.0\"?>\n<Session>earlier</Session>\n";
    const struct {
        const char* label;
        qint64 limit;
        bool fits;
    } cases[] = {
        {"one byte more than the document", size + 1, true},
        {"the document's size", size, true},
        {"one byte less", size - 1, false},
    };
    // Where memory allows, the open (and so the save) takes more than it used to.
    EXPECT_GE(MaxXMLFileBytes(), kMaxXMLFileBytes);
    if (static_cast<qint64>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE) >= 4LL * 1024 * 1024 * 1024) {
        EXPECT_GT(MaxXMLFileBytes(), kMaxXMLFileBytes);
    }
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(earlier), earlier.size());
        }
        const qint64 before = SetMaxXMLFileBytes(row.limit);
        QString message;
        const bool saved = SaveXMLDocument(doc, path, message);
        pugi::xml_document again;
        QString openMessage;
        const bool opened = LoadXMLDocumentFromText(again, pugiText(doc, pugi::format_default), openMessage);
        SetMaxXMLFileBytes(before);
        EXPECT_EQ(opened, row.fits) << openMessage.toStdString();
        EXPECT_EQ(saved, row.fits) << message.toStdString();
        if (row.fits) {
            EXPECT_EQ(readFile(path), pugiText(doc, pugi::format_default));
            continue;
        }
        EXPECT_EQ(readFile(path), earlier);
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QLocale().toString(size) + QStringLiteral(" bytes"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLocale().toString(row.limit) + QStringLiteral(" bytes")))
            << message.toStdString();
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("limit.sv4")});
    }
}

// A refused save gives its sizes in the unit its text names, megabytes of a
// million bytes, in each language and its number format: a document of
// 3,100,042 bytes over a limit of 3,000,000 is 3.1 MB over 3.0 MB (2.96 and
// 2.86 in mebibytes would read 3.0 and 2.9).
TEST_F(GlobalsTest, ARefusedSaveGivesItsSizesInTheUnitItsTextNames)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    pugi::xml_document doc;
    doc.append_child("Session").append_child(pugi::node_pcdata).set_value(std::string(3100000, 'x').c_str());
    ASSERT_EQ(pugiText(doc, pugi::format_default).size(), 3100042);
    const QString path = tmp.filePath(QStringLiteral("limit.sv4"));
    const struct {
        qint32 language;
        QLocale locale;
        const char* size;
        const char* limit;
    } cases[] = {
        {9, QLocale(QLocale::English, QLocale::UnitedStates), "would be 3.1 MB (", "than the 3.0 MB ("},
        {1031, QLocale(QLocale::German, QLocale::Germany), "wäre 3,1 MB (", "als die 3,0 MB ("},
        {1036, QLocale(QLocale::French, QLocale::France), "ferait 3,1 Mo (", "que les 3,0 Mo ("},
        {3082, QLocale(QLocale::Spanish, QLocale::Spain), "ocuparía 3,1 MB (", "que los 3,0 MB ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const ScopedLocale locale(c.locale);
        SetCurrentLanguage(c.language);
        const qint64 before = SetMaxXMLFileBytes(3000000);
        QString message;
        const bool saved = SaveXMLDocument(doc, path, message);
        SetMaxXMLFileBytes(before);
        EXPECT_FALSE(saved);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.size))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.limit))) << message.toStdString();
    }
    SetCurrentLanguage(9);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// ---------------------------------------------------------------------------
// Collectors over series, with small stand-ins for the plot-series model.

namespace {
struct FakeDataSet {
    bool autoImport = true;
    bool AutoImport() const { return autoImport; }
};
struct FakeDataPoint {
    qint32 valueType = 0;
    std::shared_ptr<FakeDataSet> dataSet;
    qint32 DataPointValueType() const { return valueType; }
    std::shared_ptr<FakeDataSet> DataSet() const { return dataSet; }
};
struct FakeSeriesPoint {
    std::vector<std::shared_ptr<FakeDataPoint>> points;
    qint32 DataPointCount() const { return static_cast<qint32>(points.size()); }
    std::shared_ptr<FakeDataPoint> DataPoint(qint32 n) const { return points.at(static_cast<size_t>(n)); }
};
struct FakeSeries {
    std::vector<std::shared_ptr<FakeSeriesPoint>> points;
    qint32 PointCount() const { return static_cast<qint32>(points.size()); }
    std::shared_ptr<FakeSeriesPoint> Point(qint32 n) const { return points.at(static_cast<size_t>(n)); }
};
} // namespace

TEST(Globals, CollectorsAddEachDataSetOnce)
{
    auto auto1 = std::make_shared<FakeDataSet>();
    auto auto2 = std::make_shared<FakeDataSet>();
    auto manual = std::make_shared<FakeDataSet>(FakeDataSet{false});
    auto dp = [](std::shared_ptr<FakeDataSet> ds, qint32 type = 0) {
        return std::make_shared<FakeDataPoint>(FakeDataPoint{type, std::move(ds)});
    };
    auto p1 = std::make_shared<FakeSeriesPoint>(FakeSeriesPoint{{dp(auto1), dp(manual), dp(auto2, 1)}});
    auto p2 = std::make_shared<FakeSeriesPoint>(FakeSeriesPoint{{dp(auto2), dp(auto1), dp(nullptr)}});
    FakeSeries series{{p1, p2}};

    KeyedCollection<FakeDataSet> all;
    CollectSeriesDataSets(all, series, false);
    ASSERT_EQ(all.Count(), 3);
    EXPECT_EQ(all.Item(1), auto1);
    EXPECT_EQ(all.Item(2), manual);
    EXPECT_EQ(all.Item(3), auto2); // from p2: p1's point of type 1 is no data-set value

    KeyedCollection<FakeDataSet> automatic;
    CollectSeriesDataSets(automatic, series, true);
    ASSERT_EQ(automatic.Count(), 2);
    EXPECT_EQ(automatic.Item(1), auto1);
    EXPECT_EQ(automatic.Item(2), auto2);

    struct Case {
        qint32 pointIndex;
        std::shared_ptr<FakeDataSet> only;
    };
    for (const Case& c : {Case{0, auto1}, Case{1, manual}, Case{2, nullptr}, Case{7, nullptr}}) {
        SCOPED_TRACE(c.pointIndex);
        KeyedCollection<FakeDataSet> one;
        CollectSeriesPointDataSets(one, *p1, false, c.pointIndex);
        EXPECT_EQ(one.Count(), c.only ? 1 : 0);
        if (c.only) {
            EXPECT_EQ(one.Item(1), c.only);
        }
    }
}
