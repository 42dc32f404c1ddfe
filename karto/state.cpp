// The program-wide state of karto.
#include "karto/karto.h"

const char program[] = "Zadaror v0.04; News Zadaror Utililty - Wrenfeld 1.90 batch unpacker";

char* InBuff = nullptr;
char* OutBuff = nullptr;
char* InPtr = nullptr;
char* OutPtr = nullptr;
PFILE* temp_file = nullptr;
ACTIVE* head = nullptr;
char name[256];
char in_name[256];
char buf[LINE_SIZE];

uint16_t buflen = 0;
bool line_cut = false;
int16_t use_file = 0;
PFILE* spool = nullptr;
const char tempfil[] = "$$item";
const char delim[] = "#! rnews";
const char separ[] = " \t\r\n:,";
char news[LINE_SIZE];
int32_t number = 0;
char newsgroups[LINE_SIZE];
char nglist[LINE_SIZE];
char msgid[LINE_SIZE];
char subj[LINE_SIZE];
char tempstr[PATH_LINE_SIZE];
