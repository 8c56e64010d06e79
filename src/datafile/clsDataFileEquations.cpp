/*
 * Keeps a data file's equations in a list of shared pointers, creates or updates them from a name
 * and a value, and writes each change as lines of a text log. Each change to the list moves
 * m_ListRevision, and each value change moves m_ValuesRevision, so cached copies can tell when
 * they are stale. FindByNameKey's index of list positions is one such cache. A new equation also
 * goes to the new-equation collection and to the master-add handler when one is installed. Removal
 * and clearing take equations out of both lists, and UpdateEquationValue is the only place here
 * that creates equations.
 */
#include "datafile/clsDataFileEquations.h"
#include "foundation/modGeneral.h"

#include "foundation/modXML.h"
#include "datafile/clsEqn.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sorvala {

namespace {


// A value as a Single: a number as it is, a text read with either "." or ","
// as the decimal separator.
bool ValueAsSingle(const QVariant& value, float& number)
{
    // A number outside float range, or an infinity or NaN, returns false, so the caller treats the
    // value as expression text rather than as a fixed value; for example, 1e39 is rejected rather
    // than stored as infinity.
    if (HoldsNumber(value)) {
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            return false;
        number = static_cast<float>(d);
        return true;
    }
    // Every non-number goes through text parsing, including a string that holds only digits.
    return ConvertTypedValue(number, value.toString());
}

} // namespace

clsDataFileEquations::clsDataFileEquations(clsDataFile* dataFile) : m_DataFile(dataFile) {}

clsDataFileEquations::~clsDataFileEquations() = default;

void clsDataFileEquations::DestroyAll(bool clearSession)
{
    // Each equation gets exactly one of Master_ClearSession or Destroy, chosen by clearSession.
    for (const std::shared_ptr<clsEqn>& eqn : m_EquationList) {
        if (clearSession)
            eqn->Master_ClearSession();
        else
            eqn->Destroy();
    }
    m_EquationList.clear();
    m_NewEquationCollection.clear();
    // Both revisions move even when the list was already empty, so any cached name index is
    // rebuilt on its next use.
    ++m_ListRevision;
    ++m_ValuesRevision;
}

bool clsDataFileEquations::RemoveEquation(const clsEqn* equation)
{
    // The match is by pointer identity; when nothing matches, position equals the list size, which
    // the check below rejects.
    const qsizetype position = std::find_if(m_EquationList.cbegin(), m_EquationList.cend(),
                                            [equation](const auto& eqn) { return eqn.get() == equation; })
                               - m_EquationList.cbegin();
    if (equation == nullptr || position >= m_EquationList.size())
        return false;
    // taken keeps the equation alive until Destroy has run, even when the list held its last
    // reference.
    const std::shared_ptr<clsEqn> taken = m_EquationList.takeAt(position);
    m_NewEquationCollection.removeIf([equation](const auto& eqn) { return eqn.get() == equation; });
    taken->Destroy();
    // Removal shifts the positions after it down by one, so the list revision must move for
    // FindByNameKey to rebuild its position index.
    ++m_ListRevision;
    ++m_ValuesRevision;
    return true;
}

void clsDataFileEquations::Master_ClearSession(const std::function<void(const clsEqn&, qint32, qint32)>& beforeEach)
{
    // count is fixed before the loop, so the callback sees a stable total, such as positions 1, 2,
    // 3 of 3.
    const qint32 count = static_cast<qint32>(m_EquationList.size());
    qint32 position = 0;
    for (const std::shared_ptr<clsEqn>& eqn : m_EquationList) {
        if (beforeEach)
            beforeEach(*eqn, ++position, count);
        eqn->Master_ClearSession();
    }
    m_EquationList.clear();
    m_NewEquationCollection.clear();
    ++m_ListRevision;
    ++m_ValuesRevision;
}

void clsDataFileEquations::AddEqnLog(const QString& label, const QString& text)
{
    // CR LF goes only between lines: a first entry ("-", "") yields "-\t", and the next entry adds
    // "\r\n" before its own label.
    if (!m_EqnLog.isEmpty())
        m_EqnLog += QStringLiteral("\r\n");
    m_EqnLog += label + QLatin1Char('\t') + text;
}

