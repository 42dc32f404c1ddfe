// A checker for the articles and mail the tests make: the header rules of
// RFC 5536 (news articles) and RFC 5322 (mail), with RFC 2047 encoded
// words and the MIME lines of an 8-bit text/plain message.
#pragma once

#include <string>
#include <vector>

enum class MESSAGE_KIND { NEWS, MAIL };

// What is wrong with the message (header lines, an empty line, the body;
// lines end in LF), one fault a line; empty when nothing is.
//   Both kinds: every line at most 998 characters; header lines of
//   printable ASCII, each a field name, a colon and a value that is not
//   empty, or a continuation line; encoded words well formed, at most 75
//   characters, each decoding to whole UTF-8 characters; Message-IDs in
//   References and In-Reply-To well formed; an 8-bit body or a subject that
//   decodes to more than ASCII comes with MIME-Version 1.0, text/plain in
//   UTF-8 and the 8bit transfer encoding, and a body declared UTF-8 is
//   valid UTF-8.
//   News: Date, From, Message-ID, Newsgroups, Path and Subject present, no
//   field twice; Message-ID, Date (a four-digit year, a numeric zone, the
//   weekday of that date), Newsgroups (names separated by commas only),
//   Path and Lines (the body's line count) by their syntax; a line that
//   holds encoded words at most 76 characters.
//   Mail: To and Subject present. (The mail command writes each field on
//   one line, so only the 998-character limit binds its lines.)
std::string header_faults(const std::string& message, MESSAGE_KIND kind);

// The value of the message's first field of that name, unfolded, with its
// encoded words decoded (the blanks between two encoded words dropped);
// empty when there is no such field.
std::string decoded_field(const std::string& message, const std::string& name);

// The mail that `mail` makes of its arguments and standard input: "To:"
// the address (the last argument), "Subject:" the -s value, each -a value
// as a header line, an empty line, the input.
std::string mail_message(const std::vector<std::string>& args, const std::string& input);
