// Model caches: the input as a whole mesh cache image (marker, version, CRC,
// kind id, payload). When the first byte is odd the CRC of the rest is put
// right first, so that damaged payloads reach the record reader. Every mesh
// read must hold together.
// Seeds: the engine's cache of data/graphics/models/park/fencepost.flx after
// a first byte 0 or 1, and the same cut short.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "graph/kgVMeshXMdl.h"

TAVO_FUZZ_TARGET(ModelCache)
{
    const std::vector<std::uint8_t> image = tavofuzz::CacheImage(data, size);
    for (std::uint32_t kind : {kgMODEL_KIND_MESH, kgMODEL_KIND_SKIN}) {
        kgImportMeshList list;
        kgVMeshXMdl model(kind);
        model.SetList(&list);
        const krString directory("data/models");
        if (model.ReadCacheImage(image.data(), image.size(), "fuzz.mesh", directory))
            tavofuzz::RequireConsistent(list, "fuzz.mesh");
    }
    return 0;
}
