/*
 * Holds one named result of a data file and works it out in one of three ways: from a fixed value
 * kept as text, by reading an expression into a token tree and evaluating it, or from values
 * stored per graph series. BuildTokenList drives a local ExpressionReader one token at a time,
 * checks bracket depth and balance, inserts an implied multiply before brackets, then lets the
 * token group arrange the tokens; any failure leaves a flat token list and a 1-based error
 * position. Setting a name or the units goes through SetNameField, which empties the cached
 * lower-case name keys, bumps a revision counter shared by all equations and tells the owning
 * file's equation list. SeriesID, X1Value and X2Label turn grouping and axis codes into texts and
 * positions for graphs.
 */
#include "datafile/clsEqn.h"
#include "foundation/modGeneral.h"
#include "platform/modBrintelDebugLogger.h"

#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "datafile/DataFileRecords.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileEquations.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "foundation/modXML.h"
#include "datafile/clsToken.h"
#include "datafile/clsTokenGroup.h"

#include <QLocale>
#include <atomic>
#include <charconv>
#include <string>

namespace sorvala {

namespace {

// Shared by all equations; SetNameField adds 1 only when a name or units text really changes, so a
// reader that saw the same number twice knows no name moved in between. Relaxed order suffices
// because only the count itself is read.
std::atomic<quint64> gNamesRevision{1};


// A stored value text read back as a Single; 0 when it is not a number.
float SingleFromText(const QString& text)
{
    float value = 0.0F;
    return ConvertTypedValue(value, text) ? value : 0.0F;
}

// Only ASCII letters count, so a name with any other letter ends where that letter stands.
bool IsAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool IsAsciiDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'0' && u <= u'9';
}

// Reads the tokens of an expression one at a time. Positions are 1-based; a
// read that fails leaves the position of the offending character in FailPos
// (the length plus 1 when the text ended too early).
class ExpressionReader {
public:
    // Keeps a reference to the text, so the text must outlive the reader; BuildTokenList's own
    // parameter does.
    ExpressionReader(const QString& text, const clsEqn* eqn) : m_Text(text), m_Eqn(eqn) {}

    // The next character to read, 1-based; BuildTokenList keeps reading while it is not past the
    // length.
    qint32 Pos = 1;
    qint32 FailPos = 0;

    // Also closes the previous token: its EndPos becomes this token's StartPos, so each token
    // spans up to the next one. Returns null with FailPos set when nothing valid starts here.
    std::shared_ptr<clsToken> ReadToken(clsToken* previous)
    {
        auto token = std::make_shared<clsToken>();
        token->OwnerEqn(m_Eqn);
        token->StartPos(Pos);
        if (previous)
            previous->EndPos(Pos);
        // Past the end CharAt gives a null QChar, which matches no case and falls through to
        // ReadOperand, where it fails at Pos.
        const QChar c = CharAt(Pos);
        qint32 kind = TokenKindUnknown;
        switch (c.unicode()) {
        case u'(': kind = TokenKindOpenBracket; break;
        case u')': kind = TokenKindCloseBracket; break;
        case u'^': kind = TokenKindPower; break;
        case u'/': kind = TokenKindDivide; break;
        case u'*': kind = TokenKindMultiply; break;
        case u'+': kind = TokenKindAdd; break;
        case u'-': kind = TokenKindSubtract; break;
        default:
            return ReadOperand(*token, false) ? token : nullptr;
        }
        // A minus is unary at the start or after any token that is neither a function nor a
        // constant (an operator or either bracket). Example: in "2*-3" the tokens are 2, * and a
        // constant -3; in "2-3" the minus stays a subtract.
        if (kind == TokenKindSubtract
            && (!previous
                || (previous->TokenType() != TokenKindFunction && previous->TokenType() != TokenKindConstant))) {
            // A unary minus: the operand after it is read negated into this
            // token, which keeps the minus as its start.
            ++Pos;
            return ReadOperand(*token, true) ? token : nullptr;
        }
        token->TokenType(kind);
        ++Pos;
        return token;
    }

private:
    // Positions outside 1..length give a null QChar, so the reading loops stop at the end without
    // their own bounds checks.
    QChar CharAt(qint32 pos) const
    {
        return (pos >= 1 && pos <= m_Text.size()) ? m_Text.at(pos - 1) : QChar();
    }

