# The kit's editors built on its foundation: calendar and date editor, spin
# boxes, button edits, image editor, font, colour and line-width pickers.
if(TARGET widgets)
  target_sources(widgets PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXCalendarWidget.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXCalendarWidget.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXDateTimeEdit.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXDateTimeEdit.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXDateTimeEditEx.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXDateTimeEditEx.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXSpinBox.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXSpinBox.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXSpinBoxEx.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXSpinBoxEx.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXAbstractButtonEdit.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXAbstractButtonEdit.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXPlainButtonEdit.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXPlainButtonEdit.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXLineButtonEdit.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXLineButtonEdit.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXCustomLineEdit.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXCustomLineEdit.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/GImageEditor.h
    ${CMAKE_CURRENT_SOURCE_DIR}/GImageEditor.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/GFontListEx.h
    ${CMAKE_CURRENT_SOURCE_DIR}/GFontListEx.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXColorTable.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXColorTable.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/GColorListEx.h
    ${CMAKE_CURRENT_SOURCE_DIR}/GColorListEx.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXLineWidthComboBoxEx.h
    ${CMAKE_CURRENT_SOURCE_DIR}/TBXLineWidthComboBoxEx.cpp)
endif()

# A gallery of these editors for reviewers: one PNG per editor, its popup open.
if(TARGET widgets AND TARGET widgetsres)
  add_executable(editors_gallery ${CMAKE_CURRENT_SOURCE_DIR}/editorsgallery/main.cpp)
  target_link_libraries(editors_gallery PRIVATE widgets widgetsres)
  set_target_properties(editors_gallery PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/gallery)
endif()
