/*
 * Edits a graph's X axis in a tabbed PropertyDialog. The constructor builds four panels once: the
 * scale with the bar widths, the pens with the tick length, the primary texts and the axis-label
 * texts. SetupForm then picks which panels become tabs. LoadSettings copies the graph's range,
 * pens, sizes and text styles into the editors, and ApplySettings writes every editor back,
 * handing the graph clones of the pens and texts. Range and font edits reach MarkChanged, and
 * EditProperties builds the dialog on the stack and runs it.
 */
#include "dialogs/frmOptXAxis.h"

#include "app/modGlobalsWidgets.h"
#include "drawing/clsGDIPen.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphRange.h"
#include "graph/clsGraphText.h"
#include "ui/ctrlDropDownPick.h"
#include "ui/ctrlEditRange.h"
#include "ui/ctrlFont.h"
#include "ui/ctrlSpinBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sorvala {

namespace {
// Makes a group box captioned with language string stringId and given an object name; the parent
// passed in owns it under Qt's parent rules.
QGroupBox* XAxisFrame(qint32 stringId, const QString& name, QWidget* parent)
{
    auto* frame = new QGroupBox(GetLangString(stringId, QString()), parent);
    frame->setObjectName(name);
    return frame;
}
} // namespace

// Every widget is created here whatever the graph's draw type. Which panels are shown is settled
// later by SetupForm, and which scale control is visible is settled by LoadSettings.
frmOptXAxis::frmOptXAxis(clsGraph& graph, QWidget* parent)
    : PropertyDialog(Kind::Axis, parent), m_Graph(graph)
{
    setObjectName(QStringLiteral("frmOptXAxis"));
    m_tabOptions = new QTabWidget(this);
    m_tabOptions->setObjectName(QStringLiteral("tabOptions"));
    for (size_t i = 0; i < m_picPanel.size(); ++i) {
        m_picPanel[i] = new QWidget(this);
        m_picPanel[i]->setObjectName(QStringLiteral("picPanel%1").arg(i));
    }

    // Scale: the range editor, or the notice for bar graphs, and the bar widths.
    auto* scaleLayout = new QVBoxLayout(m_picPanel[0]);
    QGroupBox* frame6 = XAxisFrame(314, QStringLiteral("Frame6"), m_picPanel[0]);
    auto* frame6Layout = new QVBoxLayout(frame6);
    m_ctrlEditRange = new ctrlEditRange(frame6);
    m_ctrlEditRange->setObjectName(QStringLiteral("ctrlEditRange"));
    connect(m_ctrlEditRange, &ctrlEditRange::ValuesChanged, this, &frmOptXAxis::MarkChanged);
    m_lblNotAvailable = NewLabel(315, QStringLiteral("lblNotAvailable"));
    m_lblNotAvailable->setParent(frame6);
    // The notice takes the range editor's current height, so swapping one for the other in
    // LoadSettings does not shrink the frame.
    m_lblNotAvailable->setMinimumHeight(m_ctrlEditRange->height());
    m_lblNotAvailable->setAlignment(Qt::AlignCenter);
    // Both go into the same frame, and LoadSettings makes exactly one of them visible.
    frame6Layout->addWidget(m_ctrlEditRange);
    frame6Layout->addWidget(m_lblNotAvailable);
    scaleLayout->addWidget(frame6);
    QGroupBox* barFrame = XAxisFrame(311, QStringLiteral("fraBarSize"), m_picPanel[0]);
    auto* barLayout = new QGridLayout(barFrame);
    m_ctrlSpinBarGroupWidth = NewSpinBox(QStringLiteral("ctrlSpinBarGroupWidth"), 20, 100, 2, QStringLiteral("%"));
    m_ctrlSpinBarBarWidth = NewSpinBox(QStringLiteral("ctrlSpinBarBarWidth"), 20, 100, 2, QStringLiteral("%"));
    barLayout->addWidget(NewLabel(313), 0, 0);
    barLayout->addWidget(m_ctrlSpinBarGroupWidth, 0, 1);
    barLayout->addWidget(NewLabel(312), 1, 0);
    barLayout->addWidget(m_ctrlSpinBarBarWidth, 1, 1);
    scaleLayout->addWidget(barFrame);
    scaleLayout->addStretch(1);

    // Pens.
    auto* pensLayout = new QVBoxLayout(m_picPanel[1]);
    QGroupBox* frame2 = XAxisFrame(308, QStringLiteral("Frame2"), m_picPanel[1]);
    auto* frame2Layout = new QGridLayout(frame2);
    m_ctrlDDXAxisLine = NewPicker(QStringLiteral("ctrlDDXAxisLine"));
    m_ctrlDDXTickLine = NewPicker(QStringLiteral("ctrlDDXTickLine"));
    m_ctrlXTickSize = NewSpinBox(QStringLiteral("ctrlXTickSize"), 0, 10, 0.2f, QStringLiteral("mm"));
    frame2Layout->addWidget(NewLabel(310), 0, 0);
    frame2Layout->addWidget(m_ctrlDDXAxisLine, 0, 1);
    frame2Layout->addWidget(NewLabel(309), 1, 0);
    frame2Layout->addWidget(m_ctrlDDXTickLine, 1, 1);
    frame2Layout->addWidget(NewLabel(46), 2, 0);
    frame2Layout->addWidget(m_ctrlXTickSize, 2, 1);
    pensLayout->addWidget(frame2);
    pensLayout->addStretch(1);

    // The axis texts and the axis-label texts.
    m_ctrlFontX1Title = NewFontEditor(QStringLiteral("ctrlFontX1Title"));
    m_ctrlFontX1Tick = NewFontEditor(QStringLiteral("ctrlFontX1Tick"));
    m_ctrlFontX2Title = NewFontEditor(QStringLiteral("ctrlFontX2Title"));
    m_ctrlFontX2Tick = NewFontEditor(QStringLiteral("ctrlFontX2Tick"));
    // One row per text panel: panel 2 gets the X1 title and tick editors and panel 3 the X2 pair.
    // Both title frames use caption 163, and the loop gives every tick frame caption 316.
    const struct {
        size_t panel;
        qint32 titleId;
        QString titleName;
        ctrlFont* title;
        QString tickName;
        ctrlFont* tick;
    } fontPanels[] = {
        {2, 163, QStringLiteral("fraX1TitleFont"), m_ctrlFontX1Title, QStringLiteral("Frame1"), m_ctrlFontX1Tick},
        {3, 163, QStringLiteral("Frame3"), m_ctrlFontX2Title, QStringLiteral("Frame4"), m_ctrlFontX2Tick},
    };
    for (const auto& p : fontPanels) {
        auto* layout = new QVBoxLayout(m_picPanel[p.panel]);
        QGroupBox* titleFrame = XAxisFrame(p.titleId, p.titleName, m_picPanel[p.panel]);
        (new QVBoxLayout(titleFrame))->addWidget(p.title);
        QGroupBox* tickFrame = XAxisFrame(316, p.tickName, m_picPanel[p.panel]);
        (new QVBoxLayout(tickFrame))->addWidget(p.tick);
        layout->addWidget(titleFrame);
        layout->addWidget(tickFrame);
        layout->addStretch(1);
    }
    Body()->addWidget(m_tabOptions);
    ApplyLanguageCaptions();
}

