#pragma once
// The reading side of a remux: libavformat's demuxer over the source file's open descriptor, and over the
// descriptors of the files a reference movie keeps its media in. The demuxer opens nothing by name.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/movie/FlattenResult.h"
#include "platform/movie/io/ByteSource.h"
#include "platform/movie/remux/AvioFile.h"
#include "platform/movie/remux/RemuxInput.h"

struct AVFormatContext;
struct AVIOContext;
struct AVDictionary;

namespace platform::movie {

class RemuxSource {
 public:
  RemuxSource() = default;
  ~RemuxSource();
  RemuxSource(const RemuxSource&) = delete;
  RemuxSource& operator=(const RemuxSource&) = delete;

  // Done once the file is open with its streams known, shown to the demuxer as the input's shield says;
  // else failed with why it cannot be read, or cancelled when `check` answered false to a read. `input`
  // must outlive this object.
  FlattenResult Open(const RemuxInput& input, AvioFile::ReadCheck check = {});
  bool stopped() const { return stopped_; }  // by the read check
  // Why the read check stopped the reads: cancelled, or what it threw, thrown again.
  FlattenResult Stopped() const;

  AVFormatContext* context() const { return context_; }
  std::uint64_t size() const { return size_; }  // of the source and the media it refers to
  std::uint64_t position() const;               // bytes of them read so far

 private:
  bool Check(const AvioFile::ReadCheck& check, std::uint64_t position) noexcept;
  static int OpenReference(AVFormatContext* context, AVIOContext** pb, const char* url, int flags,
                           AVDictionary** options);
  static int CloseReference(AVFormatContext* context, AVIOContext* pb);

  std::unique_ptr<AvioFile> input_;
  const ReferencedMedia* media_ = nullptr;
  std::string folderUrl_;  // what the demuxer puts ahead of a reference's name
  struct Reference {
    const FileSource* file;
    std::unique_ptr<AvioFile> reader;  // one for each track that reads the file
  };
  std::vector<Reference> references_;
  std::string refused_;  // a name the demuxer asked for that Kestrune did not open for it
  AVFormatContext* context_ = nullptr;
  std::uint64_t size_ = 0;
  bool stopped_ = false;
  std::exception_ptr thrown_;  // by the read check
};

}  // namespace platform::movie
