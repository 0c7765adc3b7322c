#include "APPLI/Src/ParkAppli/papIslandFile.h"

#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"
#include "core/krMemoryStream.h"

krString papIslandFile::PathOf(const krString& islandName)
{
    char code[3] = {0, 0, 0};
    const char* name = islandName.GetText() ? islandName.GetText() : "";
    int length = 0;
    while (name[length] && length < 5)
        ++length;
    if (length > 3)
        code[0] = name[3];
    if (length > 4)
        code[1] = name[4];
    krString path("Data\\Design\\Landscape\\isl");
    path.AppendText(code);
    path.AppendText("\\isl");
    path.AppendText(code);
    path.AppendText(".lnd");
    return path;
}

void papIslandFile::Read(const void* data, std::size_t size, const char* name)
{
    krBinaryReader reader(data, size, name);
    krString* const leading[] = {&m_DisplayNameKey, &m_TextureA, &m_TextureB,   &m_HeightmapFile, &m_Sky,
                                 &m_WaterA,         &m_WaterB,   &m_BlockedFile};
    for (krString* text : leading)
        reader.ReadString(*text);
    reader.ReadInt32(m_WaterValue);
    std::int32_t x = 0, y = 0, orientation = 0;
    if (reader.ReadInt32(x) && reader.ReadInt32(y) && reader.ReadInt32(orientation)) {
        m_EntranceX = x;
        m_EntranceY = y;
        m_EntranceOrientation = orientation;
        m_bHasEntrance = true;
    }
    reader.ReadString(m_Ambience);
    for (krString& layer : m_Layers)
        reader.ReadString(layer);
}

bool papIslandFile::Load(const krString& islandName)
{
    const krString path = PathOf(islandName);
    krMemoryStream bytes;
    if (!bytes.ReadFile(path, kMaxFileBytes)) {
        krREPORT(krERR_WARNING, "can't open file %s", path.GetText());
        return false;
    }
    Read(bytes.GetBytes().data(), bytes.GetSize(), path.GetText());
    return true;
}
