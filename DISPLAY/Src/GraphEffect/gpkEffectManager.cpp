/*
 * Keeps pooled particle effects grouped by effect name and advances, draws and stops them. A start
 * request goes from the manager to the container of that name, which picks an idle instance or
 * adds one, places it and starts it, and hands back an index that later calls use to reach it. Two
 * update passes share the containers between them, one ignoring visibility and one testing it, so
 * running both in a frame advances no container twice. Visibility comes from the landscape sector
 * under an instance's start position. The teleport helper at the end is a client that starts
 * effects through the same manager.
 */
#include "DISPLAY/Src/GraphEffect/gpkEffectManager.h"

#include "DISPLAY/Src/GraphPark/gpkLandscape.h"
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"
#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuPark/spEnclosureManager.h"
#include "core/krMem.h"
#include "graph/kgParticleSettings.h"

namespace {

constexpr int kSectorSide = 15;
// 225 sectors, numbered row by row from 0 to 224.
constexpr int kSectorCount = kSectorSide * kSectorSide;

} // namespace

int gpkEffectSectorOf(float x, float y)
{
    // Points off the island (and NaN) have no sector.
    if (!(x >= 0.0f && y >= 0.0f && x < 960.0f && y < 960.0f))
        return -1;
    // The shift by 6 divides by 64. For (130, 70) the column is 2 and the row 1, giving 1 * 15 + 2
    // = 17. The limit of 960 is 15 * 64, so neither part exceeds 14.
    return (static_cast<int>(y) >> 6) * kSectorSide + (static_cast<int>(x) >> 6);
}

// ---------------------------------------------------------------------------
// gpkEffectContainer

gpkEffectContainer::gpkEffectContainer(const char* name, const gpkEffectManager* manager)
    : m_Name(name ? name : ""), m_pManager(manager)
{
}

gpkEffectContainer::~gpkEffectContainer()
{
    // The instances were initialised with the shared settings, so they are destroyed before the
    // settings are.
    for (gpkEffectInstance* instance : m_Instances)
        krDELETE(instance);
    m_Instances.clear();
    krDELETE(m_pSettings);
    m_pSettings = nullptr;
}

// False while the settings are not loaded, which matters little: they are loaded by the first
// Acquire, so until then there is no instance to update.
bool gpkEffectContainer::UpdatesEverywhere() const { return m_pSettings && m_pSettings->GetFlag(kgPF_UPDATE_VISIBLE); }

// Takes the first idle instance, or appends a new one when all are active. Instances are not
// removed before the container is destroyed, so an index keeps naming the same object. The caller
// must set m_bActive, or the next call would hand out the same instance again.
gpkEffectInstance* gpkEffectContainer::Acquire(std::int32_t& index)
{
    if (!m_pSettings) {
        m_pSettings = krNEW(krMEM_SLOT_GRAPH, kgParticleSettings);
        m_pSettings->Load(m_Name.GetText());
    }
    for (std::size_t i = 0; i < m_Instances.size(); ++i) {
        if (!m_Instances[i]->m_bActive) {
            index = static_cast<std::int32_t>(i);
            return m_Instances[i];
        }
    }
    gpkEffectInstance* instance = krNEW(krMEM_SLOT_GRAPH, gpkEffectInstance);
    instance->Init(m_pSettings);
    m_Instances.push_back(instance);
    index = static_cast<std::int32_t>(m_Instances.size() - 1);
    return instance;
}

// Recurses through the children, so nested emitters all end up at the same point; null children
// are skipped.
void gpkEffectContainer::SetEmitterPosition(kgParticleSystem& system, const kmVector3& position)
{
    system.SetPosition(position);
    for (int i = 0; i < system.GetChildCount(); ++i)
        if (kgParticleSystem* child = system.GetChild(i))
            SetEmitterPosition(*child, position);
}

