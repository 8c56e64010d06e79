/*
 * Lists the session's imported data files as checkable rows and returns the chosen program type
 * id, a tab name and the ticked files' UIDs to the caller of CreateNewMainGraph. Open resets the
 * state and calls InitialiseForm, which fills the program type box; each change of that box's
 * selection runs PopulateFileList, which rebuilds the rows. Ticking a row refreshes the automatic
 * tab name and the Create button's enabled state. Create copies the results into members before
 * accepting, and done stores the window position on every close. m_ProgramTypeId, m_Filter,
 * m_AutoNaming and m_AutoName are shared by these steps, so their order matters.
 */
#include "dialogs/frmNewMainGraph.h"

#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modWindowPositionWidgets.h"
#include "ui/modListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace sorvala {

namespace {

// Column 3 holds the analysis type the automatic name is made of.
constexpr int kColumnAnalysisType = 3;
// Must equal the nine header labels in SetupListColumns and the nine text columns (0 to 8) that
// PopulateFileList fills.
constexpr int kColumnCount = 9;
// Base colour of the name box while it follows the automatic name and has no focus.
const QColor kAutoNameBack(222, 223, 224);

} // namespace

// Widgets are built at their designed positions; PlaceCaptionedControls then moves the row above
// the list, and LayoutControls sets the frame, list and button places from the dialog size.
frmNewMainGraph::frmNewMainGraph(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewMainGraph"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    setMinimumSize(kMinWidth, kMinHeight);

    m_fraNewGraph = new QGroupBox(this);
    m_fraNewGraph->setObjectName(QStringLiteral("fraNewGraph"));
    m_chkFilterByProgramType = new QCheckBox(m_fraNewGraph);
    m_chkFilterByProgramType->setObjectName(QStringLiteral("chkFilterByProgramType"));
    m_chkFilterByProgramType->setGeometry(8, 18, 163, 21);
    m_cmbProgramType = new QComboBox(m_fraNewGraph);
    m_cmbProgramType->setObjectName(QStringLiteral("cmbProgramType"));
    m_cmbProgramType->setGeometry(180, 16, 137, 23);
    auto* label = new QLabel(m_fraNewGraph);
    label->setObjectName(QStringLiteral("lbl1"));
    label->setGeometry(326, 20, 111, 17);
    m_txtTabName = new QLineEdit(m_fraNewGraph);
    m_txtTabName->setObjectName(QStringLiteral("txtTabName"));
    m_txtTabName->setGeometry(442, 16, 189, 23);
    m_txtTabName->setAutoFillBackground(true);
    // Focus in and out on the name box reach eventFilter, which switches the grey background off
    // and on.
    m_txtTabName->installEventFilter(this);
    m_lvwAvailableFiles = new QTreeWidget(m_fraNewGraph);
    m_lvwAvailableFiles->setObjectName(QStringLiteral("lvwAvailableFiles"));
    m_lvwAvailableFiles->move(6, 44);

    m_cmdSelectAll = new QPushButton(QStringLiteral("Select All"), this);
    m_cmdSelectAll->setObjectName(QStringLiteral("cmdSelectAll"));
    m_cmdSelectAll->resize(127, 27);
    m_cmdCreateGraph = new QPushButton(this);
    m_cmdCreateGraph->setObjectName(QStringLiteral("cmdCreateGraph"));
    m_cmdCreateGraph->resize(127, 27);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->resize(73, 27);
    // With auto-default off, a button does not become the dialog's default when it gets focus.
    for (QPushButton* button : {m_cmdSelectAll, m_cmdCreateGraph, m_cmdCancel})
        button->setAutoDefault(false);

    // m_Filter is set before InitialiseForm because both EnableProgramTypeList and
    // PopulateFileList read it. Toggling also turns automatic naming back on.
    connect(m_chkFilterByProgramType, &QCheckBox::toggled, this, [this](bool on) {
        m_Filter = on;
        InitialiseForm();
    });
    // The item data is the program type id stored by InitialiseForm; an index of -1 means no
    // selection and is ignored.
    connect(m_cmbProgramType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            PopulateFileList(m_cmbProgramType->itemData(index).toInt());
    });
    // UpdateAutoTabName stores m_AutoName before it calls setText, so its own text change compares
    // equal here and keeps automatic naming on. Any other text turns it off.
    connect(m_txtTabName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != m_AutoName)
            m_AutoNaming = false;
    });
    // itemChanged fires for a change in any column, but only column 0 holds the tick.
    // PopulateFileList adds rows while signals are blocked, so filling the list does not come
    // through here.
    connect(m_lvwAvailableFiles, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column != 0)
            return;
        UpdateAutoTabName();
        UpdateCreateButton();
    });
    connect(m_cmdSelectAll, &QPushButton::clicked, this, &frmNewMainGraph::SelectAll);
    connect(m_cmdCreateGraph, &QPushButton::clicked, this, &frmNewMainGraph::Create);
    // m_Result is already false from Open; it is cleared again here so Cancel always reports no
    // choice.
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_Result = false;
        reject();
    });

    // Captions go first because PlaceCaptionedControls sizes controls from their caption widths;
    // the later resize reaches LayoutControls through resizeEvent.
    ApplyLanguageCaptions();
    // The inside of the window before any size has been stored.
    resize(732, 484);
}

