/*
 * Turns park events and the positions of residents, buildings and attractions into sounds on one
 * engine. The constructor builds the engine, limiter and sequence bank and fills a shared context
 * of pointers; Init and InitLandscape, in that order, add what depends on the park. The Add and
 * Remove calls keep lists of heap objects owned here, and element sounds are also filed in
 * landscape sectors. Tick services the engine, then moves the landscape, shows, fences, sites and
 * doors along, comparing most of them with the listener position. The flag m_bEnabled, settled in
 * the constructor, gates nearly all of this.
 */
#include "SOUND/Src/AudioPark/sdpAudioPark.h"

#include <algorithm>

#include "APPLI/Src/GameData/pwdBuildingRecord.h"
#include "APPLI/Src/GameData/pwdEmployeeRecord.h"
#include "APPLI/Src/GameData/pwdFeatureRecord.h"
#include "APPLI/Src/GameData/pwdVisitorRecord.h"
#include "CORE/Src/Gameloop/lpScheduler.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuAttraction/stElement.h"
#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuPark/spBuilding.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SOUND/Src/AudioPark/sdpAudioLandscape.h"
#include "SOUND/Src/AudioPark/sdpSoundEmitters.h"
#include "SOUND/Src/AudioPark/sdpSoundLimiter.h"
#include "SOUND/Src/AudioPark/sdpSoundSequenceBank.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "overlay/koWin32Manager.h"
#include "sound/ksListener.h"
#include "sound/ksSoundDatabase.h"
#include "sound/ksSoundEngine.h"

namespace {

// These two values match the defaults of sdpSiteSound. StartSiteAmbience plays with the constants,
// while UpdateSiteAmbience restarts with the fields of the site, so a change to one without the
// other makes a restarted ambience differ from the first one.
constexpr float kSiteRange = 30.0f;
constexpr float kSiteMinDistance = 2.0f;
// Serves both as the distance test and as the maximum distance of the placed sound, so a door is
// not started where it would be out of range.
constexpr float kDoorRange = 30.0f;
// Interface sounds play this much below the FX volume.
constexpr std::int32_t kInterfaceAttenuation = 20;

// The clamp comes before the narrowing: 300 gives 100, whereas a bare cast to eight bits would
// wrap to 44. Negative input gives 0.
std::uint8_t Percent(std::int32_t value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 100 ? 100 : value);
}

// The midpoint of the bounding box, halved as a float so that half units survive: bounds 3 and 6
// give 4.5.
void Centre(const spBuilding& building, float& x, float& y)
{
    x = static_cast<float>(building.m_MinX + building.m_MaxX) * 0.5f;
    y = static_cast<float>(building.m_MinY + building.m_MaxY) * 0.5f;
}

// Removes the first entry equal to the pointer and tells whether there was one. It compares
// addresses only and frees nothing; callers delete the item only after a true result, so an
// unknown or already removed item is never deleted here.
template <class T>
bool Erase(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// The crowd distances of the first visitor appearance: three pairs
// {minimum, maximum} for the three crowd sizes. Pairs that make no sense
// keep the defaults.
sdtCrowdDistances CrowdOf(const pwdVisitorRecord* crowd)
{
    sdtCrowdDistances distances;
    if (!crowd)
        return distances;
    for (int i = 0; i < 3; ++i) {
        // Size i reads values 2i and 2i + 1, so the third size uses values 4 and 5. Each pair is
        // judged alone: {10, 40} is taken, while {40, 10} or {0, 40} leaves the defaults of that
        // size in place.
        const auto minimum = static_cast<float>(crowd->m_Sound.m_Values[2 * i]);
        const auto maximum = static_cast<float>(crowd->m_Sound.m_Values[2 * i + 1]);
        if (minimum > 0.0f && maximum > minimum) {
            distances.m_Min[i] = minimum;
            distances.m_Max[i] = maximum;
        }
    }
    return distances;
}

// The two distances of a design sound record: the larger is the maximum
// (the design files do not agree on their order); a missing minimum is a
// tenth of the maximum.
void Distances(std::int32_t a, std::int32_t b, float& minimum, float& maximum)
{
    // For example 40 and 5 give maximum 40 and minimum 5 in either order, and 0 and 30 give
    // maximum 30 and minimum 3. Both outputs are written in every case, so they replace the
    // defaults of the record being filled.
    maximum = static_cast<float>(a > b ? a : b);
    minimum = static_cast<float>(a > b ? b : a);
    if (minimum <= 0.0f)
        minimum = maximum * 0.1f;
}

} // namespace

