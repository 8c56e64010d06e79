#include "foundation/modGeneral.h"

namespace sorvala {

QString CapitaliseFirst(const QString& text)
{
    if (text.size() < 2)
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace sorvala
