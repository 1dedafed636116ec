/*
 * Opens a movie for flattening and writes the flattened copy. Open makes the path absolute, opens
 * the file, checks that it is a regular file and probes it, then either keeps the probe's
 * relocation data or, on the remux route, opens the referenced media and runs a readability probe.
 * State owns the file, a stamp of it taken at open, the chosen route and the inputs for both
 * routes. A flatten goes through FlattenTo to Write, which checks for changes, creates the
 * destination, runs the chosen route, checks again and commits; FlattenTo turns every exception
 * into a FlattenResult.
 */
#include "platform/movie/Movie.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/movie/MovieProbe.h"
#include "platform/movie/UserText.h"
#include "platform/movie/io/Destination.h"
#include "platform/movie/io/FileStamp.h"
#include "platform/movie/io/SaveFailure.h"
#include "platform/movie/relocate/BlockSharing.h"
#include "platform/movie/relocate/ProgressMeter.h"
#include "platform/movie/relocate/Relocator.h"
#include "platform/movie/remux/Remuxer.h"

namespace platform::movie {

// remux is built from file, so file must be declared before remux: members are initialised in
// declaration order.
struct Movie::State {
  State(const std::filesystem::path& source, UniqueFd fd, const struct stat& status)
      : path(source),
        file(std::move(fd), source, std::uint64_t(status.st_size)),
        opened(FileStamp::Of(status)),
        remux(file) {}
  std::filesystem::path path;
  FileSource file;
  FileStamp opened;
  // Stays Relocation unless Open's probe picks the remux.
  Movie::Path route = Movie::Path::Relocation;
  RelocationSource atoms;
  RemuxInput remux;
};

Movie::Movie(std::unique_ptr<State> state) : state_(std::move(state)) {}
Movie::~Movie() = default;

Movie::Path Movie::path() const { return state_->route; }

OpenResult Movie::Open(const std::filesystem::path& name, const ProgressCallback& progress) {
  // A reference movie's media is found beside it, so its folder must not depend on the working folder.
  std::error_code unknown;
  // If no absolute path can be formed, the name is used as given.
  std::filesystem::path source = std::filesystem::absolute(name, unknown);
  if (unknown) source = name;
  // Without O_NONBLOCK a named pipe would wait here for a writer; a regular file reads as usual without it.
  UniqueFd fd(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  if (!fd || ::fstat(fd.get(), &opened) != 0)
    return {nullptr, "Could not open " + Quoted(source) + ": " + SystemText(errno) + "."};
  // Refused before anything is read, so a device or a folder opened this far is never parsed.
  if (!S_ISREG(opened.st_mode)) return {nullptr, NotReadable(source, "it is not a regular file")};
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  // O_NONBLOCK has just been cleared, so reads block normally from here on. The state now owns the
  // descriptor and frees it on every early return.
  auto state = std::make_unique<State>(source, std::move(fd), opened);
  try {
    // The probe picks Refuse, Remux or relocation; on Refuse its reason becomes the message.
    ProbeResult probe = ProbeMovie(state->file);
    if (probe.path == ProbeResult::Path::Refuse) return {nullptr, NotReadable(source, probe.reason)};
    if (probe.path == ProbeResult::Path::Remux) {
      // The remux reads the file itself: the probe's copy of the movie atom would only be held through it.
      probe.source = {};
      if (!probe.references.refusal.empty())
        return {nullptr, Quoted(source) + " " + probe.references.refusal + "."};
      // Referenced files are opened by the names the probe composed, relative to the folder of the
      // absolute source path.
      OpenedMedia media = ReferencedMedia::Open(source, probe.references.names);
      if (!media.value) return {nullptr, media.error};
      state->remux.media = std::move(*media.value);
      const FlattenResult readable = RemuxProbe(state->remux, progress);
      // A cancel yields no movie and an empty message, as the header promises for a stop from
      // progress.
      if (readable.status == FlattenResult::Status::Cancelled) return {nullptr, ""};
      if (!readable.ok()) return {nullptr, readable.message};
      state->route = Path::Remux;
    }
    // On the remux route this moves a source that was emptied above, so atoms holds nothing there.
    state->atoms = std::move(probe.source);
  } catch (const IoError& error) {
    return {nullptr, error.what()};
  } catch (const std::bad_alloc&) {
    return {nullptr, "Could not open " + Quoted(source) + ": there is not enough memory."};
  } catch (const std::exception& error) {
    return {nullptr, "Could not open " + Quoted(source) + ": " + error.what() + "."};
  }
  // The constructor is private, so make_unique cannot reach it and new is wrapped directly.
  return {std::unique_ptr<Movie>(new Movie(std::move(state))), ""};
}

FlattenResult Movie::FlattenTo(const std::filesystem::path& destination,
                               const ProgressCallback& progress) const {
  // A path ending in a separator, "." or ".." names a folder: "out/" has an empty file name.
  const std::string name = destination.filename().string();
  if (name.empty() || name == "." || name == "..")
    return FlattenResult::Failed("Could not create a movie at " + InQuotes(destination.string()) +
                                 ": that is the name of a folder, not of a file.");
  const std::filesystem::path folder = destination.parent_path();
  // An empty parent, as in "movie.mov", means the current folder.
  const UniqueFd opened(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened) return FlattenResult::Failed(CouldNotSave(state_->path, folder, errno, name));
  // saved is null: this overload does not report the file it made.
  return FlattenTo({opened.get(), name, folder}, progress, nullptr);
}

FlattenResult Movie::FlattenTo(const SaveTarget& target, const ProgressCallback& progress,
                               FileId* saved) const {
  try {
    return Write(target, progress, saved);
  } catch (const SaveFailure& failure) {
    return FlattenResult::Failed(
        CouldNotSave(state_->path, target.folderPath, failure.error(), failure.name()));
  } catch (const IoError& error) {
    // A source cut short by another program ends the copy early; that, not the short read, is the cause.
    const FileSource* changed = Changed();
    // Without a changed file, the IoError's own text is the message.
    return changed ? ChangedWhileFlattened(*changed) : FlattenResult::Failed(error.what());
  } catch (const Cancelled&) {
    return FlattenResult::Cancelled();
  } catch (const std::bad_alloc&) {
    return FlattenResult::Failed(NotFlattened(state_->path, "there is not enough memory"));
  } catch (const std::exception& error) {
    return FlattenResult::Failed(NotFlattened(state_->path, error.what()));
  }
}

// The source is compared by its stamp, read through the open descriptor. Only if the source is
// unchanged are the remux media asked for a change of their own.
const FileSource* Movie::Changed() const {
  if (FileStamp::Of(state_->file.fd()) != state_->opened) return &state_->file;
  return state_->remux.media.Changed();
}

// Which FileSource it is decides the wording: the source itself, or a referenced file named
// together with the movie that refers to it.
std::string Movie::ChangedName(const FileSource& file) const {
  if (&file == &state_->file) return Quoted(state_->path);
  return Quoted(file.path()) + ", which " + Quoted(state_->path) + " refers to,";
}

FlattenResult Movie::ChangedWhileFlattened(const FileSource& changed) const {
  return FlattenResult::Failed(
      ChangedName(changed) +
      " was changed by another program while it was being flattened; nothing was saved.");
}

FlattenResult Movie::Write(const SaveTarget& target, const ProgressCallback& progress, FileId* saved) const {
  // Checked before the destination is created, so a changed source fails without creating anything
  // in the folder.
  if (const FileSource* changed = Changed())
    return FlattenResult::Failed(ChangedName(*changed) + " has changed since it was opened; open it again.");
  // Created through the folder's descriptor; the joined path below serves only for relocation
  // messages.
  Destination output(target.folder, target.name);
  const std::filesystem::path destination = target.folderPath / target.name;
  if (state_->route == Path::Remux) {
    FlattenResult result = Remux(state_->remux, output.fd(), progress);
    // Only a failure is blamed on a change; a cancel is returned as it is.
    if (result.status == FlattenResult::Status::Failed)
      if (const FileSource* changed = Changed()) return ChangedWhileFlattened(*changed);
    if (!result.ok()) return result;
  } else {
    // The shared block size is taken from both descriptors. Relocation reports trouble by
    // throwing, which FlattenTo catches.
    Relocator(state_->file, state_->atoms)
        .WriteTo(output.fd(), destination, SharedBlockSize(state_->file.fd(), output.fd()), progress);
  }
  // What was copied may mix old and new bytes of the source.
  if (const FileSource* changed = Changed()) return ChangedWhileFlattened(*changed);
  // Comes only after the last change check, so a copy that fails it is never committed here.
  output.Commit();
  if (saved) *saved = output.file();
  return FlattenResult::Done();
}

}  // namespace platform::movie
