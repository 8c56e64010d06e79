#pragma once
#include "model/IDataGroupViews.h"

#include <QList>
#include <QSize>
#include <QWidget>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace sorvala {

class clsDataGroupObject;
class clsGraph;
class clsIndexList;
class ctrlGCanvas;
class ctrlGCanvasWidget;
class ctrlThumbs;

// The view of a data group's "Index Graphs" tab. In mode 0 every index graph
// is drawn small on a canvas of its own, arranged by the thumbnail grid, with a
// Menu button for creation, deletion and the grid layout and a right-click
// menu per thumbnail; a double-click or Max zooms one graph. In mode 1 the
// zoomed graph fills the view, with Min to go back. Without graphs a panel
// with three creation buttons takes the place of both. The mode and layout
// live in the index list, so each list reopens as it was left.
class ctrlIndexGraphs : public QWidget, public IIndexGraphsView {
    Q_OBJECT
public:
    explicit ctrlIndexGraphs(QWidget* parent = nullptr);
    ~ctrlIndexGraphs() override;

    // IIndexGraphsView: binds the list and its object (neither kept alive)
    // and redraws the whole view.
    void Init(const std::shared_ptr<IDataGroupIndexList>& indexList,
              const std::shared_ptr<clsDataGroupObject>& dataGroupObject) override;
    void Master_ClearSession() override;

    // The drawing pass of the current mode; every graph is drawn completely.
    void DrawIndexList(qint32 destination);
    // Sets every caption from the string table; the view shows its design
    // captions, so nothing calls it.
    void ApplyCaptions();

    // The bound list; null when unbound or gone.
    clsIndexList* IndexList() const;
    qint32 CurrentThumbnail() const { return m_CurrentThumbnail; }

    // --- parts, for the window and its tests
    QPushButton* cmdMenu() const { return m_cmdMenu; }
    QPushButton* cmdMin() const { return m_cmdMin; }
    QPushButton* cmdMax() const { return m_cmdMax; }
    QFrame* picNoGraphs() const { return m_picNoGraphs; }
    QPushButton* cmdCreateIndexGraphs() const { return m_cmdCreate; }
    QPushButton* cmdCreateIndexGraphs_Auto_All() const { return m_cmdCreateAll; }
    QPushButton* cmdCreateIndexGraphs_Auto_OneWithAll() const { return m_cmdCreateOne; }
    ctrlGCanvasWidget* ZoomCanvas() const { return m_ZoomCanvas; }
    ctrlThumbs* Thumbs() const { return m_Thumbs; }
    qint32 ThumbCanvasCount() const { return static_cast<qint32>(m_ThumbCanvases.size()); }
    ctrlGCanvasWidget* ThumbCanvas(qint32 index) const { return m_ThumbCanvases.value(index); }

private:
    void ArrangeControls(qint32 mode);
    void EnsureThumbCanvases(qint32 count);
    void ZoomGraph(qint32 index);
    void ShowThumbMenu(qint32 index);
    void CreateIndexGraphs(bool automatic, bool singleGraph);
    void BackToThumbnails();
    void ShowOptionsMenu();
    void DeleteOneGraph(qint32 index);
    void DeleteAllGraphs();
    void ManageCurrentGraph();
    void PrintCurrentGraph();
    void OnNewDisplayOption(qint32 option);
    // One graph drawn onto a canvas over the whole paper; forceNewPoints
    // rebuilds its points first.
    void DrawGraphOn(ctrlGCanvas& canvas, clsGraph& graph, qint32 destination, bool forceNewPoints);
    // After a resize or a new grid: a new cell size redraws each thumbnail once.
    void CatchUpAfterLayout();
    ctrlGCanvasWidget* NewThumbCanvas(qint32 index);

    void resizeEvent(QResizeEvent* event) override;

    std::weak_ptr<IDataGroupIndexList> m_IndexList;
    std::weak_ptr<clsDataGroupObject> m_DataGroupObject;
    qint32 m_CurrentThumbnail = -1;
    QSize m_DrawnCellSize;

    QPushButton* m_cmdMenu = nullptr;
    QFrame* m_picNoGraphs = nullptr;
    QLabel* m_lbl = nullptr;
    QPushButton* m_cmdCreate = nullptr;
    QPushButton* m_cmdCreateAll = nullptr;
    QPushButton* m_cmdCreateOne = nullptr;
    QPushButton* m_cmdMin = nullptr;
    QPushButton* m_cmdMax = nullptr;
    ctrlGCanvasWidget* m_ZoomCanvas = nullptr;
    ctrlThumbs* m_Thumbs = nullptr;
    QList<ctrlGCanvasWidget*> m_ThumbCanvases;
    QTimer* m_ResizeTimer = nullptr;

    QMenu* m_mnuOptions = nullptr;
    QAction* m_mnuCreateIndexGraphs = nullptr;
    QMenu* m_mnuDeleteIndexGraphs = nullptr;
    QAction* m_mnuSepDelete = nullptr;
    QAction* m_mnuDeleteIndexGraph_ALL = nullptr;
    QMenu* m_mnuDisplayOptions = nullptr;
    QList<QAction*> m_mnuOption;
    QList<QAction*> m_mnuDeleteIndexGraph;
    QMenu* m_mnuZoomedPopup = nullptr;
    QAction* m_mnuZoomed_ManageGraph = nullptr;
    QAction* m_mnuZoomed_Delete = nullptr;
    QAction* m_mnuPrintIndexGraph = nullptr;
};

} // namespace sorvala
