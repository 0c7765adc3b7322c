// The line rules shared by the resident command files and the key-map file:
// "//" and the rest of its line removed, blank lines removed, the rest cut
// into lines at each LF, and each line into words at blanks, tabs, CR and LF.
#pragma once
#include "core/krString.h"

class wdCommandText {
public:
    // Prepares a file's text in place: it ends at its first NUL character,
    // loses its comments and its blank lines.
    static void Prepare(krString& text);
    // Fills the list with the words of the line at the position and moves
    // the position to the next line. Lines without words (only CR, say) are
    // passed over. False when no line with words is left.
    static bool NextLine(const krString& text, int& position, krStringList& words);
};
