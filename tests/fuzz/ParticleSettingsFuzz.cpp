// Particle settings files: a settings document read with its texture, its
// render-state set and its children (named relative to data/particle/), then
// a system bound to it started and advanced (no device needed).
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "core/krINI.h"
#include "graph/kgParticleSettings.h"
#include "graph/kgParticleSystem.h"

TAVO_FUZZ_TARGET(ParticleSettings)
{
    tavofuzz::InputFile file(data, size, "particle/Fuzz.ini");
    krINI document;
    document.Load(file.Path());
    kgParticleSettings settings;
    settings.Read(document, file.Path());
    settings.LoadChildren();
    kgParticleSystem system;
    system.Init(&settings);
    kmMatrix emitter;
    emitter.SetIdentity();
    for (int i = 0; i < 4; ++i)
        system.Update(&emitter, 150.0f);
    system.Draw(emitter);
    return 0;
}
