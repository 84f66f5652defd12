#include "picture/Picture.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <limits>

namespace sprout::picture {

namespace {

// The size a picture of w x h pixels is decoded to: the long side at most maxSide.
void Target(int w, int h, int maxSide, int& ow, int& oh) {
  ow = w;
  oh = h;
  int side = std::max(w, h);
  if (maxSide > 0 && side > maxSide) {
    double s = (double)maxSide / side;
    ow = std::max(1, (int)(w * s));
    oh = std::max(1, (int)(h * s));
  }
}

std::string TooLarge(long long w, long long h) {
  return std::to_string(w) + " x " + std::to_string(h) + " pixels is too large";
}

// Rows of RGBA arrive top to bottom and are averaged into the smaller picture at once, so only
// one output row of sums is ever held. Colours are weighted by their alpha, so transparent
// pixels do not darken the edges of what they surround.
class Shrinker {
 public:
  void Init(int w, int h, int ow, int oh, uint8_t* out) {
    w_ = w, h_ = h, ow_ = ow, oh_ = oh, out_ = out;
    same_ = w == ow && h == oh;
    row_ = -1;
    if (same_) return;
    col_.resize(w);
    for (int x = 0; x < w; ++x) col_[x] = (uint32_t)((uint64_t)x * ow / w);
    sum_.assign((size_t)ow * 4, 0);
    count_.assign(ow, 0);
  }
  void Row(int y, const uint8_t* rgba) {
    if (same_) {
      std::memcpy(out_ + (size_t)y * w_ * 4, rgba, (size_t)w_ * 4);
      return;
    }
    int oy = (int)((int64_t)y * oh_ / h_);
    if (oy != row_) {
      Flush();
      row_ = oy;
    }
    for (int x = 0; x < w_; ++x) {
      const uint8_t* p = rgba + (size_t)x * 4;
      uint64_t* s = &sum_[(size_t)col_[x] * 4];
      uint32_t a = p[3];
      s[0] += p[0] * a;
      s[1] += p[1] * a;
      s[2] += p[2] * a;
      s[3] += a;
      ++count_[col_[x]];
    }
  }
  void Flush() {
    if (same_ || row_ < 0) return;
    uint8_t* o = out_ + (size_t)row_ * ow_ * 4;
    for (int x = 0; x < ow_; ++x, o += 4) {
      uint64_t* s = &sum_[(size_t)x * 4];
      uint64_t a = s[3], n = std::max<uint64_t>(1, count_[x]);
      for (int c = 0; c < 3; ++c) o[c] = a ? (uint8_t)((s[c] + a / 2) / a) : 0;
      o[3] = (uint8_t)((a + n / 2) / n);
      s[0] = s[1] = s[2] = s[3] = 0;
      count_[x] = 0;
    }
    row_ = -1;
  }

 private:
  int w_ = 0, h_ = 0, ow_ = 0, oh_ = 0, row_ = -1;
  bool same_ = true;
  uint8_t* out_ = nullptr;
  std::vector<uint32_t> col_;
  std::vector<uint64_t> sum_;
  std::vector<uint32_t> count_;
};

// ---------------------------------------------------------------- PNG

// Chunks whose lengths run past the end or whose checksums are wrong are refused before the
// decoder sees them: some damaged files send decoders round in circles.
bool PngChunksSound(std::string_view d) {
  auto be32 = [&](size_t i) {
    return ((uint32_t)(unsigned char)d[i] << 24) | ((uint32_t)(unsigned char)d[i + 1] << 16) |
           ((uint32_t)(unsigned char)d[i + 2] << 8) | (uint32_t)(unsigned char)d[i + 3];
  };
  size_t pos = 8;
  while (pos + 12 <= d.size()) {
    uint32_t len = be32(pos);
    if (len > d.size() - pos - 12) return false;
    uLong c = crc32(0, reinterpret_cast<const Bytef*>(d.data() + pos + 4), (uInt)(len + 4));
    if ((uint32_t)c != be32(pos + 8 + len)) return false;
    if (d.compare(pos + 4, 4, "IEND") == 0) return true;
    pos += 12 + len;
  }
  return false;
}

// Everything a PNG decode owns lives here, outside the frame that libpng's errors jump out of.
struct PngJob {
  const Limits* limits = nullptr;
  Image* out = nullptr;
  std::string error, refusal;
  bool extraData = false;  // compressed data went on after the last row
  bool interlaced = false;
  uint64_t rowsLeft = 0;   // rows (of every pass) still to come
  uint64_t rowsSeen = 0;
  std::vector<int32_t> sampleCol, sampleRow;
  Shrinker shrink;
};

[[noreturn]] void PngError(png_structp p, png_const_charp msg) {
  static_cast<PngJob*>(png_get_error_ptr(p))->error = msg ? msg : "?";
  png_longjmp(p, 1);
}
void PngWarning(png_structp p, png_const_charp msg) {
  // Data past the last row is where a decompression bomb keeps its gigabytes; libpng stops
  // inflating there and says so.
  if (msg && std::strstr(msg, "Extra compressed data")) static_cast<PngJob*>(png_get_error_ptr(p))->extraData = true;
}

void PngInfo(png_structp png, png_infop info) {
  auto* j = static_cast<PngJob*>(png_get_progressive_ptr(png));
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if ((long long)w * h > j->limits->maxPixels) {
    j->refusal = TooLarge(w, h);
    png_error(png, "too large");
  }
  int depth = png_get_bit_depth(png, info), type = png_get_color_type(png, info);
  j->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != (size_t)w * 4) png_error(png, "unexpected row layout");

