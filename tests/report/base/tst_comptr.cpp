#include <gtest/gtest.h>

#include <vector>

#include "GInterfaceObject.h"
#include "lvtengine/LVTComPtr.h"

namespace {

// Says when its last reference went.
class Probe : public GInterfaceObject
{
public:
    explicit Probe(bool* gone) : m_gone(gone) {}
    ~Probe() override { *m_gone = true; }

private:
    bool* m_gone;
};

}

TEST(LVTComPtr, ResettingToTheHeldObjectKeepsItAlive)
{
    bool gone = false;
    LVTComPtr<Probe> p(new Probe(&gone));
    p.reset(p.get());
    EXPECT_FALSE(gone);
    p.reset();
    EXPECT_TRUE(gone);
}

TEST(LVTComPtr, SharedTakenAndAdoptedReferencesBalance)
{
    bool gone = false;
    LVTComPtr<Probe> owner(new Probe(&gone));
    // A getter's reference: the caller adopts it back, and it goes with the caller's pointer.
    { auto caller = LVTComPtr<Probe>::adopt(owner.share()); }
    EXPECT_FALSE(gone);
    Probe* raw = lvtShared(owner.get());
    auto handedBack = LVTComPtr<Probe>::adopt(raw);
    owner.reset();
    EXPECT_FALSE(gone);
    // take hands the last reference over without letting it go.
    Probe* last = handedBack.take();
    EXPECT_FALSE(handedBack);
    EXPECT_FALSE(gone);
    last->Release();
    EXPECT_TRUE(gone);
}

TEST(LVTComPtr, CopiesInAListHoldTheirOwnReferences)
{
    bool gone = false;
    std::vector<LVTComPtr<Probe>> list;
    list.emplace_back(new Probe(&gone));
    std::vector<LVTComPtr<Probe>> copy = list;
    list.clear();
    EXPECT_FALSE(gone);
    copy.clear();
    EXPECT_TRUE(gone);
}
