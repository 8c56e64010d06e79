#pragma once
#include "drawing/GdiTypes.h"

#include <QBrush>
#include <QList>
#include <QString>
#include <pugixml.hpp>

#include <array>
#include <memory>

namespace sorvala {

class clsAreaSg;
class DrawingContext;

// How an area is filled: solid, a two-colour linear gradient or a two-colour
// hatch, in palette colours (by index) or explicit colours with alpha. The Qt
// brush is made for each fill and never kept.
class clsGDIBrush {
public:
    clsGDIBrush() = default;

    // A copy of the fill settings, the colour indexes and the explicit colours.
    std::shared_ptr<clsGDIBrush> Clone() const;

    bool ShowGradients() const { return m_ShowGradients; }
    void ShowGradients(bool value) { m_ShowGradients = value; }
    // 0 solid, 1 linear gradient, 2 hatch.
    qint32 BrushMode() const { return m_BrushMode; }
    void BrushMode(qint32 value) { m_BrushMode = value; }
    // Gradient direction (0 horizontal, 1 vertical, 2 forward, 3 backward diagonal)
    // or hatch style (0..52).
    qint32 BrushIndex() const { return m_BrushIndex; }
    void BrushIndex(qint32 value) { m_BrushIndex = value; }
    // i is 0 or 1; any other index throws std::out_of_range.
    qint32 ColourIndex(qint32 i) const;
    void ColourIndex(qint32 i, qint32 value);
    bool UseColourRGB() const { return m_UseColourRGB; }
    void UseColourRGB(bool value) { m_UseColourRGB = value; }
    // Write: explicit colour i, made opaque; switches to explicit colours.
    // Read: explicit colour i without its alpha.
    qint32 ColourRGB(qint32 i) const;
    void ColourRGB(qint32 i, qint32 value);
    // Explicit colour i with its alpha.
    qint32 ColourRGBA(qint32 i) const;
    // Gives colour i that alpha (a palette colour first becomes explicit) and
    // switches to explicit colours.
    void Alpha(qint32 i, quint8 alpha);
    bool DisableColours() const { return m_DisableColours; }
    void DisableColours(bool value) { m_DisableColours = value; }
    bool DisableFills() const { return m_DisableFills; }
    void DisableFills(bool value) { m_DisableFills = value; }
    bool XML_JustBeenLoaded() const { return m_XMLJustBeenLoaded; }
    void XML_JustBeenLoaded(bool value) { m_XMLJustBeenLoaded = value; }

    // A solid brush of the first colour, whatever the mode.
    QBrush CreateSolidBrush();
    // The brush of the current mode for the rectangle (the gradient is laid over
    // it); Qt::NoBrush when none can be made.
    QBrush CreateBrush(const DrawingContext& dc, const RectF& tRectF);

    void DrawRectangle(const DrawingContext& dc, const clsAreaSg& tAreaSG);
    void DrawEllipse(const DrawingContext& dc, const clsAreaSg& tAreaSG);
    // Fills the polygon of the first tPointCount points (winding rule).
    void DrawPolygon(const DrawingContext& dc, const QList<PointF>& tPointFs, qint32 tPointCount);

    // Extremes of the first tCount points; untouched for tCount ≤ 0.
    static void MaxMinXY_PointF(const QList<PointF>& tPointF, qint32 tCount, float& rMaxX, float& rMinX,
                                float& rMaxY, float& rMinY);
    // The gradient rectangle of a point set: (min X, max Y, max X − min X, max Y − min Y).
    static void Set_RectF_PointF(const QList<PointF>& tPointFs, qint32 tCount, RectF& rRectF);

    bool XML_Load(pugi::xml_node tRootNode, const QString& tName, QString& tErrMsg);
    pugi::xml_node XML_Save(pugi::xml_node tOwnerNode, const QString& tName) const;

private:
    void FillArea(const DrawingContext& dc, const clsAreaSg& tAreaSG, bool ellipse);
    static size_t entry(qint32 i);
    // Colour i as drawn: explicit, or the palette colour of its index (which the
    // palette reduces modulo 96).
    qint32 drawColour(size_t i);

    qint32 m_BrushMode = 0;
    qint32 m_BrushIndex = 0;
    bool m_ShowGradients = true;
    bool m_DisableColours = false;
    bool m_DisableFills = false;
    std::array<qint32, 2> m_ColourIndex{0, 0};
    bool m_UseColourRGB = false;
    std::array<qint32, 2> m_ColourRGBA{0, 0};
    bool m_XMLJustBeenLoaded = false;
};

// Loads a brush from the child of that name whose Type is "GDIBrush".
bool XmlLoadGDIBrush(pugi::xml_node node, clsGDIBrush& brush, const QString& name, QString& errorText);

} // namespace sorvala
