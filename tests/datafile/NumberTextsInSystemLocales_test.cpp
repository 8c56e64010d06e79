// Every number text the program shows or stores, under the system locales of the
// program's four languages: the C library and Qt both switched, as in a program
// started in that locale. The expected texts are written out for each locale.
#include "settings/modGlobals.h"
#include "foundation/modGeneral.h"
#include "foundation/modXML.h"

#include "DataFileTestSupport.h"
#include "support/ScopedLocale.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <functional>

using namespace sorvala;
using test::DataFileBuilder;
using test::ScopedLocale;
using DS = DataFileBuilder::DataSet;

namespace {

// Pairs a label for failure traces with the QLocale that ScopedLocale installs; only the locale
// affects the texts.
struct SystemLocale {
    const char* name;
    QLocale locale;
};
// The position of each entry is the column of Row::expected it is checked against, so another
// locale needs another column in every row and the array of four widened.
const SystemLocale kSystemLocales[] = {
    {"C", QLocale::c()},
    {"de_DE", QLocale(QLocale::German, QLocale::Germany)},
    {"fr_FR", QLocale(QLocale::French, QLocale::France)},
    {"es_ES", QLocale(QLocale::Spanish, QLocale::Spain)},
};

// The texts in the order of kSystemLocales.
struct Row {
    const char* what;
    // Called inside each locale's scope rather than when the table is built, so the text is
    // formatted under the locale being tested.
    std::function<QString()> text;
    // One expected text per entry of kSystemLocales, in the same order; rows whose four texts
    // agree, such as the XmlNumberText ones, are the forms that must not follow the locale.
    const char* expected[4];
};

// A data file with the general number values the variable codes show.
std::shared_ptr<clsDataFile> SampleFile()
{
    // The rows below expect variable 5 to show the initial mass 142.6, 29 the split mass 43.1, 23
    // and 26 the vessel and blade diameters, and 24 and 27 half of those: 25.5 / 2 = 12.75 and
    // 23.5 / 2 = 11.75.
    DataFileBuilder b(31);
    b.header().InitialMass = 142.6F;
    b.header().SplitMass = 43.1F;
    b.blade().Diameter = 23.5F;
    b.vessel().Diameter = 25.5F;
    b.AppendDataSet(DS::Traverse(0, 5, 80, 10));
    auto file = test::ReadBuilt(b, QStringLiteral("/runs/sample.tzb"));
    // A record with ID 2 and value 0.507 is what variable 31 shows; the step tests read the split
    // bulk density from the record of that ID.
    file->TestInformationList({{2, 0.507F, QString(), QString(), QString()}});
    return file;
}

} // namespace

