/*
 * Keeps the display and audio sectors told which residents stand in them. The constructor pairs
 * the display and audio sector of the same index into one pwdSector. Update then walks the four
 * resident lists, and a resident whose sector changed is taken out of its old sector and added to
 * the new one, each time by handing over its scene element and sound emitter. The sector index
 * itself is kept by the resident, not by the grid. The Remove methods take a resident out between
 * updates, and need its parts still in place when they run.
 */
#include "APPLI/Src/ParkWorld/pwdSectorGrid.h"

#include "APPLI/Src/TavoResident/trsAnimal.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "APPLI/Src/TavoResident/trsEmployee.h"
#include "APPLI/Src/TavoResident/trsVisitor.h"
#include "core/krMem.h"

void pwdSector::AddDinosaur(trsDinosaur* resident)
{
    if (m_pDisplay && resident->GetSceneElement())
        m_pDisplay->AddDinosaur(resident->GetSceneElement());
    if (m_pAudio && resident->GetSoundEmitter())
        m_pAudio->AddDinosaur(resident->GetSoundEmitter());
}

// Looks up the parts at the time of the call, so they must still be the ones that were added; once
// a part is released, there is nothing left to take out of the sector with.
void pwdSector::RemoveDinosaur(trsDinosaur* resident)
{
    if (m_pDisplay && resident->GetSceneElement())
        m_pDisplay->RemoveDinosaur(resident->GetSceneElement());
    if (m_pAudio && resident->GetSoundEmitter())
        m_pAudio->RemoveDinosaur(resident->GetSoundEmitter());
}

void pwdSector::AddVisitor(trsVisitor* resident)
{
    if (m_pDisplay && resident->GetSceneElement())
        m_pDisplay->AddVisitor(resident->GetSceneElement());
    if (m_pAudio && resident->GetSoundEmitter())
        m_pAudio->AddVisitor(resident->GetSoundEmitter());
}

void pwdSector::RemoveVisitor(trsVisitor* resident)
{
    if (m_pDisplay && resident->GetSceneElement())
        m_pDisplay->RemoveVisitor(resident->GetSceneElement());
    if (m_pAudio && resident->GetSoundEmitter())
        m_pAudio->RemoveVisitor(resident->GetSoundEmitter());
}

void pwdSector::AddEmployee(trsEmployee* resident)
{
    if (m_pDisplay && resident->GetSceneElement())
        m_pDisplay->AddEmployee(resident->GetSceneElement());
    if (m_pAudio && resident->GetSoundEmitter())
        m_pAudio->AddEmployee(resident->GetSoundEmitter());
}

void pwdSector::RemoveEmployee(trsEmployee* resident)
{
    if (m_pDisplay && resident->GetSceneElement())
        m_pDisplay->RemoveEmployee(resident->GetSceneElement());
    if (m_pAudio && resident->GetSoundEmitter())
        m_pAudio->RemoveEmployee(resident->GetSoundEmitter());
}

// Animals have no sound emitter, so the audio sector is left out here and in RemoveAnimal.
void pwdSector::AddAnimal(trsAnimal* resident)
{
    if (m_pDisplay && resident->GetSceneElement())
        m_pDisplay->AddAnimal(resident->GetSceneElement());
}

void pwdSector::RemoveAnimal(trsAnimal* resident)
{
    if (m_pDisplay && resident->GetSceneElement())
        m_pDisplay->RemoveAnimal(resident->GetSceneElement());
}

pwdSectorGrid::pwdSectorGrid(pwdLandscapeSectors* landscape, pwdAmbienceSectors* ambience,
                             const pwdDinosaurList* dinosaurs, const pwdVisitorList* visitors,
                             const pwdEmployeeList* employees, const pwdAnimalList* animals)
    : m_pDinosaurs(dinosaurs), m_pLandscape(landscape), m_pVisitors(visitors), m_pAnimals(animals),
      m_pEmployees(employees), m_pAmbience(ambience)
{
    m_Sectors.reserve(trsSECTOR_COUNT);
    for (std::int32_t i = 0; i < trsSECTOR_COUNT; ++i) {
        // A missing landscape or ambience still gives a full set of sectors, whose null half is
        // skipped by the add and remove methods.
        pwdDisplaySector* display = landscape ? landscape->GetDisplaySector(i) : nullptr;
        pwdAudioSector* audio = ambience ? ambience->GetAudioSector(i) : nullptr;
        m_Sectors.push_back(krNEW(krMEM_SLOT_DEFAULT, pwdSector, display, audio));
    }
}

