# One library per source folder. Sources are globbed so that adding a file to a
# folder needs no CMake edit; CONFIGURE_DEPENDS re-globs at build time.
#
#   hv_library(NAME hv_model DIR src/model DEPS ... [QT])
#
# A core library (no QT flag) must not reach Qt: hv_check_core_targets() fails
# the configure step when one of them links a Qt target, and since Qt's include
# directories only arrive through its targets, a Qt header in a core source does
# not compile.
set(HV_CORE_TARGETS "" CACHE INTERNAL "")

function(hv_library)
  cmake_parse_arguments(ARG "QT" "NAME;DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  foreach(_ex IN LISTS ARG_EXCLUDE)
    list(FILTER _sources EXCLUDE REGEX "${_ex}")
  endforeach()
  if(_sources)
    add_library(${ARG_NAME} STATIC ${_sources})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
    set(_scope PUBLIC)
  else()
    add_library(${ARG_NAME} INTERFACE)
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
    set(_scope INTERFACE)
  endif()
  target_include_directories(${ARG_NAME} ${_scope}
    ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  if(NOT ARG_QT)
    set(HV_CORE_TARGETS ${HV_CORE_TARGETS} ${ARG_NAME} CACHE INTERNAL "")
  endif()
endfunction()

# Walks the link closure of every core target and stops the configure step if
# any Qt target is in it.
function(_hv_collect_links target out)
  set(_seen ${${out}})
  if(target IN_LIST _seen OR NOT TARGET ${target})
    set(${out} ${_seen} PARENT_SCOPE)
    return()
  endif()
  list(APPEND _seen ${target})
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(_links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(_links ${target} LINK_LIBRARIES)
    get_target_property(_ilinks ${target} INTERFACE_LINK_LIBRARIES)
    list(APPEND _links ${_ilinks})
  endif()
  foreach(_l IN LISTS _links)
    if(_l AND NOT _l MATCHES "NOTFOUND$")
      _hv_collect_links(${_l} _seen)
    endif()
  endforeach()
  set(${out} ${_seen} PARENT_SCOPE)
endfunction()

function(hv_check_core_targets)
  foreach(_t IN LISTS HV_CORE_TARGETS)
    set(_closure "")
    _hv_collect_links(${_t} _closure)
    foreach(_l IN LISTS _closure)
      if(_l MATCHES "^Qt[0-9]*::")
        message(FATAL_ERROR "Core target ${_t} reaches ${_l}; core layers must not link Qt")
      endif()
    endforeach()
  endforeach()
endfunction()
