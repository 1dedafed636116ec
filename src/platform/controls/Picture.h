#pragma once
// An image held by the program, such as a picture from the application's resources.
#include <memory>

namespace platform {

class Picture {
 public:
  struct Data;
  explicit Picture(std::unique_ptr<Data> data);
  ~Picture();

  int Width() const;
  int Height() const;
  const Data& data() const { return *data_; }

 private:
  std::unique_ptr<Data> data_;
};

}  // namespace platform
