// A flex scene: the text export of a modelled scene (meshes, skinned meshes
// and the bone objects of a skeleton, cameras, helpers, textures, materials,
// sampled controllers and one bone motion), read whole and walked by one
// cursor. Values are found by position: almost every value follows a label
// ending in ':', and the reader skips to the next ':' without reading the
// label, so the order of the values is the format.
//
// Bad data never stops the reader: a missing integer keeps the value it had,
// a missing real is 0, a bad boolean false, a missing name "???", an absent
// section empty; problems are reported with the parsing kind. Counts larger
// than the rest of the text could hold are reported and cut to it, so a
// damaged count never makes a huge list.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/krString.h"
#include "graph/kgImportMesh.h"
#include "graph/kmQuaternion.h"
#include "math/kmMatrix.h"
#include "math/kmVector3.h"

template <class T>
using kgFlexVector = kgImportVector<T>;

// The common object header of meshes, cameras and helpers.
struct kgFlexNode {
    krString m_Name;             // blanks and tabs replaced by '_'
    std::int32_t m_ID = 0;       // objects are numbered 1..N over meshes and nodes
    std::int32_t m_ParentID = 0; // 0 for none
    std::int32_t m_Third = 0;
    bool m_bFlag = false;
    kmVector3 m_Position;
    kmQuaternion m_Rotation;
    kmVector3 m_Scale;
    kmVector3 m_PivotPosition;
    kmQuaternion m_PivotRotation;
    std::int32_t m_Color = 0; // 0x00BBGGRR
    bool m_bFlag2 = false;
    bool m_bFlag3 = false;
    krString m_SecondName;
    kmMatrix m_WorldMatrix;
    kmMatrix m_LocalMatrix;
    // Helpers only.
    std::int32_t m_HelperKind = -1; // 0 dummy, 1 box, 2 sphere, 3 cylinder gizmo, -1 other
    bool m_bHelperFlag = false;
    float m_HelperSizes[4] = {0, 0, 0, 0};
    bool m_bHelperFlag2 = false;
};

struct kgFlexCamera : kgFlexNode {
    bool m_bOrthographic = false;
    float m_CameraReals[5] = {0, 0, 0, 0, 0};
    std::int32_t m_CameraInt = 0;
    std::int32_t m_CameraCount = 0;
};

