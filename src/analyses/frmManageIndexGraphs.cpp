/*
 * Builds or edits the index graphs of one index list. CreateIndexGraphs and ManageIndexGraph make
 * the dialog and call InitForm, which fills the index rows from the equations of the main graph's
 * files and, when editing, fills the series order from the edited graph. Clicks on the radios, the
 * picker and the arrow buttons go through SetChanged, which marks a pending change or, with Auto
 * Apply on, writes it back at once. ApplyChanges then runs CreateGraphs in create mode (m_Mode 0)
 * or UpdateGraph in edit mode (m_Mode 1). m_Result tells the caller whether anything was made or
 * written.
 */
#include "analyses/frmManageIndexGraphs.h"

#include "analyses/clsIndexList.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsEqn.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "graph/IGraphDataGroup.h"
#include "graph/clsGraph.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "series/clsSeries.h"
#include "series/clsSeriesGroupList.h"
#include "series/clsSeriesList.h"
#include "settings/ISessionServices.h"
#include "settings/modGlobals.h"
#include "ui/ctrlDropDown.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvala {

namespace {

// The choice used in two places: the picker's first value in create mode, and the group-by value
// that CreateGraphs gives every graph it makes.
constexpr qint32 kEquationNameChoice = 32;

// The two grouping pictures: bars in groups along the axis, coloured by what
// makes the series. Grouped by index, each group is one index and holds a bar
// per series; grouped by series, each group is one series and holds a bar per
// index.
QPixmap groupingPicture(bool byIndex)
{
    // Both pictures share one frame: 96×56 pixels, a baseline at y=48 and bars 8 pixels wide set 9
    // pixels apart.
    QPixmap picture(96, 56);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const QColor series[] = {QColor(40, 90, 200), QColor(220, 120, 30), QColor(60, 160, 70)};
    const QColor indices[] = {QColor(150, 60, 160), QColor(200, 50, 60)};
    painter.setPen(QColor(90, 90, 90));
    painter.drawLine(6, 48, 92, 48);
    painter.drawLine(6, 6, 6, 48);
    // The two layouts swap counts. By index: two groups of three bars, at x=12, 21 and 30, then a
    // 14-pixel gap, then 53, 62 and 71. By series: three groups of two, at 12 and 21, then 36 and
    // 45, then 60 and 69, with 6-pixel gaps.
    const qint32 groups = byIndex ? 2 : 3;
    const qint32 bars = byIndex ? 3 : 2;
    const qint32 heights[3][3] = {{30, 22, 36}, {18, 34, 26}, {28, 14, 32}};
    qint32 x = 12;
    for (qint32 g = 0; g < groups; ++g) {
        for (qint32 b = 0; b < bars; ++b) {
            // A bar per series inside an index group takes a series colour. A bar per index inside
            // a series group takes an index colour.
            const QColor colour = byIndex ? series[b] : indices[b];
            const qint32 h = heights[g][b];
            painter.fillRect(QRect(x, 48 - h, 8, h), colour);
            x += 9;
        }
        x += byIndex ? 14 : 6;
    }
    return picture;
}

// An arrow-only tool button with the object name given, owned by parent.
QToolButton* arrowButton(const QString& name, Qt::ArrowType arrow, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    return button;
}

} // namespace

// An automatic call never shows the dialog. InitForm ticks every offered index and takes the
// caller's single-graph choice, then ApplyChanges creates the graphs at once. Result() reports
// whether any graph was created.
bool frmManageIndexGraphs::CreateIndexGraphs(clsIndexList& indexList, bool automatic, bool singleGraph,
                                             QWidget* parent)
{
    frmManageIndexGraphs dialog(indexList, nullptr, parent);
    dialog.InitForm(automatic, singleGraph);
    if (automatic)
        dialog.ApplyChanges();
    else
        RunModal(dialog);
    return dialog.Result();
}

