// Recipes of the dinosaurs' textures, uncompressed Targa files, top row
// first:
//   dinos/dinobase.tga            16 x 16, 24 bits: plain light grey
//   dinos/skin_<name>.tga         64 x 64, 24 bits: the nine skin patterns
//                                 (plain, striped or spotted, three colours),
//                                 light belly, dark back, a bone strip
//   dinos/states/state_*.tga      32 x 32, 24 bits: healthy (white), injured
//                                 (white with red scratches), badly hurt
//   billboard/indics_besoins_*.tga 32 x 32, 32 bits: the four need icons, a
//                                 coloured disc with a white mark
//   elements_sup/bonus/empty.tga  8 x 8, 24 bits: white
//   elements_sup/bonus/bonus_speed.tga 32 x 32, 24 bits: the look of a
//                                 dinosaur under a speed bonus: gold with
//                                 light diagonal streaks
//   elements_sup/bonus/bonus_attack.tga 32 x 32, 24 bits: the look of a
//                                 dinosaur roused to attack: dark red with
//                                 light red streaks the other way
//   elements_sup/bonus/bonus_perception.tga 32 x 32, 24 bits: the look of
//                                 a dinosaur woken alert: sky blue with
//                                 white dots
//   elements_sup/bonus/bonus_courage.tga 32 x 32, 24 bits: the look of a
//                                 dinosaur made bold by a meal: green with
//                                 light green bands across
//   elements_sup/bonus/bonus_armor.tga 32 x 32, 24 bits: the look of a
//                                 dinosaur off balance, its guard down: pale
//                                 bronze with a dark checker
//   elements_sup/bonus/bonus_intelligence.tga 32 x 32, 24 bits: the look of
//                                 a dazed dinosaur: violet with light rings
//   elements_sup/bonus/bonus_jump.tga 32 x 32, 24 bits: the look of a
//                                 dinosaur given a spring: orange with light
//                                 chevrons pointing up
//   elements_sup/bonus/bonus_visibility.tga 32 x 32, 24 bits: the look of a
//                                 camouflaged dinosaur: dark green with olive
//                                 leaf blotches
//   elements_sup/bonus/bonus_invincibility.tga 32 x 32, 24 bits: the look
//                                 of an invincible dinosaur: silver with a
//                                 white grid
//   shadow.tga                    64 x 64, 32 bits: black, a round blob in
//                                 the top-left quarter and a long one in the
//                                 right half, in the alpha
// Integer arithmetic only, so the bytes are the same on every machine.
#include "DinosaurTextures.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "../ToolFile.h"
#include "TgaImage.h"

namespace {

struct Rgb {
    int r, g, b;
};

bool Write(const std::string& path, int w, int h, int bits, const std::vector<std::uint8_t>& pixels)
{
    const std::vector<std::uint8_t> bytes = TgaBytes(w, h, bits, pixels);
    return ToolWriteFile(path, bytes.data(), bytes.size());
}

void Put(std::vector<std::uint8_t>& p, Rgb c)
{
    auto clamp = [](int v) { return std::uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    p.push_back(clamp(c.b));
    p.push_back(clamp(c.g));
    p.push_back(clamp(c.r));
}

int HashByte(int x, int y, int seed)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return int((h ^ (h >> 16)) & 0xFF);
}

// kind 0 plain (one colour in rows of scutes: plates outlined in the mark
// colour, each row set half a plate over), 1 striped, 2 spotted. The models
// map the skin so that x
// runs from the belly (0) over the flank to the back (57) and y along the
// body; the belly is lighter and the back darker. The last four columns are
// bone, for horns, plates, spikes and claws.
bool Skin(const std::string& path, int kind, Rgb base, Rgb mark, int seed)
{
    std::vector<std::uint8_t> p;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int n = HashByte(x / 2, y / 2, seed) / 16 - 8;
            if (x >= 60) {
                Put(p, {224 + n, 214 + n, 184 + n});
                continue;
            }
            bool marked = false;
            int scute = 0; // percent of light added at a scute's middle
            if (kind == 0) {
                // Scutes 10 texels across and 8 along, each row set half a
                // scute over: a rim of the mark colour 2 texels wide and a
                // middle that rises lighter, so the plain skins read as
                // armour, not as flat paint.
                const int sx = (x + (y / 8) % 2 * 5) % 10, sy = y % 8;
                const int edge = std::min(std::min(sx, 9 - sx), std::min(sy, 7 - sy));
                marked = x > 12 && edge == 0;
                scute = x > 12 ? 6 * std::min(edge, 3) : 0;
            } else if (kind == 1)
                marked = ((y + x / 4) / 8) % 2 == 0 && x > 12;
            else if (kind == 2) {
                const int cx = (x / 16) * 16 + 8, cy = (y / 16) * 16 + 8;
                const int dx = x - cx, dy = y - cy;
                marked = dx * dx + dy * dy < 20 + HashByte(x / 16, y / 16, seed) / 8;
            }
            const Rgb c = marked ? mark : base;
            // Percent of the colour: 125 at the belly down to 80 along the
            // back's ridge.
            const int light = x < 16 ? 125 - x : (x < 40 ? 110 - (x - 16) : 86 - (x - 40) / 3);
            const int shade = light + scute;
            Put(p, {c.r * shade / 100 + n, c.g * shade / 100 + n, c.b * shade / 100 + n});
        }
    return Write(path, 64, 64, 24, p);
}

