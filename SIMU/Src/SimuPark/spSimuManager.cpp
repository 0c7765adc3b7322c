/*
 * Builds and tears down the objects of a park simulation in order of dependency, and forwards
 * creation, removal, ticking and saving to them. Init has to come first: until then the object
 * pointers are null, and calls that need them return null or false, or do nothing. Tick advances
 * the dinosaurs and then the park, with periodic work timed by two accumulators that outlive any
 * one manager. A dinosaur's genotype goes through the translator to become a phenotype and then an
 * appeal, before the park receives the dinosaur.
 */
#include "SIMU/Src/SimuPark/spSimuManager.h"

#include "SIMU/Src/SimuActor/saDinoIDConverter.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "SIMU/Src/SimuPark/spDinosaurStore.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "SIMU/Src/SimuBase/spOccupationGrid.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spRoadNetwork.h"
#include "SIMU/Src/SimuBase/spSectorGrid.h"
#include "SIMU/Src/SimuPark/spSimuPaths.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

namespace {

constexpr int kSimuManagerSlot = krMEM_SLOT_DEFAULT;

// The periodic work's accumulators: module-wide, kept across reloads and
// started afresh with each new simulation.
float s_TenSeconds = 0.0f;
float s_FiveSeconds = 0.0f;

constexpr std::int32_t kLaboratoryLevel = 3;

// Takes the pointer by reference so that it ends up null, and a second Shutdown finds no object to
// delete twice.
template <class T>
void Delete(T*& object)
{
    if (object)
        krDELETE(object);
    object = nullptr;
}

} // namespace

spSimuManager::spSimuManager(const char* dataPath) { m_DataPath.Assign(dataPath ? dataPath : ""); }

// Shutdown also destroys the global id registry and converter, so it is skipped for a manager that
// never ran Init or was already shut down.
spSimuManager::~spSimuManager()
{
    if (m_bInitialised)
        Shutdown();
}

void spSimuManager::ResetAccumulators()
{
    s_TenSeconds = 0.0f;
    s_FiveSeconds = 0.0f;
}

void spSimuManager::Init(const spSimuPaths& paths, const pwdShowTiming* showTiming, const float* timeScale,
                         const float* generalParameters)
{
    // Without this shutdown the pointers set below would be overwritten and the objects of the
    // first simulation leaked.
    if (m_bInitialised) {
        krREPORT(krERR_WARNING, "spSimuManager: initialised twice; the first simulation is shut down");
        Shutdown();
    }
    // A new park's periodic work starts where the first park of the program
    // started, so that a park plays the same whatever parks came before it.
    ResetAccumulators();
    spPark::ResetTimers();
    // The registry and the converter are reached through globals, so one that already exists is
    // kept instead of replaced.
    if (!g_pIDProvider)
        saIDProvider::Create();
    if (!g_pDinoIDConverter)
        saDinoIDConverter::Create(kDinosaurSlots);
    m_pTranslator =
        krNEW(kSimuManagerSlot, saSimuGenotypeTranslator, paths.m_DictionaryFile.GetText(),
              paths.m_ActionsFile.GetText(), paths.m_ConstantsFile.GetText(), paths.m_ProportionFile.GetText());
    // The table has to exist before the park, which receives its pointer at construction.
    m_pProfiles = krNEW(kSimuManagerSlot, spVisitorProfileTable);
    m_pPark = krNEW(kSimuManagerSlot, spPark, m_pProfiles, showTiming, timeScale, generalParameters);
    // The park's general-parameter block serves the phenotype computation.
    if (m_pTranslator)
        m_pTranslator->SetGeneralParameterBlock(generalParameters);
    m_pLaboratory = krNEW(kSimuManagerSlot, spLaboratory, paths);
    if (m_pLaboratory)
        m_pLaboratory->Configure(kLaboratoryLevel, kLaboratoryLevel, kLaboratoryLevel, kLaboratoryLevel,
                                 kLaboratoryLevel);
    m_pStore = krNEW(kSimuManagerSlot, spDinosaurStore, paths.m_GenotypeFolder.GetText());
    m_bInitialised = true;
}

