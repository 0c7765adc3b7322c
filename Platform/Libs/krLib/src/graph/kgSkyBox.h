// A sky box: six faces of a cube of half-size 1 around the origin, each a
// 4-vertex strip and a texture. The pictures are the files of one folder
// below "data/skybox/", recognised by their base names ("front", "bottom",
// "top", "back", "left", "right", any case, any extension). The sky box holds
// the quads and textures for a caller that draws them with its own world
// matrix.
#pragma once
#include "core/krString.h"
#include "graph/kgTextureCtrl.h"
#include "graph/kgVertexCtrl.h"

class kgSkyBox {
public:
    static constexpr int kFaces = 6;

    // Empty name and textures; builds the six quads.
    kgSkyBox();
    // Releases the textures, then the quads, each set from the last.
    virtual ~kgSkyBox();
    kgSkyBox(const kgSkyBox&) = delete;
    kgSkyBox& operator=(const kgSkyBox&) = delete;

    // Loads the face textures from "data/skybox/" + name; a face without a
    // file keeps the texture it had.
    void SetSkyBox(const char* name);

    const krString& GetName() const { return m_Name; }
    const kgVertex& GetQuad(int face) const { return m_Quads[face]; }
    const kgTextureID& GetTexture(int face) const { return m_Textures[face]; }
    // The base name of a face's picture.
    static const char* GetFaceName(int face);

private:
    krString m_Name;
    kgVertex m_Quads[kFaces];
    kgTextureID m_Textures[kFaces];
};
