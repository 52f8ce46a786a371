# The kit's editors built on its foundation: calendar and date editor, spin
# boxes, button edits, image editor, font, colour and line-width pickers.
if(TARGET widgets)
  set(editors_dir ${CMAKE_CURRENT_SOURCE_DIR})
  target_sources(widgets PRIVATE
    ${editors_dir}/TBXCalendarWidget.h
    ${editors_dir}/TBXCalendarWidget.cpp
    ${editors_dir}/TBXDateTimeEdit.h
    ${editors_dir}/TBXDateTimeEdit.cpp
    ${editors_dir}/TBXDateTimeEditEx.h
    ${editors_dir}/TBXDateTimeEditEx.cpp
    ${editors_dir}/TBXSpinBox.h
    ${editors_dir}/TBXSpinBox.cpp
    ${editors_dir}/TBXSpinBoxEx.h
    ${editors_dir}/TBXSpinBoxEx.cpp
    ${editors_dir}/TBXAbstractButtonEdit.h
    ${editors_dir}/TBXAbstractButtonEdit.cpp
    ${editors_dir}/TBXPlainButtonEdit.h
    ${editors_dir}/TBXPlainButtonEdit.cpp
    ${editors_dir}/TBXLineButtonEdit.h
    ${editors_dir}/TBXLineButtonEdit.cpp
    ${editors_dir}/TBXCustomLineEdit.h
    ${editors_dir}/TBXCustomLineEdit.cpp
    ${editors_dir}/GImageEditor.h
    ${editors_dir}/GImageEditor.cpp
    ${editors_dir}/GFontListEx.h
    ${editors_dir}/GFontListEx.cpp
    ${editors_dir}/TBXColorTable.h
    ${editors_dir}/TBXColorTable.cpp
    ${editors_dir}/GColorListEx.h
    ${editors_dir}/GColorListEx.cpp
    ${editors_dir}/TBXLineWidthComboBoxEx.h
    ${editors_dir}/TBXLineWidthComboBoxEx.cpp)
endif()

# A gallery of these editors for reviewers: one PNG per editor, its popup open.
if(TARGET widgets AND TARGET widgetsres)
  add_executable(editors_gallery ${CMAKE_CURRENT_SOURCE_DIR}/editorsgallery/main.cpp)
  target_link_libraries(editors_gallery PRIVATE widgets widgetsres)
  set_target_properties(editors_gallery PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/gallery)
endif()
