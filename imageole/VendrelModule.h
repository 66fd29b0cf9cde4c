// Process-wide state of the server: the server lock count and the count of live objects, which decide
// DllCanUnloadNow.
#pragma once

#include "com.h"

namespace vendrel {

void LockModule();
void UnlockModule();
// Factories, image objects and callbacks count themselves while they live.
void ObjectCreated();
void ObjectDestroyed();
bool CanUnload();
HMODULE ModuleHandle();
// Destroys the download message window (and its class) once nothing is alive.
void CloseDownloadSink();

}  // namespace vendrel
