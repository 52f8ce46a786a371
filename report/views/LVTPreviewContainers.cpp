#include "LVTPreviewContainers.h"

#include "LVTPageContainers.h"

ILVTPageContainers* lvtCreatePreviewContainers()
{
    auto* list = new CLVTPageContainers(true);
    list->AddRef();
    return list;
}