// The category is carried along because PlayBuildingSound uses it to decide whether the name needs
// a numbered suffix.
sdpBuildingSound sdpAudioPark::SoundOf(const pwdBuildingRecord& record)
{
    sdpBuildingSound sound;
    sound.m_Name.AssignString(record.m_Sound.m_Name);
    Distances(record.m_Sound.m_Value1, record.m_Sound.m_Value2, sound.m_MinDistance, sound.m_MaxDistance);
    sound.m_DesignType = record.m_Data.m_Category;
    return sound;
}

sdpAudioPark::sdpAudioPark(bool enabled) : m_bEnabled(enabled)
{
    m_LaboratoryMusicName.Assign("musLabo");
    m_pEngine = krNEW(krMEM_SLOT_SOUND, ksSoundEngine);
    // Sound switched off opens no device at all.
    if (m_pEngine && enabled) {
        ksSoundEngineSetup setup;
        setup.m_hWindow = g_hMainWindow;
        setup.m_InitCOM = 1;
        setup.m_CooperativeLevel = 2;
        setup.m_PrimaryFormat = ksWaveFormat{2, 22050, 16};
        setup.m_bCreateListener = 1;
        m_pEngine->Init(setup);
    }
    // Everything after this point exists only when the device opened. On failure the flag is
    // cleared even if the caller asked for sound, and the other objects stay null; the engine
    // object itself, if allocated, is kept until the destructor.
    if (!m_pEngine || !m_pEngine->IsInitialised() || !enabled) {
        m_bEnabled = false;
        return;
    }
    m_pLimiter = krNEW(krMEM_SLOT_SOUND, sdpSoundLimiter, m_pEngine);
    if (ksListener* listener = ksSoundInternalCtrl::GetListener()) {
        // The current parameters are read first so that writing them back changes the rolloff
        // factor and nothing else.
        ksListener3DParams params{};
        listener->Get3DParams(&params);
        params.m_RolloffFactor = 1.4f;
        listener->Set3DParams(params, false);
    }
    m_pBank = krNEW(krMEM_SLOT_SOUND, sdpSoundSequenceBank);
    m_pEngine->LoadDatabase(kDescriptionFile);
    const ksSoundDatabase* database = m_pEngine->GetDatabase();
    // This only warns: m_bEnabled stays true, so the emitters and lists work as usual.
    if (!database || database->GetDescriptionCount() == 0)
        krREPORT(krERR_WARNING, "the park sounds of %s could not be read: the park stays silent", kDescriptionFile);
    m_FXVolume = kDefaultFXVolume;
    m_MusicVolume = kDefaultMusicVolume;
    m_SoftwareMixing = 1;
    // The volume, the mixing flag and the list of started names are passed as addresses of
    // members. Users of the context therefore see a new setting without being told, and the
    // context must not outlive this object.
    m_Context.m_pEngine = m_pEngine;
    m_Context.m_pLimiter = m_pLimiter;
    m_Context.m_pFXVolume = &m_FXVolume;
    m_Context.m_pSoftware = &m_SoftwareMixing;
    m_Context.m_pStarted = &m_Started;
}

sdpAudioPark::~sdpAudioPark()
{
    // With sound off the lists are empty and only the engine may exist. Otherwise the order goes
    // from dependents to what they use: landscape and teleport sound, then emitters and
    // attractions, then the limiter and the bank, whose slots the dinosaur emitters point into,
    // and the engine last.
    if (m_bEnabled) {
        Shutdown();
        for (sdpDinosaurSoundEmitter* e : m_Dinosaurs)
            krDELETE(e);
        for (sdpVisitorSoundEmitter* e : m_Visitors)
            krDELETE(e);
        for (sdpPersonSoundEmitter* e : m_Employees)
            krDELETE(e);
        for (sdtShowSound* s : m_Shows)
            krDELETE(s);
        for (sdtFence* s : m_Fences)
            krDELETE(s);
        krDELETE(m_pLimiter);
        krDELETE(m_pBank);
    }
    krDELETE(m_pEngine);
}

