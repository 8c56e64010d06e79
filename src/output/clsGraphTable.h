#pragma once
#include "drawing/IPageObject.h"
#include "graph/IGraphTable.h"
#include "datagroup/IDataGroupTable.h"
#include "platform/LiveObjectCounter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>

#include <QRectF>

#include <array>
#include <memory>
#include <vector>

namespace sorvala {

class DrawingContext;
class clsAreaSg;
class clsDataFile;
class clsDataFileList;
class clsGDIBrush;
class clsGDIPen;
class clsGraph;
class clsGraphLabel;
class clsGraphTableColInfo;
class clsGraphTableConfig;
class clsGraphText;

// A value table: one row per series of its graph (or per data file), one
// column per configured column, with three text styles, three fills and a
// border pen. On a page it can be selected, hit, dragged and its text sized by
// the wheel, but not resized. The cells are built from the graph and never
// saved: after a load they are built again before anything reads them.
class clsGraphTable final : public IPageObject,
                            public IGraphTable,
                            public IDataGroupTable,
                            public LiveCounted<clsGraphTable> {
public:
    static constexpr const char* ClassName = "clsGraphTable";
    // Every cell text is measured within this width.
    static constexpr float kMaxCellWidthMM = 120.0f;

    clsGraphTable();
    ~clsGraphTable() override;
    clsGraphTable(const clsGraphTable&) = delete;
    clsGraphTable& operator=(const clsGraphTable&) = delete;

    // Links the table to the graph it tabulates (not owned: on a page the
    // graph owns the table).
    void Init(clsGraph* graph) override { m_Graph = graph; }
    clsGraphTable* AsTable() override { return this; }
    clsGraph* Graph() const override { return m_Graph; }
    void Master_ClearSession() override;

    std::shared_ptr<clsGraphTableConfig> TableConfig() const;
    void TableConfig(std::shared_ptr<clsGraphTableConfig> value);
    QString TabCaption() const override;
    void TabCaption(const QString& value) override;
    bool RequireGraphUpdate() const { return m_RequireGraphUpdate; }
    void RequireGraphUpdate(bool value) override { m_RequireGraphUpdate = value; }
    qint32 SignificantFigures() const { return m_SignificantFigures; }
    void SignificantFigures(qint32 value) { m_SignificantFigures = value; }
    qint32 VectorType() const { return 3; }

    // --- styles (a set replaces the object itself)
    std::shared_ptr<clsGraphText> FontHeader() const { return m_FontHeader; }
    void FontHeader(std::shared_ptr<clsGraphText> value) { m_FontHeader = std::move(value); }
    std::shared_ptr<clsGraphText> FontFirstColumn() const { return m_FontFirstColumn; }
    void FontFirstColumn(std::shared_ptr<clsGraphText> value) { m_FontFirstColumn = std::move(value); }
    std::shared_ptr<clsGraphText> FontData() const { return m_FontData; }
    void FontData(std::shared_ptr<clsGraphText> value) { m_FontData = std::move(value); }
    std::shared_ptr<clsGDIBrush> BrushHeader() const { return m_BrushHeader; }
    void BrushHeader(std::shared_ptr<clsGDIBrush> value) { m_BrushHeader = std::move(value); }
    std::shared_ptr<clsGDIBrush> BrushFirstColumn() const { return m_BrushFirstColumn; }
    void BrushFirstColumn(std::shared_ptr<clsGDIBrush> value) { m_BrushFirstColumn = std::move(value); }
    std::shared_ptr<clsGDIBrush> BrushData() const { return m_BrushData; }
    void BrushData(std::shared_ptr<clsGDIBrush> value) { m_BrushData = std::move(value); }
    std::shared_ptr<clsGDIPen> BorderPen() const { return m_BorderPen; }
    void BorderPen(std::shared_ptr<clsGDIPen> value) { m_BorderPen = std::move(value); }

    // --- columns, through the configuration
    void ClearColumns();
    // Appends a column with font colour 0, no point and no marker; false.
    bool AddColumn(qint32 type, qint32 id, const QString& nameText, const QString& units, const QString& header,
                   const QString& shortHeader, bool widthAuto, float widthMM);
    qint32 ColumnInfoCount() const;
    std::shared_ptr<clsGraphTableColInfo> Column(qint32 i) const;

    // --- the built cells
    // Builds the cells unless built ones exist that a build now would give
    // (with the table's graph and its group's files; the graph's
    // TableInputs are compared with those of the last build); true when
    // built cells exist. Every reader of cells calls this first, so whatever
    // shows, prints or exports a table shows what its graph reads now,
    // whichever change moved it.
    bool EnsureContent();
    // True when the cells are built and not asked to be built again.
    bool ContentBuilt() const;
    // False when EnsureContent would build the cells again with other
    // inputs: asked to, or built before what the graph's tables read moved.
    // A view showing the cells fills them again only then.
    bool ContentCurrent() const;
    // The shape of the built cell array, which every reader walks.
    qint32 CellRows() const { return m_CellRows; }
    qint32 CellCols() const { return m_CellCols; }
    // The cell at (row, column), both from 0; null outside the array. Its
    // label is made on the first asking and is the same object until the next
    // build; it shows the build it came from, in the user's locale.
    std::shared_ptr<clsGraphLabel> Cell(qint32 row, qint32 column) const;
    // True, with the value, when the cell at (row, column) shows one number:
    // a series' value or a point's (not one shown with its deviation), a
    // file's numeric variable or a series' whole number (a test number the
    // series' files agree on), with the digits the Single shows (at most 7,
    // ExcelShownSingle). False for every other text, whatever it looks
    // like, and outside the array.
    bool CellNumber(qint32 row, qint32 column, double& value) const;
    // Rebuilds the cells by series from the graph or by file from the files,
    // then transposes them when asked.
    void CreateTableContent(clsGraph& graph, const std::shared_ptr<clsDataFileList>& dataFiles) override;
    // part / value in per cent; 0 for a value of 0.
    static float SafePercent(float value, float part);
    // The data files left: true, nothing else.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files) override;
    // The data files left the graph: the cells are built again; true.
    bool ProcessDataFilesRemoved_Table(clsGraph& graph, const std::shared_ptr<clsDataFileList>& dataFiles);
    // One debug-log line per cell.
    void DebugPrint() const;

    // --- copy and export of the built cells (built first when needed; a
    // table that cannot be built says there is nothing to export)
    // The cells to the clipboard as rich text and tab-separated text, then
    // says so; false.
    bool ExportToClipboard();
    // The cells into a new workbook, saved and opened: the header row bold,
    // the values as numbers with two decimals ("0" in the first column with
    // wholeNumber), a thin grid over the table.
    void Excel_Export(bool wholeNumber) override;

    // --- the data-group object's other members
    void Clear() override {}
    bool HandleKeyDown(qint32 keyCode, qint32 shift) override;

    // --- layout and drawing on a page
    // Measures every cell (each within kMaxCellWidthMM), sizes the columns and
    // rows to their largest cells and places the cells right and down from
    // AreaPage's Left and Top; AreaPage takes the table's extent. Nothing
    // happens without built cells.
    void CalculateLayout(const DrawingContext& dc);
    // Builds the cells if needed and lays them out: the table's width and
    // height in mm and true; false (the arguments untouched) without cells.
    bool CalculateWidthHeight(const DrawingContext& dc, float& width, float& height);
    // Draws the ruled table: bands, outline, inner lines, then the cells'
    // texts. With transform set (the caller's world transform is in place)
    // the cells draw at the scale factor 0.2. Never opens a dialog; true.
    bool Draw(const DrawingContext& dc, float scaleFactor, ctrlGCanvas& canvas, bool transform);
    void Draw(const DrawingContext& dc, float scaleFactor, ctrlGCanvas& canvas) override;
    // The page rectangle of a cell after the last layout (left, top, width,
    // height in mm); empty outside the cells.
    QRectF CellRectangle(qint32 row, qint32 column) const;

    // --- the data-group table
    void SeriesValuesTableSetup(bool groupRowsByGraphSeries, bool allowChangeGrouping, bool allowSplitRowErrorValues,
                                bool allowTranspose) override;
    bool HasColumns() const override;
    void TransposeAllowed(bool value) override;
    void AddDefaultColumns(clsGraph& graph) override;

    // --- page object
    qint32 ObjectType() const override { return PageObjectType::Table; }
    bool Selected() const override { return m_Selected; }
    void Selected(bool value) override { m_Selected = value; }
    bool CanBeSelected() const override { return true; }
    bool CanBeDragged() const override { return true; }
    bool CanBeResized() const override { return false; }
    bool CanBeAligned() const override { return true; }
    std::shared_ptr<clsAreaSg> AreaPage() const override;
    std::shared_ptr<clsAreaSg> AreaPageDrag() const;
    // Each text style's font grows by the notches (4 to 128 points); true.
    bool MouseScroll(qint32& notches, QString& text) override;
    void Draw_Selected(ctrlGCanvas& canvas) override;
    // True (type 4099) when the canvas's last mouse page position lies in the
    // table's rectangle, edges included; otherwise the type is left alone.
    bool HitVector(ctrlGCanvas& canvas, qint32& objectType, qint32& index1, qint32& index2, qint32& index3,
                   qint32& handle) override;
    void DragStart(float& xPage, float& yPage, float& xGraph, float& yGraph, qint32& handle) override;
    void DragMid(float& xPage, float& yPage, float& xGraph, float& yGraph) override;
    // The table lands where the last DragMid put it.
    void DragStop(float& xPage, float& yPage, float& xGraph, float& yGraph) override;
    void Draw_Dragged(ctrlGCanvas& canvas) override;

    // --- the session element (Type "GraphTable"); cells are not saved
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const override;
    // True only when every part was found; the cells are to be built again.
    bool XML_Load(pugi::xml_node node, const QString& name, QString& errorText) override;

private:
    // The built cells' texts, row by row.
    std::vector<QString> ClipboardTexts() const;
    // The rich-text form; each column as wide as its widest text
    // (TableColumnEdges), as a grid's copy.
    QString GetClipboardRTF() const;
    QString GetClipboardText() const;
    bool CreateContent_BySeries(clsGraph* graph);
    bool CreateContent_ByDataFile(const KeyedCollection<clsDataFile>* files);
    // How a kept cell becomes its label's text and members.
    enum class CellForm : quint8 {
        Text,         // the text as it stands
        Header,       // the text with the column's kind, format and alignment
        Failed,       // "n/a", the value in error
        Number,       // a series' statistics of a file variable
        PointValue,   // one point's value, written and read back first
        FileValue,    // a data file's variable, a number written afresh
    };
    // A built cell kept as the values it was built from: its label, and a
    // number's text, are made when something first asks for the cell, so a
    // build costs little more than the values it asks for.
    struct CellValue {
        // The text; for a number, the text its source gave (unused for a point value).
        QString Text;
        // A number's listing for its tool tip, "#UNITS#" not yet replaced.
        QString Listing;
        float Value = 0.0f;
        float Deviation = 0.0f;
        qint32 Count = 0;
        // The configured column the cell was built for (its units).
        qint32 Column = 0;
        // A header cell's kind of data below it.
        qint32 DataType = 0;
        CellForm Form = CellForm::Text;
        bool Grouped = false;
    };
    // The options of the build the kept cells were made by: later changes to
    // the configuration do not reach cells already built.
    struct CellStyle {
        qint32 ErrorValueMode = 0;
        qint32 Figures = 3;
        bool NewLine = false;
        bool PlusMinus = true;
        QList<QString> Units;
    };
    void TransposeCells();
    void NewCells(qint32 rows, qint32 cols);
    CellValue& CellAt(qint32 row, qint32 column)
    {
        return m_Cells[static_cast<size_t>(row) * static_cast<size_t>(m_CellCols) + static_cast<size_t>(column)];
    }
    // The text the cell's label holds.
    QString CellText(const CellValue& cell) const;
    std::shared_ptr<clsGraphLabel> MakeCellLabel(const CellValue& cell) const;
    void DragMove(float x, float y, bool final);
    // The text style a cell takes by its position.
    const std::shared_ptr<clsGraphText>& PositionStyle(qint32 row, qint32 column) const;
    // CalculateLayout that hands back each cell's text in its shown form, row by
    // row, for the drawing of the same pass.
    void CalculateLayout(const DrawingContext& dc, std::vector<QString>& shownTexts);
    // The alignment of a cell's text: 0 left, 1 centre, 2 right.
    qint32 CellAlignment(qint32 row, qint32 column) const;

    mutable std::shared_ptr<clsAreaSg> m_AreaPage;
    mutable std::shared_ptr<clsAreaSg> m_AreaPageDrag;
    std::unique_ptr<clsAreaSg> m_DragOutline;
    float m_DragOffsetX = 0.0f;
    float m_DragOffsetY = 0.0f;
    qint32 m_DragMode = 0;
    // Row by row; m_CellRows x m_CellCols.
    std::vector<CellValue> m_Cells;
    // The labels made so far, in the cells' order (empty until one is asked for).
    mutable std::vector<std::shared_ptr<clsGraphLabel>> m_CellLabels;
    CellStyle m_CellStyle;
    // Left, top, right and bottom in mm of each cell after the last layout, row by row.
    std::vector<std::array<float, 4>> m_CellRects;
    qint32 m_CellRows = 0;
    qint32 m_CellCols = 0;
    std::shared_ptr<clsGraphText> m_FontHeader;
    std::shared_ptr<clsGraphText> m_FontFirstColumn;
    std::shared_ptr<clsGraphText> m_FontData;
    std::shared_ptr<clsGDIBrush> m_BrushHeader;
    std::shared_ptr<clsGDIBrush> m_BrushFirstColumn;
    std::shared_ptr<clsGDIBrush> m_BrushData;
    std::shared_ptr<clsGDIPen> m_BorderPen;
    bool m_Selected = false;
    clsGraph* m_Graph = nullptr;
    mutable std::shared_ptr<clsGraphTableConfig> m_TableConfig;
    qint32 m_SignificantFigures = 3;
    bool m_RequireGraphUpdate = false;
    // The graph's TableInputs when the cells were last built; empty before.
    QStringList m_BuiltFor;
};

} // namespace sorvala
