/*
 * Runs the script only when the resource lookup returns one; otherwise nothing happens.
 */
#include "finder/ShowFinder.h"

#include "platform/desktop/CompiledScript.h"
#include "platform/desktop/ResourceFork.h"

void ShowFinder() {
  if (auto script = platform::ResourceFork::Application().GetScript(168)) script->Run();
}
