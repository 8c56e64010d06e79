#pragma once
#include "datagroup/IDataGroupReport.h"
#include "platform/LiveObjectCounter.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>

#include <functional>
#include <memory>

namespace sorvala {

class DrawingContext;
class clsDataGroupObject;
class clsGDIFont;
class clsGraph;
class clsGraphTable;
class clsStringList;
class ctrlGCanvas;

// The rectangles of one report page in page millimetres (left, top, width,
// height), as one drawing pass lays them out.
struct DataReportLayout {
    QRectF Page;
    QRectF Content;
    // Empty when there is no logo to show.
    QRectF Logo;
    QRectF Header;
    QRectF Title;
    QRectF Graph;
    QRectF Table;
    // The signature block, or the footer line when there is no block.
    QRectF Footer;
    // The graph's scale over the page's base scale; 0 when no graph fits.
    float GraphScale = 0.0f;
};

// What a drawing pass of the report paints on: its drawing context and the
// world transform the steps set. The canvas's pass is one; tests put in a
// recording device.
class IDataReportPass {
public:
    virtual ~IDataReportPass() = default;
    virtual const DrawingContext& Dc() const = 0;
    // A page point (x, y) lands at ((x + xMM) * scale, (y + yMM) * scale) mm of the device.
    virtual void SetWorldTransforms(float xMM, float yMM, float scale) = 0;
    virtual float CurrentScaleFactor() const = 0;
    virtual ctrlGCanvas& Canvas() = 0;
};

// The data report of a data group: one portrait page for one graph of the
// group with a header, an optional logo, the test details chosen as title
// options, the graph, an optional value table, an optional comment and a
// signature block or a one-line footer. Drawing never opens a dialog.
class clsDataReport final : public IDataGroupReport, public LiveCounted<clsDataReport> {
public:
    static constexpr const char* ClassName = "clsDataReport";
    // Layout constants in mm.
    static constexpr float kMarginLeft = 20.0f;
    static constexpr float kMarginTop = 10.0f;
    static constexpr float kMarginsWidth = 30.0f;
    static constexpr float kMarginsHeight = 20.0f;
    static constexpr float kLogoWidth = 60.0f;
    static constexpr float kLogoHeight = 10.0f;
    static constexpr float kGap = 4.0f;
    static constexpr float kHeaderMinHeight = 12.0f;

    clsDataReport();
    ~clsDataReport() override;
    clsDataReport(const clsDataReport&) = delete;
    clsDataReport& operator=(const clsDataReport&) = delete;

    // --- the data-group object's members
    void Init(clsDataGroupObject* owner) override { m_Owner = owner; }
    clsDataGroupObject* OwnerDataGroupObject() const { return m_Owner; }
    QString TabCaption() const override { return m_TabCaption; }
    void TabCaption(const QString& value) { m_TabCaption = value; }
    // The report holds no files of its own: true, nothing else.
    bool ProcessDataFilesRemoved(const KeyedCollection<clsDataFile>& files) override;
    // Lets go of the owner and the graph; the table drops its links.
    void Master_ClearSession() override;
    void Clear() override {}
    bool HandleKeyDown(qint32, qint32) override { return false; }

    // --- fields
    std::shared_ptr<clsGDIFont> FontHeader() const { return m_FontHeader; }
    std::shared_ptr<clsGDIFont> FontTitleCaption() const { return m_FontTitleCaption; }
    std::shared_ptr<clsGDIFont> FontTitleData() const { return m_FontTitleData; }
    std::shared_ptr<clsGDIFont> FontFooter() const { return m_FontFooter; }
    std::shared_ptr<clsGraphTable> Table() const { return m_Table; }
    std::shared_ptr<clsGraph> Graph() const override { return m_Graph.lock(); }
    void Graph(const std::shared_ptr<clsGraph>& graph) override { m_Graph = graph; }
    qint32 LogoLocation() const { return m_LogoLocation; }
    void LogoLocation(qint32 value) { m_LogoLocation = value; }
    QString LogoFileName() const { return m_LogoFileName; }
    // Takes the path only when a file exists there; otherwise the old one stays.
    void LogoFileName(const QString& value);
    qint32 LogoWidthPx() const { return m_LogoWidthPx; }
    qint32 LogoHeightPx() const { return m_LogoHeightPx; }
    qint32 SignatureLocation() const { return m_SignatureLocation; }
    void SignatureLocation(qint32 value) { m_SignatureLocation = value; }
    bool UserComments_Show() const { return m_UserComments_Show; }
    void UserComments_Show(bool value) { m_UserComments_Show = value; }
    QString UserComments_Value() const { return m_UserComments_Value; }
    void UserComments_Value(const QString& value) { m_UserComments_Value = value; }
    bool ShowTable() const { return m_ShowTable; }
    // True also opens the table options when the table has nothing to show.
    void ShowTable(bool value);
    // Opens the table options; the dialog's answer (false without one).
    bool EditTable();
    // The data-file variable IDs listed under the header, edited in place.
    clsStringList& TitleOptions();
    bool TitleVisible() const { return m_TitleVisible; }
    void TitleVisible(bool value) { m_TitleVisible = value; }
    bool TitleLocationAbove() const { return m_TitleLocationAbove; }
    void TitleLocationAbove(bool value) { m_TitleLocationAbove = value; }

