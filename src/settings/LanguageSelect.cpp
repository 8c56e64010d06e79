/*
 * Lets the user pick the program's language from the supported ones and stores the choice in the
 * program settings. ShowDialog makes a dialog and runs RunDialog. RunDialog reads the stored show
 * flag, fills the list and runs the dialog modally only when it may appear. It then writes LangId,
 * LangName and ShowDialog back. AcceptChoice records the list's choice and the check box. reject
 * and closeEvent put back the stored values, so a close without OK saves what was already there. A
 * change of either value ends in a notice to restart.
 */
#include "settings/LanguageSelect.h"

#include "foundation/MlStringModule.h"
#include "foundation/modGeneral.h"
#include "platform/modDialogServices.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modSettingsStore.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvala {

namespace {
// Section of the program settings that holds LangId, LangName and ShowDialog.
const QString kSection = QStringLiteral("MultiLang");

// Settings values are written "-1"/"0"; a Boolean word is read as well.
bool settingToBool(const QString& text, bool missing)
{
    // Example: "-1" and " true " give true, "0" and "False" give false. An empty text or one that
    // is neither a word nor a number, such as "abc", gives the missing value.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return missing;
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v != 0.0 : missing;
}
} // namespace

LanguageSelect::LanguageSelect(QWidget* parent)
    : QDialog(parent)
    , m_LanguageList(new QListWidget(this))
    , m_chkShowOnStartup(new QCheckBox(this))
    , m_OkButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("LanguageSelect"));
    m_LanguageList->setObjectName(QStringLiteral("LanguageList"));
    m_chkShowOnStartup->setObjectName(QStringLiteral("chkShowOnStartup"));
    m_OkButton->setObjectName(QStringLiteral("OkButton"));
    m_LanguageList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_LanguageList->setSortingEnabled(false);
    // As the default button, OK is also pressed by Enter, which leads to AcceptChoice.
    m_OkButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_LanguageList);
    layout->addWidget(m_chkShowOnStartup);
    layout->addWidget(m_OkButton, 0, Qt::AlignRight);

    connect(m_OkButton, &QPushButton::clicked, this, &LanguageSelect::AcceptChoice);
    // A double-click on an item accepts just as OK does.
    connect(m_LanguageList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { AcceptChoice(); });
    SetCaptions();
}

void LanguageSelect::SetCaptions()
{
    // Run again in RunDialog at start after the saved language is applied, because the
    // constructor's captions were fetched in the language current before.
    setWindowTitle(GetLangString(1708, "Select Language"));
    m_chkShowOnStartup->setText(GetLangString(1709, "Show this dialog when the program starts"));
    m_OkButton->setText(GetLangString(180, "OK"));
}

void LanguageSelect::FillList()
{
    m_LanguageList->clear();
    for (qint32 id : GetSupportedLanguageIds()) {
        // Only these four ids are offered, in the order GetSupportedLanguageIds gives them; the
        // current language's item is preselected.
        if (id != 9 && id != 1031 && id != 1036 && id != 3082)
            continue;
        auto* item = new QListWidgetItem(CapitaliseFirst(GetNativeLanguageName(id)), m_LanguageList);
        item->setData(Qt::UserRole, id);
        if (id == gCurrentLanguageId)
            m_LanguageList->setCurrentItem(item);
    }
    m_chkShowOnStartup->setChecked(m_StoredShowFlag);
}

void LanguageSelect::AcceptChoice()
{
    QListWidgetItem* item = m_LanguageList->currentItem();
    // With no selected item OK does nothing and the dialog stays open.
    if (!item || !item->isSelected())
        return;
    m_ChosenLanguage = item->data(Qt::UserRole).toInt();
    m_ChosenShowFlag = m_chkShowOnStartup->isChecked();
    hide();
    done(QDialog::Accepted);
}

void LanguageSelect::reject()
{
    // Closing without OK keeps everything as it was.
    m_ChosenLanguage = gCurrentLanguageId;
    m_ChosenShowFlag = m_StoredShowFlag;
    QDialog::reject();
}

void LanguageSelect::closeEvent(QCloseEvent* event)
{
    // The same reset as reject, for a close that does not pass through it.
    m_ChosenLanguage = gCurrentLanguageId;
    m_ChosenShowFlag = m_StoredShowFlag;
    QDialog::closeEvent(event);
}

void LanguageSelect::RunDialog(bool startFlag)
{
    const QString app = ProgramSettingsAppName();
    m_StartFlag = startFlag;
    if (startFlag) {
        ApplySavedLanguage();
        SetCaptions();
    }
    // A missing ShowDialog setting counts as true.
    m_StoredShowFlag = settingToBool(GetSetting(app, kSection, QStringLiteral("ShowDialog"), QString()), true);
    m_ChosenShowFlag = m_StoredShowFlag;
    m_ChosenLanguage = gCurrentLanguageId;
    FillList();

    // At start the dialog appears only when the stored flag asks for it, and from the menu it
    // always appears. With fewer than two languages listed it never appears and nothing is saved.
    if (!(m_StoredShowFlag || !startFlag))
        return;
    if (m_LanguageList->count() < 2)
        return;

    RunModal(*this);

    // All three values are written after every run, changed or not. After a close they are the
    // stored ones again.
    SaveSetting(app, kSection, QStringLiteral("LangId"), QString::number(m_ChosenLanguage));
    SaveSetting(app, kSection, QStringLiteral("LangName"), LanguageNameFromId(m_ChosenLanguage));
    SaveSetting(app, kSection, QStringLiteral("ShowDialog"), m_ChosenShowFlag ? QStringLiteral("-1") : QStringLiteral("0"));

    if (m_ChosenShowFlag != m_StoredShowFlag || m_ChosenLanguage != gCurrentLanguageId) {
        QString message = GetLangString(3936, "Please restart the application for the changes to take effect");
        // The language is switched before the second copy of the notice is fetched.
        if (m_ChosenLanguage != gCurrentLanguageId) {
            message += QStringLiteral("\r\n\r\n");
            SetCurrentLanguage(m_ChosenLanguage, QString());
            message += GetLangString(3936, "Please restart the application for the changes to take effect");
        }
        MsgBox(message, vbOKOnly);
    }
}

void LanguageSelect::ApplySavedLanguage()
{
    const QString app = ProgramSettingsAppName();
    bool ok = false;
    // A LangId that is missing or not a number falls back to 9.
    qint32 savedId = GetSetting(app, kSection, QStringLiteral("LangId"), QStringLiteral("9")).trimmed().toInt(&ok);
    if (!ok)
        savedId = 9;
    const QString savedName = GetSetting(app, kSection, QStringLiteral("LangName"), QString());
    SetCurrentLanguage(savedId, savedName);
}

void LanguageSelect::ShowDialog(bool startFlag)
{
    // A fresh parentless dialog on each call, destroyed when RunDialog returns.
    LanguageSelect dialog;
    dialog.RunDialog(startFlag);
}

} // namespace sorvala
