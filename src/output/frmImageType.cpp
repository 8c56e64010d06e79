/*
 * Runs a modal dialog for choosing an image output type, a resolution code, a JPEG quality and
 * whether to open the file after saving. GetImageType copies the caller's values into member
 * fields, selects the matching controls and runs the dialog. Unless Cancel was pressed, it writes
 * the fields back through the same reference parameters. The radio, scroll bar and list handlers
 * keep those fields current, and UpdateControls re-applies the rules that depend on the type.
 * Quality applies only to JPEG. Open-after-save is not offered for the clipboard or when no type
 * is set. The clipboard cannot use the widest resolution.
 */
#include "output/frmImageType.h"

#include "platform/modDialogServicesWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvala {

namespace {

constexpr qint32 kImageTypeJpeg = 0;
constexpr qint32 kImageTypeClipboard = 5;
constexpr qint32 kDialogQualityMin = 1;
constexpr qint32 kDialogQualityMax = 99;
// The widest resolution code; with the clipboard type it is replaced by kResolutionClipboardMax.
constexpr qint32 kResolutionWidest = 5;
constexpr qint32 kResolutionClipboardMax = 4;

// Indexed by type code, so positions 0 and 5 must stay the JPEG and clipboard entries named by the
// constants above.
const char* const kTypeCaptions[] = {
    "JPEG (*.jpg)",
    "CompuServe Graphics Interchange (*.gif)",
    "Tagged Image File Format (*.tif)",
    "Bitmap (*.bmp)",
    "Portable Network Graphics (*.png)",
    "Clipboard - for pasting directly into application",
};

// The list texts of the resolution codes 1 to 5 (code 0 shows as "Screen" too).
const char* const kResolutionTexts[] = {
    "Screen", "1000 points wide", "2000 points wide", "4000 points wide", "6000 points wide",
};

} // namespace

