/*
 * Shows the application options in a dialog whose five-tab QTabBar switches a QStackedWidget of
 * five pages: startup and units, graphs and paper, standard deviation, shear derivation, and
 * default table columns. FormShow needs its steps in order. The constructor builds pages, wires
 * signals and sets captions; InitControls fills lists and sizes the window; LoadOptions copies the
 * application options in; then the dialog runs modally. Each edit calls SetChanged(true), which
 * enables Close. Close writes everything back through SaveOptions, while Escape and the close box
 * ask before dropping edits. m_Changed, m_Closing and m_NodeUpdate are the state the handlers
 * share.
 */
#include "dialogs/frmOptions.h"

#include "dialogs/frmSeriesColours.h"

#include "app/clsApplication.h"
#include "app/modFormHelpersWidgets.h"
#include "datagroup/clsDataGroupList.h"
#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/IApplicationWindows.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "ui/modGeneralWidgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvala {

namespace {

// The designed page size (7245 x 4125 twips) and the picture size of a formula.
constexpr int kOptionsPageWidth = 483;
constexpr int kOptionsPageHeight = 275;
// Used both for the placeholder widgets and for the drawn pixmaps; the coordinates in
// StdDevFormula assume this 108 by 65 size.
constexpr int kFormulaWidth = 108;
constexpr int kFormulaHeight = 65;
// The node's key and the check state last seen, on every node of the Tables tree.
constexpr int kNodeKeyRole = Qt::UserRole;
// Keeping the tick apart from the check state lets TableNodeChanged tell a real tick change from
// other itemChanged signals, such as a background change.
constexpr int kNodeTickRole = Qt::UserRole + 1;

// Marks unparsable paper sizes and the standard-deviation warning.
const QColor kOptionsRed(255, 0, 0);

// WindowText colours labels and check boxes, and Text colours line edits, so setting both lets one
// helper recolour any of them.
void SetTextColour(QWidget& widget, const QColor& colour)
{
    // Active and inactive only: a disabled control keeps its greyed look.
    QPalette palette = widget.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, colour);
        palette.setColor(group, QPalette::Text, colour);
    }
    widget.setPalette(palette);
}

QCheckBox* NamedCheckBox(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QComboBox* NamedComboBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    // AdjustToContents widens the list to its longest entry, so translated entries are not cut
    // off.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

QLabel* NamedLabel(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

QGroupBox* NamedFrame(QWidget* parent, const char* name)
{
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

// Empties a list; the entries added afterwards leave it without a selection,
// as the stored value decides which one is chosen.
void ClearList(QComboBox& list) { list.clear(); }
// Index -1 leaves no current entry until ListSelectByItemData finds the stored value; SaveOptions
// reads the resulting -1 as leaving the option alone.
void EndFillWithoutSelection(QComboBox& list) { list.setCurrentIndex(-1); }

// A size text as a number in the user's locale.
bool PaperNumber(const QString& text, double& value) { return TextToDouble(text, value); }

// One choice of the shear derived-from lists.
void AddDerivedFromEntries(QComboBox& list)
{
    // Data values are 0, 1 and 2; the third entry reuses string 2379 with " peaks" appended.
    ListAddItemWithData(list, GetLangString(2378, QString()), 0, -1);
    ListAddItemWithData(list, GetLangString(2379, QString()), 1, -1);
    ListAddItemWithData(list, GetLangString(2379, QString()) + QStringLiteral(" peaks"), 2, -1);
}

} // namespace

frmOptions::frmOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_tabOptions = new QTabBar(this);
    m_tabOptions->setObjectName(QStringLiteral("tabOptions"));
    m_tabOptions->setExpanding(false);
    // Every tab stays in view: the dialog widens where a language's captions need it.
    m_tabOptions->setUsesScrollButtons(false);
    m_tabOptions->setElideMode(Qt::ElideNone);
    // Five empty tabs, captioned later in ApplyLanguageCaptions. Their count matches m_pic, since
    // tab i shows page i.
    for (int i = 0; i < 5; ++i)
        m_tabOptions->addTab(QString());
    m_Pages = new QStackedWidget(this);
    m_Pages->setObjectName(QStringLiteral("picPages"));
    // Pages go into the stack in index order, so a tab index is also a stack index.
    for (size_t i = 0; i < m_pic.size(); ++i) {
        m_pic[i] = new QWidget(m_Pages);
        m_pic[i]->setObjectName(QStringLiteral("pic%1").arg(i));
        m_Pages->addWidget(m_pic[i]);
    }
    // Every page must exist before ConnectEdits, which gathers controls with findChildren, and
    // before ApplyLanguageCaptions, which writes to them.
    BuildGeneralPage(m_pic[0]);
    BuildGraphsPage(m_pic[1]);
    BuildStatisticsPage(m_pic[2]);
    BuildShearPage(m_pic[3]);
    BuildTablesPage(m_pic[4]);

    m_cmdClose = new QPushButton(this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without autoDefault neither button becomes the dialog's default, so pressing Return in a
    // size box does not press Close and save.
    for (QPushButton* button : {m_cmdClose, m_cmdCancel})
        button->setAutoDefault(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 10);
    outer->setSpacing(0);
    outer->addWidget(m_tabOptions);
    outer->addWidget(m_Pages, 1);
    outer->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdClose);
    buttons->addSpacing(8);
    buttons->addWidget(m_cmdCancel);
    outer->addLayout(buttons);

    // Connected before the captions are set. ApplyLanguageCaptions writes into the paper boxes and
    // so fires their textChanged handlers; LoadOptions later undoes this with SetChanged(false).
    ConnectEdits();
    // The form's load: every caption from the text tables.
    ApplyLanguageCaptions();
}

frmOptions::~frmOptions() = default;

// The form exists only for this call. InitControls must run before LoadOptions, which selects
// stored values in the lists InitControls fills, and the two flags are read back after the modal
// run.
void frmOptions::FormShow(bool& indexOverviewChanged, bool& optionsSaved, QWidget* parent)
{
    frmOptions form(parent);
    form.InitControls();
    form.LoadOptions();
    RunModal(form);
    indexOverviewChanged = form.m_IndexOverviewChanged;
    optionsSaved = form.m_OptionsSaved;
}

// ---------------------------------------------------------------------------
// The pages.

void frmOptions::BuildGeneralPage(QWidget* page)
{
    // Three frames are stacked on the page: the startup check boxes, the two auto-create check
    // boxes in a row, and the units lists in a grid.
    m_fraStartup = NamedFrame(page, "fraStartup");
    m_chkSOShowFileImport = NamedCheckBox(m_fraStartup, "chkSOShowFileImport");
    m_chkSOShowSplash = NamedCheckBox(m_fraStartup, "chkSOShowSplash");
    m_chkAutoShowNewGraphs = NamedCheckBox(m_fraStartup, "chkAutoShowNewGraphs");
    auto* startup = new QVBoxLayout(m_fraStartup);
    startup->addWidget(m_chkSOShowFileImport);
    startup->addWidget(m_chkSOShowSplash);
    startup->addWidget(m_chkAutoShowNewGraphs);

    m_fraAutoCreate = NamedFrame(page, "fraAutoCreate");
    m_chkAutoCreate_RawDataTab = NamedCheckBox(m_fraAutoCreate, "chkAutoCreate_RawDataTab");
    m_chkAutoCreate_ReportTab = NamedCheckBox(m_fraAutoCreate, "chkAutoCreate_ReportTab");
    auto* create = new QHBoxLayout(m_fraAutoCreate);
    create->addWidget(m_chkAutoCreate_RawDataTab);
    create->addWidget(m_chkAutoCreate_ReportTab);
    create->addStretch(1);

    m_fraUnits = NamedFrame(page, "fraUnits");
    // The m_lbl slots are named lbl0 to lbl7 by index and spread over the general and graphs
    // pages; the index is not their order on screen.
    m_lbl[0] = NamedLabel(m_fraUnits, QStringLiteral("lbl0"));
    m_cmbUUnitsDisplay = NamedComboBox(m_fraUnits, "cmbUUnitsDisplay");
    m_lbl[6] = NamedLabel(m_fraUnits, QStringLiteral("lbl6"));
    m_cmbUBulkDensity = NamedComboBox(m_fraUnits, "cmbUBulkDensity");
    auto* units = new QGridLayout(m_fraUnits);
    units->addWidget(m_lbl[0], 0, 0);
    units->addWidget(m_cmbUUnitsDisplay, 0, 1);
    units->addWidget(m_lbl[6], 1, 0);
    units->addWidget(m_cmbUBulkDensity, 1, 1);
    units->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_fraStartup);
    layout->addWidget(m_fraAutoCreate);
    layout->addWidget(m_fraUnits);
    layout->addStretch(1);
}

