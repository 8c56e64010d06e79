// The texts a test step gives of itself: type and direction names, the list,
// short-list, parameter and one-line descriptions, and the tool tip of its data
// point. Every text is built anew on each call.
#include "datafile/clsDataSet.h"

#include "datafile/clsDataFile.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "foundation/modTextLookups.h"
#include "platform/clsKeyStateTracker.h"

#include <stdexcept>

namespace sorvala {

namespace {

// "º" (U+00BA), the angle mark of the instrument's own texts.
const QString kDeg = QString(QChar(0x00BA));
// Between the labelled values of a parameter description.
const QString kSep = QStringLiteral(",  ");
// Virtual-key code of M: held, the tool tip grows its long form.
constexpr qint32 kKeyM = 77;

// Every localised text in this file goes through here: a string id paired with its English
// wording, given as a UTF-8 literal and handed to GetLangString with the id.
QString DescLang(qint32 id, const char* english)
{
    return GetLangString(id, QString::fromUtf8(english));
}

// Number forms of the descriptions.
QString Auto(float value) { return FormatAutoDecimals(value); }
// Plain leaves the form to SingleToText. Two always shows two decimals with digit grouping,
// widening the float to double first.
QString Plain(float value) { return SingleToText(value); }
QString Two(float value) { return FormatWithDecimalsGrouped(static_cast<double>(value), 2); }
// The regional default number of decimals: two in every language of the program.
QString LocaleDecimals(float value) { return FormatWithDecimalsGrouped(static_cast<double>(value), 2); }

// Wraps the localised word in brackets, so the long forms read "[Unknown]" in English and the
// translated word in square brackets elsewhere.
QString Unknown() { return QStringLiteral("[") + DescLang(2160, "Unknown") + QStringLiteral("]"); }

// A labelled tool-tip line: label, ":", Tab, value.
QString Line(const QString& label, const QString& value)
{
    // Every line ends in kCrLf, so any text built from these lines ends in one too.
    // Description_ToolTip removes the final one.
    return label + QStringLiteral(":\t") + value + kCrLf;
}

// Guards the fixed arrays read by the stored-slot accessors. Any index outside 0 to
// kUserVariableSlots - 1 throws before the array is touched.
void CheckStoredSlot(qint32 i)
{
    if (i < 0 || i >= kUserVariableSlots)
        throw std::out_of_range("clsDataSet: user-variable slot outside 0 to 5");
}

} // namespace

// These texts come straight from the shared lookups, keyed by the raw header values, with no range
// check here.
QString clsDataSet::DSTypeShortText() const { return DataSetTypeCode(m_Header.DSType); }
QString clsDataSet::DirectionCarriageText() const { return CarriageDirectionName(m_Header.DirectionCarriage); }
QString clsDataSet::DirectionCarriageTextShort() const { return CarriageDirectionCode(m_Header.DirectionCarriage); }
QString clsDataSet::DirectionSpindleText() const { return SpindleDirectionName(m_Header.DirectionSpindle); }
QString clsDataSet::DirectionSpindleTextShort() const { return SpindleDirectionCode(m_Header.DirectionSpindle); }

// Uses DSTypeNumber, the per-type running number, and not DSNumber.
QString clsDataSet::DSShortDesc() const
{
    return DSTypeText() + QStringLiteral(" ") + QString::number(m_Header.DSTypeNumber);
}

// Checks the slot first, so an index outside 0 to 5 throws std::out_of_range instead of indexing
// the header array.
QString clsDataSet::DSUserVariable_NameStored(qint32 i) const
{
    CheckStoredSlot(i);
    return m_Header.UserVarName[static_cast<size_t>(i)];
}

QString clsDataSet::DSUserVariable_UnitsStored(qint32 i) const
{
    CheckStoredSlot(i);
    return m_Header.UserVarUnits[static_cast<size_t>(i)];
}

// Empty both for a step without a file and for a file without air data, so callers can append it
// unconditionally. It shows the demanded velocity, not a measured one. Example: prefix " (",
// suffix ")" and a demand of 12.5 give " (Air Velocity: 12.50 mm/s)".
QString clsDataSet::AirVelocityText(const QString& prefix, const QString& suffix) const
{
    if (m_DataFile == nullptr || !m_DataFile->HasAirData())
        return QString();
    return prefix + DescLang(566, "Air Velocity") + QStringLiteral(": ") + Two(AirVelocity_Demand())
           + QStringLiteral(" mm/s") + suffix;
}

// A set-point typed as a whole force shows in N; anything else (a stress typed
// as a whole number, or no whole number at all) shows as the stress in kPa.
QString clsDataSet::ForceOrStressText(float force) const
{
    // Example with a blade radius of 25 mm: a force of 50 N is whole, and its stress 50 /
    // 0.0019635 m² ≈ 25.46 kPa is not, so it shows "50 N". A force of about 49.09 N is not whole,
    // so it shows "25 kPa". When both are whole, the stress wins.
    const float stress = NormalStressFromForce(force, BladeRadius(), 0.0F);
    if (IsNearInteger(force) && !IsNearInteger(stress))
        return Auto(force) + QStringLiteral(" N");
    return Auto(stress) + QStringLiteral(" kPa");
}

// Flag7 holds the set-point force in N. It is turned into kPa over the full blade disc (inner
// radius 0), so it depends on the file's blade radius.
QString clsDataSet::StressText() const
{
    return Auto(NormalStressFromForce(Flag7(), BladeRadius(), 0.0F));
}

// One switch serves both list forms. shortForm changes only types 6, 16 to 18 and 19, and the
// default text. Type 15, negative values and anything above 22 fall to the default.
QString clsDataSet::DescriptionListOrShort(bool shortForm) const
{
    const QString open = QStringLiteral(" (");
    const QString close = QStringLiteral(")");
    const QString kpa = QStringLiteral(" kPa)");
    const QString andText = QStringLiteral(" ") + DescLang(2162, "and") + QStringLiteral(" ");
    switch (m_Header.DSType) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        // Traverse types. Example: a Down carriage, type Test, number 2 and a file with air data
        // at 10 mm/s give "Down Test 2 (Air Velocity: 10.00 mm/s)". Without air data the bracket
        // is left out.
        return DirectionCarriageText() + QStringLiteral(" ") + DSTypeText() + QStringLiteral(" ")
               + QString::number(m_Header.DSTypeNumber) + AirVelocityText(open, close);
    case 5:
        return DescLang(2136, "Move");
    case 6:
        return DescLang(2137, "Rotate") + (shortForm ? QString() : AirVelocityText(open, close));
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
        // Types 7 to 11 all read as Apply Force. ForceOrStressText decides whether the set-point
        // shows in N or kPa.
        return DescLang(2138, "Apply Force") + open + ForceOrStressText(Flag7()) + close;
    case 12:
        // Shear types always show Flag7 as a stress; the kpa literal also closes the bracket.
        return DescLang(2139, "Pre-Shear") + open + StressText() + kpa;
    case 13:
        return DescLang(2140, "Pre-Shear Zero") + open + StressText() + kpa;
    case 14:
        return DescLang(2141, "Shear Test") + open + StressText() + kpa;
    case 16:
    case 17:
    case 18: {
        const QString head = DescLang(2143, "Permeability") + open;
        if (shortForm)
            return head + ForceOrStressText(Flag7()) + close;
        // Long form only. Type 16 adds the air-pressure demand and type 17 the air-velocity
        // demand. Type 18 shows Flag3 as a pressure in mBar in place of a force.
        if (m_Header.DSType == 16)
            return head + ForceOrStressText(Flag7()) + andText + Two(AirPressure_Demand()) + QStringLiteral(" mBar)");
        if (m_Header.DSType == 17)
            return head + ForceOrStressText(Flag7()) + andText + Two(AirVelocity_Demand()) + QStringLiteral(" mm/s)");
        return head + Two(Flag3()) + QStringLiteral(" mBar") + andText + Two(AirVelocity_Demand())
               + QStringLiteral(" mm/s)");
    }
    case 19:
        // The short form shows Flag3 as a pressure in mBar. The long form shows the Flag7
        // set-point as a force or a stress.
        if (shortForm)
            return DescLang(2144, "Compressibility") + open + Two(Flag3()) + QStringLiteral(" mBar)");
        return DescLang(2144, "Compressibility") + open + ForceOrStressText(Flag7()) + close;
    case 20:
        return DescLang(2145, "WF Pre-Shear") + open + StressText() + kpa;
    case 21:
        return DescLang(2146, "WF Pre-Shear Zero") + open + StressText() + kpa;
    case 22:
        return DescLang(2147, "WF Shear Test") + open + StressText() + kpa;
    default:
        // The short form's unknown text is fixed English.
        return shortForm ? QStringLiteral("[Unknown]") : Unknown();
    }
}

