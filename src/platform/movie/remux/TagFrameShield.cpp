#include "platform/movie/remux/TagFrameShield.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/movie/remux/Id3Walk.h"
#include "platform/movie/remux/SoundChunks.h"

namespace platform::movie {
namespace {

// What the frames of a file's tags may hold in memory together, as counted by HeldCost.
constexpr std::uint64_t kBudget = 8 << 20;
// Each kept frame's own allocations, whatever its size.
constexpr std::uint64_t kFrameOverhead = 1 << 10;
// More hidden frames in one tag, and the tag is hidden whole: the patches stay few.
constexpr std::size_t kMostHiddenFrames = 64;
constexpr std::size_t kMostPatches = 1 << 14;
// A tag of more frames that holds nothing is hidden whole, so that the demuxer does not walk it each time.
constexpr std::uint64_t kManyFrames = 1 << 12;
// A chapter's element id is read to its terminating zero.
constexpr std::uint64_t kLongestElementId = 64 << 10;

// Text is converted to UTF-8 (up to twice its size) and copied into the movie; private data is also written
// out as escapes of four characters a byte.
std::uint64_t Weight(std::string_view id) {
  if (id[0] == 'T' || id == "COMM" || id == "COM" || id == "USLT" || id == "CHAP") return 4;
  if (id == "PRIV" || id == "PRI") return 9;
  return 1;
}

std::uint64_t HeldCost(const HeldFrame& frame) {
  std::uint64_t cost = kFrameOverhead + (frame.buffered ? frame.size : 0);
  // The demuxer skips a frame that claims to inflate more than 32768 times.
  if (!frame.compressed) return cost + Weight(frame.id) * frame.size;
  return frame.inflated / 32768 > frame.size ? cost : cost + Weight(frame.id) * frame.inflated;
}

struct TagPlan {
  int version = 0;
  std::uint64_t firstFrame = 0;
  bool leading = false;
  std::vector<std::uint64_t> hidden;  // frames, or chapters' text frames, shown under an unknown id
  std::vector<BytePatch> runs;        // long runs of frames passed over, shown as one unknown frame
  std::uint64_t cost = 0;             // taken from the budget by the frames it keeps
  std::uint64_t frames = 0;
  bool keeps = false;
  bool hideWhole = false;

  // A first frame that ends the demuxer's walk: too large for the tag in any version, with no id in 2.2.
  BytePatch WholePatch() const {
    if (version == 2) return {firstFrame, std::string("\0\0\0\x7f\x7f\x7f", 6)};
    return {firstFrame + 4, "\x7f\x7f\x7f\x7f"};
  }
};

class Shield : public TagVisitor {
 public:
  explicit Shield(BufferedBytes& bytes) : bytes_(bytes), walk_(bytes, *this) {}

  std::uint64_t Run(std::uint64_t at, std::uint64_t searchLimit, bool leading) {
    leading_ = leading;
    return walk_.Run(at, searchLimit);
  }

  bool full() const { return overflow_; }

  TagShield Finish(const std::vector<ByteRange>& sound);

  void BeginTag(int version, std::uint64_t firstFrame) override {
    tag_ = TagPlan();
    afterChecked_ = true;
    runFrames_ = 0;
    tag_.version = version;
    tag_.firstFrame = firstFrame;
    tag_.leading = leading_;
  }
  void Frame(std::uint64_t header, std::uint64_t end, bool checked, bool stops) override;
  void Held(const HeldFrame& frame) override;
  void EndTag() override;

 private:
  bool Keep(std::uint64_t header, std::uint64_t cost);
  void EndRun();
  void Chapter(const HeldFrame& frame);

