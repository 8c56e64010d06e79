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
// 10 pt; line breaks inside a text are kept.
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
    std::vector<QString> m_Texts;
    qint32 m_Rows = 0;
    qint32 m_Columns = 0;
};

} // namespace sorvala
