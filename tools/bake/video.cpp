// The 4-second intro: a sprout grows out of a mound, then the names "Sprout" and 小芽 pop in.
// Frames are drawn here and streamed to ffmpeg as raw RGB.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <thread>

#include "bake.hpp"

// Draws an animation frame by frame and pipes it to an ffmpeg child process. BakeVideo paints the
// backdrop and the two titles once into a Scene, then starts ffmpeg. Frames are drawn in batches
// on threads: Frame works from the shared, unchanged Scene and the frame number alone, so a batch
// can finish in any order, and the calling thread then writes it out in sequence. Closing the pipe
// ends the video, and ffmpeg's exit status decides the result.
extern char** environ;

namespace bake {

namespace {

constexpr int W = 1280, H = 720, FPS = 30, FRAMES = 4 * FPS;
constexpr float PI = float(M_PI);

float Clamp01(float t) { return std::clamp(t, 0.f, 1.f); }
float EaseOut(float t) { t = Clamp01(t); return 1 - (1 - t) * (1 - t); }
// Springs past the target and settles: t = 0.2 gives about 1.29. At t = 1 the formula would still
// be at about 1.002, so the ends are returned exactly.
float Elastic(float t) {
    t = Clamp01(t);
    if (t == 0 || t == 1) return t;
    return std::pow(2.f, -9 * t) * std::sin((t - 0.1f) * 2 * PI / 0.4f) + 1;
}

// width is half the thickness: two equal circles, shifted to either side, overlap in the lens. For
// len 120 and width 34, r is 4756 / 68 = 69.9 and off 35.9. With y down, -150 degrees points up
// and left.
Sdf Leaf(float bx, float by, float len, float width, float deg) {
    // a lens from the base point outwards at the given angle
    float a = deg * PI / 180, cx = bx + std::cos(a) * len / 2, cy = by + std::sin(a) * len / 2;
    float r = (len * len / 4 + width * width) / (2 * width);  // circle through the tips
    float nx = -std::sin(a), ny = std::cos(a), off = r - width;
    return Intersect(Circle(cx + nx * off, cy + ny * off, r), Circle(cx - nx * off, cy - ny * off, r));
}

struct Scene {
    Image back;          // sky, hills, mound
    Image title, title2; // "Sprout" and 小芽
};

Image Frame(const Scene& s, int f) {
    float t = float(f) / FPS;
    Image img = s.back;
    // sun with turning rays
    float sx = 1110, sy = 120;
    for (int i = 0; i < 10; ++i) {
        float a = i * 2 * PI / 10 + t * 0.6f;
        Sdf ray = Segment(sx + std::cos(a) * 70, sy + std::sin(a) * 70, sx + std::cos(a) * 98, sy + std::sin(a) * 98, 7);
        FillBox(img, ray, [](float, float) { return Hex(0xFFD23F); }, int(sx - 110), int(sy - 110), int(sx + 110), int(sy + 110));
    }
    FillBox(img, Circle(sx, sy, 58), [](float, float) { return Hex(0xFFC83D); }, int(sx - 60), int(sy - 60), int(sx + 60), int(sy + 60));
    // rising bubbles
    for (int i = 0; i < 9; ++i) {
        // Wraps between 760 and -60, both outside the 720 px frame even for the largest bubble, so
        // the jump back is unseen.
        float bx = 90 + i * 140 + 25 * std::sin(t * 2 + i), by = 760 - std::fmod(t * (40 + 9 * i) + i * 90, 820.f);
        float r = 10 + (i % 3) * 7;
        FillBox(img, Ring(bx, by, r, 3), [](float, float) { return Rgb(1, 1, 1, 0.7f); }, int(bx - r - 3), int(by - r - 3),
                int(bx + r + 3), int(by + r + 3));
    }
    // the sprout
    float gx = 640, gy = 300;
    float grow = EaseOut(t / 1.2f);
    // The sway fades in over the second after the stem has stopped growing, so it does not start
    // with a jerk.
    float sway = 4 * std::sin(t * 3) * Clamp01(t - 1.2f);
    float top = gy - 150 * grow;
    if (grow > 0.01f) {
        Sdf stem = Segment(gx, gy + 10, gx + sway, top, 9);
        // The grown shape goes down first and leaves a dark 4 px rim around the lighter one. The
        // box has to hold the rim too, or it is cut off.
        FillBox(img, Grow(stem, 4), [](float, float) { return Hex(0x2E7D32); }, 560, 100, 720, 330);
        FillBox(img, stem, [](float, float) { return Hex(0x66BB47); }, 560, 100, 720, 330);
    }
    float leaf = Elastic((t - 0.8f) / 1.0f);
    // Also keeps a zero width away from Leaf, which divides by it.
    if (leaf > 0.01f) {
        float lx = gx + sway, ly = top + 6;
        Sdf l1 = Leaf(lx, ly, 120 * leaf, 34 * leaf, -150 + sway * 2);
        Sdf l2 = Leaf(lx, ly, 135 * leaf, 38 * leaf, -30 + sway * 2);
        for (const Sdf& l : {l1, l2}) {
            FillBox(img, Grow(l, 4), [](float, float) { return Hex(0x2E7D32); }, 460, 0, 820, 330);
            FillBox(img, l, [](float, float y) { return Mix(Hex(0x9BE15D), Hex(0x5DBB3F), Clamp01((y - 60) / 200)); }, 460, 0, 820, 330);
        }
    }
    // the names
    float k = Elastic((t - 1.3f) / 1.1f);
    if (k > 0.01f) {
        float w = s.title.w * k, h = s.title.h * k;
        Blit(img, s.title, 640 - w / 2, 450 - h / 2, w, h);
    }
    float a = EaseOut((t - 2.0f) / 0.7f);
    if (a > 0.01f) Blit(img, s.title2, 640 - s.title2.w / 2.f, 600 - s.title2.h / 2.f + (1 - a) * 30, float(s.title2.w),
                        float(s.title2.h), a);
    return img;
}

Image Outlined(const Context& ctx, const std::string& text, int pt, RGBA fill, RGBA edge, int edgePx) {
    Image body = Text(ctx.fonts.cjkBold, ctx.fonts.cjkIndex, pt, text, fill);
    Image rim = Text(ctx.fonts.cjkBold, ctx.fonts.cjkIndex, pt, text, edge, edgePx);
    if (body.empty() || rim.empty()) return body;
    Image out(rim.w, rim.h + 8);
    Image sh = Shadow(rim, 6, Rgb(0.1f, 0.2f, 0.1f, 0.35f));
    Blit(out, sh, 0, 8, float(rim.w), float(rim.h));
    Blit(out, rim, 0, 0, float(rim.w), float(rim.h));
    // The body lands edgePx in from the rim's corner, which lines up only if Text makes the rim
    // that much larger on each side.
    Blit(out, body, float(edgePx), float(edgePx), float(body.w), float(body.h));
    return out;
}

}  // namespace

bool BakeVideo(Context& ctx, std::string* err) {
    Scene s;
    s.back = Image(W, H);
    FillPaint(s.back, [](float, float) { return -1.f; },
              [](float, float y) { return Mix(Hex(0xAEE2FF), Hex(0xF4FFF0), y / H); });
    FillPaint(s.back, [](float x, float y) { return (620 + 30 * std::sin(x * 0.006f)) - y; },
              [](float, float) { return Hex(0xA8E39A); });
    FillPaint(s.back, [](float x, float y) { return (670 + 20 * std::sin(x * 0.008f + 2)) - y; },
              [](float, float) { return Hex(0x7ACB6E); });
    // a soft hill for the sprout to stand on
    FillPaint(s.back, Ellipse(640, 900, 760, 590), [](float, float y) { return Mix(Hex(0xD4F5C4), Hex(0xA8E39A), (y - 310) / 400); });
    Fill(s.back, Intersect(Ellipse(640, 318, 120, 38), RoundBox(640, 318, 130, 40, 0)), Hex(0x8D5B3A));
    Fill(s.back, Intersect(Ellipse(640, 312, 108, 28), RoundBox(640, 300, 120, 14, 0)), Hex(0xA87049));
    s.title = Outlined(ctx, "Sprout", 150, Hex(0x4CAF50), Rgb(1, 1, 1), 10);
    s.title2 = Outlined(ctx, "小芽", 100, Hex(0xFF8A3D), Rgb(1, 1, 1), 8);
    // The comma sets the message, then false is returned; err must not be null.
    if (s.title.empty() || s.title2.empty()) return *err = "intro: cannot draw the title text (fonts-noto-cjk)", false;

    std::string out = ctx.Out("video/intro.mp4");
    MakeDirs(out);
    // Raw video has no header, so the size, the rate and the first pix_fmt must match the bytes
    // written below, 1280 * 720 * 3 = 2764800 a frame. The second pix_fmt is for the output.
    std::vector<std::string> argv = {"ffmpeg", "-y", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgb24",
                                     "-s", std::to_string(W) + "x" + std::to_string(H), "-r", std::to_string(FPS),
                                     "-i", "-", "-c:v", "libx264", "-preset", "veryfast", "-crf", "20",
                                     "-pix_fmt", "yuv420p", "-movflags", "+faststart", out};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int fd[2];
    if (pipe(fd) != 0) return *err = "intro: cannot make a pipe", false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd[0], 0);
    // If ffmpeg kept its own copy of the write end, it would never see the end of its input.
    posix_spawn_file_actions_addclose(&fa, fd[1]);
    pid_t pid;
    int rc = posix_spawnp(&pid, "ffmpeg", &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // With no reader left on this side, a write fails once ffmpeg is gone instead of blocking on a
    // full pipe.
    close(fd[0]);
    if (rc != 0) {
        close(fd[1]);
        return *err = "intro: cannot run ffmpeg: install the Debian package ffmpeg", false;
    }
    // Without this, a write after ffmpeg has quit would kill the process; now write returns an
    // error and the loop stops.
    signal(SIGPIPE, SIG_IGN);
    bool writeOk = true;
    const int batch = 12;
    std::vector<std::vector<unsigned char>> rgb(batch, std::vector<unsigned char>(size_t(W) * H * 3));
    for (int f0 = 0; f0 < FRAMES && writeOk; f0 += batch) {
        int n = std::min(batch, FRAMES - f0);
        std::vector<std::thread> th;
        // Each thread fills its own buffer, and i is copied because the loop moves on while the
        // thread runs.
        for (int i = 0; i < n; ++i)
            th.emplace_back([&, i] {
                Image img = Frame(s, f0 + i);
                auto& b = rgb[size_t(i)];
                // The backdrop is opaque, so the premultiplied colour is the final one and alpha
                // can be dropped. The clamp keeps the cast within a byte; 0.5 becomes 128.
                for (size_t p = 0; p < size_t(W) * H; ++p)
                    for (int k = 0; k < 3; ++k)
                        b[p * 3 + size_t(k)] = (unsigned char)std::lround(std::clamp(img.px[p * 4 + size_t(k)], 0.f, 1.f) * 255);
            });
        for (auto& t : th) t.join();
        for (int i = 0; i < n && writeOk; ++i) {
            size_t off = 0, len = rgb[size_t(i)].size();
            while (off < len) {
                // A pipe may take only part of a frame, so off moves on by what was accepted.
                ssize_t w = write(fd[1], rgb[size_t(i)].data() + off, len - off);
                if (w <= 0) {
                    writeOk = false;
                    break;
                }
                off += size_t(w);
            }
        }
    }
    // Closing tells ffmpeg the input is over; waiting for it first would leave both sides waiting.
    close(fd[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!writeOk || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return *err = "intro: ffmpeg could not encode the video (does the Debian ffmpeg have libx264?)", false;
    ++ctx.files;
    return true;
}

}  // namespace bake
