/*
 * Tests how a data file's equations are found or created by name, how they are given values, and
 * how they are logged. UpdateEquationValue looks up an equation by its original name when asked to
 * scan, or else appends a new one. It reports each new equation once through the master callback.
 * It then sets a fixed value, a parsed expression, or a per-series value, and adds a
 * CRLF-separated entry to the log. The rename, description and units helpers work on an existing
 * equation, and they log only the fields that actually change.
 */
#include "datafile/clsDataFileEquations.h"
#include "datafile/clsEqn.h"
#include "support/ScopedLocale.h"

#include <QLocale>
#include <QStringList>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

using test::ScopedLocale;

// A file's equations with a recorder in place of the master data-point list.
struct EquationsFixture : ::testing::Test {
    // The recorder is installed before any update, so every equation the fixture creates reaches
    // masterPoints.
    EquationsFixture()
    {
        equations.MasterAddEquation([this](const std::shared_ptr<clsEqn>& eqn) { masterPoints.append(eqn); });
    }

    // Calls UpdateEquationValue with a fixed description, a fixed log source and defaults for the
    // other flags, and expects it to report success. The equation it found or made comes back
    // through the output argument.
    std::shared_ptr<clsEqn> Update(const QString& name, const QVariant& value, bool scan = true,
                                   bool grouped = false, qint32 series = 0, bool placeholder = false,
                                   const QString& units = QStringLiteral("mJ"),
                                   const QString& format = QStringLiteral("0.00"))
    {
        std::shared_ptr<clsEqn> eqn;
        EXPECT_TRUE(equations.UpdateEquationValue(name, value, units, false, grouped, QStringLiteral("desc"), format,
                                                  true, series, placeholder, eqn, QStringLiteral("Imported from Data File"),
                                                  scan));
        return eqn;
    }

    // Each log entry starts with a "-\t" line, so tests can compare just the lines an action added
    // by using the line count taken before it.
    QStringList LogLines() const { return equations.EqnLog().split(QStringLiteral("\r\n")); }

    clsDataFileEquations equations;
    QList<std::shared_ptr<clsEqn>> masterPoints;
};

} // namespace

TEST_F(EquationsFixture, LogOfNewAndUpdatedEquations)
{
    // The logged value follows the locale, so US English gives "2.5".
    ScopedLocale locale(QLocale::English, QLocale::UnitedStates);
    const auto bfe = Update(QStringLiteral("BFE"), QStringLiteral("2.5"));
    EXPECT_EQ(equations.EqnLog(),
              QStringLiteral("-\t\r\n"
                             "Eqn Added:\tImported from Data File\r\n"
                             " - Name: \tBFE,  mJ   [Disp: 0.00]\r\n"
                             " - Value: \t2.5  [Fixed Value]"));
    EXPECT_EQ(bfe->EqnType(), 1);
    EXPECT_EQ(bfe->Units(), QStringLiteral("mJ"));
    EXPECT_EQ(bfe->Description(), QStringLiteral("desc"));
    EXPECT_FLOAT_EQ(bfe->Result_Sng(), 2.5F);

    // The same name again updates that equation, now with an expression and
    // without units; its master data point is not made again.
    const auto again = Update(QStringLiteral("BFE"), QStringLiteral("E[T3]/PM[T3]"), true, false, 0, false,
                              QString(), QStringLiteral("1SF"));
    EXPECT_EQ(again, bfe);
    // mid(4) skips the four lines of the first entry. With no units, the name line shows only the
    // name and the display format.
    EXPECT_EQ(LogLines().mid(4), (QStringList{QStringLiteral("-\t"),
                                              QStringLiteral("Eqn Updated:\tImported from Data File"),
                                              QStringLiteral(" - Name: \tBFE   [Disp: 1SF]"),
                                              QStringLiteral(" - Eqn: \tE[T3]/PM[T3]")}));
    // The expression was parsed into a token tree, whereas plain numbers get none.
    ASSERT_TRUE(bfe->TokenTree());
    EXPECT_EQ(bfe->DisplayFormat(), QStringLiteral("1SF"));
    EXPECT_EQ(equations.EquationList().size(), 1);
    EXPECT_EQ(masterPoints.size(), 1);
    EXPECT_EQ(equations.NewEquationCollection().size(), 1);

    // A value that neither reads as a number nor parses still makes the
    // equation; the partly read tree stays and the caller's flag stands.
    std::shared_ptr<clsEqn> bad;
    // The return value is not checked here. "2 +" is neither a number nor a complete expression.
    equations.UpdateEquationValue(QStringLiteral("Bad"), QStringLiteral("2 +"), QString(), true, false, QString(),
                                  QString(), false, 0, false, bad, QStringLiteral("User"), true);
    EXPECT_TRUE(bad->InError());
    EXPECT_FALSE(bad->DisplayByDefault());
    // The error position recorded for "2 +" is 2.
    EXPECT_EQ(bad->TokenListErrorPos(), 2);
    EXPECT_EQ(LogLines().last(), QStringLiteral(" - Eqn: \t2 +"));
}

