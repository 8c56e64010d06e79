#pragma once
#include "drawing/clsAreaSg.h"

#include <QImage>
#include <QPainter>
#include <QList>
#include <QString>
#include <QStringList>

namespace sorvala::test {

// The review scenes of the graph engine, drawn with the program's default style
// on a white page of kSceneWidthMm × kSceneHeightMm, the graph at
// (kSceneLeftMm, kSceneTopMm) of kSceneGraphWidthMm × kSceneGraphHeightMm.
inline constexpr double kSceneWidthMm = 200.0;
inline constexpr double kSceneHeightMm = 140.0;
inline constexpr float kSceneLeftMm = 10.0f;
inline constexpr float kSceneTopMm = 10.0f;
inline constexpr float kSceneGraphWidthMm = 180.0f;
inline constexpr float kSceneGraphHeightMm = 120.0f;

// The names DrawGraphScene knows, in the order the harness writes them.
QStringList GraphSceneNames();

// What a drawn scene leaves for checks: the graph's rectangle inside its border
// and its plot area, page millimetres.
// Also the legend box when one is drawn and, for a bar graph, each group's bar
// rectangles in group order. For the shear-cell scene: the graph's analysis
// type and the upper half of Mohr circle 2 as the analysis placed it (empty
// when it found no circle 2).
struct SceneLayout {
    clsAreaSg AreaPage;
    clsAreaSg DataArea;
    clsAreaSg Legend;
    QList<QList<clsAreaSg>> GroupBars;
    qint32 AnalysisTypeID = 0;
    clsAreaSg Circle2;
};

// Draws the named scene with a painter whose world unit is the millimetre.
// False for an unknown name, or when the shear-cell scene's file cannot be
// written, imported or drawn. The shear-cell scene imports into the
// application's master lists and leaves them empty.
bool DrawGraphSceneOn(QPainter& painter, const QString& name, SceneLayout* layout = nullptr);
// The scene on a white image at the given scale; a null image for an unknown
// name or a scene that could not be drawn.
QImage DrawGraphScene(const QString& name, double pixelsPerMm, SceneLayout* layout = nullptr);

} // namespace sorvala::test
