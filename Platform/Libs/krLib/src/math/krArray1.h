// The engine's owning one-dimensional array: data, element count and owner
// flag (true for a new array). Storage is a raw block of the default slot.
#pragma once
#include <cstdint>
#include <type_traits>

#include "math/krArrayStorage.h"

template <class T>
class krArray1 {
    static_assert(std::is_trivially_copyable_v<T>, "krArray1 stores raw elements");

public:
    krArray1() = default;
    ~krArray1() { Free(); }
    krArray1(const krArray1&) = delete;
    krArray1& operator=(const krArray1&) = delete;

    // n = 0 frees the storage and answers true; otherwise (re)allocates to n
    // elements, keeping the first ones. True when storage exists afterwards.
    bool Resize(std::uint32_t n)
    {
        if (n == 0) {
            Free();
            return true;
        }
        if (m_pData && n == m_Count)
            return true;
        void* block = krArrayResizeStorage(m_pData, m_bOwner, sizeof(T) * m_Count, sizeof(T) * n);
        if (block) {
            m_pData = static_cast<T*>(block);
            m_Count = n;
            m_bOwner = true;
        }
        return m_pData != nullptr;
    }
    // Frees the storage when owned; the count becomes 0.
    void Free()
    {
        if (m_bOwner)
            krArrayFreeStorage(m_pData);
        m_pData = nullptr;
        m_Count = 0;
        m_bOwner = true;
    }

    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    std::uint32_t GetCount() const { return m_Count; }
    bool IsOwner() const { return m_bOwner; }
    T& operator[](std::uint32_t i) { return m_pData[i]; }
    const T& operator[](std::uint32_t i) const { return m_pData[i]; }

private:
    T* m_pData = nullptr;
    std::uint32_t m_Count = 0;
    bool m_bOwner = true;
};
