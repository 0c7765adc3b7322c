/*
 * Builds and draws a ground mesh whose detail follows the camera, and answers height, pick and
 * placement queries from a height map. Build cuts the map into patches and measures how far each
 * possible triangle strays from the real ground. Tessellate culls the patches, links the trees of
 * visible neighbours, splits triangles by error and distance, and writes the leaves to an array
 * that is copied into the vertex buffer used by Draw. Tree nodes come from one fixed pool that
 * starts over with each Tessellate. SetCameraPosition has to come before Tessellate, because
 * splitting measures from m_Camera while culling uses the frustum's eye.
 */
#include "DISPLAY/Src/GraphPark/gpkTerrain.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "DISPLAY/Src/GraphScene/gscGraphicContext.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgHeightmap.h"
#include "graph/kgObjectTable.h"

namespace {
constexpr int kTerrainSlot = krMEM_SLOT_GRAPH;
constexpr int kPatchCells = 16;
constexpr int kFloatsPerVertex = 7;
// Position and two sets of two texture coordinates.
constexpr std::uint32_t kVertexFormat = 0x1u | (2u << 8) | (1u << 16) | (1u << 18);
// The highest ground lies below 256 units; a ray is marched at most this
// many steps so that one that never leaves the map nor meets the ground
// (straight up, say) ends.
constexpr int kMaxMarchSteps = 1 << 16;

// Samples per world unit: a map 2048 samples wide gives 2.
float MapScale(const kgHeightmap* heightmap) { return static_cast<float>(heightmap->GetWidth()) / gpkWORLD_SIZE; }
} // namespace

// The scale comes from the map's width and serves both axes, so the map is taken as square. A
// missing or empty map counts as flat ground at 0.
float gpkTerrainHeight(const kgHeightmap* heightmap, float x, float y)
{
    if (!heightmap || !heightmap->HasSamples() || heightmap->GetWidth() == 0)
        return 0.0f;
    const float scale = MapScale(heightmap);
    return heightmap->GetHeight(x * scale, y * scale);
}

// ---------------------------------------------------------------------------
// gpkTerrainMesh

gpkTerrainMesh::~gpkTerrainMesh()
{
    if (m_pNodes)
        krDELETE_ARRAY(m_pNodes);
    if (m_pPatches)
        krDELETE_ARRAY(m_pPatches);
    if (m_pVertices)
        krDELETE_ARRAY(m_pVertices);
}

