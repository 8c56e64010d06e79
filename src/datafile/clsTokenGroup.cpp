/*
 * Builds an expression tree from a flat list of parsed tokens and evaluates it. The parser appends
 * tokens with AddToken_Ptr, then ProcessTokenGroup replaces each bracket pair, and each operator
 * together with its two operands, by a nested clsTokenGroup, so every group ends as one small
 * operation. Result_Sng walks the tree bottom-up through Value, and GetDataSetList,
 * DebugPrintTokens and GetTokenAtPosition walk the same tree depth-first from the left. The owner
 * equation is held as an id, copied into every sub-group and resolved on each call.
 */
#include "datafile/clsTokenGroup.h"

#include "platform/modBrintelDebugLogger.h"
#include "datafile/clsEqn.h"
#include "datafile/clsToken.h"

#include <cmath>

namespace sorvala {

clsEqn* clsTokenGroup::OwnerEqn() const
{
    // The id is looked up through clsEqn::FromObjectId on each call instead of being kept as a
    // pointer; 0 stands for no owner.
    return m_OwnerEqnId == 0 ? nullptr : clsEqn::FromObjectId(m_OwnerEqnId);
}

void clsTokenGroup::OwnerEqn(const clsEqn* eqn)
{
    m_OwnerEqnId = eqn ? eqn->UID() : 0;
}

void clsTokenGroup::Master_ClearSession()
{
    m_Tokens.clear();
    m_OwnerEqnId = 0;
}

void clsTokenGroup::AddToken_Ptr(const TokenItemPtr& item)
{
    m_Tokens.append(item);
}

void clsTokenGroup::RemoveLastToken()
{
    if (!m_Tokens.isEmpty())
        m_Tokens.removeLast();
}

bool clsTokenGroup::ProcessTokenGroup(qint32 level, qint32* failPos)
{
    // A root processed with level 0 gets level 1, and each sub-group one more than its parent,
    // because MoveToSubGroup passes m_Level on.
    m_Level = level + 1;
    if (!GroupBrackets(failPos))
        return false;
    // This order sets precedence: "2 + 3 * 4" groups 3 * 4 first, and since divide comes before
    // multiply, "a * b / c" becomes a * (b / c).
    for (qint32 kind : {TokenKindPower, TokenKindDivide, TokenKindMultiply, TokenKindAdd, TokenKindSubtract}) {
        if (!GroupOperator(kind, failPos))
            return false;
    }
    return true;
}

bool clsTokenGroup::GroupBrackets(qint32* failPos)
{
    for (;;) {
        qsizetype open = -1;
        qsizetype close = -1;
        qint32 depth = 0;
        // Only the first depth-0 open bracket and its match are found; a close bracket met before
        // any open one is passed over, and an unmatched open bracket leaves close at -1, ending
        // the loop with that bracket still in the list.
        for (qsizetype i = 0; i < m_Tokens.size() && close < 0; ++i) {
            const qint32 type = m_Tokens.at(i)->TokenType();
            if (type == TokenKindOpenBracket) {
                if (depth == 0 && open < 0)
                    open = i;
                ++depth;
            } else if (type == TokenKindCloseBracket && open >= 0) {
                --depth;
                if (depth == 0)
                    close = i;
            }
        }
        if (close < 0)
            return true;
        // The close bracket is removed first so that index open still points at the open bracket.
        // Example: "( a + b ) * c" has open 0 and close 4; after both removals a, +, b sit at 0 to
        // 2, count is 4 - 0 - 1 = 3, and the list becomes [group, *, c].
        m_Tokens.removeAt(close);
        m_Tokens.removeAt(open);
        if (!MoveToSubGroup(open, close - open - 1, failPos))
            return false;
    }
}

bool clsTokenGroup::GroupOperator(qint32 kind, qint32* failPos)
{
    // A group of exactly three items is already one operation (or three
    // operands side by side) and stays as it is.
    if (m_Tokens.size() == 3)
        return true;
    for (;;) {
        qsizetype found = -1;
        // Each pass takes the leftmost unpushed operator of the kind, which makes it
        // left-associative: "a - b - c" first becomes [(a - b), -, c], then the next pass finds
        // the second minus at index 1 and wraps all three, since the size check above is made only
        // on entry.
        for (qsizetype i = 0; i < m_Tokens.size(); ++i) {
            clsToken* token = m_Tokens.at(i)->AsToken();
            if (token && token->TokenType() == kind && !token->HasBeenPushed()) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return true;
        clsToken* op = m_Tokens.at(found)->AsToken();
        op->HasBeenPushed(true);
        // An operator needs an item on each side; without one the expression
        // is rejected rather than grouped from items that are not there.
        if (found == 0 || found + 1 >= m_Tokens.size()) {
            if (failPos)
                *failPos = op->StartPos();
            return false;
        }
        // found - 1 is the left operand; it, the operator and the right operand are replaced by
        // one sub-group.
        if (!MoveToSubGroup(found - 1, 3, failPos))
            return false;
    }
}

bool clsTokenGroup::MoveToSubGroup(qsizetype index, qsizetype count, qint32* failPos)
{
    auto group = std::make_shared<clsTokenGroup>();
    group->m_OwnerEqnId = m_OwnerEqnId;
    for (qsizetype n = 0; n < count; ++n)
        group->m_Tokens.append(m_Tokens.takeAt(index));
    m_Tokens.insert(index, group);
    // The sub-group is grouped at once, so its own brackets and operators are resolved before the
    // caller goes on.
    return group->ProcessTokenGroup(m_Level, failPos);
}

float clsTokenGroup::Result_Sng() const
{
    bool nonFinite = false;
    const float value = Value(nonFinite);
    return nonFinite ? 0.0F : value;
}

float clsTokenGroup::Value(bool& nonFinite) const
{
    auto checked = [&nonFinite](float v) {
        if (!std::isfinite(v))
            nonFinite = true;
        return v;
    };
    switch (m_Tokens.size()) {
    case 1:
        return m_Tokens.at(0)->Value(nonFinite);
    case 2: {
        // Operands side by side multiply.
        const float left = m_Tokens.at(0)->Value(nonFinite);
        const float right = m_Tokens.at(1)->Value(nonFinite);
        return checked(left * right);
    }
    case 3: {
        const float left = m_Tokens.at(0)->Value(nonFinite);
        const float right = m_Tokens.at(2)->Value(nonFinite);
        switch (m_Tokens.at(1)->TokenType()) {
        case TokenKindPower:
            return checked(static_cast<float>(std::pow(static_cast<double>(left), static_cast<double>(right))));
        case TokenKindDivide:
            // A zero divisor yields 0 instead of an infinity or NaN, so it does not set nonFinite.
            return checked(right == 0.0F ? 0.0F : left / right);
        case TokenKindMultiply:
            return checked(left * right);
        case TokenKindAdd:
            return checked(left + right);
        case TokenKindSubtract:
            return checked(left - right);
        default:
            // A middle item that is not an operator, such as a sub-group or constant between two
            // operands, yields 0.
            return 0.0F;
        }
    }
    default:
        return 0.0F;
    }
}

bool clsTokenGroup::GetDataSetList(KeyedCollection<clsDataSet>& dataSets) const
{
    for (const TokenItemPtr& item : m_Tokens) {
        if (const clsTokenGroup* group = item->AsGroup())
            group->GetDataSetList(dataSets);
        else if (const clsToken* token = item->AsToken(); token && token->TokenType() == TokenKindFunction)
            token->GetDataSetList(dataSets);
    }
    return false;
}

void clsTokenGroup::DebugPrintTokens(qint32 depth) const
{
    const QString indent(depth * 4, QLatin1Char(' '));
    DebugLog(indent + QStringLiteral("Group (level ") + QString::number(m_Level) + QStringLiteral(", ")
             + QString::number(m_Tokens.size()) + QStringLiteral(" items)"));
    for (const TokenItemPtr& item : m_Tokens) {
        if (const clsTokenGroup* group = item->AsGroup())
            group->DebugPrintTokens(depth + 1);
        else if (const clsToken* token = item->AsToken())
            DebugLog(indent + QStringLiteral("    ") + token->TokenSymbol());
    }
}

bool clsTokenGroup::GetTokenAtPosition(qint32 position, std::shared_ptr<clsToken>& token) const
{
    // The search is depth-first from the left and stops at the first match; a token whose EndPos
    // is 0 never matches, since StartPos <= position < 0 cannot hold for a 1-based start.
    for (const TokenItemPtr& item : m_Tokens) {
        if (const clsTokenGroup* group = item->AsGroup()) {
            if (group->GetTokenAtPosition(position, token))
                return true;
        } else if (const clsToken* t = item->AsToken()) {
            if (t->StartPos() <= position && position < t->EndPos()) {
                // The cast shares ownership with the item held in the list, so the caller's
                // pointer keeps the token alive.
                token = std::static_pointer_cast<clsToken>(item);
                return true;
            }
        }
    }
    return false;
}

} // namespace sorvala
