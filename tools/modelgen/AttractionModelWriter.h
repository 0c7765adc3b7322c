// The graphics of shows and fences as engine caches and small textures.
//
// Walls: one mesh per wall design for a standing section 4 units long
// along its own y axis (centred, standing on z = 0), its door (the gate a
// lunch box sits in) and its damaged look (a broken, leaning section), over
// a shared palette; the electric fence's wires glow (specular red 255).
//
//   <root>/graphics/attractions/<wall>.mesh, <wall>_door.mesh,
//       <wall>_damaged.mesh for fence_wood, fence_electric, fence_concrete,
//       arena
//   <root>/graphics/attractions/palette.tga, and the ground decals
//       ground_fence.tga, ground_arena.tga, overlay.tga (AttractionGround.h)
//
// Features: the lunch box, a judge's tower for each show type (its roof
// colour and sign say the type) at three detail levels, their broken
// alternative and the footing under them, a rock, the log barrier; the
// textures of cages, tiles, teleports, baits and waypoints; the
// food piles of plant and meat food at the three food levels; the live
// bait animals.
//
//   <root>/graphics/attractions/lunchbox.mesh, judge_<race|obstacle|fight|
//       destruction|team|capture>[_2|_3].mesh, judge_broken.mesh,
//       judge_footing.mesh, rock_big.mesh, log_barrier.mesh,
//       cage.tga, tile.tga, teleport.tga, bait.tga, waypoint.tga
//   <root>/graphics/attractions/food_plant_<0..2>.mesh, food_meat_<0..2>.mesh
//   <root>/graphics/actors/animals/goat.mesh, pig.mesh, palette.tga
//
// and the icons the attraction graphics draw: the cage teams' colours, the
// judge's lock and the waypoint arrow.
//
//   <root>/graphics/textures/actors/billboard/indics_team_<colour>.tga
//   <root>/graphics/textures/billboards/lock.tga
//   <root>/graphics/textures/buildings/arrow.tga
#pragma once
#include <filesystem>

namespace modelgen {

bool WriteAttractionModels(const std::filesystem::path& dataRoot);

} // namespace modelgen
