/*
 * Tests the XML helpers built on pugixml: the text written for booleans, integers, floats and
 * strings; number texts that are the same in every system locale; ConvertTypedValue with both
 * decimal separators, range checks and boolean words; lookup of children by name and by Type
 * attribute; list item names; deep copy and typed loading through a small Sample class; and a
 * saved file that xmllint accepts. Tests that depend on locale run under ScopedLocale, so the
 * locale is restored after each run.
 */
#include "foundation/modXML.h"
#include "support/TestEnvironment.h"
#include "support/ScopedLocale.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sstream>

using namespace sorvala;

namespace {

using test::ScopedLocale;

std::string toText(const pugi::xml_document& doc)
{
    std::ostringstream out;
    // Raw format without a declaration, so the output can be compared as one string with no
    // indentation or prolog.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// A small persistent class in the program's form, for the deep copy.
struct Sample {
    QString Name;
    float Size = 0;
    qint32 Colour = 0;
    bool Visible = false;

    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const
    {
        // The element gets a Type attribute of "Sample", which XmlLoadTypedObject checks when it
        // loads.
        pugi::xml_node e = XmlAddObjectElement(parent, name, QStringLiteral("Sample"));
        XmlAddAttribute(e, QStringLiteral("Name"), Name);
        XmlAddAttribute(e, QStringLiteral("Size"), Size);
        XmlAddAttribute(e, QStringLiteral("Colour"), Colour);
        XmlAddAttribute(e, QStringLiteral("Visible"), Visible);
        return e;
    }
    bool XML_Load(pugi::xml_node e, const QString&, QString&)
    {
        // Each read is called before the && with ok, so one failed attribute does not skip the
        // later reads; the result is false if any read failed.
        bool ok = XmlGetAttributeValue(e, QStringLiteral("Name"), Name);
        ok = XmlGetAttributeValue(e, QStringLiteral("Size"), Size) && ok;
        ok = XmlGetAttributeValue(e, QStringLiteral("Colour"), Colour) && ok;
        ok = XmlGetAttributeValue(e, QStringLiteral("Visible"), Visible) && ok;
        return ok;
    }
};

} // namespace

TEST(modXML, WritesTheDocumentedTextForms)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    // True is written as "-1" and false as "0".
    XmlAddElement(root, QStringLiteral("B"), true);
    XmlAddElement(root, QStringLiteral("F"), false);
    XmlAddElement(root, QStringLiteral("L"), qint32(-42));
    XmlAddElement(root, QStringLiteral("S"), 1.5f);
    XmlAddElement(root, QStringLiteral("T"), QStringLiteral("a<b & \"c\""));
    pugi::xml_node o = XmlAddObjectElement(root, QStringLiteral("Pen"), QStringLiteral("GDIPen"));
    XmlAddAttribute(o, QStringLiteral("Visible"), true);
    // A second add with the same name overwrites the value.
    XmlAddAttribute(o, QStringLiteral("Visible"), false); // replaced, not doubled
    // An empty type writes no Type attribute, as "<Plain/>" shows.
    XmlAddObjectElement(root, QStringLiteral("Plain"), QString());
    EXPECT_EQ(toText(doc), "<Root><B>-1</B><F>0</F><L>-42</L><S>1.5</S><T>a&lt;b &amp; \"c\"</T>"
                           "<Pen Type=\"GDIPen\" Visible=\"0\"/><Plain/></Root>");
}

// The stored form is the same in every system locale, so a file reads the same
// on every computer.
TEST(modXML, NumberTextsFollowTheStandardForm)
{
    struct Case {
        double value;
        bool single;
        const char* text;
    };
    // Floats keep seven significant digits and doubles fifteen. Exponent form (E, sign, at least
    // two exponent digits) is used when the integer part needs more digits than that, or for 1E-05
    // and smaller, while 0.0001 stays plain.
    const Case cases[] = {
        {1.5, true, "1.5"},
        {0.1, true, "0.1"},
        {-2.25, true, "-2.25"},
        {1234567.0, true, "1234567"},
        {123456789.0, true, "1.234568E+08"},
        {0.00001, true, "1E-05"},
        {0.0001, true, "0.0001"},
        {0.0, true, "0"},
        {9.9999996, true, "10"}, // rounding to seven digits carries into a new digit
        {3.141592653589793, false, "3.14159265358979"},
        {1e15, false, "1E+15"},
        {123456789012345.0, false, "123456789012345"},
        {-1.5e-300, false, "-1.5E-300"},
    };
    // Every case must give the same text under every locale in kLocales.
    for (const test::LocaleRun& run : test::kLocales) {
        ScopedLocale locale(run.locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(run.name) + " " + c.text);
            const QString text = c.single ? XmlNumberText(static_cast<float>(c.value)) : XmlNumberText(c.value);
            EXPECT_EQ(text.toStdString(), std::string(c.text));
        }
    }
}

