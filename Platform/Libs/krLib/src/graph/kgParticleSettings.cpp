#include "graph/kgParticleSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Port/fs/PortPath.h"
#include "core/krErrorRegistry.h"
#include "core/krINI.h"
#include "core/krMem.h"

namespace {

constexpr const char* kSection = "SETTINGS";
constexpr const char* kNoHierarchy = "NO_HIERARCHY";

// The tree being loaded: the files on the way from its root to the one being
// read (to refuse a file that names itself as a child), the number of
// settings objects and the particles asked for so far. Loading runs on one
// thread; the state is reset whenever a root load starts.
struct LoadState {
    static constexpr int kMaxChain = kgPARTICLE_MAX_DEPTH + 1;
    std::string m_Chain[kMaxChain]; // full paths (kept off the memory manager: the state lives on)
    int m_Depth = 0;
    int m_Loaded = 0;
    std::int64_t m_Particles = 0;
};

LoadState& Loading()
{
    static LoadState s_State;
    return s_State;
}

bool IsSettingsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value without the blanks around it.
std::string_view Trimmed(const char* text)
{
    std::string_view v(text ? text : "");
    while (!v.empty() && IsSettingsBlank(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && IsSettingsBlank(v.back()))
        v.remove_suffix(1);
    return v;
}

// The reading of one document: every lookup goes through here so that a bad
// value is reported once, with the file and the key, and replaced. Integers
// and real numbers are read as the engine's INI documents read them (the
// number at the start of the value: "12.5" reads 12, "5s" reads 5).
class Reader {
public:
    Reader(krINI& document, const char* file) : m_Document(document), m_pFile(file ? file : "") {}

    std::int32_t Integer(const char* key, std::int32_t defaultValue)
    {
        return m_Document.GetInt(kSection, key, defaultValue);
    }

    // A colour word: a whole 32-bit hexadecimal word after "0x" (the form
    // the data files write colours in), else an integer as above.
    std::uint32_t Colour(const char* key)
    {
        if (!m_Document.Get(kSection, key, nullptr))
            return 0;
        std::string_view v = Trimmed(m_Document.GetValueText());
        if (v.size() < 2 || v[0] != '0' || (v[1] != 'x' && v[1] != 'X'))
            return static_cast<std::uint32_t>(Integer(key, 0));
        v.remove_prefix(2);
        std::uint64_t value = 0;
        const auto result = std::from_chars(v.data(), v.data() + v.size(), value, 16);
        if (v.empty() || result.ec != std::errc() || result.ptr != v.data() + v.size() || value > 0xFFFFFFFFull) {
            krREPORT(krERR_WARNING, "%s: %s = \"%s\" is no 32-bit hexadecimal word, 0 used", m_pFile, key,
                     m_Document.GetValueText());
            return 0;
        }
        return static_cast<std::uint32_t>(value);
    }

    // A finite real number; an infinite or undefined one is reported and
    // replaced.
    float Real(const char* key, float defaultValue)
    {
        const float value = m_Document.GetFloat(kSection, key, defaultValue);
        if (!std::isfinite(value)) {
            krREPORT(krERR_WARNING, "%s: %s = \"%s\" is no finite number, %g used", m_pFile, key,
                     m_Document.GetValueText(), double(defaultValue));
            return defaultValue;
        }
        return value;
    }

    void Text(const char* key, const char* defaultText, krString& out)
    {
        m_Document.Get(kSection, key, defaultText);
        const std::string_view v = Trimmed(m_Document.GetValueText());
        out.Assign(std::string(v).c_str());
    }

    const char* File() const { return m_pFile; }

private:
    krINI& m_Document;
    const char* m_pFile;
};

const char* const kFlagKeys[kgPF_COUNT] = {
    "BURST",       "SCRAMBLE", "AUTO_REVIVAL",          "USE_VOLUME",     "LINEAR_MIX", "DIAGONAL_MIX",
    "CHAOTIC_MIX", "ROTATION", "INTERPOLATION_ON_MOVE", "UPDATE_VISIBLE",
};

// The part of a path after its last slash or backslash.
const char* FilePart(const char* path)
{
    const char* start = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            start = p + 1;
    return start;
}

} // namespace

kgParticleSettings::kgParticleSettings()
{
    m_Material.Create(kgColor(0xFFFFFFFFu), kgColor(0u), kgColor(0u), 0.0f, kgColor(0u));
}

kgParticleSettings::~kgParticleSettings() { FreeChildren(); }

void kgParticleSettings::FreeChildren()
{
    for (kgParticleSettings* child : m_Children)
        krDELETE(child);
    m_Children.clear();
}

void kgParticleSettings::Load(const char* name)
{
    LoadState& state = Loading();
    const std::string path = std::string(kgPARTICLE_FOLDER) + (name ? name : "");
    krINI document;
    document.Load(path.c_str());
    krString full;
    krINI::GetFullPath(full, krString(path.c_str()));

    // Read replaces the child names, LoadChildren the children.
    Read(document, path.c_str());

    state.m_Chain[state.m_Depth++] = full.GetText();
    LoadChildren();
    --state.m_Depth;
    state.m_Chain[state.m_Depth].clear();
}

void kgParticleSettings::Read(krINI& document, const char* file)
{
    Reader r(document, file);
    LoadState& state = Loading();
    // A document read outside a tree being loaded starts a new tree.
    if (state.m_Depth == 0) {
        state.m_Loaded = 0;
        state.m_Particles = 0;
    }
    ++state.m_Loaded;

    // The particle count: within 0 .. kgPARTICLE_MAX_COUNT, and within what
    // the rest of the tree left.
    std::int64_t count = r.Integer("NBPARTICLE", 0);
    if (count < 0) {
        krREPORT(krERR_WARNING, "%s: NBPARTICLE = %lld is negative, 0 used", file, static_cast<long long>(count));
        count = 0;
    }
    const std::int64_t left = std::max<std::int64_t>(0, kgPARTICLE_MAX_COUNT - state.m_Particles);
    if (count > left) {
        krREPORT(krERR_WARNING,
                 "%s: NBPARTICLE = %lld is more than the %lld particles an effect may still have, "
                 "%lld used",
                 file, static_cast<long long>(count), static_cast<long long>(left), static_cast<long long>(left));
        count = left;
    }
    m_Count = std::int32_t(count);
    state.m_Particles += count;

    m_Duration = r.Real("DURATION", 0.0f);
    m_Delay = r.Real("DELAY", 0.0f);
    float lifeStart = r.Real("LIFE_START", 0.0f);
    float lifeEnd = r.Real("LIFE_END", 0.0f);
    if (m_Count > 0 && !(lifeStart >= kgPARTICLE_MIN_LIFE && lifeEnd >= kgPARTICLE_MIN_LIFE)) {
        krREPORT(krERR_WARNING, "%s: LIFE_START = %g and LIFE_END = %g give particles no life, %g is the least used",
                 file, double(lifeStart), double(lifeEnd), double(kgPARTICLE_MIN_LIFE));
        lifeStart = std::max(lifeStart, kgPARTICLE_MIN_LIFE);
        lifeEnd = std::max(lifeEnd, kgPARTICLE_MIN_LIFE);
    }
    m_LifeStart = lifeStart;
    m_LifeRange = lifeEnd - lifeStart;

    auto range = [&](const char* minKey, const char* maxKey, float& min, float& span) {
        min = r.Real(minKey, 0.0f);
        span = r.Real(maxKey, 0.0f) - min;
        if (!std::isfinite(span)) {
            krREPORT(krERR_WARNING, "%s: %s and %s lie too far apart, the range 0 used", file, minKey, maxKey);
            span = 0.0f;
        }
    };
    range("SIZE_START_MIN", "SIZE_START_MAX", m_SizeStartMin, m_SizeStartRange);
    range("SIZE_END_MIN", "SIZE_END_MAX", m_SizeEndMin, m_SizeEndRange);
    range("ROTATION_START_MIN", "ROTATION_START_MAX", m_RotationStartMin, m_RotationStartRange);
    range("ROTATION_END_MIN", "ROTATION_END_MAX", m_RotationEndMin, m_RotationEndRange);
    static const char* const kAxes[3][5] = {
        {"GRAVITY_START_X", "GRAVITY_END_X", "DIRECTION_MIN_X", "DIRECTION_MAX_X", "VOLUME_X"},
        {"GRAVITY_START_Y", "GRAVITY_END_Y", "DIRECTION_MIN_Y", "DIRECTION_MAX_Y", "VOLUME_Y"},
        {"GRAVITY_START_Z", "GRAVITY_END_Z", "DIRECTION_MIN_Z", "DIRECTION_MAX_Z", "VOLUME_Z"},
    };
    for (int a = 0; a < 3; ++a) {
        range(kAxes[a][0], kAxes[a][1], m_GravityStart[a], m_GravityChange[a]);
        range(kAxes[a][2], kAxes[a][3], m_DirectionMin[a], m_DirectionRange[a]);
    }
    for (int a = 0; a < 3; ++a)
        m_Volume[a] = r.Real(kAxes[a][4], 0.0f);

    // Gradient words hold red, green, blue and alpha from the top byte down.
    char key[48];
    for (int g = 0; g < 2; ++g) {
        for (int j = 0; j < kgPARTICLE_GRADIENT_SIZE; ++j) {
            std::snprintf(key, sizeof key, "GRADIANT%d_COLOR%d", g, j);
            const std::uint32_t v = r.Colour(key);
            m_Gradient[g][j].Set(std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v));
        }
    }

