/*
 * Edits the drawing styles of one series of a graph in a modal dialog, and can switch to another
 * series of the same list. The constructor builds a header (series combo and name box), a tab bar
 * whose tab data picks a page of a stacked widget, the patterns, other-options and shear-cell
 * pages, and OK/Cancel/Apply buttons. ShowOptions loads the series and then runs the dialog
 * modally. Control signals set m_Changed, or m_ShearLineChanged for the two shear-line pickers.
 * m_Loading keeps Apply disabled and stops series switching while the controls are refilled.
 * ApplyToSeries writes into the series only when a change flag is set.
 */
#include "dialogs/frmOptSeries.h"

#include "app/clsApplication.h"
#include "dialogs/modSeriesStyleChoices.h"
#include "drawing/clsGDIBrush.h"
#include "drawing/clsGDIPen.h"
#include "foundation/MlStringModule.h"
#include "graph/clsGraph.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeries.h"
#include "series/clsSeriesList.h"
#include "series/clsSeriesPoint.h"
#include "settings/IApplicationWindows.h"
#include "settings/clsApplicationOptions.h"
#include "ui/ctrlDropDownPick.h"
#include "ui/ctrlSpinBox.h"
#include "ui/ctrlTextBox.h"
#include "ui/modGeneralWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace sorvala {

namespace {
// Values of GraphDrawType and AnalysisTypeID that select which frames and pens apply below.
constexpr qint32 kSeriesLineGraph = 1;
constexpr qint32 kSeriesBarGraph = 2;
constexpr qint32 kShearProgramType = 32;
constexpr qint32 kSeriesShearCell = 33;
constexpr qint32 kSeriesWallFriction = 34;
// Passed to clsGraph::SetupChanged when the series moves to the other Y axis.
constexpr qint32 kAxisChangedFlag = 16;
// Indexes into m_pic, in the order the pages are added to the stacked widget.
enum SeriesPage { PagePatterns, PageOther, PageShearCell };

QString SeriesCaption(qint32 id)
{
    return GetLangString(id, QString());
}

QGroupBox* SeriesFrame(qint32 id, const QString& name, QWidget* parent)
{
    auto* frame = new QGroupBox(SeriesCaption(id), parent);
    frame->setObjectName(name);
    return frame;
}

QLabel* SeriesLabel(qint32 id, QWidget* parent)
{
    return new QLabel(SeriesCaption(id), parent);
}

// Each entry stores its choice's value as item data, which SelectValue and SelectedValue read back
// as a float.
void FillStyleBox(QComboBox& box, const QList<SeriesStyleChoice>& choices)
{
    box.clear();
    for (const SeriesStyleChoice& choice : choices)
        box.addItem(choice.text, choice.value);
}

// The item data of the selected entry; -1 when none is selected.
float SelectedValue(const QComboBox& box)
{
    return box.currentIndex() < 0 ? -1.0f : box.currentData().toFloat();
}

// Selects the first entry whose data equals the value exactly. With no match the selection is
// cleared, e.g. sizes 2 and 3 asked for 2.5 give index -1.
void SelectValue(QComboBox& box, float value)
{
    for (int i = 0; i < box.count(); ++i) {
        if (box.itemData(i).toFloat() == value) {
            box.setCurrentIndex(i);
            return;
        }
    }
    box.setCurrentIndex(-1);
}
} // namespace

