// The printer languages: a label's settings and picture as ZPL or EPL,
// written from the languages' published command descriptions.
#pragma once

#include "FilterSettings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace labelfilter {

// Writes labels in one language. A label is its commands, then its picture
// row by row from the top, then its end; the text goes to the caller's
// buffer, so a label of any length is written without holding it whole.
class LabelWriter {
public:
    virtual ~LabelWriter() = default;
    // The label's commands up to its picture's first row: width x height
    // dots, rows of bytesPerRow bytes.
    virtual void begin(std::string &out, int width, int height) = 0;
    // One row of the picture (Bitmap's layout: 1 is a dot).
    virtual void row(std::string &out, const uint8_t *bits) = 0;
    // After the last row: the copies and the label's end.
    virtual void end(std::string &out) = 0;
    // In place of the rest of the rows and end(), when the job stops in the
    // middle of a label (cancelled, or a page that cannot be rendered): the
    // picture finished blank, so that the printer reads the next byte as a
    // command again, and the label dropped unprinted.
    virtual void abandon(std::string &out) = 0;
};

std::unique_ptr<LabelWriter> labelWriter(const FilterSettings &settings);

// The label's size in dots, from its size in points.
int labelDotsAcross(const FilterSettings &settings);
int labelDotsDown(const FilterSettings &settings);

// ZPL's compression of one row of a ^GF field in ASCII hex: runs of a hex
// digit as a repeat count (G to Y for 1 to 19, g to z for 20 to 400) and the
// digit, "," for a row that ends in zeros, "!" for one that ends in ones, and
// ":" for a row like the one before it. previous is null for the first row.
std::string zplCompressedRow(const uint8_t *bits, const uint8_t *previous, int bytesPerRow);

// EPL's speed select value for a speed in inches per second: the largest
// whose speed does not exceed it (1 = 1.5, 2 = 2.0, 3 = 2.5, 4 = 3.5, 5 = 5,
// 6 = 6 in/s), and 1 below 1.5.
int eplSpeedCode(double inchesPerSecond);

} // namespace labelfilter
