/*
 * Reads RIFF files through a stdio stream with one fixed buffer per open file. Seeking, descending
 * and ascending only set a logical position and empty the buffer; the stream itself is moved and
 * read when a later read or advance refills it. Chunk searches are built on the same read and move
 * steps as plain reads. A caller may also take the buffer pointers from mmioGetInfo, consume bytes
 * directly and hand its progress back through mmioSetInfo or mmioAdvance. The handle from
 * mmioOpenA owns both stream and buffer until mmioClose.
 */
#include "Port/dsound/MMSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "Port/fs/PortFile.h"

namespace port {

namespace {
constexpr LONG kBufferSize = 8192;
} // namespace

// The open file and its read buffer. The buffer holds the file's bytes from
// m_BufferOffset on; m_pNext is the read position inside it.
struct MmioFile {
    std::FILE* m_pFile = nullptr;
    // Measured once at opening; end-of-file tests and SEEK_END rely on it, not on the stream.
    long m_Size = 0;
    char m_Buffer[kBufferSize];
    long m_BufferOffset = 0;
    char* m_pNext = m_Buffer;
    char* m_pEnd = m_Buffer;

    long Position() const { return m_BufferOffset + static_cast<long>(m_pNext - m_Buffer); }
    // Empties the buffer at a new position.
    bool MoveTo(long position)
    {
        if (position < 0)
            return false;
        // Positions past the end are accepted here; the next Fill then leaves the buffer empty.
        m_BufferOffset = position;
        m_pNext = m_pEnd = m_Buffer;
        return true;
    }
    // Refills the buffer from the current position.
    bool Fill()
    {
        // Must be taken before the pointers are reset, because it is derived from m_pNext. Bytes
        // not yet consumed are dropped and read again.
        const long position = Position();
        m_BufferOffset = position;
        m_pNext = m_pEnd = m_Buffer;
        // End of file counts as success; callers recognise it by m_pNext still being equal to
        // m_pEnd.
        if (position >= m_Size)
            return true;
        if (std::fseek(m_pFile, position, SEEK_SET) != 0)
            return false;
        const std::size_t n = std::fread(m_Buffer, 1, sizeof(m_Buffer), m_pFile);
        m_pEnd = m_Buffer + n;
        return n > 0 || std::ferror(m_pFile) == 0;
    }
};

HMMIO mmioOpenA(LPSTR fileName, LPMMIOINFO info, DWORD flags)
{
    auto fail = [info](MMRESULT code) -> HMMIO {
        if (info)
            info->wErrorRet = code;
        return nullptr;
    };
    if (!fileName || (flags & (MMIO_WRITE | MMIO_READWRITE)))
        return fail(MMIOERR_INVALIDFILE);
    std::FILE* f = fs::Open(fileName, "rb");
    if (!f)
        return fail(MMIOERR_FILENOTFOUND);
    MmioFile* file = new (std::nothrow) MmioFile;
    if (!file) {
        std::fclose(f);
        return fail(MMIOERR_OUTOFMEMORY);
    }
    file->m_pFile = f;
    if (std::fseek(f, 0, SEEK_END) == 0)
        file->m_Size = std::ftell(f);
    // A failed ftell gives -1; the file is then treated as empty.
    if (file->m_Size < 0)
        file->m_Size = 0;
    std::fseek(f, 0, SEEK_SET);
    if (info)
        info->wErrorRet = MMSYSERR_NOERROR;
    return file;
}

MMRESULT mmioClose(HMMIO file, UINT)
{
    if (!file)
        return MMIOERR_CANNOTCLOSE;
    // The handle is deleted even when fclose fails, so it must not be used or closed again.
    const bool ok = std::fclose(file->m_pFile) == 0;
    delete file;
    return ok ? MMSYSERR_NOERROR : MMIOERR_CANNOTCLOSE;
}

LONG mmioRead(HMMIO file, HPSTR buffer, LONG bytes)
{
    if (!file || bytes < 0 || (bytes > 0 && !buffer))
        return -1;
    LONG done = 0;
    while (done < bytes) {
        if (file->m_pNext == file->m_pEnd) {
            // A failed refill returns -1 even if earlier bytes were already copied, whereas end of
            // file returns the short count.
            if (!file->Fill())
                return -1;
            if (file->m_pNext == file->m_pEnd)
                break;
        }
        // From an empty buffer at offset 0 of a large file, a 10000-byte read copies 8192 bytes,
        // refills, then copies 1808.
        const LONG n = std::min<LONG>(bytes - done, static_cast<LONG>(file->m_pEnd - file->m_pNext));
        std::memcpy(buffer + done, file->m_pNext, static_cast<std::size_t>(n));
        file->m_pNext += n;
        done += n;
    }
    return done;
}

LONG mmioSeek(HMMIO file, LONG offset, int origin)
{
    if (!file)
        return -1;
    long base = 0;
    if (origin == SEEK_CUR)
        base = file->Position();
    else if (origin == SEEK_END)
        base = file->m_Size;
    else if (origin != SEEK_SET)
        return -1;
    // Summed in 64 bits so that base plus offset cannot overflow before the range check.
    const long long target = static_cast<long long>(base) + offset;
    if (target < 0 || target > 0x7FFFFFFFLL || !file->MoveTo(static_cast<long>(target)))
        return -1;
    return static_cast<LONG>(target);
}

MMRESULT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags)
{
    if (!file || !chunk)
        return MMIOERR_CHUNKNOTFOUND;
    // The search keys arrive in the structure that receives the result; it is overwritten only on
    // a match. After a failure the file position stays where the search stopped.
    const FOURCC wantedId = chunk->ckid;
    const FOURCC wantedType = chunk->fccType;
    long long end = file->m_Size;
    if (parent)
        end = std::min<long long>(end, static_cast<long long>(parent->dwDataOffset) + parent->cksize);
    long long position = file->Position();
    for (;;) {
        if (position + 8 > end || !file->MoveTo(static_cast<long>(position)))
            return MMIOERR_CHUNKNOTFOUND;
        DWORD header[2];
        if (mmioRead(file, reinterpret_cast<HPSTR>(header), 8) != 8)
            return MMIOERR_CHUNKNOTFOUND;
        // dwDataOffset points just past the 8-byte header, also for RIFF and LIST, whose size
        // includes the form type.
        MMCKINFO found{header[0], header[1], 0, static_cast<DWORD>(position + 8), 0};
        const bool list = found.ckid == FOURCC_RIFF || found.ckid == FOURCC_LIST;
        if (list && found.cksize >= 4 && mmioRead(file, reinterpret_cast<HPSTR>(&found.fccType), 4) != 4)
            return MMIOERR_CHUNKNOTFOUND;
        bool match;
        if (flags & MMIO_FINDRIFF)
            match = found.ckid == FOURCC_RIFF && found.fccType == wantedType;
        else if (flags & MMIO_FINDLIST)
            match = found.ckid == FOURCC_LIST && found.fccType == wantedType;
        else if (flags & MMIO_FINDCHUNK)
            match = found.ckid == wantedId;
        else
            match = true;
        if (match) {
            *chunk = found;
            file->MoveTo(static_cast<long>(position + 8 + (list && found.cksize >= 4 ? 4 : 0)));
            return MMSYSERR_NOERROR;
        }
        // Steps to the next sibling, never into a list. Odd sizes have a pad byte: a chunk at 12
        // with size 17 leads to 12 + 8 + 17 + 1 = 38.
        position += 8 + static_cast<long long>(found.cksize) + (found.cksize & 1u);
    }
}

