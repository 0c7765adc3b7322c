/*
 * Turns a scene's meshes into .x text by following the parent links: a root mesh becomes a frame,
 * and its children's frames are written inside it before it closes, so transforms nest as the
 * scene does. Faces are unrolled so that each corner is a vertex of its own, and positions,
 * normals and texture coordinates follow that one corner order. The text grows in a single string
 * passed down by reference.
 */
#include "XWriter.h"

#include <cstddef>

namespace modelgen {

namespace {

// A blank would end the name in .x text, so "Tree trunk" becomes Tree_trunk. Names that differ
// only in blank against underscore come out equal.
std::string Name(const std::string& name)
{
    std::string s;
    for (char c : name)
        s += (c == ' ' || c == '\t') ? '_' : c;
    return s;
}

// The frame matrix of a node: scale, rotation (row-vector form), translation.
void FrameMatrix(const FlexNode& n, float m[16])
{
    // The formula needs a unit quaternion, as nothing here normalises it. A quarter turn about z,
    // (0, 0, 0.7071, 0.7071), gives the first row 0, 1, 0: x turns to y.
    const float x = n.rotation.x, y = n.rotation.y, z = n.rotation.z, w = n.rotation.w;
    const float r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                        2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                        2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    const float s[3] = {n.scale.x, n.scale.y, n.scale.z};
    for (int row = 0; row < 3; ++row) {
        // Scaling whole rows makes the scale act before the rotation, along the node's own axes.
        for (int col = 0; col < 3; ++col)
            m[row * 4 + col] = s[row] * r[row * 3 + col];
        m[row * 4 + 3] = 0;
    }
    m[12] = n.position.x;
    m[13] = n.position.y;
    m[14] = n.position.z;
    m[15] = 1;
}

// A face list of three corners a face, numbered in order.
void WriteFaceList(std::string& o, std::size_t faces, const std::string& indent)
{
    o += indent + std::to_string(faces) + ";\n";
    // Face 2 takes vertices 6, 7 and 8. The closing marks come with the last face, so there must
    // be at least one.
    for (std::size_t f = 0; f < faces; ++f)
        o += indent + "3;" + std::to_string(f * 3) + "," + std::to_string(f * 3 + 1) + "," + std::to_string(f * 3 + 2) +
             (f + 1 == faces ? ";;\n" : ";,\n");
}

void WriteMesh(std::string& o, const FlexSceneDesc& scene, const FlexMeshRecord& m, const std::string& indent)
{
    const ShapeMesh& s = m.shape;
    o += indent + "Mesh " + Name(m.node.name) + "Mesh {\n";
    // Positions shared between faces are repeated, so each copy can have its own normal and
    // texture coordinates; 12 faces give 36 vertices.
    const std::size_t corners = s.faces.size() * 3;
    o += indent + " " + std::to_string(corners) + ";\n";
    for (std::size_t f = 0; f < s.faces.size(); ++f)
        for (int k = 0; k < 3; ++k) {
            const Vec3& p = s.positions[std::size_t(s.faces[f].c[k].position)];
            const bool last = f + 1 == s.faces.size() && k == 2;
            o += indent + " " + Real(p.x) + ";" + Real(p.y) + ";" + Real(p.z) + ";" + (last ? ";\n" : ",\n");
        }
    WriteFaceList(o, s.faces.size(), indent + " ");

    o += indent + " MeshNormals {\n" + indent + "  " + std::to_string(corners) + ";\n";
    for (std::size_t f = 0; f < s.faces.size(); ++f)
        for (int k = 0; k < 3; ++k) {
            const Vec3& n = s.faces[f].c[k].normal;
            const bool last = f + 1 == s.faces.size() && k == 2;
            o += indent + "  " + Real(n.x) + ";" + Real(n.y) + ";" + Real(n.z) + ";" + (last ? ";\n" : ",\n");
        }
    // Normals are indexed by a face list of their own, which matches the mesh's because they were
    // written in the same corner order.
    WriteFaceList(o, s.faces.size(), indent + "  ");
    o += indent + " }\n";

    o += indent + " MeshTextureCoords {\n" + indent + "  " + std::to_string(corners) + ";\n";
    for (std::size_t f = 0; f < s.faces.size(); ++f)
        for (int k = 0; k < 3; ++k) {
            const Corner& c = s.faces[f].c[k];
            const bool last = f + 1 == s.faces.size() && k == 2;
            o += indent + "  " + Real(c.u) + ";" + Real(c.v) + ";" + (last ? ";\n" : ",\n");
        }
    o += indent + " }\n";

    o += indent + " MeshMaterialList {\n";
    o +=
        indent + "  " + std::to_string(m.slots.size()) + ";\n" + indent + "  " + std::to_string(s.faces.size()) + ";\n";
    for (std::size_t f = 0; f < s.faces.size(); ++f)
        o += indent + "  " + std::to_string(s.faces[f].slot) + (f + 1 == s.faces.size() ? ";;\n" : ",\n");
    for (int slot : m.slots) {
        FlexMaterial mat;
        // A slot outside the scene's materials, such as -1, keeps the default FlexMaterial, so the
        // number of materials written still matches the count above.
        if (slot >= 0 && std::size_t(slot) < scene.materials.size())
            mat = scene.materials[std::size_t(slot)];
        o += indent + "  Material {\n";
        o += indent + "   " + Real(mat.diffuse.x) + ";" + Real(mat.diffuse.y) + ";" + Real(mat.diffuse.z) + ";1.0;;\n";
        o += indent + "   " + Real(mat.power) + ";\n";
        o += indent + "   " + Real(mat.specular.x) + ";" + Real(mat.specular.y) + ";" + Real(mat.specular.z) + ";;\n";
        o += indent + "   0.0;0.0;0.0;;\n";
        // Textures are found by id, not by place in the list, and the first match wins. Without a
        // match the material has no TextureFilename.
        for (const FlexTexture& t : scene.textures)
            if (t.id == mat.diffuseTexture) {
                o += indent + "   TextureFilename {\n" + indent + "    \"" + t.file + "\";\n" + indent + "   }\n";
                break;
            }
        o += indent + "  }\n";
    }
    o += indent + " }\n";
    o += indent + "}\n";
}

void WriteFrame(std::string& o, const FlexSceneDesc& scene, std::size_t index, const std::string& indent)
{
    const FlexMeshRecord& m = scene.meshes[index];
    o += indent + "Frame " + Name(m.node.name) + " {\n";
    float f[16];
    // Nested frames combine with their parents, so the node's values are written as they stand and
    // must be relative to the parent.
    FrameMatrix(m.node, f);
    o += indent + " FrameTransformMatrix {\n" + indent + "  ";
    for (int i = 0; i < 16; ++i)
        o += Real(f[i]) + (i == 15 ? ";;\n" : ",");
    o += indent + " }\n";
    WriteMesh(o, scene, m, indent + " ");
    for (std::size_t c = 0; c < scene.meshes.size(); ++c)
        if (scene.meshes[c].node.parent == m.node.id && c != index)
            WriteFrame(o, scene, c, indent + " ");
    o += indent + "}\n";
}

} // namespace

std::string WriteXModel(const FlexSceneDesc& scene)
{
    std::string o = "xof 0303txt 0032\n";
    for (std::size_t i = 0; i < scene.meshes.size(); ++i)
        if (scene.meshes[i].node.parent == 0)
            WriteFrame(o, scene, i, "");
    return o;
}

} // namespace modelgen