    for (int f = 0; f < kgPF_COUNT; ++f)
        m_Flags[f] = r.Integer(kFlagKeys[f], 0) == 1 ? 1 : 0;

    krString value;
    r.Text("TEXTURE", "NoTexture", value);
    const std::string texturePath = std::string(kgPARTICLE_FOLDER) + value.GetText();
    m_Texture.SetImage(texturePath.c_str(), 0, 0);
    m_TextureName.Assign(FilePart(value.GetText()));

    r.Text("RSID", "NoRSID", value);
    m_RenderState.LoadFile(value.GetText());
    m_RenderStateName = value;

    m_ChildNames.clear();
    for (int i = 1; i <= kgPARTICLE_MAX_CHILDREN; ++i) {
        std::snprintf(key, sizeof key, "HIERARCHY%02d", i);
        r.Text(key, kNoHierarchy, value);
        if (!value.IsEqualNoCase(kNoHierarchy) && !value.IsEmpty())
            m_ChildNames.push_back(value);
    }
}

void kgParticleSettings::LoadChildren()
{
    FreeChildren();
    LoadState& state = Loading();
    krStringList kept;
    for (const krString& name : m_ChildNames) {
        const std::string path = std::string(kgPARTICLE_FOLDER) + name.GetText();
        krString full;
        krINI::GetFullPath(full, krString(path.c_str()));
        bool refused = false;
        for (int i = 0; i < state.m_Depth && !refused; ++i) {
            if (port::fs::NamesEqualNoCase(state.m_Chain[i], full.GetText())) {
                krREPORT(krERR_WARNING, "%s names itself as a child effect, child refused", path.c_str());
                refused = true;
            }
        }
        if (!refused && state.m_Depth >= kgPARTICLE_MAX_DEPTH) {
            krREPORT(krERR_WARNING, "%s: child effects nest deeper than %d files, child refused", path.c_str(),
                     kgPARTICLE_MAX_DEPTH);
            refused = true;
        }
        if (!refused && state.m_Loaded >= kgPARTICLE_MAX_TREE) {
            krREPORT(krERR_WARNING, "%s: an effect may hold at most %d settings files, child refused", path.c_str(),
                     kgPARTICLE_MAX_TREE);
            refused = true;
        }
        if (refused)
            continue;
        kgParticleSettings* child = krNEW(krMEM_SLOT_GRAPH, kgParticleSettings);
        if (!child)
            continue;
        child->Load(name.GetText());
        m_Children.push_back(child);
        kept.push_back(name);
    }
    m_ChildNames = kept;
}