frmOptSeries::frmOptSeries(clsGraph& graph, clsSeriesList& seriesList, clsSeries& series, clsSeriesPoint* point,
                           QWidget* parent)
    : QDialog(parent), m_Graph(graph), m_SeriesList(seriesList), m_Series(&series), m_SeriesPoint(point)
{
    setObjectName(QStringLiteral("frmOptSeries"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Makes a 120-pixel-wide picker. Shear-line pickers raise m_ShearLineChanged instead of
    // m_Changed, so the fitted and Mohr pens are written only after one of them is edited.
    auto picker = [this](const QString& name, QWidget* parent, bool shearLine = false) {
        auto* p = new ctrlDropDownPick(parent);
        p->setObjectName(name);
        p->setFixedSize(120, p->height());
        if (shearLine)
            connect(p, &ctrlDropDownPick::ValueChanged, this, &frmOptSeries::MarkShearLineChanged);
        else
            connect(p, &ctrlDropDownPick::ValueChanged, this, &frmOptSeries::MarkChanged);
        return p;
    };

    // The series and its name.
    m_cmbSeriesList = new QComboBox(this);
    m_cmbSeriesList->setObjectName(QStringLiteral("cmbSeriesList"));
    m_cmbSeriesList->setMinimumWidth(220);
    // FillSeriesList sets m_Loading around its refill, so the index changes it causes return early
    // in SeriesChosen.
    connect(m_cmbSeriesList, &QComboBox::currentIndexChanged, this, &frmOptSeries::SeriesChosen);
    m_ctxtSeriesName = new ctrlTextBox(this);
    m_ctxtSeriesName->setObjectName(QStringLiteral("ctxtSeriesName"));
    m_ctxtSeriesName->setMinimumWidth(220);
    connect(m_ctxtSeriesName, &ctrlTextBox::Changed, this, &frmOptSeries::MarkChanged);
    auto* head = new QGridLayout;
    auto* seriesLabel = SeriesLabel(200, this);
    seriesLabel->setObjectName(QStringLiteral("lblSeries"));
    auto* nameLabel = SeriesLabel(127, this);
    nameLabel->setObjectName(QStringLiteral("Label2"));
    head->addWidget(seriesLabel, 0, 0);
    head->addWidget(m_cmbSeriesList, 0, 1);
    head->addWidget(nameLabel, 1, 0);
    head->addWidget(m_ctxtSeriesName, 1, 1);

    m_tabOptions = new QTabBar(this);
    m_tabOptions->setObjectName(QStringLiteral("tabOptions"));
    // Replaced when the tabs are rebuilt for a series.
    m_tabOptions->addTab(SeriesCaption(234));
    m_Pages = new QStackedWidget(this);
    const char* pageNames[] = {"picColoursAndFills", "picOtherOptions", "picShearCell"};
    for (size_t i = 0; i < m_pic.size(); ++i) {
        m_pic[i] = new QWidget(m_Pages);
        m_pic[i]->setObjectName(QString::fromLatin1(pageNames[i]));
        m_pic[i]->setAutoFillBackground(true);
        QPalette palette = m_pic[i]->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Button));
        m_pic[i]->setPalette(palette);
        m_Pages->addWidget(m_pic[i]);
    }

    // Patterns: point or bar, line, error bars and the shear-cell lines.
    QWidget* patterns = m_pic[PagePatterns];
    m_fraPoint = SeriesFrame(231, QStringLiteral("fraPoint"), patterns);
    m_cmbPointStyle = new QComboBox(m_fraPoint);
    m_cmbPointStyle->setObjectName(QStringLiteral("cmbPointStyle"));
    m_cmbPointSize = new QComboBox(m_fraPoint);
    m_cmbPointSize->setObjectName(QStringLiteral("cmbPointSize"));
    for (QComboBox* box : {m_cmbPointStyle, m_cmbPointSize}) {
        box->setMinimumWidth(120);
        // currentIndexChanged also fires when LoadSeries refills and selects; LoadSeries clears
        // m_Changed afterwards.
        connect(box, &QComboBox::currentIndexChanged, this, [this](int) { MarkChanged(); });
    }
    m_ctrlDDPointLineCol = picker(QStringLiteral("ctrlDDPointLineCol"), m_fraPoint);
    m_ctrlDDPointFillCol = picker(QStringLiteral("ctrlDDPointFillCol"), m_fraPoint);
    auto* pointLayout = new QGridLayout(m_fraPoint);
    pointLayout->addWidget(SeriesLabel(43, m_fraPoint), 0, 0);
    pointLayout->addWidget(m_cmbPointStyle, 0, 1);
    pointLayout->addWidget(SeriesLabel(46, m_fraPoint), 1, 0);
    pointLayout->addWidget(m_cmbPointSize, 1, 1);
    pointLayout->addWidget(SeriesLabel(233, m_fraPoint), 2, 0);
    pointLayout->addWidget(m_ctrlDDPointLineCol, 2, 1);
    pointLayout->addWidget(SeriesLabel(232, m_fraPoint), 3, 0);
    pointLayout->addWidget(m_ctrlDDPointFillCol, 3, 1);

    m_fraBarProperties = SeriesFrame(220, QStringLiteral("fraBarProperties"), patterns);
    m_ctrlDDBarGroupBrush = picker(QStringLiteral("ctrlDDBarGroupBrush"), m_fraBarProperties);
    m_ctrlDDBarSeriesBrush = picker(QStringLiteral("ctrlDDBarSeriesBrush"), m_fraBarProperties);
    auto* barLayout = new QGridLayout(m_fraBarProperties);
    barLayout->addWidget(SeriesLabel(221, m_fraBarProperties), 0, 0);
    barLayout->addWidget(m_ctrlDDBarGroupBrush, 0, 1);
    barLayout->addWidget(SeriesLabel(222, m_fraBarProperties), 1, 0);
    barLayout->addWidget(m_ctrlDDBarSeriesBrush, 1, 1);
    barLayout->setRowStretch(2, 1);

    m_fraLine = SeriesFrame(230, QStringLiteral("fraLine"), patterns);
    m_chkSeriesUseDefaultColour = new QCheckBox(SeriesCaption(2009), m_fraLine);
    m_chkSeriesUseDefaultColour->setObjectName(QStringLiteral("chkSeriesUseDefaultColour"));
    m_chkLinkOtherLines = new QCheckBox(SeriesCaption(2010), m_fraLine);
    m_chkLinkOtherLines->setObjectName(QStringLiteral("chkLinkOtherLines"));
    for (QCheckBox* box : {m_chkSeriesUseDefaultColour, m_chkLinkOtherLines}) {
        // clicked fires only on user clicks, so ShowSeriesValues calls UpdateEnabling itself after
        // setting the boxes.
        connect(box, &QCheckBox::clicked, this, [this](bool) {
            UpdateEnabling();
            MarkChanged();
        });
    }
    m_ctrlDDLineCol = picker(QStringLiteral("ctrlDDLineCol"), m_fraLine);
    auto* lineLayout = new QGridLayout(m_fraLine);
    lineLayout->addWidget(m_chkSeriesUseDefaultColour, 0, 0, 1, 2);
    lineLayout->addWidget(m_chkLinkOtherLines, 1, 0, 1, 2);
    lineLayout->addWidget(SeriesLabel(43, m_fraLine), 2, 0);
    lineLayout->addWidget(m_ctrlDDLineCol, 2, 1);

    m_fraErrorBars = SeriesFrame(229, QStringLiteral("fraErrorBars"), patterns);
    m_ctrlDDPointErrorBarCol = picker(QStringLiteral("ctrlDDPointErrorBarCol"), m_fraErrorBars);
    auto* errorLayout = new QGridLayout(m_fraErrorBars);
    errorLayout->addWidget(SeriesLabel(43, m_fraErrorBars), 0, 0);
    errorLayout->addWidget(m_ctrlDDPointErrorBarCol, 0, 1);

    m_fraSCLineStyles = SeriesFrame(208, QStringLiteral("fraSCLineStyles"), patterns);
    m_ctrlSCFittedLine = picker(QStringLiteral("ctrlSCFittedLine"), m_fraSCLineStyles, true);
    m_ctrlSCMohrLine = picker(QStringLiteral("ctrlSCMohrLine"), m_fraSCLineStyles, true);
    auto* shearLayout = new QGridLayout(m_fraSCLineStyles);
    shearLayout->addWidget(SeriesLabel(210, m_fraSCLineStyles), 0, 0);
    shearLayout->addWidget(m_ctrlSCFittedLine, 0, 1);
    shearLayout->addWidget(SeriesLabel(209, m_fraSCLineStyles), 1, 0);
    shearLayout->addWidget(m_ctrlSCMohrLine, 1, 1);

    // The bar frame takes the point frame's place.
    auto* patternsLayout = new QGridLayout(patterns);
    // The point and bar frames share cell 0,0. LoadSeries shows the point frame only for a line
    // graph and the bar frame only for a bar graph, and neither for any other draw type.
    patternsLayout->addWidget(m_fraPoint, 0, 0);
    patternsLayout->addWidget(m_fraBarProperties, 0, 0);
    patternsLayout->addWidget(m_fraLine, 0, 1);
    patternsLayout->addWidget(m_fraErrorBars, 1, 0);
    patternsLayout->addWidget(m_fraSCLineStyles, 1, 1);
    patternsLayout->setRowStretch(2, 1);

    // Other options: smoothing and X offset, and the axis.
    QWidget* other = m_pic[PageOther];
    m_fraOther = SeriesFrame(226, QStringLiteral("fraOther"), other);
    m_chkSmoothLine = new QCheckBox(SeriesCaption(227), m_fraOther);
    m_chkSmoothLine->setObjectName(QStringLiteral("chkSmoothLine"));
    connect(m_chkSmoothLine, &QCheckBox::toggled, this, [this](bool) { MarkChanged(); });
    m_spnXOffset = new ctrlSpinBox(m_fraOther);
    m_spnXOffset->setObjectName(QStringLiteral("spnXOffset"));
    // Range 0 to 100 in steps of 0.1, shown with one decimal.
    m_spnXOffset->Min(0);
    m_spnXOffset->Max(100);
    m_spnXOffset->StepSize(0.1f);
    m_spnXOffset->TextFormat(QStringLiteral("0.0"));
    m_spnXOffset->UnitsText(QStringLiteral("mm"));
    m_spnXOffset->setFixedSize(100, m_spnXOffset->height());
    connect(m_spnXOffset, &ctrlSpinBox::ValueChanged, this, [this](float&) { MarkChanged(); });
    auto* otherFrameLayout = new QGridLayout(m_fraOther);
    otherFrameLayout->addWidget(m_chkSmoothLine, 0, 0, 1, 2);
    otherFrameLayout->addWidget(new QLabel(QStringLiteral("X-Offset:"), m_fraOther), 1, 0);
    otherFrameLayout->addWidget(m_spnXOffset, 1, 1);
    m_Frame1 = SeriesFrame(223, QStringLiteral("Frame1"), other);
    auto* axisLayout = new QVBoxLayout(m_Frame1);
    for (size_t i = 0; i < m_optAxis.size(); ++i) {
        // Index 0 is the primary axis: ShowSeriesValues checks it when PrimaryAxis() is true, and
        // ApplyToSeries reads it back.
        m_optAxis[i] = new QRadioButton(SeriesCaption(i == 0 ? 225 : 224), m_Frame1);
        m_optAxis[i]->setObjectName(QStringLiteral("optAxis%1").arg(i));
        // Sibling radio buttons are exclusive, so one switch emits two toggles; only the one
        // turning on marks a change.
        connect(m_optAxis[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                MarkChanged();
        });
        axisLayout->addWidget(m_optAxis[i]);
    }
    auto* otherLayout = new QGridLayout(other);
    otherLayout->addWidget(m_fraOther, 0, 0);
    otherLayout->addWidget(m_Frame1, 0, 1);
    otherLayout->setRowStretch(1, 1);

    // The shear-cell page: no tab leads to it.
    QWidget* shear = m_pic[PageShearCell];
    m_cmdShearCellApplyToAll = new QPushButton(SeriesCaption(2036), shear);
    m_cmdShearCellApplyToAll->setObjectName(QStringLiteral("cmdShearCellApplyToAll"));
    m_cmdShearCellApplyToAll->setAutoDefault(false);
    // Writes the series as Apply does, then sets the message text and tells the main canvas.
    connect(m_cmdShearCellApplyToAll, &QPushButton::clicked, this, &frmOptSeries::ApplyToAllClicked);
    m_lblSCMsg = new QLabel(shear);
    m_lblSCMsg->setObjectName(QStringLiteral("lblSCMsg"));
    auto* shearPageLayout = new QVBoxLayout(shear);
    shearPageLayout->addWidget(m_cmdShearCellApplyToAll, 0, Qt::AlignLeft);
    shearPageLayout->addWidget(m_lblSCMsg);
    shearPageLayout->addStretch(1);

    // ShowPage maps the new tab's data key to a page.
    connect(m_tabOptions, &QTabBar::currentChanged, this, &frmOptSeries::ShowPage);

    // OK, Cancel and Apply.
    m_cmdOK = new QPushButton(SeriesCaption(180), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(SeriesCaption(56), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdApply = new QPushButton(SeriesCaption(181), this);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {m_cmdOK, m_cmdCancel, m_cmdApply}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(75);
        buttons->addWidget(button);
    }
    m_cmdOK->setDefault(true);
    // OK applies before accepting, but ApplyToSeries writes nothing when neither change flag is
    // set.
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        ApplyToSeries();
        accept();
    });
    // The close box and Esc are a Cancel.
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdApply, &QPushButton::clicked, this, &frmOptSeries::ApplyClicked);

    // The form ends 12 pixels right of Apply and a little below it.
    auto* outer = new QVBoxLayout(this);
    // A fixed size constraint keeps the dialog at its layout's size hint, so it shrinks and grows
    // as frames are hidden or shown.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(8, 8, 12, 6);
    outer->addLayout(head);
    outer->addWidget(m_tabOptions);
    outer->addWidget(m_Pages);
    outer->addLayout(buttons);
    LocaliseCaptions();
}

