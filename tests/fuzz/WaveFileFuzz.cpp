// Wave files: the whole-file chunk walk over the input, and the streaming
// reader opening it and reading all its samples twice.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <vector>

#include "sound/ksWaveFile.h"

TAVO_FUZZ_TARGET(WaveFile)
{
    ksWaveFile whole;
    whole.Parse(data, size, "fuzz.wav");

    tavofuzz::InputFile file(data, size, "sound/fuzz.wav");
    ksStreamingWaveFile stream;
    if (stream.Open(file.Path())) {
        std::vector<std::uint8_t> buffer(4096);
        for (int pass = 0; pass < 2; ++pass) {
            std::uint32_t read = 0;
            while (stream.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), &read) && read > 0) {
            }
            stream.ResetFile();
        }
    }
    return 0;
}
