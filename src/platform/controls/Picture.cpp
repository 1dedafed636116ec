#include "platform/controls/Picture.h"

#include "platform/controls/PictureData.h"

namespace platform {

Picture::Picture(std::unique_ptr<Data> data) : data_(std::move(data)) {}
Picture::~Picture() = default;
// Sizes come from the held pixmap; an empty pixmap reports 0 for both.
int Picture::Width() const { return data_->pixmap.width(); }
int Picture::Height() const { return data_->pixmap.height(); }

}  // namespace platform
