#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QToolButton;

namespace sorvala {

class clsShuffleListBox;
class clsStringList;

// Chooses the parts of the generated series names, their order and the
// separator between them. The parts list is rewritten only by OK.
class frmOptSeriesName : public QDialog {
    Q_OBJECT
public:
    // True when the user closed with OK; the list has then been rewritten, and
    // on false it is untouched.
    static bool EditNames(clsStringList& parts, QWidget* parent = nullptr);

    frmOptSeriesName(clsStringList& parts, QWidget* parent);

    // The separators offered, in order.
    static QStringList Separators();

    QListWidget* Items() const { return m_lstItems; }
    QComboBox* SeparatorBox() const { return m_cmbSeparator; }
    QLabel* Example() const { return m_lblExample; }
    QToolButton* UpButton() const { return m_cmdUp; }
    QToolButton* DownButton() const { return m_cmdDn; }
    bool Saved() const { return m_Saved; }

private:
    void ApplyLanguageCaptions();
    void LoadItems();
    // Appends the text unless an item has exactly that text already.
    void AddListItem(const QString& text, qint32 itemData, bool ticked);
    void UpdateExample();
    void SaveNames();

    clsStringList& m_Parts;
    bool m_Saved = false;
    clsShuffleListBox* m_Shuffle = nullptr;
    QListWidget* m_lstItems = nullptr;
    QToolButton* m_cmdUp = nullptr;
    QToolButton* m_cmdDn = nullptr;
    QComboBox* m_cmbSeparator = nullptr;
    QLabel* m_lblExample = nullptr;
};

} // namespace sorvala
