// The event entry of the widget base, its hover, focus and geometry
// operations and the input it passes down the chain of hovered children.
#include <cstdint>

#include "core/krMem.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"

namespace {

// A change of the tree (a widget removed or replaced) while a loop over a
// child list runs ends that loop: its iterator may be gone.
std::uint32_t TreeVersion()
{
    // Without a manager the version reads 0, so the loops that compare it see no change and run to
    // their end.
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    return manager ? manager->GetTreeVersion() : 0;
}

} // namespace

koWidgetInput* koWidget::ManagerInput()
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    return manager ? &manager->GetInput() : nullptr;
}

void koWidget::Notify(int code, koEventArg argument)
{
    if (m_pCallbacks && m_pCallbacks->OnNotify)
        m_pCallbacks->OnNotify(this, code, argument);
}

// Applies the event to the widget first and reports it afterwards, so the OnNotify and OnEvent
// callbacks already see the new state. A code without a case changes nothing here but is still
// reported, and the result is true for every code.
bool koWidget::OnEvent(int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d)
{
    // Only the lowest bit counts for the on/off events: 1 and 3 switch on, 0 and 2 switch off.
    const bool on = (a & 1) != 0;
    switch (code) {
    case koEV_ENABLE: SetFlagQuiet(koFLAG_ENABLED, on); break;
    case koEV_VISIBLE: {
        const bool was = IsVisible();
        SetFlagQuiet(koFLAG_VISIBLE, on);
        // The graphic is loaded or released only when the visibility really changes, so repeating
        // the same event does not load or release it twice.
        if (was != on && m_Look.HasGraphic()) {
            if (on)
                m_Look.LoadGraphic();
            else
                m_Look.ReleaseGraphic();
        }
        break;
    }
    case koEV_CHAR:
    case koEV_KEY_UP:
        // Each level hands the event to its own focused child, so it travels down the focus chain
        // until a widget has none.
        if (m_pFocused)
            m_pFocused->OnEvent(code, a, b, c, d);
        break;
    case koEV_DRAGGING: SetFlagQuiet(koFLAG_DRAGGING, on); break;
    case koEV_MOVABLE: SetFlagQuiet(koFLAG_MOVABLE, on); break;
    case koEV_DRAG_AND_DROP: SetFlagQuiet(koFLAG_DRAG_AND_DROP, on); break;
    case koEV_BORDER: SetFlagQuiet(koFLAG_BORDER, on); break;
    case koEV_BACKGROUND: SetFlagQuiet(koFLAG_BACKGROUND, on); break;
    case koEV_BORDER_COLOR: m_Look.m_BorderColor = koPackColor(a, b, c, d); break;
    case koEV_BACK_COLOR: m_Look.m_BackColor = koPackColor(a, b, c, d); break;
    // The two priorities share m_Type as its lowest bytes and each event leaves the other bits
    // alone. With m_Type 0x1234 and an argument of 5, koEV_PRIORITY gives 0x1205 and
    // koEV_PRIORITY2 gives 0x0534.
    case koEV_PRIORITY: m_Type = (m_Type & ~0xFFu) | static_cast<std::uint32_t>(a & 0xFF); break;
    case koEV_PRIORITY2: m_Type = (m_Type & ~0xFF00u) | (static_cast<std::uint32_t>(a & 0xFF) << 8); break;
    case koEV_USER_ID: m_UserID = static_cast<std::int32_t>(a); break;
    case koEV_NAME: {
        // The argument carries a pointer as an integer, so the string must stay valid during the
        // call. Null, the widget's own name and an unallocated string leave the name as it is.
        const krString* name = reinterpret_cast<const krString*>(a);
        if (name && name != &m_Name && name->IsAllocated())
            m_Name.AssignString(*name);
        break;
    }
    case koEV_TEXT:
    case koEV_HINT: {
        // A reference to the member pointer, so that a string created below is stored in the
        // widget. A null argument empties an existing string but creates none; an unallocated one
        // changes nothing.
        krStringW*& target = code == koEV_TEXT ? m_pText : m_pHint;
        const krStringW* text = reinterpret_cast<const krStringW*>(a);
        if (!text) {
            if (target)
                target->Assign(u"");
        } else if (text != target && text->IsAllocated()) {
            if (!target)
                target = krNEW(krMEM_SLOT_OVERLAY, krStringW);
            target->AssignString(*text);
        }
        break;
    }
    case koEV_TEXT_COLOR: m_Look.m_TextColor = koPackColor(a, b, c, d); break;
    case koEV_FONT: m_Look.SetFont(static_cast<std::uint32_t>(a)); break;
    case koEV_TEXT_HEIGHT: m_Look.SetTextHeight(static_cast<std::uint32_t>(a)); break;
    case koEV_JUSTIFY: m_Look.SetJustify(static_cast<std::uint32_t>(a)); break;
    case koEV_GRAPHIC: {
        const krString* name = reinterpret_cast<const krString*>(a);
        koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
        // A null name, an unknown name and a missing graphic controller all end as koGRAPHIC_NONE.
        const int index = graphics && name ? graphics->FindGraphic(name->GetText()) : -1;
        m_Look.SetGraphic(index < 0 ? koGRAPHIC_NONE : static_cast<std::uint32_t>(index));
        break;
    }
    case koEV_FRAME: m_Look.SetFrame(static_cast<std::uint32_t>(a) & 0xFFu); break;
    case koEV_ALIGN_LEFT: SetFlagQuiet(koFLAG_ALIGN_LEFT, on); break;
    case koEV_ALIGN_RIGHT: SetFlagQuiet(koFLAG_ALIGN_RIGHT, on); break;
    case koEV_ALIGN_UP: SetFlagQuiet(koFLAG_ALIGN_UP, on); break;
    case koEV_ALIGN_DOWN: SetFlagQuiet(koFLAG_ALIGN_DOWN, on); break;
    case koEV_ALIGN_CENTER: SetFlagQuiet(koFLAG_ALIGN_CENTER, on); break;
    case koEV_ALIGN_USER: SetFlagQuiet(koFLAG_ALIGN_USER, on); break;
    case koEV_FLAG42: SetFlagQuiet(koFLAG_42, on); break;
    default: break;
    }
    Notify(koNOTIFY_EVENT, code);
    if (m_pCallbacks && m_pCallbacks->OnEvent)
        m_pCallbacks->OnEvent(this, code, a, b, c, d);
    return true;
}

