#pragma once
#include "drawing/GdiTypes.h"

namespace sorvala {

class IPageScreenConverter;

// A rectangle of single-precision values in the caller's unit (page millimetres
// for page objects). Width and Height may be negative until FixHeightWidth.
// Arithmetic that overflows the single range throws std::overflow_error and
// leaves the rectangle as it was.
class clsAreaSg {
public:
    clsAreaSg() = default;
    clsAreaSg(float left, float top, float width, float height)
        : m_Left(left), m_Top(top), m_Width(width), m_Height(height) {}

    float Left() const { return m_Left; }
    void Left(float value) { m_Left = value; }
    float Top() const { return m_Top; }
    void Top(float value) { m_Top = value; }
    float Width() const { return m_Width; }
    void Width(float value) { m_Width = value; }
    float Height() const { return m_Height; }
    void Height(float value) { m_Height = value; }

    // Shrinks about the centre by tPercent per cent of each extent; negative grows.
    void ShrinkBy(float tPercent);
    float Right() const;
    float Bottom() const;
    float MiddleX() const;
    float MiddleY() const;
    // Height / Width; 0 when Width is 0.
    float Ratio() const;
    void SetValues(float tLeft, float tTop, float tWidth, float tHeight);
    void ClearArea();
    void SetRectF(RectF& tRectF) const;
    void SetFromRectF(const RectF& tRectF);
    // This rectangle becomes the screen image of the page rectangle on the canvas.
    void SetScreenFromPage(const clsAreaSg& tAreaPage, const IPageScreenConverter& tCanvas);
    void SwapHeightWidth();
    // Normalises this rectangle, then copies it into tAreaDest.
    void CloneTo(clsAreaSg& tAreaDest);
    // Turns a negative extent into a positive one over the same span.
    void FixHeightWidth();
    // Edges count as inside.
    bool PointInArea(float x, float y) const;
    // Debug listing (no visible output).
    void DebugPrint() const;

    bool operator==(const clsAreaSg& other) const = default;

private:
    float m_Left = 0.0f;
    float m_Top = 0.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
};

} // namespace sorvala