bool State(const std::string& path, int wounds)
{
    std::vector<std::uint8_t> p;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool red = false;
            for (int k = 0; k < wounds; ++k) {
                const int d = (x + y + k * 11) % 32;
                red = red || (d == 0 && (y / 4 + k) % 3 == 0);
            }
            Put(p, red ? Rgb{200, 30, 30} : Rgb{255, 255, 255});
        }
    return Write(path, 32, 32, 24, p);
}

// A disc in the colour with a white mark (shape 0 bar, 1 cross, 2 ring, 3 dot).
bool Icon(const std::string& path, Rgb colour, int mark)
{
    std::vector<std::uint8_t> p;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = 2 * x - 31, dy = 2 * y - 31;
            const int r2 = dx * dx + dy * dy;
            const bool inside = r2 <= 30 * 30;
            bool white = false;
            if (mark == 0)
                white = dy * dy < 36 && dx * dx < 324;
            else if (mark == 1)
                white = (dx - dy) * (dx - dy) < 50 || (dx + dy) * (dx + dy) < 50;
            else if (mark == 2)
                white = r2 > 12 * 12 && r2 < 17 * 17;
            else
                white = r2 < 8 * 8;
            const Rgb c = white && inside ? Rgb{255, 255, 255} : colour;
            Put(p, c);
            p.push_back(inside ? 255 : 0);
        }
    return Write(path, 32, 32, 32, p);
}

bool Shadow(const std::string& path)
{
    std::vector<std::uint8_t> p;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int alpha = 0;
            if (x < 32 && y < 32) {
                const int dx = 2 * x - 31, dy = 2 * y - 31;
                const int r2 = dx * dx + dy * dy;
                alpha = r2 >= 900 ? 0 : 160 * (900 - r2) / 900;
            } else if (x >= 32) {
                const int dx = 4 * (x - 32) - 62, dy = 2 * y - 63;
                const int r2 = dx * dx + dy * dy;
                alpha = r2 >= 3900 ? 0 : 160 * (3900 - r2) / 3900;
            }
            Put(p, {0, 0, 0});
            p.push_back(std::uint8_t(alpha));
        }
    return Write(path, 64, 64, 32, p);
}

} // namespace

