#pragma once
// PNG and JPEG decoding with bounded memory and time, and PNG encoding. Shared by the backends;
// the engine core reaches it only through Backend::DecodePicture.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sprout::picture {

struct Limits {
  int maxSide = 4096;                 // larger pictures are scaled down while they are read
  long long maxPixels = 256'000'000;  // a header claiming more is refused before decoding
};

struct Image {
  int width = 0, height = 0;              // what was decoded, at most maxSide on the long side
  int sourceWidth = 0, sourceHeight = 0;  // what the file holds
  std::vector<uint8_t> rgba;              // rows top to bottom
};

// False with `why` in a few words ("the PNG file is damaged", "... pixels is too large").
// Memory stays near the size of the result whatever the file: rows are shrunk as they are
// read (JPEG also decodes at a reduced scale), and compressed data is never inflated past
// what the declared size can hold.
bool Decode(std::string_view bytes, const Limits& limits, Image& out, std::string& why);

// The same decode in slices: each Step works on about `pixels` more source pixels and answers
// true once it is finished (well or not). The bytes must outlive the decoder.
class Decoder {
 public:
  Decoder(std::string_view bytes, const Limits& limits);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  bool Step(long long pixels);
  bool finished() const;
  bool ok() const;
  const std::string& why() const;  // when finished and not ok
  double progress() const;         // 0 to 1
  Image Take();                    // the picture, once finished and ok
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Width and height from a PNG or JPEG header; false for anything else.
bool HeaderSize(std::string_view bytes, int& width, int& height);

// RGBA8 pixels (rows top to bottom, `pitch` bytes apart) as a PNG file in memory.
bool EncodePng(int width, int height, const uint8_t* rgba, size_t pitch, std::string& out);

// RGBA8 pixels as a baseline JPEG file in memory, alpha laid on white; quality 1 to 100.
bool EncodeJpeg(int width, int height, const uint8_t* rgba, size_t pitch, int quality, std::string& out);

}  // namespace sprout::picture
