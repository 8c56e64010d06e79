#pragma once
#include "drawing/IPageObject.h"

#include <QString>
#include <pugixml.hpp>

#include <memory>

namespace sorvala {

class clsGDIPen;

// What a line's owner (a label with a leader line) answers while the line's
// end is dragged: it may rewrite the line's drag start from its own box.
class IGraphLineOwner {
public:
    virtual ~IGraphLineOwner() = default;
    virtual void SetLineStartDragged() = 0;
};

// A straight line with optional arrowheads in page millimetres: a free line on a
// graph's page or the leader line of a label. Dragged whole or end by end; the
// line itself changes only when the drag stops.
class clsGraphLine final : public IPageObject {
public:
    clsGraphLine();
    ~clsGraphLine() override;
    clsGraphLine(const clsGraphLine&) = delete;
    clsGraphLine& operator=(const clsGraphLine&) = delete;

    qint32 ObjectType() const override { return PageObjectType::Line; }
    void Move(float dx, float dy) override;

    float XPageStartDrag() const { return m_XPageStartDrag; }
    void XPageStartDrag(float value) { m_XPageStartDrag = value; }
    float YPageStartDrag() const { return m_YPageStartDrag; }
    void YPageStartDrag(float value) { m_YPageStartDrag = value; }
    float XPageEndDrag() const { return m_XPageEndDrag; }
    void XPageEndDrag(float value) { m_XPageEndDrag = value; }
    float YPageEndDrag() const { return m_YPageEndDrag; }
    void YPageEndDrag(float value) { m_YPageEndDrag = value; }

    void Selected(bool value) override { m_Selected = value; }
    bool Selected() const override { return m_Selected; }
    void LinePen(std::shared_ptr<clsGDIPen> value) { m_LinePen = std::move(value); }
    std::shared_ptr<clsGDIPen> LinePen() const { return m_LinePen; }

    void XPageStart(float value) { m_XPageStart = value; }
    float XPageStart() const { return m_XPageStart; }
    void YPageStart(float value) { m_YPageStart = value; }
    float YPageStart() const { return m_YPageStart; }
    void XPageEnd(float value) { m_XPageEnd = value; }
    float XPageEnd() const { return m_XPageEnd; }
    void YPageEnd(float value) { m_YPageEnd = value; }
    float YPageEnd() const { return m_YPageEnd; }
    // The second start point: moved with the line and saved, read by nothing else.
    float StartXPage() const { return m_StartXPage; }
    float StartYPage() const { return m_StartYPage; }

    bool IsLinkedToObject() const { return !m_LinkedObject.expired(); }
    // Not owned: the line never keeps its label alive.
    void LinkedObject(const std::shared_ptr<IGraphLineOwner>& value) { m_LinkedObject = value; }
    std::shared_ptr<IGraphLineOwner> LinkedObject() const { return m_LinkedObject.lock(); }

    qint32 VectorType() const { return 4; }
    bool HitVector(ctrlGCanvas& canvas, qint32& objectType, qint32& index1, qint32& index2, qint32& index3,
                   qint32& rGrabHandle) override;
    bool CanBeSelected() const override { return true; }
    bool CanBeDragged() const override { return true; }
    bool CanBeResized() const override { return true; }
    bool CanBeEdited() const override { return false; }
    bool CanBeAligned() const override { return false; }
    bool MouseScroll(qint32& notches, QString& text) override;

    void DragStart(float& x, float& y, float& xGraph, float& yGraph, qint32& tGrabHandle) override;
    void DragMid(float& x, float& y, float& xGraph, float& yGraph) override;
    void DragStop(float& x, float& y, float& xGraph, float& yGraph) override;
    qint32 DragPart() const { return m_DragPart; }

    void Draw(const DrawingContext& dc, float scaleFactor, ctrlGCanvas& canvas) override;
    void Draw_Selected(ctrlGCanvas& canvas) override;
    void Draw_Dragged(ctrlGCanvas& canvas) override;
    void Draw_Linked(ctrlGCanvas& canvas) override { Q_UNUSED(canvas) }
    void EditStart(ctrlGCanvas& canvas, ICanvasEditBox& editBox) override;
    void EditStop(ICanvasEditBox& editBox, bool cancel) override;
    bool Editing() const { return m_Editing; }

    bool XML_Load(pugi::xml_node node, const QString& name, QString& errorText);
    pugi::xml_node XML_Save(pugi::xml_node parent, const QString& name) const;

private:
    void PlaceDraggedEnd(float x, float y);
    float m_XPageStart = 0.0f;
    float m_YPageStart = 0.0f;
    float m_XPageEnd = 0.0f;
    float m_YPageEnd = 0.0f;
    float m_StartXPage = 0.0f;
    float m_StartYPage = 0.0f;
    std::shared_ptr<clsGDIPen> m_LinePen;
    std::weak_ptr<IGraphLineOwner> m_LinkedObject;
    bool m_Selected = false;
    qint32 m_DragPart = 0;
    bool m_Editing = false;
    float m_XPageStartDrag = 0.0f;
    float m_YPageStartDrag = 0.0f;
    float m_XPageEndDrag = 0.0f;
    float m_YPageEndDrag = 0.0f;
    float m_GrabOffsetX = 0.0f;
    float m_GrabOffsetY = 0.0f;
    bool m_FeedbackShown = false;
    float m_FeedbackX1 = 0.0f;
    float m_FeedbackY1 = 0.0f;
    float m_FeedbackX2 = 0.0f;
    float m_FeedbackY2 = 0.0f;
};

} // namespace sorvala
