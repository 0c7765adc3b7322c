// modelgen: writes the game's model sources, low-poly and procedural, as flex
// scene text files and, for the static park models, as .x text models too.
//
//   modelgen [output-folder]
//
// default: data/graphics/models (run from the repository root). It writes
//   park/building.flx   a building with a gabled roof and a door
//   park/fencepost.flx  a fence post with a pointed top
//   park/tree.flx       a trunk and a lathed crown
//   park/rock.flx       a lumpy boulder
//   park/x/*.x          the same four as .x text models (a folder of their
//                       own: a source's cache is named after it without
//                       its extension)
//   test/fullscene.flx  a scene with every section and kind of record
//                       (static, quantised, skeleton, skinned and target
//                       meshes, camera, helpers, textures, materials,
//                       controllers, motion) for the engine's tests
//   test/rigidskin.flx  a rigidly skinned arm and an instanced object
//   test/creature.x     a skinned creature (five bones, four boxes) read as
//                       a skin and as a skeleton
//   test/creature_swing.x, test/creature_nod.x  its two animations
//   actors/raptor.x, actors/stego.x  two rigs of one bone order for the
//                       example actors, with their Mesh/, Skin/ and Anim/
//                       files
//
//   modelgen --dinosaurs [data-root]
//   modelgen --park [data-root]         the park's people and buildings
//   modelgen --attractions [data-root]  walls, features, food, bait animals
//
// writes the park's dinosaurs (DinosaurWriter.h) as engine caches below the
// data root (default: data).
// Units are centimetres, z up. The bytes follow from the code alone; a test
// regenerates the files and compares.
#include <cmath>
#include <filesystem>
#include <string>

#include "../ToolArgs.h"
#include "../ToolFile.h"
#include "ActorRigWriter.h"
#include "CreatureWriter.h"
#include "DinosaurWriter.h"
#include "FlexWriter.h"
#include "HelperMeshWriter.h"      // --helpers
#include "ParkModelWriter.h"       // --park
#include "AttractionModelWriter.h" // --attractions
#include "ModelShapes.h"
#include "XWriter.h"

using namespace modelgen;