    bool Fail(qint32 pos)
    {
        FailPos = pos;
        return false;
    }

    // The first character picks the operand kind: a letter or underscore starts a function, a
    // digit a number.
    bool ReadOperand(clsToken& token, bool negated)
    {
        const QChar c = CharAt(Pos);
        if (c == QLatin1Char('_') || IsAsciiLetter(c)) {
            token.TokenType(TokenKindFunction);
            return ReadFunction(token, negated);
        }
        if (IsAsciiDigit(c)) {
            token.TokenType(TokenKindConstant);
            return ReadNumber(token, negated);
        }
        // A double quote would start a string, which the language rejects;
        // a blank, ".", a second "-", the end of the text and anything else
        // cannot start an operand either.
        if (c == QLatin1Char('"'))
            token.TokenType(TokenKindString);
        return Fail(Pos);
    }

    // A name runs over letters, digits and underscores after its first character, so a leading
    // underscore ends the name at once and the missing "[" fails there. Example: "abc[x]" from Pos
    // 1 gives ValueStr "abc", Parameters "[x]" and Pos 7.
    bool ReadFunction(clsToken& token, bool negated)
    {
        const qint32 start = Pos;
        qint32 p = start;
        for (;;) {
            const QChar c = CharAt(p);
            if (IsAsciiLetter(c) || IsAsciiDigit(c) || (c == QLatin1Char('_') && p != start))
                ++p;
            else
                break;
        }
        if (CharAt(p) != QLatin1Char('['))
            return Fail(p);
        // p - 1 is the 0-based index of the "[" itself; the first "]" after it closes the
        // parameters, so they cannot hold a "]" of their own.
        const qsizetype close = m_Text.indexOf(QLatin1Char(']'), p - 1);
        if (close < 0)
            return Fail(static_cast<qint32>(m_Text.size()) + 1);
        token.ValueStr(m_Text.mid(start - 1, p - start));
        token.Parameters(m_Text.mid(p - 1, close - (p - 1) + 1));
        token.NegateResult(negated);
        // close is 0-based, so close + 2 is the 1-based position just after the "]".
        Pos = static_cast<qint32>(close) + 2;
        return true;
    }

    // Takes digits with at most one point; a second point fails at that point. Parsing uses
    // from_chars, which never depends on the user's locale.
    bool ReadNumber(clsToken& token, bool negated)
    {
        const qint32 start = Pos;
        qint32 p = start;
        std::string digits;
        bool seenPoint = false;
        for (;;) {
            const QChar c = CharAt(p);
            if (IsAsciiDigit(c)) {
                digits += static_cast<char>(c.unicode());
            } else if (c == QLatin1Char('.')) {
                if (seenPoint)
                    return Fail(p);
                seenPoint = true;
                digits += '.';
            } else {
                break;
            }
            ++p;
        }
        // The expression always writes "." whatever the user's locale; "12."
        // reads as 12.
        if (!digits.empty() && digits.back() == '.')
            digits.pop_back();
        float value = 0.0F;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (end != digits.data() + digits.size())
            return Fail(start);
        // Out of range counts as too small only when every character before the point is "0":
        // "0.000…1" with fifty zeros reads as 0 or a denormal via the double, whereas "1" with
        // forty zeros fails at the number's start.
        if (error == std::errc::result_out_of_range) {
            // Too small for a Single reads as 0 (or the nearest denormal), as the
            // conversion to Single gives; too large is an error.
            const size_t point = digits.find('.');
            const bool tiny = point != std::string::npos && digits.find_first_not_of('0') == point;
            double wide = 0.0;
            std::from_chars(digits.data(), digits.data() + digits.size(), wide);
            if (!tiny)
                return Fail(start); // too large for a Single
            value = static_cast<float>(wide);
        } else if (error != std::errc()) {
            return Fail(start);
        }
        // The negation of a unary minus lands here, so "-3" is stored as the constant -3 with no
        // separate operator token.
        token.ValueSng(negated ? -value : value);
        Pos = p;
        return true;
    }

