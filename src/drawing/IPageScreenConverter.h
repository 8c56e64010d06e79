#pragma once

namespace sorvala {

// Converts a page position in millimetres into the screen units of the page
// canvas (millimetres of the drawing picture as shown). The page canvas answers it.
class IPageScreenConverter {
public:
    virtual ~IPageScreenConverter() = default;
    virtual void Convert_Page_Screen(float xPage, float yPage, float& xScreen, float& yScreen) const = 0;
};

} // namespace sorvala
