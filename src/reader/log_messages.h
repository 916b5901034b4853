// The console messages of the log reader, kept in log order until they can
// be printed: a chunk's messages are records in a byte buffer, and the
// messages of the whole log that wait for the "Parse2" line are kept in
// memory up to a budget and then in a temporary file, unlinked at once, so a
// hostile log cannot make them fill the memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace zedo {

// One message: a malformed frag line ("Slash-Err: " in the counting pass,
// "SlashErr: " in the splitting pass) or an unrecognised field name
// (Rip-*-Err of table `table` with frag line number `n`).
struct MessageHeader {
    enum Kind : std::uint8_t { kSlashErr1 = 1, kSlashErr2 = 2, kRip = 3 };
    std::uint8_t kind = 0;
    std::uint8_t table = 0;
    std::uint16_t unused = 0;
    std::int32_t n = 0;
    std::uint32_t size = 0;  // bytes of text that follow
};

// Appends a message record to `records`.
void addMessage(std::string& records, MessageHeader::Kind kind, int table, int n, std::string_view text);

// Calls fn(header, text) for each record of `records`, in order; fn may
// change the header.
template <class Fn>
void forEachMessage(std::string& records, Fn&& fn);

// Prints a message on standard output; the text goes through echoText.
void printMessage(const MessageHeader& header, std::string_view text);

// Message records of the whole log, in order: in memory up to `budget`
// bytes, then in an unlinked temporary file.
class MessageLog {
public:
    static constexpr size_t kDefaultBudget = size_t{64} << 20;
    explicit MessageLog(size_t budget = kDefaultBudget) : budget_(budget) {}
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // Appends whole records. False (after a line on standard error) when the
    // temporary file cannot be written.
    bool append(std::string_view records);
    // Prints every record, in order; false (after a line on standard error)
    // when the temporary file cannot be read back.
    bool print();
    // Whether records went to the temporary file.
    bool spilled() const { return file_ != nullptr; }

private:
    bool openFile();

    size_t budget_;
    std::string memory_;
    std::FILE* file_ = nullptr;
    bool inMemoryOnly_ = false;  // the temporary file could not be made
};

template <class Fn>
void forEachMessage(std::string& records, Fn&& fn) {
    size_t at = 0;
    while (at + sizeof(MessageHeader) <= records.size()) {
        MessageHeader h;
        std::memcpy(&h, records.data() + at, sizeof h);
        const MessageHeader before = h;
        fn(h, std::string_view(records.data() + at + sizeof h, h.size));
        if (std::memcmp(&h, &before, sizeof h) != 0) std::memcpy(records.data() + at, &h, sizeof h);
        at += sizeof h + before.size;
    }
}

}  // namespace zedo