// Runs Init backwards, so that an object goes before those it was given: the park before its
// profile table, the id registry last.
void spSimuManager::Shutdown()
{
    Delete(m_pStore);
    Delete(m_pLaboratory);
    Delete(m_pPark);
    Delete(m_pProfiles);
    Delete(m_pTranslator);
    saDinoIDConverter::Destroy();
    saIDProvider::Destroy();
    m_bInitialised = false;
}

void spSimuManager::InitLandscape(const char* heightmapFile, const char* blockedFile)
{
    if (m_pPark)
        m_pPark->InitLandscape(heightmapFile, blockedFile);
}

// Decides once per tick whether the periodic work is due, so that all dinosaurs do it in the same
// tick.
void spSimuManager::Tick(float step)
{
    if (!m_pPark)
        return;
    bool tenSeconds = false;
    bool fiveSeconds = false;
    s_TenSeconds += step;
    if (s_TenSeconds >= 10.0f) {
        // The excess is dropped, not carried over: with steps of 0.3 s the work falls due at 10.2
        // s, and the next round counts from 0 again.
        s_TenSeconds = 0.0f;
        tenSeconds = true;
    }
    s_FiveSeconds += step;
    if (s_FiveSeconds >= 5.0f) {
        s_FiveSeconds = 0.0f;
        fiveSeconds = true;
    }
    for (saDinosaur* d : m_pPark->m_Dinosaurs) {
        // Cleared before the dinosaur's own tick, so that flags raised later in this pass are not
        // wiped by it.
        d->ClearChangeFlags();
        d->Tick(step);
        // When both periods fall due together, as at the tenth second with steps of 1 s,
        // regeneration runs before food is consumed.
        if (fiveSeconds)
            d->Regenerate();
        if (tenSeconds) {
            // Charged as a fixed 10 s, whatever the accumulator had reached. The need levels come
            // last, after food and violence have been updated.
            d->ConsumeFood(10.0f);
            d->DecayViolence(10.0f);
            d->UpdateNeedLevels();
        }
    }
    m_pPark->Update(step);
}

// ---------------------------------------------------------------------------
// Dinosaurs

void spSimuManager::ComputeInterests(saDinosaur* dinosaur) const
{
    // Without a table the count is 0 and no interest is computed.
    const std::int32_t n = m_pProfiles ? m_pProfiles->GetCount() : 0;
    saVisitorAppeal& appeal = dinosaur->m_Appeal[0];
    // The profile table can grow after the appeal was made, so the list is brought to the table's
    // size before the loop writes to it by index.
    if (static_cast<std::int32_t>(appeal.m_Interests.size()) != n)
        appeal.SetProfileCount(n);
    for (std::int32_t i = 0; i < n; ++i) {
        const pwdVisitorData* profile = m_pProfiles->m_Records[static_cast<std::size_t>(i)];
        // A null record still takes its place, with interest 0, so that entry i of the list
        // remains the interest of profile i.
        appeal.m_Interests[static_cast<std::size_t>(i)] = profile ? saVisitor::ComputeInterest(appeal, *profile) : 0.0f;
    }
}

// The genotype gives the phenotype, and the two together give the appeal. Bounds and interests are
// set before AddDinosaur, so that the park receives a finished dinosaur. Returns null before Init
// or when the allocation fails.
saDinosaur* spSimuManager::NewDinosaur(const saGenotype& genotype, std::int32_t id)
{
    if (!m_pTranslator || !m_pPark)
        return nullptr;
    saPhenotype phenotype;
    m_pTranslator->ComputePhenotype(genotype, phenotype);
    saVisitorAppeal appeal(4.0f);
    m_pTranslator->ComputeAppeal(genotype, phenotype, appeal);
    saDinosaur* dinosaur =
        krNEW(kSimuManagerSlot, saDinosaur, phenotype, genotype, static_cast<std::int16_t>(spOCC_DINOSAUR),
              m_pPark->GetOccupationGrid(), m_pPark->GetSectorGrid(), m_pPark->GetHeightmap(), appeal, m_pProfiles, id);
    if (!dinosaur)
        return nullptr;
    dinosaur->SetBounds(&m_pTranslator->GetLowerBounds(), &m_pTranslator->GetUpperBounds());
    ComputeInterests(dinosaur);
    m_pPark->AddDinosaur(dinosaur);
    return dinosaur;
}

