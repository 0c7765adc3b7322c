// The root of the park simulation: owns the park, the genotype translator,
// the visitor-profile table, the laboratory (with its fridge) and the
// dinosaur store, creates and destroys the id registry and the dinosaur id
// converter, and is the entry point through which the world manager creates
// and removes every simulated object. Its Tick is the "SimulationManager"
// task of the scheduler: the dinosaurs' updates with their 5 s and 10 s
// periodic work, then the park's step.
#pragma once
#include <cstdint>

#include "core/krString.h"

class krStream;
class saAnimal;
class saDinosaur;
class saEmployee;
class saGenotype;
class saSimuGenotypeTranslator;
class saVisitor;
class spBuilding;
class spDinosaurStore;
class spLaboratory;
class spPark;
class spVisitorProfileTable;
class stAttraction;
class stFence;
class stShow;
struct pwdAnimalData;
struct pwdBuildingData;
struct pwdEmployeeData;
struct pwdShowTiming;
struct pwdVisitorData;
struct pwdWallData;
struct spSimuPaths;

class spSimuManager {
public:
    // Size of the dinosaur id converter.
    static constexpr std::int32_t kDinosaurSlots = 64;

    // Keeps a copy of the data path; creates nothing else.
    explicit spSimuManager(const char* dataPath);
    // Shuts down what Init created.
    ~spSimuManager();
    spSimuManager(const spSimuManager&) = delete;
    spSimuManager& operator=(const spSimuManager&) = delete;

    // The id registry, the converter (64), the translator, the profile table,
    // the park, the laboratory (all levels 3) and the store. A second Init
    // shuts the first simulation down before.
    void Init(const spSimuPaths& paths, const pwdShowTiming* showTiming, const float* timeScale,
              const float* generalParameters);
    // Deletes the store, laboratory, park, profile table and translator, then
    // the converter and the registry.
    void Shutdown();
    void InitLandscape(const char* heightmapFile, const char* blockedFile);
    void Tick(float step);

    // Ids: 0 gives a new id, another value registers the object under it.
    saDinosaur* NewDinosaur(const saGenotype& genotype, std::int32_t id);
    saDinosaur* CreateStandaloneDinosaur(const saGenotype& genotype);
    void RefreshDinosaurGenotype(saDinosaur* dinosaur, const saGenotype& genotype);
    // The laboratory forgets the dinosaur too.
    void RemoveDinosaur(saDinosaur* dinosaur);
    // Null (reported) for an index outside the profile table.
    saVisitor* AddVisitor(std::int32_t profileIndex, std::int32_t id);
    void RemoveVisitor(saVisitor* visitor);
    saEmployee* AddEmployee(const pwdEmployeeData* record, std::int32_t id);
    void RemoveEmployee(saEmployee* employee);
    saAnimal* AddAnimal(const pwdAnimalData* record, std::int32_t id);
    void RemoveAnimal(saAnimal* animal);
    stShow* AddShow(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* record,
                    std::int32_t id);
    void RemoveShow(stShow* show);
    stFence* AddFence(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const pwdWallData* record,
                      std::int32_t id);
    void RemoveFence(stFence* fence);
    spBuilding* AddBuilding(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                            std::int32_t id);
    void RemoveBuilding(spBuilding* building);
    spBuilding* AddBoundBuilding(std::int32_t x, std::int32_t y, std::int32_t rotation, const pwdBuildingData* record,
                                 stAttraction* attraction, std::int32_t id);
    void AddVisitorProfile(const pwdVisitorData* record, std::int32_t baseWeight, std::int32_t maximum);

    // Prepares a reload into the running park: roads deleted, occupation
    // cells freed except blocked terrain, sectors zeroed.
    void ClearPark();
    void ClearProfilesAndStore();

    // The simulation section: park (from version 2), store, laboratory, and
    // for version 1 the road network after them. False (reported by the
    // part) when a part refused the section.
    bool Load(krStream& stream, std::int32_t version, bool worldFile);
    bool Save(krStream& stream, bool worldFile) const;

    // The module-wide 10 s and 5 s accumulators back to 0 (program start).
    // They are shared by every instance and kept across reloads; tests
    // reset them so that they do not depend on the order they run in.
    static void ResetAccumulators();

    const krString& GetDataPath() const { return m_DataPath; }
    saSimuGenotypeTranslator* GetTranslator() const { return m_pTranslator; }
    spPark* GetPark() const { return m_pPark; }
    spDinosaurStore* GetStore() const { return m_pStore; }
    spVisitorProfileTable* GetProfiles() const { return m_pProfiles; }
    spLaboratory* GetLaboratory() const { return m_pLaboratory; }

private:
    // The per-profile interests of the dinosaur's first appeal record.
    void ComputeInterests(saDinosaur* dinosaur) const;

    krString m_DataPath;
    saSimuGenotypeTranslator* m_pTranslator = nullptr;
    spPark* m_pPark = nullptr;
    spDinosaurStore* m_pStore = nullptr;
    spVisitorProfileTable* m_pProfiles = nullptr;
    spLaboratory* m_pLaboratory = nullptr;
    bool m_bInitialised = false;
};
