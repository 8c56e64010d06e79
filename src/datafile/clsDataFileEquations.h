#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace sorvala {

class clsDataFile;
class clsEqn;

// The equations of one data file and the file's log of their changes. Every
// equation of a file, whether stored in the file, derived at import or written
// by the user, is created and updated here, which also gives every new
// equation its master data point.
class clsDataFileEquations {
public:
    // Receives every newly created equation (the master data-point list
    // installs itself here and makes the equation's point).
    using MasterAddEquationHandler = std::function<void(const std::shared_ptr<clsEqn>&)>;

    explicit clsDataFileEquations(clsDataFile* dataFile = nullptr);
    ~clsDataFileEquations();

    // The file's equations in order of creation.
    const QList<std::shared_ptr<clsEqn>>& EquationList() const { return m_EquationList; }
    // The equations created since the owner last emptied this collection.
    QList<std::shared_ptr<clsEqn>>& NewEquationCollection() { return m_NewEquationCollection; }
    // Lines "label<TAB>text" separated by CR LF; only ever appended to.
    QString EqnLog() const { return m_EqnLog; }

    void MasterAddEquation(MasterAddEquationHandler handler) { m_MasterAddEquation = std::move(handler); }

    // The first equation (list order) whose name key in `unitsStyle` is the
    // lower-cased `lowerName` (see clsEqn::MatchesNameKey); null when none.
    // Found through an index of the keys, made again only after the list or
    // any equation's names changed.
    const clsEqn* FindByNameKey(const QString& lowerName, qint32 unitsStyle) const;
    // Moves when an equation is made or one that is not grouped (a value of
    // the file itself) is given a new value or expression, and when the list
    // is emptied; per-series values of grouped equations leave it.
    quint64 ValuesRevision() const { return m_ValuesRevision; }
    // Moves whenever an equation is made or the list is emptied.
    quint64 ListRevision() const { return m_ListRevision; }
    // Moves whenever one of the file's equations is named or renamed (or its
    // units change), which may change what a name finds.
    quint64 NamesRevision() const { return m_NamesRevision; }
    void NamesChanged() { ++m_NamesRevision; }

    // Lets every equation go of the file (Destroy, or Master_ClearSession when the
    // session is cleared) and empties the list and the new-equation collection.
    // The log is kept.
    void DestroyAll(bool clearSession = false);
    // Takes one equation out of the list (and the new-equation collection)
    // and lets it go of the file; false when the list does not hold it.
    bool RemoveEquation(const clsEqn* equation);
    // Session clear: beforeEach(equation, position from 1, count) runs before each
    // equation lets go of the session; then the lists are empty.
    void Master_ClearSession(const std::function<void(const clsEqn&, qint32, qint32)>& beforeEach);

    // Adds or updates the equation of a name. With scan, the first equation
    // whose original name (trimmed) equals the name exactly is updated;
    // otherwise a new one is made. A value that reads as a number becomes a
    // fixed value, any other text an expression. A grouped equation takes one
    // value per series (seriesUID 0: no series). Always true.
    bool UpdateEquationValue(const QString& name, const QVariant& value, const QString& units, bool inError,
                             bool grouped, const QString& description, const QString& displayFormat,
                             bool displayByDefault, qint32 seriesUID, bool placeholder,
                             std::shared_ptr<clsEqn>& equation, const QString& source, bool scan);

    // Renames the equation and changes its description, logging each change.
    void UpdateNameAndDesc(clsEqn& equation, const QString& newName, const QString& newDescription);
    // As UpdateNameAndDesc, then fills the units when they are blank.
    void UpdateNameDescAndUnits(clsEqn& equation, const QString& newName, const QString& newDescription,
                                const QString& newUnits);
    // Fills a blank description and blank units, logging each change. Always false.
    bool FillBlankDescAndUnits(clsEqn& equation, const QString& newDescription, const QString& newUnits);

private:
    void AddEqnLog(const QString& label, const QString& text);
    void LogChange(const QString& label, const QString& name, const QString& oldText, const QString& newText);
    void FillBlankUnits(clsEqn& equation, const QString& newUnits);

    clsDataFile* m_DataFile;
    QList<std::shared_ptr<clsEqn>> m_EquationList;
    QList<std::shared_ptr<clsEqn>> m_NewEquationCollection;
    QString m_EqnLog;
    MasterAddEquationHandler m_MasterAddEquation;
    quint64 m_ValuesRevision = 0;
    // The name-key index: key to the position of its first equation, valid
    // for the list revision, names revision and units style it was made for.
    quint64 m_ListRevision = 0;
    quint64 m_NamesRevision = 0;
    mutable QHash<QString, qint32> m_NameIndex;
    mutable bool m_NameIndexMade = false;
    mutable quint64 m_NameIndexList = 0;
    mutable quint64 m_NameIndexNames = 0;
    mutable qint32 m_NameIndexStyle = -1;
};

} // namespace sorvala
