/*
 * Lets the user choose which parts make up a series name, their order and the separator, working
 * on a clsStringList held by reference. EditNames builds the dialog and calls LoadItems, which
 * lists the current parts ticked and then the offered choices unticked. It then runs the dialog
 * modally and reports m_Saved. Each change to a tick, to the separator text or to the order,
 * through the clsShuffleListBox signal, redraws the example. Only OK rewrites the list, through
 * SaveNames; Cancel leaves it as it was.
 */
#include "dialogs/frmOptSeriesName.h"

#include "dialogs/clsShuffleListBox.h"
#include "foundation/MlStringModule.h"
#include "foundation/clsStringList.h"
#include "foundation/modTextLookups.h"
#include "platform/modDesktopApiWidgets.h"
#include "platform/modDialogServicesWidgets.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sorvala {

namespace {
// Ids 1 up to this value go to SeriesByName, and each one yields a choice that LoadItems offers
// unticked after the current parts.
constexpr qint32 kSeriesNameChoices = 9;
}

// Fixed offers for the separator box; because the box is editable, any typed text is used as the
// separator too.
QStringList frmOptSeriesName::Separators()
{
    return {QStringLiteral(" "),   QStringLiteral(", "), QStringLiteral(" - "), QStringLiteral(": "),
            QStringLiteral("; "),  QStringLiteral("."),  QStringLiteral(" > "), QStringLiteral(" | ")};
}