namespace {

FlexNode Node(const char* name, int id, int parent, Vec3 position, std::uint32_t color)
{
    FlexNode n;
    n.name = name;
    n.id = id;
    n.parent = parent;
    n.position = position;
    n.color = color;
    return n;
}

FlexMaterial Material(const char* name, int id, Vec3 diffuse, int texture)
{
    FlexMaterial m;
    m.name = name;
    m.id = id;
    m.diffuse = diffuse;
    m.ambient = {diffuse.x * 0.5f, diffuse.y * 0.5f, diffuse.z * 0.5f};
    m.diffuseTexture = texture;
    return m;
}

// A scene of static meshes: one material per slot, groups named by id.
FlexMeshRecord Static(FlexNode node, ShapeMesh shape, std::vector<int> slots)
{
    FlexMeshRecord m;
    m.node = std::move(node);
    m.shape = std::move(shape);
    m.slots = slots;
    m.groupMaterials = slots; // material index = material id in these scenes
    return m;
}

// A bone object of a skeleton.
FlexMeshRecord Bone(FlexNode node, const ShapeMesh& shape, int boneId)
{
    FlexMeshRecord m = Static(std::move(node), shape, {0});
    m.skeleton = true;
    m.boneId = boneId;
    return m;
}

FlexSceneDesc Building()
{
    FlexSceneDesc s;
    s.textures = {{"building_wall.tga", 0}, {"building_roof.tga", 1}};
    s.materials = {Material("Wall", 0, {0.85f, 0.8f, 0.7f}, 0), Material("Roof", 1, {0.55f, 0.2f, 0.15f}, 1),
                   Material("Door", 2, {0.35f, 0.22f, 0.1f}, -1)};
    ShapeMesh body;
    AddBox(body, {-400, -300, 0}, {400, 300, 600}, 0);
    // Gabled roof: a triangle profile in the yz plane pushed along x, so the
    // profile is written in (x, y) and the prism laid on its side by turning
    // the coordinates.
    ShapeMesh roof;
    AddExtrusion(roof, {-340, 0, 340, 0, 0, 260}, -450, 900, 1, 1);
    for (Vec3& p : roof.positions)
        p = {p.z, p.x, p.y + 600};
    ShapeMesh door;
    AddBox(door, {-60, -310, 0}, {60, -300, 220}, 2);
    s.meshes.push_back(Static(Node("Building body", 1, 0, {}, 0xB0C8D8), body, {0}));
    s.meshes.push_back(Static(Node("Building roof", 2, 1, {}, 0x263A8C), roof, {1}));
    s.meshes.push_back(Static(Node("Building door", 3, 1, {}, 0x1A3859), door, {2}));
    return s;
}

FlexSceneDesc FencePost()
{
    FlexSceneDesc s;
    s.textures = {{"fence_wood.tga", 0}};
    s.materials = {Material("Post wood", 0, {0.5f, 0.35f, 0.2f}, 0)};
    ShapeMesh post;
    AddExtrusion(post, {-8, -8, 8, -8, 8, 8, -8, 8}, 0, 180, 0, 0);
    AddCylinder(post, {0, 0, 180}, 11.3f, 0, 20, 4, 0, 0);
    s.meshes.push_back(Static(Node("Fence post", 1, 0, {}, 0x335980), post, {0}));
    return s;
}

FlexSceneDesc Tree()
{
    FlexSceneDesc s;
    s.textures = {{"tree_bark.tga", 0}, {"tree_leaves.tga", 1}};
    s.materials = {Material("Bark", 0, {0.4f, 0.28f, 0.18f}, 0), Material("Leaves", 1, {0.2f, 0.55f, 0.2f}, 1)};
    ShapeMesh trunk;
    AddCylinder(trunk, {0, 0, 0}, 30, 18, 320, 7, 0, 0);
    ShapeMesh crown;
    AddLathe(crown, {0, 0, 250}, {0, 0, 160, 60, 210, 180, 170, 300, 90, 390, 0, 430}, 8, 1);
    s.meshes.push_back(Static(Node("Tree trunk", 1, 0, {}, 0x2E4766), trunk, {0}));
    s.meshes.push_back(Static(Node("Tree crown", 2, 1, {}, 0x338C33), crown, {1}));
    return s;
}

FlexSceneDesc Rock()
{
    FlexSceneDesc s;
    s.textures = {{"rock.tga", 0}};
    s.materials = {Material("Rock", 0, {0.5f, 0.5f, 0.48f}, 0)};
    ShapeMesh rock;
    AddLumpySphere(rock, {0, 0, 60}, {120, 90, 75}, 5, 8, 20061214u, 0.35f, 0);
    s.meshes.push_back(Static(Node("Rock", 1, 0, {}, 0x7A8080), rock, {0}));
    return s;
}

// FullScene's skinned body: a column whose lower ring follows the root and
// upper ring the spine, with one blended vertex and one of five influences.
FlexMeshRecord FullSceneBody()
{
    ShapeMesh body;
    AddCylinder(body, {0, 0, 0}, 10, 10, 100, 4, 1, 1);
    FlexMeshRecord bodyRecord = Static(Node("Body", 5, 0, {}, 0x808080), body, {1});
    bodyRecord.skin = true;
    bodyRecord.skinData.bones = {10, 11};
    for (std::size_t i = 0; i < body.positions.size(); ++i) {
        const Vec3 p = body.positions[i];
        std::vector<FlexSkin::Influence> list;
        if (i == 0) {
            // Five influences: only the first four count.
            for (int k = 0; k < 5; ++k)
                list.push_back({k % 2 ? 11 : 10, 0.2f, k % 2 ? Vec3{-p.y, p.x, p.z - 50} : p});
        } else if (i == 1) {
            list.push_back({10, 0.5f, p});
            list.push_back({11, 0.5f, {-p.y, p.x, p.z - 50}});
        } else if (p.z < 50) {
            list.push_back({10, 1, p});
        } else {
            list.push_back({11, 1, {-p.y, p.x, p.z - 50}});
        }
        bodyRecord.skinData.influences.push_back(list);
    }
    return bodyRecord;
}

// FullScene's motion: the spine bends over three keys; the root stays.
FlexMotion FullSceneMotion()
{
    FlexMotion motion;
    motion.name = "Bend";
    motion.skeleton = "Bip";
    for (int bone : {10, 11}) {
        FlexMotion::Track t;
        t.bone = bone;
        for (int k = 0; k < 3; ++k) {
            const float a = 0.25f * float(k) * (bone == 11 ? 1.0f : 0.0f);
            t.positions.push_back({0, 0, bone == 11 ? 50.0f : 0.0f});
            t.rotations.push_back({0, std::sin(a), 0, std::cos(a)});
        }
        motion.tracks.push_back(t);
    }
    return motion;
}

// Every section and kind of record, with values the tests check.
FlexSceneDesc FullScene()
{
    FlexSceneDesc s;
    s.textures = {{"maps/wood.tga", 0}, {"maps\\stone.tga", 1}};
    FlexMaterial wood = Material("Wood Planks", 0, {0.6f, 0.4f, 0.2f}, 0);
    wood.special = true;
    wood.power = 12.5f;
    FlexMaterial stone = Material("Stone", 1, {0.25f, 0.5f, 0.75f}, 1);
    stone.diffuseAmount = 0.5f;
    stone.selfIllumination = {0.5f, 0.5f, 0.6f};
    s.materials = {wood, stone};

    // Box 01: two materials, colours, face normals and an id list; moved by
    // (100, 0, 0) so that a static import puts it at (1, 0, 0).
    ShapeMesh box;
    AddBox(box, {-10, -10, -10}, {10, 10, 10}, 0);
    for (std::size_t f = 0; f < box.faces.size(); ++f)
        box.faces[f].slot = f % 4 < 2 ? 1 : 0;
    FlexMeshRecord boxRecord = Static(Node("Box 01", 1, 0, {100, 0, 0}, 0xFF0000), box, {0, 1});
    boxRecord.colors = true;
    boxRecord.faceNormals = true;
    boxRecord.idList = true;
    s.meshes.push_back(boxRecord);

    // Crate: a child of the box with no material (a default one is made from
    // its red object colour), quantised older layout, three-component
    // texture coordinates.
    ShapeMesh crate;
    AddBox(crate, {0, 0, 0}, {5, 5, 5}, 0);
    FlexMeshRecord crateRecord = Static(Node("Crate", 2, 1, {0, 20, 0}, 0x0000FF), crate, {-1});
    crateRecord.groupMaterials = {-1};
    crateRecord.quantised = true;
    crateRecord.twoComponentUV = false;
    s.meshes.push_back(crateRecord);

    // Skeleton: a root bone at (0, 0, 0) and a spine bone 50 up, turned 90
    // degrees about z.
    ShapeMesh boneShape;
    AddBox(boneShape, {-2, -2, 0}, {2, 2, 50}, 0);
    const FlexMeshRecord root = Bone(Node("Bip Root", 3, 0, {0, 0, 0}, 0x808080), boneShape, 10);
    FlexMeshRecord spine = Bone(Node("Bip Spine", 4, 3, {0, 0, 50}, 0x808080), boneShape, 11);
    spine.node.rotation = {0, 0, 0.7071068f, 0.7071068f};

    // The skinned body comes first in the file and last out of the
    // conversion.
    s.meshes.push_back(FullSceneBody());
    s.meshes.push_back(root);
    s.meshes.push_back(spine);

    // A target object: read and dropped.
    ShapeMesh target;
    AddBox(target, {0, 0, 0}, {1, 1, 1}, 0);
    FlexMeshRecord targetRecord = Static(Node("Target 01", 6, 0, {}, 0x808080), target, {0});
    targetRecord.extraFlags = {"(Target object)"};
    s.meshes.push_back(targetRecord);

    FlexCamera camera;
    camera.node = Node("Camera 01", 7, 0, {0, -500, 200}, 0x808080);
    s.cameras.push_back(camera);
    FlexHelper dummy;
    dummy.node = Node("Dummy 01", 8, 0, {10, 20, 30}, 0x808080);
    FlexHelper gizmo;
    gizmo.node = Node("Box gizmo 01", 9, 8, {0, 0, 0}, 0x808080);
    gizmo.kind = "box gizmo";
    gizmo.sizes[0] = 1.5f;
    gizmo.sizes[1] = 2.5f;
    gizmo.sizes[2] = 3.5f;
    s.helpers = {dummy, gizmo};

    FlexController pr{"Box 01 controller", 1, false, {0, 0, 0, 0, 0, 0, 1, 10, 0, 0, 0, 0, 0, 1}};
    FlexController prs{"Root controller", 3, true, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 5, 0, 0, 0, 1, 2, 2, 2}};
    s.controllers = {pr, prs};

