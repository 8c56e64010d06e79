#include "dialogs/frmHeightRanges.h"

#include "app/clsApplication.h"
#include "datafile/clsDataSet.h"
#include "datafile/clsDataStream.h"
#include "foundation/modTextLookups.h"
#include "graph/clsGraph.h"
#include "model/clsDataPoint.h"
#include "platform/modDialogServicesWidgets.h"
#include "platform/modWindowPositionWidgets.h"
#include "rawdata/clsRawData.h"
#include "rawdata/ctrlRawDataGroup.h"
#include "settings/modGlobals.h"

#include <QApplication>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace sorvala {

namespace {

// Change flags a written limit raises.
constexpr qint32 kFlagScale = 3;
constexpr qint32 kFlagRanges = 12;

QString StepKey(qint32 position)
{
    return QStringLiteral("DP_") + QStringLiteral("%1").arg(position, 6, 10, QLatin1Char('0'));
}

} // namespace

frmHeightRanges::frmHeightRanges(clsGraph& graph, QWidget* parent)
    : QDialog(parent), m_Graph(graph), m_GraphRef(&graph, [](clsGraph*) {})
{
    setObjectName(QStringLiteral("frmHeightRanges"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Modify Height Ranges"));
    m_picContainer = new QWidget(this);
    m_picContainer->setObjectName(QStringLiteral("picContainer"));
    m_View = new ctrlRawDataGroup(m_picContainer);
    m_View->setObjectName(QStringLiteral("ctrlRawDataGroup"));
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* button : {m_cmdOK, m_cmdCancel}) {
        button->setAutoDefault(false);
        button->resize(81, 25);
    }
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        m_Cancelled = false;
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        m_Cancelled = true;
        reject();
    });
    resize(760, 560);
}

// The view and the working model go with the dialog: neither is cleared
// through a session clear, which would reach the real graph.
frmHeightRanges::~frmHeightRanges() = default;

bool frmHeightRanges::EditHeightRanges(const KeyedCollection<clsDataPoint>& points, clsGraph& graph, QWidget* parent)
{
    qint32 first = -1;
    qint32 second = -1;
    if (!GetPlotStreamPair(graph.YBy(), first, second))
        return false;
    frmHeightRanges form(graph, parent);
    if (!form.LoadRawData(points))
        return false;
    LoadWindowPosition(App().Registry(), App().Monitors(), form);
    RunModal(form);
    form.Finish(!form.m_Cancelled);
    return !form.m_Cancelled;
}

void frmHeightRanges::RangeExtent(KeyedCollection<clsDataSet>& steps, qint32 rangeStream, float& lo, float& hi)
{
    lo = 0.0f;
    hi = 0.0f;
    bool first = true;
    for (const auto& step : steps) {
        const std::shared_ptr<clsDataStream> stream = step ? step->DataStream(rangeStream) : nullptr;
        if (!stream)
            continue;
        const float min = stream->MinValRaw();
        const float max = stream->MaxValRaw();
        if (first) {
            lo = min;
            hi = max;
            first = false;
            continue;
        }
        if (min < lo)
            lo = min;
        if (max > hi)
            hi = max;
    }
}

bool frmHeightRanges::LoadRawData(const KeyedCollection<clsDataPoint>& points)
{
    if (!GetPlotStreamPair(m_Graph.YBy(), m_RangeStream, m_ValueStream))
        return false;
    m_StoredPerView = static_cast<float>(std::pow(10.0, DataStreamFormatCode(m_RangeStream)));
    m_OriginalMin = m_Graph.HMin();
    m_OriginalMax = m_Graph.HMax();
    m_OriginalFlag3 = m_Graph.SetupChanged(kFlagScale);
    m_OriginalFlag12 = m_Graph.SetupChanged(kFlagRanges);

    m_Steps = std::make_shared<KeyedCollection<clsDataSet>>();
    qint32 position = 0;
    for (const auto& point : points) {
        if (point && point->DataSet())
            m_Steps->Add(point->DataSet(), StepKey(position));
        ++position;
    }
    float lo = 0.0f;
    float hi = 0.0f;
    {
        // Reading the extents may load the steps' channels from their files.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        RangeExtent(*m_Steps, m_RangeStream, lo, hi);
        QApplication::restoreOverrideCursor();
    }
    float bandMin = 0.0f;
    float bandMax = 0.0f;
    if (m_OriginalMin == m_OriginalMax) {
        bandMin = SnapToNominalValue(lo);
        bandMax = SnapToNominalValue(hi);
    } else {
        bandMin = m_OriginalMin / m_StoredPerView;
        bandMax = m_OriginalMax / m_StoredPerView;
    }
    // While the dialog is open the graph holds the band in view units.
    m_Graph.HMin(bandMin);
    m_Graph.HMax(bandMax);

    m_RawData = std::make_shared<clsRawData>();
    qint32 rangeVariable = m_Graph.YBy();
    m_RawData->AddDataSets(*m_Steps, rangeVariable, bandMin, bandMax);
    m_RawData->Graph(m_GraphRef);
    m_View->AssociateRawData(m_RawData);
    // The view gathers the graph's steps again when it binds, which resets the
    // model's band; the band chosen here is the one the view shows.
    m_RawData->HMin(bandMin);
    m_RawData->HMax(bandMax);
    m_Cancelled = true;
    LayoutControls();
    return true;
}

void frmHeightRanges::Finish(bool ok)
{
    if (ok && m_RawData) {
        m_Graph.HMin(m_RawData->HMin() * m_StoredPerView);
        m_Graph.HMax(m_RawData->HMax() * m_StoredPerView);
        return;
    }
    // Exactly what the graph held, unset limits and change flags included.
    m_Graph.HMin(m_OriginalMin);
    m_Graph.HMax(m_OriginalMax);
    m_Graph.SetupChanged(kFlagScale, m_OriginalFlag3);
    m_Graph.SetupChanged(kFlagRanges, m_OriginalFlag12);
}

void frmHeightRanges::LayoutControls()
{
    // The container takes the whole inside less a row for the buttons; a
    // window too small for them gives the container nothing.
    const int buttonRow = m_cmdOK->height() + 6;
    const int containerHeight = std::max(0, height() - buttonRow);
    m_picContainer->setGeometry(0, 0, width(), containerHeight);
    m_View->setGeometry(0, 0, m_picContainer->width(), m_picContainer->height());
    const int top = containerHeight + 3;
    m_cmdCancel->move(m_picContainer->width() - 3 - m_cmdCancel->width(), top);
    m_cmdOK->move(m_cmdCancel->x() - 3 - m_cmdOK->width(), top);
}

void frmHeightRanges::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

void frmHeightRanges::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The view was bound while hidden: its graph is laid out and drawn at the
    // size it is shown at.
    m_View->ArrangeGraphs();
    m_View->Refresh();
}

void frmHeightRanges::done(int result)
{
    SaveWindowPosition(App().Registry(), App().Monitors(), *this);
    QDialog::done(result);
}

} // namespace sorvala
