#include "BuildingShapes.h"

#include <cmath>

#include "LandscapeShapes.h"
#include "MeshVector.h"
#include "TgaPixels.h"

namespace modelgen {
namespace {

// ------------------------------------------------------------------ atlas

constexpr int kTile = 32;         // texels of a tile
constexpr int kColumns = 8;       // tiles a row
constexpr int kAtlas = 256;       // texels of the atlas across
constexpr int kAtlasHeight = 512; // and down: 16 rows of tiles
constexpr int kBaseTiles = 16;
constexpr int kTintedTiles = 112;
enum Tile {
    PLASTER,
    ROOF_RED,
    PLANKS,
    PAINT_BLUE,
    ROOF_GREEN,
    STRIPES_RED,
    STRIPES_GREEN,
    STRIPES_BLUE,
    STONE,
    WINDOW,
    PAINT_YELLOW,
    DOOR,
    THATCH,
    TRIM,
    SIGN,
    METAL
};

// The generator's own hash: the same texels on every machine.
std::uint32_t Hash(int x, int y, int seed)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
float Noise(int x, int y, int seed) { return float(Hash(x, y, seed) & 0xFFFFu) / 65535.0f; }

struct Rgb {
    float r, g, b;
};
std::uint32_t Argb(Rgb c, float f)
{
    auto byte = [&](float v) {
        v *= f;
        return std::uint32_t(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
    };
    return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Roof tiles: staggered rows of six texels, darker at the joints and at
// the lower edge of each row.
std::uint32_t RoofTexel(Rgb base, int x, int y, int seed)
{
    const int row = y / 6, inRow = y % 6;
    const int offset = (row % 2) * 4;
    float f = 0.84f + 0.035f * float(inRow) + 0.08f * Noise(x / 2, row, seed);
    if ((x + offset) % 8 == 0)
        f *= 0.72f;
    if (inRow == 5)
        f *= 0.62f;
    return Argb(base, f);
}

std::uint32_t Stripes(Rgb colour, int x, int y, int seed)
{
    const Rgb white{242, 238, 228};
    const bool coloured = (x / 4) % 2 == 0;
    return Argb(coloured ? colour : white, 0.93f + 0.07f * Noise(x, y, seed));
}

std::uint32_t AtlasTexel(int tile, int x, int y)
{
    const float n = Noise(x, y, tile);
    switch (tile) {
    case PLASTER: return Argb({228, 218, 196}, 0.92f + 0.06f * n + 0.05f * Noise(x / 4, y / 4, 77));
    case ROOF_RED: return RoofTexel({176, 64, 44}, x, y, tile);
    case PLANKS: {
        float f = 0.86f + 0.1f * Noise(x, y / 5, tile) + 0.05f * n;
        if (x % 8 == 0)
            f *= 0.62f;
        return Argb({158, 114, 70}, f);
    }
    case PAINT_BLUE: return Argb({76, 126, 184}, 0.94f + 0.07f * n);
    case ROOF_GREEN: return RoofTexel({64, 122, 76}, x, y, tile);
    case STRIPES_RED: return Stripes({200, 48, 40}, x, y, tile);
    case STRIPES_GREEN: return Stripes({48, 140, 64}, x, y, tile);
    case STRIPES_BLUE: return Stripes({44, 92, 178}, x, y, tile);
    case STONE: {
        const int row = y / 6, offset = (row % 2) * 5;
        float f = 0.88f + 0.12f * Noise((x + offset) / 10, row, tile) + 0.05f * n;
        if (y % 6 == 5 || (x + offset) % 10 == 0)
            f *= 0.7f;
        return Argb({156, 150, 140}, f);
    }
    case WINDOW: {
        const bool frame = x < 3 || x > 28 || y < 3 || y > 28 || (x >= 15 && x <= 16) || (y >= 15 && y <= 16);
        if (frame)
            return Argb({238, 234, 222}, 0.95f + 0.05f * n);
        // Glass, with a light streak across.
        const int d = (x + y) % 24;
        return Argb({64, 96, 128}, d < 3 ? 1.7f : 0.9f + 0.2f * float(y) / 32.0f);
    }
    case PAINT_YELLOW: return Argb({232, 198, 86}, 0.94f + 0.07f * n);
    case DOOR: {
        const bool frame = x < 3 || x > 28 || y < 2;
        const bool panel = (x > 6 && x < 14) || (x > 17 && x < 25);
        const bool knob = x >= 22 && x <= 23 && y >= 17 && y <= 18;
        if (knob)
            return Argb({230, 200, 90}, 1.0f);
        return Argb(frame ? Rgb{80, 52, 30} : Rgb{112, 74, 42}, (panel ? 1.1f : 0.92f) + 0.06f * n);
    }
    case THATCH: return Argb({200, 164, 92}, 0.8f + 0.25f * Noise(x, y / 6, tile) + 0.05f * n);
    case TRIM: return Argb({242, 240, 234}, 0.95f + 0.05f * n);
    case SIGN: {
        // A white board (the vertex colour tints it per kind) with a dark
        // edge and two lines of letters.
        if (x < 2 || x > 29 || y < 2 || y > 29)
            return Argb({120, 120, 120}, 1.0f);
        const bool line = (y >= 9 && y <= 14) || (y >= 18 && y <= 22);
        const bool letter = line && x >= 5 && x <= 26 && Hash(x / 3, y / 5, 9) % 5 != 0 && x % 3 != 2;
        return letter ? Argb({40, 36, 32}, 1.0f) : Argb({250, 250, 246}, 0.97f + 0.03f * n);
    }
    default: { // METAL: ribbed sheets
        float f = 0.9f + 0.06f * n;
        if (x % 4 == 0)
            f *= 0.8f;
        return Argb({128, 132, 138}, f);
    }
    }
}

// The park draws its building models unlit by their vertex colours, so a
// colour per kind (a barn's red planks, a sign's colour) is a tile of its
// own: a base tile times a tint, taken in the order the shapes first ask
// for it (the same order on every run), after the sixteen base tiles.
struct Tinted {
    int base;
    Rgb tint;
};
bool g_AtlasOverflowed = false;
std::vector<Tinted>& TintedTiles()
{
    static std::vector<Tinted> tiles;
    return tiles;
}
int TileFor(int base, Rgb tint)
{
    if (tint.r == 255.0f && tint.g == 255.0f && tint.b == 255.0f)
        return base;
    std::vector<Tinted>& tiles = TintedTiles();
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].base == base && tiles[i].tint.r == tint.r && tiles[i].tint.g == tint.g &&
            tiles[i].tint.b == tint.b)
            return kBaseTiles + int(i);
    if (tiles.size() >= std::size_t(kTintedTiles)) {
        g_AtlasOverflowed = true;
        return base; // the atlas is full: the plain tile
    }
    tiles.push_back({base, tint});
    return kBaseTiles + int(tiles.size()) - 1;
}

std::uint32_t TiledTexel(int tile, int x, int y)
{
    if (tile < kBaseTiles)
        return AtlasTexel(tile, x, y);
    const std::vector<Tinted>& tiles = TintedTiles();
    if (std::size_t(tile - kBaseTiles) >= tiles.size())
        return 0xFF808080u;
    const Tinted& t = tiles[std::size_t(tile - kBaseTiles)];
    const std::uint32_t c = AtlasTexel(t.base, x, y);
    const Rgb plain{float((c >> 16) & 0xFF) * t.tint.r / 255.0f, float((c >> 8) & 0xFF) * t.tint.g / 255.0f,
                    float(c & 0xFF) * t.tint.b / 255.0f};
    return Argb(plain, 1.0f);
}

// ------------------------------------------------------------------ angles

// Sines and cosines in steps of 15 degrees, written out so the bytes do
// not hang on the maths library.
const float kSin15[24] = {0.0f,       0.258819f,  0.5f,  0.707107f,  0.866025f,  0.965926f,  1.0f,  0.965926f,
                          0.866025f,  0.707107f,  0.5f,  0.258819f,  0.0f,       -0.258819f, -0.5f, -0.707107f,
                          -0.866025f, -0.965926f, -1.0f, -0.965926f, -0.866025f, -0.707107f, -0.5f, -0.258819f};
float Sin(int steps) { return kSin15[((steps % 24) + 24) % 24]; }
float Cos(int steps) { return Sin(steps + 6); }

// ------------------------------------------------------------------ mesher

// Writes faces into one mesh: positions moved by the origin and scaled
// (centimetres for the near meshes, 0.01 for the far mesh), a normal, a
// texture coordinate in the atlas and a colour (the tint, shaded) per
// vertex.
class Mesher {
public:
    Mesher(kgImportMesh& mesh, P origin, float scale) : m_Mesh(mesh), m_Origin(origin), m_Scale(scale) {}

