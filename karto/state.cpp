// karto's state, one record for each step that owns a part of it.
#include "karto/karto.h"

namespace karto {

BATCH_INPUT input;
ARTICLE_HEADER header;
ARTICLE_OUT output;

} // namespace karto
