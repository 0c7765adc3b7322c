// Viewports: the engine's viewport table, its object and its ID handle. A
// viewport's six fields are exactly what the device's viewport call takes.
#pragma once
#include <cstdint>

#include "graph/kgObjectTable.h"

class kgEngineDx8;

struct kgViewPort : kgTableObject {
    std::int32_t m_X = 0;
    std::int32_t m_Y = 0;
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    float m_MinZ = 0.0f;
    float m_MaxZ = 0.0f;

    virtual ~kgViewPort() = default;
};

class kgViewPortCtrl : public kgObjectTable {
public:
    explicit kgViewPortCtrl(kgEngineDx8& engine);
    // The engine that made the table.
    kgEngineDx8& GetEngine() const { return m_Engine; }
    kgViewPort* Get(std::int32_t id) const { return static_cast<kgViewPort*>(GetObject(id)); }
    static void DeleteObject(kgTableObject* object);

private:
    kgEngineDx8& m_Engine;
};

// The engine's viewport table; null while there is no engine.
kgObjectTable* kgViewPortTable();

class kgViewportID : public kgIDHandle<&kgViewPortTable> {
public:
    // A new viewport, all fields 0.
    void Create();
    void CreateAndSet(float x, float y, float width, float height, float minZ, float maxZ);
    // x, y, width and height truncated toward zero; the depth range as given.
    void Set(float x, float y, float width, float height, float minZ, float maxZ);
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;
    // The viewport of the draw call being recorded and the engine's current
    // viewport become this handle.
    void Use() const;
    // Sets the viewport on the device at once; nothing for an empty handle.
    void Apply() const;
    // The object, or null for an empty handle or a purged object.
    kgViewPort* GetViewPort() const { return static_cast<kgViewPort*>(GetObject()); }
};
