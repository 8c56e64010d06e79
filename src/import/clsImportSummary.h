#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace sorvala {

// The session summary of the import dialog as a text document: what the dialog
// will import, what it will remove from the session and what it keeps. Each of
// the three sections has a heading (the title in bold, then the file count in
// grey), and lists its files sorted without regard to case, numbered from 1
// anew in every section; a folder line (bold, blue) stands before the first
// file of each folder. Paths and names are plain text.
class clsImportSummary
{
public:
    struct Lists
    {
        QStringList newFiles;    // ticked and not in the session
        QStringList removeFiles; // in the session and marked for removal
        QStringList keptFiles;   // in the session and kept
    };

    // Colours by role.
    static const QColor kGrey;
    static const QColor kBlue;
    static const QColor kWaiting;
    // The text size of the summary, in points.
    static constexpr qreal kPointSize = 9.0;

    // Replaces the document's content with the three sections of the lists
    // (each sorted here unless it is sorted already) and returns the number of
    // files listed.
    static qint32 Write(QTextDocument& document, Lists lists);
    // Sorts a list into the summary's order: without regard to case, texts
    // equal but for case by their code units.
    static void Sort(QStringList& list);
    // Replaces the document's content with the short note shown while a
    // summary is being made.
    static void WriteWaiting(QTextDocument& document);
    // "1 File", "0 Files", "-1 File".
    static QString CountNoun(qint32 count, const QString& word);
    // The texts of the "no files" panel: the two lines with a blank line between.
    static QString NoFilesText();
};

} // namespace sorvala
