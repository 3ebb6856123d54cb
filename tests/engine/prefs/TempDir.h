#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace hex::testutil {

// A fresh folder under the system temp folder, removed with everything in it at scope exit.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hexprefs-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) std::abort();
        mPath = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

}  // namespace hex::testutil