TEST_F(EquationsFixture, LogOfRenamedEquationsAndDescriptions)
{
    const auto eqn = Update(QStringLiteral("BFE"), 7.0F);
    const qsizetype before = LogLines().size();
    // Both inputs are trimmed before they are compared and logged. The description change is
    // logged under the new name "Flow", while the original name stays "BFE".
    equations.UpdateNameAndDesc(*eqn, QStringLiteral(" Flow "), QStringLiteral("New text "));
    EXPECT_EQ(LogLines().mid(before), (QStringList{QStringLiteral("-\t"),
                                                   QStringLiteral("Name Changed:\tBFE"),
                                                   QStringLiteral("  - From -> To:\t'BFE'  ->  'Flow'"),
                                                   QStringLiteral("-\t"),
                                                   QStringLiteral("Desc Changed:\tFlow"),
                                                   QStringLiteral("  - From -> To:\t'desc'  ->  'New text'")}));
    EXPECT_EQ(eqn->EquName_New(), QStringLiteral("Flow"));
    EXPECT_EQ(eqn->EquName_Original(), QStringLiteral("BFE"));
    EXPECT_EQ(eqn->Description(), QStringLiteral("New text"));

    // Unchanged name and description add nothing.
    const QString log = equations.EqnLog();
    equations.UpdateNameAndDesc(*eqn, QStringLiteral("Flow"), QStringLiteral("New text"));
    EXPECT_EQ(equations.EqnLog(), log);

    // Units are only ever filled when blank.
    equations.UpdateNameDescAndUnits(*eqn, QStringLiteral("Flow"), QStringLiteral("New text"), QStringLiteral("g"));
    EXPECT_EQ(equations.EqnLog(), log);
    EXPECT_EQ(eqn->Units(), QStringLiteral("mJ"));
    // Here the description and units are both already set, so the call changes nothing and returns
    // false.
    EXPECT_FALSE(equations.FillBlankDescAndUnits(*eqn, QStringLiteral("other"), QStringLiteral("g")));
    EXPECT_EQ(equations.EqnLog(), log);

    const auto bare = Update(QStringLiteral("SI"), 1.0F, true, false, 0, false, QString(), QString());
    // The description is cleared, so both the description and the units are blank for the fill
    // below.
    bare->Description(QString());
    const qsizetype mark = LogLines().size();
    // The inputs are trimmed before they are stored and logged. The call returns false even though
    // it filled both fields.
    EXPECT_FALSE(equations.FillBlankDescAndUnits(*bare, QStringLiteral(" Stability "), QStringLiteral(" mJ/g")));
    EXPECT_EQ(LogLines().mid(mark), (QStringList{QStringLiteral("-\t"),
                                                 QStringLiteral("Desc Changed:\tSI"),
                                                 QStringLiteral("  - From -> To:\t''  ->  'Stability'"),
                                                 QStringLiteral("-\t"),
                                                 QStringLiteral("Units Changed:\tSI"),
                                                 QStringLiteral("  - From -> To:\t''  ->  'mJ/g'")}));
    EXPECT_EQ(bare->Units(), QStringLiteral("mJ/g"));
}

TEST_F(EquationsFixture, ScanFindsOnlyTheExactOriginalName)
{
    const auto bfe = Update(QStringLiteral("BFE"), 1.0F);
    // Only the new name changes, while lookup goes by the original name "BFE".
    bfe->EquName_New(QStringLiteral("Renamed"));
    struct Case { const char* name; bool scan; bool sameAsBfe; };
    const Case cases[] = {
        {"BFE", true, true},
        {"BFE", false, false},     // no scan: always a new equation
        {"Renamed", true, false},  // the new name is not looked at
        {" BFE", true, false},     // the given name is not trimmed
        {"bfe", true, false},      // case counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype count = equations.EquationList().size();
        // A value of 2.0 is used for every case, and each case that does not match appends a new
        // equation.
        const auto eqn = Update(QString::fromUtf8(c.name), 2.0F, c.scan);
        EXPECT_EQ(eqn == bfe, c.sameAsBfe);
        EXPECT_EQ(equations.EquationList().size(), count + (c.sameAsBfe ? 0 : 1));
        if (!c.sameAsBfe) {
            EXPECT_EQ(equations.EquationList().last(), eqn); // appended at the end
        }
    }
    // Every new equation got its master data point and is listed as new, in order.
    EXPECT_EQ(masterPoints, equations.EquationList());
    EXPECT_EQ(equations.NewEquationCollection(), equations.EquationList());
    // A stored name with blanks around it is still found by its trimmed form.
    const auto padded = Update(QStringLiteral(" AR "), 1.0F, false);
    EXPECT_EQ(Update(QStringLiteral("AR"), 3.0F), padded);
}

