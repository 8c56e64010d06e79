// The results that a data file derives from itself at import (specific energy,
// split height, bulk densities, aeration and de-aeration, compressibility,
// pressure drop, the shear-cell and wall-friction placeholders) and the two
// corrections of known recording faults of the instrument.
#include "settings/modGlobals.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileEquations.h"
#include "datafile/clsDataSet.h"
#include "foundation/modGeneral.h"
#include "foundation/modUnitsOptions.h"
#include "foundation/modXML.h"
#include "datafile/clsEqn.h"

#include <QVariant>

#include <algorithm>

namespace sorvala {

namespace {

constexpr qint32 kVesselSplitEvent = 18;

// Total energy of a step over its whole height range.
float TotalEnergy(clsDataSet& ds)
{
    float lo = -1.0F;
    float hi = -1.0F;
    return ds.YValue(2, lo, hi, 0);
}

float StepYValue(clsDataSet& ds, qint32 code)
{
    float lo = -1.0F;
    float hi = -1.0F;
    return ds.YValue(code, lo, hi, 0);
}

// A number written by the instrument PC: "." or "," as the decimal separator,
// whatever the separator of this machine.
bool InstrumentNumber(const QString& text, float& value)
{
    return ConvertTypedValue(value, text);
}

QString ReplaceAll(QString text, const QString& what, const QString& with)
{
    return text.replace(what, with, Qt::CaseSensitive);
}

} // namespace

void clsDataFile::RecordImportStep(const char* name)
{
    m_ImportStepsRun.append(QString::fromLatin1(name));
}

// ---------------------------------------------------------------------------
// Recording corrections

void clsDataFile::Correct86mlVessel()
{
    // RecordImportStep is called before any check, so the step is listed in m_ImportStepsRun even
    // when there is nothing to correct.
    RecordImportStep("Correct86mlVessel");
    // This is the density that the corrected 85 ml volume gives. For example, a split mass of 42.5
    // gives 0.500. It is written both to the matching test-information records and to the
    // rewritten bulk density notes.
    const float correctedDensity = SplitMass() / 85.0F;
    // Each test-information record whose trimmed text ends with the 86 ml suffix is rewritten. Its
    // stored text becomes the trimmed form, and its value becomes the corrected density.
    for (TestInformationRecord& info : m_TestInformation) {
        const QString t = info.Text.trimmed();
        // The suffix alone is five characters, so the text must hold something before it to count.
        if (t.size() > 5 && t.endsWith(QStringLiteral("86ml)"))) {
            info.Text = ReplaceAll(t, QStringLiteral("86ml)"), QStringLiteral("85ml)"));
            info.Value = correctedDensity;
        }
    }
    // The split volume is taken before the loop can overwrite it. This lets the first correction
    // keep the value the file actually held.
    const float asRead = m_Front.Vessel.SplitVolume;
    // Bulk density notes are rewritten only after an event whose note ends with the 86 ml text. A
    // density note that comes earlier in event order keeps its value.
    bool volumeSeen = false;
    bool changed = false;
    static const QString labels[] = {QStringLiteral("Bulk Density:"), QStringLiteral("Densidad a granel:"),
                                     QString::fromUtf8("Schüttgutdichte:")};
    const QString wrong = QStringLiteral("86.00 ml");
    for (TestEventRecord& event : m_TestEvents) {
        const QString& n = event.EventNotes;
        // Any note that holds the wrong volume text past its first character is consumed here. It
        // is never tested against the density labels, even when it does not end with that text.
        if (n.indexOf(wrong) > 0) {
            if (n.trimmed().endsWith(wrong)) {
                event.EventNotes = ReplaceAll(n, wrong, QStringLiteral("85.00 ml"));
                m_Front.Vessel.SplitVolume = 85.0F;
                volumeSeen = true;
                changed = true;
            }
            continue;
        }
        if (!volumeSeen)
            continue;
        // The same label is searched in each of the three languages the instrument may write. The
        // first label the note starts with is used.
        for (const QString& label : labels) {
            if (n.startsWith(label)) {
                // The whole note is replaced by the label and the density to three decimals, for
                // example "Bulk Density: 0.500". Any text after the old number is dropped.
                event.EventNotes = label + QStringLiteral(" ") + FormatWithDecimals(correctedDensity, 3);
                m_Front.Vessel.SplitVolume = 85.0F;
                changed = true;
                break;
            }
        }
    }
    // The as-read volume is stored only on the first correction. A second run would otherwise
    // record 85 as the value that was read.
    if (changed && !m_SplitVolumeCorrected) {
        m_SplitVolumeCorrected = true;
        m_SplitVolumeAsRead = asRead;
    }
    if (changed)
        RaiseValuesRevision();
}

// FindEnvTitle returns true when some line carries an env-title key. Every matching line
// overwrites fileName, so the last match in the text is the one returned.
bool clsDataFile::FindEnvTitle(const QString& text, QString& fileName)
{
    bool found = false;
    // Only CRLF separates lines here. A text that uses bare line feeds is one line, so only a key
    // at its very start is found.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString& line : lines) {
        QString key = line;
        // Spaces are removed and the key is lower-cased before the test, so "Env Title = x"
        // matches too. GetFileName still receives the untouched line.
        key.remove(QLatin1Char(' '));
        if (key.toLower().startsWith(QStringLiteral("envtitle="))) {
            fileName = GetFileName(line);
            found = true;
        }
    }
    return found;
}

