#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace morvane::testing {

// Makes a fresh empty directory current for the life of the object, then
// goes back and removes it.
class TempCurrentDir
{
public:
    TempCurrentDir()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path()
            / ("morvane-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_path);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }
    ~TempCurrentDir()
    {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempCurrentDir(const TempCurrentDir &) = delete;
    TempCurrentDir &operator=(const TempCurrentDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

} // namespace morvane::testing
