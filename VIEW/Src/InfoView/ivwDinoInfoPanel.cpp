/*
 * Fills a fixed set of named widgets from one selected dinosaur. The constructor looks the widgets
 * up once and binds the tabs and the name slot to the panel, so that the static event handlers can
 * find it again. Opening the panel and choosing a tab both go through ShowPage, which ends in
 * Refresh; Refresh updates the urgent need and the attributes, then the current page. The Fill
 * methods read the simulated dinosaur anew on each call and accept that there is none. The
 * dinosaur has to be set before each Show(true), since hiding drops it, while the page number is
 * kept.
 */
#include "VIEW/Src/InfoView/ivwDinoInfoPanel.h"

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwAttributePanel.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/BaseView/bvwGenericListPanel.h"
#include "VIEW/Src/BaseView/bvwPortrait.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/InfoView/ivwPanelHelpers.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetGroupBox.h"

namespace {

// The index is the page number: 0 attributes, 1 needs, 2 profiles, 3 calendar. The frames below
// and the switch in Refresh rely on the same order.
const char* const kTabs[ivwDinoInfoPanel::kPages] = {"DINO_INFO_VAL_CALCU_BUTTON", "DINO_INFO_BESOINS_BUTTON",
                                                     "DINO_INFO_FOOD_PREF_BUTTON", "DINO_INFO_CALENDAR_BUTTON"};
const char* const kPageFrames[ivwDinoInfoPanel::kPages] = {"DINO_INFO_VAL_CALCU_PANEL", "DINO_INFO_BESOINS_PANEL",
                                                           "DINO_INFO_VISITEURS_PROFIL_GAUGES_PANEL",
                                                           "DINO_INFO_CALENDAR_PANEL"};
// Indexed by the result of GetMostUrgentNeed, so the order must stay that of the dinosaur's needs.
// The third entry says SECU where the need rows say PEUR, but both stand at index 2.
const char* const kUrgent[ivwDinoInfoPanel::kNeeds] = {
    "DINO_INDICATEURS_BESOINS_FOOD", "DINO_INDICATEURS_BESOINS_VIOLENCE", "DINO_INDICATEURS_BESOINS_SECU",
    "DINO_INDICATEURS_BESOINS_REPOS"};
// The need-state rows, in the order of the dinosaur's needs: food,
// violence, fear, rest.
const char* const kNeedNames[ivwDinoInfoPanel::kNeeds] = {"FOOD", "VIOLENCE", "PEUR", "REPOS"};
// Indexed by need level, 0 to 2, so level 0 lights GOODSTATE and level 2 BADSTATE.
const char* const kNeedStates[3] = {"GOODSTATE", "MIDSTATE", "BADSTATE"};
// Indexed by the phenotype's m_FoodSourceIndex; moving an entry would light the wrong food.
const char* const kFoodKinds[ivwDinoInfoPanel::kFoodKinds] = {
    "DINO_INFO_FOODKIND_FLOWER",  "DINO_INFO_FOODKIND_FRUITS", "DINO_INFO_FOODKIND_PASTEQUE",
    "DINO_INFO_FOODKIND_PUMPKIN", "DINO_INFO_FOODKIND_HAY",    "DINO_INFO_FOODKIND_OSTRICH",
    "DINO_INFO_FOODKIND_GOAT",    "DINO_INFO_FOODKIND_SHEEP",  "DINO_INFO_FOODKIND_PIG",
    "DINO_INFO_FOODKIND_COW"};

// Each gauge's widgets, and the key of its maximum in the attribute-range
// file: this panel reads its attack gauge's under "JawAttack", the store and
// the laboratory theirs under "Attack".
struct GaugeNames {
    const char* gauge;
    const char* indicator;
    const char* rangeKey;
};
// The position in this table is the gauge number given to AddGauge and the index of its maximum,
// so the rows must follow the gauge numbering.
const GaugeNames kGauges[bvwGAUGE_COUNT] = {
    {"ATTRIBUTES_PERCEPTION_GAUGE", "ATTRIBUTES_PERCEPTION_INDICS", "Perception"},
    {"ATTRIBUTES_BEAUTY_GAUGE", "ATTRIBUTES_BEAUTY_INDICS", "Beauty"},
    {"ATTRIBUTES_ATTACK_GAUGE", "ATTRIBUTES_ATTACK_INDICS", "JawAttack"},
    {"ATTRIBUTES_AGGRESSIVENESS_GAUGE", "ATTRIBUTES_AGGRESSIVENESS_INDICS", "Aggressiveness"},
    {"ATTRIBUTES_ARMOR_GAUGE", "ATTRIBUTES_ARMOR_INDICS", "Armor"},
    {"ATTRIBUTES_SPEED_GAUGE", "ATTRIBUTES_SPEED_INDICS", "WalkSpeed"},
    {"ATTRIBUTES_AGILITY_GAUGE", "ATTRIBUTES_AGILITY_INDICS", "Agility"},
    {"ATTRIBUTES_INTELLIGENCE_GAUGE", "ATTRIBUTES_INTELLIGENCE_INDICS", "Intelligence"},
    {"ATTRIBUTES_COURAGE_GAUGE", "ATTRIBUTES_COURAGE_INDICS", "Courage"},
    {"ATTRIBUTES_STAMINA_GAUGE", "ATTRIBUTES_STAMINA_INDICS", "Stamina"},
    {"ATTRIBUTES_ORIGINALITY_GAUGE", "ATTRIBUTES_ORIGINALITY_INDICS", "Strangeness"},
};

// The interest a profile takes in a dinosaur runs from -100 to 100.
constexpr float kInterestScale = 100.0f;

// Finds a widget of a numbered series: "DINO_INFO_VISITEURS_PROFIL", 2 and "_GAUGE_PANEL" give
// "DINO_INFO_VISITEURS_PROFIL2_GAUGE_PANEL".
koWidget* Named(const char* prefix, std::int32_t number, const char* suffix = "")
{
    krString name;
    name.Sprintf("%s%d%s", prefix, static_cast<int>(number), suffix);
    return bvwFindWidget(name.GetText());
}

} // namespace

