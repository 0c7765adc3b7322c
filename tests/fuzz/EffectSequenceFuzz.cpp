// A dinosaur effect sequence file (".seq", effect variant) read into a
// family against a two-bone skeleton.
#include "DISPLAY/Src/GraphEffect/gpkFXSequence.h"
#include "FuzzTarget.h"
#include "graph/kgSkeletonResource.h"

// Builds a small skeleton by hand, loads the input as a sequence family against it, then walks the
// slots and looks up the name of each effect.
TAVO_FUZZ_TARGET(EffectSequence)
{
    kgSkeletonResource skeleton;
    for (const char* name : {"Bip01", "Bip01_L_Toe0"}) {
        skeleton.m_Names.emplace_back(name);
        kmMatrix m;
        m.SetIdentity();
        skeleton.m_BindMatrices.push_back(m);
        // The name is already pushed, so size 1 marks the root (-1); the second bone gets parent
        // 0.
        skeleton.m_Parents.push_back(skeleton.m_Names.size() == 1 ? -1 : 0);
        skeleton.m_Flags.push_back(1);
        skeleton.m_Children.emplace_back();
    }
    gpkFXSeqFamily family;
    family.Load(data, size, "fuzz.seq", &skeleton);
    for (std::int32_t slot = 0; slot < gpkFX_SLOT_COUNT; ++slot)
        if (const gpkFXEventList* list = family.GetSequence(slot))
            for (const gpkFXEvent& e : *list)
                (void)family.GetName(e.m_Effect);
    return 0;
}
