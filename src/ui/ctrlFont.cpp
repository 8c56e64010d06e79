/*
 * Edits one clsGraphText's font: name, size, colour, bold, italic, underline and one of nine
 * alignments, each control writing straight into the text's clsGDIFont and raising Changed.
 * Initialise fills the controls, and because the handlers stay connected, loading writes the same
 * values back and raises Changed. The colour is the exception: the drop-down edits its own clone
 * of the brush, and FontEdit copies that clone into the font when read. The control keeps a fixed
 * 345 × 117 pixel size.
 */
#include "ui/ctrlFont.h"

#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIFont.h"
#include "foundation/modGeneral.h"
#include "graph/clsGraphText.h"
#include "platform/modDesktopApi.h"
#include "ui/ctrlDropDownPick.h"
#include "ui/modGeneralWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <cmath>

namespace sorvala {

namespace {
constexpr int kFontWidthPx = 345;
constexpr int kFontHeightPx = 117;

const QStringList& FontEditorNames()
{
    static const QStringList names{QStringLiteral("Arial"), QStringLiteral("Verdana"), QStringLiteral("Tahoma"),
                                   QStringLiteral("Times New Roman"), QStringLiteral("Courier New")};
    return names;
}

const QStringList& FontEditorSizes()
{
    // The sizes offered as text; a size typed outside this list is still accepted by SizeTyped.
    static const QStringList sizes{QStringLiteral("4"),  QStringLiteral("6"),  QStringLiteral("7"),
                                   QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"),
                                   QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"),
                                   QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"),
                                   QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                                   QStringLiteral("28"), QStringLiteral("32")};
    return sizes;
}

// Three short lines of text placed as the button's alignment shows.
QPixmap FontAlignPicture(qint32 index)
{
    QPixmap pixmap(15, 13);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Indexes run row by row. For index 5, column 2 and row 1 give left 7 and top 4, so the lines
    // run at y 4, 6 and 8 from x 7, the last one 2 pixels shorter.
    const int column = index % 3;
    const int row = index / 3;
    const int lineWidth = 7;
    const int left = column == 0 ? 1 : column == 1 ? 4 : 7;
    const int top = row == 0 ? 1 : row == 1 ? 4 : 7;
    p.setPen(QColor(170, 170, 170));
    // A grey frame round the 15 × 13 picture.
    p.drawRect(0, 0, 14, 12);
    p.setPen(QColor(0, 0, 128));
    for (int i = 0; i < 3; ++i)
        p.drawLine(left, top + i * 2, left + lineWidth - (i == 2 ? 2 : 0), top + i * 2);
    return pixmap;
}

QLabel* FontEditorLabel(const QString& caption, const QRect& place, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QStringLiteral("lbl"));
    label->setGeometry(place);
    return label;
}
} // namespace

