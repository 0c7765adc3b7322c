// Billboard residents on the port's Direct3D: the quad faces the world's
// engine camera wherever it stands, is sized by the world scale times the
// factors, goes to the lighted texture set that fits its texture's alpha,
// and the text form loads the texture or, untextured, nothing.
#include "ExampleWorldTestSupport.h"

#include "graph/kgColorTypeDx8.h"
#include "graph/kgImageClass.h"
#include "krWorldExample/src/rsBillboard.h"

using wdexample::ExampleWorldTest;

namespace {

class rsBillboardTest : public ExampleWorldTest {
protected:
    // A 4 x 4 picture of one texel value in the scratch folder.
    std::string Picture(const char* name, std::int32_t type, std::uint32_t texel)
    {
        kgImageClass image;
        image.Create(4, 4, type);
        const std::uint32_t bytes = std::uint32_t(kgColorTypeDx8::GetBitsPerPixel(type) / 8);
        for (std::uint32_t y = 0; y < 4; ++y)
            for (std::uint32_t x = 0; x < 4; ++x)
                for (std::uint32_t k = 0; k < bytes; ++k)
                    image.GetRow(y)[x * bytes + k] = std::uint8_t(texel >> (8 * k));
        const std::string path = (Scratch() / name).string();
        EXPECT_TRUE(image.Save(path.c_str()));
        return path;
    }
    // The board's form with its own fields replaced by the tail given.
    static krString Form(rsBillboard& board, const std::string& tail)
    {
        krString text;
        board.WriteTxt(text);
        const std::string form = text.GetText();
        return krString((form.substr(0, form.rfind('\n') + 1) + tail).c_str());
    }
    int DrawCount(kgNamedState which) { return States().GetState(States().GetNamed(which))->GetDrawCount(); }
};

float Length(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

TEST_F(rsBillboardTest, TheQuadFacesTheCameraAtTheScaledSizeInTheSetOfItsAlpha)
{
    const std::string glass = Picture("glass.tga", kgCOLOR_A8R8G8B8, 0x80FF0000u);
    const std::string wood = Picture("wood.tga", kgCOLOR_R8G8B8, 0x00804020u);
    rsResidentID handle;
    rsBillboard* board = Create<rsBillboard>("rsBillboard", handle);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetClassID(), 15);
    int position = 0;
    const krString text = Form(*board, "1 \"" + glass + "\" \"spare\" 1.000000,0.500000");
    ASSERT_TRUE(board->ReadTxt(text, position));
    EXPECT_EQ(position, text.GetLength());
    ASSERT_FALSE(board->GetTexture().IsEmpty());
    EXPECT_STREQ(board->GetSecondName().GetText(), "spare");
    board->SetPosition(kmVector3(3, 4, 5));
    board->SetScale(kmVector3(2, 2, 2));

    const kmVector3 eyes[] = {kmVector3(3, -20, 5), kmVector3(30, 40, 25), kmVector3(-10, 4, 40)};
    for (const kmVector3& eye : eyes) {
        PlaceCamera(eye, kmVector3(3, 4, 5));
        Begin();
        const int before = DrawCount(kgSTATE_SET_TEXTURE_ALPHA_LIGHTED);
        board->Draw();
        ASSERT_EQ(CallCount(), 1u);
        EXPECT_EQ(DrawCount(kgSTATE_SET_TEXTURE_ALPHA_LIGHTED), before + 1);
        EXPECT_EQ(Calls().GetCall(0)->GetTexture(0).GetID(), board->GetTexture().GetID());
        const kmMatrix& m = WorldOf(0);
        // Half the width along the quad's x axis, half the height along its
        // y axis (the matrix's third row), centred on the position.
        EXPECT_NEAR(Length(m._11, m._12, m._13), 1.0f, 1e-4);
        EXPECT_NEAR(Length(m._31, m._32, m._33), 0.5f, 1e-4);
        EXPECT_FLOAT_EQ(m._41, 3);
        EXPECT_FLOAT_EQ(m._42, 4);
        EXPECT_FLOAT_EQ(m._43, 5);
        // Both axes of the quad lie across the line of sight.
        const kmVector3 sight(eye.x - 3, eye.y - 4, eye.z - 5);
        const float d = Length(sight.x, sight.y, sight.z);
        EXPECT_NEAR((m._11 * sight.x + m._12 * sight.y + m._13 * sight.z) / d, 0.0f, 1e-4);
        EXPECT_NEAR((m._31 * sight.x + m._32 * sight.y + m._33 * sight.z) / d, 0.0f, 1e-4);
        End();
    }

    // A texture without alpha goes to the lighted opaque set.
    position = 0;
    ASSERT_TRUE(board->ReadTxt(Form(*board, "1 \"" + wood + "\" \"\" 1.000000,1.000000"), position));
    Begin();
    const int before = DrawCount(kgSTATE_SET_TEXTURE_LIGHTED);
    board->Draw();
    EXPECT_EQ(DrawCount(kgSTATE_SET_TEXTURE_LIGHTED), before + 1);
    End();
}

// Untextured, a board keeps an empty texture and draws nothing whatever its
// names; a missing picture gives the engine's replacement image; a form
// without its height is refused with what was read before kept; the form
// round trips.
TEST_F(rsBillboardTest, TextFormsLoadTheTextureOnlyWhenTextured)
{
    rsResidentID plainHandle, missingHandle, copyHandle;
    rsBillboard* plain = Create<rsBillboard>("rsBillboard", plainHandle);
    rsBillboard* missing = Create<rsBillboard>("rsBillboard", missingHandle);
    rsBillboard* copy = Create<rsBillboard>("rsBillboard", copyHandle);
    const std::string wood = Picture("wood.tga", kgCOLOR_R8G8B8, 0x00804020u);

    int position = 0;
    ASSERT_TRUE(plain->ReadTxt(Form(*plain, "256 \"" + wood + "\" \"b\" 2.000000,3.000000"), position));
    EXPECT_FALSE(plain->IsTextured()); // only the low 8 bits count
    EXPECT_TRUE(plain->GetTexture().IsEmpty());
    EXPECT_FLOAT_EQ(plain->GetWidthFactor(), 2.0f);
    EXPECT_FLOAT_EQ(plain->GetHeightFactor(), 3.0f);
    PlaceCamera(kmVector3(0, -10, 0), kmVector3(0, 0, 0));
    Begin();
    plain->Draw();
    EXPECT_EQ(CallCount(), 0u);
    End();

    position = 0;
    ASSERT_TRUE(missing->ReadTxt(Form(*missing, "1 \"" + (Scratch() / "none.tga").string() + "\" \"\" 1,1"), position));
    EXPECT_FALSE(missing->GetTexture().IsEmpty());

    krString written;
    plain->WriteTxt(written);
    EXPECT_NE(std::string(written.GetText()).find("\n0 \"" + wood + "\" \"b\" 2.000000,3.000000"), std::string::npos);
    position = 0;
    ASSERT_TRUE(copy->ReadTxt(written, position));
    EXPECT_STREQ(copy->GetTextureName().GetText(), wood.c_str());
    EXPECT_STREQ(copy->GetSecondName().GetText(), "b");
    EXPECT_FLOAT_EQ(copy->GetHeightFactor(), 3.0f);

    // No height: refused and reported; the names read before stay.
    {
        krTestReportCapture reports({rsERR_BAD_DATA});
        position = 0;
        EXPECT_FALSE(copy->ReadTxt(Form(*copy, "0 \"other.tga\" \"c\" 5.000000"), position));
        EXPECT_EQ(reports.Count(rsERR_BAD_DATA), 1u);
        EXPECT_STREQ(copy->GetTextureName().GetText(), "other.tga");
        EXPECT_FLOAT_EQ(copy->GetHeightFactor(), 3.0f);
    }
    // Another version changes nothing.
    {
        krTestReportCapture reports({rsERR_BAD_DATA});
        position = 0;
        EXPECT_FALSE(copy->ReadTxt(krString("1 0 2"), position));
        EXPECT_EQ(reports.Count(rsERR_BAD_DATA), 1u);
        EXPECT_STREQ(copy->GetSecondName().GetText(), "c");
    }
}

} // namespace
