// A teleport spot of a show: every teleport is linked with every other one
// placed in the same show.
#pragma once
#include "SIMU/Src/SimuAttraction/stTile.h"

class stTeleport : public stTile {
public:
    stTeleport(std::int32_t x1, std::int32_t y1, std::int32_t rotation, const pwdFeatureRecord* feature,
               krGrid<std::uint16_t>* occupationGrid, std::uint8_t* notifyFlag, std::int32_t id);

    // The tile's form; from version 36 the linked teleports' element ids,
    // resolved by ResolveLinks.
    bool Load(krStream& stream, std::int32_t version) override;
    bool Save(krStream& stream) const override;
    // Links to other teleports of the owner only, each once.
    void ResolveLinks(const stAttraction& owner) override;

    // Adds the link once (never to itself); Unlink removes it.
    void Link(stTeleport* other);
    void Unlink(const stTeleport* other);
    bool IsLinked(const stTeleport* other) const;

    stList<stTeleport*> m_Links;

private:
    stList<std::int32_t> m_PendingLinks;
};
