/*
 * Tests the raw bytes of the general parameters and of a design list and answers with a single
 * fault code. Each check first rejects empty input, then parses with the same readers the loaders
 * use, and only then judges the values. Nothing is kept from the parse.
 */
#include "APPLI/Src/GameData/pwdDesignCheck.h"

#include <cmath>

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "APPLI/Src/GameData/pwdGeneralParams.h"
#include "core/krBinaryReader.h"
#include "core/krString.h"

gdtFileFault pwdCheckGeneralParams(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return gdtFILE_EMPTY;
    krBinaryReader reader(data, size, "general parameters");
    pwdGeneralParams params;
    if (!params.Read(reader))
        return gdtFaultOfStoppedRead(data, size, reader.GetPosition(), krBinaryReader::kMaxStringLength);
    const pwdShowTiming& timing = params.m_ShowTiming;
    const bool finite = std::isfinite(timing.m_RunDuration) && std::isfinite(timing.m_AnnouncementLead) &&
                        std::isfinite(timing.m_VictoryDuration) && std::isfinite(timing.m_InterestFading) &&
                        std::isfinite(params.m_TimeScale);
    if (!finite || !(params.m_TimeScale > 0.0f) || !reader.IsAtEnd())
        return gdtFILE_BAD_CONTENT;
    return gdtFILE_SOUND;
}

gdtFileFault pwdCheckDesignList(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return gdtFILE_EMPTY;
    krStringList lines;
    // The size limit is tested first because pwdSplitListText converts the size to int.
    if (size > pwdMAX_DESIGN_FILE_BYTES || !pwdSplitListText(data, size, lines))
        return gdtFILE_BAD_CONTENT;
    if (lines.empty())
        return gdtFILE_EMPTY;
    int position = 0;
    std::int32_t count = 0;
    if (!krString::ReadInt(count, lines[0], position) || count < 0 || count > pwdMAX_DESIGN_ENTRIES)
        return gdtFILE_BAD_CONTENT;
    if (count == 0)
        return gdtFILE_EMPTY;
    if (count > lines.size() - 1)
        return gdtFILE_CUT_SHORT;
    // The cast to unsigned lets bytes from 0x80 up pass as letters; where char is signed, 0xE9
    // would be negative and count as below 0x20.
    for (int i = 1; i <= count; ++i)
        for (const char* c = lines[i].GetText(); *c; ++c)
            if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F)
                return gdtFILE_BAD_CONTENT;
    return gdtFILE_SOUND;
}
