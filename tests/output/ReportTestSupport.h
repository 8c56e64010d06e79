#pragma once
// A session of builder files in a data group with a report, a recording pass
// for the report's drawing, a page canvas view and a table editor that counts
// its openings.
#include "../model/DataGroupTestSupport.h"
#include "graph/PageObjectTestSupport.h"

#include "canvas/ctrlGCanvas.h"
#include "drawing/DrawingContext.h"
#include "drawing/ICanvasView.h"
#include "graph/IGraphDialogs.h"
#include "output/clsDataReport.h"
#include "output/clsGraphTable.h"
#include "output/clsGraphTableConfig.h"
#include "platform/IPrintJob.h"
#include "platform/IPrinterService.h"
#include "support/RecordingPaintDevice.h"

#include <QPainter>
#include <QTransform>

namespace sorvala::test {

// The report view's window: a portrait picture at 96 dpi.
class ReportCanvasView : public PageObjectFakeView {
public:
    ReportCanvasView()
    {
        Size = QSizeF(820, 1140);
        Dpi = 96.0;
    }
};

// The table options as the report opens them: counted, with a set answer.
class CountingTableEditor : public IGraphDialogs {
public:
    bool EditTable(clsGraph&, std::shared_ptr<clsDataFileList>, IPageObject&, bool existing) override
    {
        ++Opened;
        LastExisting = existing;
        return Answer;
    }
    qint32 Opened = 0;
    bool Answer = true;
    bool LastExisting = true;
};

// A pass on a recording device at 10 device pixels per millimetre; every
// change of the world transform is noted with the number of drawing events
// before it, so the steps of a pass can be told apart.
class RecordedReportPass final : public IDataReportPass {
public:
    static constexpr double kPixelsPerMm = 10.0;
    struct Transform {
        float X, Y, Scale;
        qsizetype EventsBefore;
    };

    RecordedReportPass(ctrlGCanvas& canvas, const ITextMeasurer* measurer) : m_Canvas(canvas)
    {
        m_Device.PixelsPerUnit(kPixelsPerMm);
        m_Painter.begin(&m_Device);
        m_Base = QTransform::fromScale(kPixelsPerMm, kPixelsPerMm);
        m_Painter.setWorldTransform(m_Base);
        m_Dc = std::make_unique<DrawingContext>(m_Painter, 1.0f, measurer);
    }
    ~RecordedReportPass() override
    {
        if (m_Painter.isActive())
            m_Painter.end();
    }
    const DrawingContext& Dc() const override { return *m_Dc; }
    void SetWorldTransforms(float xMM, float yMM, float scale) override
    {
        Transforms.append({xMM, yMM, scale, m_Device.Events().size()});
        m_Painter.setWorldTransform(QTransform::fromTranslate(xMM, yMM) * QTransform::fromScale(scale, scale) * m_Base);
        m_Scale = scale;
        m_Dc->ScaleFactor(scale);
    }
    float CurrentScaleFactor() const override { return m_Scale; }
    ctrlGCanvas& Canvas() override { return m_Canvas; }
    const QList<RecordedEvent>& Events()
    {
        if (m_Painter.isActive())
            m_Painter.end();
        return m_Device.Events();
    }

    QList<Transform> Transforms;

private:
    ctrlGCanvas& m_Canvas;
    RecordingPaintDevice m_Device;
    QPainter m_Painter;
    QTransform m_Base;
    std::unique_ptr<DrawingContext> m_Dc;
    float m_Scale = 1.0f;
};

// The report footers show this fixed time for one scope, so that pictures of
// a page drawn a second apart match; the machine's clock again after.
class ScopedReportFooterClock {
public:
    static QDateTime Fixed() { return QDateTime(QDate(2024, 3, 12), QTime(13, 4, 5), Qt::UTC); }
    ScopedReportFooterClock() { clsDataReport::SetFooterClock(&Fixed); }
    ~ScopedReportFooterClock() { clsDataReport::SetFooterClock({}); }
    ScopedReportFooterClock(const ScopedReportFooterClock&) = delete;
    ScopedReportFooterClock& operator=(const ScopedReportFooterClock&) = delete;
};

// The system's printers: one that writes a PDF file.
class PdfReportPrinters : public IPrinterService {
public:
    explicit PdfReportPrinters(QString path) : m_Path(std::move(path)) {}
    QList<PrinterEntry> Printers() const override { return {}; }
    QString DefaultPrinterName() const override { return {}; }
    std::unique_ptr<IPrintJob> StartPrintJob(const PrinterEntry&, const QString& name, QSizeF paper,
                                             qint32 orientation) override
    {
        Names << name;
        Orientations << orientation;
        return StartPdfPrintJob(m_Path, name, paper, orientation);
    }
    QStringList Names;
    QList<qint32> Orientations;

private:
    QString m_Path;
};

class ReportSession : public GroupSession {
protected:
    void SetUp() override
    {
        GroupSession::SetUp();
        App().Opts().Import_AutoCreateRawDataTab(false);
        SetGraphDialogs(editor);
    }
    void TearDown() override
    {
        SetGraphDialogs(nullptr);
        App().Opts().Import_AutoCreateRawDataTab(true);
        App().Opts().Import_AutoCreateReportTab(true);
        GroupSession::TearDown();
    }
    // Two files of one program and material: one automatic group.
    std::shared_ptr<clsDataGroup> ImportGroup()
    {
        auto file = [](const QString& batch) {
            DataFileBuilder b = ProgramFile(QStringLiteral("P"), 2);
            b.header().Material = QStringLiteral("Lactose");
            b.header().Batch = batch;
            return b;
        };
        Import({{QStringLiteral("F_1"), file(QStringLiteral("B1"))}, {QStringLiteral("F_2"), file(QStringLiteral("B2"))}});
        return Group(0);
    }
    static std::shared_ptr<clsDataReport> ReportOf(const clsDataGroup& group, qint32 position)
    {
        const auto object = group.Object(position);
        return object ? std::dynamic_pointer_cast<clsDataReport>(object->Report()) : nullptr;
    }
    // The report's table with the graph's default columns, built.
    static void FillTable(clsDataReport& report, clsGraph& graph)
    {
        report.Table()->Init(&graph);
        report.Table()->AddDefaultColumns(graph);
        report.Table()->CreateTableContent(graph, graph.DataGroup()->DataFileList());
    }

    std::shared_ptr<CountingTableEditor> editor = std::make_shared<CountingTableEditor>();
};

} // namespace sorvala::test
