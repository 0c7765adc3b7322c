// Flex scenes: the input as the text of a scene, read whole and converted
// into import meshes for a static and for a skin cache; every mesh made must
// hold together.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "graph/kgFlexScene.h"

TAVO_FUZZ_TARGET(FlexScene)
{
    for (int pass = 0; pass < 2; ++pass) {
        kgFlexScene scene;
        scene.LoadText(reinterpret_cast<const char*>(data), size, "fuzz.flx");
        kgImportMeshList list;
        scene.BuildMeshes(list, pass == 0);
        tavofuzz::RequireConsistent(list, "fuzz.flx");
    }
    return 0;
}
