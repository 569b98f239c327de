# The program's version (from project()) and identifier as C++ constants in "build_identity.hpp".
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_identity.hpp.in ${CMAKE_BINARY_DIR}/generated/build_identity.hpp @ONLY)
target_include_directories(quorvella_options INTERFACE ${CMAKE_BINARY_DIR}/generated)
