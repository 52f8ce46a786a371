# Item models of the grid view library (base, tree and group models), the
# default item delegate's painters, and the steel-grade symbol pictures.
if(TARGET gridview)
  set(itemmodels_dir ${CMAKE_CURRENT_SOURCE_DIR})
  target_sources(gridview PRIVATE
    ${itemmodels_dir}/TabrixAbstractItemModel.h
    ${itemmodels_dir}/TabrixAbstractItemModel_p.h
    ${itemmodels_dir}/TabrixAbstractItemModel.cpp
    ${itemmodels_dir}/TabrixTreeDrawInfo.h
    ${itemmodels_dir}/TabrixTreeDrawInfo.cpp
    ${itemmodels_dir}/TabrixTreeModel.h
    ${itemmodels_dir}/TabrixTreeModel.cpp
    ${itemmodels_dir}/TabrixGroupModel.h
    ${itemmodels_dir}/TabrixGroupModel.cpp
    ${itemmodels_dir}/TabrixSymbolText.h
    ${itemmodels_dir}/TabrixSymbolText.cpp
    ${itemmodels_dir}/TBXDefaultItemDelegate_p.h
    ${itemmodels_dir}/TBXDefaultItemDelegatePaint.cpp
    ${itemmodels_dir}/TBXDefaultItemDelegateText.cpp
    ${itemmodels_dir}/TBXDefaultItemDelegateKeys.cpp)
  foreach(dep widgets widgetsres richtext)
    if(TARGET ${dep})
      target_link_libraries(gridview PUBLIC ${dep})
    endif()
  endforeach()
endif()
if(TARGET widgetsres)
  target_sources(widgetsres PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/resources/symbols.qrc)
endif()
