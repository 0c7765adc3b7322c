// Checks of the two design files a park cannot open without: the general
// parameters ("GeneralParams.bgd": the park's clock, prices and show timing)
// and the building list ("buildinglist.ini": without it not even the
// entrance stands). The loaders take what they can from a damaged file; the
// application checks these first, so that a damaged one stops the game with
// its name and fault rather than opening a park without a clock or a gate.
#pragma once
#include <cstddef>
#include <cstdint>

#include "APPLI/Src/GameData/gdtFileCheck.h"

// The general parameters' bytes: sound when every field came, the show
// timing and the time scale are finite, the time scale is above 0 and
// nothing follows the last block.
gdtFileFault pwdCheckGeneralParams(const std::uint8_t* data, std::size_t size);

// A design list's bytes: sound when its first line is a count of 1 to
// pwdMAX_DESIGN_ENTRIES and that many names of printable characters follow.
gdtFileFault pwdCheckDesignList(const std::uint8_t* data, std::size_t size);
