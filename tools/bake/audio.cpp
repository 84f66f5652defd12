// Speech (card names, CommonAudio phrases) through libespeak-ng, and synthesised sounds.
// Every clip is 22050 Hz mono 16-bit, trimmed of silence and matched in loudness.
#include <espeak-ng/speak_lib.h>

#include <functional>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>

#include "common/StrokeFile.h"
#include "bake.hpp"
#include "loudness.hpp"

namespace bake {

namespace {

constexpr int kRate = 22050;
constexpr float kCeiling = 0.891f;  // -1 dBFS
constexpr float kSilenceMs = 8, kFadeInMs = 6, kFadeOutMs = 12;
constexpr float PI = float(M_PI);
using Clip = std::vector<float>;

Clip* gSink = nullptr;
int SynthCallback(short* wav, int n, espeak_EVENT*) {
    if (wav && gSink)
        for (int i = 0; i < n; ++i) gSink->push_back(wav[i] / 32768.f);
    return 0;
}

bool WriteWav(const std::string& path, const Clip& clip) {
    MakeDirs(path);
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = uint32_t(clip.size() * 2);
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(kRate),
        u32(kRate * 2), u16(2), u16(16), out.write("data", 4), u32(bytes);
    for (float s : clip) {
        auto v = int16_t(std::lround(std::clamp(s, -1.f, 1.f) * 32767));
        u16(uint16_t(v));
    }
    return bool(out);
}

// Cuts the silence espeak leaves around a word, keeping a short breath at both ends.
Clip Trim(const Clip& in, float threshold = 0.01f) {
    size_t a = 0, b = in.size();
    while (a < b && std::abs(in[a]) < threshold) ++a;
    while (b > a && std::abs(in[b - 1]) < threshold) --b;
    if (a >= b) return {};
    size_t pre = kRate * 20 / 1000, post = kRate * 60 / 1000;
    a = a > pre ? a - pre : 0;
    b = std::min(in.size(), b + post);
    return Clip(in.begin() + long(a), in.begin() + long(b));
}

// Every clip starts with a few milliseconds of digital silence and fades in and out, so that
// starting or cutting one never clicks.
void Edges(Clip& c) {
    size_t in = std::min(c.size() / 3, size_t(kFadeInMs * kRate / 1000));
    size_t out = std::min(c.size() / 3, size_t(kFadeOutMs * kRate / 1000));
    for (size_t i = 0; i < in; ++i) c[i] *= 0.5f - 0.5f * std::cos(PI * float(i) / float(in));
    for (size_t i = 0; i < out; ++i) c[c.size() - 1 - i] *= 0.5f - 0.5f * std::cos(PI * float(i) / float(out));
    c.insert(c.begin(), size_t(kSilenceMs * kRate / 1000), 0.f);
}

// Brings peaks above the ceiling down with a smooth gain (a few milliseconds to close, 60 ms to
// open again), so that loud syllables stay unclipped without lowering the whole clip.
void Limit(Clip& c, float ceiling) {
    std::vector<float> need(c.size());
    for (size_t i = 0; i < c.size(); ++i) need[i] = std::min(1.f, ceiling / std::max(std::abs(c[i]), 1e-9f));
    const float open = 1 - std::exp(-1.f / (0.060f * kRate)), close = 1 - std::exp(-1.f / (0.003f * kRate));
    std::vector<float> g(need);
    for (size_t i = 1; i < g.size(); ++i) g[i] = std::min(need[i], g[i - 1] + (1 - g[i - 1]) * open);
    for (size_t i = g.size() - 1; i-- > 0;) g[i] = std::min(g[i], g[i + 1] + (1 - g[i + 1]) * close);
    for (size_t i = 0; i < c.size(); ++i) c[i] *= g[i];
}

// Gain to the target loudness (EBU R128), peaks kept under -1 dBFS.
void Normalise(Clip& c, double targetLufs) {
    // Limiting takes a little loudness away: measure again until the gain is settled.
    for (int pass = 0; pass < 4; ++pass) {
        double l = Loudness(c, kRate);
        if (!std::isfinite(l)) break;
        float gain = float(std::pow(10.0, (targetLufs - l) / 20));
        for (float& s : c) s *= gain;
        Limit(c, kCeiling);
        if (std::abs(gain - 1) < 0.01f) break;
    }
    Limit(c, kCeiling);  // a clip too quiet to measure is still never clipped
}

// A bell-like note: a few harmonics with an exponential decay.
void Note(Clip& c, float start, float freq, float len, float amp) {
    size_t s0 = size_t(start * kRate), n = size_t(len * kRate);
    if (c.size() < s0 + n) c.resize(s0 + n, 0);
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / kRate;
        float env = std::min(1.f, t / 0.005f) * std::exp(-t * 5.5f / len);
        float v = std::sin(2 * PI * freq * t) + 0.35f * std::sin(4 * PI * freq * t) + 0.12f * std::sin(6 * PI * freq * t);
        c[s0 + i] += amp * env * v;
    }
}

Clip Chime(const std::string& kind) {
    Clip c;
    if (kind == "up") {
        Note(c, 0.00f, 784, 0.25f, 0.3f), Note(c, 0.07f, 988, 0.25f, 0.3f), Note(c, 0.14f, 1319, 0.35f, 0.3f);
    } else if (kind == "down") {
        Note(c, 0.00f, 392, 0.25f, 0.3f), Note(c, 0.12f, 330, 0.35f, 0.3f);
    } else if (kind == "done") {
        Note(c, 0.00f, 523, 0.3f, 0.25f), Note(c, 0.09f, 659, 0.3f, 0.25f), Note(c, 0.18f, 784, 0.3f, 0.25f);
        Note(c, 0.27f, 1047, 0.6f, 0.3f), Note(c, 0.27f, 659, 0.6f, 0.15f);
    }
    return c;
}

Clip Concat(Clip a, const Clip& b, float gap) {
    if (a.empty()) return b;
    a.resize(a.size() + size_t(gap * kRate), 0);
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Speaker {
    Context& ctx;
    bool ok = false;
    explicit Speaker(Context& c) : ctx(c) {
        int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (rate != kRate) {
            ctx.Fatal("espeak-ng did not start (it gave " + std::to_string(rate) +
                      "): install the Debian packages espeak-ng and espeak-ng-data");
            return;
        }
        espeak_SetSynthCallback(SynthCallback);
        ok = true;
    }
    ~Speaker() {
        if (ok) espeak_Terminate();
    }
    Clip Say(const std::string& voice, const std::string& text, int rate, int pitch) {
        Clip c;
        if (!ok) return c;
        if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
            ctx.Fatal("espeak-ng has no voice " + voice + ": install the Debian package espeak-ng-data");
            ok = false;
            return c;
        }
        espeak_SetParameter(espeakRATE, rate, 0);
        espeak_SetParameter(espeakPITCH, pitch, 0);
        gSink = &c;
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        espeak_Synchronize();
        gSink = nullptr;
        return Trim(c);
    }
};

// A clip that could not be made still exists, as a soft blip, so every path the games play is there.
void SaveClip(Context& ctx, const std::string& rel, Clip c, double targetLufs) {
    if (c.empty()) {
        ctx.Log(rel + ": no sound came out; wrote a short tone instead");
        ++ctx.placeholders;
        Note(c, 0, 660, 0.2f, 0.3f);
    }
    Edges(c);
    Normalise(c, targetLufs);
    if (!WriteWav(ctx.Out(rel), c)) ctx.Log(rel + ": cannot write the clip");
    ++ctx.files;
}

std::vector<std::string> SplitTabs(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string f;
    while (std::getline(ss, f, '\t')) out.push_back(f);
    return out;
}

// Each line of a tab-separated source of the content folder with at least `fields` fields;
// "#" starts a comment line. A short line or an empty file is logged.
void ForEachRow(Context& ctx, const std::string& file, size_t fields,
                const std::function<void(const std::vector<std::string>&)>& fn) {
    std::ifstream in(ctx.contentDir + "/" + file);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto f = SplitTabs(line);
        if (f.size() < fields) {
            ctx.Log(file + ": skipped a line with too few fields: " + line);
            continue;
        }
        fn(f);
        ++n;
    }
    if (n == 0) ctx.Log(file + ": no clips (is content/" + file + " there?)");
}

}  // namespace

