/*
 * Builds a property dialog for a graph legend and moves the legend's values into its controls and
 * back. The constructor places a location list, a border-pen picker and a fill-brush picker in one
 * group, and two font editors on tabs in a second group, all inside the base dialog's body.
 * LoadSettings copies the legend into the controls and ApplySettings writes them back; both
 * override PropertyDialog hooks. EditProperties runs the whole cycle through Edit.
 */
#include "dialogs/frmOptLegends.h"

#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraphLegend.h"
#include "graph/clsGraphText.h"
#include "ui/ctrlDropDownPick.h"
#include "ui/ctrlFont.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sorvala {

namespace {
// The location list in its order, each item with its location code.
struct LegendLocationItem {
    const char* text;
    qint32 code;
};
// The array order sets the combo order, and each code is stored as item data, so an index is not a
// code: a legend at code 3 ("Bottom Left") shows at index 2, and "Floating" (code 0) shows at
// index 4.
constexpr LegendLocationItem kLegendLocations[] = {
    {"Top Left", 1}, {"Top Right", 2}, {"Bottom Left", 3}, {"Bottom Right", 4}, {"Floating", 0},
};
} // namespace

frmOptLegends::frmOptLegends(clsGraphLegend& legend, QWidget* parent)
    : PropertyDialog(Kind::Legend, parent), m_Legend(legend)
{
    setObjectName(QStringLiteral("frmOptLegends"));
    auto* fra = new QGroupBox(GetLangString(1804, QString()), this);
    fra->setObjectName(QStringLiteral("fra"));
    auto* grid = new QGridLayout(fra);
    m_cmbLocation = new QComboBox(fra);
    m_cmbLocation->setObjectName(QStringLiteral("cmbLocation"));
    m_cmbLocation->setMinimumWidth(120);
    m_ctrlDDBorderLine = NewPicker(QStringLiteral("ctrlDDBorderLine"));
    m_ctrlDDFillColour = NewPicker(QStringLiteral("ctrlDDFillColour"));
    grid->addWidget(new QLabel(QStringLiteral("Location:"), fra), 0, 0);
    grid->addWidget(m_cmbLocation, 0, 1);
    grid->addWidget(NewLabel(1806), 1, 0);
    grid->addWidget(m_ctrlDDBorderLine, 1, 1);
    grid->addWidget(NewLabel(1805), 2, 0);
    grid->addWidget(m_ctrlDDFillColour, 2, 1);
    grid->setColumnStretch(2, 1);

    // The two font editors share one place; the tab chooses the one shown.
    auto* fraText = new QGroupBox(GetLangString(1801, QString()), this);
    fraText->setObjectName(QStringLiteral("fraText"));
    m_tabFonts = new QTabWidget(fraText);
    m_tabFonts->setObjectName(QStringLiteral("tabFonts"));
    m_ctrlFontLabel = new ctrlFont(m_tabFonts);
    m_ctrlFontLabel->setObjectName(QStringLiteral("ctrlFont0"));
    m_ctrlFontSub = new ctrlFont(m_tabFonts);
    m_ctrlFontSub->setObjectName(QStringLiteral("ctrlFont1"));
    m_tabFonts->addTab(m_ctrlFontLabel, GetLangString(1802, QString()));
    m_tabFonts->addTab(m_ctrlFontSub, GetLangString(1803, QString()));
    (new QVBoxLayout(fraText))->addWidget(m_tabFonts);

    Body()->addWidget(fra);
    Body()->addWidget(fraText);

    // activated is emitted only for a user's pick, so the setCurrentIndex in LoadSettings does not
    // mark the dialog as changed.
    connect(m_cmbLocation, &QComboBox::activated, this, &frmOptLegends::MarkChanged);
    for (ctrlFont* font : {m_ctrlFontLabel, m_ctrlFontSub})
        connect(font, &ctrlFont::Changed, this, &frmOptLegends::MarkChanged);
    ApplyLanguageCaptions();
}

// The dialog lives on the stack for this call, and it keeps a reference to the legend, so the
// legend must outlive the call; the result is whatever Edit returns.
bool frmOptLegends::EditProperties(clsGraphLegend& legend, QWidget* parent)
{
    frmOptLegends dialog(legend, parent);
    return dialog.Edit();
}

void frmOptLegends::ApplyLanguageCaptions()
{
    setWindowTitle(GetLangString(109, QString()));
}

void frmOptLegends::LoadSettings()
{
    m_ctrlDDBorderLine->Init_Pen(*m_Legend.BorderPen());
    m_ctrlDDFillColour->Init_Brush(*m_Legend.BackBrush());
    // Clearing first lets LoadSettings run more than once without the list growing duplicate
    // entries.
    m_cmbLocation->clear();
    // The index is taken from count() before addItem, so it is the index the matching item is
    // about to get; with code 2 the second pass records 1.
    qint32 selected = -1;
    for (const LegendLocationItem& item : kLegendLocations) {
        if (item.code == m_Legend.LegendLocation())
            selected = m_cmbLocation->count();
        m_cmbLocation->addItem(QString::fromLatin1(item.text), item.code);
    }
    // A code outside the list selects nothing.
    m_cmbLocation->setCurrentIndex(selected);
    // Each editor works on a copy, so Cancel loses a font edit as it loses any other.
    m_ctrlFontLabel->Initialise(m_Legend.LegendText()->Clone());
    m_ctrlFontSub->Initialise(m_Legend.SubText()->Clone());
}

void frmOptLegends::ApplySettings()
{
    // The legend receives the result of Clone() rather than the picker's own edited object.
    m_Legend.BorderPen(m_ctrlDDBorderLine->PenEdited()->Clone());
    m_Legend.BackBrush(m_ctrlDDFillColour->BrushEdited()->Clone());
    // With nothing selected the stored code stays.
    if (m_cmbLocation->currentIndex() >= 0)
        m_Legend.LegendLocation(m_cmbLocation->currentData().toInt());
    // Both texts are written back on every apply, edited or not, from the copies handed to the
    // editors in LoadSettings.
    m_Legend.LegendText(m_ctrlFontLabel->FontEdit()->Clone());
    m_Legend.SubText(m_ctrlFontSub->FontEdit()->Clone());
}

} // namespace sorvala