std::int32_t gpkEffectContainer::Spawn(const kmVector3& position)
{
    kmMatrix identity;
    identity.SetIdentity();
    return SpawnOriented(identity, position, kmVector3(1.0f, 1.0f, 1.0f));
}

std::int32_t gpkEffectContainer::SpawnOriented(const kmMatrix& rotation, const kmVector3& position,
                                               const kmVector3& scale)
{
    std::int32_t index = -1;
    gpkEffectInstance* instance = Acquire(index);
    // A reused instance still carries the values of its previous start, so position, rotation,
    // scale and ground are all set again here, the ground being cleared when no height is known.
    instance->m_Position = position;
    SetEmitterPosition(*instance, position);
    instance->SetMatrix(rotation);
    instance->SetSizeScale(scale);
    // Puffs and sparks started on the ground stay above it: the ground
    // would cut their squares along hard straight lines.
    if (float ground = 0.0f; m_pManager && m_pManager->GetGroundHeight(position.x, position.y, ground))
        instance->SetGround(ground);
    else
        instance->ClearGround();
    instance->m_bActive = true;
    ++instance->m_Starts;
    instance->Start();
    return index;
}

gpkEffectInstance* gpkEffectContainer::Get(std::int32_t index) const
{
    // The sign is tested first, because a negative index cast to size_t would become a huge value.
    if (index < 0 || static_cast<std::size_t>(index) >= m_Instances.size())
        return nullptr;
    return m_Instances[static_cast<std::size_t>(index)];
}

void gpkEffectContainer::Stop(std::int32_t index)
{
    if (gpkEffectInstance* instance = Get(index))
        instance->m_bActive = false;
}

void gpkEffectContainer::Advance(gpkEffectInstance& instance, float dt)
{
    // The particle system is given dt times 1000: a dt of 0.02 is passed as 20.
    instance.Update(instance.m_pEmitterMatrix, dt * 1000.0f);
    if (instance.IsFinished())
        instance.m_bActive = false;
}

// Handles only the containers that UpdateVisible leaves out, and the reverse, so a frame needs
// both calls to advance every kind of effect.
void gpkEffectContainer::UpdateAll(float dt)
{
    if (!UpdatesEverywhere())
        return;
    for (gpkEffectInstance* instance : m_Instances)
        if (instance->m_bActive)
            Advance(*instance, dt);
}

void gpkEffectContainer::UpdateVisible(float dt)
{
    if (UpdatesEverywhere())
        return;
    // An instance out of view keeps its active flag and its state. It therefore goes on from where
    // it stood once its sector shows again, and Acquire does not reuse it meanwhile.
    for (gpkEffectInstance* instance : m_Instances)
        if (instance->m_bActive && m_pManager && m_pManager->IsPointVisible(instance->m_Position))
            Advance(*instance, dt);
}

void gpkEffectContainer::Draw(const kmMatrix& view)
{
    for (gpkEffectInstance* instance : m_Instances)
        if (instance->m_bActive && m_pManager && m_pManager->IsPointVisible(instance->m_Position))
            instance->kgParticleSystem::Draw(view);
}

// ---------------------------------------------------------------------------
// gpkEffectManager

gpkEffectManager::~gpkEffectManager()
{
    // The map holds the same pointers as m_Order, so only one of the two may delete them.
    for (gpkEffectContainer* container : m_Order)
        krDELETE(container);
    m_Order.clear();
    m_Containers.clear();
}

bool gpkEffectManager::IsSectorVisible(int sector) const
{
    if (sector < 0 || sector >= kSectorCount || !m_pLandscape)
        return false;
    const gpkLandscapeSector* s = const_cast<gpkLandscape*>(m_pLandscape)->GetSector(sector);
    return s && s->m_bVisible;
}

bool gpkEffectManager::IsPointVisible(const kmVector3& position) const
{
    return IsSectorVisible(gpkEffectSectorOf(position.x, position.y));
}