void frmOptions::BuildGraphsPage(QWidget* page)
{
    m_fraGraphs = NamedFrame(page, "fraGraphs");
    m_lbl[1] = NamedLabel(m_fraGraphs, QStringLiteral("lbl1"));
    m_cmbPaperSize = NamedComboBox(m_fraGraphs, "cmbPaperSize");
    m_lbl[3] = NamedLabel(m_fraGraphs, QStringLiteral("lbl3"));
    m_txtPaperWidth = new QLineEdit(m_fraGraphs);
    m_txtPaperWidth->setObjectName(QStringLiteral("txtPaperWidth"));
    m_lbl[5] = NamedLabel(m_fraGraphs, QStringLiteral("lbl5"));
    m_lbl[2] = NamedLabel(m_fraGraphs, QStringLiteral("lbl2"));
    m_txtPaperHeight = new QLineEdit(m_fraGraphs);
    m_txtPaperHeight->setObjectName(QStringLiteral("txtPaperHeight"));
    m_lbl[4] = NamedLabel(m_fraGraphs, QStringLiteral("lbl4"));
    // Filled in InitControls with the bounds 100 and 800 in brackets.
    m_lblPaperDims = NamedLabel(m_fraGraphs, QStringLiteral("lblPaperDims"));
    // The dialog filters both boxes, so leaving one runs the clamp in eventFilter.
    for (QLineEdit* box : {m_txtPaperWidth, m_txtPaperHeight}) {
        box->setFixedWidth(60);
        box->installEventFilter(this);
    }
    // The unit labels keep their fixed text.
    m_lbl[4]->setText(QStringLiteral("mm"));
    m_lbl[5]->setText(QStringLiteral("mm"));
    auto* paper = new QGridLayout(m_fraGraphs);
    auto* paperRow = new QHBoxLayout;
    paperRow->addWidget(m_lbl[1]);
    paperRow->addWidget(m_cmbPaperSize);
    paperRow->addStretch(1);
    paper->addLayout(paperRow, 0, 0);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addSpacing(60);
    sizeRow->addWidget(m_lbl[3]);
    sizeRow->addWidget(m_txtPaperWidth);
    sizeRow->addWidget(m_lbl[5]);
    sizeRow->addSpacing(16);
    sizeRow->addWidget(m_lbl[2]);
    sizeRow->addWidget(m_txtPaperHeight);
    sizeRow->addWidget(m_lbl[4]);
    sizeRow->addStretch(1);
    paper->addLayout(sizeRow, 1, 0);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addSpacing(60);
    rangeRow->addWidget(m_lblPaperDims);
    rangeRow->addStretch(1);
    paper->addLayout(rangeRow, 2, 0);

    m_Frame2 = NamedFrame(page, "Frame2");
    m_chkLineGraphAddTitle = NamedCheckBox(m_Frame2, "chkLineGraphAddTitle");
    m_lbl[7] = NamedLabel(m_Frame2, QStringLiteral("lbl7"));
    m_cmbSeriesByDefault = NamedComboBox(m_Frame2, "cmbSeriesByDefault");
    m_Label1 = NamedLabel(m_Frame2, QStringLiteral("Label1"));
    // The legend radio buttons sit in their own widget because Qt's auto-exclusion groups buttons
    // by parent, so these two pair only with each other. ArrangeTabPages finds this widget by its
    // name to paint it.
    auto* legendGroup = new QWidget(m_Frame2);
    legendGroup->setObjectName(QStringLiteral("picOptionGroup0"));
    for (size_t i = 0; i < m_optGraphLegendStyle.size(); ++i) {
        m_optGraphLegendStyle[i] = new QRadioButton(legendGroup);
        m_optGraphLegendStyle[i]->setObjectName(QStringLiteral("optGraphLegendStyle%1").arg(i));
    }
    auto* legendRow = new QHBoxLayout(legendGroup);
    legendRow->setContentsMargins(0, 0, 0, 0);
    legendRow->addWidget(m_optGraphLegendStyle[0]);
    legendRow->addWidget(m_optGraphLegendStyle[1]);
    legendRow->addStretch(1);
    auto* general = new QGridLayout(m_Frame2);
    general->addWidget(m_chkLineGraphAddTitle, 0, 0, 1, 2);
    general->addWidget(m_lbl[7], 1, 0);
    general->addWidget(m_cmbSeriesByDefault, 1, 1, Qt::AlignLeft);
    general->addWidget(m_Label1, 2, 0);
    general->addWidget(legendGroup, 2, 1);
    general->setColumnStretch(1, 1);

    m_fraLineGraph = NamedFrame(page, "fraLineGraph");
    m_cmdEditSeriesColours = new QPushButton(m_fraLineGraph);
    m_cmdEditSeriesColours->setObjectName(QStringLiteral("cmdEditSeriesColours"));
    m_cmdEditSeriesColours->setAutoDefault(false);
    m_chkLineGraphVarySeriesLineColour = NamedCheckBox(m_fraLineGraph, "chkLineGraphVarySeriesLineColour");
    m_chkLineGraphVarySeriesPointStyle = NamedCheckBox(m_fraLineGraph, "chkLineGraphVarySeriesPointStyle");
    auto* colours = new QGridLayout(m_fraLineGraph);
    colours->addWidget(m_cmdEditSeriesColours, 0, 0, Qt::AlignTop);
    colours->addWidget(m_chkLineGraphVarySeriesLineColour, 0, 1);
    colours->addWidget(m_chkLineGraphVarySeriesPointStyle, 1, 1);
    colours->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_fraGraphs);
    layout->addWidget(m_Frame2);
    layout->addWidget(m_fraLineGraph);
    layout->addStretch(1);
}

