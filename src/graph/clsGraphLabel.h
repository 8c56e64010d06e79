#pragma once
#include "graph/clsGraphLine.h"

#include <QString>
#include <pugixml.hpp>

#include <memory>

namespace sorvala {

class clsAreaSg;
class clsGDIBrush;
class clsGDIPen;
class clsGraphText;
class clsSeriesPoint;

// The movable text box of a page: a free label, the value label of a series
// point, one entry of an individual legend or one cell of a value table. The box
// is sized to its text (or fixed), filled, bordered and may carry a leader line.
class clsGraphLabel final : public IPageObject,
                            public IGraphLineOwner,
                            public std::enable_shared_from_this<clsGraphLabel> {
public:
    clsGraphLabel();
    ~clsGraphLabel() override;
    clsGraphLabel(const clsGraphLabel&) = delete;
    clsGraphLabel& operator=(const clsGraphLabel&) = delete;

    void UpdateFormatFromLabel(const clsGraphLabel& tSampleLabel);
    qint32 ObjectType() const override { return PageObjectType::Label; }
    void Selected(bool value) override { m_Selected = value; }
    bool Selected() const override { return m_Selected; }
    void DataType(qint32 value) { m_DataType = value; }
    qint32 DataType() const { return m_DataType; }
    // Not owned: the point owns its label.
    void LinkedSeriesPoint(const std::shared_ptr<clsSeriesPoint>& value) { m_LinkedSeriesPoint = value; }
    std::shared_ptr<clsSeriesPoint> LinkedSeriesPoint() const { return m_LinkedSeriesPoint.lock(); }
    // True for a point label, also after its point has gone.
    bool HadSeriesPoint() const
    {
        return m_LinkedSeriesPoint.owner_before(std::weak_ptr<clsSeriesPoint>())
               || std::weak_ptr<clsSeriesPoint>().owner_before(m_LinkedSeriesPoint);
    }
    void Move(float tRight_mm, float tDown_mm) override;
    void BackBrush(std::shared_ptr<clsGDIBrush> value)
    {
        MakeStyles();
        m_BackBrush = std::move(value);
    }
    std::shared_ptr<clsGDIBrush> BackBrush() const
    {
        MakeStyles();
        return m_BackBrush;
    }
    void BorderPen(std::shared_ptr<clsGDIPen> value)
    {
        MakeStyles();
        m_BorderPen = std::move(value);
    }
    std::shared_ptr<clsGDIPen> BorderPen() const
    {
        MakeStyles();
        return m_BorderPen;
    }
    // Not owned: the object the label stands for (a legend entry's series).
    void LinkObject(const std::shared_ptr<IPageObject>& value) { m_LinkObject = value; }
    std::shared_ptr<IPageObject> LinkObject() const { return m_LinkObject.lock(); }
    qint32 VectorType() const { return 2; }
    bool MouseScroll(qint32& notches, QString& text) override;
    bool HitVector(ctrlGCanvas& canvas, qint32& objectType, qint32& index1, qint32& index2, qint32& index3,
                   qint32& rGrabHandle) override;
    std::shared_ptr<clsAreaSg> AreaPage() const override;
    std::shared_ptr<clsAreaSg> AreaPageDrag() const;
    void FixedWidth(float value) { m_FixedWidth = value; }
    float FixedWidth() const { return m_FixedWidth; }
    void FixedHeight(float value) { m_FixedHeight = value; }
    float FixedHeight() const { return m_FixedHeight; }
    void IsVisible(bool value) { m_IsVisible = value; }
    bool IsVisible() const override { return m_IsVisible; }
    void FitToText(bool value) { m_FitToText = value; }
    bool FitToText() const { return m_FitToText; }
    void Text(std::shared_ptr<clsGraphText> value) { m_Text = std::move(value); }
    std::shared_ptr<clsGraphText> Text() const { return m_Text; }
    bool ValueInError() const { return m_ValueInError; }
    void ValueInError(bool value) { m_ValueInError = value; }
    void AlignConst(qint32 value) { m_AlignConst = value; }
    qint32 AlignConst() const { return m_AlignConst; }
    void Tbl_HasStdValue(bool value) { m_Tbl_HasStdValue = value; }
    bool Tbl_HasStdValue() const { return m_Tbl_HasStdValue; }
    void Tbl_StdValue(float value) { m_Tbl_StdValue = value; }
    float Tbl_StdValue() const { return m_Tbl_StdValue; }
    void Tbl_StdValueToolTip(const QString& value);
    QString Tbl_StdValueToolTip() const { return m_Tbl_StdValueToolTip; }
    void LineAllowed(bool value);
    bool LineAllowed() const { return m_LineAllowed; }
    void LineVisible(bool value);
    bool LineVisible() const { return m_LineVisible; }
    void AutoFitToPage(bool value) { m_AutoFitToPage = value; }
    bool AutoFitToPage() const { return m_AutoFitToPage; }
    std::shared_ptr<clsGraphLine> Line() const { return m_Line; }
    bool ShowText() const { return m_ShowText; }
    void ShowText(bool value) { m_ShowText = value; }
    bool ShowBack() const { return m_ShowBack; }
    void ShowBack(bool value) { m_ShowBack = value; }
    bool ShowBorder() const { return m_ShowBorder; }
    void ShowBorder(bool value) { m_ShowBorder = value; }

    void GetStartLocation(float tXPageEnd, float tYPageEnd, float& rXPageStart, float& rYPageStart) const;
    void CalculateDimensions(const DrawingContext& dc, float& rLabelWidthMM, float& rLabelHeightMM, float tMaxWidth);
    // The same for the text already in its shown form (clsGraphText::ShownText).
    void CalculateDimensions(const DrawingContext& dc, float& rLabelWidthMM, float& rLabelHeightMM, float tMaxWidth,
                             const QString& shown);
    float PageRight() const;
    float TextX() const { return m_TextX; }
    float TextY() const { return m_TextY; }
    float TextWidth() const { return m_TextWidth; }
    float TextHeight() const { return m_TextHeight; }

    void Draw(const DrawingContext& dc, float scaleFactor, ctrlGCanvas& canvas) override;
    // Draw for a caller that keeps the label's shown text (clsGraphText::ShownText
    // of a non-empty Value): the text is neither looked up nor formatted again.
    void DrawShownText(const DrawingContext& dc, float scaleFactor, ctrlGCanvas& canvas, const QString& shown);
    void Draw_Selected(ctrlGCanvas& canvas) override;
    void Draw_Linked(ctrlGCanvas& canvas) override;
    void Draw_Dragged(ctrlGCanvas& canvas) override;
    bool CanBeSelected() const override { return true; }
    bool CanBeDragged() const override { return true; }
    bool CanBeResized() const override { return true; }
    bool CanBeEdited() const override { return true; }
    bool CanBeAligned() const override { return true; }
    void DragStart(float& tXPage, float& tYPage, float& tXGraph, float& tYGraph, qint32& tGrabHandle) override;
    void DragMid(float& tXPage, float& tYPage, float& tXGraph, float& tYGraph) override;
    void DragStop(float& tXPage, float& tYPage, float& tXGraph, float& tYGraph) override;
    qint32 DragMode() const { return m_DragMode; }
    qint32 DragHitCode() const { return m_DragHitCode; }
    void SetLineStart();
    void SetLineStartDragged() override;
    void CalculateLineStart(float tEndX, float tEndY, float& rStartX, float& rStartY, const clsAreaSg& tLableArea) const;
    void EditStart(ctrlGCanvas& canvas, ICanvasEditBox& tTextBox) override;
    void EditStop(ICanvasEditBox& tTextBox, bool tCancel) override;
    bool Editing() const { return m_Editing; }

    bool XML_Load(pugi::xml_node node, const QString& name, QString& errorText);
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const;

private:
    void CalculateTextLocation();
    void DrawLinkedPointFeedback(ctrlGCanvas& canvas);
    void DragTo(float x, float y, bool finish);
    // A leader line that exists and is shown; a label without a line draws none.
    bool LineShown() const { return m_LineVisible && m_Line != nullptr; }
    void LinkLine();

    mutable std::shared_ptr<clsAreaSg> m_AreaPage;
    mutable std::shared_ptr<clsAreaSg> m_AreaPageDrag;
    std::unique_ptr<clsAreaSg> m_FeedbackArea;
    std::unique_ptr<clsAreaSg> m_FeedbackTextArea;
    float m_TextX = 0.0f;
    float m_TextY = 0.0f;
    float m_TextWidth = 0.0f;
    float m_TextHeight = 0.0f;
    bool m_IsVisible = true;
    bool m_ValueInError = false;
    std::shared_ptr<clsGraphText> m_Text;
    bool m_FitToText = true;
    float m_FixedHeight = 0.0f;
    float m_FixedWidth = 0.0f;
    // The fill (a copy of stock brush 5) and border (a copy of stock pen 0,
    // 0.3 mm) are made on first use: a value table makes thousands of cell
    // labels at each build, and cells never draw their own.
    void MakeStyles() const;
    mutable bool m_StylesMade = false;
    mutable std::shared_ptr<clsGDIBrush> m_BackBrush;
    mutable std::shared_ptr<clsGDIPen> m_BorderPen;
    qint32 m_AlignConst = 0;
    bool m_ShowText = true;
    bool m_ShowBack = true;
    bool m_ShowBorder = true;
    bool m_LineAllowed = false;
    bool m_LineVisible = false;
    std::shared_ptr<clsGraphLine> m_Line;
    bool m_AutoFitToPage = false;
    bool m_Selected = false;
    qint32 m_DataType = 0;
    std::weak_ptr<clsSeriesPoint> m_LinkedSeriesPoint;
    bool m_LinkFeedbackShown = false;
    float m_DragOffsetX = 0.0f;
    float m_DragOffsetY = 0.0f;
    qint32 m_DragHitCode = 0;
    bool m_Editing = false;
    std::weak_ptr<IPageObject> m_LinkObject;
    bool m_Tbl_HasStdValue = false;
    float m_Tbl_StdValue = 0.0f;
    QString m_Tbl_StdValueToolTip;
    qint32 m_DragMode = 0;
};

} // namespace sorvala
