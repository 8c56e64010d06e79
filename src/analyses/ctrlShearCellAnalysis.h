#pragma once
#include "analyses/TickListGrid.h"
#include "analyses/modHopperDesign.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace sorvala {

class clsGraph;
class ctrlGCanvas;
class FlowFunctionCanvasView;

// What the panel asks of the program above it.
struct HopperPanelActions {
    // The import dialog; true when files were loaded, imported or removed.
    std::function<bool()> ShowLoadFiles;
    // The workbook of the selection, protected when asked; true when made.
    std::function<bool(const HopperSelection& selection, bool protect)> CreateWorkbook;
};

// The hopper-design panel: while the session cannot supply a design it shows
// what one needs, with a button that opens the import dialog; otherwise it
// lists the usable series (shear cell, wall friction, compressibility) to
// tick, shows the checklist of the ticked ones, and makes the workbook from
// the hopper-design template once they suffice.
class ctrlShearCellAnalysis : public QWidget {
    Q_OBJECT
public:
    explicit ctrlShearCellAnalysis(QWidget* parent = nullptr);
    ~ctrlShearCellAnalysis() override;

    void SetActions(HopperPanelActions actions) { m_Actions = std::move(actions); }

    // Refills the series list from the session's main graphs, every row
    // unticked, then the result area.
    void UpdateShearAnalysis();
    // Whenever the panel is shown or makes its workbook, and after an edit
    // of the session while it shows: when anything it reads of the session
    // moved since the list was last filled, by whatever route, the list is
    // filled again with the tests ticked before ticked again where it lists
    // them, and the result area follows. A panel whose session stayed keeps
    // what it shows at the cost of one pass over the session's groups,
    // series and files.
    void EnsureCurrent();
    // Empties the list, the result area and the selection; the workbook
    // button then does nothing until the next update.
    void Master_ClearSession();
    // The stand-alone shear-cell evaluation over its built-in sample sets.
    void RunSelfTest();

    // The result area: the notice when the session cannot supply a design,
    // else the checklist of the ticked series; the button follows it.
    void UpdateHopperResult();

    // A new flow-function graph: one point (major principal stress, unconfined
    // yield stress) per shear-cell series of the session, grouped by its
    // pre-shear stress, then drawn on the panel's own canvas.
    void BuildFlowFunctionGraph();
    // Draws the flow-function graph on the panel's canvas, the whole page
    // with both axes from 0 to 20 kPa; mode 2 (the printer) keeps a margin
    // of 2 % of the page. A call while a drawing runs returns at once.
    void DrawFlowFunctionGraph(qint32 mode);
    const std::shared_ptr<clsGraph>& FlowFunctionGraph() const { return m_FlowFunctionGraph; }
    ctrlGCanvas& FlowFunctionCanvas() const { return *m_FlowCanvas; }

    const HopperSelection& Selection() const { return m_Selection; }
    bool HasSelection() const { return m_HasSelection; }
    const QList<HopperParagraph>& Checklist() const { return m_Checklist; }
    bool SessionSuffices() const { return m_SessionSuffices; }

    TickListGrid* SeriesList() const { return m_Grid; }
    QWidget* NoticeBox() const { return m_PicNotAvailable; }
    QTextEdit* ResultText() const { return m_Result; }
    QPushButton* CreateButton() const { return m_CmdCreate; }
    QPushButton* ImportButton() const { return m_CmdImport; }
    QCheckBox* ProtectBox() const { return m_ChkProtect; }
    QLabel* NoticeLabel(qint32 index) const { return index >= 0 && index < 5 ? m_Labels[index] : nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SetCaptions();
    void LayoutControls();
    void SetupSeriesGrid();
    // The rows of the series of `ticked` are ticked before the result area
    // is worked out.
    void FillSeriesGrid(const QSet<qint32>& ticked = {});
    void ToggleSeriesRow(qint32 row);
    void cmdImportDataFiles_Click();
    void cmdHopper_CreateXLS_Click();

    QWidget* m_PicHopperDesign;
    QWidget* m_PicResult;
    QTextEdit* m_Result;
    QWidget* m_PicNotAvailable;
    QLabel* m_Labels[5];
    QPushButton* m_CmdImport;
    TickListGrid* m_Grid;
    // The files' texts, kept from one refill of the list to the next.
    std::unique_ptr<TickListFileIndex> m_FileTexts;
    QPushButton* m_CmdCreate;
    QCheckBox* m_ChkProtect;

    HopperPanelActions m_Actions;
    HopperSelection m_Selection;
    bool m_HasSelection = false;
    bool m_SessionSuffices = false;
    QList<HopperParagraph> m_Checklist;
    // What the list and the result area were last filled from.
    TickListSessionKey m_FilledFrom;

    // The flow-function graph belongs to no data group: its user values are
    // never part of a saved session.
    std::unique_ptr<FlowFunctionCanvasView> m_FlowView;
    std::unique_ptr<ctrlGCanvas> m_FlowCanvas;
    std::shared_ptr<clsGraph> m_FlowFunctionGraph;
    bool m_Drawing = false;
};

} // namespace sorvala
