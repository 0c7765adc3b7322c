/*
 * Builds the six faces of a cube and matches picture files to them by base name. The face number
 * ties the name table, the corner table, the quads and the textures together, so all must keep the
 * same order. The constructor builds the quads once; SetSkyBox can run again later and changes
 * only the name and the textures.
 */
#include "graph/kgSkyBox.h"

#include "core/krFileFunc.h"
#include "graph/kgPrimitiveBatcher.h"

namespace {

const char* const kFaceNames[kgSkyBox::kFaces] = {"front", "bottom", "top", "back", "left", "right"};

// Corners of each face in strip order.
const float kCorners[kgSkyBox::kFaces][4][3] = {
    {{-1, -1, 1}, {-1, 1, 1}, {-1, -1, -1}, {-1, 1, -1}}, // front: x = -1
    {{-1, -1, -1}, {-1, 1, -1}, {1, -1, -1}, {1, 1, -1}}, // bottom: z = -1
    {{1, -1, 1}, {1, 1, 1}, {-1, -1, 1}, {-1, 1, 1}},     // top: z = 1
    {{1, 1, 1}, {1, -1, 1}, {1, 1, -1}, {1, -1, -1}},     // back: x = 1
    {{-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}},     // left: y = 1
    {{1, -1, 1}, {-1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}, // right: y = -1
};

kmVector3 Corner(int face, int corner)
{
    const float* c = kCorners[face][corner];
    return kmVector3(c[0], c[1], c[2]);
}

} // namespace

// Numbers outside 0 to 5 give an empty string.
const char* kgSkyBox::GetFaceName(int face) { return face >= 0 && face < kFaces ? kFaceNames[face] : ""; }

kgSkyBox::kgSkyBox()
{
    for (int face = 0; face < kFaces; ++face)
        kgPrimitiveBatcher::BuildQuad(m_Quads[face], Corner(face, 0), Corner(face, 1), Corner(face, 2),
                                      Corner(face, 3));
}

kgSkyBox::~kgSkyBox()
{
    for (int face = kFaces - 1; face >= 0; --face)
        m_Textures[face].Release();
    for (int face = kFaces - 1; face >= 0; --face)
        m_Quads[face].Release();
}

void kgSkyBox::SetSkyBox(const char* name)
{
    m_Name.Assign(name ? name : "");
    krString folder("data/skybox/");
    folder.Append(m_Name);
    krStringList files;
    krFileFunc::ListFiles(files, folder, krString("*.*"));
    krString fileName, baseName;
    // Files with other base names are ignored: "FRONT.tga" goes to face 0, "readme.txt" nowhere.
    // If two files share a base name, the one listed later wins. Flags 0 lets SetImage share a
    // texture already loaded under that path.
    for (const krString& entry : files) {
        krFileFunc::GetFileName(fileName, entry);
        krFileFunc::RemoveExtension(baseName, fileName);
        for (int face = 0; face < kFaces; ++face)
            if (baseName.IsEqualNoCase(kFaceNames[face]))
                m_Textures[face].SetImage(entry.GetText(), 0, 0);
    }
}
