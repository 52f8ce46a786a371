/*
 * Tests the directed graph: its depth-first sort, its loop reports, its edge lists and the removal
 * of vertices with their neighbours. Each case fills a graph by key, then checks key order, counts
 * and the errors thrown. A vertex is output after those its edges lead to, in the chosen
 * direction. Since sorting marks vertices while it runs, several cases sort the same graph again
 * to prove that the marks are gone, also after an exception.
 */
#include <gtest/gtest.h>

#include "TBLGraph.h"

namespace {

using Keys = QList<quintptr>;
using Edges = std::vector<std::pair<quintptr, quintptr>>;

// Vertices go in first because addEdge throws when a key has no vertex yet.
void build(CTBLGraph& g, const Keys& keys, const Edges& edges)
{
    for (quintptr k : keys)
        g.addVertice(k);
    for (const auto& e : edges)
        g.addEdge(e.first, e.second);
}

} // namespace

TEST(Graph, TopologicalSortTable)
{
    enum : quintptr { a = 1, b, c, d };
    // With edges a-b and a-c the out-edge sort enters c before b and gives c, b, a, while in-edges
    // are followed in the order they were added. A vertex reached twice, through a diamond or a
    // second mention in the input, is output once at its first finish.
    struct {
        const char* what;
        Keys keys;
        Edges edges;
        Keys input;
        bool byInEdges;
        bool ignoreLoops;
        Keys output;
    } const cases[] = {
        {"chain along out-edges", {a, b, c}, {{a, b}, {b, c}}, {a}, false, false, {c, b, a}},
        {"chain along in-edges", {a, b, c}, {{a, b}, {b, c}}, {c}, true, false, {a, b, c}},
        {"last added out-edge first", {a, b, c}, {{a, b}, {a, c}}, {a}, false, false, {c, b, a}},
        {"first in-edge first", {a, b, c}, {{b, a}, {c, a}}, {a}, true, false, {b, c, a}},
        {"diamond outputs d once", {a, b, c, d}, {{a, b}, {a, c}, {b, d}, {c, d}}, {a}, false, false, {d, c, b, a}},
        {"self loop ignored", {a}, {{a, a}}, {a}, false, true, {a}},
        {"loop ignored", {a, b}, {{a, b}, {b, a}}, {a}, false, true, {b, a}},
        {"listed twice", {a, b}, {{a, b}}, {b, a}, false, false, {b, a}},
        {"empty input", {a}, {}, {}, false, false, {}},
    };
    for (const auto& t : cases) {
        CTBLGraph g;
        build(g, t.keys, t.edges);
        // The leftover 99 shows that a sort replaces the output list instead of appending to it.
        Keys out{99};
        g.topologicalSort(t.input, out, t.byInEdges, t.ignoreLoops);
        EXPECT_EQ(out, t.output) << t.what;
        // No marks are left: the same sort gives the same answer.
        g.topologicalSort(t.input, out, t.byInEdges, t.ignoreLoops);
        EXPECT_EQ(out, t.output) << t.what << " (again)";
    }
}

TEST(Graph, LoopsAndErrors)
{
    CTBLGraph g;
    build(g, {1, 2, 3, 4}, {{1, 2}, {2, 3}, {3, 1}, {4, 4}});
    // The 7 must survive both failed sorts: the output is left alone when a loop is found.
    Keys out{7};
    try {
        g.topologicalSort({1}, out, false, false);
        FAIL() << "no loop reported";
    } catch (const TBLGraphCircularRefException& e) {
        EXPECT_EQ(e.message(), "Loop Reference");
        EXPECT_EQ(e.code(), -1);
        // From 1 the walk goes to 2 and 3, where the edge back to 1 closes the loop; first is the
        // vertex met again and second the one whose edge led there.
        EXPECT_EQ(e.first(), 1u);
        EXPECT_EQ(e.second(), 3u);
    }
    EXPECT_EQ(out, Keys{7});
    try {
        g.topologicalSort({4}, out, false, false);
        FAIL() << "no self loop reported";
    } catch (const TBLGraphCircularRefException& e) {
        EXPECT_EQ(e.first(), 4u);
        EXPECT_EQ(e.second(), 4u);
    }
    // Marks were cleared on the way out.
    g.topologicalSort({1, 4}, out, false, true);
    EXPECT_EQ(out, (Keys{3, 2, 1, 4}));

    try {
        g.topologicalSort({1, 5}, out, false, false);
        FAIL();
    } catch (const TBLException& e) {
        EXPECT_EQ(e.message(), "Input vertex does not exist");
    }
    try {
        // An edge 3 to 1 exists, but direction counts, so removing 1 to 3 is an error.
        g.removeEdge(g.findVertice(1), g.findVertice(3));
        FAIL();
    } catch (const TBLException& e) {
        EXPECT_EQ(e.message(), "Side does not exist");
    }
    EXPECT_THROW(g.addEdge(1, 42), TBLException);
    // The refused edge to 42 has left no half-made entry behind; 1 still has its one edge to 2.
    EXPECT_EQ(g.findVertice(1)->outCount(), 1);
}

