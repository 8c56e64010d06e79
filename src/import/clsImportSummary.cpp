#include "import/clsImportSummary.h"

#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace sorvala {

const QColor clsImportSummary::kGrey(128, 128, 128);
const QColor clsImportSummary::kBlue(0, 0, 255);
const QColor clsImportSummary::kWaiting(255, 128, 0);

namespace {

// Sorts without regard to case. Thousands of paths sharing a long folder part
// make a case-blind comparison at every step of the sort costly, so a list of
// plain ASCII paths (the usual case) is sorted by lower-cased copies made once,
// which order exactly as the case-blind comparison does; any other list takes
// that comparison itself.
void SortCaseBlind(QStringList& list)
{
    // The keys lie end to end in one buffer: one allocation for the lot, not
    // one per path.
    qsizetype total = 0;
    for (const QString& text : std::as_const(list))
        total += text.size();
    std::string keys(static_cast<size_t>(total), '\0');
    std::vector<std::string_view> views;
    views.reserve(static_cast<size_t>(list.size()));
    size_t at = 0;
    for (const QString& text : std::as_const(list)) {
        const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = units[i];
            if (c >= 0x80) {
                std::sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
                    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
                });
                return;
            }
            keys[at + static_cast<size_t>(i)] = static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
        }
        views.emplace_back(keys.data() + at, static_cast<size_t>(text.size()));
        at += static_cast<size_t>(text.size());
    }
    std::vector<qsizetype> order(views.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<qsizetype>(i);
    // Keys compare as unsigned bytes, as the lower-cased texts' code units do.
    std::sort(order.begin(), order.end(), [&views](qsizetype a, qsizetype b) {
        return views[static_cast<size_t>(a)] < views[static_cast<size_t>(b)];
    });
    QStringList sorted;
    sorted.reserve(list.size());
    for (const qsizetype i : order)
        sorted.append(std::move(list[i]));
    list = std::move(sorted);
}

// The folder part of a path, up to and with its last "/" or "\\" (what
// GetFolderPath gives), as a view of the path; the rest is the file's name.
QStringView FolderPartOf(const QString& path)
{
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] != u'/' && path[end - 1] != u'\\')
        --end;
    return QStringView(path).left(end);
}

void StartDocument(QTextDocument& document)
{
    // The summary is never edited: an undo record of every piece written would
    // only cost time and memory.
    document.setUndoRedoEnabled(false);
    document.clear();
    QFont font = document.defaultFont();
    font.setPointSizeF(clsImportSummary::kPointSize);
    document.setDefaultFont(font);
}

} // namespace

QString clsImportSummary::CountNoun(qint32 count, const QString& word)
{
    return QString::number(count) + u' ' + word + ((count == 1 || count == -1) ? QString() : QStringLiteral("s"));
}

QString clsImportSummary::NoFilesText()
{
    return GetLangString(2313, QStringLiteral("No files selected for import")) + kCrLf + kCrLf
           + GetLangString(2314, QStringLiteral("Please navigate to a folder and tick the files to be imported"));
}

void clsImportSummary::WriteWaiting(QTextDocument& document)
{
    StartDocument(document);
    QTextCursor cursor(&document);
    QTextCharFormat format;
    format.setFontPointSize(kPointSize);
    format.setForeground(kWaiting);
    format.setFontWeight(QFont::Bold);
    cursor.insertText(GetLangString(2309, QStringLiteral("Updating")) + QStringLiteral("..."), format);
}

qint32 clsImportSummary::Write(QTextDocument& document, Lists lists)
{
    SortCaseBlind(lists.newFiles);
    SortCaseBlind(lists.removeFiles);
    SortCaseBlind(lists.keptFiles);

    StartDocument(document);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();

    // The size goes with every piece of text as well, so a view that sets its
    // own default font does not change it.
    QTextCharFormat plain;
    plain.setFontPointSize(kPointSize);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat grey = plain;
    grey.setForeground(kGrey);
    QTextCharFormat blue = plain;
    blue.setForeground(kBlue);
    QTextCharFormat folderFormat = blue;
    folderFormat.setFontWeight(QFont::Bold);
    const QTextBlockFormat left;

    struct Section
    {
        const QStringList* files;
        qint32 titleId;
        const char* title;
        const char* separator;
    };
    const Section sections[] = {
        {&lists.newFiles, 2310, "New Files that are to be Imported", " ("},
        {&lists.removeFiles, 2311, "Files that are already Imported but to be removed", "  ("},
        {&lists.keptFiles, 2312, "Files that are already Imported", " ("},
    };
    const QString fileWord = QStringLiteral("File");
    const QString folderIndent(5, u' ');
    const QString fileIndent(7, u' ');
    qint32 written = 0;
    // Every line after the first starts with a paragraph break in the plain
    // format (as a new block in the left-aligned block format would), written
    // in one insert with the line's first piece when that piece is plain: a
    // file line is two inserts, not three.
    bool firstBlock = true;
    const auto newLine = [&]() {
        if (firstBlock)
            firstBlock = false;
        else
            cursor.insertBlock(left, plain);
    };
    QString piece;
    for (size_t s = 0; s < std::size(sections); ++s) {
        const Section& section = sections[s];
        newLine();
        cursor.insertText(GetLangString(section.titleId, QString::fromLatin1(section.title)), bold);
        cursor.insertText(QString::fromLatin1(section.separator)
                              + CountNoun(static_cast<qint32>(section.files->size()), fileWord) + u')',
                          grey);
        // Every section starts with a folder line of its own.
        QStringView previousFolder;
        bool haveFolder = false;
        qint32 number = 0;
        for (const QString& path : *section.files) {
            const QStringView folder = FolderPartOf(path);
            if (!haveFolder || folder != previousFolder) {
                newLine();
                cursor.insertText(folderIndent + folder.toString(), folderFormat);
                previousFolder = folder;
                haveFolder = true;
            }
            piece.clear();
            piece += QChar::ParagraphSeparator;
            piece += fileIndent;
            piece += QString::number(++number);
            piece += QStringLiteral(". ");
            cursor.insertText(piece, plain);
            piece.clear();
            piece += kTab;
            piece += QStringView(path).mid(folder.size());
            cursor.insertText(piece, blue);
            ++written;
        }
        if (s + 1 < std::size(sections))
            newLine();
    }
    cursor.endEditBlock();
    return written;
}

} // namespace sorvala
