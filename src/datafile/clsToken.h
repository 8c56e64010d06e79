#pragma once
#include "foundation/KeyedCollection.h"
#include "datafile/clsTokenItem.h"

#include <QString>
#include <QStringList>

namespace sorvala {

class clsDataSet;
class clsEqn;

// One token of an expression: a function such as E[T3], a constant, an operator
// or a bracket. The parser fills it; the evaluation reads it.
class clsToken : public clsTokenItem {
public:
    clsToken() = default;

    // 1-based position where the token's text starts (for a negated operand, the
    // minus); EndPos is where the next token starts (0 for the last token and
    // for an implicit multiplication).
    qint32 StartPos() const { return m_StartPos; }
    void StartPos(qint32 value) { m_StartPos = value; }
    qint32 EndPos() const { return m_EndPos; }
    void EndPos(qint32 value) { m_EndPos = value; }
    // An operator that the grouping has already moved into a sub-group.
    bool HasBeenPushed() const { return m_HasBeenPushed; }
    void HasBeenPushed(bool value) { m_HasBeenPushed = value; }

    qint32 TokenType() const override { return m_TokenType; }
    void TokenType(qint32 value) { m_TokenType = value; }

    // The equation the token belongs to; nullptr once that equation has died.
    clsEqn* OwnerEqn() const;
    void OwnerEqn(const clsEqn* eqn);

    float ValueSng() const { return m_ValueSng; }
    void ValueSng(float value) { m_ValueSng = value; }
    QString ValueStr() const { return m_ValueStr; }
    void ValueStr(const QString& value) { m_ValueStr = value; }

    // The set strips the surrounding brackets, appends "," and fills the
    // parameter list with every non-empty comma-separated field ([T3] -> "T3,").
    QString Parameters() const { return m_Parameters; }
    void Parameters(const QString& value);
    const QStringList& ParameterList() const { return m_ParameterList; }

    // Trim the caller's text in place (spaces only); return it without the
    // prefix (suffix) when it starts (ends) with it, otherwise unchanged.
    static QString RemoveLeftStr(QString& text, const QString& prefix);
    static QString RemoveRightStr(QString& text, const QString& suffix);

    bool NegateResult() const { return m_NegateResult; }
    void NegateResult(bool value) { m_NegateResult = value; }

    // Function: its value (negated when asked); constant: ValueSng; else 0.
    float Result_Sng() const override;

    // A function token adds the step its first parameter refers to (when the
    // equation's file has it and the collection does not hold it yet).
    void GetDataSetList(KeyedCollection<clsDataSet>& dataSets) const;

    // Diagnostic texts: the position and the token's symbol, and the token's
    // name and position.
    QString TokenSymbol() const;
    QString TokenName() const;

    clsToken* AsToken() override { return this; }
    const clsToken* AsToken() const override { return this; }

private:
    float FunctionValue() const;
    // The step of the first parameter in the equation's file; null when none.
    std::shared_ptr<clsDataSet> ReferencedDataSet() const;
    QString TokenBody(bool name) const;

    qint32 m_StartPos = 0;
    qint32 m_EndPos = 0;
    bool m_HasBeenPushed = false;
    qint32 m_TokenType = TokenKindUnknown;
    float m_ValueSng = 0.0F;
    QString m_ValueStr;
    QString m_Parameters;
    bool m_NegateResult = false;
    QStringList m_ParameterList;
    qint32 m_OwnerEqnId = 0;
};

} // namespace sorvala
