/*
 * Draws a textured quad turned to the engine camera and keeps its settings in text form. ReadTxt
 * fills the names and factors and, when the textured flag is set, loads the image into m_Texture.
 * Draw looks only at m_Texture, not at the flag or the name, so a billboard stays invisible until
 * a read has loaded an image.
 */
#include "krWorldExample/src/rsBillboard.h"

#include "core/krMem.h"
#include "graph/kgCameraCtrl.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgEngineStateCtrl.h"
#include "graph/kgPrimitiveBatcher.h"
#include "krResident/src/wdCameraCtrl.h"
#include "krWorldExample/src/rsExampleBinary.h"

rsBillboard::~rsBillboard() { m_Texture.Release(); }

rsResident* rsBillboard::CreateInstance() const { return krNEW(krMEM_SLOT_DEFAULT, rsBillboard); }

bool rsBillboard::Write(krStream& stream) { return rsWriteExampleMarker(stream, 0); }
bool rsBillboard::Read(krStream& stream) { return rsReadExampleMarker(stream); }

void rsBillboard::WriteTxt(krString& text)
{
    WriteTxtVersion(text);
    rsMovable::WriteTxt(text);
    text.AppendChar('\n');
    text.AppendBool(m_bTextured);
    text.AppendChar(' ');
    WriteTxtName(text, m_TextureName);
    text.AppendChar(' ');
    WriteTxtName(text, m_SecondName);
    text.AppendChar(' ');
    text.AppendFloat(m_WidthFactor, "%f");
    text.AppendChar(',');
    text.AppendFloat(m_HeightFactor, "%f");
}

bool rsBillboard::ReadTxt(const krString& text, int& position)
{
    if (!ReadTxtVersion(text, position, "rsBillboard") || !rsMovable::ReadTxt(text, position))
        return false;
    bool textured = false;
    if (krString::ReadBool(text, position, textured))
        m_bTextured = textured;
    krString name;
    // The local name is copied to a member only after a successful read, so a missing name leaves
    // the earlier one in place.
    if (ReadTxtName(text, position, name))
        m_TextureName = name;
    if (ReadTxtName(text, position, name))
        m_SecondName = name;
    float width = m_WidthFactor, height = m_HeightFactor;
    if (krString::ReadFloat(width, text, position))
        m_WidthFactor = width;
    // Steps over one character without checking that it is a comma; at the text's end the position
    // stays put and the height read below fails.
    if (position < text.GetLength())
        ++position; // the comma
    if (!krString::ReadFloat(height, text, position)) {
        ReportBadTxt("rsBillboard");
        return false;
    }
    m_HeightFactor = height;
    // Loading waits until the whole form has been accepted, so a refused text leaves the current
    // texture alone. A cleared flag does not release a texture loaded earlier.
    if (m_bTextured)
        m_Texture.SetImage(m_TextureName.GetText(), 0, 0);
    return true;
}

void rsBillboard::Draw()
{
    if (m_Texture.IsEmpty() || !g_pEngineDx8 || !g_pCameraCtrl)
        return;
    kgEngineStateCtrl* states = g_pEngineDx8->GetStateCtrl();
    kgPrimitiveBatcher* batcher = g_pEngineDx8->GetPrimitiveBatcher();
    if (!states || !batcher)
        return;
    states->GetNamed(m_Texture.HasAlpha() ? kgSTATE_SET_TEXTURE_ALPHA_LIGHTED : kgSTATE_SET_TEXTURE_LIGHTED).Use();
    m_Texture.Use(0);
    kmMatrix world;
    GetWorldMatrix(world);
    // World scale and factor multiply per axis: scale.x 2 with a width factor of 1.5 gives a width
    // of 3. The z scale plays no part.
    const kmVector3 scale = world.GetScale();
    batcher->DrawBillboard(g_pCameraCtrl->GetEngineCamera(), world.GetPosition(), scale.x * m_WidthFactor,
                           scale.y * m_HeightFactor, 0);
}
