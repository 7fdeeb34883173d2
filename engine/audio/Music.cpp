/*
 * Compiles an authored piece, with its tracks written as text, into the flat list of notes that
 * Mixer::Sequence plays. CompileSong checks the whole description, splits each track into one
 * token per step, repeats shorter tracks to the length of the longest and sorts the result by
 * step. NoteFrequency gives the pitch of a written note, which becomes a playback rate relative to
 * the instrument's own frequency.
 */
#include "engine/audio/Music.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace engine {

void InstrumentDesc::DescribeFields(FieldList<InstrumentDesc>& f) {
    f.Add("name", &InstrumentDesc::name);
    f.Add("sound", &InstrumentDesc::sound);
}

void TrackDesc::DescribeFields(FieldList<TrackDesc>& f) {
    f.Add("instrument", &TrackDesc::instrument);
    f.Add("gain", &TrackDesc::gain);
    f.Add("layer", &TrackDesc::layer);
    f.Add("steps", &TrackDesc::steps);
}

void MusicDesc::DescribeFields(FieldList<MusicDesc>& f) {
    f.Add("tempo", &MusicDesc::tempo);
    f.Add("stepsPerBeat", &MusicDesc::stepsPerBeat);
    f.Add("loop", &MusicDesc::loop);
    f.Add("loopStart", &MusicDesc::loopStart);
    f.Add("intenseTempo", &MusicDesc::intenseTempo);
    f.Add("instruments", &MusicDesc::instruments);
    f.Add("tracks", &MusicDesc::tracks);
}

// Reads a letter in either case, an optional # or b, and one octave digit; anything else gives 0,
// which callers take as "not a note". "Bb3" is semitone 10, so number 58, eleven semitones below
// A4: about 233.1 Hz. "Cb4" goes to -1 and comes out as 59, the same as B3.
double NoteFrequency(const std::string& name) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2) return 0;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    // The digit must be the last character, so "C#" and "C10" are both refused.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    const int octave = name[i] - '0';
    const int midi = (octave + 1) * 12 + semitone;  // C4 = 60, A4 = 69
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

namespace {

// Also bounds the piece, whose length is that of its longest track.
constexpr int kMaxSteps = 4096;

// Splits on any whitespace, so steps may be spaced or broken into lines freely.
std::vector<std::string> Tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

}  // namespace

