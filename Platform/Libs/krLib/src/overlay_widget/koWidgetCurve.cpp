/*
 * Draws sample curves and a zero line over the widget's background. ReadProperties sets up the
 * scale, the curves and their colours, within fixed limits on the store's size. Update passes the
 * manager's frame time to the store, and Draw turns the stored samples into line segments. Draw
 * takes the height of zero from ZeroLine and measures each sample from there, so the curves and
 * the zero line share one scale.
 */
#include "overlay_widget/koWidgetCurve.h"

#include <cmath>
#include <cstdio>

#include "core/krErrorRegistry.h"
#include "core/krINI.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidgetManager.h"

namespace {

constexpr float kCurveDepth = 0.0002f;
constexpr std::uint32_t kZeroLineColour = 0xFFFF0000u;

} // namespace

koWidgetCurve::koWidgetCurve() { SetKind(koKIND_CURVE); }

void koWidgetCurve::CopyFrom(const koWidget& other)
{
    koWidget::CopyFrom(other);
    // A source of another kind leaves the present curves as they are.
    if (other.GetKind() == koKIND_CURVE)
        m_Curves = static_cast<const koWidgetCurve&>(other).m_Curves;
}

void koWidgetCurve::ReadProperties(krINI& d, const char* sectionName)
{
    koWidget::ReadProperties(d, sectionName);
    const krString section(sectionName);
    const char* s = section.GetText();
    if (d.FindValue(s, "GC_MIN_SCALE"))
        m_Curves.SetDisplayMin(d.GetInt(s, "GC_MIN_SCALE", 0));
    if (d.FindValue(s, "GC_MAX_SCALE"))
        m_Curves.SetDisplayMax(d.GetInt(s, "GC_MAX_SCALE", 0));
    if (d.FindValue(s, "GC_AUTO_SCALE"))
        m_Curves.SetAutoScale((d.GetInt(s, "GC_AUTO_SCALE", 0) & 1) != 0);
    if (d.FindValue(s, "GC_NB_CURVES")) {
        const std::int32_t n = d.GetInt(s, "GC_NB_CURVES", 0);
        // AddCurves adds to what the store already holds, so the limit is on the total: with 60
        // curves present, 4 more are accepted and 5 are refused. A refused number is reported and
        // changes nothing.
        if (n >= 0 && m_Curves.GetCurveCount() + n <= kMaxCurves)
            m_Curves.AddCurves(n);
        else
            krREPORT(krERR_WARNING, "koWidgetCurve::ReadProperties () : %s : GC_NB_CURVES %d refused (0 to %d)", s, n,
                     kMaxCurves);
    }
    if (d.FindValue(s, "GC_SAMPLES_PER_CURVE")) {
        const std::int32_t n = d.GetInt(s, "GC_SAMPLES_PER_CURVE", 0);
        if (n >= 0 && n <= kMaxSamples)
            m_Curves.SetSamplesPerCurve(n);
        else
            krREPORT(krERR_WARNING, "koWidgetCurve::ReadProperties () : %s : GC_SAMPLES_PER_CURVE %d refused (0 to %d)",
                     s, n, kMaxSamples);
    }
    if (d.FindValue(s, "GC_UPDATE_TIME"))
        m_Curves.SetUpdateTime(d.GetFloat(s, "GC_UPDATE_TIME", 1000.0f));
    char key[40];
    // This loop must follow GC_NB_CURVES, so that curves added by this same section get their
    // settings too.
    for (int i = 0; i < m_Curves.GetCurveCount(); ++i) {
        std::snprintf(key, sizeof key, "GC_CURVE%d_VISIBLE", i);
        // Without a VISIBLE key the curve is skipped whole, and its COLOR key is not read either.
        if (!d.FindValue(s, key))
            continue;
        m_Curves.SetCurveVisible(i, (d.GetInt(s, key, 0) & 1) != 0);
        std::snprintf(key, sizeof key, "GC_CURVE%d_COLOR", i);
        std::uint32_t colour = 0;
        // The top byte goes last: 0x80FF2010 is passed as FF, 20, 10 and then 80. If ReadColor
        // fails, the curve keeps its colour.
        if (ReadColor(d, s, key, colour))
            m_Curves.SetCurveColour(i, static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                                    static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 24));
    }
}

