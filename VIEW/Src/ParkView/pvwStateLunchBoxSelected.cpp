/*
 * Drives the food distribution panel of the selected lunch box. The constructor finds the widgets
 * by name and binds a small record (state pointer plus food key or slot number) to each button it
 * finds, so that the static widget handlers can get back to the state and call ChooseFood,
 * ToggleSlot or ShowPrice. Enter resolves the box from the park context, and later edits write
 * straight into that simulated box. RefreshPanel then sets the buttons from m_FoodKey and the
 * box's slots, so the widgets follow the data and not the other way round.
 */
#include "VIEW/Src/ParkView/pvwStateLunchBoxSelected.h"

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsStaticResident.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuAttraction/stElement.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "VIEW/Src/BaseView/bvwGenericListPanel.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetButton.h"
#include "overlay_widget/koWidgetGroupBox.h"

namespace {

// The display name of a food-source design that names its button in the
// food distribution panel (the third).
constexpr int kButtonNameIndex = 2;

} // namespace

// Goes from the context's selected attraction and placement index to the placement's element ID,
// then searches the attraction's elements for that ID. Every failed step gives null, including an
// index of -1 or one past the last placement.
stElement* pvwSelectedFeatureElement(const pvwParkContext* context)
{
    const trsStaticResident* resident = context ? context->m_pSelectedAttraction : nullptr;
    const stAttraction* attraction = resident ? resident->GetAttraction() : nullptr;
    const std::int32_t index = context ? context->m_SelectedFeature : -1;
    if (!attraction || index < 0 || index >= static_cast<std::int32_t>(resident->m_Placements.size()))
        return nullptr;
    // The placement names its element by ID, so the index is not used on the element list here.
    // With index 2 and a placement whose element ID is 7, the element returned is the one whose
    // GetID() is 7, wherever it stands in the list.
    const std::int32_t id = resident->m_Placements[static_cast<std::size_t>(index)].m_ElementID;
    for (stElement* element : attraction->m_Elements)
        if (element && element->GetID() == id)
            return element;
    return nullptr;
}

// Returns a reference into the record, so it is valid only as long as the record is.
const krString& pvwFoodButtonName(const pwdFoodSourceRecord& record)
{
    return record.m_Display.m_Names[kButtonNameIndex];
}

pvwStateLunchBoxSelected::pvwStateLunchBoxSelected(pvwParkContext* context)
    : pvwStateFeatureSelected(context, pvwSTATE_LUNCHBOX_SELECTED, "LUNCHBOX_SELECTED")
{
    m_pPanel = bvwFindWidget("FOOD_DISTRIBUTION_PANEL");
    m_pPriceSlot = bvwFindWidget("FOOD_DISTRIBUTION_PRICE_SLOT");
    m_pTypeGroup = bvwFindWidget("FOOD_DISTRIBUTION_TYPE_GROUP");
    pwdDesignDataBase* design = context && context->m_pWorld ? context->m_pWorld->GetDesignDataBase() : nullptr;
    if (design)
        for (int i = 0; i < design->m_FoodSources.size(); ++i) {
            const pwdFoodSourceRecord& food = design->m_FoodSources[i];
            // A design without a button name gets no record. RefreshFoodButtons and RefreshPanel
            // apply the same test, so such a food can be a box's chosen food without any button
            // being shown for it.
            if (pvwFoodButtonName(food).IsEmpty())
                continue;
            // The record is allocated on its own because its address is what gets bound to the
            // button. Records held by value in the vector would move when it grows and leave the
            // bindings dangling.
            Record* record = new Record{this, food.m_Data.m_Key};
            m_FoodRecords.push_back(record);
            if (koWidget* button = bvwFindWidget(pvwFoodButtonName(food).GetText())) {
                koWidgetCallbacks* callbacks = button->CreateCallbacks();
                callbacks->OnHover = &OnFoodHover;
                callbacks->OnEvent = &OnFoodEvent;
                bvwBindWidget(button, record);
            }
        }
    // The array is indexed by slot number, 0 to 10, so that a record's m_Key equals its index.
    // Entry 0 is filled but bound to no button.
    for (std::int32_t slot = 0; slot <= kTimeButtons; ++slot)
        m_TimeRecords[slot] = Record{this, slot};
    for (std::int32_t slot = 1; slot <= kTimeButtons; ++slot) {
        krString name;
        name.Sprintf("FOOD_DISTRIBUTION_TIME_BUTTON%d", static_cast<int>(slot));
        koWidget* button = bvwFindWidget(name.GetText());
        // Stored even when the widget was not found, so the map has a key for each slot from 1 to
        // 10 and a value may be null.
        m_TimeButtons[slot] = button;
        if (button) {
            button->CreateCallbacks()->OnEvent = &OnTimeEvent;
            bvwBindWidget(button, &m_TimeRecords[slot]);
        }
    }
}

