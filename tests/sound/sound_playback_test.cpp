// Plays the built jingle and tunes through the drivers the game uses (ALSA for
// the output, DIGMID with patches.dat for the music) and records what comes
// out: ALSA is pointed at the end-to-end tests' configuration, which writes
// WAV files instead of driving a sound card, and Allegro runs on a private
// virtual display because its timer needs one. The recordings must be
// audible, must never reach full scale, the title tune must sound as loud on
// the left as on the right, and the level tune must play on across its loop
// point without a gap.
#include "support/built_files.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// Allegro leaks here, not the test: DIGMID never closes patches.dat after
// play_midi loads a tune's patches, and the ALSA driver keeps its output
// handles past remove_sound. Full stacks let the suppressions see those calls.
extern "C" const char *__asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char *__lsan_default_suppressions() { return "leak:play_midi\nleak:install_sound\n"; }

namespace {

constexpr unsigned TEST_TIME_LIMIT_S = 120;
constexpr int FULL_SCALE = 32767;
constexpr double AUDIBLE_MIN_RMS = 1000.0; // about -30 dBFS
constexpr double GAP_MAX_RMS = 100.0;      // about -50 dBFS: a window this quiet is a gap
constexpr double GAP_WINDOW_S = 0.05;
constexpr double START_LATENCY_S = 0.25;   // silence before the first sound reaches the mixer
constexpr int JINGLE_PLAY_MS = 3500;
constexpr int TITLE_SEGMENT_MS = 3000;
constexpr int TITLE_SEGMENT_SIXTHS[] = {1, 3, 5}; // where in the tune each segment starts
constexpr int LEVEL_LEAD_IN_BEATS = 4;            // start this far before the loop point
constexpr int LEVEL_ACROSS_LOOP_MS = 4000;
constexpr double BALANCE_MAX_DB = 1.5;            // left against right, over what was recorded

// A file of the test tree, found from where this source file lives.
std::string besideTests(const std::string &name)
{
    const std::string here = __FILE__;
    return here.substr(0, here.rfind("/sound/") + 1) + name;
}

// The length of a tune in beats. get_midi_length leaves midi_pos at minus the
// number of the beat that would follow the end.
int beatsOf(MIDI *tune)
{
    get_midi_length(tune);
    return static_cast<int>(-midi_pos) - 1;
}

struct Recording {
    int channels = 0;
    int rate = 0;
    std::vector<int16_t> samples; // interleaved
};

uint32_t littleEndian(const unsigned char *p, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

// Reads the 16-bit PCM that ALSA's file plugin writes.
Recording readWav(const std::string &path)
{
    Recording rec;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF")
        return rec;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
        const size_t size = littleEndian(&bytes[at + 4], 4);
        at += 8;
        if (id == "fmt " && at + 16 <= bytes.size()) {
            rec.channels = static_cast<int>(littleEndian(&bytes[at + 2], 2));
            rec.rate = static_cast<int>(littleEndian(&bytes[at + 4], 4));
        } else if (id == "data") {
            // A recording cut short keeps a zero length in its header: take what is there.
            const size_t end = (size == 0 || at + size > bytes.size()) ? bytes.size() : at + size;
            for (size_t i = at; i + 1 < end; i += 2)
                rec.samples.push_back(static_cast<int16_t>(littleEndian(&bytes[i], 2)));
            return rec;
        }
        at += size + (size & 1);
    }
    return rec;
}

struct Level {
    double rms = 0.0;
    int peak = 0;
};

constexpr int ALL_CHANNELS = -1;

// The level of one channel of the recording (0 left, 1 right), or of all of them.
Level measure(const Recording &rec, double fromS, double toS, int channel = ALL_CHANNELS)
{
    Level level;
    const size_t frameSize = static_cast<size_t>(rec.channels);
    const size_t total = rec.samples.size() / frameSize;
    const size_t first = std::min(total, static_cast<size_t>(fromS * rec.rate));
    const size_t last = std::min(total, static_cast<size_t>(toS * rec.rate));
    double sum = 0.0;
    size_t counted = 0;
    for (size_t i = first * frameSize; i < last * frameSize; ++i) {
        if (channel != ALL_CHANNELS && i % frameSize != static_cast<size_t>(channel))
            continue;
        const int s = rec.samples[i];
        sum += static_cast<double>(s) * s;
        level.peak = std::max(level.peak, std::abs(s));
        ++counted;
    }
    if (counted > 0)
        level.rms = std::sqrt(sum / static_cast<double>(counted));
    return level;
}

double seconds(const Recording &rec)
{
    return rec.channels > 0 && rec.rate > 0
               ? static_cast<double>(rec.samples.size()) / rec.channels / rec.rate
               : 0.0;
}

// Start of the first window after the start-up latency too quiet to be music, or -1.
double firstGapAt(const Recording &rec)
{
    for (double t = START_LATENCY_S; t + GAP_WINDOW_S <= seconds(rec); t += GAP_WINDOW_S)
        if (measure(rec, t, t + GAP_WINDOW_S).rms <= GAP_MAX_RMS)
            return t;
    return -1.0;
}

// Records everything Allegro plays while `play` runs into `name`.wav.
template <typename Play>
Recording record(const std::string &dir, const char *name, Play play)
{
    const std::string path = dir + "/" + name + ".wav";
    setenv("KRV_AUDIO_WAV", path.c_str(), 1);
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0) {
        ADD_FAILURE() << "install_sound: " << allegro_error;
        return {};
    }
    EXPECT_EQ(midi_driver->id, MIDI_DIGMID) << midi_driver->name;
    play();
    remove_sound();
    return readWav(path);
}

