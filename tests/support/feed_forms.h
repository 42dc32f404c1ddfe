// The forms in which a feed sends its batches, made as real feeds make
// them: a shell pipe over rnews text, such as { echo '#! NAME'; exec gzip; },
// the system's LZW compress (ncompress) at 12, 14 and 16 bits, gzip, or the
// text as it is.
#pragma once

#include <string>
#include <vector>

struct FEED_FORM {
    const char* name;
    const char* pipe; // a shell command from rnews text on standard input to the batch
    bool lzw;         // needs the system's LZW compress
};

std::vector<FEED_FORM> feed_forms();

// The batch the form makes of the text.
std::string pack_as(const FEED_FORM& form, const std::string& text);

// Whether the system's LZW compress is installed (tools/deps.sh installs it).
bool have_lzw_compress();

// "#! rnews N" (N the article's length in bytes), then the article.
std::string rnews_of(const std::string& article);

// How many articles the unpacker's line "batch B is incomplete: N articles
// stored, waiting for the rest" in out says are stored; -1 unless out has
// that line exactly once.
int said_waiting(const std::string& out, const std::string& batch);

// The articles of a folder of the demo articles, in name order.
std::vector<std::string> demo_folder(const std::string& folder);
