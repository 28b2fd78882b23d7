// Requests to the running host: refresh, what is running, the render-settings notification, and
// the host's clock with its pause.
#pragma once

#include "c4d_core.h"
#include "ge_prepass.h"

// Asks the host to refresh its managers and viewports once the current command returns. The
// stand-in counts the calls for the harness.
void EventAdd(EVENT eventflag = EVENT::NONE);

// Whether the host is busy with that activity now. The stand-in answers what the harness set
// (false for everything unless it says otherwise: an activity that runs for the next N questions
// or for good) and counts the questions.
Bool CheckIsRunning(CHECKISRUNNING type);

// Tells the host that the render settings changed (the render engine, say), so that its render
// views follow. The stand-in counts the calls for the harness.
void NotifyRenderDataChanged();

// The host's clock: milliseconds since the host started, whole (wrapping around as an Int32) and
// with their fraction. The stand-in's clock may be held by the harness (then it moves only with
// GeSleep and the harness).
Int32 GeGetTimer();
Float64 GeGetMilliSeconds();
// Pauses the calling thread for that many milliseconds (nothing for 0 or less). Against a held
// clock it returns at once, the clock moved on by that time.
void GeSleep(Int32 milliseconds);
