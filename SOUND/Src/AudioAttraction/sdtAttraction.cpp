/*
 * Plays the sounds of attractions: their elements, their spectators, the phases of a show and the
 * crackle of fence walls. An update reads the simulation's state and the listener's position, then
 * starts, moves or stops sounds through the sound context. A lasting sound is tracked by its
 * handle, and while that handle is valid no second one is started in its place; one-shot sounds
 * are played and let go. Show and fence share the crowd sounds of the attraction base, which keeps
 * one handle per spectator building.
 */
#include "SOUND/Src/AudioAttraction/sdtAttraction.h"

#include <algorithm>

#include "APPLI/Src/GameData/pwdFoodSourceRecord.h"
#include "SIMU/Src/SimuActor/saVisitor.h"
#include "SIMU/Src/SimuAttraction/stAttraction.h"
#include "SIMU/Src/SimuAttraction/stElement.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stLunchBox.h"
#include "SIMU/Src/SimuAttraction/stPerimeter.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stWall.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "core/krMem.h"
#include "sound/ksSoundDatabase.h"
#include "sound/ksSoundEngine.h"

namespace {
// 15 percent of 32767: the chance that a crowd sound repeats at a tick.
constexpr float kRepeatChance = 4915.05f;
// 2.5 percent: the chance of a bait animal's or a lunch box's call.
constexpr std::int32_t kCallChance = 819;
} // namespace

krString sdtText(const char* text)
{
    krString s;
    s.Assign(text);
    return s;
}

// ---------------------------------------------------------------- element

sdtElementSound::sdtElementSound(const sdtElementSoundRecord& record, const char* kind, stElement* element,
                                 const sdpSoundContext& context)
    : m_Record(record), m_pElement(element), m_Context(context)
{
    // A null kind becomes empty and matches neither special kind in Step, which leaves the loop
    // and one-shot sounds.
    m_Kind.Assign(kind ? kind : "");
}

// Kinds 5 to 9 pick an animal by kind - 5, so 7 gives "bee", or "beeScared" once the amount is
// below the threshold. Kind 3, or the -1 of a box without a record, gives "flies" whatever the
// amount.
void sdtElementSound::LunchBoxName(std::int32_t kind, float amount, float threshold, krString& name)
{
    static const char* const kAnimals[] = {"cot", "meeh", "bee", "grouik", "meuh"};
    name.Assign(kind >= 5 && kind <= 9 ? kAnimals[kind - 5] : "flies");
    if (kind >= 5 && amount < threshold)
        name.AppendText("Scared");
}

// Compares x and y alone; the listener's height plays no part.
bool sdtElementSound::IsNearListener(float x, float y) const
{
    const ksVector3 l = sdpListenerPosition();
    return sdpInSquare(x, y, m_Record.m_MaxDistance, l.x, l.y);
}

// Doubling affects the minimum distance only: 4 becomes 8, while the maximum stays the same.
ksSoundHandle sdtElementSound::Play(const krString& name, float x, float y, bool doubled)
{
    const float minimum = doubled ? 2.0f * m_Record.m_MinDistance : m_Record.m_MinDistance;
    return m_Context.Place(name, x, y, minimum, m_Record.m_MaxDistance);
}

void sdtElementSound::Stop() { m_Handle = m_Context.Stop(m_Handle); }

// Gathers the state and leaves the decisions to Step, which does not read the element itself.
// Without an element the state keeps its defaults.
void sdtElementSound::Update()
{
    sdtElementState state;
    if (m_pElement) {
        ReadCues(*m_pElement, state.m_Cues);
        state.m_X = static_cast<float>(m_pElement->CentreX());
        state.m_Y = static_cast<float>((m_pElement->m_Y1 + m_pElement->m_Y2) / 2);
        // Other kinds leave the food fields at their defaults, which Step reads for lunch boxes
        // only.
        if (m_Kind.IsEqualNoCase("LunchBox"))
            if (const auto* box = dynamic_cast<const stLunchBox*>(m_pElement))
                ReadFood(*box, state);
    }
    Step(state);
}

void sdtElementSound::ReadFood(const stLunchBox& box, sdtElementState& state)
{
    const saFoodSource& food = box.m_Food;
    state.m_Amount = food.m_Quantity;
    state.m_FoodKind = food.m_pRecord ? food.m_pRecord->m_Key : -1;
    // Level 2 is the refill to a third of the maximum.
    state.m_FearThreshold = food.m_pRecord ? saFoodQuantityOfLevel(2, food.m_pRecord->m_MaxQuantity) : 0.0f;
    state.m_bFlagged = food.m_OtherEvent != 0;
}

