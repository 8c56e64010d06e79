#pragma once
#include <QDialog>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace sorvala {

// The "Select Language" dialog. The choice lives in the program settings, section
// "MultiLang"; at start the saved language is applied before any window is built.
class LanguageSelect : public QDialog {
    Q_OBJECT
public:
    explicit LanguageSelect(QWidget* parent = nullptr);

    // startFlag is true when called at program start (apply the saved language,
    // show only when the saved setting asks for it); false from the Help menu.
    static void ShowDialog(bool startFlag);
    // Applies the language the settings hold (English when none), without the
    // dialog: a copy that starts fully while another copy runs speaks the
    // user's language as well.
    static void ApplySavedLanguage();

    QListWidget* LanguageList() const { return m_LanguageList; }
    QCheckBox* chkShowOnStartup() const { return m_chkShowOnStartup; }
    QPushButton* OkButton() const { return m_OkButton; }

    // The close box: keeps the language and the show flag as they were.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetCaptions();
    void FillList();
    void AcceptChoice();
    void RunDialog(bool startFlag);

    QListWidget* m_LanguageList;
    QCheckBox* m_chkShowOnStartup;
    QPushButton* m_OkButton;

    bool m_StartFlag = false;
    bool m_StoredShowFlag = false;
    bool m_ChosenShowFlag = false;
    qint32 m_ChosenLanguage = 0;
};

} // namespace sorvala