    void Tint(Rgb tint) { m_Tint = tint; }
    void Plain() { m_Tint = {255, 255, 255}; }

    std::uint32_t Vertex(P p, P n, int tile, float fu, float fv)
    {
        const std::uint32_t index = std::uint32_t(m_Mesh.m_Positions.size());
        const P q = (p + m_Origin) * m_Scale;
        m_Mesh.m_Positions.emplace_back(q.x, q.y, q.z);
        m_Mesh.m_Normals.emplace_back(n.x, n.y, n.z);
        kgImportUV uv;
        tile = TileFor(tile, m_Tint);
        const int column = tile % kColumns, row = tile / kColumns;
        uv.u = (float(column * kTile) + 1.0f + fu * float(kTile - 2)) / float(kAtlas);
        uv.v = (float(row * kTile) + 1.0f + fv * float(kTile - 2)) / float(kAtlasHeight);
        m_Mesh.m_TexCoords.push_back(uv);
        const float lit = Dot(n, kSun);
        const float shade = 0.66f + 0.34f * (lit > 0.0f ? lit : 0.0f);
        m_Mesh.m_Colors.push_back(Argb({255, 255, 255}, shade));
        return index;
    }

    // A triangle given counter-clockwise seen from outside.
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        for (std::uint32_t i : {a, b, c})
            m_Mesh.m_Indices.push_back(i);
        m_Mesh.m_FaceMaterials.push_back(0);
    }

    // A flat quad, corners counter-clockwise seen from outside, a at the
    // tile's lower left; su and sv the share of the tile it spans.
    void Quad(P a, P b, P c, P d, int tile, float su = 1.0f, float sv = 1.0f)
    {
        const P n = Norm(Cross(b - a, d - a));
        const std::uint32_t i0 = Vertex(a, n, tile, 0.0f, sv), i1 = Vertex(b, n, tile, su, sv);
        const std::uint32_t i2 = Vertex(c, n, tile, su, 0.0f), i3 = Vertex(d, n, tile, 0.0f, 0.0f);
        Tri(i0, i1, i2);
        Tri(i0, i2, i3);
    }

    // A flat triangle, a and b along the tile's lower edge.
    void Triangle(P a, P b, P c, int tile)
    {
        const P n = Norm(Cross(b - a, c - a));
        Tri(Vertex(a, n, tile, 0.0f, 1.0f), Vertex(b, n, tile, 1.0f, 1.0f), Vertex(c, n, tile, 0.5f, 0.0f));
    }

    // A box without its bottom face; the sides span the tile by their length
    // over the repeat (centimetres a tile stands for).
    void Box(P lo, P hi, int side, int top, float repeat = 250.0f)
    {
        const float sx = Span(hi.x - lo.x, repeat), sy = Span(hi.y - lo.y, repeat), sz = Span(hi.z - lo.z, repeat);
        Quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, side, sx, sz);
        Quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, side, sy, sz);
        Quad({hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, side, sx, sz);
        Quad({lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, side, sy, sz);
        Quad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, top, sx, sy);
    }

    // A panel on a wall: on the front (y = lo.y side, facing -y) or on the
    // right or left (facing +x or -x), a hair outside the wall plane.
    void FrontPanel(float x0, float x1, float y, float z0, float z1, int tile)
    {
        Quad({x0, y - 1.0f, z0}, {x1, y - 1.0f, z0}, {x1, y - 1.0f, z1}, {x0, y - 1.0f, z1}, tile);
    }
    void BackPanel(float x0, float x1, float y, float z0, float z1, int tile)
    {
        Quad({x1, y + 1.0f, z0}, {x0, y + 1.0f, z0}, {x0, y + 1.0f, z1}, {x1, y + 1.0f, z1}, tile);
    }
    void SidePanel(float x, float y0, float y1, float z0, float z1, int tile)
    {
        if (x > 0)
            Quad({x + 1.0f, y0, z0}, {x + 1.0f, y1, z0}, {x + 1.0f, y1, z1}, {x + 1.0f, y0, z1}, tile);
        else
            Quad({x - 1.0f, y1, z0}, {x - 1.0f, y0, z0}, {x - 1.0f, y0, z1}, {x - 1.0f, y1, z1}, tile);
    }

    // A gabled roof whose ridge runs along x: eaves at z0 (the overhang
    // beyond x0..x1, y0..y1), ridge at z1; the gable ends in the wall tile
    // at the walls' planes (x0 and x1).
    void Gable(float x0, float x1, float y0, float y1, float z0, float z1, float over, int roof, int gable)
    {
        const float ym = (y0 + y1) * 0.5f;
        const float slope = (z1 - z0) / (ym - y0);
        const float ze = z0 - over * slope; // the eave drops with the overhang
        const float a = x0 - over, b = x1 + over, c = y0 - over, d = y1 + over;
        Quad({a, c, ze}, {b, c, ze}, {b, ym, z1}, {a, ym, z1}, roof);
        Quad({b, d, ze}, {a, d, ze}, {a, ym, z1}, {b, ym, z1}, roof);
        // Undersides of the overhang, seen from low cameras.
        Quad({b, c, ze}, {a, c, ze}, {a, ym, z1 - 8.0f}, {b, ym, z1 - 8.0f}, PLANKS, 1.0f, 0.3f);
        Quad({a, d, ze}, {b, d, ze}, {b, ym, z1 - 8.0f}, {a, ym, z1 - 8.0f}, PLANKS, 1.0f, 0.3f);
        Triangle({x0, y1, z0}, {x0, y0, z0}, {x0, ym, z1}, gable);
        Triangle({x1, y0, z0}, {x1, y1, z0}, {x1, ym, z1}, gable);
    }

