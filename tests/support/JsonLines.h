// Reads the one-JSON-value-a-line output the game writes: state dumps and analytics files.
// Header-only, like the rest of this folder.
#pragma once

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// Every line of `text` parsed; a line that is not JSON throws, so stray output fails the test.
inline std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> result;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        result.push_back(nlohmann::json::parse(line));
    return result;
}

// Only the lines of `text` that hold a JSON object; log lines among them are passed over.
inline std::vector<nlohmann::json> jsonObjectLines(const std::string& text) {
    std::vector<nlohmann::json> result;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{')
            result.push_back(nlohmann::json::parse(line));
    return result;
}

} // namespace testsupport
