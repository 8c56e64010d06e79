#include "output/clsRTF.h"

#include "SorvalaVersion.h"
#include "foundation/modAnsiText.h"
#include "foundation/modGeneral.h"

namespace sorvala {

namespace {

// Where a paragraph's font size goes until a document is asked for. A
// private-use character: escaping turns every non-ASCII character of a
// caller's text into "\uN?", so the marker can only come from the writers.
constexpr QChar kRtfSizeMark(0xE000);

const QString kRtfMainFonts = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}"
    "{\\f1\\fmodern\\fprq1\\fcharset128 MS Mincho;}{\\f2\\fnil\\fcharset0 MS Sans Serif;}}");
const QString kRtfMainColours = QStringLiteral(
    "{\\colortbl ;\\red51\\green51\\blue51;\\red128\\green128\\blue128;\\red192\\green192\\blue192;"
    "\\red255\\green255\\blue255;\\red255\\green0\\blue0;\\red0\\green255\\blue0;\\red0\\green0\\blue255;"
    "\\red255\\green192\\blue32;}");
const QString kRtfMainView = QStringLiteral("\\viewkind2\\viewscale105\\uc1\\pard\\lang2057");

const QString kRtfLogFonts =
    QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang2057{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}");
const QString kRtfLogColours = QStringLiteral(
    "{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green0\\blue0;\\red128\\green128\\blue128;"
    "\\red255\\green128\\blue0;\\red255\\green0\\blue0;}");

// The version numbers come from the build's version macros.
QString RtfLogGenerator()
{
    return QStringLiteral("{\\*\\generator Sorvala %1.%2.%3;}\\viewkind4\\uc1")
        .arg(SORVALA_VERSION_MAJOR)
        .arg(SORVALA_VERSION_MINOR)
        .arg(SORVALA_VERSION_REVISION);
}

// "\fs" and the size in place of every marker.
QString RtfWithSize(QString text, qint32 size)
{
    return text.replace(kRtfSizeMark, QStringLiteral("\\fs") + QString::number(size));
}

// Lowercase hex digits, indexed by a nibble, for the "\'hh" form.
const char kRtfHex[] = "0123456789abcdef";

} // namespace

void AppendRtfEscaped(QString& out, QStringView text, bool paragraphs)
{
    const qsizetype n = text.size();
    qsizetype plainFrom = 0;
    const auto flush = [&](qsizetype to) {
        if (to > plainFrom)
            out.append(text.mid(plainFrom, to - plainFrom));
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text[i].unicode();
        // Printable ASCII other than the three RTF specials stays in the current run, which flush
        // later copies in one piece.
        if (unit >= 0x20 && unit < 0x80 && unit != u'\\' && unit != u'{' && unit != u'}')
            continue;
        // Control units below 0x20 also stay in the run and are copied unchanged; only with
        // paragraphs do CR and LF leave it.
        if (unit < 0x20 && !(paragraphs && (unit == u'\n' || unit == u'\r')))
            continue;
        // The run before this unit is copied and the next run starts after it, so a unit that
        // needs rewriting is never copied raw.
        flush(i);
        plainFrom = i + 1;
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out.append(QLatin1Char('\\'));
            out.append(QChar(unit));
        } else if (unit == u'\n') {
            out.append(QLatin1String("\\par "));
        } else if (unit == u'\r') {
            // CR LF is one break; a lone CR is kept as it is.
            if (i + 1 < n && text[i + 1] == u'\n') {
                out.append(QLatin1String("\\par "));
                // The LF is skipped and the run start moves past it too, so the pair gives a
                // single "\par" and the LF is not copied.
                ++i;
                plainFrom = i + 1;
            } else {
                out.append(QChar(unit));
            }
        } else {
            // For other non-ASCII units AnsiByteOf supplies the single-byte form; a byte of 0x80
            // or more is written as two hex digits, e.g. byte 0xE9 gives "\'e9".
            const quint8 byte = AnsiByteOf(unit);
            if (byte >= 0x80) {
                const char hex[] = {'\\', '\'', kRtfHex[byte >> 4], kRtfHex[byte & 0xF]};
                out.append(QLatin1String(hex, 4));
            } else {
                out.append(QLatin1String("\\u"));
                out.append(QString::number(static_cast<qint16>(unit)));
                out.append(QLatin1Char('?'));
            }
        }
    }
    // Copies the last run; a text with no special units is appended in this one call.
    flush(n);
}

QString RtfEscaped(QStringView text, bool paragraphs)
{
    QString out;
    out.reserve(text.size() + 8);
    AppendRtfEscaped(out, text, paragraphs);
    return out;
}

QString clsRTF::RTFText(qint32 fontSize) const
{
    // The closing brace ends the group that the font header opened; fontSize replaces every marker
    // in the document, so all writers' text gets the same size.
    return RtfWithSize(kRtfMainFonts + kCrLf + kRtfMainColours + kCrLf + kRtfMainView + m_Body + QStringLiteral("} "),
                       fontSize);
}

