/*
 * Turns the state of simulated dinosaurs and employees into playing sounds, and reports where
 * visitors stand. For the first two, Update reads the simulation object and passes plain values to
 * Step, which decides what to play and can also be driven without such an object. A dinosaur fires
 * single events as its animation time passes them, guided by a cursor and the last time seen; an
 * employee holds one sound and restarts or stops it as needed. Both ask the limiter first, then
 * create the sound, set it up and only then play it.
 */
#include "SOUND/Src/AudioPark/sdpSoundEmitters.h"

#include <cmath>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saEmployee.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "sound/ksSoundDatabase.h"
#include "sound/ksSoundEngine.h"

// ---------------------------------------------------------------- dinosaur

sdpDinosaurSoundEmitter::sdpDinosaurSoundEmitter(saDinosaur* dinosaur, const sdpSoundContext& context,
                                                 const sdpSoundSlotList* slots, float familyRange, float sizeScale)
    : m_HearingRange(familyRange * sizeScale), m_SizeScale(sizeScale), m_pDinosaur(dinosaur), m_pSlots(slots),
      m_Context(context)
{
}

sdpDinosaurState sdpDinosaurSoundEmitter::ReadState(const saDinosaur& dinosaur)
{
    sdpDinosaurState state;
    // The animation slot the animator plays for the motion's current action
    // and the motion's cycle time, the time into it.
    state.m_Slot = aacSlotOfMotionCode(dinosaur.m_Motion.m_CurrentAction);
    state.m_Time = dinosaur.m_Motion.m_CycleTime;
    state.m_X = dinosaur.GetPathCellX();
    state.m_Y = dinosaur.GetPathCellY();
    state.m_bSecondVoice = dinosaur.HasSecondVoice();
    return state;
}

float sdpDinosaurSoundEmitter::SizeScaleOf(const saDinosaur& dinosaur)
{
    return static_cast<float>(dinosaur.GetSizeValue()) * dinosaur.GetSpeciesSizeFactor();
}

std::int32_t sdpDinosaurSoundEmitter::FamilyOf(const saDinosaur& dinosaur) { return dinosaur.m_Phenotype.m_BodyFamily; }

void sdpDinosaurSoundEmitter::Update()
{
    if (m_pDinosaur)
        Step(ReadState(*m_pDinosaur));
}

// The test covers height as well, so a listener high above the dinosaur can be out of range. The
// position is filled in whatever the answer, and Step reuses it to place the sound.
bool sdpDinosaurSoundEmitter::IsAudible(const sdpDinosaurState& state, ksVector3& position) const
{
    position.x = static_cast<float>(state.m_X);
    position.y = static_cast<float>(state.m_Y);
    position.z = m_Context.Height(position.x, position.y);
    const ksVector3 l = sdpListenerPosition();
    const float r = m_HearingRange;
    return position.x - r <= l.x && l.x <= position.x + r && position.y - r <= l.y && l.y <= position.y + r &&
           position.z - r <= l.z && l.z <= position.z + r;
}

void sdpDinosaurSoundEmitter::Step(const sdpDinosaurState& state)
{
    const float t = state.m_Time;
    ksVector3 position{};
    // An unchanged time means the animation stands still, and testing for it keeps a halted
    // dinosaur from working through its events.
    if (state.m_Slot > 0 && t != m_LastTime && IsAudible(state, position)) {
        const sdpSoundEventList* events = nullptr;
        if (m_pSlots && state.m_Slot < static_cast<std::int32_t>(m_pSlots->size()))
            events = &(*m_pSlots)[static_cast<std::size_t>(state.m_Slot)];
        // Time running backwards means the animation began again, so its events start over from
        // the first.
        if (t < m_LastTime)
            m_Cursor = 0;
        if (events && m_Cursor < events->size()) {
            const sdpSoundEvent& e = (*events)[m_Cursor];
            const float d = t - e.m_Time;
            // One event at most is handled per step. For an event at 1.0, time 0.95 is within the
            // tolerance and plays it, 0.5 leaves the cursor waiting, and 1.2 is too late, so the
            // event is skipped in silence.
            if (std::fabs(d) > kTolerance) {
                if (d > 0.0f)
                    ++m_Cursor;
            } else {
                const krString& name = state.m_bSecondVoice ? e.m_SecondSound : e.m_FirstSound;
                // The cursor moves on before the limiter is asked, so a refused event is dropped
                // and not tried again on the next step.
                ++m_Cursor;
                if (m_Context.CanPlay(name.GetText())) {
                    m_Handle = PlayEvent(name, position, e.m_PitchVariation, e.m_MaxDistance, e.m_MinDistance);
                    if (m_Handle != ksSOUND_HANDLE_NONE)
                        m_Context.m_pEngine->Play(m_Handle);
                }
            }
        }
    }
    m_LastTime = t;
}

