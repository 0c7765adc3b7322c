/*
 * Creates shared materials and passes them on in two ways. Create fills a kgMaterial and hands it
 * to the handle; the setters then change that object in place through the handle. Use stores the
 * handle in the draw call being recorded, while Apply converts the colours with ToDevice and sets
 * the result on the device at once. The engine is found through the material table, so without one
 * Apply does nothing.
 */
#include "graph/kgMaterialCtrl.h"

#include "Port/d3d8/D3D8.h"
#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineDx8.h"

namespace {

kgEngineDx8* MaterialEngine() { return kgTableEngine<kgMaterialCtrl, &kgMaterialTable>(); }

} // namespace

kgMaterialCtrl::kgMaterialCtrl(kgEngineDx8& engine)
    : kgObjectTable("material", &kgMaterialCtrl::DeleteObject), m_Engine(engine)
{
}

void kgMaterialCtrl::DeleteObject(kgTableObject* object) { krDELETE(static_cast<kgMaterial*>(object)); }

kgMaterialID::kgMaterialID(kgColor ambient, kgColor diffuse) { CreateAmbientDiffuse(ambient, diffuse); }

void kgMaterialID::Create(kgColor ambient, kgColor diffuse, kgColor specular, float power, kgColor emissive)
{
    kgMaterial* m = krNEW(krMEM_SLOT_GRAPH, kgMaterial);
    if (m) {
        m->m_Ambient = ambient;
        m->m_Diffuse = diffuse;
        m->m_Specular = specular;
        m->m_Power = power;
        m->m_Emissive = emissive;
    }
    // The material is filled before the handle takes it over. After a failed allocation Adopt is
    // still called, with null.
    Adopt(m, &kgMaterialCtrl::DeleteObject);
}

void kgMaterialID::CreateAmbientDiffuse(kgColor ambient, kgColor diffuse)
{
    Create(ambient, diffuse, kgColor(0xFF000000u), 0.0f, kgColor(0xFF000000u));
}

void kgMaterialID::SetAmbient(kgColor color)
{
    // The object is looked up on each call, so an empty handle makes the setter do nothing, and a
    // change shows in the other handles that share the material.
    if (kgMaterial* m = GetMaterial())
        m->m_Ambient = color;
}

void kgMaterialID::SetDiffuse(kgColor color)
{
    if (kgMaterial* m = GetMaterial())
        m->m_Diffuse = color;
}

void kgMaterialID::SetSpecular(kgColor color)
{
    if (kgMaterial* m = GetMaterial())
        m->m_Specular = color;
}

void kgMaterialID::SetEmissive(kgColor color)
{
    if (kgMaterial* m = GetMaterial())
        m->m_Emissive = color;
}

kgColor kgMaterialID::GetSpecular() const
{
    const kgMaterial* m = GetMaterial();
    return m ? m->m_Specular : kgColor(0xFF000000u);
}

void kgMaterialID::ToDevice(const kgMaterial& material, port::D3DMATERIAL8* out)
{
    // 1/255.99: white gives 0.99613, never quite 1.0. The alpha the device
    // receives is opaque: lit alpha is clamped to [0, 1] by the device, so
    // 1.0 is what a larger value would give.
    constexpr float kScale = 0.0039064027f;
    // A byte of 128 gives about 0.50002 and 0 stays 0; the colour's own alpha byte is not read.
    auto convert = [](kgColor c) {
        return port::D3DCOLORVALUE{c.GetRed() * kScale, c.GetGreen() * kScale, c.GetBlue() * kScale, 1.0f};
    };
    out->Diffuse = convert(material.m_Diffuse);
    out->Ambient = convert(material.m_Ambient);
    out->Specular = convert(material.m_Specular);
    out->Emissive = convert(material.m_Emissive);
    out->Power = material.m_Power;
}

void kgMaterialID::Apply() const
{
    const kgMaterial* m = GetMaterial();
    port::IDirect3DDevice8* device = MaterialEngine() ? MaterialEngine()->GetDevice() : nullptr;
    if (!m || m->m_ID == -1 || !device)
        return;
    port::D3DMATERIAL8 record;
    ToDevice(*m, &record);
    device->SetMaterial(&record);
}

void kgMaterialID::Use() const
{
    // Nothing reaches the device here: the draw call keeps the material, so Use has to come before
    // the engine's Draw, as in kgMesh::RenderBatches.
    if (kgEngineDrawCallCtrl* calls = kgDrawCalls())
        calls->GetCurrent()->SetMaterial(*this);
}
