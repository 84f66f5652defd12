/*
 * Adapts the picture decoder and JPEG encoder to the backend's types, either in one call or in
 * slices: Step until it returns true, then Take once, since the pixels are moved out. A failed
 * decode always carries a non-empty error.
 */
#pragma once
// What a backend's DecodePicture answers, for backends that decode with this library.
#include "engine/Backend.h"
#include "picture/Picture.h"

namespace sprout::picture {

inline DecodedPicture DecodeForBackend(std::string_view bytes, int maxSide, long long maxPixels) {
  DecodedPicture d;
  Image img;
  if (!Decode(bytes, Limits{maxSide, maxPixels}, img, d.error)) {
    if (d.error.empty()) d.error = "cannot be decoded";
    return d;
  }
  d.width = img.width;
  d.height = img.height;
  d.rgba = std::move(img.rgba);
  return d;
}

class SlicesForBackend : public PictureSlices {
 public:
  SlicesForBackend(std::string bytes, int maxSide, long long maxPixels)
      : bytes_(std::move(bytes)), decoder_(bytes_, Limits{maxSide, maxPixels}) {}
  bool Step(long long pixels) override { return decoder_.Step(pixels); }
  DecodedPicture Take() override {
    DecodedPicture d;
    // Taking before the last slice gives an error, not a half-filled picture.
    if (!decoder_.finished() || !decoder_.ok()) {
      d.error = decoder_.finished() ? decoder_.why() : "cannot be decoded: it was not finished";
      if (d.error.empty()) d.error = "cannot be decoded";
      return d;
    }
    Image img = decoder_.Take();
    d.width = img.width;
    d.height = img.height;
    d.rgba = std::move(img.rgba);
    return d;
  }

 private:
  // Must stay declared before decoder_: members are built in this order, and the PNG and JPEG
  // decoders keep a view into these bytes instead of a copy.
  std::string bytes_;
  Decoder decoder_;
};

inline std::unique_ptr<PictureSlices> SlicedForBackend(std::string bytes, int maxSide, long long maxPixels) {
  return std::make_unique<SlicesForBackend>(std::move(bytes), maxSide, maxPixels);
}

inline bool EncodeJpegForBackend(int w, int h, const std::vector<uint8_t>& rgba, int quality, std::string& out) {
  // Widened before multiplying, so large sizes don't overflow int; 2 x 3 needs 24 bytes, and extra
  // bytes are ignored.
  if (w <= 0 || h <= 0 || rgba.size() < (size_t)w * h * 4) return false;
  return EncodeJpeg(w, h, rgba.data(), (size_t)w * 4, quality, out);
}

}  // namespace sprout::picture
