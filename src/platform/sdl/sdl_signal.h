// The termination signals, caught by the platform itself so that they end
// the game as the window's close button does, also before the window exists.
#pragma once

void platSdlCatchSignals();   // from platInit
void platSdlReleaseSignals(); // from platQuit: the handlers the process had
bool platSdlTakeSignal();     // true once for every signal that arrived
bool platSdlSignalWaiting();  // one arrived and was not taken yet
// Set once a quit was reported; platQuit clears it.
extern bool platSdlQuitAsked;