bool frmManageIndexGraphs::ManageIndexGraph(clsIndexList& indexList, clsGraph& indexGraph, QWidget* parent)
{
    // The dialog edits the graph through the list that holds it; a graph of
    // another list (a group may hold several) is not this list's to change.
    if (!indexList.HoldsGraph(&indexGraph)) {
        MsgBox(GetLangString(5810, QStringLiteral("This index graph belongs to another list of index graphs and "
                                                  "cannot be edited here.")),
               vbExclamation | vbOKOnly, GetProductTitle());
        return false;
    }
    // Passing the graph puts the dialog in edit mode.
    frmManageIndexGraphs dialog(indexList, &indexGraph, parent);
    dialog.InitForm(false, false);
    RunModal(dialog);
    return dialog.Result();
}

// The main graph and the offered-index list are fixed for the dialog's lifetime. InitForm refills
// the offered list but keeps the same object.
frmManageIndexGraphs::frmManageIndexGraphs(clsIndexList& indexList, clsGraph* editedGraph, QWidget* parent)
    : QDialog(parent), m_IndexList(indexList), m_MainGraph(indexList.MainGraph()),
      m_Available(std::make_shared<clsStringList>())
{
    setObjectName(QStringLiteral("frmManageIndexGraphs"));
    // The list owns its graphs: the edited one is held through the list.
    for (qint32 i = 0; editedGraph && i < indexList.IndexGraphCount(); ++i) {
        if (indexList.IndexGraph(i).get() == editedGraph)
            m_EditedGraph = indexList.IndexGraph(i);
    }
    m_Mode = editedGraph ? 1 : 0;

    auto* layout = new QGridLayout(this);
    m_fraEquations = new QGroupBox(this);
    m_fraEquations->setObjectName(QStringLiteral("fraEquations"));
    auto* equations = new QGridLayout(m_fraEquations);
    m_lstEquations = new QListWidget(m_fraEquations);
    m_lstEquations->setObjectName(QStringLiteral("lstEquations"));
    m_cmdEqn_Up = arrowButton(QStringLiteral("cmdEqn_Up"), Qt::UpArrow, m_fraEquations);
    m_cmdEqn_Dn = arrowButton(QStringLiteral("cmdEqn_Dn"), Qt::DownArrow, m_fraEquations);
    m_cmdAllEqn = new QPushButton(m_fraEquations);
    m_cmdAllEqn->setObjectName(QStringLiteral("cmdAllEqn"));
    m_chkCreateSingleGraph = new QCheckBox(m_fraEquations);
    m_chkCreateSingleGraph->setObjectName(QStringLiteral("chkCreateSingleGraph"));
    // The index list spans rows 0–2 of column 0, with its arrows beside it. Row 3 holds the
    // single-graph option and the All button.
    equations->addWidget(m_lstEquations, 0, 0, 3, 1);
    equations->addWidget(m_cmdEqn_Up, 0, 1);
    equations->addWidget(m_cmdEqn_Dn, 1, 1);
    equations->addWidget(m_cmdAllEqn, 3, 1);
    equations->addWidget(m_chkCreateSingleGraph, 3, 0);
    // Dialog grid: the indices in column 0 and the series order in column 2, each over two rows.
    // The series and grouping choices are stacked in column 1, and the buttons run across row 2.
    layout->addWidget(m_fraEquations, 0, 0, 2, 1);

    m_fraSeries = new QGroupBox(this);
    m_fraSeries->setObjectName(QStringLiteral("fraSeries"));
    auto* series = new QGridLayout(m_fraSeries);
    for (qint32 i = 0; i < 2; ++i) {
        m_optSeriesDefniedBy[i] = new QRadioButton(m_fraSeries);
        m_optSeriesDefniedBy[i]->setObjectName(QStringLiteral("optSeriesDefniedBy_%1").arg(i));
    }
    m_lblMainGraphSeriesBy = new QLabel(m_fraSeries);
    m_lblMainGraphSeriesBy->setObjectName(QStringLiteral("lblMainGraphSeriesBy"));
    // Plain text, so a series-by name is shown as written and never read as markup.
    m_lblMainGraphSeriesBy->setTextFormat(Qt::PlainText);
    m_ctrlDDBarSeriesGroups = new ctrlDropDown(m_fraSeries);
    m_ctrlDDBarSeriesGroups->setObjectName(QStringLiteral("ctrlDDBarSeriesGroups"));
    m_ctrlDDBarSeriesGroups->setMinimumWidth(180);
    series->addWidget(m_optSeriesDefniedBy[0], 0, 0);
    series->addWidget(m_lblMainGraphSeriesBy, 0, 1);
    series->addWidget(m_optSeriesDefniedBy[1], 1, 0);
    series->addWidget(m_ctrlDDBarSeriesGroups, 1, 1);
    layout->addWidget(m_fraSeries, 0, 1);

    m_fraOptions = new QGroupBox(this);
    m_fraOptions->setObjectName(QStringLiteral("fraOptions"));
    auto* options = new QGridLayout(m_fraOptions);
    for (qint32 i = 0; i < 2; ++i) {
        m_optGroupBy[i] = new QRadioButton(m_fraOptions);
        m_optGroupBy[i]->setObjectName(QStringLiteral("optGroupBy_%1").arg(i));
        m_imgGroupBy[i] = new QLabel(m_fraOptions);
        m_imgGroupBy[i]->setObjectName(QStringLiteral("imgGroupBy_%1").arg(i));
        m_imgGroupBy[i]->setPixmap(groupingPicture(i == 0));
        m_imgGroupBy[i]->setFrameShape(QFrame::Box);
        // The pictures act as buttons: eventFilter turns a mouse release on one into a click of
        // its radio.
        m_imgGroupBy[i]->installEventFilter(this);
        options->addWidget(m_optGroupBy[i], 0, i);
        options->addWidget(m_imgGroupBy[i], 1, i);
    }
    layout->addWidget(m_fraOptions, 1, 1);

    m_fraGroupList = new QGroupBox(this);
    m_fraGroupList->setObjectName(QStringLiteral("fraGroupList"));
    auto* groups = new QGridLayout(m_fraGroupList);
    m_lstSeries = new QListWidget(m_fraGroupList);
    m_lstSeries->setObjectName(QStringLiteral("lstSeries"));
    m_cmdSeries_Up = arrowButton(QStringLiteral("cmdSeries_Up"), Qt::UpArrow, m_fraGroupList);
    m_cmdSeries_Dn = arrowButton(QStringLiteral("cmdSeries_Dn"), Qt::DownArrow, m_fraGroupList);
    groups->addWidget(m_lstSeries, 0, 0, 3, 1);
    groups->addWidget(m_cmdSeries_Up, 0, 1);
    groups->addWidget(m_cmdSeries_Dn, 1, 1);
    layout->addWidget(m_fraGroupList, 0, 2, 2, 1);

    auto* buttons = new QHBoxLayout();
    m_chkAutoApply = new QCheckBox(this);
    m_chkAutoApply->setObjectName(QStringLiteral("chkAutoApply"));
    m_cmdOK = new QPushButton(this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdApply = new QPushButton(this);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    buttons->addWidget(m_chkAutoApply);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    buttons->addWidget(m_cmdApply);
    layout->addLayout(buttons, 2, 0, 1, 3);

    SetCaptions();

    // A click on either radio pair updates the enabling and records a change. With Auto Apply on,
    // that change is written into the graph at once.
    for (qint32 i = 0; i < 2; ++i) {
        connect(m_optGroupBy[i], &QRadioButton::clicked, this, [this] {
            UpdateControls();
            SetChanged(true);
        });
        connect(m_optSeriesDefniedBy[i], &QRadioButton::clicked, this, [this] {
            UpdateControls();
            SetChanged(true);
        });
    }
    connect(m_ctrlDDBarSeriesGroups, &ctrlDropDown::ValueChanged, this, [this](qint32&, QString&) { SetChanged(true); });
    connect(m_lstEquations, &QListWidget::currentRowChanged, this, [this](int) { UpdateButtons(); });
    connect(m_lstEquations, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { UpdateButtons(); });
    connect(m_lstSeries, &QListWidget::currentRowChanged, this, [this](int) { UpdateButtons(); });
    // Ticks every index row. Ticking only updates the buttons through itemChanged.
    connect(m_cmdAllEqn, &QPushButton::clicked, this, [this] {
        for (qint32 i = 0; i < m_lstEquations->count(); ++i)
            m_lstEquations->item(i)->setCheckState(Qt::Checked);
    });
    connect(m_cmdEqn_Up, &QToolButton::clicked, this, [this] { MoveRow(m_lstEquations, -1); });
    connect(m_cmdEqn_Dn, &QToolButton::clicked, this, [this] { MoveRow(m_lstEquations, 1); });
    connect(m_cmdSeries_Up, &QToolButton::clicked, this, [this] { MoveRow(m_lstSeries, -1); });
    connect(m_cmdSeries_Dn, &QToolButton::clicked, this, [this] { MoveRow(m_lstSeries, 1); });
    // OK writes the choices before closing. Cancel reports no result, though anything already
    // written by Apply or Auto Apply stays in the graph.
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        ApplyChanges();
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_Result = false;
        reject();
    });
    connect(m_cmdApply, &QPushButton::clicked, this, [this] { ApplyAndRedraw(); });
    // Clicking Auto Apply, on or off, writes the dialog's present state at once.
    connect(m_chkAutoApply, &QCheckBox::clicked, this, [this](bool) { ApplyAndRedraw(); });
}

