/*
 * Builds a dialog of shear plotting options: two radio buttons above a group box, and Close and
 * Cancel buttons at the bottom right. The group box pairs two labels with a column of four check
 * boxes and a five-entry list. The constructor creates every control as a child of the dialog or
 * group box and gives each an object name. It then arranges them in a two-column grid inside a
 * vertical layout and fills in every caption from the language string table. No signals are
 * connected here and no control's value is set or read, so the caption pass is the last step of
 * construction.
 */
#include "analyses/frmOptShearPlotting.h"

#include "foundation/MlStringModule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sorvala {

frmOptShearPlotting::frmOptShearPlotting(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptShearPlotting"));
    // Drops the context-help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // The names come from the index, so the buttons are optPlotOptions0 and optPlotOptions1; the
    // labels below get lbl0 and lbl1 the same way.
    for (size_t i = 0; i < m_optPlotOptions.size(); ++i) {
        m_optPlotOptions[i] = new QRadioButton(this);
        m_optPlotOptions[i]->setObjectName(QStringLiteral("optPlotOptions%1").arg(i));
    }
    m_fraShearPlotOptions = new QGroupBox(this);
    m_fraShearPlotOptions->setObjectName(QStringLiteral("fraShearPlotOptions"));
    for (size_t i = 0; i < m_lbl.size(); ++i) {
        m_lbl[i] = new QLabel(m_fraShearPlotOptions);
        m_lbl[i]->setObjectName(QStringLiteral("lbl%1").arg(i));
    }
    // Each check box is made a child of the group box rather than the dialog, so it sits inside
    // the frame that the grid below lays out.
    const auto box = [this](const char* name) {
        auto* check = new QCheckBox(m_fraShearPlotOptions);
        check->setObjectName(QLatin1String(name));
        return check;
    };
    m_chkSCShowPreShearPoint = box("chkSCShowPreShearPoint");
    m_chkSCShowLineFit = box("chkSCShowLineFit");
    m_chkSCShowMohr1 = box("chkSCShowMohr1");
    m_chkSCShowMohr2 = box("chkSCShowMohr2");
    m_lstShearDisplayOptions = new QListWidget(m_fraShearPlotOptions);
    m_lstShearDisplayOptions->setObjectName(QStringLiteral("lstShearDisplayOptions"));
    // The display methods, in the order of their codes 0 to 4.
    m_lstShearDisplayOptions->addItems({QStringLiteral("[No Manipulation]"), QStringLiteral("Average Only"),
                                        QStringLiteral("Translate Only"), QStringLiteral("Average then Translate"),
                                        QStringLiteral("Translate then Average")});
    // The height is fixed at five times the first row's height hint plus 6, so all five entries
    // fit; with a 16-pixel row the list is 86 pixels tall and never grows with the dialog.
    m_lstShearDisplayOptions->setFixedHeight(m_lstShearDisplayOptions->sizeHintForRow(0) * 5 + 6);
    m_cmdClose = new QPushButton(this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // With auto-default off, neither button becomes the default when it takes focus, so pressing
    // Enter while one is focused does not trigger it through that mechanism.
    for (QPushButton* button : {m_cmdClose, m_cmdCancel})
        button->setAutoDefault(false);

    // Column 0 holds the top-aligned labels and column 1 their controls: row 0 pairs the first
    // label with the four check boxes, row 1 the second label with the list.
    auto* frame = new QGridLayout(m_fraShearPlotOptions);
    frame->addWidget(m_lbl[0], 0, 0, Qt::AlignTop);
    auto* checks = new QVBoxLayout;
    for (QCheckBox* check : {m_chkSCShowPreShearPoint, m_chkSCShowLineFit, m_chkSCShowMohr1, m_chkSCShowMohr2})
        checks->addWidget(check);
    frame->addLayout(checks, 0, 1);
    frame->addWidget(m_lbl[1], 1, 0, Qt::AlignTop);
    frame->addWidget(m_lstShearDisplayOptions, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_optPlotOptions[0]);
    layout->addWidget(m_optPlotOptions[1]);
    layout->addWidget(m_fraShearPlotOptions);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdClose);
    buttons->addWidget(m_cmdCancel);
    layout->addLayout(buttons);

    // Called last because it dereferences every control pointer created above.
    ApplyLanguageCaptions();
}

frmOptShearPlotting::~frmOptShearPlotting() = default;

void frmOptShearPlotting::ApplyLanguageCaptions()
{
    // Each lookup passes an empty QString as its fallback argument.
    const auto text = [](qint32 id) { return GetLangString(id, QString()); };
    setWindowTitle(text(1778));
    m_optPlotOptions[0]->setText(text(1780));
    m_optPlotOptions[1]->setText(text(1779));
    m_lbl[0]->setText(text(1782));
    m_chkSCShowPreShearPoint->setText(text(216));
    m_chkSCShowLineFit->setText(text(217));
    m_chkSCShowMohr1->setText(text(219));
    m_chkSCShowMohr2->setText(text(218));
    m_lbl[1]->setText(text(1781));
    m_cmdClose->setText(text(157));
    m_cmdCancel->setText(text(56));
}

} // namespace sorvala
