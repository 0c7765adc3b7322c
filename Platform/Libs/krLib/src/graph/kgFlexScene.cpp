// Reader of flex scene files (module kgFlexFileImport): the scanner, the
// header and every section but the mesh records.
#include "graph/kgFlexScene.h"

#include <cstring>

#include "core/krErrorRegistry.h"
#include "core/krWholeFile.h"
#include "graph/kgEngineDx8.h"

// Parses a whole scene text held in memory by moving one cursor forward and filling the scene's
// lists. LoadText clears those lists, copies the text, sets the cursor and the element budget,
// then runs the section readers in file order. Each section reader finds its keyword, passes a
// header count through CheckCount and reads that many records with the small scanner methods.
// Since the cursor and the budget are shared by all of them, a change in how much one reader
// consumes shifts what later ones see. The default materials come last because they need both the
// meshes and the materials.
bool kgFlexScene::s_bFloatWarning = true;

namespace {

// Line ends count as blanks, so a run of numbers may continue over several lines and is still read
// as one run.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// -------------------------------------------------------------------- scanner

char kgFlexScene::Peek() const { return m_Cursor < m_Text.GetLength() ? m_Text.GetText()[m_Cursor] : '\0'; }

// Every scanner step keeps the cursor between 0 and the text length; StartsWith and CheckCount
// subtract it from the length and rely on that.
bool kgFlexScene::AtEnd() const { return m_Cursor >= m_Text.GetLength(); }

void kgFlexScene::SkipBlanks()
{
    // Peek gives a zero character at the end, and LoadText cuts the text at its first zero byte,
    // so a zero from Peek can only mean the end.
    while (!AtEnd() && IsBlank(Peek()))
        ++m_Cursor;
}

// Leaves the cursor just after the character, or at the end of the text when there is none. From
// the end, later integers fall back to their defaults, reals to 0 and booleans to false.
void kgFlexScene::SkipTo(char c)
{
    const char* text = m_Text.GetText();
    const std::int32_t n = m_Text.GetLength();
    while (m_Cursor < n && text[m_Cursor] != c)
        ++m_Cursor;
    if (m_Cursor < n)
        ++m_Cursor;
}

void kgFlexScene::SkipLine() { SkipTo('\n'); }

bool kgFlexScene::StartsWith(const char* word) const
{
    // Compares the length first so that memcmp never reads past the text. The match is
    // case-sensitive and does not ask for a word boundary.
    const std::size_t length = std::strlen(word);
    return std::size_t(m_Text.GetLength() - m_Cursor) >= length &&
           std::memcmp(m_Text.GetText() + m_Cursor, word, length) == 0;
}

// Searches forward only, so sections must be asked for in the order they stand in the text. On
// success the cursor is on the first letter of the word, and the next skip to ':' passes the rest
// of it.
bool kgFlexScene::FindSection(const char* word)
{
    const std::int32_t start = m_Cursor;
    for (; !AtEnd(); ++m_Cursor)
        if (StartsWith(word))
            return true;
    // A missing section must not use up the text: with the cursor put back, the sections after it
    // can still be found.
    m_Cursor = start;
    return false;
}

std::int32_t kgFlexScene::ReadInt(std::int32_t previous)
{
    SkipBlanks();
    std::int32_t p = m_Cursor;
    bool negative = false;
    if (p < m_Text.GetLength() && m_Text.GetText()[p] == '-') {
        negative = true;
        ++p;
    }
    // Without a digit only the blanks have been consumed; a lone '-' stays in place because p has
    // not been stored in the cursor yet.
    if (p >= m_Text.GetLength() || !IsDigit(m_Text.GetText()[p]))
        return previous;
    // atoi's digits, wrapping as a 32-bit value rather than overflowing.
    std::uint32_t value = 0;
    while (p < m_Text.GetLength() && IsDigit(m_Text.GetText()[p]))
        value = value * 10u + std::uint32_t(m_Text.GetText()[p++] - '0');
    m_Cursor = p;
    // Negating in unsigned arithmetic avoids signed overflow. "-12" gives 12, then 0 - 12 modulo
    // 2^32, which converts to -12.
    return std::int32_t(negative ? 0u - value : value);
}

std::int32_t kgFlexScene::ReadToken()
{
    // A token without digits reads 0.
    return ReadInt(0);
}

std::int32_t kgFlexScene::GetLabeledInt()
{
    SkipTo(':');
    return ReadToken();
}

std::int32_t kgFlexScene::ReadLabeledInt(std::int32_t previous)
{
    SkipTo(':');
    return ReadInt(previous);
}

// Both parentheses are consumed, so reading goes on after the ')'. Without digits the count is 0.
std::int32_t kgFlexScene::ReadCount()
{
    SkipTo('(');
    const std::int32_t n = ReadInt(0);
    SkipTo(')');
    return n;
}

// Reads sign, whole part and fraction separately and joins them at the end. "-0.25" gives whole 0,
// fraction 25 and d = 2, so the result is -(0 + 25 * 0.01) = -0.25. Six fraction digits are the
// most it accepts.
float kgFlexScene::GetFloat()
{
    SkipBlanks();
    // The sign is kept apart from the whole part because "-0" read as an integer is plain 0, and
    // "-0.5" would lose its sign.
    bool negative = false;
    if (Peek() == '-') {
        negative = true;
        ++m_Cursor;
    }
    const std::int32_t whole = ReadInt(0);
    const double sign = negative ? -1.0 : 1.0;
    const char c = Peek();
    // A comma is taken as a decimal separator too, so reals in a list must not be separated by
    // commas.
    if (c == '.' || c == ',') {
        ++m_Cursor;
    } else {
        if (s_bFloatWarning)
            krREPORT(kgERR_MAX_PARSING, "Check isolated vertex in UV mapping, Error in GetFloat()");
        if (!StartsWith("#QNAN"))
            return float(sign * whole);
        m_Cursor += 5;
    }
    const std::int32_t start = m_Cursor;
    SkipBlanks();
    std::int64_t fraction = 0;
    while (IsDigit(Peek())) {
        // Stops the fraction from growing, so a very long run of digits cannot overflow it. The
        // cursor still passes all the digits, which leaves the next read behind the number.
        if (fraction < 100000000)
            fraction = fraction * 10 + (Peek() - '0');
        ++m_Cursor;
    }
    const std::int32_t d = m_Cursor - start;
    if (d == 0)
        return float(sign * whole);
    if (d >= 7) {
        krREPORT(kgERR_MAX_PARSING, "Error reading X file");
        return 0.0f;
    }
    double scale = 1.0;
    for (std::int32_t i = 0; i < d; ++i)
        scale *= 0.1;
    return float(sign * (double(whole) + double(fraction) * scale));
}

float kgFlexScene::GetLabeledFloat()
{
    SkipTo(':');
    return GetFloat();
}

// The word itself is not consumed. That does no harm before a labelled value, since its skip to
// ':' passes over what is left of the word.
bool kgFlexScene::GetBool()
{
    SkipTo(':');
    SkipBlanks();
    if (StartsWith("true"))
        return true;
    if (StartsWith("false"))
        return false;
    krREPORT(kgERR_MAX_PARSING, "Error in GetBool()");
    return false;
}

void kgFlexScene::GetVector(kmVector3& v)
{
    v.x = GetFloat();
    v.y = GetFloat();
    v.z = GetFloat();
}

void kgFlexScene::GetQuaternion(kmQuaternion& q)
{
    q.x = GetFloat();
    q.y = GetFloat();
    q.z = GetFloat();
    q.w = GetFloat();
}

void kgFlexScene::ReadLine(krString& out)
{
    const char* text = m_Text.GetText();
    const std::int32_t start = m_Cursor;
    std::int32_t end = start;
    while (end < m_Text.GetLength() && text[end] != '\r' && text[end] != '\n')
        ++end;
    if (end >= m_Text.GetLength()) {
        out.Assign("???");
        m_Cursor = m_Text.GetLength();
        return;
    }
    out.AssignRange(m_Text, start, end);
    if (out.GetBuffer() == nullptr)
        out.Assign("");
    m_Cursor = end;
}

void kgFlexScene::GetNameLine(krString& out)
{
    SkipTo(':');
    SkipBlanks();
    ReadLine(out);
}

// Grants the smaller of the count, the room in the remaining text and the room in the shared
// budget, then charges the budget. With 1000 characters left in both and 16 per element, a count
// of 100 is cut to 62 and the budget falls to 8. Callers must size their lists by the returned
// value, not by the count they read.
std::int32_t kgFlexScene::CheckCount(std::int32_t count, std::int32_t perElement, const char* what)
{
    if (count <= 0) {
        if (count < 0)
            krREPORT(kgERR_MAX_PARSING, "%s: negative %s count %d", m_FileName.GetText(), what, count);
        return 0;
    }
    // Every element takes at least perElement characters of what is left;
    // and all the elements of the scene together cannot outnumber its
    // characters, so that counts read where the text has nothing left to
    // give never add up to more than the file could describe.
    const std::int64_t per = perElement > 0 ? perElement : 1;
    std::int64_t left = std::int64_t(m_Text.GetLength() - m_Cursor) / per;
    if (left > m_ElementBudget / per)
        left = m_ElementBudget / per;
    std::int32_t granted = count;
    // A cut value is smaller than count, so it fits 32 bits, and the budget cannot fall below 0.
    if (count > left) {
        krREPORT(kgERR_MAX_PARSING, "%s: %s count %d exceeds the data", m_FileName.GetText(), what, count);
        granted = std::int32_t(left);
    }
    m_ElementBudget -= std::int64_t(granted) * per;
    return granted;
}

// ------------------------------------------------------------------- loading

bool kgFlexScene::Load(const char* fileName)
{
    // Read whole; CR LF needs no translation, the scanner takes CR as a blank
    // and as a line end.
    kgFlexVector<char> text;
    // Any result other than loaded, a file over the size limit included, ends here before the
    // current scene is touched.
    if (krLoadWholeFile(fileName ? fileName : "", text, kMaxFileBytes) != krWHOLE_FILE_LOADED) {
        krREPORT(krERR_ASSERT_SILENT, "%s : File not found", fileName ? fileName : "");
        return false;
    }
    LoadText(text.data(), text.size(), fileName);
    return true;
}

void kgFlexScene::LoadText(const char* text, std::size_t length, const char* name)
{
    m_Text.Clear();
    m_Meshes.clear();
    m_Nodes.clear();
    m_Controllers.clear();
    m_Textures.clear();
    m_Materials.clear();
    m_Cameras.clear();
    m_Motion = kgFlexMotion();
    m_ObjectOrder.clear();
    m_bWorldMatrices = false;
    if (!text)
        length = 0;
    // Keeps the length, and the extra byte for the terminator, within the 32-bit range of the
    // cursor.
    if (length > 0x7FFFFFF0u)
        length = 0x7FFFFFF0u;
    // Characters up to a zero byte; the rest cannot be text.
    const void* zero = length ? std::memchr(text, 0, length) : nullptr;
    if (zero)
        length = std::size_t(static_cast<const char*>(zero) - text);
    // The additional zero byte ends the copy, since the text handed in need not be terminated.
    kgFlexVector<char> copy(length + 1, '\0');
    if (length)
        std::memcpy(copy.data(), text, length);
    m_Text.Assign(copy.data());
    m_FileName.Assign(name ? name : "");
    m_Cursor = 0;
    // Must be set before the first reader runs; every CheckCount call of this load draws on this
    // one amount.
    m_ElementBudget = std::int64_t(length);
    ReadHeader();
    // Meshes, cameras and helpers are read in this order, and each searches from where the one
    // before stopped.
    ReadMeshes();
    ReadCameras();
    ReadHelpers();
    ReadTextures();
    ReadMaterials();
    ReadControllers();
    ReadMotions();
    AddDefaultMaterials();
}

// The counts stored here drive the section readers later on. Each vector has a single ':' before
// its three reals, hence one skip and then GetVector. The last four counts become 0 when their
// digits are missing, while the earlier integers keep their value.
void kgFlexScene::ReadHeader()
{
    for (std::int32_t& v : m_HeaderValues)
        v = ReadLabeledInt(v);
    SkipTo(':');
    GetVector(m_HeaderA);
    SkipTo(':');
    GetVector(m_HeaderB);
    m_MeshCount1 = ReadLabeledInt(m_MeshCount1);
    m_MeshCount2 = ReadLabeledInt(m_MeshCount2);
    m_CameraCount = ReadLabeledInt(m_CameraCount);
    m_FurtherCounts1[0] = ReadLabeledInt(m_FurtherCounts1[0]);
    m_FurtherCounts1[1] = ReadLabeledInt(m_FurtherCounts1[1]);
    m_HelperCount = ReadLabeledInt(m_HelperCount);
    m_ControllerCount = ReadLabeledInt(m_ControllerCount);
    m_MaterialCount = GetLabeledInt();
    m_TextureCount = GetLabeledInt();
    m_FurtherCounts2[0] = GetLabeledInt();
    m_FurtherCounts2[1] = GetLabeledInt();
}

// Reads the fields shared by meshes, cameras and helpers and stops after the pivot rotation, where
// the caller goes on with its own fields. The order of the calls mirrors the text and cannot be
// changed alone.
void kgFlexScene::ReadNode(kgFlexNode& node)
{
    GetNameLine(node.m_Name);
    // The name is edited in place, which keeps its length: "Left Arm" becomes "Left_Arm".
    if (char* p = node.m_Name.GetBuffer())
        for (; *p; ++p)
            if (*p == ' ' || *p == '\t')
                *p = '_';
    node.m_ID = ReadLabeledInt(node.m_ID);
    node.m_ParentID = ReadLabeledInt(node.m_ParentID);
    node.m_Third = ReadLabeledInt(node.m_Third);
    node.m_bFlag = GetBool();
    SkipTo(':');
    GetVector(node.m_Position);
    SkipTo(':');
    GetQuaternion(node.m_Rotation);
    SkipTo(':');
    GetVector(node.m_Scale);
    node.m_Color = ReadLabeledInt(node.m_Color);
    node.m_bFlag2 = GetBool();
    node.m_bFlag3 = GetBool();
    SkipTo(':');
    GetVector(node.m_PivotPosition);
    SkipTo(':');
    GetQuaternion(node.m_PivotRotation);
}

void kgFlexScene::ReadTextureTransform(kgFlexTextureTransform& t)
{
    // Two labels are passed without reading a value; the first real belongs to the third ':'.
    SkipTo(':');
    SkipTo(':');
    for (float& v : t.m_Values)
        v = GetLabeledFloat();
    SkipTo(':');
    // GetFloat warns about every number that has no decimal separator. The warning is turned off
    // for the twelve matrix values, and the former setting is put back because the switch is
    // shared by the whole process.
    const bool warning = s_bFloatWarning;
    s_bFloatWarning = false;
    for (float& v : t.m_Matrix)
        v = GetFloat();
    s_bFloatWarning = warning;
}

void kgFlexScene::ReadCameras()
{
    if (!FindSection("CAMERAS"))
        return;
    const std::int32_t count = CheckCount(m_CameraCount, 16, "camera");
    for (std::int32_t i = 0; i < count && !AtEnd(); ++i) {
        kgFlexCamera camera;
        ReadNode(camera);
        krString projection;
        GetNameLine(projection);
        // Any text but "perspective", a missing name included, makes the camera orthographic.
        camera.m_bOrthographic = !projection.IsEqualNoCase("perspective");
        camera.m_CameraReals[0] = GetLabeledFloat();
        // The first SkipLine only finishes the line of the value just read, so five further lines
        // are passed over. The three calls below likewise pass two.
        for (int k = 0; k < 6; ++k)
            SkipLine();
        camera.m_CameraReals[1] = GetLabeledFloat();
        camera.m_CameraReals[2] = GetLabeledFloat();
        camera.m_CameraInt = ReadLabeledInt(camera.m_CameraInt);
        for (int k = 0; k < 3; ++k)
            SkipLine();
        camera.m_CameraCount = GetLabeledInt();
        camera.m_CameraReals[3] = GetLabeledFloat();
        camera.m_CameraReals[4] = GetLabeledFloat();
        // The common part is copied into the node list as well, so cameras take part in the object
        // numbering ahead of the helpers. The copy has to come before the move on the next line,
        // which empties the camera.
        m_Nodes.push_back(static_cast<const kgFlexNode&>(camera));
        m_Cameras.push_back(std::move(camera));
    }
}

void kgFlexScene::ReadHelpers()
{
    if (!FindSection("HELPERS"))
        return;
    const std::int32_t count = CheckCount(m_HelperCount, 16, "helper");
    for (std::int32_t i = 0; i < count && !AtEnd(); ++i) {
        kgFlexNode helper;
        ReadNode(helper);
        krString kind;
        GetNameLine(kind);
        // This flag stands before the sizes for every kind, so it is read before the kind is
        // looked at.
        helper.m_bHelperFlag = GetBool();
        if (kind.IsEqualNoCase("dummy object")) {
            helper.m_HelperKind = 0;
        } else if (kind.IsEqualNoCase("box gizmo")) {
            helper.m_HelperKind = 1;
            for (int k = 0; k < 3; ++k)
                helper.m_HelperSizes[k] = GetLabeledFloat();
        } else if (kind.IsEqualNoCase("sphere gizmo")) {
            // The sizes share one array: a box fills entries 0 to 2, a sphere entry 3 and then
            // entry 2, a cylinder entry 3 alone.
            helper.m_HelperKind = 2;
            helper.m_HelperSizes[3] = GetLabeledFloat();
            helper.m_HelperSizes[2] = GetLabeledFloat();
        } else if (kind.IsEqualNoCase("cylinder gizmo")) {
            helper.m_HelperKind = 3;
            helper.m_HelperSizes[3] = GetLabeledFloat();
            helper.m_bHelperFlag2 = GetBool();
        } else {
            helper.m_HelperKind = -1;
        }
        // A helper of unknown kind is stored too, so that the objects after it keep their position
        // in the node list.
        m_Nodes.push_back(std::move(helper));
    }
}

void kgFlexScene::ReadTextures()
{
    if (!FindSection("TEXTURES"))
        return;
    // The 8 is a lower bound on the characters of one record, used only to limit the count; it
    // does not affect how a record is read.
    const std::int32_t count = CheckCount(m_TextureCount, 8, "texture");
    for (std::int32_t i = 0; i < count && !AtEnd(); ++i) {
        kgFlexTexture texture;
        GetNameLine(texture.m_FileName);
        texture.m_ID = ReadLabeledInt(texture.m_ID);
        ReadTextureTransform(texture.m_Transform);
        m_Textures.push_back(std::move(texture));
    }
}

void kgFlexScene::ReadMaterials()
{
    if (!FindSection("MATERIALS"))
        return;
    const std::int32_t count = CheckCount(m_MaterialCount, 16, "material");
    for (std::int32_t i = 0; i < count && !AtEnd(); ++i) {
        kgFlexMaterial material;
        GetNameLine(material.m_Name);
        material.m_ID = ReadLabeledInt(material.m_ID);
        for (std::int32_t& id : material.m_MapTextureIDs)
            id = ReadLabeledInt(id);
        for (float& amount : material.m_MapAmounts)
            amount = GetLabeledFloat();
        // Colour k goes with map slot k: 0 ambient, 1 diffuse, 2 specular. The map ids and amounts
        // must therefore be read before the colours. The exact comparison with 1 works because
        // "1.000000" is read as exactly 1; with an amount of 0.5 the colour from the text stays.
        kmVector3* colors[3] = {&material.m_Ambient, &material.m_Diffuse, &material.m_Specular};
        for (int k = 0; k < 3; ++k) {
            SkipTo(':');
            GetVector(*colors[k]);
            // A full-strength map in the slot hides the colour.
            if (material.m_MapAmounts[k] == 1.0f && material.m_MapTextureIDs[k] != -1)
                *colors[k] = kmVector3(1.0f, 1.0f, 1.0f);
        }
        SkipTo(':');
        GetVector(material.m_SelfIllumination);
        material.m_FirstInt = GetLabeledInt();
        for (bool& flag : material.m_Flags)
            flag = GetBool();
        material.m_SecondInt = GetLabeledInt();
        for (float& v : material.m_Reals)
            v = GetLabeledFloat();
        ReadTextureTransform(material.m_Transform);
        m_Materials.push_back(std::move(material));
    }
}

void kgFlexScene::ReadControllers()
{
    if (!FindSection("CONTROLLERS"))
        return;
    const std::int32_t count = CheckCount(m_ControllerCount, 16, "controller");
    for (std::int32_t i = 0; i < count && !AtEnd(); ++i) {
        kgFlexController controller;
        GetNameLine(controller.m_Name);
        controller.m_FirstInt = ReadLabeledInt(controller.m_FirstInt);
        controller.m_ObjectID = ReadLabeledInt(controller.m_ObjectID);
        krString kind;
        GetNameLine(kind);
        std::int32_t perSample = 0;
        // The whole line has to match, the final full stop included. The kind decides how many
        // reals make up a sample: 7 for position and rotation, 10 with scale.
        if (kind.IsEqualNoCase("PR controller, sampling mode.")) {
            controller.m_Kind = 5;
            perSample = 7;
        } else if (kind.IsEqualNoCase("PRS controller, sampling mode.")) {
            controller.m_Kind = 6;
            perSample = 10;
        } else {
            krREPORT(kgERR_MAX_PARSING, "Error in ReadControllers(): Unknown controller");
            // Without a known kind the length of the sample data is unknown, so the rest of the
            // section is given up. Controllers stored earlier stay.
            return;
        }
        controller.m_bSampled = true;
        // The sample count has no label: it is the first number after the kind line. The next
        // value follows a '=' instead of a ':'.
        controller.m_SampleCount = ReadInt(controller.m_SampleCount);
        SkipTo('=');
        controller.m_Value = ReadInt(controller.m_Value);
        // Each real needs at least a digit and a separator, so a sample takes 14 or 20 characters
        // at least. The granted count is stored back, so the list always holds count times 7 or 10
        // reals; 3 samples with scale make 30.
        const std::int32_t samples = CheckCount(controller.m_SampleCount, 2 * perSample, "sample");
        controller.m_SampleCount = samples;
        controller.m_Samples.resize(std::size_t(samples) * std::size_t(perSample));
        for (float& v : controller.m_Samples)
            v = GetFloat();
        m_Controllers.push_back(std::move(controller));
    }
}

void kgFlexScene::ReadMotions()
{
    if (!FindSection("MOTIONS"))
        return;
    // Read only when a ':' with text after it follows.
    const char* colon = std::strchr(m_Text.GetText() + m_Cursor, ':');
    if (!colon || colon[1] == '\0')
        return;
    for (std::int32_t& v : m_Motion.m_Values)
        v = ReadLabeledInt(v);
    m_Motion.m_bFlag = GetBool();
    GetNameLine(m_Motion.m_Name1);
    GetNameLine(m_Motion.m_Name2);
    // The count in m_Values[1] stays as read even when it is cut here; the size of m_Tracks tells
    // how many tracks there are.
    const std::int32_t tracks = CheckCount(m_Motion.m_Values[1], 8, "motion track");
    for (std::int32_t t = 0; t < tracks && !AtEnd(); ++t) {
        kgFlexMotionTrack track;
        track.m_BoneID = ReadLabeledInt(track.m_BoneID);
        track.m_KeyCount = ReadLabeledInt(track.m_KeyCount);
        // Passes the rest of the key count's line and two more lines, after which the keys stand
        // as unlabelled reals.
        for (int k = 0; k < 3; ++k)
            SkipLine();
        // A key is seven reals, three for the position and four for the rotation, at two
        // characters or more each. Positions and rotations are parallel lists, both as long as the
        // stored key count.
        const std::int32_t keys = CheckCount(track.m_KeyCount, 14, "motion key");
        track.m_KeyCount = keys;
        track.m_Positions.resize(std::size_t(keys));
        track.m_Rotations.resize(std::size_t(keys));
        for (std::int32_t k = 0; k < keys; ++k) {
            GetVector(track.m_Positions[std::size_t(k)]);
            GetQuaternion(track.m_Rotations[std::size_t(k)]);
        }
        m_Motion.m_Tracks.push_back(std::move(track));
    }
}

// ---------------------------------------------------------- default materials

void kgFlexScene::MakeDefaultMaterial(kgFlexMaterial& material, std::int32_t color)
{
    material = kgFlexMaterial();
    material.m_Name.Assign("Default");
    // The colour holds red in its lowest byte, and the factor is 1/256, so a channel never quite
    // reaches 1. For 0x00FF8000 red is 0, green 128/256 = 0.5 and blue 255/256, about 0.996.
    const float r = float(color & 0xFF) * 0.00390625f;
    const float g = float((color >> 8) & 0xFF) * 0.00390625f;
    const float b = float((color >> 16) & 0xFF) * 0.00390625f;
    material.m_Ambient = kmVector3(r, g, b);
    material.m_Diffuse = kmVector3(r, g, b);
    material.m_Specular = kmVector3(0.9f, 0.9f, 0.9f);
    material.m_SelfIllumination = kmVector3(0.5f, 0.5f, 0.5f);
    for (int k = 0; k < 12; ++k) {
        // The id has to be set because a new material starts with 0 in each slot, and 0 is not the
        // mark for no map; -1 is.
        material.m_MapTextureIDs[k] = -1;
        material.m_MapAmounts[k] = 1.0f;
    }
    material.m_FirstInt = 3;
    material.m_SecondInt = 2;
    const float reals[10] = {0.25f, 0.05f, 0.0f, 1.0f, 0.0f, 1.0f, 1.5f, 1.0f, 0.0f, 0.0f};
    std::memcpy(material.m_Reals, reals, sizeof(reals));
    const float values[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(material.m_Transform.m_Values, values, sizeof(values));
    // Four rows of three: an identity followed by a zero row.
    const float matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(material.m_Transform.m_Matrix, matrix, sizeof(matrix));
}

// Gives each mesh that has a face group without a material one default material in the mesh's own
// colour. Several such groups in one mesh share it, and meshes without such a group are left
// alone, their slots included.
void kgFlexScene::AddDefaultMaterials()
{
    for (kgFlexMesh& mesh : m_Meshes) {
        bool needed = false;
        for (const kgFlexFaceGroup& group : mesh.m_Groups)
            needed = needed || group.m_MaterialID == -1;
        if (!needed)
            continue;
        // The new material's id is also its index in the list. The groups refer to materials by id
        // and the slots by index, so the same number serves both below.
        const std::int32_t n = std::int32_t(m_Materials.size());
        kgFlexMaterial material;
        MakeDefaultMaterial(material, mesh.m_Node.m_Color);
        material.m_ID = n;
        m_Materials.push_back(std::move(material));
        for (kgFlexFaceGroup& group : mesh.m_Groups)
            if (group.m_MaterialID == -1)
                group.m_MaterialID = n;
        for (kgFlexMaterialSlot& slot : mesh.m_Slots)
            if (slot.m_MaterialIndex == -1)
                slot.m_MaterialIndex = n;
    }
}
