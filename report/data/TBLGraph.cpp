/*
 * Keeps a directed graph whose edges are recorded twice, in the source's out-list and in the
 * target's in-list, and sorts it so that the vertices reached from a vertex come before it. Edge
 * changes must therefore touch both ends, except where one end is marked as being removed. Removal
 * marks a set, cuts its neighbours loose, gathers those left without edges and deletes them all at
 * the end. Removal and sorting keep their working marks on the vertices, so collecting and
 * visiting marks are cleared again before anything else relies on them.
 */
#include "TBLGraph.h"

#include <algorithm>
#include <vector>

// ---- TBLEdgeList ----

int TBLEdgeList::indexOf(const CTBLCustomVertice* v) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_items[i] == v)
            return i;
    return -1;
}

void TBLEdgeList::append(CTBLCustomVertice* v)
{
    if (m_count == m_capacity) {
        // Starting from nothing the capacity runs 0, 4, 8, 12, 28, 44, 60, 76, 95: at 60 the step
        // is still 16, and at 76 it becomes 76 / 4 = 19.
        const int grow = m_capacity > 64 ? m_capacity / 4 : m_capacity > 8 ? 16 : 4;
        std::unique_ptr<CTBLCustomVertice*[]> items(new CTBLCustomVertice*[size_t(m_capacity + grow)]);
        std::copy(m_items.get(), m_items.get() + m_count, items.get());
        m_items = std::move(items);
        m_capacity += grow;
    }
    m_items[m_count++] = v;
}

void TBLEdgeList::removeAt(int index)
{
    // Shifts the tail left by one, which keeps the order of the edges; std::copy allows this
    // overlap because the target starts before the source. The index must be valid, and the
    // capacity stays.
    std::copy(m_items.get() + index + 1, m_items.get() + m_count, m_items.get() + index);
    --m_count;
}

void TBLEdgeList::pack()
{
    if (m_capacity == m_count)
        return;
    std::unique_ptr<CTBLCustomVertice*[]> items(new CTBLCustomVertice*[size_t(m_count)]);
    std::copy(m_items.get(), m_items.get() + m_count, items.get());
    m_items = std::move(items);
    m_capacity = m_count;
}

// ---- CTBLCustomVertice ----

CTBLCustomVertice::CTBLCustomVertice() = default;

CTBLCustomVertice::~CTBLCustomVertice() = default;

void CTBLCustomVertice::appendTo(std::unique_ptr<TBLEdgeList>& list, CTBLCustomVertice* v)
{
    // A missing list means no edges, which isIsolated relies on, so the list is made with its
    // first edge.
    if (!list)
        list.reset(new TBLEdgeList);
    list->append(v);
}

void CTBLCustomVertice::removeFrom(std::unique_ptr<TBLEdgeList>& list, int index)
{
    list->removeAt(index);
    if (list->count() == 0)
        list.reset();
}

void CTBLCustomVertice::detachInEdges()
{
    if (!m_in)
        return;
    // Each pass takes out one entry: with two parallel edges from s, s stands twice in m_in, and
    // this vertex is removed twice from s's out-list. m_in stays untouched until the loop ends, so
    // the indexes hold.
    for (int i = 0; i < m_in->count(); ++i) {
        CTBLCustomVertice* s = m_in->at(i);
        if (!s || !s->m_out)
            continue;
        const int k = s->m_out->indexOf(this);
        if (k >= 0)
            removeFrom(s->m_out, k);
    }
    m_in.reset();
}

void CTBLCustomVertice::pack()
{
    if (m_out)
        m_out->pack();
    if (m_in)
        m_in->pack();
}

void CTBLCustomVertice::edgeRemoved(int)
{
}

// ---- CTBLCustomGraph ----

CTBLCustomGraph::CTBLCustomGraph() = default;

CTBLCustomGraph::~CTBLCustomGraph()
{
    qDeleteAll(m_vertices);
}

CTBLCustomVertice* CTBLCustomGraph::addVertice(quintptr data)
{
    if (CTBLCustomVertice* v = findVertice(data))
        return v;
    CTBLCustomVertice* v = createVertice(data);
    insertVertice(v);
    return v;
}

CTBLCustomVertice* CTBLCustomGraph::findVertice(quintptr data) const
{
    return m_vertices.value(data, nullptr);
}

void CTBLCustomGraph::insertVertice(CTBLCustomVertice* v)
{
    // operator[] makes a null slot for a new key. If another vertex holds the key, v is gone after
    // this call and the caller must not use it.
    CTBLCustomVertice*& slot = m_vertices[v->data()];
    if (slot && slot != v)
        delete v;
    else
        slot = v;
}

void CTBLCustomGraph::addEdge(quintptr fromData, quintptr toData)
{
    CTBLCustomVertice* from = findVertice(fromData);
    CTBLCustomVertice* to = findVertice(toData);
    if (!from || !to)
        throw TBLException(tblTr("Input vertex does not exist"), -1);
    connect(from, to);
}

