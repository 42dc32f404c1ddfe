// An article's text in UTF-8 as the screen reads it (its character set,
// transfer encoding and encoded words), for the viewer's rows and for what
// leaves the reader in a message of its own: quotes, forwards and the
// subjects of answers.
#pragma once

#include "viewer.h"

#include "reader/mime/mime.h"

#include <string>
#include <vector>

namespace wrenrd {

// What the article's header says about its body.
BODY_FORM article_form(const ARTICLE* article);

// The lines of the body after the empty line that ends the header, read
// in form (body_text_lines); none when the article has no body.
std::vector<std::string> article_body_lines(const ARTICLE* article, const BODY_FORM& form);

// The header lines, read as the viewer's rows are (header_text_lines).
std::vector<std::string> article_header_lines(const ARTICLE* article);

// The value of the first header field of that name (letter case ignored),
// unfolded and trimmed as article_header gives it, then decoded; empty
// when the header has no such field.
std::string decoded_header(const ARTICLE* article, const char* name);

} // namespace wrenrd
