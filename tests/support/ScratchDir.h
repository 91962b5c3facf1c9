// A fresh folder for one test's files, under the system's temporary directory ($TMPDIR, else
// /tmp), with a name no other process can have; removed with everything in it when the object
// goes, so a test that fails (an ASSERT returning early included) leaves nothing behind.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zem::test {

class ScratchDir {
  public:
    explicit ScratchDir(const std::string& tag = "test") {
        const char* t = std::getenv("TMPDIR");
        std::string base = t && *t ? t : "/tmp";
        // Test names may hold '/' (parameterised tests): keep the name one folder deep.
        std::string name = tag;
        for (char& c : name)
            if (c == '/' || c == ' ') c = '_';
        std::string tmpl = base + "/zem-" + name + "-XXXXXX";
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace zem::test
