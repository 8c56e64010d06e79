#pragma once
// The widget-free part of the text-fit checks: what a cut text is, how cuts
// read, and the columns of a table copied as rich text that would wrap.
#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <string>
#include <vector>

namespace sorvala::test {

struct CutText {
    QString where; // the widget's path of object names below the window
    QString text;
    int needed;
    int room;
};

// The columns of a rich-text table (texts row by row, row 0 the bold header)
// that a word processor would wrap: each column's width from its \cellx edges,
// less the cell gap (\trgaph) on both sides, must hold every line of its texts
// in the table's font, Arial 10 pt, measured in twips.
inline QList<CutText> RtfTableCuts(const QString& rtf, const std::vector<QString>& texts, qint32 rows, qint32 columns)
{
    QList<CutText> cuts;
    QList<int> edges;
    const QRegularExpression cellx(QStringLiteral("\\\\cellx(-?\\d+)"));
    for (auto it = cellx.globalMatch(rtf); it.hasNext();)
        edges.append(it.next().captured(1).toInt());
    const QRegularExpressionMatch gapMatch = QRegularExpression(QStringLiteral("\\\\trgaph(\\d+)")).match(rtf);
    const int gap = gapMatch.hasMatch() ? gapMatch.captured(1).toInt() : 0;
    if (edges.size() != columns) {
        cuts.append({QStringLiteral("columns"), QString::number(edges.size()), columns, int(edges.size())});
        return cuts;
    }
    const auto metrics = [](bool bold) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(200); // twips at 10 pt
        font.setBold(bold);
        font.setKerning(false);
        font.setHintingPreference(QFont::PreferNoHinting);
        return QFontMetricsF(font);
    };
    const QFontMetricsF header = metrics(true);
    const QFontMetricsF body = metrics(false);
    for (qint32 r = 0; r < rows; ++r) {
        for (qint32 c = 0; c < columns; ++c) {
            const size_t i = static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c);
            if (i >= texts.size())
                continue;
            const int room = edges[c] - (c > 0 ? edges[c - 1] : 0) - 2 * gap;
            for (const QString& line : texts[i].split(QRegularExpression(QStringLiteral("[\r\n]")))) {
                const double needed = (r == 0 ? header : body).horizontalAdvance(line);
                if (needed > room + 1.0)
                    cuts.append({QStringLiteral("row %1 column %2").arg(r).arg(c + 1), line,
                                 static_cast<int>(std::ceil(needed)), room});
            }
        }
    }
    return cuts;
}

inline std::string DescribeCuts(const QList<CutText>& cuts)
{
    QString out;
    for (const CutText& cut : cuts)
        out += QStringLiteral("\n  %1 \"%2\" needs %3 px, has %4").arg(cut.where, cut.text).arg(cut.needed).arg(cut.room);
    return out.toStdString();
}

} // namespace sorvala::test