TEST(NumberTexts, EveryFormInEverySystemLocale)
{
    // Built once, before any locale is switched; the variable rows capture it by reference and
    // only format its numbers inside the loop.
    const auto file = SampleFile();
    const Row rows[] = {
        {"DoubleToText(1.5)", [] { return DoubleToText(1.5); }, {"1.5", "1,5", "1,5", "1,5"}},
        {"DoubleToText(12.25)", [] { return DoubleToText(12.25); }, {"12.25", "12,25", "12,25", "12,25"}},
        {"DoubleToText(-0.00012)", [] { return DoubleToText(-0.00012); },
         {"-0.00012", "-0,00012", "-0,00012", "-0,00012"}},
        {"DoubleToText(1e20)", [] { return DoubleToText(1e20); }, {"1E+20", "1E+20", "1E+20", "1E+20"}},
        {"DoubleToText(2.5e-7)", [] { return DoubleToText(2.5e-7); }, {"2.5E-07", "2,5E-07", "2,5E-07", "2,5E-07"}},
        {"DoubleToText(1234567.0)", [] { return DoubleToText(1234567.0); },
         {"1234567", "1234567", "1234567", "1234567"}},
        {"SingleToText(142.6f)", [] { return SingleToText(142.6f); }, {"142.6", "142,6", "142,6", "142,6"}},
        {"SingleToText(1/3)", [] { return SingleToText(1.0f / 3.0f); },
         {"0.3333333", "0,3333333", "0,3333333", "0,3333333"}},
        {"FormatSigFigs(0.125, 2)", [] { return FormatSigFigs(0.125f, 2); }, {"0.12", "0,12", "0,12", "0,12"}},
        {"FormatSigFigs(12.345, 3)", [] { return FormatSigFigs(12.345f, 3); }, {"12.3", "12,3", "12,3", "12,3"}},
        {"FormatSigFigs(0.5, 3)", [] { return FormatSigFigs(0.5f, 3); }, {"0.500", "0,500", "0,500", "0,500"}},
        {"FormatSigFigs(2, 3)", [] { return FormatSigFigs(2.0f, 3); }, {"2.00", "2,00", "2,00", "2,00"}},
        {"FormatSigFigs(-0.012345, 3)", [] { return FormatSigFigs(-0.012345f, 3); },
         {"-0.0123", "-0,0123", "-0,0123", "-0,0123"}},
        {"FormatSigFigs(4.2, 2, %)", [] { return FormatSigFigs(4.2f, 2, QStringLiteral("%")); },
         {"4.2%", "4,2%", "4,2%", "4,2%"}},
        {"FormatSigFigs(45, 2, %)", [] { return FormatSigFigs(45.0f, 2, QStringLiteral("%")); },
         {"45.0 %", "45,0 %", "45,0 %", "45,0 %"}},
        {"FormatAutoDecimals(0.05)", [] { return FormatAutoDecimals(0.05f); },
         {"0.0500", "0,0500", "0,0500", "0,0500"}},
        {"FormatAutoDecimals(2.5, mm)", [] { return FormatAutoDecimals(2.5f, QStringLiteral("mm")); },
         {"2.50 mm", "2,50 mm", "2,50 mm", "2,50 mm"}},
        {"FormatAutoDecimals(-45.678)", [] { return FormatAutoDecimals(-45.678f); },
         {"-45.7", "-45,7", "-45,7", "-45,7"}},
        {"FormatAutoDecimals(1234567)", [] { return FormatAutoDecimals(1234567.0f); },
         {"1234567", "1234567", "1234567", "1234567"}},
        {"FormatNumberSmart(12.345, 3)", [] { return FormatNumberSmart(12.345, 3).toString(); },
         {"12.3", "12,3", "12,3", "12,3"}},
        {"FormatNumberSmart(0.012345, 3)", [] { return FormatNumberSmart(0.012345, 3).toString(); },
         {"0.0123", "0,0123", "0,0123", "0,0123"}},
        {"FormatNumberSmart(12345, 3)", [] { return FormatNumberSmart(12345, 3).toString(); },
         {"12345", "12345", "12345", "12345"}},
        {"FormatDuration(90.25)", [] { return FormatDuration(90.25f); },
         {"1 minutes 30.25 seconds", "1 minutes 30,25 seconds", "1 minutes 30,25 seconds",
          "1 minutes 30,25 seconds"}},
        {"FormatDuration(7200.5)", [] { return FormatDuration(7200.5f); },
         {"2 hours 0.5 seconds", "2 hours 0,5 seconds", "2 hours 0,5 seconds", "2 hours 0,5 seconds"}},
        // Stored forms: the same in every locale.
        {"XmlNumberText(1.5f)", [] { return XmlNumberText(1.5f); }, {"1.5", "1.5", "1.5", "1.5"}},
        {"XmlNumberText(0.3f)", [] { return XmlNumberText(0.3f); }, {"0.3", "0.3", "0.3", "0.3"}},
        {"XmlNumberText(-2.25f)", [] { return XmlNumberText(-2.25f); }, {"-2.25", "-2.25", "-2.25", "-2.25"}},
        {"XmlNumberText(123456789f)", [] { return XmlNumberText(123456789.0f); },
         {"1.234568E+08", "1.234568E+08", "1.234568E+08", "1.234568E+08"}},
        {"XmlNumberText(0.00001f)", [] { return XmlNumberText(0.00001f); }, {"1E-05", "1E-05", "1E-05", "1E-05"}},
        {"XmlNumberText(pi)", [] { return XmlNumberText(3.141592653589793); },
         {"3.14159265358979", "3.14159265358979", "3.14159265358979", "3.14159265358979"}},
        // The general number values of a data file.
        {"variable 5", [&] { return file->DFVariableText(5); }, {"142.6", "142,6", "142,6", "142,6"}},
        {"variable 23", [&] { return file->DFVariableText(23); }, {"25.5", "25,5", "25,5", "25,5"}},
        {"variable 24", [&] { return file->DFVariableText(24); }, {"12.75", "12,75", "12,75", "12,75"}},
        {"variable 26", [&] { return file->DFVariableText(26); }, {"23.5", "23,5", "23,5", "23,5"}},
        {"variable 27", [&] { return file->DFVariableText(27); }, {"11.75", "11,75", "11,75", "11,75"}},
        {"variable 29", [&] { return file->DFVariableText(29); }, {"43.1", "43,1", "43,1", "43,1"}},
        {"variable 31", [&] { return file->DFVariableText(31); }, {"0.507", "0,507", "0,507", "0,507"}},
    };
    // l indexes both the locale and the column of expected texts, so the two must stay in the same
    // order.
    for (size_t l = 0; l < std::size(kSystemLocales); ++l) {
        const SystemLocale& system = kSystemLocales[l];
        // Switches the locale for the rows of this pass; the object's scope ends with the
        // iteration, before the next locale is installed.
        ScopedLocale locale(system.locale);
        for (const Row& row : rows) {
            // Names the locale and the row in any failure, since one assertion covers every row in
            // every locale.
            SCOPED_TRACE(std::string(system.name) + ": " + row.what);
            // Compared as std::string so a failure prints both texts; a locale-dependent form
            // differs only in its decimal separator, e.g. 12.25 against 12,25.
            EXPECT_EQ(row.text().toStdString(), std::string(row.expected[l]));
        }
    }
}

