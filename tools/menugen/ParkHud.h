// The park screen's pictures, made with the menu's: the backgrounds of the
// gauge, time, right and navigation panels and the minimap's frame, the
// tool buttons' frames and the navigation buttons with their arrows; the
// information panels' rating bars, empty visitor profile and objective lights.
#pragma once
#include <filesystem>

// Writes the pictures into the folder (the park's graphics file names them
// under data/overlay). False when one could not be written.
bool WriteParkHud(const std::filesystem::path& folder);
