# The header views of the grid view library: single-row, multi-row and column-group headers.
if(TARGET gridview)
  target_sources(gridview PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixHeaderView.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixHeaderView_p.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixHeaderView.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixHeaderViewSpans.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixHeaderViewModel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixHeaderViewInteraction.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixHeaderViewPaint.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixMultiHeaderView.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixMultiHeaderView_p.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixMultiHeaderView.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixMultiHeaderViewInteraction.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixGroupHeaderView.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixGroupHeaderView.cpp
  )
endif()
