// Checks the built music, jingle and patch set as the game will load them:
// the tunes parse and have the lengths the title and the level need, the
// level tune loops on a bar line, the jingle is a short unclipped sample, and
// patches.dat holds an instrument for everything the tunes play.
#include "support/allegro_env.h"
#include "support/built_files.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Channels are counted from 0 here, so this is the one General MIDI calls channel 10.
constexpr int DRUM_CHANNEL = 9;
// The tempo a MIDI file has until its first tempo event: half a second per quarter note, or 120
// beats a minute.
constexpr long DEFAULT_US_PER_QUARTER = 500000;
constexpr double TITLE_MIN_SECONDS = 30.0;
constexpr double TITLE_MAX_SECONDS = 90.0;
constexpr double JINGLE_MIN_SECONDS = 2.0;
constexpr double JINGLE_MAX_SECONDS = 4.0;
constexpr long PATCH_SET_MAX_BYTES = 10L * 1024 * 1024;

// One event of a tune, in the order a player meets it.
struct TuneEvent {
    // Absolute time: the sum of all deltas in the track up to this event, so events of different
    // tracks can be compared.
    long tick;
    int track;
    int order; // position in its track, so that equal ticks keep file order
    unsigned char status;
    int data1;
    int data2;
    long tempoUsPerQuarter; // for tempo events, else 0
};

// What a tune plays, read from the track data Allegro loaded.
struct TuneFacts {
    // One bad track clears this, but the events read before the break still count towards the
    // other facts.
    bool wellFormed = true;
    long endTick = 0;       // latest end of track: where a looped tune starts again
    // Stays -1 until a note starts, since tick 0 is a valid first note.
    long firstNoteTick = -1;
    long lastNoteEndTick = 0;
    int heldAtEnd = 0;      // notes still sounding at endTick
    double seconds = 0.0;
    // Zero if the file's divisions are zero, so check it before dividing by it.
    long barTicks = 0;
    std::set<int> programs; // programs that play notes, outside the drum channel
    std::set<int> drums;    // drum notes on the drum channel
};