frmManageIndexGraphs::~frmManageIndexGraphs() = default;

void frmManageIndexGraphs::SetCaptions()
{
    // The general title. InitForm replaces it with the create or edit title.
    setWindowTitle(GetLangString(1853, QStringLiteral("Create Index Graphs")));
    m_fraEquations->setTitle(GetLangString(1858, QStringLiteral("Indices to include on graph:")));
    m_cmdAllEqn->setText(GetLangString(1859, QStringLiteral("All")));
    m_chkCreateSingleGraph->setText(
        GetLangString(1857, QStringLiteral("Create Single Graph Containing all Index Values")));
    m_fraSeries->setTitle(GetLangString(165, QStringLiteral("Series defined by:")));
    m_optSeriesDefniedBy[0]->setText(GetLangString(1861, QStringLiteral("Main Graph:")));
    m_optSeriesDefniedBy[1]->setText(GetLangString(1860, QStringLiteral("User Defined:")));
    m_fraOptions->setTitle(GetLangString(164, QStringLiteral("Groups defined by:")));
    m_optGroupBy[0]->setText(GetLangString(1856, QStringLiteral("Index Name:")));
    m_optGroupBy[1]->setText(GetLangString(1855, QStringLiteral("Series Name:")));
    m_fraGroupList->setTitle(GetLangString(1854, QStringLiteral("Series Order:")));
    m_cmdOK->setText(GetLangString(180, QStringLiteral("OK")));
    m_cmdCancel->setText(GetLangString(56, QStringLiteral("Cancel")));
    m_cmdApply->setText(GetLangString(181, QStringLiteral("Apply")));
    m_chkAutoApply->setText(GetLangString(167, QStringLiteral("Auto Apply")));
}

