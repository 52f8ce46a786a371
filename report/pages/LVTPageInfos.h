#ifndef LVT_LVTPAGEINFOS_H
#define LVT_LVTPAGEINFOS_H

#include <memory>
#include <vector>

class CLVTPage;
class CLVTPageContainer;
class CLVTPageContainers;

// Where a shown page comes from; the list is null for a single container.
struct CLVTPageInfo {
    CLVTPage* page = nullptr;
    CLVTPageContainer* container = nullptr;
    CLVTPageContainers* containers = nullptr;
};

// The flat page list of a paper: one record per page, in page order.
class CLVTPageInfos
{
public:
    void addContainer(CLVTPageContainer* container);
    void addAll(CLVTPageContainers* containers);
    // Null outside the list.
    CLVTPageInfo* at(int index) const;
    int count() const { return int(m_infos.size()); }
    void clear() { m_infos.clear(); }

private:
    std::vector<std::unique_ptr<CLVTPageInfo>> m_infos;
};

#endif
