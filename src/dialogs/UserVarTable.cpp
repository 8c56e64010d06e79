#include "dialogs/UserVarTable.h"

#include "datafile/clsDataFile.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "graph/clsGraph.h"

#include <algorithm>
#include <utility>

namespace sorvala {

namespace {
QString UserVarFoldedKey(const QString& text)
{
    return text.toCaseFolded();
}
} // namespace

void UserVarTable::Load(const QList<std::shared_ptr<clsDataFile>>& files)
{
    m_Files = files;
    m_HeaderVariables.clear();
    m_HeaderIndex.clear();
    m_HeaderValues.clear();
    m_LoadedUserVariables.clear();
    m_Columns.clear();

    // Header variables: one column per name with units, first-seen form.
    QList<QList<std::pair<qint32, QString>>> found; // per row: (position, value)
    found.reserve(m_Files.size());
    for (const auto& file : m_Files) {
        QList<std::pair<qint32, QString>> values;
        const qint32 count = file->DFUserVariable_Count();
        for (qint32 n = 0; n < count; ++n) {
            const QString nameUnits = file->DFUserVariable_NameUnits(n);
            auto at = m_HeaderIndex.constFind(UserVarFoldedKey(nameUnits));
            if (at == m_HeaderIndex.cend()) {
                at = m_HeaderIndex.insert(UserVarFoldedKey(nameUnits), static_cast<qint32>(m_HeaderVariables.size()));
                m_HeaderVariables.append(nameUnits);
            }
            values.append({at.value(), file->DFUserVariable_Value(n)});
        }
        found.append(values);
    }
    for (const auto& values : found) {
        QList<std::optional<QString>> row(m_HeaderVariables.size());
        for (const auto& [position, value] : values)
            row[position] = value;
        m_HeaderValues.append(row);
    }

    // Session variables: one column per name, first-seen form.
    QHash<QString, qint32> seen;
    for (const auto& file : m_Files) {
        const std::shared_ptr<clsStringList> list = file->UserVariable_StrList();
        for (qint32 i = 0; i < list->count(); ++i) {
            const QString name = list->ValStr(i);
            if (!seen.contains(UserVarFoldedKey(name))) {
                seen.insert(UserVarFoldedKey(name), static_cast<qint32>(m_LoadedUserVariables.size()));
                m_LoadedUserVariables.append(name);
            }
        }
    }
    for (const QString& name : std::as_const(m_LoadedUserVariables)) {
        Column column;
        column.name = name;
        column.cells = QStringList(m_Files.size(), NoValue());
        m_Columns.append(column);
    }
    // Each file's list walked once: a value goes to its name's column. Walked
    // from the end, so of a name held twice (in two cases) the first counts,
    // as a look-up by name finds it.
    for (qint32 row = 0; row < m_Files.size(); ++row) {
        const std::shared_ptr<clsStringList> list = m_Files[row]->UserVariable_StrList();
        for (qint32 i = list->count() - 1; i >= 0; --i) {
            const auto at = seen.constFind(UserVarFoldedKey(list->ValStr(i)));
            if (at != seen.cend())
                m_Columns[at.value()].cells[row] = list->StrListItem(i)->Str1();
        }
    }
    if (m_Columns.isEmpty())
        AddUserColumn(QString());
}

qint32 UserVarTable::HeaderVariableIndex(const QString& nameUnits) const
{
    return m_HeaderIndex.value(UserVarFoldedKey(nameUnits), -1);
}

std::optional<QString> UserVarTable::HeaderValue(qint32 row, qint32 h) const
{
    if (row < 0 || row >= m_HeaderValues.size() || h < 0 || h >= m_HeaderValues[row].size())
        return std::nullopt;
    return m_HeaderValues[row][h];
}

bool UserVarTable::RenameUserColumn(qint32 column, const QString& answer)
{
    // A blank name would give every file a variable without a name and switch
    // the graphs to it, so it is refused like a Cancel.
    const QString name = answer.trimmed();
    if (column < 0 || column >= m_Columns.size() || name.isEmpty() || name == m_Columns[column].name
        || ColumnNamedOtherThan(column, name) >= 0)
        return false;
    m_Columns[column].name = name;
    return true;
}

qint32 UserVarTable::ColumnNamedOtherThan(qint32 column, const QString& name) const
{
    // Both sides without their blanks: a session may hold "Shift ", which
    // reads to the user like a typed "Shift", though a look-up tells the two
    // apart. Otherwise as the readers find a name.
    const QString typed = name.trimmed();
    for (qint32 c = 0; c < m_Columns.size(); ++c) {
        if (c != column && clsDataFile::UserVariable_SameName(m_Columns[c].name.trimmed(), typed))
            return c;
    }
    return -1;
}

bool UserVarTable::SetUserCell(qint32 row, qint32 column, const QString& text)
{
    if (column < 0 || column >= m_Columns.size() || row < 0 || row >= m_Columns[column].cells.size())
        return false;
    QString& cell = m_Columns[column].cells[row];
    if (cell == text)
        return false;
    cell = text;
    return true;
}

qint32 UserVarTable::AddUserColumn(const QString& name)
{
    Column column;
    const qint32 n = static_cast<qint32>(m_Columns.size());
    column.name = name;
    for (qint32 number = n + 1; column.name.isEmpty(); ++number) {
        const QString candidate = QStringLiteral("Value ") + QString::number(number);
        if (ColumnNamedOtherThan(-1, candidate) < 0)
            column.name = candidate;
    }
    column.cells = QStringList(m_Files.size(), NoValue());
    m_Columns.append(column);
    return n;
}

bool UserVarTable::RemoveAddedUserColumn(qint32 column)
{
    if (column < m_LoadedUserVariables.size() || column >= m_Columns.size())
        return false;
    m_Columns.removeAt(column);
    return true;
}

bool UserVarTable::ColumnHasValue(qint32 column) const
{
    for (const QString& cell : m_Columns.at(column).cells) {
        if (!clsDataFile::UserVariable_IsNoValue(cell))
            return true;
    }
    return false;
}

qint32 UserVarTable::Save(const QList<clsGraph*>& graphs) const
{
    for (const auto& file : m_Files)
        file->UserVariable_ClearAll();
    // "-" is how the table shows a file without a value; it is never stored.
    for (const Column& column : m_Columns) {
        for (qint32 row = 0; row < m_Files.size(); ++row) {
            if (!clsDataFile::UserVariable_IsNoValue(column.cells[row]))
                m_Files[row]->UserVariable_Add(column.name, column.cells[row]);
        }
    }

    // Renames: each loaded column whose name changed (case included). A graph
    // setting is matched against the text it held before the save and moves at
    // most once, so "A" to "B" beside "B" to "C" does not carry "A" on to "C".
    // The loaded names are distinct (the load merged names alike in case).
    QList<std::pair<QString, QString>> renames;
    for (qint32 i = 0; i < m_LoadedUserVariables.size() && i < m_Columns.size(); ++i) {
        if (m_LoadedUserVariables[i] != m_Columns[i].name)
            renames.append({m_LoadedUserVariables[i], m_Columns[i].name});
    }
    qint32 changed = 0;
    if (renames.isEmpty())
        return changed;
    // Every code the variable picker gives a user variable names it by the
    // text; the code stays as the picker gave it. A graph follows the variable
    // it reads, found by the rule its readers find it by: a graph that names
    // it "shift" reads the files' "Shift" and follows its rename.
    const auto follow = [&](qint32 code, const QString& text, const auto& set) {
        if (!IsSeriesByUserVariable(code))
            return;
        const auto to = std::find_if(renames.cbegin(), renames.cend(), [&text](const auto& rename) {
            return clsDataFile::UserVariable_SameName(rename.first, text);
        });
        if (to == renames.cend())
            return;
        set(code, to->second);
        ++changed;
    };
    for (clsGraph* graph : graphs) {
        if (!graph)
            continue;
        follow(graph->SeriesBy(), graph->SeriesByStr(),
               [graph](qint32 code, const QString& name) { graph->SetSeriesBy(code, name); });
        follow(graph->SeriesColourBy(), graph->SeriesColourByStr(),
               [graph](qint32 code, const QString& name) { graph->SetSeriesColourBy(code, name); });
        follow(graph->BarSeriesBy(), graph->BarSeriesByStr(),
               [graph](qint32 code, const QString& name) { graph->SetBarSeriesBy(code, name); });
        follow(graph->BarGroupBy(), graph->BarGroupByStr(),
               [graph](qint32 code, const QString& name) { graph->SetBarGroupBy(code, name); });
    }
    return changed;
}

} // namespace sorvala
