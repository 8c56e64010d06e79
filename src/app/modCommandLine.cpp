/*
 * Splits a one-text command line into items by blanks and double quotes, and sorts an argument
 * list into data files and a session by their names. SplitCommandLine gives up on an odd quote
 * count, cuts at blanks, and lets a piece holding an unmatched quote run on to the next quote.
 * Each piece goes to AddCommandLineToken, which strips one pair of outer quotes.
 */
#include "app/modCommandLine.h"

namespace sorvala {

qint32 CountSubstring(const QString& text, const QString& part)
{
    if (part.isEmpty())
        return 0;
    qint32 count = 0;
    qsizetype position = text.indexOf(part);
    // Each search resumes after the previous match, so "aaaa" counts "aa" twice and "aaa" counts
    // it once.
    while (position >= 0) {
        ++count;
        position = text.indexOf(part, position + part.size());
    }
    return count;
}

void AddCommandLineToken(QStringList& items, const QString& item)
{
    // While the first element is empty, each new item overwrites it instead of adding one. For
    // example, " a" yields just "a".
    if (items.isEmpty())
        items.append(QString());
    if (!items.first().isEmpty())
        items.append(QString());
    QString stored = item;
    // Only one outer pair is stripped: the quoted text "a b" becomes a b, while a lone quote
    // character stays as it is.
    if (stored.size() >= 2 && stored.startsWith(u'"') && stored.endsWith(u'"'))
        stored = stored.mid(1, stored.size() - 2);
    items.last() = stored;
}

void SplitCommandLine(QStringList& items, const QString& text)
{
    items = QStringList{QString()};
    const QString quote = QStringLiteral("\"");
    // An odd quote count leaves the single empty element, so GetCommandLineFiles then finds
    // nothing.
    if (CountSubstring(text, quote) % 2 != 0)
        return;
    qsizetype start = 0;
    for (;;) {
        qsizetype end = text.indexOf(u' ', start);
        if (end < 0)
            break;
        // A piece with an odd quote count opened a quoted stretch, so the item ends just past the
        // next quote after the blank, or at the text's end. In "a b" c, the first piece "a has one
        // quote and the item grows to "a b".
        if (CountSubstring(text.mid(start, end - start), quote) % 2 != 0) {
            // The item runs on to its closing quote, blanks and all.
            const qsizetype closing = text.indexOf(u'"', end);
            end = closing < 0 ? text.size() : closing + 1;
        }
        AddCommandLineToken(items, text.mid(start, end - start));
        start = end + 1;
        // A blank at the very end of the text ends the loop without adding an empty item.
        if (start >= text.size())
            break;
    }
    if (start < text.size())
        AddCommandLineToken(items, text.mid(start));
}

bool GetCommandLineFiles(const QString& text, QStringList& list)
{
    QStringList items;
    SplitCommandLine(items, text);
    for (const QString& item : items) {
        // Items that are already in list, whether put there by the caller or added earlier in this
        // loop, are skipped. The result is also true when only the caller's items are present.
        if (!item.trimmed().isEmpty() && !list.contains(item))
            list.append(item);
    }
    return !list.isEmpty();
}

bool IsDataFileName(const QString& name)
{
    // This is a substring test, not a suffix test, so a.tzb.txt also counts. Names under 6
    // characters never count.
    return name.size() >= 6 && name.contains(QLatin1String(".tzb"), Qt::CaseInsensitive);
}

bool IsSessionFileName(const QString& name)
{
    return name.size() >= 6 && name.contains(QLatin1String(".sv4"), Qt::CaseInsensitive);
}

CommandLineItems ClassifyCommandLine(const QStringList& arguments)
{
    CommandLineItems result;
    for (const QString& argument : arguments) {
        if (argument.trimmed().isEmpty())
            continue;
        if (IsDataFileName(argument)) {
            if (!result.dataFiles.contains(argument))
                result.dataFiles.append(argument);
        } else if (IsSessionFileName(argument)) {
            result.session = argument;
            result.dataFiles.clear();
            // The first session ends the scan: data files gathered before it are dropped, and
            // later arguments are neither kept nor counted as ignored.
            break;
        } else {
            ++result.ignored;
        }
    }
    return result;
}

} // namespace sorvala