QString clsRTF::RTF_WrapChangeLog(const QString& text)
{
    // The change-log frame always uses 20 half-points, that is 10 points, for every marker.
    return RtfWithSize(kRtfLogFonts + kCrLf + kRtfLogColours + kCrLf + RtfLogGenerator() + kCrLf + text
                           + QStringLiteral("}"),
                       20);
}

QString clsRTF::RTF_GetChangeLogRTF() const
{
    return RTF_WrapChangeLog(m_Body);
}

QString clsRTF::RTF_GetWaitRTF(const QString& text, qint32 indent) const
{
    const QString i = QString::number(indent + kHangingIndent);
    // Built like changeLogParagraph, but in a local string so the body stays untouched; the text
    // is in colour 4 and colour 2 is restored after it.
    const QString paragraph = QStringLiteral("\\pard\\sa40\\fi-") + QString::number(kHangingIndent)
                              + QStringLiteral("\\li") + i + QStringLiteral("\\tx") + i + QStringLiteral("\\f0")
                              + kRtfSizeMark + QStringLiteral("\\cf4 ") + RtfEscaped(text) + QStringLiteral("\\cf2")
                              + kCrLf;
    return RTF_WrapChangeLog(paragraph);
}

void clsRTF::changeLogParagraph(qint32 indent)
{
    const QString i = QString::number(indent + kHangingIndent);
    // The left indent and the tab stop both sit at indent + kHangingIndent, with a negative
    // first-line indent, so the first line starts at indent and its text after the tab lines up
    // with wrapped lines; e.g. indent 200 gives "\fi-1620\li1820\tx1820".
    m_Body += QStringLiteral("\\pard\\sa40\\fi-") + QString::number(kHangingIndent) + QStringLiteral("\\li") + i
              + QStringLiteral("\\tx") + i;
}

void clsRTF::RTF_WriteTestProgram(const QString& text, qint32 indent)
{
    changeLogParagraph(indent);
    // Character formatting carries past "\par" and "\pard", so each writer turns its bold and
    // colour back off itself.
    m_Body += QStringLiteral("\\f0") + kRtfSizeMark + QStringLiteral("\\b Test Program:\\b0\\tab\\cf1\\b ");
    AppendRtfEscaped(m_Body, text);
    m_Body += QStringLiteral("\\b0\\cf2\\par") + kCrLf;
}

void clsRTF::RTF_WriteTestProgramType(const QString& text, qint32 indent)
{
    changeLogParagraph(indent);
    m_Body += QStringLiteral("\\f0") + kRtfSizeMark + QStringLiteral("\\cf3\\i\\tab ");
    AppendRtfEscaped(m_Body, text);
    m_Body += QStringLiteral("\\cf2\\i0\\par") + kCrLf;
}

void clsRTF::RTF_WriteReplaceProgram(const QString& first, const QString& second, qint32 indent)
{
    changeLogParagraph(indent);
    // No "\f0" or size marker is written, so the font and size already in force carry on.
    m_Body += QStringLiteral("\\cf3\\i \\tab ");
    // The two parts are joined by a space before escaping, so both go through one pass.
    AppendRtfEscaped(m_Body, QString(first + QLatin1Char(' ') + second));
    m_Body += QStringLiteral("\\i0\\cf2\\par") + kCrLf;
}

void clsRTF::RTF_WriteChange(const QString& date, const QString& change, qint32 indent)
{
    changeLogParagraph(indent);
    m_Body += QStringLiteral("     ");
    AppendRtfEscaped(m_Body, date);
    m_Body += QStringLiteral("\\tab ");
    AppendRtfEscaped(m_Body, change);
    m_Body += QStringLiteral("\\par") + kCrLf;
}

void clsRTF::RTF_WriteLocation(const QString& text, qint32 indent)
{
    changeLogParagraph(indent);
    m_Body += QStringLiteral("\\tab\\cf1 ");
    AppendRtfEscaped(m_Body, text);
    m_Body += QStringLiteral("\\cf2\\par") + kCrLf;
}

void clsRTF::RTF_WriteSuperseed(const QString& text, qint32 indent)
{
    changeLogParagraph(indent);
    m_Body += QStringLiteral("\\f0") + kRtfSizeMark + QStringLiteral("\\cf4 Superseded by:\\tab\\cf4\\b ");
    AppendRtfEscaped(m_Body, text);
    m_Body += QStringLiteral("\\b0\\cf2\\par") + kCrLf;
}

void clsRTF::RTF_WriteFooter(const QString& first, const QString& second, qint32 indent)
{
    changeLogParagraph(indent);
    m_Body += QStringLiteral("\\cf3\\i ");
    AppendRtfEscaped(m_Body, first);
    m_Body += QStringLiteral("\\tab ");
    AppendRtfEscaped(m_Body, second);
    m_Body += QStringLiteral("\\i0\\cf2\\par") + kCrLf;
}

void clsRTF::RTF_AddFolder(const QString& folderPath)
{
    // No size marker here either; the space after "\par" ends that control word.
    m_Body += QStringLiteral("\\b\\cf7     ");
    AppendRtfEscaped(m_Body, folderPath);
    m_Body += QStringLiteral("\\b0\\par ");
}

