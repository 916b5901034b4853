// The bytes of the site's files as the commit looks at them: a new file
// compared with the one it would replace (a file whose bytes did not change
// is left in place), a copy compressed with gzip for the web server, a small
// file of the site read whole.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace zedo {

// Whether the file `name` of the open folder `folder` is a regular file
// (never followed through a link) that holds the same `size` bytes as the
// open file `fd` (read with pread, from its start). The file in place is
// read only when its size is `size`.
bool sameBytes(int fd, off_t size, int folder, const std::string& name);
// Whether the file `name` of the open folder `folder` is a regular file
// (never followed through a link) that holds exactly `text`; read only when
// its size is that of `text`.
bool sameBytes(std::string_view text, int folder, const std::string& name);

// Writes the first `size` bytes of the open file `from` (read with pread)
// to the open file `to` as one gzip member, at zlib's level 6, with
// no name and no time in its header, so the same bytes give the same file:
// 0, or the errno of the failure (EIO when zlib fails).
int gzipCopy(int from, off_t size, int to);

// The whole of the regular file `name` of the open folder `folder` (never
// followed through a link) into `text`, when it is at most `most` bytes:
// 0, ENOENT when it is not there, or another errno (EFBIG when larger,
// EINVAL when no regular file).
int readSmallFile(int folder, const std::string& name, off_t most, std::string& text);

}  // namespace zedo
