/*
 * Builds and runs the Manage Graph dialog for a line graph. The constructor creates three frames
 * of controls and records each caption's string id; Prepare loads the controls from the graph, and
 * ApplyChanges writes them back. Most edits end in SetChanged, which refreshes the dependent
 * controls and, while Auto Apply is ticked, runs ApplyToGraph at once; m_InAutoApply stops that
 * write-back's own SetChanged(false) from starting another. ApplyToGraph passes the result on to
 * the graph and the main canvas and clears m_Applied, while OK and Yes at the closing question
 * leave it set for ManageGraph's caller.
 */
#include "dialogs/frmManageLineGraph.h"

#include "app/clsApplication.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupObject.h"
#include "datagroup/IDataGroupTable.h"
#include "dialogs/frmOptSeriesName.h"
#include "dialogs/frmSeriesOrder.h"
#include "dialogs/modLineGraphChoices.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "graph/clsGraph.h"
#include "graph/clsGraphText.h"
#include "output/clsGraphTable.h"
#include "platform/modDesktopApiWidgets.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "settings/IApplicationWindows.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "ui/ctrlDropDown.h"
#include "ui/modGeneralWidgets.h"
#include "ui/ctrlTextBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sorvala {

namespace {
constexpr qint32 kLineGraph = 1;
constexpr qint32 kShearProgram = 32;
constexpr qint32 kSeriesByNone = 0;
constexpr qint32 kTableObjectType = 2;
constexpr int kDropDownWidth = 190;
// The three variables take a wider box: their names carry the units.
constexpr int kVariableDropDownWidth = 250;
constexpr int kTitleWidth = 170;
constexpr int kInfoStyle = vbOKOnly | vbInformation;

// The graph as the drop-downs hand it to the variable picker: the dialog
// lives inside the caller's use of the graph, so it does not own it.
std::shared_ptr<clsGraph> BorrowedGraph(clsGraph& graph)
{
    // Aliasing constructor with an empty owner: no deleter ever runs and use_count() is 0, so the
    // graph must outlive every copy the drop-downs keep.
    return std::shared_ptr<clsGraph>(std::shared_ptr<void>(), &graph);
}
} // namespace