frmNewMainGraph::~frmNewMainGraph() = default;

// programTypeId is both an input, which pre-selects that type, and an output. The three arguments
// are written only when the result is true.
bool frmNewMainGraph::CreateNewMainGraph(qint32& programTypeId, QString& tabName,
                                        std::shared_ptr<clsStringList>& fileUIDs)
{
    const std::shared_ptr<clsDataFileList> files = App().DataFileList();
    // A null list or a list with no files shows a message and never opens the dialog.
    if (!files || files->count() == 0) {
        MsgBox(GetLangString(2366, QStringLiteral("There are no Files imported")), vbOKOnly | vbInformation);
        return false;
    }
    frmNewMainGraph form;
    // Open must run before RunModal so the lists are filled and the stored position is applied
    // before the window appears.
    form.Open(programTypeId);
    RunModal(form);
    if (!form.m_Result)
        return false;
    programTypeId = form.m_ProgramTypeId;
    tabName = form.m_TabName;
    fileUIDs = form.m_FileUIDs;
    return true;
}

// The checkbox is unticked while its signals are blocked, so its toggled handler does not run
// InitialiseForm a second time; m_Filter is set by hand instead.
void frmNewMainGraph::Open(qint32 programTypeId)
{
    m_ProgramTypeId = programTypeId;
    m_Result = false;
    {
        const QSignalBlocker hold(m_chkFilterByProgramType);
        m_chkFilterByProgramType->setChecked(false);
    }
    m_Filter = false;
    InitialiseForm();
    // The stored window position is applied only on the first Open of this instance.
    if (m_FirstActivation) {
        m_FirstActivation = false;
        LoadWindowPosition(App().Registry(), App().Monitors(), *this);
    }
}

// InitialiseForm later replaces the window title and the Create caption set here with strings 2367
// and 2368.
void frmNewMainGraph::ApplyLanguageCaptions()
{
    setWindowTitle(GetLangString(1843, QString()));
    m_cmdCreateGraph->setText(GetLangString(1797, QString()));
    m_chkFilterByProgramType->setText(GetLangString(1844, QString()));
    // The label has no member; it is found by the object name "lbl1" given in the constructor.
    findChild<QLabel*>(QStringLiteral("lbl1"))->setText(GetLangString(1845, QString()));
    m_cmdCancel->setText(GetLangString(56, QString()));
    PlaceCaptionedControls();
}