ivwDinoInfoPanel::ivwDinoInfoPanel(spSimuManager* simulation, pwdWorldManager* world, const char* rangeFile,
                                   const kgRenderTextureID* portrait, sdpAudioPark* audio, bvwDinosaurListPanel* list)
    : m_pSimulation(simulation), m_pWorld(world), m_pAudio(audio), m_pList(list)
{
    // The texture ID is copied into the panel, which releases its copy in the destructor. The flag
    // records whether one was given, and the portrait steps test it.
    if (portrait) {
        m_Portrait = *portrait;
        m_bHasPortrait = 1;
    }
    m_EmptyProfile = krString("NO_PROFIL");
    m_pAttributes = new bvwAttributePanel(simulation, world);

    m_pPanel = bvwFindWidget("DINO_INFO_PANEL");
    m_pPicture = bvwFindWidget("DINO_INFO_DINO_PIC");
    m_pPictureZone = bvwFindWidget("DINO_INFO_DINO_PIC_ZONE");
    m_pName = bvwFindWidget("DINO_NAME_SLOT");
    m_pTabGroup = bvwFindWidget("DINO_INFO_MAIN_MENU");
    for (std::int32_t p = 0; p < kPages; ++p) {
        m_pTabs[p] = bvwFindWidget(kTabs[p]);
        m_pPages[p] = bvwFindWidget(kPageFrames[p]);
        // The handlers are static and receive only the widget, so each tab is bound to this panel
        // for OnTabEvent to find it.
        if (m_pTabs[p]) {
            m_pTabs[p]->CreateCallbacks()->OnEvent = &OnTabEvent;
            bvwBindWidget(m_pTabs[p], this);
        }
    }
    if (m_pName) {
        koWidgetCallbacks* callbacks = m_pName->CreateCallbacks();
        callbacks->OnEvent = &OnNameEvent;
        callbacks->OnFocus = &OnNameFocus;
        bvwBindWidget(m_pName, this);
    }
    // The zone receives the address of a member, so the destructor has to take it back before the
    // panel goes.
    if (m_pPictureZone && m_bHasPortrait)
        ivwSetPortraitTexture(m_pPictureZone, &m_Portrait);
    for (std::int32_t n = 0; n < kNeeds; ++n) {
        m_pUrgent[n] = bvwFindWidget(kUrgent[n]);
        for (std::int32_t s = 0; s < 3; ++s) {
            krString name;
            name.Sprintf("DINO_INFO_BESOINS_%s_%s", kNeedNames[n], kNeedStates[s]);
            m_pNeedStates[n][s] = bvwFindWidget(name.GetText());
        }
    }
    // Inside the class kFoodKinds is the count of 10; the leading :: picks the table of names at
    // file scope.
    for (std::int32_t k = 0; k < kFoodKinds; ++k)
        m_pFoodKinds[k] = bvwFindWidget(::kFoodKinds[k]);
    // Widget names count from 1 and the arrays from 0, so index 0 holds
    // "DINO_INFO_FOODMULTIPLY_1". The profile rows and calendar slots below follow the same rule.
    for (std::int32_t m = 0; m < kFoodMultipliers; ++m)
        m_pMultipliers[m] = Named("DINO_INFO_FOODMULTIPLY_", m + 1);
    for (std::int32_t r = 0; r < kProfileRows; ++r) {
        m_pProfiles[r] = Named("DINO_INFO_VISITEURS_PROFIL", r + 1);
        m_pProfileGauges[r] = Named("DINO_INFO_VISITEURS_PROFIL", r + 1, "_GAUGE_PANEL");
    }
    for (std::int32_t s = 0; s < kSlots; ++s)
        m_pBusy[s] = Named("DINO_INFO_CALENDAR_TIME_BUSY", s + 1);

    // The keys are laid out in gauge order so that maxima[g] is the maximum of gauge g when the
    // gauges are added.
    const char* keys[bvwGAUGE_COUNT];
    for (std::int32_t g = 0; g < bvwGAUGE_COUNT; ++g)
        keys[g] = kGauges[g].rangeKey;
    float maxima[bvwGAUGE_COUNT];
    bvwLoadAttributeRanges(rangeFile, maxima, keys);
    for (std::int32_t g = 0; g < bvwGAUGE_COUNT; ++g)
        m_pAttributes->AddGauge(kGauges[g].gauge, kGauges[g].indicator, g, maxima[g]);
    m_pAttributes->SetPoseWidgets("DINO_INDICATEURS_BIPED", "DINO_INDICATEURS_QUADRUPED");
    m_pAttributes->SetDietWidgets("DINO_INDICATEURS_REG_ALIM_HERBI", "DINO_INDICATEURS_REG_ALIM_CARNI");
    m_pAttributes->SetSizeWidgets("DINO_INDICATEURS_TAILLE1", "DINO_INDICATEURS_TAILLE2", "DINO_INDICATEURS_TAILLE3",
                                  "DINO_INDICATEURS_TAILLE4");
}

