/*
 * Implements the two string widths and the string list on raw blocks of the memory manager.
 * Assigning and appending obtain room through Reserve, then copy the characters and update the
 * terminator and m_Length together. Move operations hand the buffer over instead of copying it,
 * and Clear gives it back. Loading a stored string runs ReadCount, then ReadBytes, after which the
 * Read of that width finds the length. The list builds its entries by placement new in raw
 * storage, so it must also run their destructors itself before that storage is freed.
 */
#include "core/krString.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "core/krStream.h"

static_assert(std::endian::native == std::endian::little,
              "stored strings are written in the machine's byte order, which must be little-endian");

namespace {

// Buffers of the two forms come from their own slots.
template <class C>
constexpr int kSlot = sizeof(C) == 1 ? krMEM_SLOT_STRINGS : krMEM_SLOT_UNICODE;

// Largest buffer a string may ask for, in bytes.
constexpr std::uint64_t kMaxBufferBytes = 0x80000000ull;

// Stored strings are read in pieces of this size, so that a count larger than
// the data actually present never causes an allocation of its full size.
constexpr std::int32_t kReadChunkBytes = 64 * 1024;

// Growth rule: 16 characters when at most 16 are needed (terminator
// included), otherwise the smallest power of two not below the need; from
// 0x7FFFFFFF characters up the request itself.
std::uint64_t GrowthChars(std::uint32_t needed)
{
    // A need of 16 characters gives 16, a need of 17 gives 32 and a need of 33 gives 64, so
    // repeated short appends rarely reallocate.
    if (needed <= 16)
        return 16;
    if (needed >= 0x7FFFFFFFu)
        return needed;
    return krNextPowerOfTwo(needed);
}

// Folds the letters A to Z and passes other characters through unchanged, so accented letters keep
// their case in comparisons.
template <class C>
C FoldCase(C c)
{
    return (c >= C('A') && c <= C('Z')) ? C(c - C('A') + C('a')) : c;
}

} // namespace

std::uint32_t krNextPowerOfTwo(std::uint32_t n)
{
    if (n <= 1)
        return 1;
    // 2^31 is the largest power of two that 32 bits hold, and std::bit_ceil is undefined when its
    // result does not fit.
    if (n > 0x80000000u)
        return 0;
    return std::bit_ceil(n);
}

// One shared terminator per width lets GetText return a readable text without allocating a buffer.
template <class C>
const C krStringBasic<C>::s_Empty[1] = {0};

// Assign does nothing for a null text, which leaves the default member values: no buffer, capacity
// 0 and length 0.
template <class C>
krStringBasic<C>::krStringBasic(const C* text)
{
    Assign(text);
}

// An allocated but empty source gives an allocated copy, because AssignChars reserves room for the
// terminator. StrCmpI tells the two states apart, so the copy has to keep them.
template <class C>
krStringBasic<C>::krStringBasic(const krStringBasic& other)
{
    if (other.m_pData)
        AssignChars(other.m_pData, other.m_Length);
}

template <class C>
krStringBasic<C>::krStringBasic(krStringBasic&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)), m_Capacity(std::exchange(other.m_Capacity, 0u)),
      m_Length(std::exchange(other.m_Length, 0))
{
}

template <class C>
krStringBasic<C>& krStringBasic<C>::operator=(const krStringBasic& other)
{
    if (this == &other)
        return *this;
    if (other.m_pData)
        AssignChars(other.m_pData, other.m_Length);
    else
        MakeEmpty();
    return *this;
}

template <class C>
krStringBasic<C>& krStringBasic<C>::operator=(krStringBasic&& other) noexcept
{
    // Without this test a self-move would free the buffer in Clear and lose the text.
    if (this != &other) {
        Clear();
        m_pData = std::exchange(other.m_pData, nullptr);
        m_Capacity = std::exchange(other.m_Capacity, 0u);
        m_Length = std::exchange(other.m_Length, 0);
    }
    return *this;
}

template <class C>
krStringBasic<C>::~krStringBasic()
{
    Clear();
}

