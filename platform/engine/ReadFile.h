#pragma once
// Reads a whole file through stdio: the browser build links no streams (their locale
// machinery is a quarter of its download).
#include <filesystem>
#include <string>

namespace cbx {

// The file's bytes into `out`; false (and `out` empty) when it cannot be opened or read.
bool readWholeFile(const std::filesystem::path& file, std::string& out);

} // namespace cbx
