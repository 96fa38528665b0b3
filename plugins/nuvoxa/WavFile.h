// Saved speech on disk: the private temporary file of raw samples the engine writes, and its
// conversion into a WAV file (16-bit mono linear PCM at 22050 samples a second behind a 44-byte
// RIFF header). A WAV file is written beside its target and moved over it only when complete,
// so a failed save never leaves a half-written or emptied file behind.
#pragma once

#include "platform/kits/vekit/vekit.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace nuvoxa {

// A new file for the raw samples of a save, in the temporary folder ($TMPDIR, else /tmp),
// created exclusively with a name of its own, readable by this user only. Its name starts
// with the last component of wavPath, every ".wav" in it made ".pcm". nullptr when it cannot
// be made; `path` receives its path.
std::FILE *createRawFile(const std::string &wavPath, std::string &path);

// Converts the raw file into the WAV file. 0, or NUAN_E_COULDNOTOPENFILE (a file that cannot be
// opened or made), NUAN_E_FILESEEK, NUAN_E_FILEREADERROR (a short read),
// NUAN_E_FILEWRITEERROR (a write, or a raw file too long for the header's length field).
// Deleting the raw file is the caller's.
NUAN_ERROR convertToWav(const std::string &wavPath, const std::string &rawPath);

// Writes the 44-byte placeholder (all zero), in pieces of 12, 24 and 8 bytes.
bool writeStubWAVEHeader(std::FILE *file);
// Moves to the start and writes the header for dataLength bytes at samplesPerSecond, in the
// same pieces.
bool writeWAVEHeader(std::FILE *file, std::uint32_t dataLength, std::uint32_t samplesPerSecond);

}  // namespace nuvoxa