// The widgets are not deleted here and may outlive the state, so each binding is removed before
// the record behind it goes. The food records are owned by this class and deleted; the time
// records are members and only need unbinding.
pvwStateLunchBoxSelected::~pvwStateLunchBoxSelected()
{
    for (Record* record : m_FoodRecords) {
        bvwUnbindObject(record);
        delete record;
    }
    m_FoodRecords.clear();
    for (const Record& record : m_TimeRecords)
        bvwUnbindObject(&record);
    m_TimeButtons.clear();
}

koWidget* pvwStateLunchBoxSelected::GetTimeButton(std::int32_t slot) const
{
    // Uses find rather than operator[], which could not be called on a const map and would insert
    // an entry for an unknown slot. Slot 0 or 11 gives null.
    auto it = m_TimeButtons.find(slot);
    return it == m_TimeButtons.end() ? nullptr : it->second;
}

pwdFoodSourceRecord* pvwStateLunchBoxSelected::FindFood(std::int32_t key) const
{
    pwdDesignDataBase* design =
        m_pContext && m_pContext->m_pWorld ? m_pContext->m_pWorld->GetDesignDataBase() : nullptr;
    // kNoFood stands for "nothing chosen" and is never looked up. Callers get null for it, as they
    // do for an unknown key or a missing world.
    return design && key != kNoFood ? design->FindFoodSource(key) : nullptr;
}

void pvwStateLunchBoxSelected::Enter()
{
    // The base marks the feature and moves the camera to it. Its Exit is called last in this
    // class's Exit, so the two nest.
    pvwStateFeatureSelected::Enter();
    stElement* element = pvwSelectedFeatureElement(m_pContext);
    // The kind is tested before the static_cast, since the selected feature may be some other
    // element. In that case m_pLunchBox stays null, and the methods below then show all deliveries
    // off and change nothing in the simulation.
    m_pLunchBox = element && element->IsKind("LunchBox") ? static_cast<stLunchBox*>(element) : nullptr;
    m_FoodKey = m_pLunchBox && m_pLunchBox->m_pChosenRecord ? m_pLunchBox->m_pChosenRecord->m_Key : kNoFood;
    if (m_pPanel && !m_pPanel->IsVisible())
        m_pPanel->ShowAndEnable(true);
    // Availability is read anew on each entry, because a design's m_Available can differ from the
    // last time the panel was up.
    RefreshFoodButtons();
    RefreshPanel();
}

void pvwStateLunchBoxSelected::Exit()
{
    // When the next state is LUNCHBOX_SELECTED again, the panel is left up and the following Enter
    // only refreshes it. This relies on m_NextID being set before Exit is called.
    if (m_NextID != pvwSTATE_LUNCHBOX_SELECTED && m_pPanel)
        m_pPanel->ShowAndEnable(false);
    m_pLunchBox = nullptr;
    pvwStateFeatureSelected::Exit();
}

void pvwStateLunchBoxSelected::Update(float time) { pvwStateFeatureSelected::Update(time); }

void pvwStateLunchBoxSelected::RefreshFoodButtons()
{
    pwdDesignDataBase* design =
        m_pContext && m_pContext->m_pWorld ? m_pContext->m_pWorld->GetDesignDataBase() : nullptr;
    if (design)
        for (int i = 0; i < design->m_FoodSources.size(); ++i) {
            const pwdFoodSourceRecord& food = design->m_FoodSources[i];
            if (pvwFoodButtonName(food).IsEmpty())
                continue;
            if (koWidget* button = bvwFindWidget(pvwFoodButtonName(food).GetText()))
                button->Enable(food.m_Available != 0);
        }
    PlaySound("clic#3");
}

