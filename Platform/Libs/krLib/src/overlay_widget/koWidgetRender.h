// A rectangle in which the game draws a 3-D scene: around its custom
// drawing (the OnDraw handler) the engine's viewport is the widget's
// rectangle and depth range, and the one in force before comes back after.
#pragma once
#include "overlay_widget/koWidget.h"

class kgViewportID;

class koWidgetRender : public koWidget {
public:
    koWidgetRender();
    ~koWidgetRender() override;
    koWidgetRender(const koWidgetRender&) = delete;
    koWidgetRender& operator=(const koWidgetRender&) = delete;

    void CopyFrom(const koWidget& other) override;
    void ReadProperties(krINI& description, const char* section) override;
    void SetSize(float width, float height) override;
    void Draw() override;

    // Stores the range and makes a new viewport for it.
    void SetDepthRange(float minimum, float maximum);
    float GetMinDepth() const { return m_MinZ; }
    float GetMaxDepth() const { return m_MaxZ; }
    const kgViewportID* GetViewport() const { return m_pViewport; }

private:
    kgViewportID* m_pViewport = nullptr;
    float m_MinZ = 0.0f;
    float m_MaxZ = 1.0f;
};
