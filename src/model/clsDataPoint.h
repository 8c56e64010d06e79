#pragma once
#include "platform/LiveObjectCounter.h"
#include "platform/clsObjectRegistry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <pugixml.hpp>

namespace sorvala {

class clsDataFile;
class clsDataSet;
class clsEqn;
class clsStringList;
class ITextLookupGraph;

// One result value as graphs, tables and groups see it. A point computes
// nothing itself: it passes every question on to what stands behind it, chosen
// by its kind (DataPointValueType):
//   0  a test step of a data file (DataSet),
//   1  an equation of a data file (Equation),
//   2  a user value: an X, a Y and a label held by the point (SetZZValues).
// The session's master point list owns one point per test step and per
// equation; every other list and every graph holds references to those points.
class clsDataPoint : public RegisteredObject<clsDataPoint>, public LiveCounted<clsDataPoint>
{
public:
    static constexpr const char* ClassName = "clsDataPoint";

    // Kinds of point.
    static constexpr qint32 KindDataSet = 0;
    static constexpr qint32 KindEquation = 1;
    static constexpr qint32 KindUserValue = 2;

    clsDataPoint();
    ~clsDataPoint();
    clsDataPoint(const clsDataPoint&) = delete;
    clsDataPoint& operator=(const clsDataPoint&) = delete;

    // Both let go of the step or equation behind the point.
    void Destroy();
    void Master_ClearSession();

    // The point's id among live objects; saved as "UID".
    qint32 UID() const { return ObjectId(); }
    // The UID the point was saved under, once a master load made it; 0 for a
    // point made at import. References in a loaded session resolve through it.
    qint32 UIDXML() const { return m_UIDXML; }
    // 0-based position in the master list as numbered by the last master save
    // or load; saved as "Idx".
    qint32 Index() const { return m_Index; }
    void Index(qint32 value) { m_Index = value; }
    qint32 DataPointValueType() const { return m_DataPointValueType; }
    void DataPointValueType(qint32 value)
    {
        m_DataPointValueType = value;
        Rebound();
    }
    QString DataPointValueTypeText() const;
    // Kind 0: the step's own flag; kind 1: true; any other kind: false.
    bool AutoImport() const;
    bool EditSelectedOriginal() const { return m_EditSelectedOriginal; }
    void EditSelectedOriginal(bool value) { m_EditSelectedOriginal = value; }
    bool EditSelected() const { return m_EditSelected; }
    void EditSelected(bool value) { m_EditSelected = value; }

    // The file of the step or equation; null for a user value (or any other kind).
    clsDataFile* DataFile() const;
    std::shared_ptr<clsDataSet> DataSet() const { return m_DataSet; }
    void DataSet(const std::shared_ptr<clsDataSet>& value)
    {
        m_DataSet = value;
        Rebound();
    }
    std::shared_ptr<clsEqn> Equation() const { return m_Equation; }
    void Equation(const std::shared_ptr<clsEqn>& value)
    {
        m_Equation = value;
        Rebound();
    }

    // Where the point stands in the one order of data points that every mean
    // over several files takes them in, whatever order the files were
    // imported in (a series point keeps its data points so): by its file
    // (DataFileComesBefore), then by its place in the file, its steps in the
    // file's order before its equations in theirs. A point without a file (a
    // user value, or one whose step or equation was let go) comes before
    // every point with one; such points keep the order they came in. Made
    // once per point a list takes in: an equation's place is looked up in
    // its file's list.
    struct FileOrderKey {
        bool HasFile = false;
        QString FileName;
        qint32 Kind = 0; // 0 a step, 1 an equation
        qint32 Place = 0;
        bool operator<(const FileOrderKey& other) const
        {
            if (HasFile != other.HasFile)
                return other.HasFile;
            if (FileName != other.FileName)
                return FileName < other.FileName;
            if (Kind != other.Kind)
                return Kind < other.Kind;
            return Place < other.Place;
        }
    };
    FileOrderKey FileOrder() const;

    // The step and equation without taking a reference (lookups over many points).
    const clsDataSet* DataSetObject() const { return m_DataSet.get(); }
    const clsEqn* EquationObject() const { return m_Equation.get(); }
    // A step or equation point whose step or equation was let go (Destroy):
    // it stands for nothing any more, and no reader takes it.
    bool LetGo() const
    {
        return (m_DataPointValueType == KindDataSet && !m_DataSet)
               || (m_DataPointValueType == KindEquation && !m_Equation);
    }