ctrlFont* frmOptXAxis::NewFontEditor(const QString& name)
{
    auto* font = new ctrlFont(this);
    font->setObjectName(name);
    // Connecting Changed to MarkChanged makes a font edit count as a change like any other input.
    connect(font, &ctrlFont::Changed, this, &frmOptXAxis::MarkChanged);
    return font;
}

bool frmOptXAxis::EditProperties(clsGraph& graph, QWidget* parent)
{
    // The dialog lives only for this call and returns what Edit reports; nothing survives it
    // except what ApplySettings wrote into the graph.
    frmOptXAxis dialog(graph, parent);
    return dialog.Edit();
}

void frmOptXAxis::ApplyLanguageCaptions()
{
    setWindowTitle(GetLangString(307, QString()));
}

void frmOptXAxis::SetupForm()
{
    InitSpinBoxRange(*m_ctrlXTickSize);
    // The tabs hold their panels; the axis-label tab only for a graph with axis labels.
    m_tabOptions->clear();
    // The tabs are cleared just before, so a repeated SetupForm rebuilds the same list rather than
    // appending to it.
    m_tabOptions->addTab(m_picPanel[0], GetLangString(314, QString()));
    m_tabOptions->addTab(m_picPanel[1], GetLangString(317, QString()));
    m_tabOptions->addTab(m_picPanel[2], GetLangString(48, QString()));
    // When X2By() is zero the axis-label panel is never added. It stays a layout-less child of the
    // dialog, so it is hidden to keep it from showing over the dialog's corner.
    if (m_Graph.X2By() != 0)
        m_tabOptions->addTab(m_picPanel[3], GetLangString(319, QString()));
    else
        m_picPanel[3]->hide();
    m_tabOptions->setCurrentIndex(0);
}

