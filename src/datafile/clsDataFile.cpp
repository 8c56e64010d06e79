#include "datafile/clsDataFile.h"

#include "datafile/clsBinCursor.h"
#include "datafile/clsDataSet.h"
#include "datafile/modDataFileFormat.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "platform/modPendingMessages.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace sorvala {
namespace {

void CheckHeaderSlot(qint32 n)
{
    if (n < 0 || n >= kUserVariableSlots)
        throw std::invalid_argument("clsDataFile: header user-variable slot outside 0 to 5");
}

// A date as the general date text: the short date and the long time of the user's
// locale, the time left out at midnight and the date left out on day 0.
QString GeneralDateText(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // A time without a zone: the zone marker of the long format is dropped.
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    const bool dayZero = value.date() == QDate(1899, 12, 30);
    const bool midnight = value.time() == QTime(0, 0);
    QString text;
    if (!dayZero)
        text = locale.toString(value.date(), QLocale::ShortFormat);
    if (!midnight || dayZero) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += locale.toString(value.time(), timeFormat);
    }
    return text;
}

} // namespace

clsDataFile::clsDataFile() = default;

clsDataFile::~clsDataFile()
{
    Destroy();
}

void clsDataFile::Destroy()
{
    for (const auto& dataSet : m_DSList)
        dataSet->Destroy();
    // The equations let go of the file through their own Destroy, which the
    // equation code of the file runs before this point.
    m_DSList.Clear();
    m_EquationList.clear();
    m_NewEquationCollection.clear();
    m_ImportWarningDataSets.Clear();
    m_BFEDataSet.reset();
}

void clsDataFile::Master_ClearSession()
{
    for (const auto& dataSet : m_DSList) {
        dataSet->Master_ClearSession();
        LetPendingMessagesRun();
    }
    m_DSList.Clear();
    m_EquationList.clear();
    m_NewEquationCollection.clear();
    m_ImportWarningDataSets.Clear();
    m_BFEDataSet.reset();
}

QString clsDataFile::UIDStr() const
{
    return QStringLiteral("RDF_") + QString::number(UID());
}

void clsDataFile::Index(float value)
{
    m_Index = static_cast<qint32>(std::nearbyint(value));
}

void clsDataFile::AddImportWarningDataSet(const std::shared_ptr<clsDataSet>& dataSet)
{
    m_ImportWarningDataSets.Add(dataSet);
}

