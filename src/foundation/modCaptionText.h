#pragma once
#include <QString>

namespace sorvala {

// A user's text (a name, a path) made into a menu item's or a tab's caption:
// each "&" doubled, so it shows as itself and marks no access key.
inline QString LiteralCaption(const QString& text)
{
    QString caption = text;
    return caption.replace(u'&', QStringLiteral("&&"));
}

} // namespace sorvala