// Follows the same genetic steps as NewDinosaur but passes no grids, heightmap or id, and does not
// add the dinosaur to the park. Tick therefore does not reach it, and the manager keeps no pointer
// to it: the caller has to hold on to the result.
saDinosaur* spSimuManager::CreateStandaloneDinosaur(const saGenotype& genotype)
{
    if (!m_pTranslator)
        return nullptr;
    saPhenotype phenotype;
    m_pTranslator->ComputePhenotype(genotype, phenotype);
    saVisitorAppeal appeal(4.0f);
    m_pTranslator->ComputeAppeal(genotype, phenotype, appeal);
    saDinosaur* dinosaur = krNEW(kSimuManagerSlot, saDinosaur, phenotype, genotype, m_pProfiles, appeal);
    if (dinosaur)
        ComputeInterests(dinosaur);
    return dinosaur;
}

// Repeats the translation from genotype to appeal but puts the results into the existing object,
// so that pointers to the dinosaur stay valid.
void spSimuManager::RefreshDinosaurGenotype(saDinosaur* dinosaur, const saGenotype& genotype)
{
    if (!dinosaur || !m_pTranslator)
        return;
    saPhenotype phenotype;
    m_pTranslator->ComputePhenotype(genotype, phenotype);
    saVisitorAppeal appeal(4.0f);
    m_pTranslator->ComputeAppeal(genotype, phenotype, appeal);
    dinosaur->ReplaceGenetics(phenotype, appeal, genotype);
}

// The laboratory drops its reference before the park removes the dinosaur, so that it is not left
// pointing to one that is gone.
void spSimuManager::RemoveDinosaur(saDinosaur* dinosaur)
{
    if (m_pLaboratory)
        m_pLaboratory->ForgetDinosaur(dinosaur);
    if (m_pPark)
        m_pPark->RemoveDinosaur(dinosaur);
}

// ---------------------------------------------------------------------------
// Other objects: the park's operations

saVisitor* spSimuManager::AddVisitor(std::int32_t profileIndex, std::int32_t id)
{
    // Guards the index into m_Records: with 4 profiles, 0 to 3 pass and 4 is refused. A call
    // before Init ends in the same report, since park and table are then null.
    if (!m_pPark || !m_pProfiles || profileIndex < 0 || profileIndex >= m_pProfiles->GetCount()) {
        krREPORT(krERR_WARNING, "spSimuManager: visitor profile %d does not exist; no visitor created", profileIndex);
        return nullptr;
    }
    return m_pPark->AddVisitor(profileIndex, m_pProfiles->m_Records[static_cast<std::size_t>(profileIndex)], id);
}

void spSimuManager::RemoveVisitor(saVisitor* visitor)
{
    if (m_pPark)
        m_pPark->RemoveVisitor(visitor);
}

saEmployee* spSimuManager::AddEmployee(const pwdEmployeeData* record, std::int32_t id)
{
    return m_pPark ? m_pPark->AddEmployee(record, id) : nullptr;
}

void spSimuManager::RemoveEmployee(saEmployee* employee)
{
    if (m_pPark)
        m_pPark->RemoveEmployee(employee);
}

saAnimal* spSimuManager::AddAnimal(const pwdAnimalData* record, std::int32_t id)
{
    return m_pPark ? m_pPark->AddAnimal(record, id) : nullptr;
}

void spSimuManager::RemoveAnimal(saAnimal* animal)
{
    if (m_pPark)
        m_pPark->RemoveAnimal(animal);
}

