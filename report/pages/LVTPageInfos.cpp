/*
 * Flattens containers into one indexed list of page records, appending at each call. Records from
 * addAll also carry the list they came from; those from addContainer have null there.
 */
#include "LVTPageInfos.h"

#include "LVTPageContainer.h"
#include "LVTPageContainers.h"

void CLVTPageInfos::addContainer(CLVTPageContainer* container)
{
    for (int i = 0; i < container->pageCount(); ++i)
        m_infos.emplace_back(new CLVTPageInfo{container->pageAt(i), container, nullptr});
}

void CLVTPageInfos::addAll(CLVTPageContainers* containers)
{
    const int total = containers->totalPageCount();
    for (int i = 0; i < total; ++i) {
        int position = 0;
        int local = 0;
        // The result needs no check, as i stays below the total just taken.
        containers->locate(i, position, local);
        CLVTPageContainer* container = containers->containerAt(position);
        m_infos.emplace_back(new CLVTPageInfo{container->pageAt(local), container, containers});
    }
}

CLVTPageInfo* CLVTPageInfos::at(int index) const
{
    if (index < 0 || index >= int(m_infos.size()))
        return nullptr;
    return m_infos[size_t(index)].get();
}