void clsDataFile::FillMissingProgramPath()
{
    RecordImportStep("FillMissingProgramPath");
    // A program that already has a full name is left alone, and no revision is raised.
    if (!ProgramNameFull().isEmpty())
        return;
    QString name;
    if (!FindEnvTitle(m_ProgramString, name))
        name = QStringLiteral("[UNKNOWN]");
    // The as-read name is kept only the first time, so repeated runs do not record "[UNKNOWN]" or
    // an earlier fill as what was read.
    if (!m_ProgramPathFilled) {
        m_ProgramPathFilled = true;
        m_ProgramPathAsRead = m_Front.Header.ProgramNameFull;
    }
    m_Front.Header.ProgramNameFull = name;
    RaiseValuesRevision();
}

// ---------------------------------------------------------------------------
// Initial mass and split height

void clsDataFile::FindSplitHeight()
{
    // Once the split height has been computed, later calls change nothing.
    if (m_SplitHeightComputed)
        return;
    std::shared_ptr<clsDataSet> splitStep;
    float height = 0.0F;
    bool found = false;
    // Only the first split event in event order is measured. The break at the end of the outer
    // loop ends the search whether or not a step was found.
    for (const TestEventRecord& event : m_TestEvents) {
        if (event.EventType != kVesselSplitEvent)
            continue;
        // The step that started first after the split.
        for (const auto& ds : m_DSList) {
            const auto previous = ds->DSPrev();
            // Both comparisons are strict, and the step needs a predecessor, so the first step of
            // the file can never be the one after a split. If no step qualifies, found stays false
            // and height stays 0.
            if (previous && previous->StartDate() < event.EventDateTime && ds->StartDate() > event.EventDateTime) {
                found = true;
                float first = 0.0F;
                // A step with no first height still counts as found. The height then comes from
                // the vessel's recorded split height divided by 1000 (for example 30000 gives 30),
                // and no step is passed on.
                if (ds->FirstHeight_mm(first)) {
                    height = first;
                    splitStep = ds;
                } else {
                    height = m_Front.Vessel.SplitHeight / 1000.0F;
                }
                break;
            }
        }
        break;
    }
    // Raises the revision: no step value kept before this is used again.
    SetFirstForceHeight(splitStep, height, found);
}

void clsDataFile::ImportAnalysis_SplitHeight()
{
    RecordImportStep("ImportAnalysis_SplitHeight");
    // FindSplitHeight must run first, because the split height read back below is what it stored
    // through SetFirstForceHeight.
    FindSplitHeight();
    std::shared_ptr<clsEqn> eqn;
    WriteImportResult(QStringLiteral("Initial Mass"), QVariant(InitialMass()), QStringLiteral("g"), false, false,
                      QStringLiteral("Initial Mass"), false, false, QStringLiteral("Split Height Force"), true, eqn);
    bool splitEvent = false;
    // This records whether any split event exists at all. Its position does not matter.
    for (const TestEventRecord& event : m_TestEvents)
        splitEvent = splitEvent || event.EventType == kVesselSplitEvent;
    const qint32 program = OriginalProgramTypeID();
    // Only program type IDs 32, 64 and 128 get a Split Height result. Others get the Initial Mass
    // alone.
    if (splitEvent && (program == 32 || program == 64 || program == 128)) {
        std::shared_ptr<clsDataSet> unused;
        float height = 0.0F;
        FirstForceHeight_mm(unused, height);
        // A split logged after the last step has no step to measure its
        // height at: the 0 is nobody's measurement.
        WriteImportResult(QStringLiteral("Split Height"), QVariant(height), QStringLiteral("mm"),
                          !SplitHeightRecorded(), false, QStringLiteral("Split Height"), false, false,
                          QStringLiteral("Split Height Force"), true, eqn);
    }
}

// ---------------------------------------------------------------------------
// Shear-cell and wall-friction placeholders

