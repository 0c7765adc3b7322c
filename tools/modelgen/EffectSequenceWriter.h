// The dinosaurs' effect sequences: per body family, the animation frames
// (animation slots, which are the simulation's action codes) at which dust
// rises from a foot (walk, run, charge, the fall of a dying dinosaur) and a
// splash of sparks marks an attack's blow, at bones of the shared dinosaur
// skeleton.
//
//   <root>/design/animations/{HighQuadruped,LightQuadruped,HeavyBiped,
//       LightBiped,LowQuadruped}FX.seq
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace modelgen {

struct SeqEvent {
    std::uint16_t frame, effect, bone; // effect and bone index the name table
};
struct SeqBlock {
    std::int32_t slot;
    std::vector<SeqEvent> events;
};
// The bytes of a sequence file.
std::vector<std::uint8_t> EncodeSequenceFile(const std::vector<std::string>& names,
                                             const std::vector<SeqBlock>& blocks);

bool WriteEffectSequences(const std::filesystem::path& dataRoot);

} // namespace modelgen