void frmManageIndexGraphs::InitForm(bool automatic, bool singleGraph)
{
    // The title follows the mode, which the constructor fixed.
    setWindowTitle(m_Mode == 0 ? GetLangString(2336, QStringLiteral("Create New Index Graph(s)"))
                               : GetLangString(2337, QStringLiteral("Edit Existing Index Graph")));
    // The single-graph option exists only when creating. Only an automatic call presets it.
    m_chkCreateSingleGraph->setVisible(m_Mode == 0);
    if (automatic)
        m_chkCreateSingleGraph->setChecked(singleGraph);

    // The indices the main graph's files carry, each name once (without
    // regard to case) with the units met first.
    m_Available->Clear();
    if (m_MainGraph) {
        for (const auto& series : m_MainGraph->SeriesList().SeriesCollection()) {
            for (const auto& file : series->DataFileList()) {
                for (const auto& equation : file->EquationList()) {
                    const QString name = equation->EquName_Current();
                    // These two names are never offered as indices.
                    if (name == QLatin1String("Split Mass") || name == QLatin1String("Initial Mass"))
                        continue;
                    qint32 position = 0;
                    if (m_Available->StrIndex(name, false) < 0)
                        m_Available->AddStr(name, true, position, false, 0, nullptr, equation->Units());
                }
            }
        }
    }

    // Edit mode: the graph's bar groups or series in their present order.
    m_SeriesOrderItems.clear();
    if (m_EditedGraph) {
        clsSeriesList& seriesList = m_EditedGraph->SeriesList();
        // When the graph groups by series, the order list shows its series groups' IDs. When it
        // groups by index, it shows its series names. Each text is kept once, without regard to
        // case, in the spelling met first.
        if (!m_EditedGraph->BarGroupByEquation()) {
            const clsSeriesGroupList& groups = seriesList.SeriesGroupList();
            for (qint32 i = 0; i < groups.GroupCount(); ++i) {
                const QString text = groups.Group(i)->GroupIDStr();
                if (!m_SeriesOrderItems.contains(text, Qt::CaseInsensitive))
                    m_SeriesOrderItems.append(text);
            }
        } else {
            for (const auto& s : seriesList.SeriesCollection()) {
                const QString text = s->SeriesName();
                if (!m_SeriesOrderItems.contains(text, Qt::CaseInsensitive))
                    m_SeriesOrderItems.append(text);
            }
        }
    }
    // The series list shows the texts collected above. In create mode it stays empty.
    FillSeriesList();

    // Blocks itemChanged and currentRowChanged on the index list until InitForm returns. Filling
    // the rows and choosing row 0 therefore trigger no UpdateButtons, which runs once at the end.
    const QSignalBlocker quiet(m_lstEquations);
    m_lstEquations->clear();
    // A row's data: the position of its index among those on offer, or -1 for
    // an index of the edited graph that no file offers any longer, which then
    // keeps its own name and units (kept in the row).
    auto addRow = [this](const QString& name, const QString& units, qint32 position, bool checked) {
        auto* item = new QListWidgetItem(TitleWithUnits(name, units), m_lstEquations);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, position);
        item->setData(Qt::UserRole + 1, name);
        item->setData(Qt::UserRole + 2, units);
    };
    // Create mode lists every offered index in order, ticked only for an automatic call. Edit mode
    // lists the graph's own indices first, in its order and ticked, then the rest unticked.
    // Example: offered A, B, C and a graph holding C and X give rows C (position 2, ticked), X
    // (position −1, ticked), A and B (unticked).
    if (m_Mode == 0) {
        for (qint32 i = 0; i < m_Available->count(); ++i)
            addRow(m_Available->ValStr(i), m_Available->ValUnits(i), i, automatic);
    } else {
        const std::shared_ptr<clsStringList> names = m_EditedGraph ? m_EditedGraph->ParameterName_StringList()
                                                                   : nullptr;
        QList<bool> held(m_Available->count(), false);
        for (qint32 i = 0; names && i < names->count(); ++i) {
            const qint32 position = m_Available->StrIndex(names->ValStr(i), false);
            if (position >= 0)
                held[position] = true;
            addRow(names->ValStr(i), names->ValUnits(i), position, true);
        }
        for (qint32 i = 0; i < m_Available->count(); ++i) {
            if (!held.at(i))
                addRow(m_Available->ValStr(i), m_Available->ValUnits(i), i, false);
        }
    }
    if (m_lstEquations->count() > 0)
        m_lstEquations->setCurrentRow(0);
    if (m_lstSeries->count() > 0)
        m_lstSeries->setCurrentRow(0);

    // Shows how the main graph makes its series, the choice used when Main Graph is picked.
    m_lblMainGraphSeriesBy->setText(m_MainGraph ? SeriesByName(m_MainGraph->SeriesBy(), m_MainGraph) : QString());
    // The key the shipped lists are kept under, the same in every language.
    const QString ddName = QStringLiteral("Bar Series Defined By");
    if (m_Mode == 0) {
        // The graphs are made on OK: the picker is given one made as they are
        // (the main graph's group, index values), so that it offers what
        // Manage Index Graph offers for the same files.
        m_PickerGraph = std::make_shared<clsGraph>();
        m_PickerGraph->Init(m_MainGraph ? m_MainGraph->DataGroup() : nullptr, 2, nullptr, nullptr);
        m_PickerGraph->GraphDrawType(2);
        // click() fires the clicked handlers, which call SetChanged. Auto Apply is still unticked
        // here, so nothing is written, and m_Changed is cleared at the end.
        m_optSeriesDefniedBy[0]->click();
        m_ctrlDDBarSeriesGroups->Init(ddName, 3, 1, kEquationNameChoice, SeriesByName(kEquationNameChoice), true, true,
                                      m_PickerGraph);
        m_optGroupBy[0]->click();
    } else if (m_EditedGraph) {
        // Edit mode sets the radios and the picker from what the graph already holds.
        m_optSeriesDefniedBy[m_EditedGraph->BarSeriesFromMainGraph() ? 0 : 1]->click();
        m_ctrlDDBarSeriesGroups->Init(ddName, 3, 1, m_EditedGraph->BarSeriesBy(), m_EditedGraph->BarSeriesByStr(),
                                      true, true, m_EditedGraph);
        m_optGroupBy[m_EditedGraph->BarGroupByEquation() ? 0 : 1]->click();
    }
    UpdateControls();
    UpdateButtons();
    // The clicks above marked a change. A freshly opened dialog starts with none pending, so Apply
    // starts disabled.
    m_Changed = false;
}

