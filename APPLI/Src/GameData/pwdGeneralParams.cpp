#include "APPLI/Src/GameData/pwdGeneralParams.h"

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"

bool pwdGeneralParams::Read(krBinaryReader& r)
{
    pwdShowTiming& t = m_ShowTiming;
    return r.ReadFloat(t.m_RunDuration) && r.ReadFloat(t.m_AnnouncementLead) && r.ReadFloat(t.m_VictoryDuration) &&
           r.ReadFloat(t.m_InterestFading) && r.ReadString(m_Name) && pwdReadStrings(r, m_CrowdSounds, 4) &&
           r.ReadInt32(m_Value6) && r.ReadInt32(m_Value5) && r.ReadFloat(m_TimeScale) && r.ReadInt32(m_Value8) &&
           r.ReadInt32(m_Value9) && pwdReadFloats(r, m_Table, 16) && pwdReadInts(r, m_FurtherValues, 4);
}