// QRect::right() is left + width - 1. At the designed width of 163, the checkbox's right edge is
// 170, so the combo box goes to 180, the label to 326 and the name box to 442, which are the
// constructor's places. If the checkbox caption needs 180 pixels, everything to its right moves 17
// pixels further.
void frmNewMainGraph::PlaceCaptionedControls()
{
    // The designed places and widths, widened where a language's caption
    // needs more; the row above the list keeps the designed gaps.
    auto widthFor = [](const QWidget* control, int designed) {
        return std::max(designed, control->sizeHint().width());
    };
    auto* label = findChild<QLabel*>(QStringLiteral("lbl1"));
    m_chkFilterByProgramType->setGeometry(8, 18, widthFor(m_chkFilterByProgramType, 163), 21);
    m_cmbProgramType->setGeometry(m_chkFilterByProgramType->geometry().right() + 10, 16, 137, 23);
    label->setGeometry(m_cmbProgramType->geometry().right() + 10, 20, widthFor(label, 111), 17);
    m_txtTabName->setGeometry(label->geometry().right() + 6, 16, 189, 23);
    // Buttons are only resized here; LayoutControls, called last, places them from these widths
    // and sizes the name box from its new x.
    m_cmdSelectAll->resize(widthFor(m_cmdSelectAll, 127), 27);
    m_cmdCreateGraph->resize(widthFor(m_cmdCreateGraph, 127), 27);
    m_cmdCancel->resize(widthFor(m_cmdCancel, 73), 27);
    LayoutControls();
}

// Collects one entry per program type text, ignoring case, and keeps the first file's text and id;
// for example "Alpha" (id 1) and then "alpha" (id 2) give one entry, "Alpha" with id 1. The
// entries are sorted by text, ignoring case, and the wanted id or else the first entry is
// selected, which fills the file list.
void frmNewMainGraph::InitialiseForm()
{
    // Every re-initialisation, including a filter toggle, restores automatic naming, so a typed
    // name is replaced when the list is refilled.
    m_AutoNaming = true;
    setWindowTitle(GetLangString(2367, QString()));
    m_cmdCreateGraph->setText(GetLangString(2368, QString()));
    PlaceCaptionedControls();

    struct ProgramType {
        QString text;
        qint32 id;
    };
    std::vector<ProgramType> types;
    QSet<QString> seen;
    if (const std::shared_ptr<clsDataFileList> files = App().DataFileList()) {
        for (const auto& file : files->FileCollection()) {
            const QString text = file->OriginalProgramTypeText();
            const QString folded = text.toCaseFolded();
            if (seen.contains(folded))
                continue;
            seen.insert(folded);
            types.push_back({text, file->OriginalProgramTypeID()});
        }
    }
    // A stable sort keeps the file collection's order for texts that compare equal.
    std::stable_sort(types.begin(), types.end(), [](const ProgramType& a, const ProgramType& b) {
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });

    // Index of the first entry whose id matches m_ProgramTypeId; a negative id never matches, and
    // the fallback is entry 0.
    qint32 wanted = -1;
    {
        const QSignalBlocker hold(m_cmbProgramType);
        // Signals are blocked while the box is filled so that intermediate selections do not
        // rebuild the list. Resetting to -1 matters: addItem on an empty box selects entry 0, and
        // without the reset, choosing entry 0 later would emit no change and leave the file list
        // unfilled.
        m_cmbProgramType->clear();
        for (const ProgramType& type : types) {
            m_cmbProgramType->addItem(type.text.trimmed(), type.id);
            if (wanted < 0 && type.id == m_ProgramTypeId && m_ProgramTypeId >= 0)
                wanted = m_cmbProgramType->count() - 1;
        }
        m_cmbProgramType->setCurrentIndex(-1);
    }
    // With no program types, the box is empty and no selection change happens, so the file list is
    // not rebuilt here.
    if (types.empty()) {
        EnableProgramTypeList();
        return;
    }
    // Each selection fills the file list for its type.
    m_cmbProgramType->setCurrentIndex(wanted >= 0 ? wanted : 0);
    // The box is usable only while filtering is on; unfiltered, its selection still sets the
    // program type used in the automatic name.
    EnableProgramTypeList();
}

// With m_Filter false, the type can only be changed by InitialiseForm or Open.
void frmNewMainGraph::EnableProgramTypeList()
{
    m_cmbProgramType->setEnabled(m_Filter);
}