// Only InitForm calls this, so the series rows never outlive what it collected.
void frmManageIndexGraphs::FillSeriesList()
{
    m_lstSeries->clear();
    m_lstSeries->addItems(m_SeriesOrderItems);
    UpdateButtons();
}

// With Auto Apply on, a change is written back at once. ApplyAndRedraw then clears m_Changed, so
// no change stays pending. Otherwise the flag is only recorded, and Apply is enabled from it.
void frmManageIndexGraphs::SetChanged(bool changed)
{
    if (m_chkAutoApply->isChecked() && changed) {
        // The change is pending until the write-back that follows at once.
        m_Changed = true;
        ApplyAndRedraw();
    } else {
        m_Changed = changed;
    }
    UpdateButtons();
}

void frmManageIndexGraphs::UpdateControls()
{
    // The picker is used only for User Defined. The picture of the chosen grouping gets a 3-pixel
    // frame, the other a 1-pixel frame.
    m_ctrlDDBarSeriesGroups->Enabled(m_optSeriesDefniedBy[1]->isChecked());
    for (qint32 i = 0; i < 2; ++i)
        m_imgGroupBy[i]->setLineWidth(m_optGroupBy[i]->isChecked() ? 3 : 1);
    // Apply and Auto Apply act only on an edited graph. Create mode writes only on OK.
    m_chkAutoApply->setEnabled(m_Mode == 1);
    m_cmdApply->setEnabled(m_Mode == 1);
}

