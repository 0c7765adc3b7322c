/*
 * Reads the general parameters in file order, then an optional block of visitor weights, which
 * replaces the defaults only when it is complete and usable.
 */
#include "APPLI/Src/GameData/pwdGeneralParams.h"

#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"

#include <cmath>

bool pwdVisitorChoice::IsUsable() const
{
    // Checked before the span, since an infinite top would pass the test below.
    for (float w : m_Weights)
        if (!std::isfinite(w))
            return false;
    // The default 0 to 1000 spans 1000 and passes; 5 to 5.5 spans only 0.5 and fails.
    return static_cast<double>(m_Weights[6]) - static_cast<double>(m_Weights[5]) >= 1.0;
}

bool pwdGeneralParams::Read(krBinaryReader& r)
{
    pwdShowTiming& t = m_ShowTiming;
    const bool ok = r.ReadFloat(t.m_RunDuration) && r.ReadFloat(t.m_AnnouncementLead) &&
                    r.ReadFloat(t.m_VictoryDuration) && r.ReadFloat(t.m_InterestFading) && r.ReadString(m_Name) &&
                    pwdReadStrings(r, m_CrowdSounds, 4) && r.ReadInt32(m_Value6) && r.ReadInt32(m_Value5) &&
                    r.ReadFloat(m_TimeScale) && r.ReadInt32(m_Value8) && r.ReadInt32(m_Value9) &&
                    pwdReadFloats(r, m_Table, 16) && pwdReadInts(r, m_FurtherValues, 4);
    if (!ok || r.IsAtEnd())
        return ok;
    // Read into a local first, so a short or refused block never leaves m_VisitorChoice half
    // changed.
    pwdVisitorChoice choice;
    if (!pwdReadFloats(r, choice.m_Weights, 7))
        return false;
    if (!choice.IsUsable()) {
        krREPORT(krERR_WARNING, "%s: the visitor choice weights (random %g to %g) can't be used; the defaults are kept",
                 r.GetName(), static_cast<double>(choice.m_Weights[5]), static_cast<double>(choice.m_Weights[6]));
        // Still true, because every field came; only their values were refused.
        return true;
    }
    m_VisitorChoice = choice;
    return true;
}
