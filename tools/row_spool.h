// The scored rows of a ranked table, kept in a temporary file until the places are known:
// each row as it will be written, with the holes its place, its total needed to lead and its
// status go into, and what the total needed to lead is worked out from. The places then
// fill the holes as the rows are copied out, with no row read or scored again.
#pragma once

#include "checked_output.h"
#include "formulas.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace batch {

// A record of the spool: a byte of flags, the text (its length in 4 bytes first), then for a
// row its holes, its status and with --needed its lifter. Written piece by piece as the row
// is written (SpoolWriter), read back whole (SpooledRow::ReadFrom).
struct SpooledRow {
    enum Hole { Place, Needed, Status, kHoles };
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    bool isRow = true;      // a row of the table; else bytes written as they are
    std::string_view text;  // the record as it will be written, without what the holes hold
    std::uint32_t holes[kHoles] = {kNone, kNone, kNone}; // where each goes into `text`
    std::string_view status; // the status, as it stands before its tie is named

    // The lifter, for the total needed to lead (only with --needed, for a lifter with the
    // ranked score): its settings, sex, numbers as read, line.
    bool hasLifter = false;
    wilks::ScoreInput lifter;
    long long line = 0;

    // Read back from `in` at `at`, which moves past it: false at the end of what is there or
    // on a record cut short. The texts are views into `in`.
    bool ReadFrom(std::string_view in, std::size_t& at);
};

// Writes a spool record into `out` as the row's text is written: Start, the text through
// `out` itself with Hole where each hole is, then Finish.
class SpoolWriter {
public:
    explicit SpoolWriter(CheckedOutput& out) : out_(out) {}
    void Start(bool isRow, bool hasLifter);
    void Hole(SpooledRow::Hole hole);
    // For a row: its status and, with hasLifter, its lifter and line.
    void Finish(std::string_view status, const wilks::ScoreInput* lifter, long long line);

private:
    CheckedOutput& out_;
    bool isRow_ = true;
    std::size_t lengthAt_ = 0, textStart_ = 0;
    std::uint32_t holes_[SpooledRow::kHoles] = {};
    std::string scratch_;
};

} // namespace batch
