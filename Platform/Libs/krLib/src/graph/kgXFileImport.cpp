/*
 * Reads the mesh blocks of a text X file by moving one shared position through the text.
 * ReadBlockMesh drives it: positions and faces come first in fixed order, then each nested block
 * is recognised by the word before its brace and handed to its reader. Readers take the position
 * by reference and leave it after what they consumed, so the order of calls must match the order
 * of the data. At the end, material ids given per face are spread over the triangles and the mesh
 * is sorted.
 */
#include "graph/kgXFileImport.h"

#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "graph/kgImportMesh.h"
#include "graph/kmQuaternion.h"
#include "math/kmVector3.h"

namespace kgXFileImport {

std::int32_t ParseErrorKind() { return krErrKind(0x80000121u); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Commas, semicolons and blanks all count alike, so runs such as ";;," between values need no
// special handling.
bool IsSeparator(char c) { return IsBlank(c) || c == ',' || c == ';'; }

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBracket(char c) { return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}'; }
bool IsPunctuation(char c)
{
    // The unsigned cast keeps bytes above 127 from turning negative; they are not punctuation
    // here, so accented letters may end a name.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= 32 || u >= 127)
        return false;
    return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c));
}
bool AtEnd(const krString& text, int position) { return position < 0 || position >= text.GetLength(); }
// No bounds check is made here, so callers test the position first.
char At(const krString& text, int position) { return text.GetText()[position]; }
void SkipBlanks(const krString& text, int& position)
{
    while (!AtEnd(text, position) && IsBlank(At(text, position)))
        ++position;
}

} // namespace

// Answers whether any text is left after the separators; a negative position starts at 0.
bool SkipSeparators(const krString& text, int& position)
{
    if (position < 0)
        position = 0;
    while (!AtEnd(text, position) && IsSeparator(At(text, position)))
        ++position;
    return !AtEnd(text, position);
}

// Steps past the first brace of either kind. True means a block opens there; false means the
// current one closed or the text ended.
bool SkipToBrace(const krString& text, int& position)
{
    if (position < 0)
        position = 0;
    while (!AtEnd(text, position)) {
        const char c = At(text, position++);
        if (c == '{')
            return true;
        if (c == '}')
            return false;
    }
    return false;
}

// Stops on the bracket, not after it. Callers must step over it themselves or the next search
// finds the same one again.
bool FindBracket(const krString& text, int& position)
{
    if (position < 0)
        position = 0;
    while (!AtEnd(text, position) && !IsBracket(At(text, position)))
        ++position;
    return !AtEnd(text, position);
}

// Reads backwards: the word that ends at or before the position, with the position left on the
// blank in front of it, or at -1 at the start of the text. A second call therefore yields the word
// before. On failure neither the position nor the word changes.
bool ReadName(const krString& text, int& position, krString& word)
{
    int p = position;
    if (p >= text.GetLength())
        p = text.GetLength() - 1;
    while (p >= 0 && IsBlank(At(text, p)))
        --p;
    // Just the last character is tested. A ';' or '}' there belongs to earlier data, so there is
    // no name.
    if (p <= 0 || At(text, p) == '\0' || IsPunctuation(At(text, p)))
        return false;
    const int last = p;
    while (p >= 0 && !IsBlank(At(text, p)))
        --p;
    word.AssignRange(text, p + 1, last + 1);
    position = p;
    return true;
}

void ReadBlockHeader(const krString& text, int bracePosition, krString& type, krString& name)
{
    // In "Mesh Body {" the brace is at 10. The first call starts at 9 and reads "Body", leaving 4;
    // the second reads "Mesh". With two words the farther one is the type, and with one word that
    // word is the type. If nothing precedes the brace, both stay empty.
    int p = bracePosition - 1;
    krString first, second;
    type.Assign("");
    name.Assign("");
    if (!ReadName(text, p, first))
        return;
    if (ReadName(text, p, second)) {
        type.AssignString(second);
        name.AssignString(first);
    } else {
        type.AssignString(first);
    }
}

