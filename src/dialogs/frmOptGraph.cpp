/*
 * Edits the frame look of one graph: its border, background and plot-area brushes, the border
 * width, and its zero-axis and gridline pens. The constructor builds the pickers and lays them
 * out. LoadSettings copies the graph's values into them, and ApplySettings hands clones of the
 * edited pens and brushes back to the graph. Two extra buttons work with the options' graph
 * defaults: Restore resets the graph's own brushes and pens, and Save stores the graph's current
 * style, applying pending edits first when the user agrees.
 */
#include "dialogs/frmOptGraph.h"

#include "app/clsApplication.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "graph/clsGraph.h"
#include "platform/modDialogServices.h"
#include "settings/clsApplicationOptions.h"
#include "ui/ctrlDropDownPick.h"
#include "ui/ctrlSpinBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvala {

frmOptGraph::frmOptGraph(clsGraph& graph, QWidget* parent)
    : PropertyDialog(Kind::Graph, parent), m_Graph(graph),
      m_ctrlDDBorderBrush(NewPicker(QStringLiteral("ctrlDDBorderBrush"))),
      m_ctrlSpinBorderWidth(NewSpinBox(QStringLiteral("ctrlSpinBorderWidth"), 0.0f, 10.0f, 0.1f, QStringLiteral("mm"))),
      m_ctrlDDBackgroundBrush(NewPicker(QStringLiteral("ctrlDDBackgroundBrush"))),
      m_ctrlDDPlotAreaBrush(NewPicker(QStringLiteral("ctrlDDPlotAreaBrush"))),
      m_ctrlDDPlotAreaPen(NewPicker(QStringLiteral("ctrlDDPlotAreaPen"))),
      m_ctrlDDXZeroAxisPen(NewPicker(QStringLiteral("ctrlDDXZeroAxisPen"))),
      m_ctrlDDYZeroAxisPen(NewPicker(QStringLiteral("ctrlDDYZeroAxisPen"))),
      m_ctrlDDXAxisGridlinePen(NewPicker(QStringLiteral("ctrlDDXAxisGridlinePen"))),
      m_ctrlDDY1AxisGridlinePen(NewPicker(QStringLiteral("ctrlDDY1AxisGridlinePen"))),
      m_ctrlDDY2AxisGridlinePen(NewPicker(QStringLiteral("ctrlDDY2AxisGridlinePen")))
{
    setObjectName(QStringLiteral("frmOptGraph"));
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("picPensAndBrushes"));
    // Four columns: a caption and its control in columns 0 and 1, and on some rows a second
    // caption and control in columns 2 and 3.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    int row = 0;
    grid->addWidget(NewLabel(259), row, 0);
    grid->addWidget(m_ctrlDDBorderBrush, row, 1);
    grid->addWidget(NewLabel(3853), row, 2);
    grid->addWidget(m_ctrlSpinBorderWidth, row, 3);
    ++row;
    grid->addWidget(NewLabel(258), row, 0);
    grid->addWidget(m_ctrlDDBackgroundBrush, row, 1);
    ++row;
    grid->addWidget(NewLabel(256), row, 0);
    grid->addWidget(m_ctrlDDPlotAreaBrush, row, 1);
    grid->addWidget(NewLabel(255), row, 2);
    grid->addWidget(m_ctrlDDPlotAreaPen, row, 3);
    ++row;
    grid->addWidget(NewLabel(257), row, 0);
    grid->addWidget(m_ctrlDDXZeroAxisPen, row, 1);
    ++row;
    grid->addWidget(NewLabel(251), row, 0);
    grid->addWidget(m_ctrlDDYZeroAxisPen, row, 1);
    ++row;
    grid->addWidget(NewLabel(254), row, 0);
    grid->addWidget(m_ctrlDDXAxisGridlinePen, row, 1);
    ++row;
    grid->addWidget(NewLabel(253), row, 0);
    grid->addWidget(m_ctrlDDY1AxisGridlinePen, row, 1);
    // Unlike the other captions, this one is kept in a member so that SetupForm can hide it
    // together with the Y2 picker.
    m_lblY2Gridline = NewLabel(252, QStringLiteral("lblY2Gridline"));
    grid->addWidget(m_lblY2Gridline, row, 2);
    grid->addWidget(m_ctrlDDY2AxisGridlinePen, row, 3);
    ++row;
    m_cmdDefaults_Restore = new QPushButton(panel);
    m_cmdDefaults_Restore->setObjectName(QStringLiteral("cmdDefaults_Restore"));
    // Without autoDefault a focused button does not become the default, so Enter never starts a
    // reset or a save of defaults.
    m_cmdDefaults_Restore->setAutoDefault(false);
    m_cmdDefaults_Save = new QPushButton(panel);
    m_cmdDefaults_Save->setObjectName(QStringLiteral("cmdDefaults_Save"));
    m_cmdDefaults_Save->setAutoDefault(false);
    // An empty 8-pixel row parts the pickers from the two defaults buttons, which span two columns
    // each: Restore on the left, Save on the right.
    grid->setRowMinimumHeight(row, 8);
    ++row;
    grid->addWidget(m_cmdDefaults_Restore, row, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(m_cmdDefaults_Save, row, 2, 1, 2, Qt::AlignRight);
    Body()->addWidget(panel);
    connect(m_cmdDefaults_Restore, &QPushButton::clicked, this, &frmOptGraph::RestoreClicked);
    connect(m_cmdDefaults_Save, &QPushButton::clicked, this, &frmOptGraph::SaveDefaultsClicked);
    ApplyLanguageCaptions();
}

