#include "prefs/TempFiles.h"

#include <algorithm>
#include <random>

namespace prefs {

namespace {

constexpr std::string_view kSuffixLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 8;

std::string Prefix(std::string_view name)
{
    std::string prefix = ".";
    prefix += name;
    prefix += '.';
    return prefix;
}

} // namespace

std::string TempFileName(std::string_view name)
{
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixLetters.size() - 1);
    std::string fileName = Prefix(name);
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        fileName += kSuffixLetters[pick(generator)];
    return fileName;
}

bool IsTempFileName(std::string_view entry, std::string_view name)
{
    const std::string prefix = Prefix(name);
    if (entry.size() != prefix.size() + kSuffixLength || !entry.starts_with(prefix))
        return false;
    return std::ranges::all_of(entry.substr(prefix.size()),
        [](char c) { return kSuffixLetters.find(c) != std::string_view::npos; });
}

} // namespace prefs
