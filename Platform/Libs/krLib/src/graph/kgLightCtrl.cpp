/*
 * Keeps the colours, position and falloff of lights, saves and loads them in a binary and a text
 * form, and passes them to the Direct3D device. Client code works through a handle that looks up
 * its light and forwards the call; without a light the setters do nothing and loading or saving in
 * binary fails. Enabling a handle only notes the light in the current draw call state and sets its
 * flag. The device is changed later, when the handle is applied to a light slot: the slot is
 * filled with the light's values first and switched on after that. Ambient light goes a separate
 * way, through a render state instead of a slot.
 */
#include "graph/kgLightCtrl.h"

#include <cstring>

#include "Port/d3d8/D3D8.h"
#include "core/krErrorRegistry.h"
#include "core/krStream.h"
#include "graph/kgEngineDrawCallCtrl.h"
#include "graph/kgEngineDx8.h"

namespace {

kgEngineDx8* LightEngine() { return kgTableEngine<kgLightCtrl, &kgLightTable>(); }

} // namespace

namespace {

// Versions of the saved forms (binary and text): the light's own block, and
// the block of each kind (point, ambient) after it.
constexpr std::int32_t kLightVersion = 1;
// Counted apart from kLightVersion, so the block of one kind can change without touching the
// common block before it.
constexpr std::int32_t kLightKindVersion = 0;

// Reported by the binary readers; kBadText is its counterpart for the text readers.
constexpr std::int32_t kBadVersion = krErrKind(0x80000026u);
constexpr std::int32_t kBadText = krErrKind(0x80000030u);

// The base class answers with this when it is asked for something that belongs to a certain kind
// of light. It only reports, and the caller carries on.
void Invalid(const char* kind) { krREPORT(krERR_FAILED, "Invalid Call for kgLight (only for %s)", kind); }

// Null while there is no engine, so callers have to test the result before use.
port::IDirect3DDevice8* LightDevice() { return LightEngine() ? LightEngine()->GetDevice() : nullptr; }

// Writes the value's bytes as they lie in memory, so T must be a plain type without pointers. Get
// has to be called with the same type to read it back.
template <class T>
bool Put(krStream& s, const T& v)
{
    return s.Write(&v, sizeof v, 1) == 1;
}
template <class T>
bool Get(krStream& s, T& v)
{
    return s.Read(&v, sizeof v, 1) == 1;
}

// Colours travel as blue, green, red, alpha bytes: the colour word in
// little-endian order.
bool WriteColorBytes(krStream& s, kgColor c) { return Put(s, c.m_Color); }
bool ReadColorBytes(krStream& s, kgColor& c) { return Get(s, c.m_Color); }

void AppendColor(krString& text, kgColor c)
{
    char buffer[64];
    // The text order is red, green, blue, alpha, unlike the byte order of the binary form. The
    // longest result, "255,255,255,255", has 15 characters.
    std::snprintf(buffer, sizeof buffer, "%u,%u,%u,%u", c.GetRed(), c.GetGreen(), c.GetBlue(), c.GetAlpha());
    text.AppendText(buffer);
}

// Red, one separator, green, one separator, blue, and alpha only after a
// comma (255 otherwise); a component without digits keeps its value.
void ReadColor(const krString& text, int& pos, kgColor& c)
{
    // Alpha starts at 255 and not at the old value: "10,20,30" gives an opaque colour,
    // "10,20,30,40" an alpha of 40.
    std::uint8_t r = c.GetRed(), g = c.GetGreen(), b = c.GetBlue(), a = 255;
    krString::ReadInt8(r, text, pos);
    // Whatever character stands here is taken as the separator. The test keeps pos from moving
    // past the end of the text.
    if (pos < text.GetLength())
        ++pos;
    krString::ReadInt8(g, text, pos);
    if (pos < text.GetLength())
        ++pos;
    krString::ReadInt8(b, text, pos);
    // Only a comma announces an alpha value. A space after blue ends the colour, so the first
    // number of the next colour is not taken for alpha.
    if (pos < text.GetLength() && text[pos] == ',') {
        ++pos;
        a = c.GetAlpha();
        krString::ReadInt8(a, text, pos);
    }
    c.Set(r, g, b, a);
}

// Maps components from 0..255 to about 0..1, so 128 becomes roughly 0.502. The alpha handed to the
// device is 0 whatever the colour holds.
port::D3DCOLORVALUE DeviceColor(kgColor c)
{
    constexpr float kScale = 0.0039215684f; // 1/255
    return {c.GetRed() * kScale, c.GetGreen() * kScale, c.GetBlue() * kScale, 0.0f};
}

} // namespace

