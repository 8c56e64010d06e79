#pragma once
#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace sorvala {

// The shear plotting options of a graph as a form: whether the graph's own
// defaults apply, which shear-cell elements are drawn and how the points are
// averaged and translated. It only shows its captions; no control is read or
// written and nothing in the program opens it.
class frmOptShearPlotting : public QDialog {
    Q_OBJECT
public:
    explicit frmOptShearPlotting(QWidget* parent = nullptr);
    ~frmOptShearPlotting() override;

private:
    void ApplyLanguageCaptions();

    std::array<QRadioButton*, 2> m_optPlotOptions{};
    QGroupBox* m_fraShearPlotOptions = nullptr;
    std::array<QLabel*, 2> m_lbl{};
    QCheckBox* m_chkSCShowPreShearPoint = nullptr;
    QCheckBox* m_chkSCShowLineFit = nullptr;
    QCheckBox* m_chkSCShowMohr1 = nullptr;
    QCheckBox* m_chkSCShowMohr2 = nullptr;
    QListWidget* m_lstShearDisplayOptions = nullptr;
    QPushButton* m_cmdClose = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace sorvala