// The height map and stage pointers are kept and used again by PickRay and Draw, so what they
// point at must outlive the mesh.
bool gpkTerrainMesh::Build(const gpkTerrainDesc& desc)
{
    m_pHeightmap = desc.m_pHeightmap;
    m_RenderState = desc.m_RenderState;
    m_pStage0 = desc.m_pStage0;
    m_pStage1 = desc.m_pStage1;
    if (!m_pHeightmap || !m_pHeightmap->HasSamples())
        return false;
    m_MapWidth = static_cast<int>(m_pHeightmap->GetWidth());
    m_MapHeight = static_cast<int>(m_pHeightmap->GetHeightCount());
    if (m_MapWidth < 2 * kPatchCells || m_MapHeight < 2 * kPatchCells)
        return false;
    // An odd budget could give a split a single child: keep it even.
    const std::int32_t budget = desc.m_TriangleBudget > 0 ? desc.m_TriangleBudget & ~1 : 0;
    m_WorldWidth = desc.m_WorldWidth;
    m_WorldHeight = desc.m_WorldHeight;
    m_HeightScale = desc.m_HeightScale;
    m_SplitThreshold = desc.m_SplitThreshold;
    m_TextureScale1 = desc.m_TextureScale1;
    m_TextureScale2 = desc.m_TextureScale2;
    // One patch fewer than would fit, because a patch reads samples 0 to 16 inclusive: with 1024
    // samples there are 63 patches, the last starting at 992 and reading up to 1008.
    m_PatchesPerRow = m_MapWidth / kPatchCells - 1;
    m_PatchesPerColumn = m_MapHeight / kPatchCells - 1;
    m_CellX = m_WorldWidth / static_cast<float>(m_MapWidth);
    m_CellY = m_WorldHeight / static_cast<float>(m_MapHeight);
    m_PatchX = m_WorldWidth * kPatchCells / static_cast<float>(m_MapWidth);
    m_PatchY = m_WorldHeight * kPatchCells / static_cast<float>(m_MapHeight);
    m_PatchRadius = std::sqrt(m_PatchX * m_PatchX + m_PatchY * m_PatchY);

    m_NodeCount = budget;
    m_pNodes = budget > 0 ? krNEW_ARRAY(kTerrainSlot, gpkTriNode, static_cast<std::size_t>(budget)) : nullptr;
    if (m_pNodes)
        std::memset(m_pNodes, 0, sizeof(gpkTriNode) * static_cast<std::size_t>(budget));
    else
        m_NodeCount = 0;
    // Three vertices per pool node. A split takes two nodes but adds only one leaf, and the two
    // roots of a patch lie outside the pool: 20000 nodes allow 10000 splits, so at most 10000
    // leaves more than there are roots.
    m_VertexCapacity = 3u * static_cast<std::uint32_t>(m_NodeCount);
    // Without the array no leaves are written; without the buffer they are still written, but
    // neither copied nor drawn.
    if (m_VertexCapacity) {
        m_pVertices = krNEW_ARRAY(kTerrainSlot, float, std::size_t(m_VertexCapacity) * kFloatsPerVertex);
        if (!m_pVertices)
            m_VertexCapacity = 0;
        else if (!m_Buffer.Create(m_VertexCapacity, 0, kVertexFormat, kgPT_TRIANGLELIST))
            m_Buffer = kgVertex();
        else
            m_Buffer.Unlock(); // a new buffer comes locked for filling
    }
    const std::size_t patches = std::size_t(m_PatchesPerRow) * std::size_t(m_PatchesPerColumn);
    m_pPatches = krNEW_ARRAY(kTerrainSlot, gpkTerrainPatch, patches);
    if (!m_pPatches)
        return false;
    for (int row = 0; row < m_PatchesPerColumn; ++row) {
        for (int col = 0; col < m_PatchesPerRow; ++col) {
            gpkTerrainPatch& p = m_pPatches[row * m_PatchesPerRow + col];
            p.m_X = static_cast<float>(col) * m_PatchX;
            p.m_Y = static_cast<float>(row) * m_PatchY;
            // Sample steps m_MapWidth entries per row from this pointer, so it has to point into
            // rows of the full map width.
            p.m_pHeights = m_pHeightmap->GetCell(std::uint32_t(col * kPatchCells), std::uint32_t(row * kPatchCells));
            // The two roots share the diagonal from (0, 16) to (16, 0); tree 0 has its apex at (0,
            // 0), tree 1 at (16, 16). Tessellate has to pass the same corners, or the stored
            // errors would belong to other triangles.
            ComputeVariance(p, 0, 0, 16, 16, 0, 0, 0, 1);
            ComputeVariance(p, 1, 16, 0, 0, 16, 16, 16, 1);
        }
    }
    return true;
}

// Compares the ground at the middle of the long edge with the average of its two ends, then keeps
// the largest of this and the children's values, so a parent also shows a bump hidden further
// down. Ends of 100 and 200 with a middle of 190 give 190 - 150 = 40, in raw height steps. Nodes
// are numbered as in a heap: root 1, children 2n and 2n + 1.
std::uint32_t gpkTerrainMesh::ComputeVariance(gpkTerrainPatch& p, int tree, int lx, int ly, int rx, int ry, int ax,
                                              int ay, int node)
{
    const int cx = (lx + rx) >> 1;
    const int cy = (ly + ry) >> 1;
    const int mid = (int(Sample(p, lx, ly)) + int(Sample(p, rx, ry))) >> 1;
    std::uint32_t v = static_cast<std::uint32_t>(std::abs(int(Sample(p, cx, cy)) - mid));
    // The long edge shrinks from 16 x 16 cells over 16, 8 x 8, 8, 4 x 4 and 4 to 2 x 2. After
    // these six halvings the node numbers are 64 to 127, which fits the 129 entries.
    if (std::abs(lx - rx) >= 4 || std::abs(ly - ry) >= 4) {
        const std::uint32_t a = ComputeVariance(p, tree, ax, ay, lx, ly, cx, cy, 2 * node);
        const std::uint32_t b = ComputeVariance(p, tree, rx, ry, ax, ay, cx, cy, 2 * node + 1);
        if (a > v)
            v = a;
        if (b > v)
            v = b;
    }
    if (node < 129)
        p.m_Variance[tree][node] = static_cast<std::uint16_t>(v > 0xFFFFu ? 0xFFFFu : v);
    return v;
}

