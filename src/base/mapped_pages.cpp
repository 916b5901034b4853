// Anonymous pages mapped for one table and unmapped with it.
#include "base/mapped_pages.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace zedo {

MappedPages::MappedPages(size_t bytes) {
    // mmap refuses a length of 0, so an empty table stays at null and the destructor has nothing
    // to unmap.
    if (bytes == 0) return;
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    data_ = p;
    bytes_ = bytes;
}

MappedPages::~MappedPages() {
    if (data_) ::munmap(data_, bytes_);
}

// The source is left null and empty, so the pages are unmapped once, by the new owner.
MappedPages::MappedPages(MappedPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

MappedPages& MappedPages::operator=(MappedPages&& other) noexcept {
    // Without this test, a self-move would unmap the pages and keep their address.
    if (this != &other) {
        if (data_) ::munmap(data_, bytes_);
        data_ = std::exchange(other.data_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

}  // namespace zedo