bool clsDataFileEquations::UpdateEquationValue(const QString& name, const QVariant& value, const QString& units,
                                               bool inError, bool grouped, const QString& description,
                                               const QString& displayFormat, bool displayByDefault,
                                               qint32 seriesUID, bool placeholder,
                                               std::shared_ptr<clsEqn>& equation, const QString& source, bool scan)
{
    std::shared_ptr<clsEqn> found;
    // Without scan, a new equation is always made, even when one of that name exists; with scan,
    // the match is exact and case-sensitive, and the first equation in list order wins.
    if (scan) {
        for (const std::shared_ptr<clsEqn>& eqn : m_EquationList) {
            if (eqn->EquName_Original() == name) {
                found = eqn;
                break;
            }
        }
    }
    // Only an ungrouped call writes to the log, and it begins its entry with a separator line.
    if (!grouped)
        AddEqnLog(QStringLiteral("-"), QString());
    if (!found) {
        found = std::make_shared<clsEqn>();
        found->EqnType(1);
        found->DataFile(m_DataFile);
        m_EquationList.append(found);
        // A series' analysis that makes the equation holds its value there;
        // the file and its import gave none of that name.
        found->MadeForSeries(grouped && !placeholder && seriesUID != 0);
        ++m_ListRevision;
        if (!grouped)
            ++m_ValuesRevision;
        // The handler runs before the equation joins the new-equation collection, while its name,
        // units and value are still unset; those are applied further down.
        if (m_MasterAddEquation)
            m_MasterAddEquation(found);
        m_NewEquationCollection.append(found);
        if (!grouped)
            AddEqnLog(QStringLiteral("Eqn Added:"), source);
    } else if (!grouped) {
        AddEqnLog(QStringLiteral("Eqn Updated:"), source);
    }
    equation = found;

    float number = 0.0F;
    if (!grouped) {
        // nameText is only for the log: name "Flow", units "kg/h" and format "0.0" give "Flow,
        // kg/h   [Disp: 0.0]", and blank units drop the comma part.
        QString nameText = name;
        if (!units.isEmpty())
            nameText += QStringLiteral(",  ") + units;
        nameText += QStringLiteral("   [Disp: ") + displayFormat + QLatin1Char(']');
        // A value that reads as a number becomes a fixed Single, while any other text, such as
        // "A+B", goes to BuildTokenList as an expression.
        if (ValueAsSingle(value, number)) {
            found->SetSingleVal(number, name, units, displayFormat, m_DataFile);
            AddEqnLog(QStringLiteral(" - Name: "), nameText);
            AddEqnLog(QStringLiteral(" - Value: "), SingleToText(number) + QStringLiteral("  [Fixed Value]"));
        } else {
            found->BuildTokenList(value.toString(), name, units, displayFormat, m_DataFile);
            AddEqnLog(QStringLiteral(" - Name: "), nameText);
            AddEqnLog(QStringLiteral(" - Eqn: "), value.toString());
        }
        found->InError(inError);
        ++m_ValuesRevision;
    } else if (!placeholder && seriesUID != 0 && ValueAsSingle(value, number)) {
        std::shared_ptr<clsEqn> seriesEqn;
        found->AddSeriesEqn(number, inError, description, seriesUID, seriesEqn);
    }

    // These fields are set on every call, for a found equation as much as for a new one, so an
    // update overwrites its units, description, grouping and display flag.
    found->EquName_Original(name);
    found->Units(units);
    found->Description(description);
    found->Grouped(grouped);
    found->DisplayByDefault(displayByDefault);
    return true;
}

void clsDataFileEquations::LogChange(const QString& label, const QString& name, const QString& oldText,
                                     const QString& newText)
{
    AddEqnLog(QStringLiteral("-"), QString());
    AddEqnLog(label, name);
    AddEqnLog(QStringLiteral("  - From -> To:"),
              QLatin1Char('\'') + oldText + QStringLiteral("'  ->  '") + newText + QLatin1Char('\''));
}