// A texture transform block: four reals, then twelve.
struct kgFlexTextureTransform {
    float m_Values[4] = {0, 0, 0, 0};
    float m_Matrix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

struct kgFlexTexture {
    krString m_FileName; // as written, path included
    std::int32_t m_ID = 0;
    kgFlexTextureTransform m_Transform;
};

struct kgFlexMaterial {
    krString m_Name;
    std::int32_t m_ID = 0;
    std::int32_t m_MapTextureIDs[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // slot 1 diffuse
    float m_MapAmounts[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    kmVector3 m_Ambient, m_Diffuse, m_Specular, m_SelfIllumination; // 0..1
    std::int32_t m_FirstInt = 0;
    bool m_Flags[6] = {false, false, false, false, false, false}; // the third is the import flag
    std::int32_t m_SecondInt = 0;
    float m_Reals[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // the first is the specular power
    kgFlexTextureTransform m_Transform;
};

struct kgFlexController {
    krString m_Name;
    std::int32_t m_FirstInt = 0;
    std::int32_t m_ObjectID = 0;
    std::int32_t m_Kind = 0; // 5 position and rotation, 6 with scale
    bool m_bSampled = false;
    std::int32_t m_SampleCount = 0;
    std::int32_t m_Value = 0;
    kgFlexVector<float> m_Samples; // 7 or 10 reals per sample
};

struct kgFlexMotionTrack {
    std::int32_t m_BoneID = 0;
    std::int32_t m_KeyCount = 0;
    kgFlexVector<kmVector3> m_Positions;
    kgFlexVector<kmQuaternion> m_Rotations;
};

struct kgFlexMotion {
    krString m_Name1, m_Name2;
    std::int32_t m_Values[3] = {0, 0, 0}; // the second is the track count
    bool m_bFlag = false;
    kgFlexVector<kgFlexMotionTrack> m_Tracks;
};

struct kgFlexFaceGroup {
    std::int32_t m_MaterialID = -1; // -1 for none
    std::int32_t m_Values[4] = {0, 0, 0, 0};
};

struct kgFlexMaterialSlot {
    std::int32_t m_MaterialIndex = -1; // scene material index, -1 for none
    std::int32_t m_Values[3] = {0, 0, 0};
};

struct kgFlexFaceValue {
    std::int32_t a = 0, b = 0;
    std::uint8_t c = 0;
};

// Bits of a mesh record's flag word.
constexpr std::uint32_t kgFLEX_TEXCOORDS = 0x8;
constexpr std::uint32_t kgFLEX_TEXCOORDS_2D = 0x10;
constexpr std::uint32_t kgFLEX_COLORS = 0x20;
constexpr std::uint32_t kgFLEX_RIGID_SKIN = 0x40;
constexpr std::uint32_t kgFLEX_QUANTISED = 0x400;
constexpr std::uint32_t kgFLEX_DELTA_FACES = 0x1000;
constexpr std::uint32_t kgFLEX_GEOMETRY = 0x10000;
constexpr std::uint32_t kgFLEX_FACE_NORMALS = 0x20000;
constexpr std::uint32_t kgFLEX_VERTEX_NORMALS = 0x40000;
constexpr std::uint32_t kgFLEX_ID_LIST = 0x80000;

struct kgFlexMesh {
    kgFlexNode m_Node;
    // Counts of the older layout and of the skin block.
    std::int32_t m_FaceCount = 0, m_VertexCount = 0, m_TexCoordCount = 0, m_ColorCount = 0;
    std::uint32_t m_Flags = 0;
    // Older per-vertex layout (read to keep in step; the conversion uses the
    // geometry block).
    kgFlexVector<std::int32_t> m_FaceLists[3];
    kgFlexVector<kgFlexFaceValue> m_FaceValues;
    kgFlexVector<kmVector3> m_OldPositions, m_OldTexCoords, m_OldColors;
    // Skin block.
    kgFlexVector<std::int32_t> m_InfluenceCounts; // weighted: one per vertex
    kgFlexVector<std::int32_t> m_BoneIDs;         // rigid: per vertex; weighted: per influence
    kgFlexVector<kmVector3> m_Offsets;
    kgFlexVector<float> m_Weights;
    std::int32_t m_BoneCount = 0;
    kgFlexVector<std::int32_t> m_BoneList; // pairs
    bool m_bParity = false;
    // Object flags.
    bool m_bCollapsed = false;
    bool m_bSkeleton = false;
    bool m_bInstance = false;
    bool m_bTarget = false;
    bool m_bConvertible = true;
    bool m_bSkin = false;
    bool m_bCastShadows = false;
    std::int32_t m_ExtraValue = 0;
    std::int32_t m_BoneID = 0;
    // Geometry block.
    std::uint16_t m_GeoFaceCount = 0, m_GroupCount = 0;
    kgFlexVector<std::uint16_t> m_FaceIndices; // three per face, faces in group order
    kgFlexVector<std::uint16_t> m_GroupFaceCounts;
    kgFlexVector<kmVector3> m_FaceNormals;
    kgFlexVector<kgFlexFaceGroup> m_Groups;
    std::uint16_t m_PositionCount = 0, m_ThirdCount = 0, m_GeoVertexCount = 0;
    kgFlexVector<std::int32_t> m_PositionIndices;
    kgFlexVector<std::int32_t> m_TexCoordIndices;
    kgFlexVector<kmVector3> m_Positions;
    kgFlexVector<float> m_TexCoords; // two or three per coordinate
    kgFlexVector<kmVector3> m_Colors;
    kgFlexVector<kmVector3> m_Normals;
    kgFlexVector<std::int32_t> m_IDs;
    kgFlexVector<kgFlexMaterialSlot> m_Slots;
    std::int32_t m_TrailerCount = 0;

    int TexCoordComponents() const { return (m_Flags & kgFLEX_TEXCOORDS_2D) ? 2 : 3; }
};

class kgFlexScene {
public:
    // Largest scene file read; a larger one is refused.
    static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

    kgFlexScene() = default;
    kgFlexScene(const kgFlexScene&) = delete;
    kgFlexScene& operator=(const kgFlexScene&) = delete;

    // Reads the file and every section. False only when the file does not
    // open ("%s : File not found").
    bool Load(const char* fileName);
    // The same over a text already in memory (the name is used in reports).
    void LoadText(const char* text, std::size_t length, const char* name);

    // The isolated-vertex warning of GetFloat (process-wide, on at start).
    static void SetFloatWarning(bool on) { s_bFloatWarning = on; }
    static bool GetFloatWarning() { return s_bFloatWarning; }

    // Conversion into import meshes: every mesh record becomes one import
    // mesh appended to the list, the skinned mesh last. The static switch is
    // on for static mesh caches (world positions, root scaled by 0.01).
    void BuildMeshes(kgImportMeshList& list, bool staticMesh);
    // Object order and local and world matrices of every object, once.
    void ComputeWorldMatrices(bool staticMesh);
    // Object i: a mesh record for i below the mesh count, else node i - that.
    void ComputeNodeMatrices(std::int32_t object, bool staticMesh);
    void ConvertMesh(kgImportMesh& out, kgFlexMesh& mesh, bool staticMesh);
    // The steps of ConvertMesh; the first three answer whether an index was
    // out of range (and replaced).
    struct MaterialSlot {
        std::int32_t id;
        std::uint16_t slot;
    };
    bool ConvertPositions(kgImportMesh& out, kgFlexMesh& mesh, bool staticMesh);
    bool ConvertTriangles(kgImportMesh& out, const kgFlexMesh& mesh);
    bool ConvertTexCoords(kgImportMesh& out, const kgFlexMesh& mesh);
    void ConvertNormals(kgImportMesh& out, const kgFlexMesh& mesh, bool staticMesh);
    void ConvertColors(kgImportMesh& out, const kgFlexMesh& mesh);
    // Materials in slot order; the map from material id to slot goes into
    // slots for the faces' materials.
    void ConvertMaterials(kgImportMesh& out, const kgFlexMesh& mesh, kgFlexVector<MaterialSlot>& slots);
    void AssignFaceMaterials(kgImportMesh& out, const kgFlexMesh& mesh, kgFlexVector<MaterialSlot>& slots);
    void ComputeSkinPositions(kgFlexMesh& mesh);
    void BuildSkinBones(const kgFlexMesh& mesh, kgImportMesh& out);

    // Scanner over the text, public for the skeleton and animation readers.
    void SkipTo(char c);
    bool FindSection(const char* word);
    float GetFloat();
    bool GetBool();
    // ":int": skip to ':', then an integer; the previous value when no digit
    // follows.
    std::int32_t ReadLabeledInt(std::int32_t previous);
    // ":token": skip to ':', then the integer token (0 when no digit follows).
    std::int32_t GetLabeledInt();
    float GetLabeledFloat();
    void GetVector(kmVector3& v);
    void GetQuaternion(kmQuaternion& q);
    void GetNameLine(krString& out);

    // Header values.
    std::int32_t m_HeaderValues[4] = {0, 0, 0, 0}; // the fourth is the tick step
    kmVector3 m_HeaderA, m_HeaderB;
    std::int32_t m_MeshCount1 = 0, m_MeshCount2 = 0, m_CameraCount = 0;
    std::int32_t m_FurtherCounts1[2] = {0, 0};
    std::int32_t m_HelperCount = 0, m_ControllerCount = 0, m_MaterialCount = 0, m_TextureCount = 0;
    std::int32_t m_FurtherCounts2[2] = {0, 0};

    krString m_Text;
    krString m_FileName;
    std::int32_t m_Cursor = 0;

    kgFlexVector<kgFlexMesh> m_Meshes;
    kgFlexVector<kgFlexNode> m_Nodes;
    kgFlexVector<kgFlexController> m_Controllers;
    kgFlexVector<kgFlexTexture> m_Textures;
    kgFlexVector<kgFlexMaterial> m_Materials;
    kgFlexVector<kgFlexCamera> m_Cameras;
    kgFlexMotion m_Motion;

    kgFlexVector<std::int32_t> m_ObjectOrder;
    bool m_bWorldMatrices = false;

private:
    // Read kinds.
    char Peek() const;
    bool AtEnd() const;
    void SkipBlanks();
    void SkipLine();
    std::int32_t ReadInt(std::int32_t previous);
    std::int32_t ReadToken();
    std::int32_t ReadCount(); // "(n)"
    bool StartsWith(const char* text) const;
    void ReadLine(krString& out);
    // A count read from the text, checked against what the rest of the text
    // could hold (at least perElement characters each); larger or negative
    // counts are reported and cut.
    std::int32_t CheckCount(std::int32_t count, std::int32_t perElement, const char* what);
    // Characters not yet promised to the elements of a count.
    std::int64_t m_ElementBudget = 0;

    void ReadHeader();
    void ReadNode(kgFlexNode& node);
    void ReadTextureTransform(kgFlexTextureTransform& t);
    void ReadMeshes();
    void ReadMesh(kgFlexMesh& mesh);
    void ImportMeshInfo(kgFlexMesh& mesh);
    void ReadMeshCounts(kgFlexMesh& mesh);
    void ReadSkinWeights(kgFlexMesh& mesh);
    void ReadMeshPositions(kgFlexMesh& mesh);
    void ReadMeshUVs(kgFlexMesh& mesh);
    void ReadMeshColors(kgFlexMesh& mesh);
    void ReadMeshFaces(kgFlexMesh& mesh);
    void ReadMeshGeometry(kgFlexMesh& mesh);
    void ReadMeshTrailer(kgFlexMesh& mesh);
    void ReadQuantised(kgFlexVector<kmVector3>& out, std::int32_t count, int components);
    void ReadCameras();
    void ReadHelpers();
    void ReadTextures();
    void ReadMaterials();
    void ReadControllers();
    void ReadMotions();
    void AddDefaultMaterials();
    void MakeDefaultMaterial(kgFlexMaterial& material, std::int32_t color);

    const kgFlexNode* FindObject(std::int32_t id) const;
    const kgFlexMesh* FindBone(std::int32_t boneId) const;
    kgFlexNode& ObjectNode(std::int32_t object);

    static bool s_bFloatWarning;
};
