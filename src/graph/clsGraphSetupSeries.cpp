// Drawing the series of a graph and its page objects.
#include "graph/clsGraphSetup.h"

#include "canvas/IPageObject.h"

namespace sorvala {

void clsGraphSetup::DrawVectors(const DrawingContext& dc, float scaleFactor,
                                const std::vector<std::shared_ptr<IPageObject>>& tObjList, ctrlGCanvas* tCanvas)
{
    if (tCanvas == nullptr)
        return;
    for (const auto& object : tObjList)
        if (object)
            object->Draw(dc, scaleFactor, *tCanvas);
}

} // namespace sorvala