void expectAudibleAndUnclipped(const Recording &rec)
{
    ASSERT_GT(seconds(rec), START_LATENCY_S);
    const Level level = measure(rec, START_LATENCY_S, seconds(rec));
    EXPECT_GT(level.rms, AUDIBLE_MIN_RMS);
    EXPECT_LT(level.peak, FULL_SCALE);
}

void expectBalanced(const Recording &rec)
{
    ASSERT_EQ(rec.channels, 2);
    const double left = measure(rec, START_LATENCY_S, seconds(rec), 0).rms;
    const double right = measure(rec, START_LATENCY_S, seconds(rec), 1).rms;
    ASSERT_GT(left * right, 0.0);
    EXPECT_LE(std::fabs(20.0 * std::log10(left / right)), BALANCE_MAX_DB)
        << "RMS left " << left << ", right " << right;
}

TEST(SoundPlaybackTest, JingleAndTunesPlayAudiblyWithoutClipping)
{
    alarm(TEST_TIME_LIMIT_S); // a lost display can hang Allegro
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "no X server: run through tests/e2e/on_display.sh";
    setenv("ALSA_CONFIG_PATH", besideTests("e2e/alsa-capture.conf").c_str(), 1);
    char dirTemplate[] = "/tmp/krv-sound-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);

    ASSERT_EQ(allegro_init(), 0);
    install_timer();
    // The null device behind the recording has no clock: small fragments keep
    // the mixer at the real rate.
    const std::string config = "[sound]\nmidi_card = DIGI\nalsa_fragsize = 441\npatches = " +
                               builtFile("patches.dat") + "\n";
    override_config_data(config.c_str(), static_cast<int>(config.size()));

    SAMPLE *jingle = load_sample(builtFile("gen/jingle.wav").c_str());
    MIDI *title = load_midi(builtFile("gen/title.mid").c_str());
    MIDI *level = load_midi(builtFile("gen/level.mid").c_str());
    ASSERT_TRUE(jingle && title && level);

    {
        SCOPED_TRACE("jingle");
        expectAudibleAndUnclipped(record(dir, "jingle", [&] {
            play_sample(jingle, 255, 127, 1000, 0);
            rest(JINGLE_PLAY_MS);
        }));
    }
    {
        SCOPED_TRACE("title");
        const Recording rec = record(dir, "title", [&] {
            const int beats = beatsOf(title);
            play_midi(title, FALSE);
            for (int sixth : TITLE_SEGMENT_SIXTHS) {
                midi_seek(beats * sixth / 6);
                rest(TITLE_SEGMENT_MS);
            }
        });
        expectAudibleAndUnclipped(rec);
        expectBalanced(rec);
    }
    {
        SCOPED_TRACE("level across its loop point");
        const Recording rec = record(dir, "level", [&] {
            // A seek passes over any silence after the last note, so it is the
            // assets test that finds such silence; this shows the wrap itself.
            const int beats = beatsOf(level);
            play_midi(level, TRUE);
            midi_seek(beats - LEVEL_LEAD_IN_BEATS);
            rest(LEVEL_ACROSS_LOOP_MS);
        });
        expectAudibleAndUnclipped(rec);
        EXPECT_LT(firstGapAt(rec), 0.0) << "silent window found (seconds into the recording)";
    }

    destroy_midi(level);
    destroy_midi(title);
    destroy_sample(jingle);
    allegro_exit();
    if (HasFailure())
        std::cout << "recordings kept in " << dir << "\n";
    else
        for (const char *name : {"jingle", "title", "level"})
            std::remove((dir + "/" + name + ".wav").c_str());
    rmdir(dir.c_str());
}

} // namespace