void clsDataFile::WriteShearPlaceholders()
{
    // This is one result to write as a zero: its short name, description, units and whether it is
    // shown by default.
    struct Placeholder
    {
        const char* name;
        const char* description;
        const char* units;
        bool shown;
    };
    static const Placeholder shearCell[] = {
        {"Cohesion", "Cohesion", "kPa", true},
        {"UYS", "Unconfined Yield Strength", "kPa", true},
        {"MPS", "Major Principal Stress", "kPa", true},
        {"MCS", "Minor Consolidation Stress", "kPa", false},
        {"FF", "Flow Function", "", true},
        {"Rel (p)", "Relative Flow Index", "", false},
        {"AIF", "Angle of Internal Friction", "\u00BA", true},
        {"AIF (E)", "Angle of Internal Friction (Effective)", "\u00BA", false},
        {"AIF (SS)", "Angle of Internal Friction (Steady-State)", "\u00BA", false},
        {"PSS", "Pre-Shear Stress", "kPa", false},
    };
    static const Placeholder wallFriction[] = {
        {"WFA", "Wall Friction Angle", "\u00BA", true},
        {"WFA(O)", "Wall Friction Angle (Through Origin)", "\u00BA", false},
    };
    auto write = [this](const Placeholder* begin, const Placeholder* end, const QString& family) {
        for (const Placeholder* p = begin; p != end; ++p) {
            std::shared_ptr<clsEqn> eqn;
            // Every placeholder is written as a qint16 zero. The zero is flagged in the same
            // argument position that Split Height uses when no height was recorded.
            WriteImportResult(QString::fromUtf8(p->name), QVariant(static_cast<qint16>(0)),
                              QString::fromUtf8(p->units), true, true, QString::fromUtf8(p->description), p->shown,
                              true, family, true, eqn);
        }
    };
    // Analysis type 33 takes the shear-cell table and 34 the wall-friction table. Any other type
    // writes nothing.
    if (m_AnalysisTypeID == 33)
        write(std::begin(shearCell), std::end(shearCell), QStringLiteral("Shear Cell"));
    else if (m_AnalysisTypeID == 34)
        write(std::begin(wallFriction), std::end(wallFriction), QStringLiteral("Wall Friction"));
}

// ---------------------------------------------------------------------------
// Specific energy

bool clsDataFile::FindBFEDataSetIndex(qint32& position) const
{
    // Only the first equation named "BFE" decides the result. If it draws on anything other than
    // exactly one data set, the search ends with false rather than trying later equations.
    for (const auto& eqn : EquationList()) {
        if (eqn->EquName_Current() != QStringLiteral("BFE"))
            continue;
        KeyedCollection<clsDataSet> used;
        eqn->GetDataSetList(used);
        if (used.Count() != 1)
            return false;
        // DSNumber counts from 1 while the returned position counts from 0. For example, data set
        // 5 gives position 4.
        position = used.Item(1)->DSNumber() - 1;
        return true;
    }
    return false;
}

bool clsDataFile::CalculateSpecificEnergy(float& value)
{
    // Nothing is calculated when some data set already carries a BFE variable.
    if (AnyDataSetHasVariable(QStringLiteral("BFE")))
        return false;
    qint32 position = 0;
    if (!FindBFEDataSetIndex(position))
        return false;
    // A conditioning traverse followed by a test, searched downwards from `from`.
    auto conditioning = [this](qint32 from) -> qint32 {
        // The start is clamped to the last index. Item counts from 1, hence i + 1. A start below 0
        // runs no iterations and returns -1.
        for (qint32 i = std::min(from, m_DSList.Count() - 1); i >= 0; --i) {
            const auto& ds = m_DSList.Item(i + 1);
            const auto next = ds->DSNext();
            // The match needs a type-1 step immediately followed by a type-0 step. The index
            // returned is that of the type-1 step.
            if (ds->DSType() == 1 && next && next->DSType() == 0)
                return i;
        }
        return -1;
    };
    float e1 = -1.0F;
    float e2 = -1.0F;
    float m1 = 0.0F;
    float m2 = 0.0F;
    // The second pair is the nearest one at or below the BFE step. The first pair is searched from
    // the index below it, so the same pair cannot be found twice.
    const qint32 second = conditioning(position);
    if (second >= 0) {
        const auto& ds = m_DSList.Item(second + 1);
        e2 = TotalEnergy(*ds);
        m2 = ds->SampleMass();
        ds->AddNote(QStringLiteral("Used in SE Calculation (Energy 2 of 2)"));
        const qint32 first = conditioning(second - 1);
        if (first >= 0) {
            const auto& ds1 = m_DSList.Item(first + 1);
            e1 = TotalEnergy(*ds1);
            m1 = ds1->SampleMass();
            ds1->AddNote(QStringLiteral("Used in SE Calculation (Energy 1 of 2)"));
        }
    }
    // The -1 sentinel marks an energy that was never read. A zero mass is refused before it can
    // divide.
    if (e1 == -1.0F || e2 == -1.0F || m1 == 0.0F || m2 == 0.0F)
        return false;
    // This is the mean of the two energies per gram. For example, 100 mJ over 50 g gives 2 and 120
    // mJ over 40 g gives 3, so the value is 2.5.
    value = (e1 / m1 + e2 / m2) / 2.0F;
    // For these files the cycle numbers are recalculated, and a program-wide flag records that
    // such a file has been loaded. This happens only after a successful calculation.
    if (Is_25mm_REP_VFR()) {
        CalculateCycleNumbers();
        gRepVFRFileLoaded = true;
    }
    return true;
}

void clsDataFile::ImportAnalysis_SpecificEnergy()
{
    RecordImportStep("ImportAnalysis_SpecificEnergy");
    float se = 0.0F;
    // Without both conditioning pairs no SE result is written at all, not even a flagged zero.
    if (!CalculateSpecificEnergy(se))
        return;
    std::shared_ptr<clsEqn> eqn;
    WriteImportResult(QStringLiteral("SE"), QVariant(se), QStringLiteral("mJ/g"), false, false,
                      QStringLiteral("Specific Energy"), true, false, QStringLiteral("Specific Energy"), true, eqn);
}

