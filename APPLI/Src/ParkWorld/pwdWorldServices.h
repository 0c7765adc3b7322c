// What the world manager asks of the parts of a park object that live in
// other subsystems: the behaviours, the park display (scene, skins and
// effects), the dinosaur animation and the park audio. The park world sits
// below the display and the audio, so each of them hands the world manager
// an implementation of its interface; a missing one (null) builds no such
// part, which is how the world runs without a display or sound.
//
// Records are handed whole; each subsystem reads its own part of them
// (simulation, graphics or sound). Every part is owned by its subsystem: the
// world manager only keeps it in the resident and hands it back for release.
// The display's, animation's and audio's parts are the park world's own
// interfaces (trsResidentParts.h), which those subsystems derive from.
#pragma once
#include <cstdint>

#include "APPLI/Src/TavoResident/trsResidentParts.h"

class apDinosaurBehavior;
class apEmployeeBehavior;
class apVisitorBehavior;
class asFenceBehavior;
class asShowBehavior;
class saAnimal;
class saDinosaur;
class saEmployee;
class saVisitor;
class spBuilding;
class stAttraction;
class stElement;
class stFence;
class stShow;
class pwdActionSet;
class pwdAnimalRecord;
class pwdBuildingRecord;
class pwdDesignDataBase;
class pwdEmployeeRecord;
class pwdFeatureRecord;
class pwdVisitorRecord;
class pwdWallRecord;

// The skin set-up of a dinosaur: four texture handles and the material the
// skin table fills from the dinosaur's attributes.
struct pwdSkinSetup {
    void* m_Textures[4] = {};
    float m_Material[8] = {};
};

class pwdBehaviorPort {
public:
    virtual ~pwdBehaviorPort() = default;
    // The three values are the dinosaur resident's behaviour values, passed
    // in the order 1, 3, 2.
    virtual apDinosaurBehavior* AddDinosaur(saDinosaur* dinosaur, std::int32_t value1, std::int32_t value3,
                                            std::int32_t value2) = 0;
    virtual void RemoveDinosaur(apDinosaurBehavior* behavior) = 0;
    // The three values the dinosaur's behaviour registered its parts under
    // (values 1, 2, 3), which the resident keeps for the next rebuild.
    virtual void GetDinosaurValues(apDinosaurBehavior* behavior, std::int32_t values[3]) = 0;
    virtual apVisitorBehavior* AddVisitor(saVisitor* visitor) = 0;
    virtual void RemoveVisitor(apVisitorBehavior* behavior) = 0;
    virtual apEmployeeBehavior* AddEmployee(saEmployee* employee) = 0;
    virtual void RemoveEmployee(apEmployeeBehavior* behavior) = 0;
    virtual asShowBehavior* AddShow(stShow* show, const pwdActionSet& general, const pwdActionSet& attack,
                                    std::int32_t value) = 0;
    virtual void RemoveShow(asShowBehavior* behavior) = 0;
    virtual asFenceBehavior* AddFence(stFence* fence, const pwdActionSet& general, const pwdActionSet& attack,
                                      std::int32_t value) = 0;
    virtual void RemoveFence(asFenceBehavior* behavior) = 0;
    // A feature element becomes (stops being) an item of the attraction's
    // behaviour, with the feature's action set.
    virtual void RegisterShowItem(asShowBehavior* behavior, stElement* element, const pwdFeatureRecord* feature) = 0;
    virtual void UnregisterShowItem(asShowBehavior* behavior, std::int32_t index) = 0;
    virtual void RegisterFenceItem(asFenceBehavior* behavior, stElement* element, const pwdFeatureRecord* feature) = 0;
    virtual void UnregisterFenceItem(asFenceBehavior* behavior, std::int32_t index) = 0;
    virtual void OnBuildingRemoved(spBuilding* building) = 0;
};

