#pragma once
// Runs a flatten on a worker thread while a modal progress dialog, naming the file, follows it; the
// dialog's Cancel button cancels the flatten. The event loop keeps running meanwhile.
#include <functional>
#include <string>

#include "platform/movie/FlattenResult.h"

namespace platform {

using FlattenWork = std::function<movie::FlattenResult(const movie::ProgressCallback&)>;

movie::FlattenResult RunWithProgress(const std::string& fileName, const FlattenWork& work);

}  // namespace platform
