#pragma once
// One method call on the session bus for the platform layer, waited for a short time only.
#include <QDBusMessage>

namespace platform {

// True only when the receiver answered the call with a reply; no bus, nobody owning the name, an error
// answer or no answer in time all give false.
bool CallOnSessionBus(const QDBusMessage& call);

}  // namespace platform
