#include "STKTCEventTurns.h"

namespace {

int depth = 0;
const char* innermost = nullptr;

}

STKTCEventTurns::Scope::Scope(const char* place) : m_outer(innermost)
{
    ++depth;
    innermost = place;
}

STKTCEventTurns::Scope::~Scope()
{
    --depth;
    innermost = m_outer;
}

bool STKTCEventTurns::isLettingEventsIn()
{
    return depth > 0;
}

const char* STKTCEventTurns::place()
{
    return innermost;
}