  Image& o = *j->out;
  int ow, oh;
  Target((int)w, (int)h, j->limits->maxSide, ow, oh);
  o.sourceWidth = (int)w;
  o.sourceHeight = (int)h;
  o.width = ow;
  o.height = oh;
  o.rgba.assign((size_t)ow * oh * 4, 0);
  if (!j->interlaced) {
    j->rowsLeft = h;
    j->shrink.Init((int)w, (int)h, ow, oh, o.rgba.data());
    return;
  }
  j->sampleCol.assign(w, -1);
  j->sampleRow.assign(h, -1);
  for (int x = 0; x < ow; ++x) j->sampleCol[(size_t)((2 * (uint64_t)x + 1) * w / (2 * (uint64_t)ow))] = x;
  for (int y = 0; y < oh; ++y) j->sampleRow[(size_t)((2 * (uint64_t)y + 1) * h / (2 * (uint64_t)oh))] = y;
  for (int pass = 0; pass < 7; ++pass)
    if (PNG_PASS_COLS(w, pass) && PNG_PASS_ROWS(h, pass)) j->rowsLeft += PNG_PASS_ROWS(h, pass);
}

// Rows come one at a time and are shrunk at once; an interlaced picture arrives pass by pass
// (each pass a small picture of its own) and is sampled, one source pixel for each pixel of
// the result, instead of being held whole.
void PngRow(png_structp png, png_bytep row, png_uint_32 rowNum, int pass) {
  auto* j = static_cast<PngJob*>(png_get_progressive_ptr(png));
  if (!row || j->rowsLeft == 0) return;
  --j->rowsLeft;
  ++j->rowsSeen;
  Image& o = *j->out;
  if (!j->interlaced) {
    j->shrink.Row((int)rowNum, row);
    if (j->rowsLeft == 0) j->shrink.Flush();
    return;
  }
  int oy = j->sampleRow[PNG_ROW_FROM_PASS_ROW(rowNum, pass)];
  if (oy < 0) return;
  png_uint_32 cols = PNG_PASS_COLS((png_uint_32)o.sourceWidth, pass);
  for (png_uint_32 i = 0; i < cols; ++i) {
    int ox = j->sampleCol[PNG_COL_FROM_PASS_COL(i, pass)];
    if (ox >= 0) std::memcpy(&o.rgba[((size_t)oy * o.width + ox) * 4], row + (size_t)i * 4, 4);
  }
}

}  // namespace

// A decode that can stop after any slice and go on later: the whole file in one call for
// Decode, a slice a frame (or a worker thread's loop) for a picture chosen while the game runs.
struct Decoder::Impl {
  virtual ~Impl() = default;
  // Works on about `pixels` more source pixels; true once finished.
  virtual bool Step(long long pixels) = 0;
  virtual double Progress() const = 0;
  Image out;
  std::string why;
  bool finished = false, ok = false;
};

