// Files: a stdio file closed by its owner.
#pragma once

#include <cstdio>
#include <memory>

namespace zedo {

// A stdio file that is closed when its owner goes.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace zedo