TEST(modXML, ConvertTypedValueReadsBothSeparatorsUnderBothLocales)
{
    for (bool german : {false, true}) {
        SCOPED_TRACE(german ? "de_DE" : "en_US");
        ScopedLocale locale(german ? QLocale::German : QLocale::English,
                            german ? QLocale::Germany : QLocale::UnitedStates);
        // Comma, dot and surrounding spaces all read as 1.5 under both locales.
        for (const char* text : {"1,5", "1.5", " 1.5 "}) {
            float f = -7;
            EXPECT_TRUE(ConvertTypedValue(f, QString::fromLatin1(text))) << text;
            EXPECT_FLOAT_EQ(f, 1.5f) << text;
        }
        // Integers round halves to even.
        const std::pair<const char*, qint32> ints[] = {{"2,5", 2}, {"3.5", 4}, {"-2.5", -2}, {"7", 7}, {"1E3", 1000}};
        for (auto [text, expected] : ints) {
            qint32 v = -1;
            EXPECT_TRUE(ConvertTypedValue(v, QString::fromLatin1(text))) << text;
            EXPECT_EQ(v, expected) << text;
        }
        // Not numbers: numeric targets become 0 and the read fails.
        for (const char* text : {"", "abc", "1.234,5", "1,234.5"}) {
            qint32 v = 9;
            float f = 9;
            EXPECT_FALSE(ConvertTypedValue(v, QString::fromLatin1(text))) << text;
            EXPECT_EQ(v, 0) << text;
            EXPECT_FALSE(ConvertTypedValue(f, QString::fromLatin1(text))) << text;
            EXPECT_EQ(f, 0.0f) << text;
        }
    }
}

TEST(modXML, ConvertTypedValueTargets)
{
    // Out of range for the target: the read fails and the target keeps its value.
    qint16 small = 5;
    // 70000 is beyond qint16, so the read fails and the old value stays.
    EXPECT_FALSE(ConvertTypedValue(small, QStringLiteral("70000")));
    EXPECT_EQ(small, 5);
    quint8 byte = 3;
    EXPECT_FALSE(ConvertTypedValue(byte, QStringLiteral("256")));
    EXPECT_EQ(byte, 3);
    // 255 is the largest quint8, so it is accepted.
    EXPECT_TRUE(ConvertTypedValue(byte, QStringLiteral("255")));
    EXPECT_EQ(byte, 255);
    qint32 big = 1;
    EXPECT_FALSE(ConvertTypedValue(big, QStringLiteral("1E12")));
    EXPECT_EQ(big, 1);

    // "True", "Wahr", "-1", "1" and "1,0" read as true, and "0", "False", "2" and the empty text
    // as false. Every read here reports success, even for "2" and "".
    const std::pair<const char*, bool> booleans[] = {{"True", true}, {"Wahr", true}, {"-1", true}, {"1", true},
                                                     {"0", false},   {"False", false}, {"2", false}, {"", false},
                                                     {"1,0", true}};
    for (auto [text, expected] : booleans) {
        bool b = !expected;
        EXPECT_TRUE(ConvertTypedValue(b, QString::fromLatin1(text))) << text;
        EXPECT_EQ(b, expected) << text;
    }

    QString s = QStringLiteral("old");
    EXPECT_TRUE(ConvertTypedValue(s, QStringLiteral("abc")));
    EXPECT_EQ(s, QStringLiteral("abc"));

    // Double-precision targets are not converted.
    double d = 4.25;
    // A double target is not converted: the read reports false and the value stays 4.25.
    EXPECT_FALSE(ConvertTypedValue(d, QStringLiteral("1.5")));
    EXPECT_EQ(d, 4.25);
}