// ---------------------------------------------------------------------------
// Bulk density and split mass

bool clsDataFile::ParseEventNumber(const QString& text, float& value)
{
    // Exactly one colon is required. For example, "Split Mass: 42.50 g" passes, while a note that
    // also holds a time such as "12:30" is refused.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    // The number is the first space-delimited word after the colon, so units that follow it are
    // ignored.
    const QString piece = parts[1].trimmed().split(QLatin1Char(' ')).first().trimmed();
    float number = 0.0F;
    if (!InstrumentNumber(piece, number)) {
        // Only a failed parse zeroes the value. A refusal because of the colon count leaves the
        // caller's value as it was.
        value = 0.0F;
        return false;
    }
    value = number;
    return true;
}

bool clsDataFile::FindDataSetStartingAfter(const QDateTime& date, qint32& position,
                                           std::shared_ptr<clsDataSet>& dataSet) const
{
    // This finds the first step in list order whose start is strictly after the date, not the
    // earliest such step.
    for (qint32 i = 0; i < m_DSList.Count(); ++i) {
        const auto& ds = m_DSList.Item(i + 1);
        if (ds->StartDate() > date) {
            position = i;
            dataSet = ds;
            return true;
        }
    }
    position = -1;
    dataSet.reset();
    return false;
}

bool clsDataFile::FindVesselSplitDataSet(qint32& position) const
{
    // Unlike FindSplitHeight, this uses the last split event in event order.
    const TestEventRecord* last = nullptr;
    for (const TestEventRecord& event : m_TestEvents) {
        if (event.EventType == kVesselSplitEvent)
            last = &event;
    }
    if (!last)
        return false;
    position = -1;
    for (qint32 i = 0; i < m_DSList.Count(); ++i) {
        const auto& ds = m_DSList.Item(i + 1);
        const auto previous = ds->DSPrev();
        if (previous && previous->StartDate() < last->EventDateTime && ds->StartDate() > last->EventDateTime) {
            position = i;
            break;
        }
    }
    // The result is true whenever a split event exists, even when no step follows it and the
    // position stays -1.
    return true;
}

bool clsDataFile::ConditionedBulkDensityName(QString& name, QString& description, bool& displayByDefault) const
{
    // The CBD defaults are written before any check, so callers see them even when false is
    // returned.
    name = QStringLiteral("CBD");
    description = QStringLiteral("Conditioned Bulk Density");
    displayByDefault = true;
    qint32 position = -1;
    if (!FindVesselSplitDataSet(position))
        return false;
    switch (OriginalProgramTypeID()) {
    case 16:
        // Every equation is checked, so the last matching name wins. For example, "CEtap50"
        // becomes "BDtap50" with the tapped description.
        for (const auto& eqn : EquationList()) {
            const QString current = eqn->EquName_Current();
            if (current.startsWith(QStringLiteral("CEdp"))) {
                name = ReplaceAll(current, QStringLiteral("CE"), QStringLiteral("BD"));
                description = QStringLiteral("Bulk Density (Direct Pressure)");
            }
            if (current.contains(QStringLiteral("CEtap"))) {
                name = ReplaceAll(current, QStringLiteral("CE"), QStringLiteral("BD"));
                description = QStringLiteral("Bulk Density (Tapped)");
            }
        }
        break;
    case 32:
        // A vessel whose name holds "1ml Shear" past its first character gets a separate name and
        // is hidden by default.
        if (VesselName_Initial().indexOf(QStringLiteral("1ml Shear")) > 0) {
            name = QStringLiteral("BD [1ml]");
            description = QStringLiteral("Bulk Density [1ml Shear Cell]");
            displayByDefault = false;
        } else {
            name = QStringLiteral("BD");
            description = QStringLiteral("Bulk Density");
        }
        break;
    default:
        break;
    }
    return true;
}

bool clsDataFile::TestInfoSplitBulkDensity(float& value) const
{
    QString textA;
    QString textB;
    QString text;
    // Test information entry 2 supplies the value, and its three texts are discarded.
    return TestInfo(2, value, textA, textB, text);
}

bool clsDataFile::SplitBulkDensityRecorded() const
{
    float value = 0.0F;
    return TestInfoSplitBulkDensity(value);
}

bool clsDataFile::SplitMassRecorded() const
{
    // A recorded split bulk density is enough. Otherwise, any split event in the file counts as a
    // recorded split mass.
    if (SplitBulkDensityRecorded())
        return true;
    return std::any_of(m_TestEvents.cbegin(), m_TestEvents.cend(),
                       [](const TestEventRecord& event) { return event.EventType == kVesselSplitEvent; });
}

