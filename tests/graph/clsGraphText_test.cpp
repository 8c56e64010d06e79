// The text element: displayed text, number formats, measuring, drawing in a box
// and turned, copies and the "GraphText" element.
#include "graph/clsGraphText.h"

#include "app/clsApplication.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "datafile/clsBinCursor.h"
#include "datafile/clsDataFile.h"
#include "foundation/modUnitsOptions.h"
#include "foundation/modXML.h"
#include "support/CanvasTestSupport.h"
#include "support/DataFileBuilder.h"
#include "support/RecordingPaintDevice.h"
#include "support/ScopedLocale.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sorvala;
using test::FixedTextMeasurer;
using test::InLocale;
using test::kLocales;
using test::MmCanvas;
using test::RecordingCanvas;
using test::ScopedLocale;

namespace {

// Installs a units display style for one scope.
class ScopedUnitsStyle {
public:
    // Routes the units style lookup to a lambda that returns the chosen style for as long as this
    // object lives.
    explicit ScopedUnitsStyle(qint32 style) { SetUnitsDisplayTypeSource([style] { return style; }); }
    // An empty source is installed on exit, so the style does not carry into later tests.
    ~ScopedUnitsStyle() { SetUnitsDisplayTypeSource({}); }
};

// Builds an element with a user text and optional units; Value() joins the two according to the
// current units style.
std::shared_ptr<clsGraphText> NewText(const QString& value, const QString& units = QString())
{
    auto text = std::make_shared<clsGraphText>();
    text->TextValue(value);
    text->TextUnits(units);
    return text;
}

} // namespace

TEST(clsGraphText, NewElement)
{
    clsGraphText text;
    EXPECT_EQ(text.ObjectType(), 4097);
    EXPECT_EQ(text.VectorType(), 1);
    EXPECT_FALSE(text.TextAuto());
    // A new element has 0.5 mm pads on both axes and no measured size until GetDimentions runs.
    EXPECT_FLOAT_EQ(text.PadX(), 0.5f);
    EXPECT_FLOAT_EQ(text.PadY(), 0.5f);
    EXPECT_EQ(text.HeightMM(), 0.0f);
    EXPECT_EQ(text.WidthMM(), 0.0f);
    // The font's brush is a copy of stock brush 0, with gradients, not the stock object.
    const auto stock = App().StockBrush(0, true);
    const auto brush = text.FontGDI()->BrushGDI();
    EXPECT_NE(brush.get(), stock.get());
    EXPECT_EQ(brush->ColourIndex(0), stock->ColourIndex(0));
    EXPECT_TRUE(brush->ShowGradients());
    // Ids come from the object registry and are unique among live elements.
    clsGraphText other;
    EXPECT_NE(text.UID(), other.UID());
    // FromObjectId finds a live element by its id and returns that same address.
    EXPECT_EQ(clsGraphText::FromObjectId(text.UID()), &text);
}

TEST(clsGraphText, DisplayedText)
{
    {
        SCOPED_TRACE("automatic text replaces the user's text, also when empty");
        auto text = NewText(QStringLiteral("Mass"), QStringLiteral("g"));
        text->TextAuto(true);
        // With TextAuto on but no auto value set, Value() is empty; the user text and units are
        // ignored.
        EXPECT_EQ(text->Value(), QString());
        text->TextAutoValue(QStringLiteral("Flow Energy"));
        EXPECT_EQ(text->Value(), QStringLiteral("Flow Energy"));
        text->TextAuto(false);
        // Turning TextAuto off brings back the user text joined to its units, here in the same
        // form as style 0.
        EXPECT_EQ(text->Value(), QStringLiteral("Mass, g"));
    }
    // The joining characters of each units style.
    const char* joined[] = {"Mass, g", "Mass g", "Mass (g)", "Mass [g]", "Mass - g", "Mass /g", "Mass /(g)", "Mass /[g]"};
    const char* unitsOnly[] = {", g", " g", " (g)", " [g]", " - g", " /g", " /(g)", " /[g]"};
    const char* percentOfWord[] = {"Ratio, %", "Ratio %", "Ratio (%)", "Ratio [%]", "Ratio - %", "Ratio /%", "Ratio /(%)", "Ratio /[%]"};
    // Each style index from 0 to 7 selects one joining form; the same index picks from all three
    // tables.
    for (qint32 style = 0; style < 8; ++style) {
        SCOPED_TRACE(style);
        ScopedUnitsStyle units(style);
        EXPECT_EQ(NewText(QStringLiteral("Mass"), QStringLiteral("g"))->Value(), QString::fromUtf8(joined[style]));
        // With an empty text, the units still carry the style's leading separator.
        EXPECT_EQ(NewText(QString(), QStringLiteral("g"))->Value(), QString::fromUtf8(unitsOnly[style]));
        EXPECT_EQ(NewText(QStringLiteral("Ratio"), QStringLiteral("%"))->Value(), QString::fromUtf8(percentOfWord[style]));
        // "%" stands directly after a number whatever the style.
        EXPECT_EQ(NewText(QStringLiteral("12"), QStringLiteral("%"))->Value(), QStringLiteral("12%"));
        // Without units, the text is shown alone in every style.
        EXPECT_EQ(NewText(QStringLiteral("Mass"))->Value(), QStringLiteral("Mass"));
    }
}

