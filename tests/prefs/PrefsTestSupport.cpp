/*
 * Gives the settings tests a temporary folder that cleans up after itself, raw reading and writing
 * of files, and the bookkeeping for file calls that fail on request. A test arms a fault with
 * FailFrom; Injected then counts each use of that call and says whether this one fails. File
 * helpers throw on failure, so a broken setup cannot pass for a result.
 */
#include "PrefsTestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace prefs::test {

TTempFolder::TTempFolder()
{
    std::mt19937_64 generator{std::random_device{}()};
    // create_directory returns false when the name is already taken, so a folder left by another
    // run is never adopted; another random name is tried instead.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() / ("prefs-test-" + std::to_string(generator()));
        if (std::filesystem::create_directory(candidate))
            path_ = candidate;
    }
    if (path_.empty())
        throw std::runtime_error("cannot make a temporary folder");
    // Open to all, so that a child that gave up root can still reach the files inside.
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
}

TTempFolder::~TTempFolder()
{
    // A destructor must not throw, so the file system calls below report into this variable and
    // cleaning up goes as far as it can.
    std::error_code ignored;
    // Tests may leave folders without write permission and read-only files behind; open them
    // up again first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Changing permissions follows a symbolic link, so without this check a link could alter a
        // file outside the folder.
        if (!it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                std::filesystem::perm_options::add, ignored);
    }
    // The iterator above yields what is in the folder but not the folder itself.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TTempFolder::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order; sorting lets tests compare whole lists.
    std::ranges::sort(names);
    return names;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string UpdateError(TSettingsFile& settings)
{
    try {
        settings.UpdateFile();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

void TFaultyCalls::FailFrom(TCall call, int error, int nth, int times)
{
    faults_[call] = {error, nth, times};
    // Counting starts afresh here, so nth refers to uses after this call and not to those already
    // made.
    uses_[call] = 0;
}

int TFaultyCalls::Injected(TCall call)
{
    const int use = ++uses_[call];
    const auto fault = faults_.find(call);
    if (fault == faults_.end() || use < fault->second.Nth)
        return 0;
    // With Nth 6 and Times 1, uses 1 to 5 pass, use 6 fails and use 7 passes again, since 7 >= 6 +
    // 1. kForGood is negative and has to be ruled out before the sum is used.
    if (fault->second.Times != kForGood && use >= fault->second.Nth + fault->second.Times)
        return 0;
    return fault->second.Error;
}

} // namespace prefs::test
