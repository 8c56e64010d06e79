#pragma once
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

namespace sorvala {

// Appends text to out as RTF text: "\", "{" and "}" escaped, characters of the
// Windows-1252 code page above 127 as "\'hh", every other non-ASCII UTF-16
// unit as "\uN?" (N signed 16-bit). With paragraphs, CR LF and a lone LF
// become "\par". Everything else comes out as it is, so a caller's text can
// never add control words or groups of its own.
void AppendRtfEscaped(QString& out, QStringView text, bool paragraphs = false);
QString RtfEscaped(QStringView text, bool paragraphs = false);

// Builds Rich Text Format documents: a caller appends paragraphs in reading
// order with the writers, then asks for the whole document in one of two
// frames. The main frame (three fonts, eight colours) serves the folder and
// file lists and the line writers; the change-log frame (one font, five
// colours) serves the change-log writers and the waiting document. Writers
// only append; the documents are read without changing the body. Every
// caller text is escaped (AppendRtfEscaped); sizes are written as "\fsN"
// (half-points) when a document is asked for.
class clsRTF {
public:
    // Hanging indent of the change-log paragraphs, in twips.
    static constexpr qint32 kHangingIndent = 1620;
    // Width the columns of RTF_Table share, in twips.
    static constexpr qint32 kTableWidth = 8600;

    // The body in the main frame with every size at fontSize.
    QString RTFText(qint32 fontSize) const;
    // The body in the change-log frame, sizes at 20.
    QString RTF_GetChangeLogRTF() const;
    // One orange paragraph in the change-log frame; the body is not touched.
    QString RTF_GetWaitRTF(const QString& text, qint32 indent) const;

    // --- change-log writers (indent in twips, added to the hanging indent)
    void RTF_WriteTestProgram(const QString& text, qint32 indent);
    void RTF_WriteTestProgramType(const QString& text, qint32 indent);
    void RTF_WriteReplaceProgram(const QString& first, const QString& second, qint32 indent);
    void RTF_WriteChange(const QString& date, const QString& change, qint32 indent);
    void RTF_WriteLocation(const QString& text, qint32 indent);
    void RTF_WriteSuperseed(const QString& text, qint32 indent);
    void RTF_WriteFooter(const QString& first, const QString& second, qint32 indent);

    // --- main-frame writers
    // A bold blue folder line.
    void RTF_AddFolder(const QString& folderPath);
    // "n. " and the path after a tab.
    void RTF_AddFile(qint32 number, const QString& filePath);
    // Two texts in one paragraph, each with its own alignment (2 right,
    // 3 centre, 4 justified; other values write none, and an alignment once
    // written stays in force), bold, italic, underline and colour number.
    void RTF_WriteLineEx(const QString& text1, bool bold1, bool italic1, bool underline1, qint32 align1,
                         qint32 colour1, const QString& text2, bool bold2, bool italic2, bool underline2,
                         qint32 align2, qint32 colour2);
    void RTF_WriteLine(const QString& text, bool bold, bool italic, bool underline, qint32 align, qint32 colour);
    void RTF_br();
    // A ruled table of values[row][column]; every row has the first row's
    // number of columns (missing values are empty). The columns share
    // kTableWidth equally; centre centres the table.
    void RTF_Table(const std::vector<std::vector<QString>>& values, bool centre);

private:
    // Puts a text in the change-log frame.
    static QString RTF_WrapChangeLog(const QString& text);
    // The change-log paragraph start for an indent.
    void changeLogParagraph(qint32 indent);
    void writeLinePart(const QString& text, bool bold, bool italic, bool underline, qint32 align, qint32 colour);

    QString m_Body;
};

} // namespace sorvala
