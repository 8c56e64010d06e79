/*
 * Shows a preview of series points in two raw-data graph windows inside a tool-tip window, both
 * drawn from one model that this object holds. BuildPreview replaces that model with a new one
 * filled from the data sets of the given points. ConfigureViews then sets the model's variables
 * and shading, stacks the two views in the window and attaches each to the model by its index.
 * ShowViews shows or hides both views together. Master_ClearSession clears both graphs and drops
 * the model, so the next ConfigureViews starts from an empty one.
 */
#include "rawdata/ctrlRawDataToolTipViews.h"

#include "datafile/clsDataSet.h"
#include "foundation/KeyedCollection.h"
#include "model/clsDataPoint.h"
#include "rawdata/clsRawData.h"
#include "rawdata/ctrlQGraph.h"
#include "rawdata/ctrlRawData.h"
#include "rawdata/ctrlRawDataWidget.h"
#include "series/clsSeriesPoint.h"
#include "settings/modGlobals.h"

#include <cmath>

namespace sorvala {

namespace {
// One point size for every font slot of a tip's main plot, so both views read alike at the tip's
// small size.
constexpr qint32 kTipFontSize = 7;
} // namespace

ctrlRawDataToolTipViews::ctrlRawDataToolTipViews(QWidget* window)
{
    // Both views start hidden; ConfigureViews is what shows and places them.
    for (qint32 i = 0; i < 2; ++i) {
        m_Views[i] = new ctrlRawDataWidget(window);
        m_Views[i]->setObjectName(QStringLiteral("ctrlRawData(%1)").arg(i));
        // The tip never takes the keyboard.
        m_Views[i]->setFocusPolicy(Qt::NoFocus);
        m_Views[i]->hide();
    }
}

ctrlRawDataToolTipViews::~ctrlRawDataToolTipViews() = default;

void ctrlRawDataToolTipViews::BuildPreview(const QList<std::shared_ptr<clsSeriesPoint>>& points,
                                           qint32 dataPointIndex)
{
    // The model is replaced even when no point gives a data set, so an earlier preview's data
    // never carries over.
    m_RawData = std::make_shared<clsRawData>();
    KeyedCollection<clsDataSet> dataSets;
    for (const auto& point : points) {
        if (point)
            CollectSeriesPointDataSets(dataSets, *point, false, dataPointIndex);
    }
    // With no data sets, AddDataSets is not called and the new model stays empty.
    if (dataSets.Count() > 0) {
        qint32 hRangeVariable = 0;
        m_RawData->AddDataSets(dataSets, hRangeVariable, 0.0f, 0.0f);
    }
}

void ctrlRawDataToolTipViews::ConfigureViews(const PointPlotVariables& variables, float hMin, float hMax,
                                             const QSize& windowSize)
{
    // This covers ConfigureViews coming before any BuildPreview, or after Master_ClearSession.
    if (!m_RawData)
        m_RawData = std::make_shared<clsRawData>();
    m_RawData->VarX(variables.VarX);
    m_RawData->VarY1(0, variables.VarY0);
    m_RawData->VarY1(1, variables.VarY1);
    m_RawData->ShowRawDataAids(true);
    m_RawData->SetupShowShadedData(variables.Shade, hMin, hMax);
    m_RawData->ColourBy(0);
    // Only the upper view hides its X title; the lower view keeps whatever setting it has.
    m_Views[0]->RawData().HideXTitle(true);
    // Each view takes half of the height left after a one-pixel border at top and bottom. For a
    // height of 204: (204 - 2) / 2.0 = 101, so the views sit at y = 1 and y = 102.
    const qint32 h = static_cast<qint32>(std::nearbyint((windowSize.height() - 2) / 2.0));
    for (qint32 i = 0; i < 2; ++i) {
        ctrlRawData& rd = m_Views[i]->RawData();
        // Redraw stays off while the settings below are applied and is allowed again just before
        // the zoom, which is the last step.
        rd.AllowRedraw(false);
        // Shown first: a hidden window would take its size only when shown,
        // and a new size clears the picture drawn below.
        m_Views[i]->show();
        m_Views[i]->setGeometry(1, 1 + i * h, windowSize.width() - 2, h);
        // Both views attach to the same model, each with its own index i.
        rd.AssociateRanges(m_RawData, i);
        rd.QGraphMain()->SetFontSizes(kTipFontSize, kTipFontSize, kTipFontSize, kTipFontSize, kTipFontSize,
                                      kTipFontSize, kTipFontSize);
        rd.QGraphMain()->SetFixedYTickSpaces(25, 30);
        rd.ShowSecondaryY(false);
        rd.DataSetDataChanged();
        rd.HideOverview(true);
        rd.AllowRedraw(true);
        rd.SetZoom_DataFill();
    }
}

void ctrlRawDataToolTipViews::ShowViews(bool visible)
{
    for (ctrlRawDataWidget* view : m_Views)
        view->setVisible(visible);
}

void ctrlRawDataToolTipViews::Master_ClearSession()
{
    for (ctrlRawDataWidget* view : m_Views)
        view->RawData().Master_ClearSession();
    m_RawData.reset();
}

} // namespace sorvala
