#pragma once
#include <QtGlobal>
#include <cmath>
#include <memory>

namespace sorvala {

class clsToken;
class clsTokenGroup;

// Token kinds of the expression language (clsToken::TokenType); a group is -2.
enum TokenKind : qint32 {
    TokenKindGroup = -2,
    TokenKindUnknown = -1,
    TokenKindFunction = 0,
    TokenKindConstant = 1,
    TokenKindString = 2,
    TokenKindOpenBracket = 3,
    TokenKindCloseBracket = 4,
    TokenKindPower = 128,
    TokenKindDivide = 129,
    TokenKindMultiply = 130,
    TokenKindAdd = 131,
    TokenKindSubtract = 132,
};

// One item of a token group: a token or a sub-group. The grouping and the
// evaluation tell items apart only by their TokenType.
class clsTokenItem {
public:
    virtual ~clsTokenItem() = default;
    virtual qint32 TokenType() const = 0;
    virtual float Result_Sng() const = 0;
    // The value, setting nonFinite (never clearing it) when the value or any
    // value met on the way to it is not a finite number.
    virtual float Value(bool& nonFinite) const
    {
        const float v = Result_Sng();
        if (!std::isfinite(v))
            nonFinite = true;
        return v;
    }
    virtual clsToken* AsToken() { return nullptr; }
    virtual const clsToken* AsToken() const { return nullptr; }
    virtual clsTokenGroup* AsGroup() { return nullptr; }
    virtual const clsTokenGroup* AsGroup() const { return nullptr; }
};

using TokenItemPtr = std::shared_ptr<clsTokenItem>;

} // namespace sorvala
