// Skeleton and animation caches: the input as a whole cache image. When the
// first byte is odd the CRC of the rest is put right first, so that damaged
// payloads reach the table readers. A skeleton read must keep its tree
// order; an animation track one matrix per key.
// Seeds: the caches of the test creature's skeleton and animation after a
// first byte 1, and the same cut short.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

#include "graph/kgAnimResource.h"
#include "graph/kgSkeletonResource.h"

TAVO_FUZZ_TARGET(SkeletonAnimCache)
{
    const std::vector<std::uint8_t> image = tavofuzz::CacheImage(data, size);
    const krString directory("data/models");
    kgSkeletonResource skeleton;
    if (skeleton.ReadCacheImage(image.data(), image.size(), "fuzz.skel", directory) && !skeleton.IsConsistent()) {
        std::fprintf(stderr, "fuzz: inconsistent skeleton\n");
        std::abort();
    }
    kgAnimResource anim;
    if (anim.ReadCacheImage(image.data(), image.size(), "fuzz.anim", directory))
        for (const kgAnimTrack& track : anim.m_Tracks)
            if (track.m_Keys.size() != track.m_Matrices.size())
                std::abort();
    return 0;
}