  BufferedBytes& bytes_;
  Id3Walk walk_;
  bool leading_ = false;
  std::uint64_t left_ = kBudget;
  TagPlan tag_;
  bool kept_ = false;         // the frame just held is kept
  bool afterChecked_ = true;  // the frame before may have looked at this one's header
  std::uint64_t runStart_ = 0, runEnd_ = 0, runFrames_ = 0;  // frames passed over, in a row
  std::size_t patches_ = 0;
  std::vector<TagPlan> plans_;  // the tags that need patches
  bool overflow_ = false;       // more tags need patches than it keeps
};

// A long run of frames that the demuxer passes over (empty ones, unknown ones, hidden ones) is shown as one
// frame of an unknown id, so that it is not walked frame by frame each time the file is opened. It starts
// after a frame whose size the demuxer took without looking ahead, so that no look of the demuxer's lands
// on the changed header.
void Shield::Frame(std::uint64_t header, std::uint64_t end, bool checked, bool stops) {
  ++tag_.frames;
  if (kept_ || stops) {
    EndRun();
  } else if (runFrames_) {
    runEnd_ = end;
    ++runFrames_;
  } else if (!afterChecked_ && tag_.version > 2) {
    runStart_ = header;
    runEnd_ = end;
    runFrames_ = 1;
  }
  kept_ = false;
  afterChecked_ = checked;
}

void Shield::EndRun() {
  if (runFrames_ >= kManyFrames && patches_ < kMostPatches) {
    const std::uint64_t size = runEnd_ - runStart_ - 10;
    const std::string field =
        tag_.version == 4 ? std::string{char(0x80 | (size >> 21 & 0x7f)), char(size >> 14 & 0x7f),
                                        char(size >> 7 & 0x7f), char(size & 0x7f)}
                          : std::string{char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    tag_.runs.push_back({runStart_, "XXXX" + field + std::string(2, '\0')});
    ++patches_;
  }
  runFrames_ = 0;
}

bool Shield::Keep(std::uint64_t header, std::uint64_t cost) {
  if (cost <= left_) {
    kept_ = true;
    left_ -= cost;
    tag_.cost += cost;
    tag_.keeps = true;
    return true;
  }
  if (tag_.hidden.size() <= kMostHiddenFrames) tag_.hidden.push_back(header);
  return false;
}

void Shield::Held(const HeldFrame& frame) {
  if (frame.id == "CHAP" && !frame.buffered) return Chapter(frame);
  Keep(frame.header, HeldCost(frame));
}

// A chapter frame is read from the file as it stands: its element id, times, and the text frames inside it;
// the demuxer skips its other frames (pictures) by their sizes. So the chapter is kept, and only its text
// frames count.
void Shield::Chapter(const HeldFrame& frame) {
  const std::string_view head = bytes_.At(frame.data, std::size_t(std::min(frame.size, kLongestElementId)));
  const std::size_t zero = head.find('\0');
  const std::uint64_t idLength = zero == std::string_view::npos ? frame.size : zero + 1;
  if (zero == std::string_view::npos && frame.size > head.size()) {
    Keep(frame.header, UINT64_MAX);
    return;
  }
  if (!Keep(frame.header, kFrameOverhead + 2 * idLength)) return;
  std::int64_t left = std::int64_t(frame.size - idLength) - 16;
  for (std::uint64_t at = frame.data + idLength + 16; left > 10;) {
    if (bytes_.At(at, 4).size() < 4) return;
    const bool text = bytes_.At(at, 1) == "T";
    const std::int64_t size = std::int32_t(bytes_.BigEndian(at + 4, 4));
    left -= 10;
    if (size < 0 || size > left) return;
    if (text) Keep(at, kFrameOverhead + 4 * std::uint64_t(size));
    at += 10 + std::uint64_t(size);
    left -= size;
  }
}

void Shield::EndTag() {
  EndRun();
  const bool idle = !tag_.keeps && tag_.frames >= kManyFrames;
  tag_.hideWhole = tag_.hidden.size() > kMostHiddenFrames || idle;
  if (tag_.hideWhole) left_ += tag_.cost;
  if (!tag_.firstFrame || (!tag_.hideWhole && tag_.hidden.empty() && tag_.runs.empty())) return;
  // Hiding an idle tag only saves time; beyond so many patches it is left to the demuxer.
  if (plans_.size() < kMostPatches)
    plans_.push_back(std::move(tag_));
  else
    overflow_ = overflow_ || !tag_.hidden.empty();
}

TagShield Shield::Finish(const std::vector<ByteRange>& sound) {
  TagShield shield;
  const auto inSound = [&](std::uint64_t at, std::uint64_t count) {
    return std::any_of(sound.begin(), sound.end(), [&](const ByteRange& r) { return r.Overlaps(at, count); });
  };
  if (full()) {
    shield.refusal = "it holds more ID3 tags too large to read than Kestrune can set aside";
    return shield;
  }
  for (TagPlan& plan : plans_) {
    if (std::any_of(plan.hidden.begin(), plan.hidden.end(), [&](std::uint64_t at) { return inSound(at, 1); }))
      plan.hideWhole = true;
    if (plan.hideWhole) {
      BytePatch whole = plan.WholePatch();
      if (inSound(whole.offset, whole.bytes.size())) {
        shield.refusal = "one of its ID3 tags overlaps its sound";
        return shield;
      }
      shield.view.Patch(std::move(whole));
    } else {
      for (BytePatch& run : plan.runs)
        if (!inSound(run.offset, run.bytes.size())) shield.view.Patch(std::move(run));
      for (std::uint64_t at : plan.hidden) shield.view.Patch({at, "X"});
    }
    shield.readInOrder = shield.readInOrder || plan.leading;
  }
  return shield;
}

// An APEv2 tag ends the file or stands before an ID3v1 tag; its size counts its items and footer, and its
// header when a flag says there is one.
std::optional<ByteRange> ApeTagAtEnd(BufferedBytes& bytes, std::uint64_t after) {
  std::vector<std::uint64_t> ends{bytes.Size()};
  if (bytes.Size() >= 128 && bytes.At(bytes.Size() - 128, 3) == "TAG") ends.push_back(bytes.Size() - 128);
  for (std::uint64_t end : ends) {
    if (end < after + 32 || bytes.At(end - 32, 8) != "APETAGEX") continue;
    const std::uint64_t size = bytes.LittleEndian(end - 20, 4);
    const std::uint64_t length = size + (bytes.LittleEndian(end - 12, 4) & 0x80000000u ? 32 : 0);
    if (size >= 32 && length <= end - after) return ByteRange{end - length, end};
  }
  return std::nullopt;
}

}  // namespace

TagShield ShieldTags(const ByteSource& file, const ProgressCallback& progress) {
  BufferedBytes bytes(file, progress);
  Shield shield(bytes);
  // Any run of tags at the start, whatever the format; then WAV 'id3 ' and 'ID3 ' chunks, AIFF 'ID3 ' ones.
  const std::uint64_t start = shield.Run(0, 0, true);
  SoundChunks chunks(bytes, start);
  chunks.Walk([&](const SoundChunk& chunk, std::uint64_t& readTo) {
    if (chunk.id == "ID3 " || (chunk.id == "id3 " && chunks.container() == SoundContainer::Wave)) {
      const std::uint64_t end =
          shield.Run(chunk.data, chunks.container() == SoundContainer::Aiff ? chunk.size : 0, false);
      readTo = std::max(readTo, end);
    }
    return !shield.full();
  });
  TagShield shielded = shield.Finish(chunks.Sound());
  shielded.mediaStart = start;
  if (chunks.container() == SoundContainer::None) {
    if (const std::optional<ByteRange> ape = ApeTagAtEnd(bytes, start)) {
      shielded.view.Cut(ape->begin, ape->end - ape->begin);
      shielded.readInOrder = true;
    }
  }
  return shielded;
}

bool ReadsInOrder(const std::string& formatName) {
  return formatName == "mp3" || formatName == "aac" || formatName == "flac" || formatName == "wav" ||
         formatName == "aiff";
}

}  // namespace platform::movie
