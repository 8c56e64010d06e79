#include "model/clsToken.h"

#include "model/clsEqn.h"

namespace sorvala {

namespace {

// Leading and trailing blanks off (blanks only, as the stored texts expect).
QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// Fields taken off the front of a comma-separated text; a field in double
// quotes may hold commas and a doubled quote inside quotes stands for one.
// Fields are not trimmed; empty fields are dropped.
QStringList SplitParamList(const QString& text)
{
    QStringList fields;
    QString field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(',')) {
            if (!field.isEmpty())
                fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.isEmpty())
        fields.append(field);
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