TEST(clsGraphText, NumberFormats)
{
    struct Case {
        const char* format;
        const char* value; // "." stands for the locale's decimal separator
        const char* shown;
    };
    const Case cases[] = {
        {"3SF", "1.5", "1.50"},   {"3SF", "45.6", "45.6"},  {"2SF", "4.56", "4.6"},   {"2SF", "456", "456"},
        {"1SF", "0.96", "1.0"},   {"1SF", "0.04", "0.04"},  {"4SF", "1.5", "1.500"},  {"1SF", "0", "0"},
        {"6SF", "0", "0"},        {"5SF", "-2.5", "-2.5000"}, {"3SF", "abc", "abc"}, {"3SF", "", ""},
        // Only the six exact names are significant-figure formats; "3sf" is a pattern
        // that does not fit a number, so the value stays as it is.
        {"3sf", "1.5", "1.5"},    {"3Sf", "1.5", "1.5"},    {"7SF", "1.5", "1.5"},
        // Digit patterns.
        {"0.000", "2.5", "2.500"}, {"0.0", "0.26", "0.3"}, {"0", "7.6", "8"}, {"0.00", "x", "x"},
        // Anything else shows the value unchanged.
        {"#,##0.0", "1234.5", "1234.5"}, {"0.", "2.5", "2.5"}, {"Percent", "0.5", "0.5"},
    };
    // Every case runs in each test locale. InLocale swaps "." for that locale's separator in both
    // input and expected text, so formatting must follow the current locale.
    for (const auto& run : kLocales) {
        ScopedLocale locale(run.locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(run.name) + " " + c.format + " " + c.value);
            const QString value = InLocale(c.value, run.point);
            // nSF rounds to n significant figures and pads with zeros, so 1.5 at 3SF gives 1.50.
            // When rounding carries into a new digit the decimals are kept: 0.96 at 1SF gives 1.0.
            // Integers wider than n, such as 456 at 2SF, stay whole, and zero stays "0".
            EXPECT_EQ(clsGraphText::FormatTextValue(value, QString::fromLatin1(c.format)), InLocale(c.shown, run.point));
        }
    }
}

// A "General Date" cell shows its date exactly as the data file's date variable does.
TEST(clsGraphText, GeneralDateMatchesTheDataFileDate)
{
    // The check runs under five locales because the data file's date text follows the current
    // locale, and the formatter must reproduce that text.
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
                               QLocale(QLocale::Spanish, QLocale::Spain)};
    // Day numbers with whole, half and other fractional parts, plus one below a single day, are
    // written into the file header and read back as text.
    const double days[] = {45000.0, 45000.5, 45000.8125, 0.75, 36526.25};
    for (const QLocale& locale : locales) {
        ScopedLocale scoped(locale);
        for (double day : days) {
            SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(day));
            // Each pass builds a file image whose header carries the day number, imports its
            // header, and asks variable index 2 for its text.
            test::DataFileBuilder b(31);
            b.header().DateTime = day;
            clsDataFile file;
            clsBinCursor cursor(b.Build());
            QString message;
            ASSERT_TRUE(file.IO_ImportFileHeader(cursor, QStringLiteral("/data/run.tzb"), message));
            bool grouped = false;
            bool inError = false;
            qint32 kind = 0;
            QString fileText;
            file.DFVariable_Idx(2, QString(), grouped, kind, inError, 0, fileText);
            ASSERT_FALSE(fileText.isEmpty());
            // Formatting that text as "General Date" must return it unchanged, whatever the
            // locale.
            EXPECT_EQ(clsGraphText::FormatTextValue(fileText, QStringLiteral("General Date")), fileText);
        }
        // Text that does not read as a date passes through unchanged.
        EXPECT_EQ(clsGraphText::FormatTextValue(QStringLiteral("no date"), QStringLiteral("General Date")),
                  QStringLiteral("no date"));
    }
    // An ISO date reads and is shown in the user's general form.
    ScopedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(clsGraphText::FormatTextValue(QStringLiteral("2023-03-15T18:30:00"), QStringLiteral("General Date")),
              QStringLiteral("3/15/23 6:30:00 PM"));
}