frmImageType::frmImageType(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImageType"));
    setWindowTitle(QStringLiteral("Image Output Type"));

    auto* types = new QGroupBox(QStringLiteral("Available output types:"), this);
    auto* typesLayout = new QVBoxLayout(types);
    for (qint32 i = 0; i < 6; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(kTypeCaptions[i]), types);
        option->setObjectName(QStringLiteral("optType(%1)").arg(i));
        m_optType[static_cast<size_t>(i)] = option;
        typesLayout->addWidget(option);
        // toggled fires for the button being unchecked as well; only the newly checked one stores
        // its index.
        connect(option, &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked)
                TypeChosen(i);
        });
    }

    auto* qualityArea = new QWidget(types);
    auto* quality = new QGridLayout(qualityArea);
    quality->setContentsMargins(18, 4, 0, 0);
    m_QualityLabels[0] = new QLabel(QStringLiteral("Quality:"), qualityArea);
    m_txtQuality = new QLineEdit(qualityArea);
    m_txtQuality->setObjectName(QStringLiteral("txtQuality"));
    // The number follows the scroll bar; it is not typed.
    m_txtQuality->setReadOnly(true);
    m_txtQuality->setMaximumWidth(48);
    m_txtQuality->setAlignment(Qt::AlignRight);
    m_hsbQuality = new QScrollBar(Qt::Horizontal, qualityArea);
    m_hsbQuality->setObjectName(QStringLiteral("hsbQuality"));
    m_hsbQuality->setRange(kDialogQualityMin, kDialogQualityMax);
    m_hsbQuality->setPageStep(10);
    m_hsbQuality->setMinimumWidth(180);
    m_QualityLabels[1] = new QLabel(QStringLiteral("Lower Quality"), qualityArea);
    m_QualityLabels[2] = new QLabel(QStringLiteral("Better Quality"), qualityArea);
    m_QualityLabels[3] = new QLabel(QStringLiteral("Larger File"), qualityArea);
    m_QualityLabels[4] = new QLabel(QStringLiteral("Smallest File"), qualityArea);
    m_QualityLabels[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_QualityLabels[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* qualityValue = new QHBoxLayout;
    qualityValue->addWidget(m_QualityLabels[0]);
    qualityValue->addWidget(m_txtQuality);
    qualityValue->addStretch(1);
    quality->addLayout(qualityValue, 0, 0, 1, 3);
    quality->addWidget(m_QualityLabels[1], 1, 0);
    quality->addWidget(m_hsbQuality, 1, 1);
    quality->addWidget(m_QualityLabels[2], 1, 2);
    quality->addWidget(m_QualityLabels[4], 2, 0);
    quality->addWidget(m_QualityLabels[3], 2, 2);
    quality->setColumnStretch(1, 1);
    typesLayout->addWidget(qualityArea);
    // SetQuality writes the value back with signals blocked, so dragging does not loop back into
    // this handler.
    connect(m_hsbQuality, &QScrollBar::valueChanged, this, [this](int value) { SetQuality(value); });

    auto* resolution = new QGroupBox(QStringLiteral("Resolution"), this);
    auto* resolutionLayout = new QHBoxLayout(resolution);
    resolutionLayout->addWidget(new QLabel(QStringLiteral("Desired Resolution:"), resolution));
    m_cboResolution = new QComboBox(resolution);
    m_cboResolution->setObjectName(QStringLiteral("cboResolution"));
    resolutionLayout->addWidget(m_cboResolution, 1);
    // Also fires when the list is changed in code. ResolutionChosen ignores the -1 that clearing
    // produces.
    connect(m_cboResolution, &QComboBox::currentIndexChanged, this, &frmImageType::ResolutionChosen);

    m_chkOpenAfterSave = new QCheckBox(QStringLiteral("Open File After Save"), this);
    m_chkOpenAfterSave->setObjectName(QStringLiteral("chkOpenAfterSave"));
    connect(m_chkOpenAfterSave, &QCheckBox::toggled, this, [this](bool ticked) {
        m_OpenAfterSave = ticked;
        UpdateControls();
    });
    m_cmdSave = new QPushButton(QStringLiteral("Save"), this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdSave->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cmdSave, &QPushButton::clicked, this, [this] {
        m_Cancelled = false;
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_Cancelled = true;
        reject();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_chkOpenAfterSave);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdSave);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(types);
    layout->addWidget(resolution);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool frmImageType::GetImageType(qint32& fileType, qint32& resolution, qint32& quality, bool& openAfterSave)
{
    m_FileType = fileType;
    m_Resolution = resolution;
    // Clamps into 1 to 99; for example, 0 becomes 1 and 150 becomes 99.
    SetQuality(quality);
    m_OpenAfterSave = openAfterSave;

    // Selecting an option runs its handler, which stores its index: no type
    // yet (-1) therefore comes back as JPEG. A code out of range selects none.
    const qint32 shown = fileType == -1 ? kImageTypeJpeg : fileType;
    if (shown >= 0 && shown < static_cast<qint32>(m_optType.size()))
        m_optType[static_cast<size_t>(shown)]->setChecked(true);

    // Filled after the type is chosen, so UpdateControls below can apply the clipboard limit to
    // the new list.
    FillResolutionList();
    m_chkOpenAfterSave->setChecked(openAfterSave);
    m_OpenAfterSave = openAfterSave;
    UpdateControls();
    m_Cancelled = false;
    RunModal(*this);

    // Only Cancel sets the flag, so any other way of closing counts as Save.
    if (m_Cancelled)
        return false;
    fileType = m_FileType;
    resolution = m_Resolution;
    quality = m_Quality;
    openAfterSave = m_OpenAfterSave;
    return true;
}

void frmImageType::FillResolutionList()
{
    const qint32 wanted = m_Resolution;
    {
        const QSignalBlocker quiet(m_cboResolution);
        m_cboResolution->clear();
        // Code 0 gives a single disabled "Screen" entry. Any other code gives the five codes 1 to
        // 5; for example, code 3 shows "2000 points wide".
        if (wanted == 0) {
            m_cboResolution->addItem(QString::fromLatin1(kResolutionTexts[0]), 0);
        } else {
            for (qint32 code = 1; code <= kResolutionWidest; ++code)
                m_cboResolution->addItem(QString::fromLatin1(kResolutionTexts[code - 1]), code);
        }
        // Leaving no selection while signals are blocked means SelectResolution's change is always
        // a real one, so it emits and stores m_Resolution. A code that is not in the list leaves
        // no selection and m_Resolution unchanged.
        m_cboResolution->setCurrentIndex(-1);
    }
    m_cboResolution->setEnabled(wanted != 0);
    SelectResolution(wanted);
}

void frmImageType::SelectResolution(qint32 code)
{
    const int index = m_cboResolution->findData(code);
    if (index >= 0)
        m_cboResolution->setCurrentIndex(index);
}

void frmImageType::TypeChosen(qint32 index)
{
    m_FileType = index;
    UpdateControls();
}

void frmImageType::ResolutionChosen(int listIndex)
{
    if (listIndex < 0)
        return;
    // Stores the code from the entry's data, not the list position.
    m_Resolution = m_cboResolution->itemData(listIndex).toInt();
    UpdateControls();
}

void frmImageType::SetQuality(qint32 value)
{
    m_Quality = std::clamp(value, kDialogQualityMin, kDialogQualityMax);
    {
        const QSignalBlocker quiet(m_hsbQuality);
        m_hsbQuality->setValue(m_Quality);
    }
    m_txtQuality->setText(QString::number(m_Quality));
}

void frmImageType::UpdateControls()
{
    const bool jpeg = m_FileType == kImageTypeJpeg;
    m_hsbQuality->setEnabled(jpeg);
    m_txtQuality->setEnabled(jpeg);
    for (QLabel* label : m_QualityLabels)
        label->setEnabled(jpeg);
    m_chkOpenAfterSave->setEnabled(m_FileType != kImageTypeClipboard && m_FileType != -1);
    // The clipboard with code 5 moves to code 4. The resulting signal stores 4 and calls this
    // method again, which then stops because the code is no longer 5.
    if (m_FileType == kImageTypeClipboard && m_Resolution == kResolutionWidest)
        SelectResolution(kResolutionClipboardMax);
}

} // namespace sorvala