// ---------------------------------------------------------------- kgLight

kgLight::kgLight() { m_RefCount = 0; }

void kgLight::Reset()
{
    m_Ambient = kgColor(0xFF404040u);
    m_Diffuse = kgColor(0xFF808080u);
    m_Specular = kgColor(0xFF000000u);
    // Enable and Disable return at once while the ID is -1, so a light that was reset does not
    // reach the device until it has an ID again.
    m_ID = -1;
    m_RefCount = 0;
    m_bEnabled = 0;
}

bool kgLight::Write(krStream& stream) const
{
    const std::int32_t version = kLightVersion;
    // The version stands first so that Read can refuse a foreign block before it touches a member.
    return Put(stream, version) && WriteColorBytes(stream, m_Ambient) && WriteColorBytes(stream, m_Diffuse) &&
           WriteColorBytes(stream, m_Specular) && Put(stream, m_bEnabled);
}

bool kgLight::Read(krStream& stream)
{
    std::int32_t version = 0;
    if (!Get(stream, version))
        return false;
    // Only the current version is accepted; there is no conversion of others. The stream is then
    // already past the version number.
    if (version != kLightVersion) {
        krREPORT(kBadVersion, "Bad data version in kgLight::Read");
        return false;
    }
    // If the stream ends part way, the colours read before that point have already replaced the
    // old ones.
    return ReadColorBytes(stream, m_Ambient) && ReadColorBytes(stream, m_Diffuse) &&
           ReadColorBytes(stream, m_Specular) && Get(stream, m_bEnabled);
}

void kgLight::WriteTxt(krString& text) const
{
    // After Reset the text is "1 64,64,64,255 128,128,128,255 0,0,0,255 0": version, ambient,
    // diffuse, specular and the enabled flag.
    text.AppendValue(kLightVersion, "%d ");
    AppendColor(text, m_Ambient);
    text.AppendChar(' ');
    AppendColor(text, m_Diffuse);
    text.AppendChar(' ');
    AppendColor(text, m_Specular);
    text.AppendChar(' ');
    text.AppendValue(m_bEnabled, "%d");
}

bool kgLight::ReadTxt(const krString& text, int& position)
{
    // Starts at a value that is not a valid version.
    std::int32_t version = -1;
    if (!krString::ReadInt(version, text, position) || version != kLightVersion) {
        krREPORT(kBadText, "Bad data in kgLight::ReadTxt");
        return false;
    }
    // ReadColor reports no failure, so missing colours show up only if the enabled number after
    // them cannot be read. The colours have been changed by then.
    ReadColor(text, position, m_Ambient);
    ReadColor(text, position, m_Diffuse);
    ReadColor(text, position, m_Specular);
    std::int32_t enabled = 0;
    if (!krString::ReadInt(enabled, text, position))
        return false;
    m_bEnabled = std::uint8_t(enabled);
    return true;
}

// Puts the light into the device's light slot index. Needs a device and an ID other than -1,
// otherwise nothing happens.
void kgLight::Enable(std::uint32_t index)
{
    port::IDirect3DDevice8* device = LightDevice();
    if (m_ID == -1 || !device)
        return;
    // The values go in before the slot is switched on, so the device does not draw with what an
    // earlier light left there.
    SetDeviceLight(index);
    device->LightEnable(index, port::TRUE);
}

