/*
 * Holds one instrument data file in memory. It reads the fixed front, the data-set steps and the
 * tagged sections from a byte buffer, then runs the import analysis that classifies the steps and
 * settles the analysis type. It answers questions about header texts, user variables, equations
 * and steps. Reading runs IO_ImportFileHeader, then IO_ImportDataSets from the position the front
 * records, then IO_ImportSections from where the steps end, then ImportAnalysis. Equations live in
 * a helper object that holds a pointer back to this file, and most changes raise a values revision
 * that caches such as the BFE step compare against.
 */
#include "datafile/clsDataFile.h"

#include "settings/ISessionServices.h"
#include "settings/modGlobals.h"
#include "datafile/clsBinCursor.h"
#include "datafile/clsDataFileEquations.h"
#include "datafile/clsDataFileList.h"
#include "datafile/clsDataFileModification.h"
#include "datafile/clsDataSet.h"
#include "foundation/modAnsiText.h"
#include "datafile/modDataFileFormat.h"
#include "foundation/clsCRCCalc.h"
#include "foundation/clsSaveFile.h"
#include "foundation/modFiles.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "foundation/modUnitsOptions.h"
#include "foundation/modXML.h"
#include "datafile/clsEqn.h"
#include "platform/modPendingMessages.h"

#include <QFile>
#include <algorithm>
#include <QFileInfo>
#include <QLocale>
#include <QHash>
#include <cmath>
#include <mutex>
#include <new>
#include <stdexcept>

namespace sorvala {
namespace {

void CheckHeaderSlot(qint32 n)
{
    // Header slots run from 0 to 5. A bad slot throws rather than being clamped, so every
    // DFUserVariable_* reader fails loudly on a wrong index.
    if (n < 0 || n >= kUserVariableSlots)
        throw std::invalid_argument("clsDataFile: header user-variable slot outside 0 to 5");
}

} // namespace

clsDataFile::clsDataFile()
    : m_Equations(std::make_unique<clsDataFileEquations>(this))
{
}

clsDataFile::~clsDataFile()
{
    // Teardown is shared with Destroy, so a file that was never destroyed explicitly still asks
    // each step to destroy itself and clears its equations.
    Destroy();
}

void clsDataFile::Destroy()
{
    // Each step is destroyed while the list still holds it. Clearing the list first would leave
    // nothing to call Destroy on.
    for (const auto& dataSet : m_DSList)
        dataSet->Destroy();
    m_DSList.Clear();
    m_Equations->DestroyAll(false);
    m_ImportWarningDataSets.Clear();
    m_BFEDataSet.reset();
}

void clsDataFile::Master_ClearSession()
{
    // The name and the step count are taken once before the loop. The "of [3]" text comes from
    // DSCount, not from the size of the list.
    const QString name = DFName();
    const QString dsCount = QString::number(DSCount());
    for (const auto& dataSet : m_DSList) {
        // The status text is throttled under its string id. LetPendingMessagesRun after each step
        // lets queued messages run during a long clear.
        SetStatusPanelTextThrottled(
            ReplacePlaceholders(GetLangString(2081, "Clear Session: Clearing data file [1] - Data Set [2] of [3]"),
                                {name, QString::number(dataSet->Index()), dsCount}),
            2081);
        dataSet->Master_ClearSession();
        LetPendingMessagesRun();
    }
    m_DSList.Clear();
    // The callback reports progress for each equation. It captures only the local name, by
    // reference, which lives until this method returns.
    m_Equations->Master_ClearSession([&name](const clsEqn& eqn, qint32, qint32 count) {
        SetStatusPanelTextThrottled(
            ReplacePlaceholders(GetLangString(2082, "Clear Session: Clearing data file [1] - Equation [2] of [3]"),
                                {name, QString::number(eqn.Index()), QString::number(count)}),
            2082);
    });
    m_ImportWarningDataSets.Clear();
    m_BFEDataSet.reset();
}

const QList<std::shared_ptr<clsEqn>>& clsDataFile::EquationList() const
{
    // Equation lists, logs and value updates are all forwarded to the equations helper, which
    // holds the list.
    return m_Equations->EquationList();
}

QList<std::shared_ptr<clsEqn>>& clsDataFile::NewEquationCollection()
{
    return m_Equations->NewEquationCollection();
}

QString clsDataFile::EqnLog() const
{
    return m_Equations->EqnLog();
}

bool clsDataFile::UpdateEquationValue(const QString& name, const QVariant& value, const QString& units,
                                      bool inError, bool grouped, const QString& description,
                                      const QString& displayFormat, bool displayByDefault, qint32 seriesUID,
                                      bool placeholder, std::shared_ptr<clsEqn>& equation, const QString& source,
                                      bool scan)
{
    return m_Equations->UpdateEquationValue(name, value, units, inError, grouped, description, displayFormat,
                                            displayByDefault, seriesUID, placeholder, equation, source, scan);
}

QString clsDataFile::UIDStr() const
{
    return QStringLiteral("RDF_") + QString::number(UID());
}

void clsDataFile::Index(float value)
{
    // The index is rounded to the nearest integer in the current rounding mode, halves to even by
    // default: 2.5 becomes 2 and 3.5 becomes 4.
    m_Index = static_cast<qint32>(std::nearbyint(value));
}

void clsDataFile::AddImportWarningDataSet(const std::shared_ptr<clsDataSet>& dataSet)
{
    m_ImportWarningDataSets.Add(dataSet);
}

bool clsDataFile::DataStreamAvailable(qint32 type) const
{
    // Stream types run from 0 to StreamTypeCount - 1. Outside that range both the getter and the
    // setter throw instead of indexing past the array.
    if (type < 0 || type >= StreamTypeCount)
        throw std::invalid_argument("clsDataFile::DataStreamAvailable: type outside 0 to 24");
    return m_DataStreamAvailable[static_cast<size_t>(type)];
}

void clsDataFile::DataStreamAvailable(qint32 type, bool value)
{
    if (type < 0 || type >= StreamTypeCount)
        throw std::invalid_argument("clsDataFile::DataStreamAvailable: type outside 0 to 24");
    m_DataStreamAvailable[static_cast<size_t>(type)] = value;
}

// ---------------------------------------------------------------------------
// Header texts

namespace {

enum class KeptHeaderTextKind { Trimmed, FileNameNoExt };

// Texts made from a file's blank-padded header fields, which the lists of the
// analyses ask for at every refill: each is made once per field buffer and
// kept. An entry holds a copy of its field, which shares the field's buffer,
// so the buffer lives as long as the entry and a changed field (written
// fields detach from the copy) never meets the old text. Fields own their
// characters (they are never QString::fromRawData). The store is bounded and
// starts afresh when full.
class KeptHeaderTexts {
public:
    // Looks up by the address of the source's character buffer. Two QStrings that share one buffer
    // find the same entry, while a field that was written, and so owns a new buffer, misses and is
    // made again.
    QString Get(const QString& source, KeptHeaderTextKind kind)
    {
        // An empty source is never stored or locked for; its text is made afresh on each call.
        if (source.isEmpty())
            return Make(source, kind);
        std::lock_guard<std::mutex> lock(m_Mutex);
        QHash<const QChar*, Entry>& kept = m_Kept[kind == KeptHeaderTextKind::Trimmed ? 0 : 1];
        const auto found = kept.constFind(source.constData());
        // The length is compared as well as the address, so a hit needs both to match.
        if (found != kept.cend() && found->Source.size() == source.size())
            return found->Text;
        // When 16384 entries are reached the whole table is dropped rather than one entry evicted.
        // Later calls simply make their texts again.
        if (kept.size() >= kMaxEntries)
            kept.clear();
        // The Entry keeps a copy of source, which holds its buffer alive. Its address therefore
        // cannot be reused by another string while the entry exists.
        return kept.insert(source.constData(), Entry{source, Make(source, kind)})->Text;
    }

private:
    struct Entry {
        QString Source;
        QString Text;
    };
    static constexpr qsizetype kMaxEntries = 16384;

    static QString Make(const QString& source, KeptHeaderTextKind kind)
    {
        return kind == KeptHeaderTextKind::Trimmed ? TrimBlanks(source) : GetFileNameNoExt(source);
    }

