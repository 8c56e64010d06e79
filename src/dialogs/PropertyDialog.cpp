#include "dialogs/PropertyDialog.h"

#include "app/clsApplication.h"
#include "foundation/MlStringModule.h"
#include "platform/modDialogServicesWidgets.h"
#include "settings/IApplicationWindows.h"
#include "ui/ctrlDropDownPick.h"
#include "ui/ctrlSpinBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvala {

PropertyDialog::Rules PropertyDialog::RulesOf(Kind kind)
{
    struct Row {
        Kind kind;
        Rules rules;
    };
    // setupBeforeLoad, loadClearsApplied, applyReloads, writeClearsChanged,
    // writeOnlyWhenChanged, applyEnabledThroughout.
    static const Row table[] = {
        // Apply neither reloads nor clears the applied flag, so Apply then Cancel is true.
        {Kind::Graph, {true, false, false, true, false, false}},
        // Only OK makes the entry true: Apply reloads, and the load clears the flag.
        {Kind::Axis, {false, true, true, false, false, false}},
        // Writes only pending changes: OK without one returns false.
        {Kind::ChartTitle, {true, true, true, true, true, false}},
        {Kind::Legend, {false, true, true, false, false, false}},
        // Apply stays enabled from the opening on; Apply then Cancel is true.
        {Kind::Line, {true, true, false, false, false, true}},
        // Writes only pending changes; Apply reloads, so only OK makes the entry true.
        {Kind::Label, {true, true, true, true, true, false}},
        // Set-up after the load; writes only pending changes, and any write
        // makes the entry true (Apply then Cancel is true).
        {Kind::Table, {false, false, false, true, true, false}},
    };
    for (const Row& row : table)
        if (row.kind == kind)
            return row.rules;
    return {};
}

PropertyDialog::PropertyDialog(Kind kind, QWidget* parent) : QDialog(parent), m_Rules(RulesOf(kind))
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    m_Body = new QVBoxLayout;
    outer->addLayout(m_Body);
    m_ButtonRow = new QHBoxLayout;
    m_ButtonRow->addStretch(1);
    m_cmdOK = new QPushButton(GetLangString(180, QString()), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(GetLangString(56, QString()), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdApply = new QPushButton(GetLangString(181, QString()), this);
    m_cmdApply->setObjectName(QStringLiteral("cmdApply"));
    for (QPushButton* button : {m_cmdOK, m_cmdCancel, m_cmdApply}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(75);
        m_ButtonRow->addWidget(button);
    }
    m_cmdOK->setDefault(true);
    outer->addLayout(m_ButtonRow);
    connect(m_cmdOK, &QPushButton::clicked, this, &PropertyDialog::OKClicked);
    // The close box and Esc reject the dialog as Cancel does.
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdApply, &QPushButton::clicked, this, &PropertyDialog::ApplyAction);
}

void PropertyDialog::Changed(bool value)
{
    m_Changed = value;
    m_cmdApply->setEnabled(value);
    ChangedSet();
}

bool PropertyDialog::Edit()
{
    if (m_Rules.setupBeforeLoad)
        SetupForm();
    Load();
    if (!m_Rules.setupBeforeLoad)
        SetupForm();
    if (!m_Rules.loadClearsApplied)
        m_Applied = false;
    RunModal(*this);
    return m_Applied;
}

void PropertyDialog::Load()
{
    LoadSettings();
    if (m_Rules.loadClearsApplied)
        m_Applied = false;
    if (m_Rules.applyEnabledThroughout)
        m_Changed = false;
    else
        Changed(false);
}

void PropertyDialog::WriteBack()
{
    if (m_Rules.writeOnlyWhenChanged && !m_Changed)
        return;
    // What the dialog writes is kept by the session: a write of a change marks
    // it changed. A dialog whose rules write on every OK writes back the values
    // it loaded when nothing was changed, which changes nothing.
    if (m_Changed)
        App().Session_Dirty(true);
    ApplySettings();
    m_Applied = true;
    if (m_Rules.writeClearsChanged)
        Changed(false);
}

void PropertyDialog::ApplyAction()
{
    WriteBack();
    if (IApplicationWindows* windows = App().Windows())
        windows->MainCanvasApplyChanges();
    if (m_Rules.applyReloads)
        Load();
}

void PropertyDialog::OKClicked()
{
    WriteBack();
    accept();
}

ctrlDropDownPick* PropertyDialog::NewPicker(const QString& name)
{
    auto* picker = new ctrlDropDownPick(this);
    picker->setObjectName(name);
    picker->setFixedSize(120, picker->height());
    connect(picker, &ctrlDropDownPick::ValueChanged, this, &PropertyDialog::MarkChanged);
    return picker;
}

ctrlSpinBox* PropertyDialog::NewSpinBox(const QString& name, float min, float max, float step, const QString& units)
{
    auto* spin = new ctrlSpinBox(this);
    spin->setObjectName(name);
    spin->Min(min);
    spin->Max(max);
    spin->StepSize(step);
    spin->TextFormat(QStringLiteral("0.0"));
    spin->UnitsText(units);
    spin->setFixedSize(100, spin->height());
    connect(spin, &ctrlSpinBox::ValueChanged, this, [this](float&) { MarkChanged(); });
    return spin;
}

QLabel* PropertyDialog::NewLabel(qint32 stringId, const QString& name)
{
    auto* label = new QLabel(GetLangString(stringId, QString()), this);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

} // namespace sorvala
