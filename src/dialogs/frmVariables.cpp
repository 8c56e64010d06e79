/*
 * Shows a frameless pop-up tree of the variables a drop-down may take, grouped under headings.
 * GetVariable copies the caller's values, restores the window geometry kept for the drop-down
 * type, builds the tree and runs it modally. BuildTree first adds the fixed catalogue ids for the
 * type that the drop-down list shows, then the graph's per-file variables and data-set variables.
 * Headings are collected apart and added to the tree together at the end. Enter, a click or
 * hovering selects a node; ChooseSelected reports a tagged node and closes. ClosePicker and
 * FinishClose are guarded by m_Open and m_Closing, so each opening saves its geometry once and
 * emits Canceled once.
 */
#include "dialogs/frmVariables.h"

#include "app/clsApplication.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "foundation/modTitleWithUnits.h"
#include "graph/clsGraph.h"
#include "platform/modDesktopApi.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modWindowPositionWidgets.h"
#include "settings/clsApplicationOptions.h"
#include "settings/clsDropdownList.h"
#include "settings/clsDropdownLists.h"

#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSizeGrip>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace sorvala {

namespace {
// One category of a type's fixed catalogue: its caption and ids in display order.
struct VariableCategory {
    // CaptionId is the language string id of the heading, and Caption is the English default
    // passed with it to GetLangString.
    qint32 CaptionId;
    const char* Caption;
    std::initializer_list<qint32> Ids;
};

// Types 1, 2 and 3 get their own catalogues; any other type gets only id 0 under Identifiers.
const std::initializer_list<VariableCategory>& CatalogueOf(qint32 type)
{
    // These are static locals, so the backing arrays live for the whole program. The order of Ids
    // is the display order, e.g. in yBy's Energy list 37 and 38 show before 35 and 36.
    static const std::initializer_list<VariableCategory> xBy{
        {2447, "Identifiers", {0, 2, 3, 6}},
        {2448, "Test Parameters", {4, 5, 34, 41}},
        {2449, "Energy", {8, 9, 10}},
        {2450, "Force / Pressure", {11, 12, 13, 14, 15, 16, 17, 18}},
        {2123, "Equation", {32, 33}},
    };
    static const std::initializer_list<VariableCategory> yBy{
        {2447, "Identifiers", {0}},
        {2449, "Energy", {2, 3, 4, 29, 37, 38, 35, 36, 39, 40}},
        {2451, "Averages", {11, 12, 13}},
        {2452, "Other", {14, 15, 16}},
        {2453, "Shear", {17, 18, 19, 20, 41, 42}},
        {2144, "Compressibility", {21, 22, 23, 24, 43, 44, 45, 46, 47, 48, 49, 50, 51}},
        {2454, "Air and Pressure", {25, 26, 27, 28}},
    };
    static const std::initializer_list<VariableCategory> seriesBy{
        {2447, "Identifiers", {0}},
        {2455, "File Properties", {1, 2, 7, 8, 9, 10, 13, 11, 12}},
        {2456, "Data Set Properties", {3, 4, 5, 6}},
        {2457, "Equation Properties", {32}},
    };
    static const std::initializer_list<VariableCategory> noneOnly{{2447, "Identifiers", {0}}};
    switch (type) {
    case 1: return xBy;
    case 2: return yBy;
    case 3: return seriesBy;
    default: return noneOnly;
    }
}

// Headings are pure blue, variables black.
const QColor kHeadingColour(0, 0, 255);
const QColor kVariableColour(0, 0, 0);
// Marks selectable variable nodes in kTagRole; headings carry no tag.
const QString kSelectableTag = QStringLiteral("SEL");
} // namespace