TEST(clsGraphText, MeasuringAddsThePads)
{
    ScopedLocale c(QLocale::c()); // the cases are written with "."
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    FixedTextMeasurer fixed;
    // The context uses scale 1 and the fixed measurer, which gives 2 per character of width and 5
    // per line of height, as the expected sizes show.
    DrawingContext dc(painter, 1.0f, &fixed);
    struct Case {
        const char* value;
        const char* argument;
        const char* format;
        float padX;
        float padY;
        float width;
        float height;
    };
    const Case cases[] = {
        {"", "", "", 0.5f, 0.5f, 1.0f, 1.0f},          // an empty text is only its pads
        {"Mass", "", "", 0.5f, 0.5f, 9.0f, 6.0f},      // the displayed text when no text is given
        {"Mass", "ab", "", 0.5f, 0.5f, 5.0f, 6.0f},    // the given text wins
        {"1.5", "", "3SF", 0.5f, 0.5f, 9.0f, 6.0f},    // measured as shown: "1.50"
        {"", "A,\r\nBB", "", 1.0f, 2.0f, 6.0f, 14.0f}, // two lines
    };
    // Each size is the text's measure plus twice the pad: "Mass" is 4 × 2 + 2 × 0.5 = 9 wide and 5
    // + 1 = 6 high. The two-line case takes its widest line, 2 × 2 + 2 × 1 = 6, and 2 × 5 + 2 × 2
    // = 14 high.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + "|" + c.argument);
        auto text = NewText(QString::fromLatin1(c.value));
        text->TextFormat(QString::fromLatin1(c.format));
        text->PadX(c.padX);
        text->PadY(c.padY);
        float w = -1.0f;
        float h = -1.0f;
        // The measure is also stored on the element, which the last two checks read back.
        ASSERT_TRUE(text->GetDimentions(dc, w, h, 0.0f, 0.0f, QString::fromLatin1(c.argument)));
        EXPECT_FLOAT_EQ(w, c.width);
        EXPECT_FLOAT_EQ(h, c.height);
        EXPECT_FLOAT_EQ(text->WidthMM(), c.width);
        EXPECT_FLOAT_EQ(text->HeightMM(), c.height);
    }
}