    const QString& m_Text;
    const clsEqn* m_Eqn;
};

} // namespace

clsEqn::clsEqn() = default;

clsEqn::~clsEqn() = default;

// Unlike Master_ClearSession, the tree is dropped without first asking it to clear its own
// session.
void clsEqn::Destroy()
{
    m_DataFile = nullptr;
    m_OwnerEqnId = 0;
    m_TokenTree.reset();
}

// The tree clears its own links first, then the equation forgets its file and owner.
void clsEqn::Master_ClearSession()
{
    ReleaseTokenTree();
    m_DataFile = nullptr;
    m_OwnerEqnId = 0;
}

// Lets the tree clear its session before this equation's reference to it goes.
void clsEqn::ReleaseTokenTree()
{
    if (m_TokenTree)
        m_TokenTree->Master_ClearSession();
    m_TokenTree.reset();
}

// The owner is held by its registry ID rather than a pointer; 0 stands for no owner.
clsEqn* clsEqn::OwnerEqn() const
{
    return m_OwnerEqnId == 0 ? nullptr : FromObjectId(m_OwnerEqnId);
}

void clsEqn::OwnerEqn(const clsEqn* eqn)
{
    m_OwnerEqnId = eqn ? eqn->UID() : 0;
}

QString clsEqn::EquName_Current() const
{
    const QString shownNew = EquName_New();
    return shownNew.isEmpty() ? EquName_Original() : shownNew;
}

QString clsEqn::EquNameAndUnits() const
{
    const QString units = Units();
    return units.isEmpty() ? EquName_Current() : TitleWithUnits(EquName_Current(), units);
}

QString clsEqn::EquNameAndUnits_Original() const
{
    const QString units = Units();
    return units.isEmpty() ? EquName_Original() : TitleWithUnits(EquName_Original(), units);
}

// Getters trim, but setters store the text as given, so SetNameField compares untrimmed text.
QString clsEqn::EquName_Original() const { return TrimBlanks(m_EquName_Original); }
QString clsEqn::EquName_New() const { return TrimBlanks(m_EquName_New); }
QString clsEqn::Units() const { return TrimBlanks(m_Units); }
QString clsEqn::EquStr() const { return TrimBlanks(m_EquStr); }
QString clsEqn::DisplayFormat() const { return TrimBlanks(m_DisplayFormat); }
QString clsEqn::Description() const { return TrimBlanks(m_Description); }

// Name and units go through SetNameField, so they bump the revision and drop the cached keys; the
// display format and file are stored directly.
bool clsEqn::SetSingleVal(float value, const QString& name, const QString& units, const QString& displayFormat,
                          clsDataFile* dataFile)
{
    m_EquStr = SingleToText(value);
    SetNameField(m_EquName_Original, name);
    SetNameField(m_Units, units);
    m_DisplayFormat = displayFormat;
    m_DataFile = dataFile;
    return true;
}

