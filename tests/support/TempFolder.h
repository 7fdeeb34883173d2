#pragma once
// A folder of one test's own below the system's temporary folder, for the files a test writes:
// made empty, named after its use and the process (test cases run as processes side by side,
// and other checkouts run the same tests), and removed with everything in it at the end.
//
//   support::TempFolder dir("render-screenshot");
//   rs.SaveScreenshot(dir.File("shot.png"));
#include <unistd.h>

#include <filesystem>
#include <string>

namespace support {

class TempFolder {
  public:
    explicit TempFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("pa-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++Made()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    static int& Made() {
        static int made = 0;
        return made;
    }
    std::filesystem::path path_;
};

}  // namespace support