// Detaches the panel from the widgets, which it does not delete, before its own members go.
ivwDinoInfoPanel::~ivwDinoInfoPanel()
{
    if (m_pPictureZone) {
        ivwSetPortraitTexture(m_pPictureZone, nullptr);
        // The draw callback is cleared only if it is the one Show installed; another one stays in
        // place.
        if (koWidgetCallbacks* callbacks = m_pPictureZone->GetCallbacks())
            if (callbacks->OnDraw == &ivwDrawPortrait)
                callbacks->OnDraw = nullptr;
    }
    // The tab and name widgets keep their handlers, so the bindings must go; the handlers return
    // when no panel is bound.
    bvwUnbindObject(this);
    delete m_pAttributes;
    m_Portrait.Release();
}

// Null when no dinosaur is selected and also when the selected one has no simulated counterpart;
// callers must test the result.
const saDinosaur* ivwDinoInfoPanel::Simulated() const { return m_pDinosaur ? m_pDinosaur->GetDinosaur() : nullptr; }

// The result tells whether the panel widget was found, not whether the panel is now visible.
bool ivwDinoInfoPanel::Show(bool visible)
{
    m_bVisible = visible ? 1 : 0;
    bvwShowWidget(m_pPanel, visible);
    bvwShowWidget(m_pPicture, visible);
    if (!visible) {
        // Stops the portrait from being drawn while the panel is hidden; the next Show(true)
        // installs the callback again.
        if (m_pPictureZone)
            if (koWidgetCallbacks* callbacks = m_pPictureZone->GetCallbacks())
                callbacks->OnDraw = nullptr;
        m_pAttributes->Hide();
        m_pDinosaur = nullptr;
        return m_pPanel != nullptr;
    }
    const saDinosaur* dinosaur = Simulated();
    if (dinosaur)
        m_pAttributes->Show(dinosaur);
    if (m_pName) {
        // An empty name, or no dinosaur, is passed to the slot as a null text instead of an empty
        // string.
        m_TextW.AssignString(dinosaur ? dinosaur->m_Name : krStringW());
        m_pName->SetText(m_TextW.IsEmpty() ? nullptr : &m_TextW);
    }
    // The portrait is rendered once, when the panel opens.
    if (m_bHasPortrait && m_pPictureZone && m_pDinosaur)
        if (auto* animator = dynamic_cast<aacDinosaurAnimator*>(m_pDinosaur->GetAnimator()))
            bvwRenderPortrait(*animator, m_Portrait, static_cast<std::int32_t>(m_pPictureZone->GetWidth()),
                              static_cast<std::int32_t>(m_pPictureZone->GetHeight()));
    if (m_pPictureZone && m_bHasPortrait)
        m_pPictureZone->CreateCallbacks()->OnDraw = &ivwDrawPortrait;
    // Opens on the page chosen last, because hiding leaves m_Page alone.
    ShowPage(m_Page);
    return m_pPanel != nullptr;
}

