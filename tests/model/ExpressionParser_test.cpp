/*
 * Checks the expression parser of clsEqn against expected results. BuildTokenList reads text into
 * a tree of groups and tokens. Render prints that tree as a string, so each case can state its
 * whole expected structure, along with the return value, error position, float result, tree level
 * and stored text. The later tests cover token positions found through GetTokenAtPosition, how a
 * function's bracket text is stored and split, and the limits on expression length and bracket
 * depth.
 */
#include "datafile/clsEqn.h"
#include "datafile/clsToken.h"
#include "datafile/clsTokenGroup.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace sorvala;

namespace {

// The tree as text: a group is {items}, an implicit multiplication is ×, a
// function is Name[param,param] with a leading "-" when negated.
QString Render(const clsTokenItem& item)
{
    // Groups render recursively, so nesting shows as nested braces: "2*(EF[C1]+ET[C1])" gives "{2
    // * {EF[C1] + ET[C1]}}".
    if (const clsTokenGroup* group = item.AsGroup()) {
        QStringList parts;
        for (const TokenItemPtr& child : group->Tokens())
            parts.append(Render(*child));
        return QLatin1Char('{') + parts.join(QLatin1Char(' ')) + QLatin1Char('}');
    }
    // Anything that is not a group is taken to be a token and dereferenced directly.
    const clsToken& token = *item.AsToken();
    switch (token.TokenType()) {
    case TokenKindFunction:
        return (token.NegateResult() ? QStringLiteral("-") : QString()) + token.ValueStr() + QLatin1Char('[')
               + token.ParameterList().join(QLatin1Char(',')) + QLatin1Char(']');
    // Seven significant digits match float precision, so "12." prints as "12" and a constant too
    // small for a float prints as "0".
    case TokenKindConstant: return QString::number(static_cast<double>(token.ValueSng()), 'g', 7);
    case TokenKindOpenBracket: return QStringLiteral("(");
    case TokenKindCloseBracket: return QStringLiteral(")");
    case TokenKindPower: return QStringLiteral("^");
    case TokenKindDivide: return QStringLiteral("/");
    // A multiplication with StartPos 0 was inserted by the parser, not typed. Printing it as ×
    // keeps implicit and written multiplication apart in the expected trees.
    case TokenKindMultiply: return token.StartPos() == 0 ? QStringLiteral("×") : QStringLiteral("*");
    case TokenKindAdd: return QStringLiteral("+");
    case TokenKindSubtract: return QStringLiteral("-");
    // Any kind the switch does not name prints "?", so an unexpected token fails the tree
    // comparison visibly.
    default: return QStringLiteral("?");
    }
}

// One parse: the input, whether BuildTokenList should succeed, the rendered tree, the error
// position (0 on success) and the evaluated value.
struct ParseCase {
    const char* text;
    bool ok;
    const char* tree;
    qint32 errorPos;
    float value; // with every function the factor 1 (no data file)
};

} // namespace