bool clsEqn::BuildTokenList(const QString& expression, const QString& name, const QString& units,
                            const QString& displayFormat, clsDataFile* dataFile)
{
    m_EquStr = expression;
    SetNameField(m_EquName_Original, name);
    SetNameField(m_Units, units);
    m_DisplayFormat = displayFormat;
    m_DataFile = dataFile;

    // The old tree is released and a fresh empty one linked before any check, so even a failed
    // call leaves an empty or partial tree, never the previous one.
    ReleaseTokenTree();
    m_TokenTree = std::make_shared<clsTokenGroup>();
    m_TokenTree->OwnerEqn(this);
    m_TokenListErrorPos = 0;

    const qint32 length = static_cast<qint32>(expression.size());
    // Too long: the error sits just past the allowed length and the tree stays empty.
    if (expression.size() > MaxExpressionLength) {
        m_TokenListErrorPos = MaxExpressionLength + 1;
        return false;
    }

    ExpressionReader reader(expression, this);
    // Count of "(" still open; it must never go negative and must end at 0.
    qint32 depth = 0;
    std::shared_ptr<clsToken> previous;
    while (reader.Pos <= length) {
        std::shared_ptr<clsToken> token = reader.ReadToken(previous.get());
        if (!token) {
            m_TokenListErrorPos = reader.FailPos;
            return false;
        }
        if (token->TokenType() == TokenKindOpenBracket) {
            // The error is placed at the "(" that would go one level too deep.
            if (depth >= MaxBracketDepth) {
                m_TokenListErrorPos = token->StartPos();
                return false;
            }
            // Example: "2(3)" becomes 2, *, (, 3, ). The inserted token gets no positions, so
            // position lookups never land on it.
            if (previous
                && (previous->TokenType() == TokenKindFunction || previous->TokenType() == TokenKindConstant)) {
                // An operand directly before "(" multiplies: 2(3) is 2*(3).
                auto multiply = std::make_shared<clsToken>();
                multiply->TokenType(TokenKindMultiply);
                multiply->OwnerEqn(this);
                m_TokenTree->AddToken_Ptr(multiply);
            }
        }
        m_TokenTree->AddToken_Ptr(token);
        if (token->TokenType() == TokenKindOpenBracket)
            ++depth;
        else if (token->TokenType() == TokenKindCloseBracket)
            --depth;
        // A ")" with no open "(" fails at that ")"; the tokens read so far stay in the tree.
        if (depth < 0) {
            m_TokenListErrorPos = token->StartPos();
            return false;
        }
        previous = token;
    }
    // Brackets still open at the end: the error is placed one past the last character.
    if (depth != 0) {
        m_TokenListErrorPos = length + 1;
        return false;
    }

    // A copy of the flat list taken before grouping, so that a failed grouping can be answered by
    // a fresh root holding those same tokens in text order.
    const QList<TokenItemPtr> read = m_TokenTree->Tokens();
    qint32 failPos = 0;
    if (!m_TokenTree->ProcessTokenGroup(0, &failPos)) {
        // Keep the tokens as read, ungrouped, like every other failed parse.
        auto root = std::make_shared<clsTokenGroup>();
        root->OwnerEqn(this);
        for (const TokenItemPtr& item : read) {
            if (clsToken* token = item->AsToken())
                token->HasBeenPushed(false);
            root->AddToken_Ptr(item);
        }
        m_TokenTree = root;
        m_TokenListErrorPos = failPos;
        return false;
    }
    return true;
}

bool clsEqn::GetTokenAtPosition(qint32 position, std::shared_ptr<clsToken>& token) const
{
    return m_TokenTree ? m_TokenTree->GetTokenAtPosition(position, token) : false;
}

// A grouped equation has no single value here; Result_Sng(seriesUIDs) reads its series values. The
// tree's non-finite flag is kept in a mutable member that InError() includes, so InError reflects
// the latest evaluation. Without a tree EquStr is read as a fixed value, as SetSingleVal writes
// it.
float clsEqn::Result_Sng() const
{
    if (m_Grouped)
        return 0.0F;
    if (m_TokenTree) {
        // A result that is not a finite number reaches no sum and no format: it
        // reads 0 and the equation reads as in error until a finite result.
        bool nonFinite = false;
        const float value = m_TokenTree->Value(nonFinite);
        m_LastValueNonFinite = nonFinite;
        return nonFinite ? 0.0F : value;
    }
    return SingleFromText(m_EquStr);
}

void clsEqn::GetDataSetList(KeyedCollection<clsDataSet>& dataSets) const
{
    if (m_TokenTree)
        m_TokenTree->GetDataSetList(dataSets);
}

