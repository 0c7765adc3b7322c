/*
 * Reads four integers and then three names, stopping at the first failure.
 */
#include "APPLI/Src/GameData/pwdLandscapeObjectRecord.h"

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"

bool pwdLandscapeObjectRecord::Read(krBinaryReader& r)
{
    return pwdReadInts(r, m_Values, 4) && pwdReadStrings(r, m_Names, 3);
}
