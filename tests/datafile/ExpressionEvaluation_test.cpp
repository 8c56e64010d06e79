// Expressions over a file's steps: the functions E, ET, EF and PM, step
// references that find no step, results that are not finite numbers, the steps
// an expression uses, and the diagnostic texts of its tokens.
#include "platform/modBrintelDebugLogger.h"
#include "foundation/modGeneral.h"
#include "datafile/clsEqn.h"
#include "datafile/clsToken.h"
#include "datafile/clsTokenGroup.h"
#include "support/TestEnvironment.h"

#include "DataFileTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sorvala;
using test::DataFileBuilder;
using test::Step;
using DS = DataFileBuilder::DataSet;

namespace {

// Test, Conditioning, Test, Conditioning, Test: T1, C1, T2, C2, T3.
std::unique_ptr<clsDataFile> StepsFile()
{
    // Builds five steps at version code 31, alternating type 0 (Test) and type 1 (Conditioning),
    // so the T and C labels count each kind on its own: T2 is step index 2 and C2 is step index 3.
    DataFileBuilder b(31);
    b.header().OriginalProgramTypeID = 16;
    const qint16 types[] = {0, 1, 0, 1, 0};
    for (qint16 i = 0; i < 5; ++i) {
        // Each step gets its own second and fourth argument (40, 47, 54, 61 and 68 for the
        // second), so its readings differ from its neighbours' and a reference that found the
        // wrong step would give a different number.
        DS ds = DS::Traverse(types[i], 40 + 7 * i, 90.0F, 20.0F + float(i));
        ds.DSNumber = static_cast<qint16>(i + 1);
        // Step i has mass 140 + i, so PM[T2] (index 2) should read 142, as the check after the
        // loop expects.
        ds.SampleMass = 140.0F + float(i);
        ds.SampleMassKnown = -1;
        b.AppendDataSet(ds);
    }
    auto file = std::make_unique<clsDataFile>();
    QString message;
    // The third argument is false, so the steps are read as well as the front of the file.
    EXPECT_TRUE(file->IO_ImportFile(b.Build(), QStringLiteral("/data/eval.tzb"), false, message))
        << message.toStdString();
    return file;
}

// The name is "Eq " plus the text, so each distinct text gets its own equation. The inError
// argument is the creator's flag, which is kept apart from the flag raised by evaluation.
std::shared_ptr<clsEqn> Expression(clsDataFile& file, const QString& text, bool inError = false)
{
    std::shared_ptr<clsEqn> eqn;
    file.UpdateEquationValue(QStringLiteral("Eq ") + text, text, QString(), inError, false, QString(),
                             QStringLiteral("0.00"), true, 0, false, eqn, QStringLiteral("test"), false);
    return eqn;
}

// Expected values are taken through this same YValue call, so the tests check that an expression
// reads what the step itself reports for that channel, not a fixed number.
float ExprY(clsDataSet& ds, qint32 code)
{
    float lo = -1.0F;
    float hi = -1.0F;
    return ds.YValue(code, lo, hi, 0);
}

} // namespace

