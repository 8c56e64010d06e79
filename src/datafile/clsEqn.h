#pragma once
#include "foundation/KeyedCollection.h"
#include "platform/clsObjectRegistry.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace sorvala {

class clsDataFile;
class clsDataSet;
class clsStringList;
class clsToken;
class clsTokenGroup;

// One named result of a data file: a fixed value, an expression over the
// file's test steps, or one value per graph series.
class clsEqn : public RegisteredObject<clsEqn> {
public:
    // Longest expression text and deepest bracket nesting that BuildTokenList
    // accepts; both keep the parse and every walk of the tree shallow.
    static constexpr qint32 MaxExpressionLength = 1024;
    static constexpr qint32 MaxBracketDepth = 64;

    clsEqn();
    ~clsEqn();
    clsEqn(const clsEqn&) = delete;
    clsEqn& operator=(const clsEqn&) = delete;

    // Both end the equation's links (file, owner, token tree).
    void Destroy();
    void Master_ClearSession();

    qint32 UID() const { return ObjectId(); }
    qint32 Index() const { return m_Index; }
    void Index(qint32 value) { m_Index = value; }
    bool InGlobal() const { return m_InGlobal; }
    void InGlobal(bool value) { m_InGlobal = value; }
    // An owning equation; nullptr when none or once it has died.
    clsEqn* OwnerEqn() const;
    void OwnerEqn(const clsEqn* eqn);
    qint32 EqnType() const { return m_EqnType; }
    void EqnType(qint32 value) { m_EqnType = value; }

    // The shown name: EquName_New when not blank, else EquName_Original.
    QString EquName_Current() const;
    // The shown (original) name joined with the units in the user's units
    // style; the name alone when there are no units.
    QString EquNameAndUnits() const;
    QString EquNameAndUnits_Original() const;
    // The text getters return the stored text without leading and trailing blanks.
    QString EquName_Original() const;
    void EquName_Original(const QString& value) { SetNameField(m_EquName_Original, value); }
    QString EquName_New() const;
    void EquName_New(const QString& value) { SetNameField(m_EquName_New, value); }
    QString Units() const;
    void Units(const QString& value) { SetNameField(m_Units, value); }
    QString EquStr() const;
    void EquStr(const QString& value) { m_EquStr = value; }
    QString DisplayFormat() const;
    void DisplayFormat(const QString& value) { m_DisplayFormat = value; }
    QString Description() const;
    void Description(const QString& value) { m_Description = value; }

    // The file the equation belongs to (not owned; the file owns its equations).
    clsDataFile* DataFile() const { return m_DataFile; }
    void DataFile(clsDataFile* value) { m_DataFile = value; }
    // In error as read: the flag its creator set, or a last evaluation whose
    // result was not a finite number (its value then reads 0).
    bool InError() const { return m_InError || m_LastValueNonFinite; }
    // The flag as its creator set it: what is saved.
    bool InErrorFlag() const { return m_InError; }
    void InError(bool value) { m_InError = value; }
    bool Grouped() const { return m_Grouped; }
    void Grouped(bool value) { m_Grouped = value; }
    bool DisplayByDefault() const { return m_DisplayByDefault; }
    void DisplayByDefault(bool value) { m_DisplayByDefault = value; }

    // A fixed value: EquStr becomes the value as text in the user's locale.
    // Always true; an existing token tree stays.
    bool SetSingleVal(float value, const QString& name, const QString& units, const QString& displayFormat,
                      clsDataFile* dataFile);
    // An expression: stores the texts, replaces the token tree and parses the
    // expression into it. False when the text does not parse; the tree then
    // keeps the tokens read before the error, ungrouped.
    bool BuildTokenList(const QString& expression, const QString& name, const QString& units,
                        const QString& displayFormat, clsDataFile* dataFile);
    // 1-based position at which the last BuildTokenList stopped (the length
    // plus 1 when the text ended too early); 0 after a successful parse.
    qint32 TokenListErrorPos() const { return m_TokenListErrorPos; }
    // The token tree; null for a fixed-value or per-series equation.
    std::shared_ptr<clsTokenGroup> TokenTree() const { return m_TokenTree; }

    bool GetTokenAtPosition(qint32 position, std::shared_ptr<clsToken>& token) const;
    // Adds every step the expression refers to, once each, in the order of the
    // text; nothing without a token tree.
    void GetDataSetList(KeyedCollection<clsDataSet>& dataSets) const;
    // Writes the token tree, one token a line, to the debug log.
    void DebugPrintTokens() const;

    // Whether a lower-cased name names this equation: its name with units, its
    // original name with units or its shown name, joined in units style
    // `unitsStyle`. The lower-cased texts are kept until the names, the units
    // or the style change.
    bool MatchesNameKey(const QString& lowerName, qint32 unitsStyle) const;
    // The three lower-cased texts MatchesNameKey compares with.
    void NameKeys(qint32 unitsStyle, QString& nameAndUnits, QString& nameAndUnitsOriginal, QString& current) const;
    // Moves whenever the name, the new name or the units of any equation
    // change, so that an index of names knows when it must be made again.
    static quint64 NamesRevision();

