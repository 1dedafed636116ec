/*
 * Forks and runs the work in the child, which writes one message into a pipe: the rise of
 * ru_maxrss, a newline, then the work's report. The parent reads until end of file, reaps the
 * child and parses the message. A child that dies by a signal comes back unfinished instead of
 * throwing.
 */
#include "support/ChildProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

ChildOutcome RunInChild(const std::function<std::string()>& work) {
  int pipe[2];
  if (::pipe(pipe) != 0) throw std::runtime_error("no pipe");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("no child");
  if (child == 0) {
    ::close(pipe[0]);
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const std::string report = work();
    ::getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is a peak, so the difference is how far the work pushed the peak above what it was
    // before. Linux reports it in kilobytes.
    const std::string message = std::to_string(after.ru_maxrss - before.ru_maxrss) + "\n" + report;
    const bool written = ::write(pipe[1], message.data(), message.size()) == ssize_t(message.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(pipe[1]);
  std::string message;
  char buffer[4096];
  // End of file comes only once the child's write end closes, which is why the parent closed its
  // own copy first.
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) message.append(buffer, std::size_t(n));
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ChildOutcome outcome;
  // Whatever a killed child had written is discarded.
  if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
    return outcome;
  }
  const std::size_t line = message.find('\n');
  // A nonzero exit, which includes a failed write, or a message without its first line throws.
  if (WEXITSTATUS(status) != 0 || line == std::string::npos) throw std::runtime_error("the child failed");
  outcome.finished = true;
  outcome.peakGrowthKib = std::stol(message.substr(0, line));
  outcome.report = message.substr(line + 1);
  return outcome;
}

}  // namespace testsupport
