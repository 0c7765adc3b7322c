// The skinned, animated test creature as .x text models: one file with the
// skinned mesh and the bone hierarchy (read as a skin and as a skeleton) and
// one file per animation.
#pragma once
#include <string>

namespace modelgen {

// The mesh (first, outside every frame, so that it is read in mesh space)
// and the Frame hierarchy Root > Body > (Neck > Head, Tail).
std::string WriteXCreature();
// "swing": the neck and head turn left and right about z, the tail against
// them; "nod": the neck turns up and down about y. Both last one second.
std::string WriteXCreatureAnimation(const std::string& name);

} // namespace modelgen
