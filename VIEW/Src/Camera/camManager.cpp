#include "VIEW/Src/Camera/camManager.h"

#include <cstring>

#include "APPLI/Src/ParkWorld/pwdStreamIO.h"
#include "core/krErrorRegistry.h"

namespace {

constexpr int kFloats = 10;

void Flatten(const camSaveRecord& record, float out[kFloats])
{
    std::memcpy(out, record.m_EyeGoal, sizeof record.m_EyeGoal);
    std::memcpy(out + 3, record.m_LookAtGoal, sizeof record.m_LookAtGoal);
    out[6] = record.m_Zoom;
    std::memcpy(out + 7, record.m_RotationGoal, sizeof record.m_RotationGoal);
}

} // namespace

bool camManager::Save(krStream& stream) const
{
    float values[kFloats];
    Flatten(m_Record, values);
    for (float value : values) {
        std::int32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        if (!pwdWriteInt32(stream, bits))
            return false;
    }
    return true;
}

bool camManager::Load(krStream& stream, std::int32_t version)
{
    if (version < camSAVE_CAMERA)
        return true;
    float values[kFloats];
    for (float& value : values) {
        std::int32_t bits = 0;
        if (!pwdReadInt32(stream, bits)) {
            krREPORT(krERR_WARNING, "the saved camera record is cut short");
            return false;
        }
        std::memcpy(&value, &bits, sizeof value);
    }
    std::memcpy(m_Record.m_EyeGoal, values, sizeof m_Record.m_EyeGoal);
    std::memcpy(m_Record.m_LookAtGoal, values + 3, sizeof m_Record.m_LookAtGoal);
    m_Record.m_Zoom = values[6];
    std::memcpy(m_Record.m_RotationGoal, values + 7, sizeof m_Record.m_RotationGoal);
    return true;
}
