/*
 * Saves and restores an animal as the mobile resident's form followed by one design index.
 * ReadForm fills a staging object and TakeForm copies from it into the live resident, so the
 * pointers stored by Bind stay outside the form.
 */
#include "APPLI/Src/TavoResident/trsAnimal.h"

#include "APPLI/Src/TavoResident/trsResidentForm.h"
#include "SIMU/Src/SimuActor/saAnimal.h"
#include "core/krMem.h"

std::int32_t trsAnimal::s_ClassID = trsKIND_ANIMAL;

rsResident* trsAnimal::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, trsAnimal); }

void trsAnimal::Bind(saAnimal* animal, stElement* feature, trsSceneElement* graphics)
{
    m_pAnimal = animal;
    m_pFeature = feature;
    trsMobileResident::Bind(animal, graphics);
}

bool trsAnimal::ReadForm(trsFormReader& reader, std::int32_t version)
{
    if (!trsMobileResident::ReadForm(reader, version))
        return false;
    // A version 50 form ends with the mobile part: the index keeps its default 0 and the read
    // still succeeds.
    return version < trsSAVE_ANIMAL_DESIGN || reader.ReadInt32(m_DesignIndex, "the animal design");
}

void trsAnimal::WriteForm(trsFormWriter& writer) const
{
    trsMobileResident::WriteForm(writer);
    writer.WriteInt32(m_DesignIndex);
}

void trsAnimal::TakeForm(const trsResident& staged)
{
    trsMobileResident::TakeForm(staged);
    m_DesignIndex = static_cast<const trsAnimal&>(staged).m_DesignIndex;
}
