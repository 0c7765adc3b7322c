/*
 * Runs a scroll bar made of three child buttons: two arrows and a thumb. Presses, drags, wheel
 * turns and held arrows all end in SetScrollPosition, which sends a position event; OnEvent stores
 * position and range and refreshes the layout. LayOut places the parts and sends the travel event,
 * whose value the next drag uses to turn pixels back into a position. CreateParts has to run
 * first, as Refresh does nothing until the thumb has an id. Positions count from 0 to the range
 * less 1.
 */
#include "overlay_widget/koWidgetScrollBar.h"

#include "core/krINI.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetManager.h"

namespace {

// Serves both as the positions moved by a press on the track and as the pixels the thumb gives up
// for each unit of range.
constexpr std::int32_t kTrackStep = 3;
// Wheel input is divided by this as an integer, so a turn of less than 120 moves nothing.
constexpr std::int32_t kWheelNotch = 120;
constexpr float kMinThumb = 5.0f;

} // namespace

koWidgetScrollBar::koWidgetScrollBar(bool vertical) : m_bVertical(vertical) {}

koWidgetHScrollBar::koWidgetHScrollBar() : koWidgetScrollBar(false) { SetKind(koKIND_HSCROLL); }

koWidgetVScrollBar::koWidgetVScrollBar() : koWidgetScrollBar(true) { SetKind(koKIND_VSCROLL); }

koWidget* koWidgetScrollBar::GetThumb() const { return koOverlayWidgetInternalCtrl::GetWidget(m_ThumbID); }

koWidget* koWidgetScrollBar::GetFirstArrow() const { return koOverlayWidgetInternalCtrl::GetWidget(m_FirstID); }

koWidget* koWidgetScrollBar::GetSecondArrow() const { return koOverlayWidgetInternalCtrl::GetWidget(m_SecondID); }

void koWidgetScrollBar::CreateParts()
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    // A thumb id shows that the parts exist, so a second call adds no more buttons.
    if (!manager || m_ThumbID != -1)
        return;
    const char* names[3] = {"HsBtnLeft", "HsBtnRight", "HsBtnThmb"};
    if (m_bVertical) {
        names[0] = "VsBtnUp";
        names[1] = "VsBtnDown";
        names[2] = "VsBtnThmb";
    }
    // The thumb comes last on purpose: while its id is -1, Refresh returns early and no layout
    // runs on a half-built bar.
    std::int32_t* ids[3] = {&m_FirstID, &m_SecondID, &m_ThumbID};
    for (int i = 0; i < 3; ++i) {
        *ids[i] = manager->NewButton(this);
        auto* button = static_cast<koWidgetButton*>(manager->GetWidget(*ids[i]));
        if (!button)
            continue;
        button->SetName(krString(names[i]));
        button->MakePushButton();
        button->ShowAndEnable(true);
    }
    // Gives the buttons their size and place before they create parts of their own.
    Refresh();
    for (std::int32_t id : {m_FirstID, m_SecondID, m_ThumbID})
        if (koWidget* part = manager->GetWidget(id))
            part->CreateParts();
}

void koWidgetScrollBar::CopyFrom(const koWidget& other)
{
    koWidget::CopyFrom(other);
    // Equal kinds also mean equal direction, since each kind is set by one of the two
    // constructors. The part ids are not copied here, so the bar keeps its own buttons.
    if (other.GetKind() == GetKind()) {
        const auto& bar = static_cast<const koWidgetScrollBar&>(other);
        m_bDragging = bar.m_bDragging;
        m_Range = bar.m_Range;
        m_Position = bar.m_Position;
        m_Travel = bar.m_Travel;
    }
}

void koWidgetScrollBar::ReadPartProperties(krINI& d, const char* section)
{
    const krString name(section);
    const char* positionKey = m_bVertical ? "VS_POSITION" : "HS_POSITION";
    const char* rangeKey = m_bVertical ? "VS_RANGE" : "HS_RANGE";
    // Position and range are applied only together; a section with just one of them changes
    // nothing.
    if (!d.Get(name.GetText(), positionKey, nullptr) || !d.Get(name.GetText(), rangeKey, nullptr))
        return;
    SetScrollPosition(d.GetInt(name.GetText(), positionKey, 0), d.GetInt(name.GetText(), rangeKey, 1));
}

