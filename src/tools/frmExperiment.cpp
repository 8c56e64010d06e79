/*
 * A dialog for one float setting held in a clsLimitedValueSingle. SetValue loads a value into the
 * start value, the new value and the text box. Typing changes only the new value, and only once
 * CheckText accepts it. cmdSetAs copies the new value into the used value and its read-only box.
 */
#include "tools/frmExperiment.h"

#include "foundation/modGeneral.h"
#include "platform/modDialogServices.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace sorvala {

frmExperiment::frmExperiment(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExperiment"));
    setWindowTitle(QStringLiteral("Experiment"));

    auto* newValue = new QGroupBox(QStringLiteral("New Value"), this);
    newValue->setObjectName(QStringLiteral("fraNewValue"));
    m_GetDefault = new QPushButton(QStringLiteral("Get Default Value"), newValue);
    m_GetDefault->setObjectName(QStringLiteral("cmdGetDefault"));
    m_SetAs = new QPushButton(QStringLiteral("Set as the used value"), newValue);
    m_SetAs->setObjectName(QStringLiteral("cmdSetAs"));
    m_Text = new QLineEdit(newValue);
    m_Text->setObjectName(QStringLiteral("txtTriggerThresholdValue"));
    auto* newLayout = new QGridLayout(newValue);
    newLayout->addWidget(m_Text, 0, 0, 1, 2);
    newLayout->addWidget(m_GetDefault, 1, 0);
    newLayout->addWidget(m_SetAs, 1, 1);

    auto* usedValue = new QGroupBox(QStringLiteral("Used Value"), this);
    usedValue->setObjectName(QStringLiteral("fraUsedValue"));
    m_UsedText = new QLineEdit(usedValue);
    m_UsedText->setObjectName(QStringLiteral("txtUsedValue"));
    m_UsedText->setReadOnly(true);
    auto* usedLayout = new QVBoxLayout(usedValue);
    usedLayout->addWidget(m_UsedText);

    m_Error = new QPushButton(QStringLiteral("Error"), this);
    m_Error->setObjectName(QStringLiteral("cmdError"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(newValue);
    layout->addWidget(usedValue);
    layout->addWidget(m_Error);

    // Get Default resets the start value too, so WasValueAltered reads false right after it.
    connect(m_GetDefault, &QPushButton::clicked, this, [this] { SetValue(m_Setting.DefaultValue()); });
    connect(m_SetAs, &QPushButton::clicked, this, [this] {
        m_UsedValue = m_NewValue;
        m_UsedText->setText(SingleToText(m_UsedValue));
    });
    connect(m_Text, &QLineEdit::textChanged, this, &frmExperiment::CheckText);

    // The Error button shows only when the setting's ctor returns false.
    const bool initialised = m_Setting.ctor(0.001F, 0.1F, 0.001F, 0.1F, 0.005F, 0.005F);
    m_Error->setVisible(!initialised);
    SetValue(m_Setting.DefaultValue());
}

void frmExperiment::SetValue(float value)
{
    m_StartValue = value;
    m_NewValue = value;
    // Raised while the code sets the text, so CheckText, which runs on textChanged, ignores that
    // change. Without it, every SetValue would be checked as if it were typed.
    m_Setting_Value = true;
    m_Text->setText(SingleToText(value));
    m_Setting_Value = false;
}

void frmExperiment::CheckText(const QString& text)
{
    // An empty box is ignored, and the new value keeps the last value accepted.
    if (m_Setting_Value || text.isEmpty())
        return;
    double number = 0.0;
    // Text that does not parse is refused, as is a value that is not finite once narrowed to
    // float, such as 1e40.
    if (!TextToDouble(text, number) || !std::isfinite(static_cast<float>(number))) {
        MsgBox(QStringLiteral("Type mismatch"));
        return;
    }
    const float value = static_cast<float>(number);
    // Accepts 0 and up to values that round to 10 or less: 10.4 rounds to 10 and is taken, 10.6
    // rounds to 11 and is refused. A refused value leaves the new value as it was.
    if (value >= 0.0F && std::nearbyint(number) <= 10.0) {
        m_NewValue = value;
        return;
    }
    MsgBox(QStringLiteral(" Some max-min-error message"));
}

} // namespace sorvala