void koWidget::SetHover(bool on)
{
    if (IsHovered() == on)
        return;
    SetFlagQuiet(koFLAG_HOVERED, on);
    if (!on) {
        // The pointer is cleared before the child is told, so callbacks run by the child no longer
        // find it as the hovered one. The child does the same with its own, which clears the whole
        // chain below.
        koWidget* hovered = m_pHovered;
        m_pHovered = nullptr;
        if (hovered)
            hovered->SetHover(false);
    }
    // A hover change ends a drag. Button releases travel along the hovered children, so a widget
    // that has left that chain would not get the release that clears the flag.
    if (HasFlag(koFLAG_MOVABLE) && HasFlag(koFLAG_DRAGGING))
        OnEvent(koEV_DRAGGING, 0);
    Notify(koNOTIFY_HOVER, 0);
    if (m_pCallbacks && m_pCallbacks->OnHover)
        m_pCallbacks->OnHover(this, on);
}

void koWidget::SetFocus(bool on)
{
    if (HasFocus() == on)
        return;
    // The root never loses its focus.
    if (m_pParent || on)
        SetFlagQuiet(koFLAG_FOCUS, on);
    Notify(koNOTIFY_FOCUS, 0);
    if (m_pCallbacks && m_pCallbacks->OnFocus)
        m_pCallbacks->OnFocus(this, on);
}

// Visits the whole subtree and not just the focus chain, so a focus flag left on a side branch
// goes too. The focused child is cleared first; when the loop reaches it again, SetFocus finds
// nothing to change and its callbacks do not run twice.
void koWidget::ClearFocusTree()
{
    SetFocus(false);
    koWidget* focused = m_pFocused;
    m_pFocused = nullptr;
    if (focused)
        focused->SetFocus(false);
    for (krTreeNode* node : m_Children)
        static_cast<koWidget*>(node)->ClearFocusTree();
}

