/*
 * Ties a bait to a live animal that it points to by id in the save. Resetting the bait and binding
 * an animal both put the animal on the bait's centre and refill it, while loading only restores
 * the pointer and moves nothing. The animal must already be findable by its id when the bait
 * loads.
 */
#include "SIMU/Src/SimuAttraction/stAnimalBait.h"

#include "SIMU/Src/SimuActor/saAnimal.h"
#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuAttraction/stCage.h"
#include "core/krErrorRegistry.h"

saAnimal* stFindAnimal(std::int32_t id) { return saFindSaved<saAnimal>(id); }

stAnimalBait::stAnimalBait(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
                           krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id)
    : stBait(x1, y1, rotation, feature, occupationGrid, notifyFlag, id)
{
}

void stAnimalBait::Reset()
{
    stBait::Reset();
    if (m_pAnimal)
        PlaceAnimal();
}

void stAnimalBait::SetAnimal(saAnimal* animal)
{
    m_pAnimal = animal;
    if (m_pAnimal)
        PlaceAnimal();
}

void stAnimalBait::PlaceAnimal()
{
    if (!m_pAnimal)
        return;
    // Halving as float keeps half cells: corners 10 and 13 give 11.5.
    const float position[2] = {static_cast<float>(m_X1 + m_X2) / 2.0f, static_cast<float>(m_Y1 + m_Y2) / 2.0f};
    float heading[2];
    stRotationDirection(m_Rotation, heading);
    m_pAnimal->Move(position, heading);
    m_pAnimal->Refill();
}

bool stAnimalBait::Load(krStream& stream, std::int32_t version)
{
    if (!stBait::Load(stream, version))
        return false;
    saStreamReader in(stream);
    std::int32_t animalId = 0;
    if (!in.Read(animalId)) {
        krREPORT(krERR_WARNING, "Animal bait %d: its saved form ends early", m_Id);
        return false;
    }
    saAnimal* animal = nullptr;
    if (animalId != 0) {
        animal = stFindAnimal(animalId);
        // An unknown id does not fail the load: the form was read in full, so the stream stands at
        // the right place for what follows.
        if (!animal)
            krREPORT(krERR_WARNING, "Animal bait %d: %d is no animal; the bait has none", m_Id, animalId);
    }
    m_pAnimal = animal;
    return true;
}

bool stAnimalBait::Save(krStream& stream) const
{
    // The id is written even if the base form failed, and either failure makes the result false.
    bool ok = stBait::Save(stream);
    saStreamWriter out(stream);
    out.Write(m_pAnimal ? m_pAnimal->GetID() : std::int32_t{0});
    return ok && !out.IsFailed();
}
