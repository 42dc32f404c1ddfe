// The threads of the open group: built from its index file, counted and freed.
#include "subject_table.h"
#include "thread_blocks.h"

#include "platform/console/console.h"
#include "platform/fatal.h"
#include "platform/file.h"

#include <cstring>
#include <string>

namespace {

struct THREAD_LIST_BUILD {
    THREAD* first;
    THREAD* last;
    SUBJECT_TABLE table;
    RECORD_BLOCKS records;
};

ART_ENTRY* new_entry(RECORD_BLOCKS* records, int32_t art_num, int32_t offset, ART_ENTRY* last) {
    ART_ENTRY* e = static_cast<ART_ENTRY*>(take_record(records, sizeof(ART_ENTRY)));
    e->art_num = art_num;
    e->offset = offset;
    e->next = nullptr;
    e->last = last;
    if (last) last->next = e;
    return e;
}

// The subject is kept zero-filled to the end of its buffer (the table
// compares whole subjects with their terminator).
THREAD* new_thread(RECORD_BLOCKS* records, const char* subject, size_t length,
                   ART_ENTRY* first_article, THREAD* last) {
    THREAD* t = static_cast<THREAD*>(take_record(records, sizeof(THREAD)));
    std::memset(t->subject, 0, sizeof t->subject);
    std::memcpy(t->subject, subject, length);
    t->count = 1;
    t->articles = first_article;
    t->next = nullptr;
    t->last = last;
    t->index = last ? static_cast<int16_t>(last->index + 1) : 0;
    if (last) last->next = t;
    return t;
}

// Files one article under its normalised subject: appended to the thread of
// that subject, or the first article of a new thread at the end of the list.
void add_article(THREAD_LIST_BUILD* b, const char* subject, size_t length, int32_t art_num,
                 int32_t offset) {
    SUBJECT_ENTRY* known = subject_entry(&b->table, subject, length);
    if (known->thread) {
        known->tail = new_entry(&b->records, art_num, offset, known->tail);
        known->thread->count++;
        return;
    }
    known->tail = new_entry(&b->records, art_num, offset, nullptr);
    known->thread = new_thread(&b->records, subject, length, known->tail, b->last);
    b->last = known->thread;
    if (!b->first) b->first = known->thread;
}

// The counter on the status row, written every tenth line; the terminal is
// brought up to date less often, so that showing it costs next to nothing.
void show_progress(int processed) {
    char digits[12];
    char* p = digits + sizeof digits;
    *--p = 0;
    int n = processed;
    do *--p = static_cast<char>('0' + n % 10);
    while (n /= 10);
    con_goto(21, 25);
    con_puts(p);
    if (processed % 1000 == 0) con_flush();
}

} // namespace

// Reads the group's index file from its first line to the line of hi_num
// and gives the first of the group's threads (lo_num < hi_num: never none);
// a missing file, a missing line or a line out of order gives none and its
// message in fault.
THREAD* load_threads_in_step(ACTIVE* group, std::string* fault) {
    std::string name = group_index_path(group);
    con_goto(1, 25);
    con_puts("articles processed: ");
    PFILE* f = pf_open(name.c_str(), "rb");
    if (!f) {
        *fault = "\nwrenrd: can't open index file " + name + "\n";
        return nullptr;
    }
    THREAD_LIST_BUILD b{};
    subject_table_open(&b.table, group->hi_num - group->lo_num);
    INDEX_READER in;
    index_reader_open(&in, f);
    int processed = 0;
    for (int32_t expected = group->lo_num + 1; expected <= group->hi_num && fault->empty();
         expected++) {
        if (processed++ % 10 == 0) show_progress(processed - 1);
        char line[INDEX_LINE_MAX + 1];
        if (!index_reader_line(&in, line)) {
            *fault = "\nwrenrd: index file is corrupt\n";
            break;
        }
        INDEX_LINE parsed = parse_index_line(line);
        if (parsed.number != expected) {
            *fault = "\nwrenrd: article " + std::to_string(parsed.number) + " found when " +
                     std::to_string(expected) + " expected\n";
            break;
        }
        char subject[sizeof(THREAD::subject)];
        size_t length = normalise_subject(subject, parsed.subject);
        add_article(&b, subject, length, expected, parsed.offset);
    }
    index_reader_close(&in);
    pf_close(f);
    subject_table_close(&b.table);
    keep_record_blocks(&b.records, b.first);
    if (fault->empty()) return b.first;
    free_threads(b.first);
    return nullptr;
}

// load_threads_in_step, with its fault as the program's end.
THREAD* load_threads(ACTIVE* group) {
    std::string fault;
    THREAD* first = load_threads_in_step(group, &fault);
    if (!first) fatal_exit(1, "%s", fault.c_str());
    return first;
}

// A list that load_threads built goes back in whole blocks; one whose
// records were allocated one by one, record by record.
void free_threads(THREAD* first) {
    if (free_record_blocks(first)) return;
    while (first) {
        THREAD* next = first->next;
        for (ART_ENTRY* a = first->articles; a;) {
            ART_ENTRY* next_article = a->next;
            xfree(a);
            a = next_article;
        }
        xfree(first);
        first = next;
    }
}

// The thread's articles that are not marked read.
int16_t thread_unread(ACTIVE* group, THREAD* thread) {
    int16_t unread = 0;
    for (ART_ENTRY* a = thread->articles; a; a = a->next)
        if (!article_is_read(group, a->art_num)) unread++;
    return unread;
}