// Value and position change only on success, so a caller's default survives a missing number. A
// lone minus sign fails too.
bool ReadInt(const krString& text, int& position, std::int32_t& value)
{
    int p = position < 0 ? 0 : position;
    SkipBlanks(text, p);
    bool negative = false;
    if (!AtEnd(text, p) && At(text, p) == '-') {
        negative = true;
        ++p;
    }
    if (AtEnd(text, p) || !IsDigit(At(text, p)))
        return false;
    std::int64_t v = 0;
    while (!AtEnd(text, p) && IsDigit(At(text, p))) {
        // Accumulation stops once the value reaches 2^31, so the 64-bit sum cannot overflow, yet
        // the remaining digits are still consumed. The clamps below then turn 4294967295 into
        // 2147483647.
        if (v < 0x80000000LL)
            v = v * 10 + (At(text, p) - '0');
        ++p;
    }
    if (negative)
        v = -v;
    if (v > 0x7FFFFFFFLL)
        v = 0x7FFFFFFFLL;
    if (v < -0x80000000LL)
        v = -0x80000000LL;
    value = std::int32_t(v);
    position = p;
    return true;
}

bool ReadShort(const krString& text, int& position, std::uint16_t& value)
{
    std::int32_t v = 0;
    if (!ReadInt(text, position, v))
        return false;
    // Keeps the low 16 bits: 65537 becomes 1 and -1 becomes 65535.
    value = std::uint16_t(std::uint32_t(v) & 0xFFFFu);
    return true;
}

std::int32_t ReadCount(const krString& text, int& position)
{
    SkipSeparators(text, position);
    std::int32_t count = 0;
    if (!ReadInt(text, position, count) || count < 0)
        return 0;
    // Each element takes at least one character, so a count above the remaining length cannot be
    // real. Capping it keeps a damaged file from causing a huge allocation. A missing or negative
    // count gives 0.
    const std::int32_t left = text.GetLength() - position;
    return count > left ? left : count;
}

// The result excludes the quotes. Unless both are found, the position and the output stay as they
// were.
bool ReadQuoted(const krString& text, int& position, krString& out)
{
    int p = position < 0 ? 0 : position;
    while (!AtEnd(text, p) && At(text, p) != '"')
        ++p;
    if (AtEnd(text, p))
        return false;
    const int first = p + 1;
    int q = first;
    while (!AtEnd(text, q) && At(text, q) != '"')
        ++q;
    if (AtEnd(text, q))
        return false;
    out.AssignRange(text, first, q);
    position = q + 1;
    return true;
}

// Builds the number from integer and fraction digits. For "-12.345" the sign is -1, the integer
// 12, the fraction 345 and decimals 3, giving -(12 + 345 * 0.001). With no digits at all the
// destination becomes 0, so unlike ReadInt this does not preserve a default.
void ReadFloatX(float& destination, const krString& text, int& position)
{
    static const float kScale[7] = {1.0f, 0.1f, 0.01f, 0.001f, 0.0001f, 0.00001f, 0.000001f};
    SkipSeparators(text, position);
    float sign = 1.0f;
    if (!AtEnd(text, position) && At(text, position) == '-') {
        sign = -1.0f;
        ++position;
    }
    SkipBlanks(text, position);
    std::uint64_t integer = 0;
    while (!AtEnd(text, position) && IsDigit(At(text, position))) {
        // The guard stops growth before 64 bits could overflow, and the clamp after the loop caps
        // the result at 2^32 - 1.
        if (integer < 0xFFFFFFFFull)
            integer = integer * 10 + std::uint64_t(At(text, position) - '0');
        ++position;
    }
    if (integer > 0xFFFFFFFFull)
        integer = 0xFFFFFFFFull;
    std::uint32_t fraction = 0;
    int decimals = 0;
    if (!AtEnd(text, position) && (At(text, position) == '.' || At(text, position) == ',')) {
        ++position;
        const int start = position;
        SkipBlanks(text, position);
        while (!AtEnd(text, position) && IsDigit(At(text, position))) {
            // Below 100000000 one more digit still fits in 32 bits.
            if (fraction < 100000000u)
                fraction = fraction * 10 + std::uint32_t(At(text, position) - '0');
            ++position;
        }
        decimals = position - start;
    }
    // The scale table ends at index 6. A longer fraction is reported and leaves the destination
    // alone, but the position is already past the number, so the next read stays in step.
    if (decimals > 6) {
        krREPORT(ParseErrorKind(), "Error in ReadFloatX()");
        return;
    }
    destination = sign * (float(integer) + float(fraction) * kScale[decimals]);
}

void ReadMatrix(kmMatrix& m, const krString& text, int& position)
{
    // The sixteen numbers fill the matrix row by row: the fifth, i = 4, goes to m[1][0], and the
    // last four form the row that BlendMatrix treats as translation.
    for (int i = 0; i < 16; ++i)
        ReadFloatX(m.m[i / 4][i % 4], text, position);
}

