// The engine's owning two-dimensional array: data, first and second dimension
// and owner flag. Element (x, y) is at data + y x first dimension + x. Storage
// is a raw block of the default slot.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "math/krArrayStorage.h"

template <class T>
class kmArray2 {
    static_assert(std::is_trivially_copyable_v<T>, "kmArray2 stores raw elements");

public:
    kmArray2() = default;
    ~kmArray2() { Free(); }
    kmArray2(const kmArray2&) = delete;
    kmArray2& operator=(const kmArray2&) = delete;

    // A product of 0 frees the storage; otherwise the array takes the
    // dimensions and (re)allocates when the element count changes. The result
    // is whether storage exists: false for a product of 0, and false with the
    // array unchanged when the product overflows or memory runs out.
    bool Resize(std::uint32_t d1, std::uint32_t d2)
    {
        const std::uint64_t n = static_cast<std::uint64_t>(d1) * d2;
        if (n == 0) {
            Free();
            return false;
        }
        if (n * sizeof(T) > 0x7FFFFFFFu)
            return false;
        if (!m_pData || n != GetSize()) {
            void* block =
                krArrayResizeStorage(m_pData, m_bOwner, sizeof(T) * GetSize(), static_cast<std::size_t>(n * sizeof(T)));
            if (!block)
                return false;
            m_pData = static_cast<T*>(block);
            m_bOwner = true;
        }
        m_Dim1 = d1;
        m_Dim2 = d2;
        return true;
    }
    // Resizes to the source's dimensions and copies its elements.
    bool Assign(const kmArray2& source)
    {
        if (&source == this)
            return true;
        if (!Resize(source.m_Dim1, source.m_Dim2))
            return source.GetSize() == 0;
        if (source.m_pData)
            std::memcpy(static_cast<void*>(m_pData), source.m_pData, sizeof(T) * GetSize());
        return true;
    }
    // Frees the storage when owned and leaves an empty owning array.
    void Free()
    {
        if (m_bOwner)
            krArrayFreeStorage(m_pData);
        m_pData = nullptr;
        m_Dim1 = m_Dim2 = 0;
        m_bOwner = true;
    }

    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    std::uint32_t GetDim1() const { return m_Dim1; }
    std::uint32_t GetDim2() const { return m_Dim2; }
    std::uint64_t GetSize() const { return static_cast<std::uint64_t>(m_Dim1) * m_Dim2; }
    T& At(std::uint32_t x, std::uint32_t y) { return m_pData[static_cast<std::size_t>(y) * m_Dim1 + x]; }
    const T& At(std::uint32_t x, std::uint32_t y) const { return m_pData[static_cast<std::size_t>(y) * m_Dim1 + x]; }

private:
    T* m_pData = nullptr;
    std::uint32_t m_Dim1 = 0;
    std::uint32_t m_Dim2 = 0;
    bool m_bOwner = true;
};