// Only builds and wires the widgets; the list and separator stay empty until LoadItems runs.
// m_Parts is a reference, so the caller's list must outlive the dialog.
frmOptSeriesName::frmOptSeriesName(clsStringList& parts, QWidget* parent) : QDialog(parent), m_Parts(parts)
{
    setObjectName(QStringLiteral("frmOptSeriesName"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("lbl0"));
    outer->addWidget(heading);

    auto* listRow = new QGridLayout;
    m_lstItems = new QListWidget(this);
    m_lstItems->setObjectName(QStringLiteral("lstItems"));
    m_lstItems->setFixedSize(270, 190);
    m_cmdUp = new QToolButton(this);
    m_cmdUp->setObjectName(QStringLiteral("cmdUp"));
    m_cmdUp->setArrowType(Qt::UpArrow);
    m_cmdDn = new QToolButton(this);
    m_cmdDn->setObjectName(QStringLiteral("cmdDn"));
    m_cmdDn->setArrowType(Qt::DownArrow);
    // The list spans four grid rows; the stretching rows 0 and 3 keep the arrow buttons in rows 1
    // and 2 centred beside it.
    listRow->addWidget(m_lstItems, 0, 0, 4, 1);
    listRow->setRowStretch(0, 1);
    listRow->addWidget(m_cmdUp, 1, 1);
    listRow->addWidget(m_cmdDn, 2, 1);
    listRow->setRowStretch(3, 1);
    outer->addLayout(listRow);

    auto* separatorRow = new QHBoxLayout;
    auto* separatorLabel = new QLabel(this);
    separatorLabel->setObjectName(QStringLiteral("Label1"));
    m_cmbSeparator = new QComboBox(this);
    m_cmbSeparator->setObjectName(QStringLiteral("cmbSeparator"));
    m_cmbSeparator->setEditable(true);
    m_cmbSeparator->setInsertPolicy(QComboBox::NoInsert);
    // A fixed-pitch font, so that blanks in a separator show.
    m_cmbSeparator->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_cmbSeparator->setMinimumWidth(80);
    auto* hint = new QLabel(this);
    hint->setObjectName(QStringLiteral("lbl1"));
    separatorRow->addWidget(separatorLabel);
    separatorRow->addWidget(m_cmbSeparator);
    separatorRow->addWidget(hint);
    separatorRow->addStretch(1);
    outer->addLayout(separatorRow);

    auto* exampleRow = new QHBoxLayout;
    auto* exampleLabel = new QLabel(this);
    exampleLabel->setObjectName(QStringLiteral("Label2"));
    m_lblExample = new QLabel(this);
    m_lblExample->setObjectName(QStringLiteral("lblExample"));
    m_lblExample->setFixedWidth(240);
    exampleRow->addWidget(exampleLabel);
    exampleRow->addWidget(m_lblExample, 1);
    outer->addLayout(exampleRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* button : {ok, cancel}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(75);
        buttons->addWidget(button);
    }
    outer->addLayout(buttons);

    // SaveNames runs before accept, so m_Saved is already set when the modal run returns.
    connect(ok, &QPushButton::clicked, this, [this] {
        SaveNames();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_lstItems, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { UpdateExample(); });
    connect(m_cmbSeparator, &QComboBox::editTextChanged, this, [this](const QString&) { UpdateExample(); });
    connect(m_cmbSeparator, &QComboBox::activated, this, [this](int) { UpdateExample(); });
    // Called last, once every captioned widget exists for findChild to find by object name.
    ApplyLanguageCaptions();
}

// The dialog lives on the stack for one modal run, and the result is read from m_Saved rather than
// from the dialog's result code, so it is true exactly when SaveNames ran.
bool frmOptSeriesName::EditNames(clsStringList& parts, QWidget* parent)
{
    frmOptSeriesName form(parts, parent);
    form.LoadItems();
    RunModal(form);
    return form.m_Saved;
}

// The object names looked up here must match those set in the constructor. The example label's
// caption lasts only until UpdateExample replaces it.
void frmOptSeriesName::ApplyLanguageCaptions()
{
    // The window keeps the caption its text id gives, as every other table entry does.
    setWindowTitle(GetLangString(109, QString()));
    findChild<QLabel*>(QStringLiteral("lbl0"))->setText(GetLangString(295, QString()));
    findChild<QLabel*>(QStringLiteral("Label1"))->setText(GetLangString(294, QString()));
    findChild<QLabel*>(QStringLiteral("lbl1"))->setText(GetLangString(292, QString()));
    findChild<QLabel*>(QStringLiteral("Label2"))->setText(GetLangString(293, QString()));
    m_lblExample->setText(GetLangString(293, QString()));
    findChild<QPushButton*>(QStringLiteral("cmdOK"))->setText(GetLangString(180, QString()));
    findChild<QPushButton*>(QStringLiteral("cmdCancel"))->setText(GetLangString(56, QString()));
}

// The scan is linear, and current parts are added before the choices, so a choice whose text
// equals a current part is dropped and the ticked line keeps the part's id. For example, if a
// part's text equals SeriesByName(3), only the part's ticked line appears.
void frmOptSeriesName::AddListItem(const QString& text, qint32 itemData, bool ticked)
{
    for (qint32 i = 0; i < m_lstItems->count(); ++i) {
        if (m_lstItems->item(i)->text() == text)
            return;
    }
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, itemData);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    m_lstItems->addItem(item);
}

// Signals are blocked while filling, so half-filled widgets never run UpdateExample; one call at
// the end draws the result.
void frmOptSeriesName::LoadItems()
{
    {
        const QSignalBlocker hold(m_lstItems);
        m_lstItems->clear();
        for (qint32 i = 0; i < m_Parts.count(); ++i)
            AddListItem(m_Parts.ValStr(i), m_Parts.ValID(i), true);
        for (qint32 id = 1; id <= kSeriesNameChoices; ++id)
            AddListItem(SeriesByName(id), id, false);
    }
    {
        const QSignalBlocker hold(m_cmbSeparator);
        m_cmbSeparator->clear();
        m_cmbSeparator->addItems(Separators());
        m_cmbSeparator->setEditText(m_Parts.ListSeparator());
    }
    // Replacing any earlier shuffler lets LoadItems run again without two helpers driving the same
    // list and buttons.
    delete m_Shuffle;
    m_Shuffle = new clsShuffleListBox(this);
    m_Shuffle->Init(m_lstItems, m_cmdUp, m_cmdDn);
    connect(m_Shuffle, &clsShuffleListBox::OrderChanged, this, &frmOptSeriesName::UpdateExample);
    UpdateExample();
}

// Joins the ticked texts in list order with the separator box's text. For example, ticked "A" and
// "C" with " - " show "A - C". An empty result shows a grey bracketed placeholder instead.
void frmOptSeriesName::UpdateExample()
{
    const QString separator = m_cmbSeparator->currentText();
    QStringList parts;
    for (qint32 i = 0; i < m_lstItems->count(); ++i) {
        if (m_lstItems->item(i)->checkState() == Qt::Checked)
            parts << m_lstItems->item(i)->text();
    }
    QString text = parts.join(separator);
    QPalette palette = m_lblExample->palette();
    if (!text.isEmpty()) {
        palette.setColor(QPalette::WindowText, Qt::black);
    } else {
        text = QStringLiteral("[") + GetLangString(2365, QStringLiteral("Nothing Selected")) + QStringLiteral("]");
        palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
    }
    m_lblExample->setPalette(palette);
    CompactTextToControl(*m_lblExample, text, *this);
}

// Rebuilds m_Parts from nothing: unticked lines are dropped and ticked lines are added in list
// order. AddStr reports through position where the text went, and the line's UserRole id is then
// stored at that position.
void frmOptSeriesName::SaveNames()
{
    m_Parts.Clear();
    for (qint32 i = 0; i < m_lstItems->count(); ++i) {
        const QListWidgetItem* item = m_lstItems->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        qint32 position = -1;
        m_Parts.AddStr(item->text(), true, position);
        m_Parts.ValID(position, item->data(Qt::UserRole).toInt());
    }
    m_Parts.ListSeparator(m_cmbSeparator->currentText());
    // Set only after the list and separator are written; EditNames returns it.
    m_Saved = true;
}

} // namespace sorvala
