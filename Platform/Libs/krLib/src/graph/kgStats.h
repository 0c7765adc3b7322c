// The engine's statistics object: a pending text appended to
// "EngineStats.log" in the working folder when it is flushed, which the
// engine's destruction does. No operation of the engine fills the text;
// whoever wants a line in the log sets it.
#pragma once
#include "core/krFile.h"
#include "core/krString.h"

class kgStats {
public:
    static constexpr const char* kFileName = "EngineStats.log";

    kgStats() = default;
    ~kgStats() { Flush(); }
    kgStats(const kgStats&) = delete;
    kgStats& operator=(const kgStats&) = delete;

    // Appends the pending text and a line feed to the file and empties the
    // text; nothing while the text is empty. A file that cannot be opened is
    // reported and the text stays.
    void Flush();
    krString& GetText() { return m_Text; }

private:
    krFile m_File; // closed while not flushing
    krString m_Text;
};