void clsDataFile::ImportAnalysis_BulkDensity()
{
    RecordImportStep("ImportAnalysis_BulkDensity");
    // Each entry holds one split mass, the date of the event that gave its volume, and the density
    // derived from the two.
    struct Entry
    {
        float mass;
        QDateTime date;
        float density;
    };
    QList<Entry> entries;
    const qsizetype count = m_TestEvents.size();
    for (qsizetype i = 0; i < count;) {
        // Events are read in threes from each split event. A split event with fewer than two
        // events after it is passed over singly.
        if (m_TestEvents[i].EventType != kVesselSplitEvent || i + 2 >= count) {
            ++i;
            continue;
        }
        float mass = 0.0F;
        float volume = 0.0F;
        // The split event's note gives the mass and the next note gives the volume. For example,
        // 42.50 and 85.00 give 0.5. A zero volume drops the entry.
        if (ParseEventNumber(m_TestEvents[i].EventNotes, mass)
            && ParseEventNumber(m_TestEvents[i + 1].EventNotes, volume) && volume != 0.0F)
            entries.append({mass, m_TestEvents[i + 1].EventDateTime, mass / volume});
        // All three events are consumed even when parsing fails, so the third event of a group is
        // never examined as a split event.
        i += 3;
    }
    for (qsizetype j = 0; j < entries.size(); ++j) {
        const Entry& entry = entries[j];
        qint32 position = -1;
        std::shared_ptr<clsDataSet> following;
        // The step that follows the volume event decides whether the first entry can take a
        // conditioned name and whether later entries get numbered descriptions.
        const bool followed = FindDataSetStartingAfter(entry.date, position, following);
        const QString n = QString::number(j + 1);
        QString bdName;
        QString bdDescription = QStringLiteral("Bulk Density");
        QString massName = QStringLiteral("Split Mass");
        QString massDescription = QStringLiteral("Split Mass");
        bool shown = true;
        if (j == 0) {
            bdName = QStringLiteral("BD");
            // ConditionedBulkDensityName writes its defaults even when it fails, so the plain BD
            // name, description and visibility are restored here.
            if (followed && !ConditionedBulkDensityName(bdName, bdDescription, shown)) {
                bdName = QStringLiteral("BD");
                bdDescription = QStringLiteral("Bulk Density");
                shown = true;
            }
        } else {
            // Later entries are numbered from 2, for example "BD [2]" and "Split Mass [2]". Their
            // descriptions are numbered only when a step follows.
            bdName = QStringLiteral("BD [") + n + QStringLiteral("]");
            massName = QStringLiteral("Split Mass [") + n + QStringLiteral("]");
            if (followed) {
                bdDescription = QStringLiteral("Bulk Density [") + n + QStringLiteral("]");
                massDescription = massName;
            }
        }
        const QString units = CurrentBulkDensityUnits();
        std::shared_ptr<clsEqn> eqn;
        WriteImportResult(bdName, QVariant(entry.density), units, false, false, bdDescription, shown, false,
                          QStringLiteral("Bulk Density"), true, eqn);
        WriteImportResult(massName, QVariant(entry.mass), QStringLiteral("g"), false, false, massDescription, false,
                          false, QStringLiteral("Bulk Density"), true, eqn);
    }
}

// ---------------------------------------------------------------------------
// Normalised aeration sensitivity, compressibility percent, pressure drop

void clsDataFile::ImportAnalysis_NormalisedAeration()
{
    RecordImportStep("ImportAnalysis_NormalisedAeration");
    // The result is produced only for analysis type 17, and it runs before ImportAnalysis_Aeration
    // can change that type.
    if (m_AnalysisTypeID != 17)
        return;
    bool any = false;
    float largest = 0.0F;
    for (const auto& ds : m_DSList) {
        // Only type-0 steps whose X1 value for code 34 is above zero count. Written as a negated
        // test, it also skips a value that is not a number.
        if (ds->DSType() != 0 || !(ds->X1Value(34, QString(), nullptr, 0) > 0.0F))
            continue;
        const float nas = StepYValue(*ds, 36);
        // The first qualifying step sets the starting value, so a largest value below zero is
        // still reported.
        if (!any || nas > largest)
            largest = nas;
        any = true;
    }
    // When no step qualifies, NAS is not written.
    if (!any)
        return;
    std::shared_ptr<clsEqn> eqn;
    WriteImportResult(QStringLiteral("NAS"), QVariant(largest), QStringLiteral("s/mm"), false, false,
                      QStringLiteral("Normalised Aeration Sensitivity"), true, false,
                      QStringLiteral("Normalised Aeration Energy"), true, eqn);
}

void clsDataFile::ImportAnalysis_Compressibility()
{
    RecordImportStep("ImportAnalysis_Compressibility");
    // Only program type 64 is handled, and the last type-19 step in list order supplies Y code 22.
    if (OriginalProgramTypeID() != 64)
        return;
    std::shared_ptr<clsDataSet> last;
    for (const auto& ds : m_DSList) {
        if (ds->DSType() == 19)
            last = ds;
    }
    if (!last)
        return;
    std::shared_ptr<clsEqn> eqn;
    // "Compressibilty Percent" is the name sessions and lookups know it by.
    // Without a split bulk density to compare with, it is in error, not a
    // value.
    WriteImportResult(QStringLiteral("Compressibilty Percent"), QVariant(StepYValue(*last, 22)), QStringLiteral("%"),
                      !last->YValueAvailable(22, 0), false, QStringLiteral("Compressibility Percent"), false, false,
                      QStringLiteral("Compressibility"), true, eqn);
}

