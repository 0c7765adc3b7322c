/*
 * Shows one static mesh bank entry in the world and keeps a box around it for debug drawing.
 * ReadTxt() is where a mesh is taken on: it adds the name to g_pStaticMeshBank, stores the index
 * and has ComputeBox() measure the vertices. Draw() then needs only that index and the world
 * matrix, while DrawDebugShape() uses GetBoxMatrix() to stretch a wire cube over the stored box.
 * The bank pointer may be null, so it is tested before each use.
 */
#include "krWorldExample/src/rsItem.h"

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineFrame.h"
#include "graph/kgMesh.h"
#include "graph/kgPrimitiveBatcher.h"
#include "krWorldExample/src/rsExampleBinary.h"
#include "krWorldExample/src/wdStaticMeshBank.h"

namespace {

// The engine's built-in material that debug shapes draw with.
constexpr int kItemDebugMaterial = 3;

} // namespace

rsResident* rsItem::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, rsItem); }

bool rsItem::Write(krStream& stream) { return rsWriteExampleMarker(stream, 0); }
bool rsItem::Read(krStream& stream) { return rsReadExampleMarker(stream); }

void rsItem::WriteTxt(krString& text)
{
    WriteTxtVersion(text);
    rsMovable::WriteTxt(text);
    text.AppendChar('\n');
    if (m_Mesh != -1 && g_pStaticMeshBank)
        WriteTxtName(text, g_pStaticMeshBank->GetMeshName(m_Mesh));
    else
        WriteTxtName(text, krString("NOMESH"));
}

bool rsItem::ReadTxt(const krString& text, int& position)
{
    if (!ReadTxtVersion(text, position, "rsItem") || !rsMovable::ReadTxt(text, position))
        return false;
    krString name;
    if (!ReadTxtName(text, position, name)) {
        ReportBadTxt("rsItem");
        return false;
    }
    if (name.IsEqualNoCase("NOMESH"))
        return true;
    if (!g_pStaticMeshBank) {
        krREPORT(krERR_WARNING, "rsItem::ReadTxt: no static mesh bank to load %s", name.GetText());
        return true;
    }
    const std::int32_t index = g_pStaticMeshBank->AddMesh(name);
    // An empty entry name means there is no usable mesh. Index and box are then both left alone,
    // so they keep describing the same mesh.
    if (!g_pStaticMeshBank->GetMeshName(index).IsEmpty()) {
        m_Mesh = index;
        ComputeBox();
    }
    return true;
}

void rsItem::ComputeBox()
{
    m_BoxMin = kmVector3(0.0f, 0.0f, 0.0f);
    m_BoxMax = kmVector3(0.0f, 0.0f, 0.0f);
    const wdStaticMeshBank::MeshList* meshes = g_pStaticMeshBank ? g_pStaticMeshBank->GetMeshes(m_Mesh) : nullptr;
    if (!meshes)
        return;
    // The first measured mesh sets the box outright. Merging it with the zeros above would pull in
    // the origin: a lone mesh from x = 5 to 8 would get a box from 0 to 8.
    bool first = true;
    for (const kgMesh* mesh : *meshes) {
        kgVertexIndexed buffer = mesh->GetBuffer();
        if (buffer.IsEmpty() || !buffer.LockVertices(0, 0))
            continue;
        kmVector3 low, high;
        buffer.GetBoundingBox(&low, &high);
        buffer.UnlockVertices();
        if (first) {
            m_BoxMin = low;
            m_BoxMax = high;
            first = false;
            continue;
        }
        m_BoxMin = kmVector3(low.x < m_BoxMin.x ? low.x : m_BoxMin.x, low.y < m_BoxMin.y ? low.y : m_BoxMin.y,
                             low.z < m_BoxMin.z ? low.z : m_BoxMin.z);
        m_BoxMax = kmVector3(high.x > m_BoxMax.x ? high.x : m_BoxMax.x, high.y > m_BoxMax.y ? high.y : m_BoxMax.y,
                             high.z > m_BoxMax.z ? high.z : m_BoxMax.z);
    }
}

void rsItem::Draw()
{
    if (m_Mesh == -1 || !g_pStaticMeshBank)
        return;
    kmMatrix world;
    GetWorldMatrix(world);
    g_pStaticMeshBank->Draw(m_Mesh, world);
}

kmMatrix& rsItem::GetBoxMatrix(kmMatrix& out)
{
    // Translation(0.5) x Scaling(max - min) x Translation(min) x world: the
    // cube's corner -0.5 goes to the minimum, +0.5 to the maximum.
    GetWorldMatrix(out);
    // Each Pre call acts before those already made, so a cube corner passes through these three
    // lines from the bottom up. With x from 2 to 6, corner -0.5 becomes 0, 0 and then 2, while
    // +0.5 becomes 1, 4 and then 6.
    out.PreTranslate(m_BoxMin);
    out.PreScale(kmVector3(m_BoxMax.x - m_BoxMin.x, m_BoxMax.y - m_BoxMin.y, m_BoxMax.z - m_BoxMin.z));
    out.PreTranslate(kmVector3(0.5f, 0.5f, 0.5f));
    return out;
}

void rsItem::DrawDebugShape()
{
    if (!g_pEngineDx8 || !g_pEngineDx8->GetPrimitiveBatcher())
        return;
    kmMatrix box;
    g_pEngineDx8->SetWorldMatrix(GetBoxMatrix(box));
    g_pEngineDx8->GetDefaultMaterial(kItemDebugMaterial).Use();
    g_pEngineDx8->GetPrimitiveBatcher()->DrawWireBox();
}
