#pragma once

namespace frozen
{
// The record the processor hands to the engine at preparation and once per block. Values
// arrive as the host's parameters hold them; the engine sanitises every field where it enters
// an architecture, so nothing here needs to be valid.
struct Settings
{
    double drive = 0.0;   // dB
    double tilt = 0.0;    // dB per octave
    double mix = 1.0;     // 0 to 1
    double output = 0.0;  // dB
    bool bypass = false;
};
} // namespace frozen