TEST(ExpressionParser, TreesErrorPositionsAndValuesOfTheLanguage)
{
    // Worked case "(2)-3": the minus attaches to 3 as a negative constant and the two operands
    // multiply implicitly, so the tree is "{{2} -3}" and the value is 2 × -3 = -6, not -1.
    const ParseCase cases[] = {
        // Forms of the language.
        {"E[T3]/PM[T3]", true, "{E[T3] / PM[T3]}", 0, 1.0F},
        {"2*(EF[C1]+ET[C1])", true, "{2 * {EF[C1] + ET[C1]}}", 0, 4.0F},
        {"E[T3]", true, "{E[T3]}", 0, 1.0F},
        {"-E[T3]", true, "{-E[T3]}", 0, -1.0F},
        {"-2.5", true, "{-2.5}", 0, -2.5F},
        {"3*-2", true, "{3 * -2}", 0, -6.0F},
        {"2-3", true, "{2 - 3}", 0, -1.0F},
        {"(2)-3", true, "{{2} -3}", 0, -6.0F},
        {"2--3", true, "{2 - -3}", 0, 5.0F},
        {"e[t3]", true, "{e[t3]}", 0, 1.0F},
        {"E[T3,C1]", true, "{E[T3,C1]}", 0, 1.0F},
        {"E[]", true, "{E[]}", 0, 1.0F},
        {"(())", true, "{{{}}}", 0, 0.0F},
        {"12.", true, "{12}", 0, 12.0F},
        {"", true, "{}", 0, 0.0F},
        // Implicit multiplication before "(" after an operand only.
        {"2(3)", true, "{2 × {3}}", 0, 6.0F},
        {"E[T1](2)", true, "{E[T1] × {2}}", 0, 2.0F},
        {"(2)(3)", true, "{{2} {3}}", 0, 6.0F},
        {"3()", true, "{3 × {}}", 0, 0.0F},
        {"()", true, "{{}}", 0, 0.0F},
        // Each operator kind is its own level, grouped from the left.
        {"1+2*3", true, "{1 + {2 * 3}}", 0, 7.0F},
        {"10-2+3", true, "{10 - {2 + 3}}", 0, 5.0F},
        {"10-2-3", true, "{{{10 - 2} - 3}}", 0, 5.0F},
        {"2^3^2", true, "{{{2 ^ 3} ^ 2}}", 0, 64.0F},
        {"8/2*4", true, "{{8 / 2} * 4}", 0, 16.0F},
        {"2*6/3", true, "{2 * {6 / 3}}", 0, 4.0F},
        {"(1+2)-3", true, "{{1 + 2} -3}", 0, -9.0F},
        {"-2^2", true, "{-2 ^ 2}", 0, 4.0F},
        {"2^-1", true, "{2 ^ -1}", 0, 0.5F},
        {"1+2E[T1]", true, "{{1 + 2} E[T1]}", 0, 3.0F},
        {"2E[T1]E[T2]", true, "{2 E[T1] E[T2]}", 0, 0.0F},
        {"1/0", true, "{1 / 0}", 0, 0.0F},
        {"0/0", true, "{0 / 0}", 0, 0.0F},
        // Quirks kept: a group of exactly three items is never regrouped, and
        // an operator standing in for an operand counts 0.
        {"+2+", true, "{+ 2 +}", 0, 0.0F},
        {"2*/3", true, "{2 {* / 3}}", 0, 0.0F},
        // Failures keep the tokens read so far, ungrouped; they still evaluate.
        {"2 + 3", false, "{2}", 2, 2.0F},
        {"2+3 ", false, "{2 + 3}", 4, 5.0F},
        {"7 ", false, "{7}", 2, 7.0F},
        {"(2", false, "{( 2}", 3, 0.0F},
        {"A[1,2](x)", false, "{A[1,2] × (}", 9, 0.0F},
        {"1.2.3", false, "{}", 4, 0.0F},
        {".5", false, "{}", 1, 0.0F},
        {"1e3", false, "{1}", 4, 1.0F},
        {"E+1", false, "{}", 2, 0.0F},
        {"E[T3", false, "{}", 5, 0.0F},
        {"_E[T1]", false, "{}", 1, 0.0F},
        {"E_1[T1]+_", false, "{E_1[T1] +}", 9, 0.0F},
        {"\"a\"", false, "{}", 1, 0.0F},
        {"\xC3\xA9[T1]", false, "{}", 1, 0.0F},
        {"2$", false, "{2}", 2, 2.0F},
        {"2)", false, "{2 )}", 2, 0.0F},
        {"(2))(", false, "{( 2 ) )}", 4, 0.0F},
        {"-(E[T1])", false, "{}", 2, 0.0F},
        {"2---3", false, "{2 -}", 4, 0.0F},
        // An operator without an operand and a trailing unary minus.
        {"2*", false, "{2 *}", 2, 0.0F},
        {"*2", false, "{* 2}", 1, 0.0F},
        {"+2+3", false, "{+ 2 + 3}", 1, 0.0F},
        {"2*3*", false, "{2 * 3 *}", 4, 0.0F},
        {"(2*)", false, "{( 2 * )}", 3, 0.0F},
        {"1+(2^)", false, "{1 + ( 2 ^ )}", 5, 0.0F},
        {"2*-", false, "{2 *}", 4, 0.0F},
        {"-", false, "{}", 2, 0.0F},
        {"99999999999999999999999999999999999999999", false, "{}", 1, 0.0F},
        // Below the smallest Single a constant reads as 0, as the conversion gives.
        {"0.0000000000000000000000000000000000000000000000001", true, "{0}", 0, 0.0F},
        {"2*0.0000000000000000000000000000000000000000000001", true, "{2 * 0}", 0, 0.0F},
    };
    for (const ParseCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(text.toStdString());
        // A fresh clsEqn for every case, so nothing from the previous parse carries over.
        clsEqn eqn;
        EXPECT_EQ(eqn.BuildTokenList(text, QStringLiteral("X"), QString(), QString(), nullptr), c.ok);
        // A tree exists even after a failed parse; it holds the tokens read before the error.
        ASSERT_TRUE(eqn.TokenTree());
        EXPECT_EQ(Render(*eqn.TokenTree()).toStdString(), std::string(c.tree));
        EXPECT_EQ(eqn.TokenListErrorPos(), c.errorPos);
        EXPECT_FLOAT_EQ(eqn.Result_Sng(), c.value);
        // Level 1 after success and 0 after failure, so a failed tree is left ungrouped.
        EXPECT_EQ(eqn.TokenTree()->Level(), c.ok ? 1 : 0);
        // The stored text is the trimmed input, even on failure: "2+3 " stores "2+3" yet reports
        // an error at position 4.
        EXPECT_EQ(eqn.EquStr(), text.trimmed());
    }
}

