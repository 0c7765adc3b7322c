/*
 * Turns a current value between a minimum and a maximum into a filled percentage and shows it as
 * part of a graphic or as a coloured rectangle. The three numbers are changed by events: a setter
 * passes the address of its float, and OnEvent stores what it points to. Nothing derived is kept,
 * so Draw works out the percentage afresh each time and picks the graphic or the rectangle from
 * ComputeBar. Values are not clamped to the range here.
 */
#include "overlay_widget/koWidgetProgressBar.h"

#include <cmath>

#include "core/krINI.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"

koWidgetProgressBar::koWidgetProgressBar()
{
    SetKind(koKIND_PROGRESS);
    // The steps stand in rising order because GetColorFor takes the first one that reaches the
    // percentage: 25 is still red, 30 already takes the colour of step 50.
    AddColorStep(25.0f, 255, 0, 0, 255);
    AddColorStep(50.0f, 255, 127, 0, 255);
    AddColorStep(75.0f, 255, 255, 0, 255);
    AddColorStep(100.0f, 0, 255, 0, 255);
}

// Appends without sorting, so callers add thresholds in rising order and call ClearColorSteps
// first to replace the defaults.
void koWidgetProgressBar::AddColorStep(float threshold, int red, int green, int blue, int alpha)
{
    m_Steps.push_back(ColorStep{threshold, koPackColor(red, green, blue, alpha)});
}

void koWidgetProgressBar::CopyFrom(const koWidget& other)
{
    koWidget::CopyFrom(other);
    // The kind check is what makes the cast below valid; a widget of another kind hands over only
    // its base part.
    if (other.GetKind() == koKIND_PROGRESS) {
        const koWidgetProgressBar& bar = static_cast<const koWidgetProgressBar&>(other);
        m_Current = bar.m_Current;
        m_Min = bar.m_Min;
        m_Max = bar.m_Max;
        m_bVertical = bar.m_bVertical;
    }
}

void koWidgetProgressBar::ReadProperties(krINI& d, const char* section)
{
    koWidget::ReadProperties(d, section);
    const krString name(section);
    const char* s = name.GetText();
    // A missing key keeps the present value; the 0 default does not replace it.
    auto readFloat = [&](const char* key, void (koWidgetProgressBar::*set)(float)) {
        if (d.FindValue(s, key))
            (this->*set)(d.GetFloat(s, key, 0.0f));
    };
    readFloat("PB_MIN_PROGRESS", &koWidgetProgressBar::SetMin);
    readFloat("PB_MAX_PROGRESS", &koWidgetProgressBar::SetMax);
    readFloat("PB_CURRENT_PROGRESS", &koWidgetProgressBar::SetValue);
    if (d.FindValue(s, "PB_VERTICAL"))
        OnEvent(koEV_PROGRESS_VERTICAL, d.GetInt(s, "PB_VERTICAL", 0) & 1);
    if (d.FindValue(s, "PB_ZERO_CENTER"))
        m_bZeroCenter = (d.GetInt(s, "PB_ZERO_CENTER", 0) & 1) != 0;
    // The frame sits in the upper 16 bits and the graphic in the lower 16: frame 3 of graphic 5 is
    // 0x00030005.
    if (d.FindValue(s, "PB_TEXTURE_FRAME"))
        m_Graphic =
            (m_Graphic & 0xFFFFu) | ((static_cast<std::uint32_t>(d.GetInt(s, "PB_TEXTURE_FRAME", 0)) & 0xFFFFu) << 16);
    // Unlike the other keys, the texture is set on each read. A failed lookup stores 0xFFFF, which
    // GetBarGraphic reports as -1.
    d.Get(s, "PB_TEXTURE", "NULL");
    const koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    const int index = graphics ? graphics->FindGraphic(d.GetValueText()) : -1;
    m_Graphic = (m_Graphic & 0xFFFF0000u) | (index < 0 ? 0xFFFFu : static_cast<std::uint32_t>(index));
}

bool koWidgetProgressBar::OnEvent(int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d)
{
    // Only the value, minimum and maximum codes treat the argument as an address, and a null one
    // leaves the field alone.
    const float* value = reinterpret_cast<const float*>(a);
    switch (code) {
    case koEV_PROGRESS_VALUE:
        if (value)
            m_Current = *value;
        break;
    case koEV_PROGRESS_MIN:
        if (value)
            m_Min = *value;
        break;
    case koEV_PROGRESS_MAX:
        if (value)
            m_Max = *value;
        break;
    case koEV_PROGRESS_VERTICAL: m_bVertical = (a & 1) != 0; break;
    default: break;
    }
    return koWidget::OnEvent(code, a, b, c, d);
}

