#pragma once
#include "foundation/KeyedCollection.h"
#include "datafile/clsTokenItem.h"

#include <QList>
#include <QString>

namespace sorvala {

class clsDataSet;
class clsEqn;

// A group of tokens and sub-groups in expression order. After grouping a group
// holds nothing, one operand, two operands side by side or two operands with an
// operator between them (more only where operands stand side by side).
class clsTokenGroup : public clsTokenItem {
public:
    clsTokenGroup() = default;

    // Releases the items (and with them the whole tree below) and the owner.
    void Master_ClearSession();

    qint32 TokenType() const override { return TokenKindGroup; }
    QString TokenName() const { return QStringLiteral("TokenGroup"); }

    clsEqn* OwnerEqn() const;
    void OwnerEqn(const clsEqn* eqn);
    // Nesting depth: the root of an expression is 1 once grouped.
    qint32 Level() const { return m_Level; }

    const QList<TokenItemPtr>& Tokens() const { return m_Tokens; }
    void AddToken_Ptr(const TokenItemPtr& item);
    void RemoveLastToken();

    // Groups the items into a tree: brackets first, then the operators kind by
    // kind (^, /, *, +, -), each kind from the left. Returns false when an
    // operator has no operand on one side (the group is then partly grouped
    // and failPos receives the operator's position).
    bool ProcessTokenGroup(qint32 level, qint32* failPos = nullptr);

    // The value of the group: one item its value, two items their product,
    // three with an operator in the middle the operation, anything else 0.
    // A group whose arithmetic meets a value that is not a finite number
    // (beyond the Single range, 0 to a negative power, a root of a negative
    // number) is worth 0.
    float Result_Sng() const override;
    float Value(bool& nonFinite) const override;

    // Adds the steps that the functions of the group and its sub-groups refer
    // to, each once, in expression order. Always false.
    bool GetDataSetList(KeyedCollection<clsDataSet>& dataSets) const;
    // Writes the tokens of the group and its sub-groups to the debug log,
    // indented by their level.
    void DebugPrintTokens(qint32 depth = 0) const;

    // The token whose text covers a 1-based position (StartPos <= position < EndPos).
    bool GetTokenAtPosition(qint32 position, std::shared_ptr<clsToken>& token) const;

    clsTokenGroup* AsGroup() override { return this; }
    const clsTokenGroup* AsGroup() const override { return this; }

private:
    bool GroupBrackets(qint32* failPos);
    bool GroupOperator(qint32 kind, qint32* failPos);
    bool MoveToSubGroup(qsizetype index, qsizetype count, qint32* failPos);

    QList<TokenItemPtr> m_Tokens;
    qint32 m_Level = 0;
    qint32 m_OwnerEqnId = 0;
};

} // namespace sorvala