TEST(ExpressionParser, FunctionTokenFieldsAndPositions)
{
    clsEqn eqn;
    ASSERT_TRUE(eqn.BuildTokenList(QStringLiteral("E[T3]"), QString(), QString(), QString(), nullptr));
    ASSERT_EQ(eqn.TokenTree()->Tokens().size(), 1);
    const clsToken* token = eqn.TokenTree()->Tokens().at(0)->AsToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->TokenType(), TokenKindFunction);
    EXPECT_EQ(token->ValueStr(), QStringLiteral("E"));
    // The stored parameter text keeps the bracket contents with a trailing comma; the list form
    // splits that text into its items.
    EXPECT_EQ(token->Parameters(), QStringLiteral("T3,"));
    EXPECT_EQ(token->ParameterList(), QStringList{QStringLiteral("T3")});
    // Positions count from 1. The only token has no next token to end at, so its EndPos stays 0.
    EXPECT_EQ(token->StartPos(), 1);
    EXPECT_EQ(token->EndPos(), 0);
    EXPECT_EQ(token->OwnerEqn(), &eqn);

    // Positions: each token ends where the next starts; a negated operand
    // starts at its minus; the implicit multiplication has none, and the
    // grouping has taken the brackets out of the tree.
    ASSERT_TRUE(eqn.BuildTokenList(QStringLiteral("10*-E[T1]+2(3)"), QString(), QString(), QString(), nullptr));
    std::shared_ptr<clsToken> hit;
    struct Probe { qint32 pos; const char* expected; };
    // Probes over "10*-E[T1]+2(3)". Positions 1–2 fall in "10" and 4–9 in "-E[T1]". Positions 12
    // and 14 were brackets, which grouping removed, so nothing is found there; position 0 lies
    // before the text.
    const Probe probes[] = {{1, "10"}, {2, "10"}, {3, "*"}, {4, "-E[T1]"}, {9, "-E[T1]"}, {10, "+"}, {11, "2"},
                            {12, ""}, {13, "3"}, {14, ""}, {0, ""}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.pos);
        // Clear the result so a token left from the previous probe cannot satisfy this check.
        hit.reset();
        const bool found = eqn.GetTokenAtPosition(p.pos, hit);
        // An empty expected string means no token should be found.
        EXPECT_EQ(found, *p.expected != '\0');
        if (found) {
            EXPECT_EQ(Render(*hit).toStdString(), std::string(p.expected));
        }
    }
}

