/*
 * Keeps the park screen's panels behind one numbered interface, so that opening, closing and
 * refreshing need no knowledge of a panel's type. Create wraps the panels that have their own show
 * and hide in slots, and hands them with the budget, visitor and options panels to Adopt, which
 * stores them in m_Owned by number. ShowPanel runs the hand-over, closes the old panel, records
 * the new number in m_Shown and opens the new one; Update then goes to whichever panel m_Shown
 * names. Two stand outside m_Owned: the mission panel is a member, and the dinosaur information
 * panel has no number.
 */
#include "VIEW/Src/InfoView/ivwInfoPanelController.h"

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/BaseView/bvwDinosaurListPanel.h"
#include "VIEW/Src/InfoView/ivwBudgetPanel.h"
#include "VIEW/Src/InfoView/ivwDinoInfoPanel.h"
#include "VIEW/Src/InfoView/ivwFenceListPanel.h"
#include "VIEW/Src/InfoView/ivwOptionsPanel.h"
#include "VIEW/Src/InfoView/ivwShowListPanel.h"
#include "VIEW/Src/InfoView/ivwShowStatsPanel.h"
#include "VIEW/Src/InfoView/ivwVisitorStatsPanel.h"

// The dinosaur list is a list panel of the base views: this slot shows it
// and lets it refresh as a numbered panel.
class ivwInfoPanelController::DinosaurListSlot : public ivwInfoPanel {
public:
    explicit DinosaurListSlot(bvwDinosaurListPanel* list) : m_pList(list) {}
    ~DinosaurListSlot() override
    {
        // The slot owns the list and hides it first, so its widgets do not stay up after the
        // object behind them is gone.
        m_pList->Show(false);
        delete m_pList;
    }
    bool Show(bool visible) override
    {
        m_pList->Show(visible);
        return true;
    }
    void Update() override { m_pList->Refresh(); }

private:
    bvwDinosaurListPanel* m_pList;
};

// The show list, the enclosure list and the show statistics keep their own
// show and hide: the slot owns one, shows it and lets it refresh.
template <class Panel>
class ivwInfoPanelController::Slot : public ivwInfoPanel {
public:
    explicit Slot(Panel* panel) : m_pPanel(panel) {}
    ~Slot() override
    {
        m_pPanel->Show(false);
        delete m_pPanel;
    }
    bool Show(bool visible) override
    {
        m_pPanel->Show(visible);
        return true;
    }
    void Update() override
    {
        // The call is compiled only for a panel type that has an Update without arguments; for
        // another type the slot's Update is empty. Renaming a panel's Update would therefore stop
        // its refresh without a compile error.
        if constexpr (requires(Panel & panel) { panel.Update(); })
            m_pPanel->Update();
    }
    Panel* Get() const { return m_pPanel; }

private:
    Panel* m_pPanel;
};

// Moving between the show list and the statistics carries the show: the
// list opens on the slot of the statistics' show, and the statistics show
// the show of the list's selected slot (read before the list closes, which
// forgets it).
class ivwInfoPanelController::ShowListSlot : public Slot<ivwShowListPanel> {
public:
    using Slot::Slot;
    void TakeOver(std::int32_t from, ivwInfoPanel* panel) override;
};

// Carries the selected show from the list to the statistics. It holds the world because the list
// gives the simulation's stShow, while the statistics take the trsShow that FindShowBySimu looks
// up.
class ivwInfoPanelController::ShowStatsSlot : public Slot<ivwShowStatsPanel> {
public:
    ShowStatsSlot(ivwShowStatsPanel* panel, pwdWorldManager* world) : Slot(panel), m_pWorld(world) {}
    void TakeOver(std::int32_t from, ivwInfoPanel* panel) override
    {
        if (from != ivwPANEL_SHOW_LIST || !panel)
            return;
        // The cast is unchecked and rests on the number just tested: the panel adopted as
        // ivwPANEL_SHOW_LIST must be a ShowListSlot.
        const ivwShowListPanel* list = static_cast<ShowListSlot*>(panel)->Get();
        const stShow* show = list->ShowInSlot(list->GetSelectedSlot());
        // With no show in the selected slot, or no world, the statistics are given null instead of
        // keeping the show of an earlier visit.
        Get()->SetShow(show && m_pWorld ? m_pWorld->FindShowBySimu(show) : nullptr);
    }

private:
    pwdWorldManager* m_pWorld;
};

