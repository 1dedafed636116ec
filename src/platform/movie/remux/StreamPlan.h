#pragma once
// What the remux does with each source stream: copy it into the movie as it is, decode it to PCM, or leave
// it.
#include <string>

struct AVStream;

namespace platform::movie {

struct StreamPlan {
  enum class Action { Copy, DecodeToPcm, Drop, Refuse };
  Action action = Action::Drop;
  std::string refusal;  // with Refuse: why the movie cannot hold the stream, for a message
};

StreamPlan PlanFor(const AVStream& stream);

}  // namespace platform::movie