QString clsDataSet::Description_List() const { return DescriptionListOrShort(false); }
QString clsDataSet::Description_ListShort() const { return DescriptionListOrShort(true); }

// Builds the shared pieces up front for every type, so BladeRadius is read even for types that use
// none of them. Across types, Flag3 stands for the helix angle, rotational speed or shear rate,
// and Flag4 for the maximum carriage speed.
QString clsDataSet::Description_Parameters() const
{
    const QString colon = QStringLiteral(": ");
    const QString normalStress = DescLang(2152, "Normal Stress") + colon;
    const QString maxCarriage = kSep + DescLang(2153, "Max Carriage") + colon + Plain(Flag4()) + QStringLiteral(" mm/s");
    const QString helixFlag3 = kSep + DescLang(2149, "Helix Angle") + colon + Plain(Flag3()) + QStringLiteral(" ") + kDeg;
    const QString stressKpa = normalStress + StressText() + QStringLiteral(" kPa");
    switch (m_Header.DSType) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        // Traverses report the step's greatest helix angle and tip speed taken from its samples,
        // not from the header flags.
        return DescLang(2149, "Helix Angle") + colon + Plain(HelixAngle()) + QStringLiteral(" ") + kDeg + kSep
               + DescLang(2150, "Tip Speed") + colon + Plain(TipSpeed()) + QStringLiteral(" mm/s") + kSep
               + DescLang(2151, "Direction") + colon + DirectionCarriageText() + AirVelocityText(kSep, QString());
    case 5:
        return DescLang(2136, "Move");
    case 6:
        return DescLang(2137, "Rotate") + AirVelocityText(kSep, QString());
    case 7:
    case 8:
        return normalStress + ForceOrStressText(Flag7()) + helixFlag3 + maxCarriage;
    case 9:
        return normalStress + ForceOrStressText(Flag7()) + kSep + DescLang(2154, "Rotational Speed") + colon
               + Plain(Flag3()) + QStringLiteral(" RPM") + maxCarriage;
    case 10:
        // Type 10 reuses the helix-angle piece with "/min" appended, so its Flag3 reads in º/min.
        return normalStress + ForceOrStressText(Flag7()) + helixFlag3 + QStringLiteral("/min") + maxCarriage;
    case 11:
        return normalStress + ForceOrStressText(Flag7()) + maxCarriage + kSep + DescLang(2155, "Zero Torque");
    case 12:
    case 14:
    case 20:
    case 21:
    case 22:
        return stressKpa + kSep + DescLang(2156, "Shear Rate") + colon + Plain(Flag3()) + QStringLiteral(" ") + kDeg
               + QStringLiteral("/min") + maxCarriage;
    case 13:
        return stressKpa + maxCarriage;
    case 16:
        return normalStress + ForceOrStressText(Flag7()) + kSep + DescLang(2159, "Air Pressure") + colon
               + Two(AirPressure_Demand()) + QStringLiteral(" mBar");
    case 17:
        return normalStress + ForceOrStressText(Flag7()) + kSep + DescLang(2158, "Air Flow Rate") + colon
               + Two(AirVelocity_Demand()) + QStringLiteral(" mm/s");
    case 18:
        // Type 18 shows no force: Flag7 is read as the air pressure in mBar, as in the list text.
        return DescLang(2159, "Air Pressure") + colon + Two(Flag7()) + QStringLiteral(" mBar") + kSep
               + DescLang(2158, "Air Flow Rate") + colon + Two(AirVelocity_Demand()) + QStringLiteral(" mm/s");
    case 19:
        return stressKpa + helixFlag3 + maxCarriage;
    default:
        return Unknown();
    }
}

