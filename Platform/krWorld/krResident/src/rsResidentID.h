// Handles of residents. A handle holds a resident's id and one reference on
// the registry's entry of that id; it never owns the resident. Id 0 is the
// world's root "World", which is never counted: a default handle refers to
// it without a reference.
#pragma once
#include <cstdint>
#include <list>

#include "core/krMemSTL.h"

class rsResident;

class rsResidentID {
public:
    // The root, without a reference.
    rsResidentID() = default;
    // Holds the id and adds a reference (nothing for an id without entry).
    explicit rsResidentID(std::int32_t id);
    rsResidentID(const rsResidentID& other);
    // Releases the old id and takes the new one, unless both are the same
    // object or hold the same id.
    rsResidentID& operator=(const rsResidentID& other);
    // Releases the id while the registry exists; before it is made and after
    // it is gone a handle touches nothing.
    ~rsResidentID();

    // Creates a resident of the class through the registry and refers to it
    // with exactly one reference. When the class has no prototype the handle
    // holds -1 and resolves to nothing.
    void CreateResident(std::int32_t classID);
    // Queues the id for destruction at the registry's next flush; the handle
    // keeps its id.
    void Destroy() const;
    // The resident of the id, or null when it has none (any more).
    rsResident* Get() const;

    std::int32_t GetID() const { return m_ID; }
    bool operator==(const rsResidentID& other) const { return m_ID == other.m_ID; }

private:
    std::int32_t m_ID = 0;
};

// An ordered list of handles, used for children, cameras and the selection.
class rsResidentIDList : public std::list<rsResidentID, krMemSTLAllocator<rsResidentID>> {
public:
    // Appends the handle unless one of the same id is already there; true
    // when it was appended.
    bool AddUnique(const rsResidentID& handle);
    // Removes the first handle of the same id; true when there was one.
    bool Remove(const rsResidentID& handle);
};
