// Every design record: the first byte chooses the kind (wall, action, action
// step, feature, building, landscape object, visitor, food source, employee,
// animal, general parameters), the rest is read as that record's file.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "APPLI/Src/GameData/pwdActionRecord.h"
#include "APPLI/Src/GameData/pwdAnimalRecord.h"
#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "APPLI/Src/GameData/pwdGeneralParams.h"
#include "APPLI/Src/GameData/pwdLandscapeObjectRecord.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "APPLI/Src/GameData/pwdWallRecord.h"
#include "core/krBinaryReader.h"

namespace {

template <class Record>
void ReadOne(const std::uint8_t* data, std::size_t size)
{
    krBinaryReader reader(data, size, "fuzz");
    Record record;
    record.Read(reader);
}

} // namespace

TAVO_FUZZ_TARGET(DesignRecord)
{
    switch (tavofuzz::TakeByte(data, size) % 11) {
    case 0: ReadOne<pwdWallRecord>(data, size); break;
    case 1: ReadOne<pwdActionRecord>(data, size); break;
    case 2: ReadOne<pwdActionStep>(data, size); break;
    case 3: ReadOne<pwdFeatureRecord>(data, size); break;
    case 4: ReadOne<pwdBuildingRecord>(data, size); break;
    case 5: ReadOne<pwdLandscapeObjectRecord>(data, size); break;
    case 6: ReadOne<pwdVisitorRecord>(data, size); break;
    case 7: ReadOne<pwdFoodSourceRecord>(data, size); break;
    case 8: ReadOne<pwdEmployeeRecord>(data, size); break;
    case 9: ReadOne<pwdAnimalRecord>(data, size); break;
    default: ReadOne<pwdGeneralParams>(data, size); break;
    }
    return 0;
}