void frmOptions::BuildStatisticsPage(QWidget* page)
{
    m_Frame1 = NamedFrame(page, "Frame1");
    auto* grid = new QGridLayout(m_Frame1);
    // Population choice above, sample choice below; each picture pair shares
    // one place, so showing one of them never moves the other controls.
    const int rows[2] = {1, 0};
    for (int choice = 0; choice < 2; ++choice) {
        // Both standard-deviation buttons share m_Frame1 as parent, which makes them exclusive of
        // each other.
        m_optStandardDev[static_cast<size_t>(choice)] = new QRadioButton(m_Frame1);
        m_optStandardDev[static_cast<size_t>(choice)]->setObjectName(QStringLiteral("optStandardDev%1").arg(choice));
        QLabel* description = NamedLabel(m_Frame1, QStringLiteral("lblStandardDev%1").arg(choice));
        description->setWordWrap(true);
        // The description is filtered, so a click on it picks its choice.
        description->installEventFilter(this);
        m_lblStandardDev[static_cast<size_t>(choice)] = description;
        auto* place = new QWidget(m_Frame1);
        place->setObjectName(QStringLiteral("picStddevPlace%1").arg(choice));
        place->setFixedSize(kFormulaWidth, kFormulaHeight);
        // rows maps choice 0 to 1 and choice 1 to 0. The sample button therefore lands on grid row
        // 2 with its text and picture on row 3, and the population button on rows 0 and 1.
        const int row = rows[choice] * 2;
        grid->addWidget(m_optStandardDev[static_cast<size_t>(choice)], row, 0, 1, 2);
        grid->addWidget(description, row + 1, 1);
        grid->addWidget(place, row + 1, 2, Qt::AlignTop);
    }
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(1, 1);
    // Pictures 0 and 3 are the sample formula (black, grey), 1 and 2 the
    // population formula (black, grey).
    for (int i = 0; i < 4; ++i) {
        const bool sample = i == 0 || i == 3;
        const bool black = i == 0 || i == 1;
        // The places are looked up by name because the loop above keeps no pointer to them. Each
        // place ends up holding a black and a grey copy of one formula at the same geometry, and
        // ShowStdDevChoice shows one of the two.
        QWidget* place = m_Frame1->findChild<QWidget*>(QStringLiteral("picStddevPlace%1").arg(sample ? 0 : 1));
        QLabel* picture = NamedLabel(place, QStringLiteral("imgStddev%1").arg(i));
        picture->setGeometry(0, 0, kFormulaWidth, kFormulaHeight);
        picture->setPixmap(StdDevFormula(sample, black));
        // Pictures are filtered too, so clicking a formula picks it.
        picture->installEventFilter(this);
        m_imgStddev[static_cast<size_t>(i)] = picture;
    }

    m_lblSTDEVWarning = NamedLabel(page, QStringLiteral("lblSTDEVWarning"));
    m_lblSTDEVWarning->setWordWrap(true);
    SetTextColour(*m_lblSTDEVWarning, kOptionsRed);
    m_Label5 = NamedLabel(page, QStringLiteral("Label5"));
    m_Label5->setWordWrap(true);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_Frame1);
    layout->addWidget(m_lblSTDEVWarning);
    layout->addWidget(m_Label5);
    layout->addStretch(1);
}

void frmOptions::BuildShearPage(QWidget* page)
{
    m_Frame3 = NamedFrame(page, "Frame3");
    m_lblSC = NamedLabel(m_Frame3, QStringLiteral("lblSC"));
    m_cmbSC_PreShearsDerivedFrom = NamedComboBox(m_Frame3, "cmbSC_PreShearsDerivedFrom");
    m_chkSC_ShowAdvancedShearOptions = NamedCheckBox(m_Frame3, "chkSC_ShowAdvancedShearOptions");
    m_Label2 = NamedLabel(m_Frame3, QStringLiteral("Label2"));
    m_cmbSC_ShearTestsDerivedFrom = NamedComboBox(m_Frame3, "cmbSC_ShearTestsDerivedFrom");
    m_Label4 = NamedLabel(m_Frame3, QStringLiteral("Label4"));
    m_cmbSC_ShearProRatingFrom = NamedComboBox(m_Frame3, "cmbSC_ShearProRatingFrom");
    // Labels go in column 0 and lists in column 1; the stretch in column 2 keeps the lists at
    // their content width on the left.
    auto* shear = new QGridLayout(m_Frame3);
    shear->addWidget(m_lblSC, 0, 0);
    shear->addWidget(m_cmbSC_PreShearsDerivedFrom, 0, 1);
    shear->addWidget(m_chkSC_ShowAdvancedShearOptions, 1, 0, 1, 2);
    shear->addWidget(m_Label2, 2, 0);
    shear->addWidget(m_cmbSC_ShearTestsDerivedFrom, 2, 1);
    shear->addWidget(m_Label4, 3, 0);
    shear->addWidget(m_cmbSC_ShearProRatingFrom, 3, 1);
    shear->setColumnStretch(2, 1);

    m_fraSCWF = NamedFrame(page, "fraSCWF");
    m_Label3 = NamedLabel(m_fraSCWF, QStringLiteral("Label3"));
    m_cmbSC_WallFricitonDerivedFrom = NamedComboBox(m_fraSCWF, "cmbSC_WallFricitonDerivedFrom");
    auto* wall = new QGridLayout(m_fraSCWF);
    wall->addWidget(m_Label3, 0, 0);
    wall->addWidget(m_cmbSC_WallFricitonDerivedFrom, 0, 1);
    wall->setColumnStretch(2, 1);

    // The defaults button sits alone at the bottom right of the page, below the stretch.
    m_cmdSC_LoadDefaults = new QPushButton(page);
    m_cmdSC_LoadDefaults->setObjectName(QStringLiteral("cmdSC_LoadDefaults"));
    m_cmdSC_LoadDefaults->setAutoDefault(false);
    // Fixed English texts.
    m_Label4->setText(QStringLiteral("Pro-rating Pre-Shear Values derrived from:"));
    m_cmdSC_LoadDefaults->setText(QStringLiteral("Defaults"));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_Frame3);
    layout->addWidget(m_fraSCWF);
    layout->addStretch(1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_cmdSC_LoadDefaults);
    layout->addLayout(buttonRow);
}

void frmOptions::BuildTablesPage(QWidget* page)
{
    m_Frame4 = NamedFrame(page, "Frame4");
    // The tree holds one bold node per analysis type with its checkable columns beneath;
    // LoadTableOptions fills it.
    m_tvwIncludeDataPoints = new QTreeWidget(m_Frame4);
    m_tvwIncludeDataPoints->setObjectName(QStringLiteral("tvwIncludeDataPoints"));
    m_tvwIncludeDataPoints->setHeaderHidden(true);
    m_tvwIncludeDataPoints->setColumnCount(1);
    m_tvwIncludeDataPoints->setRootIsDecorated(true);
    for (size_t i = 0; i < m_optTable_Include.size(); ++i) {
        m_optTable_Include[i] = new QRadioButton(m_Frame4);
        m_optTable_Include[i]->setObjectName(QStringLiteral("optTable_Include%1").arg(i));
    }
    m_chkTable_IncludeFirstPoint = NamedCheckBox(m_Frame4, "chkTable_IncludeFirstPoint");
    m_chkTable_IncludeLastPoint = NamedCheckBox(m_Frame4, "chkTable_IncludeLastPoint");
    auto* frame = new QVBoxLayout(m_Frame4);
    // Stretch 1 gives the tree all spare height, and the include choices sit beneath it.
    frame->addWidget(m_tvwIncludeDataPoints, 1);
    frame->addWidget(m_optTable_Include[0]);
    auto* specific = new QHBoxLayout;
    specific->addWidget(m_optTable_Include[1]);
    specific->addWidget(m_chkTable_IncludeFirstPoint);
    specific->addWidget(m_chkTable_IncludeLastPoint);
    specific->addStretch(1);
    frame->addLayout(specific);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_Frame4);
}

