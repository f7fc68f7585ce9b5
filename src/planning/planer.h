// The planner of a job: the building is loaded with its guards, and the
// player writes every burglar's timed actions on its floor plan until he
// leaves. Opened from the organisation screen and by the story chapters
// that plan a job of their own.
#pragma once

#include <cstdint>

void plPlaner(uint32_t building);