ctrlFont::ctrlFont(QWidget* parent) : QWidget(parent)
{
    // The captions stand at fixed places sized for the small dialog font.
    QFont small = font();
    small.setFamily(QStringLiteral("Arial"));
    small.setPixelSize(11);
    setFont(small);
    FontEditorLabel(QStringLiteral("Font:"), QRect(0, 2, 27, 13), this);
    m_lstFont = new QListWidget(this);
    m_lstFont->setObjectName(QStringLiteral("lstFont"));
    m_lstFont->setGeometry(36, 0, 117, 69);
    FontEditorLabel(QStringLiteral("Size:"), QRect(164, 2, 29, 13), this);
    m_txtFontSize = new QLineEdit(this);
    m_txtFontSize->setObjectName(QStringLiteral("txtFontSize"));
    m_txtFontSize->setGeometry(196, 0, 49, 19);
    m_lstFontSize = new QListWidget(this);
    m_lstFontSize->setObjectName(QStringLiteral("lstFontSize"));
    m_lstFontSize->setGeometry(196, 18, 49, 95);
    FontEditorLabel(QStringLiteral("Colour:"), QRect(256, 2, 35, 15), this);
    m_ctrlDDFontColour = new ctrlDropDownPick(this);
    m_ctrlDDFontColour->setObjectName(QStringLiteral("ctrlDDFontColour"));
    m_ctrlDDFontColour->setGeometry(270, 18, 75, 21);
    FontEditorLabel(QStringLiteral("Alignment:"), QRect(258, 44, 53, 13), this);
    m_picAlign = new QWidget(this);
    m_picAlign->setObjectName(QStringLiteral("picAlign"));
    m_picAlign->setGeometry(278, 60, 61, 55);
    m_picAlign->setFocusPolicy(Qt::StrongFocus);
    m_AlignGroup = new QButtonGroup(this);
    // Exclusive, so checking one alignment unchecks the last, and only the newly checked button
    // reaches AlignClicked.
    m_AlignGroup->setExclusive(true);
    for (qint32 i = 0; i < 9; ++i) {
        auto* button = new QToolButton(m_picAlign);
        button->setObjectName(QStringLiteral("optAlign%1").arg(i));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setIcon(QIcon(FontAlignPicture(i)));
        button->setIconSize(QSize(15, 13));
        // The buttons step 20 by 18 pixels but are 21 × 19, so neighbouring frames overlap by one
        // pixel.
        button->setGeometry((i % 3) * 20, (i / 3) * 18, 21, 19);
        // Focus landing on a button is passed to picAlign by eventFilter.
        button->installEventFilter(this);
        m_AlignGroup->addButton(button, i);
        m_optAlign.at(static_cast<size_t>(i)) = button;
    }
    FontEditorLabel(QStringLiteral("Style:"), QRect(2, 80, 27, 13), this);
    m_chkBold = new QCheckBox(QStringLiteral("Bold"), this);
    m_chkBold->setObjectName(QStringLiteral("chkBold"));
    m_chkBold->setGeometry(36, 80, 45, 15);
    m_chkUnderlined = new QCheckBox(QStringLiteral("Underline"), this);
    m_chkUnderlined->setObjectName(QStringLiteral("chkUnderlined"));
    m_chkUnderlined->setGeometry(88, 80, 100, 15);
    m_chkItalic = new QCheckBox(QStringLiteral("Italic"), this);
    m_chkItalic->setObjectName(QStringLiteral("chkItalic"));
    m_chkItalic->setGeometry(36, 98, 45, 15);

    // The row index is ignored; FontClicked reads the current item instead.
    connect(m_lstFont, &QListWidget::currentRowChanged, this, [this] { FontClicked(); });
    connect(m_lstFontSize, &QListWidget::currentRowChanged, this, [this] { SizeClicked(); });
    // Typed text and list picks both end in SizeTyped.
    connect(m_txtFontSize, &QLineEdit::textChanged, this, &ctrlFont::SizeTyped);
    // A new colour stays in the picker until FontEdit is read; the host still
    // learns that something changed.
    connect(m_ctrlDDFontColour, &ctrlDropDownPick::ValueChanged, this, &ctrlFont::Changed);
    connect(m_chkBold, &QCheckBox::toggled, this, [this](bool ticked) { StyleClicked(0, ticked); });
    connect(m_chkItalic, &QCheckBox::toggled, this, [this](bool ticked) { StyleClicked(1, ticked); });
    connect(m_chkUnderlined, &QCheckBox::toggled, this, [this](bool ticked) { StyleClicked(2, ticked); });
    // idToggled fires both for the button turned off and for the one turned on; only the latter is
    // handled.
    connect(m_AlignGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            AlignClicked(id);
    });
    setFixedSize(kFontWidthPx, kFontHeightPx);
}

void ctrlFont::Initialise(std::shared_ptr<clsGraphText> tGraphText)
{
    m_Text = std::move(tGraphText);
    // Without a text or its font the controls keep what they showed and nothing is written back.
    if (!m_Text || !m_Text->FontGDI())
        return;
    const std::shared_ptr<clsGDIFont> font = m_Text->FontGDI();
    // Loading runs the same handlers as the user's edits: they write the loaded
    // values back unchanged and tell the host.
    m_lstFont->clear();
    // The list is rebuilt on each call; clearing it leaves no current item, so FontClicked returns
    // without writing.
    for (const QString& name : FontEditorNames()) {
        auto* item = new QListWidgetItem(name, m_lstFont);
        // The names stay as data; they draw in whatever the system substitutes.
        item->setFont(QFont(name, m_lstFont->font().pointSize()));
        // A name wider than the list shows shortened; the tip gives it whole.
        item->setToolTip(name);
    }
    ListSelectByText(*m_lstFont, font->FontName(), false);
    m_lstFontSize->clear();
    m_lstFontSize->addItems(FontEditorSizes());
    // The size text both fills the box and selects the matching list row; setText runs SizeTyped,
    // which writes the size back.
    const QString sizeText = SingleToText(font->FontSize());
    m_txtFontSize->setText(sizeText);
    ListSelectByText(*m_lstFontSize, sizeText, false);
    if (font->BrushGDI())
        m_ctrlDDFontColour->Init_Brush(*font->BrushGDI());
    // All three styles are read before any box is set, since each setChecked can run StyleClicked
    // and write to the font.
    const bool bold = font->IsBold();
    const bool underlined = font->IsUnderlined();
    const bool italic = font->IsItalic();
    m_chkBold->setChecked(bold);
    m_chkUnderlined->setChecked(underlined);
    m_chkItalic->setChecked(italic);
    // The colour drop-down is greyed when the text disables font colour.
    m_ctrlDDFontColour->Enabled(!m_Text->DisableFontColour());
    // Any VAlign or HAlign other than 1 or 2 maps to 0; VAlign 2 with HAlign 1 gives index 2 * 3 +
    // 1 = 7, the middle button of the third row.
    const qint32 row = font->VAlign() == 1 ? 1 : font->VAlign() == 2 ? 2 : 0;
    const qint32 column = font->HAlign() == 1 ? 1 : font->HAlign() == 2 ? 2 : 0;
    // Checking the button runs AlignClicked through the group, which writes the same alignment
    // back.
    m_optAlign.at(static_cast<size_t>(row * 3 + column))->setChecked(true);
}