TEST(Graph, EdgeListsAndRemoval)
{
    CTBLGraph g;
    CTBLCustomVertice* hub = g.addVertice(0);
    std::vector<int> capacities;
    for (quintptr k = 1; k <= 147; ++k) {
        g.connect(hub, g.addVertice(k));
        if (capacities.empty() || capacities.back() != hub->outEdges()->capacity())
            capacities.push_back(hub->outEdges()->capacity());
    }
    // Capacity grows by 4 up to 12, then by 16 up to 76, then by a quarter rounded down: 76 + 19 =
    // 95, 95 + 23 = 118, 118 + 29 = 147.
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
    // A second edge to the same vertex is kept as its own entry, giving 148; pack then trims the
    // spare room the growth step had added.
    g.connect(hub, g.findVertice(1));
    hub->pack();
    EXPECT_EQ(hub->outEdges()->capacity(), 148);

    // Removing an edge keeps the order of the others; removing the last frees the list.
    CTBLGraph h;
    build(h, {1, 2, 3}, {{1, 2}, {1, 3}, {1, 2}});
    CTBLCustomVertice* v1 = h.findVertice(1);
    CTBLCustomVertice* v2 = h.findVertice(2);
    // One call takes away one of the two parallel edges, the first, so the edge to 3 moves to the
    // front.
    h.removeEdge(v1, v2);
    ASSERT_EQ(v1->outCount(), 2);
    EXPECT_EQ(v1->outEdges()->at(0), h.findVertice(3));
    EXPECT_EQ(v2->inCount(), 1);
    h.removeEdge(v1, v2);
    EXPECT_TRUE(h.isIsolated(v2));
    EXPECT_EQ(v2->inEdges(), nullptr);

    // removeInEdges: v and its only predecessor p both go.
    CTBLGraph r;
    build(r, {10, 11, 12, 13}, {{10, 11}, {12, 13}});
    r.removeInEdges(r.findVertice(11));
    EXPECT_EQ(r.findVertice(10), nullptr);
    EXPECT_EQ(r.findVertice(11), nullptr);
    EXPECT_EQ(r.count(), 2);

    // Removing vertices takes the neighbours left without edges; a vertex that
    // keeps an edge stays.
    CTBLGraph t;
    build(t, {1, 2, 3, 4, 5}, {{1, 3}, {3, 2}, {4, 3}, {4, 5}});
    // The list is also a result: it starts with vertex 3 and ends with 3, 1 and 2, while 4 stays
    // because of its edge to 5.
    TBLVerticeList gone{t.findVertice(3)};
    t.removeVertices(gone);
    EXPECT_EQ(gone.size(), 3);
    EXPECT_EQ(t.findVertice(1), nullptr);
    EXPECT_EQ(t.findVertice(2), nullptr);
    ASSERT_NE(t.findVertice(4), nullptr);
    EXPECT_EQ(t.findVertice(4)->outCount(), 1);
    EXPECT_EQ(t.findVertice(5)->inCount(), 1);
    EXPECT_EQ(t.count(), 2);
}

TEST(Graph, WideKeysAndDeepChains)
{
    // The key needs more than 32 bits, so a cut to int anywhere on the way would change the
    // result.
    const quintptr high = (quintptr(1) << 40) + 5;
    CTBLGraph g;
    build(g, {high, high + 1}, {{high, high + 1}});
    Keys out;
    g.topologicalSort({high}, out, false, false);
    EXPECT_EQ(out, (Keys{high + 1, high}));

    CLVTTreeGraph tree;
    auto* leaf = dynamic_cast<CLVTTreeVertice*>(tree.addVertice(high));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->data(), high);

    // A chain of 100,000 vertices sorts without running out of stack.
    constexpr quintptr n = 100000;
    CTBLGraph chain;
    chain.addVertice(0);
    for (quintptr k = 1; k < n; ++k) {
        chain.addVertice(k);
        chain.addEdge(k - 1, k);
    }
    chain.topologicalSort({0}, out, false, false);
    ASSERT_EQ(out.size(), int(n));
    EXPECT_EQ(out.first(), n - 1);
    EXPECT_EQ(out.last(), 0u);
    // Following in-edges from the far end reaches 0 last, and it finishes first.
    chain.topologicalSort({n - 1}, out, true, false);
    EXPECT_EQ(out.first(), 0u);
    // This edge turns the whole chain into one loop, so the report too must cope with a path of
    // 100,000 vertices.
    chain.addEdge(n - 1, 0);
    EXPECT_THROW(chain.topologicalSort({0}, out, false, false), TBLGraphCircularRefException);
}