// Clears what lies below this widget; its own hover and focus flags stay as they are.
void koWidget::ClearHoverAndFocus()
{
    koWidget* hovered = m_pHovered;
    m_pHovered = nullptr;
    if (hovered)
        hovered->SetHover(false);
    koWidget* focused = m_pFocused;
    m_pFocused = nullptr;
    if (focused)
        focused->SetFocus(false);
    for (krTreeNode* node : m_Children) {
        koWidget* child = static_cast<koWidget*>(node);
        child->SetHover(false);
        child->ClearFocusTree();
    }
}

// Sets the focus without regard to the hovered child or to text entry, unlike ChooseFocusedChild.
// Null takes the focus from the current child and gives it to none.
void koWidget::FocusChildDirectly(koWidget* child)
{
    if (m_pFocused == child)
        return;
    if (m_pFocused)
        m_pFocused->SetFocus(false);
    m_pFocused = child;
    if (child)
        child->SetFocus(true);
}

void koWidget::ReplaceChildPointer(koWidget* old, koWidget* replacement)
{
    // The entry is overwritten in place, so the replacement keeps the old child's place in the
    // order. It does not take over hover or focus; those pointers are emptied for a later choice.
    for (krTreeNode*& node : m_Children)
        if (node == old)
            node = replacement;
    if (m_pHovered == old)
        m_pHovered = nullptr;
    if (m_pFocused == old)
        m_pFocused = nullptr;
}

void koWidget::SetPosition(float x, float y)
{
    const float oldX = m_X, oldY = m_Y;
    m_X = x;
    m_Y = y;
    const koWidget* parent = GetParentWidget();
    // Positions are absolute, in the same space as the parent's, and a visible widget is held
    // inside its parent. With a parent at x 100 and 200 wide, a child 50 wide asked to go to 280
    // would end at 330, so it is put at 250.
    if (parent && IsVisible()) {
        if (m_X < parent->m_X)
            m_X = parent->m_X;
        if (m_Y < parent->m_Y)
            m_Y = parent->m_Y;
        if (m_X + m_Width >= parent->m_X + parent->m_Width)
            m_X = parent->m_X + parent->m_Width - m_Width;
        if (m_Y + m_Height >= parent->m_Y + parent->m_Height)
            m_Y = parent->m_Y + parent->m_Height - m_Height;
    }
    // List-box parts stop here while they have no area.
    if (parent && HasFlag(koFLAG_42) && (m_Width < 1.0f || m_Height < 1.0f))
        return;
    Notify(koNOTIFY_MOVE, 0);
    // The shift is taken after the clamping, so children move as far as the widget really did:
    // from 240 towards 280 but held at 250, they move by 10. Each child then clamps itself against
    // the position already stored here.
    const float dx = m_X - oldX, dy = m_Y - oldY;
    const std::uint32_t version = TreeVersion();
    for (krTreeNode* node : m_Children) {
        koWidget* child = static_cast<koWidget*>(node);
        child->SetPosition(child->m_X + dx, child->m_Y + dy);
        if (TreeVersion() != version)
            break;
    }
    if (m_pCallbacks && m_pCallbacks->OnMove)
        m_pCallbacks->OnMove(this, x, y);
}

void koWidget::SetSize(float width, float height)
{
    m_Width = width;
    m_Height = height;
    Notify(koNOTIFY_SIZE, 0);
    if (m_pCallbacks && m_pCallbacks->OnResize)
        m_pCallbacks->OnResize(this, width, height);
}

void koWidget::Refresh() { Notify(koNOTIFY_REFRESH, 0); }

void koWidget::ChooseHoveredChild()
{
    // While a button is held the hovered child stays the same, so moves and the release still
    // reach the widget that was pressed.
    const koWidgetInput* input = ManagerInput();
    if (!input || input->IsAnyHeld())
        return;
    const float mx = static_cast<float>(input->x), my = static_cast<float>(input->y);
    koWidget* pick = nullptr;
    std::uint32_t bestPriority = 0;
    float bestZ = 1.0f;
    for (krTreeNode* node : m_Children) {
        koWidget* child = static_cast<koWidget*>(node);
        if (!child->IsEnabled() || !child->Contains(mx, my))
            continue;
        // A child replaces the pick only when its priority is no lower and its z no greater. After
        // a pick of priority 1 and z 0.5, a child with priority 2 and z 0.6 is passed over, while
        // one equal in both wins because it comes later. A z above 1 is never picked.
        if (child->GetPriority() >= bestPriority && child->m_ZPriority <= bestZ) {
            pick = child;
            bestPriority = child->GetPriority();
            bestZ = child->m_ZPriority;
        }
    }
    if (pick == m_pHovered)
        return;
    // The new pointer is stored before either widget is told, and the old child loses its hover
    // before the new one gains it.
    koWidget* old = m_pHovered;
    m_pHovered = pick;
    if (old)
        old->SetHover(false);
    if (pick)
        pick->SetHover(true);
}