QString clsDataSet::Description_OneLiner() const
{
    // A step without its file names no file.
    if (m_DataFile == nullptr)
        return Description_List();
    return Description_List() + QStringLiteral(" ") + DescLang(2135, "from") + QStringLiteral(" ")
           + m_DataFile->DFNameNoExt();
}

QString clsDataSet::ToolTipTypeSection() const
{
    const QString type = DescLang(2166, "Type");
    const QString mmS = QStringLiteral(" mm/s");
    const qint32 flag1 = static_cast<qint32>(Flag1());
    const bool flag1Whole = Flag1() == static_cast<float>(flag1);
    const qint32 flag2 = static_cast<qint32>(Flag2());
    const bool flag2Whole = Flag2() == static_cast<float>(flag2);
    const auto flag1Is = [&](qint32 v) { return flag1Whole && flag1 == v; };
    const auto flag2Is = [&](qint32 v) { return flag2Whole && flag2 == v; };
    // Computed once for every type. LocaleDecimals gives two decimals, as Two does.
    const QString stress = LocaleDecimals(NormalStressFromForce(Flag7(), BladeRadius(), 0.0F));
    // The run of blanks sets the stress apart from the force, e.g. "50.00 N          (25.46 kPa)".
    const QString forceAndStress = Two(Flag7()) + QStringLiteral(" N          (") + stress + QStringLiteral(" kPa)");

    // Types 0 to 4 get three lines: type and carriage direction, the measured helix and tip-speed
    // control, and the kept height range in mm (0 mm to 0 mm until a range is set).
    const auto traverse = [&](qint32 id, const char* english) {
        return Line(type, DescLang(id, english) + QStringLiteral(" (") + DirectionCarriageText() + QStringLiteral(")"))
               + Line(DescLang(2168, "Control (Hix/Tip)"),
                      Plain(HelixAngle()) + kDeg + QStringLiteral(" @ ") + Plain(TipSpeed()) + mmS)
               + Line(DescLang(2169, "Energy Range"),
                      Plain(HRange_mm_Min()) + QStringLiteral(" mm to ") + Plain(HRange_mm_Max()) + QStringLiteral(" mm"));
    };
    const auto targetForce = [&]() { return Line(DescLang(2181, "Target Force"), Two(Flag7()) + QStringLiteral(" N")); };
    const auto helixFlag3 = [&]() { return Line(DescLang(2149, "Helix Angle"), Plain(Flag3()) + kDeg); };
    const auto carriageMax = [&]() { return Line(DescLang(2184, "Carriage Speed (Max)"), Plain(Flag4()) + mmS); };
    // A Flag1 of 1 or 2 adds a hold line with Flag5 in seconds; any other Flag1 adds nothing.
    const auto holdA = [&]() {
        if (flag1Is(1))
            return Line(DescLang(2183, "Hold Height"), Plain(Flag5()) + QStringLiteral(" s"));
        if (flag1Is(2))
            return Line(DescLang(1436, "Hold Force"), Plain(Flag5()) + QStringLiteral(" s"));
        return QString();
    };
    const auto shearLines = [&]() {
        return Line(DescLang(2188, "Shear Speed"),
                    Two(Flag3()) + kDeg + QStringLiteral("/min for ") + Plain(Flag6()) + kDeg)
               + carriageMax();
    };
    // Unlike holdA, a force hold here shows the set-point force and stress instead of Flag5.
    const auto holdC = [&]() {
        if (flag1Is(1))
            return Line(DescLang(2189, "Hold Height for"), Two(Flag5()) + QStringLiteral(" s"));
        if (flag1Is(2))
            return Line(DescLang(1436, "Hold Force"), forceAndStress);
        return QString();
    };
    const auto normalForce = [&]() { return Line(DescLang(2193, "Control Normal Force"), forceAndStress); };

    switch (m_Header.DSType) {
    case 0: return traverse(2167, "Test Traverse");
    case 1: return traverse(2170, "Conditioning Traverse");
    case 2: return traverse(2171, "Auto-Turn Traverse");
    case 3: return traverse(2172, "Manual Test Traverse");
    case 4: return traverse(2173, "Levelling Traverse");
    case 5: {
        QString t;
        const QString by = Plain(Flag5()) + QStringLiteral(" mm");
        // Flag1 selects a move to (0), up by (1) or down by (2) Flag5 mm. Any other Flag1 leaves
        // out the type line but keeps the control line.
        if (flag1Is(0))
            t = Line(type, DescLang(2175, "Move to ") + by);
        else if (flag1Is(1))
            t = Line(type, DescLang(2174, "Move up by ") + by);
        else if (flag1Is(2))
            t = Line(type, DescLang(2176, "Move down by ") + by);
        return t + Line(DescLang(2168, "Control (Hix/Tip)"), Plain(Flag3()) + kDeg + QStringLiteral(" @ ") + Plain(Flag4()) + mmS);
    }
    case 6: {
        QString t = Line(type, DescLang(2177, "Fixed height rotation") + QStringLiteral(" (") + DirectionSpindleText()
                                   + QStringLiteral(")"));
        // Flag1 chooses how Flag3 is labelled and Flag2 how Flag4 is labelled. The two choices are
        // independent, so either line may be missing.
        if (flag1Is(0))
            t += Line(DescLang(2150, "Tip Speed"), Plain(Flag3()) + mmS);
        else if (flag1Is(1))
            t += Line(DescLang(2178, "Spindle Speed"), Plain(Flag3()) + QStringLiteral(" RPM"));
        if (flag2Is(0))
            t += Line(DescLang(2179, "Time"), Plain(Flag4()) + QStringLiteral(" s"));
        else if (flag2Is(1))
            t += Line(DescLang(2180, "Revolutions"), Plain(Flag4()) + QStringLiteral(" Revs"));
        return t;
    }
    case 7:
        return Line(type, DescLang(2138, "Apply Force")) + targetForce() + helixFlag3()
               + Line(DescLang(2182, "Tip Speed (Max)"), Plain(Flag4()) + mmS) + holdA();
    case 8:
        return Line(type, DescLang(2138, "Apply Force")) + targetForce() + helixFlag3() + carriageMax() + holdA();
    case 9:
        return Line(type, DescLang(2138, "Apply Force")) + targetForce()
               + Line(DescLang(2185, "Spindle RPM"), Plain(Flag3()) + QStringLiteral(" RPM")) + carriageMax() + holdA();
    case 10:
        return Line(type, DescLang(2138, "Apply Force"))
               + Line(DescLang(2178, "Spindle Speed"), Two(Flag7()) + QStringLiteral(" ") + kDeg + QStringLiteral("/min"))
               + helixFlag3() + carriageMax() + holdA();
    case 11: {
        QString t = Line(type, DescLang(2186, "Apply Force (Zero Torque)")) + targetForce() + carriageMax();
        // Type 11's force hold shows Flag5 in N, where holdA would show it in seconds.
        if (flag1Is(1))
            t += Line(DescLang(2183, "Hold Height"), Plain(Flag5()) + QStringLiteral(" s"));
        else if (flag1Is(2))
            t += Line(DescLang(1436, "Hold Force"), Plain(Flag5()) + QStringLiteral(" N"));
        return t;
    }
    // Zero-torque and test shear types differ only in their type line. The WF types 20 to 22 share
    // the text of their plain counterparts.
    case 12:
    case 20:
    case 13:
    case 21:
        return Line(type, DescLang(2187, "Shear Cell Zero Torque")) + shearLines() + holdC();
    case 14:
    case 22:
        return Line(type, DescLang(2190, "Shear Cell Test")) + shearLines() + holdC();
    case 16:
        return Line(type, DescLang(2194, "Permeability Test - Measure Air Velocity")) + normalForce()
               + Line(DescLang(2195, "Control Air Pressure"), Two(AirPressure_Demand()) + QStringLiteral(" mBar"));
    case 17:
        return Line(type, DescLang(2196, "Permeability Test - Measure Air Pressure")) + normalForce()
               + Line(DescLang(2197, "Control Air Velocity"), Two(AirVelocity_Demand()) + mmS);
    case 18:
        return Line(type, DescLang(2198, "Permeability Test - Measure Normal Force"))
               + Line(DescLang(2195, "Control Air Pressure"), Two(Flag7()) + QStringLiteral(" mBar"))
               + Line(DescLang(2197, "Control Air Velocity"), Two(AirVelocity_Demand()) + mmS);
    case 19: {
        QString t = Line(type, DescLang(2199, "Compressibility Test")) + targetForce() + carriageMax();
        if (flag1Is(1))
            t += Line(DescLang(2189, "Hold Height for"), Plain(Flag5()) + QStringLiteral(" s"));
        else if (flag1Is(2))
            t += Line(DescLang(2200, "Hold Force for"), Plain(Flag5()) + QStringLiteral(" s"));
        return t;
    }
    // Type 15 and unlisted types add no type section; the tool tip keeps its other lines.
    default:
        return QString();
    }
}

