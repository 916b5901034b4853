// Compressed test data made with the libraries themselves, and a writer for
// FIFOs.
#pragma once

#include <bzlib.h>
#include <fcntl.h>
#include <lzma.h>
#include <pthread.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <csignal>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace zedo::test {

// One gzip member holding `data`.
inline std::string gzipped(const std::string& data) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// One zstd frame holding `data`, with a checksum as the zstd tool writes it.
inline std::string zstded(const std::string& data) {
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
    std::string out(ZSTD_compressBound(data.size()), '\0');
    const size_t n = ZSTD_compress2(cctx, out.data(), out.size(), data.data(), data.size());
    ZSTD_freeCCtx(cctx);
    if (ZSTD_isError(n)) throw std::runtime_error("ZSTD_compress2");
    out.resize(n);
    return out;
}

// One bzip2 stream holding `data`.
inline std::string bzipped(const std::string& data) {
    unsigned size = static_cast<unsigned>(data.size() + data.size() / 100 + 600);
    std::string out(size, '\0');
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.data()), static_cast<unsigned>(data.size()),
                                 9, 0, 0) != BZ_OK)
        throw std::runtime_error("BZ2_bzBuffToBuffCompress");
    out.resize(size);
    return out;
}

// One xz stream holding `data`.
inline std::string xzed(const std::string& data) {
    std::string out(lzma_stream_buffer_bound(data.size()), '\0');
    size_t pos = 0;
    if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(data.data()),
                                data.size(), reinterpret_cast<uint8_t*>(out.data()), &pos, out.size()) != LZMA_OK)
        throw std::runtime_error("lzma_easy_buffer_encode");
    out.resize(pos);
    return out;
}

// Writes `bytes` into the FIFO `path` on a thread of its own, once a reader
// has opened it; gives up after ten seconds without a reader.
class FifoWriter {
public:
    FifoWriter(std::string path, std::string bytes)
        : thread_([path = std::move(path), bytes = std::move(bytes)] {
              // a reader that stops early gives EPIPE, not a signal
              sigset_t pipe;
              sigemptyset(&pipe);
              sigaddset(&pipe, SIGPIPE);
              pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
              int fd = -1;
              for (int i = 0; i < 1000 && fd < 0; ++i) {
                  fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              if (fd < 0) return;
              ::fcntl(fd, F_SETFL, 0);
              size_t done = 0;
              while (done < bytes.size()) {
                  const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
                  if (n < 0 && errno == EINTR) continue;
                  if (n <= 0) break;
                  done += static_cast<size_t>(n);
              }
              ::close(fd);
          }) {}
    ~FifoWriter() { thread_.join(); }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

private:
    std::thread thread_;
};

}  // namespace zedo::test
