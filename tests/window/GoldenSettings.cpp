#include "LogicFixture.h"

#include <fstream>

namespace windowtest {

std::string goldenSettings(const std::string& name)
{
    std::ifstream in(std::filesystem::path(VELMOR_PREFS_GOLDEN_DIR) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace windowtest