frmManageLineGraph::frmManageLineGraph(clsGraph& graph, QWidget* parent) : QDialog(parent), m_Graph(graph)
{
    setObjectName(QStringLiteral("frmManageLineGraph"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Each captioned widget is queued with its string id; LocaliseCaptions sets all the texts in
    // one pass at the end of construction.
    auto caption = [this](QWidget* widget, qint32 id) {
        m_Captions.emplace_back(widget, id);
        return widget;
    };
    auto label = [&](qint32 id, const QString& name, QWidget* parent) {
        auto* l = new QLabel(parent);
        l->setObjectName(name);
        caption(l, id);
        return l;
    };
    // Drop-downs are parented to the dialog; adding them to a frame's layout reparents them into
    // that frame.
    auto dropDown = [this](const QString& name) {
        auto* dd = new ctrlDropDown(this);
        dd->setObjectName(name);
        dd->setFixedWidth(kDropDownWidth);
        return dd;
    };
    // Changed marks an edit; editingFinished (Return or loss of focus) completes a title edit that
    // was held back while Auto Apply is ticked.
    auto titleBox = [this](const QString& name) {
        auto* box = new ctrlTextBox(this);
        box->setObjectName(name);
        box->setFixedWidth(kTitleWidth);
        connect(box, &ctrlTextBox::Changed, this, &frmManageLineGraph::TitleEdited);
        connect(box->TextBox(), &QLineEdit::editingFinished, this, &frmManageLineGraph::TitleEditingFinished);
        return box;
    };
    auto button = [&](qint32 id, const QString& name, QWidget* parent) {
        auto* b = new QPushButton(parent);
        b->setObjectName(name);
        b->setAutoDefault(false);
        caption(b, id);
        return b;
    };
    for (size_t i = 0; i < m_fraLine.size(); ++i) {
        m_fraLine[i] = new QGroupBox(this);
        m_fraLine[i]->setObjectName(QStringLiteral("fraLine%1").arg(i));
    }
    caption(m_fraLine[0], 176);
    caption(m_fraLine[1], 158);
    caption(m_fraLine[2], 168);

    // Variables: the three values with their axis titles.
    m_ctrlDDLineY1 = dropDown(QStringLiteral("ctrlDDLineY1"));
    m_ctrlDDLineX1 = dropDown(QStringLiteral("ctrlDDLineX1"));
    m_ctrlDDLineX2 = dropDown(QStringLiteral("ctrlDDLineX2"));
    m_ctxtLineY1Title = titleBox(QStringLiteral("ctxtLineY1Title"));
    m_ctxtLineX1Title = titleBox(QStringLiteral("ctxtLineX1Title"));
    m_ctxtLineX2Title = titleBox(QStringLiteral("ctxtLineX2Title"));
    auto* variables = new QGridLayout(m_fraLine[0]);
    variables->addWidget(label(3823, QStringLiteral("lbl7"), m_fraLine[0]), 0, 1);
    variables->addWidget(label(163, QStringLiteral("lbl8"), m_fraLine[0]), 0, 2);
    variables->addWidget(label(178, QStringLiteral("lbl1"), m_fraLine[0]), 1, 0);
    variables->addWidget(m_ctrlDDLineY1, 1, 1);
    variables->addWidget(m_ctxtLineY1Title, 1, 2);
    variables->addWidget(label(179, QStringLiteral("lblXAxisValue"), m_fraLine[0]), 2, 0);
    variables->addWidget(m_ctrlDDLineX1, 2, 1);
    variables->addWidget(m_ctxtLineX1Title, 2, 2);
    variables->addWidget(label(177, QStringLiteral("lblXAxisLabel"), m_fraLine[0]), 3, 0);
    variables->addWidget(m_ctrlDDLineX2, 3, 1);
    variables->addWidget(m_ctxtLineX2Title, 3, 2);
    // Overrides the kDropDownWidth that dropDown() has just set.
    for (ctrlDropDown* dd : {m_ctrlDDLineY1, m_ctrlDDLineX1, m_ctrlDDLineX2})
        dd->setFixedWidth(kVariableDropDownWidth);
    for (ctrlDropDown* dd : {m_ctrlDDLineY1, m_ctrlDDLineX1, m_ctrlDDLineX2})
        connect(dd, &ctrlDropDown::ValueChanged, this, [this](qint32&, QString&) { SetChanged(true); });

    // Data / Groupings: the series grouping, the display method and the plotting options.
    m_ctrlDDLineGroupSeries = dropDown(QStringLiteral("ctrlDDLineGroupSeries"));
    // The grouping has its own handler: besides marking a change it moves the display method and
    // drops any pending series order.
    connect(m_ctrlDDLineGroupSeries, &ctrlDropDown::ValueChanged, this,
            [this](qint32& id, QString&) { SeriesByChanged(id); });
    m_lstDisplayOptions = new QListWidget(m_fraLine[1]);
    m_lstDisplayOptions->setObjectName(QStringLiteral("lstDisplayOptions"));
    m_lstDisplayOptions->setFixedSize(kDropDownWidth, 96);
    m_lstPlottingOptions = new QListWidget(m_fraLine[1]);
    m_lstPlottingOptions->setObjectName(QStringLiteral("lstPlottingOptions"));
    m_lstPlottingOptions->setFixedSize(kDropDownWidth + 60, 150);
    m_cmdSave_DisplayOptions = button(1799, QStringLiteral("cmdSave_DisplayOptions"), m_fraLine[1]);
    m_cmdSave_PlotOptions = button(1799, QStringLiteral("cmdSave_PlotOptions"), m_fraLine[1]);
    m_lblShearNote = label(1800, QStringLiteral("lblShearNote"), m_fraLine[1]);
    m_lblShearNote->setWordWrap(true);
    auto* groupings = new QGridLayout(m_fraLine[1]);
    groupings->addWidget(label(165, QStringLiteral("lbl5"), m_fraLine[1]), 0, 0);
    groupings->addWidget(m_ctrlDDLineGroupSeries, 0, 1, 1, 2);
    groupings->addWidget(label(1720, QStringLiteral("lbl13"), m_fraLine[1]), 1, 0, Qt::AlignTop);
    groupings->addWidget(m_lstDisplayOptions, 1, 1, Qt::AlignTop);
    groupings->addWidget(label(1719, QStringLiteral("lbl12"), m_fraLine[1]), 1, 2, Qt::AlignTop);
    groupings->addWidget(m_lstPlottingOptions, 1, 3, Qt::AlignTop);
    groupings->addWidget(m_cmdSave_DisplayOptions, 2, 1);
    groupings->addWidget(m_cmdSave_PlotOptions, 2, 3);
    groupings->addWidget(m_lblShearNote, 3, 0, 1, 4);
    // The Save button follows the current row: with no current method there is nothing to save as
    // a default.
    connect(m_lstDisplayOptions, &QListWidget::currentRowChanged, this, [this](int) {
        UpdateSaveDisplayEnabled();
        SetChanged(true);
    });
    connect(m_lstPlottingOptions, &QListWidget::currentRowChanged, this, [this](int) { SetChanged(true); });
    // Fires when a plotting option's tick changes; items are ticked before they join the list, so
    // filling the list sends no such signal.
    connect(m_lstPlottingOptions, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { SetChanged(true); });
    connect(m_cmdSave_DisplayOptions, &QPushButton::clicked, this, &frmManageLineGraph::SaveDisplayDefault);
    connect(m_cmdSave_PlotOptions, &QPushButton::clicked, this, &frmManageLineGraph::SavePlottingDefaults);

    // Legends: how series are named and coloured, and their order. Each option
    // pair sits in a container of its own so the pairs choose independently.
    for (size_t i = 0; i < m_picGroup.size(); ++i) {
        m_picGroup[i] = new QWidget(m_fraLine[2]);
        m_picGroup[i]->setObjectName(QStringLiteral("picGroup%1").arg(i));
    }
    // Parenting each pair to its own container keeps Qt's auto-exclusive radio groups apart, so
    // choosing a name option leaves the colour option alone.
    for (size_t i = 0; i < 2; ++i) {
        m_optLineGroupSeriesNameFrom[i] = new QRadioButton(m_picGroup[0]);
        m_optLineGroupSeriesNameFrom[i]->setObjectName(QStringLiteral("optLineGroupSeriesNameFrom%1").arg(i));
        caption(m_optLineGroupSeriesNameFrom[i], i == 0 ? 170 : 171);
        m_optLineGroupSeriesColour[i] = new QRadioButton(m_picGroup[1]);
        m_optLineGroupSeriesColour[i]->setObjectName(QStringLiteral("optLineGroupSeriesColour%1").arg(i));
        caption(m_optLineGroupSeriesColour[i], i == 0 ? 170 : 171);
        const qint32 index = static_cast<qint32>(i);
        // toggled fires for the button going off as well; only the one turned on is acted on.
        connect(m_optLineGroupSeriesNameFrom[i], &QRadioButton::toggled, this, [this, index](bool on) {
            if (on)
                NameOptionChosen(index);
        });
        connect(m_optLineGroupSeriesColour[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                SetChanged(true);
        });
    }
    m_lblSeriesNameDefault = new QLabel(m_picGroup[0]);
    m_lblSeriesNameDefault->setObjectName(QStringLiteral("lblSeriesNameDefault"));
    m_lblSereiesNameExample = new QLabel(m_picGroup[0]);
    m_lblSereiesNameExample->setObjectName(QStringLiteral("lblSereiesNameExample"));
    m_lblGroupSeriesColourDefault = new QLabel(m_picGroup[1]);
    m_lblGroupSeriesColourDefault->setObjectName(QStringLiteral("lblGroupSeriesColourDefault"));
    for (QLabel* fitted : {m_lblSeriesNameDefault, m_lblSereiesNameExample, m_lblGroupSeriesColourDefault})
        fitted->setFixedWidth(kDropDownWidth + 40);
    m_cmdLineSeriesGroupEditSeriesNames = button(169, QStringLiteral("cmdLineSeriesGroupEditSeriesNames"), m_picGroup[0]);
    m_ctrlDDLineSeriesColourBy = dropDown(QStringLiteral("ctrlDDLineSeriesColourBy"));
    // Moved into the colour container so its grid can place it beside the second colour option.
    m_ctrlDDLineSeriesColourBy->setParent(m_picGroup[1]);
    connect(m_ctrlDDLineSeriesColourBy, &ctrlDropDown::ValueChanged, this, [this](qint32&, QString&) { SetChanged(true); });
    auto* names = new QGridLayout(m_picGroup[0]);
    names->setContentsMargins(0, 0, 0, 0);
    names->addWidget(m_optLineGroupSeriesNameFrom[0], 0, 0);
    names->addWidget(m_lblSeriesNameDefault, 0, 1, 1, 2);
    names->addWidget(m_optLineGroupSeriesNameFrom[1], 1, 0);
    names->addWidget(m_lblSereiesNameExample, 1, 1);
    names->addWidget(m_cmdLineSeriesGroupEditSeriesNames, 1, 2);
    auto* colours = new QGridLayout(m_picGroup[1]);
    colours->setContentsMargins(0, 0, 0, 0);
    colours->addWidget(m_optLineGroupSeriesColour[0], 0, 0);
    colours->addWidget(m_lblGroupSeriesColourDefault, 0, 1);
    colours->addWidget(m_optLineGroupSeriesColour[1], 1, 0);
    colours->addWidget(m_ctrlDDLineSeriesColourBy, 1, 1, Qt::AlignLeft);
    m_cmdChangeSeriesOrder = button(1798, QStringLiteral("cmdChangeSeriesOrder"), m_fraLine[2]);
    auto* legends = new QGridLayout(m_fraLine[2]);
    legends->addWidget(label(174, QStringLiteral("lbl11"), m_fraLine[2]), 0, 0, Qt::AlignTop);
    legends->addWidget(m_picGroup[0], 0, 1);
    legends->addWidget(m_cmdChangeSeriesOrder, 1, 1, Qt::AlignLeft);
    legends->addWidget(label(173, QStringLiteral("lbl2"), m_fraLine[2]), 2, 0, Qt::AlignTop);
    legends->addWidget(m_picGroup[1], 2, 1);
    connect(m_cmdLineSeriesGroupEditSeriesNames, &QPushButton::clicked, this, &frmManageLineGraph::EditSeriesNames);
    connect(m_cmdChangeSeriesOrder, &QPushButton::clicked, this, &frmManageLineGraph::ChangeSeriesOrder);

    // The buttons and Auto Apply below the frames, Apply lowest and rightmost.
    m_chkAutoApply = new QCheckBox(this);
    m_chkAutoApply->setObjectName(QStringLiteral("chkAutoApply"));
    caption(m_chkAutoApply, 167);
    m_cmdOK = button(180, QStringLiteral("cmdOK"), this);
    m_cmdCancel = button(56, QStringLiteral("cmdCancel"), this);
    m_cmdApply = button(181, QStringLiteral("cmdApply"), this);
    m_cmdOK->setDefault(true);
    // Ticking the box applies pending edits at once; unticking runs nothing, since
    // AutoApplyIfTicked checks the box first.
    connect(m_chkAutoApply, &QCheckBox::toggled, this, [this](bool) { AutoApplyIfTicked(); });
    connect(m_cmdApply, &QPushButton::clicked, this, &frmManageLineGraph::ApplyToGraph);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmManageLineGraph::OKClicked);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmManageLineGraph::CancelClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_chkAutoApply);
    buttons->addStretch(1);
    for (QPushButton* b : {m_cmdOK, m_cmdCancel, m_cmdApply}) {
        b->setMinimumWidth(75);
        buttons->addWidget(b);
    }

    // The frames stacked top to bottom, 8 pixels apart, the first 2 pixels from
    // the left and 4 from the top; the form ends 10 pixels right of Apply.
    auto* outer = new QVBoxLayout(this);
    // The form takes its layout's size and cannot be resized, so frames hidden by ArrangeFrames
    // shrink it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(2, 4, 10, 4);
    outer->setSpacing(8);
    for (QGroupBox* frame : m_fraLine)
        outer->addWidget(frame);
    outer->addLayout(buttons);
    LocaliseCaptions();
}