// Qt::Popup makes Qt close the window on a click outside it, which hides it and reaches hideEvent.
frmVariables::frmVariables(QWidget* parent) : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmVariables"));
    m_tvwVariables = new QTreeWidget(this);
    m_tvwVariables->setObjectName(QStringLiteral("tvwVariables"));
    m_tvwVariables->setHeaderHidden(true);
    m_tvwVariables->setColumnCount(1);
    m_tvwVariables->setRootIsDecorated(true);
    m_tvwVariables->setUniformRowHeights(true);
    m_tvwVariables->setMouseTracking(true);
    // Filters both the tree and its viewport; eventFilter acts only on key presses sent to the
    // tree itself.
    m_tvwVariables->installEventFilter(this);
    m_tvwVariables->viewport()->installEventFilter(this);
    connect(m_tvwVariables, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* item) {
        // Moving over a variable selects it; headings are never selected so.
        if (item && item->data(0, kTagRole).toString() == kSelectableTag)
            m_tvwVariables->setCurrentItem(item);
    });
    // A click on a heading also reaches ChooseSelected, which reports only tagged nodes but always
    // closes, so such a click closes without a choice.
    connect(m_tvwVariables, &QTreeWidget::itemClicked, this, [this] { ChooseSelected(); });
    // Another application taking the focus closes the picker without a choice.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            ClosePicker();
    });
    auto* grip = new QSizeGrip(this);
    grip->setObjectName(QStringLiteral("sizeGrip"));
    // Until a size is kept, the picker opens 3585 x 4755 twips.
    resize(static_cast<int>(std::lround(3585 / TwipsPerPixelX())), static_cast<int>(std::lround(4755 / TwipsPerPixelY())));
}

frmVariables::~frmVariables() = default;

// Example: type 2 gives "ID2", so each drop-down type keeps its own saved geometry.
QString frmVariables::WindowSuffix() const { return QStringLiteral("ID") + QString::number(m_DDType); }

bool frmVariables::GetVariable(QString& tVariableName, qint32& tDDType, qint32& tDDLocation, qint32& tValueID,
                               QString& tValueStr, QWidget* tDropObj, bool& tIncNone,
                               std::shared_ptr<clsGraph>& tGraph)
{
    // A call made while the picker is already open returns false at once and changes nothing.
    if (m_Open)
        return false;
    m_VariableName = tVariableName;
    m_DDType = tDDType;
    m_DDLocation = tDDLocation;
    m_ValueID = tValueID;
    m_ValueText = tValueStr;
    m_IncNone = tIncNone;
    m_Graph = tGraph;
    m_ShowAll = true;
    // A graph that holds no series yet has no type: it is offered what the
    // picker offers without a graph.
    m_AnalysisType = m_Graph && m_Graph->AnalysisTypeID() != 0 ? m_Graph->AnalysisTypeID() : 16;
    m_GraphDataMode = m_Graph ? m_Graph->GraphDataMode() : 0;
    m_Closing = false;
    m_Chosen = false;

    // The saved geometry is loaded first; with an anchor widget given, the window then moves to
    // the anchor's lower-left corner and keeps only the loaded size.
    LoadWindowPosition(App().Registry(), App().Monitors(), *this, WindowSuffix());
    if (tDropObj)
        move(tDropObj->mapToGlobal(QPoint(0, tDropObj->height())));
    BuildTree();

    m_Open = true;
    RunModal(*this);
    // A runner that hands back before the picker closed (tests) still ends
    // with the close.
    if (m_Open)
        ClosePicker();
    // Drops the graph reference, so the picker does not hold the graph between openings.
    m_Graph.reset();
    return m_Chosen;
}

void frmVariables::SetPosition(qint32 tLeft, qint32 tTop)
{
    move(static_cast<int>(std::lround(tLeft / TwipsPerPixelX())), static_cast<int>(std::lround(tTop / TwipsPerPixelY())));
}

bool frmVariables::OptionShown(qint32 id, QString& text) const
{
    std::shared_ptr<clsDropdownList> list;
    // With no drop-down list found for these values, no option is shown.
    if (!App().Opts().DDLists().GetDDList(m_VariableName, m_DDLocation, m_DDType, m_AnalysisType, list, false) || !list)
        return false;
    bool isDefault = false;
    return list->ShowOption(id, m_ShowAll, isDefault, text, m_Graph.get());
}

QTreeWidgetItem* frmVariables::Category(const QString& caption)
{
    // QHash::value returns null for an unknown caption, so each caption yields exactly one
    // heading.
    if (QTreeWidgetItem* found = m_Headings.value(caption))
        return found;
    // Headings are filled apart from the tree and go in together at the end,
    // so the view takes in each heading and its nodes at once.
    auto* heading = new QTreeWidgetItem(QStringList(caption));
    heading->setForeground(0, kHeadingColour);
    m_Headings.insert(caption, heading);
    m_HeadingOrder.append(heading);
    return heading;
}

void frmVariables::SelectNode(QTreeWidgetItem* node)
{
    // Selected (and scrolled into view) once the headings are in the tree.
    m_Selected = node;
}

