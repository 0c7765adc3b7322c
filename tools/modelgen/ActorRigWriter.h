// Two small rigs for the world's example actors, sharing one bone order so
// that they can be merged: a long-necked "raptor" and a heavy "stego". Each
// rig is a folder of .x text models:
//   <name>.x       the skinned body and the bone hierarchy (skeleton)
//   Mesh/<name>.x  the body's geometry alone, vertex for vertex
//   Skin/<name>.x  the body, a crest that follows the "Crest" bone and a
//                  "Bip01_Marker" helper box
//   Anim/<name>.x  a looping animation of 1728 ticks (ten samples of 192):
//                  the raptor swings its neck, the stego its tail
#pragma once
#include <string>

namespace modelgen {

enum class ActorRig { Raptor, Stego };

std::string WriteXActorSkeleton(ActorRig rig);
std::string WriteXActorMesh(ActorRig rig);
std::string WriteXActorSkin(ActorRig rig);
std::string WriteXActorAnimation(ActorRig rig);

} // namespace modelgen
