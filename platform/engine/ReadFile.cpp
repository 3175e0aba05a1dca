/*
 * Collects a file in blocks of up to 4096 bytes until fread gives 0, which means end or error
 * alike; ferror then decides whether the bytes are kept.
 */
#include "platform/engine/ReadFile.h"

#include <cstdio>

namespace cbx {

bool readWholeFile(const std::filesystem::path& file, std::string& out) {
    out.clear();
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        return false;
    char block[4096];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0)
        out.append(block, got);
    const bool ok = !std::ferror(in);
    std::fclose(in);
    if (!ok)
        out.clear();
    return ok;
}

} // namespace cbx