koEventArg koWidgetCurve::Update(bool hoverTracking, bool focusTracking)
{
    const koEventArg result = koWidget::Update(hoverTracking, focusTracking);
    // Without a manager there is no frame time, and the samples stay where they are.
    if (koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager())
        m_Curves.Update(manager->GetFrameTime());
    return result;
}

bool koWidgetCurve::ZeroLine(float& y0) const
{
    // The subtraction is done in 64 bits because the span of two 32-bit limits can exceed 32 bits:
    // 2147483647 minus -2147483648 is 4294967295.
    const std::int64_t range =
        static_cast<std::int64_t>(m_Curves.GetDisplayMax()) - static_cast<std::int64_t>(m_Curves.GetDisplayMin());
    if (range <= 0)
        return false;
    // With a scale of -100 to 100 and height 201, zero lies 100 * 200 / 200 = 100 below the top.
    // When the function returns false, y0 is left untouched.
    y0 = static_cast<float>(static_cast<double>(m_Curves.GetDisplayMax()) * (m_Height - 1.0f) /
                            static_cast<double>(range));
    return true;
}

void koWidgetCurve::Draw()
{
    koWidget::Draw();
    kgPrimitiveBatcher* batcher = g_pEngineDx8 ? g_pEngineDx8->GetPrimitiveBatcher() : nullptr;
    float y0 = 0.0f;
    // A scale without range (minimum = maximum) has nothing to draw.
    if (!batcher || !ZeroLine(y0))
        return;
    const float z = m_ZPriority - kCurveDepth;
    const double range = static_cast<double>(m_Curves.GetDisplayMax()) - m_Curves.GetDisplayMin();
    // Zero outside the scale falls outside the widget: for 50 to 100 and height 101, y0 is 200.
    // The line is then left out, but the curves still use y0 as their origin.
    if (m_Curves.GetDisplayMin() <= 0 && 0 <= m_Curves.GetDisplayMax()) {
        const float p0[2] = {std::trunc(m_X), std::trunc(m_Y + y0)};
        const float p1[2] = {std::trunc(m_X + m_Width - 1.0f), std::trunc(m_Y + y0)};
        batcher->DrawLine2D(p0, p1, z, kgColor(kZeroLineColour));
    }
    const int n = m_Curves.GetSamplesPerCurve();
    // The step below divides by n - 2, so two samples or fewer must stop here.
    if (n <= 2)
        return;
    // Points 0 to n - 2 span the width and the sample at n - 1 is not drawn. With width 101 and 12
    // samples the step is 100 / 10 = 10.
    const float step = std::trunc(m_Width - 1.0f) / static_cast<float>(n - 2);
    for (int c = 0; c < m_Curves.GetCurveCount(); ++c) {
        const koCurve* curve = m_Curves.GetCurve(c);
        // The count check keeps the loop below from reading past the end of the samples.
        if (!curve || !curve->m_bVisible || !curve->m_pSamples || curve->m_Count < n)
            continue;
        // The alpha byte is forced to full, so a curve is drawn opaque whatever alpha its colour
        // holds.
        const kgColor colour(curve->m_Colour | 0xFF000000u);
        const auto point = [&](int k, float* p) {
            p[0] = m_X + static_cast<float>(k) * step;
            // A larger value moves up. On the scale of -100 to 100 with height 201, sample 100
            // lands on the top edge and -100 lands 200 below it.
            p[1] = m_Y + y0 - static_cast<float>(static_cast<double>(curve->m_pSamples[k]) * (m_Height - 1.0f) / range);
        };
        float previous[2];
        point(0, previous);
        for (int k = 1; k <= n - 2; ++k) {
            float next[2];
            point(k, next);
            batcher->DrawLine2D(previous, next, z, colour);
            previous[0] = next[0];
            previous[1] = next[1];
        }
    }
}