// The park is stored even with sound off, so GetPark still answers. The teleport sound is made
// only when there is none; Shutdown resets the pointer, so a later Init can make a new one.
void sdpAudioPark::Init(spPark* park)
{
    m_pPark = park;
    if (!m_bEnabled)
        return;
    m_pBank->Load();
    if (!m_pTeleport && park)
        m_pTeleport = krNEW(krMEM_SLOT_SOUND, sdpTeleportSound, m_Context, &park->GetEnclosureManager());
}

// Call it after Init, which supplies the park whose heightmap is used, and before residents and
// features are added: AddDinosaur and AddElementSound enter their ranges and elements only into a
// landscape that already exists.
void sdpAudioPark::InitLandscape()
{
    if (!m_bEnabled)
        return;
    m_Context.m_pHeightmap = m_pPark ? m_pPark->GetHeightmap() : nullptr;
    if (m_pLandscape)
        krDELETE(m_pLandscape);
    m_pLandscape = krNEW(krMEM_SLOT_SOUND, sdpAudioLandscape, 1.0f, m_Context);
    // The teleport sound is created in Init, before the context receives the heightmap here, so it
    // has to be given it separately.
    if (m_pTeleport)
        m_pTeleport->SetHeightmap(m_Context.m_pHeightmap);
}

// Frees only the two objects bound to the world; the emitters, shows and fences stay until they
// are removed or the destructor runs. The pointers are reset because Tick and the Add and Remove
// calls test them, and a second call then finds nothing to free.
void sdpAudioPark::Shutdown()
{
    if (!m_bEnabled)
        return;
    if (m_pTeleport)
        krDELETE(m_pTeleport);
    m_pTeleport = nullptr;
    if (m_pLandscape)
        krDELETE(m_pLandscape);
    m_pLandscape = nullptr;
}

// ---------------------------------------------------------------- residents

sdpDinosaurSoundEmitter* sdpAudioPark::AddDinosaur(saDinosaur* dinosaur)
{
    // The null test has to come first, since the family and size scale are read through a
    // reference to the dinosaur. The other overload takes both values ready-made and does not test
    // the pointer.
    if (!m_bEnabled || !dinosaur)
        return nullptr;
    return AddDinosaur(dinosaur, sdpDinosaurSoundEmitter::FamilyOf(*dinosaur),
                       sdpDinosaurSoundEmitter::SizeScaleOf(*dinosaur));
}

sdpDinosaurSoundEmitter* sdpAudioPark::AddDinosaur(saDinosaur* dinosaur, std::int32_t family, float sizeScale)
{
    if (!m_bEnabled)
        return nullptr;
    // The emitter receives the address of the family's slots inside the bank, not a set of its
    // own, so the bank must outlive every dinosaur emitter.
    auto* emitter = krNEW(krMEM_SLOT_SOUND, sdpDinosaurSoundEmitter, dinosaur, m_Context, &m_pBank->GetSlots(family),
                          m_pBank->GetRange(family), sizeScale);
    m_Dinosaurs.push_back(emitter);
    // The landscape sizes its active disc by the largest range entered, so each dinosaur registers
    // its range here and RemoveDinosaur takes it out again.
    if (m_pLandscape)
        m_pLandscape->AddRange(emitter->GetHearingRange());
    return emitter;
}

