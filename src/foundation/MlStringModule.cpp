/*
 * Holds the program's texts as one id-to-text table per language, read from "<language id>.tsv"
 * files, and answers lookups in the current language. LoadLanguageTablesFromFolder parses each
 * file with ParseLanguageTable into a shared function-local table set. InitLanguageStrings loads
 * ":/strings" once, and LookupLanguageText calls it before each lookup. SetCurrentLanguage stores
 * a supported id in gCurrentLanguageId and passes it to ApplyToolkitTranslation; GetLangString
 * reads that id and falls back to English. Language and locale names come from fixed switch
 * tables.
 */
#include "foundation/MlStringModule.h"
#include "foundation/modFiles.h"

#include "foundation/ToolkitTranslation.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace sorvala {

// Shared by SetCurrentLanguage, which writes it, and GetLangString, which reads it.
qint32 gCurrentLanguageId = 0;

namespace {

constexpr qint32 kEnglish = 9;
// GetSupportedLanguageIds returns the ids in this order.
constexpr std::array<qint32, 4> kSupported{9, 1031, 3082, 1036};

struct Tables {
    QHash<qint32, QHash<qint32, QString>> byLanguage;
    bool loaded = false;
};

Tables& tables()
{
    // Built on first call, so it exists before any lookup, whatever order static objects start in.
    static Tables t;
    return t;
}

} // namespace

QHash<qint32, QString> ParseLanguageTable(const QByteArray& utf8)
{
    QHash<qint32, QString> table;
    const QString all = QString::fromUtf8(utf8);
    const auto lines = QStringView(all).split(u'\n');
    for (QStringView line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype tab = line.indexOf(u'\t');
        // Skips lines with no tab (-1) and lines with nothing before the tab (0). Example:
        // "12\tSave" gives 12 -> "Save"; "\tSave" is dropped.
        if (tab <= 0)
            continue;
        bool ok = false;
        const qint32 id = line.left(tab).toInt(&ok);
        if (!ok)
            continue;
        // A repeated id keeps its last line. Everything after the first tab, further tabs
        // included, is the text.
        table.insert(id, line.mid(tab + 1).toString());
    }
    return table;
}

bool LoadLanguageTablesFromFolder(const QString& folder)
{
    Tables& t = tables();
    // Cleared first, so a second load replaces the tables rather than merging them.
    t.byLanguage.clear();
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        bool ok = false;
        // Example: "1031.tsv" becomes "1031", which is 1031. A name such as "en.tsv" fails toInt
        // and is skipped.
        const qint32 languageId = QStringView(name).chopped(4).toInt(&ok);
        if (!ok)
            continue;
        QFile f;
        FileOpenFault fault;
        if (!OpenRegularFile(f, dir.filePath(name), fault))
            continue;
        t.byLanguage.insert(languageId, ParseLanguageTable(f.readAll()));
    }
    // Set even when nothing was read, so InitLanguageStrings never tries again.
    t.loaded = true;
    return !t.byLanguage.isEmpty();
}

void InitLanguageStrings()
{
    if (tables().loaded)
        return;
    LoadLanguageTablesFromFolder(QStringLiteral(":/strings"));
}

QString LookupLanguageText(qint32 stringId, qint32 languageId)
{
    // A copy that looks texts up before the start loaded the tables still shows
    // readable texts: the tables load on first use.
    InitLanguageStrings();
    const Tables& t = tables();
    const auto lang = t.byLanguage.constFind(languageId);
    if (lang == t.byLanguage.constEnd())
        return {};
    // An id missing from the table gives an empty string.
    return lang->value(stringId);
}

QString GetLangString(qint32 stringId, const QString& /*defaultText*/)
{
    // Language 0 (nothing chosen yet) reads as English.
    const qint32 language = gCurrentLanguageId == 0 ? kEnglish : gCurrentLanguageId;
    QString text = LookupLanguageText(stringId, language);
    if (!text.isEmpty())
        return text;
    const QString english = LookupLanguageText(stringId, kEnglish);
    // Example: an id missing from German whose English text is "Save" shows as "@Save@".
    if (english == QLatin1String("-"))
        return english;
    return QLatin1Char('@') + english + QLatin1Char('@');
}

void SetCurrentLanguage(qint32 languageId, const QString& /*languageName*/)
{
    // Any id outside kSupported ends as English. Example: 1040 gives 9.
    gCurrentLanguageId = kEnglish;
    for (qint32 id : kSupported) {
        if (id == languageId) {
            gCurrentLanguageId = id;
            break;
        }
    }
    ApplyToolkitTranslation(gCurrentLanguageId);
}

std::array<qint32, 4> GetSupportedLanguageIds()
{
    return kSupported;
}

QString LanguageNameFromId(qint32 languageId)
{
    switch (languageId) {
    case 9: return QStringLiteral("English");
    case 1031: return QStringLiteral("German");
    case 1036: return QStringLiteral("French");
    case 3082: return QStringLiteral("Spanish");
    default: return QStringLiteral("Invalid Language Index (") + QString::number(languageId) + QLatin1Char(')');
    }
}

QString GetLocaleInfoString(qint32 localeId, qint32 infoType)
{
    constexpr qint32 kNativeLanguageName = 4;
    constexpr qint32 kDecimalSeparator = 14;
    if (infoType == kNativeLanguageName) {
        // A fixed table: the names must not depend on which locales the system carries.
        switch (localeId) {
        case 9: return QStringLiteral("English");
        case 1031: return QStringLiteral("Deutsch");
        case 3082: return QStringLiteral("Español");
        case 1036: return QStringLiteral("Français");
        default: return {};
        }
    }
    if (infoType == kDecimalSeparator) {
        switch (localeId) {
        case 9: return QStringLiteral(".");
        case 1031:
        case 3082:
        // The three non-English languages share the comma.
        case 1036: return QStringLiteral(",");
        default: return {};
        }
    }
    return {};
}

QString GetNativeLanguageName(qint32 languageId)
{
    // 4 is kNativeLanguageName in GetLocaleInfoString.
    return GetLocaleInfoString(languageId, 4);
}

} // namespace sorvala
