// The key translator: a name for each of the 256 DirectInput scancodes and
// the character each types without modifier, with shift and with alt-gr.
// Key files fill it.
//
// Key file: 8-bit text; "//" starts a comment running to the end of the
// line; blank lines are ignored; one key per line, words separated by blanks
// or tabs: word 0 the scancode as "0x" and two hexadecimal digits, word 3
// the key name, word 6 printable when 1, words 7, 8 and 9 (optional) the
// plain, shift and alt-gr characters (their first character each). Words 1,
// 2, 4 and 5 are not read.
#pragma once
#include <cstdint>

#include "core/krString.h"

constexpr int kiSCANCODE_SPACE = 57;

class kiKeyTranslator {
public:
    // Creates the global translator (once), hands it to the destroy list and
    // registers the kiKeyLoad command when the interpreter exists.
    static kiKeyTranslator* Create();

    // Every key named "NoName", nothing printable, no characters.
    kiKeyTranslator();
    virtual ~kiKeyTranslator();
    kiKeyTranslator(const kiKeyTranslator&) = delete;
    kiKeyTranslator& operator=(const kiKeyTranslator&) = delete;

    // Scancodes are taken modulo 256.
    bool IsPrintable(int scancode) const { return m_Printable[Index(scancode)] != 0; }
    char GetChar(int scancode) const { return m_Char[Index(scancode)]; }
    char GetShiftChar(int scancode) const { return m_ShiftChar[Index(scancode)]; }
    char GetAltGrChar(int scancode) const { return m_AltGrChar[Index(scancode)]; }
    const krString& GetName(int scancode) const { return m_Names[Index(scancode)]; }
    // The lowest scancode whose name equals the name without regard to
    // case; 0 when none does.
    int FindByName(const char* name) const;

    // Loads a key file over the current entries. An unreadable file is
    // reported ("Can't read %s") and changes nothing; a malformed line is
    // reported and skipped. The space bar always types a blank.
    bool Load(const char* fileName);
    bool Load(const krString& fileName) { return Load(fileName.GetText()); }

private:
    static int Index(int scancode) { return scancode & 0xFF; }

    krString m_Names[256];
    std::uint8_t m_Printable[256] = {};
    char m_Char[256] = {};
    char m_ShiftChar[256] = {};
    char m_AltGrChar[256] = {};
};

extern kiKeyTranslator* g_pKeyTranslator;
