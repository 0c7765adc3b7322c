#include "VIEW/Src/ParkView/pvwStateFenceInsertion.h"

#include <algorithm>
#include <string>

#include "AI/Src/ParkBehavior/apBehaviorManager.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsFence.h"
#include "DISPLAY/Src/GraphEffect/gpkParkEffects.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuPark/spDefaultNames.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spFridge.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "SOUND/Src/AudioPark/sdpAudioSector.h"
#include "VIEW/Src/BaseView/bvwCursorManager.h"
#include "VIEW/Src/ParkView/pvwSelectionHighlight.h"
#include "VIEW/Src/ParkView/pvwStateConstructionCommon.h"

namespace {

constexpr std::int32_t kEnclosureMask = 1 << pvwPICK_ENCLOSURES;
constexpr std::int32_t kInsertCursor = 1;
constexpr std::int32_t kMainCursor = 0;

saDinosaur* SimOf(trsResident* resident)
{
    auto* dinosaur = dynamic_cast<trsDinosaur*>(resident);
    return dinosaur ? dinosaur->GetDinosaur() : nullptr;
}

void SetShown(trsResident* resident, bool on)
{
    if (resident)
        if (gscElement* element = gscElement::Of(resident->GetSceneElement()))
            element->m_bEnabled = on;
}

} // namespace

pvwStateFenceInsertion::pvwStateFenceInsertion(pvwParkContext* context, pvwLabContext* lab)
    : pvwParkState(pvwSTATE_FENCE_INSERTION, "FENCE_INSERTION", context), m_pLab(lab)
{
}

trsFence* pvwStateFenceInsertion::EnclosureOf(const pwdWorldManager* world, const trsResident* dinosaur)
{
    const auto* resident = dynamic_cast<const trsDinosaur*>(dinosaur);
    const saDinosaur* simulated = resident ? resident->GetDinosaur() : nullptr;
    if (!world || !simulated)
        return nullptr;
    for (trsFence* fence : world->GetFences())
        if (fence && fence->GetFence() && fence->GetFence()->ContainsDinosaur(simulated))
            return fence;
    return nullptr;
}

void pvwStateFenceInsertion::Enter()
{
    pvwParkState::Enter();
    spSimuManager* simulation = m_pContext ? m_pContext->m_pSimulation : nullptr;
    spPark* park = simulation ? simulation->GetPark() : nullptr;
    m_pEnclosures = park ? &park->GetEnclosureManager() : nullptr;
    if (m_pHighlight)
        m_pHighlight->SetMask(kEnclosureMask);
    m_bWaiting = 0;
    m_pDinosaur = nullptr;
    m_pTarget = nullptr;
    m_pArriving = nullptr;
    // A laboratory egg is placed only when the screen that sent it opened
    // this state; an egg still waiting while the player came here another
    // way (a purchase, a move) stays its screen's.
    m_bLabEgg = m_pLab && m_pLab->EggWaitsFor(m_PreviousID) ? 1 : 0;
    if (m_pContext && m_pContext->m_pCursors)
        m_pContext->m_pCursors->SetCurrent(kInsertCursor);
}

void pvwStateFenceInsertion::OnMouseDown(int button, koWidgetInput* /*input*/)
{
    if (button == 0) {
        if (m_pHighlight)
            m_pHighlight->Pick();
        m_bPressed = 1;
    } else if (button == 1 && !m_bWaiting) {
        Leave(m_PreviousID == pvwSTATE_DINOSAUR_SELECTED ? pvwSTATE_NEUTRAL : m_PreviousID);
    }
}

void pvwStateFenceInsertion::Reveal()
{
    // Only a dinosaur still in the world (it may have gone meanwhile).
    const pwdWorldManager* world = m_pContext ? m_pContext->m_pWorld : nullptr;
    if (!world || !m_pDinosaur)
        return;
    for (trsDinosaur* dinosaur : world->GetDinosaurs())
        if (dinosaur == m_pDinosaur) {
            SetShown(m_pDinosaur, true);
            return;
        }
}

void pvwStateFenceInsertion::StartTeleport()
{
    if (g_pParkEffects)
        g_pParkEffects->GetTeleports().Update();
    sdpAudioPark* audio = m_pContext ? m_pContext->m_pAudio : nullptr;
    if (audio && audio->IsEnabled() && audio->GetTeleportSound())
        audio->GetTeleportSound()->Update();
}

