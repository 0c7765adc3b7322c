// Item residents on the port's Direct3D: an item read from its text form
// loads its model into the bank, draws its meshes at its world matrix and
// draws its debug box over the model's extent; its text form round trips
// with or without a mesh, and bad forms are refused.
#include "ExampleWorldTestSupport.h"

#include "core/krStream.h"
#include "krWorldExample/src/rsItem.h"

using wdexample::Block;
using wdexample::ExampleWorldTest;
using wdexample::Transform;
using wdexample::XModel;

namespace {

// Three mesh records spanning together (-1, 0, -2) to (3, 5, 2).
const std::vector<Block> kThreeBlocks = {
    {-1, 0, -2, 0, 1, 0},
    {0, 0, 0, 3, 2, 1},
    {1, 4, 1, 2, 5, 2},
};

class rsItemTest : public ExampleWorldTest {
protected:
    // The item's form with the quoted mesh name replaced.
    static std::string WithMesh(rsItem& item, const std::string& mesh)
    {
        krString text;
        item.WriteTxt(text);
        std::string form = text.GetText();
        const std::string nomesh = "\"NOMESH\"";
        const std::size_t at = form.rfind(nomesh);
        return form.substr(0, at) + "\"" + mesh + "\"";
    }
};

// A stream over a byte vector.
class ByteStream : public krStream {
public:
    std::size_t Write(const void* buffer, std::size_t size, std::size_t count) override
    {
        const auto* p = static_cast<const std::uint8_t*>(buffer);
        m_Bytes.insert(m_Bytes.end(), p, p + size * count);
        return count;
    }
    std::size_t Read(void* buffer, std::size_t size, std::size_t count) override
    {
        const std::size_t n = std::min(count, size ? (m_Bytes.size() - m_Read) / size : 0);
        std::memcpy(buffer, m_Bytes.data() + m_Read, n * size);
        m_Read += n * size;
        return n;
    }
    int Seek(long, int) override { return -1; }
    int Printf(const char*, ...) override { return 0; }

    std::vector<std::uint8_t> m_Bytes;
    std::size_t m_Read = 0;
};

TEST_F(rsItemTest, AnItemReadWithAThreeRecordModelDrawsThreeMeshesAndBoxesTheirExtent)
{
    const std::string model = WriteFile("blocks.x", XModel(kThreeBlocks));
    rsResidentID handle;
    rsItem* item = Create<rsItem>("rsItem", handle);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetClassID(), 9);
    EXPECT_EQ(item->GetMesh(), -1);
    item->SetPosition(kmVector3(10, 20, 30));
    const krString text(WithMesh(*item, model).c_str());
    item->SetPosition(kmVector3(0, 0, 0));
    int position = 0;
    ASSERT_TRUE(item->ReadTxt(text, position));
    EXPECT_EQ(position, text.GetLength());
    EXPECT_EQ(item->GetMesh(), 0);
    ASSERT_EQ(m_pBank->GetMeshes(0)->size(), 3u);
    const kmVector3 low = item->GetBoxMin(), high = item->GetBoxMax();
    EXPECT_NEAR(low.x, -1, 1e-5);
    EXPECT_NEAR(low.y, 0, 1e-5);
    EXPECT_NEAR(low.z, -2, 1e-5);
    EXPECT_NEAR(high.x, 3, 1e-5);
    EXPECT_NEAR(high.y, 5, 1e-5);
    EXPECT_NEAR(high.z, 2, 1e-5);

    Recording device(*m_pEngine);
    ViewWholeScene(device.Get());
    Begin();
    item->Draw();
    ASSERT_EQ(CallCount(), 3u);
    for (std::uint32_t call = 0; call < 3; ++call) {
        const kmVector3 at = WorldOf(call).GetPosition();
        EXPECT_FLOAT_EQ(at.x, 10) << call;
        EXPECT_FLOAT_EQ(at.y, 20) << call;
        EXPECT_FLOAT_EQ(at.z, 30) << call;
    }
    End();
    EXPECT_GT(Triangles(0), 0u);
    EXPECT_EQ(device->m_Primitives, Triangles(0));