bool koWidgetProgressBar::GetPercentage(float& p) const
{
    const float range = m_Max - m_Min;
    // An empty range would divide by zero; the second test also stops NaN and infinity.
    if (!(range != 0.0f) || !std::isfinite(range))
        return false;
    // With 20 to 60 and a current value of 30 this is 10 * 100 / 40 = 25; a value of 70 gives 125.
    p = (m_Current - m_Min) * 100.0f / range;
    return std::isfinite(p);
}

std::uint32_t koWidgetProgressBar::GetColorFor(float p) const
{
    for (const ColorStep& step : m_Steps)
        if (step.m_Threshold >= p)
            return step.m_Color;
    // Percentages above the last threshold keep the last colour; an empty list gives opaque white.
    return m_Steps.empty() ? 0xFFFFFFFFu : m_Steps.back().m_Color;
}

bool koWidgetProgressBar::ComputeBar(koGraphicRect& bar) const
{
    const float range = m_Max - m_Min;
    float p = 0.0f;
    if (!GetPercentage(p))
        return false;
    bar = GetRect();
    if (!m_bZeroCenter) {
        const float fraction = (m_Current - m_Min) / range;
        if (m_bVertical) {
            bar.height = m_Height * fraction;
            // Moves the top down so that the bar ends at the widget's bottom: y 10, height 100 and
            // fraction 0.25 give height 25 at y 85.
            bar.y = m_Y + m_Height - bar.height;
        } else {
            bar.width = m_Width * fraction;
        }
    } else if (!m_bVertical) {
        // Where the value 0 falls: x 0, width 200 and range -50 to 150 give 50. A current value of
        // -25 then covers 25 to 50, and 75 covers 50 to 125.
        const float z0 = m_X + (-m_Min) * m_Width / range;
        if (m_Current < 0.0f) {
            bar.width = m_Min != 0.0f ? (z0 - m_X) * m_Current / m_Min : 0.0f;
            bar.x = z0 - bar.width;
        } else if (m_Current == 0.0f) {
            // Exactly 0 still shows a mark one unit wide, as a zero width would be refused at the
            // end.
            bar.x = z0;
            bar.width = 1.0f;
        } else {
            bar.x = z0;
            bar.width = m_Max != 0.0f ? (m_X + m_Width - z0) * m_Current / m_Max : 0.0f;
        }
    } else {
        const float z0 = m_Y + (-m_Min) * m_Height / range;
        if (m_Current < 0.0f) {
            bar.height = m_Min != 0.0f ? (z0 - m_Y) * m_Current / m_Min : 0.0f;
            bar.y = z0 - bar.height;
        } else if (m_Current == 0.0f) {
            bar.y = z0;
            bar.height = 1.0f;
        } else {
            bar.y = z0;
            bar.height = m_Max != 0.0f ? (m_Y + m_Height - z0) * m_Current / m_Max : 0.0f;
        }
    }
    // A value below the minimum gives a negative size in the plain mode, so nothing is drawn.
    return bar.width > 0.0f && bar.height > 0.0f && std::isfinite(bar.width) && std::isfinite(bar.height);
}

void koWidgetProgressBar::Draw()
{
    koWidget::Draw();
    if (!m_pParent)
        return;
    float p = 0.0f;
    if (!GetPercentage(p))
        return;
    koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    const int graphic = GetBarGraphic();
    if (graphics && graphic >= 0 && graphics->GetGraphic(graphic)) {
        // The graphic is cut at whole percents, 49.9 counting as 49, while the rectangle below
        // uses the exact fraction.
        const float whole = std::trunc(p);
        if (m_bVertical)
            graphics->DrawGraphicPart(GetRect(), 100.0f, -whole, m_ZPriority, graphic, GetBarFrame());
        else
            graphics->DrawGraphicPart(GetRect(), whole, 100.0f, m_ZPriority, graphic, GetBarFrame());
        return;
    }
    koGraphicRect bar;
    if (ComputeBar(bar))
        m_Look.DrawFilledRect(bar, m_ZPriority, GetColorFor(p));
}
