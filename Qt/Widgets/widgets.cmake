# Editor widget kit: target widgets, and its resources in target widgetsres
# (style sheets, ini files, icons), which the report engine links.
add_library(widgetsres STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/widgets.qrc
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/TBXWidgetResources.h
  ${CMAKE_CURRENT_SOURCE_DIR}/resources/TBXWidgetResources.cpp)
target_include_directories(widgetsres PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/resources)
target_link_libraries(widgetsres PUBLIC Qt5::Core)

add_library(widgets STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXStyleSheet.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXStyleSheet.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXScrollStyle.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXScrollStyle.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXShadow.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXShadow.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXCustomComboBox.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXCustomComboBox.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXPlainTextEdit.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXPlainTextEdit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXWAbstractSpinBox.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXWAbstractSpinBox_p.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXWAbstractSpinBox.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXWindowComboBoxEx.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXWindowComboBoxEx.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXStyleOptions.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TBXStyleOptions.cpp)
target_include_directories(widgets PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(widgets PUBLIC base Qt5::Widgets)

# A gallery of the kit for reviewers: renders the widgets to a PNG in the build folder.
add_executable(widgets_gallery ${CMAKE_CURRENT_SOURCE_DIR}/gallery/main.cpp)
target_link_libraries(widgets_gallery PRIVATE widgets widgetsres)
set_target_properties(widgets_gallery PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/gallery)
