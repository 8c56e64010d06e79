#pragma once
#include <QDialog>
#include <QImage>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace sorvala {

class clsStringList;

// Reorders the values of one series colour table: a value's place decides its
// series colour, so moving it up or down gives it another colour. The moves act
// on a copy; "Save && Close" hands it to the options, Cancel drops it. Choosing
// another series variable with unsaved moves asks whether to save them first.
class frmOptColourTables : public QDialog {
    Q_OBJECT
public:
    static constexpr qint32 kRows = 22;

    // True when a table was saved. False after Cancel or the close box, and when
    // there is nothing to edit (no tables yet: a message says so).
    static bool EditColourTable(qint32 seriesVarId, bool unused, QWidget* parent = nullptr);

    explicit frmOptColourTables(QWidget* parent = nullptr);
    ~frmOptColourTables() override;

    // The parts a user works, for tests.
    QComboBox* SeriesVariables() const { return m_cmbSeriesVariables; }
    QLabel* Swatch(qint32 i) const { return m_picColour.at(static_cast<size_t>(i)); }
    QPushButton* Minus(qint32 i) const { return m_cmdMinus.at(static_cast<size_t>(i)); }
    QPushButton* Plus(qint32 i) const { return m_cmdPlus.at(static_cast<size_t>(i)); }
    QLabel* Value(qint32 i) const { return m_lblVariableValue.at(static_cast<size_t>(i)); }
    QPushButton* CloseButton() const { return m_cmdClose; }
    QPushButton* CancelButton() const { return m_cmdCancel; }
    qint32 EditedId() const { return m_SeriesVarId; }
    const clsStringList* WorkingCopy() const { return m_Copy.get(); }
    bool Saved() const { return m_Saved; }

private:
    void ApplyLanguageCaptions();
    // Fills the variable list and the rows; false when there is nothing to edit.
    bool LoadSeriesVariables(qint32 requestedId);
    void LoadTable();
    void ShowRows(bool force);
    void DrawSwatch(qint32 colourIndex, qint32 row);
    void Move(qint32 row, qint32 direction);
    void SaveTable();
    void VariableChosen(int index);
    // The copy holds other values, or the same in another order, than the options' table.
    bool CopyDiffers() const;

    QComboBox* m_cmbSeriesVariables = nullptr;
    std::array<QLabel*, kRows> m_picColour{};
    std::array<QImage, kRows> m_Swatches;
    std::array<QPushButton*, kRows> m_cmdMinus{};
    std::array<QPushButton*, kRows> m_cmdPlus{};
    std::array<QLabel*, kRows> m_lblVariableValue{};
    QPushButton* m_cmdClose = nullptr;
    QPushButton* m_cmdCancel = nullptr;

    qint32 m_SeriesVarId = 0;
    qint32 m_ShownEntry = -1; // the drop-down entry of the table being edited
    std::shared_ptr<clsStringList> m_Table;
    std::shared_ptr<clsStringList> m_Copy;
    bool m_Loading = false;
    bool m_Saved = false;
};

} // namespace sorvala
