#include "import/clsImportSummary.h"

#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace sorvala {

const QColor clsImportSummary::kGrey(128, 128, 128);
const QColor clsImportSummary::kBlue(0, 0, 255);
const QColor clsImportSummary::kWaiting(255, 128, 0);

namespace {

// The case-blind order of the summary: a comparison of two texts with equal
// heads, from where they start to differ. Plain ASCII (the usual case) is
// compared by lower-cased code units, which order exactly as a case-blind
// comparison does; from the first unit outside ASCII on, the case-blind
// comparison itself decides. Texts equal but for case keep a fixed order
// (their code units), so a list sorts the same whatever order it came in.
int CompareCaseBlindFrom(const QString& a, const QString& b, qsizetype from)
{
    const char16_t* const ua = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* const ub = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype na = a.size();
    const qsizetype nb = b.size();
    const qsizetype n = std::min(na, nb);
    for (qsizetype i = from; i < n; ++i) {
        char16_t ca = ua[i];
        char16_t cb = ub[i];
        if (ca == cb)
            continue;
        if (ca >= 0x80 || cb >= 0x80) {
            // A surrogate pair is compared whole.
            const qsizetype at = (i > from && QChar::isHighSurrogate(ua[i - 1])) ? i - 1 : i;
            const int folded = QStringView(a).mid(at).compare(QStringView(b).mid(at), Qt::CaseInsensitive);
            // Equal but for case: the code units decide, from where the heads
            // end (units before may differ in case).
            return folded != 0 ? folded : QStringView(a).mid(from).compare(QStringView(b).mid(from));
        }
        if (ca >= u'A' && ca <= u'Z')
            ca = static_cast<char16_t>(ca + (u'a' - u'A'));
        if (cb >= u'A' && cb <= u'Z')
            cb = static_cast<char16_t>(cb + (u'a' - u'A'));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (na != nb)
        return na < nb ? -1 : 1;
    // Equal but for case: the code units decide.
    return QStringView(a).mid(from).compare(QStringView(b).mid(from));
}

// The length of the head every text of the list shares, unit for unit, never
// ending inside a surrogate pair.
qsizetype SharedHead(const QStringList& list)
{
    if (list.isEmpty())
        return 0;
    const QString& first = list.front();
    qsizetype shared = first.size();
    for (const QString& text : list) {
        shared = std::min(shared, text.size());
        qsizetype same = 0;
        while (same < shared && text[same] == first[same])
            ++same;
        shared = same;
    }
    if (shared > 0 && first[shared - 1].isHighSurrogate())
        --shared;
    return shared;
}

// The first four units of a text after its shared head, case-folded as the
// comparison folds them, packed so that their order is the comparison's on
// those units (a shorter text first). False when one of them is half of a
// surrogate pair, which is folded only as a pair.
bool OrderKey(const QString& text, qsizetype from, quint64& key)
{
    key = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        char16_t unit = 0;
        if (from + i < text.size()) {
            unit = text[from + i].unicode();
            if (unit >= 0x80) {
                if (QChar::isSurrogate(unit))
                    return false;
                unit = QChar::toCaseFolded(unit);
            } else if (unit >= u'A' && unit <= u'Z') {
                unit = static_cast<char16_t>(unit + (u'a' - u'A'));
            }
        }
        key = (key << 16) | unit;
    }
    return true;
}

// Sorts in place without regard to case. Thousands of paths of one folder
// share a long head that cannot order them: comparisons start after it, and
// most are decided by a number made of the next few letters.
void SortCaseBlind(QStringList& list)
{
    const qsizetype from = SharedHead(list);
    const auto less = [from](const QString& a, const QString& b) { return CompareCaseBlindFrom(a, b, from) < 0; };
    // A list sorted already (a rebuild's lists are sorted before they are
    // compared) is left as it is, and not copied.
    if (std::is_sorted(std::as_const(list).begin(), std::as_const(list).end(), less))
        return;
    struct Entry
    {
        quint64 key;
        qsizetype index;
    };
    std::vector<Entry> entries(static_cast<size_t>(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!OrderKey(std::as_const(list)[i], from, entries[static_cast<size_t>(i)].key)) {
            std::sort(list.begin(), list.end(), less);
            return;
        }
        entries[static_cast<size_t>(i)].index = i;
    }
    std::sort(entries.begin(), entries.end(), [&list, from](const Entry& a, const Entry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        return CompareCaseBlindFrom(std::as_const(list)[a.index], std::as_const(list)[b.index], from) < 0;
    });
    QStringList sorted;
    sorted.reserve(list.size());
    for (const Entry& entry : entries)
        sorted.append(std::as_const(list)[entry.index]);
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

// The decimal digits of a positive count, without a text of their own.
void AppendNumber(QString& text, qint32 value)
{
    char16_t digits[12];
    qsizetype count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 12);
    while (count > 0)
        text += QChar(digits[--count]);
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

void clsImportSummary::Sort(QStringList& list)
{
    SortCaseBlind(list);
}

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
    Sort(lists.newFiles);
    Sort(lists.removeFiles);
    Sort(lists.keptFiles);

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
            // One buffer for every piece: truncating keeps its storage, where
            // clearing would free it and each piece would allocate anew.
            piece.truncate(0);
            piece += QChar::ParagraphSeparator;
            piece += fileIndent;
            AppendNumber(piece, ++number);
            piece += u'.';
            piece += u' ';
            cursor.insertText(piece, plain);
            piece.truncate(0);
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
