// A gauge showing a value between a minimum and a maximum, as a rectangle
// coloured by the filled percentage or as part of a graphic; horizontal
// (filling from the left) or vertical (from the bottom), optionally starting
// at the value 0 instead of the minimum.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "overlay_widget/koWidget.h"

class koWidgetProgressBar : public koWidget {
public:
    struct ColorStep {
        float m_Threshold;
        std::uint32_t m_Color;
    };

    koWidgetProgressBar();
    ~koWidgetProgressBar() override = default;

    void CopyFrom(const koWidget& other) override;
    void ReadProperties(krINI& description, const char* section) override;
    void Draw() override;
    bool OnEvent(int code, koEventArg a = 0, koEventArg b = 0, koEventArg c = 0, koEventArg d = 0) override;

    void SetValue(float v) { OnEvent(koEV_PROGRESS_VALUE, reinterpret_cast<koEventArg>(&v)); }
    void SetMin(float v) { OnEvent(koEV_PROGRESS_MIN, reinterpret_cast<koEventArg>(&v)); }
    void SetMax(float v) { OnEvent(koEV_PROGRESS_MAX, reinterpret_cast<koEventArg>(&v)); }
    void SetAll(float current, float minimum, float maximum)
    {
        SetMin(minimum);
        SetMax(maximum);
        SetValue(current);
    }
    void ClearColorSteps() { m_Steps.clear(); }
    void AddColorStep(float threshold, int red, int green, int blue, int alpha);

    float GetValue() const { return m_Current; }
    float GetMin() const { return m_Min; }
    float GetMax() const { return m_Max; }
    bool IsVertical() const { return m_bVertical; }
    bool IsZeroCenter() const { return m_bZeroCenter; }
    void SetZeroCenter(bool on) { m_bZeroCenter = on; }
    int GetBarGraphic() const { return (m_Graphic & 0xFFFFu) == 0xFFFFu ? -1 : static_cast<int>(m_Graphic & 0xFFFFu); }
    int GetBarFrame() const { return static_cast<int>(m_Graphic >> 16); }

    // The filled percentage; false when the range is empty.
    bool GetPercentage(float& p) const;
    // The colour of a percentage: the first step whose threshold is not
    // below it, else the last step's.
    std::uint32_t GetColorFor(float p) const;
    // The bar's rectangle without a graphic; false when nothing is drawn.
    bool ComputeBar(koGraphicRect& bar) const;

private:
    using StepList = std::vector<ColorStep, krMemSTLAllocator<ColorStep, krMEM_SLOT_OVERLAY>>;
    StepList m_Steps;
    float m_Current = 0.0f;
    float m_Min = 0.0f;
    float m_Max = 0.0f;
    bool m_bVertical = false;
    bool m_bZeroCenter = false;
    std::uint32_t m_Graphic = 0xFFFFu;
};
