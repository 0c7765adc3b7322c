// The animated actors' text forms and commands: in a world of its own, an
// actor and a merge actor each read the input as their text form (and
// import what it names), write their form again, and a fresh one of the
// class reads that written form back; then the input's lines run as a
// command file on a third. "$RIG" in the input stands for a scratch copy of
// the committed rigs (data/graphics/models/actors), so that imports reach
// real models without the model caches landing in the data tree.
#include <filesystem>
#include <string>

#include "ExampleWorldFuzz.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "krResident/src/rsResident.h"

namespace {

const char* const kActorClasses[] = {"rsActor", "rsMergeActor"};

// The scratch copy of the rigs, made once per process.
const std::string& RigFolder()
{
    static const std::string folder = [] {
        const std::filesystem::path to = tavofuzz::ScratchFolder() / "rig";
        std::error_code ec;
        std::filesystem::copy("data/graphics/models/actors", to,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing,
                              ec);
        return to.string();
    }();
    return folder;
}

// The input with every "$RIG" replaced by the rig folder.
krString Expand(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::string& rig = RigFolder();
    for (std::size_t at = text.find("$RIG"); at != std::string::npos; at = text.find("$RIG", at + rig.size()))
        text.replace(at, 4, rig);
    // The engine's strings end at the first zero byte, as a file read would.
    return krString(text.c_str());
}

} // namespace

TAVO_FUZZ_TARGET(Actor)
{
    const krString text = Expand(data, size);

    tavofuzz::ExampleWorld world;
    for (const char* className : kActorClasses) {
        const rsResident* prototype = world.prototypes.FindByName(className);
        if (!prototype)
            continue;
        rsResidentID reader, copy, commands;
        reader.CreateResident(prototype->GetClassID());
        copy.CreateResident(prototype->GetClassID());
        commands.CreateResident(prototype->GetClassID());
        rsResident* resident = reader.Get();
        rsResident* again = copy.Get();
        rsResident* runner = commands.Get();
        if (resident && again && runner) {
            int position = 0;
            resident->ReadTxt(text, position);
            krString form;
            resident->WriteTxt(form);
            position = 0;
            again->ReadTxt(form, position);
            runner->RunCommands(text);
        }
        reader.Destroy();
        copy.Destroy();
        commands.Destroy();
        world.residents.FlushDestroyed();
    }
    return 0;
}