// Null beyond the grid, so Tessellate can ask for neighbours of border patches without checking
// first.
gpkTerrainPatch* gpkTerrainMesh::GetPatch(int column, int row)
{
    if (!m_pPatches || column < 0 || row < 0 || column >= m_PatchesPerRow || row >= m_PatchesPerColumn)
        return nullptr;
    return &m_pPatches[row * m_PatchesPerRow + column];
}

// Clears the node because the pool is reused and would still hold links of the last run. Nodes are
// not given back singly; Tessellate frees them together by resetting m_NextNode.
gpkTriNode* gpkTerrainMesh::AllocateNode()
{
    if (m_NextNode >= m_NodeCount)
        return nullptr;
    gpkTriNode* n = &m_pNodes[m_NextNode++];
    *n = gpkTriNode{};
    return n;
}

// Cuts t from its apex to the middle of its long edge. Both children are made or neither, since
// other methods test m_pLeftChild alone to see whether a triangle is split. The short edges of t
// become the children's long edges, so its left and right neighbours become their base neighbours.
bool gpkTerrainMesh::AllocateChildren(gpkTriNode* t)
{
    if (m_NextNode + 2 > m_NodeCount)
        return false;
    gpkTriNode* left = AllocateNode();
    gpkTriNode* right = AllocateNode();
    t->m_pLeftChild = left;
    t->m_pRightChild = right;
    left->m_pLeftNeighbor = right;
    right->m_pRightNeighbor = left;
    left->m_pBaseNeighbor = t->m_pLeftNeighbor;
    // The neighbour's link back to t must now name the child. Which of its links that is depends
    // on whether the shared edge is its long edge or a short one.
    if (gpkTriNode* n = t->m_pLeftNeighbor) {
        if (n->m_pBaseNeighbor == t)
            n->m_pBaseNeighbor = left;
        else if (n->m_pLeftNeighbor == t)
            n->m_pLeftNeighbor = left;
        else
            n->m_pRightNeighbor = left;
    }
    right->m_pBaseNeighbor = t->m_pRightNeighbor;
    if (gpkTriNode* n = t->m_pRightNeighbor) {
        if (n->m_pBaseNeighbor == t)
            n->m_pBaseNeighbor = right;
        else if (n->m_pRightNeighbor == t)
            n->m_pRightNeighbor = right;
        else
            n->m_pLeftNeighbor = right;
    }
    return true;
}

// Splits t together with the triangle across its long edge, so that the new middle point is a
// corner on both sides. If that neighbour's base is not t, it is a larger triangle and is split
// first; the recursion climbs until two triangles share a whole long edge or there is no
// neighbour.
void gpkTerrainMesh::Split(gpkTriNode* t)
{
    if (t->m_pLeftChild)
        return;
    if (t->m_pBaseNeighbor && t->m_pBaseNeighbor->m_pBaseNeighbor != t)
        Split(t->m_pBaseNeighbor);
    if (!AllocateChildren(t))
        return;
    // Read after the recursive split, which moves t's base link from the larger neighbour to that
    // neighbour's child.
    gpkTriNode* b = t->m_pBaseNeighbor;
    if (b) {
        if (!b->m_pLeftChild)
            AllocateChildren(b);
        if (b->m_pLeftChild) {
            // The two pairs face each other crosswise: t's left child lies beside b's right child.
            b->m_pLeftChild->m_pRightNeighbor = t->m_pRightChild;
            b->m_pRightChild->m_pLeftNeighbor = t->m_pLeftChild;
            t->m_pLeftChild->m_pRightNeighbor = b->m_pRightChild;
            t->m_pRightChild->m_pLeftNeighbor = b->m_pLeftChild;
        }
    }
}

