#pragma once

#include <string>

namespace fyn4 {
namespace standin {

// A fresh, randomly named directory under the system's temporary directory,
// removed with everything in it at scope end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;
    std::string const& Path() const { return m_path; }
    std::string Sub(std::string const& name) const;  // a path inside, not created

private:
    std::string m_path;
};

}  // namespace standin
}  // namespace fyn4
