// The park display's side of the world manager's scene port for dinosaurs:
// makes each attached dinosaur's scene element (with its blob shadow),
// fills its skin record from the skin table, and owns the park's shadow
// batch and dinosaur marker. Visitors, employees and buildings get their
// graphics, and the park's effects are played, by the resident part of the
// port (gacResidentScenePort.cpp); animals, shows, fences and the features
// of attractions by the attraction part (GraphAttraction/gatScenePort.cpp).
#pragma once
#include <cstdint>

#include "APPLI/Src/ParkWorld/pwdWorldServices.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurSkinTable.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"

class gpkParkScene;
class gscBlobShadows;
class gpkBuilding;
class gpkBuildingShadowLayer;
class gscFocusMarker;
class gacActor;
class gpkParkEffects;
class saPerson;

class gacDinosaurScenePort : public pwdScenePort {
public:
    explicit gacDinosaurScenePort(gpkParkScene* scene) : m_pScene(scene) {}
    ~gacDinosaurScenePort() override;

    // After the scene's Init (the banks exist): the skin table, the shadow
    // batch, the dinosaur marker and the building marker (no mesh name: the
    // marker draws nothing).
    void Init(const gacSkinTableFiles& files, const char* markerMesh, const char* buildingMarkerMesh = nullptr);
    void Shutdown();

    gacDinosaurSkinTable* GetSkinTable() const { return m_pSkinTable; }
    gpkParkScene* GetScene() const { return m_pScene; }

    gscElement* AddDinosaur(saDinosaur* dinosaur, apDinosaurBehavior* behavior) override;
    void RemoveDinosaur(trsSceneElement* element) override;
    gscElement* CreateDinosaurElement(saDinosaur* dinosaur) override;
    // --- residents' graphics (gacResidentScenePort.cpp) ---
    gscElement* AddVisitor(const pwdVisitorRecord* appearance, saVisitor* visitor) override;
    void RemoveVisitor(trsSceneElement* element) override;
    gscElement* AddEmployee(const pwdEmployeeRecord* record, saEmployee* employee,
                            const pwdDesignDataBase* design) override;
    void RemoveEmployee(trsSceneElement* element) override;
    // --- end residents' graphics ---
    // --- animals and attraction graphics (GraphAttraction/gatScenePort.cpp) ---
    gscElement* AddAnimal(const pwdAnimalRecord* record, saAnimal* animal) override;
    void RemoveAnimal(trsSceneElement* element) override;
    gscElement* AddShow(const pwdWallRecord* record, stShow* show) override;
    void RemoveShow(trsSceneElement* element) override;
    gscElement* AddFence(const pwdWallRecord* record, stFence* fence) override;
    void RemoveFence(trsSceneElement* element) override;
    void RebuildWalls(trsSceneElement* attraction) override;
    // --- end animals and attraction graphics ---
    // --- building graphics (gacResidentScenePort.cpp) ---
    gscElement* AddBuilding(const pwdBuildingRecord* record, spBuilding* building) override;
    gscElement* AddAnimatedBuilding(const pwdBuildingRecord* record, spBuilding* building,
                                    trsSceneElement* attraction) override;
    void RemoveBuilding(trsSceneElement* element) override;
    // --- end building graphics ---
    // --- attraction graphics (GraphAttraction/gatScenePort.cpp) ---
    void AddLandscapeObject(trsSceneElement* attraction, const pwdFeatureRecord* record, stElement* element) override;
    void RemoveLandscapeObject(trsSceneElement* attraction, std::int32_t index) override;
    bool HoldsFeatureGraphic(trsSceneElement* attraction, trsSceneElement* element) override;
    // --- end attraction graphics ---
    // --- effects (gacResidentScenePort.cpp) ---
    void AddFXSequence(trsAnimator* animator, saDinosaur* dinosaur) override;
    void RemoveFXSequence(saDinosaur* dinosaur) override;
    // --- end effects ---
    void ApplySkin(saDinosaur* dinosaur, pwdSkinSetup& skin) override;
    void ReleaseSkin(pwdSkinSetup& skin) override;
    // --- effects (gacResidentScenePort.cpp) ---
    void CreateMoneyEffect(const float position[3]) override;
    void PlayEffect(const char* name, const float position[3]) override;
    // --- end effects ---
    void GetPosition(trsSceneElement* element, float position[3]) override;

    std::int32_t GetDinosaurCount() const { return m_DinosaurCount; }

private:
    gpkParkScene* m_pScene;
    gacDinosaurSkinTable* m_pSkinTable = nullptr;
    gscBlobShadows* m_pShadows = nullptr;
    gscFocusMarker* m_pMarker = nullptr;
    gscFocusMarker* m_pBuildingMarker = nullptr;
    std::int32_t m_DinosaurCount = 0;

    // --- residents' graphics and effects (gacResidentScenePort.cpp) ---
public:
    // The park's effects, the visitor and employee graphics (which the
    // buildings look their occupants up in) and the building graphics.
    gpkParkEffects* GetEffects() const { return m_pEffects; }
    const gscElementList& GetVisitors() const { return m_Visitors; }
    const gscElementList& GetEmployees() const { return m_Employees; }
    const gscElementList& GetBuildings() const { return m_Buildings; }
    static gacActor* FindActor(void* port, const saPerson* person);
    // The ground texture's building-shadow layer once a building came (the
    // ground texture manager owns it).
    gpkBuildingShadowLayer* GetShadowLayer() const { return m_pShadowLayer; }

private:
    void InitResidents();
    void ShutdownResidents();
    // Lists a new building's graphics and puts it into the landscape.
    gscElement* ListBuilding(gpkBuilding* element);
    gpkParkEffects* m_pEffects = nullptr;
    gscElementList m_Visitors;
    gscElementList m_Employees;
    gscElementList m_Buildings;
    gpkBuildingShadowLayer* m_pShadowLayer = nullptr;
    // --- end residents' graphics and effects ---

    // --- animals and attraction graphics (GraphAttraction/gatScenePort.cpp) ---
public:
    const gscElementList& GetAnimals() const { return m_Animals; }

private:
    // The attraction markers; the animals and attractions the world left go
    // at shutdown (before the effects their features may still run).
    void InitAttractions(const char* markerMesh);
    void ShutdownAttractions();
    gscElementList m_Animals;
    gscFocusMarker* m_pAttractionMarkers[3] = {nullptr, nullptr, nullptr};
    // --- end animals and attraction graphics ---
};
