// Engine strings: one template over 8-bit characters (krString) and 16-bit
// UTF-16 code units (krStringW), the position-based text scanners every
// parser uses, and the string list.
//
// A string holds a buffer pointer, the buffer capacity in bytes and the
// length in characters. An unallocated string (no buffer) reads as empty.
// An allocated buffer always holds a terminator at index length and never
// shrinks while the string lives. Buffers are raw blocks of the memory
// manager: 8-bit ones from the "Strings" slot, 16-bit ones from "UNICODE Str".
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>

class krStream;

// Smallest power of two not below n (0 gives 1); 0 when n exceeds 2^31.
std::uint32_t krNextPowerOfTwo(std::uint32_t n);

// Largest count a stored string may carry (bytes); longer ones are refused
// as damaged data.
constexpr std::int32_t krSTRING_MAX_STREAM_BYTES = 16 * 1024 * 1024;

template <class C>
class krStringBasic {
public:
    using Char = C;

    krStringBasic() = default;
    // An unallocated string for a null text, otherwise a copy of the text.
    explicit krStringBasic(const C* text);
    // Unallocated, then a copy of the source's text when it is allocated.
    krStringBasic(const krStringBasic& other);
    krStringBasic(krStringBasic&& other) noexcept;
    // Value assignment: afterwards this string reads as the source does
    // (an unallocated source empties the string, keeping its buffer).
    krStringBasic& operator=(const krStringBasic& other);
    krStringBasic& operator=(krStringBasic&& other) noexcept;
    ~krStringBasic();

    // Makes room for n characters (terminator included). n = 0 only answers
    // whether a buffer exists. False, with the old buffer kept, when no
    // buffer could be had.
    bool Reserve(int n);
    // Copies a C text; a null text leaves the string unchanged and succeeds.
    bool Assign(const C* text);
    // Copies another string; self-assignment and an unallocated source leave
    // this string unchanged.
    bool AssignString(const krStringBasic& other);
    // Frees the buffer: unallocated, capacity and length 0.
    void Clear();
    // Cuts the string at n. n must lie below the capacity; other values are
    // reported and refused (false).
    bool SetLength(int n);

    // Index of the first c at or after the position, -1 when there is none.
    int Find(C c, int position) const;
    int FindChar(C c, int position) const { return Find(c, position); }
    // Case-insensitive comparison with a C text; an unallocated string
    // equals only a null text.
    bool IsEqualNoCase(const C* text) const;
    // Case-insensitive equality of two strings (key equality of the
    // string-keyed maps).
    static bool EqualNoCase(const krStringBasic& a, const krStringBasic& b);

    // Character helpers over C texts (null texts are tolerated).
    static int StrLen(const C* text);
    static C* StrCpy(C* destination, const C* source);
    // Case-insensitive (ASCII letters): negative, 0 or positive. Two null
    // texts compare equal, a null and a present one differ.
    static int StrCmpI(const C* a, const C* b);
    static const C* StrChr(const C* text, C c);

    // Buffer pointer, null when unallocated.
    C* GetBuffer() { return m_pData; }
    const C* GetBuffer() const { return m_pData; }
    // The text, never null: an unallocated string gives an empty text.
    const C* GetText() const { return m_pData ? m_pData : s_Empty; }
    const C* c_str() const { return GetText(); }
    int GetLength() const { return m_Length; }
    // Capacity in bytes.
    std::uint32_t GetCapacity() const { return m_Capacity; }
    int GetCapacityChars() const { return static_cast<int>(m_Capacity / sizeof(C)); }
    bool IsAllocated() const { return m_pData != nullptr; }
    bool IsEmpty() const { return m_Length == 0; }
    C operator[](int index) const { return m_pData[index]; }

protected:
    // Copies n characters (the source may lie inside this buffer).
    bool AssignChars(const C* text, int n);
    // Appends n characters (the source may lie inside this buffer);
    // returns false when no buffer could be had.
    bool AppendChars(const C* text, int n);
    // Reads n bytes from the stream into the buffer, growing it as the data
    // arrives so that a damaged count cannot force a huge allocation.
    // Reports and fails on a short read.
    bool ReadBytes(krStream& stream, std::int32_t n);
    // Reads the stored int32 count and refuses damaged values. Returns 0
    // when the count could not be read (string unchanged), -1 when it was
    // refused (string emptied), 1 when n holds a usable count.
    int ReadCount(krStream& stream, std::int32_t& n);
    // Empties an allocated string in place.
    void MakeEmpty();
    bool IsPosition(int position) const { return m_pData && position >= 0 && position <= m_Length; }

    C* m_pData = nullptr;
    std::uint32_t m_Capacity = 0;
    std::int32_t m_Length = 0;

    static const C s_Empty[1];
};

extern template class krStringBasic<char>;
extern template class krStringBasic<char16_t>;

// 8-bit engine string.
class krString : public krStringBasic<char> {
public:
    using krStringBasic<char>::krStringBasic;