void clsDataFile::ImportAnalysis_PressureDrop()
{
    RecordImportStep("ImportAnalysis_PressureDrop");
    // Only program type 128 is handled, and the last type-17 step in list order supplies Y code
    // 27.
    if (OriginalProgramTypeID() != 128)
        return;
    std::shared_ptr<clsDataSet> last;
    for (const auto& ds : m_DSList) {
        if (ds->DSType() == 17)
            last = ds;
    }
    if (!last)
        return;
    std::shared_ptr<clsEqn> eqn;
    WriteImportResult(QStringLiteral("Pressure Drop"), QVariant(StepYValue(*last, 27)), QStringLiteral("mBar"), false,
                      false, QStringLiteral("Pressure Drop"), false, false, QStringLiteral("Pressure Drop"), true,
                      eqn);
}

// ---------------------------------------------------------------------------
// Aeration and de-aeration

void clsDataFile::ImportAnalysis_Aeration()
{
    RecordImportStep("ImportAnalysis_Aeration");
    // Types 16, and 17 with air data, are reclassified. De-aeration evidence, from a step variable
    // or from "de-aeration" anywhere in the program text in any case, makes the type 18. Otherwise
    // air data makes it 17, and type 16 with neither stays 16 and writes nothing.
    if (m_AnalysisTypeID == 16 || (m_AnalysisTypeID == 17 && HasAirData())) {
        if (AnyDataSetHasVariable(QStringLiteral("De-Aeration Cycles"))
            || m_ProgramString.toLower().contains(QStringLiteral("de-aeration")))
            AnalysisTypeID(18);
        else if (HasAirData())
            AnalysisTypeID(17);
    }
    // The type is tested after the reclassification, so a file just made type 18 takes the
    // de-aeration path.
    if (m_AnalysisTypeID == 17)
        AerationResults();
    else if (m_AnalysisTypeID == 18)
        DeAerationResults();
}

void clsDataFile::AerationResults()
{
    const QString family = QStringLiteral("Aeration Energy");
    QList<std::shared_ptr<clsEqn>> aeList;
    QList<std::shared_ptr<clsEqn>> arList;
    std::shared_ptr<clsEqn> bfe;
    for (const auto& eqn : EquationList()) {
        const QString current = eqn->EquName_Current();
        // Equations are sorted by the prefix of their current name. A name equal to "BFE" is also
        // captured, the last one listed winning.
        if (current.startsWith(QStringLiteral("AE")))
            aeList.append(eqn);
        else if (current.startsWith(QStringLiteral("AR")))
            arList.append(eqn);
        if (current == QStringLiteral("BFE"))
            bfe = eqn;
    }
    // The references among the completed steps in automatic use.
    std::shared_ptr<clsDataSet> aerated;
    std::shared_ptr<clsDataSet> unaerated;
    bool aerationStarted = false;
    const KeyedCollection<clsDataSet> candidates = AutoImportDataSets();
    // In list order the aerated reference is the last completed step with an air velocity demand.
    // The unaerated one is the last completed step with none that comes before the first aerated
    // step.
    for (const auto& ds : candidates) {
        if (!ds->Completed())
            continue;
        if (ds->AirVelocity_Demand() != 0.0F) {
            aerated = ds;
            aerationStarted = true;
        } else if (!aerationStarted) {
            unaerated = ds;
        }
    }
    // The step is returned only for an equation that draws on exactly one data set. Otherwise the
    // result is null.
    auto singleStep = [](const clsEqn& eqn) -> std::shared_ptr<clsDataSet> {
        KeyedCollection<clsDataSet> used;
        eqn.GetDataSetList(used);
        return used.Count() == 1 ? used.Item(1) : nullptr;
    };
    if (bfe) {
        const auto step = singleStep(*bfe);
        // A stored BFE measured on some other step is renamed after that step's type number and
        // then dropped, so a new BFE is written from the unaerated reference.
        if (step && step != unaerated) {
            bfe->EquName_New(QStringLiteral("BFE_") + QString::number(step->DSTypeNumber()));
            RaiseValuesRevision();
            bfe.reset();
        }
    }
    std::shared_ptr<clsEqn> eqn;
    // Without an unaerated step no BFE is written. Its eqn is kept, but nothing below reads it.
    if (!bfe && unaerated) {
        WriteImportResult(QStringLiteral("BFE"), QVariant(TotalEnergy(*unaerated)), QStringLiteral("mJ"), false,
                          false, QStringLiteral("Basic Flowability Energy"), true, false, family, false, eqn);
        bfe = eqn;
    }
    auto aeDescription = [](const QString& v) {
        return QStringLiteral("Aerated Energy (Air Flow Rate: ") + v + QStringLiteral("mm/s)");
    };
    auto arDescription = [](const QString& v) {
        return QStringLiteral("Aeration Ratio (Air Flow Rate: ") + v + QStringLiteral("mm/s)");
    };
    bool unaeratedAE = false;
    for (const auto& ae : aeList) {
        const auto step = singleStep(*ae);
        if (!step)
            continue;
        // Only a bare "AE" is renamed with its step's air velocity demand. Names that already
        // carry a suffix keep it.
        if (ae->EquName_Current() == QStringLiteral("AE")) {
            const QString v = SingleToText(step->AirVelocity_Demand());
            m_Equations->UpdateNameDescAndUnits(*ae, QStringLiteral("AE_") + v, aeDescription(v), QStringLiteral("mJ"));
        }
        // When any AE equation draws on the unaerated step, no AE result is written for the
        // aerated reference below.
        if (step == unaerated)
            unaeratedAE = true;
    }
    if (aerated && !unaeratedAE) {
        const QString v = SingleToText(aerated->AirVelocity_Demand());
        WriteImportResult(QStringLiteral("AE_") + v, QVariant(TotalEnergy(*aerated)), QStringLiteral("mJ"), false,
                          false, aeDescription(v), true, false, family, true, eqn);
    }
    // A ratio needs both references, so the AR equations are neither renamed nor checked without
    // them.
    if (!aerated || !unaerated)
        return;
    for (const auto& ar : arList) {
        KeyedCollection<clsDataSet> used;
        ar->GetDataSetList(used);
        // Only AR equations on exactly two steps are considered. A bare "AR" takes the larger of
        // the two air velocity demands as its suffix.
        if (used.Count() != 2)
            continue;
        const auto a = used.Item(1);
        const auto b = used.Item(2);
        if (ar->EquName_Current() == QStringLiteral("AR")) {
            const QString v = SingleToText(std::max(a->AirVelocity_Demand(), b->AirVelocity_Demand()));
            m_Equations->UpdateNameAndDesc(*ar, QStringLiteral("AR_") + v, arDescription(v));
        }
        // An AR equation that already pairs the two references, in either order, ends the method.
        // No new ratio is written, and AR equations listed after it are not renamed.
        if ((a == aerated && b == unaerated) || (a == unaerated && b == aerated))
            return;
    }
    const QString v = SingleToText(aerated->AirVelocity_Demand());
    const float aeratedEnergy = TotalEnergy(*aerated);
    // A zero aerated energy gives a ratio of 0 flagged like a missing value. Otherwise the ratio
    // is unaerated over aerated energy, for example 500 over 250 giving 2.
    if (aeratedEnergy == 0.0F) {
        WriteImportResult(QStringLiteral("AR_") + v, QVariant(static_cast<qint16>(0)), QString(), true, false,
                          arDescription(v), true, false, family, true, eqn);
    } else {
        WriteImportResult(QStringLiteral("AR_") + v, QVariant(TotalEnergy(*unaerated) / aeratedEnergy), QString(),
                          false, false, arDescription(v), true, false, family, true, eqn);
    }
}