// Reads a MIDI variable-length number: seven bits per byte, highest first, with the top bit set on
// every byte but the last. For example 0x81 0x48 gives (1 << 7) | 0x48 = 200. It moves p past the
// bytes it reads, and fails if the data ends or a fourth byte still asks for more.
bool readVarLen(const unsigned char *&p, const unsigned char *end, long &value)
{
    value = 0;
    for (int bytes = 0; bytes < 4; ++bytes) {
        if (p >= end)
            return false;
        const unsigned char b = *p++;
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

// Splits one track into events; false if the data runs out mid-event.
bool readTrack(const unsigned char *p, const unsigned char *end, int track,
               std::vector<TuneEvent> &events, long &endTick, int &beatsPerBar, int &beatUnit)
{
    long tick = 0;
    unsigned char running = 0;
    int order = 0;
    while (p < end) {
        long delta = 0;
        // A delta must be followed by an event, so running out right after it is also a failure;
        // this makes the read of *p below valid.
        if (!readVarLen(p, end, delta) || p >= end)
            return false;
        tick += delta;
        unsigned char status = *p;
        // A byte below 0x80 is not a status but the first data byte of an event that reuses the
        // previous channel status. It is left unread, so the data bytes are taken from the same
        // place in both cases.
        if (status & 0x80)
            ++p;
        else
            status = running;
        if (status == 0xFF) {
            if (p >= end)
                return false;
            const unsigned char type = *p++;
            long length = 0;
            if (!readVarLen(p, end, length) || end - p < length)
                return false;
            // The only successful way out. The delta before this event is already in tick, so a
            // rest after the last note counts towards the length; on failure endTick keeps the
            // caller's value.
            if (type == 0x2F) {
                endTick = tick;
                return true;
            }
            // Three bytes, highest first: 07 A1 20 is 500000 microseconds per quarter. The length
            // check keeps the reads inside the event.
            if (type == 0x51 && length == 3)
                events.push_back({tick, track, order++, status, 0, 0, (p[0] << 16) | (p[1] << 8) | p[2]});
            // The second byte is a power of two, so 6 and 3 mean 6/8. The results are shared by
            // all tracks, so the last signature read wins, whatever its tick.
            if (type == 0x58 && length >= 2) {
                beatsPerBar = p[0];
                beatUnit = 1 << p[1];
            }
            p += length;
            continue;
        }
        // System exclusive data is skipped, but its delta has already been added, so later events
        // keep their time.
        if (status == 0xF0 || status == 0xF7) {
            long length = 0;
            if (!readVarLen(p, end, length) || end - p < length)
                return false;
            p += length;
            continue;
        }
        // Reached with a data byte before any channel status, when running is still 0.
        if (!(status & 0x80))
            return false;
        running = status;
        const int kind = status >> 4;
        // Program change (0xC) and channel pressure (0xD) carry one data byte; a wrong count here
        // would make the next delta start in the wrong place.
        const int dataBytes = (kind == 0xC || kind == 0xD) ? 1 : 2;
        if (end - p < dataBytes)
            return false;
        events.push_back({tick, track, order++, status, p[0], dataBytes == 2 ? p[1] : 0, 0});
        p += dataBytes;
    }
    return false; // no end of track
}

// Works in two passes: first it gathers the events of every track, then it walks them in time
// order while tracking tempo, the program of each channel and the sounding notes.
TuneFacts readTune(const MIDI &midi)
{
    TuneFacts facts;
    std::vector<TuneEvent> events;
    int beatsPerBar = 4;
    int beatUnit = 4;
    for (int t = 0; t < MIDI_TRACKS; ++t) {
        // Allegro's track array has a fixed size, and unused entries have no data.
        if (!midi.track[t].data)
            continue;
        long trackEnd = 0;
        const unsigned char *data = midi.track[t].data;
        if (!readTrack(data, data + midi.track[t].len, t, events, trackEnd, beatsPerBar, beatUnit))
            facts.wellFormed = false;
        facts.endTick = std::max(facts.endTick, trackEnd);
    }
    // Tracks were appended one after another, but a tempo in one track governs notes in the
    // others, so they must be merged by time. Within a track, equal ticks keep file order: a
    // program change just before a note still applies to it.
    std::stable_sort(events.begin(), events.end(), [](const TuneEvent &a, const TuneEvent &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.track != b.track ? a.track < b.track : a.order < b.order;
    });

    int program[16] = {};
    std::map<int, int> sounding; // channel * 128 + note -> count
    long usPerQuarter = DEFAULT_US_PER_QUARTER;
    long tempoTick = 0;
    double secondsAtTempoTick = 0.0;
    const double divisions = midi.divisions;
    for (const TuneEvent &e : events) {
        const int kind = e.status >> 4;
        const int channel = e.status & 0x0F;
        if (e.status == 0xFF) {
            // Closes the stretch played at the old tempo, so it must come before usPerQuarter
            // changes. With 480 divisions, 960 ticks at 500000 add 960 * 500000 / 480 / 1e6 = 1
            // second.
            secondsAtTempoTick += static_cast<double>(e.tick - tempoTick) * static_cast<double>(usPerQuarter) / divisions / 1e6;
            tempoTick = e.tick;
            usPerQuarter = e.tempoUsPerQuarter;
        } else if (kind == 0xC) {
            program[channel] = e.data1;
        } else if (kind == 0x9 && e.data2 > 0) {
            // Only note-ons with a velocity above zero get here; velocity 0 means note off and
            // falls to the last branch.
            if (facts.firstNoteTick < 0)
                facts.firstNoteTick = e.tick;
            if (channel == DRUM_CHANNEL)
                facts.drums.insert(e.data1);
            else
                facts.programs.insert(program[channel]);
            ++sounding[channel * 128 + e.data1];
        } else if (kind == 0x8 || kind == 0x9) {
            // A note off without a matching start leaves the count at 0; going negative would hide
            // a note held elsewhere when the counts are summed.
            int &count = sounding[channel * 128 + e.data1];
            count = std::max(0, count - 1);
            facts.lastNoteEndTick = std::max(facts.lastNoteEndTick, e.tick);
        }
    }
    for (const auto &held : sounding)
        facts.heldAtEnd += held.second;
    // Adds the last stretch, from the final tempo event to the end of the tune, including any
    // silence there.
    facts.seconds = secondsAtTempoTick +
                    static_cast<double>(facts.endTick - tempoTick) * static_cast<double>(usPerQuarter) / divisions / 1e6;
    // Multiplies before dividing to keep integer precision: 480 divisions in 6/8 give 480 * 4 * 6
    // / 8 = 1440 ticks.
    facts.barTicks = midi.divisions * 4L * beatsPerBar / beatUnit;
    return facts;
}

// The GUS index inside patches.dat: patch names by program and by drum note.
struct PatchIndex {
    std::map<int, std::string> instruments; // program (from 0) -> patch name
    std::map<int, std::string> drums;       // drum note -> patch name
};

// Turns lines of the form "number = name" into the two maps. Outside a multipatch block "1 =
// piano" is stored under program 0; inside one "35 = kick" is stored under note 35 unchanged.
PatchIndex readPatchIndex(const std::string &text)
{
    PatchIndex index;
    bool drumBlock = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::replace(line.begin(), line.end(), '=', ' ');
        std::istringstream words(line);
        std::string first, second;
        if (!(words >> first))
            continue;
        // Tested before a second word is required, because this line may hold just the one word.
        if (first == "end_multipatch") {
            drumBlock = false;
            continue;
        }
        // Skips settings whose first word is not a number, along with numbers that have no name.
        if (!(words >> second) || first.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        if (second == "begin_multipatch")
            drumBlock = true;
        else if (drumBlock)
            index.drums[std::atoi(first.c_str())] = second;
        else
            index.instruments[std::atoi(first.c_str()) - 1] = second;
    }
    return index;
}

struct TuneCase {
    const char *file;
    bool looped;
};

const TuneCase TUNES[] = {
    {"gen/title.mid", false},
    {"gen/level.mid", true},
};

// The facts hold no pointers into the MIDI data, so it can be destroyed before they are returned.
// If loading fails, the test is marked as failed and gets default facts.
TuneFacts loadTune(const char *file)
{
    useAllegroWithoutScreen();
    MIDI *midi = load_midi(builtFile(file).c_str());
    if (!midi) {
        ADD_FAILURE() << file << " does not load";
        return {};
    }
    const TuneFacts facts = readTune(*midi);
    destroy_midi(midi);
    return facts;
}

TEST(SoundAssetsTest, TunesLoadAndPlayMelodyBassAndDrums)
{
    for (const TuneCase &tune : TUNES) {
        SCOPED_TRACE(tune.file);
        const TuneFacts facts = loadTune(tune.file);
        EXPECT_TRUE(facts.wellFormed);
        // Counts distinct programs, so two channels playing the same one count once.
        EXPECT_GE(facts.programs.size(), 2u) << "a tune needs at least a melody and a bass";
        EXPECT_FALSE(facts.drums.empty());
    }
}

TEST(SoundAssetsTest, TitleTuneLastsHalfAMinuteToAMinuteAndAHalf)
{
    const TuneFacts facts = loadTune("gen/title.mid");
    EXPECT_GE(facts.seconds, TITLE_MIN_SECONDS);
    EXPECT_LE(facts.seconds, TITLE_MAX_SECONDS);
}

TEST(SoundAssetsTest, LevelTuneLoopsOnABarLineWithNothingHeldOver)
{
    const TuneFacts facts = loadTune("gen/level.mid");
    // These guard the remainder below: a zero bar would divide by zero, and an empty tune would
    // pass as ending on a bar line.
    ASSERT_GT(facts.barTicks, 0);
    ASSERT_GT(facts.endTick, 0);
    EXPECT_EQ(facts.endTick % facts.barTicks, 0) << "ends " << facts.endTick % facts.barTicks << " ticks into a bar";
    EXPECT_EQ(facts.lastNoteEndTick, facts.endTick) << "silence before the loop point";
    // Allows a small offset: in a bar of 1920 ticks the first note may come up to tick 60.
    EXPECT_LE(facts.firstNoteTick, facts.barTicks / 32) << "silence after the loop point";
    EXPECT_EQ(facts.heldAtEnd, 0) << "notes held across the loop point";
}

TEST(SoundAssetsTest, JingleIsAShortUnclippedSample)
{
    useAllegroWithoutScreen();
    SAMPLE *jingle = load_sample(builtFile("gen/jingle.wav").c_str());
    ASSERT_NE(jingle, nullptr);
    // Allegro's len counts sample frames, not single values, so stereo does not change the
    // duration.
    const double seconds = static_cast<double>(jingle->len) / jingle->freq;
    EXPECT_GE(seconds, JINGLE_MIN_SECONDS);
    EXPECT_LE(seconds, JINGLE_MAX_SECONDS);

    // Allegro keeps samples unsigned: silence is the middle of the range.
    const unsigned long count = jingle->len * (jingle->stereo ? 2 : 1);
    const long middle = jingle->bits == 16 ? 0x8000 : 0x80;
    long peak = 0;
    for (unsigned long i = 0; i < count; ++i) {
        const long value = jingle->bits == 16 ? static_cast<const unsigned short *>(jingle->data)[i]
                                              : static_cast<const unsigned char *>(jingle->data)[i];
        peak = std::max(peak, std::labs(value - middle));
    }
    // Rejects both extremes: in 8 bits, 255 is 127 from the middle and 0 is 128, while the limit
    // lets through at most 126.
    EXPECT_LT(peak, middle - 1) << "the jingle reaches full scale";
    // A quarter of full scale is about -12 dB; in 16 bits the peak must exceed 8192.
    EXPECT_GT(peak, middle / 4) << "the jingle is quieter than -12 dBFS";
    destroy_sample(jingle);
}

TEST(SoundAssetsTest, PatchSetHoldsEveryInstrumentTheTunesPlay)
{
    useAllegroWithoutScreen();
    const std::string path = builtFile("patches.dat");
    EXPECT_LT(file_size_ex(path.c_str()), PATCH_SET_MAX_BYTES);
    DATAFILE *patches = load_datafile(path.c_str());
    ASSERT_NE(patches, nullptr);

    std::set<std::string> packed;
    std::string indexText;
    // A loaded datafile is an array closed by a DAT_END entry, not by a count.
    for (DATAFILE *d = patches; d->type != DAT_END; ++d) {
        const std::string name = get_datafile_property(d, DAT_NAME);
        if (d->type == DAT_PATCH)
            packed.insert(name);
        // Copied by size, so the text needs no terminating zero.
        if (name == "default_cfg")
            indexText.assign(static_cast<const char *>(d->dat), static_cast<size_t>(d->size));
    }
    ASSERT_FALSE(indexText.empty()) << "no default_cfg index";
    const PatchIndex index = readPatchIndex(indexText);

    std::set<int> programs = {0}; // DIGMID always loads the piano
    std::set<int> drums;
    for (const TuneCase &tune : TUNES) {
        const TuneFacts facts = loadTune(tune.file);
        programs.insert(facts.programs.begin(), facts.programs.end());
        drums.insert(facts.drums.begin(), facts.drums.end());
    }
    for (int program : programs) {
        SCOPED_TRACE("program " + std::to_string(program));
        // Two steps must both hold: the index names a patch for the number, and a patch object of
        // exactly that name is packed. The assert comes first because named is dereferenced after
        // it.
        const auto named = index.instruments.find(program);
        ASSERT_TRUE(named != index.instruments.end()) << "not in the patch index";
        EXPECT_EQ(packed.count(named->second), 1u) << named->second;
    }
    // Drum notes are looked up in their own map, as the same number can also be a melodic program.
    for (int drum : drums) {
        SCOPED_TRACE("drum " + std::to_string(drum));
        const auto named = index.drums.find(drum);
        ASSERT_TRUE(named != index.drums.end()) << "not in the patch index";
        EXPECT_EQ(packed.count(named->second), 1u) << named->second;
    }
    unload_datafile(patches);
}

} // namespace