void frmOptions::ConnectEdits()
{
    // The lambda takes no arguments, so it fits every signal it is connected to below.
    const auto markChanged = [this] { SetChanged(true); };
    // Covers every check box in the dialog, including the advanced-shear one, whose toggle then
    // reaches SetChanged and enables or disables the two advanced lists.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, markChanged);
    for (QRadioButton* option : m_optGraphLegendStyle)
        connect(option, &QRadioButton::toggled, this, markChanged);
    // A switch fires toggled on both buttons, so this runs twice; ShowStdDevChoice reads the
    // checked state and gives the same result each time.
    for (QRadioButton* option : m_optStandardDev) {
        connect(option, &QRadioButton::toggled, this, [this] {
            ShowStdDevChoice();
            SetChanged(true);
        });
    }
    for (QRadioButton* option : m_optTable_Include)
        connect(option, &QRadioButton::toggled, this, &frmOptions::TableIncludeClicked);
    // Every list marks a change, except the paper list, whose handler first fills the size boxes
    // from the chosen paper.
    for (QComboBox* list : findChildren<QComboBox*>()) {
        if (list == m_cmbPaperSize)
            connect(list, &QComboBox::currentIndexChanged, this, &frmOptions::PaperSelected);
        else
            connect(list, &QComboBox::currentIndexChanged, this, markChanged);
    }
    // Any text change, whether typed or set by PaperSelected or ClampPaperText, recolours the box
    // and marks the dialog changed.
    connect(m_txtPaperWidth, &QLineEdit::textChanged, this, [this] { PaperTextChanged(true); });
    connect(m_txtPaperHeight, &QLineEdit::textChanged, this, [this] { PaperTextChanged(false); });
    connect(m_tvwIncludeDataPoints, &QTreeWidget::itemChanged, this, &frmOptions::TableNodeChanged);
    connect(m_tabOptions, &QTabBar::currentChanged, this, [this](int index) { ShowTabPage(index); });
    connect(m_cmdSC_LoadDefaults, &QPushButton::clicked, this, &frmOptions::LoadShearDefaults);
    connect(m_cmdEditSeriesColours, &QPushButton::clicked, this, &frmOptions::EditSeriesColours);
    // Close saves before accepting; CloseDialog sets m_Closing, so no confirmation is asked.
    connect(m_cmdClose, &QPushButton::clicked, this, [this] {
        SaveOptions();
        CloseDialog(QDialog::Accepted);
    });
    // Cancel goes straight to CloseDialog, so it discards edits without the question that Escape
    // and the close box ask.
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { CloseDialog(QDialog::Rejected); });
}

void frmOptions::ApplyLanguageCaptions()
{
    const auto text = [](qint32 id) { return GetLangString(id, QString()); };
    setWindowTitle(text(2));
    // Captions are in tab order, so tabIds[i] captions tab i and therefore page i.
    const qint32 tabIds[5] = {154, 2804, 156, 2032, 2033};
    for (int i = 0; i < 5; ++i)
        m_tabOptions->setTabText(i, text(tabIds[i]));
    m_cmdClose->setText(text(157));
    m_cmdCancel->setText(text(56));

    m_fraStartup->setTitle(text(142));
    m_chkSOShowFileImport->setText(text(146));
    m_chkSOShowSplash->setText(text(145));
    m_chkAutoShowNewGraphs->setText(text(143));
    m_fraAutoCreate->setTitle(text(2028));
    m_chkAutoCreate_RawDataTab->setText(text(2030));
    m_chkAutoCreate_ReportTab->setText(text(2029));
    m_fraUnits->setTitle(text(58));
    m_lbl[0]->setText(text(147));
    m_lbl[6]->setText(text(2031));

    m_fraGraphs->setTitle(text(148));
    m_lbl[1]->setText(text(153));
    m_lbl[3]->setText(text(151));
    // The size boxes get language strings as their first text. PaperSelected replaces them when it
    // finds the chosen paper's dimensions, and the textChanged handler recolours the boxes
    // meanwhile.
    m_txtPaperWidth->setText(text(2038));
    m_lbl[2]->setText(text(152));
    m_txtPaperHeight->setText(text(2037));
    m_Frame2->setTitle(text(2023));
    m_chkLineGraphAddTitle->setText(QStringLiteral("Add Chart Title by default"));
    m_lbl[7]->setText(text(2027));
    m_Label1->setText(text(2026));
    m_optGraphLegendStyle[0]->setText(text(2025));
    m_optGraphLegendStyle[1]->setText(text(2024));
    m_fraLineGraph->setTitle(text(138));
    m_cmdEditSeriesColours->setText(text(1783));
    m_chkLineGraphVarySeriesLineColour->setText(text(139));
    m_chkLineGraphVarySeriesPointStyle->setText(text(140));

    m_Frame1->setTitle(text(132));
    // Index 0 is the sample choice and index 1 the population choice, matching ShowStdDevChoice.
    m_optStandardDev[1]->setText(text(133));
    m_lblStandardDev[1]->setText(text(136));
    m_optStandardDev[0]->setText(text(134));
    m_lblStandardDev[0]->setText(text(135));
    m_lblSTDEVWarning->setText(text(2022));
    m_Label5->setText(text(5640));

    m_Frame3->setTitle(text(2018));
    m_lblSC->setText(text(2021));
    m_chkSC_ShowAdvancedShearOptions->setText(text(2019));
    m_Label2->setText(text(2020));
    m_fraSCWF->setTitle(text(2016));
    m_Label3->setText(text(2017));

    m_Frame4->setTitle(text(2011));
    m_optTable_Include[0]->setText(text(2015));
    m_optTable_Include[1]->setText(text(2014));
    m_chkTable_IncludeFirstPoint->setText(text(2013));
    m_chkTable_IncludeLastPoint->setText(text(2012));
}

// ---------------------------------------------------------------------------
// Opening, loading and the changed state.

