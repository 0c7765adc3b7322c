/*
 * Runs the dinosaur store: it lists the store's entries, shows the chosen one in detail and starts
 * its purchase. Enter blanks the panel, refills the list and passes the remembered index to
 * SelectEntry, which updates preview, gauges, icons, description and price together. List clicks
 * take the same path. Buying only records the chosen entry in the shared park context and moves on
 * to the fence insertion state. The static handlers find their state through the widget binding,
 * so widgets must be looked up before BindHandlers runs.
 */
#include "VIEW/Src/ParkView/pvwStateDinosaurPurchase.h"

#include <cstdio>
#include <string>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/BaseView/bvwAttributePanel.h"
#include "VIEW/Src/BaseView/bvwDinoRenderView.h"
#include "VIEW/Src/BaseView/bvwGenericListPanel.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/InfoView/ivwPanelHelpers.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "krResident/src/wdSelectCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetListBox.h"

namespace {

// Indexed by the phenotype's m_FoodSourceIndex, so the order must follow those index values.
const char* const kFoodKindIcons[pvwStateDinosaurPurchase::kFoodKinds] = {
    "DINO_ACHAT_SAVE_FOODKIND_FLOWER",  "DINO_ACHAT_SAVE_FOODKIND_FRUITS", "DINO_ACHAT_SAVE_FOODKIND_PASTEQUE",
    "DINO_ACHAT_SAVE_FOODKIND_PUMPKIN", "DINO_ACHAT_SAVE_FOODKIND_HAY",    "DINO_ACHAT_SAVE_FOODKIND_OSTRICH",
    "DINO_ACHAT_SAVE_FOODKIND_GOAT",    "DINO_ACHAT_SAVE_FOODKIND_SHEEP",  "DINO_ACHAT_SAVE_FOODKIND_PIG",
    "DINO_ACHAT_SAVE_FOODKIND_COW"};

// What a profile's interest (-100 .. 100) is divided by to make a percent.
constexpr float kInterestDivisor = 100.0f;

// The kind is checked before the cast, so a missing widget or one of another kind comes back as
// null, which the users of the result test for.
koWidgetListBox* AsList(koWidget* widget)
{
    return widget && widget->GetKind() == koKIND_LIST ? static_cast<koWidgetListBox*>(widget) : nullptr;
}

} // namespace

pvwStateDinosaurPurchase::pvwStateDinosaurPurchase(pvwParkContext* context, const char* rangesPath,
                                                   spSimuManager* simulation, pwdWorldManager* world)
    : pvwParkState(pvwSTATE_DINOSAUR_PURCHASE, "DINOSAUR_PURCHASE", context), m_pSimulation(simulation), m_pWorld(world)
{
    // The store opens the first time on its first entry, so the preview,
    // the description and the gauges show something before any click.
    m_SelectedIndex = 0;
    m_pPanel = bvwFindWidget("DINO_ACHAT_SAVE_PANEL");
    m_pStoreList = AsList(bvwFindWidget("DINO_ACHAT_SAVE_NAMES_LIST"));
    m_pBuy = bvwFindWidget("DINO_ACHAT_SAVE_OUTCOME_SAVE");
    m_pCancel = bvwFindWidget("DINO_ACHAT_SAVE_OUTCOME_CANCEL");
    m_pPriceSlot = bvwFindWidget("DINO_ACHAT_SAVE_PRICE_SLOT");
    m_pTextZone = bvwFindWidget("DINO_ACHAT_SAVE_TEXT_ZONE_PANEL");
    for (std::int32_t i = 0; i < kFoodKinds; ++i)
        m_pFoodKind[i] = bvwFindWidget(kFoodKindIcons[i]);
    char name[96];
    for (std::int32_t i = 0; i < kFoodQuantities; ++i) {
        // Widget names count from 1 while the arrays count from 0: index 0 holds the widget ending
        // in _1.
        std::snprintf(name, sizeof name, "DINO_ACHAT_SAVE_FOODMULTIPLY_%d", static_cast<int>(i + 1));
        m_pFoodQuantity[i] = bvwFindWidget(name);
    }
    for (std::int32_t i = 0; i < kVisitorRows; ++i) {
        std::snprintf(name, sizeof name, "DINO_ACHAT_VISITEURS_PROFIL%d", static_cast<int>(i + 1));
        m_pVisitorIcon[i] = bvwFindWidget(name);
        std::snprintf(name, sizeof name, "DINO_ACHAT_VISITEURS_PROFIL%d_GAUGE_PANEL", static_cast<int>(i + 1));
        m_pVisitorGauge[i] = bvwFindWidget(name);
    }

    m_pAttributes = new bvwAttributePanel(simulation, world);
    // Stem, range and gauge share one index, so the maximum loaded for i belongs to the gauge
    // named by g_bvwGaugeStems[i].
    float maxima[bvwGAUGE_COUNT];
    bvwLoadAttributeRanges(rangesPath, maxima);
    char indicator[96];
    for (std::int32_t i = 0; i < bvwGAUGE_COUNT; ++i) {
        std::snprintf(name, sizeof name, "DINO_ACHAT_ATTRIBUTES_%s_GAUGE", g_bvwGaugeStems[i]);
        std::snprintf(indicator, sizeof indicator, "DINO_ACHAT_ATTRIBUTES_%s_INDICS", g_bvwGaugeStems[i]);
        m_pAttributes->AddGauge(name, indicator, i, maxima[i]);
    }
    m_pAttributes->SetPoseWidgets("DINO_ACHAT_SAVE_INDICATEURS_BIPED", "DINO_ACHAT_SAVE_INDICATEURS_QUADRUPED");
    m_pAttributes->SetDietWidgets("DINO_ACHAT_SAVE_INDICATEURS_REG_ALIM_HERBI",
                                  "DINO_ACHAT_SAVE_INDICATEURS_REG_ALIM_CARNI");
    m_pAttributes->SetSizeWidgets("DINO_ACHAT_SAVE_INDICATEURS_TAILLE1", "DINO_ACHAT_SAVE_INDICATEURS_TAILLE2",
                                  "DINO_ACHAT_SAVE_INDICATEURS_TAILLE3", "DINO_ACHAT_SAVE_INDICATEURS_TAILLE4");
    // Needs the buy, cancel and list pointers found above; a widget that is still null is skipped
    // without a word.
    BindHandlers();
    m_pPreview = new bvwDinoRenderView(world, "DINO_ACHAT_SAVE_RENDER_VIEW", "DINO_ACHAT_SAVE_DINO_PIC_OFF");
    m_PriceText.Reserve(256);
    m_PriceTextW.Reserve(256);
    m_EmptyProfileGraphic = krString("NO_PROFIL");
}