    // A hipped roof over x0..x1, y0..y1 (the overhang added), from z0 to
    // the ridge (or the point, on a square) at z1.
    void Hip(float x0, float x1, float y0, float y1, float z0, float z1, float over, int roof)
    {
        x0 -= over, x1 += over, y0 -= over, y1 += over;
        const float xm = (x0 + x1) * 0.5f, ym = (y0 + y1) * 0.5f;
        const float inset = ((x1 - x0) < (y1 - y0) ? (x1 - x0) : (y1 - y0)) * 0.5f;
        const bool alongX = (x1 - x0) >= (y1 - y0);
        const P r0 = alongX ? P{x0 + inset, ym, z1} : P{xm, y0 + inset, z1};
        const P r1 = alongX ? P{x1 - inset, ym, z1} : P{xm, y1 - inset, z1};
        const P c00{x0, y0, z0}, c10{x1, y0, z0}, c11{x1, y1, z0}, c01{x0, y1, z0};
        if (alongX) {
            Quad(c00, c10, r1, r0, roof);
            Quad(c11, c01, r0, r1, roof);
            Triangle(c10, c11, r1, roof);
            Triangle(c01, c00, r0, roof);
        } else {
            Quad(c10, c11, r1, r0, roof);
            Quad(c01, c00, r0, r1, roof);
            Triangle(c00, c10, r0, roof);
            Triangle(c11, c01, r1, roof);
        }
    }

    // A smooth-shaded upright cylinder of 24 / step sides, its top capped
    // when asked; top radius r1 (a cone when 0).
    void Column(P base, float r0, float r1, float height, int step, int tile, bool cap)
    {
        const int sides = 24 / step;
        const float slope = (r0 - r1) / height;
        std::vector<std::uint32_t> ring;
        for (int i = 0; i <= sides; ++i) {
            const float c = Cos(i * step), s = Sin(i * step);
            const P n = Norm({c, s, slope});
            const float fu = float(i) / float(sides);
            ring.push_back(Vertex({base.x + r0 * c, base.y + r0 * s, base.z}, n, tile, fu, 1.0f));
            ring.push_back(Vertex({base.x + r1 * c, base.y + r1 * s, base.z + height}, n, tile, fu, 0.0f));
        }
        for (int i = 0; i < sides; ++i) {
            const std::uint32_t b0 = ring[std::size_t(2 * i)], t0 = b0 + 1;
            const std::uint32_t b1 = ring[std::size_t(2 * i + 2)], t1 = b1 + 1;
            Tri(b0, b1, t1);
            if (r1 > 0.0f)
                Tri(b0, t1, t0);
        }
        if (cap && r1 > 0.0f) {
            const std::uint32_t centre = Vertex({base.x, base.y, base.z + height}, {0, 0, 1}, tile, 0.5f, 0.5f);
            std::vector<std::uint32_t> top;
            for (int i = 0; i <= sides; ++i)
                top.push_back(Vertex({base.x + r1 * Cos(i * step), base.y + r1 * Sin(i * step), base.z + height},
                                     {0, 0, 1}, tile, 0.5f + 0.5f * Cos(i * step), 0.5f + 0.5f * Sin(i * step)));
            for (int i = 0; i < sides; ++i)
                Tri(centre, top[std::size_t(i)], top[std::size_t(i + 1)]);
        }
    }

    // A smooth half sphere (rings of 30 degrees) on its flat side at base.
    void Dome(P base, float r, float rz, int step, int tile)
    {
        const int sides = 24 / step;
        std::vector<std::uint32_t> rows[3];
        for (int k = 0; k < 3; ++k) {
            const float cr = Cos(2 * k), sr = Sin(2 * k); // 0, 30, 60 degrees up
            for (int i = 0; i <= sides; ++i) {
                const float c = Cos(i * step), s = Sin(i * step);
                const P n = Norm({c * cr / r, s * cr / r, sr / rz});
                rows[k].push_back(Vertex({base.x + r * cr * c, base.y + r * cr * s, base.z + rz * sr}, n, tile,
                                         float(i) / float(sides), 1.0f - float(k) / 3.0f));
            }
        }
        const std::uint32_t top = Vertex({base.x, base.y, base.z + rz}, {0, 0, 1}, tile, 0.5f, 0.0f);
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < sides; ++i) {
                const std::uint32_t a = rows[k][std::size_t(i)], b = rows[k][std::size_t(i + 1)];
                const std::uint32_t c = rows[k + 1][std::size_t(i + 1)], d = rows[k + 1][std::size_t(i)];
                Tri(a, b, c);
                Tri(a, c, d);
            }
        for (int i = 0; i < sides; ++i)
            Tri(rows[2][std::size_t(i)], rows[2][std::size_t(i + 1)], top);
    }

    // A striped awning along the front (facing -y) from x0 to x1: from the
    // wall at height z out by depth, falling by drop, with a valance; both
    // sides of the sheet are drawn.
    void FrontAwning(float x0, float x1, float y, float z, float depth, float drop, int tile)
    {
        const P a{x0, y - depth, z - drop}, b{x1, y - depth, z - drop}, c{x1, y, z}, d{x0, y, z};
        Quad(a, b, c, d, tile);
        Quad(b, a, d, c, tile);
        const P e{x0, y - depth, z - drop - 28.0f}, f{x1, y - depth, z - drop - 28.0f};
        Quad(e, f, b, a, tile, 1.0f, 0.3f);
        Quad(f, e, a, b, tile, 1.0f, 0.3f);
    }

    // A two-faced board standing across x (faces -y and +y).
    void Board(float x0, float x1, float y, float z0, float z1, float thick, int tile, int edge)
    {
        const float t = thick * 0.5f;
        Quad({x0, y - t, z0}, {x1, y - t, z0}, {x1, y - t, z1}, {x0, y - t, z1}, tile);
        Quad({x1, y + t, z0}, {x0, y + t, z0}, {x0, y + t, z1}, {x1, y + t, z1}, tile);
        Quad({x0, y - t, z1}, {x1, y - t, z1}, {x1, y + t, z1}, {x0, y + t, z1}, edge, 1.0f, 0.1f);
        Quad({x1, y - t, z0}, {x1, y + t, z0}, {x1, y + t, z1}, {x1, y - t, z1}, edge, 0.1f, 1.0f);
        Quad({x0, y + t, z0}, {x0, y - t, z0}, {x0, y - t, z1}, {x0, y + t, z1}, edge, 0.1f, 1.0f);
    }

    // Hands the mesh to a shape built elsewhere in world units (a cell is
    // one unit): the unit it is written in here, and where a plain colour
    // (0xAARRGGBB) lies in the atlas: the middle of the trim tile tinted to it.
    kgImportMesh& Mesh() { return m_Mesh; }
    float WorldUnit() const { return 100.0f * m_Scale; }
    static kgImportUV PlainColour(std::uint32_t colour)
    {
        const Rgb trim{242, 240, 234};
        auto channel = [](std::uint32_t c, float base) {
            const float t = float(c & 0xFFu) * 255.0f / base;
            return float(int(t > 255.0f ? 255.0f : t));
        };
        const int tile =
            TileFor(TRIM, {channel(colour >> 16, trim.r), channel(colour >> 8, trim.g), channel(colour, trim.b)});
        kgImportUV uv;
        uv.u = (float((tile % kColumns) * kTile) + 0.5f * float(kTile)) / float(kAtlas);
        uv.v = (float((tile / kColumns) * kTile) + 0.5f * float(kTile)) / float(kAtlasHeight);
        return uv;
    }

private:
    static float Span(float length, float repeat)
    {
        const float s = length / repeat;
        return s < 0.15f ? 0.15f : (s > 1.0f ? 1.0f : s);
    }

    kgImportMesh& m_Mesh;
    P m_Origin;
    float m_Scale;
    Rgb m_Tint{255, 255, 255};
};

