// Writes 16-bit mono samples into a sound file: headerless, RIFF WAVE or AIFF. After each commit()
// the file on disk is complete and its header describes every sample appended so far, so a reader
// may open it between writes. Not thread-safe: one writer per file, used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace cprckit {

enum class SoundFormat { Raw = 0, Wav = 1, Aiff = 2 };

class SoundFileWriter
{
public:
    SoundFileWriter(std::string path, SoundFormat format, int sampleRate);
    ~SoundFileWriter();  // commits and closes
    SoundFileWriter(const SoundFileWriter &) = delete;
    SoundFileWriter &operator=(const SoundFileWriter &) = delete;

    // Creates the file or empties an existing one and writes the header of an empty sound.
    // False when the file cannot be opened or written.
    bool open();
    // False when the writer is not open, an earlier write failed, or this one fails.
    bool append(const std::int16_t *samples, std::size_t count);
    // Brings the header up to date and hands everything to the system. False after any failure.
    bool commit();
    // Closes the file and removes it (for a write that was abandoned).
    void discard();

    bool isOpen() const { return file_ != nullptr; }
    const std::string &path() const { return path_; }
    std::int64_t samplesWritten() const { return samples_; }

private:
    bool writeHeader();
    bool put(const void *bytes, std::size_t size);

    std::string path_;
    SoundFormat format_;
    int rate_;
    std::FILE *file_ = nullptr;
    std::int64_t samples_ = 0;
    bool failed_ = false;
};

}  // namespace cprckit
