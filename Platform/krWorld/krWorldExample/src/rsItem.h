// rsItem: a movable resident that shows one entry of the world's static
// mesh bank at its world matrix. Its debug shape is the wire box of the
// meshes' extent, computed from their vertices when the mesh is read. The
// item holds only the bank index; the meshes belong to the bank.
//
// Text form: "0", a blank, the movable form, a line feed and the bank's name
// of the mesh in double quotes ("NOMESH" when it has none). The binary form
// is a single 32-bit 0, and both binary operations answer false.
#pragma once
#include <cstdint>

#include "krResident/src/rsMovable.h"
#include "math/kmVector3.h"

class rsItem : public rsMovable {
public:
    static constexpr std::int32_t kClassID = 9;

    rsItem() = default;
    ~rsItem() override = default;

    std::int32_t GetClassID() const override { return kClassID; }
    const char* GetClassName() const override { return "rsItem"; }
    rsResident* CreateInstance() const override;
    bool Write(krStream& stream) override;
    bool Read(krStream& stream) override;
    void WriteTxt(krString& text) override;
    // Refuses another version, a movable form the movable part refuses and a
    // form without a quoted mesh name. A name other than "NOMESH" is added to
    // the bank; when the file was read the item takes the new entry and
    // computes its box, otherwise it keeps the mesh it had (and still
    // answers true).
    bool ReadTxt(const krString& text, int& position) override;
    // The bank entry at the world matrix; nothing without a mesh.
    void Draw() override;
    // The wire box over the item's box, moved with the item.
    void DrawDebugShape() override;

    std::int32_t GetMesh() const { return m_Mesh; }
    const kmVector3& GetBoxMin() const { return m_BoxMin; }
    const kmVector3& GetBoxMax() const { return m_BoxMax; }
    // The matrix that turns the engine's wire unit cube (corners at plus and
    // minus 0.5) into the item's box at the world matrix.
    kmMatrix& GetBoxMatrix(kmMatrix& out);

private:
    // The smallest box holding the positions of every mesh of the entry;
    // zeros for an entry without meshes.
    void ComputeBox();

    std::int32_t m_Mesh = -1;
    kmVector3 m_BoxMin{0.0f, 0.0f, 0.0f};
    kmVector3 m_BoxMax{0.0f, 0.0f, 0.0f};
};
