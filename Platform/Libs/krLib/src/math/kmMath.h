// Shared constants and small helpers of the engine's math module.
#pragma once
#include <cstdint>

#include "math/kmVector3.h"

constexpr float kmFLOAT_LOWEST = -3.4e38f;
constexpr double kmDOUBLE_LOWEST = -1.79e308;
constexpr float kmEPSILON_SMALL = 0.0005f;
constexpr float kmEPSILON = 0.001f;
constexpr float kmEPSILON_NEG = -0.001f;
constexpr float kmTWO_PI = 6.2831855f;
constexpr float kmPI = 3.14159265f;

inline const kmVector3 kmVECTOR_ZERO(0.0f, 0.0f, 0.0f);

// The smallest power of two not below n; 0 gives 1. Values above 2^31 have no
// 32-bit answer and give 0. Defined once, in core/krString.cpp (the strings
// size their buffers with it).
std::uint32_t krNextPowerOfTwo(std::uint32_t n);