// Goes the other way, from the statistics' show through its simulated show to the schedule slot
// that the list selects; a missing link gives kNoSlot. It is defined down here because the cast
// needs ShowStatsSlot to be complete.
void ivwInfoPanelController::ShowListSlot::TakeOver(std::int32_t from, ivwInfoPanel* panel)
{
    if (from != ivwPANEL_SHOW_STATISTICS || !panel)
        return;
    const trsShow* show = static_cast<ShowStatsSlot*>(panel)->Get()->GetShow();
    const stShow* simulated = show ? show->GetShow() : nullptr;
    Get()->SelectSlot(simulated ? simulated->m_ScheduleSlot : ivwShowListPanel::kNoSlot);
}

ivwInfoPanelController::ivwInfoPanelController() = default;

ivwInfoPanelController::~ivwInfoPanelController() { Release(); }

void ivwInfoPanelController::Create(const ivwInfoPanelSetup& setup)
{
    // Makes a second Create possible: the old panels are gone before new ones look up the same
    // widgets.
    Release();
    spPark* park = setup.m_pSimulation ? setup.m_pSimulation->GetPark() : nullptr;
    if (setup.m_pWorld) {
        auto* list =
            new bvwDinosaurListPanel(&setup.m_pWorld->GetDinosaurs(), setup.m_pPortraits, setup.m_pAudio, park);
        list->SetPlacement(0);
        list->Show(false);
        Adopt(ivwPANEL_DINOSAUR_LIST, new DinosaurListSlot(list));
        // This has to follow Adopt, which clears the pointer when it is given number 0, and come
        // before the information panel below, which receives it. Without a world it stays null.
        m_pDinosaurList = list;
    }
    Adopt(ivwPANEL_SHOW_LIST, new ShowListSlot(new ivwShowListPanel(setup.m_pWorld, setup.m_pSimulation,
                                                                    setup.m_pWarningPanel, setup.m_pAudio)));
    Adopt(ivwPANEL_SHOW_STATISTICS,
          new ShowStatsSlot(new ivwShowStatsPanel(setup.m_pWorld, setup.m_pSimulation), setup.m_pWorld));
    // The sixth portrait is the information panel's.
    m_pDinoInfo = std::make_unique<ivwDinoInfoPanel>(
        setup.m_pSimulation, setup.m_pWorld, "DATA\\Overlay\\AttributeRange.ini",
        setup.m_pPortraits ? &setup.m_pPortraits[5] : nullptr, setup.m_pAudio, m_pDinosaurList);
    m_pDinoInfo->Show(false);
    Adopt(ivwPANEL_ENCLOSURE_LIST, new Slot<ivwFenceListPanel>(new ivwFenceListPanel(setup.m_pSimulation)));
    Adopt(ivwPANEL_BUDGET, new ivwBudgetPanel(park));
    Adopt(ivwPANEL_VISITOR_STATISTICS, new ivwVisitorStatsPanel(setup.m_pWorld, park));
    // The mission panel is a member, so it is bound to its widgets here and not adopted; Release
    // unbinds it again.
    m_Mission.Bind();
    auto* options = new ivwOptionsPanel(setup.m_pWarningPanel, setup.m_pRequestPanel);
    options->SetAudio(setup.m_pAudio);
    // The clock may have been set before this panel existed. One set later reaches it through
    // SetGameClock.
    options->SetGameClock(m_pClock);
    Adopt(ivwPANEL_OPTIONS, options);
    m_Shown = ivwPANEL_NONE;
}

void ivwInfoPanelController::Release()
{
    // The open panel is closed through its own Show, so a panel that paused the clock resumes it
    // before the objects are deleted.
    if (m_Shown != ivwPANEL_NONE)
        if (ivwInfoPanel* open = GetPanel(m_Shown))
            open->Show(false);
    m_Shown = ivwPANEL_NONE;
    // The options panel first, the lists last.
    // The information panel before the dinosaur list it refers to.
    if (m_pDinoInfo)
        m_pDinoInfo->Show(false);
    m_pDinoInfo.reset();
    // Runs from number 7 down to 0. Number 6 is empty here, since Adopt refuses the mission's
    // number.
    for (std::int32_t number = ivwPANEL_COUNT - 1; number >= 0; --number)
        m_Owned[number].reset();
    m_pDinosaurList = nullptr;
    m_Mission.Unbind();
}

