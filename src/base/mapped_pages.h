// Memory of its own for a large working table of one step: anonymous pages
// mapped at once and given back to the system when the table is freed,
// whichever thread made it (the heap of a thread keeps what it frees there).
#pragma once

#include <cstddef>

namespace zedo {

class MappedPages {
public:
    MappedPages() = default;
    // `bytes` of zeroed pages, touched only as they are used; throws
    // std::bad_alloc when they cannot be mapped.
    explicit MappedPages(size_t bytes);
    ~MappedPages();
    MappedPages(MappedPages&& other) noexcept;
    MappedPages& operator=(MappedPages&& other) noexcept;
    MappedPages(const MappedPages&) = delete;
    MappedPages& operator=(const MappedPages&) = delete;

    void* data() const { return data_; }
    size_t size() const { return bytes_; }

private:
    void* data_ = nullptr;
    size_t bytes_ = 0;
};

}  // namespace zedo
