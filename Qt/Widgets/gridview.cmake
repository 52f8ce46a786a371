# The grid view library: the abstract item view and what it calls of the delegate and frames.
add_library(gridview STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXAbstractItemView.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXAbstractItemView_p.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXAbstractItemView.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXAbstractItemViewModel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXAbstractItemViewEdit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXAbstractItemViewInput.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXAbstractItemViewDrag.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXDefaultItemDelegate.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXDefaultItemDelegate.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/GCommentFrame.h
  ${CMAKE_CURRENT_SOURCE_DIR}/GCommentFrame.cpp
)
target_include_directories(gridview PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(gridview PUBLIC base Qt5::Widgets)
if(TARGET widgets)
  target_link_libraries(gridview PUBLIC widgets)
endif()
