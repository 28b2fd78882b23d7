// Requests to the running host: refresh, what is running, and the render-settings notification.
#pragma once

#include "c4d_core.h"
#include "ge_prepass.h"

// Asks the host to refresh its managers and viewports once the current command returns. The
// stand-in counts the calls for the harness.
void EventAdd(EVENT eventflag = EVENT::NONE);

// Whether the host is busy with that activity now. The stand-in answers what the harness set
// (false for everything unless it says otherwise) and counts the questions.
Bool CheckIsRunning(CHECKISRUNNING type);

// Tells the host that the render settings changed (the render engine, say), so that its render
// views follow. The stand-in counts the calls for the harness.
void NotifyRenderDataChanged();
