#include "foundation/ToolkitTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace sorvala {

namespace {

// English: the toolkit's own texts, no translation.
constexpr qint32 kToolkitEnglish = 9;

// The toolkit's translation in use (owned by the application, so it goes with it).
struct ToolkitTranslation {
    QPointer<QTranslator> translator;
    qint32 language = kToolkitEnglish;
};

ToolkitTranslation& toolkitTranslation()
{
    static ToolkitTranslation t;
    return t;
}

// The suffix of the toolkit's translation file of a language; "" for English.
QString toolkitLanguageCode(qint32 languageId)
{
    switch (languageId) {
    case 1031: return QStringLiteral("de");
    case 1036: return QStringLiteral("fr");
    case 3082: return QStringLiteral("es");
    default: return {};
    }
}

} // namespace

qint32 ToolkitTranslationLanguage()
{
    const ToolkitTranslation& t = toolkitTranslation();
    return t.translator ? t.language : kToolkitEnglish;
}

void ApplyToolkitTranslation(qint32 languageId)
{
    QCoreApplication* application = QCoreApplication::instance();
    const QString code = toolkitLanguageCode(languageId);
    const qint32 wanted = code.isEmpty() ? kToolkitEnglish : languageId;
    if (!application || wanted == ToolkitTranslationLanguage())
        return;
    ToolkitTranslation& t = toolkitTranslation();
    if (t.translator) {
        QCoreApplication::removeTranslator(t.translator);
        delete t.translator;
    }
    t.language = kToolkitEnglish;
    if (code.isEmpty())
        return;
    auto* translator = new QTranslator(application);
    // Without the file the toolkit keeps its English texts.
    if (!translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    t.translator = translator;
    t.language = wanted;
}

} // namespace sorvala