template <class C>
bool krStringBasic<C>::Reserve(int n)
{
    if (n <= 0)
        return m_pData != nullptr;
    const std::uint32_t needed = static_cast<std::uint32_t>(n);
    // m_Capacity counts bytes while the request counts characters, hence the division: 32 bytes
    // hold 16 characters of 16 bits.
    if (m_pData && needed <= m_Capacity / sizeof(C))
        return true;

    const std::uint64_t bytes = GrowthChars(needed) * sizeof(C);
    // For 16-bit text 0x40000000 characters give exactly the limit. One more rounds up to
    // 0x80000000 characters, or 2^32 bytes, which a 32-bit product would wrap to 0.
    if (bytes > kMaxBufferBytes) {
        krREPORT(krERR_STRING, "string buffer of %d characters refused", n);
        return false;
    }
    C* data;
    if (!m_pData) {
        data = static_cast<C*>(krALLOC(static_cast<std::size_t>(bytes), 1, kSlot<C>, krMEM_RAW));
        if (!data)
            return false;
        // The new buffer reads as an empty text at once, matching the length of 0 that an
        // unallocated string has.
        data[0] = 0;
    } else {
        data = static_cast<C*>(krREALLOC(m_pData, static_cast<std::size_t>(bytes), kSlot<C>));
        // m_pData is replaced only after success, so a failed request leaves the members
        // describing the old buffer.
        if (!data)
            return false;
        // The request exceeds the old capacity here, so this write lands behind the old text.
        // Growing from 16 to 17 characters writes index 16, while the old terminator sits at 15 at
        // the latest.
        data[n - 1] = 0;
    }
    m_pData = data;
    m_Capacity = static_cast<std::uint32_t>(bytes);
    return true;
}

template <class C>
bool krStringBasic<C>::AssignChars(const C* text, int n)
{
    // A source inside this buffer is shorter than the buffer, so Reserve
    // keeps the buffer where it is and the move below stays valid.
    if (!Reserve(n + 1))
        return false;
    // The ranges can overlap when a string takes a part of itself, as AssignRange allows, so
    // memcpy would not do.
    if (n > 0)
        std::memmove(m_pData, text, static_cast<std::size_t>(n) * sizeof(C));
    m_pData[n] = 0;
    m_Length = n;
    return true;
}

template <class C>
bool krStringBasic<C>::AppendChars(const C* text, int n)
{
    // The source may lie in this buffer, which Reserve can move.
    const bool inside = m_pData && text >= m_pData && text < m_pData + m_Capacity / sizeof(C);
    const std::ptrdiff_t offset = inside ? text - m_pData : 0;
    if (!Reserve(m_Length + n + 1))
        return false;
    if (inside)
        text = m_pData + offset;
    // Appending "ab" to itself copies two characters to index 2 and gives "abab". The copy
    // overwrites the old terminator, so a new one is written after the length has grown.
    if (n > 0)
        std::memmove(m_pData + m_Length, text, static_cast<std::size_t>(n) * sizeof(C));
    m_Length += n;
    m_pData[m_Length] = 0;
    return true;
}

template <class C>
bool krStringBasic<C>::Assign(const C* text)
{
    if (!text)
        return true;
    return AssignChars(text, StrLen(text));
}

template <class C>
bool krStringBasic<C>::AssignString(const krStringBasic& other)
{
    if (this == &other || !other.m_pData)
        return true;
    return AssignChars(other.m_pData, other.m_Length);
}

// Resets the three members together, so a cleared string can be filled again and a later Clear has
// nothing to free.
template <class C>
void krStringBasic<C>::Clear()
{
    if (m_pData)
        krFREE(m_pData, krMEM_RAW);
    m_pData = nullptr;
    m_Capacity = 0;
    m_Length = 0;
}

template <class C>
void krStringBasic<C>::MakeEmpty()
{
    if (m_pData)
        m_pData[0] = 0;
    m_Length = 0;
}

template <class C>
bool krStringBasic<C>::SetLength(int n)
{
    // Setting an empty string to 0 succeeds even without a buffer, so this case is not reported as
    // an error.
    if (n == 0 && m_Length == 0)
        return true;
    // n equal to the capacity is refused because the terminator needs index n: a buffer of 16
    // characters allows 15 at most.
    if (n < 0 || !m_pData || n >= GetCapacityChars()) {
        krREPORT(krERR_STRING, "SetLength(%d) outside a buffer of %d characters", n, GetCapacityChars());
        return false;
    }
    // The length may also grow here. krConvertWidth relies on this: it fills the buffer directly
    // and then records how many characters it wrote.
    m_pData[n] = 0;
    m_Length = n;
    return true;
}

