// Lights: fixed-function device lights in the engine's light table, shared
// through kgLightID handles, and the ambient light, one colour set as the
// device's ambient state. Point lights are the only kind the engine builds;
// the other kinds exist only as the messages of their operations. Every light
// writes itself to and reads itself from a binary stream and a text line.
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "graph/kgColor.h"
#include "graph/kgObjectTable.h"
#include "math/kmVector3.h"

class kgEngineDx8;

class krStream;

class kgLight : public kgTableObject {
public:
    kgLight();
    virtual ~kgLight() = default;

    virtual void Reset();
    virtual bool Write(krStream& stream) const;
    virtual bool Read(krStream& stream);
    virtual void WriteTxt(krString& text) const;
    virtual bool ReadTxt(const krString& text, int& position);
    // With an id: sets the device light and switches it on.
    virtual void Enable(std::uint32_t index);
    virtual void Disable(std::uint32_t index);
    virtual void SetDirection(const kmVector3& direction);
    virtual void SetPosition(const kmVector3& position);
    virtual void SetRange(float range);
    virtual void SetRangePercent(float range, float percent);
    virtual void SetAttenuation(float a0, float a1, float a2);
    virtual void SetSpotDirection(const kmVector3& direction);
    virtual void SetSpotFalloff(float falloff);
    virtual void SetSpotTheta(float theta);
    virtual void SetSpotPhi(float phi);
    virtual kmVector3 GetDirection() const;
    virtual kmVector3 GetPosition() const;
    virtual float GetRange() const;
    virtual float GetAttenuation0() const;
    virtual float GetAttenuation1() const;
    virtual float GetAttenuation2() const;
    virtual kmVector3 GetSpotDirection() const;
    virtual float GetSpotFalloff() const;
    virtual float GetSpotTheta() const;
    virtual float GetSpotPhi() const;
    // Sets the light's device record; the base has none.
    virtual void SetDeviceLight(std::uint32_t index);

    std::uint8_t m_bEnabled = 0;
    kgColor m_Ambient{0xFF404040u};
    kgColor m_Diffuse{0xFF808080u};
    kgColor m_Specular{0xFF000000u};
};

class kgLightPoint : public kgLight {
public:
    kgLightPoint();

    void Reset() override;
    bool Write(krStream& stream) const override;
    bool Read(krStream& stream) override;
    void WriteTxt(krString& text) const override;
    bool ReadTxt(const krString& text, int& position) override;
    void SetPosition(const kmVector3& position) override;
    void SetRange(float range) override;
    // Attenuations 1, 0 and (100 / percent - 1) / range^2: full intensity at
    // the light, percent % at the range. A range or percent that is not above
    // 0 is refused (reported, nothing changes).
    void SetRangePercent(float range, float percent) override;
    void SetAttenuation(float a0, float a1, float a2) override;
    kmVector3 GetPosition() const override { return m_Position; }
    float GetRange() const override { return m_Range; }
    float GetAttenuation0() const override { return m_Attenuation[0]; }
    float GetAttenuation1() const override { return m_Attenuation[1]; }
    float GetAttenuation2() const override { return m_Attenuation[2]; }
    void SetDeviceLight(std::uint32_t index) override;

    kmVector3 m_Position{0.0f, 0.0f, 0.0f};
    float m_Range = 0.0f;
    float m_Attenuation[3] = {1.0f, 0.0f, 1.0f};
};

class kgLightAmbient {
public:
    kgLightAmbient() = default;
    explicit kgLightAmbient(kgColor color) : m_Color(color) {}
    virtual ~kgLightAmbient() = default;

    virtual bool Write(krStream& stream) const;
    virtual bool Read(krStream& stream);
    virtual void WriteTxt(krString& text) const;
    virtual bool ReadTxt(const krString& text, int& position);

    // The ambient light of the draw call being recorded (not counted as a
    // reference: the object must outlive the frame).
    void Use() const;
    kgColor GetColor() const { return m_Color; }
    // The device's ambient state becomes the colour, or black.
    void Apply() const;
    static void ApplyNone();

    kgColor m_Color{0xFF000000u};
};

class kgLightCtrl : public kgObjectTable {
public:
    explicit kgLightCtrl(kgEngineDx8& engine);
    // The engine that made the table.
    kgEngineDx8& GetEngine() const { return m_Engine; }
    kgLight* Get(std::int32_t id) const { return static_cast<kgLight*>(GetObject(id)); }
    static void DeleteObject(kgTableObject* object);

private:
    kgEngineDx8& m_Engine;
};

kgObjectTable* kgLightTable();

class kgLightID : public kgIDHandle<&kgLightTable> {
public:
    kgLightID() = default;
    ~kgLightID() override = default;

    virtual bool Write(krStream& stream) const;
    virtual bool Read(krStream& stream);
    virtual void WriteTxt(krString& text) const;
    virtual bool ReadTxt(const krString& text, int& position);

    void CreatePoint();
    void Release() { ReleaseID(); }
    void SetColors(kgColor ambient, kgColor diffuse, kgColor specular);
    void SetAmbient(kgColor color);
    void SetDiffuse(kgColor color);
    void SetSpecular(kgColor color);
    kgColor GetAmbient() const;
    kgColor GetDiffuse() const;
    kgColor GetSpecular() const;
    void SetPosition(const kmVector3& position);
    void SetRange(float range, float percent);
    float GetRange() const;
    // Records the light as on (off) in the draw call being recorded and sets
    // its enabled byte.
    void Enable();
    void Disable();
    bool IsEnabled() const;
    // Sets the light as device light index and switches it on; Unapply
    // switches it off.
    void Apply(std::uint32_t index) const;
    void Unapply(std::uint32_t index) const;
    // The replay's name for Apply.
    void ApplyToDevice(std::uint32_t index) const { Apply(index); }
    kgLight* GetLight() const { return static_cast<kgLight*>(GetObject()); }
};

class kgLightPointID : public kgLightID {};