// Columns and headers are set up only the first time. Every call clears the rows with signals
// blocked, so no itemChanged is sent for the removed rows.
void frmNewMainGraph::SetupListColumns()
{
    if (m_lvwAvailableFiles->columnCount() != kColumnCount) {
        m_lvwAvailableFiles->setColumnCount(kColumnCount);
        m_lvwAvailableFiles->setHeaderLabels({GetLangString(2235, QString()), GetLangString(2275, QString()),
                                              GetLangString(2320, QString()), GetLangString(445, QString()),
                                              GetLangString(2286, QString()), GetLangString(442, QString()),
                                              GetLangString(370, QString()), GetLangString(2104, QString()),
                                              GetLangString(2102, QString())});
        m_lvwAvailableFiles->setRootIsDecorated(false);
        m_lvwAvailableFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_lvwAvailableFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_lvwAvailableFiles->setUniformRowHeights(true);
    }
    const QSignalBlocker hold(m_lvwAvailableFiles);
    m_lvwAvailableFiles->clear();
}

// m_ProgramTypeId is set first because BuildAutoTabName reads it. The name is built before
// SetupListColumns clears the previous rows.
void frmNewMainGraph::PopulateFileList(qint32 programTypeId)
{
    m_ProgramTypeId = programTypeId;
    UpdateAutoTabName();
    SetTabNameBackColour(false);
    SetupListColumns();
    QList<QTreeWidgetItem*> rows;
    if (const std::shared_ptr<clsDataFileList> files = App().DataFileList()) {
        for (const auto& file : files->FileCollection()) {
            // With the filter off, every file is listed whatever its type.
            if (m_Filter && file->OriginalProgramTypeID() != m_ProgramTypeId)
                continue;
            auto* row = new QTreeWidgetItem;
            // The numbering counts only the listed rows, giving "1.", "2." and so on.
            row->setText(0, QString::number(rows.size() + 1) + QStringLiteral("."));
            row->setText(1, file->DFVariableText(15));
            row->setText(2, file->OriginalProgramTypeText());
            row->setText(kColumnAnalysisType, file->AnalysisTypeText(false));
            row->setText(4, file->DFVariableText(9));
            row->setText(5, file->DFVariableText(20));
            row->setText(6, file->DFVariableText(2));
            row->setText(7, file->DFVariableText(3));
            row->setText(8, file->DFVariableText(4));
            // GetTickedFileIDs reads the file's UID back from column 0's UserRole data.
            row->setData(0, Qt::UserRole, file->UID());
            // Rows are checkable but not editable; their ticks are the only user input.
            row->setFlags((row->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
            row->setCheckState(0, Qt::Unchecked);
            rows.append(row);
        }
    }
    {
        const QSignalBlocker hold(m_lvwAvailableFiles);
        // Adding all rows in one call with signals blocked avoids an itemChanged for each row.
        // Because every new row is unticked, the next UpdateCreateButton disables Create.
        m_lvwAvailableFiles->addTopLevelItems(rows);
    }
    ListViewAutoSizeColumns(*m_lvwAvailableFiles);
    UpdateCreateButton();
}

// With program type text T and the first ticked row's analysis column A, the result is "T: 'A'".
// With no ticked row it is "T " followed by string 400, which has "Group" as its fallback.
QString frmNewMainGraph::BuildAutoTabName() const
{
    const QString type = AnalysisTypeText(m_ProgramTypeId, false, QString(), QString());
    // Only the first ticked row's analysis text is named.
    for (int i = 0; i < m_lvwAvailableFiles->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_lvwAvailableFiles->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            return type + QStringLiteral(": '") + row->text(kColumnAnalysisType) + QStringLiteral("'");
    }
    return type + QStringLiteral(" ") + GetLangString(400, QStringLiteral("Group"));
}

void frmNewMainGraph::UpdateAutoTabName()
{
    m_AutoName = BuildAutoTabName();
    // An empty box is always filled with the automatic name, even after automatic naming was
    // turned off. Filling it does not turn automatic naming back on.
    if (m_txtTabName->text().isEmpty() || m_AutoNaming)
        m_txtTabName->setText(m_AutoName);
}

void frmNewMainGraph::SetTabNameBackColour(bool gotFocus)
{
    // Grey only when all three hold: no focus, automatic naming on, and the box enabled; otherwise
    // white.
    const bool grey = !gotFocus && m_AutoNaming && m_txtTabName->isEnabled();
    QPalette palette = m_txtTabName->palette();
    palette.setColor(QPalette::Base, grey ? kAutoNameBack : QColor(Qt::white));
    m_txtTabName->setPalette(palette);
}

bool frmNewMainGraph::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtTabName) {
        if (event->type() == QEvent::FocusIn)
            SetTabNameBackColour(true);
        else if (event->type() == QEvent::FocusOut)
            SetTabNameBackColour(false);
    }
    // The event is always passed on and never consumed.
    return QDialog::eventFilter(watched, event);
}