bool frmOptSeries::ShowOptions(clsGraph& graph, clsSeriesList& seriesList, clsSeries& series, clsSeriesPoint* point,
                               QWidget* parent)
{
    frmOptSeries dialog(graph, seriesList, series, point, parent);
    dialog.m_Changed = false;
    dialog.LoadSeries();
    RunModal(dialog);
    return dialog.m_Applied;
}

void frmOptSeries::LocaliseCaptions()
{
    setWindowTitle(SeriesCaption(207));
}

bool frmOptSeries::LineGraph() const
{
    return m_Graph.GraphDrawType() == kSeriesLineGraph;
}

void frmOptSeries::FillSeriesList()
{
    // The previous value is restored, not cleared, so calling this inside LoadSeries does not end
    // that load early.
    const bool loading = m_Loading;
    m_Loading = true;
    // SeriesChosen reads each entry's item data as an index into m_SeriesList.
    PopulateComboList(*m_cmbSeriesList, m_SeriesList, m_Series);
    m_Loading = loading;
}

void frmOptSeries::LoadSeries()
{
    m_Loading = true;
    UpdateApplyButton();
    FillSeriesList();
    const qint32 drawType = m_Graph.GraphDrawType();
    m_fraPoint->setTitle(SeriesCaption(drawType == kSeriesBarGraph ? 2393 : 231));
    m_fraPoint->setVisible(drawType == kSeriesLineGraph);
    m_fraOther->setVisible(drawType == kSeriesLineGraph);
    m_fraBarProperties->setVisible(drawType == kSeriesBarGraph);
    m_spnXOffset->UnitsText(QString());
    FillStyleBox(*m_cmbPointStyle, PointStyleChoices());
    FillStyleBox(*m_cmbPointSize, PointSizeChoices(m_Series->PointSize()));
    SelectValue(*m_cmbPointStyle, static_cast<float>(m_Series->PointStyle()));
    SelectValue(*m_cmbPointSize, m_Series->PointSize());
    // ShowSeriesValues rebuilds the tabs with signals blocked, so the page must be synced to the
    // current tab by hand.
    ShowSeriesValues();
    ShowPage(m_tabOptions->currentIndex());
    m_Loading = false;
    m_Applied = false;
    // Clears the flags that control signals raised while the values were filled in.
    m_Changed = false;
    UpdateApplyButton();
}

