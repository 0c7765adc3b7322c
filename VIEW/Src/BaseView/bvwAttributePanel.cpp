/*
 * Shows one dinosaur's values on widgets looked up by name. The owner first registers widgets
 * through AddGauge and the Set...Widget functions, with gauge maxima that can come from
 * bvwLoadAttributeRanges; Show then binds a dinosaur and Refresh copies its current values to the
 * widgets. Values are not followed automatically, so Refresh must be called again after a change.
 * The panel deletes neither the widgets nor the dinosaur, and a widget or gauge that was not
 * registered is skipped.
 */
#include "VIEW/Src/BaseView/bvwAttributePanel.h"

#include <cmath>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/BaseView/bvwGenericListPanel.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "core/krErrorRegistry.h"
#include "core/krINI.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetProgressBar.h"

// Both tables are indexed by gauge number and must follow the order of bvwGauge. Their words
// differ in places (WalkSpeed and SPEED, Strangeness and ORIGINALITY), so one cannot be derived
// from the other.
const char* const g_bvwAttributeRangeKeys[bvwGAUGE_COUNT] = {"Perception", "Beauty",    "Attack",     "Aggressiveness",
                                                             "Armor",      "WalkSpeed", "Agility",    "Intelligence",
                                                             "Courage",    "Stamina",   "Strangeness"};
const char* const g_bvwGaugeStems[bvwGAUGE_COUNT] = {"PERCEPTION", "BEAUTY",  "ATTACK",     "AGGRESSIVENESS",
                                                     "ARMOR",      "SPEED",   "AGILITY",    "INTELLIGENCE",
                                                     "COURAGE",    "STAMINA", "ORIGINALITY"};

namespace {

constexpr const char* kRangeSection = "DINO";
// Largest maximum a gauge accepts from the file.
constexpr float kLargestMaximum = 1.0e6f;

struct ColourStep {
    float threshold;
    int r, g, b, a;
};
// The thresholds go to each bar as they stand, whatever maximum that bar has.
constexpr ColourStep kSteps[6] = {{0.0f, 146, 0, 48, 255},   {20.0f, 234, 0, 0, 255},   {40.0f, 234, 101, 6, 255},
                                  {60.0f, 234, 230, 6, 255}, {80.0f, 136, 238, 0, 255}, {100.0f, 0, 215, 4, 255}};

// The kind is checked before the cast, so null or a widget of another kind gives null and the
// caller leaves the bar part out.
koWidgetProgressBar* AsBar(koWidget* widget)
{
    return widget && widget->GetKind() == koKIND_PROGRESS ? static_cast<koWidgetProgressBar*>(widget) : nullptr;
}

} // namespace

void bvwReadAttributeRanges(krINI& ranges, float maxima[bvwGAUGE_COUNT], const char* const keys[bvwGAUGE_COUNT])
{
    for (int i = 0; i < bvwGAUGE_COUNT; ++i) {
        // The default goes in first, so a missing key keeps it without a warning; only a value
        // that is present but unusable is reported.
        maxima[i] = bvwDEFAULT_GAUGE_MAXIMUM;
        if (!ranges.FindValue(kRangeSection, keys[i]))
            continue;
        const float value = ranges.GetFloat(kRangeSection, keys[i], bvwDEFAULT_GAUGE_MAXIMUM);
        // 250 is taken as it is; 0, -5 and 2000000 each give 100 and a warning.
        if (std::isfinite(value) && value > 0.0f && value <= kLargestMaximum)
            maxima[i] = value;
        else
            krREPORT(krERR_WARNING, "bvwAttributePanel : bad maximum \"%s\" for %s in %s, %g used instead",
                     ranges.GetValueText(), keys[i], ranges.GetFileName().GetText(),
                     static_cast<double>(bvwDEFAULT_GAUGE_MAXIMUM));
    }
}

void bvwLoadAttributeRanges(const char* path, float maxima[bvwGAUGE_COUNT], const char* const keys[bvwGAUGE_COUNT])
{
    krINI ranges;
    // A failed load does not return early, because the caller's maxima must be filled either way.
    if (!ranges.Load(path))
        krREPORT(krERR_WARNING, "bvwAttributePanel : can't read the attribute ranges %s", path ? path : "");
    bvwReadAttributeRanges(ranges, maxima, keys);
}

bvwAttributePanel::bvwAttributePanel(spSimuManager* simulation, pwdWorldManager* world)
    : m_pSimulation(simulation), m_pWorld(world)
{
    // Both strings are reused for each number the panel writes, so their room is set aside once.
    m_Text.Reserve(256);
    m_TextW.Reserve(256);
}

