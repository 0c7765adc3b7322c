// The show database: the ready-made show arenas (show templates) the current
// mission offers. Each template names a ".shw" text file describing an
// arena; the database keeps its display name, size and settings, and the
// show resident reads the arena itself when the player places one.
//
// The ".shw" file, counted in lines after "//" comments and blank lines are
// removed:
//   0  localisation key of the display name
//   1  template value 1          2  template value 2
//   3-6 four flags (true when the low 8 bits of the number are not 0)
//   7  width in cells            8  height in cells
//   9  wall design index         10 placement count N
//   N lines "feature-design orientation cell-x cell-y"
//   team count M, then M pairs of lines: element index; team number
#pragma once
#include <cstddef>
#include <cstdint>

#include "APPLI/Src/GameData/pwdArray.h"
#include "core/krString.h"

class krStream;

// Save version from which the show section holds the template list.
constexpr std::int32_t pwdSAVE_SHOW_TEMPLATES = 40;

// The folder of the game's show templates.
extern const char* const g_ShowTemplateFolder;

// Largest ".shw" file read; larger ones are refused as damaged.
constexpr std::size_t pwdSHOW_FILE_MAX_BYTES = 64 * 1024;
// Largest number of templates a save section may list.
constexpr std::int32_t pwdSHOW_MAX_TEMPLATES = 1024;
// Largest flag block a save section may hold (the writer writes 4).
constexpr std::int32_t pwdSHOW_MAX_FLAG_BYTES = 64;
// Largest placement and team counts of a ".shw" file.
constexpr std::int32_t pwdSHOW_MAX_PLACEMENTS = 1024;
constexpr std::int32_t pwdSHOW_MAX_TEAMS = 1024;

constexpr int pwdSHOW_FLAG_COUNT = 4;

struct pwdShowTemplate {
    krString m_Path;         // folder + name + ".shw"
    krStringW m_DisplayName; // localised text of the key on line 0
    std::int32_t m_Value1 = 0;
    std::uint8_t m_Flags[pwdSHOW_FLAG_COUNT] = {};
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::int32_t m_Value2 = 0;
};

// Reads a ".shw" file into its lines: comments and blank lines removed, CR
// dropped. False (lines empty) when the file is missing or too large.
bool pwdReadShowLines(const char* path, krStringList& lines);
// The same over text held in memory.
bool pwdSplitShowText(const char* text, std::size_t size, krStringList& lines);

// Fills the template's fields from lines 0 to 8 (the path is left alone).
// A line that is missing or holds no number leaves its field unchanged;
// false when fewer than nine lines exist.
bool pwdParseShowTemplate(const krStringList& lines, pwdShowTemplate& tmpl);

class pwdShowDataBase {
public:
    explicit pwdShowDataBase(const char* folder);
    ~pwdShowDataBase();
    pwdShowDataBase(const pwdShowDataBase&) = delete;
    pwdShowDataBase& operator=(const pwdShowDataBase&) = delete;

    // Removes every template unless keep is set.
    void Clear(bool keep);
    // One template per name, in order, each read from its ".shw" file. A
    // missing or short file is reported; its template keeps its path and the
    // fields read so far.
    void LoadTemplates(const krStringList& names);

    // The show section of a save (nothing for a world file).
    bool Save(krStream& stream, bool worldFile) const;
    // Reads the section back. A world file changes nothing; otherwise the
    // list is emptied, then read from pwdSAVE_SHOW_TEMPLATES on. A damaged or
    // truncated section is reported and leaves the list empty.
    bool Load(krStream& stream, std::int32_t version, bool worldFile);

    int GetCount() const { return m_Templates.size(); }
    const pwdShowTemplate* GetTemplate(int index) const;
    const krString& GetFolder() const { return m_Folder; }

private:
    krString m_Folder;
    krString m_PathBuffer;
    pwdArray<pwdShowTemplate> m_Templates;
};
