#pragma once
#include <QtGlobal>

namespace sorvala {

// The toolkit's own texts (file choosers, colour and font dialogs, context
// menus) in the language of the program's texts: the toolkit's translation of
// the language is loaded from its translations folder and installed on the
// application, the one of the language before removed. English, an
// unsupported id or a missing translation leave the toolkit's English texts;
// only a change of language loads. SetCurrentLanguage calls it.
void ApplyToolkitTranslation(qint32 languageId);
// The language whose toolkit translation is installed; 9 when none is.
qint32 ToolkitTranslationLanguage();

} // namespace sorvala