TEST(ExpressionEvaluation, FunctionsReadTheReferencedStep)
{
    auto file = StepsFile();
    struct Case
    {
        const char* text;
        qint32 code;
        qint32 step;
        float factor;
    };
    // E reads channel 2, ET channel 3, EF channel 4 and PM channel 16. A leading minus or number
    // scales the reading; for example, 2E[T2] is twice channel 2 of step index 2.
    const Case cases[] = {
        {"E[T1]", 2, 0, 1.0F},   {"ET[T2]", 3, 2, 1.0F},  {"EF[C2]", 4, 3, 1.0F},  {"PM[T3]", 16, 4, 1.0F},
        {"-E[C1]", 2, 1, -1.0F}, {"-PM[T1]", 16, 0, -1.0F}, {"2E[T2]", 2, 2, 2.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto eqn = Expression(*file, QString::fromLatin1(c.text));
        const float expected = c.factor * ExprY(*Step(*file, c.step), c.code);
        // Guards against a step that reads zero, where E and -E would agree and the check would
        // pass without proving anything.
        EXPECT_NE(expected, 0.0F);
        EXPECT_EQ(eqn->Result_Sng(), expected);
        EXPECT_FALSE(eqn->InError());
    }
    EXPECT_FLOAT_EQ(Expression(*file, QStringLiteral("PM[T2]"))->Result_Sng(), 142.0F);
    // Step values are kept, so a second evaluation reads no channel again.
    auto sum = Expression(*file, QStringLiteral("(E[T1]+E[T2])/E[T3]"));
    const float first = sum->Result_Sng();
    // StreamRequestCount is summed over all steps before and after the second Result_Sng. Equal
    // sums show that the second evaluation requested no channel.
    qint64 requests = 0;
    for (const auto& ds : file->DSList())
        requests += ds->StreamRequestCount();
    EXPECT_EQ(sum->Result_Sng(), first);
    qint64 after = 0;
    for (const auto& ds : file->DSList())
        after += ds->StreamRequestCount();
    EXPECT_EQ(after, requests);
}

TEST(ExpressionEvaluation, UnknownFunctionsAndMissingStepsCountAsOne)
{
    auto file = StepsFile();
    // With E[T99] read as 1, E[T1]/E[T99] is e1/1, so it equals e1.
    const float e1 = ExprY(*Step(*file, 0), 2);
    struct Case
    {
        const char* text;
        float expected;
    };
    // T99 and C9 name steps that do not exist; x, an empty reference and T1.5 do not parse as step
    // labels; e, Et and X are not known functions, so function names are case-sensitive. Each of
    // these reads 1, so 5*E[T99] is 5.
    const Case cases[] = {
        {"E[T99]", 1.0F}, {"E[x]", 1.0F},  {"E[]", 1.0F},        {"e[T1]", 1.0F},   {"Et[T1]", 1.0F},
        {"X[T1]", 1.0F},  {"E[C9]", 1.0F}, {"5*E[T99]", 5.0F},  {"E[T1.5]", 1.0F},  {"E[T1]/E[T99]", e1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto eqn = Expression(*file, QString::fromLatin1(c.text));
        EXPECT_EQ(eqn->Result_Sng(), c.expected);
        EXPECT_FALSE(eqn->InError());
    }
    // An equation without a file has no steps either.
    clsEqn loose;
    // With no file (nullptr), E[T1] also reads 1, so 3*E[T1] gives 3.
    ASSERT_TRUE(loose.BuildTokenList(QStringLiteral("3*E[T1]"), QStringLiteral("x"), QString(), QString(), nullptr));
    EXPECT_EQ(loose.Result_Sng(), 3.0F);
}

TEST(ExpressionEvaluation, ResultsThatAreNotFiniteReadZeroAndInError)
{
    auto file = StepsFile();
    struct Case
    {
        const char* text;
        bool createdInError;
        float expected;
        bool inError;
    };
    // 10^38 fits in a float and reads exactly, while 10^50 does not and reads 0 with the error
    // flag. 1/0 reads 0 but does not raise the flag. The last case shows that a flag set by the
    // creator stays even when the result is finite.
    const Case cases[] = {
        {"10^50", false, 0.0F, true},
        {"(0-8)^0.5", false, 0.0F, true},
        {"0^-1", false, 0.0F, true},
        {"1/(10^50)", false, 0.0F, true}, // reaches no further arithmetic
        {"10^50-10^50", false, 0.0F, true},
        {"2+3*10^50", false, 0.0F, true},
        {"10^38", false, 1.0e38F, false},
        {"1/0", false, 0.0F, false},
        {"2^3", true, 8.0F, true}, // the creator's flag stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto eqn = Expression(*file, QString::fromLatin1(c.text), c.createdInError);
        EXPECT_EQ(eqn->Result_Sng(), c.expected);
        EXPECT_EQ(eqn->InError(), c.inError);
        // What is saved is the flag as set by the creator.
        EXPECT_EQ(eqn->InErrorFlag(), c.createdInError);
    }
    // The reading follows the last evaluation.
    auto eqn = Expression(*file, QStringLiteral("10^50"));
    EXPECT_EQ(eqn->Result_Sng(), 0.0F);
    EXPECT_TRUE(eqn->InError());
    // The same name is used and eqn is passed back in, so the existing equation is given the text
    // 10^5. Its finite result, 100000, clears the flag that 10^50 raised.
    file->UpdateEquationValue(eqn->EquName_Original(), QStringLiteral("10^5"), QString(), false, false, QString(),
                              QStringLiteral("0.00"), true, 0, false, eqn, QStringLiteral("test"), true);
    EXPECT_EQ(eqn->Result_Sng(), 100000.0F);
    EXPECT_FALSE(eqn->InError());
}

TEST(ExpressionEvaluation, StepsUsedByAnExpression)
{
    auto file = StepsFile();
    struct Case
    {
        const char* text;
        QList<qint32> steps;
    };
    // Steps are listed once each, in the order the expression first uses them. X[C2] still records
    // step 3 even though an unknown function reads 1. In the fourth case C1 appears twice but is
    // listed once.
    const Case cases[] = {
        {"(E[T1]+E[T2])/E[T3]", {0, 2, 4}},
        {"E[T1]*E[T1]", {0}},
        {"X[C2]", {3}},
        {"PM[C1]-E[T3]*ET[C1]", {1, 4}},
        {"E[T99]+E[x]", {}},
        {"2+3", {}},
        {"E[T2]+", {2}}, // a text that does not parse keeps the tokens it read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto eqn = Expression(*file, QString::fromLatin1(c.text));
        KeyedCollection<clsDataSet> used;
        eqn->GetDataSetList(used);
        ASSERT_EQ(used.Count(), c.steps.size());
        for (qint32 i = 0; i < used.Count(); ++i)
            EXPECT_EQ(used.Item(i + 1), Step(*file, c.steps[i])) << i;
    }
    // A fixed value has no tree and uses no step.
    std::shared_ptr<clsEqn> fixed;
    file->UpdateEquationValue(QStringLiteral("Fixed"), QVariant(2.0F), QString(), false, false, QString(),
                              QStringLiteral("0.00"), true, 0, false, fixed, QStringLiteral("test"), false);
    KeyedCollection<clsDataSet> none;
    fixed->GetDataSetList(none);
    EXPECT_EQ(none.Count(), 0);
}

TEST(ExpressionEvaluation, DiagnosticTextsOfTokensAndTheDebugPrint)
{
    clsEqn eqn;
    ASSERT_TRUE(eqn.BuildTokenList(QStringLiteral("2.5*E[T1]-(3)"), QStringLiteral("x"), QString(), QString(), nullptr));
    QStringList symbols;
    QStringList names;
    // Recurses into sub-groups, so the parenthesised (3) is flattened into the same list; no
    // bracket tokens appear among the five collected.
    std::function<void(const clsTokenGroup&)> walk = [&](const clsTokenGroup& group) {
        for (const TokenItemPtr& item : group.Tokens()) {
            if (const clsTokenGroup* sub = item->AsGroup()) {
                walk(*sub);
            } else if (const clsToken* token = item->AsToken()) {
                symbols << token->TokenSymbol();
                names << token->TokenName();
            }
        }
    };
    walk(*eqn.TokenTree());
    // The symbol text puts 15 spaces between the position and the symbol; the name text puts 24
    // between the name and the position.
    const QString gap(15, QLatin1Char(' '));
    const QString wide(24, QLatin1Char(' '));
    // Positions are 1-based within "2.5*E[T1]-(3)": the function starts at 5, the minus is at 10,
    // and the 3 is at 12, after the parenthesis at 11. Symbols pad the position to three digits;
    // names do not pad it.
    EXPECT_EQ(symbols, (QStringList{QStringLiteral("Pos (001)") + gap + SingleToText(2.5F),
                                    QStringLiteral("Pos (004)") + gap + QStringLiteral("*"),
                                    QStringLiteral("Pos (005)") + gap + QStringLiteral("F[x]:  E  T1,  "),
                                    QStringLiteral("Pos (010)") + gap + QStringLiteral("-"),
                                    QStringLiteral("Pos (012)") + gap + QStringLiteral("3")}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Const(") + SingleToText(2.5F) + QStringLiteral(")") + wide + QStringLiteral("Pos (1)"),
                                  QStringLiteral("Multiply") + wide + QStringLiteral("Pos (4)"),
                                  QStringLiteral("Func[  E(T1,)  ]") + wide + QStringLiteral("Pos (5)"),
                                  QStringLiteral("Subtract") + wide + QStringLiteral("Pos (10)"),
                                  QStringLiteral("Const(3)") + wide + QStringLiteral("Pos (12)")}));

    // The other kinds.
    clsToken token;
    const std::pair<qint32, const char*> kinds[] = {{-1, "? Unknown ?"}, {3, "["}, {4, "]"}, {128, "Power Of"},
                                                    {129, "Divide"},     {131, "Add"}};
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(kind);
        token.TokenType(kind);
        // Only the prefix is checked, because the position text follows the padding.
        EXPECT_TRUE(token.TokenName().startsWith(QString::fromLatin1(name) + wide));
    }

    // The token tree goes to the debug log, one token a line.
    const QString path = test::TestHome() + QStringLiteral("/tokens.log");
    // Removing the file first means every line read back comes from this print.
    QFile::remove(path);
    // The variable is set before InitDebugLogger and cleared before a second call, which brackets
    // DebugPrintTokens so that only this print is sent to the test's file.
    qputenv("SORVALA_DEBUG_LOG", path.toLocal8Bit());
    InitDebugLogger(false);
    eqn.DebugPrintTokens();
    qunsetenv("SORVALA_DEBUG_LOG");
    InitDebugLogger(false);
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    for (const QString& symbol : symbols)
        EXPECT_TRUE(text.contains(symbol)) << symbol.toStdString();
    // Besides one line per token, the log holds the expression's source text.
    EXPECT_TRUE(text.contains(QStringLiteral("2.5*E[T1]-(3)")));
}