void StartMesh(kgImportMesh& mesh, const char* name, const char* texture)
{
    mesh.Clear();
    mesh.m_Name.Assign(name);
    mesh.m_bHasTexCoords = mesh.m_bHasNormals = mesh.m_bHasColors = true;
    kgImportMaterial material;
    material.m_Ambient = 0xFFFFFFFFu;
    material.m_Diffuse = 0xFFFFFFFFu;
    material.m_MaterialName.Assign(name);
    if (texture)
        material.m_TextureName.Assign(texture);
    mesh.m_Materials.push_back(material);
}

// ------------------------------------------------------------------ buildings

// Where the three meshes go: each mesher writes in its bone's frame; for
// the far mesh all three write into one mesh, moved by the bones' heights.
// Details (windows, awnings, signs, railings) only in the near model.
struct Target {
    Mesher& body;
    Mesher& roof;
    Mesher& sign;
    bool detail;
    Mesher* door = nullptr; // the door leaf on its hinge bone; none: in the body, shut
};

// The sign's height above the roof bone: on the ridge or the roof's top.
float RoofTop(const BuildingShape& s)
{
    const std::string& k = s.kind;
    if (k == "gift_shop")
        return 150.0f;
    if (k == "restaurant")
        return 190.0f;
    if (k == "farm" || k == "station")
        return 230.0f;
    if (k == "entrance")
        return 230.0f;
    if (k == "lunch_door")
        return 70.0f;
    if (k == "view_point" || k.rfind("stand", 0) == 0)
        return 250.0f;
    if (k == "statue_dino" || k == "rock_garden")
        return 0.0f;
    return 40.0f; // flat roofs
}

// Walls inside the footprint, 8 % in from its edges, on a stone plinth.
struct Walls {
    float x0, x1, y0, y1;
};
Walls Inset(const BuildingShape& s, float share)
{
    return {-s.width * share, s.width * share, -s.depth * share, s.depth * share};
}

void Plinth(Mesher& m, const Walls& w, float grow)
{
    m.Plain();
    m.Box({w.x0 - grow, w.y0 - grow, 0.0f}, {w.x1 + grow, w.y1 + grow, 18.0f}, STONE, STONE, 120.0f);
}

// Windows spaced along the front from x0 to x1 (count of them), their
// sills at z0, tops at z1.
void FrontWindows(Mesher& m, float x0, float x1, float y, float z0, float z1, int count, float width)
{
    for (int i = 0; i < count; ++i) {
        const float c = x0 + (x1 - x0) * (float(i) + 0.5f) / float(count);
        m.FrontPanel(c - width * 0.5f, c + width * 0.5f, y, z0, z1, WINDOW);
    }
}
void SideWindows(Mesher& m, float x, float y0, float y1, float z0, float z1, int count, float width)
{
    for (int i = 0; i < count; ++i) {
        const float c = y0 + (y1 - y0) * (float(i) + 0.5f) / float(count);
        m.SidePanel(x, c - width * 0.5f, c + width * 0.5f, z0, z1, WINDOW);
    }
}

// The turning sign: a board on the sign bone, tinted per kind.
void SignBoard(Mesher& m, float width, float height, Rgb colour)
{
    m.Plain();
    m.Box({-4.0f, -4.0f, -10.0f}, {4.0f, 4.0f, 12.0f}, METAL, METAL);
    m.Tint(colour);
    m.Board(-width * 0.5f, width * 0.5f, 0.0f, 10.0f, 10.0f + height, 8.0f, SIGN, TRIM);
}

void GiftShop(const BuildingShape& s, Target& t)
{
    const Walls w = Inset(s, 0.42f);
    const float h = s.height;
    Plinth(t.body, w, 6.0f);
    t.body.Tint({255, 214, 206});
    t.body.Box({w.x0, w.y0, 18.0f}, {w.x1, w.y1, h}, PLASTER, PLASTER);
    if (t.detail) {
        t.body.Plain();
        t.body.FrontPanel(-45.0f, 45.0f, w.y0, 18.0f, 220.0f, DOOR);
        FrontWindows(t.body, w.x0 + 20.0f, -60.0f, w.y0, 80.0f, 210.0f, 1, 90.0f);
        FrontWindows(t.body, 60.0f, w.x1 - 20.0f, w.y0, 80.0f, 210.0f, 1, 90.0f);
        SideWindows(t.body, w.x1, w.y0, w.y1, 100.0f, 200.0f, 2, 80.0f);
        SideWindows(t.body, w.x0, w.y0, w.y1, 100.0f, 200.0f, 2, 80.0f);
        t.body.FrontAwning(w.x0 - 10.0f, w.x1 + 10.0f, w.y0, h - 20.0f, 90.0f, 45.0f, STRIPES_BLUE);
    }
    t.roof.Tint({255, 214, 206});
    t.roof.Gable(w.x0, w.x1, w.y0, w.y1, 0.0f, RoofTop(s), 25.0f, ROOF_GREEN, PLASTER);
    if (t.detail)
        SignBoard(t.sign, 200.0f, 80.0f, {90, 150, 255});
}

void SnackBar(const BuildingShape& s, Target& t)
{
    const Walls w = Inset(s, 0.4f);
    const float h = s.height;
    Plinth(t.body, w, 6.0f);
    t.body.Tint({255, 236, 204});
    t.body.Box({w.x0, w.y0, 18.0f}, {w.x1, w.y1, h}, PLANKS, PLANKS);
    if (t.detail) {
        // The serving hatch with its counter, and a side door.
        t.body.Tint({70, 60, 52});
        t.body.FrontPanel(w.x0 + 20.0f, w.x1 - 20.0f, w.y0, 110.0f, 210.0f, TRIM);
        t.body.Plain();
        t.body.Box({w.x0 + 10.0f, w.y0 - 30.0f, 100.0f}, {w.x1 - 10.0f, w.y0, 112.0f}, TRIM, TRIM);
        t.body.SidePanel(w.x1, -40.0f, 40.0f, 18.0f, 210.0f, DOOR);
        t.body.FrontAwning(w.x0 - 15.0f, w.x1 + 15.0f, w.y0, h - 10.0f, 100.0f, 50.0f, STRIPES_RED);
        // The kitchen's chimney, under the smoke point.
        t.body.Column({s.width * 0.3f, s.depth * 0.3f, h}, 12.0f, 12.0f, 100.0f, 3, METAL, true);
    }
    t.roof.Plain();
    t.roof.Box({w.x0 - 20.0f, w.y0 - 20.0f, 0.0f}, {w.x1 + 20.0f, w.y1 + 20.0f, RoofTop(s)}, STRIPES_RED, STRIPES_RED,
               80.0f);
    if (t.detail)
        SignBoard(t.sign, 170.0f, 70.0f, {255, 170, 60});
}

