/*
 * Exercises the COM layer: the initialise count kept per thread, creation with no class
 * registered, the HRESULT helper macros, and the reference counting of com::Object. The first test
 * measures against the count it finds on its thread, since that count outlives a test. The last
 * one drives a small interface through its base pointer, and a flag outside the object tells when
 * it was deleted.
 */
#include "Port/com/Com.h"

#include <gtest/gtest.h>

#include <thread>

using namespace port;

TEST(Com, InitializeCountsPerThread)
{
    const int before = com::GetInitializeCount();
    EXPECT_EQ(CoInitialize(nullptr), before == 0 ? S_OK : S_FALSE);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    // E_FAIL until the thread has run. S_OK there, while this thread's count is already raised,
    // shows that a new thread starts from its own zero.
    HRESULT other = E_FAIL;
    std::thread([&] {
        other = CoInitialize(nullptr);
        CoUninitialize();
    }).join();
    EXPECT_EQ(other, S_OK);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(com::GetInitializeCount(), before);
    CoUninitialize(); // unbalanced extra calls do not go below zero
    if (before == 0) {
        EXPECT_EQ(com::GetInitializeCount(), 0);
    }
}

TEST(Com, CreateInstanceHasNoClassesYet)
{
    const CLSID clsid = {0x12345678, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
    // Starts non-null so that the null check proves the failed call cleared it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_POINTER);
}

TEST(Com, ResultHelpers)
{
    EXPECT_EQ(MAKE_HRESULT(1, 0x876, 2152), static_cast<HRESULT>(0x88760868u));
    EXPECT_EQ(HRESULT_FACILITY(static_cast<HRESULT>(0x88760868u)), 0x876u);
    EXPECT_EQ(HRESULT_FROM_WIN32(5), E_ACCESSDENIED);
    EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
    EXPECT_EQ(HRESULT_FACILITY(REGDB_E_CLASSNOTREG), 4u);
    EXPECT_EQ(HRESULT_CODE(E_INVALIDARG), 0x57u);
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(RPC_E_CHANGED_MODE));
}

namespace {

struct ITest : IUnknown {
    virtual int Value() = 0;
};
constexpr IID IID_ITest = {0xA1B2C3D4, 0x1111, 0x2222, {0, 1, 2, 3, 4, 5, 6, 7}};

class TestObject : public com::Object<ITest> {
public:
    explicit TestObject(bool* destroyed) : Object(IID_ITest), m_pDestroyed(destroyed) {}
    ~TestObject() override { *m_pDestroyed = true; }
    int Value() override { return 42; }

private:
    bool* m_pDestroyed;
};

} // namespace

TEST(Com, ObjectCountsReferencesAndAnswersItsInterfaces)
{
    bool destroyed = false;
    ITest* object = new TestObject(&destroyed);
    void* found = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_ITest, &found), S_OK);
    EXPECT_EQ(found, object);
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, &found), S_OK);
    const IID other = {0xDEADBEEF, 0, 0, {0}};
    EXPECT_EQ(object->QueryInterface(other, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(object->QueryInterface(IID_ITest, nullptr), E_POINTER);
    EXPECT_FALSE(IsEqualGUID(other, IID_ITest));

    // The object starts with one reference and the two successful queries added one each, so this
    // call makes four; the failed queries added none.
    EXPECT_EQ(object->AddRef(), 4u);
    EXPECT_EQ(object->Release(), 3u);
    EXPECT_EQ(object->Release(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(object->Value(), 42);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_TRUE(destroyed);
}