CTBLCustomVertice* CTBLCustomGraph::connect(CTBLCustomVertice* from, CTBLCustomVertice* to)
{
    CTBLCustomVertice::appendTo(from->m_out, to);
    CTBLCustomVertice::appendTo(to->m_in, from);
    return from;
}

void CTBLCustomGraph::removeEdge(CTBLCustomVertice* from, CTBLCustomVertice* to)
{
    const int index = from->m_out ? from->m_out->indexOf(to) : -1;
    if (index < 0)
        throw TBLException(tblTr("Side does not exist"), -1);
    CTBLCustomVertice::removeFrom(from->m_out, index);
    // A target marked Removing keeps its in-list, since that list goes when the target is deleted.
    if (!to->hasFlag(CTBLCustomVertice::Removing) && to->m_in) {
        const int back = to->m_in->indexOf(from);
        if (back >= 0)
            CTBLCustomVertice::removeFrom(to->m_in, back);
    }
    from->edgeRemoved(index);
}

void CTBLCustomGraph::removeInEdgeAt(CTBLCustomVertice* v, int index)
{
    CTBLCustomVertice* s = v->m_in->at(index);
    CTBLCustomVertice::removeFrom(v->m_in, index);
    if (!s || s->hasFlag(CTBLCustomVertice::Removing) || !s->m_out)
        return;
    const int k = s->m_out->indexOf(v);
    if (k < 0)
        return;
    CTBLCustomVertice::removeFrom(s->m_out, k);
    s->edgeRemoved(k);
}

bool CTBLCustomGraph::isIsolated(CTBLCustomVertice* v)
{
    return !v->m_out && !v->m_in;
}

void CTBLCustomGraph::beforeRemoveVertices(const TBLVerticeList&)
{
}

void CTBLCustomGraph::removeInEdges(CTBLCustomVertice* v)
{
    TBLVerticeList candidates;
    // The predecessors must be gathered now, because detachInEdges drops the list that names them.
    // The mark keeps a source with parallel edges from being listed twice.
    for (int i = 0; i < v->inCount(); ++i) {
        CTBLCustomVertice* s = v->m_in->at(i);
        if (s && !s->hasFlag(CTBLCustomVertice::CollectedIn)) {
            s->setFlag(CTBLCustomVertice::CollectedIn);
            candidates.append(s);
        }
    }
    if (!v->hasFlag(CTBLCustomVertice::CollectedIn))
        candidates.append(v);
    // Cleared before removeVertices, which uses the same mark to find distinct neighbours.
    for (CTBLCustomVertice* c : candidates)
        c->setFlag(CTBLCustomVertice::CollectedIn, false);

    v->detachInEdges();

    TBLVerticeList isolated;
    for (CTBLCustomVertice* c : candidates)
        if (isIsolated(c))
            isolated.append(c);
    if (!isolated.isEmpty())
        removeVertices(isolated);
}

void CTBLCustomGraph::removeVertices(TBLVerticeList& vertices)
{
    // The same list is input and output; detachVertices appends to it only after the input has
    // been read.
    detachVertices(vertices, vertices);
    beforeRemoveVertices(vertices);
    for (CTBLCustomVertice* v : vertices) {
        const auto it = m_vertices.find(v->data());
        // A vertex listed twice is deleted once.
        if (it != m_vertices.end() && it.value() == v) {
            m_vertices.erase(it);
            delete v;
        }
    }
}

void CTBLCustomGraph::detachVertices(const TBLVerticeList& set, TBLVerticeList& out)
{
    // Each level's isolated neighbours form the next set; they are appended to
    // out deepest level first.
    std::vector<TBLVerticeList> levels;
    // With isIsolated as defined here, isolated neighbours have no edges to follow, so the next
    // level comes out empty; an override that accepts vertices with edges can make the chain
    // longer.
    TBLVerticeList current = detachLevel(set);
    while (!current.isEmpty()) {
        TBLVerticeList next = detachLevel(current);
        levels.push_back(std::move(current));
        current = std::move(next);
    }
    for (auto it = levels.rbegin(); it != levels.rend(); ++it)
        out.append(*it);
}

// The distinct neighbours of a set along in-edges (or out-edges) that are not
// being removed themselves, in order of the set and of each member's edges.
static TBLVerticeList collectNeighbours(const TBLVerticeList& set, bool inEdges)
{
    using V = CTBLCustomVertice;
    const V::Flag mark = inEdges ? V::CollectedIn : V::CollectedOut;
    TBLVerticeList found;
    for (V* v : set) {
        TBLEdgeList* edges = inEdges ? v->inEdges() : v->outEdges();
        for (int i = 0; edges && i < edges->count(); ++i) {
            V* u = edges->at(i);
            if (u && !u->hasFlag(V::Removing) && !u->hasFlag(mark)) {
                u->setFlag(mark);
                found.append(u);
            }
        }
    }
    for (V* u : found)
        u->setFlag(mark, false);
    return found;
}

