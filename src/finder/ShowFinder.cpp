#include "finder/ShowFinder.h"

#include "platform/CompiledScript.h"
#include "platform/ResourceFork.h"

void ShowFinder() {
  if (auto script = platform::ResourceFork::Application().GetScript(168)) script->Run();
}
