#pragma once
// Random numbers and GUIDs, the debug log, data folders, files, the file dialog, the platform.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Render.h"

namespace sprout {

class Random {
 public:
  static void InitState(uint64_t seed);
  static int Range(int minInclusive, int maxExclusive);  // min when the range is empty
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // 0..1
  static uint64_t Next64();
};

struct Guid {
  uint64_t hi = 0, lo = 0;
  static Guid NewGuid();  // drawn from Random, so a seed fixes it
  std::string ToString() const;
  auto operator<=>(const Guid&) const = default;
};

// A place in the debug log: the lines written after it can be read without the ones before.
struct LogMark {
  uint64_t line = 0;  // lines written before the mark, counting cleared ones
};

class Debug {
 public:
  static void Log(std::string_view line);
  static void LogWarning(std::string_view line);
  static void LogError(std::string_view line);
  static const std::vector<std::string>& Lines();
  static bool Contains(std::string_view text);
  static void Clear();
  static LogMark Mark();
  static std::vector<std::string> LogSince(LogMark mark);
  static bool ContainsSince(LogMark mark, std::string_view text);
  static void SetEcho(bool toStderr);
};

class Application {
 public:
  static const std::string& dataPath();
  static const std::string& persistentDataPath();
  static const std::string& contentPath();
  static bool isAndroid();
  static void SetAndroid(bool android);  // tests pretend to be a tablet
  // Empty paths take the default folder below; stale temporaries in both are removed.
  static void SetPaths(std::string data, std::string persistent, std::string content);
  // $XDG_DATA_HOME/sprout, else the home folder's .local/share/sprout (HOME, else the user's
  // home from the password database); empty when there is no home at all.
  static std::string DefaultFolder();
  static void Quit();
  static bool quitRequested();
};

class Files {
 public:
  // What each kind of file can need at most; anything larger is refused before it is read.
  static constexpr size_t kSettingsBytes = 1u << 20;  // settings, XML, the catalogue, tables
  static constexpr size_t kPictureBytes = 64u << 20;  // far above a real 50-megapixel photo

  static bool Exists(const std::string& path);
  static bool IsDirectory(const std::string& path);
  static bool CreateDirectories(const std::string& path);
  // A data file was changed other than through WriteAtomic (a database): the backend may keep
  // it in lasting storage.
  static void Changed(const std::string& path);
  // The whole of a regular file of at most maxBytes. Anything else (a folder, a named pipe, a
  // device, a larger file) is refused without blocking and without reading it, with one log line
  // naming it; a missing file gives nothing and no line.
  static std::optional<std::string> ReadAll(const std::string& path, size_t maxBytes = kSettingsBytes);
  // The same without the log line: `why` says in a few words why nothing came back.
  static std::optional<std::string> ReadAll(const std::string& path, size_t maxBytes, std::string& why);
  // The first bytes of a regular file of any size (headers), refused as ReadAll refuses.
  static std::optional<std::string> ReadHead(const std::string& path, size_t bytes);
  // Writes to a new temporary file beside the target (created exclusively, never through a
  // link), syncs it and renames it over the target, so the target is always either the old or
  // the new content. Returns false with a log line on failure and leaves no temporary behind.
  static bool WriteAtomic(const std::string& path, std::string_view data);
  // Removes temporaries that a write killed half-way left in folder and its subfolders.
  static void RemoveStaleTemporaries(const std::string& folder);
  static std::string ContentFile(std::string_view relative);  // absolute path in the content folder
  // Offers a written file to the user where the platform needs it (a browser's download).
  static void OfferDownload(const std::string& path);
};

struct FileFilter {
  std::string name;                     // "Image Files"
  std::vector<std::string> extensions;  // "jpg", "jpeg"
};

class FileDialog {
 public:
  // Opens the platform's open-file dialog without blocking the frame loop; the callback gets
  // the chosen path, or nothing when the dialog was cancelled or could not open.
  static void OpenFile(std::string title, std::string startFolder, std::vector<FileFilter> filters,
                       std::function<void(std::optional<std::string>)> callback);
};

// Decoded pixels: RGBA, 8 bits a channel, rows top to bottom.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::string source;
  bool empty() const { return width <= 0 || height <= 0; }
};

class Images {
 public:
  static constexpr long long kMaxPixels = 256'000'000;  // a header claiming more is refused undecoded
  // Decodes a PNG or JPEG file of at most Files::kPictureBytes into pixels, scaled down while
  // it is read so that its long side is at most maxSide (memory stays near the size of the
  // result). Nothing, with a log line naming the file and the reason, when it cannot be read or
  // decoded, or when its header claims more than maxPixels.
  static std::optional<PixelImage> Decode(const std::string& path, int maxSide = 4096, long long maxPixels = 256'000'000);
  // A runtime texture from pixels (null with a log line when the backend cannot make one).
  static TexturePtr CreateTexture(const PixelImage& pixels);
  // The pixels as a JPEG file's bytes (alpha laid on white), or nothing with a log line.
  static std::optional<std::string> EncodeJpeg(const PixelImage& pixels, int quality = 90);
  // The same decode without stopping the frame loop: on a worker thread, or where there are no
  // threads a slice each frame. `done` runs on the main loop in a later frame with the pixels, or
  // with nothing (the reason logged); it is never called once the engine shuts down.
  static void DecodeLater(const std::string& path, int maxSide, long long maxPixels,
                          std::function<void(std::optional<PixelImage>)> done);
  // Decodes not yet handed to their callbacks.
  static int DecodesPending();
  // Decode, then CreateTexture.
  static TexturePtr LoadTexture(const std::string& path, int maxSide = 4096, long long maxPixels = 256'000'000);
};

}  // namespace sprout
