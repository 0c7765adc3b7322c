// Token helpers of the .x text readers (meshes, skeletons, animations). The
// readers hold the whole file as one text and walk it with integer positions;
// a block is recognised only by the one or two words written before its '{'.
// Every helper stops at the end of the text, so damaged files end the walk
// early instead of reading past it.
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "math/kmMatrix.h"

#include "graph/kgImportMesh.h"

namespace kgXFileImport {

// Kind of the parsing-error reports ("Max parsing error").
std::int32_t ParseErrorKind();

bool IsBlank(char c);
bool IsSeparator(char c);

// Advances over blanks, ',' and ';'; false at the end of the text.
bool SkipSeparators(const krString& text, int& position);
// Advances past the next '{' or '}': true for '{', false for '}' or the end.
bool SkipToBrace(const krString& text, int& position);
// Advances to the next bracket character (not past it); false at the end.
bool FindBracket(const krString& text, int& position);
// Reads one word backwards ending at or before the position (blanks are
// stepped over first); fails when the last character is punctuation. The
// position is left before the word.
bool ReadName(const krString& text, int& position, krString& word);
// The type and name of the block whose '{' stands at bracePosition.
void ReadBlockHeader(const krString& text, int bracePosition, krString& type, krString& name);
// Skips blanks and reads a signed decimal integer (saturated to int32);
// false when no digit follows.
bool ReadInt(const krString& text, int& position, std::int32_t& value);
// As ReadInt, keeping the low 16 bits.
bool ReadShort(const krString& text, int& position, std::uint16_t& value);
// A count for a list that follows in the text: negative counts give 0 and
// no list can hold more elements than characters are left.
std::int32_t ReadCount(const krString& text, int& position);
// The text between the next two double quotes; the position is left after
// the closing quote.
bool ReadQuoted(const krString& text, int& position, krString& out);
// One decimal number (no exponent; at most six decimals, otherwise reported
// and the destination is left as it was).
void ReadFloatX(float& destination, const krString& text, int& position);
// Sixteen numbers, row by row.
void ReadMatrix(kmMatrix& m, const krString& text, int& position);

// Blend of two frames: the rotation is interpolated along the shorter arc,
// the translation linearly, and the result keeps A's scale.
void BlendMatrix(kmMatrix& result, const kmMatrix& a, const kmMatrix& b, float weight);

// Reads a Mesh block (from just after its '{' to past its '}') with its
// vertices placed by the frame matrix.
void ReadBlockMesh(const krString& text, int& position, const kmMatrix& frame, kgImportMesh& mesh);

// Every Mesh block of a whole .x text into the list (emptied first): static
// meshes under the frames' matrices and a root scale of 0.01, skinned meshes
// under the latest frame matrix with empty meshes kept. The name is used in
// reports.
void ReadMeshes(const krString& text, kgImportMeshList& list, bool skinned, const char* name);

} // namespace kgXFileImport
