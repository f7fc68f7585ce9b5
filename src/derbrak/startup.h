// The whole program from the command line to the shutdown; the exit status.
#pragma once

int hxMain(int argc, char **argv);