void sdpAudioPark::RemoveDinosaur(trsDinosaurSound* part)
{
    sdpDinosaurSoundEmitter* emitter = sdpDinosaurSoundEmitter::Of(part);
    // A part that is not in the list, for instance one already removed, ends here before anything
    // is read from it or freed.
    if (!m_bEnabled || !Erase(m_Dinosaurs, emitter))
        return;
    if (m_pLandscape)
        m_pLandscape->RemoveRange(emitter->GetHearingRange());
    // Event sounds are one-shot and end by themselves; a looping one would
    // hold its slot for good, so it ends with its dinosaur.
    ksSoundDatabase* database = m_pEngine->GetDatabase();
    // The emitter's handle may no longer lead to a live sound, in which case there is nothing to
    // stop. The loop flag belongs to the description, which is found by the name of the wave.
    if (ksSoundWave* wave = database->GetSound(emitter->GetHandle())) {
        const ksSoundDescription* description = database->FindDescription(wave->GetName().GetText());
        if (description && (description->m_Flags & ksSOUND_LOOP))
            m_pEngine->Stop(emitter->GetHandle());
    }
    krDELETE(emitter);
}

sdpVisitorSoundEmitter* sdpAudioPark::AddVisitor(saVisitor* visitor)
{
    if (!m_bEnabled)
        return nullptr;
    auto* emitter = krNEW(krMEM_SLOT_SOUND, sdpVisitorSoundEmitter, visitor);
    m_Visitors.push_back(emitter);
    return emitter;
}

// Visitors enter no range in the landscape, so taking the emitter off the list and deleting it is
// enough.
void sdpAudioPark::RemoveVisitor(trsVisitorSound* part)
{
    sdpVisitorSoundEmitter* emitter = sdpVisitorSoundEmitter::Of(part);
    if (m_bEnabled && Erase(m_Visitors, emitter))
        krDELETE(emitter);
}

// Without a record the default sound data is used and an emitter is still created, so the caller
// gets null only when sound is off.
sdpPersonSoundEmitter* sdpAudioPark::AddEmployee(const pwdEmployeeRecord* record, saEmployee* employee)
{
    sdpPersonSound sound;
    if (record) {
        sound.m_WorkSound.AssignString(record->m_Sound.m_Names[0]);
        sound.m_OtherSound.AssignString(record->m_Sound.m_Names[1]);
        Distances(record->m_Sound.m_Values[0], record->m_Sound.m_Values[1], sound.m_MinDistance, sound.m_MaxDistance);
    }
    return AddEmployee(sound, employee);
}

sdpPersonSoundEmitter* sdpAudioPark::AddEmployee(const sdpPersonSound& record, saEmployee* employee)
{
    if (!m_bEnabled)
        return nullptr;
    auto* emitter = krNEW(krMEM_SLOT_SOUND, sdpPersonSoundEmitter, record, m_Context, employee);
    m_Employees.push_back(emitter);
    return emitter;
}

void sdpAudioPark::RemoveEmployee(trsPersonSound* part)
{
    sdpPersonSoundEmitter* emitter = sdpPersonSoundEmitter::Of(part);
    if (!m_bEnabled || !Erase(m_Employees, emitter))
        return;
    // Stopping must come before the delete, because the emitter is needed to make the call.
    emitter->Stop();
    krDELETE(emitter);
}

void sdpAudioPark::SetShowCues(const krString cues[4])
{
    for (int i = 0; i < 4; ++i)
        m_ShowCues.m_Cues[i].AssignString(cues[i]);
}

// The design data gives one set of cues for all shows, kept by SetShowCues; only the crowd
// distances come from the visitor record.
sdtAttraction* sdpAudioPark::AddShow(stShow* show, const pwdVisitorRecord* crowd)
{
    return AddShow(m_ShowCues, show, CrowdOf(crowd));
}

sdtShowSound* sdpAudioPark::AddShow(const sdtShowSoundRecord& record, stShow* show, const sdtCrowdDistances& crowd)
{
    if (!m_bEnabled)
        return nullptr;
    auto* sound = krNEW(krMEM_SLOT_SOUND, sdtShowSound, m_Context, record, show, crowd);
    m_Shows.push_back(sound);
    return sound;
}

