// Materials: ambient, diffuse, specular and emissive colours and a specular
// power, shared through kgMaterialID handles. Applying a material converts
// its colours to the device's floats: red, green and blue are the bytes times
// 1/255.99, and alpha is always fully opaque (1.0, the top of the range the
// device clamps lit colours to), whatever the colour's alpha byte holds.
#pragma once
#include "graph/kgColor.h"
#include "graph/kgObjectTable.h"

class kgEngineDx8;

namespace port {
struct D3DMATERIAL8;
}

struct kgMaterial : kgTableObject {
    kgColor m_Ambient{0xFFFFFFFFu};
    kgColor m_Diffuse{0xFFFFFFFFu};
    kgColor m_Specular{0xFF000000u};
    kgColor m_Emissive{0xFF000000u};
    float m_Power = 0.0f;
};

class kgMaterialCtrl : public kgObjectTable {
public:
    explicit kgMaterialCtrl(kgEngineDx8& engine);
    // The engine that made the table.
    kgEngineDx8& GetEngine() const { return m_Engine; }
    kgMaterial* Get(std::int32_t id) const { return static_cast<kgMaterial*>(GetObject(id)); }
    static void DeleteObject(kgTableObject* object);

private:
    kgEngineDx8& m_Engine;
};

kgObjectTable* kgMaterialTable();

class kgMaterialID : public kgIDHandle<&kgMaterialTable> {
public:
    kgMaterialID() = default;
    // Creates a material with that ambient and diffuse, opaque black specular
    // and emissive, power 0.
    kgMaterialID(kgColor ambient, kgColor diffuse);

    void Create(kgColor ambient, kgColor diffuse, kgColor specular, float power, kgColor emissive);
    void CreateAmbientDiffuse(kgColor ambient, kgColor diffuse);
    void Release() { ReleaseID(); }
    void SetAmbient(kgColor color);
    void SetDiffuse(kgColor color);
    void SetSpecular(kgColor color);
    void SetEmissive(kgColor color);
    kgColor GetSpecular() const;
    // Sets the material on the engine's device at once; nothing for an empty
    // handle or a material that is gone.
    void Apply() const;
    // The material of the draw call being recorded.
    void Use() const;
    kgMaterial* GetMaterial() const { return static_cast<kgMaterial*>(GetObject()); }
    // The device record of a material.
    static void ToDevice(const kgMaterial& material, port::D3DMATERIAL8* out);
};