template <class C>
int krStringBasic<C>::Find(C c, int position) const
{
    if (!m_pData)
        return -1;
    // A negative position searches from the start, and one at or past the length finds nothing.
    // The terminator lies outside the search, unlike in StrChr.
    for (int i = std::max(position, 0); i < m_Length; ++i)
        if (m_pData[i] == c)
            return i;
    return -1;
}

template <class C>
bool krStringBasic<C>::IsEqualNoCase(const C* text) const
{
    // Passes the raw pointer instead of GetText, so that an unallocated string differs from an
    // allocated empty one.
    return StrCmpI(m_pData, text) == 0;
}

template <class C>
bool krStringBasic<C>::EqualNoCase(const krStringBasic& a, const krStringBasic& b)
{
    return StrCmpI(a.m_pData, b.m_pData) == 0;
}

template <class C>
int krStringBasic<C>::StrLen(const C* text)
{
    if (!text)
        return 0;
    const C* p = text;
    while (*p)
        ++p;
    return static_cast<int>(p - text);
}

// There is no bound on the copy: the destination must have room for the whole source and its
// terminator. A null source produces an empty text.
template <class C>
C* krStringBasic<C>::StrCpy(C* destination, const C* source)
{
    if (!destination)
        return destination;
    if (!source) {
        destination[0] = 0;
        return destination;
    }
    C* d = destination;
    while ((*d++ = *source++) != 0) {
    }
    return destination;
}