namespace {

// Each game's instruction, a little slower than the feedback phrases (a child follows it).
void SayInstructions(Context& ctx, Speaker& sp) {
    for (const GameRows& g : ctx.games) {
        SaveClip(ctx, "audio/say/" + g.name + "_cn.wav", sp.Say("cmn-latn-pinyin", g.sayCn, 145, 60), kPhraseLufs);
        SaveClip(ctx, "audio/say/" + g.name + "_en.wav", sp.Say("en-us", g.sayEn, 140, 60), kPhraseLufs);
    }
}

// Each game's name, as a card's name is said: a tile touched on the home page says it.
void SayNames(Context& ctx, Speaker& sp) {
    for (const GameRows& g : ctx.games)
        SaveClip(ctx, "audio/name/" + g.name + "_cn.wav", sp.Say("cmn-latn-pinyin", g.nameCn, 135, 55), kNameLufs);
}

}  // namespace

void BakeGameVoices(Context& ctx) {
    Speaker sp(ctx);
    if (sp.ok) SayInstructions(ctx, sp), SayNames(ctx, sp);
}

void BakeVoices(Context& ctx) {
    Speaker sp(ctx);
    if (!sp.ok) return;
    const std::string cn = "cmn-latn-pinyin", en = "en-us";
    for (const CardRow& c : ctx.cards) {
        std::string base = "voice/" + c.type + "/";
        std::string file = "/" + std::to_string(c.id) + ".wav";
        SaveClip(ctx, base + "cn" + file, sp.Say(cn, c.sayCn.empty() ? c.name : c.sayCn, 135, 55), kNameLufs);
        // A letter has one clip, its Mandarin reading, for both languages.
        if (HasEnglishClip(c.type))
            SaveClip(ctx, base + "en" + file, sp.Say(en, c.sayEn.empty() ? c.nameEn : c.sayEn, 140, 60), kNameLufs);
    }
    // The writing game's characters: Mandarin from the reading (letters by their English names
    // in both), English by the meaning.
    for (const WriteRow& w : ctx.cardsOnly ? std::vector<WriteRow>() : LoadWriteRows(ctx)) {
        std::string key = sprout::strokes::KeyOf(w.text);
        Clip eng = sp.Say(en, w.english, 140, 60);
        Clip zh = w.sayCn.empty() ? eng : sp.Say(cn, w.sayCn, 135, 55);
        SaveClip(ctx, "voice/write/cn/" + key + ".wav", zh, kNameLufs);
        SaveClip(ctx, "voice/write/en/" + key + ".wav", eng, kNameLufs);
    }
    ForEachRow(ctx, "common_audio.tsv", 4, [&](const std::vector<std::string>& f) {
        Clip voice = sp.Say(cn, f[3], 150, 70);
        SaveClip(ctx, "audio/common/" + f[0] + "_" + f[1] + ".wav", Concat(Chime(f[2]), voice, 0.02f), kPhraseLufs);
    });
    // The speech synthesiser's output leans on what it said before: the games' sentences and
    // names keep their places in the sequence, so each bake says every clip alike.
    SayInstructions(ctx, sp);
    // The shell's own sentences (the gate, the learning path), as slow as the instructions.
    ForEachRow(ctx, "instructions.tsv", 3, [&](const std::vector<std::string>& f) {
        SaveClip(ctx, "audio/say/" + f[0] + "_cn.wav", sp.Say(cn, f[1], 145, 60), kPhraseLufs);
        SaveClip(ctx, "audio/say/" + f[0] + "_en.wav", sp.Say(en, f[2], 140, 60), kPhraseLufs);
    });
    SayNames(ctx, sp);
    // The words of the pause panel's buttons (and a few more), said as they are pressed.
    ForEachRow(ctx, "button_words.tsv", 2, [&](const std::vector<std::string>& f) {
        SaveClip(ctx, "audio/word/" + f[0] + "_cn.wav", sp.Say(cn, f[1], 135, 55), kNameLufs);
    });
}

