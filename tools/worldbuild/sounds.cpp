// Sounds: the tunes of world/sounds/<name>.txt become the music modules
// sounds/<name>.bk, and the effect recipes of world/samples/<name>.txt the
// effects samples/<name>.voc.
//
// An effect recipe is additive synthesis, line by line:
//   rate <Hz>                  sample rate (a divisor of 1000000 keeps it exact)
//   seconds <length>
//   partial <Hz> <amplitude> <decay seconds>   one decaying sine
//   attack <seconds>           a short rise at the start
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
    };
    std::vector<Partial> partials;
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
            partials.push_back(p);
        } else {
            wbFail("%s: unknown line '%s'", what.c_str(), word.c_str());
        }
    }
    if (partials.empty() || seconds <= 0) wbFail("%s: nothing to sound", what.c_str());
    size_t n = size_t(seconds * rate);
    std::vector<double> wave(n);
    double peak = 0;
    for (size_t i = 0; i < n; i++) {
        double t = double(i) / rate, v = 0;
        for (const Partial &p : partials)
            v += p.amp * std::exp(-t / p.decay) * std::sin(2 * M_PI * p.hz * t);
        if (t < attack) v *= t / attack;
        wave[i] = v;
        peak = std::max(peak, std::fabs(v));
    }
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
