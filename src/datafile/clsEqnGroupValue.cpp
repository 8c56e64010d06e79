/*
 * Holds one cell's files twice: as a list in the fixed file order and as a set of raw pointers for
 * identity checks, with every change going to both. Any change of files, including a re-sort,
 * moves m_FilesRevision. Readers call KeepFileOrder first, so the list is re-sorted lazily after a
 * rename. The result method builds the statistics and text by asking each file for the equation's
 * value. KeptResult wraps it with a single cached snapshot, reused only while the cell's revision,
 * every file's equation revision, the inputs and the context all match.
 */
#include "datafile/clsEqnGroupValue.h"

#include "datafile/clsDataFile.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "foundation/modMaths.h"
#include "foundation/modTitleWithUnits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

namespace sorvala {

// One snapshot of a result call. KeptResult reuses it only when every input field below equals the
// current call's.
struct clsEqnGroupValue::Kept {
    // What the result was worked out from.
    QString Context;
    // The cell's m_FilesRevision when the snapshot was taken, so any add, remove or re-sort since
    // then lapses it.
    quint64 FilesRevision = 0;
    // Each file's EquationValuesRevision, in file order. A changed value in any file lapses the
    // snapshot even when the cell's own files are the same.
    QList<quint64> FileRevisions;
    // The bit patterns of the incoming average, deviation and coefficient, compared exactly. They
    // are inputs because result leaves them as given when it computes nothing.
    std::array<quint32, 3> InNumbers{};
    QString InUnits;
    qint32 SeriesUID = 0;
    // The result.
    bool Ok = false;
    float Average = 0.0F;
    float Deviation = 0.0F;
    float Relative = 0.0F;
    qint32 Count = 0;
    QString Text;
    QString Units;
};

// List and set are cleared together so they stay in step. The revision still moves, so anything
// holding the old revision sees a change.
void clsEqnGroupValue::Destroy()
{
    m_Files.clear();
    m_FileSet.clear();
    ++m_FilesRevision;
    m_Kept.reset();
}

// Does the same as Destroy: both containers, the revision and the cached result.
void clsEqnGroupValue::Master_ClearSession()
{
    m_Files.clear();
    m_FileSet.clear();
    ++m_FilesRevision;
    m_Kept.reset();
}

QString clsEqnGroupValue::EquNameAndUnits() const
{
    return TitleWithUnits(m_EquName, m_EquUnits);
}

namespace {

bool FileBefore(const std::shared_ptr<clsDataFile>& a, const std::shared_ptr<clsDataFile>& b)
{
    return DataFileComesBefore(*a, *b);
}

} // namespace

// Records the names revision before sorting. The is_sorted test keeps the files revision, and with
// it the kept result, unchanged when a rename left the order as it was. The stable sort keeps
// files that compare equal in their current order.
void clsEqnGroupValue::KeepFileOrder() const
{
    const quint64 names = clsDataFile::NamesRevision();
    if (m_OrderNamesRevision == names)
        return;
    m_OrderNamesRevision = names;
    if (std::is_sorted(m_Files.cbegin(), m_Files.cend(), FileBefore))
        return;
    std::stable_sort(m_Files.begin(), m_Files.end(), FileBefore);
    // A new order changes the order of lines in the result text, so the kept result must lapse.
    ++m_FilesRevision;
}

// The set test makes adding the same object twice a no-op. Ordering first makes the upper_bound
// search below run on a sorted list.
bool clsEqnGroupValue::AddDataFile(const std::shared_ptr<clsDataFile>& file)
{
    if (file && !m_FileSet.contains(file.get())) {
        KeepFileOrder();
        m_FileSet.insert(file.get());
        // In the fixed order of files: the statistics and the listing read
        // alike whatever order the files were imported in. Files usually come
        // in that order and are appended.
        auto at = m_Files.end();
        // With A and C held, adding B gives A, B, C; adding D appends with no search. Because
        // upper_bound places the new file after equal ones, equal files keep the order they were
        // added in.
        if (!m_Files.isEmpty() && FileBefore(file, m_Files.last()))
            at = std::upper_bound(m_Files.begin(), m_Files.end(), file, FileBefore);
        m_Files.insert(at, file);
        ++m_FilesRevision;
    }
    return true;
}

bool clsEqnGroupValue::RemoveDataFile(const clsDataFile* file)
{
    // The set answers membership, so the list scan runs only for a held file. It stops at the
    // first match, and the set allows no second one.
    if (!m_FileSet.remove(file))
        return false;
    for (qsizetype i = 0; i < m_Files.size(); ++i) {
        if (m_Files[i].get() == file) {
            m_Files.removeAt(i);
            break;
        }
    }
    ++m_FilesRevision;
    return true;
}

qint32 clsEqnGroupValue::RemoveDataFiles(const QSet<const clsDataFile*>& files)
{
    // Walks the cell's own files, not the removal set: a session's removal may
    // be far larger than one cell.
    qint32 removed = 0;
    // removeIf keeps the rest in their order, and each removed file leaves the set in the same
    // step.
    m_Files.removeIf([&](const std::shared_ptr<clsDataFile>& f) {
        if (!files.contains(f.get()))
            return false;
        m_FileSet.remove(f.get());
        ++removed;
        return true;
    });
    // The revision moves only when something went, so a removal that touched nothing keeps the
    // kept result.
    if (removed > 0)
        ++m_FilesRevision;
    return removed;
}

std::shared_ptr<clsDataFile> clsEqnGroupValue::DataFile(qint32 index) const
{
    // The bounds test needs no ordering. The position then refers to the order after any re-sort.
    if (index < 0 || index >= m_Files.size())
        throw std::out_of_range("clsEqnGroupValue::DataFile: position outside the cell");
    KeepFileOrder();
    return m_Files[index];
}

// Each file is asked for the value under the cell's name and the given series. Found values are
// collected and counted, and each file adds one line, marked unable when no value was found.
bool clsEqnGroupValue::result(float& average, float& standardDeviation, float& cvPercent, qint32& count,
                              QString& text, QString& units, qint32 seriesUID) const
{
    KeepFileOrder();
    const QString crlf = QStringLiteral("\r\n");
    const QString error = GetLangString(2213, QStringLiteral("Error"));
    count = 0;
    bool ok = true;
    // With no files only the error line is written. Count is 0, and average, deviation and units
    // are left as the caller gave them.
    if (m_Files.isEmpty()) {
        text = QStringLiteral("[") + error + QStringLiteral(" - ") + GetLangString(2218, QStringLiteral("No Data Points"))
               + QStringLiteral("]") + crlf;
        ok = false;
    } else {
        text = GetLangString(2211, QStringLiteral("Number of Data Points")) + QStringLiteral(": ")
               + QString::number(m_Files.size()) + crlf + crlf;
        const QString unable = QStringLiteral(": [") + error + QStringLiteral(" - ")
                               + GetLangString(2214, QStringLiteral("Unable to Calculate Value")) + QStringLiteral("]");
        QList<float> values;
        values.reserve(m_Files.size());
        for (qsizetype i = 0; i < m_Files.size(); ++i) {
            const clsDataFile& file = *m_Files[i];
            float value = 0.0F;
            bool grouped = false;
            bool inError = false;
            qint32 series = seriesUID;
            // Each file starts from the caller's units. Each found file overwrites units, so the
            // summary lines use the units of the last file that had a value.
            QString fileUnits = units;
            bool found = file.GetEqnValue(m_EquName, value, fileUnits, grouped, inError, series, false, 0);
            // A grouped equation has a value only for a series; without one
            // there is nothing to show for this file.
            if (found && grouped && series == 0)
                found = false;
            // Lines are numbered from 1 in file order.
            text += QStringLiteral("  ") + QString::number(i + 1);
            if (found) {
                units = fileUnits;
                text += QStringLiteral(": ") + FormatAutoDecimals(value, units);
                values.append(value);
                ++count;
            } else {
                text += unable;
            }
            text += QStringLiteral("   ") + file.DFNameNoExt() + crlf;
        }
        // With no value the caller's average and deviation stay.
        MeanAndStdDev(values, 0, count, average, standardDeviation);
        // This tests the number of files, not found values. One file gives a single Result line
        // and leaves cvPercent as given.
        if (m_Files.size() < 2) {
            text += crlf + GetLangString(2215, QStringLiteral("Result: ")) + FormatAutoDecimals(average, units) + crlf;
        } else {
            // For example, an average of 20 with a deviation of 1 gives 5 %. A zero or negative
            // average gives 0 instead of dividing.
            cvPercent = average > 0.0F ? standardDeviation / average * 100.0F : 0.0F;
            text += crlf + GetLangString(2216, QStringLiteral("Average")) + QStringLiteral(": ")
                    + FormatAutoDecimals(average, units) + crlf;
            text += crlf + GetLangString(2217, QStringLiteral("Standard Deviation")) + QStringLiteral(": ")
                    + QChar(0x00B1) + QStringLiteral(" ") + FormatAutoDecimals(standardDeviation, units)
                    + QStringLiteral("  (") + FormatAutoDecimals(cvPercent) + QStringLiteral(" %)") + crlf;
        }
    }
    // Drops only the last line break.
    if (text.size() > 2 && text.endsWith(crlf))
        text.chop(2);
    return ok;
}

bool clsEqnGroupValue::KeptResult(const QString& context, float& average, float& standardDeviation,
                                  float& cvPercent, qint32& count, QString& text, QString& units,
                                  qint32 seriesUID) const
{
    // A result that computes nothing keeps the caller's numbers: they are inputs.
    KeepFileOrder();
    // The caller's inputs are read before any compute, since result overwrites these parameters.
    const std::array<quint32, 3> inNumbers{std::bit_cast<quint32>(average), std::bit_cast<quint32>(standardDeviation),
                                           std::bit_cast<quint32>(cvPercent)};
    // Collecting the file revisions costs one pass over the files on every call, cheaper than
    // recomputing each file's value.
    QList<quint64> revisions;
    revisions.reserve(m_Files.size());
    for (const auto& file : m_Files)
        revisions.append(file->EquationValuesRevision());
    const Kept* kept = m_Kept.get();
    if (kept && kept->FilesRevision == m_FilesRevision && kept->FileRevisions == revisions
        && kept->InNumbers == inNumbers && kept->InUnits == units && kept->SeriesUID == seriesUID
        && kept->Context == context) {
        average = kept->Average;
        standardDeviation = kept->Deviation;
        cvPercent = kept->Relative;
        count = kept->Count;
        text = kept->Text;
        units = kept->Units;
        return kept->Ok;
    }
    // Inputs, including the incoming units, are stored before result changes the in-out
    // parameters.
    auto fresh = std::make_shared<Kept>();
    fresh->Context = context;
    fresh->FilesRevision = m_FilesRevision;
    fresh->FileRevisions = std::move(revisions);
    fresh->InNumbers = inNumbers;
    fresh->InUnits = units;
    fresh->SeriesUID = seriesUID;
    fresh->Ok = result(average, standardDeviation, cvPercent, count, text, units, seriesUID);
    fresh->Average = average;
    fresh->Deviation = standardDeviation;
    fresh->Relative = cvPercent;
    fresh->Count = count;
    fresh->Text = text;
    fresh->Units = units;
    // Only one snapshot is kept, so a caller that alternates between two contexts recomputes every
    // time.
    m_Kept = std::move(fresh);
    return m_Kept->Ok;
}

} // namespace sorvala