    s.hasMotion = true;
    s.motion = FullSceneMotion();
    return s;
}

// A rigid skin (one bone per position) over a two-bone arm, and an
// instanced object, which the engine reads with no data and reports.
FlexSceneDesc RigidScene()
{
    FlexSceneDesc s;
    s.materials = {Material("Skin", 0, {0.7f, 0.6f, 0.5f}, -1)};
    ShapeMesh boneShape;
    AddBox(boneShape, {0, -2, -2}, {40, 2, 2}, 0);
    const FlexMeshRecord upper = Bone(Node("Upper arm", 1, 0, {0, 0, 100}, 0x808080), boneShape, 1);
    FlexMeshRecord lower = Bone(Node("Lower arm", 2, 1, {40, 0, 0}, 0x808080), boneShape, 2);
    lower.node.rotation = {0, 0, 0.7071068f, 0.7071068f};
    ShapeMesh arm;
    AddBox(arm, {0, -5, 95}, {80, 5, 105}, 0);
    FlexMeshRecord armRecord = Static(Node("Arm", 3, 0, {}, 0x808080), arm, {0});
    armRecord.skin = true;
    armRecord.skinData.rigid = true;
    armRecord.skinData.bones = {1, 2};
    for (const Vec3& p : arm.positions) {
        // Offsets in the bone's own frame: the upper arm is moved up by 100,
        // the lower arm 40 along the upper one and turned a quarter about z.
        if (p.x < 40)
            armRecord.skinData.influences.push_back({{1, 1, {p.x, p.y, p.z - 100}}});
        else
            armRecord.skinData.influences.push_back({{2, 1, {-p.y, p.x - 40, p.z - 100}}});
    }
    s.meshes = {upper, lower, armRecord};
    ShapeMesh copy;
    AddBox(copy, {0, 0, 0}, {1, 1, 1}, 0);
    FlexMeshRecord instance = Static(Node("Arm copy", 4, 0, {}, 0x808080), copy, {0});
    instance.extraFlags = {"(Instance object)"};
    s.meshes.push_back(instance);
    return s;
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    return ToolWriteFile(path, text.data(), text.size());
}