void Restaurant(const BuildingShape& s, Target& t)
{
    const Walls w = Inset(s, 0.42f);
    const float h = s.height;
    Plinth(t.body, w, 8.0f);
    t.body.Tint({252, 240, 216});
    t.body.Box({w.x0, w.y0, 18.0f}, {w.x1, w.y1, h}, PLASTER, PLASTER);
    if (t.detail) {
        t.body.Plain();
        t.body.FrontPanel(-55.0f, 55.0f, w.y0, 18.0f, 230.0f, DOOR);
        FrontWindows(t.body, w.x0 + 10.0f, -70.0f, w.y0, 80.0f, 230.0f, 2, 80.0f);
        FrontWindows(t.body, 70.0f, w.x1 - 10.0f, w.y0, 80.0f, 230.0f, 2, 80.0f);
        SideWindows(t.body, w.x1, w.y0, w.y1, 80.0f, 230.0f, 3, 80.0f);
        SideWindows(t.body, w.x0, w.y0, w.y1, 80.0f, 230.0f, 3, 80.0f);
        t.body.FrontAwning(w.x0 - 10.0f, w.x1 + 10.0f, w.y0, h - 20.0f, 110.0f, 50.0f, STRIPES_GREEN);
        // The kitchen's chimney, under the smoke point.
        t.body.Box({s.width * 0.3f - 22.0f, s.depth * 0.3f - 22.0f, h},
                   {s.width * 0.3f + 22.0f, s.depth * 0.3f + 22.0f, h + 130.0f}, STONE, METAL, 100.0f);
    }
    t.roof.Plain();
    t.roof.Hip(w.x0, w.x1, w.y0, w.y1, 0.0f, RoofTop(s), 30.0f, ROOF_RED);
    if (t.detail)
        SignBoard(t.sign, 260.0f, 90.0f, {110, 210, 120});
}

void Toilets(const BuildingShape& s, Target& t)
{
    const Walls w = Inset(s, 0.4f);
    const float h = s.height;
    Plinth(t.body, w, 6.0f);
    t.body.Tint({214, 232, 250});
    t.body.Box({w.x0, w.y0, 18.0f}, {w.x1, w.y1, h}, TRIM, TRIM);
    t.body.Plain();
    // A blue band around the walls.
    t.body.Box({w.x0 - 1.0f, w.y0 - 1.0f, 18.0f}, {w.x1 + 1.0f, w.y1 + 1.0f, 70.0f}, PAINT_BLUE, PAINT_BLUE, 100.0f);
    if (t.detail) {
        t.body.Tint({150, 190, 255});
        t.body.FrontPanel(w.x0 + 20.0f, w.x0 + 90.0f, w.y0, 18.0f, 200.0f, DOOR);
        t.body.Tint({255, 170, 190});
        t.body.FrontPanel(w.x1 - 90.0f, w.x1 - 20.0f, w.y0, 18.0f, 200.0f, DOOR);
        t.body.Plain();
        t.body.FrontPanel(-25.0f, 25.0f, w.y0, 170.0f, 210.0f, WINDOW);
        SideWindows(t.body, w.x1, w.y0, w.y1, 170.0f, 210.0f, 1, 60.0f);
        SideWindows(t.body, w.x0, w.y0, w.y1, 170.0f, 210.0f, 1, 60.0f);
    }
    t.roof.Plain();
    t.roof.Box({w.x0 - 25.0f, w.y0 - 25.0f, 0.0f}, {w.x1 + 25.0f, w.y1 + 25.0f, RoofTop(s)}, TRIM, PAINT_BLUE, 100.0f);
    if (t.detail)
        SignBoard(t.sign, 120.0f, 70.0f, {120, 170, 255});
}

void Farm(const BuildingShape& s, Target& t)
{
    // A red barn over the left of the footprint, a silo on the right, hay.
    const float h = s.height;
    const Walls w{-s.width * 0.46f, s.width * 0.16f, -s.depth * 0.4f, s.depth * 0.42f};
    Plinth(t.body, w, 6.0f);
    t.body.Tint({214, 84, 64});
    t.body.Box({w.x0, w.y0, 18.0f}, {w.x1, w.y1, h}, PLANKS, PLANKS, 150.0f);
    const float silo = s.width * 0.32f;
    t.body.Plain();
    t.body.Column({silo, s.depth * 0.12f, 0.0f}, 95.0f, 95.0f, h + 180.0f, t.detail ? 2 : 4, METAL, false);
    t.body.Tint({200, 70, 54});
    t.body.Dome({silo, s.depth * 0.12f, h + 180.0f}, 95.0f, 70.0f, t.detail ? 2 : 4, ROOF_RED);
    if (t.detail) {
        // The barn door with its white cross.
        const float y = w.y0, x0 = (w.x0 + w.x1) * 0.5f - 110.0f, x1 = x0 + 220.0f;
        t.body.Tint({170, 64, 48});
        t.body.FrontPanel(x0, x1, y, 18.0f, 270.0f, PLANKS);
        t.body.Plain();
        auto strip = [&](P a, P b) {
            const P side = Norm(Cross(b - a, {0, 1, 0})) * 9.0f;
            t.body.Quad(a - side + P{0, -2, 0}, b - side + P{0, -2, 0}, b + side + P{0, -2, 0}, a + side + P{0, -2, 0},
                        TRIM, 0.2f, 0.2f);
        };
        strip({x0, y, 18.0f}, {x1, y, 270.0f});
        strip({x1, y, 18.0f}, {x0, y, 270.0f});
        strip({x0, y, 270.0f}, {x1, y, 270.0f});
        SideWindows(t.body, w.x0, w.y0, w.y1, 180.0f, 250.0f, 2, 70.0f);
        // Hay bales in front of the silo.
        t.body.Box({s.width * 0.2f, -s.depth * 0.44f, 0.0f}, {s.width * 0.2f + 90.0f, -s.depth * 0.44f + 60.0f, 60.0f},
                   THATCH, THATCH, 120.0f);
        t.body.Box({s.width * 0.32f, -s.depth * 0.44f, 0.0f},
                   {s.width * 0.32f + 90.0f, -s.depth * 0.44f + 60.0f, 60.0f}, THATCH, THATCH, 120.0f);
        t.body.Box({s.width * 0.25f, -s.depth * 0.42f, 60.0f},
                   {s.width * 0.25f + 90.0f, -s.depth * 0.42f + 60.0f, 115.0f}, THATCH, THATCH, 120.0f);
    }
    // The barn's roof, its ridge along x over the sign bone (the
    // footprint's middle lies inside the barn).
    t.roof.Tint({214, 84, 64});
    t.roof.Gable(w.x0, w.x1, w.y0, w.y1, 0.0f, RoofTop(s), 30.0f, METAL, PLANKS);
    if (t.detail) {
        // A weather vane on the ridge.
        t.sign.Plain();
        t.sign.Box({-3.0f, -3.0f, -10.0f}, {3.0f, 3.0f, 70.0f}, METAL, METAL);
        t.sign.Tint({60, 60, 60});
        t.sign.Board(-45.0f, 45.0f, 0.0f, 50.0f, 62.0f, 3.0f, METAL, METAL);
        t.sign.Board(30.0f, 55.0f, 0.0f, 44.0f, 68.0f, 3.0f, METAL, METAL);
    }
}