// Stored numbers read back whatever separator they were written with, in every
// locale; integers take halves to the even neighbour.
TEST(NumberTexts, StoredNumbersReadInEverySystemLocale)
{
    // A stored text and the single-precision value it must read as, exactly.
    struct SingleCase {
        const char* text;
        float value;
    };
    // Both separators are accepted whatever the locale: 1,5 reads as 1.5 even under C, and
    // 1.234568E+08 reads as 123456800, the float its seven digits name.
    const SingleCase singles[] = {
        {"1.5", 1.5f}, {"1,5", 1.5f}, {"-0,25", -0.25f}, {"1.234568E+08", 123456800.0f}, {"1E-05", 0.00001f},
        {"0,3", 0.3f},
    };
    struct IntCase {
        const char* text;
        qint32 value;
    };
    // Integers take halves to the even neighbour, so 2,5 gives 2 and 3.5 gives 4; 1E3 shows that
    // an exponent is accepted for an integer too.
    const IntCase ints[] = {{"2,5", 2}, {"3.5", 4}, {"1E3", 1000}, {"-7", -7}};
    for (const SystemLocale& system : kSystemLocales) {
        ScopedLocale locale(system.locale);
        for (const SingleCase& c : singles) {
            SCOPED_TRACE(std::string(system.name) + ": " + c.text);
            // Starts at -1, a value none of the cases expect, so a call that reports success
            // without writing is caught.
            float value = -1;
            EXPECT_TRUE(ConvertTypedValue(value, QString::fromLatin1(c.text)));
            // Exact equality: a stored text must read as the nearest float, not one a rounding
            // step away.
            EXPECT_EQ(value, c.value);
        }
        for (const IntCase& c : ints) {
            SCOPED_TRACE(std::string(system.name) + ": " + c.text);
            qint32 value = -1;
            EXPECT_TRUE(ConvertTypedValue(value, QString::fromLatin1(c.text)));
            EXPECT_EQ(value, c.value);
        }
        // A written text reads back as the same Single.
        for (float v : {0.1f, 142.6f, -3.0e-9f, 7.0e12f}) {
            // The trace shows the text that was written, which is what to look at if the round
            // trip fails.
            SCOPED_TRACE(std::string(system.name) + ": round trip of " + XmlNumberText(v).toStdString());
            float back = 0;
            // Each value must come back bit for bit, so XmlNumberText must write enough digits for
            // values such as 0.1f and -3.0e-9f whatever the locale.
            EXPECT_TRUE(ConvertTypedValue(back, XmlNumberText(v)));
            EXPECT_EQ(back, v);
        }
    }
}
