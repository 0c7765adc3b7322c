// The park's animation manager: owner of the animation library and the
// genotype translator, maker of one animator per dinosaur the world manager
// attaches (its animation port), and the "AnimationManager" task that poses
// the dinosaurs seen in the last frame.
#pragma once
#include <cstdint>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdWorldServices.h"
#include "core/krMemSTL.h"
#include "core/krString.h"

class aacDinosaurAnimator;
class anmAnimationLibrary;
class anmGenotypeTranslator;
class gacDinosaurSkin;
class gscDinosaurElement;
class spParkHeightmap;

class anmAnimationManager : public pwdAnimationPort {
public:
    explicit anmAnimationManager(const char* dataFolder);
    ~anmAnimationManager() override;
    anmAnimationManager(const anmAnimationManager&) = delete;
    anmAnimationManager& operator=(const anmAnimationManager&) = delete;

    // Creates the library, then the translator from the data root +
    // "Design/Genotype/Anim_trans.dic": every model and animation is read
    // here.
    void Init();
    // Deletes the animators still listed (reported), the translator, then
    // the library.
    void Shutdown();
    // The height map the animators stand the dinosaurs on (the simulated
    // park's); given to every animator created afterwards.
    void SetHeightmap(const spParkHeightmap* heightmap) { m_pHeightmap = heightmap; }
    const spParkHeightmap* GetHeightmap() const { return m_pHeightmap; }

    // Builds, lists and returns the animator of a dinosaur element with its
    // skin record; null without an element, a dinosaur or models.
    aacDinosaurAnimator* CreateDinosaurAnimator(gscDinosaurElement* element, const gacDinosaurSkin* skin);
    // The same, neither listed nor given the terrain (render views).
    aacDinosaurAnimator* CreateViewAnimator(gscDinosaurElement* element, const gacDinosaurSkin* skin);
    // Deletes a listed animator; one not listed is reported and left alone.
    void RemoveDinosaurAnimator(aacDinosaurAnimator* animator);
    // Rebuilds the animator from its dinosaur's current genes.
    void RebuildAnimator(aacDinosaurAnimator* animator, const gacDinosaurSkin* skin);

    // The "AnimationManager" task body: poses every listed animator whose
    // dinosaur was seen (or that was never updated).
    void Update();
    // After a save was read: every level shows its health texture again.
    void RefreshTextures();
    void Load() { RefreshTextures(); }

    // The animation port of the world manager: the skin set-up carries the
    // skin record the scene port filled.
    trsAnimator* CreateAnimator(trsSceneElement* element, const pwdSkinSetup& skin) override;
    trsAnimator* CreateAnimatorForLoad(trsSceneElement* element, const pwdSkinSetup& skin) override;
    void RemoveAnimator(trsAnimator* animator) override;

    const std::vector<aacDinosaurAnimator*, krMemSTLAllocator<aacDinosaurAnimator*>>& GetAnimators() const
    {
        return m_Animators;
    }
    anmGenotypeTranslator* GetTranslator() const { return m_pTranslator; }
    anmAnimationLibrary* GetLibrary() const { return m_pLibrary; }
    long GetUpdateCount() const { return m_UpdateCount; }

private:
    aacDinosaurAnimator* Build(gscDinosaurElement* element, const gacDinosaurSkin* skin);

    krString m_DataFolder;
    anmGenotypeTranslator* m_pTranslator = nullptr;
    std::vector<aacDinosaurAnimator*, krMemSTLAllocator<aacDinosaurAnimator*>> m_Animators;
    anmAnimationLibrary* m_pLibrary = nullptr;
    const spParkHeightmap* m_pHeightmap = nullptr;
    long m_UpdateCount = 0;
};
