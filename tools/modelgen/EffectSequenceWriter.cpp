#include "EffectSequenceWriter.h"

#include "../ToolFile.h"

namespace modelgen {
namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Name table: the effects first, then the bones.
enum : std::uint16_t { kDust, kSparks, kLToe, kRToe, kLHand, kRHand, kPelvis, kHead, kTailTip };
const std::vector<std::string> kNames = {"Dust.ini",     "Sparks.ini",      "Bip01_L_Toe0",
                                         "Bip01_R_Toe0", "Bip01_L_Finger0", "Bip01_R_Finger0",
                                         "Bip01_Pelvis", "Bip01_Head",      "Bip01_Tail3"};

// Animation slots are the simulation's action codes.
enum : std::int32_t {
    kWalk = 1,
    kRun = 2,
    kHeadAttackLow = 9,
    kHeadAttackHigh = 10,
    kHeadAttackMiddle = 11,
    kHeadCharge = 12,
    kHandAttack = 13,
    kFeetAttack = 14,
    kTailAttack = 15,
    kCollapse = 21
};

// The frames of a family's footfalls: the left foot, then the right one, in
// the walk (1.2 s, 36 frames) and in the run (0.6 s, 18 frames).
struct Family {
    const char* name;
    bool fourLegged;
    std::uint16_t walkLeft, walkRight, runLeft, runRight;
};
// Every family's clips swing each foot ahead until it is set down, the right
// one a quarter into the cycle, the left three quarters (the walk's frames 9
// and 27, the run's 5 and 14).
const Family kFamilies[] = {{"HighQuadruped", true, 27, 9, 14, 5},
                            {"LightQuadruped", true, 27, 9, 14, 5},
                            {"HeavyBiped", false, 27, 9, 14, 5},
                            {"LightBiped", false, 27, 9, 14, 5},
                            {"LowQuadruped", true, 27, 9, 14, 5}};

// Footfalls of a gait, in frame order: each foot at its frame; a four-legged
// family sets the opposite hand down with each foot (an event of the same
// frame, chained).
void Footfalls(std::int32_t slot, std::uint16_t left, std::uint16_t right, bool fourLegged,
               std::vector<SeqBlock>& blocks)
{
    SeqBlock b{slot, {}};
    auto step = [&](std::uint16_t frame, std::uint16_t toe, std::uint16_t hand) {
        b.events.push_back({frame, kDust, toe});
        if (fourLegged)
            b.events.push_back({frame, kDust, hand});
    };
    if (left <= right) {
        step(left, kLToe, kRHand);
        step(right, kRToe, kLHand);
    } else {
        step(right, kRToe, kLHand);
        step(left, kLToe, kRHand);
    }
    blocks.push_back(b);
}

} // namespace

std::vector<std::uint8_t> EncodeSequenceFile(const std::vector<std::string>& names, const std::vector<SeqBlock>& blocks)
{
    std::vector<std::uint8_t> out;
    Put32(out, std::uint32_t(blocks.size()));
    Put32(out, 0);
    Put32(out, std::uint32_t(names.size()));
    for (const std::string& n : names) {
        Put32(out, std::uint32_t(n.size() + 1));
        out.insert(out.end(), n.begin(), n.end());
        out.push_back(0);
    }
    for (const SeqBlock& b : blocks) {
        Put32(out, std::uint32_t(b.slot));
        Put32(out, std::uint32_t(b.events.size()));
        for (const SeqEvent& e : b.events) {
            Put16(out, e.frame);
            Put16(out, e.effect);
            Put16(out, e.bone);
        }
    }
    return out;
}

bool WriteEffectSequences(const std::filesystem::path& dataRoot)
{
    bool ok = true;
    for (const Family& f : kFamilies) {
        std::vector<SeqBlock> blocks;
        Footfalls(kWalk, f.walkLeft, f.walkRight, f.fourLegged, blocks);
        Footfalls(kRun, f.runLeft, f.runRight, f.fourLegged, blocks);
        Footfalls(kHeadCharge, f.runLeft, f.runRight, f.fourLegged, blocks); // the charge plays the run
        // The attacks: sparks where the blow lands, at the attack clip's
        // strike (frame 12): the head's three blows, the hand, the foot and
        // the tail's tip.
        for (std::int32_t slot : {kHeadAttackLow, kHeadAttackHigh, kHeadAttackMiddle})
            blocks.push_back({slot, {{12, kSparks, kHead}}});
        blocks.push_back({kHandAttack, {{12, kSparks, kRHand}}});
        blocks.push_back({kFeetAttack, {{12, kSparks, kRToe}}});
        blocks.push_back({kTailAttack, {{12, kSparks, kTailTip}}});
        blocks.push_back({kCollapse, {{30, kDust, kPelvis}}}); // the body lands
        const std::vector<std::uint8_t> bytes = EncodeSequenceFile(kNames, blocks);
        const std::filesystem::path path = dataRoot / "design" / "animations" / (std::string(f.name) + "FX.seq");
        ok = ToolWriteFile(path, bytes.data(), bytes.size()) && ok;
    }
    return ok;
}

} // namespace modelgen
