/*
 * Renames a file by appending .bad, so a.json becomes a.json.bad; a failed rename gives nullopt,
 * not an exception.
 */
#include "engine/platform/MoveAside.h"

namespace engine {

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    aside += ".bad";
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    if (ec) return std::nullopt;
    return aside;
}

}  // namespace engine