void frmOptions::InitControls()
{
    ClearList(*m_cmbUUnitsDisplay);
    const QString title = GetLangString(2377, QString());
    const QString units = GetLangString(58, QString());
    // Eight entries, styles 0 to 7, each showing the same title formatted by TitleWithUnits in
    // that style, with the style as its data.
    for (qint32 style = 0; style <= 7; ++style)
        ListAddItemWithData(*m_cmbUUnitsDisplay, TitleWithUnits(title, units, style), style, -1);
    EndFillWithoutSelection(*m_cmbUUnitsDisplay);

    ClearList(*m_cmbUBulkDensity);
    ListAddItemWithData(*m_cmbUBulkDensity, QStringLiteral("g/ml"), 0, -1);
    ListAddItemWithData(*m_cmbUBulkDensity, QStringLiteral("g/cc"), 1, -1);
    ListAddItemWithData(*m_cmbUBulkDensity, QStringLiteral("g/cm\u00B3"), 2, -1);
    EndFillWithoutSelection(*m_cmbUBulkDensity);

    // Selects the first paper, whose size the boxes show until the stored one is chosen.
    PopulateCmb_PaperDimensions(*m_cmbPaperSize, -1);

    // The pro-rating list gets an extra first entry with data 3 before the three shared entries,
    // so it offers 3, 0, 1 and 2; LoadShearDefaults selects that 3.
    for (QComboBox* list : {m_cmbSC_PreShearsDerivedFrom, m_cmbSC_ShearTestsDerivedFrom, m_cmbSC_ShearProRatingFrom,
                            m_cmbSC_WallFricitonDerivedFrom}) {
        ClearList(*list);
        if (list == m_cmbSC_ShearProRatingFrom)
            ListAddItemWithData(*list, QStringLiteral("Linked to Pre-Shear"), 3, -1);
        AddDerivedFromEntries(*list);
        EndFillWithoutSelection(*list);
    }

    // Arranged and set to page 0 before sizing, so the page minimum sizes are in place when the
    // window is sized.
    ArrangeTabPages();
    ShowTabPage(0);
    m_lblPaperDims->setText(QStringLiteral("(")
                            + ReplacePlaceholders(GetLangString(2380, QString()),
                                                  {QStringLiteral("100"), QStringLiteral("800")})
                            + QStringLiteral(")"));
    // At least the designed size (7695 x 5565 twips with the frame); larger
    // where a language's captions need the room.
    // (adjustSize keeps a window within part of a small screen; the captions
    // come first.)
    adjustSize();
    const QSize wanted = sizeHint();
    // Each side takes the largest of its current size, the size hint and the floor. With a smaller
    // current size, a hint of 480 by 330 still gives 505 by 341.
    resize(std::max({width(), wanted.width(), 505}), std::max({height(), wanted.height(), 341}));
    // Reset here so FormShow reports only what this run did.
    m_IndexOverviewChanged = false;
    m_OptionsSaved = false;
}

void frmOptions::ArrangeTabPages()
{
    // Every page takes page 0's place and size (the stack holds them in one
    // place); pages and option groups get the button face.
    const QColor face = palette().color(QPalette::Button);
    QList<QWidget*> surfaces(m_pic.begin(), m_pic.end());
    surfaces << findChild<QWidget*>(QStringLiteral("picOptionGroup0"));
    for (QWidget* surface : surfaces) {
        QPalette p = surface->palette();
        p.setColor(QPalette::Window, face);
        surface->setPalette(p);
        surface->setAutoFillBackground(true);
    }
    // Each page is at least 483 by 275 pixels, so neither the stack nor the window shrinks below
    // that.
    for (QWidget* page : m_pic)
        page->setMinimumSize(kOptionsPageWidth, kOptionsPageHeight);
}

void frmOptions::ShowTabPage(qint32 index)
{
    if (index < 0 || index >= static_cast<qint32>(m_pic.size()))
        return;
    // Blocking the tab bar's signals while it moves keeps currentChanged from calling ShowTabPage
    // again. The stack and each page's visibility are then set to match; out-of-range indexes were
    // already ignored.
    if (m_tabOptions->currentIndex() != index) {
        const QSignalBlocker hold(m_tabOptions);
        m_tabOptions->setCurrentIndex(index);
    }
    m_Pages->setCurrentIndex(index);
    for (size_t i = 0; i < m_pic.size(); ++i)
        m_pic[i]->setVisible(static_cast<qint32>(i) == index);
}

void frmOptions::LoadOptions()
{
    clsApplicationOptions& o = App().Opts();
    m_chkSOShowFileImport->setChecked(o.Startup_AutoOpenFileImport());
    m_chkSOShowSplash->setChecked(o.Startup_ShowSplash());
    m_chkAutoShowNewGraphs->setChecked(o.Import_AutoSelectGraph());
    m_chkAutoCreate_RawDataTab->setChecked(o.Import_AutoCreateRawDataTab());
    m_chkAutoCreate_ReportTab->setChecked(o.Import_AutoCreateReportTab());
    ListSelectByItemData(*m_cmbUUnitsDisplay, o.Display_UnitsDisplayType());
    ListSelectByItemData(*m_cmbUBulkDensity, o.Display_UnitsBulkDensity());

    // Graphs: legend style, paper, series grouping.
    if (o.GraphLegendDefaultStyle() == 0)
        m_optGraphLegendStyle[0]->setChecked(true);
    else if (o.GraphLegendDefaultStyle() == 1)
        m_optGraphLegendStyle[1]->setChecked(true);
    // A stored legend style other than 0 or 1 leaves both buttons above unchecked, and SaveOptions
    // then keeps it. Selecting the stored paper fires PaperSelected when the index moves, which
    // refills the size boxes and sets whether they can be edited.
    ListSelectByItemData(*m_cmbPaperSize, o.Display_PaperTypeIndex());
    // The series-by list is filled here rather than in InitControls, with values 1 to 13 named by
    // SeriesByName.
    ClearList(*m_cmbSeriesByDefault);
    for (qint32 value = 1; value <= 13; ++value)
        ListAddItemWithData(*m_cmbSeriesByDefault, SeriesByName(value), value, -1);
    EndFillWithoutSelection(*m_cmbSeriesByDefault);
    ListSelectByItemData(*m_cmbSeriesByDefault, o.Graph_DefaultSeriesBy());

    // Statistics.
    if (o.StandardDevMode() == 0)
        m_optStandardDev[0]->setChecked(true);
    else if (o.StandardDevMode() == 1)
        m_optStandardDev[1]->setChecked(true);
    // setChecked fires toggled only on a change, and neither button is checked for an unknown
    // mode, so the pictures and text colours are set explicitly here.
    ShowStdDevChoice();

    m_chkLineGraphAddTitle->setChecked(o.GraphAutoAddTitle());
    m_chkLineGraphVarySeriesPointStyle->setChecked(o.LineGraphVaryPointStyle());
    m_chkLineGraphVarySeriesLineColour->setChecked(o.LineGraphVaryLineColour());

    // Shear and wall friction.
    ListSelectByItemData(*m_cmbSC_PreShearsDerivedFrom, o.SC_PS_DerivedFrom());
    m_chkSC_ShowAdvancedShearOptions->setChecked(o.SC_ShowAdvancedShearOptions());
    ListSelectByItemData(*m_cmbSC_ShearTestsDerivedFrom, o.SC_ST_DerivedFrom());
    // SetChanged, called at the end, sets these two again from the check box's state.
    m_cmbSC_ShearTestsDerivedFrom->setEnabled(o.SC_ShowAdvancedShearOptions());
    ListSelectByItemData(*m_cmbSC_ShearProRatingFrom, o.SC_PR_DerivedFrom());
    m_cmbSC_ShearProRatingFrom->setEnabled(o.SC_ShowAdvancedShearOptions());
    ListSelectByItemData(*m_cmbSC_WallFricitonDerivedFrom, o.WF_DerivedFrom());

    LoadTableOptions();
    // Filling the controls has fired change handlers (captions, paper selection, table choices),
    // so the dialog is reset to unchanged here, which also disables Close.
    SetChanged(false);
}

