/*
 * Reads one line byte by byte straight from the stream's buffer, stopping at a newline, the end or
 * the limit.
 */
#include "platform/engine/LineReader.h"

#include <streambuf>

namespace cbx {

LineRead readLine(std::istream& in, std::string& line, std::size_t limit) {
    line.clear();
    std::istream::sentry ready(in, true); // keeps leading blanks
    std::streambuf* buffer = in.rdbuf();
    if (!ready || !buffer)
        return LineRead::End;
    using Traits = std::streambuf::traits_type;
    bool any = false;
    for (;;) {
        const Traits::int_type c = buffer->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) {
            // A last line without a newline still counts; the next call then gives End.
            in.setstate(std::ios::eofbit);
            return any ? LineRead::Line : LineRead::End;
        }
        any = true;
        // Tested before the limit: with limit 3, "abc" and its newline still fit.
        if (c == '\n')
            return LineRead::Line;
        if (line.size() >= limit)
            return LineRead::TooLong;
        line.push_back(Traits::to_char_type(c));
    }
}

} // namespace cbx