TBLVerticeList CTBLCustomGraph::detachLevel(const TBLVerticeList& set)
{
    using V = CTBLCustomVertice;
    // The whole set is marked before any edge is cut, so edges between its members are recognised
    // and left alone: both ends are to be deleted anyway.
    for (V* v : set)
        v->setFlag(V::Removing);

    TBLVerticeList next;
    for (V* u : collectNeighbours(set, true)) {
        // Walks down so that a removal does not shift the entries still to be checked. If u has
        // one edge, into the set, and no in-edges, it ends up isolated and joins next; with a
        // further edge to a vertex outside the set it stays.
        for (int i = u->outCount() - 1; i >= 0; --i) {
            V* target = u->m_out->at(i);
            if (target && target->hasFlag(V::Removing)) {
                V::removeFrom(u->m_out, i);
                u->edgeRemoved(i);
            }
        }
        if (isIsolated(u))
            next.append(u);
    }

    for (V* w : collectNeighbours(set, false)) {
        for (int i = w->inCount() - 1; i >= 0; --i) {
            V* s = w->m_in->at(i);
            // The source carries Removing, so removeInEdgeAt cuts w's side only and calls no hook.
            if (s && s->hasFlag(V::Removing))
                removeInEdgeAt(w, i);
        }
        // A vertex that is both source and target of the set still had in-edges at the first test,
        // so it enters next here and not twice.
        if (isIsolated(w))
            next.append(w);
    }
    return next;
}

// ---- CTBLGraph ----

CTBLCustomVertice* CTBLGraph::createVertice(quintptr data)
{
    return new CTBLVertice(data);
}

void CTBLGraph::topologicalSort(const QList<quintptr>& dataIn, QList<quintptr>& dataOut, bool byInEdges,
                                bool ignoreLoops)
{
    using V = CTBLCustomVertice;
    TBLVerticeList roots;
    roots.reserve(dataIn.size());
    for (const quintptr data : dataIn) {
        V* v = findVertice(data);
        if (!v)
            throw TBLException(tblTr("Input vertex does not exist"), -1);
        roots.append(v);
    }

    // An explicit stack in place of recursion, so deep chains cannot exhaust the
    // call stack. A frame's `next` walks the out-edges down from the last, or
    // the in-edges up from the first.
    struct Frame {
        V* v;
        int next;
    };
    const auto firstIndex = [byInEdges](V* v) { return byInEdges ? 0 : v->outCount() - 1; };
    // With edges from a to b and from a to c added in that order, a sort from a along out-edges
    // gives c, b, a.
    TBLVerticeList result;
    std::vector<Frame> stack;
    try {
        for (V* root : roots) {
            if (root->hasFlag(V::Visited))
                continue;
            root->setFlag(V::Visited);
            stack.push_back({root, firstIndex(root)});
            while (!stack.empty()) {
                // f refers into the stack, so it must not be used after push_back, which may move
                // the frames.
                Frame& f = stack.back();
                V* w = nullptr;
                if (byInEdges) {
                    while (f.next < f.v->inCount() && !w)
                        w = f.v->inEdges()->at(f.next++);
                } else {
                    while (f.next >= 0 && !w)
                        w = f.v->outEdges()->at(f.next--);
                }
                if (!w) {
                    f.v->setFlag(V::Done);
                    result.append(f.v);
                    stack.pop_back();
                    continue;
                }
                // Visited without Done means that w is still on the stack, so this edge closes a
                // loop; with Done, w was finished over another path. For a to b and b back to a,
                // sorted from a, the exception names a first and b second.
                if (!w->hasFlag(V::Visited)) {
                    w->setFlag(V::Visited);
                    stack.push_back({w, firstIndex(w)});
                } else if (!w->hasFlag(V::Done) && !ignoreLoops) {
                    throw TBLGraphCircularRefException(tblTr("Loop Reference"), -1, w->data(), f.v->data());
                }
            }
        }
    } catch (...) {
        // Vertices on the stack carry Visited alone, those in result carry both marks; a mark left
        // over would make the next sort skip its vertex.
        for (const Frame& f : stack)
            f.v->setFlag(V::Visited, false);
        for (V* v : result) {
            v->setFlag(V::Done, false);
            v->setFlag(V::Visited, false);
        }
        throw;
    }
    for (V* v : result) {
        v->setFlag(V::Done, false);
        v->setFlag(V::Visited, false);
    }
    // dataOut is touched only after success, so it keeps its content when a loop raises, and it
    // may be the same list as dataIn.
    dataOut.clear();
    dataOut.reserve(result.size());
    for (V* v : result)
        dataOut.append(v->data());
}

// ---- CLVTTreeGraph ----

CTBLCustomVertice* CLVTTreeGraph::createVertice(quintptr data)
{
    return new CLVTTreeVertice(data);
}

// ---- TBLGraphCircularRefException ----

TBLGraphCircularRefException::TBLGraphCircularRefException(const QString& message, int code, quintptr first,
                                                           quintptr second)
    : TBLException(message, code)
    , m_first(first)
    , m_second(second)
{
}

TBLGraphCircularRefException::TBLGraphCircularRefException(const TBLGraphCircularRefException& other) = default;

TBLGraphCircularRefException::~TBLGraphCircularRefException() = default;
