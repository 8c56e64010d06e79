/*
 * Sizes controls to a form's client area, moves focus only to controls that can take it, and fills
 * combo boxes with paper sizes and printer names. CalcFormClientArea passes the margin on to
 * GetFormClientArea. FitControlToForm turns the twip results into pixels.
 */
#include "app/modFormHelpersWidgets.h"

#include "app/clsApplication.h"
#include "platform/modDesktopApi.h"
#include "platform/modDesktopApiWidgets.h"
#include "ui/modGeneralWidgets.h"

#include <QComboBox>
#include <QWidget>

#include <cmath>

namespace sorvala {

void CalcFormClientArea(const QWidget& form, bool includeMenu, qint32& left, qint32& top, qint32& width,
                        qint32& height, qint32 margin)
{
    // The margin is clamped to the 16-bit range before the narrowing cast, so 40000 becomes 32767
    // rather than wrapping round.
    GetFormClientArea(form, includeMenu, static_cast<qint16>(std::clamp(margin, -32768, 32767)), left, top, width,
                      height);
}

void FitControlToForm(const QWidget& form, QWidget& control, bool includeMenu, qint32 margin)
{
    qint32 left = 0, top = 0, width = 0, height = 0;
    CalcFormClientArea(form, includeMenu, left, top, width, height, margin);
    if (width <= 0 || height <= 0)
        return;
    const double tx = TwipsPerPixelX();
    const double ty = TwipsPerPixelY();
    // Each twip value is divided by twips per pixel and rounded: at 15 twips per pixel, a left of
    // 120 gives 8 pixels.
    control.setGeometry(static_cast<int>(std::nearbyint(left / tx)), static_cast<int>(std::nearbyint(top / ty)),
                        static_cast<int>(std::nearbyint(width / tx)), static_cast<int>(std::nearbyint(height / ty)));
}

void SafeSetFocus(QWidget* control)
{
    if (!control || !control->isVisible() || !control->isEnabled() || control->focusPolicy() == Qt::NoFocus)
        return;
    control->setFocus(Qt::OtherFocusReason);
}

void PopulateCmb_PaperDimensions(QComboBox& combo, qint32 selectIndex)
{
    combo.clear();
    clsApplication& app = App();
    for (qint32 i = 0; i < app.PaperDimensionCount(); ++i) {
        QString name;
        float width = 0, height = 0;
        bool editable = false;
        // Only entries that PaperDimensions reports true for are added, each with its index i as
        // data, so the item data keeps the application's numbering even when entries are skipped.
        if (app.PaperDimensions(i, name, width, height, editable))
            ListAddItemWithData(combo, name, i, selectIndex);
    }
    // When selectIndex matched no entry, the first is chosen; an empty list stays at -1.
    if (combo.currentIndex() < 0 && combo.count() > 0)
        combo.setCurrentIndex(0);
}

void Printer_PopulateCombo(QComboBox& combo)
{
    combo.clear();
    const QString current = App().CurrentPrinter().DeviceName;
    qint32 selected = -1;
    for (const PrinterEntry& p : AvailablePrinters()) {
        combo.addItem(p.DeviceName);
        if (!current.isEmpty() && p.DeviceName == current)
            selected = combo.count() - 1;
    }
    // Only the current printer is selected.
    combo.setCurrentIndex(selected);
}

} // namespace sorvala