void Entrance(const BuildingShape& s, Target& t)
{
    // The road runs along x through the gate; the gate stands across it at
    // the footprint's middle: two stone towers a road's width apart (a road
    // is four cells wide, wider than the footprint's three), an arch over
    // the road between them with the park's sign, and palisades along both
    // sides of the road.
    const float h = s.height;
    const float side = 220.0f; // towers' centres from the middle
    const float tower = 65.0f; // half a tower's side
    t.body.Plain();
    for (float y : {-side, side}) {
        t.body.Box({-tower, y - tower, 0.0f}, {tower, y + tower, h + 120.0f}, STONE, STONE, 150.0f);
        t.body.Tint({190, 70, 50});
        t.body.Hip(-tower, tower, y - tower, y + tower, h + 120.0f, h + 260.0f, 15.0f, ROOF_RED);
        // Palisades along the road on both sides of the tower (in the far
        // mesh too: the gate's outline does not change with the detail).
        t.body.Tint({200, 160, 120});
        const float py = y < 0 ? y - 10.0f : y + 10.0f;
        t.body.Box({-s.width * 0.5f, py - 12.0f, 0.0f}, {-tower, py + 12.0f, 170.0f}, PLANKS, PLANKS, 120.0f);
        t.body.Box({tower, py - 12.0f, 0.0f}, {s.width * 0.5f, py + 12.0f, 170.0f}, PLANKS, PLANKS, 120.0f);
        t.body.Plain();
        if (t.detail) {
            // A ticket window on each tower, facing the road.
            const float wy = y < 0 ? y + tower : y - tower;
            if (y < 0)
                t.body.BackPanel(-30.0f, 30.0f, wy, 110.0f, 200.0f, WINDOW);
            else
                t.body.FrontPanel(-30.0f, 30.0f, wy, 110.0f, 200.0f, WINDOW);
        }
    }
    // The arch: a band of wood over the road, curved as a half circle on
    // the towers' tops (the roof bone stands at the body's height).
    t.roof.Tint({170, 110, 60});
    const float r0 = side - tower, r1 = side + tower;
    const float half = 40.0f;
    const int step = 2;
    for (int i = 0; i < 12; i += step) {
        // From angle i to i + step (steps of 15 degrees from the -y side).
        const float c0 = -Cos(i), s0 = Sin(i), c1 = -Cos(i + step), s1 = Sin(i + step);
        const float scale = 0.6f; // a flattened arch
        const P in0{0, r0 * c0, r0 * s0 * scale}, in1{0, r0 * c1, r0 * s1 * scale};
        const P out0{0, r1 * c0, r1 * s0 * scale}, out1{0, r1 * c1, r1 * s1 * scale};
        const P fx{-half, 0, 0}, bx{half, 0, 0};
        t.roof.Quad(in0 + fx, out0 + fx, out1 + fx, in1 + fx, PLANKS, 0.5f, 0.5f);
        t.roof.Quad(out0 + bx, in0 + bx, in1 + bx, out1 + bx, PLANKS, 0.5f, 0.5f);
        t.roof.Quad(out0 + fx, out0 + bx, out1 + bx, out1 + fx, PLANKS, 0.3f, 0.5f);
        t.roof.Quad(in0 + bx, in0 + fx, in1 + fx, in1 + bx, PLANKS, 0.3f, 0.5f);
    }
    if (t.detail) {
        // The park's sign on the arch, facing both ways along the road.
        t.roof.Tint({255, 200, 70});
        const float z0 = 50.0f, z1 = 160.0f;
        t.roof.Quad({-half - 3.0f, 150.0f, z0}, {-half - 3.0f, -150.0f, z0}, {-half - 3.0f, -150.0f, z1},
                    {-half - 3.0f, 150.0f, z1}, SIGN);
        t.roof.Quad({half + 3.0f, -150.0f, z0}, {half + 3.0f, 150.0f, z0}, {half + 3.0f, 150.0f, z1},
                    {half + 3.0f, -150.0f, z1}, SIGN);
        // A flag on the arch's top, on the roof's bone: the sign bone's
        // turn, once in two seconds, would spin it round its pole.
        const float top = RoofTop(s);
        t.roof.Plain();
        t.roof.Box({-3.0f, -3.0f, top - 60.0f}, {3.0f, 3.0f, top + 120.0f}, METAL, METAL);
        t.roof.Tint({60, 170, 80});
        t.roof.Board(4.0f, 90.0f, 0.0f, top + 60.0f, top + 115.0f, 2.0f, STRIPES_GREEN, STRIPES_GREEN);
    }
}

void LunchDoor(const BuildingShape& s, Target& t)
{
    // A gate in the enclosure's wall (the wall runs along y; the keepers
    // come from +x): two stone posts, a lintel with a little roof, the
    // door, and a feeding hatch.
    const float h = s.height;
    const float post = s.depth * 0.42f;
    t.body.Plain();
    for (float y : {-post, post})
        t.body.Box({-30.0f, y - 25.0f, 0.0f}, {30.0f, y + 25.0f, h + 20.0f}, STONE, STONE, 120.0f);
    // The door leaf fills the gate between the posts, hinged on the inner
    // face of the post at -y: on its own bone it swings open into the
    // enclosure; without one (the far mesh) it stands shut in the body.
    const float span = 2.0f * (post - 25.0f);
    Mesher& leaf = t.door ? *t.door : t.body;
    const float y0 = t.door ? 0.0f : -post + 25.0f;
    leaf.Tint({190, 140, 96});
    leaf.Box({-12.0f, y0, 0.0f}, {12.0f, y0 + span, h - 30.0f}, PLANKS, PLANKS, 150.0f);
    if (t.detail) {
        leaf.Plain();
        leaf.SidePanel(12.0f, y0 + span * 0.5f - 35.0f, y0 + span * 0.5f + 35.0f, 90.0f, 160.0f, DOOR);
        leaf.SidePanel(-12.0f, y0 + span * 0.5f - 35.0f, y0 + span * 0.5f + 35.0f, 90.0f, 160.0f, DOOR);
    }
    if (t.detail) {
        t.body.Plain();
        // A feeding trough outside.
        t.body.Tint({150, 110, 70});
        t.body.Box({40.0f, -60.0f, 0.0f}, {85.0f, 60.0f, 45.0f}, PLANKS, THATCH, 100.0f);
    }
    t.roof.Plain();
    t.roof.Box({-40.0f, -post - 35.0f, 0.0f}, {40.0f, post + 35.0f, 25.0f}, STONE, STONE, 120.0f);
    t.roof.Tint({200, 80, 60});
    // A small gable over the lintel, its ridge along y.
    const float g0 = -post - 40.0f, g1 = post + 40.0f;
    t.roof.Quad({-50.0f, g1, 25.0f}, {-50.0f, g0, 25.0f}, {0.0f, g0, RoofTop(s)}, {0.0f, g1, RoofTop(s)}, ROOF_RED);
    t.roof.Quad({50.0f, g0, 25.0f}, {50.0f, g1, 25.0f}, {0.0f, g1, RoofTop(s)}, {0.0f, g0, RoofTop(s)}, ROOF_RED);
    t.roof.Triangle({-50.0f, g0, 25.0f}, {50.0f, g0, 25.0f}, {0.0f, g0, RoofTop(s)}, PLANKS);
    t.roof.Triangle({50.0f, g1, 25.0f}, {-50.0f, g1, 25.0f}, {0.0f, g1, RoofTop(s)}, PLANKS);
}