// Where DrawText puts its text, read back from a recording device: the text's box
// starts inside the pads, sits vertically centred in a taller box and takes the
// last measured size for a zero width or height.
TEST(clsGraphText, DrawTextBoxArithmetic)
{
    ScopedLocale c(QLocale::c()); // the shown text is written with "."
    FixedTextMeasurer fixed;
    struct Case {
        const char* name;
        qint32 hAlign;
        float left, top, width, height;
        float expectedLeftEdge; // left of the layout rectangle
        float expectedTop;      // top of the first line
        float expectedWidth;    // width of the layout rectangle
    };
    // The element shows "1.50" (measured 8 × 5 plus pads 0.5: 9 × 6).
    const Case cases[] = {
        {"box of the measured size", 0, 10.0f, 20.0f, 9.0f, 6.0f, 10.5f, 20.5f, 8.0f},
        {"taller box centres", 0, 10.0f, 20.0f, 9.0f, 20.0f, 10.5f, 20.5f + 7.0f, 8.0f},
        {"lower box does not move", 0, 10.0f, 20.0f, 9.0f, 4.0f, 10.5f, 20.5f, 8.0f},
        {"zero size takes the measure", 1, 10.0f, 20.0f, 0.0f, 0.0f, 10.5f, 20.5f, 8.0f},
        {"wide box, centred text", 1, 10.0f, 20.0f, 41.0f, 6.0f, 10.5f, 20.5f, 40.0f},
    };
    // In the taller box, the 6-high measure is centred in 20, so the text drops by (20 - 6) / 2 =
    // 7; a box shorter than the measure does not pull it up. The layout width is the box width
    // less both pads, so 41 - 1 = 40, and centred text sits at 10.5 + 20 = 30.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas(10.0, &fixed);
        auto text = NewText(QStringLiteral("1.5"));
        text->TextFormat(QStringLiteral("3SF"));
        text->FontGDI()->HAlign(c.hAlign);
        float w = 0.0f;
        float h = 0.0f;
        // GetDimentions runs first so that DrawText has a stored measure for the zero-size case to
        // fall back on.
        ASSERT_TRUE(text->GetDimentions(canvas.dc(), w, h, 0.0f, 0.0f, QString()));
        ASSERT_TRUE(text->DrawText(canvas.dc(), c.left, c.top, c.width, c.height, QString()));
        const auto& texts = canvas.Texts();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(texts[0].Text, QStringLiteral("1.50"));
        const QRectF box = texts[0].Box();
        EXPECT_NEAR(box.top(), c.expectedTop, 1e-3);
        // Left-aligned text is checked by its left edge. Centred text is checked by its centre
        // against the middle of the layout rectangle, e.g. 10.5 + 8 / 2 = 14.5 for the zero-size
        // case.
        if (c.hAlign == 0)
            EXPECT_NEAR(box.left(), c.expectedLeftEdge, 1e-3);
        else
            EXPECT_NEAR(box.center().x(), c.expectedLeftEdge + c.expectedWidth / 2.0, 1e-3);
    }
}

// Anchored drawing passes the text through unchanged: no pads, no format, no Value.
TEST(clsGraphText, AnchoredTextIsDrawnAsGiven)
{
    FixedTextMeasurer fixed;
    RecordingCanvas canvas(10.0, &fixed);
    auto text = NewText(QStringLiteral("Title"));
    text->TextFormat(QStringLiteral("3SF"));
    // The Y2 tick text starts at x 30 with its 5-high line centred on y 40, which puts the top at
    // 37.5. The 3SF format is not applied to "1.5".
    text->DrawTextTickY2(canvas.dc(), 30.0f, 40.0f, QStringLiteral("1.5"));
    // An empty string draws nothing here, so only one text is recorded.
    text->DrawTextTickX(canvas.dc(), 30.0f, 40.0f, QString());
    const auto& texts = canvas.Texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].Text, QStringLiteral("1.5"));
    EXPECT_NEAR(texts[0].Box().left(), 30.0, 1e-3);
    EXPECT_NEAR(texts[0].Box().top(), 40.0 - 2.5, 1e-3);
}

// Turned text in a tall box: reading upwards it starts at the bottom along the
// left edge, reading downwards at the top along the right edge. The painter's
// world transform is as before.
TEST(clsGraphText, TurnedText)
{
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "downwards" : "upwards");
        // The canvas is 60 × 100 mm at 10 pixels per millimetre, which is why the ink's pixel
        // bounds are divided by 10.
        MmCanvas canvas(60, 100);
        const QTransform before = canvas.painter().worldTransform();
        auto text = NewText(QStringLiteral("Ab"));
        text->FontGDI()->FontSize(20.0f);
        text->TextFormat(QStringLiteral("3SF")); // never applied to turned text
        // The box runs from x 20 to 40 and from y 10 to 90; the last argument picks the reading
        // direction.
        ASSERT_TRUE(text->DrawTextRotated(canvas.dc(), 20.0f, 10.0f, 20.0f, 80.0f, reverse));
        // The world transform must match its state before the call, so later drawing on the same
        // painter is not turned.
        EXPECT_EQ(canvas.painter().worldTransform(), before);
        const QRect px = canvas.inkBounds();
        ASSERT_FALSE(px.isEmpty());
        const QRectF ink(px.left() / 10.0, px.top() / 10.0, px.width() / 10.0, px.height() / 10.0);
        EXPECT_GT(ink.height(), ink.width()); // the letters run along Y
        EXPECT_GE(ink.left(), 20.0);
        EXPECT_LE(ink.right(), 40.0);
        // Reading upwards, the ink lies below y 60 and left of x 30. Reading downwards, it lies
        // above y 40 and right of x 30.
        if (!reverse) {
            EXPECT_GT(ink.top(), 60.0);
            EXPECT_LE(ink.bottom(), 89.6);
            EXPECT_LT(ink.right(), 30.0);
        } else {
            EXPECT_GE(ink.top(), 10.4);
            EXPECT_LT(ink.bottom(), 40.0);
            EXPECT_GT(ink.left(), 30.0);
        }
    }
}

