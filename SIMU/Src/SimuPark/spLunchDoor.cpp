/*
 * Ties a building to the lunch box it serves and keeps that tie across saves by writing the box's
 * id behind the base building's form. The pointer does not own the box; the park clears it when
 * the box goes.
 */
#include "SIMU/Src/SimuPark/spLunchDoor.h"

#include "SIMU/Src/SimuActor/saIDProvider.h"
#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"

stLunchBox* spFindLunchBox(std::int32_t id) { return saFindSaved<stLunchBox>(id); }

spLunchDoor::spLunchDoor(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                         krGrid<std::uint16_t>* occupationGrid, const spVisitorProfileTable* profiles, std::int32_t id)
    : spBuilding(x, y, rotation, record, occupationGrid, nullptr, profiles, id)
{
}

bool spLunchDoor::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    if (!spBuilding::Load(stream, version, worldFile))
        return false;
    if (version < spSAVE_ANIMALS)
        return true;
    saStreamReader in(stream);
    std::int32_t id = 0;
    if (!in.Read(id)) {
        krREPORT(krERR_WARNING, "spLunchDoor %d: lunch box id missing", m_Id);
        return false;
    }
    // The park reads its buildings before its fences, so the box must already be registered under
    // its id at this point. An unknown id is reported but does not refuse the save: the door stays
    // without a box.
    m_pLunchBox = spFindLunchBox(id);
    if (id != 0 && !m_pLunchBox)
        krREPORT(krERR_WARNING, "spLunchDoor %d: lunch box id %d names no lunch box", m_Id, id);
    return true;
}

bool spLunchDoor::Save(krStream& stream, bool worldFile) const
{
    bool ok = spBuilding::Save(stream, worldFile);
    saStreamWriter out(stream);
    out.Write(m_pLunchBox ? m_pLunchBox->GetID() : 0);
    return ok && !out.IsFailed();
}