void frmManageIndexGraphs::UpdateButtons()
{
    // An arrow is enabled only where the current row can move. With four rows and row 3 current,
    // Up is on and Down is off (3 < 3 fails). With no current row (−1), both are off.
    const struct {
        QListWidget* list;
        QToolButton* up;
        QToolButton* down;
    } lists[] = {{m_lstEquations, m_cmdEqn_Up, m_cmdEqn_Dn}, {m_lstSeries, m_cmdSeries_Up, m_cmdSeries_Dn}};
    for (const auto& l : lists) {
        const qint32 row = l.list->currentRow();
        l.up->setEnabled(row > 0);
        l.down->setEnabled(row >= 0 && row < l.list->count() - 1);
        l.list->setEnabled(l.list->count() > 0);
    }
    // Apply also needs a pending change. This overrides the mode-only enabling set in
    // UpdateControls.
    m_cmdApply->setEnabled(m_Mode == 1 && m_Changed);
}

// Moves the current row by step and keeps it current. A move off either end, such as row 0 with
// step −1, does nothing.
void frmManageIndexGraphs::MoveRow(QListWidget* list, qint32 step)
{
    const qint32 row = list->currentRow();
    const qint32 target = row + step;
    if (row < 0 || target < 0 || target >= list->count())
        return;
    {
        // Blocked so that the take and insert do not report row changes halfway through.
        // SetChanged below brings the arrows up to date.
        const QSignalBlocker quiet(list);
        QListWidgetItem* item = list->takeItem(row);
        list->insertItem(target, item);
        list->setCurrentRow(target);
    }
    SetChanged(true);
}