TEST(clsGraphText, CloneKeepsTheSettingsAndCopiesTheBrush)
{
    auto text = NewText(QStringLiteral("Mass"), QStringLiteral("g"));
    text->TextAuto(true);
    text->TextAutoValue(QStringLiteral("Auto"));
    text->TextFormat(QStringLiteral("2SF"));
    text->DisableFontColour(true);
    text->PadX(1.25f);
    text->PadY(0.75f);
    clsGDIFont& font = *text->FontGDI();
    font.FontName(QStringLiteral("Courier New"));
    font.FontSize(14.0f);
    font.HAlign(2);
    font.VAlign(0);
    font.IsBold(true);
    font.IsItalic(true);
    font.IsUnderlined(true);
    font.IsStruckThrough(true);
    font.Orientation(900);
    font.BrushGDI()->ColourIndex(0, 17);
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    FixedTextMeasurer fixed;
    DrawingContext dc(painter, 1.0f, &fixed);
    float w = 0.0f;
    float h = 0.0f;
    // Measuring gives the source a size, so the checks below show that the copy does not carry it.
    text->GetDimentions(dc, w, h, 0.0f, 0.0f, QString());

    const auto copy = text->Clone();
    EXPECT_NE(copy->UID(), text->UID());
    EXPECT_TRUE(copy->TextAuto());
    EXPECT_EQ(copy->TextValue(), QStringLiteral("Mass"));
    EXPECT_EQ(copy->TextUnits(), QStringLiteral("g"));
    EXPECT_EQ(copy->TextAutoValue(), QStringLiteral("Auto"));
    EXPECT_EQ(copy->TextFormat(), QStringLiteral("2SF"));
    EXPECT_TRUE(copy->DisableFontColour());
    EXPECT_FLOAT_EQ(copy->PadX(), 1.25f);
    EXPECT_FLOAT_EQ(copy->PadY(), 0.75f);
    // The measured size is not copied; the copy reads 0 until it is measured again.
    EXPECT_EQ(copy->WidthMM(), 0.0f);
    EXPECT_EQ(copy->HeightMM(), 0.0f);
    const clsGDIFont& copied = *copy->FontGDI();
    EXPECT_NE(&copied, &font);
    EXPECT_EQ(copied.FontName(), QStringLiteral("Courier New"));
    EXPECT_FLOAT_EQ(copied.FontSize(), 14.0f);
    EXPECT_EQ(copied.HAlign(), 2);
    EXPECT_EQ(copied.VAlign(), 0);
    EXPECT_TRUE(copied.IsBold() && copied.IsItalic() && copied.IsUnderlined() && copied.IsStruckThrough());
    // Orientation 900 is not carried over; the copy's font has 0.
    EXPECT_EQ(copied.Orientation(), 0);
    // The brush is a separate object with the same colour index 17, so changing one brush does not
    // recolour the other.
    EXPECT_NE(copied.BrushGDI().get(), font.BrushGDI().get());
    EXPECT_EQ(copied.BrushGDI()->ColourIndex(0), 17);
}