namespace {

// The file is fed in pieces; compressed data is never inflated much past what the declared
// size holds.
struct PngDecode : Decoder::Impl {
  // Pieces fed at once: large for a whole decode, small in slices so that one rarely overshoots
  // its share of a frame (a very compressible picture inflates a lot from a few KB).
  static constexpr size_t kWholePiece = 64 * 1024, kSlicePiece = 4 * 1024;
  std::string_view bytes;
  Limits limits;
  PngJob job;
  png_structp png = nullptr;
  png_infop info = nullptr;
  size_t pos = 0;

  PngDecode(std::string_view b, const Limits& l) : bytes(b), limits(l) {
    if (!PngChunksSound(bytes)) {
      Fail("the PNG file is damaged");
      return;
    }
    job.limits = &limits;
    job.out = &out;
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
      Fail("out of memory");
      return;
    }
    // Text and colour-profile chunks inflate too: cap what any one of them may take.
    png_set_chunk_malloc_max(png, 4u << 20);
    png_set_user_limits(png, 1u << 20, 1u << 20);
    png_set_progressive_read_fn(png, &job, PngInfo, PngRow, nullptr);
  }
  ~PngDecode() override { Release(); }
  void Release() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    png = nullptr;
    info = nullptr;
  }
  void Fail(std::string w) {
    Release();
    why = std::move(w);
    out = Image{};
    finished = true;
    ok = false;
  }
  double Progress() const override { return bytes.empty() ? 1 : (double)pos / bytes.size(); }

  bool Step(long long pixels) override {
    if (finished) return true;
    if (setjmp(png_jmpbuf(png))) {
      Fail(!job.refusal.empty() ? job.refusal : "the PNG file is damaged (" + job.error + ")");
      return true;
    }
    // After the last row libpng inflates at most one row more: data that goes on is reported
    // (and the file refused), and what follows the end of the stream is only checksummed.
    long long width = std::max(1, out.sourceWidth);
    uint64_t start = job.rowsSeen;
    const size_t piece = pixels == std::numeric_limits<long long>::max() ? kWholePiece : kSlicePiece;
    while (pos < bytes.size() && !job.extraData) {
      size_t n = std::min(piece, bytes.size() - pos);
      png_process_data(png, info, reinterpret_cast<png_bytep>(const_cast<char*>(bytes.data() + pos)), n);
      pos += n;
      width = std::max(1, out.sourceWidth);
      if ((long long)(job.rowsSeen - start) * width >= pixels) break;
    }
    if (pos < bytes.size() && !job.extraData) return false;
    bool started = out.width > 0;
    Release();
    if (job.extraData) {
      Fail("the PNG file is damaged (it holds more data than its " + std::to_string(out.sourceWidth) + " x " +
           std::to_string(out.sourceHeight) + " pixels)");
      return true;
    }
    if (!started || job.rowsLeft > 0) {
      Fail("the PNG file is damaged (it ends early)");
      return true;
    }
    finished = ok = true;
    return true;
  }
};

// ---------------------------------------------------------------- JPEG

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = "";
  bool endedEarly = false;
};

[[noreturn]] void JpegExit(j_common_ptr c) {
  auto* e = reinterpret_cast<JpegError*>(c->err);
  c->err->format_message(c, e->message);
  std::longjmp(e->jump, 1);
}
// Warnings stay quiet; the one that says the data stopped short makes the picture refused.
void JpegWarning(j_common_ptr c, int level) {
  if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegError*>(c->err)->endedEarly = true;
}

// A progressive JPEG can hold thousands of tiny scans that each cost a pass over the picture.
void JpegProgress(j_common_ptr c) {
  if (c->is_decompressor && reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > 200) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    std::snprintf(e->message, sizeof e->message, "it has too many scans");
    std::longjmp(e->jump, 1);
  }
}

struct JpegJob {
  std::vector<uint8_t> row;
  Shrinker shrink;
};

struct JpegDecode : Decoder::Impl {
  std::string_view bytes;
  Limits limits;
  jpeg_decompress_struct cinfo;
  JpegError err;
  jpeg_progress_mgr progress{};
  JpegJob job;
  bool created = false, started = false, cmyk = false;
  int dw = 0;

