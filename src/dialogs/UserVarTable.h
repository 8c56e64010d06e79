#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace sorvala {

class clsDataFile;
class clsGraph;

// The user variables of a set of data files as one table: a row per file, the
// files' header variables (read only) and their session variables (edited), a
// column per variable. The table holds the caller's file objects themselves;
// nothing reaches them until Save.
class UserVarTable {
public:
    // The text of a cell whose file has no such session variable.
    static QString NoValue() { return QStringLiteral("-"); }

    // Reads the files' header and session variables. Header variables are
    // merged by their name with units and session variables by name, both
    // without regard to case, in first-seen order (files in the given order).
    // Without any session variable one empty column ("Value 1") is made.
    void Load(const QList<std::shared_ptr<clsDataFile>>& files);

    qint32 RowCount() const { return static_cast<qint32>(m_Files.size()); }
    // Row counted from 0.
    const std::shared_ptr<clsDataFile>& File(qint32 row) const { return m_Files.at(row); }

    // The header variables' names with units, first-seen form.
    const QStringList& HeaderVariables() const { return m_HeaderVariables; }
    // Position of a name with units (any case); -1 when no file has it.
    qint32 HeaderVariableIndex(const QString& nameUnits) const;
    // The file's value of header variable h; empty when the file has none.
    std::optional<QString> HeaderValue(qint32 row, qint32 h) const;

    // The session variables' names as found at load; renames are found against them.
    const QStringList& LoadedUserVariables() const { return m_LoadedUserVariables; }

    qint32 UserColumnCount() const { return static_cast<qint32>(m_Columns.size()); }
    QString UserColumnName(qint32 column) const { return m_Columns.at(column).name; }
    // Takes the answer trimmed; refused (false) when that is empty, the name
    // the column has already, or a name another column holds (any case,
    // blanks around either ignored): two columns of one name would be saved
    // as one, the left one's values lost. The column's own name may lose its
    // blanks or change its case.
    bool RenameUserColumn(qint32 column, const QString& answer);
    // The other column whose name, trimmed, a look-up by the name, trimmed,
    // finds (any case); -1 when none.
    qint32 ColumnNamedOtherThan(qint32 column, const QString& name) const;
    QString UserCell(qint32 row, qint32 column) const { return m_Columns.at(column).cells.at(row); }
    // Stores the text as given; false when the cell held it already.
    bool SetUserCell(qint32 row, qint32 column, const QString& text);
    // Appends a column with "-" in every row; an empty name gives "Value "
    // and the first number from the column's own on that no column holds.
    // Returns the new column's position.
    qint32 AddUserColumn(const QString& name);
    // Takes back a column added since the load (with its cells); false for a
    // column found at load, which a rename is matched against.
    bool RemoveAddedUserColumn(qint32 column);
    // Some cell, trimmed, is neither empty nor "-".
    bool ColumnHasValue(qint32 column) const;

    // Writes the table into the files: every file loses its session variables,
    // then each cell with a value (not blank, not "-") gives its file that
    // variable with the cell text as it stands; a file without a value is left
    // without the variable, as a file imported later is (a name met again, in
    // any case, takes the right-hand column's text). A column found at load
    // whose name changed, case included, is followed by the graphs that split,
    // colour or group their series or bars by that user variable (any
    // user-variable code whose text the readers find the old name by, in any
    // case; the code stays). Returns the number of graph settings so changed.
    qint32 Save(const QList<clsGraph*>& graphs) const;

private:
    struct Column {
        QString name;
        QStringList cells;
    };

    QList<std::shared_ptr<clsDataFile>> m_Files;
    QStringList m_HeaderVariables;
    QHash<QString, qint32> m_HeaderIndex; // case-folded name with units -> position
    QList<QList<std::optional<QString>>> m_HeaderValues; // per row, per header variable
    QStringList m_LoadedUserVariables;
    QList<Column> m_Columns;
};

} // namespace sorvala