bool Write(const std::filesystem::path& path, const FlexSceneDesc& scene)
{
    return WriteText(path, WriteFlexScene(scene));
}

// A static park model as both sources.
bool WriteBoth(const std::filesystem::path& folder, const char* name, const FlexSceneDesc& scene)
{
    const bool flex = Write(folder / (std::string(name) + ".flx"), scene);
    return WriteText(folder / "x" / (std::string(name) + ".x"), WriteXModel(scene)) && flex;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(
            argc, argv,
            "usage: modelgen [models-folder]\n       modelgen --dinosaurs|--helpers|--park|--attractions "
            "[data-folder]\n  writes the model sources (default data/graphics/models) or, with an option, engine "
            "caches below the data folder (default data)\n",
            1, {"--dinosaurs", "--helpers", "--park", "--attractions"});
        end >= 0)
        return end;
    // The park's dinosaurs: engine caches below the data root.
    if (argc > 1 && std::string(argv[1]) == "--dinosaurs")
        return WriteDinosaurs(argc > 2 ? argv[2] : "data") ? 0 : 1;
    // --helpers [data-root]: the placement helper's marker meshes
    // (HelperMeshWriter.h) as engine caches below the data root.
    if (argc > 1 && std::string(argv[1]) == "--helpers")
        return modelgen::WriteHelperMeshes(argc > 2 ? argv[2] : "data") ? 0 : 1;
    // --park [data-root]: the people and the buildings of the park
    // (ParkModelWriter.h) as engine caches below the data root.
    if (argc > 1 && std::string(argv[1]) == "--park")
        return modelgen::WriteParkModels(argc > 2 ? argv[2] : "data") ? 0 : 1;
    // --attractions [data-root]: the walls, features, food piles and bait
    // animals of shows and fences (AttractionModelWriter.h).
    if (argc > 1 && std::string(argv[1]) == "--attractions")
        return modelgen::WriteAttractionModels(argc > 2 ? argv[2] : "data") ? 0 : 1;
    const std::filesystem::path root = argc > 1 ? argv[1] : "data/graphics/models";
    bool ok = WriteBoth(root / "park", "building", Building());
    ok = WriteBoth(root / "park", "fencepost", FencePost()) && ok;
    ok = WriteBoth(root / "park", "tree", Tree()) && ok;
    ok = WriteBoth(root / "park", "rock", Rock()) && ok;
    ok = Write(root / "test" / "fullscene.flx", FullScene()) && ok;
    ok = Write(root / "test" / "rigidskin.flx", RigidScene()) && ok;
    ok = WriteText(root / "test" / "creature.x", WriteXCreature()) && ok;
    ok = WriteText(root / "test" / "creature_swing.x", WriteXCreatureAnimation("swing")) && ok;
    ok = WriteText(root / "test" / "creature_nod.x", WriteXCreatureAnimation("nod")) && ok;
    for (const ActorRig rig : {ActorRig::Raptor, ActorRig::Stego}) {
        const std::string file = rig == ActorRig::Raptor ? "raptor.x" : "stego.x";
        const std::filesystem::path folder = root / "actors";
        ok = WriteText(folder / file, WriteXActorSkeleton(rig)) && ok;
        ok = WriteText(folder / "Mesh" / file, WriteXActorMesh(rig)) && ok;
        ok = WriteText(folder / "Skin" / file, WriteXActorSkin(rig)) && ok;
        ok = WriteText(folder / "Anim" / file, WriteXActorAnimation(rig)) && ok;
    }
    return ok ? 0 : 1;
}
