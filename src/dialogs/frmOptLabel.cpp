/*
 * Edits one label on a page: a free label, a legend entry's label or a series point's label, told
 * apart by what the label links to. The constructor builds the text box and three tabs for font,
 * box and pointer. LoadSettings fills them from the label, UpdateControlStates enables controls
 * from the check boxes, and ApplySettings writes a new text object, brushes, pens, position, size
 * and line back. Clicks on the check boxes and edits of the text and font call MarkChanged. For a
 * point label, one button writes the form back, passes its format to the rest of the series and
 * reloads.
 */
#include "dialogs/frmOptLabel.h"

#include "app/clsApplication.h"
#include "drawing/clsAreaSg.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraphLabel.h"
#include "graph/clsGraphLine.h"
#include "graph/clsGraphText.h"
#include "series/clsSeries.h"
#include "series/clsSeriesPoint.h"
#include "settings/IApplicationWindows.h"
#include "ui/ctrlDropDownPick.h"
#include "ui/ctrlFont.h"
#include "ui/ctrlSpinBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace sorvala {

namespace {
// Every size and position box of the label is in millimetres, this wide.
constexpr qint32 kLabelSpinWidthTwips = 1335;
} // namespace

// The label is held by reference, so it must outlive the dialog; LoadSettings may already change
// its fixed size.
frmOptLabel::frmOptLabel(clsGraphLabel& label, QWidget* parent) : PropertyDialog(Kind::Label, parent), m_Label(label)
{
    setObjectName(QStringLiteral("frmOptLabel"));
    m_txtText = new QPlainTextEdit(this);
    m_txtText->setObjectName(QStringLiteral("txtText"));
    // Tab moves to the next control instead of typing a tab character into the text.
    m_txtText->setTabChangesFocus(true);
    m_txtText->setFixedHeight(56);

    m_tabOptions = new QTabWidget(this);
    m_tabOptions->setObjectName(QStringLiteral("tabOptions"));

    // --- Text
    auto* picFont = new QWidget(m_tabOptions);
    picFont->setObjectName(QStringLiteral("picFont"));
    auto* fontLayout = new QVBoxLayout(picFont);
    m_ctrlFont = new ctrlFont(picFont);
    m_ctrlFont->setObjectName(QStringLiteral("ctrlFont"));
    fontLayout->addWidget(m_ctrlFont);
    fontLayout->addStretch(1);

    // --- Box
    auto* picBox = new QWidget(m_tabOptions);
    picBox->setObjectName(QStringLiteral("picBox"));
    auto* box = new QGridLayout(picBox);
    m_chkBackColour = new QCheckBox(GetLangString(232, QString()), picBox);
    m_chkBackColour->setObjectName(QStringLiteral("chkBackColour"));
    m_ctrlBackColour = NewPicker(QStringLiteral("ctrlBackColour"));
    m_chkBorderPen = new QCheckBox(GetLangString(242, QString()), picBox);
    m_chkBorderPen->setObjectName(QStringLiteral("chkBorderPen"));
    m_ctrlBorderPen = NewPicker(QStringLiteral("ctrlBorderPen"));
    const QString mm = QStringLiteral("mm");
    // Paddings run from 0 to 20 mm, left and top from 0 to 2000 mm, and width and height from 2 to
    // 2000 mm; all step by 0.1 mm.
    m_ctrlSpinXPadding = NewSpinBox(QStringLiteral("ctrlSpinXPadding"), 0.0f, 20.0f, 0.1f, mm);
    m_ctrlSpinYPadding = NewSpinBox(QStringLiteral("ctrlSpinYPadding"), 0.0f, 20.0f, 0.1f, mm);
    m_ctrlSpinLeft = NewSpinBox(QStringLiteral("ctrlSpinLeft"), 0.0f, 2000.0f, 0.1f, mm);
    m_ctrlSpinTop = NewSpinBox(QStringLiteral("ctrlSpinTop"), 0.0f, 2000.0f, 0.1f, mm);
    m_chkFitToText = new QCheckBox(GetLangString(243, QString()), picBox);
    m_chkFitToText->setObjectName(QStringLiteral("chkFitToText"));
    m_ctrlSpinWidth = NewSpinBox(QStringLiteral("ctrlSpinWidth"), 2.0f, 2000.0f, 0.1f, mm);
    m_ctrlSpinHeight = NewSpinBox(QStringLiteral("ctrlSpinHeight"), 2.0f, 2000.0f, 0.1f, mm);
    m_lblWidth = NewLabel(151, QStringLiteral("lblFitToText0"));
    m_lblHeight = NewLabel(152, QStringLiteral("lblFitToText1"));
    // Fill, border and paddings sit in columns 0 and 1; position, fit to text and size sit in
    // columns 2 and 3. The stretching column 4 and row 5 keep them at the top left.
    box->addWidget(m_chkBackColour, 0, 0);
    box->addWidget(m_ctrlBackColour, 0, 1);
    box->addWidget(m_chkBorderPen, 1, 0);
    box->addWidget(m_ctrlBorderPen, 1, 1);
    box->addWidget(NewLabel(247, QStringLiteral("lbl2")), 2, 0);
    box->addWidget(m_ctrlSpinXPadding, 2, 1);
    box->addWidget(NewLabel(244, QStringLiteral("lbl3")), 3, 0);
    box->addWidget(m_ctrlSpinYPadding, 3, 1);
    box->addWidget(NewLabel(246, QStringLiteral("lblFitToText4")), 0, 2);
    box->addWidget(m_ctrlSpinLeft, 0, 3);
    box->addWidget(NewLabel(245, QStringLiteral("lblFitToText5")), 1, 2);
    box->addWidget(m_ctrlSpinTop, 1, 3);
    box->addWidget(m_chkFitToText, 2, 2, 1, 2);
    box->addWidget(m_lblWidth, 3, 2);
    box->addWidget(m_ctrlSpinWidth, 3, 3);
    box->addWidget(m_lblHeight, 4, 2);
    box->addWidget(m_ctrlSpinHeight, 4, 3);
    box->setColumnStretch(4, 1);
    box->setRowStretch(5, 1);

    // --- Pointer
    auto* picPointer = new QWidget(m_tabOptions);
    picPointer->setObjectName(QStringLiteral("picPointer"));
    auto* pointer = new QHBoxLayout(picPointer);
    m_chkShowPointer = new QCheckBox(GetLangString(241, QString()), picPointer);
    m_chkShowPointer->setObjectName(QStringLiteral("chkShowPointer"));
    m_ctrlDDLineProperties = NewPicker(QStringLiteral("ctrlDDLineProperties"));
    pointer->addWidget(m_chkShowPointer, 0, Qt::AlignTop);
    pointer->addWidget(m_ctrlDDLineProperties, 0, Qt::AlignTop);
    pointer->addStretch(1);

    m_tabOptions->addTab(picFont, GetLangString(248, QString()));
    m_tabOptions->addTab(picBox, GetLangString(249, QString()));
    m_tabOptions->addTab(picPointer, GetLangString(250, QString()));

    Body()->addWidget(m_txtText);
    Body()->addWidget(m_tabOptions);

    // Fixed English, as the other point-label texts of this form.
    m_cmdApplyToAllSeriesPointLabels = new QPushButton(QStringLiteral("Apply to all Series Point Labels"), this);
    m_cmdApplyToAllSeriesPointLabels->setObjectName(QStringLiteral("cmdApplyToAllSeriesPointLabels"));
    m_cmdApplyToAllSeriesPointLabels->setAutoDefault(false);
    // Inserted at index 0, before the entries already in the button row.
    ButtonRow()->insertWidget(0, m_cmdApplyToAllSeriesPointLabels);

    for (QCheckBox* check : {m_chkBackColour, m_chkBorderPen, m_chkFitToText, m_chkShowPointer})
        connect(check, &QCheckBox::clicked, this, &frmOptLabel::MarkChanged);
    connect(m_txtText, &QPlainTextEdit::textChanged, this, &frmOptLabel::MarkChanged);
    connect(m_ctrlFont, &ctrlFont::Changed, this, &frmOptLabel::MarkChanged);
    connect(m_cmdApplyToAllSeriesPointLabels, &QPushButton::clicked, this,
            &frmOptLabel::ApplyToAllSeriesPointLabels);
}

