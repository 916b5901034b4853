// The split of a statistics step over threads, as the run chooses it.
#pragma once

namespace zedo {

// How the tallies split their work over threads: at most `threads` parts
// that run at the same time, each of at least `minLines` frag lines. The
// results are the same for every split; Workers{} works on the calling
// thread alone.
struct Workers {
    int threads = 1;
    int minLines = 1;
    // The split of a run that works with `threads` threads: parts of at
    // least 32,768 frag lines.
    static Workers forRun(int threads);
    // The number of parts for `lines` frag lines: 1 to `threads`.
    int partsFor(long long lines) const;
};

}  // namespace zedo
