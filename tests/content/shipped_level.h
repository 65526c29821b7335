#pragma once
// What the tests know of the shipped level's layout beyond its records.

// Each end of the level is walled with stone one pillar wide, from the ground to the top.
constexpr int EDGE_WALL_PX = 32;

// The whole figure of the character keeps this far inside the level's top and sides.
constexpr int FIGURE_MARGIN_PX = 8;
