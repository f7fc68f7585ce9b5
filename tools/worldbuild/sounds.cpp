// Sounds: the tunes of world/sounds/<name>.txt become the music modules
// sounds/<name>.bk, and the effect recipes of world/samples/<name>.txt the
// effects samples/<name>.voc.
//
// An effect recipe is additive synthesis, line by line:
//   rate <Hz>                  sample rate (a divisor of 1000000 keeps it exact)
//   seconds <length>
//   partial <Hz> <amplitude> <decay seconds>   one decaying sine
//   attack <seconds>           a short rise at the start
//   noise <amplitude> <decay seconds> [<smoothing 0..1>]   decaying noise, darker
//                              the more it is smoothed
//   at <seconds> [<until>]     the sources below sound from then on (until then)
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "sound_writers.h"
#include "worldbuild.h"

namespace {

std::vector<std::string> wbSourcesIn(const std::string &dir) {
    std::vector<std::string> stems;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".txt") stems.push_back(entry.path().stem().string());
    std::sort(stems.begin(), stems.end());
    return stems;
}

std::vector<uint8_t> wbSynthEffect(const std::vector<std::string> &lines, const std::string &what,
                                   uint32_t *rateOut) {
    uint32_t rate = 10000;
    double seconds = 1, attack = 0.002;
    struct Partial {
        double hz, amp, decay;
        double from, until; // seconds the source sounds in
        bool noise;
        double smooth; // of the noise
    };
    std::vector<Partial> partials;
    double from = 0, until = 1e9;
    for (std::string line : lines) {
        size_t semi = line.find(';');
        if (semi != std::string::npos) line.resize(semi);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        if (word == "rate") {
            in >> rate;
        } else if (word == "seconds") {
            in >> seconds;
        } else if (word == "attack") {
            in >> attack;
        } else if (word == "partial") {
            Partial p{};
            in >> p.hz >> p.amp >> p.decay;
            if (p.hz <= 0 || p.decay <= 0) wbFail("%s: bad partial", what.c_str());
            p.from = from, p.until = until;
            partials.push_back(p);
        } else if (word == "noise") {
            Partial p{};
            p.noise = true;
            in >> p.amp >> p.decay;
            if (!(in >> p.smooth)) p.smooth = 0;
            if (p.decay <= 0 || p.smooth < 0 || p.smooth >= 1)
                wbFail("%s: bad noise", what.c_str());
            p.from = from, p.until = until;
            partials.push_back(p);
        } else if (word == "at") {
            in >> from;
            if (!(in >> until)) until = 1e9;
            if (from < 0 || until <= from) wbFail("%s: bad 'at'", what.c_str());
        } else {
            wbFail("%s: unknown line '%s'", what.c_str(), word.c_str());
        }
    }
    if (partials.empty() || seconds <= 0) wbFail("%s: nothing to sound", what.c_str());
    size_t n = size_t(seconds * rate);
    std::vector<double> wave(n);
    std::vector<double> smoothed(partials.size(), 0.0);
    uint32_t seed = 12345; // the same noise at every build
    double peak = 0;
    for (size_t i = 0; i < n; i++) {
        double t = double(i) / rate, v = 0;
        seed = seed * 1103515245u + 12345u;
        double white = double(seed >> 8 & 0xFFFF) / 32768.0 - 1.0;
        for (size_t k = 0; k < partials.size(); k++) {
            const Partial &p = partials[k];
            if (t < p.from || t >= p.until) continue;
            double age = t - p.from;
            if (p.noise) {
                smoothed[k] = p.smooth * smoothed[k] + (1 - p.smooth) * white;
                v += p.amp * std::exp(-age / p.decay) * smoothed[k];
            } else {
                v += p.amp * std::exp(-age / p.decay) * std::sin(2 * M_PI * p.hz * age);
            }
        }
        if (t < attack) v *= t / attack;
        wave[i] = v;
        peak = std::max(peak, std::fabs(v));
    }
    if (peak == 0) wbFail("%s: nothing sounds", what.c_str());
    std::vector<uint8_t> samples(n);
    for (size_t i = 0; i < n; i++)
        samples[i] = uint8_t(std::lround(128 + 120 * wave[i] / peak));
    *rateOut = rate;
    return samples;
}

void buildSounds(const WorldContext &ctx) {
    for (const std::string &stem : wbSourcesIn(ctx.src + "/sounds")) {
        std::string src = ctx.src + "/sounds/" + stem + ".txt";
        HscSong song = wbParseTune(wbReadLines(src), src);
        wbWriteFile(ctx.out + "/sounds/" + stem + ".bk", wbWriteHsc(song));
    }
    for (const std::string &stem : wbSourcesIn(ctx.src + "/samples")) {
        std::string src = ctx.src + "/samples/" + stem + ".txt";
        uint32_t rate = 0;
        std::vector<uint8_t> samples = wbSynthEffect(wbReadLines(src), src, &rate);
        wbWriteFile(ctx.out + "/samples/" + stem + ".voc", wbWriteVoc(samples, rate));
    }
}

WorldStage soundsStage(40, "sounds", buildSounds);

} // namespace