// Nothing is built when the debug log is off; the tree's tokens are indented one level under the
// equation's line.
void clsEqn::DebugPrintTokens() const
{
    if (!DebugLogActive())
        return;
    DebugLog(QStringLiteral("Equation '") + EquName_Current() + QStringLiteral("': ") + EquStr());
    if (m_TokenTree)
        m_TokenTree->DebugPrintTokens(1);
}

// The keys are rebuilt only when the style differs from the one they were made in; SetNameField
// sets that style to -1, so any name change forces a rebuild. Example: two calls in style 2 build
// once.
void clsEqn::MakeNameKeys(qint32 unitsStyle) const
{
    if (m_NameKeyStyle == unitsStyle)
        return;
    const QString current = EquName_Current();
    const QString original = EquName_Original();
    const QString units = Units();
    m_KeyNameCurrent = current.toLower();
    m_KeyNameAndUnits = (units.isEmpty() ? current : TitleWithUnits(current, units, unitsStyle)).toLower();
    m_KeyNameAndUnitsOriginal = (units.isEmpty() ? original : TitleWithUnits(original, units, unitsStyle)).toLower();
    m_NameKeyStyle = unitsStyle;
}

// The caller must lower-case the name first; the keys are compared exactly, with no trimming.
bool clsEqn::MatchesNameKey(const QString& lowerName, qint32 unitsStyle) const
{
    MakeNameKeys(unitsStyle);
    return lowerName == m_KeyNameAndUnits || lowerName == m_KeyNameAndUnitsOriginal || lowerName == m_KeyNameCurrent;
}

void clsEqn::NameKeys(qint32 unitsStyle, QString& nameAndUnits, QString& nameAndUnitsOriginal, QString& current) const
{
    MakeNameKeys(unitsStyle);
    nameAndUnits = m_KeyNameAndUnits;
    nameAndUnitsOriginal = m_KeyNameAndUnitsOriginal;
    current = m_KeyNameCurrent;
}

quint64 clsEqn::NamesRevision() { return gNamesRevision.load(std::memory_order_relaxed); }

// The key cache is dropped even when the value is equal; the revision and the file's notice follow
// only a real change.
void clsEqn::SetNameField(QString& field, const QString& value)
{
    m_NameKeyStyle = -1;
    if (field == value)
        return;
    field = value;
    gNamesRevision.fetch_add(1, std::memory_order_relaxed);
    if (m_DataFile)
        m_DataFile->Equations().NamesChanged();
}

// Later matches overwrite earlier ones: with series 5 and 7 both stored, the list {5, 7} gives 7's
// value; no stored series gives 0.
float clsEqn::Result_Sng(const QList<qint32>& seriesUIDs) const
{
    if (!m_Grouped)
        return Result_Sng();
    // The last series of the list that has a value wins.
    float result = 0.0F;
    for (qint32 uid : seriesUIDs) {
        if (const SeriesValue* item = FindSeriesValue(uid))
            result = SingleFromText(item->Sng1);
    }
    return result;
}

// Outside grouping this is InError(), which includes the last non-finite evaluation; within it
// only the stored flags count.
bool clsEqn::Result_Available(const QList<qint32>& seriesUIDs) const
{
    if (!m_Grouped)
        return !InError();
    // The same series as Result_Sng: the last listed one that has a value.
    const SeriesValue* taken = nullptr;
    for (qint32 uid : seriesUIDs) {
        if (const SeriesValue* item = FindSeriesValue(uid))
            taken = item;
    }
    return taken ? !taken->InError : !m_InError;
}

// The index must be within 0..SeriesValueCount()-1.
float clsEqn::SeriesValueSng(qint32 index) const
{
    return SingleFromText(m_SeriesValues.at(index).Sng1);
}

float clsEqn::Result_Sng_Series(qint32 seriesUID) const
{
    const SeriesValue* item = FindSeriesValue(seriesUID);
    return item ? SingleFromText(item->Sng1) : 0.0F;
}

