/*
 * Lets the user reorder the entries of one series variable's colour table and saves the new order
 * to the application options. Row i shows an entry's text beside a swatch drawn with colour index
 * 48 + i, so moving an entry changes which colour it is shown with. Edits apply only to m_Copy;
 * Close writes the copy back and marks the session dirty when it differs from m_Table. Choosing
 * another variable with unsaved changes asks whether to save, discard or stay. m_Loading stops the
 * combo handler and redraws while the form fills itself.
 */
#include "dialogs/frmOptColourTables.h"

#include "app/clsApplication.h"
#include "drawing/DrawingContext.h"
#include "drawing/clsGDIPen.h"
#include "drawing/clsGDIPicBox.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/clsApplicationOptions.h"
#include "ui/modGeneralWidgets.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace sorvala {

namespace {
// Row geometry in pixels (330 twips apart; swatch 945 x 285, buttons 255 x 225,
// value 6825 wide).
constexpr int kColourRowPitch = 22;
constexpr int kColourSwatchTop = 34;
constexpr int kColourButtonTop = 36;
constexpr int kColourSwatchLeft = 8;
constexpr QSize kColourSwatchSize(63, 19);
constexpr QSize kColourButtonSize(17, 15);
constexpr int kColourMinusLeft = 77;
constexpr int kColourPlusLeft = 96;
constexpr int kColourValueLeft = 119;
constexpr int kColourValueWidth = 455;
// The swatch colour follows the row position, not the entry, because row i uses this base plus i.
constexpr qint32 kColourSeriesIndexBase = 48;
} // namespace