TEST(ExpressionParser, ParametersStripBracketsAndSplitOnCommas)
{
    struct Case { const char* text; const char* stored; QStringList list; };
    // "[ T3 ]" keeps only the trailing space, "[,,a]" drops the empty items, and a quoted "a,b"
    // stays one item with its quotes removed.
    const Case cases[] = {
        {"[T3]", "T3,", {"T3"}},
        {"[T3,C1]", "T3,C1,", {"T3", "C1"}},
        {"[]", ",", {}},
        {"[ T3 ]", "T3 ,", {"T3 "}},
        {"[,,a]", ",,a,", {"a"}},
        {"[\"a,b\",c]", "\"a,b\",c,", {"a,b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsToken token;
        token.Parameters(QString::fromUtf8(c.text));
        EXPECT_EQ(token.Parameters(), QString::fromUtf8(c.stored));
        EXPECT_EQ(token.ParameterList(), c.list);
    }
    QString text = QStringLiteral("  [abc] ");
    // RemoveLeftStr trims the string in place, then returns it without the leading "[".
    EXPECT_EQ(clsToken::RemoveLeftStr(text, QStringLiteral("[")), QStringLiteral("abc]"));
    EXPECT_EQ(text, QStringLiteral("[abc]"));
    // The right end is "]", not ")", so RemoveRightStr returns the text unchanged.
    EXPECT_EQ(clsToken::RemoveRightStr(text, QStringLiteral(")")), QStringLiteral("[abc]"));
}

TEST(ExpressionParser, LengthAndNestingAreBounded)
{
    clsEqn eqn;
    // A long left-deep chain parses (and evaluates and is released) without
    // deep recursion trouble up to the length limit.
    QString chain = QStringLiteral("1");
    // Grow "1-1-1…" two characters at a time while it stays within MaxExpressionLength. The length
    // stays odd, and length/2 counts the minus signs.
    while (chain.size() + 2 <= clsEqn::MaxExpressionLength)
        chain += QStringLiteral("-1");
    EXPECT_TRUE(eqn.BuildTokenList(chain, QString(), QString(), QString(), nullptr));
    // With n minus signs the value is 1 − n; for example, "1-1-1" has length 5, two minus signs
    // and value −1.
    EXPECT_FLOAT_EQ(eqn.Result_Sng(), 1.0F - static_cast<float>(chain.size() / 2));

    const QString tooLong = chain + QStringLiteral("-1");
    EXPECT_FALSE(eqn.BuildTokenList(tooLong, QString(), QString(), QString(), nullptr));
    // Two more characters go past the limit. The error is reported one position beyond it, and the
    // tree is left with no tokens.
    EXPECT_EQ(eqn.TokenListErrorPos(), clsEqn::MaxExpressionLength + 1);
    EXPECT_TRUE(eqn.TokenTree()->Tokens().isEmpty());

    // MaxBracketDepth opening brackets around a constant is the deepest nesting that still parses.
    const QString deepest = QString(clsEqn::MaxBracketDepth, QLatin1Char('(')) + QStringLiteral("2")
                            + QString(clsEqn::MaxBracketDepth, QLatin1Char(')'));
    EXPECT_TRUE(eqn.BuildTokenList(deepest, QString(), QString(), QString(), nullptr));
    EXPECT_FLOAT_EQ(eqn.Result_Sng(), 2.0F);
    const QString tooDeep = QLatin1Char('(') + deepest + QLatin1Char(')');
    EXPECT_FALSE(eqn.BuildTokenList(tooDeep, QString(), QString(), QString(), nullptr));
    // One more level fails at the bracket that exceeds the depth, position MaxBracketDepth + 1.
    EXPECT_EQ(eqn.TokenListErrorPos(), clsEqn::MaxBracketDepth + 1);
}
