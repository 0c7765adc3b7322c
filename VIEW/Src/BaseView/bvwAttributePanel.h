// One dinosaur's characteristics on widgets of the interface file: eleven
// attribute gauges (a progress bar and the number beside it), the posture,
// diet and size indicators, the icon of the visitor profile it pleases most
// and its price. The purchase state, the dinosaur information panel and the
// laboratory screens each own one, register their widgets by name, bind a
// dinosaur and refresh it.
#pragma once
#include <cstdint>
#include <map>

#include "core/krString.h"

class koWidget;
class krINI;
class pwdWorldManager;
class saDinosaur;
class spSimuManager;

// The gauge numbers, in the order of the attribute-range keys.
enum bvwGauge : std::int32_t {
    bvwGAUGE_PERCEPTION = 0,
    bvwGAUGE_BEAUTY,
    bvwGAUGE_ATTACK,
    bvwGAUGE_AGGRESSIVENESS,
    bvwGAUGE_ARMOR,
    bvwGAUGE_WALK_SPEED,
    bvwGAUGE_AGILITY,
    bvwGAUGE_INTELLIGENCE,
    bvwGAUGE_COURAGE,
    bvwGAUGE_STAMINA,
    bvwGAUGE_STRANGENESS,
    bvwGAUGE_COUNT
};

// The keys of section "DINO" of the attribute-range file, by gauge number.
extern const char* const g_bvwAttributeRangeKeys[bvwGAUGE_COUNT];
// The name stems of the gauge widgets ("<prefix><stem>_GAUGE"), by gauge
// number.
extern const char* const g_bvwGaugeStems[bvwGAUGE_COUNT];
// A gauge's maximum when the file lacks its key.
constexpr float bvwDEFAULT_GAUGE_MAXIMUM = 100.0f;

// The gauge maxima of section "DINO" of an attribute-range file. A missing
// file, section or key, or a value that is not a positive finite number,
// gives the default maximum (the file's faults are reported as warnings).
// Each gauge's maximum is read under its key of `keys` (by gauge number);
// the store and the laboratory read the shared keys.
void bvwReadAttributeRanges(krINI& ranges, float maxima[bvwGAUGE_COUNT],
                            const char* const keys[bvwGAUGE_COUNT] = g_bvwAttributeRangeKeys);
void bvwLoadAttributeRanges(const char* path, float maxima[bvwGAUGE_COUNT],
                            const char* const keys[bvwGAUGE_COUNT] = g_bvwAttributeRangeKeys);

class bvwAttributePanel {
public:
    bvwAttributePanel(spSimuManager* simulation, pwdWorldManager* world);
    ~bvwAttributePanel();
    bvwAttributePanel(const bvwAttributePanel&) = delete;
    bvwAttributePanel& operator=(const bvwAttributePanel&) = delete;

    // Files the gauge and its number under the attribute number; the gauge
    // gets the range 0..maximum, the value 0 and the six colour steps.
    void AddGauge(const char* gaugeName, const char* indicatorName, std::int32_t number, float maximum);
    void SetPoseWidgets(const char* biped, const char* quadruped);
    void SetDietWidgets(const char* herbivore, const char* carnivore);
    // Size class 1 first.
    void SetSizeWidgets(const char* size1, const char* size2, const char* size3, const char* size4);
    // defaultGraphic (may be null): the icon shown for a dinosaur without a
    // preferred profile.
    void SetProfileIcon(const char* name, const char* defaultGraphic);
    void SetPriceWidget(const char* name);

    // Binds the dinosaur, shows the gauges and their numbers, refreshes.
    void Show(const saDinosaur* dinosaur);
    // Writes the bound dinosaur's values (nothing without one).
    void Refresh();
    // The gauge shows the value (the bar stops at its maximum), the number
    // beside it the value itself.
    void SetGauge(std::int32_t number, std::int32_t value);
    // Unbinds and hides everything.
    void Hide();

    const saDinosaur* GetDinosaur() const { return m_pDinosaur; }
    // The value the panel shows for a gauge number (0 without a dinosaur).
    static std::int32_t ValueOf(const saDinosaur& dinosaur, std::int32_t number);

private:
    krString m_Text;
    krStringW m_TextW;
    krString m_DefaultProfileGraphic;
    std::map<std::int32_t, koWidget*> m_Gauges;
    const saDinosaur* m_pDinosaur = nullptr;
    koWidget* m_pDiet[2] = {};
    koWidget* m_pPose[2] = {};
    koWidget* m_pSize[4] = {};
    koWidget* m_pProfileIcon = nullptr;
    std::map<std::int32_t, koWidget*> m_Indicators;
    spSimuManager* m_pSimulation;
    pwdWorldManager* m_pWorld;
    koWidget* m_pPrice = nullptr;
};
