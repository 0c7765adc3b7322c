#include "AttractionModelWriter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../ToolFile.h"
#include "TgaPixels.h"
#include "AttractionGround.h"
#include "EngineScope.h"
#include "ModelShapes.h"
#include "graph/kgImportMesh.h"
#include "graph/kgVMeshXMdl.h"

namespace modelgen {
namespace {

// Palette columns: wood, dark wood, metal, concrete, arena red, arena
// white, electric yellow, charred.
constexpr int kColumns = 8;
const std::uint32_t kPalette[kColumns] = {0xFF9A6A3Au, 0xFF5A3A1Eu, 0xFF8C9096u, 0xFFC8C4BCu,
                                          0xFFB8322Au, 0xFFEDE6D6u, 0xFFFFE040u, 0xFF302824u};
enum Colour { WOOD, DARK_WOOD, METAL, CONCRETE, ARENA, WHITE, WIRE, CHARRED };

// An uncompressed 32-bit TGA, top-left origin, from a pixel function (ARGB).
std::vector<std::uint8_t> Image(int w, int h, const std::function<std::uint32_t(int, int)>& pixel)
{
    return TgaFromPixels(w, h, pixel);
}

bool WriteImage(const std::filesystem::path& path, int w, int h, const std::function<std::uint32_t(int, int)>& pixel)
{
    const std::vector<std::uint8_t> bytes = Image(w, h, pixel);
    return ToolWriteFile(path, bytes.data(), bytes.size());
}

struct Model {
    kgImportMesh mesh;
    explicit Model(const char* name, const char* texture)
    {
        mesh.Clear();
        mesh.m_Name.Assign(name);
        mesh.m_bHasTexCoords = true;
        AddMaterial(name, texture, 0u);
    }
    void AddMaterial(const char* name, const char* texture, std::uint32_t specular)
    {
        kgImportMaterial material;
        material.m_Ambient = 0xFFFFFFFFu;
        material.m_Diffuse = 0xFFFFFFFFu;
        material.m_Specular = specular;
        material.m_MaterialName.Assign(name);
        material.m_TextureName.Assign(texture);
        mesh.m_Materials.push_back(material);
    }
    // A box between two corners, mapping a palette column, in a material.
    void Box(float x0, float y0, float z0, float x1, float y1, float z1, int column, std::uint32_t material = 0)
    {
        const std::uint32_t base = std::uint32_t(mesh.m_Positions.size());
        for (int i = 0; i < 8; ++i) {
            mesh.m_Positions.emplace_back((i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0);
            kgImportUV uv;
            uv.u = (float(column) + 0.5f) / float(kColumns);
            uv.v = 0.5f;
            mesh.m_TexCoords.push_back(uv);
        }
        for (const auto& f : kBoxTriangles) {
            for (std::uint32_t i : f)
                mesh.m_Indices.push_back(base + i);
            mesh.m_FaceMaterials.push_back(material);
        }
    }
    bool Write(const std::filesystem::path& path)
    {
        kgImportMeshList list;
        list.push_back(mesh);
        kgVMeshXMdl model(kgMODEL_KIND_MESH);
        model.SetList(&list);
        return WriteEngineCache(model, path);
    }
};

// The look of one wall design: post and panel colours, panel rows and
// height.
struct Wall {
    const char* name;
    int post, panel;
    float height, thickness;
    bool solid; // a full slab, else rails or wires
};
const Wall kWalls[] = {{"fence_wood", DARK_WOOD, WOOD, 2.2f, 0.15f, false},
                       {"fence_electric", METAL, WIRE, 2.8f, 0.08f, false},
                       {"fence_concrete", CONCRETE, CONCRETE, 3.0f, 0.4f, true},
                       {"arena", WHITE, ARENA, 2.5f, 0.5f, true}};

// A section from y = -2 to 2: a post at its start, then the panel.
void BuildWall(const Wall& w, int look, Model& m)
{
    const float t = w.thickness * 0.5f, h = w.height;
    m.Box(-0.2f, -2.0f, 0.0f, 0.2f, -1.6f, h + 0.2f, w.post);
    const bool electric = std::string(w.name) == "fence_electric";
    const std::uint32_t panelMaterial = electric ? 1u : 0u;
    if (look == 1) { // door: a low gate in a darker frame
        m.Box(-t, -1.6f, 0.0f, t, 2.0f, 0.25f, DARK_WOOD);
        m.Box(-t - 0.05f, -1.4f, 0.3f, t + 0.05f, 1.8f, h * 0.55f, METAL);
        return;
    }
    if (look == 2) { // damaged: a charred stump of the panel
        m.Box(-t, -1.6f, 0.0f, t, 0.4f, h * 0.3f, CHARRED);
        return;
    }
    if (w.solid) {
        m.Box(-t, -1.6f, 0.0f, t, 2.0f, h, w.panel);
    } else {
        const int rails = electric ? 4 : 3;
        for (int r = 0; r < rails; ++r) {
            const float z = h * float(r + 1) / float(rails + 1);
            m.Box(-t, -1.6f, z - 0.1f, t, 2.0f, z + 0.1f, w.panel, panelMaterial);
        }
    }
}

bool WriteWalls(const std::filesystem::path& folder)
{
    bool ok = true;
    for (const Wall& w : kWalls)
        for (int look = 0; look < 3; ++look) {
            Model m(w.name, "palette.tga");
            if (std::string(w.name) == "fence_electric")
                m.AddMaterial("wire", "palette.tga", 0xFFFF0000u); // glows
            BuildWall(w, look, m);
            const char* suffix = look == 0 ? "" : (look == 1 ? "_door" : "_damaged");
            ok = m.Write(folder / (std::string(w.name) + suffix + ".mesh")) && ok;
        }
    return ok;
}

bool WriteFeatures(const std::filesystem::path& folder)
{
    bool ok = true;
    {
        // An open feeding trough 2 x 2 (the food pile stands in it) with a
        // hay rack at its back (-x).
        Model m("lunchbox", "palette.tga");
        m.Box(-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 0.15f, DARK_WOOD);
        m.Box(-1.0f, -1.0f, 0.15f, 1.0f, -0.85f, 0.5f, WOOD);
        m.Box(-1.0f, 0.85f, 0.15f, 1.0f, 1.0f, 0.5f, WOOD);
        m.Box(0.85f, -0.85f, 0.15f, 1.0f, 0.85f, 0.5f, WOOD);
        m.Box(-1.0f, -1.0f, 0.15f, -0.8f, 1.0f, 1.8f, DARK_WOOD);
        ok = m.Write(folder / "lunchbox.mesh") && ok;
    }
    for (bool broken : {false, true}) {
        Model m("judge_tower", "palette.tga");
        for (int i = 0; i < 4; ++i)
            m.Box((i & 1) ? 0.6f : -0.8f, (i & 2) ? 0.6f : -0.8f, 0.0f, (i & 1) ? 0.8f : -0.6f,
                  (i & 2) ? 0.8f : -0.6f, broken && i == 0 ? 1.5f : 4.0f, METAL);
        if (!broken)
            m.Box(-1.0f, -1.0f, 4.0f, 1.0f, 1.0f, 5.2f, WHITE);
        ok = m.Write(folder / (broken ? "judge_tower_broken.mesh" : "judge_tower.mesh")) && ok;
    }
    {
        Model m("rock_big", "palette.tga");
        m.Box(-1.0f, -0.9f, 0.0f, 1.0f, 0.9f, 1.0f, CONCRETE);
        m.Box(-0.6f, -0.5f, 1.0f, 0.5f, 0.6f, 1.6f, METAL);
        ok = m.Write(folder / "rock_big.mesh") && ok;
    }
    // Food piles: three levels from full to a last mouthful.
    for (int kind = 0; kind < 2; ++kind)
        for (int level = 0; level < 3; ++level) {
            const char* name = kind == 0 ? "food_plant" : "food_meat";
            Model m(name, "palette.tga");
            const float h = 0.9f - 0.25f * float(level), r = 0.7f - 0.15f * float(level);
            m.Box(-r, -r, 0.15f, r, r, h, kind == 0 ? WIRE : ARENA);
            ok = m.Write(folder / (std::string(name) + "_" + std::to_string(level) + ".mesh")) && ok;
        }
    {
        // The keeper's food crate, carried to the lunch box: a slatted
        // wooden box with the meat heaped in it.
        Model m("food_crate", "palette.tga");
        m.Box(-0.35f, -0.25f, 0.0f, 0.35f, 0.25f, 0.05f, DARK_WOOD);
        m.Box(-0.35f, -0.25f, 0.05f, 0.35f, -0.2f, 0.3f, WOOD);
        m.Box(-0.35f, 0.2f, 0.05f, 0.35f, 0.25f, 0.3f, WOOD);
        m.Box(-0.35f, -0.2f, 0.05f, -0.3f, 0.2f, 0.3f, WOOD);
        m.Box(0.3f, -0.2f, 0.05f, 0.35f, 0.2f, 0.3f, WOOD);
        m.Box(-0.3f, -0.2f, 0.05f, 0.3f, 0.2f, 0.5f, ARENA);
        ok = m.Write(folder / "food_crate.mesh") && ok;
    }
    ok = WriteImage(folder / "palette.tga", kColumns, 1, [](int x, int) { return kPalette[x]; }) && ok;
    ok = WriteAttractionGround(folder) && ok;
    // Cage bars, tiles, teleport pad, bait tile, waypoint disc.
    ok = WriteImage(folder / "cage.tga", 8, 8,
                    [](int x, int y) { return (x % 4 == 0 || y == 0 || y == 7) ? 0xFF404448u : 0xFFA0A4A8u; }) &&
         ok;
    ok = WriteImage(folder / "tile.tga", 8, 8,
                    [](int x, int y) { return (x == 0 || y == 0) ? 0xFF707070u : 0xFFB4B4B4u; }) &&
         ok;
    ok = WriteImage(folder / "teleport.tga", 8, 8, [](int x, int y) {
             const int dx = 2 * x - 7, dy = 2 * y - 7;
             return dx * dx + dy * dy < 40 ? 0xFF40C0FFu : 0xFF205070u;
         }) && ok;
    ok = WriteImage(folder / "bait.tga", 8, 8,
                    [](int x, int y) { return ((x + y) % 2) ? 0xFF8A5A2Au : 0xFFB07A3Au; }) &&
         ok;
    ok = WriteImage(folder / "waypoint.tga", 8, 8, [](int x, int y) {
             const int dx = 2 * x - 7, dy = 2 * y - 7;
             return dx * dx + dy * dy < 50 ? 0xFF40FF40u : 0x00000000u;
         }) && ok;
    return ok;
}

bool WriteAnimals(const std::filesystem::path& folder)
{
    bool ok = true;
    const std::uint32_t palette[4] = {0xFFE8E0D0u, 0xFF6A5A4Au, 0xFFF0A0A0u, 0xFF302820u};
    ok = WriteImage(folder / "palette.tga", 4, 1, [&](int x, int) { return palette[x]; }) && ok;
    for (int kind = 0; kind < 2; ++kind) {
        Model m(kind == 0 ? "goat" : "pig", "palette.tga");
        const int body = kind == 0 ? 0 : 2;
        // Facing +x: body, head in front, four legs. Column 2c of eight
        // falls in column c of the animals' four-colour palette.
        auto box = [&](float x0, float y0, float z0, float x1, float y1, float z1, int c) {
            m.Box(x0, y0, z0, x1, y1, z1, c * 2);
        };
        box(-0.5f, -0.25f, 0.4f, 0.5f, 0.25f, 0.9f, body);
        box(0.5f, -0.15f, 0.7f, 0.8f, 0.15f, 1.0f, kind == 0 ? 1 : body);
        for (int i = 0; i < 4; ++i) {
            const float x = (i & 1) ? 0.3f : -0.4f, y = (i & 2) ? 0.1f : -0.2f;
            box(x, y, 0.0f, x + 0.1f, y + 0.1f, 0.4f, 3);
        }
        ok = m.Write(folder / (std::string(kind == 0 ? "goat" : "pig") + ".mesh")) && ok;
    }
    return ok;
}

bool WriteIcons(const std::filesystem::path& textures)
{
    bool ok = true;
    const struct {
        const char* name;
        std::uint32_t colour;
    } teams[4] = {{"red", 0xFFE03020u}, {"blue", 0xFF2050E0u}, {"green", 0xFF20C040u}, {"yellow", 0xFFF0D020u}};
    for (const auto& team : teams)
        ok = WriteImage(textures / "actors" / "billboard" / (std::string("indics_team_") + team.name + ".tga"), 8, 8,
                        [&](int, int) { return team.colour; }) &&
             ok;
    // A padlock: shackle over a body, 16 x 16.
    ok = WriteImage(textures / "billboards" / "lock.tga", 16, 16, [](int x, int y) {
             const int dx = 2 * x - 15, dy = 2 * y - 11;
             const bool shackle = y < 8 && dx * dx + dy * dy <= 64 && dx * dx + dy * dy >= 25;
             const bool body = y >= 7 && y < 15 && x >= 3 && x < 13;
             return body ? 0xFFD0A020u : (shackle ? 0xFF808080u : 0x00000000u);
         }) && ok;
    // The waypoint arrow: chevrons along u, 16 x 8.
    ok = WriteImage(textures / "buildings" / "arrow.tga", 16, 8, [](int x, int y) {
             const int d = y < 4 ? 3 - y : y - 4;
             return ((x + d) % 8) < 3 ? 0xFFFFFFFFu : 0x40FFFFFFu;
         }) && ok;
    return ok;
}

} // namespace

bool WriteAttractionModels(const std::filesystem::path& dataRoot)
{
    const EngineScope engine;
    const std::filesystem::path graphics = dataRoot / "graphics";
    bool ok = WriteWalls(graphics / "attractions");
    ok = WriteFeatures(graphics / "attractions") && ok;
    ok = WriteAnimals(graphics / "actors" / "animals") && ok;
    ok = WriteIcons(graphics / "textures") && ok;
    return ok;
}

} // namespace modelgen
