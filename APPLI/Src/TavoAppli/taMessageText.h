// The application's messages to the player (a save, the settings or the
// progress that could not be written or read) in the player's language: the
// text of a key of the menu's text file "data/overlay/Menu<language>.loc",
// read when the message is made, so that it is there whichever screen (menu,
// park, none at the exit) shows it. "%1", "%2" and "%3" in the text stand
// for the arguments (a file's name, a cause).
#pragma once
#include <string>

#include "core/krString.h"

class snoCampaignDataBase;

// The key's text with its arguments; the key itself followed by the
// arguments when the file or the key is missing (the message still names
// what failed).
krStringW taMessageText(const krString& language, const char* key, const krStringW& first = krStringW(),
                        const krStringW& second = krStringW(), const krStringW& third = krStringW());

// The same with the text to use when the file or the key is missing (the
// English one, for a message that must read as a sentence even when the
// player's language file is what is missing).
krStringW taMessageTextOr(const krString& language, const char* key, const char16_t* fallback,
                          const krStringW& first = krStringW(), const krStringW& second = krStringW(),
                          const krStringW& third = krStringW());

// The text as UTF-8, for the system's message boxes.
std::string taUtf8(const krStringW& text);

// The player's words for why a file could not be written or read (errno):
// a full disk, a read-only folder, a missing folder, a folder in the way, a
// disk error, or else the system's own words in a sentence of the game's.
krStringW taFileErrorText(const krString& language, int error);

// What the menu tells at start of the campaign progress the database read
// from the progress folder (a damaged file moved aside, or kept where it is
// and why, a file that cannot be read or could not be made); empty when
// there is nothing to tell. Every cause is in the player's language.
krStringW taProgressStartText(const krString& language, const snoCampaignDataBase& campaigns,
                              const krString& progressFolder);

// Why the progress could not be written at a campaign's end (errno the
// write's): a file kept as it was found at start, or the write's cause, in
// the player's language.
krStringW taProgressNotWrittenCause(const krString& language, const snoCampaignDataBase& campaigns,
                                    const krString& progressFolder, int error);