    // The debug box: the wire unit cube's corners land on the extent moved
    // with the item, turned and scaled as the item is.
    item->SetHeading(1.5707964f);
    item->SetScale(kmVector3(2, 2, 2));
    Begin();
    item->DrawDebugShape();
    ASSERT_EQ(CallCount(), 1u);
    EXPECT_EQ(Calls().GetCall(0)->GetMaterial().GetID(), m_pEngine->GetDefaultMaterial(3).GetID());
    kmMatrix world;
    item->GetWorldMatrix(world);
    const kmMatrix& box = WorldOf(0);
    const kmVector3 corners[2][2] = {{kmVector3(-0.5f, -0.5f, -0.5f), low}, {kmVector3(0.5f, 0.5f, 0.5f), high}};
    for (const auto& pair : corners) {
        const kmVector3 got = Transform(box, pair[0]), want = Transform(world, pair[1]);
        EXPECT_NEAR(got.x, want.x, 1e-4);
        EXPECT_NEAR(got.y, want.y, 1e-4);
        EXPECT_NEAR(got.z, want.z, 1e-4);
    }
    // Turned a quarter about z and doubled: the box's far corner lies at
    // (-2 x 5, 2 x 3, 2 x 2) from the position.
    const kmVector3 far = Transform(box, kmVector3(0.5f, 0.5f, 0.5f));
    EXPECT_NEAR(far.x, 10 - 10, 1e-4);
    EXPECT_NEAR(far.y, 20 + 6, 1e-4);
    EXPECT_NEAR(far.z, 30 + 4, 1e-4);
    End();
}

// The form names the mesh by its bank name; a second item reading it gets
// a bank entry of its own. An item without a mesh writes "NOMESH", and
// reading that (in any case) loads nothing and keeps the mesh it had.
TEST_F(rsItemTest, TextFormsRoundTripWithAndWithoutAMesh)
{
    const std::string model = WriteFile("blocks.x", XModel(kThreeBlocks));
    rsResidentID first, second, bare;
    rsItem* a = Create<rsItem>("rsItem", first);
    rsItem* b = Create<rsItem>("rsItem", second);
    rsItem* c = Create<rsItem>("rsItem", bare);
    krString text(WithMesh(*a, model).c_str());
    int position = 0;
    ASSERT_TRUE(a->ReadTxt(text, position));
    krString written;
    a->WriteTxt(written);
    EXPECT_EQ(std::string(written.GetText()), std::string(text.GetText()));
    position = 0;
    ASSERT_TRUE(b->ReadTxt(written, position));
    EXPECT_EQ(b->GetMesh(), 1);
    EXPECT_EQ(m_pBank->GetCount(), 2);

    krString none;
    c->WriteTxt(none);
    EXPECT_NE(std::string(none.GetText()).find("\n\"NOMESH\""), std::string::npos);
    const std::string lower =
        std::string(none.GetText()).replace(std::string(none.GetText()).rfind("NOMESH"), 6, "nomesh");
    for (rsItem* item : {c, b}) {
        const std::int32_t had = item->GetMesh();
        position = 0;
        EXPECT_TRUE(item->ReadTxt(krString(lower.c_str()), position));
        EXPECT_EQ(item->GetMesh(), had);
    }
    EXPECT_EQ(m_pBank->GetCount(), 2);
    Begin();
    c->Draw(); // no mesh: nothing
    EXPECT_EQ(CallCount(), 0u);
    End();

    // A model that cannot be read: reported by the bank, the item keeps its
    // mesh and the form is still taken.
    {
        krTestReportCapture reports({krERR_WARNING});
        position = 0;
        EXPECT_TRUE(b->ReadTxt(krString(WithMesh(*c, (Scratch() / "gone.x").string()).c_str()), position));
        EXPECT_EQ(b->GetMesh(), 1);
        EXPECT_EQ(m_pBank->GetCount(), 3);
    }

    // Refused: another version, and a form without the quoted name.
    const std::string good = WithMesh(*c, model);
    const std::string refused[] = {"1" + good.substr(1), good.substr(0, good.rfind('"', good.size() - 2))};
    for (const std::string& form : refused) {
        krTestReportCapture reports({rsERR_BAD_DATA});
        position = 0;
        EXPECT_FALSE(c->ReadTxt(krString(form.c_str()), position)) << form;
        EXPECT_EQ(reports.Count(rsERR_BAD_DATA), 1u) << form;
        EXPECT_EQ(c->GetMesh(), -1);
    }
    EXPECT_EQ(m_pBank->GetCount(), 3);

    // The binary form: one 32-bit 0, and false both ways.
    ByteStream stream;
    EXPECT_FALSE(a->Write(stream));
    EXPECT_EQ(stream.m_Bytes, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_FALSE(a->Read(stream));
    EXPECT_EQ(stream.m_Read, 4u);
}

} // namespace