// Walks down from t and splits where the error is large for the distance, taking the left child by
// recursion and the right one by the loop. The corner order (left, right, apex) has to match
// ComputeVariance and WriteLeaves. A triangle already split for a neighbour passes through Split
// unchanged.
void gpkTerrainMesh::Recurse(gpkTerrainPatch& p, int tree, gpkTriNode* t, int lx, int ly, int rx, int ry, int ax,
                             int ay, int node)
{
    while (node < 129) {
        const int cx = (lx + rx) >> 1;
        const int cy = (ly + ry) >> 1;
        const float wx = static_cast<float>(cx) * m_CellX + p.m_X - m_Camera.x;
        const float wy = static_cast<float>(cy) * m_CellY + p.m_Y - m_Camera.y;
        const float wz = static_cast<float>(Sample(p, cx, cy)) * m_HeightScale - m_Camera.z;
        // With an error of 512 and a world width of 1024, a distance of 200 gives 1048576 / 40001,
        // about 26.2, which exceeds the default threshold of 12.8; at 300 it is about 11.7 and the
        // triangle stays as it is. The added 1 keeps the divisor above zero at the camera itself.
        const float metric =
            static_cast<float>(p.m_Variance[tree][node]) * m_WorldWidth * 2.0f / (wx * wx + wy * wy + wz * wz + 1.0f);
        if (metric <= m_SplitThreshold)
            return;
        Split(t);
        // The pool is used up, so the triangle remains a leaf.
        if (!t->m_pLeftChild)
            return;
        // No errors are stored below this size, so the new children are not examined.
        if (std::abs(lx - rx) < 4 && std::abs(ly - ry) < 4)
            return;
        Recurse(p, tree, t->m_pLeftChild, ax, ay, lx, ly, cx, cy, 2 * node);
        // Continue with the right child as (right, apex, centre).
        const int nlx = rx, nly = ry, nrx = ax, nry = ay;
        t = t->m_pRightChild;
        lx = nlx;
        ly = nly;
        rx = nrx;
        ry = nry;
        ax = cx;
        ay = cy;
        node = 2 * node + 1;
    }
}

// The seven floats have to match kVertexFormat. Both v coordinates are negated and fall as y
// grows; at x = 512 the default scales give a first u of 0.5 + 1/2048 and a second of 32.
void gpkTerrainMesh::WriteVertex(const gpkTerrainPatch& p, int sx, int sy)
{
    float* v = m_pVertices + std::size_t(m_VertexCount) * kFloatsPerVertex;
    const float x = static_cast<float>(sx) * m_CellX + p.m_X;
    const float y = static_cast<float>(sy) * m_CellY + p.m_Y;
    v[0] = x;
    v[1] = y;
    v[2] = static_cast<float>(Sample(p, sx, sy)) * m_HeightScale;
    v[3] = x * m_TextureScale1 + 1.0f / 2048.0f;
    v[4] = -(y * m_TextureScale1) - 1.0f / 2048.0f;
    v[5] = x * m_TextureScale2;
    v[6] = -(y * m_TextureScale2);
    ++m_VertexCount;
}

// Follows the child links rather than the errors, so triangles split for a neighbour's sake are
// written too.
void gpkTerrainMesh::WriteLeaves(const gpkTerrainPatch& p, const gpkTriNode* t, int lx, int ly, int rx, int ry, int ax,
                                 int ay)
{
    while (t->m_pLeftChild) {
        const int cx = (lx + rx) >> 1;
        const int cy = (ly + ry) >> 1;
        WriteLeaves(p, t->m_pLeftChild, ax, ay, lx, ly, cx, cy);
        const int nlx = rx, nly = ry, nrx = ax, nry = ay;
        t = t->m_pRightChild;
        lx = nlx;
        ly = nly;
        rx = nrx;
        ry = nry;
        ax = cx;
        ay = cy;
    }
    // A triangle that does not fit is left out whole, so the count stays a multiple of three.
    if (m_VertexCount + 3 > m_VertexCapacity)
        return;
    WriteVertex(p, lx, ly);
    WriteVertex(p, rx, ry);
    WriteVertex(p, ax, ay);
}

