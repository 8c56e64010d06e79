/*
 * A token of an equation's formula, either a kind of operator or bracket, a constant, a string or
 * a function with a bracketed parameter list. The owning equation is kept as an id and looked up
 * on each use. Through it a function token reaches its equation's data file and reads one value
 * from the data set that the first parameter names. The remaining methods give the token's value
 * and two text forms for listings.
 */
#include "datafile/clsToken.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsEqn.h"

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
    // An id of 0 means no owner. Any other id is looked up afresh on every call.
    return m_OwnerEqnId == 0 ? nullptr : clsEqn::FromObjectId(m_OwnerEqnId);
}

void clsToken::OwnerEqn(const clsEqn* eqn)
{
    m_OwnerEqnId = eqn ? eqn->UID() : 0;
}

// For example, "[W1]" becomes "W1]" and then "W1". A comma is appended, giving "W1,", and the list
// is built from that text.
void clsToken::Parameters(const QString& value)
{
    m_Parameters = value;
    m_Parameters = RemoveLeftStr(m_Parameters, QStringLiteral("["));
    m_Parameters = RemoveRightStr(m_Parameters, QStringLiteral("]"));
    m_Parameters += QLatin1Char(',');
    m_ParameterList = SplitParamList(m_Parameters);
}

// Trims its argument in place, then returns the text past one leading prefix. Without the prefix
// it returns the trimmed text unchanged.
QString clsToken::RemoveLeftStr(QString& text, const QString& prefix)
{
    text = TrimBlanks(text);
    if (text.startsWith(prefix))
        return text.mid(prefix.size());
    return text;
}

// Trims its argument in place, then returns the text before one trailing suffix, or the trimmed
// text when there is none.
QString clsToken::RemoveRightStr(QString& text, const QString& suffix)
{
    text = TrimBlanks(text);
    if (text.endsWith(suffix))
        return text.left(text.size() - suffix.size());
    return text;
}

// Negation applies only to function values. Constants come back as stored, and every other kind
// gives 0.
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

std::shared_ptr<clsDataSet> clsToken::ReferencedDataSet() const
{
    const clsEqn* eqn = OwnerEqn();
    const clsDataFile* file = eqn ? eqn->DataFile() : nullptr;
    if (!file)
        return nullptr;
    // The first parameter names the data set. With no parameters an empty reference is passed on.
    const QString reference = m_ParameterList.isEmpty() ? QString() : m_ParameterList.first();
    std::shared_ptr<clsDataSet> dataSet;
    file->GetDataSet_EquID(reference, dataSet);
    return dataSet;
}

float clsToken::FunctionValue() const
{
    // A function reads a result of one test step of the equation's own data
    // file. Without a step to read (unknown name, no file, no such step) it
    // counts as the factor 1.
    qint32 code = 0;
    // Each known function name selects the code that YValue reads. Any other name returns the
    // factor 1 without looking for a data set.
    if (m_ValueStr == QLatin1String("E"))
        code = 2;
    else if (m_ValueStr == QLatin1String("ET"))
        code = 3;
    else if (m_ValueStr == QLatin1String("EF"))
        code = 4;
    else if (m_ValueStr == QLatin1String("PM"))
        code = 16;
    else
        return 1.0F;
    const std::shared_ptr<clsDataSet> dataSet = ReferencedDataSet();
    if (!dataSet)
        return 1.0F;
    float lo = -1.0F;
    float hi = -1.0F;
    return dataSet->YValue(code, lo, hi, 0);
}

void clsToken::GetDataSetList(KeyedCollection<clsDataSet>& dataSets) const
{
    // Only function tokens reference a data set. Adding through CollectionAddUnique keeps one
    // entry per data set when several tokens name the same one.
    if (m_TokenType != TokenKindFunction)
        return;
    if (std::shared_ptr<clsDataSet> dataSet = ReferencedDataSet())
        CollectionAddUnique(dataSets, std::move(dataSet));
}

QString clsToken::TokenBody(bool name) const
{
    // With name the descriptive form used in listings is given, otherwise the form as written in a
    // formula.
    switch (m_TokenType) {
    case TokenKindUnknown: return QStringLiteral("? Unknown ?");
    case TokenKindFunction:
        return name ? QStringLiteral("Func[  ") + m_ValueStr + QStringLiteral("(") + m_Parameters + QStringLiteral(")  ]")
                    : QStringLiteral("F[x]:  ") + m_ValueStr + QStringLiteral("  ") + m_Parameters + QStringLiteral("  ");
    case TokenKindConstant:
        return name ? QStringLiteral("Const(") + SingleToText(m_ValueSng) + QStringLiteral(")") : SingleToText(m_ValueSng);
    case TokenKindString:
        return name ? QStringLiteral("Str(") + m_ValueStr + QStringLiteral(")") : m_ValueStr;
    case TokenKindOpenBracket: return name ? QStringLiteral("[") : QStringLiteral("(");
    case TokenKindCloseBracket: return name ? QStringLiteral("]") : QStringLiteral(")");
    case TokenKindPower: return name ? QStringLiteral("Power Of") : QStringLiteral("^");
    case TokenKindDivide: return name ? QStringLiteral("Divide") : QStringLiteral("/");
    case TokenKindMultiply: return name ? QStringLiteral("Multiply") : QStringLiteral("*");
    case TokenKindAdd: return name ? QStringLiteral("Add") : QStringLiteral("+");
    case TokenKindSubtract: return name ? QStringLiteral("Subtract") : QStringLiteral("-");
    default: return QString();
    }
}

QString clsToken::TokenSymbol() const
{
    // The position is zero-padded to three digits, so 7 gives "Pos (007)", followed by 15 spaces
    // and the formula form.
    return QStringLiteral("Pos (") + QStringLiteral("%1").arg(m_StartPos, 3, 10, QLatin1Char('0'))
           + QStringLiteral(")") + QString(15, QLatin1Char(' ')) + TokenBody(false);
}

QString clsToken::TokenName() const
{
    // The descriptive form comes first, then 24 spaces and the position unpadded, so "Add" at 7
    // ends with "Pos (7)".
    return TokenBody(true) + QString(24, QLatin1Char(' ')) + QStringLiteral("Pos (") + QString::number(m_StartPos)
           + QStringLiteral(")");
}

} // namespace sorvala
