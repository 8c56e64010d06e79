#pragma once
#include <QBrush>
#include <QColor>

#include <array>

namespace sorvala {

// The hatch styles of brushes: 53 two-colour patterns of 8 × 8 cells (styles 0 to
// 52), drawn from their names: horizontal, vertical, diagonals, crosses, percent
// densities, light, dark, wide, narrow and dashed lines, confetti, zig-zag, wave,
// bricks, weave, plaid, divots, dotted grid and diamond, shingles, trellis, sphere,
// grids, checker boards and diamonds.
inline constexpr qint32 kHatchStyleCount = 53;

// The pattern of a style: eight rows, the highest bit the leftmost cell; a set bit
// is foreground. False for a style outside 0..52.
bool HatchPattern(qint32 style, std::array<quint8, 8>& rows);

// A texture brush of the style whose cells are cellPixels device pixels wide when
// painted through a transform of devicePixelsPerUnit device pixels per world unit.
// No brush (Qt::NoBrush) for an unknown style or a collapsed transform.
QBrush HatchBrush(qint32 style, const QColor& foreground, const QColor& background, qint32 cellPixels,
                  double devicePixelsPerUnit);

} // namespace sorvala