void clsDataFileEquations::UpdateNameAndDesc(clsEqn& equation, const QString& newName,
                                             const QString& newDescription)
{
    // The untrimmed new name is compared, so a name that differs only by surrounding blanks still
    // logs a change and stores the trimmed form.
    const QString currentName = equation.EquName_Current();
    if (newName != currentName) {
        const QString trimmed = TrimBlanks(newName);
        AddEqnLog(QStringLiteral("-"), QString());
        // This entry is labelled with the name as it was before the rename.
        AddEqnLog(QStringLiteral("Name Changed:"), currentName);
        AddEqnLog(QStringLiteral("  - From -> To:"),
                  QLatin1Char('\'') + currentName + QStringLiteral("'  ->  '") + trimmed + QLatin1Char('\''));
        equation.EquName_New(trimmed);
    }
    const QString oldDescription = equation.Description();
    if (newDescription != oldDescription) {
        const QString trimmed = TrimBlanks(newDescription);
        // The description entry is labelled with the current name, read after any rename above.
        LogChange(QStringLiteral("Desc Changed:"), equation.EquName_Current(), oldDescription, trimmed);
        equation.Description(trimmed);
    }
}

void clsDataFileEquations::UpdateNameDescAndUnits(clsEqn& equation, const QString& newName,
                                                  const QString& newDescription, const QString& newUnits)
{
    UpdateNameAndDesc(equation, newName, newDescription);
    FillBlankUnits(equation, newUnits);
}

bool clsDataFileEquations::FillBlankDescAndUnits(clsEqn& equation, const QString& newDescription,
                                                 const QString& newUnits)
{
    const QString oldDescription = equation.Description();
    const QString trimmed = TrimBlanks(newDescription);
    // Only a blank description is filled, and only with non-blank text: an old "" with a new "  x
    // " logs '' -> 'x' and stores "x", while a non-blank description is left as it is.
    if (oldDescription.isEmpty() && trimmed != oldDescription) {
        LogChange(QStringLiteral("Desc Changed:"), equation.EquName_Current(), oldDescription, trimmed);
        equation.Description(trimmed);
    }
    FillBlankUnits(equation, newUnits);
    return false;
}

void clsDataFileEquations::FillBlankUnits(clsEqn& equation, const QString& newUnits)
{
    const QString oldUnits = equation.Units();
    const QString trimmed = TrimBlanks(newUnits);
    // As with the description, blank units are filled only with non-blank trimmed text.
    if (oldUnits.isEmpty() && trimmed != oldUnits) {
        LogChange(QStringLiteral("Units Changed:"), equation.EquName_Current(), oldUnits, trimmed);
        equation.Units(trimmed);
    }
}

const clsEqn* clsDataFileEquations::FindByNameKey(const QString& lowerName, qint32 unitsStyle) const
{
    // The index is rebuilt when it was never made, when the list changed, when any equation's
    // names changed (as counted by clsEqn::NamesRevision), or when another units style is asked
    // for; otherwise a lookup is a single hash find.
    const quint64 names = clsEqn::NamesRevision();
    if (!m_NameIndexMade || m_NameIndexList != m_ListRevision || m_NameIndexNames != names
        || m_NameIndexStyle != unitsStyle) {
        m_NameIndex.clear();
        m_NameIndex.reserve(m_EquationList.size() * 3);
        QString keys[3];
        for (qsizetype i = 0; i < m_EquationList.size(); ++i) {
            // Each equation supplies three keys for the style, and the same array is reused for
            // every equation.
            m_EquationList[i]->NameKeys(unitsStyle, keys[0], keys[1], keys[2]);
            for (const QString& key : keys) {
                // The first equation of a key answers for it, as a scan in list order would.
                if (!m_NameIndex.contains(key))
                    m_NameIndex.insert(key, static_cast<qint32>(i));
            }
        }
        m_NameIndexMade = true;
        m_NameIndexList = m_ListRevision;
        m_NameIndexNames = names;
        m_NameIndexStyle = unitsStyle;
    }
    const auto found = m_NameIndex.constFind(lowerName);
    // The stored position is valid because every list change moves m_ListRevision, which forces a
    // rebuild before this lookup.
    return found == m_NameIndex.cend() ? nullptr : m_EquationList.at(found.value()).get();
}

} // namespace sorvala
