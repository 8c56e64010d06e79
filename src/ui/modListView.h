#pragma once
#include <QString>
#include <QVariant>

class QTreeWidget;

namespace sorvala {

// Helpers for flat list views (a QTreeWidget without root decoration, shown as a
// report of columns). A property list has three columns: column 0 stays empty,
// column 1 holds headings and captions, column 2 values; each of columns 1 and 2
// carries its own text colour and weight. Colours are packed with red in the
// lowest byte.

// Fits every column to the wider of its header and its widest entry.
void ListViewAutoSizeColumns(QTreeWidget& listView);
// Fits the columns First .. Count - 1; columns the list does not have are passed over.
void ListViewAutoSizeColumnRange(QTreeWidget& listView, qint32 Count, qint32 First);
// A bold heading in column 1 (a blank row before it unless the list is empty).
void ListViewAddSectionRow(QTreeWidget& listView, const QString& Heading, qint32 Colour);
// "  " + caption in column 1 and the value as text in column 2, neither bold.
void ListViewAddValueRow(QTreeWidget& listView, const QVariant& Caption, const QVariant& Value, qint32 CaptionColour,
                         qint32 ValueColour);

} // namespace sorvala
