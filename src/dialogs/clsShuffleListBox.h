#pragma once
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QListWidget;

namespace sorvala {

// Moves the selected item of a list box up and down with two buttons; an item
// keeps its text, item datum (Qt::UserRole) and tick, and stays selected.
class clsShuffleListBox : public QObject {
    Q_OBJECT
public:
    explicit clsShuffleListBox(QObject* parent = nullptr);

    // Keeps the list and the buttons and sets the buttons' enabled state.
    void Init(QListWidget* listBox, QAbstractButton* cmdUp, QAbstractButton* cmdDn);
    // Moves the selected item by the offset; outside the list only the buttons
    // are updated.
    void MoveItem(qint32 offset);
    // Up while an item other than the first is selected; down while the
    // selected index (-1 for none) is below the last.
    void UpdateButtons();

signals:
    // After every move.
    void OrderChanged();

private:
    QPointer<QListWidget> m_ListBox;
    QPointer<QAbstractButton> m_CmdUp;
    QPointer<QAbstractButton> m_CmdDn;
};

} // namespace sorvala