bool clsDataFile::DataStreamAvailable(qint32 type) const
{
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

QString clsDataFile::UserName() const { return TrimBlanks(m_Front.Header.UserName); }
QString clsDataFile::Material() const { return TrimBlanks(m_Front.Header.Material); }
QString clsDataFile::ProgramNameFull() const { return TrimBlanks(m_Front.Header.ProgramNameFull); }
QString clsDataFile::OriginalDFNameFull() const { return TrimBlanks(m_Front.Header.OriginalDFNameFull); }
QString clsDataFile::Notes() const { return TrimBlanks(m_Front.Header.Notes); }
QString clsDataFile::BetaTag() const { return TrimBlanks(m_Front.Header.BetaTag); }
QString clsDataFile::Batch() const { return TrimBlanks(m_Front.Header.Batch); }
QString clsDataFile::LogRef() const { return TrimBlanks(m_Front.Header.LogRef); }
QString clsDataFile::VesselName_Initial() const { return TrimBlanks(m_Front.Vessel.Name); }
QString clsDataFile::BladeName_Initial() const { return TrimBlanks(m_Front.Blade.Name); }

QString clsDataFile::ACUSerialNumberText() const
{
    if (ACUInfoPresent())
        return QStringLiteral("ACU") + QString::number(ACUSerialNumber()).rightJustified(5, QLatin1Char('0'));
    return QStringLiteral("[") + GetLangString(1960, QStringLiteral("None")) + QStringLiteral("]");
}

QString clsDataFile::TZVersionText() const
{
    if (TZVersionMajor() != 0)
        return QStringLiteral("TZ ") + TZVersionFull();
    return QStringLiteral("[") + GetLangString(2087, QStringLiteral("Not Available")) + QStringLiteral("]");
}

QString clsDataFile::DFName() const { return GetFileName(DFNameFull()); }
QString clsDataFile::DFNameNoExt() const { return GetFileNameNoExt(DFNameFull()); }
QString clsDataFile::OriginalDFName() const { return GetFileName(OriginalDFNameFull()); }
QString clsDataFile::OriginalDFNameNoExt() const { return GetFileNameNoExt(OriginalDFNameFull()); }
QString clsDataFile::ProgramName() const { return GetFileName(ProgramNameFull()); }
QString clsDataFile::ProgramNameNoExt() const { return GetFileNameNoExt(ProgramNameFull()); }

QString clsDataFile::InstrumentSerialNumberText() const
{
    const qint32 serial = InstrumentSerialNumber();
    if (serial <= 0)
        return QStringLiteral("[UNKNOWN]");
    QString text = QStringLiteral("SN") + QString::number(serial).rightJustified(5, QLatin1Char('0'));
    if (serial < 100)
        text += QStringLiteral(" (KX6)");
    return text;
}

QString clsDataFile::TZVersionFull() const
{
    if (TZVersionMajor() == 0 && TZVersionMinor() == 0 && TZVersionRevision() == 0)
        return QStringLiteral("Unknown");
    // Negative parts keep their sign in front of the padded digits.
    auto padded = [](qint16 value, int width) {
        const QString digits = QString::number(std::abs(static_cast<int>(value))).rightJustified(width, QLatin1Char('0'));
        return value < 0 ? QStringLiteral("-") + digits : digits;
    };
    QString text = QStringLiteral("v") + QString::number(TZVersionMajor()) + QLatin1Char('.')
                   + padded(TZVersionMinor(), 2) + QLatin1Char('.') + padded(TZVersionRevision(), 4);
    const QString beta = BetaTag();
    if (!beta.isEmpty())
        text += QStringLiteral(" (Beta ") + beta + QStringLiteral(")");
    return text;
}

QString clsDataFile::WindowsRunningTime() const
{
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
    if (!TestInfo(2, value, a, b, text))
        return 0.0F;
    return value;
}

// ---------------------------------------------------------------------------
// Header user variables

QString clsDataFile::DFUserVariable_Name(qint32 n) const
{
    CheckHeaderSlot(n);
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
    if (!m_UserVariables)
        m_UserVariables = std::make_shared<clsStringList>();
    return m_UserVariables;
}

bool clsDataFile::UserVariable_Add(const QString& name, const QString& value)
{
    clsStringList::ItemPtr item;
    if (UserVariable_StrList()->GetStrListItem(name, item)) {
        item->Str1(value);
        return true;
    }
    qint32 position = 0;
    UserVariable_StrList()->AddStr(name, false, position, false, 0, &item);
    if (item)
        item->Str1(value);
    return true;
}

bool clsDataFile::UserVariable_Get(const QString& name, QString& value)
{
    clsStringList::ItemPtr item;
    if (UserVariable_StrList()->GetStrListItem(name, item)) {
        value = item->Str1();
        return true;
    }
    value = QString();
    return false;
}

bool clsDataFile::UserVariable_Remove(const QString& name)
{
    UserVariable_StrList()->RemoveStr(name);
    return true;
}

void clsDataFile::UserVariable_ClearAll()
{
    UserVariable_StrList()->Clear();
}

// ---------------------------------------------------------------------------
// Lookups and summaries

bool clsDataFile::HasDataSet(qint32 dsType, qint32 dsTypeNumber, std::shared_ptr<clsDataSet>& dataSet) const
{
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
    if (m_BFEDataSetFilled)
        return m_BFEDataSet;
    std::shared_ptr<clsDataSet> remembered;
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
    if (!remembered && m_DSList.Count() > 0)
        remembered = m_DSList.Item(1);
    m_BFEDataSet = remembered;
    m_BFEDataSetFilled = true;
    return m_BFEDataSet;
}

bool clsDataFile::ConstantAirVelocity(float& velocity) const
{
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

void clsDataFile::CalculateCycleNumbers()
{
    std::shared_ptr<clsDataSet> previous;
    for (const auto& ds : m_DSList) {
        if (!previous) {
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
        if (ds->DSType() == 2)
            continue;
        ds->DSPrev(previous);
        if (previous)
            previous->DSNext(ds);
        previous = ds;
    }
}

void clsDataFile::FirstForceHeight_mm(std::shared_ptr<clsDataSet>& dataSet, float& height) const
{
    if (!m_SplitHeightComputed) {
        height = 0.0F;
        return;
    }
    dataSet = m_SplitDataSet.lock();
    height = m_SplitHeight;
}

void clsDataFile::SetFirstForceHeight(const std::shared_ptr<clsDataSet>& dataSet, float height)
{
    m_SplitDataSet = dataSet;
    m_SplitHeight = height;
    m_SplitHeightComputed = true;
}

void clsDataFile::DFVariable_Idx(qint32 code, const QString& equationName, bool& eqnGrouped, qint32& kind,
                                 bool& eqnInError, qint32 seriesUID, QString& text) const
{
    Q_UNUSED(equationName);
    Q_UNUSED(eqnGrouped);
    Q_UNUSED(eqnInError);
    Q_UNUSED(seriesUID);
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
    case 28:
        // The value of an equation of the file found by name; the equation lookups
        // answer it once they exist. Until then no equation is found.
        break;
    case 29: text = SingleToText(SplitMass()); kind = 2; break;
    case 30: {
        std::shared_ptr<clsDataSet> unused;
        float height = 0.0F;
        FirstForceHeight_mm(unused, height);
        text = SingleToText(height);
        kind = 2;
        break;
    }
    case 31: text = SingleToText(SplitBulkDensity()); kind = 2; break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Reading

bool clsDataFile::IO_ImportFileHeader(clsBinCursor& cursor, const QString& fileName, QString& message)
{
    return sorvala::IO_ImportFileHeader(cursor, fileName, m_Front, message);
}

bool clsDataFile::IO_ImportDataSets(clsBinCursor& cursor, QString& message, bool loadSamples)
{
    m_DataSetsRead = false;
    m_DSList.Clear();
    if (!cursor.Seek(m_Front.DataSetStart)) {
        message = TruncatedMessage(m_Front.DataSetStart);
        return false;
    }
    const qint32 code = DataFileVersion();
    for (qint32 i = 0; i < DSCount(); ++i) {
        const qint64 at = cursor.Pos();
        qint32 id = 0;
        if (!cursor.ReadLong(id) || id != kSecDataSet) {
            message = GetLangString(3830, QStringLiteral("Unable to import dataset header")) + QStringLiteral(": #")
                      + QString::number(i);
            if (id == 0 && cursor.Pos() == at)
                message += QStringLiteral(" -> ") + TruncatedMessage(at);
            return false;
        }
        auto dataSet = std::make_shared<clsDataSet>();
        dataSet->DataFile(this);
        m_DSList.Add(dataSet);
        QString inner;
        if (!dataSet->IO_ImportDS(cursor, code, inner, loadSamples, i)) {
            message = GetLangString(2092, QStringLiteral("Unable to import data set ")) + QString::number(i)
                      + QStringLiteral(" -> ") + inner;
            return false;
        }
    }
    // Number the steps by type: the third Test step of a file is Test 3.
    QHash<qint32, qint16> counts;
    for (const auto& ds : m_DSList) {
        const qint16 number = static_cast<qint16>(counts.value(ds->DSType(), 0) + 1);
        counts.insert(ds->DSType(), number);
        ds->DSTypeNumber(number);
    }
    m_DataSetsRead = true;
    return true;
}

} // namespace sorvala
