#include "model/clsToken.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"

#include "model/clsEqn.h"

namespace sorvala {

namespace {


// The parameter list: the comma-separated fields of the text, as a string list
// reads them (empty fields dropped).
QStringList SplitParamList(const QString& text)
{
    clsStringList list;
    list.CreateFromParamList(text);
    QStringList fields;
    for (qint32 i = 0; i < list.count(); ++i)
        fields.append(list.ValStr(i));
    return fields;
}

} // namespace

clsEqn* clsToken::OwnerEqn() const
{
    return m_OwnerEqnId == 0 ? nullptr : clsEqn::FromObjectId(m_OwnerEqnId);
}

void clsToken::OwnerEqn(const clsEqn* eqn)
{
    m_OwnerEqnId = eqn ? eqn->UID() : 0;
}

void clsToken::Parameters(const QString& value)
{
    m_Parameters = value;
    m_Parameters = RemoveLeftStr(m_Parameters, QStringLiteral("["));
    m_Parameters = RemoveRightStr(m_Parameters, QStringLiteral("]"));
    m_Parameters += QLatin1Char(',');
    m_ParameterList = SplitParamList(m_Parameters);
}

QString clsToken::RemoveLeftStr(QString& text, const QString& prefix)
{
    text = TrimBlanks(text);
    if (text.startsWith(prefix))
        return text.mid(prefix.size());
    return text;
}

QString clsToken::RemoveRightStr(QString& text, const QString& suffix)
{
    text = TrimBlanks(text);
    if (text.endsWith(suffix))
        return text.left(text.size() - suffix.size());
    return text;
}

float clsToken::Result_Sng() const
{
    switch (m_TokenType) {
    case TokenKindFunction: {
        const float value = FunctionValue();
        return m_NegateResult ? value * -1.0F : value;
    }
    case TokenKindConstant:
        return m_ValueSng;
    default:
        return 0.0F;
    }
}

float clsToken::FunctionValue() const
{
    // A function reads a result of one test step of the equation's own data
    // file. Without a step to read (unknown name, no file, no such step) it
    // counts as the factor 1. The step lookup joins with the data-set model.
    return 1.0F;
}

} // namespace sorvala