void frmOptSeries::ShowSeriesValues()
{
    clsSeries& series = *m_Series;
    // An empty name box stands for the default name; ApplyToSeries turns empty text back into
    // SeriesNameFromDefault(true).
    m_ctxtSeriesName->Text(series.SeriesNameFromDefault() ? QString() : series.SeriesNameUserDefined());
    if (LineGraph()) {
        SelectValue(*m_cmbPointStyle, static_cast<float>(series.PointStyle()));
        SelectValue(*m_cmbPointSize, series.PointSize());
        // When the series has no such pen or brush, the picker is not initialised and keeps
        // whatever it showed before.
        if (series.PointPen())
            m_ctrlDDPointLineCol->Init_Pen(*series.PointPen());
        if (series.PointFillBrush())
            m_ctrlDDPointFillCol->Init_Brush(*series.PointFillBrush());
        m_chkSmoothLine->setChecked(series.SmoothLine());
        m_spnXOffset->Value(series.XOffSet());
    } else {
        // The group fill is editable only when a clicked point was passed in; otherwise its picker
        // is disabled.
        std::shared_ptr<clsGDIBrush> groupBrush = m_SeriesPoint ? m_SeriesPoint->GroupBrush() : std::shared_ptr<clsGDIBrush>();
        if (groupBrush) {
            m_ctrlDDBarGroupBrush->Init_Brush(*groupBrush);
            m_ctrlDDBarGroupBrush->Enabled(true);
        } else {
            m_ctrlDDBarGroupBrush->Enabled(false);
        }
        if (series.PointFillBrush())
            m_ctrlDDBarSeriesBrush->Init_Brush(*series.PointFillBrush());
    }
    if (series.LinePen())
        m_ctrlDDLineCol->Init_Pen(*series.LinePen());
    if (series.ErrorBarsPen())
        m_ctrlDDPointErrorBarCol->Init_Pen(*series.ErrorBarsPen());
    m_optAxis[0]->setChecked(series.PrimaryAxis());
    m_optAxis[1]->setChecked(!series.PrimaryAxis());

    // Blocking stops the tab removals and additions from calling ShowPage through currentChanged.
    const QSignalBlocker blockTabs(m_tabOptions);
    while (m_tabOptions->count() > 0)
        m_tabOptions->removeTab(0);
    // These keys are the ones ShowPage matches.
    m_tabOptions->setTabData(m_tabOptions->addTab(SeriesCaption(2395)), QStringLiteral("PATTERNS"));
    m_tabOptions->setTabData(m_tabOptions->addTab(SeriesCaption(262)), QStringLiteral("OTHER"));
    m_tabOptions->setCurrentIndex(0);
    // Type 32 loads both shear pens but shows the frame only for 33; types other than 32, 33 and
    // 34 load no shear pens and leave m_ShearLineChanged as it was.
    const qint32 type = series.AnalysisTypeID();
    m_fraSCLineStyles->setVisible(type == kSeriesShearCell);
    if (type == kShearProgramType || type == kSeriesShearCell) {
        if (series.FitLinePen())
            m_ctrlSCFittedLine->Init_Pen(*series.FitLinePen());
        if (series.SCMohrPen())
            m_ctrlSCMohrLine->Init_Pen(*series.SCMohrPen());
        m_ShearLineChanged = false;
    } else if (type == kSeriesWallFriction) {
        if (series.FitLinePen())
            m_ctrlSCFittedLine->Init_Pen(*series.FitLinePen());
        m_ctrlSCMohrLine->Enabled(false);
        m_ShearLineChanged = false;
    }
    // Both boxes come from the series in a bar graph too, so that Apply keeps
    // the series' flags rather than writing the unticked boxes.
    m_chkLinkOtherLines->setChecked(series.LinkPensToLinePen());
    m_chkSeriesUseDefaultColour->setChecked(series.SeriesColourIndexDefault());
    UpdateEnabling();
}