void sdtElementSound::ReadCues(const stElement& element, std::uint8_t cues[3])
{
    // The element's one-tick events: struck (the event sound), its state
    // changed (struck and broken: "blast"), and put to use (a cage opening,
    // a tile reached: the cue sound).
    cues[0] = element.m_HitEvent;
    cues[1] = element.m_StateChangedEvent;
    cues[2] = element.m_ActionEvent;
}

// Handles the sound of the kind first, then the loop, then the one-shot. The first two share
// m_Handle, so at most one of them is tracked at a time; the one-shot's handle is not kept, so
// Stop does not reach it.
void sdtElementSound::Step(const sdtElementState& state)
{
    const float x = state.m_X, y = state.m_Y;
    const krString* oneShot = nullptr;
    krString blast = sdtText("blast");
    // The cue has priority over the hit. A hit that also changed the state gives "blast" instead
    // of the event sound, and a state change without a hit gives nothing.
    if (state.m_Cues[2])
        oneShot = &m_Record.m_CueSound;
    else if (state.m_Cues[0])
        oneShot = state.m_Cues[1] ? &blast : &m_Record.m_EventSound;
    const bool hasOneShot = oneShot && !oneShot->IsEmpty();
    const bool near = IsNearListener(x, y);
    const bool valid = m_Context.IsValid(m_Handle);

    if (m_Kind.IsEqualNoCase("AnimalBait")) {
        // A call starts in about one tick out of 40 while nothing else sounds. The random draw
        // comes before the tests for CanPlay and distance, so a number is used up even when the
        // listener is far away.
        if (!hasOneShot && !valid && sdpRand() < kCallChance && m_Context.CanPlay(m_Record.m_EventSound.GetText()) &&
            near)
            m_Handle = Play(m_Record.m_EventSound, x, y, false);
    } else if (m_Kind.IsEqualNoCase("LunchBox")) {
        if (valid) {
            if (!near)
                Stop();
        } else if (state.m_Amount > 0.0f && !state.m_bFlagged) {
            krString name;
            LunchBoxName(state.m_FoodKind, state.m_Amount, state.m_FearThreshold, name);
            // Animals call at random, like the bait, and with the doubled minimum distance. The
            // other kinds start as soon as nothing is sounding and the listener is near, so their
            // sound is renewed whenever it ends.
            if (state.m_FoodKind >= 5) {
                if (sdpRand() < kCallChance && m_Context.CanPlay(name.GetText()) && near)
                    m_Handle = Play(name, x, y, true);
            } else if (m_Context.CanPlay(name.GetText()) && near) {
                m_Handle = Play(name, x, y, false);
            }
        }
    }
    if (!m_Record.m_LoopSound.IsEmpty()) {
        // The handle is tested again instead of using valid, because the branch above may just
        // have started or stopped a sound. One started there keeps the loop from starting.
        if (m_Context.IsValid(m_Handle)) {
            if (!near)
                Stop();
        } else if (m_Context.CanPlay(m_Record.m_LoopSound.GetText()) && near) {
            m_Handle = Play(m_Record.m_LoopSound, x, y, false);
        }
    }
    if (hasOneShot && m_Context.CanPlay(oneShot->GetText()))
        Play(*oneShot, x, y, false);
}

// ---------------------------------------------------------------- attraction

sdtAttraction::sdtAttraction(const sdpSoundContext& context, const sdtCrowdDistances& crowd, stAttraction* attraction)
    : m_Context(context), m_CrowdDistances(crowd), m_pAttraction(attraction)
{
    // Three sizes for each mood, in the order that 3 * mood + size in ChooseCrowdName relies on;
    // moving a name changes the crowd it is played for.
    static const char* const kNames[9] = {"folkNormal#1",       "folkNormal#2",       "folkNormal#3",
                                          "folkHappy#1",        "folkHappy#2",        "folkHappy#3",
                                          "folkDissatisfied#1", "folkDissatisfied#2", "folkDissatisfied#3"};
    for (int i = 0; i < 9; ++i)
        m_CrowdNames[i].Assign(kNames[i]);
}

// The element sounds belong to this object. They are stopped before deletion, because their
// handles are lost with them.
sdtAttraction::~sdtAttraction()
{
    for (sdtElementSound* sound : m_Elements) {
        sound->Stop();
        krDELETE(sound);
    }
}