template <class C>
int krStringBasic<C>::StrCmpI(const C* a, const C* b)
{
    // A null text orders before a present one, even an empty one: null against "" gives -1.
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    for (;; ++a, ++b) {
        using U = std::make_unsigned_t<C>;
        // Comparing as unsigned puts the bytes 128 to 255 after the ASCII characters, whether or
        // not char is signed.
        const U ca = static_cast<U>(FoldCase(*a));
        const U cb = static_cast<U>(FoldCase(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Equal characters that are 0 mean both texts ended together. A shorter text has already
        // differed at its terminator: "ab" against "abc" gives -1.
        if (!ca)
            return 0;
    }
}

template <class C>
const C* krStringBasic<C>::StrChr(const C* text, C c)
{
    if (!text)
        return nullptr;
    for (;; ++text) {
        // Testing for c before the end means that a search for 0 returns the terminator's address
        // instead of null.
        if (*text == c)
            return text;
        if (!*text)
            return nullptr;
    }
}

template <class C>
int krStringBasic<C>::ReadCount(krStream& stream, std::int32_t& n)
{
    if (stream.Read(&n, sizeof n, 1) != 1)
        return 0;
    // Runs before any buffer is requested. The upper bound also keeps the character counts that
    // ReadBytes adds up well inside 32 bits.
    if (n < 0 || n > krSTRING_MAX_STREAM_BYTES) {
        krREPORT(krERR_STRING, "stored string count %d refused", n);
        MakeEmpty();
        return -1;
    }
    return 1;
}

template <class C>
bool krStringBasic<C>::ReadBytes(krStream& stream, std::int32_t n)
{
    // The buffer takes n + 1 characters; it grows piece by piece only as the
    // bytes actually arrive.
    std::int32_t done = 0;
    // The body runs once even for a count of 0, so a successful read leaves a buffer that the
    // callers can terminate.
    do {
        // A count of 100000 is read as 65536 and then 34464 bytes. The first Reserve, for 65537
        // characters, already rounds up to 131072, so the second needs no new buffer.
        const std::int32_t piece = std::min(n - done, kReadChunkBytes);
        if (!Reserve(done + piece + 1)) {
            // Before the first piece the old text is still intact and stays. Later its beginning
            // has been overwritten by stored bytes, so the string is emptied.
            if (done > 0)
                MakeEmpty();
            return false;
        }
        // The offset counts bytes, hence the cast. Reserve counts characters, so a 16-bit string
        // gets twice the room that these bytes take.
        const std::size_t got =
            piece > 0 ? stream.Read(reinterpret_cast<char*>(m_pData) + done, 1, static_cast<std::size_t>(piece)) : 0;
        done += static_cast<std::int32_t>(got);
        if (got < static_cast<std::size_t>(piece)) {
            krREPORT(krERR_STRING, "stored string of %d bytes cut short after %d bytes", n, done);
            MakeEmpty();
            return false;
        }
    } while (done < n);
    // m_Length still holds its old value here; the caller must terminate the text and set the
    // length.
    return true;
}

// The header declares these two as extern templates, and the member bodies live here, so another
// character width would need its own line.
template class krStringBasic<char>;
template class krStringBasic<char16_t>;

// ---------------------------------------------------------------------------
// krString: assignment, appending and formatting

bool krString::AssignRange(const krString& source, int first, int last)
{
    // Limiting last to first or above keeps the count from going negative: 5 and 2 on a source of
    // 10 characters become 5 and 5, an empty text.
    first = std::clamp(first, 0, source.m_Length);
    last = std::clamp(last, first, source.m_Length);
    return AssignChars(source.GetText() + first, last - first);
}

int krString::Append(const krString& other)
{
    // The old length is also the index at which the appended text begins.
    const int old = m_Length;
    if (other.m_pData)
        AppendChars(other.m_pData, other.m_Length);
    return old;
}

int krString::AppendText(const char* text)
{
    if (!text)
        return 0;
    const int old = m_Length;
    AppendChars(text, StrLen(text));
    return old;
}

void krString::AppendChar(char c)
{
    // Two more than the length: one for the new character and one for the terminator.
    if (!Reserve(m_Length + 2))
        return;
    m_pData[m_Length] = c;
    ++m_Length;
    m_pData[m_Length] = 0;
}

void krString::AppendBool(bool flag) { AppendChar(flag ? '1' : '0'); }

int krString::AppendValue(std::int32_t value, const char* format)
{
    const int old = m_Length;
    if (!format)
        return old;
    char buffer[64];
    // snprintf returns a negative value on an error, and then nothing is appended. A longer result
    // is cut to the 63 characters that fit.
    if (std::snprintf(buffer, sizeof buffer, format, value) >= 0)
        AppendText(buffer);
    return old;
}

int krString::AppendFloat(double value, const char* format)
{
    const int old = m_Length;
    if (!format)
        return old;
    // A large value printed with %f can exceed this buffer: 1e70 needs 71 digits before the point,
    // so its end is cut off.
    char buffer[64];
    if (std::snprintf(buffer, sizeof buffer, format, value) >= 0)
        AppendText(buffer);
    return old;
}

int krString::VSprintf(char* buffer, std::size_t size, const char* format, va_list args)
{
    if (!format) {
        if (buffer && size > 0)
            buffer[0] = 0;
        return -1;
    }
    // With size 0 vsnprintf stores nothing and just returns the length needed, so a null buffer
    // can be used for measuring.
    if (!buffer)
        size = 0;
    return std::vsnprintf(buffer, size, format, args);
}

int krString::Sprintf(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Formatting into a local buffer first lets the arguments point into this string's own text,
    // which is replaced only afterwards.
    const int n = VSprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // n is the uncut length, so 1023 is the largest that fits with its terminator and 1024 already
    // means a cut result.
    if (n < 0 || n >= static_cast<int>(sizeof buffer)) {
        krREPORT(krERR_STRING, "Sprintf overflow");
        return -1;
    }
    if (!AssignChars(buffer, n)) {
        krREPORT(krERR_STRING, "can't create string on sprintf");
        return -1;
    }
    return n;
}

void krString::MakeUpper()
{
    for (int i = 0; i < m_Length; ++i)
        if (m_pData[i] >= 'a' && m_pData[i] <= 'z')
            m_pData[i] = static_cast<char>(m_pData[i] - 'a' + 'A');
}

void krString::MakeLower()
{
    for (int i = 0; i < m_Length; ++i)
        m_pData[i] = FoldCase(m_pData[i]);
}

void krString::MakeIntelByteOrder() { krREPORT(krERR_FAILED, "MakeIntelByteOrder not defined"); }

bool krString::Read(krStream& stream)
{
    std::int32_t n = 0;
    const int count = ReadCount(stream, n);
    if (count <= 0)
        return false;
    if (!ReadBytes(stream, n))
        return false;
    // ReadBytes reserved n + 1 characters, so index n lies inside the buffer.
    m_pData[n] = 0;
    const void* zero = std::memchr(m_pData, 0, static_cast<std::size_t>(n));
    // A count of 8 whose fourth byte is 0 gives length 3. Without a zero among the bytes, the full
    // count is the length.
    m_Length = zero ? static_cast<std::int32_t>(static_cast<const char*>(zero) - m_pData) : n;
    return true;
}

// ---------------------------------------------------------------------------
// krStringW

bool krStringW::Write(krStream& stream) const
{
    static const char16_t zero = 0;
    // The count is in bytes and includes the terminator: "ab" is stored as 6.
    const std::int32_t n = m_pData ? 2 * m_Length + 2 : 2;
    if (stream.Write(&n, sizeof n, 1) != 1)
        return false;
    const void* characters = m_pData ? static_cast<const void*>(m_pData) : &zero;
    return stream.Write(characters, 1, static_cast<std::size_t>(n)) == static_cast<std::size_t>(n);
}

bool krStringW::Read(krStream& stream)
{
    std::int32_t n = 0;
    const int count = ReadCount(stream, n);
    if (count <= 0)
        return false;
    if (!ReadBytes(stream, n))
        return false;
    // Only whole characters count; an odd last byte is dropped.
    const std::int32_t characters = n / 2;
    std::int32_t length = 0;
    // The bound comes first because the stored characters need not contain a zero.
    while (length < characters && m_pData[length] != 0)
        ++length;
    // With a count of 7 there are 3 whole characters, and this zero at index 3 overwrites the odd
    // byte. The next line ends the text at the first stored zero.
    m_pData[characters] = 0;
    m_pData[length] = 0;
    m_Length = length;
    return true;
}

void krStringW::MakeIntelByteOrder()
{
    if (!m_pData)
        return;
    // 0x4100 becomes 0x0041: the shift gives 0x410000 and the cast drops the upper part. The loop
    // ends at the first zero, so characters behind an embedded one keep their order.
    for (char16_t* p = m_pData; *p; ++p)
        *p = static_cast<char16_t>((*p << 8) | (*p >> 8));
}

// ---------------------------------------------------------------------------
// Conversions, ordering and hashing

namespace {

// The text character by character in the other width (empty when it cannot
// be reserved).
template <class To, class From, class Convert>
To krConvertWidth(const From& source, Convert convert)
{
    To result;
    const int n = source.GetLength();
    if (!result.Reserve(n + 1))
        return result;
    auto* out = result.GetBuffer();
    const auto* in = source.GetText();
    for (int i = 0; i < n; ++i)
        out[i] = convert(in[i]);
    out[n] = 0;
    // Reserve does not change the length, so it is recorded here. The n + 1 characters reserved
    // keep n below the capacity, as SetLength demands.
    result.SetLength(n);
    return result;
}

} // namespace

krString WideToNarrow(const krStringW& source)
{
    // Characters above 255 lose their high byte: 0x20AC becomes 0xAC.
    return krConvertWidth<krString>(source, [](char16_t c) { return static_cast<char>(c & 0xFF); });
}

krStringW NarrowToWide(const krString& source)
{
    // Without the unsigned step a signed char 0xE9 would be extended to 0xFFE9 instead of 0x00E9.
    return krConvertWidth<krStringW>(source,
                                     [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
}

bool krStringLessNoCase(const krString& a, const char* b)
{
    if (!a.IsAllocated() || !b)
        return false;
    return krString::StrCmpI(a.GetText(), b) < 0;
}

std::uint32_t krStringHash(const char* text)
{
    std::uint32_t h = 0;
    if (!text)
        return h;
    // "ab" gives 97, then 194 XOR 98 = 160. The signed step matters for bytes from 128 up: 0xFF
    // enters as 0xFFFFFFFF and flips all 32 bits.
    for (; *text; ++text)
        h = (h << 1) ^ static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*text)));
    return h;
}

// An unallocated string passes null and hashes to 0, the same as an empty text.
std::uint32_t krStringHash(const krString& text) { return krStringHash(text.GetBuffer()); }

// ---------------------------------------------------------------------------
// krStringList

krStringList::krStringList(const krStringList& other) { *this = other; }

krStringList::krStringList(krStringList&& other) noexcept
    : m_pItems(std::exchange(other.m_pItems, nullptr)), m_Count(std::exchange(other.m_Count, 0)),
      m_Capacity(std::exchange(other.m_Capacity, 0))
{
}

krStringList& krStringList::operator=(const krStringList& other)
{
    if (this == &other)
        return *this;
    // The old entries go before the storage is requested, so a failed reserve leaves this list
    // empty.
    clear();
    if (!reserve(other.m_Count))
        return *this;
    // The slots are raw memory, so each copy is constructed in place; assigning would treat
    // leftover bytes as an existing string.
    for (int i = 0; i < other.m_Count; ++i)
        new (&m_pItems[i]) krString(other.m_pItems[i]);
    m_Count = other.m_Count;
    return *this;
}

krStringList& krStringList::operator=(krStringList&& other) noexcept
{
    if (this != &other) {
        // Entries and storage are released first, since taking over the other list's pointer would
        // otherwise leak both.
        clear();
        if (m_pItems)
            krFREE(m_pItems, krMEM_RAW);
        m_pItems = std::exchange(other.m_pItems, nullptr);
        m_Count = std::exchange(other.m_Count, 0);
        m_Capacity = std::exchange(other.m_Capacity, 0);
    }
    return *this;
}

krStringList::~krStringList()
{
    // Each entry owns a buffer of its own that freeing the array does not release, so the
    // destructors must run first.
    clear();
    if (m_pItems)
        krFREE(m_pItems, krMEM_RAW);
    m_pItems = nullptr;
    m_Capacity = 0;
}

bool krStringList::reserve(int capacity)
{
    if (capacity <= m_Capacity)
        return true;
    auto* items = static_cast<krString*>(
        krALLOC(sizeof(krString), static_cast<std::size_t>(capacity), krMEM_SLOT_DEFAULT, krMEM_RAW));
    if (!items)
        return false;
    // Moving hands each character buffer to the new slot without copying text. The emptied source
    // is still destroyed, because its slot is about to be freed as raw memory.
    for (int i = 0; i < m_Count; ++i) {
        new (&items[i]) krString(std::move(m_pItems[i]));
        m_pItems[i].~krString();
    }
    if (m_pItems)
        krFREE(m_pItems, krMEM_RAW);
    m_pItems = items;
    m_Capacity = capacity;
    return true;
}

bool krStringList::push_back(const krString& text)
{
    if (m_Count == m_Capacity) {
        // The source may be an entry of this list: copy it before growing.
        krString copy(text);
        // Passes the copy to the moving overload, which does the growing.
        return push_back(std::move(copy));
    }
    new (&m_pItems[m_Count]) krString(text);
    ++m_Count;
    return true;
}

bool krStringList::push_back(krString&& text)
{
    // Capacity goes 0, 4, 8, 16 and so on, which keeps the number of moves small when many lines
    // are added.
    if (m_Count == m_Capacity && !reserve(m_Capacity < 4 ? 4 : m_Capacity * 2))
        return false;
    new (&m_pItems[m_Count]) krString(std::move(text));
    ++m_Count;
    return true;
}

// A null text adds an unallocated string, so the list still grows by one.
bool krStringList::Add(const char* text) { return push_back(krString(text)); }

bool krStringList::resize(int count)
{
    if (count < 0)
        count = 0;
    while (m_Count > count)
        m_pItems[--m_Count].~krString();
    // Reserves exactly the count asked for, without the doubling of push_back.
    if (count > m_Capacity && !reserve(count))
        return false;
    while (m_Count < count)
        new (&m_pItems[m_Count++]) krString();
    return true;
}

void krStringList::clear()
{
    // Storage and capacity stay, so refilling the list needs no new block until it outgrows the
    // old one.
    while (m_Count > 0)
        m_pItems[--m_Count].~krString();
}

bool krStringList::SplitLines(const krString& text, int start)
{
    // The text must not be an entry of this list, because the entries are destroyed before it is
    // read.
    clear();
    const int length = text.GetLength();
    const char* chars = text.GetText();
    int lineStart = std::clamp(start, 0, length);
    for (int i = lineStart; i < length; ++i) {
        // An empty line becomes an empty entry: "a", LF, LF, "b" gives three entries, the middle
        // one empty.
        if (chars[i] != '\n')
            continue;
        krString line;
        if (!line.AssignRange(text, lineStart, i) || !push_back(std::move(line)))
            return false;
        lineStart = i + 1;
    }
    // A text that ends in LF adds nothing here: after "a", LF both lineStart and length are 2, so
    // the list has one entry.
    if (lineStart < length) {
        krString line;
        if (!line.AssignRange(text, lineStart, length) || !push_back(std::move(line)))
            return false;
    }
    return true;
}