    // Raised whenever any point's kind, step, equation or saved UID changes;
    // the lists rebuild their lookups when it moved since they built them.
    static quint64 BindingRevision() { return s_BindingRevision; }

    // Identity text for a series-by or group-by code, without blanks around it.
    QString SeriesID(qint32 code, const QString& text) const;
    // The identity texts of the codes (their ValIDs) joined by the separator;
    // an empty text adds nothing, and no separator follows an empty beginning.
    QString SeriesIDMultiple(const clsStringList& codes, const QString& separator) const;

    // Titles and units: the X/Y code's texts for a step, the equation's shown
    // name and units for an equation, "(ZZ)" for a user value.
    QString XTitle(qint32 code, const QString& text, const ITextLookupGraph* graph) const;
    QString XUnits(qint32 code, const QString& text, const ITextLookupGraph* graph) const;
    QString YTitle(qint32 code, const ITextLookupGraph* graph) const;
    QString YUnits(qint32 code, const ITextLookupGraph* graph) const;

    // The value for a Y code. A step answers with the height range (metres,
    // in and out: the range used is written back) and the second code; an
    // equation with its value for the series given by their ids; a user value
    // with its Y.
    float YValue(qint32 code, float& yMin, float& yMax, const QList<qint32>& seriesIds, qint32 code2) const;
    // False when the Y value YValue gave for the code stands for no value: an
    // equation in error for those series, or a step value nobody measured
    // (clsDataSet::YValueAvailable); a table shows it as "n/a".
    bool YValueAvailable(qint32 code, const QList<qint32>& seriesIds, qint32 code2) const;
    // X position and label for an X code (a user value: its X, and its X as text).
    float X1Value(qint32 code, const QString& name, clsStringList* categories, qint32 code2) const;
    // False when X1Value gives for the code a step value nobody measured
    // (clsDataSet::X1ValueAvailable).
    bool X1ValueAvailable(qint32 code, qint32 code2) const;
    QString X2Label(qint32 code, const QString& name, qint32 code2) const;

    QString Description_ToolTip() const;
    QString Description_List() const;
    QString Description_OneLiner() const;

    // Makes the point a user value (kind 2) with its X, Y and label; the step
    // and equation references are left as they are.
    void SetZZValues(float x, float y, const QString& label);
    float ZZ_X() const { return m_X; }
    float ZZ_Y() const { return m_Y; }
    QString ZZ_Label() const { return m_Label; }

    // Session element. A full point (master list) carries "Idx", "UID", "DF" and
    // "DS" or "DE"; a reference carries "Idx", "UID" and "DFp" with "DSp"/"DEp",
    // which are never read back. A user value has no file and is never in the
    // master list: as a reference it writes "Idx" -1 and "DFp" -1, so that
    // reading it back can never bind it to a master point by position.
    bool XML_Save(pugi::xml_node parent, const QString& name, bool full, pugi::xml_node& element) const;
    bool XML_Save(pugi::xml_node parent, const char* name, bool full, pugi::xml_node& element) const;
    // Reads "Idx" (required, not kept); a full point also binds its step or
    // equation through "DF" and "DS"/"DE". Error lines are appended to
    // errorText, each ending in CR LF. `filesByIndex` (optional) answers the
    // file of a number in place of the session's file list; the master list
    // passes it so that a long load does not search the file list per point.
    bool XML_Load(pugi::xml_node element, const QString& name, bool full, QString& errorText,
                  const QHash<qint32, clsDataFile*>* filesByIndex = nullptr);

    // A whole-number attribute of a session element: plain digits are read
    // directly, anything else through the typed-value conversion (either
    // decimal separator, halves to even). False when it is not a number.
    static bool AttributeNumber(pugi::xml_attribute attribute, qint32& value);

private:
    static void Rebound() { ++s_BindingRevision; }
    QString UserValueDescription() const;

    static inline quint64 s_BindingRevision = 0;

    qint32 m_UIDXML = 0;
    qint32 m_Index = 0;
    qint32 m_DataPointValueType = KindDataSet;
    std::shared_ptr<clsDataSet> m_DataSet;
    std::shared_ptr<clsEqn> m_Equation;
    bool m_EditSelectedOriginal = false;
    bool m_EditSelected = false;
    float m_X = 0.0F;
    float m_Y = 0.0F;
    QString m_Label;
};

} // namespace sorvala
