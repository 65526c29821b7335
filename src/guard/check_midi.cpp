// Tunes as Allegro 4.4's read_midi (datafile.c) stores them and as its player (midi.c)
// walks them: play_midi first scans every byte of every track for the patches to load
// (load_patches), then the player steps from event to event until each track's
// end-of-track event. A tune nothing plays is only stored.
#include "guard/object_check.h"

#include <allegro.h>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace {

// parse_var_len shifts a long left by 7 for each byte; past the four bytes of a standard
// MIDI number the delta, multiplied by the player's speed, overflows its signed timer.
constexpr int MAX_NUMBER_BYTES = 4;
// Notes, velocities, programs and controllers lie below: the player indexes tables of
// 128 by notes (midi_channel.note), load_patches by programs and drum notes.
constexpr int DATA_BYTE_LIMIT = 0x80;
constexpr int DRUM_CHANNEL = 9;
constexpr int META_EVENT = 0xFF;
constexpr int SYSEX_EVENT = 0xF0;
constexpr int SYSEX_CONTINUATION = 0xF7;
constexpr int END_OF_TRACK = 0x2F;
constexpr int TEMPO_CHANGE = 0x51;
constexpr size_t TEMPO_BYTES = 3;

// sort_out_pitch_bend takes up to two semitones off a note the channel bends down, and
// DIGMID then looks the note up in its frequency table: below note 2 that is before it.
constexpr int LOWEST_BENDABLE_NOTE = 2;
constexpr int PITCH_BEND_CENTRE = 0x2000;
constexpr int MIDI_CHANNELS = 16;
constexpr int RESET_CONTROLLERS = 121;
constexpr int FIRST_ALL_NOTES_OFF = 123;  // 123 to 127 all turn the channel's notes off

struct Track {
    const unsigned char *bytes;
    size_t size;
    int index;
};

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

// Where the player stands in one track: the tick of the event at `pos`.
struct PlayerCursor {
    size_t pos;
    int runningStatus;
    uint64_t tick;
    bool ended;
};

bool startTrack(const Track &track, PlayerCursor &cursor, Problem &why)
{
    cursor = PlayerCursor{0, 0, 0, false};
    uint32_t delta;
    if (!readNumber(track, cursor.pos, delta, why))
        return false;
    if (cursor.pos >= track.size)
        return refuse(why, "track %d has no end-of-track event", track.index);
    cursor.tick = delta;
    return true;
}

// The player's step over the event at the cursor, as process_midi_event reads it: the
// two bytes after a status byte (one after a data byte in running status) are always
// read; channel data bytes index tables of 128. Only an end-of-track event ends the
// track. `event` and `data` give the channel message read, `event` 0 for others.
bool stepTrack(const Track &track, PlayerCursor &cursor, int &event, const unsigned char *&data, Problem &why)
{
    size_t pos = cursor.pos;
    int status = track.bytes[pos++];
    size_t dataAt = pos;
    if (status & 0x80) {
        if (!isSystemEvent(status))
            cursor.runningStatus = status;
        if (track.size - pos < 2)
            return refuse(why, "track %d ends right after an event", track.index);
    } else {
        if (pos >= track.size)
            return refuse(why, "track %d ends right after an event", track.index);
        status = cursor.runningStatus;
        dataAt = pos - 1;
    }
    const int skipped = dataBytes(status);
    pos = dataAt;
    event = 0;
    if (status >> 4 != 0xF && (status >> 4) >= 0x8) {
        for (int i = 0; i < skipped; ++i)
            if (track.bytes[pos + static_cast<size_t>(i)] >= DATA_BYTE_LIMIT)
                return refuse(why, "track %d holds a note or controller value above 127", track.index);
        event = status;
        data = track.bytes + pos;
    }
    if (skipped >= 0) {
        pos += static_cast<size_t>(skipped);
    } else {
        const int metaType = status == META_EVENT ? track.bytes[pos++] : -1;
        uint32_t length;
        if (!readNumber(track, pos, length, why))
            return false;
        if (metaType == END_OF_TRACK) {
            cursor.ended = true;
            return true;
        }
        if (metaType == TEMPO_CHANGE && track.size - pos < TEMPO_BYTES)
            return refuse(why, "track %d ends inside a tempo change", track.index);
        if (length > track.size - pos)
            return refuse(why, "track %d ends inside an event of %u bytes", track.index, length);
        pos += length;
    }
    if (pos >= track.size)
        return refuse(why, "track %d has no end-of-track event", track.index);
    uint32_t delta;
    if (!readNumber(track, pos, delta, why))
        return false;
    cursor.pos = pos;
    cursor.tick += delta;
    return true;
}

// What a channel's low notes and pitch bend do, in time order over all tracks. The player
// applies a bend to the voices and to later notes only at the end of a timer call, which
// may take in events of any span of time: so a low note is refused when it sounds after
// any tick at which the channel stood bent down, and when it is started on a channel that
// was bent down at any tick before.
struct ChannelState {
    bool lowNoteOn[LOWEST_BENDABLE_NOTE];
    bool bentDown;      // after the events so far
    bool wasBentDown;   // after some earlier tick
};