// The seats' tiers (view point and stands): wooden steps stepping up toward
// -y (the door's side, away from the attraction) at the seat bones' heights,
// a railing along the +y front the spectators face, and a striped canopy on
// posts.
void Seats(const BuildingShape& s, Target& t, int rows, int canopy)
{
    const float h = s.height;
    const Walls w = Inset(s, 0.45f);
    t.body.Plain();
    t.body.Box({w.x0, w.y0, 0.0f}, {w.x1, w.y1, h}, STONE, PLANKS, 150.0f);
    t.body.Tint({200, 160, 120});
    for (int row = 0; row < rows; ++row)
        t.body.Box({w.x0, w.y0, h}, {w.x1, (1.0f - float(row)) * 60.0f, h + 40.0f * float(row) + 5.0f}, PLANKS, PLANKS,
                   150.0f);
    if (t.detail) {
        // The railing along the front.
        t.body.Plain();
        t.body.Box({w.x0, w.y1 - 6.0f, h}, {w.x1, w.y1, h + 90.0f}, TRIM, TRIM, 50.0f);
        t.body.Tint({120, 90, 60});
        t.body.Box({w.x0, w.y1 - 8.0f, h + 40.0f}, {w.x1, w.y1 - 6.0f, h + 80.0f}, PLANKS, PLANKS, 400.0f);
    }
    // Posts at the corners carry the canopy (on the roof bone, at h).
    t.roof.Plain();
    const float top = RoofTop(s);
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? w.x1 - 10.0f : w.x0 + 10.0f, y = (i & 2) ? w.y1 - 10.0f : w.y0 + 10.0f;
        t.roof.Box({x - 6.0f, y - 6.0f, 0.0f}, {x + 6.0f, y + 6.0f, top - 20.0f}, TRIM, TRIM, 100.0f);
    }
    t.roof.Gable(w.x0, w.x1, w.y0, w.y1, top - 30.0f, top, 20.0f, canopy, canopy);
    if (t.detail) {
        t.sign.Plain();
        t.sign.Box({-3.0f, -3.0f, -20.0f}, {3.0f, 3.0f, 90.0f}, METAL, METAL);
        t.sign.Tint({240, 90, 60});
        t.sign.Board(4.0f, 70.0f, 0.0f, 45.0f, 88.0f, 2.0f, STRIPES_RED, STRIPES_RED);
    }
}

void SecurityPost(const BuildingShape& s, Target& t)
{
    const Walls w = Inset(s, 0.38f);
    const float h = s.height;
    Plinth(t.body, w, 8.0f);
    t.body.Tint({190, 200, 215});
    t.body.Box({w.x0, w.y0, 18.0f}, {w.x1, w.y1, h}, STONE, STONE, 120.0f);
    if (t.detail) {
        t.body.Plain();
        t.body.FrontPanel(-40.0f, 40.0f, w.y0, 18.0f, 210.0f, DOOR);
        t.body.BackPanel(-60.0f, 60.0f, w.y1, 200.0f, 280.0f, WINDOW);
        SideWindows(t.body, w.x1, w.y0, w.y1, 200.0f, 280.0f, 1, 110.0f);
        SideWindows(t.body, w.x0, w.y0, w.y1, 200.0f, 280.0f, 1, 110.0f);
        t.body.Tint({40, 60, 110});
        t.body.Box({w.x0 - 2.0f, w.y0 - 2.0f, h - 30.0f}, {w.x1 + 2.0f, w.y1 + 2.0f, h}, PAINT_BLUE, PAINT_BLUE);
    }
    t.roof.Plain();
    t.roof.Box({w.x0 - 20.0f, w.y0 - 20.0f, 0.0f}, {w.x1 + 20.0f, w.y1 + 20.0f, RoofTop(s)}, TRIM, METAL);
    if (t.detail) {
        // The beacon turns.
        t.sign.Plain();
        t.sign.Column({0, 0, -20.0f}, 18.0f, 18.0f, 20.0f, 4, METAL, false);
        t.sign.Tint({255, 150, 40});
        t.sign.Column({0, 0, 0.0f}, 15.0f, 10.0f, 30.0f, 4, TRIM, true);
        t.sign.Board(-22.0f, 22.0f, 0.0f, 5.0f, 25.0f, 4.0f, TRIM, TRIM);
    }
}

void Station(const BuildingShape& s, Target& t)
{
    // A long hall along x with a canopy over the platform at its front.
    const Walls w{-s.width * 0.45f, s.width * 0.45f, -s.depth * 0.1f, s.depth * 0.42f};
    const float h = s.height;
    t.body.Plain();
    t.body.Box({-s.width * 0.48f, -s.depth * 0.46f, 0.0f}, {s.width * 0.48f, s.depth * 0.46f, 18.0f}, STONE, STONE,
               120.0f);
    t.body.Tint({246, 232, 204});
    t.body.Box({w.x0, w.y0, 18.0f}, {w.x1, w.y1, h}, PLASTER, PLASTER);
    if (t.detail) {
        t.body.Plain();
        t.body.FrontPanel(-60.0f, 60.0f, w.y0, 18.0f, 240.0f, DOOR);
        FrontWindows(t.body, w.x0 + 20.0f, -80.0f, w.y0, 90.0f, 240.0f, 3, 70.0f);
        FrontWindows(t.body, 80.0f, w.x1 - 20.0f, w.y0, 90.0f, 240.0f, 3, 70.0f);
        // The canopy over the platform and its posts.
        for (int i = 0; i < 4; ++i) {
            const float x = w.x0 + 30.0f + (w.x1 - w.x0 - 60.0f) * float(i) / 3.0f;
            t.body.Box({x - 6.0f, -s.depth * 0.42f, 18.0f}, {x + 6.0f, -s.depth * 0.42f + 12.0f, h - 40.0f}, TRIM, TRIM,
                       100.0f);
        }
        t.body.Tint({80, 140, 90});
        t.body.Quad({w.x0, -s.depth * 0.46f, h - 50.0f}, {w.x1, -s.depth * 0.46f, h - 50.0f}, {w.x1, w.y0, h - 10.0f},
                    {w.x0, w.y0, h - 10.0f}, METAL);
        t.body.Quad({w.x1, -s.depth * 0.46f, h - 52.0f}, {w.x0, -s.depth * 0.46f, h - 52.0f}, {w.x0, w.y0, h - 12.0f},
                    {w.x1, w.y0, h - 12.0f}, METAL);
    }
    t.roof.Tint({246, 232, 204});
    t.roof.Gable(w.x0, w.x1, w.y0, w.y1, 0.0f, RoofTop(s) - 100.0f, 25.0f, ROOF_GREEN, PLASTER);
    if (t.detail) {
        // A clock tower's face on the ridge, turning as a sign.
        t.sign.Plain();
        t.sign.Box({-20.0f, -20.0f, -110.0f}, {20.0f, 20.0f, 0.0f}, PLASTER, PLASTER);
        t.sign.Tint({240, 240, 230});
        t.sign.Board(-35.0f, 35.0f, 0.0f, 0.0f, 60.0f, 40.0f, SIGN, TRIM);
    }
}

void Statue(const BuildingShape& s, Target& t)
{
    // A bronze long-necked dinosaur on a stone plinth.
    const float h = s.height;
    t.body.Plain();
    t.body.Box({-s.width * 0.4f, -s.depth * 0.4f, 0.0f}, {s.width * 0.4f, s.depth * 0.4f, 30.0f}, STONE, STONE);
    t.body.Box({-s.width * 0.3f, -s.depth * 0.25f, 30.0f}, {s.width * 0.3f, s.depth * 0.25f, h * 0.5f}, STONE, STONE);
    t.body.Tint({190, 150, 80});
    const float base = h * 0.5f;
    if (t.detail) {
        t.body.Dome({0, 0, base + 40.0f}, 50.0f, 40.0f, 3, METAL);
        t.body.Column({0, 0, base}, 45.0f, 50.0f, 40.0f, 3, METAL, false);
        // Neck up and forward (-y), head, tail back.
        t.body.Column({0, -25.0f, base + 60.0f}, 14.0f, 9.0f, 110.0f, 4, METAL, false);
        t.body.Box({-10.0f, -50.0f, base + 165.0f}, {10.0f, -15.0f, base + 185.0f}, METAL, METAL, 60.0f);
        t.body.Quad({-14.0f, 40.0f, base + 40.0f}, {14.0f, 40.0f, base + 40.0f}, {0.0f, 95.0f, base + 10.0f},
                    {0.0f, 95.0f, base + 10.0f}, METAL);
        t.body.Quad({14.0f, 40.0f, base + 40.0f}, {-14.0f, 40.0f, base + 40.0f}, {0.0f, 95.0f, base + 10.0f},
                    {0.0f, 95.0f, base + 10.0f}, METAL);
        for (float x : {-30.0f, 30.0f})
            for (float y : {-25.0f, 25.0f})
                t.body.Box({x - 8.0f, y - 8.0f, base}, {x + 8.0f, y + 8.0f, base + 30.0f}, METAL, METAL, 60.0f);
    } else {
        t.body.Box({-40.0f, -40.0f, base}, {40.0f, 40.0f, base + 80.0f}, METAL, METAL);
        t.body.Box({-10.0f, -40.0f, base + 60.0f}, {10.0f, -20.0f, base + 180.0f}, METAL, METAL);
    }
}

