// Pictures decoded while the frames go on: a worker thread each where there are threads, else a
// slice every frame. Results reach their callbacks on the main loop only.
#include <atomic>
#include <memory>
#include <thread>

#include "Internal.h"
#include "engine/Backend.h"
#include "engine/Engine.h"

namespace sprout {

namespace {

// Source pixels a frame decodes where there are no threads (a few milliseconds' work), and a
// worker decodes between looks at whether it is still wanted.
constexpr long long kFrameSlice = 1'000'000, kWorkerSlice = 4'000'000;

struct Job {
  std::string path;
  int maxSide = 0;
  long long maxPixels = 0;
  std::function<void(std::optional<PixelImage>)> done;
  std::unique_ptr<PictureSlices> slices;  // driven on the main loop (no worker)
  std::thread worker;
  std::atomic<bool> finished{false}, cancel{false};
  std::string readError;  // the file could not be read
  DecodedPicture result;
};

std::vector<std::unique_ptr<Job>>& Jobs() {
  static std::vector<std::unique_ptr<Job>> jobs;
  return jobs;
}

// Reads and decodes; touches nothing but the job (the backend's decoders are pure).
void DecodeJob(Job& j, Backend* b) {
  std::string why;
  auto data = Files::ReadAll(j.path, Files::kPictureBytes, why);
  if (!data) {
    j.readError = why.empty() ? "it cannot be read" : why;
    return;
  }
  std::unique_ptr<PictureSlices> s = b->SlicedPicture(std::move(*data), j.maxSide, j.maxPixels);
  while (!j.cancel && !s->Step(kWorkerSlice)) {
  }
  if (!j.cancel) j.result = s->Take();
}

void Deliver(Job& j) {
  if (!j.readError.empty()) {
    LogLine("warning", "picture " + j.path + " cannot be read: " + j.readError);
    if (j.done) j.done(std::nullopt);
    return;
  }
  if (!j.result.error.empty() || j.result.width <= 0) {
    std::string e = j.result.error.empty() ? "cannot be decoded" : j.result.error;
    LogLine("warning", "picture " + j.path + (e.rfind("cannot", 0) == 0 ? " " : " cannot be decoded: ") + e);
    if (j.done) j.done(std::nullopt);
    return;
  }
  PixelImage out;
  out.width = j.result.width;
  out.height = j.result.height;
  out.rgba = std::move(j.result.rgba);
  out.source = j.path;
  if (j.done) j.done(std::move(out));
}

// A backend without a sliced decoder: the whole picture in the first slice.
class WholeDecode : public PictureSlices {
 public:
  WholeDecode(Backend* b, std::string bytes, int maxSide, long long maxPixels)
      : b_(b), bytes_(std::move(bytes)), maxSide_(maxSide), maxPixels_(maxPixels) {}
  bool Step(long long) override {
    result_ = b_->DecodePicture(bytes_, maxSide_, maxPixels_);
    bytes_.clear();
    return true;
  }
  DecodedPicture Take() override { return std::move(result_); }

 private:
  Backend* b_;
  std::string bytes_;
  int maxSide_;
  long long maxPixels_;
  DecodedPicture result_;
};

}  // namespace

std::unique_ptr<PictureSlices> Backend::SlicedPicture(std::string bytes, int maxSide, long long maxPixels) {
  return std::make_unique<WholeDecode>(this, std::move(bytes), maxSide, maxPixels);
}

void Images::DecodeLater(const std::string& path, int maxSide, long long maxPixels,
                         std::function<void(std::optional<PixelImage>)> done) {
  Backend* b = W().backend;
  auto job = std::make_unique<Job>();
  job->path = path;
  job->maxSide = maxSide;
  job->maxPixels = maxPixels;
  job->done = std::move(done);
  if (!b) {
    job->result.error = "cannot be decoded: no backend";
    job->finished = true;
  } else if (b->DecodeThreads()) {
    Job* j = job.get();
    job->worker = std::thread([j, b] {
      DecodeJob(*j, b);
      j->finished = true;
    });
  } else {
    std::string why;
    auto data = Files::ReadAll(path, Files::kPictureBytes, why);
    if (!data) {
      job->readError = why.empty() ? "it cannot be read" : why;
      job->finished = true;
    } else {
      job->slices = b->SlicedPicture(std::move(*data), maxSide, maxPixels);
    }
  }
  Jobs().push_back(std::move(job));
}

int Images::DecodesPending() { return (int)Jobs().size(); }

void PictureJobsRun() {
  auto& jobs = Jobs();
  if (jobs.empty()) return;
  // Callbacks may start new decodes: those wait for the next frame.
  std::vector<std::unique_ptr<Job>> ready;
  for (auto it = jobs.begin(); it != jobs.end();) {
    Job& j = **it;
    if (j.slices && !j.finished && j.slices->Step(kFrameSlice)) {
      j.result = j.slices->Take();
      j.slices.reset();
      j.finished = true;
    }
    if (j.finished) {
      if (j.worker.joinable()) j.worker.join();
      ready.push_back(std::move(*it));
      it = jobs.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& j : ready) Deliver(*j);
}

void PictureJobsReset() {
  auto& jobs = Jobs();
  for (auto& j : jobs) j->cancel = true;
  for (auto& j : jobs)
    if (j->worker.joinable()) j->worker.join();
  jobs.clear();
}

}  // namespace sprout