    // The value: the tree's value, else EquStr as a number; for a per-series
    // equation the value of the last listed series that has one (0 when none).
    float Result_Sng() const;
    float Result_Sng(const QList<qint32>& seriesUIDs) const;
    // Whether the value Result_Sng(seriesUIDs) gives is one: false when the
    // value it takes is in error (a per-series equation: the flag stored with
    // that series' value, or the equation's own when no listed series has one).
    // Read after Result_Sng, whose last evaluation it includes.
    bool Result_Available(const QList<qint32>& seriesUIDs) const;
    // The value stored for one series; 0 when none.
    float Result_Sng_Series(qint32 seriesUID) const;
    // The in-error flag stored with that series' value; true when the series
    // has none (nothing worked it out for that series).
    bool InError_Series(qint32 seriesUID) const;
    // Stores one series' value (replacing an earlier one) and hands back the
    // empty equation kept with it. Sets InError and Description and clears Grouped.
    // True when that series' value or flag is new or differs from the one kept.
    bool AddSeriesEqn(float value, bool inError, const QString& description, qint32 seriesUID,
                      std::shared_ptr<clsEqn>& seriesEqn);
    // Number of series that hold a value.
    qint32 SeriesValueCount() const { return static_cast<qint32>(m_SeriesValues.size()); }
    // Takes out the values of the series `drop` names; hands back how many
    // went. With values gone, the equation's own flag is that of the last
    // value left, or in error when none is left.
    qint32 RemoveSeriesValues(const std::function<bool(qint32)>& drop);
    // Neither the file nor its import gives it: made by a series' analysis to
    // hold its value, or by a session's points that name such a result (the
    // session keeps no equations; its files are read again first). With no
    // series value left it stands for nothing a file or a session gives.
    bool MadeForSeries() const { return m_MadeForSeries; }
    void MadeForSeries(bool value) { m_MadeForSeries = value; }
    // The series value at a 0-based position (in the order they were first
    // stored): its series, its value and its own in-error flag.
    qint32 SeriesValueUID(qint32 index) const { return m_SeriesValues.at(index).SeriesUID; }
    float SeriesValueSng(qint32 index) const;
    bool SeriesValueInError(qint32 index) const { return m_SeriesValues.at(index).InError; }

    // The identity text of the equation for a series-grouping code and, for a
    // user variable, its name; a blank answer becomes "(Blank)". A code that
    // tells apart the steps of one file (step number, tip speed, helix angle,
    // a step's user variable) has no answer per file: it answers "(All
    // Series)", the one name of everything that code splits. The test type
    // (3) answers "0", the one point group of a line graph's equations.
    QString SeriesID(qint32 code, const QString& name = QString()) const;
    // X position for an X code: code 32 places the shown name in the caller's
    // category list (its position + 1), code 33 the file name (its position).
    // Repeated names share a position. 0 for other codes or without a list.
    float X1Value(qint32 code, clsStringList* categories) const;
    // X label for an X code: the shown name (32), the file name (33).
    QString X2Label(qint32 code) const;

    QString Description_ToolTip() const;
    QString Description_List() const;
    QString Description_OneLiner() const { return Description_List(); }

private:
    struct SeriesValue {
        QString SeriesKey;  // the series' UID as text
        qint32 SeriesUID = 0;
        std::shared_ptr<clsEqn> Eqn;
        QString Sng1;       // the value as text in the user's locale
        bool InError = false; // this series' own flag: one file can be valid in one series and not in another
    };
    const SeriesValue* FindSeriesValue(qint32 seriesUID) const;
    void ReleaseTokenTree();
    void SetNameField(QString& field, const QString& value);
    void MakeNameKeys(qint32 unitsStyle) const;

    qint32 m_Index = 0;
    bool m_InGlobal = false;
    QString m_EquName_Original;
    QString m_EquName_New;
    QString m_Units;
    QString m_DisplayFormat;
    clsDataFile* m_DataFile = nullptr;
    qint32 m_OwnerEqnId = 0;
    QString m_EquStr;
    bool m_InError = false;
    QString m_Description;
    bool m_Grouped = false;
    QList<SeriesValue> m_SeriesValues;
    bool m_DisplayByDefault = true;
    bool m_MadeForSeries = false;
    std::shared_ptr<clsTokenGroup> m_TokenTree;
    qint32 m_EqnType = 0;
    qint32 m_TokenListErrorPos = 0;
    // The last evaluation of the token tree gave no finite number.
    mutable bool m_LastValueNonFinite = false;
    // Lower-cased name keys and the units style they were made in (-1: none).
    mutable qint32 m_NameKeyStyle = -1;
    mutable QString m_KeyNameAndUnits;
    mutable QString m_KeyNameAndUnitsOriginal;
    mutable QString m_KeyNameCurrent;
};

} // namespace sorvala
