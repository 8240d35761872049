// Inner parts of the sample buffer library shared by its source files: the buffers held by handle,
// the text helpers of the recording file. Not for use outside the library.
#pragma once

#include "sample_buffer/sample_buffer.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sample_buffer {

// One recording in memory. The columns are kept apart so that the time lookup scans one compact
// array. Times are in seconds.
struct Recording {
    std::size_t capacity = 0;
    int32_t samplesPerSecond = 0;
    std::vector<double> force;
    std::vector<double> frequency;
    std::vector<double> amplitude;
    std::vector<double> time;
    // True while every time is at least the one before it (the usual case; a recording resumed
    // from zero breaks it), which lets the time lookup search instead of scanning.
    bool timesAscending = true;
    // Position after the last sample read by position.
    int32_t readPointer = 0;
    // What is kept beside the samples: the calibration of the force and the marks by position
    // (at most one per sample; a mark may wait at the position of the next sample).
    std::optional<CalibracionBuffer> calibration;
    std::map<int32_t, std::string> marks;

    std::size_t size() const { return time.size(); }
    // Empties the recording: samples, calibration and marks.
    void clear();
    // Appends one sample when there is room; returns false when the recording is full.
    bool append(double f, double fr, double a, double t);
};

// Highest handle accepted (handles are 16-bit window numbers, 0 upward).
inline constexpr int32_t kMaxHandle = 32767;

// The recording reserved under the handle, or nullptr when there is none (or the handle is out of
// range).
Recording* findRecording(int32_t handle);

// Position of the stored time nearest t, the first such in buffer order; -1 when none.
std::ptrdiff_t nearestTime(const Recording& rec, double t);

// Calibration and marks (sample_buffer_marks.cpp).
// Whether the unit is one a calibration may have: "g", "mN" or "N".
bool isKnownUnit(std::string_view unit);
// Whether a calibration can be applied and saved: a known unit, a finite slope other than 0, a
// finite offset.
bool isValidCalibration(const CalibracionBuffer& calibration);

// Text helpers.
// Whether s is valid UTF-8 holding no control character other than tab, line feed and carriage
// return: what a text inside a recording file may be.
bool isValidText(std::string_view s);
// Replaces every byte sequence that is not valid UTF-8, and every control character that
// isValidText refuses, with U+FFFD.
std::string repairText(std::string_view s);
// Length of the longest prefix of s (valid UTF-8) that is at most max bytes and ends on a
// character boundary.
std::size_t utf8PrefixLength(std::string_view s, std::size_t max);

// Files on disk (sample_buffer_disk.cpp).
// The whole content of the regular file at path; nothing when the path is not a regular file
// (a pipe or a device is refused without waiting on it), cannot be read or holds more than
// maxBytes.
std::optional<std::string> readWholeFile(const std::string& path, std::uintmax_t maxBytes);
// The first bytes (at most the given number) of the regular file at path, same rules.
std::optional<std::string> readFileStart(const std::string& path, std::size_t bytes);
// Writes the content to a temporary file beside the target and renames it over the target, so
// that the target is either the earlier file or the whole new one; the earlier file's permissions
// are kept. Stale temporary files of earlier saves in the folder are removed first.
bool writeReplacing(const std::string& path, std::string_view content);
// Whether a file name is one of the library's temporary files.
bool isTemporaryName(std::string_view name);
// A temporary file unchanged for this long, and not locked, was left by a save that never ended.
inline constexpr std::chrono::minutes kStaleTemporaryAge{10};

} // namespace sample_buffer
