// Sounds of the park's attractions: every show and fenced enclosure has one
// sound object. The common base owns the sounds of the attraction's elements
// (bait animals, lunch boxes, show props) and gives the spectator buildings
// a crowd noise chosen from the visitors' mood and number; a show adds its
// cue sounds, an enclosure an electric crackle along each wall.
#pragma once
#include <cstdint>
#include <vector>

#include "APPLI/Src/TavoResident/trsResidentParts.h"
#include "SOUND/Src/AudioPark/sdpSoundPlacement.h"
#include "core/krString.h"

class spBuilding;
class stAttraction;
class stElement;
class stFence;
class stLunchBox;
class stShow;
class stWall;

// A new text holding a copy of the C text (a sound's name).
krString sdtText(const char* text);

// Crowd distances for crowd sizes 0, 1, 2 (fewer than 5, fewer than 20,
// more visitors).
struct sdtCrowdDistances {
    float m_Min[3] = {2.0f, 4.0f, 8.0f};
    float m_Max[3] = {20.0f, 40.0f, 80.0f};
};

// A show's sound record: four cue sounds, then the hearing range.
struct sdtShowSoundRecord {
    krString m_Cues[4];
    float m_MaxDistance = 60.0f;
    float m_MinDistance = 5.0f;
};

// An element's sound record.
struct sdtElementSoundRecord {
    krString m_CueSound;
    krString m_EventSound;
    krString m_LoopSound;
    float m_MaxDistance = 0.0f;
    float m_MinDistance = 0.0f;
};

// What an element sound reads of its element at an update.
struct sdtElementState {
    std::uint8_t m_Cues[3] = {};  // one-tick cue bytes
    float m_X = 0.0f, m_Y = 0.0f; // centre
    // Lunch boxes: food amount, kind number, fear threshold, slot flagged.
    float m_Amount = 0.0f;
    std::int32_t m_FoodKind = 0;
    float m_FearThreshold = 0.0f;
    bool m_bFlagged = false;
};

class sdtElementSound {
public:
    // kind: the element's design name ("AnimalBait", "LunchBox", ...).
    sdtElementSound(const sdtElementSoundRecord& record, const char* kind, stElement* element,
                    const sdpSoundContext& context);

    void Update();
    void Step(const sdtElementState& state);
    bool IsNearListener(float x, float y) const;
    ksSoundHandle Play(const krString& name, float x, float y, bool doubled);
    void Stop();

    // The element's three one-tick cue bytes, in order: struck, state
    // changed, put to use.
    static void ReadCues(const stElement& element, std::uint8_t cues[3]);
    // A lunch box's food slot: the amount is the food it holds, the kind
    // number the key of its food record (-1 without one), the fear
    // threshold a third of that food's full quantity (the prey left in a
    // box down to its last third are scared) and the flag the food's fourth
    // event byte.
    static void ReadFood(const stLunchBox& box, sdtElementState& state);
    // The lunch box's animal sound: "cot", "meeh", "bee", "grouik", "meuh"
    // for kinds 5 to 9, "flies" otherwise; kinds of 5 and more append
    // "Scared" when the amount is below the fear threshold.
    static void LunchBoxName(std::int32_t kind, float amount, float threshold, krString& name);

    stElement* GetElement() const { return m_pElement; }
    ksSoundHandle GetHandle() const { return m_Handle; }

private:
    ksSoundHandle m_Handle = ksSOUND_HANDLE_NONE;
    sdtElementSoundRecord m_Record;
    krString m_Kind;
    stElement* m_pElement;
    sdpSoundContext m_Context;
};

class sdtAttraction : public trsAttractionSound {
public:
    // The attraction sound a show's or fence's sound part is (the audio
    // made it).
    static sdtAttraction* Of(trsAttractionSound* part) { return static_cast<sdtAttraction*>(part); }

    static constexpr std::int32_t kMoodNormal = 0;
    static constexpr std::int32_t kMoodHappy = 1;
    static constexpr std::int32_t kMoodDissatisfied = 2;

    sdtAttraction(const sdpSoundContext& context, const sdtCrowdDistances& crowd, stAttraction* attraction);
    ~sdtAttraction() override;
    sdtAttraction(const sdtAttraction&) = delete;
    sdtAttraction& operator=(const sdtAttraction&) = delete;

    sdtElementSound* AddElementSound(stElement* element, const sdtElementSoundRecord& record, const char* kind);
    void RemoveElementSound(sdtElementSound* sound);
    const std::vector<sdtElementSound*>& GetElementSounds() const { return m_Elements; }

