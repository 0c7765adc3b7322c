// rsLight: a movable resident that owns an engine point light. Drawing the
// resident moves the light to the resident's world position; the light is
// put into draw calls only by Use and Unuse, which the application calls.
// The resident enters the world's light list when it receives its id and
// leaves it when it is unregistered.
//
// Text form: "0", a blank, the movable form, a line feed, the on flag, a
// blank and the point light's own text form. The binary form is a single
// 32-bit 0, and both binary operations answer false.
#pragma once
#include <cstdint>

#include "graph/kgColor.h"
#include "graph/kgLightCtrl.h"
#include "krResident/src/rsMovable.h"

class rsLight : public rsMovable {
public:
    static constexpr std::int32_t kClassID = 8;
    // The light's defaults: range 100 with 10 percent of the intensity left
    // there.
    static constexpr float kDefaultRange = 100.0f;
    static constexpr float kRangePercent = 10.0f;

    // Creates the point light (ambient 0xFF404040, diffuse 0xFF808080,
    // specular 0xFF000000, range 100 at 10 percent). The light is off until
    // the resident receives its id.
    rsLight();
    // Destroys the light, then the movable part.
    ~rsLight() override;

    std::int32_t GetClassID() const override { return kClassID; }
    const char* GetClassName() const override { return "rsLight"; }
    rsResident* CreateInstance() const override;
    // Stores the id, enters the light list and switches the light on.
    void SetID(std::int32_t id) override;
    // Unregisters as a movable resident, then leaves the light list.
    bool Unregister() override;
    bool Write(krStream& stream) override;
    bool Read(krStream& stream) override;
    void WriteTxt(krString& text) override;
    // Refuses another version or a movable form the movable part refuses;
    // the answer is then that of the point light's reader.
    bool ReadTxt(const krString& text, int& position) override;
    // Brings the world matrix up to date and puts the light there.
    void Draw() override;

    // Sets the range, keeping 10 percent of the intensity at the range.
    virtual void SetRange(float range);
    virtual float GetRange();
    virtual void GetAmbient(kgColor& out);
    virtual void SetAmbient(kgColor color);
    virtual void GetDiffuse(kgColor& out);
    virtual void SetDiffuse(kgColor color);
    virtual void GetSpecular(kgColor& out);
    virtual void SetSpecular(kgColor color);
    // Stores the on flag only.
    virtual void SetOn(bool on);
    // Puts the light into the current draw call, enabled when the on flag
    // is set, and sets the light's own enabled flag to the on flag.
    virtual void Use();
    // Puts the light into the current draw call disabled and clears its
    // enabled flag.
    virtual void Unuse();

    bool IsOn() const { return m_bOn; }
    const kgLightPointID& GetLight() const { return m_Light; }

private:
    bool m_bOn = false;
    kgLightPointID m_Light;
};
