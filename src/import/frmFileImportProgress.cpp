#include "import/frmFileImportProgress.h"

#include "datafile/clsDataFileList.h"
#include "datafile/modDataFileFormat.h"
#include "drawing/modCanvas.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modGeneral.h"
#include "platform/modDialogServices.h"
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"
#include "ui/modListView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {

// Colours, red in the lowest byte.
constexpr qint32 kImportDarkBlue = 8608297;  // labels and bars
constexpr qint32 kImportDarkGreen = 26112;   // queued and completed files
constexpr qint32 kImportBrightGreen = 65280; // the file being read
constexpr qint32 kImportRed = 255;           // a file that failed

// Seconds between two progress texts of the current row.
constexpr double kRowUpdateSeconds = 0.03;

// Layout in pixels (15 twips each at the window's design resolution).
constexpr int kWindowWidth = 480;
constexpr int kHeightMore = 499; // 7485 twips
constexpr int kHeightLess = 233; // 3495 twips
constexpr int kListTopMore = 182;     // 2730 twips
constexpr int kListTopLess = 667;     // 10000 twips: out of sight
constexpr int kButtonTopMore = 450;   // 6750 twips
constexpr int kButtonTopLess = 182;   // 2730 twips
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 8;
constexpr int kCaptionWidth = 92; // room for the longest caption of the four languages

double SteadySeconds()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return static_cast<double>(timer.nsecsElapsed()) / 1.0e9;
}

void SetTextColour(QWidget& widget, qint32 colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, QColorFromColourRGB(colour));
    widget.setPalette(palette);
}

void SetBarColour(QProgressBar& bar, qint32 colour)
{
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Highlight, QColorFromColourRGB(colour));
    bar.setPalette(palette);
}

void ColourRow(QTreeWidgetItem& row, qint32 colour)
{
    const QColor c = QColorFromColourRGB(colour);
    for (int column = 0; column < 3; ++column)
        row.setForeground(column, c);
}

constexpr int kResultColumn = 2;

// The result column wraps its text at the column's width and the row grows to
// hold it, so a long reason reads whole. A tree view asks its rows' heights
// without the columns' widths: the width is given here.
class ResultWrapDelegate : public QStyledItemDelegate {
public:
    explicit ResultWrapDelegate(QTreeView* view) : QStyledItemDelegate(view), m_View(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != kResultColumn)
            return QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem wrapped(option);
        wrapped.features |= QStyleOptionViewItem::WrapText;
        wrapped.rect = QRect(0, 0, std::max(1, m_View->columnWidth(kResultColumn)), std::max(1, option.rect.height()));
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == kResultColumn)
            option->features |= QStyleOptionViewItem::WrapText;
    }

private:
    QTreeView* m_View;
};

QLabel* ProgressLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Paths and texts of files are shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The widget's window is the progress window or a modal box opened over it.
bool InputAllowed(const QWidget* target, const QWidget* form)
{
    if (!target)
        return false;
    const QWidget* window = target->window();
    if (window == form)
        return true;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && window == modal;
}

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

