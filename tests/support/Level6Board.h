// Level 6 as the fail tests fill it: no container on the board at the start, sixteen usable
// cells (16 and 19 are score-locked, 9 and 10 removed), and containers that leave each other
// alone. Header-only, like the rest of this folder.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

inline const std::vector<int> kLevel6Free = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 18};

// Colours 0-3 laid so that no two containers touching each other share one: nothing moves
// between them.
inline int quietColour(int cell) { return (cell / 4) % 2 * 2 + cell % 2; }

// Script lines that put a quiet container of three balls on every usable cell of level 6.
inline std::string level6QuietPuts() {
    std::string lines;
    for (int c : kLevel6Free)
        lines += "debug-put " + std::to_string(c) + " " + std::to_string(quietColour(c)) + ":3\n";
    return lines;
}

} // namespace testsupport
