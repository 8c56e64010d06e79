#pragma once
#include <QString>
#include <QtGlobal>

namespace sorvala {

class clsSeriesList;

// One column of a value table: what it shows (a data-file variable, the series
// name or one point value of the graph's summary-table data), its header texts,
// units, width and colour. The fields are public; the two header texts are
// properties.
class clsGraphTableColInfo {
public:
    // 0 data-file variable, 1 series name, 2 point value of a summary-table column.
    qint32 ColType = 0;
    // Type 0: the variable code (1..31, 28 a user equation); type 2: the
    // summary-table column of the graph's analysis type; type 1: 0.
    qint32 ID = 0;
    // Type 2: the point within each series (from 0); -1 otherwise.
    qint32 PointIndex = -1;
    // The name text: an equation's name, a variable's or data title's name.
    QString EqnIDStr;
    QString Units;
    bool WidthAuto = false;
    qint32 WidthMM = 0;
    qint32 FontColour = 0;
    // Type 2: the point's marker text when the column was added or refreshed.
    QString PointColText;
    bool UseShortHeader = false;
    // Working values of the table options dialog; not saved.
    bool AutoAddNew = false;
    qint32 CollectionIndex = 0;

    const QString& HeaderText() const { return m_HeaderText; }
    void HeaderText(const QString& value) { m_HeaderText = value; }
    const QString& HeaderTextShort() const { return m_HeaderTextShort; }
    void HeaderTextShort(const QString& value) { m_HeaderTextShort = value; }

    // The ticked points of the options dialog, kept as markers "|n|" in
    // ticking order; not saved.
    void Point_Tick(qint32 n);
    void Point_Clear(qint32 n);
    bool PointTicked(qint32 n) const;
    const QString& PointColumnList() const { return m_PointColumnList; }
    void PointColumnList(const QString& value) { m_PointColumnList = value; }

    // The short header when UseShortHeader, else the full one.
    QString ColHeader() const;
    // A point-value column takes its name, units, empty headers and marker
    // afresh from the series list; other columns are left alone. An empty short
    // header stays empty beside a full header of the user's own (one that is
    // not the name the column was made with). Always false.
    bool UpdatePointValueHeader(const clsSeriesList& seriesList);

private:
    static QString PointMarker(qint32 n);

    QString m_HeaderText;
    QString m_HeaderTextShort;
    QString m_PointColumnList;
};

} // namespace sorvala