TEST(clsGraphText, SavedElement)
{
    for (const auto& run : kLocales) {
        SCOPED_TRACE(run.name);
        ScopedLocale locale(run.locale);
        // The text holds "<", "&", ">" and quotes, so the saved document must escape them; xmllint
        // later confirms that it parses.
        auto text = NewText(QStringLiteral("Mass <&> \"x\""), QStringLiteral("g"));
        text->TextAutoValue(QStringLiteral("Auto"));
        text->TextFormat(QStringLiteral("3SF"));
        text->DisableFontColour(true);
        text->PadX(1.25f);
        text->PadY(2.0f);
        text->FontGDI()->FontSize(14.0f);

        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("Graph");
        // XML_Save appends a child with the given name under root and returns it.
        const pugi::xml_node element = text->XML_Save(root, QStringLiteral("TitleText"));
        EXPECT_STREQ(element.name(), "TitleText");
        QStringList attributes;
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
            attributes << QString::fromUtf8(a.name());
        // The attribute order is fixed, and TextFormat is not among them, so the format is not
        // saved.
        EXPECT_EQ(attributes, QStringList({"Type", "TextAuto", "TextAutoValue", "TextValue", "TextUnits",
                                           "DisableFontColour", "PadX", "PadY"}));
        EXPECT_STREQ(element.attribute("Type").value(), "GraphText");
        EXPECT_STREQ(element.attribute("TextAuto").value(), "0");
        // Booleans are stored as "0" for false and "-1" for true.
        EXPECT_STREQ(element.attribute("DisableFontColour").value(), "-1");
        // Stored numbers use "." whatever the locale, so a session reads the same everywhere.
        EXPECT_STREQ(element.attribute("PadX").value(), "1.25");
        QStringList children;
        for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
            children << QString::fromUtf8(c.name());
        // The font is saved as the only child element.
        EXPECT_EQ(children, QStringList({"GraphTextFont"}));
        EXPECT_STREQ(element.child("GraphTextFont").attribute("Type").value(), "GDIFont");

        // Loaded into a fresh element: everything but the format comes back.
        clsGraphText loaded;
        // A format set before loading survives, because the element carries none to replace it.
        loaded.TextFormat(QStringLiteral("1SF"));
        QString errors;
        EXPECT_TRUE(loaded.XML_Load(element, QStringLiteral("TitleText"), errors));
        EXPECT_EQ(loaded.TextValue(), text->TextValue());
        EXPECT_EQ(loaded.TextUnits(), QStringLiteral("g"));
        EXPECT_EQ(loaded.TextAutoValue(), QStringLiteral("Auto"));
        EXPECT_TRUE(loaded.DisableFontColour());
        EXPECT_FLOAT_EQ(loaded.PadX(), 1.25f);
        EXPECT_FLOAT_EQ(loaded.PadY(), 2.0f);
        EXPECT_FLOAT_EQ(loaded.FontGDI()->FontSize(), 14.0f);
        EXPECT_EQ(loaded.TextFormat(), QStringLiteral("1SF"));
        clsGraphText fresh;
        fresh.XML_Load(element, QStringLiteral("TitleText"), errors);
        // A fresh element keeps its empty format after loading.
        EXPECT_EQ(fresh.TextFormat(), QString());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("text.xml"));
        // The document is written to a temporary file and checked by xmllint with --noout, waiting
        // up to 120 seconds. A non-zero exit prints the tool's error output.
        ASSERT_TRUE(doc.save_file(path.toLocal8Bit().constData()));
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        ASSERT_TRUE(lint.waitForFinished(120000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    }
}

TEST(clsGraphText, PartialElementKeepsDefaults)
{
    pugi::xml_document doc;
    // This element has no PadX attribute and no font child.
    pugi::xml_node element = doc.append_child("Title");
    element.append_attribute("Type") = "GraphText";
    element.append_attribute("TextAuto") = "-1";
    element.append_attribute("TextAutoValue") = "A";
    element.append_attribute("TextValue") = "V";
    element.append_attribute("TextUnits") = "u";
    element.append_attribute("DisableFontColour") = "0";
    element.append_attribute("PadY") = "3";
    clsGraphText text;
    text.FontGDI()->FontSize(11.0f);
    QString errors;
    // Without PadX, XML_Load returns false, yet it still applies the attributes that are present,
    // leaves PadX at its earlier 0.5, and writes no error text.
    EXPECT_FALSE(text.XML_Load(element, QStringLiteral("Title"), errors));
    EXPECT_FLOAT_EQ(text.PadX(), 0.5f);
    EXPECT_FLOAT_EQ(text.PadY(), 3.0f);
    EXPECT_TRUE(text.TextAuto());
    EXPECT_EQ(text.Value(), QStringLiteral("A"));
    // Without a "GraphTextFont" child the font stays as it was.
    EXPECT_FLOAT_EQ(text.FontGDI()->FontSize(), 11.0f);
    EXPECT_TRUE(errors.isEmpty());
}
