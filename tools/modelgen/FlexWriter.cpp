/*
 * Turns an in-memory scene description into one text, appending line by line to a single buffer
 * that every section writer shares. The header goes first and takes its counts from the scene's
 * lists, so the sections after it must write exactly those lists, in that fixed order. A mesh is
 * written twice over: its faces are first sorted into slot groups, then the older layout and the
 * geometry block both walk that same sorted face list. Numbers with a fraction go through one
 * formatter, which keeps their spelling uniform. Nothing here checks the scene; the lists that run
 * in parallel must already match in length.
 */
#include "FlexWriter.h"

#include <cmath>
#include <cstdio>

namespace modelgen {

// Prints six decimals, then strips trailing zeros but keeps one digit after the point: 1.5 goes
// from "1.500000" to "1.5", and 2 from "2.000000" to "2.0".
std::string Real(float v)
{
    // The test is negated so that NaN, which fails every comparison, lands here too; NaN,
    // infinities and magnitudes from 1e9 up are all written as 0.0. It also bounds the text well
    // within the 64 characters below.
    if (!(std::fabs(v) < 1e9f))
        v = 0;
    char text[64];
    std::snprintf(text, sizeof(text), "%.6f", double(v));
    std::string s(text);
    // Stops at a zero that follows the point, so a whole number still reads as a real.
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.')
        s.pop_back();
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and is stripped to "-0.0"; dropping
    // the sign gives zero a single spelling.
    if (s == "-0.0")
        s = "0.0";
    return s;
}

namespace {

// Collects the text; each call appends one labelled line. A string passed to Line may hold line
// breaks of its own, which WriteFlexSkin uses to emit a heading and its rows in one call.
class Out {
public:
    void Line(const std::string& text) { m_Text += text + "\n"; }
    void Int(const char* label, long long v) { Line(std::string(label) + ": " + std::to_string(v)); }
    void Bool(const char* label, bool v) { Line(std::string(label) + ": " + (v ? "true" : "false")); }
    void RealLabel(const char* label, float v) { Line(std::string(label) + ": " + Real(v)); }
    void Vector(const char* label, Vec3 v) { Line(std::string(label) + ": " + Vec(v)); }
    void Quaternion(const char* label, Quat q)
    {
        Line(std::string(label) + ": " + Real(q.x) + " " + Real(q.y) + " " + Real(q.z) + " " + Real(q.w));
    }
    static std::string Vec(Vec3 v) { return Real(v.x) + " " + Real(v.y) + " " + Real(v.z); }
    std::string& Text() { return m_Text; }

private:
    std::string m_Text;
};

// The lines that open each mesh, camera and helper record alike. Layer, visibility and pivot are
// constants: the pivot stays at the origin with the identity rotation.
void WriteNode(Out& o, const FlexNode& n)
{
    o.Line("Object name: " + n.name);
    o.Int("Object id", n.id);
    o.Int("Parent id", n.parent);
    o.Int("Layer", 0);
    o.Bool("Visible", true);
    o.Vector("Position", n.position);
    o.Quaternion("Rotation", n.rotation);
    o.Vector("Scale", n.scale);
    // Written as a decimal number: the default 0x808080 comes out as 8421504.
    o.Int("Colour", n.color);
    o.Bool("Renderable", true);
    o.Bool("Frozen", false);
    o.Vector("Pivot position", Vec3{});
    o.Quaternion("Pivot rotation", Quat{});
}

// Both choices write the same twelve matrix values; the flag only picks their spelling, "1.0 0.0"
// for textures and "1 0" for materials.
void WriteTransform(Out& o, bool identity)
{
    o.Line("Texture transform:");
    o.Line("Mapping:");
    o.RealLabel("Offset u", 0);
    o.RealLabel("Offset v", 0);
    o.RealLabel("Tiling u", 1);
    o.RealLabel("Tiling v", 1);
    o.Line(identity ? "Matrix: 1.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0" : "Matrix: 1 0 0 0 1 0 0 0 1 0 0 0");
}

// Older layout values: plain vectors, or scales and 16-bit values.
void WriteOlder(Out& o, const char* label, const std::vector<Vec3>& values, bool quantised, int components)
{
    // The component count narrows only the quantised form; the plain form writes all three
    // components of each value.
    o.Line(std::string(label) + ":");
    if (!quantised) {
        for (const Vec3& v : values)
            o.Line(Out::Vec(v));
        return;
    }
    // Each component gets its own largest magnitude, so a flat or short axis keeps a finer step
    // than a long one.
    float maxAbs[3] = {0, 0, 0};
    for (const Vec3& v : values) {
        const float c[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k)
            maxAbs[k] = std::fmax(maxAbs[k], std::fabs(c[k]));
    }
    // Unsigned 16-bit values (so negative components lose their sign; the
    // older layout is kept for the reader only), with the finest power of ten
    // down to 0.000001 that keeps the largest magnitude within 65535: a
    // scale the text can carry exactly.
    float scale[3];
    std::string line;
    for (int k = 0; k < components; ++k) {
        // With a largest magnitude of 100, a step of 0.001 would need 100000, over the limit, so
        // the loop goes on to 0.01, where 100 becomes 10000. An empty or all-zero component stays
        // at 0.000001, so the scale is never zero when divided by below. The bound on s ends the
        // search for huge magnitudes.
        float s = 0.000001f;
        while (s < 1000.0f && maxAbs[k] / s > 65535.0f)
            s *= 10.0f;
        // Takes the scale back from its own text, so that the division below uses the very number
        // the text carries and not one that drifted through repeated multiplication.
        scale[k] = std::stof(Real(s));
        line += (k ? " " : "") + Real(scale[k]);
    }
    o.Line(line);
    for (const Vec3& v : values) {
        const float c[3] = {v.x, v.y, v.z};
        std::string q;
        for (int k = 0; k < components; ++k) {
            // With a scale of 0.0001 a component of 0.25 becomes 2500. The cap below holds the
            // value in 16 bits when the scale search stopped at its bound.
            long value = std::lround(std::fabs(c[k]) / scale[k]);
            if (value > 65535)
                value = 65535;
            q += std::string(k ? " " : "") + "q: " + std::to_string(value);
        }
        o.Line(q);
    }
}

// A skin's influences (one bone a position when rigid) and its bone list.
void WriteFlexSkin(Out& o, const FlexSkin& k)
{
    // Reads the first influence of each list without a check, so a rigid skin needs at least one
    // per position; further ones are ignored.
    if (k.rigid) {
        std::string offsets = "Offsets:", ids = "Bone ids:";
        for (const auto& list : k.influences) {
            offsets += "\n" + Out::Vec(list[0].offset);
            ids += " " + std::to_string(list[0].bone);
        }
        o.Line(offsets);
        o.Line(ids);
    } else {
        // Four texts grow in one pass so that their entries stay in step. The ids, weights and
        // offsets run on flat, and only the counts tell where a position's share ends: lists of
        // two and one influences give "Influences: 2 1" followed by three ids, three weights and
        // three offset rows.
        std::string counts = "Influences:", ids = "Bone ids:", weights = "Weights:", offsets = "Offsets:";
        for (const auto& list : k.influences) {
            counts += " " + std::to_string(list.size());
            for (const auto& in : list) {
                ids += " " + std::to_string(in.bone);
                weights += " " + Real(in.weight);
                offsets += "\n" + Out::Vec(in.offset);
            }
        }
        o.Line(counts);
        o.Line(ids);
        o.Line(weights);
        o.Line(offsets);
    }
    // Each row pairs a bone id with its place in the skin's list, counted from 0.
    o.Int("Skin bones", long(k.bones.size()));
    o.Line("Bone list:");
    o.Line("bone index");
    for (std::size_t i = 0; i < k.bones.size(); ++i)
        o.Line(std::to_string(k.bones[i]) + " " + std::to_string(i));
}

// The mesh's geometry block: groups, face normals, positions, texture
// coordinates, normals, colours and ids, corner by corner.
void WriteFlexGeometry(Out& o, const FlexMeshRecord& m, const std::vector<std::vector<const Face*>>& groups,
                       const std::vector<const Face*>& faces, const std::vector<Vec3>& uvs,
                       const std::vector<Vec3>& colors)
{
    // Needs faces to be the groups laid end to end, and uvs and colors to hold one entry per
    // corner in that order, as WriteMesh builds them; the counts written here come from the faces
    // alone.
    const ShapeMesh& s = m.shape;
    const std::size_t corners = faces.size() * 3;
    o.Line("Geometry block");
    o.Line("faces, groups, vertices");
    o.Int("Faces", long(faces.size()));
    o.Int("Groups", long(groups.size()));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // A group beyond the end of groupMaterials falls back to -1, the default material.
        const int material = g < m.groupMaterials.size() ? m.groupMaterials[g] : -1;
        o.Line("Group " + std::to_string(g) + " material: " + std::to_string(material) +
               " smoothing: 0 first: 0 flags: 0 extra: 0");
    }
    // Runs on across the groups, since vertices are numbered by corner over the whole mesh: if the
    // first group has two faces, they take 0 to 5 and the second group starts at 6.
    std::size_t corner = 0;
    for (const auto& g : groups) {
        o.Line("Group faces (" + std::to_string(g.size()) + ")");
        for (std::size_t i = 0; i < g.size(); ++i, corner += 3)
            o.Line(std::to_string(corner) + " " + std::to_string(corner + 1) + " " + std::to_string(corner + 2));
    }
    // The normal of a face's first corner stands for the whole face, so the corners should share
    // one normal where this is switched on.
    if (m.faceNormals) {
        for (const Face* f : faces)
            o.Line("Face normal x: " + Real(f->c[0].normal.x) + " y: " + Real(f->c[0].normal.y) +
                   " z: " + Real(f->c[0].normal.z));
    } else {
        o.Line("No face normals:");
    }
    o.Int("Position count", long(s.positions.size()));
    o.Int("Vertex count", long(corners));
    o.Int("Map channels", 1);
    // Corners are not shared between faces, but stored positions are; this list leads from each
    // corner to its position.
    std::string indices = "Position indices:";
    for (const Face* f : faces)
        for (const Corner& c : f->c)
            indices.append(" ").append(std::to_string(c.position));
    o.Line(indices);
    o.Line("Positions (" + std::to_string(s.positions.size()) + ")");
    for (const Vec3& p : s.positions)
        o.Line(Out::Vec(p));
    // Simply 0, 1, 2 and so on, because each corner has its own texture coordinate.
    std::string uvIndices = "Texture indices:";
    for (std::size_t i = 0; i < corners; ++i)
        uvIndices += " " + std::to_string(i);
    o.Line(uvIndices);
    o.Line("Texture coordinates (" + std::to_string(corners) + ")");
    for (const Vec3& t : uvs)
        o.Line(m.twoComponentUV ? Real(t.x) + " " + Real(t.y) : Out::Vec(t));
    o.Line("Normals (" + std::to_string(corners) + ")");
    for (const Face* f : faces)
        for (const Corner& c : f->c)
            o.Line(Out::Vec(c.normal));
    if (m.colors) {
        o.Line("Colours (" + std::to_string(corners) + ")");
        for (const Vec3& c : colors)
            o.Line(Out::Vec(c));
    }
    // Face ids count from 1, in the grouped order.
    if (m.idList) {
        std::string ids = "Ids (" + std::to_string(faces.size()) + ")";
        for (std::size_t i = 0; i < faces.size(); ++i)
            ids += " " + std::to_string(i + 1);
        o.Line(ids);
    }
}

// Writes the node, flag lines and modifiers, then the older layout, the geometry block and the
// material slots. The node and flag lines come out for an instance as well; the rest is cut short
// below.
void WriteMesh(Out& o, const FlexMeshRecord& m)
{
    WriteNode(o, m.node);
    if (m.skeleton)
        o.Line("(Skeleton object)");
    if (m.skin)
        o.Line("(Skin)");
    for (const std::string& flag : m.extraFlags)
        o.Line(flag);
    o.Line("(Can cast shadows)");
    if (m.skin)
        o.Int("Skin modifier", 1);
    if (m.skeleton) {
        o.Int("Bone modifier", 0);
        o.Int("Bone id", m.boneId);
    }
    for (const std::string& flag : m.extraFlags)
        if (flag == "(Instance object)") {
            // An instance carries no data of its own.
            o.Int("Trailer", 0);
            return;
        }

    const ShapeMesh& s = m.shape;
    // Faces grouped by slot, in slot order.
    std::vector<std::vector<const Face*>> groups(m.slots.empty() ? 1 : m.slots.size());
    // A mesh without slots still has one group. The cast turns a negative slot into a huge number,
    // so a slot of -1, like a slot of 5 among three, goes to group 0 and no face is dropped.
    for (const Face& f : s.faces)
        groups[std::size_t(f.slot) < groups.size() ? std::size_t(f.slot) : 0].push_back(&f);
    // Joined once and used for all that follows; corner numbers in both layouts are places in this
    // list, so it must not be reordered between them.
    std::vector<const Face*> faces;
    for (const auto& g : groups)
        faces.insert(faces.end(), g.begin(), g.end());

    // Three bits are fixed and the others follow the mesh's options. Each option must be tested
    // here as it is where its data is written, or the flags would announce a different layout.
    // With only two-component texture coordinates on, the number written is 327704.
    std::uint32_t flags = 0x8 | 0x10000 | 0x40000;
    if (m.twoComponentUV)
        flags |= 0x10;
    if (m.colors)
        flags |= 0x20;
    if (m.skin && m.skinData.rigid)
        flags |= 0x40;
    if (m.quantised)
        flags |= 0x400;
    if (m.faceNormals)
        flags |= 0x20000;
    if (m.idList)
        flags |= 0x80000;
    const std::size_t corners = faces.size() * 3;

    // Counts: the older layout has one entry per stored position, and one
    // texture coordinate and colour per corner.
    o.Int("Face count", long(faces.size()));
    o.Line(std::to_string(s.positions.size()) + " vertices");
    o.Line(std::to_string(corners) + " texture coordinates");
    // Zero when colours are off, in step with the colour section being left out and the zero
    // colour indices in the face list.
    o.Line(std::to_string(m.colors ? corners : 0) + " colours");
    o.Line(std::to_string(flags) + " flags");
    o.Line("Parity is false.");

    // Filled corner by corner in grouped order, then used by both the older layout and the
    // geometry block.
    std::vector<Vec3> uvs, colors;
    for (const Face* f : faces)
        for (const Corner& c : f->c) {
            uvs.push_back({c.u, c.v, 0});
            // Moves each normal component from -1..1 to 0..1, so that (0, 0, 1) gives the colour
            // (0.5, 0.5, 1). For unit normals no component is negative, so the unsigned quantised
            // form loses no sign.
            colors.push_back({0.5f + 0.5f * c.normal.x, 0.5f + 0.5f * c.normal.y, 0.5f + 0.5f * c.normal.z});
        }
    // For a skin, the influence offsets take the place of the vertex list, so there must be one
    // influence list per stored position to agree with the vertex count above. The positions
    // themselves still appear in the geometry block.
    if (m.skin)
        WriteFlexSkin(o, m.skinData);
    else
        WriteOlder(o, "Vertices", s.positions, m.quantised, 3);
    WriteOlder(o, "Texture coordinates", uvs, m.quantised, m.twoComponentUV ? 2 : 3);
    if (m.colors)
        WriteOlder(o, "Colours", colors, m.quantised, 3);
    o.Line("Face list:");
    o.Line("positions / texture coordinates / colours / values");
    // Each row holds three position indices, three texture coordinate indices, three colour
    // indices, the slot and two constants. The second face has texture coordinates 3 4 5, and
    // colours 3 4 5 or, without colours, 0 0 0.
    for (std::size_t f = 0; f < faces.size(); ++f) {
        std::string line;
        for (const Corner& c : faces[f]->c)
            line += std::to_string(c.position) + " ";
        for (int k = 0; k < 3; ++k)
            line += std::to_string(f * 3 + std::size_t(k)) + " ";
        for (int k = 0; k < 3; ++k)
            line += std::to_string(m.colors ? f * 3 + std::size_t(k) : 0) + " ";
        line += std::to_string(faces[f]->slot) + " 0 7";
        o.Line(line);
    }

    WriteFlexGeometry(o, m, groups, faces, uvs, colors);
    o.Int("Material slots", long(m.slots.size()));
    for (std::size_t k = 0; k < m.slots.size(); ++k)
        o.Line("Slot " + std::to_string(k) + ": material: " + std::to_string(m.slots[k]) +
               " channel: 1 sub: 0 flags: 0");
    o.Int("Trailer", 0);
}

// Only the node, projection, field of view and the two planes vary; the other lines are constants
// or bare headings without a value.
void WriteFlexCamera(Out& o, const FlexCamera& c)
{
    WriteNode(o, c.node);
    o.Line(std::string("Projection: ") + (c.perspective ? "perspective" : "orthographic"));
    o.RealLabel("Field of view", c.fov);
    o.Line("Clipping");
    o.Line("Environment");
    o.Line("Target");
    o.Line("Depth of field");
    o.Line("Multi pass");
    o.RealLabel("Near plane", c.nearPlane);
    o.RealLabel("Far plane", c.farPlane);
    o.Int("Lens type", 0);
    o.Line("Range");
    o.Line("Display");
    o.Int("Passes", 1);
    o.RealLabel("Focal depth", 100);
    o.RealLabel("Aspect", 1.333333f);
}

void WriteFlexMaterial(Out& o, const FlexMaterial& m)
{
    o.Line("Material name: " + m.name);
    o.Int("Material id", m.id);
    // Only map 1 can carry a texture; the others get -1 for none. All twelve textures come before
    // the twelve amounts, hence two loops.
    for (int k = 0; k < 12; ++k)
        o.Int(("Map " + std::to_string(k) + " texture").c_str(), k == 1 ? m.diffuseTexture : -1);
    for (int k = 0; k < 12; ++k)
        o.RealLabel(("Map " + std::to_string(k) + " amount").c_str(), k == 1 ? m.diffuseAmount : 1.0f);
    o.Vector("Ambient", m.ambient);
    o.Vector("Diffuse", m.diffuse);
    o.Vector("Specular", m.specular);
    o.Vector("Self illumination", m.selfIllumination);
    o.Int("Shading", 3);
    o.Bool("Two sided", false);
    o.Bool("Wire", false);
    o.Bool("Special", m.special);
    o.Bool("Face map", false);
    o.Bool("Faceted", false);
    o.Bool("Additive", false);
    o.Int("Falloff", 2);
    o.RealLabel("Glossiness", m.power);
    o.RealLabel("Shine strength", 0.05f);
    o.RealLabel("Transparency", 0);
    o.RealLabel("Opacity", 1);
    o.RealLabel("Wire size", 0);
    o.RealLabel("Index of refraction", 1);
    o.RealLabel("Reflection blur", 1.5f);
    o.RealLabel("Bump amount", 1);
    o.RealLabel("Reserved 1", 0);
    o.RealLabel("Reserved 2", 0);
    WriteTransform(o, false);
}

// The key count comes from the positions, and rotations are read by the same index, so a track
// needs at least as many rotations as positions.
void WriteFlexMotion(Out& o, const FlexMotion& motion, int tickStep)
{
    o.Int("Motion format", 1);
    o.Int("Tracks", long(motion.tracks.size()));
    o.Int("Key step", tickStep);
    o.Bool("Looped", true);
    o.Line("Motion name: " + motion.name);
    o.Line("Skeleton name: " + motion.skeleton);
    for (const auto& t : motion.tracks) {
        o.Int("Track bone", t.bone);
        o.Int("Keys", long(t.positions.size()));
        o.Line("position x y z");
        o.Line("rotation x y z w");
        for (std::size_t k = 0; k < t.positions.size(); ++k)
            o.Line(Out::Vec(t.positions[k]) + " " + Real(t.rotations[k].x) + " " + Real(t.rotations[k].y) + " " +
                   Real(t.rotations[k].z) + " " + Real(t.rotations[k].w));
    }
}

} // namespace

