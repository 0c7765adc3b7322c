/*
 * Fills a list with body-part proportions from a file held in memory. The loader fetches the file
 * and passes its bytes on to the reader; both empty the list first, so no records of an earlier
 * call survive a failure.
 */
#include "SIMU/Src/SimuActor/saProportion.h"

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"

bool saReadProportions(const void* data, std::size_t size, const char* name, saProportionList& records)
{
    records.clear();
    krBinaryReader reader(data, size, name);
    std::int32_t count = 0;
    // A record takes 20 bytes, so 10 records need 200 more bytes.
    if (!reader.ReadCount(count, saMAX_PROPORTIONS, 5 * sizeof(float)))
        return false;
    records.resize(static_cast<std::size_t>(count));
    for (saProportion& p : records) {
        if (!reader.ReadFloat(p.m_Head) || !reader.ReadFloat(p.m_Arm) || !reader.ReadFloat(p.m_Leg) ||
            !reader.ReadFloat(p.m_Trunk) || !reader.ReadFloat(p.m_Tail))
            return false;
    }
    return true;
}

bool saLoadProportions(const char* path, saProportionList& records)
{
    records.clear();
    pwdArray<std::uint8_t> bytes;
    if (!pwdLoadWholeFile(path, bytes)) {
        krREPORT(krERR_WARNING, "can't open the proportions %s", path);
        return false;
    }
    return saReadProportions(bytes.begin(), static_cast<std::size_t>(bytes.size()), path, records);
}