bool gpkEffectManager::GetGroundHeight(float x, float y, float& z) const
{
    if (!m_pLandscape || !m_pLandscape->GetHeightmap())
        return false;
    // z is written only on success; callers must not rely on it after a false return.
    z = gpkTerrainHeight(m_pLandscape->GetHeightmap(), x, y);
    return true;
}

gpkEffectContainer* gpkEffectManager::Find(const char* name) const
{
    if (!name)
        return nullptr;
    const auto it = m_Containers.find(name); // no key string built: called every frame
    return it == m_Containers.end() ? nullptr : it->second;
}

gpkEffectContainer& gpkEffectManager::FindOrCreate(const char* name)
{
    // The name must not be null here; both Spawn functions test it first. A new container goes
    // into the map for lookup and into m_Order for the passes, and the two must stay in step.
    if (gpkEffectContainer* found = Find(name))
        return *found;
    gpkEffectContainer* container = krNEW(krMEM_SLOT_GRAPH, gpkEffectContainer, name, this);
    m_Containers[krString(name)] = container;
    m_Order.push_back(container);
    return *container;
}

std::int32_t gpkEffectManager::Spawn(const char* name, const kmVector3& position, bool check)
{
    // The test comes before FindOrCreate, so a refused start neither creates a container nor loads
    // settings.
    if (!name || (check && !IsPointVisible(position)))
        return -1;
    return FindOrCreate(name).Spawn(position);
}

std::int32_t gpkEffectManager::SpawnOriented(const char* name, const kmMatrix& rotation, const kmVector3& position,
                                             const kmVector3& scale, bool check)
{
    if (!name || (check && !IsPointVisible(position)))
        return -1;
    return FindOrCreate(name).SpawnOriented(rotation, position, scale);
}

void gpkEffectManager::Stop(const char* name, std::int32_t index)
{
    // Uses Find rather than FindOrCreate, so stopping an unknown name leaves no empty container
    // behind.
    if (gpkEffectContainer* container = Find(name))
        container->Stop(index);
}

gpkEffectInstance* gpkEffectManager::GetInstance(const char* name, std::int32_t index) const
{
    const gpkEffectContainer* container = Find(name);
    return container ? container->Get(index) : nullptr;
}

void gpkEffectManager::Update(float dt)
{
    for (gpkEffectContainer* container : m_Order)
        container->UpdateAll(dt);
}

void gpkEffectManager::UpdateVisible(float dt)
{
    for (gpkEffectContainer* container : m_Order)
        container->UpdateVisible(dt);
}

void gpkEffectManager::Draw(const gscGraphicContext& context) { Draw(context.m_Camera.GetViewMatrix()); }

void gpkEffectManager::Draw(const kmMatrix& view)
{
    for (gpkEffectContainer* container : m_Order)
        container->Draw(view);
}

// ---------------------------------------------------------------------------
// gpkTeleportEffects

void gpkTeleportEffects::Update()
{
    if (!m_pTransfers || !m_pEffects)
        return;
    // Every frame of a running transfer adds a start at each end, so its
    // short-lived effect flows as a stream for as long as the transfer
    // runs. A dinosaur arriving in (or leaving) the park is only heard.
    for (const spTransfer& transfer : m_pTransfers->GetActive()) {
        if (transfer.m_Kind == spTRANSFER_OUT_OF_PARK)
            continue;
        const float* ends[2] = {transfer.m_StartPosition, transfer.m_Destination};
        for (const float* p : ends) {
            // Only x and y of each end are used; the height comes from the terrain, or is 0
            // without one.
            const float z = m_pTerrain ? m_pTerrain->GetHeight(p[0], p[1]) : 0.0f;
            // Visibility is not checked, so both ends start even when their sectors are out of
            // view.
            if (m_pEffects->Spawn(kEffectName, kmVector3(p[0], p[1], z), false) >= 0)
                ++m_Started;
        }
    }
}