bvwAttributePanel::~bvwAttributePanel() = default;

// Adding a number again replaces its earlier widgets. A null lookup result is stored too and
// skipped when values are written.
void bvwAttributePanel::AddGauge(const char* gaugeName, const char* indicatorName, std::int32_t number, float maximum)
{
    koWidget* gauge = bvwFindWidget(gaugeName);
    m_Gauges[number] = gauge;
    m_Indicators[number] = bvwFindWidget(indicatorName);
    if (koWidgetProgressBar* bar = AsBar(gauge)) {
        bar->SetMin(0.0f);
        bar->SetMax(maximum);
        bar->SetValue(0.0f);
        // Cleared first, so adding the same bar again does not pile up a second set of steps.
        bar->ClearColorSteps();
        for (const ColourStep& step : kSteps)
            bar->AddColorStep(step.threshold, step.r, step.g, step.b, step.a);
    }
}

// The array index is the value Refresh compares with: 0 for the biped widget, 1 for the quadruped
// one.
void bvwAttributePanel::SetPoseWidgets(const char* biped, const char* quadruped)
{
    m_pPose[0] = bvwFindWidget(biped);
    m_pPose[1] = bvwFindWidget(quadruped);
}

// Herbivore must stay at index 0 and carnivore at 1, matching the diet values tested in Refresh.
void bvwAttributePanel::SetDietWidgets(const char* herbivore, const char* carnivore)
{
    m_pDiet[0] = bvwFindWidget(herbivore);
    m_pDiet[1] = bvwFindWidget(carnivore);
}

// Size categories count from 0, so size1 is the widget shown for category 0.
void bvwAttributePanel::SetSizeWidgets(const char* size1, const char* size2, const char* size3, const char* size4)
{
    m_pSize[0] = bvwFindWidget(size1);
    m_pSize[1] = bvwFindWidget(size2);
    m_pSize[2] = bvwFindWidget(size3);
    m_pSize[3] = bvwFindWidget(size4);
}

void bvwAttributePanel::SetProfileIcon(const char* name, const char* defaultGraphic)
{
    m_pProfileIcon = bvwFindWidget(name);
    m_DefaultProfileGraphic = krString(defaultGraphic ? defaultGraphic : "");
}

void bvwAttributePanel::SetPriceWidget(const char* name) { m_pPrice = bvwFindWidget(name); }

// Only the pointer is kept, so the dinosaur must outlive the binding, until Hide or the next Show.
// Gauges and numbers are shown here because Refresh does not touch their visibility, while it does
// set that of the other indicators. With null the gauges appear but keep their previous values.
void bvwAttributePanel::Show(const saDinosaur* dinosaur)
{
    m_pDinosaur = dinosaur;
    for (auto& entry : m_Gauges)
        bvwShowWidget(entry.second, true);
    for (auto& entry : m_Indicators)
        bvwShowWidget(entry.second, true);
    Refresh();
}

std::int32_t bvwAttributePanel::ValueOf(const saDinosaur& d, std::int32_t number)
{
    switch (number) {
    case bvwGAUGE_PERCEPTION: return d.GetAttribute(saATTR_PERCEPTION);
    case bvwGAUGE_BEAUTY: return d.GetPhenotype().m_Beauty;
    // Integer division drops the rest: 87 shows as 17.
    case bvwGAUGE_ATTACK: return d.GetAttribute(saATTR_ATTACK) / 5;
    case bvwGAUGE_AGGRESSIVENESS: return d.GetAttribute(saATTR_AGGRESSIVITY);
    case bvwGAUGE_ARMOR: return d.GetAttribute(saATTR_ARMOR);
    case bvwGAUGE_WALK_SPEED: {
        // A speed of 2.5 shows as 50. The bound of 2.0e9 keeps the value inside the 32-bit range,
        // since converting a float beyond it is undefined; such a speed, or one that is not
        // finite, shows 0.
        const float speed = d.m_WalkingSpeed * 20.0f;
        return std::isfinite(speed) && std::fabs(speed) < 2.0e9f ? static_cast<std::int32_t>(speed) : 0;
    }
    case bvwGAUGE_AGILITY: return d.GetAttribute(saATTR_AGILITY);
    case bvwGAUGE_INTELLIGENCE: return d.GetAttribute(saATTR_INTELLIGENCE);
    case bvwGAUGE_COURAGE: return d.GetAttribute(saATTR_COURAGE);
    case bvwGAUGE_STAMINA: return d.GetAttribute(saATTR_STAMINA);
    case bvwGAUGE_STRANGENESS: {
        // Conventionality turned round: 30 shows as 70, and 120 would give -20 and is held at 0.
        const std::int32_t shown = 100 - d.GetPhenotype().m_Conventionality;
        return shown > 0 ? shown : 0;
    }
    default: return 0;
    }
}

