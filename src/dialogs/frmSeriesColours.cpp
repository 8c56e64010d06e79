/*
 * A fixed-size dialog for the 24 series colours, laid out as two grids of twelve rows. Each row
 * has a label, a drop-down brush picker and exchange buttons. The constructor records the colours
 * found in the options, then builds one brush per row on palette index 48 + i. Exchanges and edits
 * stay in the row pickers until SaveAndClose reads every shown colour and writes them all. Cancel,
 * Esc, the close box and EditSeriesColours' closing check put the found colours back unless
 * m_Saved is set.
 */
#include "dialogs/frmSeriesColours.h"

#include "app/clsApplication.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/modCanvas.h"
#include "foundation/MlStringModule.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsApplicationOptions.h"
#include "ui/ctrlDropDownPick.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace sorvala {

namespace {
constexpr qint32 kSeriesColoursPerColumn = 12;
// Row i's brush uses colour index kSeriesColourIndexBase + i, so row 0 uses 48 and row 23 uses 71.
constexpr qint32 kSeriesColourIndexBase = 48;
} // namespace

frmSeriesColours::frmSeriesColours(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSeriesColours"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(24);
    QGridLayout* grids[2] = {new QGridLayout, new QGridLayout};
    for (QGridLayout* grid : grids) {
        grid->setVerticalSpacing(3);
        grid->setHorizontalSpacing(4);
        // Fixed places for the two exchange buttons, whether a row has both or not.
        grid->setColumnMinimumWidth(2, 21);
        // Column 2 holds the Plus buttons and column 3 the Minus buttons; each button is 21 pixels
        // wide.
        grid->setColumnMinimumWidth(3, 21);
        columns->addLayout(grid);
    }
    for (qint32 i = 0; i < kRows; ++i) {
        // Rows 0 to 11 go into the first grid and rows 12 to 23 into the second; for example, i =
        // 13 lands in grid 1, row 1.
        QGridLayout* grid = grids[i / kSeriesColoursPerColumn];
        const int row = i % kSeriesColoursPerColumn;
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("lbl%1").arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(24);
        auto* pick = new ctrlDropDownPick(this);
        pick->setObjectName(QStringLiteral("ctrlDDBarGroupBrush%1").arg(i));
        pick->setFixedSize(143, 21);
        grid->addWidget(label, row, 0);
        grid->addWidget(pick, row, 1);
        m_Labels[static_cast<size_t>(i)] = label;
        m_Rows[static_cast<size_t>(i)] = pick;
        // Any edit in a row marks the dialog changed, which is the only thing that enables Save.
        connect(pick, &ctrlDropDownPick::ValueChanged, this, [this] {
            m_Changed = true;
            UpdateButtons();
        });
    }
    // Minus(i) sits beside row i, Plus(i) beside row i + 1; both exchange the two.
    for (qint32 i = 0; i < kRows - 1; ++i) {
        auto* minus = new QPushButton(QStringLiteral("-"), this);
        minus->setObjectName(QStringLiteral("cmdMinus%1").arg(i));
        minus->setFixedSize(21, 19);
        minus->setAutoDefault(false);
        grids[i / kSeriesColoursPerColumn]->addWidget(minus, i % kSeriesColoursPerColumn, 3);
        auto* plus = new QPushButton(QStringLiteral("+"), this);
        plus->setObjectName(QStringLiteral("cmdPlus%1").arg(i));
        plus->setFixedSize(21, 19);
        plus->setAutoDefault(false);
        // Plus(i) belongs to row i + 1's place, so for i = 11 Minus sits at the bottom of the
        // first grid and Plus at the top of the second grid.
        grids[(i + 1) / kSeriesColoursPerColumn]->addWidget(plus, (i + 1) % kSeriesColoursPerColumn, 2);
        m_Minus[static_cast<size_t>(i)] = minus;
        m_Plus[static_cast<size_t>(i)] = plus;
        connect(minus, &QPushButton::clicked, this, [this, i] { ExchangeRows(i); });
        connect(plus, &QPushButton::clicked, this, [this, i] { ExchangeRows(i); });
    }
    outer->addLayout(columns);

    auto* buttons = new QHBoxLayout;
    m_cmdLoadDefaultColours = new QPushButton(this);
    m_cmdLoadDefaultColours->setObjectName(QStringLiteral("cmdLoadDefaultColours"));
    m_cmdLoadDefaultColours->setAutoDefault(false);
    m_cmdSave = new QPushButton(this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdSave->setMinimumWidth(103);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setMinimumWidth(81);
    m_cmdCancel->setAutoDefault(false);
    buttons->addWidget(m_cmdLoadDefaultColours);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdSave);
    buttons->addWidget(m_cmdCancel);
    outer->addLayout(buttons);

    connect(m_cmdLoadDefaultColours, &QPushButton::clicked, this, &frmSeriesColours::LoadDefaultColours);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmSeriesColours::SaveAndClose);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSeriesColours::CancelPressed);
    ApplyLanguageCaptions();

    // The found colours are recorded before BuildBrushes reads the options, so RestoreFoundColours
    // can undo a later default reset.
    clsApplicationOptions& options = App().Opts();
    for (qint32 i = 0; i < kRows; ++i)
        m_FoundColours[static_cast<size_t>(i)] = options.SeriesColour(i);
    BuildBrushes();
    FillRows();
    // This is reset after filling, so the dialog always opens with Save disabled, whatever the
    // filling set.
    m_Changed = false;
    m_Saved = false;
    UpdateButtons();
}

frmSeriesColours::~frmSeriesColours() = default;