// Each section heading is written even when its list is empty, so the sequence of headings is the
// same for every scene.
std::string WriteFlexScene(const FlexSceneDesc& scene)
{
    Out o;
    o.Line("Flex scene export");
    o.Int("Format", 1);
    o.Int("Frames", 0);
    o.Int("Frame rate", 30);
    o.Int("Tick step", scene.tickStep);
    o.Vector("Scene minimum", Vec3{});
    o.Vector("Scene maximum", Vec3{});
    o.Int("Mesh objects", long(scene.meshes.size()));
    o.Int("Instance objects", 0);
    o.Int("Camera objects", long(scene.cameras.size()));
    o.Int("Light objects", 0);
    o.Int("Shape objects", 0);
    o.Int("Helper objects", long(scene.helpers.size()));
    o.Int("Controllers", long(scene.controllers.size()));
    o.Int("Materials", long(scene.materials.size()));
    o.Int("Textures", long(scene.textures.size()));
    o.Int("Sounds", 0);
    o.Int("Notes", 0);

    o.Line("MESHES");
    for (const FlexMeshRecord& m : scene.meshes)
        WriteMesh(o, m);
    o.Line("CAMERAS");
    for (const FlexCamera& c : scene.cameras)
        WriteFlexCamera(o, c);
    o.Line("HELPERS");
    for (const FlexHelper& h : scene.helpers) {
        WriteNode(o, h.node);
        o.Line("Helper kind: " + h.kind);
        o.Bool("Helper visible", true);
        // The kind decides what the sizes mean: three edges for a box, radius and hemisphere for a
        // sphere, radius alone for a cylinder. Any other kind, such as the default "dummy object",
        // gets no size lines.
        if (h.kind == "box gizmo") {
            o.RealLabel("Length", h.sizes[0]);
            o.RealLabel("Width", h.sizes[1]);
            o.RealLabel("Height", h.sizes[2]);
        } else if (h.kind == "sphere gizmo") {
            o.RealLabel("Radius", h.sizes[0]);
            o.RealLabel("Hemisphere", h.sizes[1]);
        } else if (h.kind == "cylinder gizmo") {
            o.RealLabel("Radius", h.sizes[0]);
            o.Bool("Capped", true);
        }
    }
    o.Line("TEXTURES");
    for (const FlexTexture& t : scene.textures) {
        o.Line("Texture file: " + t.file);
        o.Int("Texture id", t.id);
        WriteTransform(o, true);
    }
    o.Line("MATERIALS");
    for (const FlexMaterial& m : scene.materials)
        WriteFlexMaterial(o, m);
    o.Line("CONTROLLERS");
    for (const FlexController& c : scene.controllers) {
        o.Line("Controller name: " + c.name);
        o.Int("Controller index", 0);
        o.Int("Object id", c.object);
        o.Line(std::string("Controller kind: ") +
               (c.scale ? "PRS controller, sampling mode." : "PR controller, sampling mode."));
        // Samples lie flat in one list, ten reals a row with scale and seven without: 20 reals
        // make two PRS samples. The length must be a multiple of the row size, because the loop
        // below reads whole rows without checking.
        const std::size_t per = c.scale ? 10 : 7;
        o.Line(std::to_string(c.samples.size() / per) + " samples, step = " + std::to_string(scene.tickStep));
        for (std::size_t i = 0; i < c.samples.size(); i += per) {
            std::string line;
            for (std::size_t k = 0; k < per; ++k)
                line.append(k ? " " : "").append(Real(c.samples[i + k]));
            o.Line(line);
        }
    }
    // The heading stands even without a motion; only the block under it depends on hasMotion.
    o.Line("MOTIONS");
    if (scene.hasMotion)
        WriteFlexMotion(o, scene.motion, scene.tickStep);
    return o.Text();
}

} // namespace modelgen