void frmOptions::SetChanged(bool flag)
{
    m_Changed = flag;
    // Close is enabled only while there are unsaved edits.
    m_cmdClose->setEnabled(flag);
    // Every change passes through here, which is how toggling the advanced check box enables or
    // disables the two advanced lists.
    const bool advanced = m_chkSC_ShowAdvancedShearOptions->isChecked();
    m_cmbSC_ShearTestsDerivedFrom->setEnabled(advanced);
    m_cmbSC_ShearProRatingFrom->setEnabled(advanced);
}

// ---------------------------------------------------------------------------
// Saving.

void frmOptions::SaveOptions()
{
    clsApplication& app = App();
    clsApplicationOptions& o = app.Opts();
    // Paired with SurpressWrites(false) after Options_Save at the end of the method.
    o.SurpressWrites(true);

    o.Startup_AutoOpenFileImport(m_chkSOShowFileImport->isChecked());
    o.Startup_ShowSplash(m_chkSOShowSplash->isChecked());
    o.Import_AutoSelectGraph(m_chkAutoShowNewGraphs->isChecked());
    o.Import_AutoCreateRawDataTab(m_chkAutoCreate_RawDataTab->isChecked());
    o.Import_AutoCreateReportTab(m_chkAutoCreate_ReportTab->isChecked());

    // A list without a selection (its stored value matched no entry) leaves
    // its option as it is: -1 is never a value of these options.
    const qint32 unitsStyle = ListGetItemData(*m_cmbUUnitsDisplay);
    // The series names are refreshed only when the style really changes; for example, a stored 2
    // with 2 chosen writes nothing.
    if (unitsStyle != -1 && unitsStyle != o.Display_UnitsDisplayType()) {
        o.Display_UnitsDisplayType(unitsStyle);
        app.DataGroupList()->GraphsOptionChanged_SeriesName();
    }
    const qint32 bulkDensity = ListGetItemData(*m_cmbUBulkDensity);
    if (bulkDensity != -1 && bulkDensity != o.Display_UnitsBulkDensity()) {
        o.Display_UnitsBulkDensity(bulkDensity);
        app.DataGroupList()->GraphsOptionChanged_SeriesName();
    }

    // Paper, custom size, series grouping, legend style.
    qint32 paper = ListGetItemData(*m_cmbPaperSize);
    // The paper index is stored before the custom size, so the width and height below are written
    // after it.
    if (paper != -1)
        app.PaperDimenstionsSet(paper);
    // The boxes are enabled only for a paper that PaperSelected reported as editable. Each size is
    // written only if its text parses, so one bad box does not block the other.
    if (m_txtPaperWidth->isEnabled()) {
        double value = 0;
        if (PaperNumber(m_txtPaperWidth->text(), value))
            app.PaperWidthMM(static_cast<float>(value));
        if (PaperNumber(m_txtPaperHeight->text(), value))
            app.PaperHeightMM(static_cast<float>(value));
    }
    const qint32 seriesBy = ListGetItemData(*m_cmbSeriesByDefault);
    // Colour indexes are rebuilt for the new grouping only when it differs from the stored one.
    if (seriesBy != -1 && seriesBy != o.Graph_DefaultSeriesBy()) {
        o.Graph_DefaultSeriesBy(seriesBy);
        app.DataGroupList()->CreateAllColourIndex(seriesBy, QString());
    }
    // With neither legend button checked the stored style is kept; the standard-deviation mode
    // below follows the same rule.
    if (m_optGraphLegendStyle[0]->isChecked())
        o.GraphLegendDefaultStyle(0);
    else if (m_optGraphLegendStyle[1]->isChecked())
        o.GraphLegendDefaultStyle(1);

    if (m_optStandardDev[0]->isChecked())
        o.StandardDevMode(0);
    else if (m_optStandardDev[1]->isChecked())
        o.StandardDevMode(1);

    o.GraphAutoAddTitle(m_chkLineGraphAddTitle->isChecked());
    o.LineGraphVaryPointStyle(m_chkLineGraphVarySeriesPointStyle->isChecked());
    o.LineGraphVaryLineColour(m_chkLineGraphVarySeriesLineColour->isChecked());

    // The derived-from choices go through the application on every save, which
    // re-derives the session's shear-cell and wall-friction graphs: that may
    // take a while, so the main window shows it is busy.
    IApplicationWindows* windows = app.Windows();
    if (windows)
        windows->MainWindowBusy(true);
    // axesUpdated and axisText are passed by reference to each SetShearGraphDerivedData call in
    // turn.
    qint32 axesUpdated = 0;
    QString axisText;
    // The pro-rating choice is stored before any re-derivation runs. The three calls below pass 2
    // for pre-shear, 1 for shear tests and 3 for wall friction.
    const qint32 proRating = ListGetItemData(*m_cmbSC_ShearProRatingFrom);
    if (proRating != -1)
        o.SC_PR_DerivedFrom(proRating);
    const qint32 preShear = ListGetItemData(*m_cmbSC_PreShearsDerivedFrom);
    if (preShear != -1)
        app.SetShearGraphDerivedData(2, preShear, axesUpdated, axisText);
    // The advanced flag is stored between the pre-shear and shear-test derivations, whatever the
    // lists hold.
    o.SC_ShowAdvancedShearOptions(m_chkSC_ShowAdvancedShearOptions->isChecked());
    const qint32 shearTest = ListGetItemData(*m_cmbSC_ShearTestsDerivedFrom);
    if (shearTest != -1)
        app.SetShearGraphDerivedData(1, shearTest, axesUpdated, axisText);
    const qint32 wallFriction = ListGetItemData(*m_cmbSC_WallFricitonDerivedFrom);
    if (wallFriction != -1)
        app.SetShearGraphDerivedData(3, wallFriction, axesUpdated, axisText);
    // Busy is cleared only if a window interface existed to set it.
    if (windows)
        windows->MainWindowBusy(false);

    // Table choices go into the options before Options_Save, so they are part of what is saved.
    SaveTableOptions();
    o.Options_Save();
    o.SurpressWrites(false);
    // Whatever was worked out with the options before is worked out again.
    RaiseSettingsRevision();
    m_OptionsSaved = true;
}

// ---------------------------------------------------------------------------
// Closing.

bool frmOptions::AllowClose()
{
    // With nothing to lose, or a close already under way, the dialog closes at once without
    // asking.
    if (m_Closing || !m_Changed)
        return true;
    // Only Yes closes; No and Cancel both keep the dialog open with its edits.
    if (MsgBox(QStringLiteral("Are you sure you want to lose the changes you have made?"), vbYesNoCancel | vbQuestion)
        != vbYes)
        return false;
    // Set so the close that follows does not ask a second time.
    m_Closing = true;
    return true;
}

void frmOptions::CloseDialog(int result)
{
    // Set before done(), so any close request arriving afterwards passes AllowClose at once.
    m_Closing = true;
    QDialog::done(result);
}

void frmOptions::closeEvent(QCloseEvent* event)
{
    if (!AllowClose()) {
        event->ignore();
        return;
    }
    // Accepted as an event, but the dialog's result is Rejected, as with Cancel.
    event->accept();
    CloseDialog(QDialog::Rejected);
}

void frmOptions::reject()
{
    // Escape asks as the close box does.
    if (AllowClose())
        CloseDialog(QDialog::Rejected);
}

// ---------------------------------------------------------------------------
// Graphs page.

