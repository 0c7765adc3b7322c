// .x text models: the input as the text of a model, read as static meshes,
// as skinned meshes, as a skeleton and as animations. Every mesh made must
// hold together, the skeleton must keep its tree order and every animation
// track one matrix per key time, in rising order.
// Seeds: data/graphics/models/park/x/fencepost.x, the test creature
// data/graphics/models/test/creature.x and a cut-short copy of it, and a
// model whose material list refers to a material written before the frames.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "graph/kgAnimResource.h"
#include "graph/kgSkeletonResource.h"
#include "graph/kgXFileImport.h"

TAVO_FUZZ_TARGET(XModel)
{
    // The engine reads text files: a zero byte ends the text as it does there.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes = bytes.c_str();
    const krString text(bytes.c_str());
    for (int pass = 0; pass < 2; ++pass) {
        kgImportMeshList list;
        kgXFileImport::ReadMeshes(text, list, pass == 1, "fuzz.x");
        tavofuzz::RequireConsistent(list, "fuzz.x");
    }
    kgSkeletonResource skeleton;
    skeleton.ReadFrameHierarchy(text);
    if (!skeleton.IsConsistent()) {
        std::fprintf(stderr, "fuzz: inconsistent skeleton\n");
        std::abort();
    }
    kgAnimResource anim;
    anim.ReadXAnimations(text);
    for (const kgAnimTrack& track : anim.m_Tracks) {
        if (track.m_Keys.size() != track.m_Matrices.size())
            std::abort();
        for (std::size_t i = 1; i < track.m_Keys.size(); ++i)
            if (track.m_Keys[i] < track.m_Keys[i - 1])
                std::abort();
    }
    return 0;
}
