#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <array>

namespace sorvala {

// The current language of every text lookup; 0 until the start sets it.
extern qint32 gCurrentLanguageId;

// The text of a string id in the current language. A text missing from the current
// language shows as "@" + English + "@"; an id missing everywhere gives "@@"; the
// English placeholder "-" comes back as it is. The default text is documentation
// for the reader of the call and never part of the result.
QString GetLangString(qint32 stringId, const QString& defaultText);

// Loads the text tables from the program's resources; only the first call has an effect.
void InitLanguageStrings();
void SetCurrentLanguage(qint32 languageId, const QString& languageName = QString());
std::array<qint32, 4> GetSupportedLanguageIds();
QString LanguageNameFromId(qint32 languageId);
QString GetNativeLanguageName(qint32 languageId);
QString GetLocaleInfoString(qint32 localeId, qint32 infoType);

// The text of an id in one language's table; "" when that table lacks it.
QString LookupLanguageText(qint32 stringId, qint32 languageId);

// Replaces the loaded tables with the "<LangId>.tsv" files of a folder (tests use
// small fixture tables; the program loads ":/strings"). Returns false when the
// folder holds no readable table.
bool LoadLanguageTablesFromFolder(const QString& folder);

// Parses one table file's text ("id<TAB>text" per line). Lines without a number
// before the tab are skipped.
QHash<qint32, QString> ParseLanguageTable(const QByteArray& utf8);

} // namespace sorvala
