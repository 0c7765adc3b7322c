// Engine strings' stored form: 8- and 16-bit strings read one after another
// from the input until it runs out.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "core/krString.h"

TAVO_FUZZ_TARGET(String)
{
    tavofuzz::InputStream stream(data, size);
    for (int i = 0; i < 64; ++i) {
        const std::size_t before = stream.Tell();
        if (i & 1) {
            krStringW wide;
            wide.Read(stream);
        } else {
            krString text;
            text.Read(stream);
        }
        if (stream.Tell() == before)
            break;
    }
    return 0;
}
