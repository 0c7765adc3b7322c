// rsBillboard: a movable resident drawn as a textured quad that always faces
// the world's engine camera, centred on the resident's world position and
// sized by its world scale times the width and height factors.
//
// Text form: "0", a blank, the movable form, a line feed, the textured flag,
// a blank, the texture name in double quotes, a blank, a second name in
// double quotes (kept and written, used by nothing), a blank, the width
// factor, a comma and the height factor. The binary form is a single 32-bit
// 0, and both binary operations answer false.
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "graph/kgTextureCtrl.h"
#include "krResident/src/rsMovable.h"

class rsBillboard : public rsMovable {
public:
    static constexpr std::int32_t kClassID = 15;

    rsBillboard() = default;
    // Releases the texture.
    ~rsBillboard() override;

    std::int32_t GetClassID() const override { return kClassID; }
    const char* GetClassName() const override { return "rsBillboard"; }
    rsResident* CreateInstance() const override;
    bool Write(krStream& stream) override;
    bool Read(krStream& stream) override;
    void WriteTxt(krString& text) override;
    // Refuses another version, a movable form the movable part refuses and a
    // form without a readable height factor (what was read before stays).
    // With the textured flag set, loads the texture, sharing one already
    // loaded under that name; a missing file gives the engine's replacement
    // image.
    bool ReadTxt(const krString& text, int& position) override;
    // Nothing without a texture; else the camera-facing quad in the
    // "TextureAlphaLighted" set for a texture with alpha, "TextureLighted"
    // otherwise.
    void Draw() override;

    bool IsTextured() const { return m_bTextured; }
    const krString& GetTextureName() const { return m_TextureName; }
    const krString& GetSecondName() const { return m_SecondName; }
    const kgTextureID& GetTexture() const { return m_Texture; }
    float GetWidthFactor() const { return m_WidthFactor; }
    float GetHeightFactor() const { return m_HeightFactor; }

private:
    bool m_bTextured = true;
    krString m_TextureName;
    krString m_SecondName;
    kgTextureID m_Texture;
    float m_WidthFactor = 1.0f;
    float m_HeightFactor = 1.0f;
};