void koWidget::ChooseFocusedChild()
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    // Text entry, in the manager or in the focused child, pins the focus so that moving the mouse
    // does not take it away.
    if ((manager && manager->IsTextEntry()) || (m_pFocused && m_pFocused->IsInTextEntry()))
        return;
    if (m_pHovered == m_pFocused)
        return;
    // Focus follows hover: the hovered child becomes the focused one, and with no hovered child
    // the focus is dropped.
    koWidget* old = m_pFocused;
    m_pFocused = m_pHovered;
    if (old)
        old->SetFocus(false);
    if (m_pFocused)
        m_pFocused->SetFocus(true);
}

koEventArg koWidget::Update(bool hoverTracking, bool focusTracking)
{
    const koWidget* parent = GetParentWidget();
    // Only the root or the child its parent has hovered looks for a hovered child of its own. The
    // choice is made before the loop, so a newly hovered child can choose in the same pass.
    if (hoverTracking && (!parent || parent->m_pHovered == this))
        ChooseHoveredChild();
    if (focusTracking)
        ChooseFocusedChild();
    const std::uint32_t version = TreeVersion();
    for (krTreeNode* node : m_Children) {
        koWidget* child = static_cast<koWidget*>(node);
        // Children are given this widget's own hover and focus state, not the arguments it
        // received. A disabled child is skipped along with everything below it.
        if (child->IsEnabled())
            child->Update(IsHovered(), HasFocus());
        if (TreeVersion() != version)
            break;
    }
    if (m_pCallbacks && m_pCallbacks->OnUpdate)
        return m_pCallbacks->OnUpdate(this, hoverTracking, focusTracking);
    return 0;
}

koEventArg koWidget::OnMouseMove(koWidgetInput* input)
{
    // A drag follows the mouse steps only while the pointer is inside the parent; SetPosition does
    // the clamping and takes the children along.
    if (input && HasFlag(koFLAG_MOVABLE) && HasFlag(koFLAG_DRAGGING)) {
        const koWidget* parent = GetParentWidget();
        if (parent && parent->Contains(static_cast<float>(input->x), static_cast<float>(input->y)))
            SetPosition(m_X + static_cast<float>(input->dx), m_Y + static_cast<float>(input->dy));
    }
    Notify(koNOTIFY_MOUSE_MOVE, 0);
    if (m_pHovered)
        m_pHovered->OnMouseMove(input);
    if (m_pCallbacks && m_pCallbacks->OnMouseMove)
        return m_pCallbacks->OnMouseMove(this, input);
    return 0;
}

void koWidget::OnButtonDown(int button, koWidgetInput* input)
{
    // Goes through OnEvent and does not set the flag directly, so overrides and callbacks learn
    // that the drag began.
    if (button == 1 && HasFlag(koFLAG_MOVABLE))
        OnEvent(koEV_DRAGGING, 1);
    // OnNotify runs before the press is passed down and OnButtonDown after it, so along the chain
    // the outermost widget is notified first but the innermost one's OnButtonDown runs first.
    Notify(koNOTIFY_BUTTON_DOWN, button);
    if (m_pHovered)
        m_pHovered->OnButtonDown(button, input);
    if (m_pCallbacks && m_pCallbacks->OnButtonDown)
        m_pCallbacks->OnButtonDown(this, button, input);
}

void koWidget::OnButtonUp(int button, koWidgetInput* input)
{
    // Ends the drag before the release is passed on, so the callbacks below already find the
    // widget at rest.
    if (button == 1 && HasFlag(koFLAG_MOVABLE))
        OnEvent(koEV_DRAGGING, 0);
    Notify(koNOTIFY_BUTTON_UP, button);
    if (m_pHovered)
        m_pHovered->OnButtonUp(button, input);
    if (m_pCallbacks && m_pCallbacks->OnButtonUp)
        m_pCallbacks->OnButtonUp(this, button, input);
}
