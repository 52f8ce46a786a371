#ifndef LVT_TBLGRAPH_H
#define LVT_TBLGRAPH_H

#include <QHash>
#include <QList>

#include <memory>

#include "TBXException.h"
#include "lvtengine/LVTGlobal.h"

class CTBLCustomVertice;

// The vertices one vertex points to, or that point to it, in the order the edges
// were added. Grows by 4 up to 8 items, by 16 up to 64 and by a quarter beyond.
class TBLEdgeList
{
public:
    int count() const { return m_count; }
    int capacity() const { return m_capacity; }
    CTBLCustomVertice* at(int index) const { return m_items[index]; }
    int indexOf(const CTBLCustomVertice* v) const;

    void append(CTBLCustomVertice* v);
    void removeAt(int index);
    void pack();

private:
    std::unique_ptr<CTBLCustomVertice*[]> m_items;
    int m_count = 0;
    int m_capacity = 0;
};

// A vertex stands for a pointer-sized key that the graph never dereferences.
// An edge list exists only while it holds an edge.
class CTBLCustomVertice
{
public:
    enum Flag : quint8 {
        Done = 0x01,
        Visited = 0x02,
        Removing = 0x04,
        CollectedIn = 0x08,
        CollectedOut = 0x10,
    };

    CTBLCustomVertice();
    // Frees both lists without touching the neighbours.
    virtual ~CTBLCustomVertice();

    // Removes this vertex from the out-edges of every vertex pointing to it,
    // then drops its own in-edges. No hook is called.
    virtual void detachInEdges();
    virtual quintptr data() const = 0;
    // Releases the spare room of both lists.
    virtual void pack();
    // Called after the out-edge at index was removed.
    virtual void edgeRemoved(int index);

    TBLEdgeList* outEdges() const { return m_out.get(); }
    TBLEdgeList* inEdges() const { return m_in.get(); }
    int outCount() const { return m_out ? m_out->count() : 0; }
    int inCount() const { return m_in ? m_in->count() : 0; }

    bool hasFlag(Flag f) const { return m_flags & f; }
    void setFlag(Flag f, bool on = true) { m_flags = on ? quint8(m_flags | f) : quint8(m_flags & ~f); }
    quint16 tag() const { return m_tag; }
    void setTag(quint16 tag) { m_tag = tag; }

private:
    friend class CTBLCustomGraph;
    Q_DISABLE_COPY(CTBLCustomVertice)
    static void appendTo(std::unique_ptr<TBLEdgeList>& list, CTBLCustomVertice* v);
    // Removes the item at index, freeing the list once it is empty.
    static void removeFrom(std::unique_ptr<TBLEdgeList>& list, int index);

    std::unique_ptr<TBLEdgeList> m_out;
    std::unique_ptr<TBLEdgeList> m_in;
    quint8 m_flags = 0;
    quint16 m_tag = 0;
};

class CTBLVertice : public CTBLCustomVertice
{
public:
    explicit CTBLVertice(quintptr data) : m_data(data) {}
    quintptr data() const override { return m_data; }

private:
    quintptr m_data;
};

// A record of a record tree; visited belongs to the tree ordering.
class CLVTTreeVertice : public CTBLCustomVertice
{
public:
    explicit CLVTTreeVertice(quintptr data) : m_data(data) {}
    quintptr data() const override { return m_data; }
    int visited() const { return m_visited; }
    void setVisited(int visited) { m_visited = visited; }

private:
    quintptr m_data;
    int m_visited = 0;
};

using TBLVerticeList = QList<CTBLCustomVertice*>;

// A directed graph that owns its vertices, found by their keys.
class CTBLCustomGraph
{
public:
    CTBLCustomGraph();
    virtual ~CTBLCustomGraph();

    // Raises "Input vertex does not exist" when a key has no vertex.
    virtual void addEdge(quintptr fromData, quintptr toData);
    // Drops v's in-edges, then removes whichever of v and its predecessors were
    // left without any edge.
    virtual void removeInEdges(CTBLCustomVertice* v);
    virtual CTBLCustomVertice* createVertice(quintptr data) = 0;
    // A second vertex for a key already present is deleted; the first one stays.
    virtual void insertVertice(CTBLCustomVertice* v);
    // Parallel edges and loops are allowed.
    virtual CTBLCustomVertice* connect(CTBLCustomVertice* from, CTBLCustomVertice* to);
    // Raises "Side does not exist" when from has no edge to `to`.
    virtual void removeEdge(CTBLCustomVertice* from, CTBLCustomVertice* to);
    virtual void removeInEdgeAt(CTBLCustomVertice* v, int index);
    virtual bool isIsolated(CTBLCustomVertice* v);
    virtual void beforeRemoveVertices(const TBLVerticeList& vertices);

    // The key's vertex; made and inserted when there is none yet.
    CTBLCustomVertice* addVertice(quintptr data);
    CTBLCustomVertice* findVertice(quintptr data) const;
    int count() const { return m_vertices.size(); }
    // Deletes the vertices and, transitively, the neighbours left without edges;
    // the list grows by those neighbours.
    void removeVertices(TBLVerticeList& vertices);

protected:
    QHash<quintptr, CTBLCustomVertice*> m_vertices;

private:
    Q_DISABLE_COPY(CTBLCustomGraph)
    void detachVertices(const TBLVerticeList& set, TBLVerticeList& out);
    // Detaches one set from its neighbours; returns the neighbours left isolated.
    TBLVerticeList detachLevel(const TBLVerticeList& set);
};

class CTBLGraph : public CTBLCustomGraph
{
public:
    CTBLCustomVertice* createVertice(quintptr data) override;

    // Post-order from the given keys: each vertex after every vertex reachable
    // from it along out-edges (from the last added) or, with byInEdges, along
    // in-edges (from the first). A loop raises TBLGraphCircularRefException
    // unless ignoreLoops; no marks are left behind either way.
    void topologicalSort(const QList<quintptr>& dataIn, QList<quintptr>& dataOut, bool byInEdges,
                         bool ignoreLoops);
};

class CLVTTreeGraph : public CTBLCustomGraph
{
public:
    CTBLCustomVertice* createVertice(quintptr data) override;
};

// "Loop Reference": `first` was reached again from `second`.
class LVT_EXPORT TBLGraphCircularRefException : public TBLException
{
public:
    TBLGraphCircularRefException(const QString& message, int code, quintptr first, quintptr second);
    TBLGraphCircularRefException(const TBLGraphCircularRefException& other);
    ~TBLGraphCircularRefException() override;

    quintptr first() const { return m_first; }
    quintptr second() const { return m_second; }

private:
    quintptr m_first;
    quintptr m_second;
};

#endif
