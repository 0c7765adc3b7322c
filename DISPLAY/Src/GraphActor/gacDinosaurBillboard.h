// A dinosaur's need billboard over its head while it is selected: the icon
// of its most urgent need, a health bar and an energy bar.
#pragma once
#include <cstdint>

#include "DISPLAY/Src/GraphActor/gscScreenSprite.h"

class saDinosaur;

constexpr std::int32_t gacNEED_NONE_SHOWN = -1;
extern const char* const g_NeedIconNames[4];

class gacDinosaurBillboard {
public:
    explicit gacDinosaurBillboard(saDinosaur* dinosaur);
    ~gacDinosaurBillboard();
    gacDinosaurBillboard(const gacDinosaurBillboard&) = delete;
    gacDinosaurBillboard& operator=(const gacDinosaurBillboard&) = delete;

    void SetAnchor(const kgSkeletonPose* pose, std::int32_t bone, const kmVector3& offset);
    void Draw(gscGraphicContext& context);
    void Update(float dt);
    // Applies a need index: 0-3 show its icon, 4 hides it, others change
    // nothing but the need shown.
    void ShowNeed(std::int32_t need);

    gscScreenBar& GetBar(int i) { return m_pBars[i]; }
    gscScreenIcon& GetIcon() { return *m_pIcon; }
    std::int32_t GetNeedShown() const { return m_NeedShown; }

private:
    saDinosaur* m_pDinosaur;
    gscScreenBar* m_pBars = nullptr;
    gscScreenIcon* m_pIcon = nullptr;
    std::int32_t m_NeedShown = gacNEED_NONE_SHOWN;
};
