// What the engine's containers need while a generator builds and writes
// engine caches: a memory manager and an error registry, each made only when
// none exists yet and gone with the scope; and the writing of a resource's
// cache image to a file.
#pragma once
#include <filesystem>
#include <memory>

#include "../ToolFile.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgModelResource.h"

struct EngineScope {
    EngineScope()
    {
        if (!g_pMem)
            memory = std::make_unique<krMem>();
        if (!g_pErrorRegistry) {
            registry = std::make_unique<krErrorRegistry>();
            krRegisterCoreErrorKinds(registry.get());
        }
    }
    std::unique_ptr<krMem> memory;
    std::unique_ptr<krErrorRegistry> registry;
};

// The resource's cache image, written all or nothing.
inline bool WriteEngineCache(kgModelResource& resource, const std::filesystem::path& path)
{
    kgModelCacheWriter writer;
    if (!resource.WriteCacheImage(writer))
        return false;
    const auto& bytes = writer.GetBuffer();
    return ToolWriteFile(path, bytes.data(), bytes.size());
}