// A number outside 0 to 3 is ignored here, because ShowPage uses it as an index without a test.
void ivwDinoInfoPanel::SelectPage(std::int32_t page)
{
    if (page < 0 || page >= kPages)
        return;
    m_Page = page;
    ShowPage(page);
}

// The page must be in range and already stored in m_Page: the frames follow the argument, but
// Refresh fills the page named by m_Page.
void ivwDinoInfoPanel::ShowPage(std::int32_t page)
{
    // The cast to a group box is valid only for a widget of that kind, hence the test of the kind
    // first.
    if (m_pTabGroup && m_pTabGroup->GetKind() == koKIND_GROUP)
        static_cast<koWidgetGroupBox*>(m_pTabGroup)->SelectButton(bvwAsButton(m_pTabs[page]));
    for (std::int32_t p = 0; p < kPages; ++p)
        bvwShowWidget(m_pPages[p], p == page);
    // Sounds on every call, so on opening the panel as well as on a tab press.
    if (m_pAudio)
        m_pAudio->PlayInterfaceSound("clic#3");
    Refresh();
}

// Page 0 has no case of its own, as the attributes are refreshed whichever page is current.
void ivwDinoInfoPanel::Refresh()
{
    ShowUrgentNeed();
    m_pAttributes->Refresh();
    switch (m_Page) {
    case 1: FillNeeds(); break;
    case 2: FillProfiles(); break;
    case 3: FillCalendar(); break;
    default: break;
    }
}

// Lights at most one of the four indicators, the one whose index equals the need.
void ivwDinoInfoPanel::ShowUrgentNeed()
{
    const saDinosaur* dinosaur = Simulated();
    const std::int32_t need = dinosaur ? dinosaur->GetMostUrgentNeed() : saNO_URGENT_NEED;
    for (std::int32_t n = 0; n < kNeeds; ++n)
        bvwShowWidget(m_pUrgent[n], n == need);
}

// Each need has three state widgets, of which one is lit. All twelve are hidden first, so a level
// that changed since the last call leaves no old state showing.
void ivwDinoInfoPanel::FillNeeds()
{
    const saDinosaur* dinosaur = Simulated();
    for (auto& states : m_pNeedStates)
        for (koWidget* widget : states)
            if (widget)
                widget->Show(false);
    for (std::int32_t n = 0; n < kNeeds; ++n) {
        // A level outside 0 to 2 counts as 0, which keeps the index inside the row. Need 1 at
        // level 2 lights "DINO_INFO_BESOINS_VIOLENCE_BADSTATE".
        std::int32_t level = dinosaur ? dinosaur->m_NeedLevels[n] : 0;
        if (level < 0 || level > 2)
            level = 0;
        if (m_pNeedStates[n][level])
            m_pNeedStates[n][level]->Show(true);
    }
    // Without a dinosaur the kind is -1, which equals no index, so every food widget is hidden.
    const std::int32_t kind = dinosaur ? dinosaur->GetPhenotype().m_FoodSourceIndex : -1;
    for (std::int32_t k = 0; k < kFoodKinds; ++k)
        bvwShowWidget(m_pFoodKinds[k], k == kind);
    // Three portions light index 2, the widget numbered 3. Zero portions, or more than six, light
    // none.
    const std::int32_t multiplier = dinosaur ? dinosaur->GetPhenotype().m_FoodPortions : 0;
    for (std::int32_t m = 0; m < kFoodMultipliers; ++m)
        bvwShowWidget(m_pMultipliers[m], m + 1 == multiplier);
}

