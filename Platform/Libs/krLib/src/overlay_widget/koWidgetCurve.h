// Scrolling line graphs of statistics over time. The widget owns the sample
// store: the game writes the newest sample of each curve, the store scrolls
// every curve one sample at a fixed period of frame time.
#pragma once
#include "overlay/koGraphicCurve.h"
#include "overlay_widget/koWidget.h"

class koWidgetCurve : public koWidget {
public:
    // Largest store a description may ask for; more is refused (reported).
    static constexpr int kMaxCurves = 64;
    static constexpr int kMaxSamples = 4096;

    koWidgetCurve();
    ~koWidgetCurve() override = default;

    void CopyFrom(const koWidget& other) override;
    void ReadProperties(krINI& description, const char* section) override;
    koEventArg Update(bool hoverTracking, bool focusTracking) override;
    void Draw() override;

    koGraphicCurve& GetCurves() { return m_Curves; }
    const koGraphicCurve& GetCurves() const { return m_Curves; }
    // Distance of the zero line below the top edge; false when the scale
    // has no range (nothing is drawn then).
    bool ZeroLine(float& y0) const;

private:
    koGraphicCurve m_Curves;
};