pvwStateDinosaurPurchase::~pvwStateDinosaurPurchase()
{
    // The preview is emptied while it still exists, then deleted; the binding goes last so that no
    // widget keeps pointing at this state.
    if (m_pPreview)
        m_pPreview->Clear();
    delete m_pPreview;
    delete m_pAttributes;
    bvwUnbindObject(this);
}

// Runs in the constructor and again at each Enter, so it must be harmless to repeat. Each widget
// is optional, and a panel lacking one simply loses that control.
void pvwStateDinosaurPurchase::BindHandlers()
{
    if (m_pBuy) {
        m_pBuy->CreateCallbacks()->OnButtonUp = &OnBuy;
        bvwBindWidget(m_pBuy, this);
    }
    if (m_pCancel) {
        m_pCancel->CreateCallbacks()->OnButtonUp = &OnCancel;
        bvwBindWidget(m_pCancel, this);
    }
    if (m_pStoreList) {
        m_pStoreList->CreateCallbacks()->OnEvent = &OnListEvent;
        bvwBindWidget(m_pStoreList, this);
    }
}

spDinosaurStore* pvwStateDinosaurPurchase::Store() const { return m_pSimulation ? m_pSimulation->GetStore() : nullptr; }

void pvwStateDinosaurPurchase::Enter()
{
    pvwParkState::Enter();
    BindHandlers();
    if (m_pTextZone) {
        m_pTextZone->Refresh();
        m_pTextZone->ShowAndEnable(true);
        m_pTextZone->SendEvent(koEV_LIST_CLEAR);
    }
    // The food icons are hidden here because SelectEntry leaves them alone when there is no
    // selection; otherwise those of the last visit would still show.
    for (koWidget* icon : m_pFoodKind)
        bvwShowWidget(icon, false);
    for (koWidget* icon : m_pFoodQuantity)
        bvwShowWidget(icon, false);
    // This call shows a gauge for each existing profile, so the gauges are hidden after it, not
    // before. SelectEntry brings them back once an entry is chosen.
    ShowVisitorInterest(nullptr);
    for (koWidget* gauge : m_pVisitorGauge)
        bvwShowWidget(gauge, false);
    m_pAttributes->Hide();
    bvwShowWidget(m_pPanel, true);

    if (g_pSelectCtrl && !g_pSelectCtrl->GetSelection().empty())
        g_pSelectCtrl->UnselectAll();
    if (m_pHighlight)
        m_pHighlight->SetMask(0);

    // Clearing the list reports "no selection"; the shown entry is kept
    // across openings all the same.
    const std::int32_t kept = m_SelectedIndex;
    if (m_pStoreList) {
        // Lines are added in store order, one for each entry, which is what lets SelectEntry use a
        // list row directly as a store index.
        m_pStoreList->Clear();
        if (spDinosaurStore* store = Store())
            for (std::int32_t i = 0; i < store->GetEntryCount(); ++i)
                if (koWidgetListBoxLine* line = m_pStoreList->AddLine(koKIND_WIDGET))
                    if (koWidget* cell = line->GetCell(0))
                        cell->SetText(&store->GetEntry(i)->m_DisplayName);
    }
    m_SelectedIndex = kept;

    // Buy sets this flag. If it is still set when the store opens again, the store starts without
    // a selection and the flag is dropped.
    if (m_pContext && m_pContext->m_bPendingPurchase) {
        m_SelectedIndex = -1;
        m_pContext->m_bPendingPurchase = 0;
    }
    // Called even for -1, since that path disables the buy button and empties the price.
    SelectEntry(m_SelectedIndex);
}

