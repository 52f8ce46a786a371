/*
 * Holds one text per thread, so calls on different threads never overwrite each other's reason.
 */
#include "LastFailure.h"

namespace {

thread_local std::string lastFailure;

}

void SetLastFailure(const std::string& text)
{
    lastFailure = text;
}

const std::string& LastFailure()
{
    return lastFailure;
}