void kgLight::Disable(std::uint32_t index)
{
    port::IDirect3DDevice8* device = LightDevice();
    if (m_ID == -1 || !device)
        return;
    // The slot keeps its values and is only switched off.
    device->LightEnable(index, port::FALSE);
}

// These setters leave the light unchanged and report the kind that supports the call. A kind that
// has the property replaces them, as kgLightPoint does for position, range and attenuation.
void kgLight::SetDirection(const kmVector3&) { Invalid("kgLightDirectional"); }
void kgLight::SetPosition(const kmVector3&) { Invalid("kgLightPoint"); }
void kgLight::SetRange(float) { Invalid("kgLightPoint"); }
void kgLight::SetRangePercent(float, float) { Invalid("kgLightPoint"); }
void kgLight::SetAttenuation(float, float, float) { Invalid("kgLightPoint"); }
void kgLight::SetSpotDirection(const kmVector3&) { Invalid("kgLightSpot"); }
void kgLight::SetSpotFalloff(float) { Invalid("kgLightSpot"); }
void kgLight::SetSpotTheta(float) { Invalid("kgLightSpot"); }
void kgLight::SetSpotPhi(float) { Invalid("kgLightSpot"); }

// The getters down to GetSpotPhi report in the same way and then return zeros, so a caller always
// gets a defined value.
kmVector3 kgLight::GetDirection() const
{
    Invalid("kgLightDirectional");
    return kmVector3(0.0f, 0.0f, 0.0f);
}
kmVector3 kgLight::GetPosition() const
{
    Invalid("kgLightPoint");
    return kmVector3(0.0f, 0.0f, 0.0f);
}
float kgLight::GetRange() const
{
    Invalid("kgLightPoint");
    return 0.0f;
}
float kgLight::GetAttenuation0() const
{
    Invalid("kgLightPoint");
    return 0.0f;
}
float kgLight::GetAttenuation1() const
{
    Invalid("kgLightPoint");
    return 0.0f;
}
float kgLight::GetAttenuation2() const
{
    Invalid("kgLightPoint");
    return 0.0f;
}
kmVector3 kgLight::GetSpotDirection() const
{
    Invalid("kgLightSpot");
    return kmVector3(0.0f, 0.0f, 0.0f);
}
float kgLight::GetSpotFalloff() const
{
    Invalid("kgLightSpot");
    return 0.0f;
}
float kgLight::GetSpotTheta() const
{
    Invalid("kgLightSpot");
    return 0.0f;
}
float kgLight::GetSpotPhi() const
{
    Invalid("kgLightSpot");
    return 0.0f;
}

// The common part has no device form of its own; kgLightPoint supplies one.
void kgLight::SetDeviceLight(std::uint32_t) {}

// ---------------------------------------------------------------- kgLightPoint

kgLightPoint::kgLightPoint() = default;

void kgLightPoint::Reset()
{
    kgLight::Reset();
    m_Position = kmVector3(0.0f, 0.0f, 0.0f);
    // Direct3D lights nothing beyond a light's range, so a point light has no effect until a range
    // is set.
    m_Range = 0.0f;
    // The three factors are the constant, linear and quadratic terms of Direct3D's falloff 1 / (a0
    // + a1*d + a2*d*d). These defaults give 1/5 at distance 2.
    m_Attenuation[0] = 1.0f;
    m_Attenuation[1] = 0.0f;
    m_Attenuation[2] = 1.0f;
}

bool kgLightPoint::Write(krStream& stream) const
{
    const std::int32_t version = kLightKindVersion;
    // The common block comes first, then this kind's own version, position, range and the three
    // attenuation factors.
    return kgLight::Write(stream) && Put(stream, version) && Put(stream, m_Position.x) && Put(stream, m_Position.y) &&
           Put(stream, m_Position.z) && Put(stream, m_Range) && Put(stream, m_Attenuation[0]) &&
           Put(stream, m_Attenuation[1]) && Put(stream, m_Attenuation[2]);
}