void pvwStateDinosaurPurchase::Exit()
{
    bvwShowWidget(m_pPanel, false);
    // The preview is emptied on leaving; the next SelectEntry with a valid index fills it again.
    if (m_pPreview)
        m_pPreview->Clear();
    pvwParkState::Exit();
}

void pvwStateDinosaurPurchase::Update(float time)
{
    if (m_pPreview)
        m_pPreview->Update(time);
}

// Single place where the selection changes, reached from Enter and from list events. An index of
// -1 means none; any other value outside the store is turned into -1, so the code below may fetch
// the entry unchecked.
void pvwStateDinosaurPurchase::SelectEntry(std::int32_t index)
{
    spDinosaurStore* store = Store();
    // An index a limited store no longer has (its entry was bought) is no
    // selection.
    if (!store || index >= store->GetEntryCount() || index < -1)
        index = -1;
    m_SelectedIndex = index;
    m_PriceText = krString("");
    if (index < 0) {
        if (m_pBuy)
            m_pBuy->Enable(false);
        m_pAttributes->Hide();
    } else {
        if (m_pBuy)
            m_pBuy->Enable(true);
        const spDinosaurStoreEntry* entry = store->GetEntry(index);
        // Stays null when the preview can't show the genotype. Price and description still appear
        // then, but no food icon is lit and the attributes are hidden.
        const saDinosaur* dinosaur = nullptr;
        if (m_pPreview && m_pPreview->Show(entry->m_Genotype))
            dinosaur = m_pPreview->GetDinosaur();
        // The first gauge stands for the whole row, which Enter hid. All are shown here, and
        // ShowVisitorInterest must follow to hide those without a profile again.
        if (m_pVisitorGauge[0] && !m_pVisitorGauge[0]->IsVisible())
            for (koWidget* gauge : m_pVisitorGauge)
                bvwShowWidget(gauge, true);
        ShowVisitorInterest(dinosaur);
        SetDescription(entry->m_DescriptionKey.GetText());
        // Without a dinosaur, -1 matches no icon and all of them go dark.
        const std::int32_t kind = dinosaur ? dinosaur->GetPhenotype().m_FoodSourceIndex : -1;
        for (std::int32_t i = 0; i < kFoodKinds; ++i)
            bvwShowWidget(m_pFoodKind[i], i == kind);
        const std::int32_t quantity = dinosaur ? dinosaur->GetPhenotype().m_FoodPortions : 0;
        // Larger portions share the last icon. Icon i stands for i + 1 portions, so 1 lights index
        // 0 and 0 lights none.
        const std::int32_t shownQuantity = quantity >= kFoodQuantities ? kFoodQuantities : quantity;
        for (std::int32_t i = 0; i < kFoodQuantities; ++i)
            bvwShowWidget(m_pFoodQuantity[i], i + 1 == shownQuantity);
        if (dinosaur)
            m_pAttributes->Show(dinosaur);
        else
            m_pAttributes->Hide();
        m_PriceText.Sprintf("%u", static_cast<unsigned>(entry->m_Price));
    }
    // Built on both paths: without a selection the text is empty and the slot is given null. The
    // slot is handed the address of a member, which remains valid after this call.
    m_PriceTextW = NarrowToWide(m_PriceText);
    if (m_pPriceSlot)
        m_pPriceSlot->SetText(m_PriceTextW.IsEmpty() ? nullptr : &m_PriceTextW);
    // Clearing the selection is silent. Opening the store with a kept entry does click.
    if (index != -1)
        PlaySound("clic#3");
}

