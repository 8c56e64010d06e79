#pragma once
#include <QDialog>

#include <array>
#include <memory>

class QLabel;
class QPushButton;

namespace sorvala {

class clsGDIBrush;
class ctrlDropDownPick;

// The 24 series colours of the palette, in two columns of twelve rows: a colour
// picked per row, neighbours exchanged, the defaults loaded. Nothing reaches the
// options until "Save && Close"; Cancel and the close box leave the palette in
// memory and the settings file as the dialog found them.
class frmSeriesColours : public QDialog {
    Q_OBJECT
public:
    static constexpr qint32 kRows = 24;

    // True only when the user saved the palette; the options and the settings
    // file then hold it.
    static bool EditSeriesColours(QWidget* parent = nullptr);

    explicit frmSeriesColours(QWidget* parent = nullptr);
    ~frmSeriesColours() override;

    // The parts a user works, for tests. Minus(i) and Plus(i) exchange rows i and i + 1.
    ctrlDropDownPick* Row(qint32 i) const { return m_Rows.at(static_cast<size_t>(i)); }
    QLabel* RowLabel(qint32 i) const { return m_Labels.at(static_cast<size_t>(i)); }
    QPushButton* Minus(qint32 i) const { return m_Minus.at(static_cast<size_t>(i)); }
    QPushButton* Plus(qint32 i) const { return m_Plus.at(static_cast<size_t>(i)); }
    QPushButton* LoadDefaultButton() const { return m_cmdLoadDefaultColours; }
    QPushButton* SaveButton() const { return m_cmdSave; }
    QPushButton* CancelButton() const { return m_cmdCancel; }
    bool Changed() const { return m_Changed; }
    bool Saved() const { return m_Saved; }

    // The colour (RGB) a row shows now: its brush's explicit colour, or the
    // palette colour of its first colour index.
    qint32 ShownColour(qint32 i) const;

public slots:
    // Esc: as Cancel.
    void reject() override;

protected:
    // The close box closes without a question and without saving.
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyLanguageCaptions();
    // Brush i shows palette entry i as the options hold it now.
    void BuildBrushes();
    void FillRows();
    void UpdateButtons();
    void ExchangeRows(qint32 i);
    void LoadDefaultColours();
    void SaveAndClose();
    void CancelPressed();
    // Puts back the palette the dialog found (only "Load Default Colours" changes it).
    void RestoreFoundColours();

    std::array<ctrlDropDownPick*, kRows> m_Rows{};
    std::array<QLabel*, kRows> m_Labels{};
    std::array<QPushButton*, kRows - 1> m_Minus{};
    std::array<QPushButton*, kRows - 1> m_Plus{};
    std::array<std::shared_ptr<clsGDIBrush>, kRows> m_Brushes;
    std::array<qint32, kRows> m_FoundColours{};
    QPushButton* m_cmdLoadDefaultColours = nullptr;
    QPushButton* m_cmdSave = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    bool m_Changed = false;
    bool m_Saved = false;
};

} // namespace sorvala
