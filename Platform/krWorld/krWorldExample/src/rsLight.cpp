/*
 * Ties an engine point light to the place and lifetime of a movable resident. The light exists
 * from constructor to destructor, while SetID() and Unregister() bracket the time its id is in
 * g_pLightCtrl, if there is such a list. Draw() only moves the light, and m_bOn reaches the engine
 * only through Use(), so a SetOn() shows no effect until the next Use().
 */
#include "krWorldExample/src/rsLight.h"

#include "core/krMem.h"
#include "krWorldExample/src/rsExampleBinary.h"
#include "krWorldExample/src/wdLightCtrl.h"

rsLight::rsLight()
{
    m_Light.CreatePoint();
    m_Light.SetColors(kgColor(0xFF404040u), kgColor(0xFF808080u), kgColor(0xFF000000u));
    m_Light.SetRange(kDefaultRange, kRangePercent);
}

rsLight::~rsLight() { m_Light.Release(); }

rsResident* rsLight::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, rsLight); }

void rsLight::SetID(std::int32_t id)
{
    rsMovable::SetID(id);
    // A world without a light list keeps its lights out of any list.
    if (g_pLightCtrl)
        g_pLightCtrl->AddLight(rsResidentID(id));
    // Receiving an id switches the light on whatever its state was, so a SetOn(false) has to come
    // after this call to last.
    m_bOn = true;
}

bool rsLight::Unregister()
{
    // The id is read after the movable part has unregistered, so the removal relies on that step
    // leaving the id in place.
    rsMovable::Unregister();
    if (g_pLightCtrl)
        g_pLightCtrl->RemoveLight(rsResidentID(GetID()));
    return true;
}

bool rsLight::Write(krStream& stream) { return rsWriteExampleMarker(stream, 0); }
bool rsLight::Read(krStream& stream) { return rsReadExampleMarker(stream); }

void rsLight::WriteTxt(krString& text)
{
    WriteTxtVersion(text);
    rsMovable::WriteTxt(text);
    text.AppendChar('\n');
    text.AppendBool(m_bOn);
    text.AppendChar(' ');
    m_Light.WriteTxt(text);
}

bool rsLight::ReadTxt(const krString& text, int& position)
{
    if (!ReadTxtVersion(text, position, "rsLight") || !rsMovable::ReadTxt(text, position))
        return false;
    bool on = false;
    // A missing flag keeps the current state and does not refuse the text. A flag that was read
    // stays in force even if the light's own part then fails.
    if (krString::ReadBool(text, position, on))
        m_bOn = on;
    return m_Light.ReadTxt(text, position);
}

void rsLight::Draw()
{
    UpdateWorldMatrix();
    kmMatrix world;
    GetWorldMatrix(world);
    m_Light.SetPosition(world.GetPosition());
}

void rsLight::SetRange(float range) { m_Light.SetRange(range, kRangePercent); }
float rsLight::GetRange() { return m_Light.GetRange(); }
void rsLight::GetAmbient(kgColor& out) { out = m_Light.GetAmbient(); }
void rsLight::SetAmbient(kgColor color) { m_Light.SetAmbient(color); }
void rsLight::GetDiffuse(kgColor& out) { out = m_Light.GetDiffuse(); }
void rsLight::SetDiffuse(kgColor color) { m_Light.SetDiffuse(color); }
void rsLight::GetSpecular(kgColor& out) { out = m_Light.GetSpecular(); }
void rsLight::SetSpecular(kgColor color) { m_Light.SetSpecular(color); }
void rsLight::SetOn(bool on) { m_bOn = on; }

void rsLight::Use()
{
    if (m_bOn)
        m_Light.Enable();
    else
        m_Light.Disable();
}

void rsLight::Unuse() { m_Light.Disable(); }