    // Copies the characters [first, last) of the source.
    bool AssignRange(const krString& source, int first, int last);
    // Appends another string (nothing for an unallocated one); old length.
    int Append(const krString& other);
    // Appends one 32-bit value formatted through a 64-byte buffer; old length.
    int AppendValue(std::int32_t value, const char* format);
    // Formats through a 1024-byte buffer. A result of 1024 characters or more
    // is reported and leaves the string unchanged. Returns the formatted
    // length, -1 when the string was not assigned.
    int Sprintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Bounded formatting into a caller's buffer of size bytes (always
    // terminated when size > 0); returns the length the full result needs,
    // negative on a formatting error.
    static int VSprintf(char* buffer, std::size_t size, const char* format, va_list args)
        __attribute__((format(printf, 3, 0)));
    void MakeUpper();
    void MakeLower();
    // Not defined for 8-bit text: reports and changes nothing.
    void MakeIntelByteOrder();

    // Scanning over this string. White space is blank, tab, CR and LF.
    bool SkipSpaces(int& position) const;
    bool SkipWord(int& position) const;
    void SkipInteger(int& position) const;
    void SkipNumber(int& position) const;
    bool SkipSpacesBack(int& position) const;
    bool FindSpaceBack(int& position) const;
    bool FindBracket(int& position) const;
    int CountWords(int start) const;
    int CountLines(int start) const;

    // Readers that copy a part of a source into this string.
    bool ReadWord(const krString& source, int& position);
    bool ReadUntil(const krString& source, int& position, char delimiter);
    bool ReadLine(const krString& source, int& position);
    // The characters between the next double quote at or after the position
    // and the one after it; the position ends after the closing quote.
    bool ReadQuoted(const krString& source, int& position);

    // Editing in place.
    void TrimLeft();
    void TrimRight();
    void TrimRightSpace();
    void Unquote();
    void StripComments(const char* marker);
    void StripSemicolonComments() { StripComments(";"); }
    void RemoveBlankLines();
    void AddTrailingSlash();

    // Number readers: skip white space, take the number at the position and
    // leave the position after it; false with the output untouched when no
    // number character follows.
    static bool ReadInt(std::int32_t& out, const krString& text, int& position);
    static bool ReadInt8(std::uint8_t& out, const krString& text, int& position);
    static bool ReadFloat(float& out, const krString& text, int& position);
    // Reads the next word; the flag is whether the low 8 bits of its integer
    // value are not 0. False when no word follows.
    static bool ReadBool(const krString& text, int& position, bool& flag);

    // Appenders.
    int AppendText(const char* text);
    void AppendChar(char c);
    int AppendFloat(double value, const char* format);
    void AppendBool(bool flag);

    // Stored form: int32 count n, then n bytes; the text ends at the first 0
    // among them. Damaged counts are reported and leave the string empty.
    bool Read(krStream& stream);

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
};

// 16-bit engine string (UTF-16 code units).
class krStringW : public krStringBasic<char16_t> {
public:
    using krStringBasic<char16_t>::krStringBasic;

    // Stored form: int32 count 2 x length + 2, then the characters and a
    // 16-bit zero. An unallocated string is stored as count 2 and one zero.
    bool Write(krStream& stream) const;
    // Damaged counts are reported and leave the string empty.
    bool Read(krStream& stream);
    // Swaps the two bytes of every character (big-endian to little-endian).
    void MakeIntelByteOrder();
};

// Each character cut to its low byte.
krString WideToNarrow(const krStringW& source);
// Each byte widened to a character 0-255 (no code-page conversion).
krStringW NarrowToWide(const krString& source);
// Case-insensitive "less than"; false when either side has no text.
bool krStringLessNoCase(const krString& a, const char* b);
// h = (h x 2) XOR c over the characters as signed bytes, no case folding.
std::uint32_t krStringHash(const krString& text);
std::uint32_t krStringHash(const char* text);

// Growable array of 8-bit strings (words of a command line, lines of a
// file). Storage comes from the memory manager's default slot.
class krStringList {
public:
    krStringList() = default;
    krStringList(const krStringList& other);
    krStringList(krStringList&& other) noexcept;
    krStringList& operator=(const krStringList& other);
    krStringList& operator=(krStringList&& other) noexcept;
    virtual ~krStringList();

    int size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    krString& operator[](int index) { return m_pItems[index]; }
    const krString& operator[](int index) const { return m_pItems[index]; }
    krString* begin() { return m_pItems; }
    krString* end() { return m_pItems + m_Count; }
    const krString* begin() const { return m_pItems; }
    const krString* end() const { return m_pItems + m_Count; }
    krString& back() { return m_pItems[m_Count - 1]; }

    // False when no storage could be had (the list is unchanged).
    bool push_back(const krString& text);
    bool push_back(krString&& text);
    bool Add(const char* text);
    bool reserve(int capacity);
    // Grows with empty strings or drops the last entries.
    bool resize(int count);
    void clear();

    // Replaces the list with the lines of the text from the start position:
    // one entry per LF-terminated line (LF not included) and one for the
    // characters after the last LF; CR characters stay in the lines.
    bool SplitLines(const krString& text, int start = 0);

private:
    krString* m_pItems = nullptr;
    int m_Count = 0;
    int m_Capacity = 0;
};