// Fills one row per visitor profile. Rows past the profile count lose their gauge and get the
// empty graphic, so a missing simulation or table blanks them all. Without a dinosaur the icons
// are still set, but the gauges keep the graphic they had.
void pvwStateDinosaurPurchase::ShowVisitorInterest(const saDinosaur* dinosaur)
{
    const spVisitorProfileTable* profiles = m_pSimulation ? m_pSimulation->GetProfiles() : nullptr;
    const std::int32_t count = profiles ? profiles->GetCount() : 0;
    for (std::int32_t i = 0; i < kVisitorRows; ++i) {
        bvwShowWidget(m_pVisitorGauge[i], i < count);
        if (i >= count) {
            ivwClearVisitorTypeIcon(m_pVisitorIcon[i], m_EmptyProfileGraphic);
            continue;
        }
        ivwSetVisitorTypeIcon(m_pVisitorIcon[i], i, profiles, m_pWorld);
        const pwdVisitorData* profile = profiles->m_Records[static_cast<std::size_t>(i)];
        if (dinosaur && profile && m_pVisitorGauge[i]) {
            // Interest depends on the dinosaur's first appeal value and the row's profile. The
            // cast drops the fraction toward zero: 40.5 is passed on as 40, -35.5 as -35.
            const float interest = saVisitor::ComputeInterest(dinosaur->m_Appeal[0], *profile);
            ivwSetRatingGraphic(static_cast<std::int32_t>(interest * 100.0f / kInterestDivisor), m_pVisitorGauge[i]);
        }
    }
}

void pvwStateDinosaurPurchase::SetDescription(const char* key)
{
    // A text zone that is not a list shows no description at all.
    koWidgetListBox* zone = AsList(m_pTextZone);
    if (!zone)
        return;
    zone->Clear();
    // Line breaks are expanded before the text is added. An empty result leaves the zone cleared,
    // so the previous entry's description never lingers.
    const krStringW text = ivwExpandLineBreaks(koOverlayWidgetInternalCtrl::GetText(key ? key : ""));
    if (!text.IsEmpty())
        zone->AddText(text, 0);
}

void pvwStateDinosaurPurchase::Buy()
{
    spDinosaurStore* store = Store();
    // The index is checked again because the store may have fewer entries than when the selection
    // was made.
    if (!m_pContext || !store || m_SelectedIndex < 0 || m_SelectedIndex >= store->GetEntryCount())
        return;
    spDinosaurStoreEntry* entry = store->GetEntry(m_SelectedIndex);
    // Recorded before the check, so the context holds this price even when the player can't afford
    // it.
    m_pContext->m_PendingPrice = entry->m_Price;
    if (CanAfford(entry->m_Price)) {
        // Both pointers reach into the store's own entry and nothing is copied, so that entry must
        // stay in the store for as long as the purchase is pending.
        m_pContext->m_pPendingGenotype = &entry->m_Genotype;
        m_pContext->m_pPendingStoreEntry = entry;
        m_pContext->m_PendingStoreIndex = m_SelectedIndex;
        m_pContext->m_bPendingPurchase = 1;
        // Comes after the pending fields are filled, so that the insertion state finds them
        // complete. No money is taken in this method.
        Leave(pvwSTATE_FENCE_INSERTION);
    }
    PlaySound("clic#3");
}

void pvwStateDinosaurPurchase::CancelPurchase()
{
    // Cancelling forgets the selection, so the next opening starts empty; leaving by another way
    // keeps the index.
    m_SelectedIndex = -1;
    Leave(pvwSTATE_NEUTRAL);
    PlaySound("clic#3");
}

void pvwStateDinosaurPurchase::OnBuy(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* state = static_cast<pvwStateDinosaurPurchase*>(bvwBoundObject(widget));
    // Only button 0 counts, and a widget whose state has been unbound is ignored.
    if (state && button == 0)
        state->Buy();
}

void pvwStateDinosaurPurchase::OnCancel(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* state = static_cast<pvwStateDinosaurPurchase*>(bvwBoundObject(widget));
    if (state && button == 0)
        state->CancelPurchase();
}

void pvwStateDinosaurPurchase::OnListEvent(koWidget* widget, int code, koEventArg a, koEventArg /*b*/, koEventArg /*c*/,
                                           koEventArg /*d*/)
{
    auto* state = static_cast<pvwStateDinosaurPurchase*>(bvwBoundObject(widget));
    // For a selection event, a carries the row. A report of no selection also arrives here and
    // passes through SelectEntry as a negative index.
    if (state && code == koEV_LIST_SELECTION)
        state->SelectEntry(static_cast<std::int32_t>(a));
}