bool anyLowNote(const ChannelState &state)
{
    for (bool on : state.lowNoteOn)
        if (on)
            return true;
    return false;
}

// The channel message `event` with its data bytes `data` (already below 128).
bool followChannel(int event, const unsigned char *data, ChannelState channels[], Problem &why)
{
    const int channel = event & 0x0F;
    if (channel == DRUM_CHANNEL)
        return true;  // drums play at a fixed note, unbent
    ChannelState &state = channels[channel];
    const int kind = event >> 4;
    const bool lowNote = (kind == 0x8 || kind == 0x9) && data[0] < LOWEST_BENDABLE_NOTE;
    if (lowNote && kind == 0x9 && data[1] > 0) {
        if (state.wasBentDown)
            return refuse(why, "channel %d starts note %d after bending down, before the synthesiser's frequency table",
                          channel, data[0]);
        state.lowNoteOn[data[0]] = true;
    } else if (lowNote) {
        state.lowNoteOn[data[0]] = false;
    }
    if (kind == 0xE)
        state.bentDown = (data[0] | data[1] << 7) < PITCH_BEND_CENTRE;
    if (kind == 0xB && data[0] == RESET_CONTROLLERS)
        state.bentDown = false;
    if (kind == 0xB && data[0] >= FIRST_ALL_NOTES_OFF)
        state.lowNoteOn[0] = state.lowNoteOn[1] = false;
    return true;
}

// The state after every event of a tick: a bend the player may apply now reaches every
// low note still sounding.
bool endTick(ChannelState channels[], Problem &why)
{
    for (int channel = 0; channel < MIDI_CHANNELS; ++channel) {
        ChannelState &state = channels[channel];
        if (state.bentDown && anyLowNote(state))
            return refuse(why, "channel %d bends a note below 2 downwards, before the synthesiser's frequency table",
                          channel);
        state.wasBentDown = state.wasBentDown || state.bentDown;
    }
    return true;
}

// The player over all tracks at once, earliest event first and, at one tick, in track
// order as the player takes them. `longestTicks` is the tick of the last end-of-track.
bool checkPlayer(const std::vector<Track> &tracks, uint64_t &longestTicks, Problem &why)
{
    std::vector<PlayerCursor> cursors(tracks.size());
    using Next = std::pair<uint64_t, size_t>;  // tick, track
    std::priority_queue<Next, std::vector<Next>, std::greater<Next>> pending;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (!startTrack(tracks[i], cursors[i], why))
            return false;
        pending.push({cursors[i].tick, i});
    }
    ChannelState channels[MIDI_CHANNELS] = {};
    longestTicks = 0;
    while (!pending.empty()) {
        const size_t i = pending.top().second;
        const uint64_t tick = pending.top().first;
        pending.pop();
        int event = 0;
        const unsigned char *data = nullptr;
        if (!stepTrack(tracks[i], cursors[i], event, data, why))
            return false;
        if (event != 0 && !followChannel(event, data, channels, why))
            return false;
        if (cursors[i].ended)
            longestTicks = tick > longestTicks ? tick : longestTicks;
        else
            pending.push({cursors[i].tick, i});
        if ((pending.empty() || pending.top().first > tick) && !endTick(channels, why))
            return false;
    }
    return true;
}

} // namespace

bool checkMidi(RecordCursor &in, SlotUse use, LoadBudget &budget, Problem &why)
{
    int divisions;
    if (!takeBigWord(in, divisions))
        return refuse(why, "it ends before the tune's beat divisions");
    // read_midi reads a track only for a positive length; the player leaves the others out.
    std::vector<Track> tracks;
    for (int index = 0; index < MIDI_TRACKS; ++index) {
        int32_t length;
        if (!takeBigLong(in, length))
            return refuse(why, "it ends before the length of track %d", index);
        if (length <= 0)
            continue;
        const Track track{in.bytes + in.pos, static_cast<size_t>(length), index};
        if (!skipBytes(in, static_cast<uint64_t>(length)))
            return refuse(why, "it ends inside track %d", index);
        if (!charge(budget, track.size + BLOCK_OVERHEAD_BYTES, why))
            return false;
        tracks.push_back(track);
    }
    if (use != USE_LOOPED_TUNE && use != USE_ONCE_TUNE)
        return true;
    // prepare_to_play divides by the divisions.
    if (divisions == 0)
        return refuse(why, "a tune of 0 beat divisions");
    for (const Track &track : tracks)
        if (!checkPatchScan(track, why))
            return false;
    uint64_t longestTicks = 0;
    if (!checkPlayer(tracks, longestTicks, why))
        return false;
    // At its end a looped tune starts again inside the same timer call: one that takes
    // no time restarts for ever there.
    if (use == USE_LOOPED_TUNE && longestTicks == 0)
        return refuse(why, "a looped tune that takes no time");
    return true;
}