    std::mutex m_Mutex;
    // Index 0 keeps trimmed texts and index 1 keeps file names without extension, so one field can
    // be kept in both forms at once.
    QHash<const QChar*, Entry> m_Kept[2];
};

QString KeptHeaderText(const QString& source, KeptHeaderTextKind kind)
{
    // A function-local static is built once and shared by every data file; the mutex in Get
    // serialises access across threads.
    static KeptHeaderTexts texts;
    return texts.Get(source, kind);
}

} // namespace

// Material, ProgramNameFull, Batch, VesselName_Initial and the two NoExt names go through the kept
// texts. The other header texts are trimmed on every call.
QString clsDataFile::UserName() const { return TrimBlanks(m_Front.Header.UserName); }
QString clsDataFile::Material() const { return KeptHeaderText(m_Front.Header.Material, KeptHeaderTextKind::Trimmed); }
QString clsDataFile::ProgramNameFull() const
{
    return KeptHeaderText(m_Front.Header.ProgramNameFull, KeptHeaderTextKind::Trimmed);
}
QString clsDataFile::OriginalDFNameFull() const { return TrimBlanks(m_Front.Header.OriginalDFNameFull); }
QString clsDataFile::Notes() const { return TrimBlanks(m_Front.Header.Notes); }
QString clsDataFile::BetaTag() const { return TrimBlanks(m_Front.Header.BetaTag); }
QString clsDataFile::Batch() const { return KeptHeaderText(m_Front.Header.Batch, KeptHeaderTextKind::Trimmed); }
QString clsDataFile::LogRef() const { return TrimBlanks(m_Front.Header.LogRef); }
QString clsDataFile::VesselName_Initial() const
{
    return KeptHeaderText(m_Front.Vessel.Name, KeptHeaderTextKind::Trimmed);
}
QString clsDataFile::BladeName_Initial() const { return TrimBlanks(m_Front.Blade.Name); }

QString clsDataFile::ACUSerialNumberText() const
{
    // The ACU serial is padded to five digits, so serial 42 shows as ACU00042.
    if (ACUInfoPresent())
        return QStringLiteral("ACU") + QString::number(ACUSerialNumber()).rightJustified(5, QLatin1Char('0'));
    return QStringLiteral("[") + GetLangString(1960, QStringLiteral("None")) + QStringLiteral("]");
}

QString clsDataFile::TZVersionText() const
{
    // A major version of zero is taken as no version recorded.
    if (TZVersionMajor() != 0)
        return QStringLiteral("TZ ") + TZVersionFull();
    return QStringLiteral("[") + GetLangString(2087, QStringLiteral("Not Available")) + QStringLiteral("]");
}

QString clsDataFile::DFName() const { return GetFileName(DFNameFull()); }
QString clsDataFile::DFNameNoExt() const
{
    return KeptHeaderText(DFNameFull(), KeptHeaderTextKind::FileNameNoExt);
}
QString clsDataFile::OriginalDFName() const { return GetFileName(OriginalDFNameFull()); }
QString clsDataFile::OriginalDFNameNoExt() const { return GetFileNameNoExt(OriginalDFNameFull()); }
QString clsDataFile::ProgramName() const { return GetFileName(ProgramNameFull()); }
QString clsDataFile::ProgramNameNoExt() const
{
    // The kept full name shares its buffer while the field is unchanged.
    return KeptHeaderText(ProgramNameFull(), KeptHeaderTextKind::FileNameNoExt);
}

QString clsDataFile::InstrumentSerialNumberText() const
{
    const qint32 serial = InstrumentSerialNumber();
    // A serial of zero or below shows as [UNKNOWN]. Otherwise it is padded to five digits, so 123
    // gives SN00123, and a serial below 100 also gets the KX6 suffix: 42 gives SN00042 (KX6).
    if (serial <= 0)
        return QStringLiteral("[UNKNOWN]");
    QString text = QStringLiteral("SN") + QString::number(serial).rightJustified(5, QLatin1Char('0'));
    if (serial < 100)
        text += QStringLiteral(" (KX6)");
    return text;
}

QString clsDataFile::TZVersionFull() const
{
    // All three parts at zero means that no version was recorded.
    if (TZVersionMajor() == 0 && TZVersionMinor() == 0 && TZVersionRevision() == 0)
        return QStringLiteral("Unknown");
    // Negative parts keep their sign in front of the padded digits.
    auto padded = [](qint16 value, int width) {
        // The absolute value is taken on an int, so -32768 stays representable. Minor -3 with
        // width 2 gives -03.
        const QString digits = QString::number(std::abs(static_cast<int>(value))).rightJustified(width, QLatin1Char('0'));
        return value < 0 ? QStringLiteral("-") + digits : digits;
    };
    // Major 3, minor 5 and revision 12 give v3.05.0012, followed by (Beta x) when a beta tag is
    // present.
    QString text = QStringLiteral("v") + QString::number(TZVersionMajor()) + QLatin1Char('.')
                   + padded(TZVersionMinor(), 2) + QLatin1Char('.') + padded(TZVersionRevision(), 4);
    const QString beta = BetaTag();
    if (!beta.isEmpty())
        text += QStringLiteral(" (Beta ") + beta + QStringLiteral(")");
    return text;
}

QString clsDataFile::WindowsRunningTime() const
{
    // The stored value is in milliseconds. It is divided by 1000 and rounded halves to even, so
    // 90500 ms gives 90 seconds and 91500 ms gives 92.
    const auto seconds = static_cast<qint32>(std::nearbyint(m_Front.Header.WindowsRunningTime / 1000.0));
    return FormatDurationDHMS(seconds);
}

QString clsDataFile::OriginalProgramTypeText() const
{
    return ProgramTypeName(OriginalProgramTypeID());
}

QString clsDataFile::AnalysisTypeText(bool withProgramType) const
{
    return sorvala::AnalysisTypeText(m_AnalysisTypeID, withProgramType, QStringLiteral(" - "), QString());
}

QString clsDataFile::VesselDiameter_Initial() const
{
    return SingleToText(m_Front.Vessel.Diameter);
}

QString clsDataFile::VesselRadius_Initial() const
{
    return SingleToText(m_Front.Vessel.Diameter / 2.0F);
}

float clsDataFile::SplitBulkDensity() const
{
    float value = 0.0F;
    QString a;
    QString b;
    QString text;
    // The split bulk density is test information id 2; for that id the last record wins. With no
    // such record the result is 0.
    if (!TestInfo(2, value, a, b, text))
        return 0.0F;
    return value;
}

// ---------------------------------------------------------------------------
// Header user variables

QString clsDataFile::DFUserVariable_Name(qint32 n) const
{
    CheckHeaderSlot(n);
    // Slots are held space-padded to their width on disk and returned trimmed.
    return TrimBlanks(m_Front.Header.UserVarName[static_cast<size_t>(n)]);
}

QString clsDataFile::DFUserVariable_Units(qint32 n) const
{
    CheckHeaderSlot(n);
    return TrimBlanks(m_Front.Header.UserVarUnits[static_cast<size_t>(n)]);
}

QString clsDataFile::DFUserVariable_Value(qint32 n) const
{
    CheckHeaderSlot(n);
    return TrimBlanks(m_Front.Header.UserVarValue[static_cast<size_t>(n)]);
}

QString clsDataFile::DFUserVariable_NameUnits(qint32 n) const
{
    return TitleWithUnits(DFUserVariable_Name(n), DFUserVariable_Units(n));
}

bool clsDataFile::DFUserVariable_Find(const QString& name, QString& value, QString& units) const
{
    // Names are compared after trimming, exactly and case-sensitively. The first matching slot
    // wins, so a duplicate name in a later slot is never found.
    for (qint32 n = 0; n < kUserVariableSlots; ++n) {
        if (DFUserVariable_Name(n) == name) {
            value = DFUserVariable_Value(n);
            units = DFUserVariable_Units(n);
            return true;
        }
    }
    return false;
}

bool clsDataFile::DFUserVariable_Remove(const QString& name)
{
    for (qint32 n = 0; n < kUserVariableSlots; ++n) {
        if (DFUserVariable_Name(n) == name) {
            // The header's removal shifts the later slots up, so only the first slot with this
            // name goes; a duplicate further down stays.
            m_Front.Header.DFUserVariable_Remove(n);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Session user variables

std::shared_ptr<clsStringList> clsDataFile::UserVariable_StrList()
{
    // The list is created on first use, so callers of UserVariable_StrList never receive a null
    // pointer.
    if (!m_UserVariables)
        m_UserVariables = std::make_shared<clsStringList>();
    return m_UserVariables;
}

quint64 clsDataFile::UserValuesRevision() const
{
    // Adding the two counters gives one number that moves whenever a user variable or an equation
    // value changes.
    return m_UserVariablesRevision + m_Equations->ValuesRevision();
}

quint64 clsDataFile::EquationValuesRevision() const
{
    // Each part only grows: the sum moves with any of them.
    return m_ValuesRevision + UserValuesRevision() + m_Equations->ListRevision() + m_Equations->NamesRevision();
}

bool clsDataFile::UserVariable_Add(const QString& name, const QString& value)
{
    // The revision is raised before the lookup, so setting a variable to the value it already
    // holds still counts as a change.
    ++m_UserVariablesRevision;
    clsStringList::ItemPtr item;
    // An existing name keeps its place in the list and only has its value replaced.
    // GetStrListItem's matching decides what counts as the same name.
    if (UserVariable_StrList()->GetStrListItem(name, item)) {
        item->Str1(value);
        return true;
    }
    qint32 position = 0;
    // The new item comes back through the last argument, and its value is set only when one is
    // returned.
    UserVariable_StrList()->AddStr(name, false, position, false, 0, &item);
    if (item)
        item->Str1(value);
    return true;
}

bool clsDataFile::UserVariable_IsNoValue(const QString& value)
{
    const QString t = value.trimmed();
    // A blank text and a lone dash both mean no value: " - " trims to "-" and counts as none.
    return t.isEmpty() || t == QLatin1String("-");
}

bool clsDataFile::UserVariable_Get(const QString& name, QString& value)
{
    clsStringList::ItemPtr item;
    // A blank text is read as it stands (every reader names it as no value);
    // "-" is the editor's mark for a file without a value and is read as none.
    if (UserVariable_StrList()->GetStrListItem(name, item) && item->Str1().trimmed() != QLatin1String("-")) {
        value = item->Str1();
        return true;
    }
    value = QString();
    return false;
}

bool clsDataFile::UserVariable_Holds(const QString& name)
{
    clsStringList::ItemPtr item;
    return UserVariable_StrList()->GetStrListItem(name, item);
}

bool clsDataFile::UserVariable_SameName(const QString& a, const QString& b)
{
    return clsStringList::SameText(a, b);
}

bool clsDataFile::UserVariable_Remove(const QString& name)
{
    // The revision is raised whether or not the name was present.
    ++m_UserVariablesRevision;
    UserVariable_StrList()->RemoveStr(name);
    return true;
}

void clsDataFile::UserVariable_ClearAll()
{
    ++m_UserVariablesRevision;
    UserVariable_StrList()->Clear();
}

// ---------------------------------------------------------------------------
// Lookups and summaries

bool clsDataFile::HasDataSet(qint32 dsType, qint32 dsTypeNumber, std::shared_ptr<clsDataSet>& dataSet) const
{
    // The first step matching both type and type number wins. On a miss the out pointer is reset,
    // so no earlier value leaks through.
    for (const auto& ds : m_DSList) {
        if (ds->DSType() == dsType && ds->DSTypeNumber() == dsTypeNumber) {
            dataSet = ds;
            return true;
        }
    }
    dataSet.reset();
    return false;
}

bool clsDataFile::TestInfo(qint32 infoID, float& value, QString& textA, QString& textB, QString& text) const
{
    // found points into m_TestInformation, which is not changed during the scan, so the pointer
    // stays valid until the copies below.
    const TestInformationRecord* found = nullptr;
    for (const TestInformationRecord& record : m_TestInformation) {
        if (record.InfoID != infoID)
            continue;
        found = &record;
        if (infoID != 2)
            break; // the first record wins, except for id 2 where the last one does
    }
    if (found == nullptr)
        return false;
    value = found->Value;
    textA = found->TextA;
    textB = found->TextB;
    text = found->Text;
    return true;
}

std::shared_ptr<clsDataSet> clsDataFile::BFEDataSet()
{
    // The cached step is reused only while the values revision it was computed at is still
    // current. Adding steps, linking them or setting the front raises the revision and forces a
    // rescan.
    if (m_BFEDataSetFilled && m_BFERevision == m_ValuesRevision)
        return m_BFEDataSet;
    std::shared_ptr<clsDataSet> remembered;
    // Only type-0 steps take part. A step with non-zero average air flow ends the scan without
    // being remembered; otherwise each step is remembered and the first that carries a BFE
    // variable ends the scan. Steps A (no BFE) then B (BFE) give B; if A has air flow, nothing is
    // remembered and the fallback applies.
    for (const auto& ds : m_DSList) {
        if (ds->DSType() != 0)
            continue;
        if (ds->PermeabilityAverageAirFlow_mm_s(2.0F) != 0.0F)
            break;
        remembered = ds;
        QString value;
        QString units;
        if (ds->GetDSVariable_ByValue(QStringLiteral("BFE"), value, units))
            break;
    }
    // The fallback is the first step in the collection, which is indexed from 1.
    if (!remembered && m_DSList.Count() > 0)
        remembered = m_DSList.Item(1);
    m_BFEDataSet = remembered;
    m_BFEDataSetFilled = true;
    m_BFERevision = m_ValuesRevision;
    return m_BFEDataSet;
}

bool clsDataFile::ConstantAirVelocity(float& velocity) const
{
    // -1000 marks that no demand has been seen, and zero demands are ignored. Demands 5, 0, 5 give
    // 5 and true; 5 then 6 give 0 and false; no non-zero demand leaves -1000 and true.
    velocity = -1000.0F;
    for (const auto& ds : m_DSList) {
        const float demand = ds->AirVelocity_Demand();
        if (demand == 0.0F)
            continue;
        if (velocity <= -1000.0F) {
            velocity = demand;
        } else if (demand != velocity) {
            velocity = 0.0F;
            return false;
        }
    }
    return true;
}

void clsDataFile::AddDataSet(const std::shared_ptr<clsDataSet>& dataSet)
{
    // Raising the revision invalidates the cached BFE step and moves EquationValuesRevision.
    m_DSList.Add(dataSet);
    RaiseValuesRevision();
}

void clsDataFile::ClearDataSets()
{
    m_DSList.Clear();
    RaiseValuesRevision();
}

void clsDataFile::CalculateCycleNumbers()
{
    std::shared_ptr<clsDataSet> previous;
    for (const auto& ds : m_DSList) {
        if (!previous) {
            // Cycles start at 1 and go up by one each time a step with carriage direction 1
            // follows one with direction 0. Directions 0, 1, 1, 0, 1 give cycles 1, 2, 2, 2, 3.
            ds->CycleNumber(1);
        } else {
            qint32 cycle = previous->CycleNumber();
            if (ds->DirectionCarriage() == 1 && previous->DirectionCarriage() == 0)
                ++cycle;
            ds->CycleNumber(cycle);
        }
        previous = ds;
    }
}

void clsDataFile::LinkDataSets()
{
    std::shared_ptr<clsDataSet> previous;
    for (const auto& ds : m_DSList) {
        // Type-2 steps are left out of the chain: their neighbours are linked to each other around
        // them, and the type-2 step's own links are not touched.
        if (ds->DSType() == 2)
            continue;
        ds->DSPrev(previous);
        if (previous)
            previous->DSNext(ds);
        previous = ds;
    }
    // Test time is only marked pending here; LayOutTestTime clears the flag when it does the
    // layout.
    m_TestTimePending = true;
    RaiseValuesRevision();
}

void clsDataFile::LayOutTestTime()
{
    m_TestTimePending = false;
    // Test time end to end, Auto-Turn steps included. The ranges come from the
    // time columns alone; a step not yet decoded shifts its times when it is.
    // A step without samples has no test time: it is not moved and the next
    // step starts where the last step with samples ended.
    float endTime = 0.0F;
    for (const auto& ds : m_DSList) {
        if (ds->SampleCount() < 1)
            continue;
        float minVal = 0.0F;
        float maxVal = 0.0F;
        ds->TestTimeRange(minVal, maxVal);
        // Each step is shifted so that its earliest time meets the latest time of the previous
        // step with samples. Ranges 0–10 then 0–8 become 0–10 and 10–18.
        const float offset = endTime - minVal;
        if (offset != 0.0F) {
            ds->OffsetTestTime(offset);
            // The range is read again after the shift, because the new maximum is where the next
            // step must start.
            ds->TestTimeRange(minVal, maxVal);
        }
        endTime = maxVal;
    }
    RaiseValuesRevision();
}

void clsDataFile::FirstForceHeight_mm(std::shared_ptr<clsDataSet>& dataSet, float& height) const
{
    // Before SetFirstForceHeight has run, the height is 0 and dataSet is left untouched.
    if (!m_SplitHeightComputed) {
        height = 0.0F;
        return;
    }
    // The step is held weakly, so a step that no longer exists gives an empty pointer here while
    // the height is still returned.
    dataSet = m_SplitDataSet.lock();
    height = m_SplitHeight;
}

void clsDataFile::SetFirstForceHeight(const std::shared_ptr<clsDataSet>& dataSet, float height, bool split)
{
    // When split is false, the step and the height are cleared but the value still counts as
    // computed. FirstForceHeight_mm then returns 0 instead of an earlier height.
    m_SplitDataSet = split ? dataSet : nullptr;
    m_SplitHeight = split ? height : 0.0F;
    m_SplitHeightComputed = true;
    m_SplitHeightFound = split;
    RaiseValuesRevision();
}

void clsDataFile::Front(const DataFileFront& value)
{
    // NameChanging receives the new name before the front that carries the name is replaced.
    NameChanging(value.DFNameFull);
    m_Front = value;
    RaiseValuesRevision();
}

QString clsDataFile::DFVariableText(qint32 code) const
{
    bool grouped = false;
    bool inError = false;
    qint32 kind = 0;
    QString text;
    // An empty equation name is passed, so code 28 looks up an empty name through this path.
    DFVariable_Idx(code, QString(), grouped, kind, inError, 0, text);
    return text;
}

void clsDataFile::DFVariable_Idx(qint32 code, const QString& equationName, bool& eqnGrouped, qint32& kind,
                                 bool& eqnInError, qint32 seriesUID, QString& text) const
{
    // The flag speaks of this file alone: a caller may pass one flag file after file.
    eqnInError = false;
    // kind starts at 4 for plain text. Numeric codes set 2, the test number sets 3 and the date
    // sets 5.
    kind = 4;
    text = QString();
    switch (code) {
    case 1: text = QStringLiteral("(None)"); break;
    case 2: text = GeneralDateText(DateTime()); kind = 5; break;
    case 3: text = UserName(); break;
    case 4: text = InstrumentSerialNumberText(); break;
    case 5: text = SingleToText(InitialMass()); kind = 2; break;
    case 6: text = QString::number(DSCount()); kind = 2; break;
    case 7: text = ProgramNameFull(); break;
    case 8: text = ProgramName(); break;
    case 9: text = ProgramNameNoExt(); break;
    case 10: text = OriginalDFNameFull(); break;
    case 11: text = OriginalDFName(); break;
    case 12: text = OriginalDFNameNoExt(); break;
    case 13: text = DFNameFull(); break;
    case 14: text = DFName(); break;
    case 15: text = DFNameNoExt(); break;
    case 16: text = QString::number(TestNumber()); kind = 3; break;
    case 17: text = Notes(); break;
    case 18: text = Material(); break;
    case 19: text = Batch(); break;
    case 20: text = AppendWithSeparator(Material(), Batch(), QStringLiteral(" / ")); break;
    case 21: text = LogRef(); break;
    case 22: text = VesselName_Initial(); break;
    case 23: text = VesselDiameter_Initial(); kind = 2; break;
    case 24: text = VesselRadius_Initial(); kind = 2; break;
    case 25: text = BladeName_Initial(); break;
    case 26: text = SingleToText(BladeDiameter_Initial()); kind = 2; break;
    case 27: text = SingleToText(BladeRadius_Initial()); kind = 2; break;
    case 28: {
        float value = 0.0F;
        QString units;
        // Code 28 is the only one that uses equationName and seriesUID, and the name is trimmed
        // before the lookup. When no equation is found the text stays empty with kind 4.
        if (GetEqnValue(TrimBlanks(equationName), value, units, eqnGrouped, eqnInError, seriesUID, true,
                        m_AnalysisTypeID)) {
            text = SingleToText(value);
            // kind is 2 only when the formatted text reads back as a number; otherwise the value
            // is reported as text, kind 4.
            kind = IsNumericValue(text) ? 2 : 4;
        }
        break;
    }
    case 29:
        kind = 2;
        // A split value that was not recorded shows n/a and sets the error flag, so it is never
        // shown as a real 0.
        if (!SplitMassRecorded()) {
            eqnInError = true;
            text = QStringLiteral("n/a");
        } else {
            text = SingleToText(SplitMass());
        }
        break;
    case 30:
        kind = 2;
        if (!SplitHeightRecorded()) {
            eqnInError = true;
            text = QStringLiteral("n/a");
        } else {
            std::shared_ptr<clsDataSet> unused;
            float height = 0.0F;
            FirstForceHeight_mm(unused, height);
            text = SingleToText(height);
        }
        break;
    case 31:
        kind = 2;
        if (!SplitBulkDensityRecorded()) {
            eqnInError = true;
            text = QStringLiteral("n/a");
        } else {
            text = SingleToText(SplitBulkDensity());
        }
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Reading

bool clsDataFile::IO_ImportFileHeader(clsBinCursor& cursor, const QString& fileName, QString& message)
{
    // The revision is raised before the read, so caches are invalidated even if the header read
    // fails part way through.
    RaiseValuesRevision();
    return sorvala::IO_ImportFileHeader(cursor, fileName, m_Front, message);
}

namespace {

bool FailDataSets(const QString& message)
{
    ReportError(QString::fromLatin1(clsDataFile::ClassName), QStringLiteral("IO_ImportFile"), message);
    return false;
}

QString SectionErrorMessage(qint64 position)
{
    // Positions are shown in upper-case hexadecimal: an error at byte 4660 reads "(Error at
    // h1234)".
    return GetLangString(3831, QStringLiteral("Unable to complete file import events and info section"))
           + QStringLiteral(" (Error at h") + QString::number(position, 16).toUpper() + QLatin1Char(')');
}

QString SectionTruncatedMessage(qint64 position)
{
    return GetLangString(3831, QStringLiteral("Unable to complete file import events and info section"))
           + QStringLiteral(" -> ") + TruncatedMessage(position);
}

// Reads an 88-byte block from o: two dates of 8 bytes, two 32-bit pass flags where any non-zero
// value is true, then two 32-character user names. Every read is positioned, so the caller must
// already have checked that the block fits.
ACUCalibrationBlock ReadCalibrationBlock(const clsBinCursor& c, qint64 o)
{
    ACUCalibrationBlock b;
    b.SystemDate = c.DateAt(o);
    b.AuditDate = c.DateAt(o + 8);
    b.SystemPassed = c.LongAt(o + 16) != 0;
    b.AuditPassed = c.LongAt(o + 20) != 0;
    b.SystemUser = CleanString(c.CharsAt(o + 24, 32));
    b.AuditUser = CleanString(c.CharsAt(o + 56, 32));
    return b;
}

// Fields sit at fixed offsets inside the 808-byte record, and the bytes between 528 and 792 are
// not read. The four board flags are 16-bit integers, with any non-zero value meaning true.
AIBInfoRecord ReadAIBInfo(const clsBinCursor& c, qint64 a)
{
    AIBInfoRecord r;
    r.BusType = c.LongAt(a);
    r.HWVersion = c.LongAt(a + 4);
    r.DevType = c.LongAt(a + 8);
    r.DevSerialNum = c.LongAt(a + 12);
    r.Vendor = CleanString(c.CharsAt(a + 16, 256));
    r.Module = CleanString(c.CharsAt(a + 272, 256));
    r.UARTLineDrivers = c.IntegerAt(a + 792) != 0;
    r.AnalogCircuit = c.IntegerAt(a + 794) != 0;
    r.DigitalMFC = c.IntegerAt(a + 796) != 0;
    r.DigitalPressure = c.IntegerAt(a + 798) != 0;
    r.MFCStatus[0] = c.LongAt(a + 800);
    r.MFCStatus[1] = c.LongAt(a + 804);
    return r;
}

// Fields are read at fixed offsets inside the 1024-byte record and the bytes between them are
// skipped. Both calibration blocks share ReadCalibrationBlock, at 486 and 694.
ACUInfoRecord ReadACUInfo(const clsBinCursor& c, qint64 a)
{
    ACUInfoRecord r;
    r.Ch1Capacity = c.SingleAt(a + 6);
    r.Ch2Capacity = c.SingleAt(a + 10);
    r.SolenoidValveConfig = c.LongAt(a + 26);
    r.VelocityCalibration = ReadCalibrationBlock(c, a + 486);
    const QString serial = c.CharsAt(a + 574, 10);
    // A serial whose first character is NUL is taken as none, rather than cleaned into text.
    r.MFCSerialNumber = serial.startsWith(QChar(0)) ? QString() : CleanString(serial);
    r.HasPressureModule = c.IntegerAt(a + 604) != 0;
    // The three pressure vessel values are floats 20 bytes apart, at 614, 634 and 654; any
    // non-zero value marks that vessel as calibrated.
    for (size_t i = 0; i < r.PressureVesselCalibrated.size(); ++i)
        r.PressureVesselCalibrated[i] = c.SingleAt(a + 614 + 20 * static_cast<qint64>(i)) != 0.0F;
    r.PressureCalibration = ReadCalibrationBlock(c, a + 694);
    r.PressureResolution = c.SingleAt(a + 782);
    r.PressureRangeMin = c.SingleAt(a + 786);
    r.PressureRangeMax = c.SingleAt(a + 790);
    r.EPROMReadTime = c.SingleAt(a + 798);
    return r;
}

} // namespace

bool clsDataFile::IO_ImportDataSets(clsBinCursor& cursor, QString& message, bool loadSamples)
{
    m_DataSetsRead = false;
    m_DSList.Clear();
    // The steps start where the front ended. A stored position beyond the buffer is reported as
    // truncation at that position.
    if (!cursor.Seek(m_Front.DataSetStart)) {
        message = TruncatedMessage(m_Front.DataSetStart);
        return FailDataSets(message);
    }
    // Status 2 carries the step count before reading, 3 carries each step's index as it starts,
    // and 4 marks the end.
    emit DataSetImportStatus(2, QString(), DSCount());
    const qint32 code = DataFileVersion();
    // The header's DSCount decides how many steps are read. Any further step id is left for the
    // section reader, which rejects it.
    for (qint32 i = 0; i < DSCount(); ++i) {
        const qint64 at = cursor.Pos();
        qint32 id = 0;
        if (!cursor.ReadLong(id) || id != kSecDataSet) {
            message = GetLangString(3830, QStringLiteral("Unable to import dataset header")) + QStringLiteral(": #")
                      + QString::number(i);
            // A failed ReadLong leaves id at 0 and the position unchanged, which separates
            // truncation from a wrong id. An id of 0 actually read from the file moves the
            // position, so it is reported without the truncation note.
            if (id == 0 && cursor.Pos() == at)
                message += QStringLiteral(" -> ") + TruncatedMessage(at);
            return FailDataSets(message);
        }
        auto dataSet = clsDataSet::MakeForReading();
        dataSet->DataFile(this);
        // The step joins the list before it is read, so after a failed read the list holds the
        // steps read so far and m_DataSetsRead stays false.
        m_DSList.Add(dataSet);
        emit DataSetImportStatus(3, QString(), i);
        QString inner;
        if (!dataSet->IO_ImportDS(cursor, code, inner, loadSamples, i)) {
            message = GetLangString(2092, QStringLiteral("Unable to import data set ")) + QString::number(i)
                      + QStringLiteral(" -> ") + inner;
            return FailDataSets(message);
        }
        LetPendingMessagesRun();
    }
    emit DataSetImportStatus(4, QString(), 0);
    // Number the steps by type: the third Test step of a file is Test 3.
    QHash<qint32, qint16> counts;
    // Types 0, 3, 0, 0 get numbers 1, 1, 2, 3, which overwrite any number the step carried.
    for (const auto& ds : m_DSList) {
        const qint16 number = static_cast<qint16>(counts.value(ds->DSType(), 0) + 1);
        counts.insert(ds->DSType(), number);
        ds->DSTypeNumber(number);
    }
    m_DataSetsRead = true;
    return true;
}

bool clsDataFile::ReadLengthText(clsBinCursor& cursor, QByteArray& bytes, QString& message)
{
    // Reads a 32-bit length prefix, then that many bytes. A negative or too-long length rewinds to
    // before the prefix, so the message names where the length stood.
    const qint64 at = cursor.Pos();
    qint32 length = 0;
    if (!cursor.ReadLong(length)) {
        message = SectionTruncatedMessage(at);
        return false;
    }
    if (length < 0 || !cursor.Need(length)) {
        cursor.Seek(at);
        message = SectionTruncatedMessage(at);
        return false;
    }
    // Need has already confirmed the bytes, so this read cannot fail.
    cursor.ReadBytes(length, bytes);
    return true;
}

bool clsDataFile::ReadTestProgram(clsBinCursor& cursor, QString& message)
{
    QByteArray bytes;
    if (!ReadLengthText(cursor, bytes, message))
        return false;
    m_ProgramString = AnsiBytesToText(bytes);
    // Over the bytes as stored, whatever characters they stand for.
    m_ProgramStringCRC = clsCRCCalc().BytesCRC(bytes);
    return true;
}

void clsDataFile::AddAnalysisMacro(const clsBinCursor& c, qint64 a)
{
    // Macro layout: a 64-character name at 4, 512 characters of text at 68, a 32-character display
    // format at 580 and 8 characters of units at 612, each cleaned.
    const QString name = CleanString(c.CharsAt(a + 4, 64));
    const QString text = CleanString(c.CharsAt(a + 68, 512));
    const QString displayFormat = CleanString(c.CharsAt(a + 580, 32));
    QString units = CleanString(c.CharsAt(a + 612, 8));
    QString description;
    // Three names, compared without regard to case, get a fixed description. Only BFE gets a
    // default unit, mJ, and only when none is stored.
    const QString key = name.toLower();
    if (key == QStringLiteral("bfe")) {
        description = QStringLiteral("Basic Flowability Energy");
        if (units.isEmpty())
            units = QStringLiteral("mJ");
    } else if (key == QStringLiteral("si")) {
        description = QStringLiteral("Stability Index");
    } else if (key == QStringLiteral("fri")) {
        description = QStringLiteral("Flow Rate Index");
    }
    std::shared_ptr<clsEqn> equation;
    // The macro becomes an equation whose value is its text, shown by default, not grouped and not
    // in error.
    UpdateEquationValue(name, QVariant(text), units, false, false, description, displayFormat, true, 0, false,
                        equation, QStringLiteral("Imported from Data File"), true);
}

bool clsDataFile::IO_ImportSections(clsBinCursor& cursor, QString& message)
{
    // Equations, events and test information are cleared first, so a second read does not add to
    // the first. Modifications are cleared by IO_ImportFile, not here.
    m_Equations->DestroyAll(false);
    m_TestEvents.clear();
    m_TestInformation.clear();
    // One to three bytes after the last section are no section at all: the end.
    while (cursor.Remaining() >= 4) {
        qint32 id = 0;
        // Four bytes remain, so ReadLong cannot fail. at is the position just after the id, and
        // each record's field offsets count from it.
        cursor.ReadLong(id);
        const qint64 at = cursor.Pos();
        // fixedRecord checks the whole record before any positioned read, so the *At readers never
        // fall back to zeros on a short file.
        auto fixedRecord = [&](qint64 size) {
            if (cursor.Need(size))
                return true;
            message = SectionTruncatedMessage(at);
            return false;
        };
        switch (id) {
        // A checksum id has nothing read after it; reading goes straight on to the next id.
        case kSecFileCheckSum:
            break;
        case kSecTestEvent: {
            if (!fixedRecord(kTestEventRecordSize))
                return false;
            TestEventRecord event;
            event.EventType = cursor.LongAt(at);
            event.EventDateTime = cursor.DateAt(at + 4);
            event.EventNotes = cursor.CharsAt(at + 12, 116);
            m_TestEvents.append(event);
            // Skip moves past the record after the positioned reads, and cannot fail because
            // fixedRecord checked the size.
            cursor.Skip(kTestEventRecordSize);
            break;
        }
        case kSecAnalysisMacro:
            if (!fixedRecord(kAnalysisMacroRecordSize))
                return false;
            AddAnalysisMacro(cursor, at);
            cursor.Skip(kAnalysisMacroRecordSize);
            break;
        case kSecEndOfFile:
            // The end-of-file id stops reading at once, whatever bytes follow it.
            return true;
        case kSecTestInformation: {
            if (!fixedRecord(kTestInformationRecordSize))
                return false;
            TestInformationRecord info;
            info.InfoID = cursor.LongAt(at);
            info.Text = cursor.CharsAt(at + 68, 128);
            info.Value = cursor.SingleAt(at + 196);
            // Bytes 4 to 67 are skipped; the texts are kept as stored, full width, NULs included.
            info.TextA = cursor.CharsAt(at + 200, 8);
            info.TextB = cursor.CharsAt(at + 208, 8);
            m_TestInformation.append(info);
            cursor.Skip(kTestInformationRecordSize);
            break;
        }
        case kSecTestProgram:
            if (!ReadTestProgram(cursor, message))
                return false;
            break;
        case kSecIniString: {
            QByteArray bytes;
            if (!ReadLengthText(cursor, bytes, message))
                return false;
            m_IniString = AnsiBytesToText(bytes);
            break;
        }
        case kSecAIBInfo:
            if (!fixedRecord(kAIBInfoRecordSize))
                return false;
            m_AIBInfo = ReadAIBInfo(cursor, at);
            m_AIBInfoPresent = true;
            cursor.Skip(kAIBInfoRecordSize);
            break;
        case kSecACUInfo:
            if (!fixedRecord(kACUInfoRecordSize))
                return false;
            m_ACUInfo = ReadACUInfo(cursor, at);
            m_ACUInfoPresent = true;
            cursor.Skip(kACUInfoRecordSize);
            break;
        case kSecModification: {
            auto modification = std::make_shared<clsDataFileModification>();
            QString inner;
            // The modification reads itself from the cursor, moves it on, and reports its own
            // error in inner.
            if (!modification->IO_ImportDataFileModification(cursor, inner)) {
                message = GetLangString(3831, QStringLiteral("Unable to complete file import events and info section"))
                          + QStringLiteral(" -> ") + inner;
                return false;
            }
            m_Modifications.append(modification);
            break;
        }
        default:
            // Ids outside the tagged range, and the ids in it that no tagged
            // section uses (data set, vessel, blade, audit calibration, debug
            // variable and the unused numbers).
            message = SectionErrorMessage(at);
            return false;
        }
        // Queued messages run after each section, so a long section list does not block them.
        LetPendingMessagesRun();
    }
    return true;
}

void clsDataFile::CheckWallFriction()
{
    // Only program type 32 is checked. The first step of type 20, 21 or 22 sets the analysis type
    // to 34.
    if (OriginalProgramTypeID() != 32)
        return;
    for (const auto& ds : m_DSList) {
        const qint16 type = ds->DSType();
        if (type == 20 || type == 21 || type == 22) {
            m_AnalysisTypeID = 34;
            return;
        }
    }
}

void clsDataFile::AssignAutoImport()
{
    // Type 256 marks every step first. The check below then finds a marked step and leaves the
    // choice as it stands.
    if (m_AnalysisTypeID == 256) {
        for (const auto& ds : m_DSList)
            ds->AutoImport(true);
    }
    // Marks already present win. The lists below apply only when no step is marked yet.
    for (const auto& ds : m_DSList) {
        if (ds->AutoImport())
            return;
    }
    auto inList = [](qint32 analysisType, qint16 type) {
        switch (analysisType) {
        case 16: return type == 0 || type == 3;
        case 32: return type == 12 || type == 14 || type == 20 || type == 22;
        case 64: return type == 19;
        case 128: return type == 16 || type == 17 || type == 18;
        case 256: return true;
        case 512: return type == 19;
        default: return false;
        }
    };
    // If the analysis type selects no step, every step is marked instead. Type 64 with no type-19
    // step therefore marks them all.
    bool any = false;
    for (const auto& ds : m_DSList) {
        const bool use = inList(m_AnalysisTypeID, ds->DSType());
        ds->AutoImport(use);
        any = any || use;
    }
    if (!any) {
        for (const auto& ds : m_DSList)
            ds->AutoImport(true);
    }
}

void clsDataFile::ImportAnalysis()
{
    // The steps in their fixed order; each works on the file's own members.
    m_ImportStepsRun.clear();
    // The order matters. ClassifyShearSteps, inside DetermineAnalysisType, walks the DSPrev links
    // that LinkDataSets sets, and the later steps read the analysis type it settles.
    Correct86mlVessel();
    FillMissingProgramPath();
    RecordImportStep("CheckWallFriction");
    CheckWallFriction();
    RecordImportStep("LinkDataSets");
    LinkDataSets();
    RecordImportStep("DetermineAnalysisType");
    DetermineAnalysisType();
    ImportAnalysis_SplitHeight();
    ImportAnalysis_Shear();
    ImportAnalysis_SpecificEnergy();
    ImportAnalysis_BulkDensity();
    ImportAnalysis_NormalisedAeration();
    ImportAnalysis_Compressibility();
    ImportAnalysis_PressureDrop();
    // An older session file brings these results with it.
    if (SessionGatedStepsRun()) {
        ImportAnalysis_Aeration();
        FillStandardEquationDescriptions();
    }
    // Auto-import runs last, so it sees the final analysis type, including 35 from shear pairing.
    RecordImportStep("AssignAutoImport");
    AssignAutoImport();
}

void clsDataFile::CheckStiffnessProgram()
{
    // Applies only to types 0 and 16: a program text containing that phrase, matched
    // case-sensitively, makes the type 512.
    if ((m_AnalysisTypeID == 0 || m_AnalysisTypeID == 16)
        && m_ProgramString.contains(QStringLiteral("Wipe the Punch"), Qt::CaseSensitive))
        m_AnalysisTypeID = 512;
}

void clsDataFile::DetermineAnalysisType()
{
    // Without the steps read, the analysis type is not touched and no streams are processed.
    if (!m_DataSetsRead)
        return;
    CheckStiffnessProgram();
    const QString lowerName = DFName().toLower();
    // A file name containing "all_in_one" or "all in one", in any case, forces type 19, which then
    // skips the mapping below.
    if (lowerName.contains(QStringLiteral("all_in_one")) || lowerName.contains(QStringLiteral("all in one")))
        m_AnalysisTypeID = 19;
    if (m_AnalysisTypeID == 0) {
        // Program types 16, 64, 128, 256 and 512 carry over, 32 becomes 33, 0 stays 0 and any
        // other type becomes 16.
        switch (OriginalProgramTypeID()) {
        case 0: m_AnalysisTypeID = 0; break;
        case 16: case 64: case 128: case 256: case 512: m_AnalysisTypeID = OriginalProgramTypeID(); break;
        case 32: m_AnalysisTypeID = 33; break;
        default: m_AnalysisTypeID = 16; break;
        }
        // The program text then overrides the mapping: a pressure control call gives 128 and a
        // stiffness info gives 64, whatever the program type gave.
        if (m_ProgramString.contains(QStringLiteral("PressureControl("), Qt::CaseSensitive)) {
            m_AnalysisTypeID = 128;
        } else if (m_ProgramString.contains(QStringLiteral("Info(\"Stiffness"), Qt::CaseSensitive)) {
            m_AnalysisTypeID = 64;
        } else {
            // The first of the scanned variables that a step carries decides.
            static const std::pair<const char*, qint32> scanned[] = {
                {"Air Velocity", 17}, {"De-Aeration Cycles", 18}, {"PC Force", 33}, {"Test Force", 33}};
            QString value;
            QString units;
            // The scan runs only while the type is still 0. Within a step the list order decides,
            // so a step with both Air Velocity and PC Force gives 17.
            for (qint32 i = 1; i <= m_DSList.Count() && m_AnalysisTypeID == 0; ++i) {
                const auto& ds = m_DSList.Item(i);
                for (const auto& [name, type] : scanned) {
                    if (ds->GetDSVariable(QString::fromLatin1(name), value, units)) {
                        m_AnalysisTypeID = type;
                        break;
                    }
                }
            }
            // Shear steps are classified only when the scan found PC Force or Test Force.
            if (m_AnalysisTypeID == 33)
                ClassifyShearSteps();
        }
    }
    // A type still at 0 falls back to 16, and 16 becomes 17 when any step carries Air Velocity.
    if (m_AnalysisTypeID == 0)
        m_AnalysisTypeID = 16;
    if (m_AnalysisTypeID == 16 && AnyDataSetHasVariable(QStringLiteral("Air Velocity")))
        m_AnalysisTypeID = 17;
    // Every step then processes its streams for the final type, and the revision is raised.
    for (const auto& ds : m_DSList)
        ds->ProcessDataStreams(m_AnalysisTypeID);
    RaiseValuesRevision();
}

void clsDataFile::ClassifyShearSteps()
{
    QString value;
    QString units;
    for (const auto& ds : m_DSList) {
        // Only type-0 steps carrying all three forces become shear steps, type 14. With two steps
        // before it in the chain, the one two back counts as a pre-shear when its Flag2 equals the
        // marker for this version and it is not type 9. It then becomes 12, the step between
        // becomes 13, and the shear step is paired with it.
        if (ds->DSType() != 0)
            continue;
        if (!ds->GetDSVariable(QStringLiteral("PC Force"), value, units)
            || !ds->GetDSVariable(QStringLiteral("Hold Force"), value, units)
            || !ds->GetDSVariable(QStringLiteral("Test Force"), value, units))
            continue;
        ds->DSType(14);
        const auto p1 = ds->DSPrev();
        const auto p2 = p1 ? p1->DSPrev() : nullptr;
        if (!p1 || !p2)
            continue;
        // The instrument marks a pre-shear step in Flag2: 0 up to format 1.8, 3 after.
        const float preShearFlag = DataFileVersion() <= 21 ? 0.0F : 3.0F;
        if (p2->Flag2() == preShearFlag && p2->DSType() != 9) {
            p1->DSType(13);
            p2->DSType(12);
            ds->SCPreShear(p2);
        }
    }
}

void clsDataFile::ImportAnalysis_Shear()
{
    RecordImportStep("ImportAnalysis_Shear");
    PairShearSteps();
    WriteShearPlaceholders();
}

void clsDataFile::PairShearSteps()
{
    // Pairing applies only to files classified as 33.
    if (m_AnalysisTypeID != 33)
        return;
    std::shared_ptr<clsDataSet> lastPreShear;
    std::shared_ptr<clsDataSet> lastShear;
    qint32 pairs = 0;
    // Each step of type 12 or 20 opens a pre-shear. The next type-14 step takes it and counts a
    // pair; a type-22 step takes it only when their Flag2 values match, and adds no count. Types
    // 12, 14, 12, 14 give two pairs.
    for (const auto& ds : m_DSList) {
        switch (ds->DSType()) {
        case 12:
        case 20:
            lastPreShear = ds;
            break;
        case 14:
            lastShear = ds;
            if (lastPreShear) {
                ++pairs;
                ds->SCPreShear(lastPreShear);
                lastPreShear.reset();
            }
            break;
        case 22:
            if (lastPreShear && lastPreShear->Flag2() == ds->Flag2()) {
                ds->SCPreShear(lastPreShear);
                lastPreShear.reset();
            }
            break;
        default:
            break;
        }
    }
    // Exactly one counted pair makes the file type 35 and records the last shear step's time. No
    // pair, or several, leave it at 33.
    if (pairs != 1)
        return;
    m_AnalysisTypeID = 35;
    float seconds = 0.0F;
    // Whole seconds (halves to even); a time that no whole number holds is left out.
    if (lastShear && lastShear->TC_GetTCSeconds(seconds)) {
        const double rounded = std::nearbyint(static_cast<double>(seconds));
        // The range check keeps the cast to qint32 defined; otherwise m_TC_Seconds keeps its
        // earlier value.
        if (std::isfinite(rounded) && std::fabs(rounded) <= 2147483647.0)
            m_TC_Seconds = static_cast<qint32>(rounded);
    }
}

bool clsDataFile::AnyDataSetHasVariable(const QString& name) const
{
    QString value;
    QString units;
    for (const auto& ds : m_DSList) {
        if (ds->GetDSVariable(name, value, units))
            return true;
    }
    return false;
}

KeyedCollection<clsDataSet> clsDataFile::AutoImportDataSets()
{
    // Builds a new collection holding the marked steps in list order.
    KeyedCollection<clsDataSet> result;
    for (const auto& ds : m_DSList) {
        if (ds->AutoImport())
            result.Add(ds);
    }
    return result;
}

bool clsDataFile::WriteImportResult(const QString& name, const QVariant& value, const QString& units, bool inError,
                                    bool grouped, const QString& description, bool displayByDefault,
                                    bool placeholder, const QString& family, bool scan,
                                    std::shared_ptr<clsEqn>& equation)
{
    // Results are written with display format 0.00 and no series, and their source is labelled
    // with the family name.
    return UpdateEquationValue(name, value, units, inError, grouped, description, QStringLiteral("0.00"),
                               displayByDefault, 0, placeholder, equation,
                               QStringLiteral("Import Analysis - ") + family, scan);
}

bool clsDataFile::SessionGatedStepsRun() const
{
    const ISessionServices& app = Services();
    // The gated steps run except while a session file older than version 3 is being imported.
    return !(app.Session_Importing() && app.Session_SessionFileVersion() < 3);
}

// ---------------------------------------------------------------------------
// Equations, steps and events by name or reference

bool clsDataFile::GetEqnValue(const QString& name, float& value, QString& units, bool& grouped, bool& inError,
                              qint32& seriesUID, bool huntForSeries, qint32 analysisType) const
{
    // Equations are found by lower-cased name under the current units display type, so the lookup
    // ignores case.
    const clsEqn* eqn = m_Equations->FindByNameKey(name.toLower(), CurrentUnitsDisplayType());
    if (eqn) {
        grouped = eqn->Grouped();
        if (eqn->Grouped()) {
            // A grouped equation holds one value per series. An explicit seriesUID is used as
            // given; otherwise, with huntForSeries, the series holding this file is looked up and
            // its id written back through seriesUID. With neither, value is left untouched.
            if (seriesUID != 0) {
                value = eqn->Result_Sng_Series(seriesUID);
            } else if (huntForSeries) {
                std::shared_ptr<clsSeries> series;
                qint32 found = 0;
                if (Services().FindSeriesWithDataFile(*this, analysisType, series, found)) {
                    seriesUID = found;
                    value = eqn->Result_Sng_Series(seriesUID);
                }
            }
        } else {
            value = eqn->Result_Sng();
        }
        units = eqn->Units();
        // A grouped value carries the flag of the series it was read for, not
        // of whichever series wrote last; read for no series, or for one that
        // did not work it out, it is in error: never a 0 shown as a value.
        inError = eqn->Grouped() ? seriesUID == 0 || eqn->InError_Series(seriesUID) : eqn->InError();
        return true;
    }
    return false;
}

bool clsDataFile::FindSeriesWithDataFile(std::shared_ptr<clsSeries>& series, qint32 analysisType) const
{
    qint32 seriesUID = 0;
    return Services().FindSeriesWithDataFile(*this, analysisType, series, seriesUID);
}

bool clsDataFile::GetDataSet_EquID(const QString& reference, std::shared_ptr<clsDataSet>& dataSet) const
{
    dataSet.reset();
    if (reference.isEmpty())
        return false;
    // The first character picks the step type: C means type 1, any other character type 0. The
    // rest must be a whole number matched against DSTypeNumber, so C2 is the second type-1 step
    // and T3 the third type-0 step.
    const qint32 type = reference.at(0) == QLatin1Char('C') ? 1 : 0;
    // Only a whole number names a step: E[], E[x] or T1.5 name none.
    bool ok = false;
    const qint32 number = QStringView(reference).mid(1).toInt(&ok);
    if (!ok)
        return false;
    for (const auto& ds : m_DSList) {
        if (ds->DSType() == type && ds->DSTypeNumber() == number) {
            dataSet = ds;
            return true;
        }
    }
    return false;
}

bool clsDataFile::GetDataSetNumber(qint32 dsType, qint32 dsNumber, std::shared_ptr<clsDataSet>& dataSet) const
{
    dataSet.reset();
    for (const auto& ds : m_DSList) {
        if (ds->DSNumber() == dsNumber && ds->DSType() == dsType) {
            dataSet = ds;
            return true;
        }
    }
    return false;
}

bool clsDataFile::Is_25mm_REP_VFR() const
{
    // Recognised only by analysis type 16, exactly 69 steps, and a program name containing that
    // text in any case.
    return m_AnalysisTypeID == 16 && m_DSList.Count() == 69
           && ProgramName().toLower().contains(QStringLiteral("25mm_1c_split_rep+vfr"));
}

namespace {
const TestEventRecord& EventAt(const QList<TestEventRecord>& events, qint32 n)
{
    // Events are indexed from 0; an index outside the list throws instead of reading past it.
    if (n < 0 || n >= events.size())
        throw std::out_of_range("clsDataFile: test event outside 0 to TestEvent_Count - 1");
    return events.at(n);
}
} // namespace

QDateTime clsDataFile::TestEvent_EventDataTime(qint32 n) const
{
    return EventAt(m_TestEvents, n).EventDateTime;
}

qint32 clsDataFile::TestEvent_EventType(qint32 n) const
{
    return EventAt(m_TestEvents, n).EventType;
}

QString clsDataFile::TestEvent_EventTypeText(qint32 n) const
{
    return TestEventName(EventAt(m_TestEvents, n).EventType);
}

QString clsDataFile::TestEvent_EventNotes(qint32 n) const
{
    return EventAt(m_TestEvents, n).EventNotes;
}

QString clsDataFile::Description_ToolTip() const
{
    const QString crlf = QStringLiteral("\r\n");
    // Each line is the localised label, a colon and tab, the value, then CRLF.
    auto line = [&](qint32 id, const char* english, const QString& value) {
        return GetLangString(id, QString::fromLatin1(english)) + QStringLiteral(":\t") + value + crlf;
    };
    QString text;
    text += line(2102, "Instrument",
                 InstrumentSerialNumberText() + QStringLiteral("  (TZ Version: ") + TZVersionFull()
                     + QStringLiteral(")"));
    text += line(2103, "Program", ProgramNameNoExt());
    text += line(2104, "Operator", UserName());
    text += line(2105, "Initial Vessel", VesselName_Initial());
    text += line(2106, "Starting Blade", BladeName_Initial());
    if (!m_TestEvents.isEmpty()) {
        text += crlf;
        text += GetLangString(2107, QStringLiteral("Test Events")) + crlf;
        for (const TestEventRecord& event : m_TestEvents) {
            // The severity tag is placed on both sides of the event name.
            const QString tag = TestEventSeverityTag(event.EventType);
            text += tag + TestEventName(event.EventType) + tag + QStringLiteral("\t") + TrimBlanks(event.EventNotes)
                    + crlf;
        }
    }
    // The last line's CRLF is removed, so the tooltip does not end in an empty line.
    StripSuffix(text, crlf);
    return text;
}

bool clsDataFile::IO_ImportFile(const QByteArray& bytes, const QString& fileName, bool headerOnly, QString& message)
{
    // Name and size are set before any parsing, so a failed read still reports the file by name.
    NameChanging(fileName);
    m_Front.DFNameFull = fileName;
    // The size is kept in kilobytes as a float: 2048 bytes gives 2.0.
    m_DFSizeKB = static_cast<float>(static_cast<double>(bytes.size()) / 1024.0);
    // Modifications are cleared here because IO_ImportSections only appends to them.
    m_Modifications.clear();

    auto fail = [&]() {
        emit DataSetImportStatus(4, GetLangString(2086, QStringLiteral("Failed to import")), 0);
        ReportError(QString::fromLatin1(ClassName), QStringLiteral("IO_ImportFile"), message);
        return false;
    };

    clsBinCursor cursor(bytes);
    QString inner;
    // Header, steps, sections and analysis run in that order, and each failure puts its own text
    // in front of the inner message.
    if (!IO_ImportFileHeader(cursor, fileName, inner)) {
        message = GetLangString(2083, QStringLiteral("Unable to import file header")) + QStringLiteral(" -> ") + inner;
        return fail();
    }
    // A header-only read stops after the front: no steps, sections or analysis are read, and the
    // step list is left as it was.
    if (!headerOnly) {
        if (!IO_ImportDataSets(cursor, inner, true)) {
            message = GetLangString(2084, QStringLiteral("Unable to import data sets")) + QStringLiteral(" -> ") + inner;
            return fail();
        }
        if (!IO_ImportSections(cursor, inner)) {
            message = GetLangString(2085, QStringLiteral("Unable to import events and info")) + QStringLiteral(" -> ")
                      + inner;
            return fail();
        }
        ImportAnalysis();
    }
    emit DataSetImportStatus(4, QString(), 0);
    return true;
}

bool clsDataFile::IO_ImportFile(QIODevice& device, const QString& fileName, bool headerOnly, QString& message)
{
    auto fail = [&](const QString& reason) {
        NameChanging(fileName);
        m_Front.DFNameFull = fileName;
        message = GetLangString(5043, QStringLiteral("Unable to read file")) + QStringLiteral(" -> ") + reason;
        emit DataSetImportStatus(4, GetLangString(2086, QStringLiteral("Failed to import")), 0);
        ReportError(QString::fromLatin1(ClassName), QStringLiteral("IO_ImportFile"), message);
        return false;
    };
    // A header needs only the front of the file, which is never longer than that of
    // the current layouts: a header costs the same for a file of any size.
    if (headerOnly && !device.isSequential()) {
        // Only the bytes from the current position count. Reading at most kCurrentFrontSize of
        // them keeps the cost of a header the same for any file size.
        const qint64 total = device.size() - device.pos();
        const qint64 wanted = std::min(total, kCurrentFrontSize);
        // One buffer for every header read of the thread: a fresh one per file
        // only churns the allocator when thousands of headers are read. Whoever
        // keeps a share of it makes the next read detach, so nothing kept changes.
        static thread_local QByteArray buffer;
        buffer.resize(static_cast<qsizetype>(wanted));
        // A short read fails with the device's error text.
        if (device.read(buffer.data(), wanted) != wanted)
            return fail(device.errorString());
        const bool ok = IO_ImportFile(buffer, fileName, true, message);
        // The size reported is that of the whole remaining file, not of the front read; it
        // replaces the size IO_ImportFile set from the buffer.
        m_DFSizeKB = static_cast<float>(static_cast<double>(total) / 1024.0);
        return ok;
    }
    const QString tooLarge = ReplacePlaceholders(
        GetLangString(5063, QStringLiteral("The file is too large (more than [1] MB)")),
        {QString::number(MaxFileBytes / (1024 * 1024))});
    // The size is checked before a byte is read: a file far larger than any
    // instrument writes would otherwise take its whole size in memory.
    if (!device.isSequential() && device.size() - device.pos() > MaxFileBytes)
        return fail(tooLarge);
    try {
        QByteArray bytes;
        if (auto* file = qobject_cast<QFile*>(&device)) {
            bytes = ReadFileCapped(*file, MaxFileBytes);
        } else {
            // A device that is not a file is read up to MaxFileBytes + 1 bytes, so a stream that
            // is too large shows itself without being read in full.
            bytes = device.read(MaxFileBytes + 1);
        }
        if (bytes.size() > MaxFileBytes)
            return fail(tooLarge);
        // A random-access device must have been read to its end; stopping short is taken as a read
        // error.
        if (!device.isSequential() && device.pos() != device.size())
            return fail(device.errorString());
        return IO_ImportFile(bytes, fileName, headerOnly, message);
    } catch (const std::bad_alloc&) {
        // One file too large for the memory left fails on its own; the session
        // and the other files go on.
        return fail(GetLangString(5064, QStringLiteral("Not enough memory to read the file")));
    }
}

// ---------------------------------------------------------------------------
// Writing

bool clsDataFile::IO_ExportFile(const QString& path, QString& message)
{
    m_Modifications.clear();
    auto refused = [&](float versionNumber) {
        message = ReplacePlaceholders(
            GetLangString(5040, QStringLiteral("The header can be written back only into files of version 2.1 or "
                                               "later; this file is version [1].")),
            {VersionNumberText(versionNumber)});
        return false;
    };
    const qint32 code = DataFileVersion();
    // Only version codes from 21 up to kLastVersionCode can be written back, and the refusal names
    // the version number held in memory.
    if (code < 21 || code > kLastVersionCode)
        return refused(m_Front.Preamble.VersionNumber);

    const QString openText = GetLangString(2114, QStringLiteral("Unable to open file"));
    // Checked on what was opened, never by the name before it.
    QFile in;
    FileOpenFault fault;
    // The file is opened and then checked as a regular file; a file that is not regular adds its
    // path to the message.
    if (!OpenRegularFile(in, path, fault)) {
        message = openText + QStringLiteral(" -> ") + fault.Cause();
        if (fault.notRegular)
            message += QStringLiteral(": ") + path;
        return false;
    }
    const QByteArray old = in.readAll();
    // readAll returning fewer bytes than the file's size counts as a read error.
    if (old.size() != in.size()) {
        message = GetLangString(5043, QStringLiteral("Unable to read file")) + QStringLiteral(" -> ")
                  + in.errorString();
        return false;
    }
    in.close();
    // The copy must itself have the layouts that are written over it.
    const clsBinCursor check(old);
    // The copy on disk is checked on its own terms. It must hold at least a whole current front,
    // and its version number, the float at byte 40, must map to a code that can be written,
    // because the new front replaces its first kCurrentFrontSize bytes.
    if (old.size() < kCurrentFrontSize)
        return refused(check.SingleAt(40));
    const qint32 copyCode = VersionCodeFromNumber(check.SingleAt(40));
    if (copyCode < 21 || copyCode > kLastVersionCode)
        return refused(check.SingleAt(40));

    // The recording corrections live in memory only.
    DataFileFront written = m_Front;
    // Corrections made in memory to the split volume and the program path are undone, so the file
    // gets back the values it was read with.
    if (m_SplitVolumeCorrected)
        written.Vessel.SplitVolume = m_SplitVolumeAsRead;
    if (m_ProgramPathFilled)
        written.Header.ProgramNameFull = m_ProgramPathAsRead;
    // The new front is built from the records to be written together with the disk copy's own
    // front bytes.
    const QByteArray front = FileFrontBytes(written, old.left(kCurrentFrontSize));
    const QString writeText = GetLangString(5041, QStringLiteral("Unable to write file")) + QStringLiteral(": ")
                              + path + QStringLiteral(" -> ");
    clsSaveFile out(path);
    const qint64 restSize = old.size() - kCurrentFrontSize;
    // Everything after the front is copied from the disk copy unchanged. A front of the wrong
    // size, or a failed open, write or commit, gives the write message with the saver's error
    // text.
    if (front.size() != kCurrentFrontSize || !out.Open() || !out.Write(front)
        || !out.Write(old.constData() + kCurrentFrontSize, restSize) || !out.Commit()) {
        message = writeText + out.ErrorText();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Session file

bool clsDataFile::XML_Save(pugi::xml_node parent, const QString& name)
{
    pugi::xml_node element = XmlAddObjectElement(parent, name, QStringLiteral("DataFile"));
    // The float index is cast to qint32 for the attribute.
    XmlAddAttribute(element, QStringLiteral("Idx"), static_cast<qint32>(Index()));
    XmlAddElement(element, QStringLiteral("FileName"), DFNameFull());
    XmlAddElement(element, QStringLiteral("DataSetCount"), DSCount());
    XmlAddElement(element, QStringLiteral("FileSizeKB"), DFSizeKB());
    qint32 number = 1;
    // Equations are renumbered 1, 2, 3 in list order on each save, so their indexes follow the
    // current list.
    for (const auto& equation : EquationList())
        equation->Index(number++);
    UserVariable_StrList()->XML_Save_String_Ex(element, QStringLiteral("UserVariablesList"), false, false, true,
                                               false);
    return true;
}

void clsDataFile::XML_EquationList_Str(const QString& name, std::shared_ptr<clsEqn>& equation, bool createIfMissing,
                                       bool& found)
{
    for (const auto& candidate : EquationList()) {
        // An empty new name means "not renamed" and matches nothing.
        const QString newName = candidate->EquName_New();
        // A candidate matches by its original name or, if it was renamed, by its new name; the
        // first match in list order wins.
        if (candidate->EquName_Original() == name || (!newName.isEmpty() && newName == name)) {
            equation = candidate;
            found = true;
            return;
        }
    }
    equation.reset();
    found = false;
    if (!createIfMissing)
        return;
    // When the name is missing and creation is allowed, a grouped placeholder with value 0 and the
    // error flag set is made through UpdateEquationValue, and found reports whether one came back.
    UpdateEquationValue(name, QVariant(0.0F), QString(), true, true, QString(), QStringLiteral("0.00"), true, 0, true,
                        equation, QStringLiteral("XML Load [Create if Not There]"), true);
    found = equation != nullptr;
    // A per-series equation takes its display format and error flag only from
    // values; the placeholder stands for a missing value and shows as "0.00".
    if (equation) {
        equation->DisplayFormat(QStringLiteral("0.00"));
        equation->InError(true);
        // The file was read and imported again before the session's points:
        // a name they hold that neither gives is a result a series made in
        // the file when the session was saved. It is marked as that series
        // made it, so that it leaves the file with the last series value it
        // holds, as it does in the run that made it.
        equation->MadeForSeries(true);
    }
}

} // namespace sorvala
