// The subject of a reply.
#include "headers.h"

#include "reader/reader.h"

std::string reply_subject(const std::string& subject) {
    return "Re: " + std::string(skip_reply_prefixes(subject.c_str()));
}
