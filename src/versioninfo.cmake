# zel_versioninfo: application details, window title and operating-system details.
#
# Every executable that links zel_versioninfo carries the version block in the
# ELF section "tendrixer_version". The block is generated at build time by
# versionblock_gen from the settings below; its numbers come from project().

set(TENDRIXER_COMPANY_NAME "Tendrixer developers" CACHE STRING
    "CompanyName stored in the executable's version block")
set(TENDRIXER_LEGAL_COPYRIGHT "Tendrixer developers" CACHE STRING
    "LegalCopyright stored in the version block and shown in the window title (must not be empty)")
set(TENDRIXER_LEGAL_TRADEMARKS "" CACHE STRING
    "LegalTrademarks stored in the executable's version block")

string(STRIP "${TENDRIXER_LEGAL_COPYRIGHT}" _tdx_copyright)
if(_tdx_copyright STREQUAL "")
    message(FATAL_ERROR
        "TENDRIXER_LEGAL_COPYRIGHT is empty. The version block and the window title "
        "name the copyright holder; configure with e.g. "
        "-DTENDRIXER_LEGAL_COPYRIGHT=\"Jane Doe\".")
endif()
foreach(_tdx_setting IN ITEMS TENDRIXER_COMPANY_NAME TENDRIXER_LEGAL_COPYRIGHT TENDRIXER_LEGAL_TRADEMARKS)
    if("${${_tdx_setting}}" MATCHES "[\r\n]")
        message(FATAL_ERROR "${_tdx_setting} must be a single line of text.")
    endif()
endforeach()

# The one place for the block's numbers and fixed texts.
set(_tdx_file_version "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${PROJECT_VERSION_TWEAK}")
if(NOT _tdx_file_version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "project() must give a four-part VERSION for the version block, not \"${PROJECT_VERSION}\".")
endif()
set(_tdx_comments "Filerenamer for downloaded Beatsaber Song for the Quest version of Beatsaber")
set(_tdx_settings
"FileVersion ${_tdx_file_version}
ProductVersion 0.0.0.0
FileFlagsMask 0x3F
FileFlags 0
FileOS 0x00040004
FileType 1
FileSubtype 0
Translation 0x0409 0x04E4
String Comments=${_tdx_comments}
String CompanyName=${TENDRIXER_COMPANY_NAME}
String FileDescription=${_tdx_comments}
String InternalName=${PROJECT_NAME}
String LegalCopyright=${TENDRIXER_LEGAL_COPYRIGHT}
String LegalTrademarks=${TENDRIXER_LEGAL_TRADEMARKS}
String OriginalFilename=${PROJECT_NAME}
String ProductName=${PROJECT_NAME}
String FileVersion=${_tdx_file_version}
String ProductVersion=
")

set(_tdx_gen_dir "${CMAKE_CURRENT_BINARY_DIR}/versioninfo")
set(_tdx_settings_file "${_tdx_gen_dir}/versionblock.txt")
set(_tdx_block_file "${_tdx_gen_dir}/versionblock.bin")
# Rewritten only on change, so an unchanged configure does not relink everything.
if(EXISTS "${_tdx_settings_file}")
    file(READ "${_tdx_settings_file}" _tdx_old_settings)
else()
    set(_tdx_old_settings "")
endif()
if(NOT _tdx_old_settings STREQUAL _tdx_settings)
    file(WRITE "${_tdx_settings_file}" "${_tdx_settings}")
endif()

add_executable(versionblock_gen ${CMAKE_CURRENT_LIST_DIR}/versioninfo/versionblock_gen.cpp)

add_custom_command(
    OUTPUT "${_tdx_block_file}"
    COMMAND versionblock_gen "${_tdx_settings_file}" "${_tdx_block_file}"
    DEPENDS versionblock_gen "${_tdx_settings_file}"
    COMMENT "Generating the version block"
    VERBATIM)

add_library(zel_versioninfo_block OBJECT
    ${CMAKE_CURRENT_LIST_DIR}/versioninfo/versionblock_section.cpp
    "${_tdx_block_file}")
target_compile_definitions(zel_versioninfo_block PRIVATE
    "TENDRIXER_VERSION_BLOCK_FILE=\"${_tdx_block_file}\"")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/versioninfo/versionblock_section.cpp
    PROPERTIES OBJECT_DEPENDS "${_tdx_block_file}")

add_library(zel_versioninfo STATIC
    ${CMAKE_CURRENT_LIST_DIR}/zel_versioninfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zel_versioninfo.h)
target_include_directories(zel_versioninfo PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zel_versioninfo PUBLIC tendrixer_text)
# The block's object goes straight onto every consumer's link line (also through
# static libraries), so the executable carries it even before anything calls in.
target_link_libraries(zel_versioninfo INTERFACE $<TARGET_OBJECTS:zel_versioninfo_block>)
# Consumers that link zel_versioninfo directly get no ordering on the block's
# object from the line above; this makes them relink after the block changes.
add_dependencies(zel_versioninfo zel_versioninfo_block)