// UIDs are returned in list order as decimal strings of the stored integer; with no ticked row the
// list is empty.
std::shared_ptr<clsStringList> frmNewMainGraph::GetTickedFileIDs() const
{
    auto list = std::make_shared<clsStringList>();
    for (int i = 0; i < m_lvwAvailableFiles->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_lvwAvailableFiles->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            list->AddStr(QString::number(row->data(0, Qt::UserRole).toInt()), true);
    }
    return list;
}

void frmNewMainGraph::UpdateCreateButton()
{
    bool anyTicked = false;
    // The loop stops at the first ticked row.
    for (int i = 0; i < m_lvwAvailableFiles->topLevelItemCount() && !anyTicked; ++i)
        anyTicked = m_lvwAvailableFiles->topLevelItem(i)->checkState(0) == Qt::Checked;
    m_cmdCreateGraph->setEnabled(anyTicked);
}

// With at least one row, Create becomes enabled; an empty list leaves it disabled.
void frmNewMainGraph::SelectAll()
{
    {
        // Ticking from here does not refresh the automatic name.
        const QSignalBlocker hold(m_lvwAvailableFiles);
        for (int i = 0; i < m_lvwAvailableFiles->topLevelItemCount(); ++i)
            m_lvwAvailableFiles->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    UpdateCreateButton();
}

void frmNewMainGraph::Create()
{
    // An all-blank name is returned as an empty string, because nothing here checks it.
    m_TabName = m_txtTabName->text().trimmed();
    // m_Result and the results are set before accept because CreateNewMainGraph reads them after
    // RunModal returns.
    m_Result = true;
    m_FileUIDs = GetTickedFileIDs();
    accept();
}

// For the initial 732 x 484 size: the usable width is 728 and the height 480. The frame height is
// 480 - 27 - 4 = 449, and the buttons' top is 455. Cancel goes to x 657 and Create to 657 - 4 -
// 127 = 526. The list is 714 x 397.
void frmNewMainGraph::LayoutControls()
{
    constexpr int margin = 2;
    const int left = margin;
    const int top = margin;
    const int width = std::max(0, this->width() - 2 * margin);
    const int height = std::max(0, this->height() - 2 * margin);
    const int frameHeight = std::max(0, height - m_cmdCancel->height() - 4);
    m_fraNewGraph->setGeometry(left, top, width, frameHeight);
    const int buttonTop = top + frameHeight + 4;
    const int frameRight = left + width;
    m_cmdCancel->move(frameRight - m_cmdCancel->width(), buttonTop);
    m_cmdCreateGraph->move(m_cmdCancel->x() - 4 - m_cmdCreateGraph->width(), buttonTop);
    m_cmdSelectAll->move(left, buttonTop);
    // A wide caption in the row above may leave the name box less than its
    // designed width; it never runs past the frame.
    const int nameRoom = width - m_txtTabName->x() - 8;
    // The width stays between 100 and 189; for example, room of 150 gives 150, and room of 60
    // gives 100.
    m_txtTabName->resize(std::max(100, std::min(189, nameRoom)), m_txtTabName->height());
    const QPoint listAt = m_lvwAvailableFiles->pos();
    m_lvwAvailableFiles->resize(std::max(0, width - 14), std::max(0, frameHeight - listAt.y() - 8));
}

void frmNewMainGraph::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The base handler runs first, then the controls are re-placed for the new size.
    LayoutControls();
}

void frmNewMainGraph::done(int result)
{
    // accept and reject both end here, so the position is stored on Create, Cancel and Escape.
    SaveWindowPosition(App().Registry(), App().Monitors(), *this);
    QDialog::done(result);
}

} // namespace sorvala
