// The places and story events of the city: the handlers that the story
// engine binds to particular scenes and the common actions of the place
// menu. gameplay reaches them only through its table of upward calls,
// which scRegister fills.
#pragma once

// Fills gameplay's upward calls that this layer answers. Every module of
// the layer adds its own register function here and scRegister calls it.
void scRegister();