frmManageLineGraph::~frmManageLineGraph() = default;

bool frmManageLineGraph::ManageGraph(clsGraph& graph, QWidget* parent)
{
    // The constructor leaves the controls empty; Prepare must run before the dialog is shown.
    frmManageLineGraph dialog(graph, parent);
    dialog.Prepare();
    RunModal(dialog);
    // True only when OK or Yes at the closing question wrote last: ApplyToGraph clears the flag
    // after it hands the set-up to the graph.
    return dialog.m_Applied;
}

void frmManageLineGraph::Prepare()
{
    LoadFromGraph();
    ArrangeFrames();
}

void frmManageLineGraph::LocaliseCaptions()
{
    setWindowTitle(GetLangString(18, QString()));
    // QGroupBox is tested first, then QAbstractButton, which covers push, radio and check buttons,
    // then QLabel; a widget of any other type keeps no caption.
    for (const auto& [widget, id] : m_Captions) {
        const QString text = GetLangString(id, QString());
        if (auto* frame = qobject_cast<QGroupBox*>(widget))
            frame->setTitle(text);
        else if (auto* b = qobject_cast<QAbstractButton*>(widget))
            b->setText(text);
        else if (auto* l = qobject_cast<QLabel*>(widget))
            l->setText(text);
    }
}

