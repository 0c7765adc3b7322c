/*
 * Builds .x text for models made of axis-aligned boxes. The geometry numbers eight vertices per
 * box in box order, and the skin weights rely on that numbering to find a box's vertices from its
 * index alone. Both give fragments for the inside of a Mesh block, which the caller opens and
 * closes.
 */
#include "XBoxRig.h"

#include "FlexWriter.h"

namespace modelgen {

// The header's extern declaration gives this const external linkage; without that include it would
// be local to this file.
const float kXIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

std::string XFrameMatrix(const float r[9], float x, float y, float z)
{
    std::string o;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            o += Real(r[row * 3 + col]) + ",";
        o += "0.0,";
    }
    return o + Real(x) + "," + Real(y) + "," + Real(z) + ",1.0";
}

std::string XBoxGeometry(const XBox* boxes, int count, const char* colour)
{
    std::string o = " " + std::to_string(count * 8) + ";\n";
    for (int b = 0; b < count; ++b)
        for (int c = 0; c < 8; ++c) {
            // The bits of c pick the corner: 1 is high x, 2 high y, 4 high z, so corner 5 is high
            // x, low y, high z. kSides depends on this order.
            const XBox& box = boxes[b];
            const float x = (c & 1) ? box.hi[0] : box.lo[0];
            const float y = (c & 2) ? box.hi[1] : box.lo[1];
            const float z = (c & 4) ? box.hi[2] : box.lo[2];
            o.append(" ").append(Real(x)).append(";").append(Real(y)).append(";").append(Real(z)).append(";");
            o += (b == count - 1 && c == 7) ? ";\n" : ",\n";
        }
    // Six sides of two triangles each, wound counter-clockwise seen from
    // outside.
    static const int kSides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    o += " " + std::to_string(count * 12) + ";\n";
    for (int b = 0; b < count; ++b)
        for (int s = 0; s < 6; ++s) {
            const int* q = kSides[s];
            const int base = b * 8;
            const bool last = b == count - 1 && s == 5;
            // Both triangles share the diagonal q[0] to q[2], which keeps the winding: the first
            // side of box 1 gives 8,10,11 and 8,11,9.
            o += " 3;" + std::to_string(base + q[0]) + "," + std::to_string(base + q[1]) + "," +
                 std::to_string(base + q[2]) + ";,\n";
            o += " 3;" + std::to_string(base + q[0]) + "," + std::to_string(base + q[2]) + "," +
                 std::to_string(base + q[3]) + (last ? ";;\n" : ";,\n");
        }
    o += " MeshMaterialList {\n  1;\n  " + std::to_string(count * 12) + ";\n";
    for (int f = 0; f < count * 12; ++f)
        o += std::string("  0") + (f == count * 12 - 1 ? ";;\n" : ",\n");
    o += std::string("  Material {\n   ") + colour + "\n   10.0;\n   0.2;0.2;0.2;;\n   0.0;0.0;0.0;;\n  }\n }\n";
    return o;
}

// Negating the translation is the full inverse only for a bone bound without rotation or scale.
std::string XBoxSkinWeights(int b, const char* bone, float wx, float wy, float wz)
{
    std::string o = " SkinWeights {\n  \"" + std::string(bone) + "\";\n  8;\n";
    for (int c = 0; c < 8; ++c)
        o += "  " + std::to_string(b * 8 + c) + (c == 7 ? ";\n" : ",\n");
    for (int c = 0; c < 8; ++c)
        o += std::string("  1.0") + (c == 7 ? ";\n" : ",\n");
    // Mesh space to bone space: the inverse of the bone's bind place.
    return o + "  " + XFrameMatrix(kXIdentity, -wx, -wy, -wz) + ";;\n }\n";
}

} // namespace modelgen
