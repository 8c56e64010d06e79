#pragma once
#include <QDialog>

class QToolButton;
class QTreeWidget;

namespace sorvala {

class clsStringList;

// Puts the series of a graph into a chosen order: each press of a move button
// moves the selected name one place in the caller's list at once, so a caller
// that must be able to cancel passes a copy. No Apply, no changed flag.
class frmSeriesOrder : public QDialog {
    Q_OBJECT
public:
    // True when the user closed with OK; the list's order may have changed either way.
    static bool ChangeSeriesOrder(clsStringList& order, QWidget* parent = nullptr);

    frmSeriesOrder(clsStringList& order, QWidget* parent);

    QTreeWidget* SeriesList() const { return m_lvwSeries; }
    QToolButton* UpButton() const { return m_cmdUp; }
    QToolButton* DownButton() const { return m_cmdDown; }
    bool Result() const { return m_Result; }

private:
    void ApplyLanguageCaptions();
    // Fills the rows from the list and selects the row (-1: none).
    void PopulateList(qint32 select);
    void UpdateMoveButtons();
    qint32 SelectedIndex() const;
    void Move(qint32 direction);

    clsStringList& m_List;
    bool m_Result = false;
    QTreeWidget* m_lvwSeries = nullptr;
    QToolButton* m_cmdUp = nullptr;
    QToolButton* m_cmdDown = nullptr;
};

} // namespace sorvala