// Blends rotation and translation separately: the scale is divided out, the rotations are
// interpolated as quaternions, and the translations are mixed linearly. The scale comes from a
// alone, whatever the weight.
void BlendMatrix(kmMatrix& result, const kmMatrix& a, const kmMatrix& b, float weight)
{
    const kmVector3 aScale = a.GetScale(), bScale = b.GetScale();
    const float sa[3] = {aScale.x, aScale.y, aScale.z}, sb[3] = {bScale.x, bScale.y, bScale.z};
    kmMatrix ra = a, rb = b;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // A row with zero scale stays undivided, which avoids dividing by zero.
            if (sa[r] > 0.0f)
                ra.m[r][c] /= sa[r];
            if (sb[r] > 0.0f)
                rb.m[r][c] /= sb[r];
        }
    // The quaternions are to be made from rotation alone, so the translation is cleared in the
    // copies; the originals still supply it below.
    for (int c = 0; c < 3; ++c)
        ra.m[3][c] = rb.m[3][c] = 0.0f;
    kmQuaternion qa, qb, q;
    qa.SetRotationMatrix(ra);
    qb.SetRotationMatrix(rb);
    q.Slerp(qa, qb, weight);
    // The result is built in a local and copied last, so it may be the same matrix as a or b.
    kmMatrix out;
    out.SetRotationQuaternionDx(q);
    // With weight 0.25, translations 0 and 8 give 2.
    for (int c = 0; c < 3; ++c)
        out.m[3][c] = (1.0f - weight) * a.m[3][c] + weight * b.m[3][c];
    out.SetScale(aScale);
    result = out;
}

