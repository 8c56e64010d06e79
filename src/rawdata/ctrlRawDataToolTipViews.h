#pragma once
#include "ui/frmToolTip.h"

#include <memory>

namespace sorvala {

class clsRawData;
class ctrlRawDataWidget;

// The data tip's two raw-data views, children of the tool-tip window, over a
// model of their own that is replaced only when a preview is built.
class ctrlRawDataToolTipViews : public IToolTipDataViews {
public:
    explicit ctrlRawDataToolTipViews(QWidget* window);
    ~ctrlRawDataToolTipViews() override;

    void BuildPreview(const QList<std::shared_ptr<clsSeriesPoint>>& points, qint32 dataPointIndex) override;
    void ConfigureViews(const PointPlotVariables& variables, float hMin, float hMax, const QSize& windowSize) override;
    void ShowViews(bool visible) override;
    void Master_ClearSession() override;

    const std::shared_ptr<clsRawData>& RawData() const { return m_RawData; }
    ctrlRawDataWidget* View(qint32 index) const { return index == 0 ? m_Views[0] : index == 1 ? m_Views[1] : nullptr; }

private:
    std::shared_ptr<clsRawData> m_RawData;
    ctrlRawDataWidget* m_Views[2] = {nullptr, nullptr};
};

} // namespace sorvala