  JpegDecode(std::string_view b, const Limits& l) : bytes(b), limits(l) {
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegExit;
    err.mgr.emit_message = JpegWarning;
    jpeg_create_decompress(&cinfo);
    created = true;
  }
  ~JpegDecode() override { Release(); }
  void Release() {
    if (created) jpeg_destroy_decompress(&cinfo);
    created = false;
  }
  void Fail(std::string w) {
    Release();
    why = std::move(w);
    out = Image{};
    finished = true;
    ok = false;
  }
  double Progress() const override {
    return started && cinfo.output_height ? (double)cinfo.output_scanline / cinfo.output_height : 0;
  }

  // Header, scale and the decoder's start (a progressive picture reads all its scans here).
  bool Begin() {
    // A progressive picture keeps all its coefficients; past this it is refused, not swapped.
    cinfo.mem->max_memory_to_use = 384l << 20;
    progress.progress_monitor = JpegProgress;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), (unsigned long)bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    long long w = cinfo.image_width, h = cinfo.image_height;
    if (w * h > limits.maxPixels) {
      Fail(TooLarge(w, h));
      return false;
    }
    int ow, oh;
    Target((int)w, (int)h, limits.maxSide, ow, oh);
    // The decoder itself scales by n/8: the smallest n that still gives at least the target.
    cinfo.scale_denom = 8;
    cinfo.scale_num = 8;
    for (unsigned n = 1; n < 8; ++n) {
      if ((w * n + 7) / 8 >= ow && (h * n + 7) / 8 >= oh) {
        cinfo.scale_num = n;
        break;
      }
    }
    cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    dw = (int)cinfo.output_width;
    int dh = (int)cinfo.output_height;
    ow = std::min(ow, dw);
    oh = std::min(oh, dh);
    out.sourceWidth = (int)w;
    out.sourceHeight = (int)h;
    out.width = ow;
    out.height = oh;
    out.rgba.assign((size_t)ow * oh * 4, 0);
    job.row.resize((size_t)dw * 4);
    job.shrink.Init(dw, dh, ow, oh, out.rgba.data());
    started = true;
    return true;
  }

  bool Step(long long pixels) override {
    if (finished) return true;
    if (setjmp(err.jump)) {
      std::string w = std::string("cannot be decoded: ") + err.message;
      if (std::strstr(err.message, "Backing store") || std::strstr(err.message, "Insufficient memory"))
        w = TooLarge(cinfo.image_width, cinfo.image_height) + " to decode";
      Fail(w);
      return true;
    }
    if (!started && !Begin()) return true;
    long long done = 0;
    while (cinfo.output_scanline < cinfo.output_height && done < pixels) {
      int y = (int)cinfo.output_scanline;
      JSAMPROW r = job.row.data();
      if (jpeg_read_scanlines(&cinfo, &r, 1) != 1) break;
      done += dw;
      if (cmyk) {
        // Adobe writes CMYK inverted: each channel times black gives the colour.
        for (int x = 0; x < dw; ++x) {
          uint8_t* p = &job.row[(size_t)x * 4];
          unsigned k = p[3];
          p[0] = (uint8_t)(p[0] * k / 255);
          p[1] = (uint8_t)(p[1] * k / 255);
          p[2] = (uint8_t)(p[2] * k / 255);
          p[3] = 255;
        }
      }
      job.shrink.Row(y, job.row.data());
    }
    bool more = cinfo.output_scanline < cinfo.output_height;
    if (more && done >= pixels) return false;
    job.shrink.Flush();
    bool complete = !more && !err.endedEarly;
    Release();
    if (!complete) {
      Fail("cannot be decoded: the JPEG file ends early");
      return true;
    }
    finished = ok = true;
    return true;
  }
};

// A decode that was refused before it began.
struct Refused : Decoder::Impl {
  explicit Refused(std::string w) {
    why = std::move(w);
    finished = true;
  }
  bool Step(long long) override { return true; }
  double Progress() const override { return 1; }
};

// ---------------------------------------------------------------- PNG writing

struct PngOut {
  std::string* out;
  std::string error;
  std::vector<uint8_t> row;
};
void PngWrite(png_structp p, png_bytep data, size_t n) {
  static_cast<PngOut*>(png_get_io_ptr(p))->out->append(reinterpret_cast<const char*>(data), n);
}
void PngFlush(png_structp) {}
[[noreturn]] void PngWriteError(png_structp p, png_const_charp msg) {
  static_cast<PngOut*>(png_get_error_ptr(p))->error = msg ? msg : "?";
  png_longjmp(p, 1);
}

}  // namespace

