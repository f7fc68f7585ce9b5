// The whole program from the command line to the shutdown; the exit status.
#pragma once

int hxMain(int argc, char **argv);

// Called once the modules are up, right before the outer game loop; NULL
// in the program. The end-to-end tests watch the game from here.
extern void (*hxBeforeMainLoop)();
