// The open-file dialog in the browser: a hidden <input type=file>. The chosen file's bytes are
// copied into the program's file system and the callback gets that copy's path.
#include <emscripten.h>

#include "engine/Services.h"
#include "SdlInternal.h"

namespace sprout {

// clang-format off
// Opens the browser's file chooser. Its answer lands in Module.sproutDialog: 'pending' while
// open, then {path} for a file or {path: ''} for a cancel.
EM_JS(void, sprout_dialog_open, (const char* accept, int maxBytes), {
  var input = document.createElement('input');
  input.type = 'file';
  input.accept = UTF8ToString(accept);
  input.style.display = 'none';
  document.body.appendChild(input);
  var state = { done: false, path: '', error: '' };
  Module.sproutDialog = state;
  function finish(path, error) {
    if (state.done) return;
    state.done = true;
    state.path = path;
    state.error = error || '';
    if (input.parentNode) input.parentNode.removeChild(input);
  }
  input.addEventListener('cancel', function() { finish(''); });
  input.addEventListener('change', function() {
    var f = input.files && input.files[0];
    if (!f) return finish('');
    if (f.size > maxBytes) return finish('', 'the file is larger than ' + maxBytes + ' bytes');
    f.arrayBuffer().then(function(buf) {
      // Only the name's plain characters: the browser's name must not walk out of the folder.
      var name = f.name.replace(/[^A-Za-z0-9._-]/g, '_').replace(/^[.]+/, '');
      if (!name) name = 'picture';
      try { FS.mkdir('/tmp/chosen'); } catch (e) {}
      var path = '/tmp/chosen/' + name;
      FS.writeFile(path, new Uint8Array(buf));
      finish(path);
    }, function(e) { finish('', 'the file cannot be read (' + e + ')'); });
  });
  // Older browsers send no cancel event: the page gets the focus back without a change.
  window.addEventListener('focus', function() {
    setTimeout(function() { if (!input.files || !input.files.length) finish(''); }, 1500);
  }, { once: true });
  input.click();
});

// 0 while open; 1 with a path (or an empty one for a cancel) and an error text.
EM_JS(int, sprout_dialog_poll, (char* path, int pathSize, char* error, int errorSize), {
  var s = Module.sproutDialog;
  if (!s || !s.done) return 0;
  stringToUTF8(s.path, path, pathSize);
  stringToUTF8(s.error, error, errorSize);
  Module.sproutDialog = null;
  return 1;
});
// clang-format on

namespace {
constexpr int kMaxFileBytes = 64 << 20;
bool gOpen = false;
}  // namespace

DialogRunner::~DialogRunner() = default;

bool DialogRunner::Busy() const { return gOpen; }

bool DialogRunner::Launch(const FileDialogRequest& r) {
  std::string accept;
  for (const FileFilter& f : r.filters)
    for (const std::string& e : f.extensions) accept += (accept.empty() ? "." : ",.") + e;
  gOpen = true;
  sprout_dialog_open(accept.c_str(), kMaxFileBytes);
  return true;
}

std::optional<std::optional<std::string>> DialogRunner::Check() {
  char path[1024], error[256];
  if (!sprout_dialog_poll(path, sizeof path, error, sizeof error)) return std::nullopt;
  gOpen = false;
  if (error[0]) Debug::LogWarning(std::string("nothing was chosen: ") + error);
  std::optional<std::string> answer;
  if (path[0]) answer = std::string(path);
  return std::optional<std::optional<std::string>>(std::in_place, std::move(answer));
}

}  // namespace sprout