void koWidgetScrollBar::SetScrollPosition(std::int32_t position, std::int32_t range)
{
    // Range 10 limits position 12 to 9, and a range of 0 or less leaves only position 0. The range
    // itself is passed on unchanged.
    const std::int32_t last = (range > 1 ? range : 1) - 1;
    if (position < 0)
        position = 0;
    if (position > last)
        position = last;
    OnEvent(PositionEvent(), position, range);
}

void koWidgetScrollBar::SetSize(float width, float height)
{
    koWidget::SetSize(width, height);
    Refresh();
}

// Example for length 200, thickness 20 and range 10: the arrows take 40, the thumb is 200 - 45 -
// 30 = 125 and the travel 200 - 165 = 35. Position 9 puts the thumb at 35 + 20 = 55, so it ends at
// 180, where the second arrow begins.
void koWidgetScrollBar::LayOut()
{
    koWidget* first = GetFirstArrow();
    koWidget* second = GetSecondArrow();
    koWidget* thumb = GetThumb();
    if (!first || !second || !thumb)
        return;
    // Arrows are squares of the bar's thickness at both ends.
    const float thickness = m_bVertical ? m_Width : m_Height;
    const float length = m_bVertical ? m_Height : m_Width;
    first->SetSize(thickness, thickness);
    first->SetPositionRelative(0.0f, 0.0f);
    second->SetSize(thickness, thickness);
    // Reads the lengths back from the buttons, so the track fits the size they really took.
    const float firstLength = m_bVertical ? first->GetHeight() : first->GetWidth();
    const float secondLength = m_bVertical ? second->GetHeight() : second->GetWidth();
    if (m_bVertical)
        second->SetPositionRelative(0.0f, length - secondLength);
    else
        second->SetPositionRelative(length - secondLength, 0.0f);
    const float arrows = firstLength + secondLength;
    float thumbLength = 0.0f;
    float offset = 0.0f;
    // A range below 2 (0 included) has a single position: the thumb fills
    // the track.
    if (m_Range <= 1) {
        thumbLength = length - arrows;
        OnEvent(TravelEvent(), 0);
    } else {
        thumbLength = length - (arrows + 5.0f) - static_cast<float>(kTrackStep * m_Range);
        // Long ranges would shrink the thumb to nothing or below: with length 200 and thickness
        // 20, range 60 comes to -25 and is raised to 5.
        if (thumbLength < kMinThumb)
            thumbLength = kMinThumb;
        // This event must go out before the offset is computed, because OnEvent stores the new
        // m_Travel that the offset reads.
        OnEvent(TravelEvent(), koWholePixels(length - (arrows + thumbLength)));
        // OnEvent stores positions as they come, so the layout limits them itself.
        std::int32_t position = m_Position < 0 ? 0 : (m_Position >= m_Range ? m_Range - 1 : m_Position);
        // The 64-bit product cannot overflow, and the divisor is at least 1 because the range is 2
        // or more here. Travel 35 at position 3 of 10 gives 105 / 9 = 11.
        offset = static_cast<float>(static_cast<std::int64_t>(m_Travel) * position / (m_Range - 1));
    }
    if (m_bVertical) {
        thumb->SetSize(thickness, thumbLength);
        thumb->SetPositionRelative(0.0f, offset + firstLength);
    } else {
        thumb->SetSize(thumbLength, thickness);
        thumb->SetPositionRelative(offset + firstLength, 0.0f);
    }
}

void koWidgetScrollBar::Refresh()
{
    // Nothing before the parts exist (not even the base's notification).
    if (m_ThumbID == -1)
        return;
    LayOut();
    koWidget::Refresh();
}

bool koWidgetScrollBar::OnEvent(int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d)
{
    // Only the position event refreshes. LayOut sends the travel event itself, so refreshing on
    // that one too would recurse without end.
    if (code == PositionEvent()) {
        m_Position = static_cast<std::int32_t>(a);
        m_Range = static_cast<std::int32_t>(b);
        Refresh();
    } else if (code == TravelEvent()) {
        m_Travel = static_cast<std::int32_t>(a);
    }
    return koWidget::OnEvent(code, a, b, c, d);
}

