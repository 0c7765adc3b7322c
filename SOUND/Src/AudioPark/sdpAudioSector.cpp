/*
 * Keeps the sounds of one landscape sector up to date and plays a sound at the ends of
 * teleportations. A sector stores plain pointers that it neither creates nor deletes, so an
 * emitter must be removed from it before it is destroyed. Dinosaurs, elements and employees are
 * updated through their own emitters, while visitors only lend their positions to one shared
 * murmur, held by a single handle. The teleport part keeps no handles: it places each sound and
 * lets it run out.
 */
#include "SOUND/Src/AudioPark/sdpAudioSector.h"

#include <algorithm>

#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "SOUND/Src/AudioAttraction/sdtAttraction.h"
#include "SOUND/Src/AudioPark/sdpSoundEmitters.h"
#include "sound/ksSoundEngine.h"

namespace {
// Removes the first match only and keeps the order of the rest; an item that is not in the list is
// ignored. An item added twice must therefore be removed twice.
template <class T>
void EraseFromSector(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}
} // namespace

sdpAudioSector::sdpAudioSector(const ksVector3& centre, const sdpSoundContext& context)
    : m_Centre(centre), m_Context(context)
{
}

void sdpAudioSector::AddDinosaur(trsDinosaurSound* emitter)
{
    // Of is an unchecked static cast, so the part passed in must really be an
    // sdpDinosaurSoundEmitter.
    m_Dinosaurs.push_back(sdpDinosaurSoundEmitter::Of(emitter));
    m_bEmpty = false;
}

void sdpAudioSector::RemoveDinosaur(trsDinosaurSound* emitter)
{
    EraseFromSector(m_Dinosaurs, sdpDinosaurSoundEmitter::Of(emitter));
    RefreshEmpty();
}

// Leaves m_bEmpty alone on purpose of the rule in RefreshEmpty: visitors do not count, so a sector
// holding nothing but visitors still reports itself empty.
void sdpAudioSector::AddVisitor(trsVisitorSound* emitter) { m_Visitors.push_back(sdpVisitorSoundEmitter::Of(emitter)); }

void sdpAudioSector::RemoveVisitor(trsVisitorSound* emitter)
{
    EraseFromSector(m_Visitors, sdpVisitorSoundEmitter::Of(emitter));
    RefreshEmpty();
}

void sdpAudioSector::AddEmployee(trsPersonSound* emitter)
{
    m_Employees.push_back(sdpPersonSoundEmitter::Of(emitter));
    m_bEmpty = false;
}

void sdpAudioSector::RemoveEmployee(trsPersonSound* emitter)
{
    EraseFromSector(m_Employees, sdpPersonSoundEmitter::Of(emitter));
    RefreshEmpty();
}

void sdpAudioSector::AddElement(sdtElementSound* sound)
{
    m_Elements.push_back(sound);
    m_bEmpty = false;
}

void sdpAudioSector::RemoveElement(sdtElementSound* sound)
{
    EraseFromSector(m_Elements, sound);
    RefreshEmpty();
}

void sdpAudioSector::UpdateMembers()
{
    for (sdpDinosaurSoundEmitter* emitter : m_Dinosaurs)
        emitter->Update();
    for (sdtElementSound* sound : m_Elements)
        sound->Update();
    for (sdpPersonSoundEmitter* emitter : m_Employees)
        emitter->Update();
}

void sdpAudioSector::UpdateCrowd(float lx, float ly)
{
    // The count set from outside is limited to the records present, and a negative one becomes 0;
    // cast directly, -1 would turn into a huge size. With 10 records and a count of 4, the first 4
    // are looked at.
    const std::size_t count = std::min(m_Visitors.size(), static_cast<std::size_t>(std::max(m_VisitorCount, 0)));
    std::int32_t near = 0;
    bool found = false;
    float best = 4096.0f;
    float px = 0.0f, py = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        float x = 0.0f, y = 0.0f;
        m_Visitors[i]->GetGroundPosition(x, y);
        const float q = (x - lx) * (x - lx) + (y - ly) * (y - ly);
        // Squared distances avoid a root: visitors within about 9 units of (lx, ly) are counted,
        // while the nearest one gives the murmur its place.
        if (q < 81.00001f)
            ++near;
        if (q < best) {
            best = q;
            px = x;
            py = y;
            found = true;
        }
    }
    const float m = 0.15f * static_cast<float>(near);
    // Both distances grow with the crowd: 10 near visitors give a minimum of 1.5 and a maximum of
    // 18, which is also the half-side of the cube tested below.
    const float big = 1.8f * static_cast<float>(near);
    // Without a visitor within 64 units there is no murmur position: the
    // cube is empty and a playing murmur stops.
    const float pz = found ? m_Context.Height(px, py) : 0.0f;
    const ksVector3 l = sdpListenerPosition();
    const bool inCube = found && px - big <= l.x && l.x <= px + big && py - big <= l.y && l.y <= py + big &&
                        pz - big <= l.z && l.z <= pz + big;
    if (m_Context.IsValid(m_CrowdHandle)) {
        if (!inCube) {
            m_CrowdHandle = m_Context.Stop(m_CrowdHandle);
            return;
        }
        // A playing murmur is moved and resized in place instead of being restarted, so it follows
        // the nearest visitor from call to call.
        ksSoundWave3D* wave = dynamic_cast<ksSoundWave3D*>(m_Context.m_pEngine->GetDatabase()->GetSound(m_CrowdHandle));
        if (wave) {
            ksSound3DParams params;
            sdpSetDefaults(params);
            wave->Get3DParams(&params);
            params.m_Position = {px, py, pz};
            params.m_MinDistance = m;
            params.m_MaxDistance = big;
            wave->Set3DParams(params, false);
        }
        return;
    }
    // Six near visitors are needed to start, but not to continue: a playing murmur with only 2
    // left lasts while the listener is within 3.6 units on each axis.
    if (near > 5 && m_Context.CanPlay("brouhaha") && inCube) {
        krString name;
        name.Assign("brouhaha");
        m_CrowdHandle = m_Context.PlaceAt(name, px, py, pz, m, big);
    }
}

void sdpAudioSector::StopCrowd() { m_CrowdHandle = m_Context.Stop(m_CrowdHandle); }

// ---------------------------------------------------------------- teleport

sdpTeleportSound::sdpTeleportSound(const sdpSoundContext& context, spEnclosureManager* enclosures)
    : m_Context(context), m_pEnclosures(enclosures)
{
    m_Name.Assign("teleportation");
}

void sdpTeleportSound::Play(float x1, float y1, float x2, float y2, std::int32_t kind)
{
    const ksVector3 l = sdpListenerPosition();
    // Each end is judged by itself, so a listener near only one of them hears just that one.
    auto at = [&](float x, float y) {
        if (sdpInSquare(x, y, kMaxDistance, l.x, l.y) && m_Context.CanPlay(m_Name.GetText()))
            m_Context.Place(m_Name, x, y, kMinDistance, kMaxDistance);
    };
    if (kind != 3)
        at(x1, y1);
    at(x2, y2);
}

// Nothing here remembers what was already played; a second call on an unchanged list plays it
// again.
void sdpTeleportSound::Update()
{
    if (!m_pEnclosures)
        return;
    // A copy: playing never changes the list, but the simulation owns it.
    const auto started = m_pEnclosures->GetStarted();
    for (const auto& transfer : started)
        Play(transfer.m_StartPosition[0], transfer.m_StartPosition[1], transfer.m_Destination[0],
             transfer.m_Destination[1], transfer.m_Kind);
}