// The list owns the new sound; the returned pointer is good until RemoveElementSound or the
// destructor deletes it.
sdtElementSound* sdtAttraction::AddElementSound(stElement* element, const sdtElementSoundRecord& record,
                                                const char* kind)
{
    auto* sound = krNEW(krMEM_SLOT_SOUND, sdtElementSound, record, kind, element, m_Context);
    m_Elements.push_back(sound);
    return sound;
}

// A sound that is not in the list is left alone. One that is leaves the list before it is deleted,
// so the destructor does not meet it again.
void sdtAttraction::RemoveElementSound(sdtElementSound* sound)
{
    auto it = std::find(m_Elements.begin(), m_Elements.end(), sound);
    if (it == m_Elements.end())
        return;
    m_Elements.erase(it);
    sound->Stop();
    krDELETE(sound);
}

// Both lists grow together, so that handle i belongs to building i; UpdateCrowd indexes them side
// by side.
void sdtAttraction::AddSpectatorBuilding(spBuilding* building)
{
    m_Buildings.push_back(building);
    m_Handles.push_back(ksSOUND_HANDLE_NONE);
}

void sdtAttraction::RemoveSpectatorBuilding(spBuilding* building)
{
    auto it = std::find(m_Buildings.begin(), m_Buildings.end(), building);
    if (it == m_Buildings.end())
        return;
    // The position is taken before the erase, which invalidates the iterator, and is then used to
    // remove the matching handle.
    const auto index = it - m_Buildings.begin();
    m_Buildings.erase(it);
    m_Handles.erase(m_Handles.begin() + index);
}

void sdtAttraction::ChooseCrowdName(const std::vector<float>& ratings, krString& name) const
{
    name.Assign("");
    const auto n = static_cast<std::int32_t>(ratings.size());
    if (n == 0)
        return;
    // 1 to 4 spectators are size 0, 5 to 19 size 1, and 20 or more size 2. UpdateCrowd repeats
    // these limits to choose the distances, so the two must change together.
    const std::int32_t size = n < 5 ? 0 : (n < 20 ? 1 : 2);
    std::int32_t dissatisfied = 0, normal = 0, happy = 0;
    for (float r : ratings) {
        // The limits belong to the better group: 33 counts as normal and 66 as happy.
        if (r < 33.0f)
            ++dissatisfied;
        else if (r < 66.0f)
            ++normal;
        else
            ++happy;
    }
    // The largest group sets the mood, and a tie for the lead goes to the better mood: 3
    // dissatisfied, 3 normal and 1 happy give normal, while 3, 1 and 3 give happy.
    std::int32_t mood;
    if (dissatisfied > normal)
        mood = dissatisfied > happy ? kMoodDissatisfied : kMoodHappy;
    else
        mood = normal > happy ? kMoodNormal : kMoodHappy;
    name.AssignString(m_CrowdNames[3 * mood + size]);
}

void sdtAttraction::ReadRatings(const spBuilding& building, std::vector<float>& ratings) const
{
    ratings.clear();
    const auto& interests = m_pAttraction ? &m_pAttraction->m_Appeal.m_Interests : nullptr;
    for (std::int32_t i = 0; i < building.m_Occupants.GetCount(); ++i) {
        // Occupants that are not visitors get no rating, so they do not count towards the size of
        // the crowd either.
        const auto* visitor = dynamic_cast<const saVisitor*>(building.m_Occupants.Get(i));
        if (!visitor)
            continue;
        const std::int32_t profile = visitor->m_ProfileIndex;
        float rating = 50.0f; // a profile the attraction does not rate counts as normal
        // The interests are indexed by visitor profile, so a profile outside the list must not
        // reach the lookup.
        if (interests && profile >= 0 && static_cast<std::size_t>(profile) < interests->size())
            rating = (*interests)[static_cast<std::size_t>(profile)];
        ratings.push_back(rating);
    }
}

void sdtAttraction::PlayCrowdSound(std::size_t index, const krString& name, std::int32_t size)
{
    spBuilding* building = m_Buildings[index];
    // The sound comes from the middle of the building's rectangle, at the height the context gives
    // for that point.
    const float x = static_cast<float>(building->m_MinX + building->m_MaxX) * 0.5f;
    const float y = static_cast<float>(building->m_MinY + building->m_MaxY) * 0.5f;
    const ksSoundHandle handle = m_Context.PlaceAt(name, x, y, m_Context.Height(x, y), m_CrowdDistances.m_Min[size],
                                                   m_CrowdDistances.m_Max[size]);
    m_Handles[index] = handle;
    // Shared by all buildings of the attraction, so a sound played at one also holds back the same
    // sound at the next.
    m_LastCrowdName.AssignString(name);
}