stShow* spSimuManager::AddShow(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                               const pwdWallData* record, std::int32_t id)
{
    return m_pPark ? m_pPark->AddShow(x1, y1, x2, y2, record, id) : nullptr;
}

void spSimuManager::RemoveShow(stShow* show)
{
    if (m_pPark)
        m_pPark->RemoveShow(show);
}

stFence* spSimuManager::AddFence(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                 const pwdWallData* record, std::int32_t id)
{
    return m_pPark ? m_pPark->AddFence(x1, y1, x2, y2, record, id) : nullptr;
}

void spSimuManager::RemoveFence(stFence* fence)
{
    if (m_pPark)
        m_pPark->RemoveFence(fence);
}

spBuilding* spSimuManager::AddBuilding(std::int32_t x, std::int32_t y, std::int32_t rotation,
                                       const pwdBuildingData* record, std::int32_t id)
{
    return m_pPark ? m_pPark->AddBuilding(x, y, rotation, record, id) : nullptr;
}

void spSimuManager::RemoveBuilding(spBuilding* building)
{
    if (m_pPark)
        m_pPark->RemoveBuilding(building);
}

spBuilding* spSimuManager::AddBoundBuilding(std::int32_t x, std::int32_t y, std::int32_t rotation,
                                            const pwdBuildingData* record, stAttraction* attraction, std::int32_t id)
{
    return m_pPark ? m_pPark->AddBoundBuilding(x, y, rotation, record, attraction, id) : nullptr;
}

// Table and park must learn of the same profiles, so neither is changed when one is missing. The
// table comes first, so that the profile is already in it when the park is told.
void spSimuManager::AddVisitorProfile(const pwdVisitorData* record, std::int32_t baseWeight, std::int32_t maximum)
{
    if (!m_pProfiles || !m_pPark)
        return;
    m_pProfiles->Add(record, baseWeight, maximum);
    m_pPark->AddVisitorProfile(record);
}

// Works on the road network and the two grids alone; it does not itself remove actors, attractions
// or buildings.
void spSimuManager::ClearPark()
{
    if (!m_pPark)
        return;
    m_pPark->GetRoadNetwork().Clear(false);
    if (spOccupationGrid* grid = m_pPark->GetOccupationGrid())
        grid->Reset();
    if (spSectorGrid* sectors = m_pPark->GetSectorGrid())
        sectors->Reset();
}

void spSimuManager::ClearProfilesAndStore()
{
    if (m_pProfiles)
        m_pProfiles->Clear();
    if (m_pStore)
        m_pStore->Clear();
}

// ---------------------------------------------------------------------------
// The simulation section

bool spSimuManager::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    if (!m_pPark || !m_pStore || !m_pLaboratory) {
        krREPORT(krERR_WARNING, "spSimuManager: loading before Init is refused");
        return false;
    }
    // The parts are read in the order in which Save writes them, each starting where the one
    // before stopped. A refusal ends the load at once, and parts already read are not rolled back.
    if (version >= spSAVE_PARK && !m_pPark->Load(stream, version, worldFile))
        return false;
    if (!m_pStore->Load(stream, version, worldFile))
        return false;
    if (!m_pLaboratory->Load(stream, version, worldFile))
        return false;
    // This version test is the opposite of the park's above, so a save takes one branch or the
    // other, not both.
    if (version < spSAVE_PARK && !m_pPark->GetRoadNetwork().Load(stream)) {
        krREPORT(krERR_WARNING, "spSimuManager: the road network of the save is damaged; the save is refused");
        return false;
    }
    return true;
}

bool spSimuManager::Save(krStream& stream, bool worldFile) const
{
    if (!m_pPark || !m_pStore || !m_pLaboratory)
        return false;
    bool ok = m_pPark->Save(stream, worldFile);
    // The call stands to the left of && so that the store is written even if the park failed; the
    // other way round, a failure would skip the remaining parts.
    ok = m_pStore->Save(stream, worldFile) && ok;
    ok = m_pLaboratory->Save(stream, worldFile) && ok;
    return ok;
}
