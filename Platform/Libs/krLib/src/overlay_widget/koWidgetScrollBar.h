// Horizontal and vertical scroll bars. A bar holds an integer position in
// 0 .. range - 1 and shows it with two arrow buttons at its ends and a
// thumb between them that gets 3 pixels shorter for every position of the
// range (never shorter than 5). It moves by the arrows (one step, repeated
// while held), the track (three steps), dragging the thumb and the wheel;
// every change goes out as the kind's position event.
#pragma once
#include <cstdint>

#include "overlay_widget/koWidget.h"

class koWidgetButton;

constexpr int koEV_HSCROLL_POSITION = 54;
constexpr int koEV_HSCROLL_TRAVEL = 55;
constexpr int koEV_VSCROLL_POSITION = 56;
constexpr int koEV_VSCROLL_TRAVEL = 57;

// The behaviour both bars share; `m_bVertical` picks the axis.
class koWidgetScrollBar : public koWidget {
public:
    ~koWidgetScrollBar() override = default;

    void CreateParts() override;
    void CopyFrom(const koWidget& other) override;
    void ReadPartProperties(krINI& description, const char* section) override;
    void SetSize(float width, float height) override;
    void Refresh() override;
    koEventArg Update(bool hoverTracking, bool focusTracking) override;
    koEventArg OnMouseMove(koWidgetInput* input) override;
    void OnButtonDown(int button, koWidgetInput* input) override;
    void OnButtonUp(int button, koWidgetInput* input) override;
    bool OnEvent(int code, koEventArg a = 0, koEventArg b = 0, koEventArg c = 0, koEventArg d = 0) override;

    // Clamps the position into 0 .. range - 1 (a range below 1 counts as 1)
    // and sends the position event with it.
    void SetScrollPosition(std::int32_t position, std::int32_t range);
    void SetScrollPosition(std::int32_t position) { SetScrollPosition(position, m_Range); }

    std::int32_t GetScrollPosition() const { return m_Position; }
    std::int32_t GetRange() const { return m_Range; }
    std::int32_t GetTravel() const { return m_Travel; }
    bool IsDraggingThumb() const { return m_bDragging; }
    bool IsVertical() const { return m_bVertical; }
    koWidget* GetThumb() const;
    // The up (left) and down (right) arrow buttons.
    koWidget* GetFirstArrow() const;
    koWidget* GetSecondArrow() const;

protected:
    explicit koWidgetScrollBar(bool vertical);

private:
    int PositionEvent() const { return m_bVertical ? koEV_VSCROLL_POSITION : koEV_HSCROLL_POSITION; }
    int TravelEvent() const { return PositionEvent() + 1; }
    void LayOut();
    void StepFromArrow(const koWidget* hovered);

    bool m_bVertical;
    bool m_bDragging = false;
    std::int32_t m_ThumbID = -1;
    std::int32_t m_FirstID = -1;
    std::int32_t m_SecondID = -1;
    std::int32_t m_Range = 1;
    std::int32_t m_Position = 0;
    std::int32_t m_Travel = 0;
};

class koWidgetHScrollBar : public koWidgetScrollBar {
public:
    koWidgetHScrollBar();
};

class koWidgetVScrollBar : public koWidgetScrollBar {
public:
    koWidgetVScrollBar();
};