bool WriteDinosaurTextures(const char* actorsFolder)
{
    const std::string root = std::string(actorsFolder) + "/";
    bool ok = true;
    {
        std::vector<std::uint8_t> p;
        for (int i = 0; i < 16 * 16; ++i)
            Put(p, {200, 200, 190});
        ok = Write(root + "dinos/dinobase.tga", 16, 16, 24, p) && ok;
    }
    struct SkinRecipe {
        const char* name;
        int kind;
        Rgb base, mark;
    };
    const SkinRecipe skins[] = {
        {"plainolive", 0, {120, 140, 70}, {66, 80, 36}},     {"plaingrey", 0, {128, 120, 100}, {62, 56, 44}},
        {"plainbrown", 0, {140, 105, 70}, {76, 52, 30}},     {"stripedgreen", 1, {90, 140, 70}, {50, 80, 40}},
        {"stripedred", 1, {170, 90, 60}, {90, 40, 30}},      {"stripedblue", 1, {90, 110, 150}, {40, 50, 90}},
        {"spottedsand", 2, {200, 180, 130}, {120, 90, 50}},  {"spottedgreen", 2, {110, 150, 90}, {60, 90, 40}},
        {"spottedpurple", 2, {140, 100, 150}, {80, 50, 90}},
    };
    int seed = 1;
    for (const SkinRecipe& s : skins)
        ok = Skin(root + "dinos/skin_" + s.name + ".tga", s.kind, s.base, s.mark, seed++) && ok;
    ok = State(root + "dinos/states/state_healthy.tga", 0) && ok;
    ok = State(root + "dinos/states/state_injured.tga", 2) && ok;
    ok = State(root + "dinos/states/state_hurt.tga", 5) && ok;
    ok = Icon(root + "billboard/indics_besoins_food.tga", {60, 160, 60}, 3) && ok;
    ok = Icon(root + "billboard/indics_besoins_violence.tga", {190, 40, 40}, 1) && ok;
    ok = Icon(root + "billboard/indics_besoins_peur.tga", {120, 60, 160}, 2) && ok;
    ok = Icon(root + "billboard/indics_besoins_repos.tga", {50, 90, 180}, 0) && ok;
    {
        std::vector<std::uint8_t> p;
        for (int i = 0; i < 8 * 8; ++i)
            Put(p, {255, 255, 255});
        ok = Write(root + "elements_sup/bonus/empty.tga", 8, 8, 24, p) && ok;
    }
    {
        std::vector<std::uint8_t> p;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                Put(p, (x + y) % 8 < 2 ? Rgb{255, 250, 220} : Rgb{240, 180, 40});
        ok = Write(root + "elements_sup/bonus/bonus_speed.tga", 32, 32, 24, p) && ok;
    }
    {
        std::vector<std::uint8_t> p;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                Put(p, (x + 32 - y) % 8 < 2 ? Rgb{250, 190, 170} : Rgb{170, 30, 25});
        ok = Write(root + "elements_sup/bonus/bonus_attack.tga", 32, 32, 24, p) && ok;
    }
    {
        std::vector<std::uint8_t> p;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                Put(p, x % 8 < 3 && y % 8 < 3 ? Rgb{255, 255, 255} : Rgb{60, 150, 230});
        ok = Write(root + "elements_sup/bonus/bonus_perception.tga", 32, 32, 24, p) && ok;
    }
    {
        std::vector<std::uint8_t> p;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                Put(p, y % 8 < 2 ? Rgb{190, 240, 170} : Rgb{50, 140, 60});
        ok = Write(root + "elements_sup/bonus/bonus_courage.tga", 32, 32, 24, p) && ok;
    }
    {
        std::vector<std::uint8_t> p;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                Put(p, (x / 4 + y / 4) % 2 ? Rgb{110, 80, 40} : Rgb{210, 170, 110});
        ok = Write(root + "elements_sup/bonus/bonus_armor.tga", 32, 32, 24, p) && ok;
    }
    {
        std::vector<std::uint8_t> p;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int dx = x - 16, dy = y - 16;
                Put(p, (dx * dx + dy * dy) / 24 % 2 ? Rgb{220, 190, 240} : Rgb{120, 60, 170});
            }
        ok = Write(root + "elements_sup/bonus/bonus_intelligence.tga", 32, 32, 24, p) && ok;
    }
    {
        std::vector<std::uint8_t> p;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int dx = x % 8 < 4 ? x % 8 : 7 - x % 8;
                Put(p, (y + dx) % 8 < 2 ? Rgb{255, 230, 200} : Rgb{230, 110, 30});
            }
        ok = Write(root + "elements_sup/bonus/bonus_jump.tga", 32, 32, 24, p) && ok;
    }
    {
        std::vector<std::uint8_t> p;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                Put(p, ((x * 7 + y * 3) / 5 + (x ^ y)) % 9 < 3 ? Rgb{120, 130, 50} : Rgb{40, 80, 35});
        ok = Write(root + "elements_sup/bonus/bonus_visibility.tga", 32, 32, 24, p) && ok;
    }
    {
        std::vector<std::uint8_t> p;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                Put(p, x % 8 == 0 || y % 8 == 0 ? Rgb{255, 255, 255} : Rgb{170, 178, 190});
        ok = Write(root + "elements_sup/bonus/bonus_invincibility.tga", 32, 32, 24, p) && ok;
    }
    ok = Shadow(root + "shadow.tga") && ok;
    return ok;
}
