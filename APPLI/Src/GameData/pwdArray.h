// Fixed-size array of design data: sized once when its file is read, its
// elements constructed in place in one block of the memory manager.
#pragma once
#include <cstdint>
#include <new>

#include "core/krMem.h"

template <class T>
class pwdArray {
public:
    pwdArray() = default;
    pwdArray(const pwdArray&) = delete;
    pwdArray& operator=(const pwdArray&) = delete;
    ~pwdArray() { Clear(); }

    // Replaces the contents with n default elements; false (and empty) when
    // the memory could not be had.
    bool Resize(int n)
    {
        Clear();
        if (n <= 0)
            return true;
        void* block = krALLOC(sizeof(T), static_cast<std::size_t>(n), krMEM_SLOT_DEFAULT, krMEM_ARRAY);
        if (!block)
            return false;
        m_pItems = static_cast<T*>(block);
        for (int i = 0; i < n; ++i)
            new (m_pItems + i) T();
        m_Count = n;
        return true;
    }

    void Clear()
    {
        if (!m_pItems)
            return;
        for (int i = 0; i < m_Count; ++i)
            m_pItems[i].~T();
        krFREE(m_pItems, krMEM_ARRAY);
        m_pItems = nullptr;
        m_Count = 0;
    }

    int size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    T& operator[](int i) { return m_pItems[i]; }
    const T& operator[](int i) const { return m_pItems[i]; }
    T* begin() { return m_pItems; }
    T* end() { return m_pItems + m_Count; }
    const T* begin() const { return m_pItems; }
    const T* end() const { return m_pItems + m_Count; }

private:
    T* m_pItems = nullptr;
    int m_Count = 0;
};
