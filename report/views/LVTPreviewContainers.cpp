#include "LVTPreviewContainers.h"

ILVTPageContainers* lvtCreatePreviewContainers()
{
    return nullptr;
}