// Row i stands for profile i. Rows past the last profile get the empty icon and lose their gauge;
// profiles beyond the sixth have no row.
void ivwDinoInfoPanel::FillProfiles()
{
    const saDinosaur* dinosaur = Simulated();
    const spVisitorProfileTable* profiles = m_pSimulation ? m_pSimulation->GetProfiles() : nullptr;
    const std::int32_t count = profiles ? profiles->GetCount() : 0;
    for (std::int32_t i = 0; i < kProfileRows; ++i) {
        bvwShowWidget(m_pProfileGauges[i], i < count);
        if (i >= count) {
            ivwClearVisitorTypeIcon(m_pProfiles[i], m_EmptyProfile);
            continue;
        }
        ivwSetVisitorTypeIcon(m_pProfiles[i], i, profiles, m_pWorld);
        // The table is not null here: without one the count is 0 and the loop has already moved
        // on.
        const pwdVisitorData* profile = profiles->m_Records[static_cast<std::size_t>(i)];
        if (dinosaur && profile) {
            const float interest = saVisitor::ComputeInterest(dinosaur->m_Appeal[0], *profile);
            // The scale factor is 100 / 100 = 1, and the cast drops the fraction towards zero:
            // 42.7 becomes 42 and -42.7 becomes -42.
            ivwSetRatingGraphic(static_cast<std::int32_t>(interest * (100.0f / kInterestScale)), m_pProfileGauges[i]);
        }
    }
}

// Hides every busy mark first, so without a dinosaur or a park the calendar is left blank.
void ivwDinoInfoPanel::FillCalendar()
{
    for (koWidget* busy : m_pBusy)
        if (busy)
            busy->Show(false);
    const saDinosaur* dinosaur = Simulated();
    spPark* park = m_pSimulation ? m_pSimulation->GetPark() : nullptr;
    if (!dinosaur || !park)
        return;
    for (const stShow* show : park->m_Shows) {
        if (!show->IsDinosaurAssigned(dinosaur))
            continue;
        // Schedule slots count from 1: slot 1 lights m_pBusy[0] and slot 10 m_pBusy[9]. Other
        // values have no mark and are skipped.
        const std::int32_t slot = show->m_ScheduleSlot;
        if (slot >= 1 && slot <= kSlots && m_pBusy[slot - 1])
            m_pBusy[slot - 1]->Show(true);
    }
}

// Runs on Enter and again when the slot loses focus, so one edit can be committed twice; the
// second pass stores the same name. Without a dinosaur nothing is written.
void ivwDinoInfoPanel::CommitName()
{
    if (!m_pName)
        return;
    std::u16string text;
    if (const krStringW* current = m_pName->GetText())
        text.assign(current->GetText(), static_cast<std::size_t>(current->GetLength()));
    // The limit counts 16-bit units: "Tyrannosaurus", 13 long, becomes "Tyrannosaur", 11 long.
    if (text.size() > static_cast<std::size_t>(kNameLength))
        text.resize(static_cast<std::size_t>(kNameLength));
    krStringW name;
    if (!text.empty())
        name.Assign(text.c_str());
    saDinosaur* dinosaur = m_pDinosaur ? m_pDinosaur->GetDinosaur() : nullptr;
    if (!dinosaur)
        return;
    dinosaur->m_Name.AssignString(name);
    m_TextW.AssignString(name);
    // Written back so that the slot shows the name as stored, after the cut.
    m_pName->SetText(m_TextW.IsEmpty() ? nullptr : &m_TextW);
    if (m_pList)
        m_pList->FillRows();
}

// Reacts only to the button going down, then finds the page by comparing the widget with the tabs.
void ivwDinoInfoPanel::OnTabEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    auto* panel = static_cast<ivwDinoInfoPanel*>(bvwBoundObject(widget));
    if (!panel || code != koEV_BUTTON_STATE || a != koBUTTON_DOWN)
        return;
    for (std::int32_t p = 0; p < kPages; ++p)
        if (panel->m_pTabs[p] == widget)
            panel->SelectPage(p);
}

void ivwDinoInfoPanel::OnNameEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    auto* panel = static_cast<ivwDinoInfoPanel*>(bvwBoundObject(widget));
    // Character 13 is the carriage return, sent by the Enter key.
    if (panel && code == koEV_CHAR && a == 13)
        panel->CommitName();
}

// Leaving the slot commits the text just as Enter does; gaining focus does nothing.
void ivwDinoInfoPanel::OnNameFocus(koWidget* widget, bool on)
{
    auto* panel = static_cast<ivwDinoInfoPanel*>(bvwBoundObject(widget));
    if (panel && !on)
        panel->CommitName();
}