void pvwStateLunchBoxSelected::RefreshPanel()
{
    if (m_pTypeGroup && m_pTypeGroup->GetKind() == koKIND_GROUP) {
        // Stays null when the box has no food or its food has no button; the group is then told to
        // select null instead of keeping the previous box's choice.
        koWidgetButton* chosen = nullptr;
        if (const pwdFoodSourceRecord* food = FindFood(m_FoodKey))
            if (!pvwFoodButtonName(*food).IsEmpty())
                chosen = bvwAsButton(bvwFindWidget(pvwFoodButtonName(*food).GetText()));
        static_cast<koWidgetGroupBox*>(m_pTypeGroup)->SelectButton(chosen);
    }
    for (auto& [slot, widget] : m_TimeButtons) {
        koWidgetButton* button = bvwAsButton(widget);
        if (!button)
            continue;
        // Slots count from 1 in the widgets and from 0 in m_Slots, so button 10 reads m_Slots[9].
        // Without a lunch box every slot counts as off.
        const bool off = !m_pLunchBox || m_pLunchBox->m_Slots[slot - 1].m_Off == 1;
        // OnTimeEvent toggles on any button-state event, pressed or released. A refresh that
        // raised such an event would switch the delivery again, so the quiet setter matters here.
        button->SetStateQuiet(off ? koBUTTON_NORMAL : koBUTTON_DOWN);
    }
}

void pvwStateLunchBoxSelected::ChooseFood(std::int32_t key)
{
    // The test also ends any loop through the widgets: RefreshPanel selects the food's button, and
    // if that comes back as an event, the key already matches. For this, m_FoodKey has to be set
    // before the refresh.
    if (key != m_FoodKey) {
        m_FoodKey = key;
        const pwdFoodSourceRecord* food = FindFood(key);
        // The box keeps a pointer into the design record, not a copy, so the design's food sources
        // must stay in place while a box refers to them.
        if (m_pLunchBox)
            m_pLunchBox->m_pChosenRecord = food ? &food->m_Data : nullptr;
        RefreshPanel();
    }
    PlaySound("clic#3");
}

void pvwStateLunchBoxSelected::ToggleSlot(std::int32_t slot)
{
    // An out-of-range slot changes nothing, but the panel is still refreshed, which puts the
    // button back to what the box really holds.
    if (m_pLunchBox && slot >= 1 && slot <= kTimeButtons) {
        if (m_pLunchBox->m_Slots[slot - 1].m_Off == 1)
            m_pLunchBox->SetSlotFood(slot, saFOOD_LEVEL_FULL);
        else
            m_pLunchBox->ClearSlot(slot);
    }
    RefreshPanel();
    PlaySound("clic#3");
}

void pvwStateLunchBoxSelected::ShowPrice(std::int32_t key, bool on)
{
    // The price of the button's own food, found by its key: the list puts
    // the foods a new box takes first, so a food's place is not its key.
    const pwdFoodSourceRecord* food = on ? FindFood(key) : nullptr;
    // A value of -1 is passed when the hover ends or the key has no design; a real price is passed
    // otherwise.
    pvwConstruction::ShowPrice(m_pPriceSlot, food ? static_cast<std::int32_t>(food->m_Data.m_Price) : -1);
}

void pvwStateLunchBoxSelected::OnFoodEvent(koWidget* widget, int code, koEventArg a, koEventArg, koEventArg, koEventArg)
{
    auto* record = static_cast<Record*>(bvwBoundObject(widget));
    // Only the change to the down state chooses a food. The event raised when a button of the
    // group comes up again is ignored.
    if (record && record->m_pState && record->m_pState->IsActive() && code == koEV_BUTTON_STATE && a == koBUTTON_DOWN)
        record->m_pState->ChooseFood(record->m_Key);
}

void pvwStateLunchBoxSelected::OnFoodHover(koWidget* widget, bool on)
{
    auto* record = static_cast<Record*>(bvwBoundObject(widget));
    if (record && record->m_pState)
        record->m_pState->ShowPrice(record->m_Key, on);
}

void pvwStateLunchBoxSelected::OnTimeEvent(koWidget* widget, int code, koEventArg, koEventArg, koEventArg, koEventArg)
{
    auto* record = static_cast<Record*>(bvwBoundObject(widget));
    // Unlike the food handler, this one does not look at the new button state: the box's slot
    // decides which way to switch, and RefreshPanel then sets the button to match.
    if (record && record->m_pState && record->m_pState->IsActive() && code == koEV_BUTTON_STATE)
        record->m_pState->ToggleSlot(record->m_Key);
}