void frmOptions::PaperSelected()
{
    QString name;
    float width = 0;
    float height = 0;
    bool editable = false;
    // If PaperDimensions fails, the boxes and their enabled state stay as they were, but the
    // dialog is still marked changed.
    if (App().PaperDimensions(ListGetItemData(*m_cmbPaperSize), name, width, height, editable)) {
        // Both sizes are shown with one decimal; each box whose text changes fires
        // PaperTextChanged.
        m_txtPaperHeight->setText(FormatWithDecimals(height, 1));
        m_txtPaperWidth->setText(FormatWithDecimals(width, 1));
        // The captions and boxes are enabled only for an editable paper, which also decides
        // whether SaveOptions writes the custom size.
        for (QWidget* control : std::initializer_list<QWidget*>{m_lbl[2], m_lbl[3], m_lbl[4], m_lbl[5],
                                                                 m_txtPaperWidth, m_txtPaperHeight})
            control->setEnabled(editable);
    }
    SetChanged(true);
}

void frmOptions::PaperTextChanged(bool width)
{
    QLineEdit* box = width ? m_txtPaperWidth : m_txtPaperHeight;
    double value = 0;
    // Text that TextToDouble rejects turns red: for the width that is lbl3, lbl5 and the width
    // box, and for the height lbl2, lbl4 and the height box.
    const QColor colour = PaperNumber(box->text(), value) ? QColor(Qt::black) : kOptionsRed;
    const QList<QWidget*> controls = width ? QList<QWidget*>{m_lbl[3], m_lbl[5], box}
                                           : QList<QWidget*>{m_lbl[2], m_lbl[4], box};
    for (QWidget* control : controls)
        SetTextColour(*control, colour);
    SetChanged(true);
}

void frmOptions::ClampPaperText(QLineEdit& box)
{
    double value = 0;
    // Only a parsable value is clamped and rewritten; text that does not parse stays as typed,
    // still red. A rewrite that changes the text fires textChanged and so marks the dialog
    // changed.
    if (PaperNumber(box.text(), value))
        box.setText(SingleToText(Clamp100To800(static_cast<float>(value))));
}