// Example: rate 11025, variation 10 and draw 5500. The draw shrinks to 55, then 0.55; k is 5 + 1 =
// 6 percent, 661.5 is cut to 661, and the result is 11686.
std::uint32_t sdpDinosaurSoundEmitter::RaisedFrequency(std::uint32_t rate, std::int32_t variation, std::int32_t draw)
{
    float g = static_cast<float>(draw);
    // Dividing by 100 until the value is at most 1 keeps k between 1 and variation + 1; a draw of
    // 0 gives 1, and a draw of 1 gives the full variation + 1.
    while (g > 1.0f)
        g *= 0.01f;
    const auto k = static_cast<std::int32_t>(static_cast<float>(variation) * g) + 1;
    const float f = static_cast<float>(rate);
    return static_cast<std::uint32_t>(
        f - static_cast<float>(static_cast<std::int32_t>(-(f * static_cast<float>(k)) * 0.01f)));
}

ksSoundHandle sdpDinosaurSoundEmitter::PlayEvent(const krString& name, const ksVector3& position,
                                                 std::int32_t variation, float maxDistance, float minDistance)
{
    // The distances are scaled by size just as the hearing range was in the constructor, so a
    // larger dinosaur carries further in both.
    const ksSoundHandle handle = m_Context.Create(name, position.x, position.y, position.z, minDistance * m_SizeScale,
                                                  maxDistance * m_SizeScale);
    // A variation of 0 keeps the recorded pitch and takes no random draw; going on would still
    // raise it by 1 percent.
    if (handle == ksSOUND_HANDLE_NONE || variation == 0)
        return handle;
    if (ksSoundWave* wave = m_Context.m_pEngine->GetDatabase()->GetSound(handle))
        wave->SetFrequency(
            RaisedFrequency(static_cast<std::uint32_t>(wave->GetFormat().m_SamplesPerSec), variation, sdpRand()));
    return handle;
}

// ---------------------------------------------------------------- employee

sdpPersonSoundEmitter::sdpPersonSoundEmitter(const sdpPersonSound& record, const sdpSoundContext& context,
                                             saEmployee* employee)
    : m_Context(context), m_Record(record), m_pEmployee(employee)
{
}

std::int32_t sdpPersonSoundEmitter::ActivityOf(const saEmployee& employee) { return employee.m_pTaskObject ? 1 : 2; }

void sdpPersonSoundEmitter::Update()
{
    if (m_pEmployee)
        Step(ActivityOf(*m_pEmployee), m_pEmployee->m_Position[0], m_pEmployee->m_Position[1]);
}

bool sdpPersonSoundEmitter::IsNearListener(float x, float y) const
{
    const ksVector3 l = sdpListenerPosition();
    return sdpInSquare(x, y, m_Record.m_MaxDistance, l.x, l.y);
}

// Meant to be called repeatedly: each call starts, moves or stops the sound as the listener and
// activity require. A sound whose handle is no longer valid is started again while the listener
// stays near.
void sdpPersonSoundEmitter::Step(std::int32_t activity, float x, float y)
{
    // Twice at most: a changed activity stops the old sound and starts the
    // new one at once.
    for (int pass = 0; pass < 2; ++pass) {
        if (!IsNearListener(x, y)) {
            Stop();
            return;
        }
        if (m_Context.IsValid(m_Handle)) {
            if (activity == m_Activity) {
                m_Context.Move(m_Handle, x, y, m_Context.Height(x, y));
                return;
            }
            Stop();
            continue;
        }
        // Recorded even if the limiter then refuses the sound; the handle stays invalid, so the
        // next step tries again.
        m_Activity = activity;
        const krString& name = activity == 1 || activity == 3 ? m_Record.m_WorkSound : m_Record.m_OtherSound;
        if (m_Context.CanPlay(name.GetText())) {
            m_Handle = PlayActivity(name, x, y);
            if (m_Handle != ksSOUND_HANDLE_NONE)
                m_Context.m_pEngine->Play(m_Handle);
        }
        return;
    }
}

ksSoundHandle sdpPersonSoundEmitter::PlayActivity(const krString& name, float x, float y)
{
    return m_Context.Create(name, x, y, m_Context.Height(x, y), m_Record.m_MinDistance, m_Record.m_MaxDistance);
}

// Storing the returned ksSOUND_HANDLE_NONE forgets the old handle, which lets the second pass in
// Step start the new sound.
void sdpPersonSoundEmitter::Stop() { m_Handle = m_Context.Stop(m_Handle); }

// ---------------------------------------------------------------- visitor

void sdpVisitorSoundEmitter::GetGroundPosition(float& x, float& y) const
{
    // The live position wins whenever there is a visitor, so SetFixedPosition has an effect only
    // on an emitter built without one.
    if (m_pVisitor) {
        x = m_pVisitor->m_Position[0];
        y = m_pVisitor->m_Position[1];
        return;
    }
    x = m_Fixed[0];
    y = m_Fixed[1];
}