// Deletes the pwdSector objects alone; the display and audio sectors they point to belong to the
// landscape and the ambience.
pwdSectorGrid::~pwdSectorGrid()
{
    for (pwdSector* sector : m_Sectors)
        if (sector)
            krDELETE(sector);
}

pwdSector* pwdSectorGrid::GetSector(std::int32_t index) const
{
    // The sign is tested before the cast, as -1 would turn into a huge unsigned number. UpdateList
    // and RemoveFrom rely on the null for residents that stand in no sector.
    if (index < 0 || static_cast<std::size_t>(index) >= m_Sectors.size())
        return nullptr;
    return m_Sectors[static_cast<std::size_t>(index)];
}

namespace {

// One list's membership pass: each announced resident whose sector changed
// leaves the old sector and enters the new one.
template <class Resident, class List>
void UpdateList(const pwdSectorGrid& grid, const List* list, void (pwdSector::*add)(Resident*),
                void (pwdSector::*remove)(Resident*))
{
    if (!list)
        return;
    // The count is taken once, so residents appended during the pass wait for the next one, while
    // the second test in the loop stops it if the list shrinks.
    const std::size_t count = list->size();
    for (std::size_t i = 0; i < count && i < list->size(); ++i) {
        Resident* resident = (*list)[i];
        if (!resident || !resident->IsAnnounced() || !resident->SectorChanged())
            continue;
        // Until UpdateSector runs, GetSector still gives the old index, so the removal has to come
        // first; afterwards the old sector could no longer be found.
        if (pwdSector* old = grid.GetSector(resident->GetSector()))
            (old->*remove)(resident);
        resident->UpdateSector();
        if (pwdSector* now = grid.GetSector(resident->GetSector()))
            (now->*add)(resident);
    }
}

template <class Resident>
void RemoveFrom(const pwdSectorGrid& grid, Resident* resident, void (pwdSector::*remove)(Resident*))
{
    // Index -1 means the resident is in no sector, so there is nothing to undo.
    if (!resident || resident->GetSector() == -1)
        return;
    if (pwdSector* sector = grid.GetSector(resident->GetSector()))
        (sector->*remove)(resident);
    // Runs even when the grid has no sector for the index, so the resident does not keep a stale
    // one.
    resident->ClearSector();
}

} // namespace

void pwdSectorGrid::Update(float)
{
    UpdateList(*this, m_pDinosaurs, &pwdSector::AddDinosaur, &pwdSector::RemoveDinosaur);
    UpdateList(*this, m_pVisitors, &pwdSector::AddVisitor, &pwdSector::RemoveVisitor);
    UpdateList(*this, m_pEmployees, &pwdSector::AddEmployee, &pwdSector::RemoveEmployee);
    UpdateList(*this, m_pAnimals, &pwdSector::AddAnimal, &pwdSector::RemoveAnimal);
}

void pwdSectorGrid::RemoveDinosaur(trsDinosaur* resident) { RemoveFrom(*this, resident, &pwdSector::RemoveDinosaur); }
void pwdSectorGrid::RemoveVisitor(trsVisitor* resident) { RemoveFrom(*this, resident, &pwdSector::RemoveVisitor); }
void pwdSectorGrid::RemoveEmployee(trsEmployee* resident) { RemoveFrom(*this, resident, &pwdSector::RemoveEmployee); }
void pwdSectorGrid::RemoveAnimal(trsAnimal* resident) { RemoveFrom(*this, resident, &pwdSector::RemoveAnimal); }