void koWidgetScrollBar::StepFromArrow(const koWidget* hovered)
{
    if (!hovered)
        return;
    // Compares ids, so the thumb or any other child under the mouse causes no step.
    if (hovered->GetID() == m_FirstID)
        SetScrollPosition(m_Position - 1);
    else if (hovered->GetID() == m_SecondID)
        SetScrollPosition(m_Position + 1);
}

void koWidgetScrollBar::OnButtonDown(int button, koWidgetInput* input)
{
    if (button == 0) {
        koWidget* hovered = m_pHovered;
        koWidget* thumb = GetThumb();
        if (hovered && hovered->GetID() == m_ThumbID) {
            m_bDragging = true;
        } else if (hovered && (hovered->GetID() == m_FirstID || hovered->GetID() == m_SecondID)) {
            StepFromArrow(hovered);
        } else if (!hovered && thumb && input) {
            const float mouse = static_cast<float>(m_bVertical ? input->y : input->x);
            const float edge = m_bVertical ? thumb->GetY() : thumb->GetX();
            SetScrollPosition(mouse < edge ? m_Position - kTrackStep : m_Position + kTrackStep);
        }
    }
    koWidget::OnButtonDown(button, input);
}

koEventArg koWidgetScrollBar::OnMouseMove(koWidgetInput* input)
{
    if (input) {
        const koWidget* first = GetFirstArrow();
        // A bar too short for its thumb has no travel: a drag then does
        // nothing.
        if (m_bDragging && m_Range > 1 && m_Travel > 0 && first) {
            const std::int32_t mouse = m_bVertical ? input->y : input->x;
            const std::int32_t start =
                koWholePixels(m_bVertical ? first->GetY() + first->GetHeight() : first->GetX() + first->GetWidth());
            // Scales the distance from the first arrow's end to the range: 14 pixels with range 10
            // and travel 35 give 140 / 35 = position 4.
            SetScrollPosition(static_cast<std::int32_t>(static_cast<std::int64_t>(mouse - start) * m_Range / m_Travel));
        }
        // Turning the wheel by a positive amount moves towards 0: 240 takes position 5 to 3.
        if (input->wheel != 0)
            SetScrollPosition(m_Position - input->wheel / kWheelNotch);
    }
    return koWidget::OnMouseMove(input);
}

void koWidgetScrollBar::OnButtonUp(int button, koWidgetInput* input)
{
    // The release of any button ends the drag, not just button 0.
    m_bDragging = false;
    // Both bars reset the shared repeat clock, so the first repeated step
    // after the next press of any arrow comes a full period later.
    if (koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager())
        manager->SetRepeatClock(0);
    koWidget::OnButtonUp(button, input);
}

koEventArg koWidgetScrollBar::Update(bool hoverTracking, bool focusTracking)
{
    const koEventArg result = koWidget::Update(hoverTracking, focusTracking);
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    // The repeat clock is shared through the manager, so a bar that is not hovered must not
    // advance it.
    if (!manager || !IsHovered())
        return result;
    std::int64_t clock = manager->GetRepeatClock() + static_cast<std::int64_t>(manager->GetFrameTime());
    // A period of 0 or less becomes 1, which keeps the remainder below from dividing by zero.
    const std::int64_t period = manager->GetRepeatPeriod() > 0 ? manager->GetRepeatPeriod() : 1;
    manager->SetRepeatClock(clock);
    if (clock <= period)
        return result;
    // Keeps the surplus for the next step: clock 95 plus a frame of 16 gives 111, so with period
    // 100 one step is due and 11 remains. A frame of 350 also gives one step, not three.
    clock %= period;
    manager->SetRepeatClock(clock);
    // The clock runs while the bar is hovered, held button or not; only the step needs button 0
    // down.
    if (manager->GetInput().held[0])
        StepFromArrow(m_pHovered);
    return result;
}
