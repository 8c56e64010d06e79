#include "app/modGlobalsWidgets.h"

#include <QListWidget>

namespace sorvala {

qint32 ListSelectedCount(const QListWidget& listBox)
{
    return static_cast<qint32>(listBox.selectedItems().size());
}

} // namespace sorvala
