# The program's version (from project()) and identifier as C++ constants in "build_identity.hpp", and for the
# page's build and browser tests in "build_identity.json".
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_identity.hpp.in ${CMAKE_BINARY_DIR}/generated/build_identity.hpp @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_identity.json.in ${CMAKE_BINARY_DIR}/generated/build_identity.json @ONLY)
target_include_directories(quorvella_options INTERFACE ${CMAKE_BINARY_DIR}/generated)
