/*
 * Builds the preview's container list and returns it already referenced.
 */
#include "LVTPreviewContainers.h"

#include "lvtengine/LVTComPtr.h"
#include "LVTPageContainers.h"

ILVTPageContainers* lvtCreatePreviewContainers()
{
    return lvtShared<ILVTPageContainers>(new CLVTPageContainers(true));
}