namespace {

// Slot colours and names when no Material block fills them: opaque white,
// so that an unfilled slot still draws.
kgImportMaterial DefaultMaterial()
{
    kgImportMaterial m;
    m.m_Diffuse = m.m_Ambient = 0xFFFFFFFFu;
    m.m_Specular = m.m_Emissive = 0xFF000000u;
    return m;
}

std::uint8_t ColorByte(float v)
{
    // With 255.99 an input of 1.0 gives 255 and 0.5 gives 127. The negated test also sends NaN to
    // 0, and both limits are applied before the cast because converting an out-of-range float is
    // undefined.
    const float b = v * 255.99f;
    if (!(b > 0.0f))
        return 0;
    if (b >= 255.0f)
        return 255;
    return std::uint8_t(b);
}

std::uint32_t Color(float r, float g, float b, float a)
{
    // Alpha goes in the top byte, then red, green and blue: opaque red is 0xFFFF0000.
    return std::uint32_t(ColorByte(a)) << 24 | std::uint32_t(ColorByte(r)) << 16 | std::uint32_t(ColorByte(g)) << 8 |
           std::uint32_t(ColorByte(b));
}

void ReadBlockMaterial(const krString& text, int& position, kgImportMaterial& material, int slot)
{
    // Eleven numbers in file order: four for diffuse, one for power, three for specular and three
    // for emissive. The latter two carry no alpha and are made opaque.
    float v[11] = {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (float& f : v)
        ReadFloatX(f, text, position);
    material.m_Diffuse = Color(v[0], v[1], v[2], v[3]);
    material.m_Power = v[4];
    material.m_Specular = Color(v[5], v[6], v[7], 1.0f);
    material.m_Emissive = Color(v[8], v[9], v[10], 1.0f);
    // The block holds no ambient colour, so diffuse stands in for it.
    material.m_Ambient = material.m_Diffuse;
    material.m_Flag = 0;
    material.m_TextureName.Assign("");
    // The name comes from the slot, not from the block's header: slot 3 becomes "MAT_3".
    material.m_MaterialName.Sprintf("MAT_%d", slot);

    // The caller has already read the opening brace, so depth starts at 1, and the loop ends just
    // after the matching closing brace.
    int depth = 1;
    krString type, name;
    while (depth > 0) {
        if (!FindBracket(text, position)) {
            // At the end of the text no bracket will come, so each pass lowers the depth until an
            // unclosed block ends the loop.
            --depth;
            continue;
        }
        const char c = At(text, position);
        if (c == '{') {
            // The header is read backwards from the brace, so the position must still be on it.
            ReadBlockHeader(text, position, type, name);
            ++position;
            ++depth;
            if (type.IsEqualNoCase("TextureFilename")) {
                SkipSeparators(text, position);
                krString quoted;
                // Reading the quoted text at once also carries the position past any brackets
                // inside the file name. The block's closing brace is left for the loop to count.
                if (ReadQuoted(text, position, quoted))
                    krFileFunc::GetFileName(material.m_TextureName, quoted);
            } else {
                krREPORT(krERR_WARNING, "%s", type.GetText());
            }
        } else {
            ++position;
            if (c == '}')
                --depth;
        }
    }
}

// Steps over the rest of a block whose opening brace was read, nested blocks
// included, to just after its closing brace (or to the end of the text).
void SkipBlock(const krString& text, int& position)
{
    int depth = 1;
    while (depth > 0 && FindBracket(text, position)) {
        const char c = At(text, position++);
        if (c == '{')
            ++depth;
        else if (c == '}')
            --depth;
    }
}

// Reads the list's face ids (one per face of the file) and its materials.
void ReadBlockMeshMaterialList(const krString& text, int& position, kgImportMesh& mesh,
                               kgImportVector<std::uint16_t>& fileFaceIds)
{
    // The number of materials comes first, then the number of face ids. Ids that cannot be read
    // stay 0, and slots that get no Material block keep the default material.
    const std::int32_t materials = ReadCount(text, position);
    const std::int32_t ids = ReadCount(text, position);
    fileFaceIds.assign(std::size_t(ids), 0);
    mesh.m_Materials.assign(std::size_t(materials), DefaultMaterial());
    for (std::int32_t i = 0; i < ids; ++i) {
        SkipSeparators(text, position);
        ReadShort(text, position, fileFaceIds[std::size_t(i)]);
    }
    krString type, name;
    for (std::int32_t a = 0; a < materials; ++a) {
        while (!AtEnd(text, position) && At(text, position) != '{' && At(text, position) != '}')
            ++position;
        if (AtEnd(text, position) || At(text, position) == '}') {
            if (!AtEnd(text, position))
                ++position;
            krREPORT(ParseErrorKind(), "Error in ReadBlockMeshMaterialList(), wrong material number");
            continue;
        }
        ReadBlockHeader(text, position, type, name);
        // The brace's place is kept, because a reference has its name inside the braces rather
        // than before them.
        const int open = position++;
        if (type.IsEqualNoCase("Material")) {
            ReadBlockMaterial(text, position, mesh.m_Materials[std::size_t(a)], a);
            continue;
        }
        // Any other block, and a reference to a material written elsewhere
        // ("{ Wood }", as exporters write shared materials), is skipped up to
        // its own closing brace: that brace must not end the list (and the
        // list's own brace the mesh).
        SkipBlock(text, position);
        if (type.IsEmpty()) {
            // The reference's name, between its braces.
            int first = open + 1, last = position - 1;
            while (first < last && IsBlank(At(text, first)))
                ++first;
            while (last > first && IsBlank(At(text, last - 1)))
                --last;
            krString reference;
            reference.AssignRange(text, first, last > first ? last : first);
            krREPORT(krERR_WARNING, "%s", reference.GetText());
        } else {
            krREPORT(krERR_WARNING, "%s", type.GetText());
        }
    }
}

void ReadBlockSkinWeights(const krString& text, int& position, const kmMatrix& inverseFrame, kgImportMesh& mesh)
{
    kgImportSkinBone bone;
    SkipSeparators(text, position);
    ReadQuoted(text, position, bone.m_Name);
    // One count serves both lists: all vertex indices come first, then all weights in the same
    // order, then the offset matrix.
    const std::int32_t n = ReadCount(text, position);
    bone.m_VertexIndices.assign(std::size_t(n), 0);
    bone.m_Weights.assign(std::size_t(n), 0.0f);
    for (std::int32_t i = 0; i < n; ++i) {
        SkipSeparators(text, position);
        std::int32_t index = 0;
        ReadInt(text, position, index);
        bone.m_VertexIndices[std::size_t(i)] = std::uint32_t(index);
    }
    for (std::int32_t i = 0; i < n; ++i)
        ReadFloatX(bone.m_Weights[std::size_t(i)], text, position);
    kmMatrix offset;
    ReadMatrix(offset, text, position);
    // The mesh's positions are stored already turned by the frame, so the bone offset is combined
    // with the inverse frame to cancel that turn.
    bone.m_Offset.SetProduct(offset, inverseFrame);
    mesh.m_SkinBones.push_back(bone);
}

bool ReadOptionalInt(const krString& text, int& position, std::uint32_t& value)
{
    SkipSeparators(text, position);
    SkipBlanks(text, position);
    // Only a digit starts a value here. At a closing brace or a minus sign the field counts as
    // absent and the caller's value stays.
    if (AtEnd(text, position) || !IsDigit(At(text, position)))
        return false;
    std::int32_t v = 0;
    ReadInt(text, position, v);
    value = std::uint32_t(v);
    return true;
}

void ReadBlockXSkinMeshHeader(const krString& text, int& position, kgImportMesh& mesh)
{
    std::int32_t v = 0;
    SkipSeparators(text, position);
    if (ReadInt(text, position, v))
        mesh.m_MaxSkinWeightsPerVertex = std::uint32_t(v);
    ReadOptionalInt(text, position, mesh.m_MaxSkinWeightsPerFace);
    ReadOptionalInt(text, position, mesh.m_SkinBoneCount);
    std::uint32_t extra = 0;
    // Cleared first, so a header without the optional vectors leaves none behind.
    mesh.m_ExtraVectorCount = 0;
    mesh.m_ExtraVectors.clear();
    if (ReadOptionalInt(text, position, extra)) {
        // Capped by the remaining text for the same reason as in ReadCount.
        const std::uint32_t left = std::uint32_t(text.GetLength() - position);
        if (extra > left)
            extra = left;
        mesh.m_ExtraVectorCount = extra;
        mesh.m_ExtraVectors.resize(extra);
        for (kmVector3& e : mesh.m_ExtraVectors) {
            ReadFloatX(e.x, text, position);
            ReadFloatX(e.y, text, position);
            ReadFloatX(e.z, text, position);
        }
    }
}

// The vertex positions, turned by the frame.
void ReadBlockMeshPositions(const krString& text, int& position, const kmMatrix& frame, kgImportMesh& mesh)
{
    const std::int32_t vertexCount = ReadCount(text, position);
    mesh.m_Positions.resize(std::size_t(vertexCount));
    for (kmVector3& p : mesh.m_Positions) {
        kmVector3 v(0.0f, 0.0f, 0.0f);
        ReadFloatX(v.x, text, position);
        ReadFloatX(v.y, text, position);
        ReadFloatX(v.z, text, position);
        kmVector3::TransformCoord(&p, frame, v);
    }
}

// Faces: triangles as they stand, polygons as fans from their first corner
// (a quad a, b, c, d gives (a, b, c) and (a, c, d)). Answers the number of
// triangles of each face.
kgImportVector<std::uint32_t> ReadBlockMeshFaces(const krString& text, int& position, kgImportMesh& mesh)
{
    const std::int32_t faceCount = ReadCount(text, position);
    kgImportVector<std::uint32_t> trianglesOfFace(std::size_t(faceCount), 0);
    mesh.m_Indices.clear();
    // Room for one triangle per face; polygons with more corners make the list grow.
    mesh.m_Indices.reserve(std::size_t(faceCount) * 3);
    for (std::int32_t f = 0; f < faceCount; ++f) {
        const std::int32_t corners = ReadCount(text, position);
        std::int32_t first = 0, previous = 0, index = 0;
        for (std::int32_t k = 0; k < corners; ++k) {
            SkipSeparators(text, position);
            ReadInt(text, position, index);
            // A triangle is complete from the third corner on. Five corners give three triangles,
            // (0, 1, 2), (0, 2, 3) and (0, 3, 4), while faces with fewer than three give none.
            if (k >= 2) {
                mesh.m_Indices.push_back(std::uint32_t(first));
                mesh.m_Indices.push_back(std::uint32_t(previous));
                mesh.m_Indices.push_back(std::uint32_t(index));
                ++trianglesOfFace[std::size_t(f)];
            }
            if (k == 0)
                first = index;
            previous = index;
        }
    }
    return trianglesOfFace;
}

void ReadBlockMeshTextureCoords(const krString& text, int& position, kgImportMesh& mesh)
{
    const std::int32_t n = ReadCount(text, position);
    mesh.m_TexCoords.resize(std::size_t(n));
    for (kgImportUV& uv : mesh.m_TexCoords) {
        ReadFloatX(uv.u, text, position);
        ReadFloatX(uv.v, text, position);
    }
    mesh.m_bHasTexCoords = true;
}

// The normals, turned by the frame and made unit length.
void ReadBlockMeshNormals(const krString& text, int& position, const kmMatrix& frame, kgImportMesh& mesh)
{
    const std::int32_t n = ReadCount(text, position);
    mesh.m_Normals.resize(std::size_t(n));
    for (kmVector3& normal : mesh.m_Normals) {
        kmVector3 v(0.0f, 0.0f, 0.0f);
        ReadFloatX(v.x, text, position);
        ReadFloatX(v.y, text, position);
        ReadFloatX(v.z, text, position);
        kmVec3TransformNormal(&normal, frame, v);
        // A zero normal has no direction and is left as it is instead of being divided by its
        // length.
        if (normal.x != 0.0f || normal.y != 0.0f || normal.z != 0.0f)
            kmVec3Normalize(&normal);
    }
    mesh.m_bHasNormals = true;
}

// One material id per triangle: the second and later triangles of a polygon
// take their face's id. A mesh without a material list draws with one
// default material.
void AssignBlockMeshFaceMaterials(kgImportMesh& mesh, const kgImportVector<std::uint32_t>& trianglesOfFace,
                                  const kgImportVector<std::uint16_t>& fileFaceIds, bool hasMaterialList)
{
    // Without a list there are no face ids either, so all triangles get id 0, the slot of this one
    // material.
    if (!hasMaterialList)
        mesh.m_Materials.assign(1, DefaultMaterial());
    mesh.m_FaceMaterials.clear();
    mesh.m_FaceMaterials.reserve(mesh.m_Indices.size() / 3);
    for (std::size_t f = 0; f < trianglesOfFace.size(); ++f) {
        // Faces beyond the end of the id list use material 0.
        const std::uint16_t id = f < fileFaceIds.size() ? fileFaceIds[f] : 0;
        // A quad with id 2 followed by a triangle with id 0 gives 2, 2, 0. ReadBlockMeshFaces
        // counted each triangle it stored, so the result has one entry per three indices.
        for (std::uint32_t t = 0; t < trianglesOfFace[f]; ++t)
            mesh.m_FaceMaterials.push_back(id);
    }
}

} // namespace

// Expects the position inside the mesh block, after its opening brace, and normally leaves it just
// after the closing one.
void ReadBlockMesh(const krString& text, int& position, const kmMatrix& frame, kgImportMesh& mesh)
{
    ReadBlockMeshPositions(text, position, frame, mesh);
    kmMatrix inverse;
    // A frame that cannot be inverted leaves the bone offsets as the file gives them.
    if (!inverse.SetInverse(frame))
        inverse.SetIdentity();
    const kgImportVector<std::uint32_t> trianglesOfFace = ReadBlockMeshFaces(text, position, mesh);

    kgImportVector<std::uint16_t> fileFaceIds;
    bool hasMaterialList = false;
    // Depth 0 is the mesh block itself. Nested readers normally stop before their own closing
    // brace, which this loop then counts, so depth falls below 0 at the mesh's brace.
    int depth = 0;
    krString type, name;
    while (FindBracket(text, position)) {
        const char c = At(text, position);
        if (c == '}') {
            ++position;
            if (--depth < 0)
                break;
            continue;
        }
        if (c != '{') {
            ++position;
            continue;
        }
        // Blocks of unknown type need no reader: their content is passed over bracket by bracket
        // and their braces still balance the depth.
        ReadBlockHeader(text, position, type, name);
        ++position;
        ++depth;
        if (type.IsEqualNoCase("MeshTextureCoords")) {
            ReadBlockMeshTextureCoords(text, position, mesh);
        } else if (type.IsEqualNoCase("MeshNormals")) {
            ReadBlockMeshNormals(text, position, frame, mesh);
        } else if (type.IsEqualNoCase("MeshMaterialList")) {
            ReadBlockMeshMaterialList(text, position, mesh, fileFaceIds);
            hasMaterialList = true;
        } else if (type.IsEqualNoCase("SkinWeights")) {
            ReadBlockSkinWeights(text, position, inverse, mesh);
        } else if (type.IsEqualNoCase("XSkinMeshHeader")) {
            ReadBlockXSkinMeshHeader(text, position, mesh);
        }
    }
    // This waits until all blocks are read, since the material list may stand anywhere among them.
    // Sorting comes last because it needs the id of each triangle.
    AssignBlockMeshFaceMaterials(mesh, trianglesOfFace, fileFaceIds, hasMaterialList);
    mesh.SortByMaterial();
}

} // namespace kgXFileImport
