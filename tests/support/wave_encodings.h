#pragma once

namespace quorvel::test {

// Every wave encoding the classic call plays, as sox writes it: each played
// as a tone of its own pitch, so that a tone heard at another pitch or
// another's tone shows which encoding went wrong.
struct WaveEncoding {
    const char* name;
    const char* soxOptions; // sox's output options, separated by single spaces
    int hertz;
};

inline constexpr WaveEncoding kWaveEncodings[] = {
    {"PCM 8-bit, mono, 11025 Hz", "-e unsigned-integer -b 8 -c 1 -r 11025", 400},
    {"PCM 16-bit, stereo, 22050 Hz", "-e signed-integer -b 16 -c 2 -r 22050", 450},
    {"PCM 16-bit, four channels, extensible, 22050 Hz", "-e signed-integer -b 16 -c 4 -r 22050", 500},
    {"PCM 24-bit, stereo, 48 kHz, plain", "-t wavpcm -e signed-integer -b 24 -c 2 -r 48000", 550},
    {"PCM 24-bit, stereo, 48 kHz, extensible", "-e signed-integer -b 24 -c 2 -r 48000", 600},
    {"PCM 32-bit, mono, 96 kHz", "-e signed-integer -b 32 -c 1 -r 96000", 650},
    {"float 32-bit, stereo, 44100 Hz", "-e floating-point -b 32 -c 2 -r 44100", 700},
    {"float 64-bit, mono, 8000 Hz", "-e floating-point -b 64 -c 1 -r 8000", 750},
    {"IMA ADPCM, mono, 44100 Hz", "-e ima-adpcm -c 1 -r 44100", 800},
    {"IMA ADPCM, stereo, 44100 Hz", "-e ima-adpcm -c 2 -r 44100", 850},
    {"MS ADPCM, mono, 22050 Hz", "-e ms-adpcm -c 1 -r 22050", 900},
    {"MS ADPCM, stereo, 44100 Hz", "-e ms-adpcm -c 2 -r 44100", 950},
    {"u-law, mono, 8000 Hz", "-e u-law -c 1 -r 8000", 1000},
    {"A-law, stereo, 16 kHz", "-e a-law -c 2 -r 16000", 1050},
    {"GSM 6.10, mono, 8000 Hz", "-e gsm-full-rate -c 1 -r 8000", 600},
};

} // namespace quorvel::test