void clsDataFile::DeAerationResults()
{
    const KeyedCollection<clsDataSet> candidates = AutoImportDataSets();
    // With no automatic import steps nothing is written and no step is given a value.
    if (candidates.Count() == 0)
        return;
    // The cycles come from the English or German variable name. A step with neither gives "-",
    // which is not numeric.
    auto cyclesText = [](const clsDataSet& ds) {
        QString value;
        QString units;
        if (ds.GetDSVariable(QStringLiteral("De-Aeration Cycles"), value, units)
            || ds.GetDSVariable(QString::fromUtf8("Entlüftungszyklen"), value, units))
            return value;
        return QStringLiteral("-");
    };
    auto numeric = [](const QString& text) {
        float unused = 0.0F;
        return InstrumentNumber(text, unused);
    };
    std::shared_ptr<clsDataSet> deAerated;
    std::shared_ptr<clsDataSet> baseline;
    bool numericSeen = false;
    // The de-aerated reference is the last completed step with numeric cycles. The baseline is the
    // last completed step without them that comes before the first numeric one.
    for (const auto& ds : candidates) {
        if (!ds->Completed())
            continue;
        if (numeric(cyclesText(*ds))) {
            deAerated = ds;
            numericSeen = true;
        } else if (!numericSeen) {
            baseline = ds;
        }
    }
    const QString family = QStringLiteral("Aeration Energy");
    std::shared_ptr<clsEqn> eqn;
    // A zero reference gives 0 rather than dividing. For example, an energy of 80 against 200
    // gives 40.
    auto percentOf = [](float energy, float reference) { return reference != 0.0F ? energy / reference * 100.0F : 0.0F; };
    if (deAerated) {
        const float e0 = TotalEnergy(*deAerated);
        // Every candidate, completed or not, has its percentage stored. Only steps with numeric
        // cycles get a DAE result, and it is shown by default only when no baseline exists.
        for (const auto& ds : candidates) {
            const float dae = percentOf(TotalEnergy(*ds), e0);
            ds->DeAerationEnergy(dae);
            const QString c = cyclesText(*ds);
            if (numeric(c))
                WriteImportResult(QStringLiteral("DAE_") + c, QVariant(dae), QStringLiteral("%"), false, false,
                                  QStringLiteral("De-Aeration Energy (De-Aeration Cycles: ") + c + QStringLiteral(")"),
                                  !baseline, false, family, true, eqn);
        }
    }
    if (baseline) {
        const float e0 = TotalEnergy(*baseline);
        // The DAR pass repeats the DAE pass against the baseline's energy, and its results are
        // always shown by default.
        for (const auto& ds : candidates) {
            const float dar = percentOf(TotalEnergy(*ds), e0);
            ds->DeAerationRatio(dar);
            const QString c = cyclesText(*ds);
            if (numeric(c))
                WriteImportResult(QStringLiteral("DAR_") + c, QVariant(dar), QStringLiteral("%"), false, false,
                                  QStringLiteral("De-Aeration Ratio (De-Aeration Cycles: ") + c + QStringLiteral(")"),
                                  true, false, family, true, eqn);
        }
    }
}

