#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/audio/Synth.h"

namespace hex {

// The two music tracks: a calm one under the home screen and a livelier one under a level.
// Each is a composed piece of sections (intro, theme, variations, a bridge, an outro that leads
// back into the intro) over chord progressions, with a melody that varies a short motif, bass,
// pads, arpeggios and light percussion, all from the synthesis primitives. A track loops: what
// rings past its end (note tails and the room's reverb) sounds over its beginning, so the loop
// point is sample-continuous. Stateless; any thread.
enum class MusicTrack { Home, Level };

class GameMusic {
public:
    static double LengthSeconds(MusicTrack track);
    static std::size_t LengthFrames(MusicTrack track);
    // Frames [fromFrame, fromFrame + frames) of the looping track as it plays, wrapping past its
    // end (so a window across the loop point is rendered exactly as it is heard), at the track's
    // mix level. The whole track is Render(track, 0, LengthFrames(track)). When `cancel` becomes
    // true the render stops early and returns no frames. The room's reverb runs in over
    // `prerollSeconds` before the window (by default long enough for its tail to have faded
    // by 100 dB, so a window matches the whole track; a shorter run-up only changes the
    // reverb's tail slightly, and is cheaper for a quick look at a window).
    static synth::Stereo Render(MusicTrack track, std::int64_t fromFrame, std::size_t frames,
                                const std::atomic<bool>* cancel = nullptr,
                                double prerollSeconds = -1.0);
    // Changes whenever the notes or the way they are rendered change: the key of cached renders.
    static std::uint64_t Fingerprint(MusicTrack track);
};

}  // namespace hex
