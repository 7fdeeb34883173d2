#pragma once
// Music as data: a piece is a few instruments (each a synthesized sound, described like an
// effect) and tracks of steps, written as text a designer reads and edits:
//
//   {"tempo": 116, "stepsPerBeat": 4, "loop": true, "loopStart": 0, "intenseTempo": 1.1,
//    "instruments": [{"name": "bass", "sound": {"wave": "Triangle", "frequency": 110, ...}}],
//    "tracks": [{"instrument": "bass", "gain": 0.8, "layer": 0,
//                "steps": "A2 . . . E2 . A2 . C3 . . . G2 . . ."}]}
//
// Each space-separated token of "steps" is one step: a note name (C4, F#3, Bb2) played on the
// instrument at that pitch, "x" (or "X", accented) for the instrument at its own pitch, or "." for
// nothing. A note name with "!" after it is accented. The piece is as long as its longest track;
// a shorter track repeats under it and must divide it. A track's layer says from which intensity
// on it plays (0: always), so that a piece can thicken at the end of a level; "intenseTempo" is
// the tempo factor at intensity 1 and above. A piece with "loop" false plays once (a jingle).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/ClipDesc.h"
#include "engine/scene/Fields.h"

namespace engine {

struct InstrumentDesc {
    std::string name;
    ClipDesc sound;
    static void DescribeFields(FieldList<InstrumentDesc>& f);
};

struct TrackDesc {
    std::string instrument;
    float gain = 1;
    int layer = 0;
    std::string steps;
    static void DescribeFields(FieldList<TrackDesc>& f);
};

struct MusicDesc {
    float tempo = 120;       // beats per minute
    int stepsPerBeat = 4;    // steps of a track per beat
    bool loop = true;        // false: plays once
    int loopStart = 0;       // the step a loop goes back to
    float intenseTempo = 1;  // tempo factor at intensity 1 and above
    std::vector<InstrumentDesc> instruments;
    std::vector<TrackDesc> tracks;

    static void DescribeFields(FieldList<MusicDesc>& f);
};

// One note of a compiled piece: which mixer clip starts at which step, how loud and how high.
struct SongNote {
    int step = 0;
    int clip = -1;  // filled in when the instruments are added to a mixer
    int instrument = 0;
    float gain = 1;
    float pitch = 1;  // playback-rate factor against the instrument's own sound
    int layer = 0;
};

// A piece ready for the mixer: immutable once made, so the audio thread reads it without locks.
struct Song {
    std::string name;
    double stepsPerSecond = 8;  // at tempo factor 1
    int length = 1;             // steps
    int loopStart = -1;         // -1: plays once
    float intenseTempo = 1;
    std::vector<SongNote> notes;  // by step, then by track
};

// The frequency in Hz of a note name ("A4" = 440, "C#3", "Bb2"), or 0 when it is not one.
double NoteFrequency(const std::string& name);

// Checks a description and turns it into a song; false with a JSON pointer and what is wrong.
// The notes' clips are left at -1: whoever renders the instruments fills them in.
bool CompileSong(const MusicDesc& desc, Song& out, std::string& pointer, std::string& message);

}  // namespace engine
