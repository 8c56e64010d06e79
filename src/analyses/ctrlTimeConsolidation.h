#pragma once
#include "analyses/TickListGrid.h"
#include "analyses/clsTimeConsolidation.h"

#include <QHash>
#include <QSet>
#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QMenu;
class QAction;
class QTabWidget;
class QTimer;

namespace sorvala {

class KeyedGrid;
class TcGraphCanvas;

// The time-consolidation view: the user ticks one instantaneous and some
// timed shear-cell tests and sees, after every tick, the analysis as a square
// σ–τ plot and as a table. Resizes re-run the analysis once the resize events
// have settled; a tick runs it at once.
class ctrlTimeConsolidation : public QWidget {
    Q_OBJECT
public:
    // The result table's cell styles.
    enum CellStyle : qint32 { StyleText = 0, StylePlain = 1, StyleTakenOver = 2, StyleOwn = 3 };

    explicit ctrlTimeConsolidation(QWidget* parent = nullptr);
    ~ctrlTimeConsolidation() override;

    // Refills both test lists from the session's main graphs. The tests
    // ticked before and listed again stay ticked; when anything was ticked or
    // shown, the analysis runs again over what is ticked now.
    void UpdateTimerConsolidation();
    // Whenever the page is shown or exported, and after an edit of the
    // session while it shows: when anything it reads of the session moved
    // since it was last filled, by whatever route, it is filled again as
    // UpdateTimerConsolidation fills it. A page whose session stayed keeps
    // what it shows at the cost of one pass over the session's groups,
    // series and files.
    void EnsureCurrent();
    // After the options were saved or the shear-cell fit order changed: the
    // table and the plot show the analysis of the ticked tests again under
    // them (the bulk density's units, the series' results).
    void SettingsChanged();
    // Empties both lists, the table and the plot.
    void Master_ClearSession();

    // The checks and, when they pass, the computation with table and plot.
    void RunAnalysis();
    // The computation, table and plot for the series; False when the
    // instantaneous yield locus is not usable (then the table is emptied and
    // the message names the test whose locus could not be worked out).
    bool CalculateTimeConsolidation(clsSeries& instantaneous, const QList<clsSeries*>& timed);

    const QString& Message() const { return m_Message; }
    const QString& Warning() const { return m_Warning; }
    // How often RunAnalysis ran, and how often it computed.
    qint32 RunCount() const { return m_RunCount; }
    qint32 CalculationCount() const { return m_CalculationCount; }
    // The files' texts the lists were last filled from.
    const TickListFileIndex& FileTexts() const { return *m_FileTexts; }
    // The drawn plot (empty when cleared) and its scale maximum.
    const QImage& GraphImage() const;
    float ScaleMaximum() const { return m_ScaleMax; }
    // Where the legend's names begin in the plot, in pixels.
    double LegendNameLeft() const { return m_LegendNameLeft; }
    // The colour of plot entry k as an RGB value.
    static QRgb GraphColour(qint32 k);

    TickListGrid* InstantaneousList() const { return m_GridInst; }
    TickListGrid* TimedList() const { return m_GridTimed; }
    KeyedGrid* ResultsGrid() const { return m_Results; }
    QLabel* MessageLabel() const { return m_LblMsg; }
    QWidget* MessageStrip() const { return m_PicMsg; }
    QTabWidget* Tabs() const { return m_Tabs; }
    QWidget* GraphPanel() const { return m_PicGraph; }
    QWidget* GraphCanvas() const;
    QMenu* TableMenu() const { return m_MnuTableOptions; }
    // The table menu's "Export Data to Excel"; the window that can export connects and enables it.
    QAction* ExportDataToExcelAction() const { return m_MnuExportDataToExcel; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetCaptions();
    void LayoutControls();
    void ShowMessage();
    void SetupSeriesGrid(TickListGrid& grid);
    void FillSeriesGrid(TickListGrid& grid, qint32 analysisType);
    // FormatDuration of a consolidation time, kept across refills (FillSeriesGrid
    // starts afresh when the decimal separator changes).
    // A consolidation time as the list shows it: in words, and in whole seconds.
    struct TimeTexts {
        QString Duration;
        QString Seconds;
    };
    const TimeTexts& TimeTextsOf(float seconds);
    // "0", "1", "2", … kept as they were needed.
    const QString& CountText(qint32 count);
    void ToggleSeriesRow(TickListGrid& grid, qint32 row);
    void SetupResultsGrid();
    // The table has rows or the plot a drawing.
    bool ShowsResults() const;
    void AddResultsRow(const TCResultRow& row);
    void SetResultCell(qint32 row, qint32 column, const std::optional<float>& value, qint32 style);
    void SetResultText(qint32 row, qint32 column, const QString& text);
    void picGraph_Resize();
    void ClearGraph();
    void DrawGraph();

    QLabel* m_LblStep1;
    TickListGrid* m_GridInst;
    QLabel* m_LblStep2;
    TickListGrid* m_GridTimed;
    QWidget* m_PicMsg;
    QLabel* m_LblMsg;
    QTabWidget* m_Tabs;
    QWidget* m_PicGraph;
    TcGraphCanvas* m_Canvas;
    KeyedGrid* m_Results;
    QMenu* m_MnuTableOptions;
    QAction* m_MnuExportDataToExcel;
    QTimer* m_ResizeRun;

    QString m_Message;
    QString m_Warning;
    double m_LegendNameLeft = 75.0;
    clsTimeConsolidation m_Analysis;
    QHash<float, TimeTexts> m_DurationTexts;
    std::unique_ptr<TickListFileIndex> m_FileTexts;
    // "1.", "2.", … as the rows have needed them.
    QList<QString> m_RowNumberTexts;
    QList<QString> m_CountTexts;
    QString m_DurationPoint;
    float m_ScaleMax = 0.0F;
    qint32 m_RunCount = 0;
    qint32 m_CalculationCount = 0;
    // What the lists and the analysis were last filled from.
    TickListSessionKey m_FilledFrom;
};

} // namespace sorvala
