#pragma once
// The system's alert sound.
#include <functional>

namespace platform {

void Beep();
// Sounds the handler in place of the system's alert, for tests that listen; an empty handler restores it.
void SetBeepHandler(std::function<void()> handler);

}  // namespace platform
