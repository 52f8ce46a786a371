# Item models of the grid view library (base, tree and group models), the
# default item delegate's painters, and the steel-grade symbol pictures.
if(TARGET gridview)
  target_sources(gridview PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixAbstractItemModel.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixAbstractItemModel_p.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixAbstractItemModel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixTreeDrawInfo.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixTreeDrawInfo.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixTreeModel.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixTreeModel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixGroupModel.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixGroupModel.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixSymbolText.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TabrixSymbolText.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXDefaultItemDelegate_p.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXDefaultItemDelegatePaint.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXDefaultItemDelegateText.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXDefaultItemDelegateKeys.cpp)
  foreach(dep widgets widgetsres richtext)
    if(TARGET ${dep})
      target_link_libraries(gridview PUBLIC ${dep})
    endif()
  endforeach()
endif()
if(TARGET widgetsres)
  target_sources(widgetsres PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/resources/symbols.qrc)
endif()