void frmManageLineGraph::ArrangeFrames()
{
    // The option containers take the button colour as background so each pair reads as one block.
    for (QWidget* group : m_picGroup) {
        group->setAutoFillBackground(true);
        QPalette palette = group->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Button));
        group->setPalette(palette);
    }
    // For any other draw type all three frames are hidden and only the button row shows.
    const bool line = m_Graph.GraphDrawType() == kLineGraph;
    for (QGroupBox* frame : m_fraLine)
        frame->setVisible(line);
}

void frmManageLineGraph::LoadFromGraph()
{
    // While set, the load's own signals neither open the series name editor nor hold back title
    // edits.
    m_Loading = true;
    const QString saveCaption = ReplacePlaceholders(GetLangString(2340, QString()), {m_Graph.AnalysisTypeText()});
    m_cmdSave_DisplayOptions->setText(saveCaption);
    m_cmdSave_PlotOptions->setText(saveCaption);
    // An order chosen in an earlier pass is not kept across a reload.
    m_NewSeriesOrder.reset();
    if (m_Graph.GraphDrawType() == kLineGraph) {
        const std::shared_ptr<clsGraph> graph = BorrowedGraph(m_Graph);
        auto titleText = [](const std::shared_ptr<clsGraphText>& text) {
            // A null or automatic title shows an empty box; ApplyChanges turns an empty box back
            // into an automatic title, so the two round-trip.
            return !text || text->TextAuto() ? QString() : text->TextValue();
        };
        m_ctrlDDLineY1->Init(QStringLiteral("Y Axis Value"), 2, 1, m_Graph.YBy(), m_Graph.YByStr(), false, true, graph);
        m_ctxtLineY1Title->Text(titleText(m_Graph.Y1TitleText()));
        m_ctrlDDLineX1->Init(QStringLiteral("X Axis Value"), 1, 1, m_Graph.X1By(), m_Graph.X1ByStr(), false, true, graph);
        m_ctxtLineX1Title->Text(titleText(m_Graph.X1TitleText()));
        m_ctrlDDLineX2->Init(QStringLiteral("X Axis Labels"), 1, 1, m_Graph.X2By(), m_Graph.X2ByStr(), true, true, graph);
        m_ctxtLineX2Title->Text(titleText(m_Graph.X2TitleText()));
        // A shear graph's axes are fixed by its analysis.
        const bool axesFree = m_Graph.ProgramTypeID() != kShearProgram;
        m_ctrlDDLineY1->Enabled(axesFree);
        m_ctrlDDLineX1->Enabled(axesFree);
        m_ctrlDDLineX2->Enabled(true);
        m_ctrlDDLineGroupSeries->Init(QStringLiteral("Series Defined By"), 3, 1, m_Graph.SeriesBy(),
                                      m_Graph.SeriesByStr(), true, true, graph);
        // Checking the second name option fires NameOptionChosen(1), which would open the name
        // editor; EditSeriesNames returns at once because m_Loading is still set.
        m_optLineGroupSeriesNameFrom[m_Graph.SeriesNameFromDefault() ? 0 : 1]->setChecked(true);
        m_SeriesNameParts = m_Graph.SeriesNameFromStrList_Copy();
        m_optLineGroupSeriesColour[m_Graph.SeriesColourByDefault() ? 0 : 1]->setChecked(true);
        m_ctrlDDLineSeriesColourBy->Init(QStringLiteral("Series Colour From"), 3, 1, m_Graph.SeriesColourBy(),
                                         m_Graph.SeriesColourByStr(), true, true, graph);
        FillDisplayAndPlotting();
    }
    m_Loading = false;
    // Runs after loading ends; its currentRowChanged marks a change, which SetChanged(false) below
    // clears again.
    if (m_lstPlottingOptions->count() > 0)
        m_lstPlottingOptions->setCurrentRow(0);
    m_Applied = false;
    SetChanged(false);
}

