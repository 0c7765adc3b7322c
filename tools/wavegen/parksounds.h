// The park audio's generated data (see parksounds.cpp).
#pragma once
#include <filesystem>

// The park's own waves, into the folder.
bool WriteParkSounds(const std::filesystem::path& folder);
// The five dinosaur sound sequence files, into the folder.
bool WriteSoundSequences(const std::filesystem::path& folder);