void sdtAttraction::UpdateCrowd()
{
    std::vector<float> ratings;
    for (std::size_t i = 0; i < m_Buildings.size(); ++i) {
        spBuilding* building = m_Buildings[i];
        if (m_Context.IsValid(m_Handles[i])) {
            // A sound that is still running is not replaced when the mood or size changes; only a
            // building without occupants cuts it short.
            if (building->m_Occupants.GetCount() == 0)
                m_Handles[i] = m_Context.Stop(m_Handles[i]);
            continue;
        }
        ReadRatings(*building, ratings);
        if (ratings.empty())
            continue;
        krString name;
        ChooseCrowdName(ratings, name);
        const auto n = ratings.size();
        const std::int32_t size = n < 5 ? 0 : (n < 20 ? 1 : 2);
        if (!m_Context.CanPlay(name.GetText()))
            continue;
        // A name other than the last one plays at once. The same name needs a lucky draw: 4915
        // passes, 4916 does not. No number is drawn when the names differ.
        if (krString::EqualNoCase(name, m_LastCrowdName) && !(static_cast<float>(sdpRand()) < kRepeatChance))
            continue;
        PlayCrowdSound(i, name, size);
    }
}

// ---------------------------------------------------------------- show

sdtShowSound::sdtShowSound(const sdpSoundContext& context, const sdtShowSoundRecord& record, stShow* show,
                           const sdtCrowdDistances& crowd)
    : sdtAttraction(context, crowd, show), m_pShow(show)
{
    // Copied field by field, so the caller's record need not outlive this object.
    for (int i = 0; i < 4; ++i)
        m_Record.m_Cues[i].AssignString(record.m_Cues[i]);
    m_Record.m_MaxDistance = record.m_MaxDistance;
    m_Record.m_MinDistance = record.m_MinDistance;
    if (show) {
        // Computed once, so it does not follow later changes of the show's corners. The division
        // is done in float: edges 10 and 15 give 12.5.
        m_Centre.x = static_cast<float>(show->GetX1() + show->GetX2()) / 2.0f;
        m_Centre.y = static_cast<float>(show->GetY1() + show->GetY2()) / 2.0f;
        m_Centre.z = m_Context.Height(m_Centre.x, m_Centre.y);
    }
}

void sdtShowSound::Update(bool listenerNear)
{
    if (!m_pShow)
        return;
    // The phases that have a cue: the announcement, the main part, the
    // victory run and the evacuation, each raised in the tick the phase is
    // entered. The state is followed at every tick, near or far, so that a
    // phase begun while the listener was elsewhere is no news when it comes.
    const std::int32_t state = m_pShow->m_State;
    bool cues[4] = {};
    // The first state seen raises no cue, as there is no earlier one to compare it with; a show
    // already under way does not announce itself.
    if (m_LastState != kStateUnseen && state != m_LastState) {
        cues[0] = state == stSHOW_IMMINENT;
        cues[1] = state == stSHOW_MAIN;
        cues[2] = state == stSHOW_VICTORY_RUN;
        cues[3] = state == stSHOW_EVACUATION;
    }
    m_LastState = state;
    // The crowd is updated inside Step, so it too rests while the listener is far away.
    if (listenerNear)
        Step(state, cues);
}

void sdtShowSound::Step(std::int32_t runState, const bool cues[4])
{
    if (runState == stSHOW_NOT_RUNNING)
        return;
    for (int i = 0; i < 4; ++i)
        if (cues[i]) {
            const krString& name = m_Record.m_Cues[i];
            if (!name.IsEmpty() && m_Context.CanPlay(name.GetText()))
                PlayCue(name);
            // Only the first raised cue counts, even if its name is empty or cannot play; the
            // crowd is updated in either case.
            break;
        }
    UpdateCrowd();
}

ksSoundHandle sdtShowSound::PlayCue(const krString& name)
{
    m_LastCue.AssignString(name);
    return m_Context.PlaceAt(name, m_Centre.x, m_Centre.y, m_Centre.z, m_Record.m_MinDistance, m_Record.m_MaxDistance);
}

// ---------------------------------------------------------------- fence

