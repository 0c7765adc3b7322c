// One section of an INI document: a map from key to value text. Keys are
// compared exactly (case-sensitive). Key and value texts are arrays of the
// "Ini" memory slot owned by the section.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "core/krMemSTL.h"

// Hash and equality of the zero-terminated texts that key the INI maps.
struct krINITextHash {
    std::size_t operator()(const char* text) const;
};
struct krINITextEqual {
    bool operator()(const char* a, const char* b) const;
};

class krString;

class krINISection {
public:
    krINISection() = default;
    virtual ~krINISection();
    krINISection(const krINISection&) = delete;
    krINISection& operator=(const krINISection&) = delete;

    // Takes a "key = value" line: the key is the text before the first '=',
    // the value the text after it, both trimmed of blanks and tabs; a value
    // starting with a double quote loses its first and last characters.
    // A line without '=' is ignored. A key met again takes the new value.
    void AddLine(const krString& line);
    void AddLine(const char* line);
    // The value of the key, or null when the section lacks it.
    const char* Find(const char* key) const;

    int GetKeyCount() const { return static_cast<int>(m_Values.size()); }

private:
    // Stores a copy of the key and value (both already trimmed).
    void Set(const char* key, int keyLength, const char* value, int valueLength);

    using Map = std::unordered_map<const char*, char*, krINITextHash, krINITextEqual,
                                   krMemSTLAllocator<std::pair<const char* const, char*>, krMEM_SLOT_INI>>;
    Map m_Values;
};
