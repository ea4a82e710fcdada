#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace platform::test {

// A fresh folder under the system's temporary folder for one test, removed with everything in it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix)
    {
        std::mt19937_64 generator{std::random_device{}()};
        path_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(generator()));
        std::filesystem::create_directory(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace platform::test
