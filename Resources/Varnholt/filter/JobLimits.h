// The bounds of the filter's work on a job, which comes from anyone who may
// print: CUPS puts no limit on a filter's memory or time, and a PDF of a
// few kilobytes can ask poppler for gigabytes (graphics states nested with
// a soft mask each, every one a bitmap of the page) or for hours (forms
// drawn inside forms). The renderer process is held to these; the filter
// ends the job with a message when it crosses one.
#pragma once

#include <cstdint>
#include <string>

namespace labelfilter {

// Processor time a page may take to render, and the job to open and check.
// A 4 x 6 in label renders in well under a second at 203 dpi, a Letter page
// at 600 dpi in a few.
constexpr int kPageSeconds = 30;
// Time without a word from the renderer, while the filter waits on it,
// after which the renderer is stopped however little processor time it
// used (waiting on something that never comes). Far beyond the processor
// time, which a machine busy with other work hands out slowly.
constexpr int kSilentSeconds = 10 * kPageSeconds;

// Memory per rendering: its grey dots (one byte each) this many times over.
// Poppler holds the rendering and its copy; a transparency group, soft mask
// or scaled picture adds one or two bytes a dot each.
constexpr uint64_t kBytesPerRenderedDot = 8;
// Beyond the bitmaps: fonts and their glyphs, pictures being decoded, the
// page's objects.
constexpr uint64_t kRenderingSlackBytes = 128ull << 20;
// Opening the job: libqpdf and poppler reading its objects.
constexpr uint64_t kOpeningBytes = 256ull << 20;
constexpr uint64_t kOpeningBytesPerJobByte = 4;

// Log lines the renderer's libraries may write per page (poppler reports
// every damaged operator, and a damaged page can have millions).
constexpr int kLogLinesPerPage = 5;

// The memory a job may have in use while it is opened, and while a
// rendering of so many dots is made with inUse bytes already taken.
uint64_t openingMemory(uint64_t inUse, uint64_t jobBytes);
uint64_t renderingMemory(uint64_t inUse, long dots);

// The renderer's memory in use (what the data limit counts), in bytes; 0
// when the system does not say.
uint64_t memoryInUse();
// Holds the process to bytes of memory in use; a larger request fails as if
// the machine had no more. Nothing in builds whose address sanitizer
// reserves its own shadow memory.
void limitMemory(uint64_t bytes);
// Holds the process to seconds more of processor time: the system stops it
// (SIGXCPU) when they are used.
void limitProcessorTime(int seconds);

} // namespace labelfilter
