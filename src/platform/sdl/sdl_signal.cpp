/*
 * Turns SIGTERM and SIGINT into a flag that ordinary code polls. The handler does nothing but
 * store to a sig_atomic_t, and the process's earlier handlers are kept while ours are in place.
 */
#include "platform/sdl/sdl_signal.h"

#include <csignal>

namespace {

const int caught[] = {SIGTERM, SIGINT};
struct sigaction before[2];
bool catching;
volatile sig_atomic_t arrived;

void onSignal(int) {
    arrived = 1;
}

} // namespace

bool platSdlQuitAsked;

void platSdlCatchSignals() {
    // A second pass would save our own handler as the earlier one.
    if (catching) return;
    // SDL puts its own quit handlers only where none is set, so ours stay.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; i++)
        sigaction(caught[i], &action, &before[i]);
    catching = true;
}

void platSdlReleaseSignals() {
    if (!catching) return;
    for (int i = 0; i < 2; i++)
        sigaction(caught[i], &before[i], nullptr);
    catching = false;
    arrived = 0;
    platSdlQuitAsked = false;
}

bool platSdlTakeSignal() {
    if (!arrived) return false;
    arrived = 0;
    return true;
}

bool platSdlSignalWaiting() {
    return arrived != 0;
}
