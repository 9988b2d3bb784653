# `cmake --install`: the module, the platform stand-ins it is loaded with,
# their public headers (the stand-ins' test kits among them, since a host
# builds its data model with them), and the package kesta_datamodel with the
# imported target kesta::datamodel.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(DATAMODEL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kesta_datamodel)
set(DATAMODEL_INSTALLED_LIBRARIES datamodel standin_fyn4 standin_zanfwk standin_buffers standin_ruv)
set(DATAMODEL_INSTALLED_INTERFACES datamodel_fynptr standin_fyn4_base standin_lumenkast standin_qel)

# The libraries find one another next to themselves.
set_target_properties(${DATAMODEL_INSTALLED_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")
foreach(target datamodel datamodel_fynptr)
  string(REPLACE "datamodel_" "" name ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
endforeach()

install(TARGETS ${DATAMODEL_INSTALLED_LIBRARIES} ${DATAMODEL_INSTALLED_INTERFACES}
  EXPORT kesta_datamodel_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY
    ${PROJECT_SOURCE_DIR}/datamodel/include/
    ${PROJECT_SOURCE_DIR}/platform/fyn4/include/
    ${PROJECT_SOURCE_DIR}/platform/zan/include/
    ${PROJECT_SOURCE_DIR}/platform/buffers/include/
    ${PROJECT_SOURCE_DIR}/platform/ruv/include/
    ${PROJECT_SOURCE_DIR}/platform/qel/include/
    ${PROJECT_SOURCE_DIR}/platform/lumenkast/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT kesta_datamodel_targets
  NAMESPACE kesta::
  FILE kesta_datamodelTargets.cmake
  DESTINATION ${DATAMODEL_PACKAGE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/kesta_datamodelConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/kesta_datamodelConfig.cmake
  INSTALL_DESTINATION ${DATAMODEL_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/kesta_datamodelConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/kesta_datamodelConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/kesta_datamodelConfigVersion.cmake
  DESTINATION ${DATAMODEL_PACKAGE_DIR})