bool kgLightPoint::Read(krStream& stream)
{
    // The common block has to be consumed first to bring the stream to this kind's version. If a
    // later step fails, the common members already hold the new values.
    if (!kgLight::Read(stream))
        return false;
    std::int32_t version = -1;
    if (!Get(stream, version))
        return false;
    if (version != kLightKindVersion) {
        krREPORT(kBadVersion, "Bad data version in kgLightPoint::Read");
        return false;
    }
    return Get(stream, m_Position.x) && Get(stream, m_Position.y) && Get(stream, m_Position.z) &&
           Get(stream, m_Range) && Get(stream, m_Attenuation[0]) && Get(stream, m_Attenuation[1]) &&
           Get(stream, m_Attenuation[2]);
}

void kgLightPoint::WriteTxt(krString& text) const
{
    kgLight::WriteTxt(text);
    char buffer[256];
    // The leading space separates this block from the enabled flag that ends the common text. The
    // %f format keeps six decimals, while the binary form keeps the exact floats.
    std::snprintf(buffer, sizeof buffer, " %d %f,%f,%f %f %f %f %f", int(kLightKindVersion), double(m_Position.x),
                  double(m_Position.y), double(m_Position.z), double(m_Range), double(m_Attenuation[0]),
                  double(m_Attenuation[1]), double(m_Attenuation[2]));
    text.AppendText(buffer);
}

bool kgLightPoint::ReadTxt(const krString& text, int& position)
{
    if (!kgLight::ReadTxt(text, position))
        return false;
    std::int32_t version = 0;
    krString::ReadInt(version, text, position);
    if (version != kLightKindVersion) {
        krREPORT(kBadText, "Bad data in kgLightPoint::ReadTxt");
        return false;
    }
    // The position is written with commas, so one character is skipped after x and after y, but
    // none after z.
    krString::ReadFloat(m_Position.x, text, position);
    if (position < text.GetLength())
        ++position;
    krString::ReadFloat(m_Position.y, text, position);
    if (position < text.GetLength())
        ++position;
    krString::ReadFloat(m_Position.z, text, position);
    krString::ReadFloat(m_Range, text, position);
    krString::ReadFloat(m_Attenuation[0], text, position);
    krString::ReadFloat(m_Attenuation[1], text, position);
    return krString::ReadFloat(m_Attenuation[2], text, position);
}

void kgLightPoint::SetPosition(const kmVector3& position) { m_Position = position; }
void kgLightPoint::SetRange(float range) { m_Range = range; }

// Sets the range and chooses the falloff so that the given percentage of the light is left at that
// distance. Earlier attenuation factors are replaced.
void kgLightPoint::SetRangePercent(float range, float percent)
{
    // Written as negated comparisons so that a NaN is refused too. A refused call leaves the light
    // as it was.
    if (!(range > 0.0f) || !(percent > 0.0f)) {
        krREPORT(krERR_FAILED, "kgLight::SetRangePercent: range %g and percent %g must be above 0", double(range),
                 double(percent));
        return;
    }
    m_Range = range;
    m_Attenuation[0] = 1.0f;
    m_Attenuation[1] = 0.0f;
    // Solves 1 / (1 + a2*range*range) = percent/100 for a2. Range 10 and percent 50 give (2 - 1) /
    // 100 = 0.01, and at distance 10 the light is 1 / (1 + 1) = 0.5. Percent 100 gives 0, which
    // means no falloff within the range.
    m_Attenuation[2] = (100.0f / percent - 1.0f) / (range * range);
}

// Takes the factors unchecked and leaves the range alone. A later SetRangePercent overwrites them.
void kgLightPoint::SetAttenuation(float a0, float a1, float a2)
{
    m_Attenuation[0] = a0;
    m_Attenuation[1] = a1;
    m_Attenuation[2] = a2;
}