    void AddSpectatorBuilding(spBuilding* building);
    void RemoveSpectatorBuilding(spBuilding* building);
    std::size_t GetSpectatorCount() const { return m_Buildings.size(); }
    ksSoundHandle GetSpectatorHandle(std::size_t i) const { return m_Handles[i]; }

    void UpdateCrowd();
    // The crowd sound of a building's visitors from their ratings (0..100):
    // size from the number, mood from the counts below 33, below 66 and
    // above. Empty for no visitor.
    void ChooseCrowdName(const std::vector<float>& ratings, krString& name) const;
    // Plays the named crowd sound at the building (size picks the distances).
    void PlayCrowdSound(std::size_t index, const krString& name, std::int32_t size);
    const krString& GetLastCrowdName() const { return m_LastCrowdName; }
    // The ratings of the visitors inside a building for this attraction.
    void ReadRatings(const spBuilding& building, std::vector<float>& ratings) const;

    stAttraction* GetAttraction() const { return m_pAttraction; }
    const sdpSoundContext& GetContext() const { return m_Context; }

protected:
    sdpSoundContext m_Context;
    std::vector<sdtElementSound*> m_Elements;
    krString m_CrowdNames[9];
    krString m_LastCrowdName;
    sdtCrowdDistances m_CrowdDistances;
    stAttraction* m_pAttraction;
    std::vector<spBuilding*> m_Buildings;
    std::vector<ksSoundHandle> m_Handles;
};

class sdtShowSound : public sdtAttraction {
public:
    sdtShowSound(const sdpSoundContext& context, const sdtShowSoundRecord& record, stShow* show,
                 const sdtCrowdDistances& crowd);

    // Called at every tick of the park audio: follows the show's run state
    // and, only while the listener is near, plays the cue of a phase begun
    // in this tick and the crowd.
    void Update(bool listenerNear);
    // The update for a run state and the four one-tick cue flags.
    void Step(std::int32_t runState, const bool cues[4]);
    ksSoundHandle PlayCue(const krString& name);

    const sdtShowSoundRecord& GetRecord() const { return m_Record; }
    const ksVector3& GetCentre() const { return m_Centre; }
    const krString& GetLastCue() const { return m_LastCue; }

private:
    ksVector3 m_Centre{};
    sdtShowSoundRecord m_Record;
    stShow* m_pShow;
    // The run state seen by the previous tick, wherever the listener was: a
    // change of phase raises the matching cue in that tick only. None before
    // the first tick: the object may be made before its show holds its state
    // (a park being loaded), so the first tick takes the state as it finds
    // it, and a phase begun before a save is no news after the load.
    static constexpr std::int32_t kStateUnseen = -1;
    std::int32_t m_LastState = kStateUnseen;
    krString m_LastCue;
};

class sdtFenceCrackle {
public:
    static constexpr float kRange = 13.5f;
    static constexpr float kMinDistance = 0.9f;

    sdtFenceCrackle(const sdpSoundContext& context, float x0, float y0, float x1, float y1);
    ~sdtFenceCrackle() { Stop(); }
    sdtFenceCrackle(const sdtFenceCrackle&) = delete;
    sdtFenceCrackle& operator=(const sdtFenceCrackle&) = delete;

    void Update();
    void Follow();
    ksSoundHandle Play();
    void Stop();
    ksSoundHandle GetHandle() const { return m_Handle; }
    // The point of the wall nearest the listener.
    ksVector3 NearestPoint() const;

private:
    ksSoundHandle m_Handle = ksSOUND_HANDLE_NONE;
    krString m_Name;
    float m_Box[4];
    sdpSoundContext m_Context;
};

class sdtFence : public sdtAttraction {
public:
    static constexpr float kMargin = 20.0f;

    sdtFence(const sdpSoundContext& context, stFence* fence, const sdtCrowdDistances& crowd);
    ~sdtFence();

    void Update();
    // Whether the listener is within the rectangle grown by the margin.
    bool IsNearListener() const;
    std::size_t GetCrackleCount() const { return m_Crackles.size(); }
    sdtFenceCrackle* GetCrackle(std::size_t i) const { return m_Crackles[i]; }
    // Test set-up and fences without a perimeter: a crackle along a wall.
    void AddCrackle(float x0, float y0, float x1, float y1);
    void SetRectangle(float x0, float y0, float x1, float y1);

private:
    float m_Rect[4] = {};
    stFence* m_pFence;
    std::vector<sdtFenceCrackle*> m_Crackles;
};