MMRESULT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT)
{
    if (!file || !chunk)
        return MMIOERR_CANNOTSEEK;
    // Depends only on the chunk, not on the current position: data at 20 with size 17 ends at 38.
    const long long end = static_cast<long long>(chunk->dwDataOffset) + chunk->cksize + (chunk->cksize & 1u);
    if (end > 0x7FFFFFFFLL || !file->MoveTo(static_cast<long>(end)))
        return MMIOERR_CANNOTSEEK;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioGetInfo(HMMIO file, LPMMIOINFO info, UINT)
{
    if (!file || !info)
        return MMIOERR_INVALIDFILE;
    std::memset(info, 0, sizeof(*info));
    info->dwFlags = MMIO_ALLOCBUF;
    info->cchBuffer = kBufferSize;
    // These pointers refer to the live buffer, so a later refill or seek makes the copy in info
    // stale.
    info->pchBuffer = file->m_Buffer;
    info->pchNext = file->m_pNext;
    info->pchEndRead = file->m_pEnd;
    info->pchEndWrite = file->m_Buffer + kBufferSize;
    info->lBufOffset = file->m_BufferOffset;
    info->lDiskOffset = file->m_BufferOffset + static_cast<LONG>(file->m_pEnd - file->m_Buffer);
    info->hmmio = file;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT)
{
    // pchNext equal to m_pEnd is valid and means everything buffered was consumed.
    if (!file || !info || info->pchNext < file->m_Buffer || info->pchNext > file->m_pEnd)
        return MMIOERR_INVALIDFILE;
    file->m_pNext = info->pchNext;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioAdvance(HMMIO file, LPMMIOINFO info, UINT flags)
{
    if (!file || (flags & (MMIO_WRITE | MMIO_READWRITE)))
        return MMIOERR_CANNOTWRITE;
    if (info) {
        // The caller's progress must be stored before Fill, which starts from it. With 8000 of the
        // first 8192 bytes consumed, the new buffer begins at file offset 8000.
        const MMRESULT set = mmioSetInfo(file, info, 0);
        if (set != MMSYSERR_NOERROR)
            return set;
    }
    if (!file->Fill())
        return MMIOERR_CANNOTREAD;
    if (info)
        return mmioGetInfo(file, info, 0);
    return MMSYSERR_NOERROR;
}

} // namespace port