    // --- drawing
    // Draws the page in one pass of the canvas: 2 printer, 3 screen without
    // selection marks (0 is taken as 3). False when the pass cannot open.
    bool Draw(ctrlGCanvas& canvas, qint32 sendTo) override;
    // Paints the page on an open pass whose world transform maps page mm at
    // baseScale; sendTo 3 adds the screen's page background and outline.
    void DrawPage(IDataReportPass& pass, qint32 sendTo, float baseScale);
    // Every rectangle of the page for the paper (width x height in mm) as
    // measured on dc; the fonts take their sizes as drawing sets them.
    DataReportLayout CalculateLayout(const DrawingContext& dc, float paperWidth, float paperHeight);
    // Whether the page last drawn on the screen shows what a drawing now
    // would: drawn at all, for the same graph, and nothing its graph and table
    // read (the graph's TableInputs) moved since. A view in front draws the
    // report again only when this is false.
    bool ScreenShowsCurrent() const;
    // Sets the block's height to that of the title options; draws them unless calculateOnly.
    void DrawTitle(const DrawingContext& dc, QRectF& area, bool calculateOnly);
    // The logo (when its box is not empty), the two header lines and the rule.
    void DrawHeader(const DrawingContext& dc, const QRectF& header, const QRectF& logo);
    // The scale that fits a table of w x h into the area at the pass's scale s,
    // never larger than s; 0 when the area or the table has no size.
    static float TableScale(float s, float areaWidth, float areaHeight, float width, float height);
    // The decoded logo picture (null when there is none to show); decoded
    // once per file and modification time.
    const QImage& LogoPicture();
    // The clock whose time the footer shows; an empty one (the default) is the
    // machine's. Tests give a fixed time, so that two drawings of one page
    // match whatever second they fall in.
    static void SetFooterClock(std::function<QDateTime()> clock);

    // --- the session element (Type "DataReport")
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const override;
    // True only when every child was found and the graph position names a graph.
    bool XML_Load(pugi::xml_node node, const QString& name, QString& errorText) override;

private:
    struct TitleRow {
        QString Caption;
        QString Value;
    };
    // Links the table to the graph and its configuration to the owner.
    void LinkTable();
    bool EditTableIfEmpty(bool force);
    // Fits the box to the picture, right-aligned; draws the picture when draw.
    void DrawLogo(const DrawingContext& dc, QRectF& box, bool draw);
    // Places the signature block or footer line in layout.Footer; draws it
    // and the notes when draw.
    void DrawFooter(const DrawingContext& dc, DataReportLayout& layout, float baseScale, bool draw);
    void DrawTable(IDataReportPass& pass, const QRectF& area);
    QList<TitleRow> MakeTitleRows() const;

    clsDataGroupObject* m_Owner = nullptr;
    QString m_TabCaption;
    std::shared_ptr<clsGDIFont> m_FontHeader;
    std::shared_ptr<clsGDIFont> m_FontTitleCaption;
    std::shared_ptr<clsGDIFont> m_FontTitleData;
    std::shared_ptr<clsGDIFont> m_FontFooter;
    qint32 m_LogoLocation = 1;
    QString m_LogoFileName;
    qint32 m_LogoHeightPx = 0;
    qint32 m_LogoWidthPx = 0;
    std::weak_ptr<clsGraph> m_Graph;
    bool m_TitleVisible = false;
    bool m_TitleLocationAbove = true;
    std::unique_ptr<clsStringList> m_TitleOptions;
    bool m_ShowTable = false;
    std::shared_ptr<clsGraphTable> m_Table;
    qint32 m_SignatureLocation = 4;
    bool m_UserComments_Show = false;
    QString m_UserComments_Value;

    // The decoded logo and what it was decoded from.
    QImage m_LogoImage;
    QString m_LogoImagePath;
    QDateTime m_LogoImageModified;
    // The title rows of the running pass, made once for its measuring and drawing.
    QList<TitleRow> m_PassTitleRows;
    bool m_InPass = false;
    // What the last screen pass was drawn from (ScreenShowsCurrent).
    bool m_ScreenDrawn = false;
    const clsGraph* m_ScreenDrawnGraph = nullptr;
    QStringList m_ScreenDrawnFor;
};

} // namespace sorvala