void sdpAudioPark::RemoveShow(trsAttractionSound* part)
{
    const sdtAttraction* sound = sdtAttraction::Of(part);
    // The part leads to the base class while the list holds the derived one, so the search
    // compares addresses and needs no cast down. A part belonging to a fence is simply not found.
    auto it = std::find_if(m_Shows.begin(), m_Shows.end(), [sound](sdtShowSound* s) { return s == sound; });
    if (!m_bEnabled || it == m_Shows.end())
        return;
    sdtShowSound* show = *it;
    m_Shows.erase(it);
    // Each element sound goes through RemoveElementSound so that the landscape sectors drop their
    // pointers before the show is deleted. The enabled test above matters to this loop: with sound
    // off that call returns without removing anything and the list would never become empty.
    while (!show->GetElementSounds().empty())
        RemoveElementSound(show, 0);
    krDELETE(show);
}

sdtAttraction* sdpAudioPark::AddFence(stFence* fence, const pwdVisitorRecord* crowd)
{
    return AddFence(fence, CrowdOf(crowd));
}

sdtFence* sdpAudioPark::AddFence(stFence* fence, const sdtCrowdDistances& crowd)
{
    if (!m_bEnabled)
        return nullptr;
    auto* sound = krNEW(krMEM_SLOT_SOUND, sdtFence, m_Context, fence, crowd);
    m_Fences.push_back(sound);
    return sound;
}

// Works like RemoveShow, on the fence list: off the list first, then the element sounds out of the
// sectors, then the delete.
void sdpAudioPark::RemoveFence(trsAttractionSound* part)
{
    const sdtAttraction* sound = sdtAttraction::Of(part);
    auto it = std::find_if(m_Fences.begin(), m_Fences.end(), [sound](sdtFence* f) { return f == sound; });
    if (!m_bEnabled || it == m_Fences.end())
        return;
    sdtFence* fence = *it;
    m_Fences.erase(it);
    while (!fence->GetElementSounds().empty())
        RemoveElementSound(fence, 0);
    krDELETE(fence);
}

void sdpAudioPark::AddFeatureSound(trsAttractionSound* part, stElement* element, const pwdFeatureRecord* record)
{
    sdtAttraction* sound = sdtAttraction::Of(part);
    if (!m_bEnabled || !sound || !element || !record)
        return;
    // The three design names have fixed places: cue, event, loop. The centre passed on below
    // serves only to choose the landscape sector.
    sdtElementSoundRecord r;
    r.m_CueSound.AssignString(record->m_Sound.m_Names[0]);
    r.m_EventSound.AssignString(record->m_Sound.m_Names[1]);
    r.m_LoopSound.AssignString(record->m_Sound.m_Names[2]);
    Distances(record->m_Sound.m_Value1, record->m_Sound.m_Value2, r.m_MinDistance, r.m_MaxDistance);
    AddElementSound(sound, element, r, record->m_Data.m_Kind.GetText(), static_cast<float>(element->CentreX()),
                    static_cast<float>((element->m_Y1 + element->m_Y2) / 2));
}

sdtElementSound* sdpAudioPark::AddElementSound(sdtAttraction* sound, stElement* element,
                                               const sdtElementSoundRecord& record, const char* kind, float cx,
                                               float cy)
{
    if (!m_bEnabled || !sound)
        return nullptr;
    // The attraction creates and lists the element sound; the sector merely refers to it so that
    // the landscape can update it. As an example of the clamping, a centre at (1000, 500) falls
    // beyond the 15 columns of 64 units and is filed in column 14, row 7.
    sdtElementSound* element_sound = sound->AddElementSound(element, record, kind);
    // Elements outside the 960 x 960 units are filed in the border sector.
    if (m_pLandscape)
        m_pLandscape->GetSectorAt(cx, cy)->AddElement(element_sound);
    return element_sound;
}

void sdpAudioPark::RemoveFeatureSound(trsAttractionSound* sound, std::int32_t index)
{
    RemoveElementSound(sdtAttraction::Of(sound), index);
}

