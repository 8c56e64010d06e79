// The data-set grid as the model decides it: which steps are rows, their texts,
// bands, colours and tick pictures, and which row is selected again. The grid
// widget only copies this into its cells.
#include "rawdata/clsRawData.h"

#include "datafile/clsDataFile.h"
#include "datafile/clsDataSet.h"

namespace sorvala {

const std::array<RawDataGridColumn, 6>& clsRawData::GridColumns()
{
    // The table is built on the first call, and every call returns the same six columns in display
    // order.
    static const std::array<RawDataGridColumn, 6> columns = {{
        {"checkbox", 0, "", 20},
        {"number", 2235, "No.", 30},
        {"dataset", 1951, "Data Set", -1},
        {"parameters", 2236, "Parameters", -1},
        {"datetime", 2165, "Data File", -1},
        {"warnings", 2237, "Warnings", -1},
    }};
    return columns;
}

const QColor& clsRawData::GridBandColour(bool secondBand)
{
    static const QColor first(235, 245, 255);
    static const QColor second(215, 235, 245);
    // Rows alternate between these two colours from one file to the next.
    return secondBand ? second : first;
}

const QColor& clsRawData::GridDefaultColour()
{
    static const QColor blue(0, 0, 255);
    return blue;
}

const QColor& clsRawData::GridOtherColour()
{
    static const QColor grey(128, 128, 128);
    return grey;
}

const QColor& clsRawData::GridWarningColour()
{
    static const QColor orange(255, 122, 0);
    return orange;
}

RawDataGridContent clsRawData::GridContent(bool showAll, const QString& keepTag) const
{
    RawDataGridContent content;
    const DataSetCollection& shown = showAll ? *m_All : *m_Default;
    // Capacity is reserved for every entry, although empty entries add no row.
    content.Rows.reserve(shown.Count());
    QString previousName;
    // The band flips before the first row and at each change of file name, so the first file gets
    // the first colour. Only adjacent rows are compared: files A, B, A give first, second, first.
    bool secondBand = true; // switched before the first row
    bool first = true;
    // Row numbers count only the rows added, from 1. SelectRow uses the same numbering.
    qint32 r = 1;
    for (const auto& dataSet : shown) {
        if (!dataSet)
            continue;
        const clsDataFile* file = dataSet->DataFile();
        const QString name = file ? file->DFName() : QString();
        if (first || name != previousName)
            secondBand = !secondBand;
        first = false;
        previousName = name;

        RawDataGridRow row;
        row.Tag = dataSet->UIDStr();
        row.Number = QString::number(r) + u'.';
        row.DataSet = dataSet->DSTypeText() + QStringLiteral(" [") + QString::number(dataSet->DSTypeNumber()) + u']';
        row.Parameters = dataSet->Description_Parameters();
        row.FileName = file ? file->DFNameNoExt() : QString();
        row.BackColour = GridBandColour(secondBand);
        // In the full view, steps outside Default are grey. Every step in the default view is
        // blue.
        row.ForeColour = showAll && !m_Default->HasKey(row.Tag) ? GridOtherColour() : GridDefaultColour();
        QString warnings;
        if (dataSet->HasImportWarnings(warnings)) {
            row.Warnings = warnings;
            // Any one row with warnings turns on the warnings for the whole grid.
            content.ShowWarnings = true;
        }
        row.TickImage = m_Selected->HasKey(row.Tag) ? kTickImageOn : kTickImageOff;
        // An empty keepTag never selects a row. If a tag appeared twice, the last match would win.
        if (!keepTag.isEmpty() && row.Tag == keepTag)
            content.SelectRow = r;
        content.Rows.append(std::move(row));
        ++r;
    }
    return content;
}

} // namespace sorvala
