// Model caches: the input as a whole mesh cache image (marker, version, CRC,
// kind id, payload). When the first byte is odd the CRC of the rest is put
// right first, so that damaged payloads reach the record reader. Every mesh
// read must hold together.
// Seeds: the engine's cache of data/graphics/models/park/fencepost.flx after
// a first byte 0 or 1, and the same cut short.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/krCRC32.h"
#include "graph/kgVMeshXMdl.h"

TAVO_FUZZ_TARGET(ModelCache)
{
    const bool fixCrc = (tavofuzz::TakeByte(data, size) & 1) != 0;
    std::vector<std::uint8_t> image(data, data + size);
    if (fixCrc && image.size() >= 13) {
        const std::uint32_t crc = krComputeCRC32(image.data() + 9, image.size() - 9);
        for (int k = 0; k < 4; ++k)
            image[5 + std::size_t(k)] = std::uint8_t(crc >> (8 * k));
    }
    for (std::uint32_t kind : {kgMODEL_KIND_MESH, kgMODEL_KIND_SKIN}) {
        kgImportMeshList list;
        kgVMeshXMdl model(kind);
        model.SetList(&list);
        const krString directory("data/models");
        if (model.ReadCacheImage(image.data(), image.size(), "fuzz.mesh", directory))
            for (const kgImportMesh& mesh : list)
                if (!mesh.IsConsistent("fuzz.mesh", false)) {
                    std::fprintf(stderr, "fuzz: inconsistent mesh %s\n", mesh.m_Name.GetText());
                    std::abort();
                }
    }
    return 0;
}