void frmVariables::AddFixedOption(qint32 id, qint32 captionId, const QString& caption)
{
    QString text;
    const bool shown = OptionShown(id, text);
    // The current value is added even when the list does not show it, so the current choice always
    // appears; its text is whatever OptionShown left in text.
    if (!shown && id != m_ValueID)
        return;
    QTreeWidgetItem* heading = Category(GetLangString(captionId, caption));
    // An id already in m_Fixed keeps its first node and heading; only its text, data and font are
    // refreshed.
    QTreeWidgetItem* node = m_Fixed.value(id);
    if (!node) {
        node = new QTreeWidgetItem(heading);
        m_Fixed.insert(id, node);
    }
    node->setText(0, text);
    node->setData(0, kIdRole, id);
    node->setData(0, kTagRole, kSelectableTag);
    node->setForeground(0, kVariableColour);
    QFont font = node->font(0);
    // Only the current value is bold.
    font.setBold(id == m_ValueID);
    node->setFont(0, font);
    if (id == m_ValueID)
        SelectNode(node);
}

void frmVariables::AddVariableNode(QHash<QString, PickerNode>& nodes, const QString& text, qint32 id,
                                   const QString& caption, bool byTextOnly)
{
    // operator[] inserts an empty entry for new text, which the branch below then fills.
    PickerNode& entry = nodes[text];
    if (!entry.Item) {
        // Text seen again, e.g. in a second file or in both file groups (they share
        // m_FileVariables), stays under the heading of its first appearance; the caption is not
        // used again.
        entry.Item = new QTreeWidgetItem(Category(caption), QStringList(text));
        entry.Item->setData(0, kIdRole, id);
        entry.Item->setData(0, kTagRole, kSelectableTag);
        entry.Item->setForeground(0, kVariableColour);
        entry.Id = id;
    } else if (entry.Id != id) {
        // The key holds the text, so a node found again differs at most in its id
        // (the place of the variable in the later file).
        entry.Item->setData(0, kIdRole, id);
        entry.Id = id;
    }
    // Data-set variables are matched by text alone. File variables must also carry the current id.
    // Text is compared ignoring case, so "force (N)" matches "Force (N)".
    if ((byTextOnly || id == m_ValueID) && text.compare(m_ValueText, Qt::CaseInsensitive) == 0)
        SelectNode(entry.Item);
}

// Heading captions are checked first, so a heading whose caption starts with "df", "ds" or "e"
// hides a variable with that key.
QTreeWidgetItem* frmVariables::Node(const QString& key) const
{
    if (QTreeWidgetItem* heading = m_Headings.value(key))
        return heading;
    if (key.startsWith(QLatin1String("df")))
        return m_FileVariables.value(key.mid(2)).Item;
    if (key.startsWith(QLatin1String("ds")))
        return m_SetVariables.value(key.mid(2)).Item;
    if (key.startsWith(QLatin1Char('e'))) {
        bool ok = false;
        // Example: "e12" gives fixed id 12; "e" or "ex" fails toInt and gives null.
        const qint32 id = key.mid(1).toInt(&ok);
        return ok ? m_Fixed.value(id) : nullptr;
    }
    return nullptr;
}

