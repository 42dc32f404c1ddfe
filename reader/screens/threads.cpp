// The threads of the open group: built from its index file, counted and freed.
#include "screens.h"
#include "subject_table.h"
#include "thread_blocks.h"
#include "thread_subject.h"

#include "newsstore/newsstore.h"
#include "platform/console/console.h"
#include "platform/dos_path.h"
#include "platform/fatal.h"
#include "platform/file.h"
#include "platform/output.h"

#include <cerrno>

#include <cstring>
#include <string>

namespace wrenrd {

namespace {

struct THREAD_LIST_BUILD {
    THREAD* first;
    THREAD* last;
    SUBJECT_TABLE table;
    RECORD_BLOCKS records;
    SUBJECT_DECODER decoder;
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

// The subject stands right behind its thread, in the room it needs.
THREAD* new_thread(RECORD_BLOCKS* records, const char* subject, size_t length,
                   ART_ENTRY* first_article, THREAD* last) {
    THREAD* t = static_cast<THREAD*>(take_record(records, sizeof(THREAD) + length + 1));
    t->subject = reinterpret_cast<char*>(t + 1);
    std::memcpy(t->subject, subject, length);
    t->subject[length] = 0;
    t->count = 1;
    t->articles = first_article;
    t->next = nullptr;
    t->last = last;
    t->index = last ? last->index + 1 : 0;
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
        *fault = "\nwrenrd: can't open index file " + host_path(name.c_str()) + ": " +
                 plat_strerror(errno) + " (group " + group->group + "; grpheal " + group->group +
                 " rebuilds it)\n";
        return nullptr;
    }
    THREAD_LIST_BUILD b{};
    subject_table_open(&b.table, group->hi_num - group->lo_num);
    subject_decoder_open(&b.decoder);
    INDEX_READER in;
    index_reader_open(&in, f);
    int processed = 0;
    for (int32_t expected = group->lo_num + 1; expected <= group->hi_num && fault->empty();
         expected++) {
        if (processed++ % 10 == 0) show_progress(processed - 1);
        char line[INDEX_LINE_MAX + 1];
        size_t line_length = index_reader_line(&in, line);
        if (!line_length) {
            *fault = "\nwrenrd: index file is corrupt (" + host_path(name.c_str()) +
                     " ends before article " + std::to_string(expected) + " of " + group->group +
                     "; grpheal " + group->group + " mends it)\n";
            break;
        }
        INDEX_LINE parsed = parse_index_line(line);
        if (parsed.number != expected) {
            *fault = "\nwrenrd: article " + std::to_string(parsed.number) + " found when " +
                     std::to_string(expected) + " expected (" + group->group + ", " +
                     host_path(name.c_str()) + "; grpheal " + group->group + " mends it)\n";
            break;
        }
        char subject[SUBJECT_SIZE];
        size_t field_length = strnlen(parsed.subject, line_length - (parsed.subject - line));
        size_t length = thread_subject(&b.decoder, subject, parsed.subject, field_length);
        add_article(&b, subject, length, expected, parsed.offset);
    }
    index_reader_close(&in);
    pf_close(f);
    subject_table_close(&b.table);
    subject_decoder_close(&b.decoder);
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

void rename_thread(THREAD* thread, const char* subject) {
    size_t length = std::strlen(subject);
    size_t room = std::strlen(thread->subject);
    THREAD* first = thread;
    while (first->last) first = first->last;
    char* more = length > room ? static_cast<char*>(take_list_record(first, length + 1)) : nullptr;
    if (more) thread->subject = more;
    copy_text(thread->subject, subject, more ? length + 1 : room + 1);
}

// The thread's articles that are not marked read.
int32_t thread_unread(ACTIVE* group, THREAD* thread) {
    int32_t unread = 0;
    for (ART_ENTRY* a = thread->articles; a; a = a->next)
        if (!article_is_read(group, a->art_num)) unread++;
    return unread;
}

} // namespace wrenrd