void clsRTF::RTF_AddFile(qint32 number, const QString& filePath)
{
    // Bold, italic, underline and colour are reset and the font and size set before the number, so
    // formatting left by earlier lines does not spill into the list.
    m_Body += QStringLiteral("\\b0\\i0\\ul0\\cf0\\f0") + kRtfSizeMark + QStringLiteral("       ")
              + QString::number(number) + QStringLiteral(". \\cf7\\tab ");
    AppendRtfEscaped(m_Body, filePath);
    m_Body += QStringLiteral("\\par ");
}

void clsRTF::writeLinePart(const QString& text, bool bold, bool italic, bool underline, qint32 align, qint32 colour)
{
    switch (align) {
    case 2:
        m_Body += QStringLiteral("\\qr ");
        break;
    case 3:
        m_Body += QStringLiteral("\\qc ");
        break;
    case 4:
        m_Body += QStringLiteral("\\qj ");
        break;
    default:
        break;
    }
    if (bold)
        m_Body += QStringLiteral("\\b");
    if (italic)
        m_Body += QStringLiteral("\\i");
    if (underline)
        m_Body += QStringLiteral("\\ul");
    // The space after the marker ends the size control word, so a text starting with a digit is
    // not read as part of it: "\fs20" and "5" would otherwise become "\fs205".
    m_Body += QStringLiteral("\\cf") + QString::number(colour) + QStringLiteral("\\f0") + kRtfSizeMark
              + QLatin1Char(' ');
    AppendRtfEscaped(m_Body, text);
    // Each closing word carries its own trailing space, so the next part's control words or text
    // can follow directly.
    if (italic)
        m_Body += QStringLiteral("\\i0 ");
    if (bold)
        m_Body += QStringLiteral("\\b0 ");
    if (underline)
        m_Body += QStringLiteral("\\ulnone ");
}

void clsRTF::RTF_WriteLineEx(const QString& text1, bool bold1, bool italic1, bool underline1, qint32 align1,
                             qint32 colour1, const QString& text2, bool bold2, bool italic2, bool underline2,
                             qint32 align2, qint32 colour2)
{
    writeLinePart(text1, bold1, italic1, underline1, align1, colour1);
    writeLinePart(text2, bold2, italic2, underline2, align2, colour2);
    // One "\par" for both parts, so they share a paragraph; the CR LF before it only breaks the
    // source line.
    m_Body += kCrLf + QStringLiteral("\\par ");
}

void clsRTF::RTF_WriteLine(const QString& text, bool bold, bool italic, bool underline, qint32 align, qint32 colour)
{
    writeLinePart(text, bold, italic, underline, align, colour);
    m_Body += kCrLf + QStringLiteral("\\par ");
}

void clsRTF::RTF_br()
{
    m_Body += kCrLf + QStringLiteral("\\par ");
}

void clsRTF::RTF_Table(const std::vector<std::vector<QString>>& values, bool centre)
{
    // Only the first row sets the column count; with no rows at all, the row definition is still
    // written, without cells, and then the closing "\pard".
    const qint32 columns = values.empty() ? 0 : static_cast<qint32>(values.front().size());
    // A marker before the table, so the table text takes the document's size when it is read.
    m_Body += kRtfSizeMark;
    m_Body += QStringLiteral("\\trowd\\trgaph71\\trleft-85 \\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 "
                             "\\trbrdrb\\brdrs\\brdrw10 \\trbrdrr\\brdrs\\brdrw10 ");
    if (centre)
        m_Body += QStringLiteral("\\trqc ");
    // Each "\cellx" is a cumulative right edge: with 3 columns the edges are 2866, 5733 and 8600,
    // and multiplying before dividing keeps the last edge at kTableWidth.
    for (qint32 k = 1; k <= columns; ++k) {
        m_Body += QStringLiteral("\\clbrdrt\\brdrw15\\brdrs\\clbrdrl\\brdrw15\\brdrs\\clbrdrb\\brdrw15\\brdrs"
                                 "\\clbrdrr\\brdrw15\\brdrs \\cellx");
        // The whole part of the equal share times k, exactly.
        m_Body += QString::number(static_cast<qint64>(kTableWidth) * k / columns) + QLatin1Char(' ');
    }
    for (const std::vector<QString>& row : values) {
        m_Body += QStringLiteral("\\intbl\\clvertalc ");
        for (qint32 c = 0; c < columns; ++c) {
            // Short rows get empty cells; values past the first row's count are dropped.
            if (c < static_cast<qint32>(row.size()))
                AppendRtfEscaped(m_Body, row[static_cast<size_t>(c)]);
            m_Body += QStringLiteral("\\cell ");
        }
        m_Body += QStringLiteral("\\row ") + kCrLf;
    }
    // "\pard" resets the paragraph properties, "\intbl" among them, so text after the table is
    // outside it.
    m_Body += QStringLiteral("\\pard ") + kCrLf;
}

} // namespace sorvala
