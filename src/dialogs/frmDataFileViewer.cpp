/*
 * Builds a window once, at construction. A split container holds a left pane (a caption, a program
 * drop-down and the file list) and a right pane (an information list). The constructor fits the
 * split to the window, sets captions, hands both panes to clsSplit, then fills the list and the
 * drop-down once from the application's data file collection. After that, a window resize refits
 * the split, and a left-pane resize (caught by the event filter) re-lays its controls. Each
 * re-layout or drop-down change renews the drop-down's tool tip.
 */
#include "dialogs/frmDataFileViewer.h"

#include "app/clsApplication.h"
#include "app/modFormHelpersWidgets.h"
#include "datafile/clsDataFile.h"
#include "datafile/clsDataFileList.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "ui/clsSplit.h"
#include "ui/modGeneralWidgets.h"
#include "ui/modListView.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidget>

#include <algorithm>

namespace sorvala {

frmDataFileViewer::frmDataFileViewer(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmDataFileViewer"));
    resize(640, 400);
    m_picSplit = new QWidget(this);
    m_picLeft = new QWidget(m_picSplit);
    m_picRight = new QWidget(m_picSplit);
    m_lbl = new QLabel(m_picLeft);
    m_lbl->setGeometry(4, 4, 120, 17);
    m_cmbFileTypes = new QComboBox(m_picLeft);
    m_cmbFileTypes->setGeometry(4, 22, 180, 22);
    m_lvwFiles = new QTreeWidget(m_picLeft);
    m_lvwFiles->setRootIsDecorated(false);
    m_lvwFileInfo = new QTreeWidget(m_picRight);
    m_lvwFileInfo->setRootIsDecorated(false);
    m_lvwFileInfo->setGeometry(4, 4, 300, 300);
    // The filter lets LayoutLeftPane run whenever the left pane changes size.
    m_picLeft->installEventFilter(this);

    // The split fills the window from the start, so the bar's position is
    // taken against the window's own width.
    FitControlToForm(*this, *m_picSplit, false, 0);
    ApplyLanguageCaptions();
    SetupSplitter();
    FillFileList();
    connect(m_cmbFileTypes, &QComboBox::currentIndexChanged, this, [this] { ShowFileTypeTip(); });
    ShowFileTypeTip();
}

frmDataFileViewer::~frmDataFileViewer() = default;

void frmDataFileViewer::ApplyLanguageCaptions()
{
    setWindowTitle(GetLangString(3851, "Form1"));
    m_lbl->setText(GetLangString(260, "File Types:"));
}

void frmDataFileViewer::SetupSplitter()
{
    // The bar works inside m_picSplit, the widget both panes were created in, and divides it
    // between them.
    m_Split = new clsSplit(this);
    m_Split->Orientation(2);
    m_Split->FullDrag(true);
    m_Split->Container(m_picSplit);
    m_Split->MinimumSize(1, 100);
    m_Split->MaximumSize(1, 400);
    m_Split->Bind(m_picLeft, m_picRight);
    m_Split->SplitterSize(4);
    m_Split->Position(210);
}

void frmDataFileViewer::FillFileList()
{
    QTreeWidget& list = *m_lvwFiles;
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setMouseTracking(false);
    list.clear();
    list.setColumnCount(2);
    // Fixed titles, the same in every language.
    list.setHeaderLabels({QStringLiteral("File"), QStringLiteral("Data Sets")});

    clsStringList programs;
    QList<QTreeWidgetItem*> rows;
    // Each non-null file adds one row (its name without extension and its data set count) and its
    // program name to programs.
    for (const auto& file : App().DataFileList()->DataFilesCollection()) {
        if (!file)
            continue;
        rows.append(new QTreeWidgetItem(QStringList{file->DFNameNoExt(), QString::number(file->DSCount())}));
        programs.AddStr(file->ProgramNameNoExt(), true);
    }
    // All rows are added in one call, then the columns are sized to their content.
    list.addTopLevelItems(rows);
    ListViewAutoSizeColumns(list);

    m_cmbFileTypes->clear();
    // The first entry carries -1 as its datum. Each program after it carries its position in
    // programs, counted from 0.
    ListAddItemWithData(*m_cmbFileTypes, QStringLiteral("[All Program Types]"), -1, -1);
    m_cmbFileTypes->setCurrentIndex(0);
    for (qint32 i = 0; i < programs.count(); ++i)
        ListAddItemWithData(*m_cmbFileTypes, programs.ValStr(i), i, -1);
    // The first program, when there is one; "[All Program Types]" stays otherwise.
    if (m_cmbFileTypes->count() > 1)
        m_cmbFileTypes->setCurrentIndex(1);
}

void frmDataFileViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the split container over the whole window after every resize.
    FitControlToForm(*this, *m_picSplit, false, 0);
}

bool frmDataFileViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picLeft && event->type() == QEvent::Resize)
        LayoutLeftPane();
    // The event is still passed on, so the left pane handles its own resize as usual.
    return QWidget::eventFilter(watched, event);
}

void frmDataFileViewer::LayoutLeftPane()
{
    const QRect inner = m_picLeft->contentsRect();
    const QRect combo = m_cmbFileTypes->geometry();
    // The box keeps its left and top and stretches to the pane's right edge, never narrower than 1
    // pixel.
    m_cmbFileTypes->setGeometry(combo.left(), combo.top(), std::max(inner.width() - combo.left(), 1), combo.height());
    ShowFileTypeTip();
    // QRect::bottom is one pixel above the edge, hence the +1; the list starts 4 pixels below the
    // box.
    const int top = combo.bottom() + 1 + 4; // 60 twips
    // The list fills the rest of the pane's height, at least 1 pixel.
    m_lvwFiles->setGeometry(inner.left(), top, inner.width(), std::max(inner.bottom() + 1 - top, 1));
}

void frmDataFileViewer::ShowFileTypeTip()
{
    // A program name longer than the box shows whole in its tool tip (the list
    // that drops down is as wide as its names).
    QStyleOptionComboBox option;
    option.initFrom(m_cmbFileTypes);
    // The edit field is the part of the box that shows the text, without the arrow, so the tip
    // appears only when the current text is wider than that part.
    const QRect field = m_cmbFileTypes->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                QStyle::SC_ComboBoxEditField, m_cmbFileTypes);
    const QString text = m_cmbFileTypes->currentText();
    const bool cut = QFontMetrics(m_cmbFileTypes->font()).horizontalAdvance(text) > field.width();
    // An empty tool tip removes any earlier one.
    m_cmbFileTypes->setToolTip(cut ? text : QString());
}

} // namespace sorvala
