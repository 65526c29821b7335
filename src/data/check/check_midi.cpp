// Tunes as Allegro 4.4's read_midi stores them and as its player walks them: play_midi
// first scans every byte of every track for the patches to load, then the player steps
// from event to event until each track's end-of-track event.
#include "data/check/object_check.h"

#include <allegro.h>

namespace {

// Standard MIDI numbers take at most four bytes; longer ones overflow the player's timers.
constexpr int MAX_NUMBER_BYTES = 4;
// Bounds the player's work to walk a tune from end to end (a seek, or its length).
constexpr uint64_t MAX_TUNE_BEATS = uint64_t{1} << 20;
constexpr int DATA_BYTE_LIMIT = 0x80;  // notes, velocities, programs and controllers lie below
constexpr int DRUM_CHANNEL = 9;
constexpr int META_EVENT = 0xFF;
constexpr int SYSEX_EVENT = 0xF0;
constexpr int SYSEX_CONTINUATION = 0xF7;
constexpr int END_OF_TRACK = 0x2F;
constexpr int TEMPO_CHANGE = 0x51;
constexpr size_t TEMPO_BYTES = 3;

// DIGMID looks up its frequency table at the note bent down by up to two semitones:
// below note 2 on a channel that ever bends down, that is before the table.
constexpr int LOWEST_BENDABLE_NOTE = 2;
constexpr int PITCH_BEND_CENTRE = 0x2000;
constexpr int MIDI_CHANNELS = 16;

struct Track {
    const unsigned char *bytes;
    size_t size;
    int index;
};

// What the tracks do to each channel, over the whole tune.
struct ChannelUse {
    bool lowNote[MIDI_CHANNELS];
    bool bendsDown[MIDI_CHANNELS];
};

// Notes the sound driver plays and pitch bends, for the frequency table check.
void noteChannelUse(int event, const unsigned char *data, ChannelUse &use)
{
    const int channel = event & 0x0F;
    if (event >> 4 == 0x9 && channel != DRUM_CHANNEL && data[1] > 0 && data[0] < LOWEST_BENDABLE_NOTE)
        use.lowNote[channel] = true;
    if (event >> 4 == 0xE && (data[0] | data[1] << 7) < PITCH_BEND_CENTRE)
        use.bendsDown[channel] = true;
}

// parse_var_len at `pos`: false when it reads past the track or takes over four bytes.
bool readNumber(const Track &track, size_t &pos, uint32_t &value, Problem &why)
{
    value = 0;
    for (int used = 1;; ++used) {
        if (pos >= track.size)
            return refuse(why, "track %d ends inside a number", track.index);
        const unsigned char byte = track.bytes[pos++];
        value = value << 7 | (byte & 0x7Fu);
        if (!(byte & 0x80))
            return true;
        if (used == MAX_NUMBER_BYTES)
            return refuse(why, "track %d holds a number longer than %d bytes", track.index, MAX_NUMBER_BYTES);
    }
}

bool isSystemEvent(int event)
{
    return event == SYSEX_EVENT || event == SYSEX_CONTINUATION || event == META_EVENT;
}

// The bytes an event of `event` takes after its status byte, as both walks skip them;
// -1 for system and meta events, which carry their own lengths.
int dataBytes(int event)
{
    switch (event >> 4) {
    case 0x8:
    case 0x9:
    case 0xA:
    case 0xB:
    case 0xE:
        return 2;
    case 0xC:
    case 0xD:
        return 1;
    case 0xF:
        if (event == 0xF2)
            return 2;
        if (event == 0xF3)
            return 1;
        return isSystemEvent(event) ? -1 : 0;
    default:
        return 0;  // a data byte before any status: nothing is skipped
    }
}

// load_patches: every byte of the track, past its end-of-track too; each program
// change and each drum note indexes a table of 128 entries.
bool checkPatchScan(const Track &track, Problem &why)
{
    int runningStatus = 0;
    size_t pos = 0;
    while (pos < track.size) {
        int event = track.bytes[pos];
        if (event & 0x80) {
            ++pos;
            if (!isSystemEvent(event))
                runningStatus = event;
        } else {
            event = runningStatus;
        }
        const bool indexes = event >> 4 == 0xC || (event >> 4 == 0x9 && (event & 0x0F) == DRUM_CHANNEL);
        if (indexes && (pos >= track.size || track.bytes[pos] >= DATA_BYTE_LIMIT))
            return refuse(why, "track %d names a program or drum outside 0 to 127", track.index);
        const int skipped = dataBytes(event);
        if (skipped < 0) {
            if (event == META_EVENT)
                ++pos;
            uint32_t length;
            if (!readNumber(track, pos, length, why))
                return false;
            pos += length;
        } else {
            pos += static_cast<size_t>(skipped);
        }
        uint32_t delta;
        if (pos < track.size && !readNumber(track, pos, delta, why))
            return false;
    }
    return true;
}

// The player, from event to event: the two bytes after a status byte (one after a data
// byte in running status) are always read; notes and other channel data index tables
// of 128. Only an end-of-track event ends the track. Adds the track's time to `ticks`.
bool checkPlayerWalk(const Track &track, uint64_t &ticks, ChannelUse &use, Problem &why)
{
    int runningStatus = 0;
    size_t pos = 0;
    uint32_t delta;
    if (!readNumber(track, pos, delta, why))
        return false;
    ticks += delta;
    for (;;) {
        if (pos >= track.size)
            return refuse(why, "track %d has no end-of-track event", track.index);
        int event = track.bytes[pos++];
        size_t dataAt = pos;
        if (event & 0x80) {
            if (!isSystemEvent(event))
                runningStatus = event;
            if (track.size - pos < 2)
                return refuse(why, "track %d ends right after an event", track.index);
        } else {
            if (pos >= track.size)
                return refuse(why, "track %d ends right after an event", track.index);
            event = runningStatus;
            dataAt = pos - 1;
        }
        const int skipped = dataBytes(event);
        pos = dataAt;
        if (event >> 4 != 0xF && (event >> 4) >= 0x8) {
            for (int i = 0; i < skipped; ++i)
                if (track.bytes[pos + static_cast<size_t>(i)] >= DATA_BYTE_LIMIT)
                    return refuse(why, "track %d holds a note or controller value above 127", track.index);
            noteChannelUse(event, track.bytes + pos, use);
        }
        if (skipped >= 0) {
            pos += static_cast<size_t>(skipped);
        } else {
            const int metaType = event == META_EVENT ? track.bytes[pos++] : -1;
            uint32_t length;
            if (!readNumber(track, pos, length, why))
                return false;
            if (metaType == END_OF_TRACK)
                return true;
            if (metaType == TEMPO_CHANGE && track.size - pos < TEMPO_BYTES)
                return refuse(why, "track %d ends inside a tempo change", track.index);
            if (length > track.size - pos)
                return refuse(why, "track %d ends inside an event of %u bytes", track.index, length);
            pos += length;
        }
        if (pos >= track.size)
            return refuse(why, "track %d has no end-of-track event", track.index);
        if (!readNumber(track, pos, delta, why))
            return false;
        ticks += delta;
    }
}

} // namespace

