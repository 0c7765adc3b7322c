// The engine's 32-bit colour: one Direct3D colour word, blue, green, red and
// alpha bytes from the lowest address (0xAARRGGBB as a number).
#pragma once
#include <cstdint>

struct kgColor {
    std::uint32_t m_Color = 0;

    kgColor() = default;
    explicit kgColor(std::uint32_t argb) : m_Color(argb) {}
    kgColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255)
    {
        Set(red, green, blue, alpha);
    }

    void Set(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
    {
        m_Color = (std::uint32_t(alpha) << 24) | (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) | blue;
    }
    std::uint8_t GetRed() const { return std::uint8_t(m_Color >> 16); }
    std::uint8_t GetGreen() const { return std::uint8_t(m_Color >> 8); }
    std::uint8_t GetBlue() const { return std::uint8_t(m_Color); }
    std::uint8_t GetAlpha() const { return std::uint8_t(m_Color >> 24); }
    std::uint32_t GetARGB() const { return m_Color; }
    bool operator==(const kgColor& other) const { return m_Color == other.m_Color; }
};