void frmOptSeries::UpdateEnabling()
{
    // Example: with the default colour ticked, the link box, line colour and all four pens are
    // disabled. With it unticked and link ticked, only the line colour and link box are enabled.
    const bool ownColour = !m_chkSeriesUseDefaultColour->isChecked();
    const bool ownPens = ownColour && !m_chkLinkOtherLines->isChecked();
    m_chkLinkOtherLines->setEnabled(ownColour);
    m_ctrlDDLineCol->Enabled(ownColour);
    for (ctrlDropDownPick* pen : {m_ctrlDDPointLineCol, m_ctrlDDPointErrorBarCol, m_ctrlSCMohrLine, m_ctrlSCFittedLine})
        pen->Enabled(ownPens);
}

void frmOptSeries::UpdateApplyButton()
{
    // Apply is enabled when either change flag is set, and never during a load.
    m_cmdApply->setEnabled((m_Changed || m_ShearLineChanged) && !m_Loading);
}

void frmOptSeries::MarkChanged()
{
    m_Changed = true;
    UpdateApplyButton();
}

void frmOptSeries::MarkShearLineChanged()
{
    m_ShearLineChanged = true;
    UpdateApplyButton();
}

void frmOptSeries::ShowPage(int tab)
{
    // An unknown key, or tab -1 with its empty data, leaves the current page unchanged.
    const QString key = m_tabOptions->tabData(tab).toString();
    if (key == QLatin1String("PATTERNS"))
        m_Pages->setCurrentWidget(m_pic[PagePatterns]);
    else if (key == QLatin1String("SC_WF"))
        m_Pages->setCurrentWidget(m_pic[PageShearCell]);
    else if (key == QLatin1String("OTHER"))
        m_Pages->setCurrentWidget(m_pic[PageOther]);
}

