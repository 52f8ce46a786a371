#ifndef LVT_LVTINTLIST_H
#define LVT_LVTINTLIST_H

#include <cstdint>
#include <memory>
#include <vector>

// One size record of a result grid: a width or a height in pixels.
class CLVTInt
{
public:
    virtual ~CLVTInt() = default;
    virtual void reset() { value = 0; }
    int value = 0;
};

class CLVTPrevCol : public CLVTInt
{
public:
    CLVTPrevCol() { reset(); }
    void reset() override;

    uint8_t leftLine = 0;
    uint8_t rightLine = 0;
    uint8_t flag = 1;
};

class CLVTPrevRow : public CLVTInt
{
public:
    CLVTPrevRow() { reset(); }
    void reset() override;

    uint8_t topLine = 0;
    uint8_t bottomLine = 0;
    uint8_t level = 0;
    uint8_t flag = 1;
    uint8_t state = 0;
    // The page splitter's working link; never owned.
    void* link = nullptr;
};

// The owned records of a grid's columns or rows. Line kinds: 0 top, 1 left,
// 2 bottom, 3 right; a list answers only the kinds of its own records.
class CLVTIntList
{
public:
    CLVTIntList() = default;
    virtual ~CLVTIntList();
    virtual CLVTInt* createItem();
    virtual void itemValue(int index, int kind, int& out) = 0;
    virtual void setItemValue(int index, int kind, int value) = 0;

    int count() const { return int(m_items.size()); }
    // These raise "获取元素信息时发生访问越界！" outside the list. Sizes are
    // changed through the list, which keeps its extent.
    CLVTInt* item(int index) const;
    int value(int index) const { return item(index)->value; }
    void setValue(int index, int value);
    // index may equal the count, which appends.
    CLVTInt* insert(int index);
    void append(CLVTInt* record);
    void remove(int index);
    void move(int from, int to);
    void clear();

    // Σ (size + 1) over the positive sizes of max(first, 0) <= i < min(last, count - 1).
    int spanSize(int first, int last) const;
    // 1 + Σ (size + 1) over the positive sizes.
    int extent() const;
    // Hands pixels + 1 out over the positive sizes: mode 1 to the last, 2 evenly,
    // 3 in proportion; other modes change nothing.
    void distribute(int pixels, int mode);

private:
    CLVTIntList(const CLVTIntList&) = delete;
    CLVTIntList& operator=(const CLVTIntList&) = delete;
    std::vector<std::unique_ptr<CLVTInt>> m_items;
    // The extent as last summed; -1 once a size or the list changed.
    mutable int m_extent = -1;
};

class CLVTPrevColList : public CLVTIntList
{
public:
    CLVTInt* createItem() override { return new CLVTPrevCol; }
    void itemValue(int index, int kind, int& out) override;
    void setItemValue(int index, int kind, int value) override;
    CLVTPrevCol* col(int index) const { return static_cast<CLVTPrevCol*>(item(index)); }
};

class CLVTPrevRowList : public CLVTIntList
{
public:
    CLVTInt* createItem() override { return new CLVTPrevRow; }
    void itemValue(int index, int kind, int& out) override;
    void setItemValue(int index, int kind, int value) override;
    CLVTPrevRow* row(int index) const { return static_cast<CLVTPrevRow*>(item(index)); }
};

#endif