// The passes must stay separate: linking reads the visibility of neighbours, splitting can reach
// into other patches through the links, and leaves are final only when the last patch has been
// split.
void gpkTerrainMesh::Tessellate(const kgCameraFrustum& frustum)
{
    m_NextNode = 0;
    m_VertexCount = 0;
    if (!m_pPatches)
        return;
    const int count = m_PatchesPerRow * m_PatchesPerColumn;
    for (int i = 0; i < count; ++i) {
        gpkTerrainPatch& p = m_pPatches[i];
        // Tests a sphere around sample (8, 8) with the full patch diagonal as radius: a patch of
        // 16 x 16 units gives about 22.6, twice the distance to its corners in plan. The four side
        // planes count outwards as positive.
        const float hx = p.m_X + 8.0f * m_CellX - frustum.m_Eye.x;
        const float hy = p.m_Y + 8.0f * m_CellY - frustum.m_Eye.y;
        const float hz = static_cast<float>(Sample(p, 8, 8)) * m_HeightScale - frustum.m_Eye.z;
        const kmVector3 d(hx, hy, hz);
        const float z = d.Dot(frustum.m_Direction);
        const float r = m_PatchRadius;
        bool visible = z >= frustum.m_Near - r && z <= frustum.m_Far + r;
        visible = visible && d.Dot(frustum.m_Upper) <= r && d.Dot(frustum.m_Lower) <= r &&
                  d.Dot(frustum.m_Side1) <= r && d.Dot(frustum.m_Side2) <= r;
        p.m_bVisible = visible;
    }
    for (int row = 0; row < m_PatchesPerColumn; ++row) {
        for (int col = 0; col < m_PatchesPerRow; ++col) {
            gpkTerrainPatch& p = m_pPatches[row * m_PatchesPerRow + col];
            if (!p.m_bVisible)
                continue;
            // New roots drop the child links of the last run, which point into the pool now being
            // handed out again.
            p.m_BaseLeft = gpkTriNode{};
            p.m_BaseRight = gpkTriNode{};
            p.m_BaseLeft.m_pBaseNeighbor = &p.m_BaseRight;
            p.m_BaseRight.m_pBaseNeighbor = &p.m_BaseLeft;
            // Tree 0 holds the edges x = 0 and y = 0, tree 1 the two opposite ones, so a neighbour
            // is met through its other tree. Invisible neighbours stay unlinked because their
            // roots are not renewed.
            gpkTerrainPatch* n = GetPatch(col - 1, row);
            if (n && n->m_bVisible)
                p.m_BaseLeft.m_pLeftNeighbor = &n->m_BaseRight;
            n = GetPatch(col, row - 1);
            if (n && n->m_bVisible)
                p.m_BaseLeft.m_pRightNeighbor = &n->m_BaseRight;
            n = GetPatch(col + 1, row);
            if (n && n->m_bVisible)
                p.m_BaseRight.m_pLeftNeighbor = &n->m_BaseLeft;
            n = GetPatch(col, row + 1);
            if (n && n->m_bVisible)
                p.m_BaseRight.m_pRightNeighbor = &n->m_BaseLeft;
        }
    }
    for (int i = 0; i < count; ++i) {
        gpkTerrainPatch& p = m_pPatches[i];
        if (!p.m_bVisible)
            continue;
        Recurse(p, 0, &p.m_BaseLeft, 0, 16, 16, 0, 0, 0, 1);
        Recurse(p, 1, &p.m_BaseRight, 16, 0, 0, 16, 16, 16, 1);
    }
    if (!m_pVertices)
        return;
    for (int i = 0; i < count; ++i) {
        const gpkTerrainPatch& p = m_pPatches[i];
        if (!p.m_bVisible)
            continue;
        WriteLeaves(p, &p.m_BaseLeft, 0, 16, 16, 0, 0, 0);
        WriteLeaves(p, &p.m_BaseRight, 16, 0, 0, 16, 16, 16);
    }
    if (m_Buffer.IsEmpty() || m_VertexCount == 0)
        return;
    if (m_Buffer.Lock(0, m_VertexCount)) {
        if (void* data = m_Buffer.GetData())
            std::memcpy(data, m_pVertices, std::size_t(m_VertexCount) * kFloatsPerVertex * sizeof(float));
        m_Buffer.Unlock();
    }
}

