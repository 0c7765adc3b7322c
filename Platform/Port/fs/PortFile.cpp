#include "Port/fs/PortFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Port/fs/PortPath.h"

namespace port::fs {

namespace {

// A text-mode stream over a file descriptor. `logical` counts the characters
// the program has read or written (after translation); `physical` is the
// file offset that corresponds to it. Bytes read ahead from the descriptor
// wait in `buffer[pos..len)`; they start at `physical`, so the descriptor's
// own offset is physical + (len - pos).
struct TextStream {
    static constexpr std::size_t kBufferSize = 4096;
    // Backward seeks up to this many characters step back through the file
    // instead of re-reading it from the start.
    static constexpr std::int64_t kStepBackLimit = 8192;

    int fd = -1;
    bool append = false;
    std::int64_t logical = 0;
    std::int64_t physical = 0;
    std::size_t pos = 0;
    std::size_t len = 0;
    char buffer[kBufferSize];
};

ssize_t ReadRetry(int fd, char* out, std::size_t size)
{
    for (;;) {
        ssize_t n = read(fd, out, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// Puts the descriptor back at `physical`, forgetting what was read ahead.
bool DropReadAhead(TextStream* s)
{
    if (s->pos == s->len)
        return true;
    s->pos = s->len = 0;
    return lseek(s->fd, s->physical, SEEK_SET) == s->physical;
}

ssize_t TextRead(void* cookie, char* out, std::size_t size)
{
    TextStream* s = static_cast<TextStream*>(cookie);
    std::size_t produced = 0;
    bool failed = false;
    while (produced < size) {
        if (s->pos == s->len) {
            ssize_t n = ReadRetry(s->fd, s->buffer, TextStream::kBufferSize);
            s->pos = 0;
            s->len = n > 0 ? static_cast<std::size_t>(n) : 0;
            if (n <= 0) {
                failed = n < 0;
                break;
            }
        }
        // Copy the run up to the next CR as it is.
        const char* p = s->buffer + s->pos;
        std::size_t run = std::min(s->len - s->pos, size - produced);
        const void* cr = std::memchr(p, '\r', run);
        std::size_t plain = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - p) : run;
        std::memcpy(out + produced, p, plain);
        produced += plain;
        s->pos += plain;
        s->physical += static_cast<std::int64_t>(plain);
        s->logical += static_cast<std::int64_t>(plain);
        if (!cr)
            continue;
        if (s->pos + 1 == s->len) {
            // The CR is the last byte read: read on to see whether a LF follows.
            s->buffer[0] = '\r';
            s->pos = 0;
            ssize_t n = ReadRetry(s->fd, s->buffer + 1, TextStream::kBufferSize - 1);
            s->len = 1 + (n > 0 ? static_cast<std::size_t>(n) : 0);
        }
        if (s->pos + 1 < s->len && s->buffer[s->pos + 1] == '\n') {
            out[produced++] = '\n';
            s->pos += 2;
            s->physical += 2;
        } else {
            out[produced++] = '\r';
            s->pos += 1;
            s->physical += 1;
        }
        s->logical += 1;
    }
    if (produced == 0 && failed)
        return -1;
    return static_cast<ssize_t>(produced);
}

// Reads through to the end of the file; the stream is then at its end.
bool AdvanceToEnd(TextStream* s)
{
    struct stat st {};
    if (fstat(s->fd, &st) == 0 && s->physical > st.st_size) {
        // Beyond the end (after a seek past it): count again from the start.
        s->pos = s->len = 0;
        s->logical = s->physical = 0;
        if (lseek(s->fd, 0, SEEK_SET) != 0)
            return false;
    }
    char scratch[TextStream::kBufferSize];
    for (;;) {
        ssize_t n = TextRead(s, scratch, sizeof scratch);
        if (n < 0 && errno == EBADF) {
            // A write-only descriptor cannot be read through: count the end's
            // bytes as characters.
            off_t end = lseek(s->fd, 0, SEEK_END);
            if (end < 0)
                return false;
            s->pos = s->len = 0;
            s->logical = s->physical = end;
            return true;
        }
        if (n < 0)
            return false;
        if (n == 0)
            return true;
    }
}

ssize_t TextWrite(void* cookie, const char* data, std::size_t size)
{
    TextStream* s = static_cast<TextStream*>(cookie);
    if (!DropReadAhead(s))
        return 0;
    if (s->append && !AdvanceToEnd(s)) // every write of "a" modes goes to the end
        return 0;
    std::size_t consumed = 0;
    char out[2 * 1024];
    while (consumed < size) {
        std::size_t take = std::min<std::size_t>(size - consumed, sizeof out / 2);
        std::size_t outLen = 0;
        for (std::size_t i = 0; i < take; ++i) {
            char c = data[consumed + i];
            if (c == '\n')
                out[outLen++] = '\r';
            out[outLen++] = c;
        }
        std::size_t written = 0;
        while (written < outLen) {
            ssize_t n = write(s->fd, out + written, outLen - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        s->physical += static_cast<std::int64_t>(written);
        if (written < outLen) {
            // Count the characters whose whole translation reached the file.
            std::size_t done = 0, bytes = 0;
            for (std::size_t i = 0; i < take; ++i) {
                std::size_t need = data[consumed + i] == '\n' ? 2 : 1;
                if (bytes + need > written)
                    break;
                bytes += need;
                ++done;
            }
            consumed += done;
            s->logical += static_cast<std::int64_t>(done);
            return static_cast<ssize_t>(consumed);
        }
        consumed += take;
        s->logical += static_cast<std::int64_t>(take);
    }
    return static_cast<ssize_t>(consumed);
}

// Steps back `count` characters by reading the bytes before `physical`:
// a LF preceded by a CR is one character of two bytes, any other byte one.
bool StepBack(TextStream* s, std::int64_t count)
{
    if (!DropReadAhead(s))
        return false;
    std::int64_t low = std::max<std::int64_t>(0, s->physical - 2 * count - 1);
    std::size_t span = static_cast<std::size_t>(s->physical - low);
    char bytes[2 * TextStream::kStepBackLimit + 1];
    if (span > sizeof bytes || pread(s->fd, bytes, span, low) != static_cast<ssize_t>(span))
        return false;
    std::int64_t q = s->physical;
    for (std::int64_t i = 0; i < count; ++i) {
        if (q <= 0)
            return false;
        bool pair = q - 2 >= low && bytes[q - 1 - low] == '\n' && bytes[q - 2 - low] == '\r';
        q -= pair ? 2 : 1;
    }
    if (lseek(s->fd, q, SEEK_SET) != q)
        return false;
    s->physical = q;
    s->logical -= count;
    return true;
}

int TextSeek(void* cookie, off64_t* offset, int whence)
{
    TextStream* s = static_cast<TextStream*>(cookie);
    std::int64_t target = 0;
    switch (whence) {
    case SEEK_SET: target = *offset; break;
    case SEEK_CUR:
        if (*offset == 0) {
            *offset = s->logical;
            return 0;
        }
        target = s->logical + *offset;
        break;
    case SEEK_END:
        if (!DropReadAhead(s) || !AdvanceToEnd(s))
            return -1;
        target = s->logical + *offset;
        break;
    default: errno = EINVAL; return -1;
    }
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    if (target < s->logical) {
        bool stepped =
            target > 0 && s->logical - target <= TextStream::kStepBackLimit && StepBack(s, s->logical - target);
        if (!stepped) {
            s->pos = s->len = 0;
            s->logical = s->physical = 0;
            if (lseek(s->fd, 0, SEEK_SET) != 0)
                return -1;
        }
    }
    char scratch[TextStream::kBufferSize];
    while (s->logical < target) {
        std::int64_t want = std::min<std::int64_t>(static_cast<std::int64_t>(sizeof scratch), target - s->logical);
        ssize_t n = TextRead(s, scratch, static_cast<std::size_t>(want));
        if (n < 0)
            return -1;
        if (n == 0) {
            // Past the end: the remaining positions count one byte each.
            s->pos = s->len = 0;
            s->physical += target - s->logical;
            s->logical = target;
            if (lseek(s->fd, s->physical, SEEK_SET) != s->physical)
                return -1;
        }
    }
    *offset = s->logical;
    return 0;
}

int TextClose(void* cookie)
{
    TextStream* s = static_cast<TextStream*>(cookie);
    int result = close(s->fd);
    delete s;
    return result;
}

struct ParsedMode {
    char kind = 0; // 'r', 'w' or 'a'
    bool update = false;
    bool binary = false;
};

bool ParseMode(const char* mode, ParsedMode* out)
{
    if (!mode || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a'))
        return false;
    out->kind = mode[0];
    for (const char* p = mode + 1; *p; ++p) {
        if (*p == '+')
            out->update = true;
        else if (*p == 'b')
            out->binary = true;
        else if (*p == ',')
            break; // ", ccs=..." encodings: not used here
    }
    return true;
}

// A text-mode stream over the descriptor, which it then owns (closed
// when the stream cannot be made). A folder is no text to read or write.
std::FILE* OpenTextStream(int fd, const ParsedMode& parsed, const char* plainMode)
{
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return nullptr;
    }
    TextStream* stream = new TextStream;
    stream->fd = fd;
    stream->append = parsed.kind == 'a';
    cookie_io_functions_t functions{};
    functions.read = &TextRead;
    functions.write = &TextWrite;
    functions.seek = &TextSeek;
    functions.close = &TextClose;
    std::FILE* file = fopencookie(stream, plainMode, functions);
    if (!file) {
        int err = errno;
        close(fd);
        delete stream;
        errno = err;
    }
    return file;
}

} // namespace

int OpenWithoutWaiting(const char* resolved, int flags, bool folderToo)
{
    // Opened without waiting, looked at, and only then made blocking again,
    // so that nothing can be swapped in between.
    const int fd = open(resolved, flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return -1;
    struct stat st {};
    const int status = fcntl(fd, F_GETFL);
    const bool kept = fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || (folderToo && S_ISDIR(st.st_mode)));
    if (!kept || status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        close(fd);
        errno = ENXIO;
        return -1;
    }
    return fd;
}

bool IsTextMode(const char* mode)
{
    ParsedMode parsed;
    return ParseMode(mode, &parsed) && !parsed.binary;
}

std::FILE* Open(std::string_view path, const char* mode)
{
    ParsedMode parsed;
    if (!ParseMode(mode, &parsed)) {
        errno = EINVAL;
        return nullptr;
    }
    std::string resolved = Resolve(path);
    if (resolved.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    char plainMode[4] = {parsed.kind, 0, 0, 0};
    if (parsed.update)
        plainMode[1] = '+';
    if (parsed.kind == 'r') {
        const int fd = OpenWithoutWaiting(resolved.c_str(), parsed.update ? O_RDWR : O_RDONLY, true);
        if (fd < 0 || !parsed.binary)
            return fd < 0 ? nullptr : OpenTextStream(fd, parsed, plainMode);
        std::FILE* file = fdopen(fd, plainMode);
        if (!file) {
            const int err = errno;
            close(fd);
            errno = err;
        }
        return file;
    }
    if (parsed.binary)
        return std::fopen(resolved.c_str(), plainMode);

    // A text stream written to is opened for reading too where it may be, so
    // that it can count the characters of what is already in the file (for
    // appending and for seeks); the FILE's own mode still governs the program.
    const int create = O_CLOEXEC | O_CREAT | (parsed.kind == 'w' ? O_TRUNC : O_APPEND);
    int fd = open(resolved.c_str(), create | O_RDWR, 0666);
    if (fd < 0 && errno == EACCES && !parsed.update)
        fd = open(resolved.c_str(), create | O_WRONLY, 0666);
    if (fd < 0)
        return nullptr;
    return OpenTextStream(fd, parsed, plainMode);
}

} // namespace port::fs