bool frmOptLabel::EditLabel(clsGraphLabel& label, QWidget* parent)
{
    frmOptLabel dialog(label, parent);
    return dialog.Edit();
}

// A label with neither a linked object nor a linked series point is free; LoadSettings uses the
// same two tests to name the label's kind.
bool frmOptLabel::IsFreeLabel() const
{
    return !m_Label.LinkObject() && !m_Label.LinkedSeriesPoint();
}

void frmOptLabel::SetupForm()
{
    // All six boxes get the same control width, and the font tab is shown first.
    for (ctrlSpinBox* spin : {m_ctrlSpinXPadding, m_ctrlSpinYPadding, m_ctrlSpinHeight, m_ctrlSpinWidth,
                              m_ctrlSpinTop, m_ctrlSpinLeft})
        spin->CtrlWidth(kLabelSpinWidthTwips);
    m_tabOptions->setCurrentIndex(0);
}

void frmOptLabel::LoadSettings()
{
    // The kind: a legend entry's label is linked to its series' legend entry,
    // a point's label to its point; any other label is the user's own.
    QString kind;
    // The link object is tested before the series point, so a label with both is named by the
    // first test.
    if (m_Label.LinkObject())
        kind = GetLangString(2382, QString());
    else if (m_Label.LinkedSeriesPoint())
        kind = QStringLiteral("Series Point");
    else
        kind = GetLangString(2381, QString());
    setWindowTitle(GetLangString(240, QString()) + QStringLiteral(" (") + kind + QStringLiteral(")"));

    clsGraphText& text = *m_Label.Text();
    // Only a free label's text is typed here, so only it loads the stored
    // text: the units are shown after it and never typed into it.
    const bool free = IsFreeLabel();
    m_txtText->setPlainText(free ? text.TextValue() : text.Value());
    // The caret goes to the end, so typing adds to the text instead of going before it.
    m_txtText->moveCursor(QTextCursor::End);
    m_txtText->setEnabled(free);

    // The editor works on a copy, so Cancel loses a font edit as it loses any other.
    m_ctrlFont->Initialise(text.Clone());
    m_ctrlBackColour->Init_Brush(*m_Label.BackBrush());
    m_chkBackColour->setChecked(m_Label.ShowBack());
    m_ctrlBorderPen->Init_Pen(*m_Label.BorderPen());
    m_chkBorderPen->setChecked(m_Label.ShowBorder());

    m_ctrlSpinXPadding->Value(text.PadX());
    m_ctrlSpinYPadding->Value(text.PadY());
    const std::shared_ptr<clsAreaSg> area = m_Label.AreaPage();
    m_ctrlSpinLeft->Value(area->Left());
    m_ctrlSpinTop->Value(area->Top());
    m_chkFitToText->setChecked(m_Label.FitToText());
    // A label sized to its text, or never given a size, takes the size it has
    // now, in the label itself, whatever the dialog's end.
    if (m_Label.FixedWidth() == 0.0f || m_Label.FitToText())
        m_Label.FixedWidth(area->Width());
    if (m_Label.FixedHeight() == 0.0f || m_Label.FitToText())
        m_Label.FixedHeight(area->Height());
    // The boxes read the fixed size after that step: a label never given a size, whose area is 40
    // by 12 mm, shows 40 and 12 rather than 0.
    m_ctrlSpinWidth->Value(m_Label.FixedWidth());
    m_ctrlSpinHeight->Value(m_Label.FixedHeight());

    // The pointer controls work only when the label allows a line and has one; otherwise the check
    // is cleared and disabled, and ApplySettings leaves the line alone.
    const bool lineAllowed = m_Label.LineAllowed() && m_Label.Line();
    m_chkShowPointer->setEnabled(lineAllowed);
    m_ctrlDDLineProperties->Enabled(lineAllowed);
    if (lineAllowed) {
        m_chkShowPointer->setChecked(m_Label.LineVisible());
        // The picker is loaded only when the line has a pen.
        if (const std::shared_ptr<clsGDIPen> pen = m_Label.Line()->LinePen())
            m_ctrlDDLineProperties->Init_Pen(*pen);
    } else {
        m_chkShowPointer->setChecked(false);
    }
    // Shown only for a point label.
    m_cmdApplyToAllSeriesPointLabels->setVisible(static_cast<bool>(m_Label.LinkedSeriesPoint()));
}