TEST_F(EquationsFixture, PerSeriesValuesAndPlaceholders)
{
    // A German locale reads "12,5" as 12.5.
    ScopedLocale locale(QLocale::German, QLocale::Germany);
    const QString log = equations.EqnLog();
    // A placeholder: names, units and flags, no value and no log line.
    const auto phi = Update(QStringLiteral("Phi"), QStringLiteral("12,5"), true, true, 0, true);
    EXPECT_TRUE(phi->Grouped());
    EXPECT_EQ(phi->SeriesValueCount(), 0);
    EXPECT_EQ(phi->Units(), QStringLiteral("mJ"));
    EXPECT_EQ(phi->DisplayFormat(), QString()); // only fixed values and expressions take a format
    EXPECT_EQ(masterPoints.size(), 1);

    EXPECT_EQ(Update(QStringLiteral("Phi"), QStringLiteral("12,5"), true, true, 11), phi);
    EXPECT_EQ(Update(QStringLiteral("Phi"), QStringLiteral("30.25"), true, true, 22), phi);
    // The series values for 33 and 44 and the series-0 value are all ignored. That leaves exactly
    // two stored values, for 11 and 22.
    EXPECT_EQ(Update(QStringLiteral("Phi"), QStringLiteral("abc"), true, true, 33), phi);  // not a number
    EXPECT_EQ(Update(QStringLiteral("Phi"), QStringLiteral("9"), true, true, 44, true), phi); // placeholder
    EXPECT_EQ(Update(QStringLiteral("Phi"), QStringLiteral("9"), true, true, 0), phi);       // no series
    EXPECT_EQ(phi->SeriesValueCount(), 2);
    EXPECT_TRUE(phi->Grouped());
    EXPECT_FLOAT_EQ(phi->Result_Sng_Series(11), 12.5F);
    EXPECT_FLOAT_EQ(phi->Result_Sng_Series(22), 30.25F);
    // In both lists, the result is the value of the last listed series that holds one. For {22,
    // 11} that is series 11, and for {11, 22, 33} it is series 22, because 33 holds none.
    EXPECT_FLOAT_EQ(phi->Result_Sng(QList<qint32>{22, 11}), 12.5F);
    EXPECT_FLOAT_EQ(phi->Result_Sng(QList<qint32>{11, 22, 33}), 30.25F);
    // Grouped per-series updates and placeholders add no log lines.
    EXPECT_EQ(equations.EqnLog(), log);
    EXPECT_EQ(equations.EquationList().size(), 1);
}

TEST_F(EquationsFixture, NumbersReadWithEitherSeparator)
{
    struct Case { QLocale::Language language; QLocale::Territory territory; QVariant value; float number; const char* logged; };
    const Case cases[] = {
        {QLocale::English, QLocale::UnitedStates, QStringLiteral("1,5"), 1.5F, "1.5"},
        {QLocale::English, QLocale::UnitedStates, QStringLiteral(" 1.5 "), 1.5F, "1.5"},
        {QLocale::German, QLocale::Germany, QStringLiteral("1.5"), 1.5F, "1,5"},
        {QLocale::German, QLocale::Germany, QVariant(2.25), 2.25F, "2,25"},
        {QLocale::English, QLocale::UnitedStates, QVariant(3), 3.0F, "3"},
        {QLocale::English, QLocale::UnitedStates, QStringLiteral("123.4567"), 123.4567F, "123.4567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        ScopedLocale locale(c.language, c.territory);
        // With scan off, each case makes a fresh "V". The value is read with either a comma or a
        // dot, whatever the locale, and is then logged in the current locale's format.
        const auto eqn = Update(QStringLiteral("V"), c.value, false);
        EXPECT_FALSE(eqn->TokenTree());
        EXPECT_FLOAT_EQ(eqn->Result_Sng(), c.number);
        EXPECT_EQ(LogLines().last(), QStringLiteral(" - Value: \t") + QString::fromUtf8(c.logged)
                                         + QStringLiteral("  [Fixed Value]"));
    }
}