// Consumes the release on a grouping picture once its radio is clicked. Every other event goes on
// to QDialog.
bool frmManageIndexGraphs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (qint32 i = 0; i < 2; ++i) {
            if (watched == m_imgGroupBy[i]) {
                m_optGroupBy[i]->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Redraws through the group object that owns the edited graph. In create mode there is no edited
// graph, so only the write happens.
void frmManageIndexGraphs::ApplyAndRedraw()
{
    ApplyChanges();
    if (m_EditedGraph) {
        if (IGraphDataGroupObject* owner = m_EditedGraph->OwnerDataGroupObject())
            owner->UpdateScreen();
    }
    m_Changed = false;
    UpdateButtons();
}

void frmManageIndexGraphs::ApplyChanges()
{
    // New graphs, and a change written into the edited graph, are kept by the
    // session; OK on an edited graph with nothing changed changes nothing.
    if (m_Mode == 0) {
        // m_Result is cleared for this pass, so the session is marked dirty only when this pass
        // made a graph. The earlier value is then OR-ed back in, so a graph made by an earlier
        // pass still counts for the caller.
        const bool earlier = m_Result;
        m_Result = false;
        CreateGraphs();
        if (m_Result)
            Services().Session_Dirty(true);
        m_Result = m_Result || earlier;
    } else {
        // The session is marked dirty only when a change is pending, but UpdateGraph writes the
        // dialog's state either way.
        if (m_Changed && m_EditedGraph)
            Services().Session_Dirty(true);
        UpdateGraph();
    }
}

void frmManageIndexGraphs::UpdateGraph()
{
    if (!m_EditedGraph)
        return;
    clsGraph& graph = *m_EditedGraph;
    // Writes the radios and the picker into the graph. The graph's index names are then rebuilt
    // from the ticked rows' stored name and units, so a row no file offers any longer (position
    // −1) keeps its own.
    graph.BarSeriesFromMainGraph(m_optSeriesDefniedBy[0]->isChecked());
    graph.BarGroupByEquation(m_optGroupBy[0]->isChecked());
    graph.SetBarSeriesBy(m_ctrlDDBarSeriesGroups->ValueID(), m_ctrlDDBarSeriesGroups->ValueText());
    if (const std::shared_ptr<clsStringList> names = graph.ParameterName_StringList())
        names->Clear();
    for (qint32 i = 0; i < m_lstEquations->count(); ++i) {
        const QListWidgetItem* item = m_lstEquations->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        graph.PerameterName_Add(item->data(Qt::UserRole + 1).toString(), item->data(Qt::UserRole + 2).toString());
    }
    // The order list is made on first use, then refilled from the series rows as they stand.
    if (!graph.PreferredSereisOrder())
        graph.PreferredSereisOrder(std::make_shared<clsStringList>());
    const std::shared_ptr<clsStringList> order = graph.PreferredSereisOrder();
    order->Clear();
    for (qint32 i = 0; i < m_lstSeries->count(); ++i)
        order->AddStr(m_lstSeries->item(i)->text(), true);
    // The series groups are reordered to match only when the graph groups by series.
    if (!graph.BarGroupByEquation())
        graph.SeriesList().SeriesGroupList().ReOrderGroupList(*order);
    graph.SetupChanged(3, true);
    graph.SetupChanged(4, true);
    // Its series and bars are worked out afresh by whoever reads it next (a
    // drawing, a print, the session file): the dialog read the list's graphs
    // when it opened, which took their earlier marks.
    m_IndexList.IndexGraphOutOfDate(graph);
    m_Result = true;
}

void frmManageIndexGraphs::CreateGraphs()
{
    // The dialog's choices are read once, and every graph made below gets the same bar settings.
    const bool single = m_chkCreateSingleGraph->isChecked();
    const bool fromMain = m_optSeriesDefniedBy[0]->isChecked();
    const bool byIndex = m_optGroupBy[0]->isChecked();
    // The pick is the bars' series choice whichever way they are grouped, as
    // Manage Index Graph keeps it: the graph swaps the roles of series and
    // groups itself when it groups by series. Its text is kept with it (a
    // user variable is read by its name).
    const qint32 barSeriesBy = m_ctrlDDBarSeriesGroups->ValueID();
    const qint32 barGroupBy = kEquationNameChoice;
    const QString barSeriesByText = m_ctrlDDBarSeriesGroups->ValueText();
    const QString defaultName = QStringLiteral("-1");

    std::shared_ptr<clsGraph> singleGraph;
    bool force = false;
    // One graph is created under an empty index name, and that empty entry is removed from its
    // names. The loop below adds each ticked index to it.
    if (single) {
        m_IndexList.CreateParameterGraph(QString(), QString(), singleGraph, true, false, 0, 0, true, false);
        if (singleGraph) {
            if (const std::shared_ptr<clsStringList> names = singleGraph->ParameterName_StringList())
                names->RemoveStr(QString());
            singleGraph->SetBarParameters(barSeriesBy, barGroupBy, fromMain, byIndex, barSeriesByText, defaultName);
        }
        m_Result = true;
    } else {
        // Separate graphs: the ticked indices that already have a graph are gathered first, so the
        // user is asked once. The answer becomes force for every graph made below, and force stays
        // false when none exist.
        QStringList existing;
        for (qint32 i = 0; i < m_lstEquations->count(); ++i) {
            const QListWidgetItem* item = m_lstEquations->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            std::shared_ptr<clsGraph> found;
            const QString name = item->data(Qt::UserRole + 1).toString();
            if (m_IndexList.ParameterGraphExists(name, QString(), found, true))
                existing.append(QStringLiteral("   - ") + name);
        }
        if (!existing.isEmpty()) {
            const QString text = GetLangString(2338, QStringLiteral("The following Individual Graph already exists"))
                                 + QStringLiteral(":") + kCrLf + kCrLf + existing.join(kCrLf) + kCrLf + kCrLf
                                 + GetLangString(2339, QStringLiteral("Would you like to create new Individual "
                                                                      "Index Graphs for these Indices?"));
            force = MsgBox(text, vbYesNo | vbQuestion, GetProductTitle()) == vbYes;
        }
    }
    // Each ticked row in list order, which is the order the user arranged with the arrows. A
    // separate graph is made per row, under the name and units stored in it.
    for (qint32 i = 0; i < m_lstEquations->count(); ++i) {
        const QListWidgetItem* item = m_lstEquations->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const QString name = item->data(Qt::UserRole + 1).toString();
        const QString units = item->data(Qt::UserRole + 2).toString();
        if (single) {
            if (singleGraph)
                singleGraph->PerameterName_Add(name, units);
            continue;
        }
        std::shared_ptr<clsGraph> graph;
        m_IndexList.CreateParameterGraph(name, units, graph, false, force, 0, 0, true, false);
        if (graph)
            graph->SetBarParameters(barSeriesBy, barGroupBy, fromMain, byIndex, barSeriesByText, defaultName);
        m_Result = true;
    }
}

} // namespace sorvala