// The window has a fixed size; kRows rows of swatch, minus, plus and text are made once, and
// ShowRows hides those beyond the table.
frmOptColourTables::frmOptColourTables(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptColourTables"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* lbl = new QLabel(this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setGeometry(kColourSwatchLeft, 10, 110, 20);
    m_cmbSeriesVariables = new QComboBox(this);
    m_cmbSeriesVariables->setObjectName(QStringLiteral("cmbSeriesVariables"));
    m_cmbSeriesVariables->setGeometry(kColourValueLeft, 8, 300, 22);
    for (qint32 i = 0; i < kRows; ++i) {
        const size_t s = static_cast<size_t>(i);
        auto* swatch = new QLabel(this);
        swatch->setObjectName(QStringLiteral("picColour%1").arg(i));
        swatch->setGeometry(QRect(QPoint(kColourSwatchLeft, kColourSwatchTop + i * kColourRowPitch), kColourSwatchSize));
        swatch->setFrameShape(QFrame::Box);
        auto* minus = new QPushButton(QStringLiteral("-"), this);
        minus->setObjectName(QStringLiteral("cmdMinus%1").arg(i));
        minus->setGeometry(QRect(QPoint(kColourMinusLeft, kColourButtonTop + i * kColourRowPitch), kColourButtonSize));
        minus->setAutoDefault(false);
        auto* plus = new QPushButton(QStringLiteral("+"), this);
        plus->setObjectName(QStringLiteral("cmdPlus%1").arg(i));
        plus->setGeometry(QRect(QPoint(kColourPlusLeft, kColourButtonTop + i * kColourRowPitch), kColourButtonSize));
        plus->setAutoDefault(false);
        auto* value = new QLabel(this);
        value->setObjectName(QStringLiteral("lblVariableValue%1").arg(i));
        value->setGeometry(kColourValueLeft, kColourButtonTop + i * kColourRowPitch, kColourValueWidth,
                           kColourButtonSize.height());
        value->setTextFormat(Qt::PlainText);
        m_picColour[s] = swatch;
        m_cmdMinus[s] = minus;
        m_cmdPlus[s] = plus;
        m_lblVariableValue[s] = value;
        // Row i is captured by value. Minus passes direction 3 and plus passes 2 to MoveString;
        // ShowRows hides plus on the first row and minus on the last shown row.
        connect(minus, &QPushButton::clicked, this, [this, i] { Move(i, 3); });
        connect(plus, &QPushButton::clicked, this, [this, i] { Move(i, 2); });
    }
    const int buttonsTop = kColourSwatchTop + kRows * kColourRowPitch + 8;
    m_cmdClose = new QPushButton(this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);

    // Close saves the copy and then closes; Cancel closes without saving, so the copy's edits are
    // lost.
    connect(m_cmdClose, &QPushButton::clicked, this, [this] {
        SaveTable();
        done(QDialog::Accepted);
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_cmbSeriesVariables, &QComboBox::currentIndexChanged, this, &frmOptColourTables::VariableChosen);
    ApplyLanguageCaptions();
    // The buttons are at least as wide as their captions in every language.
    const int right = kColourValueLeft + kColourValueWidth;
    // For example, if Cancel's caption needs 70 pixels it gets 81. With the right edge at 119 +
    // 455 = 574, Cancel starts at 493 and Close at 574 - 81 - 6 - 103 = 384.
    const int cancelWidth = std::max(81, m_cmdCancel->sizeHint().width());
    const int closeWidth = std::max(103, m_cmdClose->sizeHint().width());
    // The caption before the list takes the width its language needs; the list
    // starts after it and ends where the values end.
    auto* caption = findChild<QLabel*>(QStringLiteral("lbl"));
    const int captionWidth = std::max(110, caption->sizeHint().width());
    caption->setGeometry(kColourSwatchLeft, 10, captionWidth, 20);
    // The 110-pixel default caption already puts the list at 8 + 110 + 4 = 122, past 119; its
    // width is min(300, 574 - 122) = 300.
    const int listLeft = std::max(kColourValueLeft, kColourSwatchLeft + captionWidth + 4);
    m_cmbSeriesVariables->setGeometry(listLeft, 8, std::min(300, right - listLeft), 22);
    m_cmdCancel->setGeometry(right - cancelWidth, buttonsTop, cancelWidth, 25);
    m_cmdClose->setGeometry(right - cancelWidth - 6 - closeWidth, buttonsTop, closeWidth, 25);
    setFixedSize(right + 8, buttonsTop + 25 + 8);
}

frmOptColourTables::~frmOptColourTables() = default;

// Returns true only if Close was pressed. If there are no tables or no entries, it returns false
// without showing the form. The second argument is ignored.
bool frmOptColourTables::EditColourTable(qint32 seriesVarId, bool /*unused*/, QWidget* parent)
{
    frmOptColourTables form(parent);
    if (!form.LoadSeriesVariables(seriesVarId))
        return false;
    RunModal(form);
    return form.m_Saved;
}

void frmOptColourTables::ApplyLanguageCaptions()
{
    setWindowTitle(GetLangString(1846, QString()));
    m_cmdCancel->setText(GetLangString(56, QString()));
    m_cmdClose->setText(GetLangString(157, QString()));
    findChild<QLabel*>(QStringLiteral("lbl"))->setText(GetLangString(1847, QString()));
}

// m_Loading is held while the combo is filled so VariableChosen ignores the selection changes this
// causes.
bool frmOptColourTables::LoadSeriesVariables(qint32 requestedId)
{
    const std::shared_ptr<clsStringList> tables = App().Opts().SeriesColourList();
    if (!tables) {
        MsgBox(QStringLiteral("There are no Series Colours to Edit"), vbOKOnly | vbInformation);
        return false;
    }
    m_Loading = true;
    m_Saved = false;
    m_SeriesVarId = requestedId;
    m_cmbSeriesVariables->clear();
    for (qint32 i = 0; i < tables->count(); ++i) {
        const qint32 id = tables->ValStr(i).toInt();
        ListAddItemWithData(*m_cmbSeriesVariables, SeriesByName(id).trimmed(), id, requestedId);
    }
    if (m_cmbSeriesVariables->count() == 0) {
        // An empty list of tables returns false without a message.
        m_Loading = false;
        return false;
    }
    // If the requested id is not selected, the first entry and its id are used instead.
    if (m_cmbSeriesVariables->currentIndex() < 0 || ListGetItemData(*m_cmbSeriesVariables) != requestedId) {
        m_cmbSeriesVariables->setCurrentIndex(0);
        m_SeriesVarId = ListGetItemData(*m_cmbSeriesVariables);
    }
    // m_ShownEntry records the shown index so that a cancelled switch can restore it.
    m_ShownEntry = m_cmbSeriesVariables->currentIndex();
    LoadTable();
    // force is needed because m_Loading is still true at this point.
    ShowRows(true);
    m_Loading = false;
    return true;
}

// If the lookup fails, m_Table and m_Copy keep their previous values. m_Copy is a separate copy so
// that edits leave m_Table unchanged until CopyDiffers compares them.
void frmOptColourTables::LoadTable()
{
    std::shared_ptr<clsStringList> table;
    if (App().Opts().GetSeriesColourTable(m_SeriesVarId, table) && table) {
        m_Table = table;
        m_Copy = table->Copy();
    }
}

// Shows at most kRows entries. For example, with 3 entries rows 0 to 2 show, plus is hidden on row
// 0 and minus on row 2; with none, every row is hidden.
void frmOptColourTables::ShowRows(bool force)
{
    if (m_Loading && !force)
        return;
    const qint32 n = m_Copy ? m_Copy->count() : 0;
    for (qint32 i = 0; i < kRows; ++i) {
        const size_t s = static_cast<size_t>(i);
        const bool shown = i < n;
        m_picColour[s]->setVisible(shown);
        m_cmdMinus[s]->setVisible(shown);
        m_cmdPlus[s]->setVisible(shown);
        m_lblVariableValue[s]->setVisible(shown);
        if (shown) {
            m_lblVariableValue[s]->setText(m_Copy->ValStr(i));
            DrawSwatch(kColourSeriesIndexBase + i, i);
        }
    }
    // Hidden unconditionally, so the first row never offers plus.
    m_cmdPlus[0]->setVisible(false);
    if (n >= 1)
        m_cmdMinus[static_cast<size_t>(std::min(n, kRows) - 1)]->setVisible(false);
}

void frmOptColourTables::DrawSwatch(qint32 colourIndex, qint32 row)
{
    const size_t s = static_cast<size_t>(row);
    QLabel* box = m_picColour[s];
    QImage& image = m_Swatches[s];
    // The image is made again only when the swatch size changes; the size is at least 1 x 1.
    const QSize size = box->contentsRect().size().expandedTo(QSize(1, 1));
    if (image.size() != size)
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 255, 255));
    clsGDIPicBox picBox;
    DrawingContext* dc = nullptr;
    // If opening fails, the label keeps its previous pixmap.
    if (!picBox.GDIOpen(image, dc, 1, clsGDIPicBox::kUnitPixel))
        return;
    auto pen = std::make_shared<clsGDIPen>();
    pen->NoLine(false);
    pen->ColourIndex(colourIndex);
    const float w = static_cast<float>(picBox.WidthPX());
    const float h = static_cast<float>(picBox.HeightPx());
    // The line runs from x 6 to w - 10 at height (h - 4) / 2; for example, a 61 x 17 area puts it
    // at y 6.5.
    const float y = (h - 4.0f) / 2.0f;
    // The pen's own width is below a pixel; it still draws one whole pixel in
    // its full colour, as the swatches always showed.
    dc->Painter().setRenderHint(QPainter::Antialiasing, false);
    pen->DrawLine(*dc, 6.0f, y, w - 10.0f, y, std::max(pen->PenWidth(), 1.0f));
    picBox.GDIClose();
    box->setPixmap(QPixmap::fromImage(image));
}