void frmOptSeries::ApplyToSeries()
{
    bool xOffsetChanged = false;
    // Nothing is written, and the session is not marked dirty, unless a change flag is set.
    if (m_Changed || m_ShearLineChanged) {
        // The series' styles are kept by the session.
        App().Session_Dirty(true);
        clsSeries& series = *m_Series;
        const QString name = m_ctxtSeriesName->Text();
        if (name.isEmpty()) {
            series.SeriesNameFromDefault(true);
        } else {
            series.SeriesNameFromDefault(false);
            series.SeriesNameUserDefined(name);
        }
        if (LineGraph()) {
            // With no selection, SelectedValue gives -1, and that is what is stored.
            series.PointStyle(static_cast<qint32>(SelectedValue(*m_cmbPointStyle)));
            series.PointSize(SelectedValue(*m_cmbPointSize));
            // Each picker's value is written only when it returns one, as a clone.
            if (m_ctrlDDPointLineCol->PenEdited())
                series.PointPen(m_ctrlDDPointLineCol->PenEdited()->Clone());
            if (m_ctrlDDPointFillCol->BrushEdited())
                series.PointFillBrush(m_ctrlDDPointFillCol->BrushEdited()->Clone());
            series.SmoothLine(m_chkSmoothLine->isChecked());
            // The X offset is written only when it differs, and the flag defers RecalculatePoints
            // until after all writes.
            if (m_spnXOffset->Value() != series.XOffSet()) {
                series.XOffSet(m_spnXOffset->Value());
                xOffsetChanged = true;
            }
        } else {
            if (m_SeriesPoint && m_ctrlDDBarGroupBrush->BrushEdited())
                m_SeriesPoint->GroupBrush(m_ctrlDDBarGroupBrush->BrushEdited()->Clone());
            if (m_ctrlDDBarSeriesBrush->BrushEdited())
                series.PointFillBrush(m_ctrlDDBarSeriesBrush->BrushEdited()->Clone());
        }
        if (m_ctrlDDPointErrorBarCol->PenEdited())
            series.ErrorBarsPen(m_ctrlDDPointErrorBarCol->PenEdited()->Clone());
        if (m_ctrlDDLineCol->PenEdited())
            series.LinePen(m_ctrlDDLineCol->PenEdited()->Clone());
        series.LinkPensToLinePen(m_chkLinkOtherLines->isChecked());
        series.SeriesColourIndexDefault(m_chkSeriesUseDefaultColour->isChecked());
        if (series.SeriesColourIndexDefault()) {
            // The colour the series' value has in the colour table of the
            // graph's colour choice (a new value joins the table).
            QString text;
            qint32 id = 0;
            m_Graph.SeriesColourBy_Final(text, id);
            series.SeriesColourIndex(App().Opts().GetSeriesColourIndex(id, series.SeriesID(id, text)));
            series.ResetStyles_Colours(false);
        }
        // The graph is told of an axis change only when the chosen axis differs from the stored
        // one.
        if (m_optAxis[0]->isChecked() != series.PrimaryAxis()) {
            series.PrimaryAxis(m_optAxis[0]->isChecked());
            m_Graph.SetupChanged(kAxisChangedFlag, true);
        }
        // The fitted pen is written for types 33 and 34 and the Mohr pen only for 33; type 32
        // loads both pens but writes neither.
        if (m_ShearLineChanged) {
            const qint32 type = series.AnalysisTypeID();
            const auto fitted = m_ctrlSCFittedLine->PenEdited();
            const auto mohr = m_ctrlSCMohrLine->PenEdited();
            if ((type == kSeriesShearCell || type == kSeriesWallFriction) && fitted)
                series.FitLinePen(fitted->Clone());
            if (type == kSeriesShearCell && mohr)
                series.SCMohrPen(mohr->Clone());
        }
        m_Changed = false;
        UpdateApplyButton();
        // Refilled so the combo shows the series under any new name.
        FillSeriesList();
        m_Applied = true;
    }
    // Runs after the block so that all style writes are in place before the points are
    // recalculated.
    if (xOffsetChanged)
        m_Series->RecalculatePoints();
}

