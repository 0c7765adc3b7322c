// The park display's side of the world manager's scene port for dinosaurs:
// makes each attached dinosaur's scene element (with its blob shadow),
// fills its skin record from the skin table, and owns the park's shadow
// batch and dinosaur marker. Visitors, employees and buildings get their
// graphics, and the park's effects are played, by the resident part of the
// port (gacResidentScenePort.cpp); animals, shows, fences and landscape
// objects of attractions are answered with no graphics.
#pragma once
#include <cstdint>

#include "APPLI/Src/ParkWorld/pwdWorldServices.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurSkinTable.h"
#include "DISPLAY/Src/GraphScene/gscElement.h"

class gpkParkScene;
class gscBlobShadows;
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
    void RemoveDinosaur(gscElement* element) override;
    gscElement* CreateDinosaurElement(saDinosaur* dinosaur) override;
    // --- residents' graphics (gacResidentScenePort.cpp) ---
    gscElement* AddVisitor(const pwdVisitorRecord* appearance, saVisitor* visitor) override;
    void RemoveVisitor(gscElement* element) override;
    gscElement* AddEmployee(const pwdEmployeeRecord* record, saEmployee* employee,
                            const pwdDesignDataBase* design) override;
    void RemoveEmployee(gscElement* element) override;
    // --- end residents' graphics ---
    gscElement* AddAnimal(const pwdAnimalRecord*, saAnimal*) override { return nullptr; }
    void RemoveAnimal(gscElement*) override {}
    gscElement* AddShow(const pwdWallRecord*, stShow*) override { return nullptr; }
    void RemoveShow(gscElement*) override {}
    gscElement* AddFence(const pwdWallRecord*, stFence*) override { return nullptr; }
    void RemoveFence(gscElement*) override {}
    void RebuildWalls(gscElement*) override {}
    // --- building graphics (gacResidentScenePort.cpp) ---
    gscElement* AddBuilding(const pwdBuildingRecord* record, spBuilding* building) override;
    gscElement* AddAnimatedBuilding(const pwdBuildingRecord* record, spBuilding* building,
                                    gscElement* attraction) override;
    void RemoveBuilding(gscElement* element) override;
    // --- end building graphics ---
    void AddLandscapeObject(gscElement*, const pwdFeatureRecord*, stElement*) override {}
    void RemoveLandscapeObject(gscElement*, std::int32_t) override {}
    bool HoldsFeatureGraphic(gscElement*, gscElement*) override { return false; }
    // --- effects (gacResidentScenePort.cpp) ---
    void AddFXSequence(anmAnimator* animator, saDinosaur* dinosaur) override;
    void RemoveFXSequence(saDinosaur* dinosaur) override;
    // --- end effects ---
    void ApplySkin(saDinosaur* dinosaur, pwdSkinSetup& skin) override;
    void ReleaseSkin(pwdSkinSetup& skin) override;
    // --- effects (gacResidentScenePort.cpp) ---
    void CreateMoneyEffect(const float position[3]) override;
    void PlayEffect(const char* name, const float position[3]) override;
    // --- end effects ---
    void GetPosition(gscElement* element, float position[3]) override;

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
    gpkParkEffects* m_pEffects = nullptr;
    gscElementList m_Visitors;
    gscElementList m_Employees;
    gscElementList m_Buildings;
    gpkBuildingShadowLayer* m_pShadowLayer = nullptr;
    // --- end residents' graphics and effects ---
};