void frmManageLineGraph::SetChanged(bool value)
{
    // Clearing the flag also drops a pending title edit, since the write-back or discard has dealt
    // with it.
    m_Changed = value;
    if (!value)
        m_TitlePending = false;
    UpdateControls();
    // Runs for true and false alike; inside an auto-apply the m_InAutoApply guard stops the nested
    // call. Trace: Y changes, SetChanged(true), ApplyToGraph, ApplyChanges, SetChanged(false),
    // then AutoApplyIfTicked returns at once.
    AutoApplyIfTicked();
}

QString frmManageLineGraph::SeriesByDefaultText() const
{
    // Both default labels show this same text: the current grouping followed by a bracketed note.
    return m_ctrlDDLineGroupSeries->ValueText() + QStringLiteral("        (") + GetLangString(2364, QString()) +
           QStringLiteral(")");
}

void frmManageLineGraph::FitLabel(QLabel& label, const QString& text)
{
    // The label shows text shortened to its width; the tooltip keeps the whole text.
    CompactTextToControl(label, text, *this);
    label.setToolTip(text);
}

void frmManageLineGraph::UpdateControls()
{
    if (m_Graph.GraphDrawType() == kLineGraph) {
        // Names can be edited only under the second option, and the colour drop-down below follows
        // the second colour option the same way.
        m_cmdLineSeriesGroupEditSeriesNames->setEnabled(m_optLineGroupSeriesNameFrom[1]->isChecked());
        if (m_lstPlottingOptions->count() > 0 && m_lstPlottingOptions->currentRow() < 0)
            m_lstPlottingOptions->setCurrentRow(0);
        FitLabel(*m_lblSeriesNameDefault, SeriesByDefaultText());
        QString example;
        // A null or empty parts list shows a bracketed placeholder instead of the joined parts.
        if (!m_SeriesNameParts || m_SeriesNameParts->count() == 0)
            example = QStringLiteral("[") + GetLangString(2365, QString()) + QStringLiteral("]");
        else
            example = QStringLiteral("[") + m_SeriesNameParts->GetStringList(false) + QStringLiteral("]");
        // Fitted 3 pixels narrower than the label, which keeps its width.
        const int width = m_lblSereiesNameExample->width();
        m_lblSereiesNameExample->resize(width - 3, m_lblSereiesNameExample->height());
        FitLabel(*m_lblSereiesNameExample, example);
        m_lblSereiesNameExample->resize(width, m_lblSereiesNameExample->height());
        FitLabel(*m_lblGroupSeriesColourDefault, SeriesByDefaultText());
        m_ctrlDDLineSeriesColourBy->Enabled(m_optLineGroupSeriesColour[1]->isChecked());
    }
    // Updated for every draw type, so Apply works even with the frames hidden.
    m_cmdApply->setEnabled(m_Changed);
}

