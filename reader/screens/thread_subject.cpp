#include "thread_subject.h"

#include "screens.h"
#include "subject_table.h"

#include "reader/headers/headers.h"
#include "reader/mime/mime.h"

#include "newsstore/newsstore.h"
#include "platform/unicode.h"

#include <cstring>
#include <string>

namespace wrenrd {

namespace {

constexpr uint32_t FIRST_SIZE = 256;

// What a subject field holds: plain ASCII, UTF-8 without encoded words
// (which needs no decoding either), or text to decode (an encoded word,
// "=?" at least; bytes that are no UTF-8). Every line is looked at when a
// big group is opened.
enum class FIELD { ASCII, UTF8, ENCODED };

FIELD field_kind(const char* field, size_t n) {
    const char* end = field + n;
    for (const char* p = field; (p = static_cast<const char*>(std::memchr(p, '=', end - p)));)
        if (++p < end && *p == '?') return FIELD::ENCODED;
    if (all_ascii(field, n)) return FIELD::ASCII;
    return utf8_valid(field, n) ? FIELD::UTF8 : FIELD::ENCODED;
}

DECODED_SUBJECT* new_slots(uint32_t size) {
    auto* slots = static_cast<DECODED_SUBJECT*>(xmalloc(sizeof(DECODED_SUBJECT) * size));
    std::memset(slots, 0, sizeof(DECODED_SUBJECT) * size);
    return slots;
}

DECODED_SUBJECT* slot_for(const SUBJECT_DECODER* d, uint32_t hash, const char* raw, size_t n) {
    uint32_t mask = d->size - 1;
    uint32_t i = hash & mask;
    for (; d->slots[i].raw; i = (i + 1) & mask) {
        const DECODED_SUBJECT& s = d->slots[i];
        if (s.hash == hash && s.raw_length == n && std::memcmp(s.raw, raw, n) == 0) break;
    }
    return &d->slots[i];
}

// Doubles the slots when they are half used.
void grow(SUBJECT_DECODER* d) {
    DECODED_SUBJECT* old = d->slots;
    uint32_t old_size = d->size;
    d->size *= 2;
    d->slots = new_slots(d->size);
    for (uint32_t i = 0; i < old_size; i++)
        if (old[i].raw) *slot_for(d, old[i].hash, nullptr, SIZE_MAX) = old[i];
    xfree(old);
}

// Decodes and normalises the raw subject, and keeps both.
DECODED_SUBJECT decode(SUBJECT_DECODER* d, uint32_t hash, const char* raw, size_t n) {
    static std::string text; // its room stays from one subject to the next
    text.clear();
    decode_header_value(raw, n, UNDECLARED_TEXT, text);
    char subject[SUBJECT_SIZE];
    size_t length = normalise_subject(subject, text.c_str());
    char* kept = static_cast<char*>(take_record(&d->texts, n + 1 + length + 1));
    std::memcpy(kept, raw, n);
    kept[n] = 0;
    std::memcpy(kept + n + 1, subject, length + 1);
    return DECODED_SUBJECT{hash, static_cast<uint32_t>(n), static_cast<uint32_t>(length), kept};
}

// A plain-text prefix ("Re: ") is the same before and after decoding, so
// the subject decoded from what follows it is the one normalising gives.
const DECODED_SUBJECT& decoded_subject(SUBJECT_DECODER* d, const char* raw, size_t n) {
    uint32_t hash = subject_hash(raw, n);
    DECODED_SUBJECT* slot = slot_for(d, hash, raw, n);
    if (slot->raw) return *slot;
    if (2 * (d->used + 1) > d->size) {
        grow(d);
        slot = slot_for(d, hash, raw, n);
    }
    d->used++;
    *slot = decode(d, hash, raw, n);
    return *slot;
}

} // namespace

void subject_decoder_open(SUBJECT_DECODER* d) {
    *d = SUBJECT_DECODER{new_slots(FIRST_SIZE), FIRST_SIZE, 0, RECORD_BLOCKS{}};
}

void subject_decoder_close(SUBJECT_DECODER* d) {
    xfree(d->slots);
    free_blocks(&d->texts);
    *d = SUBJECT_DECODER{};
}

size_t thread_subject(SUBJECT_DECODER* decoder, char* out, const char* field, size_t n) {
    if (field_kind(field, n) != FIELD::ENCODED) return normalise_subject(out, field);
    const char* raw = skip_reply_prefixes(field);
    n -= static_cast<size_t>(raw - field);
    while (n > 0 && (raw[n - 1] == '\n' || raw[n - 1] == '\r')) n--;
    const DECODED_SUBJECT& known = decoded_subject(decoder, raw, n);
    std::memcpy(out, known.raw + known.raw_length + 1, known.subject_length + 1);
    return known.subject_length;
}

} // namespace wrenrd
