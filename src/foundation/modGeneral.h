#pragma once
#include "foundation/KeyedCollection.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <vector>

namespace sorvala {

// The line and field separators of the texts the program builds (tool tips,
// listings, messages, clipboard text).
inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kTab = QStringLiteral("\t");

// A text of two or more characters gets its first character in upper case.
QString CapitaliseFirst(const QString& text);

// UTF-8 bytes as text, every character kept: a leading U+FEFF (which the
// toolkit's own decoding drops as a byte-order mark) is part of a name or of a
// text the user typed. Bytes that are not UTF-8 read as replacement characters.
QString Utf8Text(QByteArrayView bytes);

// ---------------------------------------------------------------------------
// Files, folders and paths.
// Paths use the native "/"; the helpers that cut a path apart also accept "\",
// because data files and sessions written on Windows hold Windows paths. Paths
// are compared exactly and taken as given (no trimming, except GetParentFolder).

bool FileExists(const QString& path);   // a file (not a folder) exists there
bool FolderExists(const QString& path); // a folder exists there
// True only when the system says nothing has the name (ENOENT, ENOTDIR). A name
// that is there but is no regular file (a pipe, a folder, a device), or that
// cannot be reached (in a folder that may not be entered), is not absent: its
// open says why it cannot be opened. Nothing is opened, so nothing waits.
bool NameIsAbsent(const QString& path);
// Makes the folder and every missing parent. The caller's path gets its trailing
// separator (and "/" in place of every "\"). True when the folder exists at the end.
bool CreateFolderPath(QString& path, bool create);
// The parent folder with its trailing separator; "" when there is none. A root
// ("/" or a drive such as "C:\") is its own parent.
QString GetParentFolder(const QString& path);
// True when no file exists at the path afterwards; every failure is ignored.
bool DeleteFile(const QString& path);
// Copies over an existing destination; with showMessages the two expected
// failures are shown in a message box.
bool CopyFileOverwrite(const QString& source, const QString& destination, bool showMessages);
QString GetFileName(const QString& path);       // the part after the last separator
QString GetFileNameNoExt(const QString& path);  // the file name before its last "."
QString GetFolderPath(const QString& path);     // up to and including the last separator
QString AddBackslash(const QString& path);      // the path ending in a separator
QString RemoveBackslash(const QString& path);   // without one trailing separator
// Size in bytes (64-bit, so a file past 2 GiB is not cut), creation time (UTC;
// the last change where the file system keeps no birth time) and full path of
// the program's own executable.
void GetExeFileInfo(qint64& size, QDateTime& created, QString& path);

// ---------------------------------------------------------------------------
// Numbers as text. Numbers become text and text becomes numbers only through
// these helpers: they use the user's locale (QLocale()) and, apart from
// FormatWithDecimalsGrouped, never a thousands separator.

// The value with a fixed number of decimals ("0.00" for 2), halves by the exact
// binary value.
QString FormatWithDecimals(double value, qint32 decimals);
// The same with the digit grouping of the user's locale ("1,234.50", German
// "1.234,50"), for values shown in descriptions and tool tips.
QString FormatWithDecimalsGrouped(double value, qint32 decimals);
// Shortest text that reads back as the same Double (at most 15 significant digits).
QString DoubleToText(double value);
// Shortest text of a Single with at most 7 significant digits (reads back as the
// same Single wherever 7 digits are enough).
QString SingleToText(float value);
// A Single as a Double that holds its shortest decimal (the fewest digits that
// read back as the same Single): 7 kPa stays 7, 3.9 s stays 3.9, not the
// widened binary value 6.999999523162842 or 3.9000000953674316. Not finite
// values pass as they are.
double SingleToShortestDouble(float value);
// Reads a number written in the user's locale (blanks around it allowed).
bool TextToDouble(const QString& text, double& value);
// True when the value holds a number (of any of the number types), not a text.
bool HoldsNumber(const QVariant& value);
// True when the value is a number or a text that reads as one.
bool IsNumericValue(const QVariant& value);

// Decimals chosen from the size of the value: 0.0500, 0.500, 2.50, 45.7, 123.
QString FormatAutoDecimals(float value, const QString& units = QString());
// A number of significant figures with its padding rules; from 10 × figures up
// it is FormatAutoDecimals.
QString FormatSigFigs(float value, qint32 figures, const QString& units = QString());
// Decimals for a number of significant figures; a non-number comes back as it
// is, 0 as the integer 0.
QVariant FormatNumberSmart(const QVariant& value, qint32 figures);
// Display-format names: n of "nSF" for n from 1 to 6 (exact case), else 0;
// the decimals of a digit pattern "0" or "0." followed by zeros, else -1.
qint32 FormatSignificantFigures(const QString& format);
qint32 FormatPatternDecimals(const QString& format);
// Decimal logarithm, exact at powers of ten. Throws std::domain_error for x <= 0.
double Log10(double x);

// Joins a number text and its units in the user's units style. The layer that
// owns the units option installs its joiner; the default joins with ", " (the
// option's default style), gives an empty units text no join and puts "%"
// directly after a number.
QString JoinTitleAndUnits(const QString& title, const QString& units);

// ---------------------------------------------------------------------------
// Texts.

// The text before the first delimiter; the text keeps what follows the one
// character after it. Without the delimiter the whole text comes back and the
// text becomes "".
QString SplitAtFirst(QString& text, const QString& delimiter);
// Takes one comma-separated field off the front of a line (double quotes group
// only when the line starts with one; "" inside becomes ").
QString PopQuotedToken(QString& line);
QString AppendWithSeparator(const QString& text, const QString& addition, const QString& separator);
// Leading and trailing blanks off: blanks only, as stored texts and the
// instrument's space-padded fields expect (tabs and line breaks stay).
QString TrimBlanks(const QString& text);
// Removes blanks and one double quote at each end, round after round.
QString StripQuotes(const QString& text);

// ---------------------------------------------------------------------------
// Keyed collections of object references, searched by identity.

template <class T>
bool CollectionAppend(const KeyedCollection<T>& source, KeyedCollection<T>& destination)
{
    bool appended = false;
    // Copy first: source and destination may be the same collection.
    std::vector<typename KeyedCollection<T>::Ptr> items(source.begin(), source.end());
    for (const auto& item : items) {
        destination.Add(item);
        appended = true;
    }
    return appended;
}

template <class T>
bool CollectionRemoveObject(KeyedCollection<T>& collection, const T* item)
{
    const qint32 index = collection.IndexOf(item);
    return index > 0 && collection.Remove(index);
}

template <class T>
bool CollectionSubtract(const KeyedCollection<T>& remove, KeyedCollection<T>& target)
{
    std::vector<typename KeyedCollection<T>::Ptr> items(remove.begin(), remove.end());
    bool removed = false;
    for (const auto& item : items) {
        if (CollectionRemoveObject(target, item.get()))
            removed = true;
    }
    return removed;
}

// Either collection may be absent (null).
template <class T>
bool CollectionsDiffer(const KeyedCollection<T>* a, const KeyedCollection<T>* b)
{
    if (!a && !b)
        return false;
    if (!a || !b)
        return true;
    if (a->Count() != b->Count())
        return true;
    for (qint32 i = 1; i <= a->Count(); ++i) {
        if (a->Item(i).get() != b->Item(i).get())
            return true;
    }
    return false;
}

template <class T>
bool CollectionContains(const KeyedCollection<T>& collection, const T* item)
{
    return collection.IndexOf(item) > 0;
}

template <class T>
bool CollectionAddUnique(KeyedCollection<T>& collection, typename KeyedCollection<T>::Ptr item)
{
    if (!CollectionContains(collection, item.get()))
        collection.Add(std::move(item));
    return true;
}

// A key that is already used adds nothing; the result is still true.
template <class T>
bool CollectionAddKeyed(KeyedCollection<T>& collection, typename KeyedCollection<T>::Ptr item,
                        const QString& key)
{
    collection.Add(std::move(item), key);
    return true;
}

template <class T>
bool CollectionHasKey(const KeyedCollection<T>& collection, const QString& key)
{
    return collection.Item(key) != nullptr;
}

template <class T>
bool CollectionRemoveKey(KeyedCollection<T>& collection, const QString& key)
{
    return collection.Remove(key);
}

// Drawing-order moves of the selected members: 0 to the start ("Send to Back"),
// 1 to the end ("Bring to Front"), 2 one place towards the start ("Send
// Backward"), 3 one place towards the end ("Bring Forward"). The others keep
// their relative order; keys are dropped. False (and no change) when nothing is
// selected or the mode is unknown.
template <class T>
bool CollectionShuffleSelected(KeyedCollection<T>& items, const KeyedCollection<T>& selected, qint32 mode)
{
    using Ptr = typename KeyedCollection<T>::Ptr;
    if (selected.IsEmpty() || mode < 0 || mode > 3)
        return false;
    QSet<const T*> chosen;
    for (const Ptr& item : selected)
        chosen.insert(item.get());
    auto isSelected = [&chosen](const Ptr& item) { return chosen.contains(item.get()); };

    std::deque<Ptr> rest(items.begin(), items.end());
    std::deque<Ptr> order;
    switch (mode) {
    case 0:
    case 1:
        // Selected first (mode 0) or unselected first (mode 1), each in order.
        for (const Ptr& item : rest) {
            if (isSelected(item) == (mode == 0))
                order.push_back(item);
        }
        for (const Ptr& item : rest) {
            if (isSelected(item) != (mode == 0))
                order.push_back(item);
        }
        break;
    case 2:
        // A selected item passes its unselected neighbour towards the start.
        while (!rest.empty()) {
            if (rest.size() == 1 || isSelected(rest[0]) || !isSelected(rest[1])) {
                order.push_back(rest.front());
                rest.pop_front();
            } else {
                order.push_back(rest[1]);
                rest.erase(rest.begin() + 1);
            }
        }
        break;
    case 3:
        // The mirror: built from the end.
        while (!rest.empty()) {
            const size_t last = rest.size() - 1;
            if (rest.size() == 1 || isSelected(rest[last]) || !isSelected(rest[last - 1])) {
                order.push_front(rest.back());
                rest.pop_back();
            } else {
                order.push_front(rest[last - 1]);
                rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(last - 1));
            }
        }
        break;
    }
    items.Clear();
    for (Ptr& item : order)
        items.Add(std::move(item));
    return true;
}

} // namespace sorvala