// Puts the file lines, the type section and the mass line first; the extra kCrLf after the mass
// line leaves an empty line. Then it appends either the long form or a grey hint.
QString clsDataSet::Description_ToolTip() const
{
    QString t = DescLang(2164, "Data Point Information") + kCrLf;
    // A step without its file still describes itself; the file's lines stay empty.
    t += Line(DescLang(2165, "Data File"), m_DataFile ? m_DataFile->DFNameNoExt() : QString());
    t += Line(DescLang(370, "Date Run"), m_DataFile ? FormatDateTimeText(m_DataFile->DateTime(), 3) : QString());
    t += ToolTipTypeSection();
    t += Line(DescLang(2202, "Mass"), Plain(SampleMass()) + QStringLiteral(" g")) + kCrLf;

    // Reads the key state at each call, so the same step gives a longer text while M is held.
    if (KeyStateSource().IsKeyDown(kKeyM)) {
        t += DescLang(2203, "File Information") + kCrLf;
        if (m_DataFile)
            t += m_DataFile->Description_ToolTip() + kCrLf;
        // DSUserVariable_Count stays within 0 to 6, so every index in the loop passes
        // CheckStoredSlot.
        const qint32 count = DSUserVariable_Count();
        if (count > 0) {
            t += kCrLf + DescLang(2204, "Data Set Variables") + kCrLf;
            for (qint32 i = 0; i < count; ++i) {
                // A value that parses as a number is shown in the auto-decimal form; any other
                // value shows trimmed of blanks. Names and units keep their stored widths.
                const QString raw = TrimBlanks(m_Header.UserVarValue[static_cast<size_t>(i)]);
                double number = 0.0;
                const QString value = TextToDouble(raw, number) ? FormatAutoDecimals(static_cast<float>(number)) : raw;
                t += DSUserVariable_NameStored(i) + QStringLiteral("\t") + value + QStringLiteral(" ")
                     + DSUserVariable_UnitsStored(i) + kCrLf;
            }
        }
    } else {
        t += QStringLiteral("|Grey|") + DescLang(2205, "Press 'M' for more information or 'D' to view Raw Data")
             + QStringLiteral("...|Grey|\t") + kCrLf;
    }
    // Every branch ends in kCrLf. Dropping its two characters keeps the tip from ending on an
    // empty line.
    if (t.endsWith(kCrLf))
        t.chop(2);
    return t;
}

} // namespace sorvala