void frmOptXAxis::LoadSettings()
{
    // The range is loaded before the draw type is looked at, so the editor holds X1Range for every
    // type.
    m_ctrlEditRange->LoadValues(*m_Graph.X1Range());
    // Draw type 2 is the case treated as a bar graph here: the range editor is hidden and the
    // notice is shown in its place. Any other type shows the editor.
    const bool bar = m_Graph.GraphDrawType() == 2;
    m_ctrlEditRange->setVisible(!bar);
    m_lblNotAvailable->setVisible(bar);
    m_ctrlXTickSize->Value(m_Graph.TickXSizeMM());
    // The pickers get the graph's pens by reference; ApplySettings later reads the edited pen from
    // PenEdited.
    m_ctrlDDXTickLine->Init_Pen(*m_Graph.XTickPen());
    m_ctrlDDXAxisLine->Init_Pen(*m_Graph.XAxisPen());
    m_ctrlSpinBarGroupWidth->Value(m_Graph.BarGroupPercent());
    m_ctrlSpinBarBarWidth->Value(m_Graph.BarSeriesPercent());
    // Each editor works on a copy, so Cancel loses a font edit as it loses any other.
    m_ctrlFontX1Title->Initialise(m_Graph.X1TitleText()->Clone());
    m_ctrlFontX1Tick->Initialise(m_Graph.X1TickText()->Clone());
    m_ctrlFontX2Title->Initialise(m_Graph.X2TitleText()->Clone());
    m_ctrlFontX2Tick->Initialise(m_Graph.X2TickText()->Clone());
}

// SetupChanged(19, true) is raised only when SaveValues returns true for the range. Every other
// setting is written unconditionally, with each pen and text as a fresh clone.
void frmOptXAxis::ApplySettings()
{
    // Also for a bar graph, whose hidden editor holds the loaded values.
    if (m_ctrlEditRange->SaveValues(*m_Graph.X1Range()))
        m_Graph.SetupChanged(19, true);
    m_Graph.TickXSizeMM(m_ctrlXTickSize->Value());
    // Cloning means the graph does not share the picker's pen object.
    m_Graph.XTickPen(m_ctrlDDXTickLine->PenEdited()->Clone());
    m_Graph.XAxisPen(m_ctrlDDXAxisLine->PenEdited()->Clone());
    m_Graph.BarGroupPercent(m_ctrlSpinBarGroupWidth->Value());
    m_Graph.BarSeriesPercent(m_ctrlSpinBarBarWidth->Value());
    m_Graph.X1TitleText(m_ctrlFontX1Title->FontEdit()->Clone());
    m_Graph.X1TickText(m_ctrlFontX1Tick->FontEdit()->Clone());
    m_Graph.X2TitleText(m_ctrlFontX2Title->FontEdit()->Clone());
    m_Graph.X2TickText(m_ctrlFontX2Tick->FontEdit()->Clone());
}

} // namespace sorvala
