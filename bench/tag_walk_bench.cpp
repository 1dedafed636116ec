// The cost of a large ID3 tag: flattens an MP3 behind a 255 MiB tag of empty frames (a hole in the file),
// alone and after a title frame, and compares it with libavformat alone opening and reading the same file,
// best of three runs each. tag_walk_bench MP3 FOLDER
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/movie/Movie.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kTagSize = 255u << 20;

void WriteTaggedMp3(const fs::path& mp3, const fs::path& file, bool titled) {
  std::ifstream in(mp3, std::ios::binary);
  const std::string sound{std::istreambuf_iterator<char>(in), {}};
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const char header[10] = {'I',
                           'D',
                           '3',
                           4,
                           0,
                           0,
                           char(kTagSize >> 21 & 0x7f),
                           char(kTagSize >> 14 & 0x7f),
                           char(kTagSize >> 7 & 0x7f),
                           char(kTagSize & 0x7f)};
  out.write(header, sizeof header);
  const char title[20] = {'T', 'I', 'T', '2', 0,   0,   0,   10,  0,   0,
                          0,   'B', 'e', 'n', 'c', 'h', 'm', 'a', 'r', 'k'};
  if (titled) out.write(title, sizeof title);
  out.seekp(kTagSize - (titled ? sizeof title : 0), std::ios::cur);  // zeros: an empty frame every ten bytes
  out.write(sound.data(), std::streamsize(sound.size()));
}

// Opens the file, finds its streams and reads every packet, as any program reading it with libavformat does.
bool Demux(const fs::path& file) {
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, file.c_str(), nullptr, nullptr) < 0) return false;
  bool read = avformat_find_stream_info(context, nullptr) >= 0;
  AVPacket* packet = av_packet_alloc();
  while (read && av_read_frame(context, packet) >= 0) av_packet_unref(packet);
  av_packet_free(&packet);
  avformat_close_input(&context);
  return read;
}

bool Flatten(const fs::path& file, const fs::path& movie) {
  fs::remove(movie);
  const platform::movie::OpenResult opened = platform::movie::Movie::Open(file);
  if (!opened.value) std::fprintf(stderr, "%s\n", opened.error.c_str());
  return opened.value && opened.value->FlattenTo(movie).ok();
}

double Best(const std::function<bool()>& run) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!run()) return -1;
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MP3 FOLDER\n", argv[0]);
    return 2;
  }
  av_log_set_level(AV_LOG_QUIET);
  const fs::path file = fs::path(argv[2]) / "empty-frames.mp3",
                 movie = fs::path(argv[2]) / "empty-frames.mov";
  for (const bool titled : {false, true}) {
    WriteTaggedMp3(argv[1], file, titled);
    const double demux = Best([&] { return Demux(file); });
    const double flatten = Best([&] { return Flatten(file, movie); });
    fs::remove(file);
    fs::remove(movie);
    if (demux < 0 || flatten < 0) return 1;
    std::printf("%s: libavformat alone %.3f s, flatten %.3f s, ratio %.2f\n",
                titled ? "title, then empty frames" : "empty frames", demux, flatten, flatten / demux);
  }
  return 0;
}