bool checkMidi(RecordCursor &in, LoadBudget &budget, Problem &why)
{
    int divisions;
    if (!takeBigWord(in, divisions))
        return refuse(why, "it ends before the tune's beat divisions");
    // The player divides by the divisions.
    if (divisions == 0)
        return refuse(why, "a tune of 0 beat divisions");
    uint64_t longestTicks = 0;
    bool anyTrack = false;
    ChannelUse use{};
    for (int index = 0; index < MIDI_TRACKS; ++index) {
        int32_t length;
        if (!takeBigLong(in, length))
            return refuse(why, "it ends before the length of track %d", index);
        if (length < 0)
            return refuse(why, "track %d has a length of %d", index, length);
        if (length == 0)
            continue;
        const Track track{in.bytes + in.pos, static_cast<size_t>(length), index};
        if (!skipBytes(in, static_cast<uint64_t>(length)))
            return refuse(why, "it ends inside track %d", index);
        if (!charge(budget, track.size + BLOCK_OVERHEAD_BYTES, why))
            return false;
        uint64_t ticks = 0;
        if (!checkPatchScan(track, why) || !checkPlayerWalk(track, ticks, use, why))
            return false;
        longestTicks = ticks > longestTicks ? ticks : longestTicks;
        anyTrack = true;
    }
    for (int channel = 0; channel < MIDI_CHANNELS; ++channel)
        if (use.lowNote[channel] && use.bendsDown[channel])
            return refuse(why, "channel %d bends a note below 2 downwards, before the synthesiser's frequency table",
                          channel);
    // A looped tune that takes no time restarts for ever inside the player.
    if (!anyTrack || longestTicks == 0)
        return refuse(why, "a tune that takes no time");
    if (longestTicks / static_cast<uint64_t>(divisions) > MAX_TUNE_BEATS)
        return refuse(why, "a tune longer than %llu beats", static_cast<unsigned long long>(MAX_TUNE_BEATS));
    return true;
}