void frmOptColourTables::Move(qint32 row, qint32 direction)
{
    if (!m_Copy)
        return;
    // The rows are redrawn only when MoveString reports a move, and not while m_Loading is set.
    if (m_Copy->MoveString(row, direction))
        ShowRows(false);
}

// The copy is written back even when unchanged; only a difference marks the session dirty. m_Saved
// becomes true either way.
void frmOptColourTables::SaveTable()
{
    // The colour tables are kept by the session; Close on an unchanged table
    // changes nothing.
    if (CopyDiffers())
        App().Session_Dirty(true);
    if (m_Copy)
        App().Opts().SeriesColourUpdateTable(m_SeriesVarId, *m_Copy);
    m_Saved = true;
}

// Compares the entry count and then each entry's text in order; if either list is missing, the
// result is no difference.
bool frmOptColourTables::CopyDiffers() const
{
    if (!m_Copy || !m_Table)
        return false;
    if (m_Copy->count() != m_Table->count())
        return true;
    for (qint32 i = 0; i < m_Copy->count(); ++i) {
        if (m_Copy->ValStr(i) != m_Table->ValStr(i))
            return true;
    }
    return false;
}

void frmOptColourTables::VariableChosen(int index)
{
    if (m_Loading || index < 0)
        return;
    if (CopyDiffers()) {
        // Yes saves and switches; No discards the edits and switches.
        const qint32 answer = MsgBox(GetLangString(2371, QString()), vbYesNoCancel | vbQuestion);
        if (answer == vbYes) {
            SaveTable();
        } else if (answer != vbNo) {
            // Editing goes on with the table still on screen.
            m_Loading = true;
            // m_Loading makes the change signal this sends return at once, so the old table stays
            // loaded.
            m_cmbSeriesVariables->setCurrentIndex(m_ShownEntry);
            m_Loading = false;
            return;
        }
    }
    m_ShownEntry = index;
    // The new variable's table replaces both m_Table and m_Copy, which drops any discarded edits.
    m_SeriesVarId = ListGetItemData(*m_cmbSeriesVariables);
    LoadTable();
    ShowRows(false);
}

} // namespace sorvala