void RockGarden(const BuildingShape& s, Target& t)
{
    // The landscape's boulders with ferns and flowers, in the atlas's
    // colours; it has no plinth: it lies on the ground as it slopes.
    BuildRockGarden(s.width * 0.01f, s.depth * 0.01f, t.body.WorldUnit(), !t.detail, &Mesher::PlainColour,
                    t.body.Mesh());
}

void Build(const BuildingShape& s, Target& t)
{
    const std::string& k = s.kind;
    if (k == "gift_shop")
        GiftShop(s, t);
    else if (k == "snack_bar")
        SnackBar(s, t);
    else if (k == "restaurant")
        Restaurant(s, t);
    else if (k == "toilets")
        Toilets(s, t);
    else if (k == "farm")
        Farm(s, t);
    else if (k == "entrance")
        Entrance(s, t);
    else if (k == "lunch_door")
        LunchDoor(s, t);
    else if (k == "view_point")
        Seats(s, t, 1, STRIPES_BLUE);
    else if (k == "stand_small")
        Seats(s, t, 1, STRIPES_RED);
    else if (k == "stand")
        Seats(s, t, 2, STRIPES_RED);
    else if (k == "stand_large")
        Seats(s, t, 3, STRIPES_RED);
    else if (k == "security_post")
        SecurityPost(s, t);
    else if (k == "statue_dino")
        Statue(s, t);
    else if (k == "rock_garden")
        RockGarden(s, t);
    else // station, park_office
        Station(s, t);
}

} // namespace

float BuildingSignHeight(const BuildingShape& shape) { return RoofTop(shape); }

bool BuildingAtlasOverflowed() { return g_AtlasOverflowed; }

std::vector<std::uint8_t> BuildingAtlas()
{
    return TgaFromPixels(kAtlas, kAtlasHeight, [](int x, int y) {
        return TiledTexel((y / kTile) * kColumns + x / kTile, x % kTile, y % kTile);
    });
}

void BuildBuildingMeshes(const BuildingShape& shape, const char* texture, kgImportMesh& body, kgImportMesh& roof,
                         kgImportMesh& sign, kgImportMesh& door)
{
    StartMesh(body, "Body", texture);
    StartMesh(roof, "Roof", texture);
    StartMesh(sign, "Sign", texture);
    StartMesh(door, "Door", texture);
    Mesher b(body, {0, 0, 0}, 1.0f), r(roof, {0, 0, 0}, 1.0f), s(sign, {0, 0, 0}, 1.0f), d(door, {0, 0, 0}, 1.0f);
    Target t{b, r, s, true, &d};
    Build(shape, t);
}

bool BuildingDoorHinge(const BuildingShape& shape, float hinge[3])
{
    if (shape.kind != "lunch_door")
        return false;
    hinge[0] = 0.0f;
    hinge[1] = -(shape.depth * 0.42f - 25.0f);
    hinge[2] = 0.0f;
    return true;
}

void BuildBuildingFar(const BuildingShape& shape, const char* texture, kgImportMesh& far)
{
    StartMesh(far, "Far", texture);
    Mesher b(far, {0, 0, 0}, 0.01f), r(far, {0, 0, shape.height}, 0.01f),
        s(far, {0, 0, shape.height + RoofTop(shape)}, 0.01f);
    Target t{b, r, s, false};
    Build(shape, t);
}

void BuildConstructionMeshes(const char* texture, kgImportMesh& scaffold, kgImportMesh& crane, kgImportMesh& far)
{
    StartMesh(scaffold, "Scaffold", texture);
    StartMesh(crane, "Crane", texture);
    StartMesh(far, "Far", texture);
    Mesher m(scaffold, {0, 0, 0}, 1.0f);
    // A half-built shell of stone on a plinth.
    m.Box({-115.0f, -115.0f, 0.0f}, {115.0f, 115.0f, 15.0f}, STONE, STONE, 120.0f);
    m.Tint({220, 210, 190});
    m.Box({-100.0f, -100.0f, 15.0f}, {100.0f, -80.0f, 120.0f}, STONE, STONE, 120.0f);
    m.Box({-100.0f, -80.0f, 15.0f}, {-80.0f, 100.0f, 90.0f}, STONE, STONE, 120.0f);
    m.Box({80.0f, -80.0f, 15.0f}, {100.0f, 60.0f, 150.0f}, STONE, STONE, 120.0f);
    // The scaffold: poles at the corners, two decks.
    m.Tint({200, 160, 110});
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 120.0f : -120.0f, y = (i & 2) ? 120.0f : -120.0f;
        m.Box({x - 4.0f, y - 4.0f, 0.0f}, {x + 4.0f, y + 4.0f, 220.0f}, PLANKS, PLANKS, 100.0f);
    }
    m.Box({-125.0f, -125.0f, 100.0f}, {125.0f, -105.0f, 106.0f}, PLANKS, PLANKS);
    m.Box({-125.0f, -125.0f, 200.0f}, {125.0f, -105.0f, 206.0f}, PLANKS, PLANKS);
    m.Box({105.0f, -105.0f, 100.0f}, {125.0f, 125.0f, 106.0f}, PLANKS, PLANKS);
    // The crane's mast, yellow.
    m.Tint({250, 200, 40});
    m.Box({-8.0f, -8.0f, 0.0f}, {8.0f, 8.0f, 400.0f}, METAL, METAL, 100.0f);
    Mesher c(crane, {0, 0, 0}, 1.0f);
    c.Tint({250, 200, 40});
    c.Box({-60.0f, -6.0f, 0.0f}, {200.0f, 6.0f, 12.0f}, METAL, METAL, 100.0f);
    c.Tint({110, 110, 110});
    c.Box({-70.0f, -12.0f, -20.0f}, {-40.0f, 12.0f, 12.0f}, STONE, STONE, 60.0f); // the counterweight
    c.Box({178.0f, -1.0f, -160.0f}, {180.0f, 1.0f, 0.0f}, METAL, METAL, 100.0f);  // the hook's line
    c.Box({172.0f, -6.0f, -175.0f}, {186.0f, 6.0f, -160.0f}, METAL, METAL, 100.0f);
    Mesher f(far, {0, 0, 0}, 0.01f);
    f.Tint({220, 210, 190});
    f.Box({-125.0f, -125.0f, 0.0f}, {125.0f, 125.0f, 200.0f}, PLANKS, STONE);
    f.Tint({250, 200, 40});
    f.Box({-8.0f, -8.0f, 200.0f}, {8.0f, 8.0f, 400.0f}, METAL, METAL);
}

} // namespace modelgen
