#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace sorvala {

// The word-processor document that stands in for a running word processor:
// one table of texts, saved as a .docx file. The table fits its contents
// (autofit), has no borders, its header row bold and centred, the first
// column left and the others right, every cell centred vertically, in Arial
// 10 pt; line breaks inside a text are kept. The page is the paper of the
// user's locale, turned to landscape when the table is wider than the
// upright page; the table fits the page's text width (see PageLayout).
class OfficeDocument {
public:
    // The texts row by row (rows × columns), row 0 the header.
    void SetTable(std::vector<QString> texts, qint32 rows, qint32 columns);
    qint32 Rows() const { return m_Rows; }
    qint32 Columns() const { return m_Columns; }
    QString Text(qint32 row, qint32 column) const;

    // The package's parts, as written into the file.
    QByteArray ContentTypesXml() const;
    QByteArray RelationshipsXml() const;
    QByteArray DocumentXml() const;
    // The .docx file as bytes, zipped in memory; false with the reason.
    bool DocxBytes(QByteArray& bytes, QString& error) const;

private:
    // The page and the table on it, in twips. Each column is as wide as its
    // widest line of text plus the cells' margins where the table fits the
    // text width so; else each is at least as wide as its widest word (a
    // reader wraps at blanks and after hyphens) and the columns share the
    // rest by what their lines lack. Only where the words do not fit side by
    // side are the columns of the longest words narrowed below them, never
    // below their header's widest word while the headers' words fit.
    struct Layout {
        qint32 PageWidth = 0;
        qint32 PageHeight = 0;
        bool Landscape = false;
        // On every side of the page.
        qint32 Margin = 0;
        // On the left and on the right of a cell's text.
        qint32 CellMargin = 0;
        std::vector<qint32> ColumnWidths;
    };
    Layout PageLayout() const;

    std::vector<QString> m_Texts;
    qint32 m_Rows = 0;
    qint32 m_Columns = 0;
};

} // namespace sorvala