void frmManageLineGraph::AutoApplyIfTicked()
{
    // m_InAutoApply makes this a no-op while an auto-apply is already running.
    if (!m_chkAutoApply->isChecked() || m_InAutoApply)
        return;
    m_InAutoApply = true;
    ApplyToGraph();
    m_InAutoApply = false;
}

void frmManageLineGraph::ApplyToGraph()
{
    ApplyChanges();
    m_Graph.ApplyManageGraph();
    // ApplyManageGraph has taken the set-up, so ManageGraph's caller has nothing left to pass on.
    m_Applied = false;
    // With no windows object, the graph is updated but no canvas is refreshed.
    if (IApplicationWindows* windows = App().Windows())
        windows->MainCanvasApplyChanges();
}

void frmManageLineGraph::ApplyChanges()
{
    // OK writes the set-up back even when nothing was changed; only a change
    // is one the session keeps.
    if (m_Changed)
        App().Session_Dirty(true);
    if (m_Graph.GraphDrawType() == kLineGraph) {
        const std::pair<ctrlTextBox*, std::shared_ptr<clsGraphText>> titles[] = {
            {m_ctxtLineY1Title, m_Graph.Y1TitleText()},
            {m_ctxtLineX1Title, m_Graph.X1TitleText()},
            {m_ctxtLineX2Title, m_Graph.X2TitleText()},
        };
        for (const auto& [box, title] : titles) {
            // A graph without that title object has nothing to write for the box.
            if (!title)
                continue;
            const QString text = box->Text();
            title->TextAuto(text.isEmpty());
            title->TextValue(text);
        }
        // The axes are set before SetupChanged is asked below, so the check sees this write-back's
        // X and Y.
        m_Graph.SetYBy(m_ctrlDDLineY1->ValueID(), m_ctrlDDLineY1->ValueText());
        m_Graph.SetX1By(m_ctrlDDLineX1->ValueID(), m_ctrlDDLineX1->ValueText());
        m_Graph.SetX2By(m_ctrlDDLineX2->ValueID(), m_ctrlDDLineX2->ValueText());

        // A new X or Y changes the columns of the group's table and of the
        // tables on the page: they are rebuilt before they are next shown.
        if (m_Graph.SetupChanged(13) || m_Graph.SetupChanged(12)) {
            auto* owner = dynamic_cast<clsDataGroupObject*>(m_Graph.OwnerDataGroupObject());
            clsDataGroup* group = owner ? owner->OwnerGroup() : nullptr;
            clsDataGroup::ObjectPtr tableObject;
            qint32 index = -1;
            // Both table flags are set only when the group owns a table object; with no owner or
            // no table object neither is touched.
            if (group && group->GetDataGroupObject_Type(kTableObjectType, tableObject, index)) {
                if (const std::shared_ptr<IDataGroupTable> table = tableObject->Table())
                    if (clsGraphTable* graphTable = table->AsTable())
                        graphTable->RequireGraphUpdate(true);
                m_Graph.VectorTables_RequireGraphUpdate(true);
            }
        }

        if (m_NewSeriesOrder) {
            // Compared with the graph's grouping before SetSeriesBy below overwrites it: an order
            // built for one grouping is only kept while that grouping stays. Either way the
            // pending order is dropped.
            if (m_Graph.SeriesBy() == m_ctrlDDLineGroupSeries->ValueID()) {
                m_Graph.PreferredSereisOrder(m_NewSeriesOrder);
            } else {
                MsgBox(GetLangString(2358, QString()) + kCrLf + kCrLf + GetLangString(2359, QString()), kInfoStyle);
            }
            m_NewSeriesOrder.reset();
        }
        m_Graph.SetSeriesBy(m_ctrlDDLineGroupSeries->ValueID(), m_ctrlDDLineGroupSeries->ValueText());

        ApplyAveragingMethod();
        ApplyPlottingOptions();

        m_Graph.SeriesNameFromDefault(m_optLineGroupSeriesNameFrom[0]->isChecked());
        // A null parts list is written as an empty list, and the local list is then reloaded from
        // the graph.
        m_Graph.SeriesNameFromStrList(m_SeriesNameParts ? m_SeriesNameParts : std::make_shared<clsStringList>());
        m_SeriesNameParts = m_Graph.SeriesNameFromStrList_Copy();
        m_Graph.SeriesColourByDefault(m_optLineGroupSeriesColour[0]->isChecked());
        m_Graph.SetSeriesColourBy(m_ctrlDDLineSeriesColourBy->ValueID(), m_ctrlDDLineSeriesColourBy->ValueText());
    }
    // Set even when nothing changed, so OK always leaves ManageGraph returning true.
    m_Applied = true;
    SetChanged(false);
}

