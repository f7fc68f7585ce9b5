// derbrak: the Linux program.
#include "derbrak/startup.h"

int main(int argc, char **argv) {
    return hxMain(argc, argv);
}
