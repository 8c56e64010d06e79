#pragma once
#include <QStringList>

namespace sorvala {

// Splitting of a one-text command line into items: blanks separate items, a
// double-quoted stretch keeps its blanks and loses its outer quotes. An odd
// number of double quotes yields one empty item (nothing usable).
void SplitCommandLine(QStringList& items, const QString& text);
// Appends one item; an empty first element is filled in place of growing.
void AddCommandLineToken(QStringList& items, const QString& item);
// Non-overlapping occurrences of part in text, scanning from the left.
qint32 CountSubstring(const QString& text, const QString& part);
// The items of the text that are not blank after trimming, each once (exact
// comparison: file names on this system are case sensitive); true when any.
bool GetCommandLineFiles(const QString& text, QStringList& list);

// Classification by name only; wherever both apply, the data-file test comes first.
bool IsDataFileName(const QString& name);
bool IsSessionFileName(const QString& name);

// What a start keeps of its argument list: the data files to hand over (each
// once, in order) and the session to load. The first session wins and drops
// every data file of the same list; later items are not looked at.
struct CommandLineItems {
    QStringList dataFiles;
    QString session;
    qint32 ignored = 0; // items neither data file nor session
};
CommandLineItems ClassifyCommandLine(const QStringList& arguments);

} // namespace sorvala
