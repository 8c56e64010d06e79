/*
 * Implements the import grid's sort and grouping rules as static functions over plain records,
 * sharing no state between calls. SortOrder orders rows with CompareCells on the sort column and
 * falls back to the test number. Walk then runs over the already sorted rows and builds each row's
 * key with RowKey, or from the icon number. It opens a Group wherever the key or the item data
 * changes, and sets the row heights. RowKey turns size text into a class through SizeClassText and
 * dates into minute-level text.
 */
#include "import/clsImportGrouping.h"

#include "foundation/MlStringModule.h"
#include "foundation/modTextLookups.h"

#include <QLocale>

#include <algorithm>
#include <numeric>

namespace sorvala {

namespace {

// The number at the start of a text, as a plain decimal ("12", "3.5"); 0 when
// the text does not start with one.
double LeadingNumber(const QString& text)
{
    // Takes only ASCII digits and at most one point from the start: "12.5 " gives 12.5 and "7x"
    // gives 7, while a text with no leading digit, such as "KB", leaves an empty prefix and so
    // gives 0.
    qsizetype end = 0;
    bool point = false;
    while (end < text.size()) {
        const QChar c = text.at(end);
        if (c.isDigit() && c.unicode() < 128) {
            ++end;
        } else if (c == u'.' && !point) {
            point = true;
            ++end;
        } else {
            break;
        }
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(text.left(end), &ok);
    return ok ? value : 0.0;
}

int Sign(qint64 a, qint64 b) { return a < b ? -1 : (a > b ? 1 : 0); }

int SignD(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

} // namespace

qint32 clsImportGrouping::ReadSortColumn(qint32 stored)
{
    // Any value outside 1 to 19 falls back to column 1.
    return (stored < 1 || stored > kColumnCount) ? 1 : stored;
}

qint32 clsImportGrouping::ReadSortOrder(qint32 stored)
{
    return (stored < 0 || stored > 2) ? 0 : stored;
}

bool clsImportGrouping::GroupingOn(qint32 sortColumn)
{
    return sortColumn != kColumnFileName && sortColumn != kColumnTestNumber;
}

int clsImportGrouping::CompareCells(const SortRecord& a, const SortRecord& b, qint32 kind)
{
    switch (kind) {
    // Empty cells sort before filled ones and compare equal among themselves; the date and size
    // kinds treat invalid dates and negative sizes the same way.
    case SortNumber:
        if (a.empty || b.empty)
            return a.empty == b.empty ? 0 : (a.empty ? -1 : 1);
        return SignD(a.number, b.number);
    case SortDate:
        if (!a.date.isValid() || !b.date.isValid())
            return a.date.isValid() == b.date.isValid() ? 0 : (a.date.isValid() ? 1 : -1);
        return Sign(a.date.toMSecsSinceEpoch(), b.date.toMSecsSinceEpoch());
    case SortSize:
        if (a.bytes < 0 || b.bytes < 0)
            return (a.bytes < 0) == (b.bytes < 0) ? 0 : (a.bytes < 0 ? -1 : 1);
        return Sign(a.bytes, b.bytes);
    case SortIcon:
        return Sign(a.icon, b.icon);
    // Any kind not listed, SortText included, compares the texts without regard to case.
    default: {
        const int c = QString::compare(a.text, b.text, Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

std::vector<qint32> clsImportGrouping::SortOrder(const std::vector<SortRecord>& rows, qint32 kind, bool descending)
{
    std::vector<qint32> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so rows that are equal in both the cell and the test number keep their
    // incoming order.
    std::stable_sort(order.begin(), order.end(), [&](qint32 ia, qint32 ib) {
        const SortRecord& a = rows[static_cast<size_t>(ia)];
        const SortRecord& b = rows[static_cast<size_t>(ib)];
        int c = CompareCells(a, b, kind);
        // Only the cell comparison is reversed: descending puts empty cells last, while test
        // numbers stay ascending with an empty one first. Example: numbers 5, empty, 3 give the
        // order 1, 2, 0 ascending and 0, 2, 1 descending.
        if (descending)
            c = -c;
        if (c != 0)
            return c < 0;
        if (a.testEmpty || b.testEmpty)
            return a.testEmpty && !b.testEmpty;
        return a.testNumber < b.testNumber;
    });
    return order;
}

QString clsImportGrouping::SizeClassText(double kilobytes)
{
    // The bounds are exclusive: 128 KB is 0.125 MB and stays Tiny, while 4500 KB is about 4.39 MB
    // and is Medium.
    const double mb = kilobytes / 1024.0;
    if (mb > 35)
        return GetLangString(394, QStringLiteral("Enormous Files (Over 35 MB)"));
    if (mb > 20)
        return GetLangString(395, QStringLiteral("Very Large Files (Over 20 MB)"));
    if (mb > 8)
        return GetLangString(396, QStringLiteral("Large Files (Over 8 MB)"));
    if (mb > 4)
        return GetLangString(397, QStringLiteral("Medium Files (Over 4 MB)"));
    if (mb > 128.0 / 1024.0)
        return GetLangString(398, QStringLiteral("Small Files (Over 128 KB)"));
    return GetLangString(399, QStringLiteral("Tiny Files (Under 128 KB)"));
}

QString clsImportGrouping::RowKey(const QString& header, const QString& cellText, bool grouping, bool asDate,
                                  const QDateTime& cellDate, const QDate& today)
{
    // With grouping off, the key ignores both the header and the cell, so every row falls into one
    // group.
    if (!grouping)
        return GetLangString(389, QStringLiteral("All Files"));
    QString text = cellText.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("[ ") + GetLangString(2238, QStringLiteral("Blank")) + QStringLiteral(" ]");
    if (asDate) {
        QDateTime date = cellDate;
        if (!date.isValid() && !GeneralDateFromText(text, date))
            date = QDateTime();
        if (date.isValid()) {
            // By the minute, whatever the locale's short time shows.
            date.setTime(QTime(date.time().hour(), date.time().minute()));
            text = FormatDateTimeText(date, 3);
            // "Today" is decided by comparing the two format-0 texts: the cell's time against
            // today at midnight.
            if (FormatDateTimeText(date, 0) == FormatDateTimeText(QDateTime(today, QTime(0, 0)), 0))
                text += QStringLiteral("  (") + GetLangString(2304, QStringLiteral("Today")) + QStringLiteral(")");
        }
    } else {
        // The raw text, as the cell holds it: a size written as "n KB".
        const QString raw = cellText;
        // Uses the untrimmed cell, so only a text ending exactly in " KB" is classed. Example:
        // "4500 KB" becomes the Medium class.
        if (raw.size() > 3 && raw.endsWith(QStringLiteral(" KB")))
            text = SizeClassText(LeadingNumber(raw.left(raw.size() - 3).trimmed()));
    }
    return (header + QStringLiteral(":    ") + text).trimmed();
}

clsImportGrouping::Plan clsImportGrouping::Walk(const std::vector<WalkRow>& rows, const QString& header,
                                                qint32 sortColumn, qint32 kind, const QDate& today)
{
    Plan plan;
    const bool byIcon = kind == SortIcon;
    const bool grouping = GroupingOn(sortColumn);
    const bool asDate = kind == SortDate;
    plan.heights.assign(rows.size(), -1);
    QString previousKey;
    qint64 previousItem = 0;
    bool first = true;
    qint32 lastCounted = -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        const WalkRow& row = rows[r];
        QString key;
        qint32 icon = -1;
        if (byIcon) {
            icon = row.icon;
            key = QString::number(icon);
        } else {
            key = RowKey(header, row.text, grouping, asDate, row.date, today);
        }
        // Item data is compared even when the keys match, so two rows with the same shown text but
        // different item data fall into separate groups.
        if (first || key != previousKey || row.itemData != previousItem) {
            first = false;
            previousKey = key;
            previousItem = row.itemData;
            Group group;
            group.before = static_cast<qint32>(r);
            if (byIcon)
                group.icon = icon;
            else
                group.caption = key;
            // When a group opens, the previous group's last row gets the taller height, and the
            // very last row keeps the normal one. Example: keys A, A, B give groups before 0 and 2
            // with counts 2 and 1, and heights 17, 26, 17.
            if (!byIcon && lastCounted >= 0)
                plan.heights[static_cast<size_t>(lastCounted)] = kLastFileRowHeight;
            plan.groups.push_back(group);
        }
        Group& current = plan.groups.back();
        // When grouping by icon no height is set, so the row keeps -1 and its current height.
        if (!byIcon)
            plan.heights[r] = kFileRowHeight;
        ++current.count;
        if (row.ticked)
            ++current.ticked;
        lastCounted = static_cast<qint32>(r);
    }
    return plan;
}

} // namespace sorvala
