/*
 * Edits a graph's primary and secondary Y axes in a tabbed PropertyDialog. The constructor builds
 * a scale panel with two range editors side by side, a pens panel with two matching frames, and
 * one text panel per axis. SetupForm shows the secondary frames and text tab only when the graph
 * has a secondary axis. LoadSettings and ApplySettings still move both axes' values, so hidden
 * secondary settings go back to the graph as loaded. EditProperties builds the dialog on the stack
 * and runs it, and range and font edits reach MarkChanged.
 */
#include "dialogs/frmOptYAxis.h"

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
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sorvala {

namespace {
// Builds a named group box captioned with language string stringId.
QGroupBox* YAxisFrame(qint32 stringId, const QString& name, QWidget* parent)
{
    auto* frame = new QGroupBox(GetLangString(stringId, QString()), parent);
    frame->setObjectName(name);
    return frame;
}
} // namespace

// Every widget for both axes is created here; SetupForm decides later whether the secondary parts
// are visible.
frmOptYAxis::frmOptYAxis(clsGraph& graph, QWidget* parent)
    : PropertyDialog(Kind::Axis, parent), m_Graph(graph)
{
    setObjectName(QStringLiteral("frmOptYAxis"));
    m_tabOptions = new QTabWidget(this);
    m_tabOptions->setObjectName(QStringLiteral("tabOptions"));
    for (size_t i = 0; i < m_picPanel.size(); ++i) {
        m_picPanel[i] = new QWidget(this);
        m_picPanel[i]->setObjectName(QStringLiteral("picPanel%1").arg(i));
    }

    // Scale: the primary and the secondary range side by side.
    auto* scaleLayout = new QHBoxLayout(m_picPanel[0]);
    QGroupBox* frame6 = YAxisFrame(314, QStringLiteral("Frame6"), m_picPanel[0]);
    m_ctrlEditRangeY1 = new ctrlEditRange(frame6);
    m_ctrlEditRangeY1->setObjectName(QStringLiteral("ctrlEditRangeY1"));
    (new QVBoxLayout(frame6))->addWidget(m_ctrlEditRangeY1);
    // Kept as a member, unlike the primary frame, so SetupForm can hide it when there is no
    // secondary axis.
    m_fraY2Scale = YAxisFrame(323, QStringLiteral("fraY2Scale"), m_picPanel[0]);
    m_ctrlEditRangeY2 = new ctrlEditRange(m_fraY2Scale);
    m_ctrlEditRangeY2->setObjectName(QStringLiteral("ctrlEditRangeY2"));
    (new QVBoxLayout(m_fraY2Scale))->addWidget(m_ctrlEditRangeY2);
    for (ctrlEditRange* range : {m_ctrlEditRangeY1, m_ctrlEditRangeY2})
        connect(range, &ctrlEditRange::ValuesChanged, this, &frmOptYAxis::MarkChanged);
    // Qt::AlignTop stops the two frames from stretching to the panel's height, and the trailing
    // stretch keeps them to the left.
    scaleLayout->addWidget(frame6, 0, Qt::AlignTop);
    scaleLayout->addWidget(m_fraY2Scale, 0, Qt::AlignTop);
    scaleLayout->addStretch(1);

    // Pens: the primary and the secondary axis.
    auto* pensLayout = new QHBoxLayout(m_picPanel[1]);
    m_ctrlDDY1AxisLine = NewPicker(QStringLiteral("ctrlDDY1AxisLine"));
    m_ctrlDDY1TickLine = NewPicker(QStringLiteral("ctrlDDY1TickLine"));
    m_ctrlY1TickSize = NewSpinBox(QStringLiteral("ctrlY1TickSize"), 0, 10, 0.2f, QStringLiteral("mm"));
    m_ctrlDDY2AxisLine = NewPicker(QStringLiteral("ctrlDDY2AxisLine"));
    m_ctrlDDY2TickLine = NewPicker(QStringLiteral("ctrlDDY2TickLine"));
    m_ctrlY2TickSize = NewSpinBox(QStringLiteral("ctrlY2TickSize"), 0, 10, 0.2f, QStringLiteral("mm"));
    QGroupBox* fraPens = YAxisFrame(322, QStringLiteral("fraPens"), m_picPanel[1]);
    // The secondary pen frame is a member for the same reason as m_fraY2Scale; fraPens stays
    // local.
    m_fraY2Pens = YAxisFrame(321, QStringLiteral("fraY2Pens"), m_picPanel[1]);
    // Both pen frames get the same three grid rows: axis pen, tick pen and tick size, each with
    // its caption in column 0.
    const struct {
        QGroupBox* frame;
        ctrlDropDownPick* axis;
        ctrlDropDownPick* tick;
        ctrlSpinBox* size;
    } penFrames[] = {
        {fraPens, m_ctrlDDY1AxisLine, m_ctrlDDY1TickLine, m_ctrlY1TickSize},
        {m_fraY2Pens, m_ctrlDDY2AxisLine, m_ctrlDDY2TickLine, m_ctrlY2TickSize},
    };
    for (const auto& f : penFrames) {
        auto* grid = new QGridLayout(f.frame);
        grid->addWidget(NewLabel(310), 0, 0);
        grid->addWidget(f.axis, 0, 1);
        grid->addWidget(NewLabel(309), 1, 0);
        grid->addWidget(f.tick, 1, 1);
        grid->addWidget(NewLabel(46), 2, 0);
        grid->addWidget(f.size, 2, 1);
        pensLayout->addWidget(f.frame, 0, Qt::AlignTop);
    }
    pensLayout->addStretch(1);

    // The axis texts of each axis.
    m_ctrlFontY1Title = NewFontEditor(QStringLiteral("ctrlFontY1Title"));
    m_ctrlFontY1Tick = NewFontEditor(QStringLiteral("ctrlFontY1Tick"));
    m_ctrlFontY2Title = NewFontEditor(QStringLiteral("ctrlFontY2Title"));
    m_ctrlFontY2Tick = NewFontEditor(QStringLiteral("ctrlFontY2Tick"));
    // Panel 2 holds the Y1 title and tick editors and panel 3 the Y2 pair. The loop gives every
    // title frame caption 163 and every tick frame caption 316.
    const struct {
        size_t panel;
        QString titleName;
        ctrlFont* title;
        QString tickName;
        ctrlFont* tick;
    } fontPanels[] = {
        {2, QStringLiteral("fraX1TitleFont"), m_ctrlFontY1Title, QStringLiteral("Frame1"), m_ctrlFontY1Tick},
        {3, QStringLiteral("Frame3"), m_ctrlFontY2Title, QStringLiteral("Frame4"), m_ctrlFontY2Tick},
    };
    for (const auto& p : fontPanels) {
        // Adding each editor to its frame's layout reparents it from the dialog into that frame.
        auto* layout = new QVBoxLayout(m_picPanel[p.panel]);
        QGroupBox* titleFrame = YAxisFrame(163, p.titleName, m_picPanel[p.panel]);
        (new QVBoxLayout(titleFrame))->addWidget(p.title);
        QGroupBox* tickFrame = YAxisFrame(316, p.tickName, m_picPanel[p.panel]);
        (new QVBoxLayout(tickFrame))->addWidget(p.tick);
        layout->addWidget(titleFrame);
        layout->addWidget(tickFrame);
        layout->addStretch(1);
    }
    Body()->addWidget(m_tabOptions);
    ApplyLanguageCaptions();
}

ctrlFont* frmOptYAxis::NewFontEditor(const QString& name)
{
    auto* font = new ctrlFont(this);
    font->setObjectName(name);
    // Font edits mark the dialog changed like any other input.
    connect(font, &ctrlFont::Changed, this, &frmOptYAxis::MarkChanged);
    return font;
}

bool frmOptYAxis::EditProperties(clsGraph& graph, QWidget* parent)
{
    // The dialog exists only for this call and returns what Edit reports.
    frmOptYAxis dialog(graph, parent);
    return dialog.Edit();
}

void frmOptYAxis::ApplyLanguageCaptions()
{
    setWindowTitle(GetLangString(320, QString()));
}

void frmOptYAxis::SetupForm()
{
    // Both tick-size boxes are set up, even when the secondary one will be hidden.
    InitSpinBoxRange(*m_ctrlY1TickSize);
    InitSpinBoxRange(*m_ctrlY2TickSize);
    // Read once; it decides both the secondary text tab and the visibility of the two secondary
    // frames.
    const bool secondary = m_Graph.HasSecondaryAxis();
    m_tabOptions->clear();
    m_tabOptions->addTab(m_picPanel[0], GetLangString(314, QString()));
    m_tabOptions->addTab(m_picPanel[1], GetLangString(317, QString()));
    m_tabOptions->addTab(m_picPanel[2], GetLangString(324, QString()));
    // The secondary text tab's caption is the primary one's (string 324) followed by string 224 in
    // parentheses.
    if (secondary)
        m_tabOptions->addTab(m_picPanel[3], GetLangString(324, QString()) + QStringLiteral(" (") +
                                                GetLangString(224, QString()) + QStringLiteral(")"));
    else
        m_picPanel[3]->hide();
    // Without a secondary axis its text panel stays a layout-less child of the dialog and is
    // hidden above. These two frames are only hidden, and their editors are still loaded and
    // saved.
    m_fraY2Pens->setVisible(secondary);
    m_fraY2Scale->setVisible(secondary);
    m_tabOptions->setCurrentIndex(0);
}

void frmOptYAxis::LoadSettings()
{
    // The secondary inputs are loaded whether shown or not: OK writes them back.
    m_ctrlEditRangeY1->LoadValues(*m_Graph.Y1Range());
    m_ctrlEditRangeY2->LoadValues(*m_Graph.Y2Range());
    // Each editor works on a copy, so Cancel loses a font edit as it loses any other.
    m_ctrlFontY1Title->Initialise(m_Graph.Y1TitleText()->Clone());
    m_ctrlFontY1Tick->Initialise(m_Graph.Y1TickText()->Clone());
    m_ctrlY1TickSize->Value(m_Graph.TickY1SizeMM());
    m_ctrlDDY1TickLine->Init_Pen(*m_Graph.Y1TickPen());
    m_ctrlDDY1AxisLine->Init_Pen(*m_Graph.Y1AxisPen());
    m_ctrlFontY2Title->Initialise(m_Graph.Y2TitleText()->Clone());
    m_ctrlFontY2Tick->Initialise(m_Graph.Y2TickText()->Clone());
    m_ctrlY2TickSize->Value(m_Graph.TickY2SizeMM());
    m_ctrlDDY2TickLine->Init_Pen(*m_Graph.Y2TickPen());
    m_ctrlDDY2AxisLine->Init_Pen(*m_Graph.Y2AxisPen());
}

void frmOptYAxis::ApplySettings()
{
    // Each range is saved on its own. SetupChanged(19, true) follows each one whose SaveValues
    // returns true, so it may be raised twice.
    if (m_ctrlEditRangeY1->SaveValues(*m_Graph.Y1Range()))
        m_Graph.SetupChanged(19, true);
    if (m_ctrlEditRangeY2->SaveValues(*m_Graph.Y2Range()))
        m_Graph.SetupChanged(19, true);
    // Texts and pens are stored as clones, so the graph does not share objects with the editors.
    m_Graph.Y1TitleText(m_ctrlFontY1Title->FontEdit()->Clone());
    m_Graph.Y1TickText(m_ctrlFontY1Tick->FontEdit()->Clone());
    m_Graph.TickY1SizeMM(m_ctrlY1TickSize->Value());
    m_Graph.Y1TickPen(m_ctrlDDY1TickLine->PenEdited()->Clone());
    m_Graph.Y1AxisPen(m_ctrlDDY1AxisLine->PenEdited()->Clone());
    m_Graph.Y2TitleText(m_ctrlFontY2Title->FontEdit()->Clone());
    m_Graph.Y2TickText(m_ctrlFontY2Tick->FontEdit()->Clone());
    m_Graph.TickY2SizeMM(m_ctrlY2TickSize->Value());
    m_Graph.Y2TickPen(m_ctrlDDY2TickLine->PenEdited()->Clone());
    m_Graph.Y2AxisPen(m_ctrlDDY2AxisLine->PenEdited()->Clone());
}

} // namespace sorvala