bool clsEqn::InError_Series(qint32 seriesUID) const
{
    // A series that never worked the value out has none: whatever another
    // series wrote last says nothing of it.
    const SeriesValue* item = FindSeriesValue(seriesUID);
    return item ? item->InError : true;
}

// Linear search; the key is the UID as decimal text, so the case-insensitive compare amounts to
// equal numbers.
const clsEqn::SeriesValue* clsEqn::FindSeriesValue(qint32 seriesUID) const
{
    const QString key = QString::number(seriesUID);
    for (const SeriesValue& item : m_SeriesValues) {
        if (item.SeriesKey.compare(key, Qt::CaseInsensitive) == 0)
            return &item;
    }
    return nullptr;
}

// A new series is appended, so positions keep the order of first storing; the pointer into the
// list is taken again after append. The value is compared as formatted text, so two floats that
// format alike count as unchanged. The equation's own flag takes this series' flag, and Grouped is
// cleared.
bool clsEqn::AddSeriesEqn(float value, bool inError, const QString& description, qint32 seriesUID,
                          std::shared_ptr<clsEqn>& seriesEqn)
{
    const QString key = QString::number(seriesUID);
    SeriesValue* item = nullptr;
    for (SeriesValue& existing : m_SeriesValues) {
        if (existing.SeriesKey.compare(key, Qt::CaseInsensitive) == 0) {
            item = &existing;
            break;
        }
    }
    const bool isNew = item == nullptr;
    if (!item) {
        m_SeriesValues.append(SeriesValue{key, seriesUID, nullptr, QString()});
        item = &m_SeriesValues.last();
    }
    item->SeriesUID = seriesUID;
    if (!item->Eqn)
        item->Eqn = std::make_shared<clsEqn>();
    seriesEqn = item->Eqn;
    const QString text = SingleToText(value);
    const bool changed = isNew || item->Sng1 != text || item->InError != inError;
    item->Sng1 = text;
    item->InError = inError;
    m_InError = inError;
    m_Description = description;
    m_Grouped = false;
    return changed;
}

// The equation's flag is recomputed only when some value went; with none removed it stays as it
// was.
qint32 clsEqn::RemoveSeriesValues(const std::function<bool(qint32)>& drop)
{
    const qsizetype removed = m_SeriesValues.removeIf([&drop](const SeriesValue& item) { return drop(item.SeriesUID); });
    if (removed > 0)
        m_InError = m_SeriesValues.isEmpty() || m_SeriesValues.last().InError;
    return static_cast<qint32>(removed);
}

QString clsEqn::Description_ToolTip() const
{
    return GetLangString(2123, QStringLiteral("Equation")) + QStringLiteral(": ") + EquName_Current();
}

// A grouped equation has no list text; with a tree the tool tip gets the tree's result with two
// decimals in the user's locale, e.g. "Equation: Load (12.35)". This reads the tree directly, so
// the non-finite flag is not refreshed here.
QString clsEqn::Description_List() const
{
    if (m_Grouped)
        return QString();
    if (!m_TokenTree)
        return Description_ToolTip();
    return Description_ToolTip() + QStringLiteral(" (")
           + QLocale().toString(static_cast<double>(m_TokenTree->Result_Sng()), 'f', 2) + QStringLiteral(")");
}

namespace {

// "SN" and the serial with at least five digits ("00000"), the sign in front.
QString SerialNumberText(qint32 serial)
{
    // Widened to 64 bits before negating so the smallest qint32 does not overflow. Example: -42
    // gives "SN-00042", 123456 gives "SN123456".
    const qint64 magnitude = serial < 0 ? -static_cast<qint64>(serial) : serial;
    QString digits = QString::number(magnitude);
    if (digits.size() < 5)
        digits.prepend(QString(5 - digits.size(), QLatin1Char('0')));
    return QStringLiteral("SN") + (serial < 0 ? QStringLiteral("-") : QString()) + digits;
}

// The name of a series that stands for every series of a split the equation
// cannot tell apart.
QString AllSeriesText()
{
    return QStringLiteral("(") + GetLangString(6100, QStringLiteral("All Series")) + QStringLiteral(")");
}

} // namespace