void kgLightPoint::SetDeviceLight(std::uint32_t index)
{
    port::IDirect3DDevice8* device = LightDevice();
    if (!device)
        return;
    port::D3DLIGHT8 light;
    // Zeroes the fields that a point light does not set, such as direction and the spot angles,
    // which would otherwise hold stack contents.
    std::memset(&light, 0, sizeof light);
    light.Type = port::D3DLIGHT_POINT;
    light.Diffuse = DeviceColor(m_Diffuse);
    light.Specular = DeviceColor(m_Specular);
    light.Ambient = DeviceColor(m_Ambient);
    light.Position = {m_Position.x, m_Position.y, m_Position.z};
    light.Range = m_Range;
    light.Attenuation0 = m_Attenuation[0];
    light.Attenuation1 = m_Attenuation[1];
    light.Attenuation2 = m_Attenuation[2];
    // The device works with the values as they are at this call. Later changes to the light need
    // another Enable to reach it.
    device->SetLight(index, &light);
}

// ---------------------------------------------------------------- kgLightAmbient

bool kgLightAmbient::Write(krStream& stream) const
{
    // An ambient light is saved without the common light block: its record is just the version and
    // one colour.
    const std::int32_t version = kLightKindVersion;
    return Put(stream, version) && WriteColorBytes(stream, m_Color);
}

bool kgLightAmbient::Read(krStream& stream)
{
    std::int32_t version = -1;
    if (!Get(stream, version))
        return false;
    // A refused version leaves the colour as it was.
    if (version != kLightKindVersion) {
        krREPORT(kBadVersion, "Bad data version in kgLightAmbient::Read");
        return false;
    }
    return ReadColorBytes(stream, m_Color);
}

void kgLightAmbient::WriteTxt(krString& text) const
{
    text.AppendValue(kLightKindVersion, "%d ");
    AppendColor(text, m_Color);
}

bool kgLightAmbient::ReadTxt(const krString& text, int& position)
{
    // The expected version is 0, so the start value has to be a different number.
    std::int32_t version = -1;
    if (!krString::ReadInt(version, text, position) || version != kLightKindVersion) {
        krREPORT(kBadText, "Bad data in kgLightAmbient::ReadTxt");
        return false;
    }
    ReadColor(text, position, m_Color);
    return true;
}

// Hands the light to the current draw call state and does not touch the device, which is the job
// of Apply. Does nothing without a draw call control.
void kgLightAmbient::Use() const
{
    if (kgEngineDrawCallCtrl* calls = kgDrawCalls())
        calls->GetCurrent()->SetAmbient(this, true);
}

void kgLightAmbient::Apply() const
{
    // The render state takes a packed 0xAARRGGBB word, so the colour goes over as it is, without
    // the conversion to floats that slot lights need.
    if (port::IDirect3DDevice8* device = LightDevice())
        device->SetRenderState(port::D3DRS_AMBIENT, m_Color.m_Color);
}

// Sets black, so that the ambient colour of an earlier draw does not carry over into one without
// ambient light.
void kgLightAmbient::ApplyNone()
{
    if (port::IDirect3DDevice8* device = LightDevice())
        device->SetRenderState(port::D3DRS_AMBIENT, 0);
}

// ---------------------------------------------------------------- table and handle

kgLightCtrl::kgLightCtrl(kgEngineDx8& engine) : kgObjectTable("Light", &kgLightCtrl::DeleteObject), m_Engine(engine) {}

// The deleter given to the table and to Adopt. The cast is not checked, so an object deleted
// through it has to be a kgLight.
void kgLightCtrl::DeleteObject(kgTableObject* object) { krDELETE(static_cast<kgLight*>(object)); }

bool kgLightID::Write(krStream& stream) const
{
    const kgLight* light = GetLight();
    return light && light->Write(stream);
}

// Fills the light the handle already has and does not create one, so a handle without a light
// needs CreatePoint first. The light's kind must match the kind that was saved, because the record
// does not name it.
bool kgLightID::Read(krStream& stream)
{
    kgLight* light = GetLight();
    return light && light->Read(stream);
}

