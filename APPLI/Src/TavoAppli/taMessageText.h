// The application's messages to the player (a save, the settings or the
// progress that could not be written or read) in the player's language: the
// text of a key of the menu's text file "data/overlay/Menu<language>.loc",
// read when the message is made, so that it is there whichever screen (menu,
// park, none at the exit) shows it. "%1" and "%2" in the text stand for the
// arguments (a file's name, a cause).
#pragma once
#include <string>

#include "core/krString.h"

// The key's text with its arguments; the key itself followed by the
// arguments when the file or the key is missing (the message still names
// what failed).
krStringW taMessageText(const krString& language, const char* key, const krStringW& first = krStringW(),
                        const krStringW& second = krStringW());

// The same with the text to use when the file or the key is missing (the
// English one, for a message that must read as a sentence even when the
// player's language file is what is missing).
krStringW taMessageTextOr(const krString& language, const char* key, const char16_t* fallback,
                          const krStringW& first = krStringW(), const krStringW& second = krStringW());

// The text as UTF-8, for the system's message boxes.
std::string taUtf8(const krStringW& text);

// The player's words for why a file could not be written or read (errno):
// a full disk, a read-only folder, a missing folder, a folder in the way, a
// disk error, or else the system's own words in a sentence of the game's.
krStringW taFileErrorText(const krString& language, int error);