void ivwInfoPanelController::Adopt(std::int32_t number, ivwInfoPanel* panel)
{
    // Ownership has already passed to this method, so a panel that cannot be stored is deleted.
    // The mission's number is refused because GetPanel answers it with the member.
    if (number < 0 || number >= ivwPANEL_COUNT || number == ivwPANEL_MISSION) {
        delete panel;
        return;
    }
    // An open panel is hidden before it is replaced and the number falls back to none; the new
    // panel is not opened in its place.
    if (m_Shown == number && m_Owned[number]) {
        m_Owned[number]->Show(false);
        m_Shown = ivwPANEL_NONE;
    }
    // The old list dies with its slot in the reset below, so the plain pointer to it must not
    // outlive this call.
    if (number == ivwPANEL_DINOSAUR_LIST)
        m_pDinosaurList = nullptr;
    m_Owned[number].reset(panel);
}

void ivwInfoPanelController::SetGameClock(lpGameClock* clock)
{
    m_pClock = clock;
    m_Mission.SetGameClock(clock);
    if (ivwOptionsPanel* options = GetOptionsPanel())
        options->SetGameClock(clock);
}

ivwInfoPanel* ivwInfoPanelController::GetPanel(std::int32_t number) const
{
    // The mission is held by value, so this const method has to cast to hand out the same
    // modifiable pointer as for the owned panels.
    if (number == ivwPANEL_MISSION)
        return const_cast<ivwMissionPanel*>(&m_Mission);
    return number >= 0 && number < ivwPANEL_COUNT ? m_Owned[number].get() : nullptr;
}

ivwOptionsPanel* ivwInfoPanelController::GetOptionsPanel() const
{
    return static_cast<ivwOptionsPanel*>(m_Owned[ivwPANEL_OPTIONS].get());
}

ivwShowListPanel* ivwInfoPanelController::GetShowList() const
{
    // The slot type must match what Create adopted under this number, as the cast does not check
    // it; the same holds for the other typed getters.
    auto* slot = static_cast<ShowListSlot*>(m_Owned[ivwPANEL_SHOW_LIST].get());
    return slot ? slot->Get() : nullptr;
}

ivwFenceListPanel* ivwInfoPanelController::GetFenceList() const
{
    auto* slot = static_cast<Slot<ivwFenceListPanel>*>(m_Owned[ivwPANEL_ENCLOSURE_LIST].get());
    return slot ? slot->Get() : nullptr;
}

ivwShowStatsPanel* ivwInfoPanelController::GetShowStats() const
{
    auto* slot = static_cast<ShowStatsSlot*>(m_Owned[ivwPANEL_SHOW_STATISTICS].get());
    return slot ? slot->Get() : nullptr;
}

bool ivwInfoPanelController::ShowPanel(std::int32_t panel)
{
    // Numbers out of range become ivwPANEL_NONE, for which GetPanel gives null. ShowPanel(12) with
    // the budget open thus closes the budget, stores 8 and answers what the budget's Show(false)
    // answered.
    if (panel < 0 || panel >= ivwPANEL_COUNT)
        panel = ivwPANEL_NONE;
    bool result = false;
    ivwInfoPanel* closing = GetPanel(m_Shown);
    ivwInfoPanel* opening = GetPanel(panel);
    // The panel that opens may take over what the closing one shows (its
    // selection is forgotten once it is closed).
    if (opening && m_Shown != ivwPANEL_NONE && m_Shown != panel)
        opening->TakeOver(m_Shown, closing);
    if (closing)
        result = closing->Show(false);
    // Recorded even when the number has no panel, so GetShownPanel still tells what was asked for.
    m_Shown = panel;
    if (opening)
        result = opening->Show(true);
    return result;
}

void ivwInfoPanelController::Update()
{
    if (ivwInfoPanel* open = GetPanel(m_Shown))
        open->Update();
}