void kgLightID::WriteTxt(krString& text) const
{
    // Without a light the text stays unchanged, and the caller is not told.
    if (const kgLight* light = GetLight())
        light->WriteTxt(text);
}

bool kgLightID::ReadTxt(const krString& text, int& position)
{
    kgLight* light = GetLight();
    return light && light->ReadTxt(text, position);
}

void kgLightID::CreatePoint()
{
    kgLightPoint* light = krNEW(krMEM_SLOT_GRAPH, kgLightPoint);
    // The count of 1 stands for this handle, which takes the new light over through Adopt.
    if (light)
        light->m_RefCount = 1;
    Adopt(light, &kgLightCtrl::DeleteObject);
}

// Changes the stored colours only; the device sees them the next time the light is applied. The
// single colour setters below behave the same way.
void kgLightID::SetColors(kgColor ambient, kgColor diffuse, kgColor specular)
{
    if (kgLight* light = GetLight()) {
        light->m_Ambient = ambient;
        light->m_Diffuse = diffuse;
        light->m_Specular = specular;
    }
}

void kgLightID::SetAmbient(kgColor color)
{
    if (kgLight* light = GetLight())
        light->m_Ambient = color;
}

void kgLightID::SetDiffuse(kgColor color)
{
    if (kgLight* light = GetLight())
        light->m_Diffuse = color;
}

void kgLightID::SetSpecular(kgColor color)
{
    if (kgLight* light = GetLight())
        light->m_Specular = color;
}

// Without a light the result is a default kgColor, which a caller cannot tell from a stored colour
// of that value. The other two colour getters do the same.
kgColor kgLightID::GetAmbient() const
{
    const kgLight* light = GetLight();
    return light ? light->m_Ambient : kgColor();
}

kgColor kgLightID::GetDiffuse() const
{
    const kgLight* light = GetLight();
    return light ? light->m_Diffuse : kgColor();
}

kgColor kgLightID::GetSpecular() const
{
    const kgLight* light = GetLight();
    return light ? light->m_Specular : kgColor();
}

void kgLightID::SetPosition(const kmVector3& position)
{
    // A kind of light without a position reports the call and ignores it.
    if (kgLight* light = GetLight())
        light->SetPosition(position);
}

// Goes through SetRangePercent, so it replaces the attenuation factors along with the range.
void kgLightID::SetRange(float range, float percent)
{
    if (kgLight* light = GetLight())
        light->SetRangePercent(range, percent);
}

float kgLightID::GetRange() const
{
    const kgLight* light = GetLight();
    return light ? light->GetRange() : 0.0f;
}

// Marks the light for the draw calls that follow. No device slot is chosen here; that happens in
// Apply.
void kgLightID::Enable()
{
    if (kgEngineDrawCallCtrl* calls = kgDrawCalls())
        calls->GetCurrent()->SetLight(*this, true);
    // The flag is set even when there is no draw call control, so IsEnabled and the saved forms
    // still show the request.
    if (kgLight* light = GetLight())
        light->m_bEnabled = 1;
}

// Withdraws the light from the current draw call state. A device slot that is already lit stays on
// until Unapply.
void kgLightID::Disable()
{
    if (kgEngineDrawCallCtrl* calls = kgDrawCalls())
        calls->GetCurrent()->SetLight(*this, false);
    if (kgLight* light = GetLight())
        light->m_bEnabled = 0;
}

// Tells what was last requested or loaded, not whether a device slot is lit. False without a
// light.
bool kgLightID::IsEnabled() const
{
    const kgLight* light = GetLight();
    return light && light->m_bEnabled == 1;
}

// Fills and lights the given device slot. The enabled flag is not consulted, so the caller decides
// which lights to apply.
void kgLightID::Apply(std::uint32_t index) const
{
    if (kgLight* light = GetLight())
        light->Enable(index);
}

// Must be given the same index as Apply, because the light does not remember its slot.
void kgLightID::Unapply(std::uint32_t index) const
{
    if (kgLight* light = GetLight())
        light->Disable(index);
}