bool frmSeriesColours::EditSeriesColours(QWidget* parent)
{
    frmSeriesColours form(parent);
    // The dialog lives on the stack; its flags are read after RunModal returns.
    RunModal(form);
    // Whatever ended the showing (a runner that just returns included), an
    // unsaved palette is the one found at opening.
    if (!form.m_Saved)
        form.RestoreFoundColours();
    return form.m_Saved;
}

void frmSeriesColours::ApplyLanguageCaptions()
{
    setWindowTitle(GetLangString(1783, QString()));
    m_cmdCancel->setText(GetLangString(56, QString()));
    m_cmdLoadDefaultColours->setText(GetLangString(1784, QString()));
    m_cmdSave->setText(GetLangString(157, QString()));
}

void frmSeriesColours::BuildBrushes()
{
    for (qint32 i = 0; i < kRows; ++i)
        m_Brushes[static_cast<size_t>(i)] = App().NewBrush(false, 0, 0, kSeriesColourIndexBase + i, 0);
}

void frmSeriesColours::FillRows()
{
    for (qint32 i = 0; i < kRows; ++i) {
        m_Labels[static_cast<size_t>(i)]->setText(QString::number(i + 1) + QStringLiteral("."));
        ctrlDropDownPick* pick = m_Rows[static_cast<size_t>(i)];
        pick->Init_Brush(*m_Brushes[static_cast<size_t>(i)]);
        pick->Enabled(true);
    }
}

void frmSeriesColours::UpdateButtons()
{
    m_cmdSave->setEnabled(m_Changed);
}

qint32 frmSeriesColours::ShownColour(qint32 i) const
{
    const std::shared_ptr<clsGDIBrush> brush = m_Rows.at(static_cast<size_t>(i))->BrushEdited();
    // A row with no edited brush reports 0.
    if (!brush)
        return 0;
    if (brush->UseColourRGB())
        return brush->ColourRGB(0);
    qint32 index = brush->ColourIndex(0);
    return ColourSetAlpha(App().Colour(index), 0);
}

void frmSeriesColours::ExchangeRows(qint32 i)
{
    // Indexes outside 0..22 are ignored, so an exchange never reaches past the last row.
    if (i < 0 || i >= kRows - 1)
        return;
    // Every row keeps what it shows now, picks not yet saved included; only the
    // two rows trade places.
    for (qint32 k = 0; k < kRows; ++k) {
        const std::shared_ptr<clsGDIBrush> shown = m_Rows[static_cast<size_t>(k)]->BrushEdited();
        if (shown)
            m_Brushes[static_cast<size_t>(k)] = shown->Clone();
    }
    // Only the two brush pointers trade places; if they refer to palette indexes, the rows now
    // show each other's entries until Save writes them.
    std::swap(m_Brushes[static_cast<size_t>(i)], m_Brushes[static_cast<size_t>(i + 1)]);
    FillRows();
    m_Changed = true;
    UpdateButtons();
}

void frmSeriesColours::LoadDefaultColours()
{
    // Only Yes goes on; No, Cancel or closing the message box leave everything as it was.
    if (MsgBox(GetLangString(2426, QString()), vbYesNoCancel | vbQuestion) != vbYes)
        return;
    // The defaults are in force at once so the rows show them through their
    // palette indexes; Save writes them, Cancel and the close box put back the
    // palette found at opening.
    App().Opts().ResetDefaultSeriesColours();
    BuildBrushes();
    FillRows();
    m_Changed = true;
    UpdateButtons();
}

void frmSeriesColours::SaveAndClose()
{
    // All 24 are read before any is written: a row may show another entry (after
    // an exchange) and must keep that entry's colour as shown.
    std::array<qint32, kRows> shown{};
    // Reading every row first matters: after an exchange, row i may show entry i + 1, and writing
    // entry i first would change what that row then reports.
    for (qint32 i = 0; i < kRows; ++i)
        shown[static_cast<size_t>(i)] = ShownColour(i);
    clsApplicationOptions& options = App().Opts();
    for (qint32 i = 0; i < kRows; ++i)
        options.SeriesColour(i, shown[static_cast<size_t>(i)]);
    // The settings are written to file before the dialog closes, and only on this path.
    options.Options_Save();
    m_Saved = true;
    m_Changed = false;
    // m_Saved is set before done(), so RestoreFoundColours and EditSeriesColours leave the saved
    // palette alone.
    done(QDialog::Accepted);
}

void frmSeriesColours::CancelPressed()
{
    // The question comes up only when something changed; any answer but Yes keeps the dialog open
    // with nothing restored.
    if (m_Changed && MsgBox(GetLangString(2427, QString()), vbYesNoCancel | vbQuestion) != vbYes)
        return;
    RestoreFoundColours();
    done(QDialog::Rejected);
}

void frmSeriesColours::reject()
{
    CancelPressed();
}

void frmSeriesColours::closeEvent(QCloseEvent* event)
{
    // Not QDialog's own handler: that runs reject(), which asks as Cancel does.
    if (!m_Saved) {
        RestoreFoundColours();
        done(QDialog::Rejected);
    }
    // The event is always accepted; after a save, done() has already ended the dialog, so nothing
    // more is done here.
    event->accept();
}

void frmSeriesColours::RestoreFoundColours()
{
    // This guard keeps a late call, such as the one in EditSeriesColours, from undoing a save.
    if (m_Saved)
        return;
    clsApplicationOptions& options = App().Opts();
    for (qint32 i = 0; i < kRows; ++i)
        options.SeriesColour(i, m_FoundColours[static_cast<size_t>(i)]);
}

} // namespace sorvala