// Marks a change only when the palette editor reports true.
void frmOptions::EditSeriesColours()
{
    // The palette editor stores what it saves at once; a later Cancel here
    // does not take it back.
    if (frmSeriesColours::EditSeriesColours(this))
        SetChanged(true);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving either size box runs ClampPaperText on it, and the event is still passed on below.
    if (event->type() == QEvent::FocusOut && (watched == m_txtPaperWidth || watched == m_txtPaperHeight)) {
        ClampPaperText(*static_cast<QLineEdit*>(watched));
    } else if (event->type() == QEvent::MouseButtonPress) {
        // The pictures and descriptions choose their formula.
        qint32 choice = -1;
        // Clicking picture 0 or 3 or the first description picks choice 0, and picture 1 or 2 or
        // the second description picks choice 1; for example, the grey population picture 2
        // selects the population button.
        if (watched == m_imgStddev[0] || watched == m_imgStddev[3] || watched == m_lblStandardDev[0])
            choice = 0;
        else if (watched == m_imgStddev[1] || watched == m_imgStddev[2] || watched == m_lblStandardDev[1])
            choice = 1;
        if (choice >= 0) {
            QRadioButton* option = m_optStandardDev[static_cast<size_t>(choice)];
            option->setChecked(true);
            option->setFocus();
            SetChanged(true);
            // The click is consumed, so the picture or label does nothing further with it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Statistics page.

QColor frmOptions::UnchosenTextColour() { return QColor(132, 130, 132); }

void frmOptions::ShowStdDevChoice()
{
    // With sample checked, pictures 0 (sample, black) and 2 (population, grey) show; otherwise
    // pictures 1 and 3 show. Neither button checked counts as population.
    const bool sample = m_optStandardDev[0]->isChecked();
    m_imgStddev[0]->setVisible(sample);
    m_imgStddev[2]->setVisible(sample);
    m_imgStddev[1]->setVisible(!sample);
    m_imgStddev[3]->setVisible(!sample);
    SetTextColour(*m_lblStandardDev[0], sample ? QColor(Qt::black) : UnchosenTextColour());
    SetTextColour(*m_lblStandardDev[1], sample ? UnchosenTextColour() : QColor(Qt::black));
}

QPixmap frmOptions::StdDevFormula(bool sample, bool black)
{
    // Each call paints a new white pixmap; only the ink colour and the denominator differ between
    // the four pictures.
    QPixmap picture(kFormulaWidth, kFormulaHeight);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QColor ink = black ? QColor(Qt::black) : UnchosenTextColour();
    QPen pen(ink, 1.2);
    painter.setPen(pen);
    // If this family is not installed, Qt's font matching substitutes another face.
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(13);
    font.setItalic(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font);

    // √ of the fraction Σ(x − x̄)² over n − 1 (sample) or n (population).
    const QString before = QStringLiteral("\u03A3(x \u2212 ");
    const QString bar = QStringLiteral("x");
    const QString after = QStringLiteral(")\u00B2");
    const qreal numeratorWidth =
        metrics.horizontalAdvance(before) + metrics.horizontalAdvance(bar) + metrics.horizontalAdvance(after);
    const QString denominator = sample ? QStringLiteral("n \u2212 1") : QStringLiteral("n");
    const qreal left = 24;
    const qreal right = kFormulaWidth - 6;
    // With right at 108 - 6 = 102, the fraction spans x 24 to 102 and centres on 63.
    const qreal centre = (left + right) / 2;
    const qreal ruleY = 34;

    // The numerator starts half its width left of the centre, so a 60-pixel numerator starts at
    // 33. Its baseline sits 6 pixels above the rule at y 34.
    qreal x = centre - numeratorWidth / 2;
    const qreal numeratorBase = ruleY - 6;
    painter.drawText(QPointF(x, numeratorBase), before);
    x += metrics.horizontalAdvance(before);
    painter.drawText(QPointF(x, numeratorBase), bar);
    // The bar over the x sits 2 pixels above the font's x-height and spans the x's advance less
    // its first pixel.
    const qreal overY = numeratorBase - metrics.xHeight() - 2;
    painter.drawLine(QPointF(x + 1, overY), QPointF(x + metrics.horizontalAdvance(bar), overY));
    x += metrics.horizontalAdvance(bar);
    painter.drawText(QPointF(x, numeratorBase), after);

    painter.drawLine(QPointF(left, ruleY), QPointF(right, ruleY));
    // The denominator is centred on 63, with its top 5 pixels below the rule.
    painter.drawText(QPointF(centre - metrics.horizontalAdvance(denominator) / 2, ruleY + 5 + metrics.ascent()),
                     denominator);

    // The root sign over both.
    QPainterPath root;
    // From (4, 40) the path rises to (8, 37), drops to (14, 58), climbs to (21, 6) and runs along
    // y 6 to x 104, two pixels past the rule's end.
    root.moveTo(4, 40);
    root.lineTo(8, 37);
    root.lineTo(14, 58);
    root.lineTo(21, 6);
    root.lineTo(right + 2, 6);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(root);
    return picture;
}

// ---------------------------------------------------------------------------
// Shear page.

void frmOptions::LoadShearDefaults()
{
    // Only Yes loads the defaults. They land in the controls, not the options, so nothing is
    // stored until Close.
    if (MsgBox(QStringLiteral("Are you sure you want to load the dafualt Shear options?"), vbYesNoCancel | vbQuestion)
        != vbYes)
        return;
    // Where a control's value moves, its signal marks the dialog changed; unticking the advanced
    // box also disables the two advanced lists through SetChanged.
    m_chkSC_ShowAdvancedShearOptions->setChecked(false);
    ListSelectByItemData(*m_cmbSC_PreShearsDerivedFrom, 1);
    ListSelectByItemData(*m_cmbSC_ShearTestsDerivedFrom, 0);
    // Data 3 is the extra entry that only the pro-rating list has.
    ListSelectByItemData(*m_cmbSC_ShearProRatingFrom, 3);
    ListSelectByItemData(*m_cmbSC_WallFricitonDerivedFrom, 1);
}

// ---------------------------------------------------------------------------
// Tables page.

QColor frmOptions::TickedNodeColour() { return QColor(222, 255, 222); }

QString frmOptions::TableNodeKey(qint32 analysisType, qint32 column)
{
    // The key is "AT", the type in four zero-padded digits, "_I", then the column in four digits:
    // type 7, column 12 gives AT0007_I0012, twelve characters. A number above 9999 makes the key
    // longer, and ParseTableNodeKey rejects it.
    return QStringLiteral("AT%1_I%2").arg(analysisType, 4, 10, QLatin1Char('0')).arg(column, 4, 10, QLatin1Char('0'));
}

void frmOptions::ParseTableNodeKey(const QString& key, qint32& analysisType, qint32& column, bool& ok)
{
    // Only the length is checked; the type comes from characters 2 to 5 and the column from 8 to
    // 11. QString::toInt gives 0 for text that is not a number. Type nodes carry no key and so
    // fail the length test.
    ok = key.size() == 12;
    if (!ok)
        return;
    analysisType = key.mid(2, 4).toInt();
    column = key.mid(8, 4).toInt();
}

void frmOptions::LoadTableOptions()
{
    clsApplicationOptions& o = App().Opts();
    // The tree is rebuilt from scratch on every load, with one group for each entry of kTableTypes
    // that has columns.
    m_tvwIncludeDataPoints->clear();
    for (const qint32 type : kTableTypes)
        AddTableTypeNodes(type);
    // Exactly one of the two include choices is always checked here, unlike the legend and
    // standard-deviation buttons.
    if (o.TableDataPoints_IncAll())
        m_optTable_Include[0]->setChecked(true);
    else
        m_optTable_Include[1]->setChecked(true);
    m_chkTable_IncludeFirstPoint->setChecked(o.TableDataPoints_AddFirst());
    m_chkTable_IncludeLastPoint->setChecked(o.TableDataPoints_AddLast());
    // Called directly so the first and last boxes are enabled to match even when no button
    // toggled.
    TableIncludeClicked();
}

void frmOptions::AddTableTypeNodes(qint32 analysisType)
{
    const qint32 columns = TableDataCount(analysisType);
    // A type with no columns gets no node at all.
    if (columns < 1)
        return;
    // Signals are blocked while the nodes are built, so setting check states here does not reach
    // TableNodeChanged.
    const QSignalBlocker hold(m_tvwIncludeDataPoints);
    auto* parent = new QTreeWidgetItem(m_tvwIncludeDataPoints);
    parent->setText(0, AnalysisTypeText(analysisType, true, QStringLiteral(" - "), QString()));
    QFont bold = parent->font(0);
    bold.setBold(true);
    parent->setFont(0, bold);
    // The type node is checkable but carries no key, so its tick is never stored.
    parent->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    parent->setCheckState(0, Qt::Unchecked);
    // A column whose titles cannot be found is skipped, which leaves a gap in the column numbers
    // rather than renumbering the rest.
    for (qint32 column = 0; column < columns; ++column) {
        QString title;
        QString shortTitle;
        QString units;
        if (!TableDataTitles(analysisType, column, title, shortTitle, units, nullptr))
            continue;
        auto* child = new QTreeWidgetItem(parent);
        child->setText(0, TitleWithUnits(title, units));
        child->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        child->setData(0, kNodeKeyRole, TableNodeKey(analysisType, column));
        const bool ticked = App().Opts().Table_DefaultAllow(analysisType, column);
        child->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
        // The stored tick is kept beside the check state for TableNodeChanged, and ticked columns
        // get the light green background.
        child->setData(0, kNodeTickRole, ticked);
        child->setBackground(0, ticked ? TickedNodeColour() : QColor(Qt::white));
    }
    parent->setExpanded(true);
}

void frmOptions::TableIncludeClicked()
{
    // On a switch both buttons fire toggled, so this runs twice with the same result.
    const bool specific = m_optTable_Include[1]->isChecked();
    m_chkTable_IncludeFirstPoint->setEnabled(specific);
    m_chkTable_IncludeLastPoint->setEnabled(specific);
    SetChanged(true);
}

void frmOptions::TableNodeChanged(QTreeWidgetItem* item, int column)
{
    // m_NodeUpdate is set while this handler changes the item, because those changes emit
    // itemChanged again and would otherwise re-enter.
    if (m_NodeUpdate || item == nullptr || column != 0)
        return;
    qint32 type = 0;
    qint32 index = 0;
    bool ok = false;
    ParseTableNodeKey(item->data(0, kNodeKeyRole).toString(), type, index, ok);
    if (!ok)
        return;
    // Only a tick or an untick counts; other changes of the node do nothing.
    const bool ticked = item->checkState(0) == Qt::Checked;
    // A background or data change leaves the check state equal to the stored tick, so it is
    // ignored.
    if (ticked == item->data(0, kNodeTickRole).toBool())
        return;
    m_NodeUpdate = true;
    item->setData(0, kNodeTickRole, ticked);
    item->setBackground(0, ticked ? TickedNodeColour() : QColor(Qt::white));
    m_NodeUpdate = false;
    SetChanged(true);
}

void frmOptions::SaveTableOptions()
{
    clsApplicationOptions& o = App().Opts();
    // The stored column choices are cleared first. Then every keyed node is written from its
    // current check state, whether ticked or not.
    o.Table_Clear();
    for (int i = 0; i < m_tvwIncludeDataPoints->topLevelItemCount(); ++i) {
        QTreeWidgetItem* parent = m_tvwIncludeDataPoints->topLevelItem(i);
        QList<QTreeWidgetItem*> nodes{parent};
        for (int c = 0; c < parent->childCount(); ++c)
            nodes << parent->child(c);
        for (QTreeWidgetItem* node : nodes) {
            qint32 type = 0;
            qint32 column = 0;
            bool ok = false;
            ParseTableNodeKey(node->data(0, kNodeKeyRole).toString(), type, column, ok);
            if (ok)
                o.Table_DefaultAllow(type, column, node->checkState(0) == Qt::Checked);
        }
    }
    // The include-all option follows the first button; the first and last choices are stored even
    // when their boxes are disabled.
    o.TableDataPoints_IncAll(m_optTable_Include[0]->isChecked());
    o.TableDataPoints_AddFirst(m_chkTable_IncludeFirstPoint->isChecked());
    o.TableDataPoints_AddLast(m_chkTable_IncludeLastPoint->isChecked());
}

} // namespace sorvala