void frmManageLineGraph::ResetSeriesOrder(const QString& reason)
{
    // Only a pending order is dropped, and the user is told why through the reason passed in.
    if (!m_NewSeriesOrder)
        return;
    MsgBox(ReplacePlaceholders(GetLangString(2362, QString()), {reason}), kInfoStyle);
    m_NewSeriesOrder.reset();
}

// ---- display method and plotting options

void frmManageLineGraph::FillDisplayAndPlotting()
{
    const qint32 type = m_Graph.AnalysisTypeID();
    m_lstDisplayOptions->clear();
    m_lblShearNote->hide();
    // The note's text is set on every fill; it stays hidden unless the analysis type and the count
    // below allow it.
    m_lblShearNote->setText(GetLangString(3826, QString()) + QStringLiteral(": ") + GetLangString(3827, QString()));
    for (const DisplayMethodChoice& choice : DisplayMethodsOffered(type))
        AddDisplayMethod(DisplayMethodText(choice), choice.code, m_Graph.AveragingMethod());
    // A method not offered for the type leaves no item current.
    bool offered = false;
    for (int i = 0; i < m_lstDisplayOptions->count(); ++i)
        offered = offered || m_lstDisplayOptions->item(i)->data(Qt::UserRole).toInt() == m_Graph.AveragingMethod();
    // With no item current, ApplyAveragingMethod leaves the graph's method as it is and the Save
    // button is disabled.
    if (!offered)
        m_lstDisplayOptions->setCurrentRow(-1);
    if (type == 33 || type == 34)
        m_lblShearNote->setVisible(m_Graph.Shear_NumberOfPCs() >= 2);
    UpdateSaveDisplayEnabled();

    m_lstPlottingOptions->clear();
    for (const PlottingOptionChoice& choice : PlottingOptionsOffered(type))
        AddPlottingOption(PlottingOptionText(choice), choice.number, PlottingOptionFlag(m_Graph, choice.number));
    // The lists take the width their entries need in the language shown.
    FitListWidthToEntries(*m_lstDisplayOptions, kDropDownWidth);
    FitListWidthToEntries(*m_lstPlottingOptions, kDropDownWidth + 60);
}

void frmManageLineGraph::AddDisplayMethod(const QString& text, qint32 code, qint32 currentMethod)
{
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, code);
    m_lstDisplayOptions->addItem(item);
    // Only an exact code match becomes current; with duplicate codes the last match wins.
    if (code == currentMethod)
        m_lstDisplayOptions->setCurrentItem(item);
}

void frmManageLineGraph::AddPlottingOption(const QString& text, qint32 number, bool ticked)
{
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, number);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    m_lstPlottingOptions->addItem(item);
}

bool frmManageLineGraph::GetPlottingOption(qint32 number, bool& ticked) const
{
    // Linear search by the option number stored in Qt::UserRole; false means the list does not
    // offer that option and ticked is left as passed in.
    for (int i = 0; i < m_lstPlottingOptions->count(); ++i) {
        const QListWidgetItem* item = m_lstPlottingOptions->item(i);
        if (item->data(Qt::UserRole).toInt() == number) {
            ticked = item->checkState() == Qt::Checked;
            return true;
        }
    }
    return false;
}

void frmManageLineGraph::ApplyAveragingMethod()
{
    const QListWidgetItem* item = m_lstDisplayOptions->currentItem();
    if (item)
        m_Graph.AveragingMethod(item->data(Qt::UserRole).toInt());
}

void frmManageLineGraph::ApplyPlottingOptions()
{
    // Only the options the list offers are written: a flag the user cannot see
    // keeps its value.
    for (qint32 number = 0; number < kPlottingOptionCount; ++number) {
        bool ticked = false;
        if (GetPlottingOption(number, ticked))
            PlottingOptionFlag(m_Graph, number, ticked);
    }
}

void frmManageLineGraph::UpdateSaveDisplayEnabled()
{
    m_cmdSave_DisplayOptions->setEnabled(m_lstDisplayOptions->currentItem() != nullptr);
}

void frmManageLineGraph::SaveDisplayDefault()
{
    const QListWidgetItem* item = m_lstDisplayOptions->currentItem();
    if (!item)
        return;
    // Stored as the default for the graph's analysis type, not for this graph alone.
    App().Opts().GraphDisplayOption(m_Graph.AnalysisTypeID(), item->data(Qt::UserRole).toInt());
}

