// The character animation record: sections of 14-byte units, one per state.
#include "record_lines.h"

#include <array>
#include <cstring>

namespace {

// Seven 16-bit frame numbers make 14 bytes. Tags and section headers are padded to the same size
// so that a reader can advance in equal steps.
constexpr size_t ANIM_UNIT_BYTES = 14;
constexpr int64_t REPEAT_ENDLESS = 255;   // the repeat word that means "loop for ever"
constexpr int64_t REPEAT_MAX = 254;       // a pass count lives in the low byte; 255 is taken
constexpr int64_t LOOP_INDEX_MAX = 32767; // the player compares it as a signed 16-bit number

// The tags are kept without padding; putTag fills them up to a unit.
struct SectionKind {
    const char *name;
    const char *startTag;
    const char *endTag;
};

// A kind's position here is its index into sectionLines in buildAnimRecord. The order does not
// affect the record, where sections follow the text.
constexpr std::array<SectionKind, 3> SECTION_KINDS{{
    {"STOPPED", "STOPPED", "ENDSTOPPED"},
    {"JUMPING", "JUMPING", "ENDJUMPING"},
    {"RUNNING", "RUNNING", "ENDRUNNING"},
}};
constexpr const char *RECORD_END_TAG = "ENDOBJANIM";

// Frames are collected here and not written straight to the output, because the loop frame can be
// checked only once they have been counted.
struct OpenSection {
    const SectionKind *kind;
    int line;            // where `section` stood
    int64_t loopFrame;
    int64_t repeat;      // the repeat word as stored
    RecordBytes frames;  // the frame units so far
};

// Matches the whole name with its case; nullptr means the kind is unknown.
const SectionKind *findKind(const std::string &name)
{
    for (const SectionKind &kind : SECTION_KINDS)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

// Compares all 14 bytes, padding included, so a frame that merely begins like a tag is accepted.
// unit must point at 14 readable bytes.
bool unitIsTag(const unsigned char *unit, const char *tag)
{
    RecordBytes padded;
    putTag(padded, tag, ANIM_UNIT_BYTES);
    return std::memcmp(unit, padded.data(), ANIM_UNIT_BYTES) == 0;
}

// A frame whose numbers happen to spell a tag would end or start a section when read.
void rejectTagLookalike(const RecordBytes &frames, const TextLine &line)
{
    // Looks at the last unit only, so it has to run after each frame is added, when at least one
    // whole unit is there. Ticks 17742, for example, is 0x454E, stored as the letters EN.
    const unsigned char *unit = frames.data() + frames.size() - ANIM_UNIT_BYTES;
    bool clash = unitIsTag(unit, RECORD_END_TAG);
    for (const SectionKind &kind : SECTION_KINDS)
        clash = clash || unitIsTag(unit, kind.startTag) || unitIsTag(unit, kind.endTag);
    if (clash)
        failAt(line.number, "the frame's numbers read as a section tag");
}

// Needs a line of six words, which openSection has made sure of.
int64_t repeatWord(const TextLine &sectionLine)
{
    if (sectionLine.words[5] == "endless")
        return REPEAT_ENDLESS;
    return numberField(sectionLine, 5, "repeat", 1, REPEAT_MAX);
}

OpenSection openSection(const TextLine &line)
{
    // The word count is tested first, so the indexes after it are within the line. Words 1, 3 and
    // 5 are the kind, the loop and the repeat.
    if (line.words.size() != 6 || line.words[2] != "loop" || line.words[4] != "repeat")
        failAt(line.number, "expected 'section <STOPPED|JUMPING|RUNNING> loop <L> repeat <R|endless>'");
    const SectionKind *kind = findKind(line.words[1]);
    // kind is dereferenced from here on, so failAt must not return.
    if (kind == nullptr)
        failAt(line.number, "unknown section kind '" + line.words[1] + "'");
    // The loop frame is checked against the frame count at `end`.
    return OpenSection{kind, line.number, numberField(line, 3, "loop", 1, LOOP_INDEX_MAX), repeatWord(line), {}};
}

void addFrame(OpenSection &section, const TextLine &line)
{
    expectValueCount(line, 7, "ticks x y w h offX offY");
    // The order of these calls is the order in the record. w and h start at 1 because an empty
    // rectangle shows nothing; the other limits are those of an unsigned 16-bit number.
    putU16(section.frames, numberField(line, 1, "ticks", 1, U16_MAX));
    putU16(section.frames, numberField(line, 2, "x", 0, U16_MAX));
    putU16(section.frames, numberField(line, 3, "y", 0, U16_MAX));
    putU16(section.frames, numberField(line, 4, "w", 1, U16_MAX));
    putU16(section.frames, numberField(line, 5, "h", 1, U16_MAX));
    putU16(section.frames, numberField(line, 6, "offX", 0, U16_MAX));
    putU16(section.frames, numberField(line, 7, "offY", 0, U16_MAX));
    rejectTagLookalike(section.frames, line);
}

// Checks what only the complete section can tell, then writes it: start tag, header unit, frames,
// end tag. Nothing reaches out before both checks have passed.
void closeSection(const OpenSection &section, const TextLine &endLine, RecordBytes &out)
{
    // 42 bytes are 3 frames, so loop 3 is accepted and loop 4 refused.
    const int64_t frameCount = static_cast<int64_t>(section.frames.size() / ANIM_UNIT_BYTES);
    if (frameCount == 0)
        failAt(endLine.number, std::string("section ") + section.kind->name + " has no frames");
    if (section.loopFrame > frameCount)
        failAt(section.line, "loop " + std::to_string(section.loopFrame) + " is past the section's last frame (" +
                                 std::to_string(frameCount) + ")");
    putTag(out, section.kind->startTag, ANIM_UNIT_BYTES);
    putU16(out, section.loopFrame);
    putU16(out, section.repeat);
    // Loop and repeat take 4 bytes, so ten zeros complete the unit.
    out.insert(out.end(), ANIM_UNIT_BYTES - 4, 0);  // rest of the header unit is never read
    out.insert(out.end(), section.frames.begin(), section.frames.end());
    putTag(out, section.kind->endTag, ANIM_UNIT_BYTES);
}

}  // namespace

// Walks the lines as a small state machine: "section" opens, "frame" adds to the open section,
// "end" checks it and appends it to the record. Sections cannot nest, and each kind may appear
// once at most; a kind left out is not an error here.
RecordBytes buildAnimRecord(const std::string &text)
{
    RecordBytes out;
    putHeader(out, "OBJANIMS");
    std::array<int, SECTION_KINDS.size()> sectionLines{};  // 0 = not seen yet
    // Until this is true, section holds a null kind and must not be used.
    bool inSection = false;
    OpenSection section{};
    for (const TextLine &line : splitLines(text)) {
        // Relies on splitLines giving no line without words.
        const std::string &word = line.words[0];
        if (word == "section") {
            if (inSection)
                failAt(line.number, std::string("section ") + section.kind->name + " from line " +
                                        std::to_string(section.line) + " has no 'end'");
            section = openSection(line);
            // kind points into SECTION_KINDS, so the difference is its index, 2 for RUNNING. The
            // reference lets the assignment below mark the kind as seen.
            int &firstLine = sectionLines[static_cast<size_t>(section.kind - SECTION_KINDS.data())];
            if (firstLine != 0)
                failAt(line.number, std::string("section ") + section.kind->name + " given twice (first on line " +
                                        std::to_string(firstLine) + ")");
            firstLine = line.number;
            inSection = true;
        } else if (word == "frame") {
            if (!inSection)
                failAt(line.number, "'frame' outside a section");
            addFrame(section, line);
        } else if (word == "end") {
            if (!inSection)
                failAt(line.number, "'end' outside a section");
            expectValueCount(line, 0, "none");
            closeSection(section, line, out);
            inSection = false;
        } else {
            unknownWord(line);
        }
    }
    // The text has run out, so the error names the line where the section was opened.
    if (inSection)
        failAt(section.line, std::string("section ") + section.kind->name + " has no 'end'");
    // Written even when there were no sections; an empty text gives the header and this unit.
    putTag(out, RECORD_END_TAG, ANIM_UNIT_BYTES);
    return out;
}