void frmVariables::BuildTree()
{
    m_tvwVariables->setUpdatesEnabled(false);
    m_tvwVariables->clear();
    // clear() deleted the old items, so the hashes and lists are emptied as well to drop their
    // stale pointers.
    m_Headings.clear();
    m_HeadingOrder.clear();
    m_Selected = nullptr;
    m_Fixed.clear();
    m_FileVariables.clear();
    m_SetVariables.clear();
    for (const VariableCategory& category : CatalogueOf(m_DDType)) {
        for (const qint32 id : category.Ids)
            AddFixedOption(id, category.CaptionId, QString::fromLatin1(category.Caption));
    }
    QString ignored;
    // Options 128, 512 and 256 decide whether each whole group of variables is offered.
    const bool show128 = OptionShown(128, ignored);
    const bool show512 = OptionShown(512, ignored);
    const bool show256 = OptionShown(256, ignored);
    const std::shared_ptr<clsDataFileList> files = m_Graph ? m_Graph->FileList() : nullptr;
    const QString fileCaption = GetLangString(2458, QStringLiteral("Data File Variables"));
    if (m_Graph && show128 && files) {
        for (qint32 f = 0; f < files->count(); ++f) {
            const std::shared_ptr<clsDataFile> file = files->DataFile(f);
            // The id is 128 plus the index within its own file, so the third variable of any file
            // gets 130.
            const qint32 count = file->DFUserVariable_Count();
            for (qint32 i = 0; i < count; ++i) {
                const QString text = file->DFUserVariable_NameUnits(i);
                AddVariableNode(m_FileVariables, text, 128 + i, fileCaption, false);
            }
        }
    }
    if (m_Graph && show512 && files) {
        const QString caption = fileCaption + QStringLiteral(" (") + GetLangString(374, QStringLiteral("User"))
                                + QStringLiteral(")");
        for (qint32 f = 0; f < files->count(); ++f) {
            const std::shared_ptr<clsStringList> list = files->DataFile(f)->UserVariable_StrList();
            // Files without a user-variable list are skipped.
            if (!list)
                continue;
            for (qint32 i = 0; i < list->count(); ++i) {
                const QString text = list->ValStr(i);
                AddVariableNode(m_FileVariables, text, SeriesByUserVariableCode(i), caption, false);
            }
        }
    }
    if (m_Graph && show256) {
        std::shared_ptr<clsStringList> list;
        const QString caption = GetLangString(2204, QStringLiteral("Data Set Variables"));
        // DSUserVariable_Count fills list; the list is used only when the count is positive and
        // the list is not null.
        if (m_Graph->DSUserVariable_Count(list) > 0 && list) {
            for (qint32 i = 0; i < list->count(); ++i) {
                const QString text = TitleWithUnits(list->ValStr(i), list->ValUnits(i));
                AddVariableNode(m_SetVariables, text, 256 + i, caption, true);
            }
        }
    }
    // Every heading holds at least one node and is shown expanded.
    m_tvwVariables->addTopLevelItems(m_HeadingOrder);
    for (QTreeWidgetItem* heading : m_HeadingOrder)
        heading->setExpanded(true);
    // The current item is set while updates are off; scrolling waits until updates are back on, so
    // the view is laid out first.
    if (m_Selected)
        m_tvwVariables->setCurrentItem(m_Selected);
    m_tvwVariables->setUpdatesEnabled(true);
    if (m_Selected)
        m_tvwVariables->scrollToItem(m_Selected);
}

void frmVariables::ChooseSelected()
{
    // Ignores clicks and keys once the picker is closed or closing.
    if (!m_Open || m_Closing)
        return;
    QTreeWidgetItem* node = m_tvwVariables->currentItem();
    if (node && node->data(0, kTagRole).toString() == kSelectableTag) {
        qint32 id = node->data(0, kIdRole).toInt();
        QString text = node->text(0);
        m_Chosen = true;
        // The choice is reported twice: through the Changed signal and through RaiseChanged.
        emit Changed(id, text);
        RaiseChanged(id, text);
    }
    ClosePicker();
}

void frmVariables::ClosePicker()
{
    // Several triggers may arrive in a row (a choice, then the loss of focus
    // while closing): only the first one closes.
    if (!m_Open || m_Closing)
        return;
    // done() hides the window, and hideEvent runs FinishClose while m_Open is still true; the
    // direct call below then returns early.
    m_Closing = true;
    done(QDialog::Rejected);
    FinishClose();
}

void frmVariables::FinishClose()
{
    if (!m_Open)
        return;
    m_Open = false;
    // Clearing m_Open makes any later call return early, so the save and Canceled happen once per
    // opening; Canceled follows a choice too.
    m_Closing = true;
    SaveWindowPosition(App().Registry(), App().Monitors(), *this, WindowSuffix());
    ++m_SaveCount;
    emit Canceled();
}

void frmVariables::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // A click outside the pop-up or the application losing the focus closes it
    // without a choice.
    FinishClose();
}

void frmVariables::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The tree fills the window inside a 1-pixel border, never smaller than 1 x 1.
    m_tvwVariables->setGeometry(1, 1, std::max(1, width() - 2), std::max(1, height() - 2));
    if (auto* grip = findChild<QSizeGrip*>(QStringLiteral("sizeGrip"))) {
        const QSize hint = grip->sizeHint();
        // Keeps the size grip in the bottom-right corner, raised above the tree.
        grip->setGeometry(width() - hint.width() - 1, height() - hint.height() - 1, hint.width(), hint.height());
        grip->raise();
    }
}

void frmVariables::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ChooseSelected();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        ClosePicker();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Return, Enter and Escape pressed in the tree are taken here, because the tree would otherwise
// consume them before the dialog's keyPressEvent.
bool frmVariables::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tvwVariables && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ChooseSelected();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            ClosePicker();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InstallVariablePicker()
{
    // The factory creates a new picker with no parent on each call.
    SetVariablePickerFactory([] { return std::make_shared<frmVariables>(); });
}

} // namespace sorvala
