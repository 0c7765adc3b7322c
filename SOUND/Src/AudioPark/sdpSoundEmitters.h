// Sound emitters: one per dinosaur, employee and visitor of the park. A
// dinosaur plays the sound events of its current animation slot; an employee
// keeps the sound of its activity going while the listener is near; a
// visitor only makes itself known to its audio sector (the crowd murmur).
#pragma once
#include <cstdint>

#include "APPLI/Src/TavoResident/trsResidentParts.h"
#include "SOUND/Src/AudioPark/sdpSoundPlacement.h"
#include "SOUND/Src/AudioPark/sdpSoundSequenceBank.h"

class saDinosaur;
class saEmployee;
class saVisitor;
struct pwdEmployeeSound;

// What a dinosaur emitter reads of its dinosaur at each update.
struct sdpDinosaurState {
    std::int32_t m_Slot = 0;       // current animation slot, 0 = none
    float m_Time = 0.0f;           // seconds into the slot
    std::int32_t m_X = 0, m_Y = 0; // ground position, world units
    bool m_bSecondVoice = false;
};

class sdpDinosaurSoundEmitter : public trsDinosaurSound {
public:
    // The emitter a dinosaur resident's sound part is (the audio made it).
    static sdpDinosaurSoundEmitter* Of(trsDinosaurSound* part) { return static_cast<sdpDinosaurSoundEmitter*>(part); }
    // An event sounds when the animation time is this close to it.
    static constexpr float kTolerance = 0.085f;

    // sizeScale: the dinosaur's size value times its species' size factor.
    sdpDinosaurSoundEmitter(saDinosaur* dinosaur, const sdpSoundContext& context, const sdpSoundSlotList* slots,
                            float familyRange, float sizeScale);

    // Once a tick while its sector is near the listener.
    void Update();
    // The update on a given state (what Update reads from the dinosaur).
    void Step(const sdpDinosaurState& state);
    // Whether the listener lies in the cube of half-side the hearing range
    // around the dinosaur's sound position (written to position).
    bool IsAudible(const sdpDinosaurState& state, ksVector3& position) const;
    // Creates the event sound with the scaled distances and a random pitch
    // raise of 1 to variation + 1 percent; the caller plays it.
    ksSoundHandle PlayEvent(const krString& name, const ksVector3& position, std::int32_t variation, float maxDistance,
                            float minDistance);
    // The frequency an event plays at for a wave of the given rate and a
    // draw of rand().
    static std::uint32_t RaisedFrequency(std::uint32_t rate, std::int32_t variation, std::int32_t draw);

    float GetHearingRange() const { return m_HearingRange; }
    float GetSizeScale() const { return m_SizeScale; }
    ksSoundHandle GetHandle() const { return m_Handle; }
    std::uint8_t GetCursor() const { return m_Cursor; }
    saDinosaur* GetDinosaur() const { return m_pDinosaur; }
    // What the emitter reads of a simulated dinosaur.
    static sdpDinosaurState ReadState(const saDinosaur& dinosaur);
    static float SizeScaleOf(const saDinosaur& dinosaur);
    static std::int32_t FamilyOf(const saDinosaur& dinosaur);

private:
    float m_LastTime = 0.0f;
    std::uint8_t m_Cursor = 0;
    float m_HearingRange;
    float m_SizeScale;
    ksSoundHandle m_Handle = ksSOUND_HANDLE_NONE;
    saDinosaur* m_pDinosaur;
    const sdpSoundSlotList* m_pSlots;
    sdpSoundContext m_Context;
};

// The employee design's sound record.
struct sdpPersonSound {
    krString m_WorkSound;  // activities 1 and 3
    krString m_OtherSound; // every other activity
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f; // also the listener range
};

class sdpPersonSoundEmitter : public trsPersonSound {
public:
    static sdpPersonSoundEmitter* Of(trsPersonSound* part) { return static_cast<sdpPersonSoundEmitter*>(part); }
    sdpPersonSoundEmitter(const sdpPersonSound& record, const sdpSoundContext& context, saEmployee* employee);

    void Update();
    // The update for an activity code at a ground position.
    void Step(std::int32_t activity, float x, float y);
    bool IsNearListener(float x, float y) const;
    ksSoundHandle PlayActivity(const krString& name, float x, float y);
    void Stop();

    ksSoundHandle GetHandle() const { return m_Handle; }
    std::int32_t GetActivity() const { return m_Activity; }
    // The activity code read from a simulated employee: 1 while it works at
    // a task, 2 otherwise.
    static std::int32_t ActivityOf(const saEmployee& employee);

private:
    ksSoundHandle m_Handle = ksSOUND_HANDLE_NONE;
    sdpSoundContext m_Context;
    sdpPersonSound m_Record;
    saEmployee* m_pEmployee;
    std::int32_t m_Activity = 0;
};

class sdpVisitorSoundEmitter : public trsVisitorSound {
public:
    static sdpVisitorSoundEmitter* Of(trsVisitorSound* part) { return static_cast<sdpVisitorSoundEmitter*>(part); }
    explicit sdpVisitorSoundEmitter(saVisitor* visitor) : m_pVisitor(visitor) {}
    // The visitor's ground position (the fixed one without a visitor).
    void GetGroundPosition(float& x, float& y) const;
    void SetFixedPosition(float x, float y)
    {
        m_Fixed[0] = x;
        m_Fixed[1] = y;
    }
    saVisitor* GetVisitor() const { return m_pVisitor; }

private:
    saVisitor* m_pVisitor; // a visitor never sounds itself
    float m_Fixed[2] = {};
};
