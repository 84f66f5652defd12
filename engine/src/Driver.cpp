/*
 * Plays a text script against the engine, one command per line. Next() is called repeatedly and
 * works off three things in order: frames still owed, then queued steps, then the next script
 * line. Execute() parses that line and either acts at once or queues steps, each holding input
 * events, a frame count and an optional action. Because a line is read only once the queue is
 * empty, a command sees the state left by the frames of those before it. Errors go through Fail(),
 * which ends the run with an exit code.
 */
#include "engine/Driver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <sstream>
#include <string_view>

#include "Internal.h"
#include "engine/Numbers.h"

namespace sprout {

Driver::Driver(Engine& engine, std::ostream& out, float step) : engine_(engine), out_(out), step_(step) {}

// Starts a fresh run: queue, owed frames, done flag and exit code are all reset, while the log and
// clip marks carry on. Blank lines are stored too, since the index into lines_ gives the line
// number in error messages.
void Driver::SetScript(std::string text, std::string sourceName) {
  lines_.clear();
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    // getline cuts at '\n' only, so a CRLF script would otherwise leave '\r' at the end of typed
    // text and paths.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }
  source_ = std::move(sourceName);
  next_ = 0;
  steps_.clear();
  framesLeft_ = 0;
  done_ = false;
  exit_ = 0;
}

// Rounds to the nearest whole frame and never goes below zero. With a step of 0.02, 0.5 seconds
// gives 25 frames and 0.009 seconds gives 0. step_ must be positive.
int Driver::FramesFor(float seconds) const { return std::max(0, (int)std::lround(seconds / step_)); }

// Reports and marks the run as over but does not throw, so a caller has to return right after it.
// Dropping the queue and the owed frames keeps leftovers of the script from being played. Failed
// checks pass code 1.
void Driver::Fail(int lineNo, const std::string& msg, int code) {
  out_ << source_ << ":" << lineNo << ": " << msg << "\n";
  out_.flush();
  done_ = true;
  exit_ = code;
  steps_.clear();
  framesLeft_ = 0;
}

// Rect objects give the centre of their screen rectangle; others are projected through the main
// camera, with the depth dropped.
Vector2 Driver::ScreenPointOf(GameObject* g) {
  if (g->isRect()) return g->ScreenRect().center();
  Vector3 s = Camera::main()->WorldToScreenPoint(g->position());
  return {s.x, s.y};
}

Driver::Status Driver::Next() {
  for (;;) {
    // Checked on every turn of the loop, so a quit request also cuts short a long wait.
    if (Application::quitRequested()) done_ = true;
    if (done_) return Status::Done;
    if (framesLeft_ > 0) {
      --framesLeft_;
      return Status::Frame;
    }
    if (!steps_.empty()) {
      // Moved out and popped before it runs, because its action may call Fail(), which clears
      // steps_.
      Step s = std::move(steps_.front());
      steps_.pop_front();
      if (s.action) s.action();
      for (auto& e : s.events) engine_.Inject(e);
      // A step with 0 frames owes nothing, so the loop goes on to the next step or line within the
      // same call.
      framesLeft_ = s.frames;
      continue;
    }
    if (next_ >= lines_.size()) {
      done_ = true;
      return Status::Done;
    }
    size_t idx = next_++;
    Execute(lines_[idx], (int)idx + 1);
  }
}

namespace {
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}
bool ParseFloat(const std::string& s, float& v) { return ParseNumber(s, v); }
bool ParseInt(const std::string& s, int& v) { return ParseNumber(s, v); }
// Bytes of the UTF-8 character at s[i], 0 when it is not one.
size_t Utf8Length(std::string_view s, size_t i) {
  unsigned char c = s[i];
  // The lead byte gives the length. 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could
  // only start overlong forms, and bytes above 0xF4 lie past the Unicode range.
  size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if (((unsigned char)s[i + k] & 0xC0) != 0x80) return 0;
  return n;
}

// Echoed text in an error message, quoted: cut to kShownBytes, and what a terminal would act on
// (control bytes, escapes, broken UTF-8) written out as \n, \t, \xNN.
constexpr size_t kShownBytes = 200;
std::string Quoted(std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    size_t n = Utf8Length(s, i);
    // The limit counts input bytes, and a character is never split. In a 250-byte text with a
    // two-byte character at index 199, the loop stops there and 51 bytes are reported as left out.
    // A broken byte has n == 0 but still counts as one.
    if (i + std::max<size_t>(n, 1) > kShownBytes) break;
    if (n > 1) {
      out.append(s.substr(i, n));
      i += n;
      continue;
    }
    // Only single bytes get here: ASCII, or a byte that starts no valid character. Byte 0x1b
    // becomes \x1b.
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\\' || c == '"')
      out += {'\\', (char)c};
    else if (c < 0x20 || c >= 0x7F)
      out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    else
      out += (char)c;
    ++i;
  }
  out += '"';
  if (i < s.size()) out += " (and " + std::to_string(s.size() - i) + " bytes more)";
  return out;
}
RawInputEvent Ev(RawInputEvent::Kind k, Vector2 p, int finger = 0) {
  RawInputEvent e{k};
  e.position = p;
  e.finger = finger;
  return e;
}
}  // namespace

