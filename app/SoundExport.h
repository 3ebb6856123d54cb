#pragma once

#include <string>

namespace hex {

// `hexgame --export-sounds DIR`: every sound key as a stereo WAV file named after the key
// ("drop_heap.wav", "bgm.wav", ...), plus "busiest_overlap.wav", the busiest moment of play
// through the mixer and its limiter; prints a JSON summary of loudness, peaks and lengths.
// 0 on success, 1 when the folder cannot be written.
int ExportSounds(const std::string& dir);

}  // namespace hex
