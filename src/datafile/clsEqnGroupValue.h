#pragma once
#include "platform/LiveObjectCounter.h"

#include <QList>
#include <QSet>
#include <QString>
#include <memory>

namespace sorvala {

class clsDataFile;

// One cell of an equation group: the files whose two grouping texts (say
// material and vessel) are this cell's, each at most once, in the fixed order
// of files (DataFileComesBefore), whatever order they were added in. The cell
// keeps no values: its statistics ask the files afresh.
class clsEqnGroupValue : public LiveCounted<clsEqnGroupValue>
{
public:
    static constexpr const char* ClassName = "clsEqnGroupValue";

    clsEqnGroupValue() = default;
    clsEqnGroupValue(const clsEqnGroupValue&) = delete;
    clsEqnGroupValue& operator=(const clsEqnGroupValue&) = delete;

    // Both let go of the files.
    void Destroy();
    void Master_ClearSession();

    QString EquName() const { return m_EquName; }
    void EquName(const QString& value) { m_EquName = value; }
    QString EquUnits() const { return m_EquUnits; }
    void EquUnits(const QString& value) { m_EquUnits = value; }
    QString EquNameAndUnits() const;
    QString SubAStr() const { return m_SubAStr; }
    void SubAStr(const QString& value) { m_SubAStr = value; }
    QString SubBStr() const { return m_SubBStr; }
    void SubBStr(const QString& value) { m_SubBStr = value; }

    // Takes the file in, in its place in the fixed order, unless the cell
    // holds that object already; always true.
    bool AddDataFile(const std::shared_ptr<clsDataFile>& file);
    // Removes the file; true when the cell held it.
    bool RemoveDataFile(const clsDataFile* file);
    // Removes every file of the set in one pass over the cell's files, keeping
    // the order of the rest; answers how many were removed.
    qint32 RemoveDataFiles(const QSet<const clsDataFile*>& files);
    qint32 DataFileCount() const { return static_cast<qint32>(m_Files.size()); }
    // The file at a 0-based position; std::out_of_range outside the cell.
    std::shared_ptr<clsDataFile> DataFile(qint32 index) const;

    // Count, average, standard deviation (by the user's deviation mode) and
    // coefficient of variation of the equation's value over the cell's files,
    // and a text with one line per file. `units` receives the equation's units
    // as the files give them; `seriesUID` names the series whose values a
    // grouped equation gives (0: none). Outputs that nothing computes keep the
    // caller's values. False for a cell without files.
    bool result(float& average, float& standardDeviation, float& cvPercent, qint32& count, QString& text,
                QString& units, qint32 seriesUID) const;
    // The same, given again from the last call while nothing it reads has
    // changed: the cell's files, what each file's equations give
    // (clsDataFile::EquationValuesRevision), the inputs, and `context`, which
    // the caller makes from the texts and settings the result is written in.
    bool KeptResult(const QString& context, float& average, float& standardDeviation, float& cvPercent,
                    qint32& count, QString& text, QString& units, qint32 seriesUID) const;

private:
    struct Kept;
    // Puts the files in order again when a file was renamed since they were
    // ordered (clsDataFile::NamesRevision); a new order is a change of files.
    void KeepFileOrder() const;
    mutable quint64 m_FilesRevision = 0; // moves whenever the cell's files change
    mutable quint64 m_OrderNamesRevision = 0;
    mutable std::shared_ptr<Kept> m_Kept;
    QString m_EquName;
    QString m_EquUnits;
    QString m_SubAStr;
    QString m_SubBStr;
    mutable QList<std::shared_ptr<clsDataFile>> m_Files;
    QSet<const clsDataFile*> m_FileSet; // the same files, for identity checks
};

} // namespace sorvala
