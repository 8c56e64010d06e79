#pragma once
#include <QtGlobal>

class QListWidget;

namespace sorvala {

// The number of selected entries of a multi-select list.
qint32 ListSelectedCount(const QListWidget& listBox);

} // namespace sorvala
