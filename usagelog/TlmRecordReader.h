#ifndef USAGELOG_TLMRECORDREADER_H
#define USAGELOG_TLMRECORDREADER_H

#include <string>

struct TlmQueuedRecord;

// Reads a record JSON text into a queued record: by kind (ActType 0 to 3) the
// members it uses, a missing member or one of the wrong type reading as empty or
// 0. Refuses text that is not a JSON object (comments allowed) or has another
// kind. Never throws.
bool readTlmRecord(const char* jsonText, TlmQueuedRecord* record);

// The two ways of reading, for the tests: the text in exactly the styled form the
// record object writes (false for anything else, without judging it), and any
// JSON text through JsonCpp.
bool readStyledTlmRecord(const std::string& jsonText, TlmQueuedRecord* record);
bool readTlmRecordWithJsonCpp(const char* jsonText, TlmQueuedRecord* record);

#endif