frmFileImportProgress::frmFileImportProgress(QWidget* parent)
    : QDialog(parent), m_Clock(SteadySeconds)
{
    setObjectName(QStringLiteral("frmFileImportProgress"));
    setModal(false);
    setWindowTitle(GetLangString(121, "File import in progress..."));

    auto* grpProcess = new QGroupBox(GetLangString(129, "Current Process"), this);
    grpProcess->setGeometry(kMargin, 4, kWindowWidth - 2 * kMargin, 64);
    const int valueLeft = 10 + kCaptionWidth;
    const int valueWidth = grpProcess->width() - valueLeft - 10;
    auto* lbl6 = new QLabel(GetLangString(124, "Process:"), grpProcess);
    lbl6->setGeometry(10, 20, kCaptionWidth, 17);
    m_lblProcess = ProgressLabel(grpProcess);
    m_lblProcess->setGeometry(valueLeft, 20, valueWidth, 17);
    auto* lbl2 = new QLabel(GetLangString(2802, "Progress:"), grpProcess);
    lbl2->setGeometry(10, 40, kCaptionWidth, 17);
    m_barProcess = new QProgressBar(grpProcess);
    m_barProcess->setGeometry(valueLeft, 40, valueWidth, 17);

    auto* grpFile = new QGroupBox(GetLangString(130, "Current File"), this);
    grpFile->setGeometry(kMargin, 72, kWindowWidth - 2 * kMargin, 104);
    auto* lbl4 = new QLabel(GetLangString(2803, "Name:"), grpFile);
    lbl4->setGeometry(10, 20, kCaptionWidth, 17);
    m_lblFileName = ProgressLabel(grpFile);
    m_lblFileName->setGeometry(valueLeft, 20, valueWidth, 17);
    auto* lbl0 = new QLabel(GetLangString(2801, "Location:"), grpFile);
    lbl0->setGeometry(10, 42, kCaptionWidth, 17);
    m_lblFilePath = ProgressLabel(grpFile);
    m_lblFilePath->setGeometry(valueLeft, 42, valueWidth, 17);
    auto* lbl5 = new QLabel(GetLangString(125, "Progress:"), grpFile);
    lbl5->setGeometry(10, 64, kCaptionWidth, 17);
    m_barFile = new QProgressBar(grpFile);
    m_barFile->setGeometry(valueLeft, 64, valueWidth, 17);

    m_lvwProgress = new QTreeWidget(this);
    m_lvwProgress->setRootIsDecorated(false);
    // A row whose result wraps is higher than the others.
    m_lvwProgress->setUniformRowHeights(false);
    m_lvwProgress->setItemDelegate(new ResultWrapDelegate(m_lvwProgress));
    connect(m_lvwProgress->header(), &QHeaderView::sectionResized, m_lvwProgress, [this](int column) {
        // The wrapped results take their rows' heights from the column's new width.
        if (column == kResultColumn)
            m_lvwProgress->doItemsLayout();
    });
    m_lvwProgress->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvwProgress->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvwProgress->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list never keeps the input focus.
    m_lvwProgress->setFocusPolicy(Qt::NoFocus);
    m_lvwProgress->setHeaderLabels({GetLangString(2235, "No."), GetLangString(332, "File"),
                                    GetLangString(359, "Result")});

    m_cmdMoreLess = new QPushButton(this);
    m_lblErrors = ProgressLabel(this);
    m_lblErrors->setAlignment(Qt::AlignCenter);
    m_cmdCancel = new QPushButton(GetLangString(56, "Cancel"), this);
    m_cmdCancel->setAutoDefault(false);
    m_cmdMoreLess->setAutoDefault(false);
    m_lblErrors->hide();

    for (QLabel* label : {m_lblProcess, m_lblFileName, m_lblFilePath})
        SetTextColour(*label, kImportDarkBlue);
    for (QProgressBar* bar : {m_barProcess, m_barFile}) {
        SetBarColour(*bar, kImportDarkBlue);
        bar->setTextVisible(true);
        bar->setRange(0, 1);
        bar->setValue(0);
        bar->setFormat(QString());
    }

    connect(m_cmdMoreLess, &QPushButton::clicked, this, [this] { cmdMoreLess_Click(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    LayoutForMore(true);
}

frmFileImportProgress::~frmFileImportProgress()
{
    EndBlockingInput();
    Master_ClearSession();
}

void frmFileImportProgress::FormInit(const std::shared_ptr<clsDataFileList>& dataFileList)
{
    Master_ClearSession();
    m_DataFileList = dataFileList;
    if (!m_DataFileList)
        return;
    m_Connection = connect(m_DataFileList.get(), &clsDataFileList::DataFileImportStatus, this,
                           &frmFileImportProgress::e_DataFileList_DataFileImportStatus);
}

void frmFileImportProgress::Master_ClearSession()
{
    if (m_Connection)
        disconnect(m_Connection);
    m_Connection = {};
    m_DataFileList.reset();
}

void frmFileImportProgress::SetClock(Clock clock)
{
    m_Clock = clock ? std::move(clock) : Clock(SteadySeconds);
}

QString frmFileImportProgress::BarText(const QProgressBar& bar)
{
    const double range = static_cast<double>(bar.maximum()) - bar.minimum();
    const double percent = range > 0.0 ? 100.0 * (bar.value() - bar.minimum()) / range : 0.0;
    return QString::number(static_cast<qint64>(std::round(percent))) + QLatin1Char('%');
}

void frmFileImportProgress::SetBar(QProgressBar& bar, qint32 value)
{
    // A progress bar repaints itself at once whenever its value changes; held
    // back here, it is painted with the rest of the window at the next pump.
    bar.setUpdatesEnabled(false);
    bar.setValue(std::clamp(value, bar.minimum(), bar.maximum()));
    bar.setFormat(BarText(bar));
}

void frmFileImportProgress::LayoutForMore(bool more)
{
    m_lvwProgress->setVisible(more);
    m_lvwProgress->setGeometry(kMargin, more ? kListTopMore : kListTopLess, kWindowWidth - 2 * kMargin,
                               kButtonTopMore - kListTopMore - 6);
    setFixedSize(kWindowWidth, more ? kHeightMore : kHeightLess);
    const int top = more ? kButtonTopMore : kButtonTopLess;
    m_cmdMoreLess->setText(more ? QStringLiteral("<-- ") + GetLangString(2269, "Less")
                                : GetLangString(2270, "More") + QStringLiteral(" -->"));
    m_cmdMoreLess->setGeometry(kMargin, top, kButtonWidth, kButtonHeight);
    m_cmdCancel->setGeometry(kWindowWidth - kMargin - kButtonWidth, top, kButtonWidth, kButtonHeight);
    const int labelHeight = 17;
    const int labelLeft = kMargin + kButtonWidth + 6;
    m_lblErrors->setGeometry(labelLeft, top + kButtonHeight / 2 - labelHeight / 2,
                             kWindowWidth - 2 * labelLeft, labelHeight);
}

void frmFileImportProgress::e_DataFileList_DataFileImportStatus(qint32 tStatus, const QString& tStr, qint32 tValue,
                                                                const std::shared_ptr<clsStringList>& tObject)
{
    switch (tStatus) {
    case fisImport_Start: {
        m_Importing = true;
        m_CurrentRow = -1;
        m_CurrentRowHasResult = true;
        LayoutForMore(Services().Opts().Import_ShowMore());
        m_cmdCancel->setText(GetLangString(56, "Cancel"));
        m_cmdMoreLess->show();
        m_lblErrors->hide();
        m_lblProcess->setText(tStr);
        m_lblFileName->clear();
        m_lblFilePath->clear();
        m_barProcess->setRange(0, std::max(tValue, 0));
        SetBar(*m_barProcess, 0);
        m_barFile->setRange(0, 1);
        SetBar(*m_barFile, 0);

        m_lvwProgress->setUpdatesEnabled(false);
        m_lvwProgress->clear();
        const QString queued = GetLangString(360, "Queued for import");
        QList<QTreeWidgetItem*> rows;
        const qint32 n = tObject ? tObject->count() : 0;
        rows.reserve(n);
        for (qint32 i = 0; i < n; ++i) {
            auto* row = new QTreeWidgetItem(
                QStringList{QString::number(i + 1) + QLatin1Char('.'), GetFileName(tObject->ValStr(i)), queued});
            ColourRow(*row, kImportDarkGreen);
            rows.append(row);
        }
        m_lvwProgress->addTopLevelItems(rows);
        if (!rows.isEmpty())
            m_lvwProgress->setCurrentItem(rows.last());
        ListViewAutoSizeColumns(*m_lvwProgress);
        m_lvwProgress->setUpdatesEnabled(true);

        BeginBlockingInput();
        show();
        raise();
        break;
    }
    case fisImport_File: {
        if (!m_Importing)
            break;
        FinishStartedRow();
        SetBar(*m_barProcess, tValue + 1);
        const QString folder = GetFolderPath(tStr);
        const QString name = tStr.mid(folder.size());
        m_lblFilePath->setText(m_lblFilePath->fontMetrics().elidedText(folder, Qt::ElideMiddle,
                                                                        m_lblFilePath->width()));
        m_lblFileName->setText(m_lblFileName->fontMetrics().elidedText(name, Qt::ElideMiddle,
                                                                        m_lblFileName->width()));
        m_CurrentRow = tValue;
        m_CurrentPath = tStr;
        m_CurrentRowHasResult = false;
        break;
    }
    case fisImport_DataSet_List:
        if (!m_Importing)
            break;
        m_barFile->setRange(0, std::max(tValue, 0));
        SetBar(*m_barFile, 0);
        break;
    case fisImport_DataSet: {
        if (!m_Importing)
            break;
        SetBar(*m_barFile, tValue + 1);
        const double now = m_Clock();
        if (now - m_LastRowUpdate > kRowUpdateSeconds) {
            const bool hadResult = m_CurrentRowHasResult;
            WriteRowResult(GetLangString(2271, "Importing") + QStringLiteral(" (") + m_barFile->format()
                               + QLatin1Char(')'),
                           kImportBrightGreen);
            // A progress text is no result.
            m_CurrentRowHasResult = hadResult;
            m_LastRowUpdate = now;
        }
        break;
    }
    case fisImport_DataSet_End:
        if (!m_Importing)
            break;
        if (tStr.isEmpty())
            WriteRowResult(GetLangString(362, "Complete"), kImportDarkGreen);
        else
            WriteRowResult(tStr, kImportRed);
        break;
    case fisImport_File_Failed: {
        if (!m_Importing || tValue != m_CurrentRow)
            break;
        // The row tells why in words; the whole chain of causes is its tool tip,
        // as in the import dialog.
        WriteRowResult(FailureRowText(tStr, m_CurrentPath), kImportRed);
        if (QTreeWidgetItem* row = m_lvwProgress->topLevelItem(m_CurrentRow)) {
            for (int c = 0; c < row->columnCount(); ++c)
                row->setToolTip(c, tStr);
        }
        break;
    }
    case fisImport_End:
        // An end that follows no start belongs to no import shown here.
        if (!m_Importing)
            break;
        FinishStartedRow();
        m_Importing = false;
        EndBlockingInput();
        if (tValue < 1) {
            hide();
        } else {
            LayoutForMore(true);
            m_lblErrors->setText(tValue == 1 ? GetLangString(2272, "An error has occurred")
                                             : ReplacePlaceholders(GetLangString(2273, "There were [1] errors"),
                                                                   {QString::number(tValue)}));
            m_lblErrors->show();
            m_cmdMoreLess->hide();
            m_cmdCancel->setText(GetLangString(111, "Close"));
            m_cmdCancel->show();
        }
        break;
    default:
        break;
    }
    // Repaints, and this window's buttons, run between the import's steps: at
    // the start and the end, and otherwise at most once per 0.03 s, so that a
    // file of many short steps does not repaint the window for every step.
    if (!isVisible()) {
        ReleaseBars();
        return;
    }
    const double now = m_Clock();
    if (tStatus == fisImport_Start || tStatus == fisImport_End || now - m_LastPump > kRowUpdateSeconds) {
        ReleaseBars();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        m_LastPump = m_Clock();
    }
}

QString frmFileImportProgress::FailureRowText(const QString& reason, const QString& path)
{
    // Each cause wraps the one after " -> "; the last one with words is what
    // the reader found.
    QString text;
    const QStringList causes = reason.split(QStringLiteral(" -> "));
    for (qsizetype i = causes.size() - 1; i >= 0 && text.isEmpty(); --i)
        text = causes.at(i).trimmed();
    if (!path.isEmpty() && text.endsWith(QStringLiteral(": ") + path))
        text.chop(path.size() + 2);
    // "... damaged at h2C": the words first, the position in the file as detail.
    const QString truncated = GetLangString(kStrDataFileTruncated, "Data file is truncated or damaged at")
                              + QStringLiteral(" h");
    if (text.startsWith(truncated)) {
        const QString position = text.mid(truncated.size());
        bool hex = false;
        position.toLongLong(&hex, 16);
        if (hex)
            text = ReplacePlaceholders(
                GetLangString(5788, "The file is cut short or damaged (at position h[1])"), {position});
    }
    return text.isEmpty() ? GetLangString(2086, "Failed to import") : text;
}

void frmFileImportProgress::ReleaseBars()
{
    for (QProgressBar* bar : {m_barProcess, m_barFile}) {
        if (!bar->updatesEnabled())
            bar->setUpdatesEnabled(true);
    }
}

void frmFileImportProgress::WriteRowResult(const QString& text, qint32 colour)
{
    QTreeWidgetItem* row = m_CurrentRow >= 0 ? m_lvwProgress->topLevelItem(m_CurrentRow) : nullptr;
    m_CurrentRowHasResult = true;
    if (!row)
        return;
    if (row->text(2) != text)
        row->setText(2, text);
    ColourRow(*row, colour);
    m_lvwProgress->scrollToItem(row);
    m_lvwProgress->setCurrentItem(row);
}

void frmFileImportProgress::FinishStartedRow()
{
    if (m_CurrentRow >= 0 && !m_CurrentRowHasResult)
        WriteRowResult(GetLangString(2086, "Failed to import"), kImportRed);
}

void frmFileImportProgress::cmdMoreLess_Click()
{
    clsApplicationOptions& options = Services().Opts();
    options.Import_ShowMore(!options.Import_ShowMore());
    LayoutForMore(options.Import_ShowMore());
}

void frmFileImportProgress::cmdCancel_Click()
{
    if (m_cmdCancel->text() != GetLangString(56, "Cancel")) {
        hide();
        return;
    }
    if (MsgBox(GetLangString(366, "Are you sure you wish to cancel importing files?"), vbYesNo | vbQuestion)
        == vbYes)
        MsgBox(GetLangString(2274, "File import cannot be cancelled"), vbOKOnly | vbInformation);
}

void frmFileImportProgress::reject()
{
    // Escape closes the window only once the import is over.
    if (!m_Importing)
        hide();
}

void frmFileImportProgress::closeEvent(QCloseEvent* event)
{
    // The title-bar close does nothing while files are read, and closes after.
    if (m_Importing)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmFileImportProgress::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Shown, this window took the keyboard from the window it stands over.
    // Hidden, it hands it back: not every window system does, and a window that
    // is not active gets no keys, access keys or shortcuts until it is clicked.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (event->spontaneous() || !owner || !owner->isVisible())
        return;
    const QWindow* handle = windowHandle();
    if (handle && QGuiApplication::focusWindow() == handle)
        owner->activateWindow();
}

void frmFileImportProgress::BeginBlockingInput()
{
    if (m_FilterInstalled || !qApp)
        return;
    qApp->installEventFilter(this);
    m_FilterInstalled = true;
}

void frmFileImportProgress::EndBlockingInput()
{
    if (!m_FilterInstalled)
        return;
    if (qApp)
        qApp->removeEventFilter(this);
    m_FilterInstalled = false;
}

bool frmFileImportProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_Importing)
        return false;
    const QEvent::Type type = event->type();
    if (IsUserInput(type)) {
        if (watched->isWidgetType())
            return !InputAllowed(static_cast<QWidget*>(watched), this);
        // Shortcuts of menu actions and window-level deliveries: only while this
        // window or a box over it is active.
        if (type == QEvent::Shortcut)
            return !InputAllowed(QApplication::activeWindow(), this);
        return false;
    }
    // Another window's close box waits for the import's end.
    if (type == QEvent::Close && event->spontaneous() && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && !InputAllowed(widget, this))
            return true;
    }
    return false;
}

} // namespace sorvala