void gpkTerrainMesh::Draw()
{
    if (m_Buffer.IsEmpty())
        return;
    // The engine the terrain's vertex buffer was made in.
    kgEngineDx8* engine = kgTableEngine<kgVertexCtrl, &kgVertexTable>();
    if (!engine)
        return;
    engine->SetRenderState(m_RenderState);
    // The vertices are already in world units.
    engine->SetWorldMatrix(kmMatrix());
    if (m_pStage0 && !m_pStage0->IsEmpty())
        m_pStage0->Use(0);
    else
        kgTextureID::UseNone(0);
    if (m_pStage1 && !m_pStage1->IsEmpty())
        m_pStage1->Use(1);
    else
        kgTextureID::UseNone(1);
    if (m_VertexCount != 0) {
        m_Buffer.UseRange(0, m_VertexCount);
        engine->Draw();
    }
}

// Moves by one whole direction vector per step, so its length sets the precision. From z = 100
// going down by 1 over ground at 96.5, the march stops at 96 and reports 97.
int gpkTerrainMesh::PickRay(const gscPickRay& ray, float hit[3]) const
{
    hit[0] = hit[1] = hit[2] = 0.0f;
    if (!m_pHeightmap || !m_pHeightmap->HasSamples())
        return 0;
    const float sx = static_cast<float>(m_MapWidth) / m_WorldWidth;
    const float sy = static_cast<float>(m_MapHeight) / m_WorldHeight;
    float q[3] = {ray.m_Origin[0], ray.m_Origin[1], ray.m_Origin[2]};
    const float* d = ray.m_Direction;
    float mx = q[0] * sx;
    float my = q[1] * sy;
    // A ray that starts under the ground skips the march and reports the point one step behind its
    // origin.
    if (!(m_pHeightmap->GetHeight(mx, my) > q[2])) {
        for (int step = 0;; ++step) {
            // Belongs to the point before this step, so a ray leaving the map gets one more height
            // test before it ends.
            const bool inside = mx >= 0.0f && mx < float(m_MapWidth) && my >= 0.0f && my < float(m_MapHeight);
            q[0] += d[0];
            q[1] += d[1];
            q[2] += d[2];
            if (!inside || step >= kMaxMarchSteps)
                return 0;
            mx = q[0] * sx;
            my = q[1] * sy;
            if (m_pHeightmap->GetHeight(mx, my) > q[2])
                break;
        }
    }
    hit[0] = q[0] - d[0];
    hit[1] = q[1] - d[1];
    hit[2] = q[2] - d[2];
    return 1;
}

// ---------------------------------------------------------------------------
// gpkTerrainPlacer

void gpkTerrainPlacer::PlaceOnTerrain(kmMatrix& matrix, int mode, float x, float y, float heightOffset,
                                      int heading) const
{
    // Headings other than 1 to 3 face +x.
    kmVector3 d(1.0f, 0.0f, 0.0f);
    switch (heading) {
    case 1: d = kmVector3(0.0f, 1.0f, 0.0f); break;
    case 2: d = kmVector3(-1.0f, 0.0f, 0.0f); break;
    case 3: d = kmVector3(0.0f, -1.0f, 0.0f); break;
    default: break;
    }
    PlaceOnTerrainFacing(matrix, mode, x, y, heightOffset, d);
}

// Each PreMultiply acts in the object's own frame, ahead of what the matrix already holds, so the
// order is translation, rotation, offset.
void gpkTerrainPlacer::PlaceOnTerrainFacing(kmMatrix& matrix, int mode, float x, float y, float heightOffset,
                                            const kmVector3& heading) const
{
    const float h = GetHeight(x, y);
    matrix.SetTranslation(kmVector3(x, y, h));
    if (mode == 0) {
        // The second row is the heading turned by a quarter in plan: (0, 1, 0) gives (-1, 0, 0).
        // The heading should be level and of unit length, or the matrix would also skew or scale.
        kmMatrix r;
        r._11 = heading.x;
        r._12 = heading.y;
        r._13 = heading.z;
        r._21 = -heading.y;
        r._22 = heading.x;
        r._23 = 0.0f;
        matrix.PreMultiply(r);
    } else if (mode == 1) {
        // The slope comes from the park's own map type; with another type or no map the object
        // stays unrotated.
        const spParkHeightmap* park = dynamic_cast<const spParkHeightmap*>(m_pHeightmap);
        if (park) {
            kmMatrix r;
            park->GetNormal(x, y, heading, r);
            matrix.PreMultiply(r);
        }
    }
    kmMatrix offset;
    offset.SetTranslation(kmVector3(0.0f, 0.0f, heightOffset));
    matrix.PreMultiply(offset);
}
