#pragma once
#include <QtGlobal>

#include <memory>

namespace sorvala {

class clsGraph;

// What the page canvas calls on the object it shows (a graph, table, report,
// raw-data graph or index list of a data group).
class ICanvasDataGroupObject {
public:
    virtual ~ICanvasDataGroupObject() = default;
    // Redraws the object on its canvas in a full pass; the drawing's result.
    virtual bool UpdateScreen() = 0;
    // 1 graph, 2 table, 3 report, 4 raw-data graph, 5 index list.
    virtual qint32 ObjectType() const = 0;
    // The graph the object holds; null when it holds none.
    virtual std::shared_ptr<clsGraph> Graph() const = 0;
    // Asks for a printer and prints the object; false when the user cancelled
    // or nothing was printed.
    virtual bool PrintOut() = 0;
    // Draws the object into the canvas's export image, as many pixels wide as
    // the caller's variable says once it is clamped there to 1000..6000; the
    // canvas hands the image over with TakeExportImage. False when nothing was
    // drawn (objects that hold no graph draw nothing).
    virtual bool CreateHiResImage(qint32& width)
    {
        Q_UNUSED(width)
        return false;
    }
};

} // namespace sorvala
