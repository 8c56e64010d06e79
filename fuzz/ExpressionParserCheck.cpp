/*
 * Parses fuzz bytes, decoded as UTF-8, with clsEqn::BuildTokenList and checks the token tree and
 * positions the parse leaves. On success CheckGroup walks the tree recursively; on failure the
 * error position must lie in range and the root may hold only tokens. Both outcomes then evaluate
 * the equation, query every position from 0 to just past the text, and parse the same text with a
 * second clsEqn that must agree.
 */
#include "ExpressionParserCheck.h"

#include "datafile/clsEqn.h"
#include "datafile/clsToken.h"
#include "datafile/clsTokenGroup.h"

namespace sorvala::fuzz {

namespace {

QString CheckGroup(const clsTokenGroup& group, qint32 length, qint32 depth)
{
    // Depth is 1 at the root and grows by one per nested group, so a 3-character text allows depth
    // up to 5.
    if (depth > length + 2)
        return QStringLiteral("tree deeper than the text is long");
    for (const TokenItemPtr& item : group.Tokens()) {
        if (const clsTokenGroup* sub = item->AsGroup()) {
            // A sub-group's level must be at least 2 and at most one above its parent's; under a
            // level-3 group, levels 2 to 4 pass.
            if (sub->Level() < 2 || sub->Level() > group.Level() + 1)
                return QStringLiteral("sub-group level %1 below a group of level %2").arg(sub->Level()).arg(group.Level());
            const QString inner = CheckGroup(*sub, length, depth + 1);
            if (!inner.isEmpty())
                return inner;
            continue;
        }
        const clsToken* token = item->AsToken();
        if (!token)
            return QStringLiteral("an item that is neither token nor group");
        const qint32 type = token->TokenType();
        // Grouping must have removed every bracket token.
        if (type == TokenKindOpenBracket || type == TokenKindCloseBracket)
            return QStringLiteral("a bracket left in a grouped tree");
        // Token types from TokenKindPower upward count as operators and must sit in a group of
        // exactly three items.
        if (type >= TokenKindPower && group.Tokens().size() != 3)
            return QStringLiteral("an operator in a group of %1 items").arg(group.Tokens().size());
        // Start positions may run from 0 up to and including the text length.
        if (token->StartPos() < 0 || token->StartPos() > length)
            return QStringLiteral("token start %1 outside the text").arg(token->StartPos());
    }
    return QString();
}

} // namespace

QString CheckExpressionParser(const QByteArray& data)
{
    const QString text = QString::fromUtf8(data);
    const qint32 length = static_cast<qint32>(text.size());
    clsEqn eqn;
    // The second parse below passes an empty text where this one passes "F", and must still agree
    // with it.
    const bool ok = eqn.BuildTokenList(text, QStringLiteral("F"), QString(), QString(), nullptr);
    const std::shared_ptr<clsTokenGroup> root = eqn.TokenTree();
    if (!root)
        return QStringLiteral("no token tree after a parse");
    const qint32 errorPos = eqn.TokenListErrorPos();
    if (ok) {
        if (errorPos != 0)
            return QStringLiteral("error position %1 after a successful parse").arg(errorPos);
        if (root->Level() != 1)
            return QStringLiteral("root level %1").arg(root->Level());
        const QString shape = CheckGroup(*root, length, 1);
        if (!shape.isEmpty())
            return shape;
    } else {
        // A 10-character text below MaxExpressionLength gives limit 11, so the error position must
        // be 1 to 11.
        const qint32 limit = qMin(length, clsEqn::MaxExpressionLength) + 1;
        if (errorPos < 1 || errorPos > limit)
            return QStringLiteral("error position %1 outside 1..%2").arg(errorPos).arg(limit);
        for (const TokenItemPtr& item : root->Tokens()) {
            if (!item->AsToken())
                return QStringLiteral("a group in the tree of a failed parse");
        }
    }
    (void)eqn.Result_Sng();
    (void)eqn.Description_List();
    // Where GetTokenAtPosition reports a token, it must be non-null and cover pos as StartPos <=
    // pos < EndPos.
    for (qint32 pos = 0; pos <= qMin(length, clsEqn::MaxExpressionLength) + 1; ++pos) {
        std::shared_ptr<clsToken> token;
        if (eqn.GetTokenAtPosition(pos, token)
            && (!token || token->StartPos() > pos || pos >= token->EndPos()))
            return QStringLiteral("token at position %1 does not cover it").arg(pos);
    }
    // The same text parses the same way again.
    clsEqn again;
    // The outcome and error position of the second parse must match the first.
    if (again.BuildTokenList(text, QString(), QString(), QString(), nullptr) != ok
        || again.TokenListErrorPos() != errorPos)
        return QStringLiteral("a second parse of the same text differs");
    return QString();
}

} // namespace sorvala::fuzz