// Runs one script line. Queries and checks act immediately; commands that feed input or need a
// frame to pass append to steps_, which Next() plays after this returns.
void Driver::Execute(const std::string& raw, int lineNo) {
  auto w = Split(raw);
  if (w.empty()) return;
  // The rest of the line after the command, as it stands: a text or a path, '#' and spaces included.
  auto rest = [&] {
    std::string_view r(raw);
    // Only whitespace can precede the first word, so find() hits the command itself. "  type a  b"
    // leaves "a  b", with the inner spaces kept.
    r.remove_prefix(std::min(r.size(), r.find(w[0]) + w[0].size()));
    while (!r.empty() && (r.front() == ' ' || r.front() == '\t')) r.remove_prefix(1);
    return std::string(r);
  };
  if (w[0] != "expect-log" && w[0] != "type" && w[0] != "dialog") {
    // '#' starts a comment elsewhere.
    if (auto hash = raw.find('#'); hash != std::string::npos) w = Split(raw.substr(0, hash));
    if (w.empty()) return;
  }
  // Bound only now, since the second Split above replaces the strings this refers to.
  const std::string& cmd = w[0];
  // The count includes the command word, so "scene NAME" needs 2. On false the failure is already
  // reported.
  auto need = [&](size_t n, const char* usage) {
    if (w.size() != n) {
      Fail(lineNo, std::string("usage: ") + usage);
      return false;
    }
    return true;
  };
  // Reads w[i] and w[i + 1] without a bounds check, so the word count must be checked first.
  auto point = [&](size_t i, Vector2& p) {
    if (!ParseFloat(w[i], p.x) || !ParseFloat(w[i + 1], p.y)) {
      Fail(lineNo, "bad number in " + Quoted(raw));
      return false;
    }
    return true;
  };
  auto object = [&](const std::string& path) -> GameObject* {
    GameObject* g = GameObject::FindPath(path);
    if (!g || !g->activeInHierarchy()) {
      Fail(lineNo, "no active object at path " + Quoted(path));
      return nullptr;
    }
    return g;
  };

  if (cmd == "scene") {
    if (!need(2, "scene NAME")) return;
    if (!SceneManager::HasScene(w[1])) return Fail(lineNo, "unknown scene " + Quoted(w[1]));
    SceneManager::LoadScene(w[1]);
    steps_.push_back({{}, 1, nullptr});
  } else if (cmd == "wait") {
    float s;
    if (!need(2, "wait SECONDS")) return;
    if (!ParseFloat(w[1], s) || s < 0) return Fail(lineNo, "bad number in " + Quoted(raw));
    // Bounds the frame count: at a step of 1/60 a day is 5184000 frames, which fits an int.
    if (s > 86400) return Fail(lineNo, "wait is longer than a day");
    steps_.push_back({{}, FramesFor(s), nullptr});
  } else if (cmd == "press" || cmd == "move" || cmd == "release") {
    Vector2 p;
    if (!need(3, "press|move|release X Y") || !point(1, p)) return;
    auto k = cmd == "press" ? RawInputEvent::MouseDown : cmd == "move" ? RawInputEvent::MouseMove : RawInputEvent::MouseUp;
    // The pointer is moved to the spot before the button changes. For "move" both events are the
    // same.
    steps_.push_back({{Ev(RawInputEvent::MouseMove, p), Ev(k, p)}, 1, nullptr});
  } else if (cmd == "tap") {
    Vector2 p;
    if (!need(3, "tap X Y") || !point(1, p)) return;
    steps_.push_back({{Ev(RawInputEvent::MouseMove, p), Ev(RawInputEvent::MouseDown, p)}, 1, nullptr});
    // The release is a step of its own, so a frame passes while the button is down.
    steps_.push_back({{Ev(RawInputEvent::MouseUp, p)}, 1, nullptr});
  } else if (cmd == "touch") {
    Vector2 p;
    int id;
    if (!need(5, "touch begin|move|end ID X Y")) return;
    if (!ParseInt(w[2], id)) return Fail(lineNo, "bad finger id in " + Quoted(raw));
    if (!point(3, p)) return;
    RawInputEvent::Kind k;
    if (w[1] == "begin")
      k = RawInputEvent::TouchBegin;
    else if (w[1] == "move")
      k = RawInputEvent::TouchMove;
    else if (w[1] == "end")
      k = RawInputEvent::TouchEnd;
    else
      return Fail(lineNo, "touch phase must be begin, move or end");
    steps_.push_back({{Ev(k, p, id)}, 1, nullptr});
  } else if (cmd == "key") {
    if (!need(2, "key space|return|backspace")) return;
    static const std::pair<const char*, KeyCode> kKeys[] = {
        {"space", KeyCode::Space}, {"return", KeyCode::Return}, {"backspace", KeyCode::Backspace}};
    const KeyCode* key = nullptr;
    for (auto& k : kKeys)
      if (w[1] == k.first) key = &k.second;
    if (!key) return Fail(lineNo, "unknown key " + Quoted(w[1]) + " (space, return or backspace)");
    RawInputEvent d{RawInputEvent::KeyDown}, u{RawInputEvent::KeyUp};
    d.key = u.key = (int)*key;
    steps_.push_back({{d}, 1, nullptr});
    steps_.push_back({{u}, 1, nullptr});
  } else if (cmd == "find") {
    if (!need(2, "find NAME")) return;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
      // An inactive or destroyed object hides its whole subtree from the search.
      if (!g->activeSelf() || g->destroyed()) return;
      if (g->name == w[1]) out_ << g->Path() << "\n";
      for (auto& k : g->children()) walk(k.get());
    };
    // Either root may be null, and the roots themselves are not matched. Finding nothing prints
    // nothing and is no failure.
    for (auto* r : {W().root.get(), W().survivors.get()})
      if (r)
        for (auto& k : r->children()) walk(k.get());
  } else if (cmd == "click" || cmd == "touch-click") {
    if (!need(2, "click PATH")) return;
    GameObject* g = object(w[1]);
    if (!g) return;
    // Worked out once, so the release lands on the same point even if the object moves after the
    // press.
    Vector2 p = ScreenPointOf(g);
    if (cmd == "click") {
      steps_.push_back({{Ev(RawInputEvent::MouseMove, p), Ev(RawInputEvent::MouseDown, p)}, 1, nullptr});
      steps_.push_back({{Ev(RawInputEvent::MouseUp, p)}, 1, nullptr});
    } else {
      steps_.push_back({{Ev(RawInputEvent::TouchBegin, p, 0)}, 1, nullptr});
      steps_.push_back({{Ev(RawInputEvent::TouchEnd, p, 0)}, 1, nullptr});
    }
  } else if (cmd == "drag" || cmd == "touch-drag") {
    if (w.size() != 4 && w.size() != 5) return Fail(lineNo, "usage: drag PATH X Y [SECONDS]");
    Vector2 to;
    float secs = 0.5f;
    if (!point(2, to)) return;
    if (w.size() == 5 && (!ParseFloat(w[4], secs) || secs < 0)) return Fail(lineNo, "bad number in " + Quoted(raw));
    // A drag queues one step per frame, 3600 for 60 seconds at a step of 1/60, whereas a wait is a
    // single step.
    if (secs > 60) return Fail(lineNo, "a drag takes at most 60 seconds");
    GameObject* g = object(w[1]);
    if (!g) return;
    Vector2 from = ScreenPointOf(g);
    bool touch = cmd == "touch-drag";
    auto down = touch ? Ev(RawInputEvent::TouchBegin, from, 0) : Ev(RawInputEvent::MouseDown, from);
    std::vector<RawInputEvent> first;
    if (!touch) first.push_back(Ev(RawInputEvent::MouseMove, from));
    first.push_back(down);
    steps_.push_back({first, 1, nullptr});
    // At least one move, so a drag of 0 seconds still reaches its target.
    int n = std::max(1, FramesFor(secs));
    for (int i = 1; i <= n; ++i) {
      // i starts at 1 and ends at n, so the last move lands on the target. From x 100 to 200 with
      // n = 4, the moves go to 125, 150, 175 and 200.
      Vector2 p = Vector2::Lerp(from, to, (float)i / n);
      steps_.push_back({{touch ? Ev(RawInputEvent::TouchMove, p, 0) : Ev(RawInputEvent::MouseMove, p)}, 1, nullptr});
    }
    steps_.push_back({{touch ? Ev(RawInputEvent::TouchEnd, to, 0) : Ev(RawInputEvent::MouseUp, to)}, 1, nullptr});
  } else if (cmd == "toggle") {
    if (!need(3, "toggle PATH on|off")) return;
    if (w[2] != "on" && w[2] != "off") return Fail(lineNo, "toggle state must be on or off");
    GameObject* g = object(w[1]);
    if (!g) return;
    auto* t = g->GetComponent<Toggle>();
    if (!t) return Fail(lineNo, "object " + Quoted(w[1]) + " is not a toggle");
    // Sets the state directly, without a simulated click, so the toggle need not be reachable by
    // the pointer.
    t->SetIsOn(w[2] == "on");
    steps_.push_back({{}, 1, nullptr});
  } else if (cmd == "show") {
    // A panel a finished game opens, shown without playing the game: screenshots and checks.
    if (!need(2, "show PATH")) return;
    // Looked up without the active check of object(), because the panel is usually still hidden.
    GameObject* g = GameObject::FindPath(w[1]);
    if (!g) return Fail(lineNo, "no object at path \"" + w[1] + "\"");
    g->SetActive(true);
    g->SetAsLastSibling();
    steps_.push_back({{}, 1, nullptr});
  } else if (cmd == "dump") {
    if (w.size() > 2) return Fail(lineNo, "usage: dump [PATH]");
    GameObject* g = nullptr;
    if (w.size() == 2) {
      g = GameObject::FindPath(w[1]);
      if (!g) return Fail(lineNo, "no object at path " + Quoted(w[1]));
    }
    out_ << DumpJson(g) << "\n";
  } else if (cmd == "log") {
    auto& lines = Debug::Lines();
    // Prints only what came since the last "log". A mark past the end means the list has shrunk,
    // so printing starts over: with mark 40 and 12 lines, all 12 are shown.
    if (logMark_ > lines.size()) logMark_ = 0;
    for (size_t i = logMark_; i < lines.size(); ++i) out_ << lines[i] << "\n";
    logMark_ = lines.size();
  } else if (cmd == "clips") {
    auto clips = engine_.backend() ? engine_.backend()->PlayedClips() : std::vector<std::string>{};
    if (clipMark_ > clips.size()) clipMark_ = 0;
    for (size_t i = clipMark_; i < clips.size(); ++i) out_ << clips[i] << "\n";
    clipMark_ = clips.size();
  } else if (cmd == "playing") {
    for (const std::string& c : Voice::Sounding()) out_ << c << "\n";
  } else if (cmd == "type") {
    // The rest of the line is typed as one piece of text, as a keyboard or an input method sends it.
    std::string text = rest();
    if (text.empty()) return Fail(lineNo, "usage: type TEXT");
    RawInputEvent e{RawInputEvent::Text};
    e.text = text;
    steps_.push_back({{e}, 1, nullptr});
  } else if (cmd == "expect-log") {
    std::string text = rest();
    if (text.empty()) return Fail(lineNo, "usage: expect-log TEXT");
    // Looks at the log as it is now and does not wait, so a script has to let the needed frames
    // pass first.
    if (!Debug::Contains(text)) return Fail(lineNo, "no log line contains " + Quoted(text), 1);
  } else if (cmd == "dialog") {
    std::string path = rest();
    if (path.empty()) return Fail(lineNo, "usage: dialog PATH|cancel");
    // Without a backend the command is accepted and does nothing.
    if (!engine_.backend()) return;
    if (path == "cancel")
      engine_.backend()->QueueDialogAnswer(std::nullopt);
    else
      engine_.backend()->QueueDialogAnswer(path);
  } else if (cmd == "screenshot") {
    if (!need(2, "screenshot FILE.png")) return;
    // Copied because the queued action runs after Execute() has returned and w is gone.
    std::string file = w[1];
    // Drawn first, so the picture shows the state after every command so far.
    steps_.push_back({{}, 1, nullptr});
    // A picture that could not be written stops the run as a failed check does.
    steps_.push_back({{}, 0, [this, file, lineNo] {
                        if (engine_.backend() && engine_.backend()->Screenshot(file))
                          out_ << "screenshot " << file << "\n";
                        else
                          Fail(lineNo, "screenshot " + file + " could not be written", 1);
                      }});
  } else if (cmd == "quit") {
    // The queue is empty whenever a line runs, so nothing is cut off, and the exit code stays 0.
    done_ = true;
  } else {
    Fail(lineNo, "unknown command " + Quoted(cmd));
  }
}

}  // namespace sprout
