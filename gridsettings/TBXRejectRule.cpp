/*
 * Stores the rejecting rules in binary form. Each read and write calls its base class first and
 * then handles its own fields, so the stream runs from the general part to the special one. Values
 * are told apart by position, so both methods of a class must keep the same order.
 */
#include "TBXRejectRule.h"

#include "TBXBinaryIO.h"

using namespace tbxio;

TBXRejectRule::TBXRejectRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
{
}

void TBXRejectRule::read(QIODevice* d)
{
    TBXGridRule::read(d);
    IsTree = readI32(d);
}

void TBXRejectRule::write(QIODevice* d) const
{
    TBXGridRule::write(d);
    writeI32(d, IsTree);
}

TBXRejectDeleteRule::TBXRejectDeleteRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXRejectRule(owner)
{
}

TBXRejectInsertRule::TBXRejectInsertRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXRejectRule(owner)
{
}

void TBXRejectInsertRule::read(QIODevice* d)
{
    TBXRejectRule::read(d);
    TableNames = readShortText(d);
    IsBefore = readI32(d);
}

void TBXRejectInsertRule::write(QIODevice* d) const
{
    TBXRejectRule::write(d);
    writeShortText(d, TableNames);
    writeI32(d, IsBefore);
}

// A virtual base is initialised by the most derived class, and the initialisers in the
// intermediate classes are then ignored. That is why the owner is passed to all three bases here.
TBXRejectInsertChildRule::TBXRejectInsertChildRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXRejectRule(owner)
    , TBXRejectInsertRule(owner)
{
}

// The full order is the TBXGridRule part, IsTree, TableNames, IsBefore, Level.
void TBXRejectInsertChildRule::read(QIODevice* d)
{
    TBXRejectInsertRule::read(d);
    Level = readI32(d);
}

void TBXRejectInsertChildRule::write(QIODevice* d) const
{
    TBXRejectInsertRule::write(d);
    writeI32(d, Level);
}

TBXRejectMoveRule::TBXRejectMoveRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXRejectRule(owner)
{
}

void TBXRejectMoveRule::read(QIODevice* d)
{
    TBXRejectRule::read(d);
    IsMoveUp = readI32(d);
    IncludeChild = readI32(d);
}

// Swapping these two flags here alone would exchange them on the next load.
void TBXRejectMoveRule::write(QIODevice* d) const
{
    TBXRejectRule::write(d);
    writeI32(d, IsMoveUp);
    writeI32(d, IncludeChild);
}

TBXRejectLevelRule::TBXRejectLevelRule(TBXCustomGridRules* owner)
    : TBXGridRule(owner)
    , TBXRejectRule(owner)
{
}

void TBXRejectLevelRule::read(QIODevice* d)
{
    TBXRejectRule::read(d);
    IsLevelUp = readI32(d);
    IsFixPos = readI32(d);
}

void TBXRejectLevelRule::write(QIODevice* d) const
{
    TBXRejectRule::write(d);
    writeI32(d, IsLevelUp);
    writeI32(d, IsFixPos);
}