void sdpAudioPark::RemoveElementSound(sdtAttraction* sound, std::int32_t index)
{
    // The index is a position in the attraction's current list, and one outside the list is
    // ignored.
    if (!m_bEnabled || !sound || index < 0 || static_cast<std::size_t>(index) >= sound->GetElementSounds().size())
        return;
    sdtElementSound* element_sound = sound->GetElementSounds()[static_cast<std::size_t>(index)];
    // The sector is not remembered when the sound is filed, so all 225 are asked to drop it. This
    // must happen before the attraction gives up the sound, or a sector would go on updating it.
    if (m_pLandscape)
        for (std::int32_t i = 0; i < sdpAudioLandscape::kSectorCount; ++i)
            m_pLandscape->GetSector(i)->RemoveElement(element_sound);
    sound->RemoveElementSound(element_sound);
}

void sdpAudioPark::RegisterBoundBuilding(trsAttractionSound* sound, spBuilding* building)
{
    if (m_bEnabled && sound && building)
        sdtAttraction::Of(sound)->AddSpectatorBuilding(building);
}

void sdpAudioPark::UnregisterBoundBuilding(trsAttractionSound* sound, spBuilding* building)
{
    if (m_bEnabled && sound && building)
        sdtAttraction::Of(sound)->RemoveSpectatorBuilding(building);
}

// ---------------------------------------------------------------- tick

bool sdpAudioPark::IsPaused() const
{
    // Without a scheduler or a clock the park counts as running, so sounds work before
    // SetScheduler is called.
    const lpGameClock* clock = m_pScheduler ? m_pScheduler->GetGameClock() : nullptr;
    return clock && clock->IsPaused();
}

bool sdpAudioPark::IsNearListener(const spBuilding& building, float r)
{
    float cx = 0.0f, cy = 0.0f;
    Centre(building, cx, cy);
    const ksVector3 l = sdpListenerPosition();
    return sdpInSquare(cx, cy, r, l.x, l.y);
}

// Only sets a flag; the sectors are marked again in the landscape's next update, which waits while
// the game is paused.
void sdpAudioPark::OnCameraMoved()
{
    if (m_bEnabled && m_pLandscape)
        m_pLandscape->SetRecentre();
}

void sdpAudioPark::Tick(float)
{
    if (!m_bEnabled)
        return;
    // The engine is serviced even while the game is paused; everything after the pause test stands
    // still.
    m_pEngine->Update();
    if (IsPaused())
        return;
    if (m_pLandscape) {
        // The landscape re-marks its sectors whenever the listener (the
        // camera) has moved since the last tick.
        const ksVector3 l = sdpListenerPosition();
        // The stored position starts at -1e9 on each axis, so the first running tick marks the
        // sectors. It is not refreshed during a pause, so a camera move made then is noticed on
        // the first tick afterwards.
        if (l.x != m_LastListener.x || l.y != m_LastListener.y || l.z != m_LastListener.z)
            m_pLandscape->SetRecentre();
        m_LastListener = l;
        m_pLandscape->Update();
    }
    if (m_pTeleport)
        m_pTeleport->Update();
    // Every show follows its phases; only one near the listener is heard.
    for (sdtShowSound* show : m_Shows) {
        const ksVector3 l = sdpListenerPosition();
        const ksVector3& c = show->GetCentre();
        // Nearness is passed in as a flag instead of skipping the show, so its phases keep
        // advancing out of earshot. The fences below are skipped altogether when far away.
        show->Update(sdpInSquare(c.x, c.y, show->GetRecord().m_MaxDistance, l.x, l.y));
    }
    for (sdtFence* fence : m_Fences)
        if (fence->IsNearListener())
            fence->Update();
    UpdateSiteAmbience();
    UpdateDoorSounds();
}

// ---------------------------------------------------------------- sites and doors

void sdpAudioPark::StartSiteAmbience(spBuilding* building)
{
    // The ambience starts without regard to the listener's distance; if the camera is far away,
    // the next UpdateSiteAmbience stops it and keeps the site in the list.
    if (!m_bEnabled || !building || !m_Context.CanPlay("ambSite"))
        return;
    float x = 0.0f, y = 0.0f;
    Centre(*building, x, y);
    sdpSiteSound site;
    site.m_pBuilding = building;
    site.m_BuildingId = building->m_Id;
    // Remembers whether the registry returned this very building. One it does not know is exempt
    // from the later lookup, which would otherwise take it for deleted at once.
    site.m_bRegistered = spBuilding::Find(building->m_Id) == building;
    site.m_Handle = m_Context.Place(sdtText("ambSite"), x, y, kSiteMinDistance, kSiteRange);
    m_Sites.push_back(site);
}

