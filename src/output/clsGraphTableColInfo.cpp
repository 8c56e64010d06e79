#include "output/clsGraphTableColInfo.h"

#include "series/clsSeriesList.h"

namespace sorvala {

QString clsGraphTableColInfo::PointMarker(qint32 n)
{
    return QStringLiteral("|") + QString::number(n) + QStringLiteral("|");
}

void clsGraphTableColInfo::Point_Tick(qint32 n)
{
    if (!PointTicked(n))
        m_PointColumnList += PointMarker(n);
}

void clsGraphTableColInfo::Point_Clear(qint32 n)
{
    m_PointColumnList.remove(PointMarker(n));
}

bool clsGraphTableColInfo::PointTicked(qint32 n) const
{
    return m_PointColumnList.contains(PointMarker(n));
}

QString clsGraphTableColInfo::ColHeader() const
{
    return UseShortHeader ? m_HeaderTextShort : m_HeaderText;
}

bool clsGraphTableColInfo::UpdatePointValueHeader(const clsSeriesList& seriesList)
{
    if (ColType != 2)
        return false;
    QString title;
    QString shortTitle;
    QString units;
    if (!seriesList.TableData_TitleInfo(ID, title, shortTitle, units))
        return false;
    // An empty short header lets the full one show. A full header of the user's
    // own (not the title the column was named after) keeps showing: filling the
    // short header would put the title in its place at every refresh, a
    // session's reload among them.
    const bool ownHeader = !m_HeaderText.isEmpty() && m_HeaderText != EqnIDStr;
    EqnIDStr = title;
    Units = units;
    if (m_HeaderText.isEmpty())
        m_HeaderText = title;
    if (m_HeaderTextShort.isEmpty() && !ownHeader)
        m_HeaderTextShort = shortTitle;
    PointColText = seriesList.TableData_ColumnMarkerText(PointIndex, ID);
    return false;
}

} // namespace sorvala
