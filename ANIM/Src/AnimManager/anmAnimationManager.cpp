/*
 * Creates, updates and destroys the dinosaurs' animators. Init sets up the resource library and
 * the genotype translator; Build then translates a dinosaur's genotype into a setup and constructs
 * an animator from it. Animators from CreateDinosaurAnimator enter a list that Update,
 * RefreshTextures and Shutdown work through. Those from CreateViewAnimator stay outside it, so
 * their owner has to drive and release them.
 */
#include "ANIM/Src/AnimManager/anmAnimationManager.h"

#include <algorithm>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "ANIM/Src/AnimActor/aacDinosaurLOD.h"
#include "ANIM/Src/AnimManager/anmAnimationLibrary.h"
#include "ANIM/Src/AnimManager/anmGenotypeTranslator.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurSkinTable.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"

anmAnimationManager::anmAnimationManager(const char* dataFolder) : m_DataFolder(dataFolder ? dataFolder : "") {}

anmAnimationManager::~anmAnimationManager() { Shutdown(); }

void anmAnimationManager::Init()
{
    // Calling Init again starts over: listed animators are deleted and the heightmap pointer is
    // dropped, so the terrain has to be supplied anew.
    Shutdown();
    m_UpdateCount = 0;
    // The library comes first because the translator is given a pointer to it.
    m_pLibrary = krNEW(krMEM_SLOT_GRAPH_MESHES, anmAnimationLibrary, m_DataFolder.GetText());
    krString file(m_DataFolder);
    file.AppendText("Design/Genotype/Anim_trans.dic");
    m_pTranslator = krNEW(krMEM_SLOT_GRAPH_MESHES, anmGenotypeTranslator, file.GetText(), m_pLibrary);
}

// Tears down users before what they use: animators, then the translator, then the library it
// points to. Pointers to listed animators held elsewhere are invalid afterwards.
void anmAnimationManager::Shutdown()
{
    if (!m_Animators.empty()) {
        krREPORT(krERR_WARNING, "anmAnimationManager: %d animators left at shutdown, deleted", int(m_Animators.size()));
        for (aacDinosaurAnimator* a : m_Animators)
            krDELETE(a);
        m_Animators.clear();
    }
    krDELETE(m_pTranslator);
    m_pTranslator = nullptr;
    krDELETE(m_pLibrary);
    m_pLibrary = nullptr;
    m_pHeightmap = nullptr;
}

aacDinosaurAnimator* anmAnimationManager::Build(gscDinosaurElement* element, const gacDinosaurSkin* skin)
{
    if (!element || !element->GetDinosaur() || !m_pTranslator)
        return nullptr;
    saDinosaur* dinosaur = element->GetDinosaur();
    anmAnimatorSetup setup;
    if (!m_pTranslator->Translate(dinosaur->m_Genotype, setup, dinosaur->GetPhenotype())) {
        krREPORT(krERR_WARNING, "anmAnimationManager: no dinosaur model to build from");
        return nullptr;
    }
    return krNEW(krMEM_SLOT_GRAPH_MESHES, aacDinosaurAnimator, setup, element, skin);
}

aacDinosaurAnimator* anmAnimationManager::CreateDinosaurAnimator(gscDinosaurElement* element,
                                                                 const gacDinosaurSkin* skin)
{
    aacDinosaurAnimator* animator = Build(element, skin);
    if (!animator)
        return nullptr;
    m_Animators.push_back(animator);
    // Hands over the heightmap current at this moment, which may be null.
    animator->SetTerrain(m_pHeightmap);
    return animator;
}

aacDinosaurAnimator* anmAnimationManager::CreateViewAnimator(gscDinosaurElement* element, const gacDinosaurSkin* skin)
{
    return Build(element, skin);
}

void anmAnimationManager::RemoveDinosaurAnimator(aacDinosaurAnimator* animator)
{
    if (!animator)
        return;
    auto it = std::find(m_Animators.begin(), m_Animators.end(), animator);
    if (it == m_Animators.end()) {
        krREPORT(krERR_WARNING, "anmAnimationManager: RemoveAnimator of an animator not listed");
        return;
    }
    // Taken off the list before deletion, so the list never holds a dead pointer.
    m_Animators.erase(it);
    krDELETE(animator);
}

// The animator object and its place in the list are kept, so pointers to it remain valid. If
// translation fails, it stays as it was.
void anmAnimationManager::RebuildAnimator(aacDinosaurAnimator* animator, const gacDinosaurSkin* skin)
{
    if (!animator || !m_pTranslator || !animator->GetElement() || !animator->GetElement()->GetDinosaur())
        return;
    saDinosaur* dinosaur = animator->GetElement()->GetDinosaur();
    anmAnimatorSetup setup;
    if (m_pTranslator->Translate(dinosaur->m_Genotype, setup, dinosaur->GetPhenotype()))
        animator->Rebuild(setup, skin);
}

void anmAnimationManager::Update()
{
    ++m_UpdateCount;
    // A hidden animator still runs while its m_bFirstUpdate is set. Animators must not be created
    // or removed from inside a->Update(), as that would change the list during the walk.
    for (aacDinosaurAnimator* a : m_Animators)
        if (a->m_bVisible || a->m_bFirstUpdate)
            a->Update();
}

// Refreshing returns each level to its health-state texture, which also ends a special look being
// shown.
void anmAnimationManager::RefreshTextures()
{
    for (aacDinosaurAnimator* a : m_Animators)
        for (int k = 0; k < anmLEVEL_COUNT; ++k)
            if (aacDinosaurLOD* level = a->GetLevel(k))
                level->Refresh();
}

trsAnimator* anmAnimationManager::CreateAnimator(trsSceneElement* element, const pwdSkinSetup& skin)
{
    // An element of another type casts to null, and Build answers null with null.
    return CreateDinosaurAnimator(dynamic_cast<gscDinosaurElement*>(element), gacSkinOf(skin));
}

trsAnimator* anmAnimationManager::CreateAnimatorForLoad(trsSceneElement* element, const pwdSkinSetup& skin)
{
    return CreateViewAnimator(dynamic_cast<gscDinosaurElement*>(element), gacSkinOf(skin));
}

void anmAnimationManager::RemoveAnimator(trsAnimator* animator)
{
    // The animator must still be alive, since the cast reads the object. A null result passes
    // through to RemoveDinosaurAnimator, which ignores it.
    aacDinosaurAnimator* a = dynamic_cast<aacDinosaurAnimator*>(animator);
    if (a && std::find(m_Animators.begin(), m_Animators.end(), a) == m_Animators.end()) {
        // A render view's animator: not listed, deleted by its owner through
        // the world manager.
        krDELETE(a);
        return;
    }
    RemoveDinosaurAnimator(a);
}