// Writes to `out` only on success. On failure it returns false with the place and the reason of
// the first problem found.
bool CompileSong(const MusicDesc& d, Song& out, std::string& pointer, std::string& message) {
    auto fail = [&](std::string where, std::string what) {
        pointer = std::move(where);
        message = std::move(what);
        return false;
    };
    if (!std::isfinite(d.tempo) || d.tempo < 20 || d.tempo > 400)
        return fail("/tempo", "must be from 20 to 400 beats per minute");
    if (d.stepsPerBeat < 1 || d.stepsPerBeat > 16) return fail("/stepsPerBeat", "must be from 1 to 16");
    if (!std::isfinite(d.intenseTempo) || d.intenseTempo < 0.5f || d.intenseTempo > 2)
        return fail("/intenseTempo", "must be from 0.5 to 2");
    if (d.instruments.empty()) return fail("/instruments", "a piece needs at least one instrument");
    if (d.tracks.empty()) return fail("/tracks", "a piece needs at least one track");
    for (size_t i = 0; i < d.instruments.size(); ++i) {
        const std::string at = "/instruments/" + std::to_string(i);
        if (d.instruments[i].name.empty()) return fail(at + "/name", "an instrument needs a name");
        // Tracks find their instrument by name and take the first match, so a second one of that
        // name could not be reached.
        for (size_t j = 0; j < i; ++j)
            if (d.instruments[j].name == d.instruments[i].name)
                return fail(at + "/name", "\"" + d.instruments[i].name + "\" is named twice");
        std::string p, m;
        // The two paths join into one, such as "/instruments/0/sound/release".
        if (!d.instruments[i].sound.Validate(p, m)) return fail(at + "/sound" + p, m);
    }

    // The tokens are kept for the second pass, since the length needed there is known only after
    // all tracks have been split.
    std::vector<std::vector<std::string>> tokens;
    int length = 0;
    for (size_t t = 0; t < d.tracks.size(); ++t) {
        tokens.push_back(Tokens(d.tracks[t].steps));
        const int n = static_cast<int>(tokens.back().size());
        if (n == 0) return fail("/tracks/" + std::to_string(t) + "/steps", "a track needs at least one step");
        if (n > kMaxSteps)
            return fail("/tracks/" + std::to_string(t) + "/steps",
                        "more than " + std::to_string(kMaxSteps) + " steps");
        length = std::max(length, n);
    }
    if (d.loop && (d.loopStart < 0 || d.loopStart >= length))
        return fail("/loopStart", "must be a step of the piece, from 0 to " + std::to_string(length - 1));

    Song song;
    // 120 beats a minute with 4 steps each gives 8 steps a second.
    song.stepsPerSecond = d.tempo / 60.0 * d.stepsPerBeat;
    song.length = length;
    // A negative start tells Sequence not to loop.
    song.loopStart = d.loop ? d.loopStart : -1;
    song.intenseTempo = d.intenseTempo;
    for (size_t t = 0; t < d.tracks.size(); ++t) {
        const TrackDesc& track = d.tracks[t];
        const std::string at = "/tracks/" + std::to_string(t);
        auto inst = std::find_if(d.instruments.begin(), d.instruments.end(),
                                 [&](const InstrumentDesc& i) { return i.name == track.instrument; });
        if (inst == d.instruments.end())
            return fail(at + "/instrument", "no instrument \"" + track.instrument + "\"");
        if (!std::isfinite(track.gain) || track.gain < 0 || track.gain > 2)
            return fail(at + "/gain", "must be from 0 to 2");
        if (track.layer < 0 || track.layer > 3) return fail(at + "/layer", "must be from 0 to 3");
        const auto& steps = tokens[t];
        const int n = static_cast<int>(steps.size());
        // Repeats must end together with the piece: in 32 steps a track of 8 or 16 fits, one of 12
        // does not.
        if (length % n != 0)
            return fail(at + "/steps",
                        std::to_string(n) + " steps do not divide the piece's " + std::to_string(length));
        const float ownFrequency = inst->sound.frequency;
        for (int s = 0; s < n; ++s) {
            std::string token = steps[static_cast<size_t>(s)];
            // A rest makes no note but still takes up its step.
            if (token == ".") continue;
            bool accent = token == "X";
            float pitch = 1;
            if (token != "x" && token != "X") {
                // The mark has to go before the name is read. A lone "!" becomes empty and is
                // refused as a note.
                if (token.back() == '!') accent = true, token.pop_back();
                const double hz = NoteFrequency(token);
                if (hz <= 0)
                    return fail(at + "/steps", "step " + std::to_string(s + 1) + " \"" +
                                                   steps[static_cast<size_t>(s)] +
                                                   "\" is not a note, x or .");
                // A5 on an instrument at 440 Hz gives 2. The limits below match those Mixer::Play
                // clamps to; StartNote uses the pitch as it is.
                pitch = static_cast<float>(hz / ownFrequency);
                if (pitch < 0.05f || pitch > 8)
                    return fail(at + "/steps", "step " + std::to_string(s + 1) +
                                                   " is too far from the instrument's own pitch");
            }
            const float gain = track.gain * (accent ? 1.0f : 0.7f);
            const int instrument = static_cast<int>(inst - d.instruments.begin());
            // Step 3 of an 8-step track in a piece of 32 becomes notes at 3, 11, 19 and 27.
            for (int rep = s; rep < length; rep += n)
                song.notes.push_back(SongNote{rep, -1, instrument, gain, pitch, track.layer});
        }
    }
    // Sequence only moves forward through the list, so the notes must be in step order. The stable
    // sort keeps notes on the same step in track order.
    std::stable_sort(song.notes.begin(), song.notes.end(),
                     [](const SongNote& a, const SongNote& b) { return a.step < b.step; });
    out = std::move(song);
    return true;
}

}  // namespace engine