void bvwAttributePanel::SetGauge(std::int32_t number, std::int32_t value)
{
    // find is used because operator[] would insert an empty entry for a number that was never
    // added.
    auto gauge = m_Gauges.find(number);
    if (gauge != m_Gauges.end())
        if (koWidgetProgressBar* bar = AsBar(gauge->second))
            bar->SetValue(static_cast<float>(value) < bar->GetMax() ? static_cast<float>(value) : bar->GetMax());
    // The text is not held to the bar's maximum: with a maximum of 100, a value of 130 fills the
    // bar and reads 130.
    auto indicator = m_Indicators.find(number);
    if (indicator != m_Indicators.end() && indicator->second) {
        m_Text.Sprintf("%d", value);
        m_TextW = NarrowToWide(m_Text);
        indicator->second->SetText(&m_TextW);
    }
}

void bvwAttributePanel::Refresh()
{
    if (!m_pDinosaur)
        return;
    const saDinosaur& d = *m_pDinosaur;
    for (std::int32_t number = 0; number < bvwGAUGE_COUNT; ++number)
        SetGauge(number, ValueOf(d, number));

    // A value other than 0 or 1 hides both widgets of the pair; the same holds for the diet below.
    const std::int32_t pose = d.GetPhenotype().m_Quadruped;
    bvwShowWidget(m_pPose[0], pose == 0);
    bvwShowWidget(m_pPose[1], pose == 1);
    const std::int32_t diet = d.GetAttribute(saATTR_DIET);
    bvwShowWidget(m_pDiet[0], diet == 0);
    bvwShowWidget(m_pDiet[1], diet == 1);
    const std::int32_t size = d.GetAttribute(saATTR_SIZE_CATEGORY);
    // At most one size widget is shown, and none for a category outside 0..3.
    for (std::int32_t i = 0; i < 4; ++i)
        bvwShowWidget(m_pSize[i], size == i);

    if (m_pProfileIcon) {
        m_pProfileIcon->ShowAndEnable(true);
        const int favourite = d.m_Appeal[0].GetFavouriteProfile();
        const spVisitorProfileTable* profiles = m_pSimulation ? m_pSimulation->GetProfiles() : nullptr;
        pwdDesignDataBase* design = m_pWorld ? m_pWorld->GetDesignDataBase() : nullptr;
        // A preferred profile the park's table does not hold (the two lists
        // may differ in size) or without a design record shows the default.
        const pwdVisitorRecord* record = nullptr;
        // Both bounds are tested before the profile table is indexed; if a test fails, record
        // stays null and the default graphic is used.
        if (favourite >= 0 && profiles && design && favourite < profiles->GetCount())
            record = design->FindVisitorType(profiles->m_Records[static_cast<std::size_t>(favourite)]);
        if (record)
            m_pProfileIcon->SetGraphic(record->m_Graph.m_NameC);
        else
            m_pProfileIcon->SetGraphic(m_DefaultProfileGraphic);
    }

    if (m_pPrice) {
        m_Text.Sprintf("%d", d.GetPhenotype().m_MarketValue);
        m_TextW = NarrowToWide(m_Text);
        m_pPrice->SetText(&m_TextW);
    }
}

// Unbinding makes a later Refresh do nothing, so the hidden widgets do not come back before the
// next Show. The widgets stay registered and need no new setup.
void bvwAttributePanel::Hide()
{
    m_pDinosaur = nullptr;
    for (auto& entry : m_Gauges)
        bvwShowWidget(entry.second, false);
    for (auto& entry : m_Indicators)
        bvwShowWidget(entry.second, false);
    for (koWidget* widget : m_pPose)
        bvwShowWidget(widget, false);
    for (koWidget* widget : m_pDiet)
        bvwShowWidget(widget, false);
    for (koWidget* widget : m_pSize)
        bvwShowWidget(widget, false);
    // The price widget has its text taken away instead of being hidden, because neither Show nor
    // Refresh would make it visible again.
    if (m_pPrice)
        m_pPrice->SetText(nullptr);
    bvwShowWidget(m_pProfileIcon, false);
}
