// rsParticle: a movable resident that places a particle emitter in the
// world. It owns one particle system and its settings, read from a settings
// file of the particle folder, and advances and draws the system at its own
// world matrix each time the resident tree draws it: the system advances by
// the real time elapsed on its own clock since it last advanced, so it runs
// only while it is drawn.
//
// Text form: the movable form (which itself begins with "0") directly
// followed by the settings file name in double quotes, without a blank and
// without a version of its own. The binary form is a single 32-bit 100, and
// both binary operations answer false.
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "krResident/src/rsMovable.h"

class kgParticleSystem;
class kgParticleSettings;

class rsParticle : public rsMovable {
public:
    static constexpr std::int32_t kClassID = 16;
    // Room for at least this many particles in every system.
    static constexpr std::int32_t kMinCapacity = 1000;

    // No system yet; the file name "ParticleDefault.ini".
    rsParticle();
    // Destroys the system and its settings.
    ~rsParticle() override;

    std::int32_t GetClassID() const override { return kClassID; }
    const char* GetClassName() const override { return "rsParticle"; }
    rsResident* CreateInstance() const override;
    bool Write(krStream& stream) override;
    bool Read(krStream& stream) override;
    void WriteTxt(krString& text) override;
    // Reads the movable part, then the quoted file name when one follows
    // (otherwise the name stays), and rebuilds the system from that file.
    // Answers false whatever happened.
    bool ReadTxt(const krString& text, int& position) override;
    // Advances the system under the world matrix by its own clock and draws
    // it facing the world's engine camera; nothing before a system is built.
    void Draw() override;

    // Takes the name, drops the current settings and system and builds new
    // ones from the file, with room for at least kMinCapacity particles.
    void LoadSettings(const krString& fileName);

    const krString& GetFileName() const { return m_FileName; }
    kgParticleSystem* GetSystem() const { return m_pSystem; }
    kgParticleSettings* GetSettings() const { return m_pSettings; }

private:
    void DestroySystem();

    kgParticleSystem* m_pSystem = nullptr;
    kgParticleSettings* m_pSettings = nullptr;
    krString m_FileName;
};