std::shared_ptr<clsGraphText> ctrlFont::FontEdit()
{
    // The picker has worked on a clone since Init_Brush; only here, and only when it holds a
    // brush, does the edited brush reach the font.
    if (m_Text && m_Text->FontGDI() && m_ctrlDDFontColour->BrushEdited())
        m_Text->FontGDI()->BrushGDI(m_ctrlDDFontColour->BrushEdited());
    return m_Text;
}

qint32 ctrlFont::AlignIndex() const
{
    // -1 when no button is checked, as before Initialise.
    return m_AlignGroup->checkedId();
}

void ctrlFont::FontClicked()
{
    if (!m_Text || !m_Text->FontGDI() || !m_lstFont->currentItem())
        return;
    m_Text->FontGDI()->FontName(m_lstFont->currentItem()->text());
    emit Changed();
}

void ctrlFont::SizeClicked()
{
    if (!m_lstFontSize->currentItem())
        return;
    const QString text = m_lstFontSize->currentItem()->text();
    // An unchanged text raises no textChanged, so SizeTyped is called directly to keep the font
    // and Changed in step with a pick.
    if (m_txtFontSize->text() != text)
        m_txtFontSize->setText(text); // runs the typed-size handling
    else
        SizeTyped(text);
}

void ctrlFont::SizeTyped(const QString& text)
{
    double number = 0.0;
    QPalette palette = m_txtFontSize->palette();
    // Text TextToDouble rejects turns red and writes nothing; the font keeps its last accepted
    // size.
    if (!TextToDouble(text, number)) {
        palette.setColor(QPalette::Text, QColor(255, 0, 0));
        m_txtFontSize->setPalette(palette);
        return;
    }
    palette.setColor(QPalette::Text, QColor(0, 0, 0));
    m_txtFontSize->setPalette(palette);
    // The colouring comes first, so the box shows its state even before Initialise.
    if (!m_Text || !m_Text->FontGDI())
        return;
    m_Text->FontGDI()->FontSize(static_cast<float>(number));
    const qint32 row = ListFindText(*m_lstFontSize, text);
    // A size not in the list, such as "13", leaves the list's row as it was.
    if (row >= 0 && row != m_lstFontSize->currentRow()) {
        // Blocks currentRowChanged so SizeClicked does not run again and loop back here.
        const QSignalBlocker quiet(m_lstFontSize);
        m_lstFontSize->setCurrentRow(row);
    }
    emit Changed();
}

void ctrlFont::StyleClicked(qint32 style, bool ticked)
{
    if (!m_Text || !m_Text->FontGDI())
        return;
    const std::shared_ptr<clsGDIFont> font = m_Text->FontGDI();
    // 0 is bold, 1 italic and anything else underline, matching the connections in the
    // constructor.
    if (style == 0)
        font->IsBold(ticked);
    else if (style == 1)
        font->IsItalic(ticked);
    else
        font->IsUnderlined(ticked);
    emit Changed();
}

void ctrlFont::AlignClicked(qint32 index)
{
    if (!m_Text || !m_Text->FontGDI() || index < 0 || index > 8)
        return;
    // The inverse of Initialise's mapping: index 7 gives HAlign 1 and VAlign 2.
    m_Text->FontGDI()->HAlign(index % 3);
    m_Text->FontGDI()->VAlign(index / 3);
    emit Changed();
}

void ctrlFont::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Snaps any other size back to the fixed 345 × 117.
    if (size() != QSize(kFontWidthPx, kFontHeightPx))
        resize(kFontWidthPx, kFontHeightPx);
}

bool ctrlFont::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (QToolButton* button : m_optAlign) {
            if (watched == button) {
                // Focus on any alignment button moves to the picAlign frame that holds them.
                m_picAlign->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sorvala