// ---------------------------------------------------------------------------
// Standard descriptions and units of stored results

void clsDataFile::FillStandardEquationDescriptions()
{
    RecordImportStep("FillStandardEquationDescriptions");
    struct Standard
    {
        const char* name;
        const char* description;
        const char* units;
    };
    // These entries are matched by original name. A match stops the search and also skips the CE
    // naming below.
    static const Standard standards[] = {
        {"BFE", "Basic Flowability Energy", "mJ"},
        {"FRI", "Flow Rate Index", ""},
        {"SI", "Stability Index", ""},
        {"SE", "Specific Energy", "mJ/g"},
        {"Cohesion", "Cohesion", "kPa"},
        {"UYS", "Unconfined Yield Strength", "kPa"},
        {"MPS", "Major Principal Stress", "kPa"},
        {"MCS", "Minor Consolidation Stress", "kPa"},
        {"FF", "Flow Function", ""},
        {"Rel (p)", "Relative Flow Index", ""},
        {"AIF", "Angle of Internal Friction", "\u00BA"},
        {"AIF (E)", "Angle of Internal Friction (Effective)", "\u00BA"},
        {"AIF (SS)", "Angle of Internal Friction (Steady-State)", "\u00BA"},
        {"PSS", "Pre-Shear Stress", "kPa"},
        {"SSi (Hi)", "Shear Stress (High)", "kPa"},
        {"SSi (Lo)", "Shear Stress (Low)", "kPa"},
        {"WFA", "Wall Friction Angle", "\u00BA"},
        {"WFA(O)", "Wall Friction Angle (Through Origin)", "\u00BA"},
        {"Initial Mass", "Initial Mass", "g"},
        {"Split Mass", "Split Mass", "g"},
        {"Split Height", "Split Height", "mm"},
        {"NAS", "Normalised Aeration Sensitivity", "s/mm"},
        {"AR", "Aeration Ratio", ""},
    };
    // Equations with these original names are left out of the CE naming below.
    static const char* const leftAlone[] = {"CBD", "BD", "FRI AiO", "BFE AiO", "SI AiO", "Powder Mass Split 1"};
    const QList<std::shared_ptr<clsEqn>> equations = EquationList();
    for (const auto& eqn : equations) {
        const QString original = eqn->EquName_Original();
        bool done = false;
        for (const Standard& s : standards) {
            if (original == QString::fromUtf8(s.name)) {
                m_Equations->FillBlankDescAndUnits(*eqn, QString::fromUtf8(s.description), QString::fromUtf8(s.units));
                done = true;
                break;
            }
        }
        for (const char* name : leftAlone)
            done = done || original == QString::fromLatin1(name);
        if (done)
            continue;
        // The CE prefixes are matched on the current name, with exact names tested before
        // prefixes. For example, "CEtap50" gets "Consolidated Energy (Tapped: 50 Taps)" and
        // "CEdp9" gets "Consolidated Energy (Direct Pressure: 9)".
        const QString current = eqn->EquName_Current();
        const QString mJ = QStringLiteral("mJ");
        if (current == QStringLiteral("CEtap")) {
            m_Equations->FillBlankDescAndUnits(*eqn, QStringLiteral("Consolidated Energy (Tapped)"), mJ);
        } else if (current.startsWith(QStringLiteral("CEtap"))) {
            m_Equations->FillBlankDescAndUnits(
                *eqn,
                QStringLiteral("Consolidated Energy (Tapped: ") + ReplaceAll(current, QStringLiteral("CEtap"), QString())
                    + QStringLiteral(" Taps)"),
                mJ);
        } else if (current == QStringLiteral("CEdp")) {
            m_Equations->FillBlankDescAndUnits(*eqn, QStringLiteral("Consolidated Energy (Direct Pressure)"), mJ);
        } else if (current.startsWith(QStringLiteral("CEdp"))) {
            m_Equations->FillBlankDescAndUnits(
                *eqn,
                QStringLiteral("Consolidated Energy (Direct Pressure: ")
                    + ReplaceAll(current, QStringLiteral("CEdp"), QString()) + QStringLiteral(")"),
                mJ);
        }
    }
}

} // namespace sorvala