void pvwStateFenceInsertion::Update(float /*time*/)
{
    pwdWorldManager* world = m_pContext ? m_pContext->m_pWorld : nullptr;
    // A dinosaur being moved that left its enclosure's walls (teleported
    // away, dead, or carried into its show's cage, where it stays a member
    // of its enclosure) ends the move.
    if (m_pContext && m_pContext->m_bMoving && !m_bWaiting) {
        const trsFence* home = EnclosureOf(world, m_pContext->m_pMovedDinosaur);
        const stFence* fence = home ? home->GetFence() : nullptr;
        const saDinosaur* moved = SimOf(m_pContext->m_pMovedDinosaur);
        if (!fence || std::find(fence->m_Inside.begin(), fence->m_Inside.end(), moved) == fence->m_Inside.end()) {
            Leave(pvwSTATE_NEUTRAL);
            return;
        }
    }
    if (m_bWaiting) {
        // The arrival runs with the simulation; the dinosaur shows once
        // half of it has passed, or at once when its record is gone (it
        // ended or was dropped), so that the state never waits forever.
        const spTransfer* arrival = m_pEnclosures ? m_pEnclosures->FindActive(m_pArriving) : nullptr;
        if (!arrival || arrival->m_Elapsed > arrival->m_Duration * 0.5f) {
            Reveal();
            m_bWaiting = 0;
            Leave(pvwSTATE_NEUTRAL);
        }
        return;
    }
    if (!m_bPressed)
        return;
    m_bPressed = 0;
    Insert();
}

bool pvwStateFenceInsertion::Insert()
{
    if (!m_pHighlight || !m_pContext || !m_pContext->m_pWorld)
        return false;
    const pvwPickHitList& hits = m_pHighlight->GetHits(pvwPICK_ENCLOSURES);
    if (hits.empty())
        return false;
    pwdWorldManager* world = m_pContext->m_pWorld;
    spSimuManager* simulation = m_pContext->m_pSimulation;
    spPark* park = simulation ? simulation->GetPark() : nullptr;
    const pvwPickHit& hit = hits.front();
    trsResident* picked = hit.m_pResident ? hit.m_pResident : world->FindResidentByGraphic(hit.m_pElement);
    m_pTarget = dynamic_cast<trsFence*>(picked);
    if (!m_pTarget || !m_pTarget->GetFence() || !park)
        return false;
    stFence* target = m_pTarget->GetFence();
    // The dinosaur is put where the player clicked: the ground under the
    // cursor (the enclosure's hit holds the element's position in the
    // camera's frame, no place in the park). A ray that misses the ground
    // is a click beside every enclosure.
    float cursor[2];
    float ground[3];
    pvwConstruction::ViewCursor(m_pContext, cursor);
    if (!pvwConstruction::GroundUnder(m_pContext, cursor, ground))
        return false;

    const bool moving = m_pContext->m_bMoving != 0;
    // Laboratory placement: an egg of the breeding, cloning or fridge screen.
    const bool laboratory = !moving && m_bLabEgg && m_pLab->m_pPlacementGenotype != nullptr;
    const bool purchase = !moving && !laboratory && m_pContext->m_bPendingPurchase && m_pContext->m_pPendingGenotype;
    trsFence* source = nullptr;
    if (moving) {
        source = EnclosureOf(world, m_pContext->m_pMovedDinosaur);
        if (source == m_pTarget)
            return false;
        // A dinosaur still teleporting (arriving in the park, or on another
        // transfer) cannot start a move: the click is refused before any
        // spot is held for it, and the move stays open so that the player
        // clicks again once it stands.
        if (m_pEnclosures && m_pEnclosures->IsInTransfer(SimOf(m_pContext->m_pMovedDinosaur)))
            return false;
    } else if (!purchase && !laboratory) {
        // Nothing to place.
        return false;
    }

    const std::int32_t price = purchase ? m_pContext->m_PendingPrice : 0;
    if (price != 0 && !CanAfford(price))
        return false;

    trsResident* dinosaur = m_pContext->m_pMovedDinosaur;
    // A purchase, or a laboratory placement (the dinosaur hatches from the
    // egg's genotype): the dinosaur is made; a bought one is named.
    if (laboratory || purchase) {
        const saGenotype& genotype = laboratory ? *m_pLab->m_pPlacementGenotype
                                                : *static_cast<const saGenotype*>(m_pContext->m_pPendingGenotype);
        trsDinosaur* created = CreatePlacedDinosaur(world, genotype);
        if (!created)
            return false;
        if (purchase)
            NameBoughtDinosaur(created->GetDinosaur(), park);
        dinosaur = created;
    }
    m_pDinosaur = dinosaur;
    saDinosaur* simulated = SimOf(dinosaur);

    // Tried first where it lies inside the enclosure at the dinosaur's
    // margin and its footprint is free; else a free spot is drawn.
    float position[2] = {ground[0], ground[1]};
    float heading[2] = {1.0f, 0.0f};
    const bool room = simulated && target->CanAccept(simulated);
    if (!room || !target->FindPlacement(simulated, position, heading, true)) {
        ShowWarning("&WARNING_NO_ROOM_IN_FENCE");
        if (purchase || laboratory)
            world->DeleteActor(dinosaur);
        m_pDinosaur = nullptr;
        return false;
    }

    if (purchase) {
        park->GetFinance().PayDinosaurPurchase(price);
        if (spDinosaurStore* store = simulation->GetStore())
            store->RemoveEntry(m_pContext->m_PendingStoreIndex);
        m_pContext->m_PendingStoreIndex = -1;
    }
    if (moving) {
        if (!MoveDinosaur(simulated, source, position, heading))
            return false;
    } else {
        WelcomeDinosaur(dinosaur, simulated, position, heading);
    }
    if (laboratory)
        EndLabPlacement(simulation);
    return true;
}

