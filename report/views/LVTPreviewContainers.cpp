#include "LVTPreviewContainers.h"

#include "LVTComPtr.h"
#include "LVTPageContainers.h"

ILVTPageContainers* lvtCreatePreviewContainers()
{
    return lvtShared<ILVTPageContainers>(new CLVTPageContainers(true));
}