sdtFenceCrackle::sdtFenceCrackle(const sdpSoundContext& context, float x0, float y0, float x1, float y1)
    : m_Box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, m_Context(context)
{
    m_Name.Assign("electCrackle");
}

// Clamps the listener's position to the wall's box: for a wall from (10, 5) to (20, 5), a listener
// at (25, 2) gets the point (20, 5). std::clamp needs its lower bound first, which is why the
// constructor sorts the corners.
ksVector3 sdtFenceCrackle::NearestPoint() const
{
    const ksVector3 l = sdpListenerPosition();
    const float x = std::clamp(l.x, m_Box[0], m_Box[2]);
    const float y = std::clamp(l.y, m_Box[1], m_Box[3]);
    return {x, y, m_Context.Height(x, y)};
}

void sdtFenceCrackle::Update()
{
    const ksVector3 l = sdpListenerPosition();
    // The box is widened by kRange, which is also the maximum distance Play gives the sound, so
    // the crackle stops about where it would no longer be heard.
    const bool inside =
        m_Box[0] - kRange <= l.x && l.x <= m_Box[2] + kRange && m_Box[1] - kRange <= l.y && l.y <= m_Box[3] + kRange;
    if (m_Context.IsValid(m_Handle)) {
        if (!inside)
            Stop();
        else
            Follow();
        return;
    }
    if (m_Context.CanPlay(m_Name.GetText()) && inside)
        m_Handle = Play();
}

// Moves the running sound to the wall point now nearest, so that the crackle slides along the wall
// with the listener.
void sdtFenceCrackle::Follow()
{
    const ksVector3 p = NearestPoint();
    m_Context.Move(m_Handle, p.x, p.y, p.z);
}

ksSoundHandle sdtFenceCrackle::Play()
{
    const ksVector3 p = NearestPoint();
    return m_Context.PlaceAt(m_Name, p.x, p.y, p.z, kMinDistance, kRange);
}

void sdtFenceCrackle::Stop() { m_Handle = m_Context.Stop(m_Handle); }

sdtFence::sdtFence(const sdpSoundContext& context, stFence* fence, const sdtCrowdDistances& crowd)
    : sdtAttraction(context, crowd, fence), m_pFence(fence)
{
    if (!fence)
        return;
    SetRectangle(static_cast<float>(fence->GetX1()), static_cast<float>(fence->GetY1()),
                 static_cast<float>(fence->GetX2()), static_cast<float>(fence->GetY2()));
    // One crackle per wall, in the perimeter's order at this moment; walls added later get none.
    if (fence->m_pPerimeter)
        for (const stWall* wall : fence->m_pPerimeter->m_Walls)
            AddCrackle(static_cast<float>(wall->m_X1), static_cast<float>(wall->m_Y1), static_cast<float>(wall->m_X2),
                       static_cast<float>(wall->m_Y2));
}

sdtFence::~sdtFence()
{
    for (sdtFenceCrackle* crackle : m_Crackles)
        krDELETE(crackle);
}

void sdtFence::AddCrackle(float x0, float y0, float x1, float y1)
{
    m_Crackles.push_back(krNEW(krMEM_SLOT_SOUND, sdtFenceCrackle, m_Context, x0, y0, x1, y1));
}

// The corners may come in any order; IsNearListener relies on the smaller values being in entries
// 0 and 1.
void sdtFence::SetRectangle(float x0, float y0, float x1, float y1)
{
    m_Rect[0] = std::min(x0, x1);
    m_Rect[1] = std::min(y0, y1);
    m_Rect[2] = std::max(x0, x1);
    m_Rect[3] = std::max(y0, y1);
}

// Update does not make this test itself, so it is up to the caller to use it.
bool sdtFence::IsNearListener() const
{
    const ksVector3 l = sdpListenerPosition();
    return m_Rect[0] - kMargin <= l.x && l.x <= m_Rect[2] + kMargin && m_Rect[1] - kMargin <= l.y &&
           l.y <= m_Rect[3] + kMargin;
}

void sdtFence::Update()
{
    // The perimeter may have changed since the crackles were made, so the smaller count is used:
    // 12 crackles and 10 walls update the first 10.
    std::size_t walls = m_Crackles.size();
    if (m_pFence && m_pFence->m_pPerimeter)
        walls = std::min(walls, m_pFence->m_pPerimeter->m_Walls.size());
    for (std::size_t i = 0; i < walls; ++i)
        m_Crackles[i]->Update();
    UpdateCrowd();
}