void frmManageLineGraph::SavePlottingDefaults()
{
    clsApplicationOptions& options = App().Opts();
    // Every option is stored between SurpressWrites(true) and SurpressWrites(false).
    options.SurpressWrites(true);
    for (qint32 number = 0; number < kPlottingOptionCount; ++number) {
        bool ticked = false;
        // Unlike ApplyPlottingOptions, an option the list does not offer is still stored here, as
        // unticked.
        if (!GetPlottingOption(number, ticked))
            ticked = false;
        options.GraphPlottingOption(m_Graph.AnalysisTypeID(), number, ticked);
    }
    options.SurpressWrites(false);
}

// ---- events

void frmManageLineGraph::TitleEdited()
{
    // With Auto Apply each keystroke would rebuild the group: a title edit
    // applies once the editing ends.
    if (m_chkAutoApply->isChecked() && !m_Loading) {
        // Marks the change and enables Apply without going through SetChanged, so no auto-apply
        // runs yet; TitleEditingFinished completes it.
        m_Changed = true;
        m_TitlePending = true;
        UpdateControls();
        return;
    }
    SetChanged(true);
}

void frmManageLineGraph::TitleEditingFinished()
{
    // Ends with no effect when the edit was not held back, as when Auto Apply was unticked and
    // SetChanged already ran.
    if (!m_TitlePending)
        return;
    m_TitlePending = false;
    SetChanged(true);
}

void frmManageLineGraph::SeriesByChanged(qint32 id)
{
    // Runs first, so with Auto Apply ticked the grouping is written before the display row moves;
    // moving the row fires another SetChanged(true).
    SetChanged(true);
    // Grouping into series makes averaging worth while: the last (richest)
    // method becomes current.
    if (id != kSeriesByNone && m_lstDisplayOptions->count() > 0)
        m_lstDisplayOptions->setCurrentRow(m_lstDisplayOptions->count() - 1);
    ResetSeriesOrder(GetLangString(2360, QString()));
}

void frmManageLineGraph::NameOptionChosen(qint32 index)
{
    // Choosing the second option opens the editor at once; the change is marked even when the
    // editor is cancelled.
    if (index == 1)
        EditSeriesNames();
    SetChanged(true);
}

void frmManageLineGraph::EditSeriesNames()
{
    if (m_Loading)
        return;
    // The editor works on the list in place; a first edit starts from an empty list.
    if (!m_SeriesNameParts)
        m_SeriesNameParts = std::make_shared<clsStringList>();
    if (frmOptSeriesName::EditNames(*m_SeriesNameParts, this))
        SetChanged(true);
}

void frmManageLineGraph::ChangeSeriesOrder()
{
    // The order dialog lists the graph's present series, so it needs the grouping the graph was
    // last given, not one still pending in the drop-down.
    if (m_Graph.SeriesBy() != m_ctrlDDLineGroupSeries->ValueID()) {
        MsgBox(GetLangString(2363, QString()), kInfoStyle);
        return;
    }
    // Built only once per pending order: later visits reopen the order already chosen, and each
    // item is linked to its series.
    if (!m_NewSeriesOrder) {
        m_NewSeriesOrder = std::make_shared<clsStringList>();
        const clsSeriesList& list = m_Graph.SeriesList();
        for (qint32 i = 0; i < list.count(); ++i) {
            const std::shared_ptr<clsSeries> series = list.Series(i);
            qint32 position = -1;
            clsStringList::ItemPtr item;
            if (m_NewSeriesOrder->AddStr(series->SeriesName(), true, position, false, 0, &item) && item)
                item->Series(series);
        }
    }
    // A graph with no series leaves an empty pending order and opens no dialog.
    if (m_NewSeriesOrder->count() == 0)
        return;
    // Cancelling the order dialog drops the pending order, including one chosen on an earlier
    // visit.
    if (frmSeriesOrder::ChangeSeriesOrder(*m_NewSeriesOrder, this))
        SetChanged(true);
    else
        m_NewSeriesOrder.reset();
}

void frmManageLineGraph::OKClicked()
{
    // ApplyChanges clears m_Changed, so the closing question in done() is skipped and m_Applied
    // stays true.
    ApplyChanges();
    QDialog::done(Accepted);
}

void frmManageLineGraph::CancelClicked()
{
    // Discards the edits so done() asks nothing; with Auto Apply ticked, SetChanged still runs an
    // apply first.
    SetChanged(false);
    QDialog::done(Rejected);
}

void frmManageLineGraph::done(int result)
{
    // Reached by Escape and the window's close as well as OK and Cancel; the question is asked
    // only while edits are pending.
    if (m_Changed) {
        const qint32 answer = MsgBox(GetLangString(469, QString()), vbYesNoCancel | vbQuestion);
        // Cancel keeps the dialog open with its edits.
        if (answer == vbCancel)
            return;
        // Yes writes back without handing on to the graph, so ManageGraph returns true; No closes
        // and leaves the graph as it was.
        if (answer == vbYes)
            ApplyChanges();
    }
    QDialog::done(result);
}

} // namespace sorvala