// A new dinosaur of the genotype; null (nothing left behind) when it could
// not be made.
trsDinosaur* pvwStateFenceInsertion::CreatePlacedDinosaur(pwdWorldManager* world, const saGenotype& genotype)
{
    trsDinosaur* created = world->CreateDinosaur(genotype);
    if (!created || !created->GetDinosaur()) {
        if (created)
            world->DeleteActor(created);
        return nullptr;
    }
    return created;
}

// The store's name, cut to ten characters, numbered to be unique.
void pvwStateFenceInsertion::NameBoughtDinosaur(saDinosaur* simulated, spPark* park)
{
    const auto* entry = static_cast<const spDinosaurStoreEntry*>(m_pContext->m_pPendingStoreEntry);
    krStringW stem;
    if (entry && !entry->m_DisplayName.IsEmpty()) {
        const int length =
            entry->m_DisplayName.GetLength() < kNameLength ? entry->m_DisplayName.GetLength() : kNameLength;
        const std::u16string cut(entry->m_DisplayName.GetText(), static_cast<std::size_t>(length));
        stem.Assign(cut.c_str());
    }
    simulated->m_Name = stem;
    park->GetDefaultNames().NameDinosaur(simulated);
}

// A move: the dinosaur teleports from its enclosure into the target, and the
// state is done. A transfer that cannot start gives back the spot the
// placement search held in the target and leaves the move open.
bool pvwStateFenceInsertion::MoveDinosaur(saDinosaur* simulated, trsFence* source, const float position[2],
                                          const float heading[2])
{
    stFence* target = m_pTarget->GetFence();
    if (!m_pEnclosures ||
        !m_pEnclosures->MoveToFence(simulated, source ? source->GetFence() : nullptr, target, position, heading)) {
        simulated->ClearFootprintAt(static_cast<std::int32_t>(position[0]), static_cast<std::int32_t>(position[1]));
        return false;
    }
    m_pContext->m_bMoving = 0;
    m_pContext->m_bPendingPurchase = 0;
    StartTeleport();
    Leave(pvwSTATE_NEUTRAL);
    return true;
}

// A new dinosaur: it joins the target enclosure and its show, hidden until
// its arrival has half run.
void pvwStateFenceInsertion::WelcomeDinosaur(trsResident* dinosaur, saDinosaur* simulated, const float position[2],
                                             const float heading[2])
{
    stFence* target = m_pTarget->GetFence();
    target->AddDinosaur(simulated);
    target->EnterDinosaur(simulated, position, heading);
    if (m_pContext->m_pBehaviors)
        m_pContext->m_pBehaviors->JoinAttractionDinosaurs(target, m_pTarget->GetBehavior());
    if (m_pEnclosures)
        m_pEnclosures->AddArrival(simulated);
    m_pArriving = simulated;
    m_bWaiting = 1;
    SetShown(dinosaur, false);
    StartTeleport();
    m_pContext->m_bPendingPurchase = 0;
    m_pContext->m_bMoving = 0;
}

// Laboratory placement: a fridge egg frees its slot; the workbench is done
// with and the egg waits no more.
void pvwStateFenceInsertion::EndLabPlacement(spSimuManager* simulation)
{
    if (m_PreviousID == pvwSTATE_LAB_FRIDGE && simulation && simulation->GetLaboratory())
        simulation->GetLaboratory()->GetFridge().FreeSlot(m_pLab->m_PlacementSlot);
    if (simulation && simulation->GetLaboratory())
        simulation->GetLaboratory()->ResetWorkbench();
    m_pLab->EndWaiting();
    m_pLab->m_CurrentOperation = 0;
    m_bLabEgg = 0;
}

void pvwStateFenceInsertion::Exit()
{
    if (m_bWaiting) {
        Reveal();
        m_bWaiting = 0;
    }
    if (m_pContext) {
        if (m_pContext->m_pCursors)
            m_pContext->m_pCursors->SetCurrent(kMainCursor);
        m_pContext->m_bMoving = 0;
    }
    pvwParkState::Exit();
}
