#pragma once
#include "foundation/MlStringModule.h"
#include "foundation/ToolkitTranslation.h"

#include <QString>

namespace sorvala::test {

// For tests that load fixture text tables or choose a language: at the end of the
// scope the program's own tables are back and the current language is the one
// the scope started with, so the next test in the same process sees them.
class ScopedTextTables {
public:
    ScopedTextTables() : m_Language(gCurrentLanguageId) {}
    ~ScopedTextTables()
    {
        LoadLanguageTablesFromFolder(QStringLiteral(":/strings"));
        gCurrentLanguageId = m_Language;
        ApplyToolkitTranslation(m_Language);
    }
    ScopedTextTables(const ScopedTextTables&) = delete;
    ScopedTextTables& operator=(const ScopedTextTables&) = delete;

private:
    qint32 m_Language;
};

} // namespace sorvala::test