TEST(modXML, FindChildAttributeAndTypedChild)
{
    pugi::xml_document doc;
    // parse_comments keeps the comment as a node, so the lookups must pass over it.
    ASSERT_TRUE(doc.load_string("<R><!-- note --><X>1</X><P Type=\"GDIBrush\"/><P/><P Type=\"GDIPen\" A=\"-1\"/>"
                                "<N>1,25</N></R>",
                                pugi::parse_default | pugi::parse_comments));
    pugi::xml_node r = doc.child("R");

    pugi::xml_node child;
    EXPECT_TRUE(XmlFindChild(r, QStringLiteral("X"), child, false));
    EXPECT_EQ(XmlNodeText(child), QStringLiteral("1"));
    EXPECT_FALSE(XmlFindChild(r, QStringLiteral("x"), child, false)); // names are exact
    // With create set, a missing child is appended as a last child with no Type attribute.
    EXPECT_TRUE(XmlFindChild(r, QStringLiteral("New"), child, true));
    EXPECT_STREQ(r.last_child().name(), "New");
    EXPECT_FALSE(r.last_child().attribute("Type"));

    pugi::xml_node pen;
    // The first P is a GDIBrush and the second has no type, so the match by Type finds the third.
    ASSERT_TRUE(XmlFindTypedChild(r, QStringLiteral("P"), QStringLiteral("GDIPen"), pen));
    bool a = false;
    // "-1" on the pen reads as true.
    EXPECT_TRUE(XmlGetAttributeValue(pen, QStringLiteral("A"), a));
    EXPECT_TRUE(a);
    EXPECT_FALSE(XmlFindTypedChild(r, QStringLiteral("P"), QStringLiteral("GDIFont"), pen));

    float n = 0;
    // The comma text "1,25" is read as 1.25, whatever the locale.
    EXPECT_TRUE(XmlGetChildValue(r, QStringLiteral("N"), n));
    EXPECT_FLOAT_EQ(n, 1.25f);
    qint32 keep = 17;
    // A missing child fails without touching the target, which stays 17.
    EXPECT_FALSE(XmlGetChildValue(r, QStringLiteral("Missing"), keep));
    EXPECT_EQ(keep, 17);
    // A missing child gives an empty text rather than a failure.
    EXPECT_EQ(XmlGetChildValueVar(r, QStringLiteral("Missing")), QString());
    EXPECT_EQ(XmlGetChildValueVar(r, QStringLiteral("X")), QStringLiteral("1"));
}

TEST(modXML, ListItemNames)
{
    // The number is padded with zeros to six digits; longer numbers are written in full, not cut.
    EXPECT_EQ(XmlListItemName(QStringLiteral("DF_"), 0), QStringLiteral("DF_000000"));
    EXPECT_EQ(XmlListItemName(QStringLiteral("DF_"), 7), QStringLiteral("DF_000007"));
    EXPECT_EQ(XmlListItemName(QStringLiteral("SP_"), 999999), QStringLiteral("SP_999999"));
    EXPECT_EQ(XmlListItemName(QStringLiteral("DF_"), 1234567), QStringLiteral("DF_1234567"));
}

TEST(modXML, RoundTripAndDeepCopyThroughXml)
{
    for (bool german : {false, true}) {
        ScopedLocale locale(german ? QLocale::German : QLocale::English,
                            german ? QLocale::Germany : QLocale::UnitedStates);
        // The name holds a dash, Ø and angle brackets, so escaping and non-ASCII text must survive
        // the round trip under each locale.
        Sample source{QStringLiteral("Kraft – Ø <mm>"), 0.125f, 0x00FF8040, true};
        Sample copy;
        EXPECT_TRUE(XmlCloneObject(source, copy));
        EXPECT_EQ(copy.Name, source.Name);
        EXPECT_EQ(copy.Size, source.Size);
        EXPECT_EQ(copy.Colour, source.Colour);
        EXPECT_EQ(copy.Visible, source.Visible);
        // Changing the source after the clone leaves the copy as it was: the copy shares no data
        // with the source.
        source.Name = QStringLiteral("changed");
        EXPECT_NE(copy.Name, source.Name);

        // Loaded by name and tag; another tag is passed over.
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("Root");
        source.XML_Save(root, QStringLiteral("Item"));
        Sample loaded;
        QString error;
        EXPECT_TRUE(XmlLoadTypedObject(root, loaded, QStringLiteral("Item"), QStringLiteral("Sample"), error));
        EXPECT_EQ(loaded.Size, 0.125f);
        // Same name, different type tag: the element is passed over and the load fails.
        EXPECT_FALSE(XmlLoadTypedObject(root, loaded, QStringLiteral("Item"), QStringLiteral("Other"), error));
    }
}

TEST(modXML, WrittenFilesAreWellFormed)
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = XmlAddObjectElement(doc, QStringLiteral("Settings"), QStringLiteral("Settings"));
    // Quotes, apostrophes, "]]>" and ampersands must come out escaped in both element text and
    // attribute values for xmllint to accept the file.
    XmlAddElement(root, QStringLiteral("Text"), QStringLiteral("ä & < > \" ' ]]> \u00b0"));
    XmlAddAttribute(root, QStringLiteral("Quote"), QStringLiteral("\"'<&>"));
    XmlAddElement(root, QStringLiteral("Number"), -1.25f);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    ASSERT_TRUE(doc.save_file(path.toLocal8Bit().constData()));
    QProcess lint;
    // "--noout" only checks that the file parses; a non-zero exit code means it is not
    // well-formed.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    // waitForFinished also returns false if the process never started, so a missing xmllint fails
    // here.
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}
