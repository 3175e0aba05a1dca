#pragma once
// Lines from a stream that may never end one (a device, a pipe fed forever): each line is read
// up to a limit, so one endless line is refused there instead of filling the memory.
#include <cstddef>
#include <istream>
#include <string>

namespace cbx {

enum class LineRead {
    Line,    // `line` holds the next line, without its '\n'
    End,     // nothing is left (or the stream failed: its bad() says which)
    TooLong, // the line goes on past the limit: `line` holds its first `limit` bytes
};

LineRead readLine(std::istream& in, std::string& line, std::size_t limit);

} // namespace cbx
