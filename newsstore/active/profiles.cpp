// The builds of the library that the programs link, as settings profiles.
#include "newsstore/newsstore.h"

namespace {

constexpr unsigned COMMON_KEYS = RC_MAILSERV | RC_NODENAME | RC_NEWSDIR | RC_DOMAIN | RC_TEMPDIR |
                                 RC_MAILBOX | RC_SIGNATURE | RC_NAME | RC_ORGANIZATION | RC_EDITOR |
                                 RC_HOME;

const STORE_PROFILE* active_profile = &current_profile;

} // namespace

// wrenrd, karto and grpheal.
const STORE_PROFILE current_profile = {
    {"WRENRDRC", "UUPCSYSRC"},
    COMMON_KEYS | RC_COLOR | RC_REPLYTO | RC_ALIASES | RC_CHARSET,
    "/$zadaror",
    true,
    12,
    false,
    true,
    "UUPCNEWS environment variable undefined",
    true,
};

// The older build that expire links.
const STORE_PROFILE expire_profile = {
    {"UUPCSYSRC", "UUPCUSRRC"},
    COMMON_KEYS | RC_REPLYTO | RC_ALIASES,
    "\\$zadaror",
    false,
    12,
    false,
    true,
    "UUPCNEWS environment variable undefined\n",
    true,
};

// The older build that zadaror links: eleven keys, exactly eleven lines,
// and no fall-back to "junk".
const STORE_PROFILE zadaror_profile = {
    {"UUPCSYSRC", "UUPCUSRRC"},
    COMMON_KEYS,
    "\\$zadaror",
    false,
    11,
    true,
    false,
    "UUPCNEWS environment variable undefined\n",
    false,
};

void use_store_profile(const STORE_PROFILE& profile) {
    active_profile = &profile;
}

const STORE_PROFILE& store_profile() {
    return *active_profile;
}
