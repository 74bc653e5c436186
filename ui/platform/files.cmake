# The platform's file dialogs and the line-list file operations, as a library
# of their own so that the window and the tests can link them.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

add_library(platform_files STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dialog_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_placement.h
  ${CMAKE_CURRENT_LIST_DIR}/file_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_dialog.h
  ${CMAKE_CURRENT_LIST_DIR}/file_dialog_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_dialog_window.h
  ${CMAKE_CURRENT_LIST_DIR}/file_icons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_icons.h
  ${CMAKE_CURRENT_LIST_DIR}/line_list_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/line_list_file.h
  ${CMAKE_CURRENT_LIST_DIR}/open_dialog.h
  ${CMAKE_CURRENT_LIST_DIR}/platform_error.h
  ${CMAKE_CURRENT_LIST_DIR}/save_dialog.h
)
set_target_properties(platform_files PROPERTIES AUTOMOC ON)
target_include_directories(platform_files PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_files PUBLIC engine Qt6::Widgets)
