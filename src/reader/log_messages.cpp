// Buffering of the log reader's console messages.
#include "reader/log_messages.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/diag.h"
#include "model/log_format.h"

namespace zedo {

namespace {

// An empty TMPDIR counts as unset; otherwise the file name built from it would start at the root
// directory.
std::string tempFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

}  // namespace

// Copies the header's raw bytes and then the text, with no padding between records, so a reader
// finds the next header only through `size`.
void addMessage(std::string& records, MessageHeader::Kind kind, int table, int n, std::string_view text) {
    MessageHeader h;
    h.kind = kind;
    h.table = static_cast<std::uint8_t>(table);
    h.n = n;
    h.size = static_cast<std::uint32_t>(text.size());
    records.append(reinterpret_cast<const char*>(&h), sizeof h);
    records.append(text);
}

void printMessage(const MessageHeader& h, std::string_view text) {
    switch (h.kind) {
        case MessageHeader::kSlashErr1:
        case MessageHeader::kSlashErr2:
            std::fputs(h.kind == MessageHeader::kSlashErr1 ? "Slash-Err: " : "SlashErr: ", stdout);
            echoText(text);
            std::fputc('\n', stdout);
            break;
        case MessageHeader::kRip:
            // A table number above 2 falls back to the first name, which keeps the index within
            // bounds.
            std::printf("%s: Line: %d Unrecognised <", kRipNames[h.table < 3 ? h.table : 0], h.n);
            echoText(text);
            std::fputs(">\n", stdout);
            break;
        default: break;
    }
}

MessageLog::~MessageLog() {
    if (file_) std::fclose(file_);
}

bool MessageLog::openFile() {
    std::string name = tempFolder() + "/zedo-messages-XXXXXX";
    // mkstemp replaces the X's in `name` itself, so the unlink below removes the file really
    // created.
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) {
        ::unlink(name.c_str());
        // On success the stream owns the descriptor and the destructor's fclose closes it; only a
        // failed fdopen leaves it to be closed here.
        file_ = ::fdopen(fd, "w+b");
        if (file_) return true;
        ::close(fd);
    }
    diagnoseFile(name, "cannot make a temporary file for the log messages; keeping them in memory", errno);
    inMemoryOnly_ = true;
    return false;
}

bool MessageLog::append(std::string_view records) {
    // Once the file is open even small records go there, so memory holds only the older ones. With
    // a budget of 100 and 90 bytes held, 10 more stay in memory, but 20 open the file.
    if (!file_ && (inMemoryOnly_ || memory_.size() + records.size() <= budget_ || !openFile())) {
        memory_.append(records);
        return true;
    }
    if (std::fwrite(records.data(), 1, records.size(), file_) != records.size()) {
        diagnoseFile(tempFolder(), "cannot write the log messages to a temporary file", errno);
        return false;
    }
    return true;
}

bool MessageLog::print() {
    forEachMessage(memory_, [](const MessageHeader& h, std::string_view text) { printMessage(h, text); });
    if (!file_) return true;
    // The stream was last written to, so it must be flushed and repositioned before reading.
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
        diagnoseFile(tempFolder(), "cannot read the log messages back from a temporary file", errno);
        return false;
    }
    std::string text;
    MessageHeader h;
    while (std::fread(&h, sizeof h, 1, file_) == 1) {
        text.resize(h.size);
        if (h.size > 0 && std::fread(text.data(), 1, h.size, file_) != h.size) break;
        printMessage(h, text);
    }
    // fread comes up short both at the end and on an error; ferror tells them apart.
    if (std::ferror(file_)) {
        diagnoseFile(tempFolder(), "cannot read the log messages back from a temporary file", errno);
        return false;
    }
    return true;
}

}  // namespace zedo