bool HeaderSize(std::string_view data, int& w, int& h) {
  auto u8 = [&](size_t i) { return i < data.size() ? (unsigned)(unsigned char)data[i] : 0u; };
  auto be16 = [&](size_t i) { return (u8(i) << 8) | u8(i + 1); };
  auto be32 = [&](size_t i) { return (be16(i) << 16) | be16(i + 2); };
  if (data.size() >= 24 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
    w = (int)std::min(be32(16), 1u << 30);
    h = (int)std::min(be32(20), 1u << 30);
    return true;
  }
  if (data.size() >= 4 && u8(0) == 0xFF && u8(1) == 0xD8) {
    size_t i = 2;
    while (i + 9 < data.size()) {
      if (u8(i) != 0xFF) return false;
      unsigned marker = u8(i + 1);
      if (marker == 0xFF) {
        ++i;
        continue;
      }
      if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
        i += 2;
        continue;
      }
      unsigned len = be16(i + 2);
      bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        h = (int)be16(i + 5);
        w = (int)be16(i + 7);
        return true;
      }
      if (len < 2) return false;
      i += 2 + len;
    }
  }
  return false;
}

Decoder::Decoder(std::string_view bytes, const Limits& limits) {
  int w = 0, h = 0;
  if (!HeaderSize(bytes, w, h))
    impl_ = std::make_unique<Refused>("it is not a PNG or JPEG picture");
  else if (w <= 0 || h <= 0 || (long long)w * h > limits.maxPixels)
    impl_ = std::make_unique<Refused>(TooLarge(w, h));
  else if (bytes.compare(0, 4, "\x89PNG") == 0)
    impl_ = std::make_unique<PngDecode>(bytes, limits);
  else
    impl_ = std::make_unique<JpegDecode>(bytes, limits);
}
Decoder::~Decoder() = default;
bool Decoder::Step(long long pixels) { return impl_->Step(std::max(1LL, pixels)); }
bool Decoder::finished() const { return impl_->finished; }
bool Decoder::ok() const { return impl_->ok; }
const std::string& Decoder::why() const { return impl_->why; }
double Decoder::progress() const { return impl_->finished ? 1 : impl_->Progress(); }
Image Decoder::Take() { return std::move(impl_->out); }

bool Decode(std::string_view bytes, const Limits& limits, Image& out, std::string& why) {
  out = Image{};
  Decoder d(bytes, limits);
  while (!d.Step(std::numeric_limits<long long>::max())) {
  }
  if (!d.ok()) {
    why = d.why();
    return false;
  }
  out = d.Take();
  return true;
}

bool EncodePng(int w, int h, const uint8_t* rgba, size_t pitch, std::string& out) {
  out.clear();
  if (w <= 0 || h <= 0 || !rgba) return false;
  PngOut job{&out, {}, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, PngWriteError, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return false;
  }
  png_set_write_fn(png, &job, PngWrite, PngFlush);
  png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(rgba + (size_t)y * pitch));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool EncodeJpeg(int w, int h, const uint8_t* rgba, size_t pitch, int quality, std::string& out) {
  out.clear();
  if (w <= 0 || h <= 0 || !rgba) return false;
  jpeg_compress_struct c;
  JpegError err;
  std::vector<uint8_t> row((size_t)w * 3);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegExit;
  err.mgr.emit_message = JpegWarning;
  jpeg_create_compress(&c);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    std::free(mem);
    out.clear();
    return false;
  }
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = (JDIMENSION)w;
  c.image_height = (JDIMENSION)h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    const uint8_t* src = rgba + (size_t)c.next_scanline * pitch;
    for (int x = 0; x < w; ++x, src += 4) {
      unsigned a = src[3];
      for (int k = 0; k < 3; ++k) row[(size_t)x * 3 + k] = (uint8_t)((src[k] * a + 255 * (255 - a) + 127) / 255);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  out.assign(reinterpret_cast<const char*>(mem), size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return true;
}

}  // namespace sprout::picture