// Codes that need no file are answered first, then the 256..511 range, and only then codes read
// from the equation's file.
QString clsEqn::SeriesID(qint32 code, const QString& name) const
{
    clsDataFile* file = m_DataFile;
    QString text;
    switch (code) {
    case -2:
        text = QStringLiteral("(") + GetLangString(2206, QStringLiteral("Not used for Bar Graphs")) + QStringLiteral(")");
        break;
    case 0:
        text = QStringLiteral("(") + GetLangString(1960, QStringLiteral("None")) + QStringLiteral(")");
        break;
    case 3:
        text = QStringLiteral("0");
        break;
    case 4:
    case 5:
    case 6:
        text = AllSeriesText();
        break;
    case 32:
        text = EquName_Current();
        break;
    default:
        // Bit 256 set and below 512: e.g. 300 answers "(All Series)", while 512 and above go on to
        // the file codes.
        if ((code & 256) != 0 && code < 512) {
            text = AllSeriesText();
            break;
        }
        // The remaining codes are facts of the equation's file; an equation
        // without one has none of them.
        if (!file)
            break;
        switch (code) {
        case 1: text = file->UserName(); break;
        case 2: text = file->DFNameNoExt(); break;
        case 7: text = file->ProgramName(); break;
        case 8: text = file->Material(); break;
        case 9: text = file->Batch(); break;
        case 10: text = AppendWithSeparator(file->Material(), file->Batch(), QStringLiteral(" / ")); break;
        case 11: text = SerialNumberText(file->InstrumentSerialNumber()); break;
        case 12: text = file->TZVersionFull(); break;
        case 13: text = file->LogRef(); break;
        default:
            // Any code the variable picker gives a user variable: the file's
            // own variable of that name, as its steps answer (they read every
            // such code by the name, not by its place in a list).
            if (IsSeriesByUserVariable(code)) {
                file->UserVariable_Get(name, text);
                break;
            }
            // 128 + n: the file's header user variable n (slots 0 to 5); a
            // file that keeps the named variable at another place answers
            // with its own variable of that name, as its steps do.
            if (code >= 128 && code <= 133) {
                // Without a name the slot is code - 128; with one, the first slot whose
                // name-and-units text equals it wins, e.g. code 130 with the name stored in slot 4
                // reads slot 4.
                qint32 slot = code - 128;
                if (!name.isEmpty()) {
                    for (qint32 k = 0; k < kUserVariableSlots; ++k) {
                        if (file->DFUserVariable_NameUnits(k) == name) {
                            slot = k;
                            break;
                        }
                    }
                }
                text = file->DFUserVariable_Value(slot);
            }
            break;
        }
        break;
    }
    // Only a text blank after trimming becomes "(Blank)"; any other text is returned untrimmed.
    if (TrimBlanks(text).isEmpty())
        return QStringLiteral("(Blank)");
    return text;
}

// Code 32 returns the list position plus 1 and code 33 the position itself: a first name at
// position 0 gives 1 for code 32 and 0 for code 33.
float clsEqn::X1Value(qint32 code, clsStringList* categories) const
{
    qint32 position = 0;
    switch (code) {
    case 32:
        if (!categories)
            return 0.0F;
        categories->AddStr(EquName_Current(), true, position);
        return static_cast<float>(position + 1);
    case 33:
        if (!categories || !m_DataFile)
            return 0.0F;
        categories->AddStr(m_DataFile->DFName(), true, position);
        return static_cast<float>(position);
    default:
        return 0.0F;
    }
}

// A code-33 label without a file reads "(No Data File)"; codes other than 32 and 33 give an empty
// text.
QString clsEqn::X2Label(qint32 code) const
{
    switch (code) {
    case 32:
        return EquName_Current();
    case 33:
        return m_DataFile ? m_DataFile->DFName() : QStringLiteral("(No Data File)");
    default:
        return QString();
    }
}

} // namespace sorvala