void BakeSfx(Context& ctx) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> U(-1, 1);
    auto make = [&](float len, auto fn) {
        Clip c(size_t(len * kRate));
        for (size_t i = 0; i < c.size(); ++i) c[i] = fn(float(i) / kRate);
        return c;
    };
    float lp = 0;
    SaveClip(ctx, "audio/sfx/click.wav", make(0.05f, [&](float t) {
                 return std::exp(-t * 120) * (0.6f * std::sin(2 * PI * 1800 * t) + 0.3f * U(rng));
             }), kSfxLufs);
    SaveClip(ctx, "audio/sfx/pop.wav", make(0.12f, [&](float t) {
                 float f = 700 - 3500 * t;
                 return std::exp(-t * 30) * std::sin(2 * PI * f * t);
             }), kSfxLufs);
    SaveClip(ctx, "audio/sfx/whoosh.wav", make(0.4f, [&](float t) {
                 float env = std::sin(PI * t / 0.4f);
                 float k = 0.05f + 0.25f * env;  // a one-pole low-pass that opens and closes
                 lp += k * (U(rng) - lp);
                 return env * env * lp * 2.5f;
             }), kSfxLufs);
    SaveClip(ctx, "audio/sfx/flip.wav", make(0.16f, [&](float t) {
                 float a = std::exp(-t * 90) * U(rng);
                 float b = t > 0.07f ? std::exp(-(t - 0.07f) * 80) * (0.5f * U(rng) + 0.5f * std::sin(2 * PI * 900 * t)) : 0;
                 return 0.6f * a + b;
             }), kSfxLufs);
    // A soft falling pair of notes for a stroke that did not count: no buzzer for a small child.
    Clip soft;
    Note(soft, 0, 392, 0.22f, 0.16f), Note(soft, 0.14f, 330, 0.3f, 0.14f);
    SaveClip(ctx, "audio/sfx/soft.wav", soft, kSfxLufs);
    SaveClip(ctx, "audio/sfx/tick.wav", make(0.06f, [&](float t) {
                 return std::exp(-t * 90) * (std::sin(2 * PI * 1250 * t) + 0.4f * std::sin(2 * PI * 2600 * t));
             }), kSfxLufs);
    Clip star;
    for (int i = 0; i < 5; ++i) Note(star, 0.06f * i, 1047.f * std::pow(2.f, i * 4 / 12.f), 0.35f, 0.25f);
    SaveClip(ctx, "audio/sfx/star.wav", star, kSfxLufs);
    Clip cheer;
    const float seq[] = {523, 659, 784, 1047};
    for (int i = 0; i < 4; ++i) Note(cheer, 0.1f * i, seq[i], 0.4f, 0.25f);
    Note(cheer, 0.42f, 523, 0.9f, 0.18f), Note(cheer, 0.42f, 659, 0.9f, 0.18f), Note(cheer, 0.42f, 784, 0.9f, 0.18f),
        Note(cheer, 0.42f, 1047, 0.9f, 0.22f);
    for (int i = 0; i < 8; ++i) Note(cheer, 0.45f + 0.07f * i, 1568.f + 220 * (i % 3), 0.25f, 0.08f);
    SaveClip(ctx, "audio/sfx/cheer.wav", cheer, kSfxLufs);
}

}  // namespace bake
