#ifndef LVT_LVTPREVIEWCONTAINERS_H
#define LVT_LVTPREVIEWCONTAINERS_H

struct ILVTPageContainers;

// A new container list that keeps counted references, with one reference for the caller.
ILVTPageContainers* lvtCreatePreviewContainers();

#endif
