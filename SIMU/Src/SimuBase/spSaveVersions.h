// Versions of the simulation's saved form. The whole simulation (park,
// actors, attractions, store, laboratory) is saved as one stream under one
// version number, and each part's Load is handed it; every version at which
// a part's form changed is named here, by what it brought, so loaders and
// tests use the same names. A new form: raise spSAVE_VERSION and name what
// the new version brings.
#pragma once
#include <cstdint>

// The form the simulation writes.
constexpr std::int32_t spSAVE_VERSION = 57;

// The park's block (before it, the road network came after the store and
// the laboratory), and the grid objects' own block.
constexpr std::int32_t spSAVE_PARK = 2;
// Animals, food sources, lunch boxes and lunch doors, the staff roster.
constexpr std::int32_t spSAVE_ANIMALS = 3;
// Persons (employees' own block), genotypes with their genes, the lunch
// box's food record.
constexpr std::int32_t spSAVE_PERSONS = 4;
// Visitors were left out of the park's block from this version to
// spSAVE_VISITORS.
constexpr std::int32_t spSAVE_VISITORS_DROPPED = 6;
// Buildings' state, condition and day counts.
constexpr std::int32_t spSAVE_BUILDING_STATE = 8;
// Grid objects' footprint radius.
constexpr std::int32_t spSAVE_FOOTPRINT_RADIUS = 9;
// The dinosaur store, the laboratory, the finances and the game clock.
constexpr std::int32_t spSAVE_STORE_AND_FINANCES = 12;
// The schedule.
constexpr std::int32_t spSAVE_SCHEDULE = 13;
// Upkeep in the finances; the park's starved and killed flags.
constexpr std::int32_t spSAVE_UPKEEP = 14;
// The finances' in-the-red and bankrupt flags.
constexpr std::int32_t spSAVE_BANKRUPTCY = 15;
// The laboratory's reproduction level.
constexpr std::int32_t spSAVE_REPRODUCTION_LEVEL = 16;
// Visitors back in the park's block, visitors' own block, buildings'
// occupants, farm deliveries, show bouts.
constexpr std::int32_t spSAVE_VISITORS = 17;
// The dinosaur's own block after its base and motion.
constexpr std::int32_t spSAVE_DINOSAUR_STATE = 18;
// Dinosaur names in 16-bit characters.
constexpr std::int32_t spSAVE_WIDE_NAMES = 19;
// The farm's delivery queue with its keys.
constexpr std::int32_t spSAVE_FARM_QUEUE = 20;
// The lunch box's chosen food; two more values in the old phenotype block.
constexpr std::int32_t spSAVE_LUNCH_CHOICE = 21;
// Every gene of a genotype; store entries' names in 16-bit characters.
constexpr std::int32_t spSAVE_ALL_GENES = 22;
// Attraction names. The last version whose world file carries the
// finances, schedules and visitors.
constexpr std::int32_t spSAVE_ATTRACTION_NAMES = 23;
constexpr std::int32_t spSAVE_LAST_WORLD_FINANCES = 23;
// The finances' full period report (counts and totals of every kind).
constexpr std::int32_t spSAVE_FULL_FINANCES = 24;
// The visitors' need snapshot.
constexpr std::int32_t spSAVE_VISITOR_SNAPSHOT = 25;
// The thirteenth income category (decoration).
constexpr std::int32_t spSAVE_DECORATION_INCOME = 27;
// The store entries' record keys.
constexpr std::int32_t spSAVE_STORE_KEYS = 28;
// The show's victory time; the one form whose old phenotype block lacks its
// eight leading values.
constexpr std::int32_t spSAVE_SHOW_VICTORY_TIME = 29;
constexpr std::int32_t spSAVE_SHORT_PHENOTYPE = 29;
// The dinosaur's timed effect, its icon, its starving flag.
constexpr std::int32_t spSAVE_EFFECTS = 30;
constexpr std::int32_t spSAVE_EFFECT_ICON = 31;
constexpr std::int32_t spSAVE_STARVING = 32;
// The dinosaur's motion block.
constexpr std::int32_t spSAVE_MOTION = 33;
// One more value in the old phenotype block.
constexpr std::int32_t spSAVE_PHENOTYPE_EXTRA = 34;
// The motion's completed fraction.
constexpr std::int32_t spSAVE_COMPLETED_FRACTION = 35;
// Show and fence elements (tiles, teleports, waypoints), the enclosure
// manager, the bait's taker.
constexpr std::int32_t spSAVE_ELEMENTS = 36;
// The action planners' and the attractions' behaviour blocks in their
// first form; versions 38 to 40 hold none (they come back, in their present
// form, with spSAVE_SHOW_PARTICIPANTS).
constexpr std::int32_t spSAVE_FIRST_BEHAVIOR_BLOCKS = 37;
// All of the motion's waypoints (41 before).
constexpr std::int32_t spSAVE_ALL_WAYPOINTS = 39;
// The show's participants, test run and state; the planners' and the
// attractions' behaviour blocks in their present form (the slots' enabled
// flags among them).
constexpr std::int32_t spSAVE_SHOW_PARTICIPANTS = 41;
// The fence's list of the dinosaurs inside; the planner's time left; the
// show items' behaviour blocks.
constexpr std::int32_t spSAVE_FENCE_INSIDE = 42;
// The planner's action sequence number; the attraction behaviour's
// encounter counter.
constexpr std::int32_t spSAVE_BEHAVIOR_SEQUENCE = 44;
// The show statistics' runs and samples (kept out of world files); the
// bookings' instant flag.
constexpr std::int32_t spSAVE_SHOW_STATISTICS = 45;
// The dinosaur's show value in place of the old phenotype block; the
// finances' running totals.
constexpr std::int32_t spSAVE_SHOW_VALUE = 46;
constexpr std::int32_t spSAVE_CUMULATIVE_FINANCES = 46;
// The motion's frozen flag.
constexpr std::int32_t spSAVE_FROZEN = 49;
// The bait's closed flag.
constexpr std::int32_t spSAVE_BAIT_CLOSED = 52;
// The finances' sell-back factor.
constexpr std::int32_t spSAVE_SELL_BACK = 53;
// The visitors' and employees' routes: a walker loaded goes on the way it
// was going (a wander's end was lost before, and it turned round); the
// visitor's flag that it has set out for the way out.
constexpr std::int32_t spSAVE_ROUTES = 54;
// The design database's food sources in their present order, meat second
// (pwdSAVE_FOOD_ORDER): older saves' availability flags follow the former
// order.
constexpr std::int32_t spSAVE_FOOD_ORDER = 55;
// The show's start request: a show the schedule started is saved so until
// its next update takes the start (older saves lost the start).
constexpr std::int32_t spSAVE_SHOW_START_REQUEST = 56;
// The visitor designs in the profiles' order (pwdSAVE_VISITOR_ORDER): older
// saves name their profiles' and visitors' designs in the former order.
constexpr std::int32_t spSAVE_VISITOR_ORDER = 57;
