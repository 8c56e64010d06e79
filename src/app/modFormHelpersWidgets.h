#pragma once
#include <QtGlobal>

class QComboBox;
class QWidget;

namespace sorvala {

// The usable inside of a form in twips: left and top the margin, width and
// height the inside less its frame (and menu bar) and the margin on both sides.
void CalcFormClientArea(const QWidget& form, bool includeMenu, qint32& left, qint32& top, qint32& width,
                        qint32& height, qint32 margin);
// Moves and sizes the control to that area; a form without room leaves it alone.
void FitControlToForm(const QWidget& form, QWidget& control, bool includeMenu, qint32 margin);
// Gives the control the keyboard focus when it can take it; never fails.
void SafeSetFocus(QWidget* control);

// Fills the combo box with the paper names (blanks trimmed, the index as item
// data), selecting selectIndex, else the first entry.
void PopulateCmb_PaperDimensions(QComboBox& combo, qint32 selectIndex);
// Fills the combo box with the printers' device names, selecting the current printer.
void Printer_PopulateCombo(QComboBox& combo);

} // namespace sorvala