void frmOptLabel::UpdateControlStates()
{
    m_ctrlBackColour->Enabled(m_chkBackColour->isChecked());
    m_ctrlBorderPen->Enabled(m_chkBorderPen->isChecked());
    // With fit to text ticked, width, height and their captions are disabled; ApplySettings still
    // writes both values.
    const bool sized = !m_chkFitToText->isChecked();
    m_ctrlSpinWidth->Enabled(sized);
    m_ctrlSpinHeight->Enabled(sized);
    m_lblWidth->setEnabled(sized);
    m_lblHeight->setEnabled(sized);
    m_ctrlDDLineProperties->Enabled(m_chkShowPointer->isChecked());
    m_cmdApplyToAllSeriesPointLabels->setEnabled(true);
}

void frmOptLabel::ApplySettings()
{
    // The new text object comes from the font editor, so it carries the font edits; the text value
    // and the paddings are set on it here.
    std::shared_ptr<clsGraphText> text = m_ctrlFont->FontEdit()->Clone();
    // Labels whose text is not typed here keep their own.
    if (IsFreeLabel())
        text->TextValue(m_txtText->toPlainText());
    else
        text->TextValue(m_Label.Text()->TextValue());
    m_Label.Text(text);
    m_Label.BackBrush(m_ctrlBackColour->BrushEdited()->Clone());
    m_Label.ShowBack(m_chkBackColour->isChecked());
    m_Label.BorderPen(m_ctrlBorderPen->PenEdited()->Clone());
    m_Label.ShowBorder(m_chkBorderPen->isChecked());
    text->PadX(m_ctrlSpinXPadding->Value());
    text->PadY(m_ctrlSpinYPadding->Value());
    // Only left and top go to the page area; the size goes to the label's fixed width and height.
    const std::shared_ptr<clsAreaSg> area = m_Label.AreaPage();
    area->Left(m_ctrlSpinLeft->Value());
    area->Top(m_ctrlSpinTop->Value());
    m_Label.FitToText(m_chkFitToText->isChecked());
    m_Label.FixedWidth(m_ctrlSpinWidth->Value());
    m_Label.FixedHeight(m_ctrlSpinHeight->Value());
    if (m_Label.LineAllowed() && m_Label.Line()) {
        m_Label.LineVisible(m_chkShowPointer->isChecked());
        // The line pen is replaced only when the picker holds an edited pen.
        if (m_ctrlDDLineProperties->PenEdited())
            m_Label.Line()->LinePen(m_ctrlDDLineProperties->PenEdited()->Clone());
    }
}

void frmOptLabel::ApplyToAllSeriesPointLabels()
{
    // WriteBack runs first so the series copies the form's current format, not the one last
    // applied.
    WriteBack();
    if (const std::shared_ptr<clsSeriesPoint> point = m_Label.LinkedSeriesPoint()) {
        if (clsSeries* series = point->OwnerSeries()) {
            // The other labels of the series take this one's format.
            App().Session_Dirty(true);
            series->SeriesPointLabelFormatUpdate(m_Label);
        }
    }
    // With no windows object, the main canvas is not refreshed.
    if (IApplicationWindows* windows = App().Windows())
        windows->MainCanvasApplyChanges();
    // Load runs last so the form shows the label as the update left it.
    Load();
}

} // namespace sorvala