class pwdScenePort {
public:
    virtual ~pwdScenePort() = default;
    virtual trsSceneElement* AddDinosaur(saDinosaur* dinosaur, apDinosaurBehavior* behavior) = 0;
    virtual void RemoveDinosaur(trsSceneElement* element) = 0;
    // An element that is not listed (the preview dinosaur).
    virtual trsSceneElement* CreateDinosaurElement(saDinosaur* dinosaur) = 0;
    virtual trsSceneElement* AddVisitor(const pwdVisitorRecord* appearance, saVisitor* visitor) = 0;
    virtual void RemoveVisitor(trsSceneElement* element) = 0;
    virtual trsSceneElement* AddEmployee(const pwdEmployeeRecord* record, saEmployee* employee,
                                         const pwdDesignDataBase* design) = 0;
    virtual void RemoveEmployee(trsSceneElement* element) = 0;
    virtual trsSceneElement* AddAnimal(const pwdAnimalRecord* record, saAnimal* animal) = 0;
    virtual void RemoveAnimal(trsSceneElement* element) = 0;
    virtual trsSceneElement* AddShow(const pwdWallRecord* record, stShow* show) = 0;
    virtual void RemoveShow(trsSceneElement* element) = 0;
    virtual trsSceneElement* AddFence(const pwdWallRecord* record, stFence* fence) = 0;
    virtual void RemoveFence(trsSceneElement* element) = 0;
    // The attraction graphics rebuild their walls (after a fence is loaded).
    virtual void RebuildWalls(trsSceneElement* attraction) = 0;
    virtual trsSceneElement* AddBuilding(const pwdBuildingRecord* record, spBuilding* building) = 0;
    virtual trsSceneElement* AddAnimatedBuilding(const pwdBuildingRecord* record, spBuilding* building,
                                                 trsSceneElement* attraction) = 0;
    virtual void RemoveBuilding(trsSceneElement* element) = 0;
    virtual void AddLandscapeObject(trsSceneElement* attraction, const pwdFeatureRecord* record,
                                    stElement* element) = 0;
    virtual void RemoveLandscapeObject(trsSceneElement* attraction, std::int32_t index) = 0;
    // Whether the attraction graphics hold the element among the graphics
    // of their features.
    virtual bool HoldsFeatureGraphic(trsSceneElement* attraction, trsSceneElement* element) = 0;
    virtual void AddFXSequence(trsAnimator* animator, saDinosaur* dinosaur) = 0;
    virtual void RemoveFXSequence(saDinosaur* dinosaur) = 0;
    // The skin table fills the set-up; Release gives its texture handles back.
    virtual void ApplySkin(saDinosaur* dinosaur, pwdSkinSetup& skin) = 0;
    virtual void ReleaseSkin(pwdSkinSetup& skin) = 0;
    virtual void CreateMoneyEffect(const float position[3]) = 0;
    // Plays a named effect of the effect manager (e.g. "death.ini").
    virtual void PlayEffect(const char* name, const float position[3]) = 0;
    // The position of a scene element.
    virtual void GetPosition(trsSceneElement* element, float position[3]) = 0;
};

class pwdAnimationPort {
public:
    virtual ~pwdAnimationPort() = default;
    virtual trsAnimator* CreateAnimator(trsSceneElement* element, const pwdSkinSetup& skin) = 0;
    // The same without the park's list (previews).
    virtual trsAnimator* CreateAnimatorForLoad(trsSceneElement* element, const pwdSkinSetup& skin) = 0;
    virtual void RemoveAnimator(trsAnimator* animator) = 0;
};

class pwdAudioPort {
public:
    virtual ~pwdAudioPort() = default;
    virtual bool IsSoundOn() const = 0;
    virtual trsDinosaurSound* AddDinosaur(saDinosaur* dinosaur) = 0;
    virtual void RemoveDinosaur(trsDinosaurSound* emitter) = 0;
    virtual trsVisitorSound* AddVisitor(saVisitor* visitor) = 0;
    virtual void RemoveVisitor(trsVisitorSound* emitter) = 0;
    virtual trsPersonSound* AddEmployee(const pwdEmployeeRecord* record, saEmployee* employee) = 0;
    virtual void RemoveEmployee(trsPersonSound* emitter) = 0;
    // The crowd sound of a show: the design's show sound names and the sound
    // of the first appearance of the first visitor type.
    virtual trsAttractionSound* AddShow(stShow* show, const pwdVisitorRecord* crowd) = 0;
    virtual void RemoveShow(trsAttractionSound* sound) = 0;
    virtual trsAttractionSound* AddFence(stFence* fence, const pwdVisitorRecord* crowd) = 0;
    virtual void RemoveFence(trsAttractionSound* sound) = 0;
    virtual void AddFeatureSound(trsAttractionSound* sound, stElement* element, const pwdFeatureRecord* record) = 0;
    virtual void RemoveFeatureSound(trsAttractionSound* sound, std::int32_t index) = 0;
    virtual void RegisterBoundBuilding(trsAttractionSound* sound, spBuilding* building) = 0;
    virtual void UnregisterBoundBuilding(trsAttractionSound* sound, spBuilding* building) = 0;
};
