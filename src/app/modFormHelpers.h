#pragma once
#include "platform/clsObjectRegistry.h"

#include <QtGlobal>

class QWindow;

namespace sorvala {

// Places a small window next to a screen point (-1, -1: the mouse position):
// one pixel right of and below the point plus the offsets, or to the left of /
// above it where it would cross the right / bottom edge of the work area of the
// point's monitor. It is kept inside that work area on all four sides.
void PositionFormAtCursor(qint32 x, qint32 y, QWindow& form, qint32 offsetX, qint32 offsetY, qint32 extraOffsetY);

// The notice for a command that is not available.
void ShowFeatureNotAvailable();

// The number that identifies a live object (never its address), and the object
// of a number: nullptr once the object is gone, so a stale number never reaches
// freed memory.
template <class T>
qint32 ObjPtrOf(const RegisteredObject<T>& object)
{
    return object.ObjectId();
}
template <class T>
T* ObjectFromPtr(qint32 handle)
{
    return RegisteredObject<T>::FromObjectId(handle);
}

} // namespace sorvala
