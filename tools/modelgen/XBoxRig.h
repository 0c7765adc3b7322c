// Pieces of the .x text that the box-built rigged models (the test creature
// and the two actor rigs) share: frame matrices, the vertices, faces and
// material of a set of boxes, and the skin weights that bind a box whole to
// one bone.
#pragma once
#include <string>

namespace modelgen {

// A box by its low and high corners.
struct XBox {
    float lo[3];
    float hi[3];
};

// A rotation (3 x 3, row-vector form) and a translation row, row by row.
std::string XFrameMatrix(const float r[9], float x, float y, float z);
// The identity rotation.
extern const float kXIdentity[9];
// The vertices, faces and material of boxes (corner c of box b is vertex
// 8b + c) as the inside of a Mesh block; colour is the material's face
// colour as written ("r;g;b;a;;").
std::string XBoxGeometry(const XBox* boxes, int count, const char* colour);
// The skin weights of box b: its eight vertices wholly on the bone, whose
// bind place (the world translation w) is undone to reach bone space.
std::string XBoxSkinWeights(int b, const char* bone, float wx, float wy, float wz);

} // namespace modelgen
