/*
 * Edits a graph's title in a PropertyDialog: whether it is visible, its text (typed or linked to
 * the automatic text), its font, top or bottom placement, and whether it is centred on the plot
 * area. LoadSettings copies the graph's values into the controls and gives the font editor a clone
 * of the title. ApplySettings builds a new title from that clone and writes every value back to
 * the graph. User edits on any control call MarkChanged, and ChangedSet disables the text box
 * while the text is linked.
 */
#include "dialogs/frmOptChartTitle.h"

#include "graph/clsGraph.h"
#include "graph/clsGraphText.h"
#include "ui/ctrlFont.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace sorvala {

namespace {
// Leading and trailing blanks go; line breaks inside a title are the user's.
QString TrimTitleBlanks(const QString& text)
{
    // Only the space character is removed, not tabs or line breaks; for example "  A B \n" keeps
    // its trailing space and line break because the last character is not a space. An all-space
    // text becomes empty.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

} // namespace

frmOptChartTitle::frmOptChartTitle(clsGraph& graph, QWidget* parent)
    : PropertyDialog(Kind::ChartTitle, parent), m_Graph(graph)
{
    setObjectName(QStringLiteral("frmOptChartTitle"));
    // This dialog's captions, its buttons' too, are English in every language.
    setWindowTitle(QStringLiteral("Chart Title Options"));
    OKButton()->setText(QStringLiteral("OK"));
    CancelButton()->setText(QStringLiteral("Cancel"));
    ApplyButton()->setText(QStringLiteral("Apply"));
    m_chkTitleVisible = new QCheckBox(QStringLiteral("Chart Title Visible"), this);
    m_chkTitleVisible->setObjectName(QStringLiteral("chkTitleVisible"));
    m_chkLinkedToGroupTab = new QCheckBox(QStringLiteral("Text linked to Group Tab"), this);
    m_chkLinkedToGroupTab->setObjectName(QStringLiteral("chkLinkedToGroupTab"));
    auto* label2 = new QLabel(QStringLiteral("Manual Title:"), this);
    m_txtText = new QPlainTextEdit(this);
    m_txtText->setObjectName(QStringLiteral("txtText"));
    // Tab moves focus instead of inserting a tab character into the title.
    m_txtText->setTabChangesFocus(true);
    m_txtText->setFixedHeight(48);
    m_ctrlFont = new ctrlFont(this);
    m_ctrlFont->setObjectName(QStringLiteral("ctrlFont"));

    auto* picLocation = new QWidget(this);
    picLocation->setObjectName(QStringLiteral("picLocation"));
    auto* locationLayout = new QHBoxLayout(picLocation);
    locationLayout->setContentsMargins(0, 0, 0, 0);
    locationLayout->addWidget(new QLabel(QStringLiteral("Location:"), picLocation));
    m_optTop = new QRadioButton(QStringLiteral("Top"), picLocation);
    m_optTop->setObjectName(QStringLiteral("optLocation0"));
    m_optBottom = new QRadioButton(QStringLiteral("Bottom"), picLocation);
    m_optBottom->setObjectName(QStringLiteral("optLocation1"));
    m_optLocation = new QButtonGroup(this);
    // The button ids 0 and 1 equal the TitlePosition values that LoadSettings and ApplySettings
    // use.
    m_optLocation->addButton(m_optTop, 0);
    m_optLocation->addButton(m_optBottom, 1);
    locationLayout->addWidget(m_optTop);
    locationLayout->addWidget(m_optBottom);
    m_chkCentreOnPlotArea = new QCheckBox(QStringLiteral("Centre on Plot Area"), picLocation);
    m_chkCentreOnPlotArea->setObjectName(QStringLiteral("chkCentreOnPlotArea"));
    locationLayout->addSpacing(16);
    locationLayout->addWidget(m_chkCentreOnPlotArea);
    locationLayout->addStretch(1);

    Body()->addWidget(m_chkTitleVisible);
    Body()->addWidget(m_chkLinkedToGroupTab);
    Body()->addWidget(label2);
    Body()->addWidget(m_txtText);
    Body()->addWidget(m_ctrlFont);
    Body()->addWidget(picLocation);

    // clicked is sent only for user clicks, not for setChecked, so loading the checkboxes does not
    // call MarkChanged through these connections.
    for (QCheckBox* box : {m_chkTitleVisible, m_chkLinkedToGroupTab, m_chkCentreOnPlotArea})
        connect(box, &QCheckBox::clicked, this, &frmOptChartTitle::MarkChanged);
    connect(m_optLocation, &QButtonGroup::idClicked, this, &frmOptChartTitle::MarkChanged);
    connect(m_txtText, &QPlainTextEdit::textChanged, this, &frmOptChartTitle::MarkChanged);
    connect(m_ctrlFont, &ctrlFont::Changed, this, &frmOptChartTitle::MarkChanged);
}

bool frmOptChartTitle::EditLabel(clsGraph& graph, QWidget* parent)
{
    frmOptChartTitle dialog(graph, parent);
    return dialog.Edit();
}

void frmOptChartTitle::ChangedSet()
{
    // The typed text cannot be edited while the title follows the automatic text.
    m_txtText->setEnabled(!m_chkLinkedToGroupTab->isChecked());
}

void frmOptChartTitle::LoadSettings()
{
    clsGraphText& title = *m_Graph.TitleText();
    m_chkTitleVisible->setChecked(m_Graph.TitleVisible());
    // An empty title takes the automatic text and is linked to it, in the graph
    // itself, whatever the dialog's end.
    if (title.TextValue().isEmpty()) {
        title.TextValue(title.TextAutoValue());
        title.TextAuto(true);
    }
    m_chkLinkedToGroupTab->setChecked(title.TextAuto());
    m_txtText->setPlainText(title.TextValue());
    m_txtText->moveCursor(QTextCursor::End);
    // Enabled here regardless of the link; only ChangedSet disables it.
    m_txtText->setEnabled(true);
    // A position other than top or bottom selects neither.
    m_optLocation->setExclusive(false);
    m_optTop->setChecked(m_Graph.TitlePosition() == 0);
    m_optBottom->setChecked(m_Graph.TitlePosition() == 1);
    // Exclusivity is turned back on so that user clicks act as radio buttons again.
    m_optLocation->setExclusive(true);
    m_chkCentreOnPlotArea->setChecked(m_Graph.TitleCentreOnPlotArea());
    // The editor works on a copy, so Cancel loses a font edit as it loses any other.
    m_ctrlFont->Initialise(title.Clone());
}

// The new title is a clone of the font editor's text object, so it carries the edited font. For
// example, with the link box ticked, an empty text takes the automatic text. A typed text equal to
// the automatic text turns the link on even when the box is unticked.
void frmOptChartTitle::ApplySettings()
{
    const QString typed = TrimTitleBlanks(m_txtText->toPlainText());
    m_Graph.TitleVisible(m_chkTitleVisible->isChecked());
    std::shared_ptr<clsGraphText> title = m_ctrlFont->FontEdit()->Clone();
    title->TextAuto(m_chkLinkedToGroupTab->isChecked());
    if (typed.isEmpty()) {
        title->TextValue(title->TextAutoValue());
    } else {
        title->TextValue(typed);
        if (typed == title->TextAutoValue())
            title->TextAuto(true);
    }
    // The graph receives a new title object, replacing the one that LoadSettings read.
    m_Graph.TitleText(title);
    // Any state other than Bottom, including neither button checked, is stored as 0.
    m_Graph.TitlePosition(m_optBottom->isChecked() ? 1 : 0);
    m_Graph.TitleCentreOnPlotArea(m_chkCentreOnPlotArea->isChecked());
}

} // namespace sorvala