void sdpAudioPark::UpdateSiteAmbience()
{
    for (std::size_t i = 0; i < m_Sites.size();) {
        sdpSiteSound& site = m_Sites[i];
        // A building deleted without its construction ending (sold, or gone
        // with its attraction) is no longer registered: its site is dropped.
        const bool alive = !site.m_bRegistered || spBuilding::Find(site.m_BuildingId) == site.m_pBuilding;
        // The alive test must stand first: it compares pointers without following them, and the
        // state is read only if the building still exists. After an erase the next site moves into
        // position i, so the index advances only for sites that stay.
        if (!alive || site.m_pBuilding->m_State != spBUILDING_CONSTRUCTION) {
            m_Context.Stop(site.m_Handle);
            m_Sites.erase(m_Sites.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const bool valid = m_Context.IsValid(site.m_Handle);
        const bool near = IsNearListener(*site.m_pBuilding, site.m_Range);
        // The loop sounds only while the listener is in range. For a site centred at (100, 100)
        // with range 30, a listener at (140, 100) stops it, and one back at (120, 100) places it
        // anew. The second branch also revives a site whose sound was ended elsewhere, as
        // PlayMusic does.
        if (valid && !near) {
            site.m_Handle = m_Context.Stop(site.m_Handle);
        } else if (!valid && near && m_Context.CanPlay("ambSite")) {
            float x = 0.0f, y = 0.0f;
            Centre(*site.m_pBuilding, x, y);
            site.m_Handle = m_Context.Place(sdtText("ambSite"), x, y, site.m_MinDistance, site.m_Range);
        }
        ++i;
    }
}

void sdpAudioPark::UpdateDoorSounds()
{
    if (!m_pPark)
        return;
    // A copy: the list belongs to the simulation.
    const std::vector<spBuilding*> buildings(m_pPark->m_Buildings.begin(), m_pPark->m_Buildings.end());
    PlayDoorSounds(buildings);
}

void sdpAudioPark::PlayDoorSounds(const std::vector<spBuilding*>& buildings)
{
    if (!m_bEnabled)
        return;
    for (spBuilding* building : buildings) {
        if (!building || !building->m_DoorEvent || !IsNearListener(*building, kDoorRange))
            continue;
        // A door event in any other state gives no name and is passed over. The event flag is only
        // read here, not cleared.
        const char* name = building->m_DoorState == spDOOR_OPENING   ? "openDoor"
                           : building->m_DoorState == spDOOR_CLOSING ? "closeDoor"
                                                                     : nullptr;
        if (!name || !m_Context.CanPlay(name))
            continue;
        float x = 0.0f, y = 0.0f;
        Centre(*building, x, y);
        m_Context.Place(sdtText(name), x, y, kSiteMinDistance, kDoorRange);
    }
}

// ---------------------------------------------------------------- events

void sdpAudioPark::PlayBuildingSound(const sdpBuildingSound& record, spBuilding* building)
{
    if (!m_bEnabled || !building || record.m_Name.IsEmpty())
        return;
    krString name;
    name.AssignString(record.m_Name);
    // The suffix goes on a local copy, leaving the record unchanged, and before the CanPlay test,
    // so that the test concerns the name really played: "gate" becomes "gate#1" or "gate#2".
    if (record.m_DesignType == 10)
        name.AppendText(sdpRand() < 16383 ? "#1" : "#2");
    if (!m_Context.CanPlay(name.GetText()))
        return;
    float x = 0.0f, y = 0.0f;
    Centre(*building, x, y);
    m_Context.Place(name, x, y, record.m_MinDistance, record.m_MaxDistance);
}

void sdpAudioPark::PlayDestruction(const sdpBuildingSound& record, spBuilding* building)
{
    if (!m_bEnabled || !building)
        return;
    // Ends the site's loop at once. UpdateSiteAmbience would drop the site as well, but only on a
    // later tick, and not while the game is paused.
    if (building->m_State == spBUILDING_CONSTRUCTION)
        for (std::size_t i = 0; i < m_Sites.size(); ++i)
            if (m_Sites[i].m_pBuilding == building) {
                m_Context.Stop(m_Sites[i].m_Handle);
                m_Sites.erase(m_Sites.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    if (!m_Context.CanPlay("destruction"))
        return;
    float x = 0.0f, y = 0.0f;
    Centre(*building, x, y);
    m_Context.Place(sdtText("destruction"), x, y, record.m_MinDistance, record.m_MaxDistance);
}

void sdpAudioPark::PlaySelect() { PlayInterfaceSound("select"); }

void sdpAudioPark::PlayInterfaceSound(const char* name)
{
    if (!m_bEnabled || !name || !m_Context.CanPlay(name))
        return;
    ksSoundDatabase* database = m_pEngine->GetDatabase();
    // Created directly in the database instead of through Place, because an interface sound has no
    // position in the park. An unusable handle is caught by the lookup that follows.
    const ksSoundHandle handle = database->CreateSound(sdtText(name), nullptr, m_SoftwareMixing != 0);
    ksSoundWave* wave = database->GetSound(handle);
    if (!wave)
        return;
    m_Context.Note(sdtText(name));
    // Computed in signed 32 bits so it can fall below zero before the clamp: an FX volume of 100
    // gives 80, and 15 gives -5, which becomes 0.
    std::int32_t volume = static_cast<std::int32_t>(m_FXVolume) - kInterfaceAttenuation;
    wave->SetVolumeInPercent(static_cast<std::int8_t>(volume < 0 ? 0 : volume));
    m_pEngine->Play(handle);
}

void sdpAudioPark::PlayMusic(bool laboratory)
{
    if (!m_bEnabled)
        return;
    ksSoundDatabase* database = m_pEngine->GetDatabase();
    // Every park sound is released, the playing music included, so two
    // musics never play at once.
    database->StopAll(-1);
    m_MusicHandle =
        database->CreateSound(laboratory ? m_LaboratoryMusicName : m_ParkMusicName, nullptr, m_SoftwareMixing != 0);
    ksSoundWave* wave = database->GetSound(m_MusicHandle);
    if (!wave)
        return;
    m_Context.Note(laboratory ? m_LaboratoryMusicName : m_ParkMusicName);
    wave->SetVolumeInPercent(static_cast<std::int8_t>(m_MusicVolume));
    m_pEngine->Play(m_MusicHandle);
}

void sdpAudioPark::StopMusic()
{
    if (m_bEnabled)
        m_MusicHandle = m_Context.Stop(m_MusicHandle);
}

// Judged by whether the handle still names a live sound, not by asking the wave for its state.
bool sdpAudioPark::IsMusicPlaying() const { return m_bEnabled && m_Context.IsValid(m_MusicHandle); }

// The value is kept even with sound off, and a music already playing is changed on the spot.
void sdpAudioPark::SetMusicVolume(std::int32_t percent)
{
    m_MusicVolume = Percent(percent);
    if (!m_bEnabled)
        return;
    if (ksSoundWave* wave = m_pEngine->GetDatabase()->GetSound(m_MusicHandle))
        wave->SetVolumeInPercent(static_cast<std::int8_t>(m_MusicVolume));
}

// Unlike the music, running sounds are not adjusted one by one: StopAll is called and the stored
// value applies to sounds started afterwards, which reach it through the context.
void sdpAudioPark::SetFXVolume(std::int32_t percent)
{
    if (m_bEnabled)
        m_pEngine->GetDatabase()->StopAll(0);
    m_FXVolume = Percent(percent);
}

// Sound off, a null name and an unknown description all count as 0.
std::int32_t sdpAudioPark::CountLive(const char* name) const
{
    ksSoundDatabase* database = m_bEnabled ? m_pEngine->GetDatabase() : nullptr;
    const ksSoundDescription* description = database && name ? database->FindDescription(name) : nullptr;
    return description ? description->GetWaveCount() : 0;
}