void frmOptSeries::ApplyClicked()
{
    ApplyToSeries();
    // The main canvas is told to apply the change only when the application has a windows object.
    if (IApplicationWindows* windows = App().Windows())
        windows->MainCanvasApplyChanges();
}

void frmOptSeries::ApplyToAllClicked()
{
    ApplyToSeries();
    m_lblSCMsg->setText(SeriesCaption(2398));
    if (IApplicationWindows* windows = App().Windows())
        windows->MainCanvasApplyChanges();
}

void frmOptSeries::SeriesChosen(int index)
{
    // Refills during a load, and a cleared combo (index -1), do not switch series.
    if (m_Loading || index < 0)
        return;
    // Only m_Changed prompts; an edit made only to the shear lines is dropped on a switch without
    // asking.
    if (m_Changed) {
        // Yes applies and then switches, No switches and drops the edits, Cancel stays on the
        // current series.
        const qint32 answer = MsgBox(SeriesCaption(2392), vbYesNoCancel | vbQuestion);
        if (answer == vbCancel) {
            // Back to the series being edited, edits and all.
            const QSignalBlocker block(m_cmbSeriesList);
            qint32 current = -1;
            // Finds the edited series' position in the list and reselects the combo entry carrying
            // that position. The signal blocker keeps this from re-entering SeriesChosen.
            for (qint32 i = 0; i < m_SeriesList.count() && current < 0; ++i)
                if (m_SeriesList.Series(i).get() == m_Series)
                    current = i;
            m_cmbSeriesList->setCurrentIndex(m_cmbSeriesList->findData(current));
            return;
        }
        if (answer == vbYes) {
            ApplyToSeries();
            if (IApplicationWindows* windows = App().Windows())
                windows->MainCanvasApplyChanges();
        }
    }
    // An out-of-range index returns before m_Series changes, so the dialog goes on editing the
    // previous series.
    const qint32 seriesIndex = m_cmbSeriesList->itemData(index).toInt();
    if (seriesIndex < 0 || seriesIndex >= m_SeriesList.count())
        return;
    // Only a raw pointer is kept, so the list must hold the series for as long as the dialog is
    // open.
    m_Series = m_SeriesList.Series(seriesIndex).get();
    LoadSeries();
}

} // namespace sorvala