bool frmOptGraph::EditGraph(clsGraph& graph, QWidget* parent)
{
    frmOptGraph dialog(graph, parent);
    return dialog.Edit();
}

void frmOptGraph::ApplyLanguageCaptions()
{
    setWindowTitle(GetLangString(4, QString()));
    m_cmdDefaults_Restore->setText(GetLangString(1933, QString()));
    m_cmdDefaults_Save->setText(GetLangString(1934, QString()));
}

void frmOptGraph::SetupForm()
{
    // With no secondary axis, the Y2 gridline picker and its caption are hidden.
    const bool secondary = m_Graph.HasSecondaryAxis();
    m_ctrlDDY2AxisGridlinePen->setVisible(secondary);
    m_lblY2Gridline->setVisible(secondary);
}

void frmOptGraph::LoadSettings()
{
    // Each picker is set from a dereferenced pen or brush, so the graph must hold one of each
    // here.
    m_ctrlDDBorderBrush->Init_Brush(*m_Graph.BorderBrush());
    m_ctrlSpinBorderWidth->Value(m_Graph.BorderWidth());
    m_ctrlDDBackgroundBrush->Init_Brush(*m_Graph.BackgroundBrush());
    m_ctrlDDPlotAreaBrush->Init_Brush(*m_Graph.PlotAreaBrush());
    m_ctrlDDPlotAreaPen->Init_Pen(*m_Graph.PlotAreaPen());
    m_ctrlDDXZeroAxisPen->Init_Pen(*m_Graph.XZeroAxisPen());
    m_ctrlDDYZeroAxisPen->Init_Pen(*m_Graph.YZeroAxisPen());
    m_ctrlDDXAxisGridlinePen->Init_Pen(*m_Graph.XGridlinePen());
    m_ctrlDDY1AxisGridlinePen->Init_Pen(*m_Graph.Y1GridlinePen());
    // Loaded even while its row is hidden: OK stores it back unchanged.
    m_ctrlDDY2AxisGridlinePen->Init_Pen(*m_Graph.Y2GridlinePen());
}

void frmOptGraph::ApplySettings()
{
    // The graph is given a clone of each edited pen or brush, not the picker's own object.
    m_Graph.BorderBrush(m_ctrlDDBorderBrush->BrushEdited()->Clone());
    m_Graph.BorderWidth(m_ctrlSpinBorderWidth->Value());
    m_Graph.BackgroundBrush(m_ctrlDDBackgroundBrush->BrushEdited()->Clone());
    m_Graph.PlotAreaBrush(m_ctrlDDPlotAreaBrush->BrushEdited()->Clone());
    m_Graph.PlotAreaPen(m_ctrlDDPlotAreaPen->PenEdited()->Clone());
    m_Graph.XZeroAxisPen(m_ctrlDDXZeroAxisPen->PenEdited()->Clone());
    m_Graph.YZeroAxisPen(m_ctrlDDYZeroAxisPen->PenEdited()->Clone());
    m_Graph.XGridlinePen(m_ctrlDDXAxisGridlinePen->PenEdited()->Clone());
    m_Graph.Y1GridlinePen(m_ctrlDDY1AxisGridlinePen->PenEdited()->Clone());
    m_Graph.Y2GridlinePen(m_ctrlDDY2AxisGridlinePen->PenEdited()->Clone());
}

void frmOptGraph::RestoreClicked()
{
    const QString question = GetLangString(2372, QStringLiteral(
        "Are you sure you wish to reset the current graph settings back to the application default?"));
    // Only Yes goes on; No, Cancel or closing the box leaves the graph as it is.
    if (MsgBox(question, vbYesNoCancel | vbQuestion, App().ApplicationTitle()) != vbYes)
        return;
    // Every pen, also the axis and tick pens this dialog does not show; the
    // border width stays. The graph's own settings change: the session keeps them.
    App().Session_Dirty(true);
    // The graph resets its own brushes and pens first. Load then refills the pickers from it, so
    // ApplyAction applies the reset values rather than edits still in the pickers, and the last
    // step stores that style in the options.
    m_Graph.SetupBrushs();
    m_Graph.SetupPens();
    Load();
    ApplyAction();
    App().Opts().GraphDafault_SaveDafaults(m_Graph);
}

void frmOptGraph::SaveDefaultsClicked()
{
    QString question;
    // With unapplied edits the question says they will be applied first; otherwise it only asks
    // for confirmation. Its parts are split by a blank line, two line breaks.
    if (Changed()) {
        const QString gap = kCrLf + kCrLf;
        question = GetLangString(2373, QStringLiteral("The changes have not been applied.")) + gap +
                   GetLangString(2374, QStringLiteral(
                       "The settings need to be applied before they are saved as defaults.")) + gap +
                   GetLangString(2375, QStringLiteral("Would you like to apply and save as default settings?"));
    } else {
        question = GetLangString(2376, QStringLiteral("Are you sure you want to save these as the default settings?"));
    }
    if (MsgBox(question, vbYesNoCancel | vbQuestion, App().ApplicationTitle()) != vbYes)
        return;
    // Pending edits are applied so that the defaults stored next include them.
    if (Changed())
        ApplyAction();
    App().Opts().GraphDafault_SaveDafaults(m_Graph);
}

} // namespace sorvala
