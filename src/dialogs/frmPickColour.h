#pragma once
#include "ui/IColourEditor.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

namespace sorvala {

class clsGDIBrush;
class clsGDIPen;
class PickColourPicture;
class PickColourSlotFrame;

// The small pop-up editor that drops down under a pen or brush sample: colour
// slots and palettes, for a brush the fill mode (solid, gradient, pattern) with
// a grid of style swatches, for a pen its width, "No Line", dash style and
// arrowheads. Every edit goes into the given object at once. Changed tells the
// owner that the user accepted (OK, a palette pick on a solid brush, a swatch
// pick); Canceled follows every close.
//
// The pictures (palettes, swatches, dash samples) are drawn once per change
// into images; hover marks are drawn over them, so moving the mouse never
// draws a grid again.
class frmPickColour : public QDialog, public IColourEditor {
    Q_OBJECT

public:
    explicit frmPickColour(QWidget* parent = nullptr);
    ~frmPickColour() override;

    bool Visible() const override { return isVisible(); }
    void EditBrush(std::shared_ptr<clsGDIBrush>& tGDIBrush, QWidget* tPicBox) override;
    void EditPen(std::shared_ptr<clsGDIPen>& tGDIPen, QWidget* tPicBox) override;

    // 1 while a brush, 2 while a pen is edited, 0 before the first call.
    qint32 Mode() const { return m_Mode; }
    // The slot (0 or 1) that a palette pick changes.
    qint32 CurrentSlot() const { return m_CurrentSlot; }
    // How often the style side (swatches or pen page) was drawn.
    qint32 StylesPaintCount() const { return m_StylesPaintCount; }
    // The drawn images of the pictures, without hover marks.
    const QImage& PaletteImage(qint32 palette) const;
    const QImage& StylesImage() const;
    const QImage& LineStylesImage() const;

signals:
    void Changed();
    void Canceled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void BuildControls();
    void ApplyLanguageCaptions();
    void ShowEditor(QWidget* owner);
    void UpdateLayout();
    void DrawColourGrid(qint32 palette);
    void SelectColourSlot(qint32 slot);
    void ApplyColourIndex(qint32 slot, qint32 index);
    void PaintColourSamples();
    void PaintStyles();
    void PaintBrushStyles();
    void PaintPenStyles();
    void ClearHover();
    void CloseEditor();
    void AcceptAndClose();
    void FillArrowCombo(QComboBox& list, qint32 value);
    void FillTransparencyCombo(qint32 alpha);
    void FillWidthList();
    void TabChosen(qint32 index);
    void PaletteMouse(qint32 palette, QMouseEvent* event);
    void StylesMouse(QMouseEvent* event);
    void LineStylesMouse(QMouseEvent* event);
    void PenWidthEdited(const QString& text);
    void PenWidthFinished();
    void PenWidthFromList();
    void ArrowChosen(bool start);
    void TransparencyChosen();
    void NoLineClicked();
    qint32 SelectedTabTag() const;

    qint32 m_Mode = 0;
    std::shared_ptr<clsGDIBrush> m_Brush;
    std::shared_ptr<clsGDIPen> m_Pen;
    bool m_ColourChoice = false;
    qint32 m_CurrentSlot = 0;
    bool m_Filling = false;
    bool m_SettingTabs = false;
    bool m_Open = false;
    bool m_Closing = false;
    // Set while a typed width is applied: the text is left as the user types it.
    bool m_KeepWidthText = false;
    qint32 m_StylesPaintCount = 0;

    QTabBar* m_tabStrip = nullptr;
    QWidget* m_tabPanel = nullptr;
    QGroupBox* m_fraColours = nullptr;
    QWidget* m_Picture1 = nullptr;
    PickColourSlotFrame* m_picColourFrame[2] = {nullptr, nullptr};
    QLabel* m_lblColour[2] = {nullptr, nullptr};
    PickColourPicture* m_picColour[2] = {nullptr, nullptr};
    QPushButton* m_cmdSwapColours = nullptr;
    QLabel* m_lblColours[3] = {nullptr, nullptr, nullptr};
    PickColourPicture* m_picColours[3] = {nullptr, nullptr, nullptr};
    QLabel* m_lbl[3] = {nullptr, nullptr, nullptr};
    QGroupBox* m_fraStyles = nullptr;
    PickColourPicture* m_picStyles = nullptr;
    QGroupBox* m_fraLineWidth = nullptr;
    QCheckBox* m_chkNoLine = nullptr;
    QLineEdit* m_txtPenWidth = nullptr;
    QLabel* m_lblPenWidth = nullptr;
    QListWidget* m_lstPenWidth = nullptr;
    QGroupBox* m_fraLineStyle = nullptr;
    PickColourPicture* m_picLineStyles = nullptr;
    QGroupBox* m_fraLineStartCap = nullptr;
    QLabel* m_lblLineStartCap = nullptr;
    QComboBox* m_cmbLineStartArrow = nullptr;
    QLabel* m_lblLineEndCap = nullptr;
    QComboBox* m_cmbLineEndArrow = nullptr;
    QComboBox* m_cmbTransparency = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

// Registers the editor as the one the pen and brush pickers open.
void InstallColourEditor();

} // namespace sorvala
